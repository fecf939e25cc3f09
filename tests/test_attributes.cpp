// SPDX-FileCopyrightText: 2026 the selvar authors
// SPDX-License-Identifier: MIT
// The five attributes: storage readers and lookups with fallback.
#include "recording.h"
#include "sandbox.h"
#include "selvar.h"

#include <cstring>
#include <string>
#include <vector>

namespace {

using Lookup = int (*)(const char *, char *, int);

struct Attribute {
    const char *what;
    Lookup stored;  // the storage reader
    Lookup with_fallback;
    const char *list_member;
    // Ends in the line feed, which the readers keep as part of the value.
    const char *stored_value;
};
SANDBOX_PRINTS_AS_ITS_NAME(Attribute)

// Model and operating system go by other names in the device list than in
// the storage file; the decoy lines below carry the device-list names.
const Attribute kAttributes[] = {
    {"vendor", get_device_vendor_from_vxStorage, get_device_vendor_from_vxcloud, "device_manufacturer", "Acme\n"},
    {"model", get_device_model_from_vxStorage, get_device_model_from_vxcloud, "device_os_version", "X100\n"},
    {"type", get_device_type_from_vxStorage, get_device_type_from_vxcloud, "device_type", "phone\n"},
    {"name", get_device_name_from_vxStorage, get_device_name_from_vxcloud, "display_name", "Laptop\n"},
    {"os", get_device_os_from_vxStorage, get_device_os_from_vxcloud, "device_ok", "Android 14\n"},
};

const std::string kMac = "aa:bb:cc:dd:ee:01";

const std::string kStorage = "/devices/id-1/macs=" + kMac +
                             "\n"
                             "/devices/id-1/device_os_version=|decoy\n"
                             "/devices/id-1/device_ok=|decoy\n"
                             "/devices/id-1/device_manufacturer=|Acme\n"
                             "/devices/id-1/device_model=|X100\n"
                             "/devices/id-1/device_type=|phone\n"
                             "/devices/id-1/display_name=|Laptop\n"
                             "/devices/id-1/device_os=|Android 14\n";

// A device list that knows the device's id and nothing else about it.
const std::string kListWithIdOnly = R"([{"did": "id-1", "macs": [{"mac": ")" + kMac + R"("}]}])";

// Differs from the zero bytes the lookups pad with, so a cleared byte can be told from one never
// written.
constexpr char kUntouched = '#';
constexpr int kLen = 24;

// The whole buffer is compared, not just the text: "Acme\n" is 5 bytes, so 19 zeros must follow in
// a buffer of 24. `value` must not be longer than `size`, or the unsigned subtraction wraps.
std::string padded(const std::string &value, size_t size = kLen) {
    return value + std::string(size - value.size(), '\0');
}

class EachAttribute : public sandbox::Test, public ::testing::WithParamInterface<Attribute> {
protected:
    // The 8 bytes past kLen are guards: lookups are told of kLen bytes only, and beyond() shows
    // whether they kept to them.
    char dst[kLen + 8];
    void SetUp() override {
        // The base class goes first: it lays out the etc folder that the storage file is written
        // into.
        sandbox::Test::SetUp();
        sandbox::write_file(sandbox::kStorageFile, kStorage);
        std::memset(dst, kUntouched, sizeof dst);
    }
    std::string written() const { return std::string(dst, kLen); }
    std::string beyond() const { return std::string(dst + kLen, sizeof dst - kLen); }
};

TEST_P(EachAttribute, StorageReaderFindsTheValueUnderItsStorageKey) {
    recording::set_device_list(0, kListWithIdOnly.c_str());
    EXPECT_EQ(GetParam().stored(kMac.c_str(), dst, kLen), 1);
    EXPECT_EQ(written(), padded(GetParam().stored_value));
    EXPECT_EQ(beyond(), std::string(8, kUntouched));
}

TEST_P(EachAttribute, DeviceListAnswersFirstAndTheFileStaysUnopened) {
    const std::string list = R"([{"did": "id-1", ")" + std::string(GetParam().list_member) +
                             R"(": "from the list", "macs": [{"mac": ")" + kMac + R"("}]}])";
    recording::set_device_list(0, list.c_str());
    // Created after SetUp has written the file, so that open isn't counted. The watch also needs
    // the file to exist.
    sandbox::OpenWatch watch(sandbox::kStorageFile);
    EXPECT_EQ(GetParam().with_fallback(kMac.c_str(), dst, kLen), 0);
    EXPECT_EQ(written(), padded("from the list"));
    EXPECT_EQ(watch.opens(), 0);
    // One recorded call means the list was fetched once and no other recorded function was used.
    EXPECT_EQ(recording::calls().size(), 1u);
}

TEST_P(EachAttribute, StorageFileAnswersWhenTheListLacksTheMember) {
    recording::set_device_list(0, kListWithIdOnly.c_str());
    sandbox::OpenWatch watch(sandbox::kStorageFile);
    EXPECT_EQ(GetParam().with_fallback(kMac.c_str(), dst, kLen), 0);
    EXPECT_EQ(written(), padded(GetParam().stored_value));
    // the list once (attribute, then "did" from the same text), the file
    // once (attribute)
    EXPECT_EQ(recording::calls().size(), 1u);
    EXPECT_EQ(watch.opens(), 1);
}

TEST_P(EachAttribute, DeviceUnknownToTheListIsFoundThroughTheFileAlone) {
    // With an empty list the id can come only from the file's macs line.
    recording::set_device_list(0, "[]");
    sandbox::OpenWatch watch(sandbox::kStorageFile);
    EXPECT_EQ(GetParam().with_fallback(kMac.c_str(), dst, kLen), 0);
    EXPECT_EQ(written(), padded(GetParam().stored_value));
    EXPECT_EQ(watch.opens(), 1);  // one open for the id scan and the attribute scan
}

TEST_P(EachAttribute, UnknownDeviceLeavesTheBufferEmptyWithoutAnAttributeScan) {
    recording::set_device_list(0, "[]");
    sandbox::OpenWatch watch(sandbox::kStorageFile);
    EXPECT_EQ(GetParam().stored("aa:bb:cc:dd:ee:99", dst, kLen), 0);
    EXPECT_EQ(written(), std::string(kLen, '\0'));
    EXPECT_EQ(watch.opens(), 1);  // the id scan only
    // Refilled, or the zeros left by the first lookup would pass for those of the second.
    std::memset(dst, kUntouched, sizeof dst);
    EXPECT_EQ(GetParam().with_fallback("aa:bb:cc:dd:ee:99", dst, kLen), 0);
    EXPECT_EQ(written(), std::string(kLen, '\0'));
}

TEST_P(EachAttribute, MissingStorageFileLeavesTheBufferCleared) {
    recording::set_device_list(0, kListWithIdOnly.c_str());
    // Removed after SetUp wrote it: the list still gives the id, but there is no file to read the
    // value from.
    sandbox::remove_path(sandbox::kStorageFile);
    EXPECT_EQ(GetParam().stored(kMac.c_str(), dst, kLen), 0);
    EXPECT_EQ(written(), std::string(kLen, '\0'));
    EXPECT_EQ(beyond(), std::string(8, kUntouched));
}

TEST_P(EachAttribute, NullArgumentsAndNonPositiveSizesWriteNothing) {
    recording::set_device_list(0, kListWithIdOnly.c_str());
    for (const Lookup lookup : {GetParam().stored, GetParam().with_fallback}) {
        EXPECT_EQ(lookup(kMac.c_str(), dst, 0), 0);
        EXPECT_EQ(lookup(kMac.c_str(), dst, -1), 0);
        EXPECT_EQ(lookup(nullptr, dst, kLen), 0);
        EXPECT_EQ(lookup(kMac.c_str(), nullptr, kLen), 0);
        // All 32 bytes are compared, guards included. The fill is never renewed, so a write by
        // either lookup would show; even clearing the buffer counts as one.
        EXPECT_EQ(std::string(dst, sizeof dst), std::string(sizeof dst, kUntouched));
    }
}

// A buffer of one byte has room for the terminator alone: both lookups
// write it, from the list and from the file, and nothing past it.
TEST_P(EachAttribute, BufferOfOneByteGetsTheTerminator) {
    const std::string list = R"([{"did": "id-1", ")" + std::string(GetParam().list_member) +
                             R"(": "from the list", "macs": [{"mac": ")" + kMac + R"("}]}])";
    for (const std::string &text : {list, kListWithIdOnly}) {
        recording::set_device_list(0, text.c_str());
        for (const Lookup lookup : {GetParam().stored, GetParam().with_fallback}) {
            std::memset(dst, kUntouched, sizeof dst);
            lookup(kMac.c_str(), dst, 1);
            EXPECT_EQ(std::string(dst, 2), std::string(1, '\0') + kUntouched) << text;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Attributes, EachAttribute, ::testing::ValuesIn(kAttributes),
                         [](const ::testing::TestParamInfo<Attribute> &info) { return std::string(info.param.what); });

// ---- how a value is read from the file (the name reader stands for all) --

struct ValueCase {
    const char *what;
    std::string storage;
    // The size passed to the reader, at most the 300 bytes of the test's buffer.
    int len;
    int found;
    // Without the padding: the test adds zeros up to `len`. Empty both for nothing found and for a
    // value with no room, which `found` tells apart.
    std::string value;  // the first len bytes of dst
};
SANDBOX_PRINTS_AS_ITS_NAME(ValueCase)

class StoredValue : public sandbox::Test, public ::testing::WithParamInterface<ValueCase> {};

TEST_P(StoredValue, IsTakenAfterTheFirstBarOfTheFirstQualifyingPiece) {
    const ValueCase &c = GetParam();
    recording::set_device_list(0, kListWithIdOnly.c_str());
    // Replaces the whole file, so a case sees its own lines only; the id comes from the list, and
    // the cases need no macs line.
    sandbox::write_file(sandbox::kStorageFile, c.storage);
    char dst[300];
    std::memset(dst, kUntouched, sizeof dst);
    EXPECT_EQ(get_device_name_from_vxStorage(kMac.c_str(), dst, c.len), c.found);
    EXPECT_EQ(std::string(dst, static_cast<size_t>(c.len)), padded(c.value, static_cast<size_t>(c.len)));
    // Bytes from `len` on must keep the fill. When len is 300 both sides are empty.
    EXPECT_EQ(std::string(dst + c.len, sizeof dst - static_cast<size_t>(c.len)),
              std::string(sizeof dst - static_cast<size_t>(c.len), kUntouched));
}

// Longer than a piece can hold, so the cut comes from the piece and not from the buffer.
const std::string k300(300, 'v');

INSTANTIATE_TEST_SUITE_P(
    Pieces, StoredValue,
    ::testing::Values(
        ValueCase{"bar_before_the_key", "/devices/id-1|a|b display_name=\n", 24, 1, "a|b display_name=\n"},
        ValueCase{"line_end_is_kept", "/devices/id-1/display_name=|Unknown\r\n", 24, 1, "Unknown\r\n"},
        ValueCase{"no_final_line_end", "/devices/id-1/display_name=|Laptop", 24, 1, "Laptop"},
        ValueCase{"empty_value", "/devices/id-1/display_name=|\n", 24, 1, "\n"},
        ValueCase{"piece_without_bar_is_passed_over",
                  "/devices/id-1/display_name=Old\n/devices/id-1/display_name=|New\n", 24, 1, "New\n"},
        ValueCase{"key_must_follow_the_id", "/devices/id-2/display_name=|Other\n/devices/id-1 display_name=|Mine\n", 24,
                  1, "Mine\n"},
        ValueCase{"shorter_id_matches_a_longer_one_first",
                  "/devices/id-10/display_name=|Other\n/devices/id-1/display_name=|Mine\n", 24, 1, "Other\n"},
        ValueCase{"value_of_len_minus_1_arrives_whole", "/devices/id-1/display_name=|Laptop\n", 8, 1, "Laptop\n"},
        ValueCase{"value_of_len_is_cut", "/devices/id-1/display_name=|Laptop\n", 7, 1, "Laptop"},
        ValueCase{"len_1", "/devices/id-1/display_name=|Laptop\n", 1, 1, ""},
        // Pieces are at most 254 characters: key, id and bar must share one.
        ValueCase{"bar_in_the_next_part_of_a_long_line",
                  "/devices/id-1/display_name=" + std::string(240, 'x') + "|Lost\n", 24, 0, ""},
        ValueCase{"long_value_is_cut_at_the_piece", "/devices/id-1/display_name=|" + k300 + "\n", 300, 1,
                  std::string(254 - 28, 'v')},
        ValueCase{"line_of_5000_characters_then_the_answer",
                  std::string(5000, 'z') + "\n/devices/id-1/display_name=|Laptop\n", 24, 1, "Laptop\n"},
        ValueCase{"nul_byte_hides_the_rest_of_its_piece",
                  std::string("/devices/id-1/\0display_name=|Hidden\n", 36) + "/devices/id-1/display_name=|Seen\n", 24,
                  1, "Seen\n"},
        ValueCase{"nothing_qualifies", "/devices/id-1/device_type=|phone\n", 24, 0, ""}),
    [](const ::testing::TestParamInfo<ValueCase> &info) { return std::string(info.param.what); });

}  // namespace
