// SPDX-FileCopyrightText: 2026 the selvar authors
// SPDX-License-Identifier: MIT
// The device id: the storage scan over the agent's storage file, and the
// lookup that asks the device list first.
#include "recording.h"
#include "sandbox.h"
#include "selvar.h"

#include <sys/stat.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

using DeviceId = sandbox::Test;

// No expected id contains this character, so a byte the function wrote, even a terminating NUL,
// stands out against it.
constexpr char kUntouched = '#';
// Octets below 0x10 and octets with letters are both present: written without leading zeros the
// text would begin "0:b:", in capitals "00:0B:", and neither would match the file.
const unsigned char kOctets[6] = {0x00, 0x0b, 0xff, 0xa0, 0x01, 0x10};
const std::string kMac = "00:0b:ff:a0:01:10";  // the octets as the agent writes them

// `storage` is a std::string rather than a C string because one case puts a NUL byte in the file.
// `id` is compared only where `found` is 1.
struct ScanCase {
    const char *what;
    std::string storage;
    int found;
    std::string id;
};
SANDBOX_PRINTS_AS_ITS_NAME(ScanCase)

class StorageScan : public DeviceId, public ::testing::WithParamInterface<ScanCase> {};

TEST_P(StorageScan, TakesTheSecondPathElementOfTheFirstIdLine) {
    const ScanCase &c = GetParam();
    sandbox::write_file(sandbox::kStorageFile, c.storage);
    char dst[512];
    std::memset(dst, kUntouched, sizeof dst);
    EXPECT_EQ(get_device_id_from_vxStorage(kOctets, dst), c.found);
    if (c.found) {
        ASSERT_EQ(std::strlen(dst), c.id.size());
        EXPECT_EQ(std::string(dst), c.id);
        // The scan writes the id and its NUL and nothing beyond. For "id-1" the NUL is at index 4,
        // so the 507 bytes from index 5 on must still be '#'.
        EXPECT_EQ(std::string(dst + c.id.size() + 1, sizeof dst - c.id.size() - 1),
                  std::string(sizeof dst - c.id.size() - 1, kUntouched));
    } else {
        EXPECT_EQ(std::string(dst, sizeof dst), std::string(sizeof dst, kUntouched));
    }
}

// 480 keeps each long line within one piece of 511 characters. With the long first element the
// line is 1 + 480 + 12 + 17 + 1 = 511 characters, line end included; with the long id it is 3 +
// 480 + 6 + 17 + 1 = 507.
const std::string kFirst480(480, 'f');
const std::string kId480(480, 'i');

INSTANTIATE_TEST_SUITE_P(
    Lines, StorageScan,
    ::testing::Values(
        ScanCase{"octets_in_small_letters_with_leading_zeros", "/devices/id-1/macs=" + kMac + "\n", 1, "id-1"},
        ScanCase{"earlier_line_wins", "/devices/id-1/macs=" + kMac + "\n/devices/id-2/macs=" + kMac + "\n", 1, "id-1"},
        ScanCase{"line_not_beginning_with_a_slash_is_passed_over",
                 "devices/id-0/macs=" + kMac + "\n/devices/id-2/macs=" + kMac + "\n", 1, "id-2"},
        ScanCase{"line_without_macs_is_passed_over",
                 "/devices/id-0/mac=" + kMac + "\n/devices/id-2/macs=" + kMac + "\n", 1, "id-2"},
        ScanCase{"line_without_the_mac_is_passed_over",
                 "/devices/id-0/macs=00:0b:ff:a0:01:11\n/devices/id-2/macs=" + kMac + "\n", 1, "id-2"},
        ScanCase{"mac_and_macs_anywhere_in_the_line", "/a/id-3/x " + kMac + " y macs\n", 1, "id-3"},
        ScanCase{"id_runs_to_the_end_with_its_line_end", "/a/id-4 macs " + kMac + "\n", 1, "id-4 macs " + kMac + "\n"},
        ScanCase{"id_keeps_a_cr_lf_line_end", "/a/id-5 macs " + kMac + "\r\n", 1, "id-5 macs " + kMac + "\r\n"},
        ScanCase{"id_line_without_final_line_end", "/a/id-6/macs " + kMac, 1, "id-6"},
        ScanCase{"last_line_without_final_line_end", "x\n/a/id-7 macs " + kMac, 1, "id-7 macs " + kMac},
        ScanCase{"one_path_element_is_not_enough", "/id-8 macs " + kMac + "\n", 0, ""},
        ScanCase{"empty_first_element_is_not_enough", "//id-9/macs " + kMac + "\n", 0, ""},
        ScanCase{"empty_id_is_not_enough", "/a//macs " + kMac + "\n", 0, ""},
        ScanCase{"mac_in_capitals_is_another_text", "/a/id-10/macs 00:0B:FF:A0:01:10\n", 0, ""},
        ScanCase{"long_first_element_is_skipped_whatever_its_length", "/" + kFirst480 + "/id-11/macs " + kMac + "\n", 1,
                 "id-11"},
        ScanCase{"long_id_is_bounded_by_the_piece", "/d/" + kId480 + "/macs " + kMac + "\n", 1, kId480},
        // 5,000 characters: the parts after the first do not begin with "/".
        ScanCase{"long_line_is_examined_in_parts_of_511",
                 "/d/id-12/" + std::string(4000, 'x') + " macs " + kMac + "\n/d/id-13/macs " + kMac + "\n", 1, "id-13"},
        ScanCase{"part_of_a_long_line_may_itself_qualify",
                 "/d/id-0/" + std::string(503, 'x') + "/d/id-14/macs " + kMac + "\n", 1, "id-14"},
        ScanCase{"nul_byte_hides_the_rest_of_its_piece",
                 std::string("/d/id-15/\0macs ", 15) + kMac + "\n/d/id-16/macs " + kMac + "\n", 1, "id-16"},
        ScanCase{"nothing_qualifies", "/devices/id-1/display_name=|Laptop\n\n\n", 0, ""},
        ScanCase{"empty_file", "", 0, ""}),
    [](const ::testing::TestParamInfo<ScanCase> &info) { return std::string(info.param.what); });

// The file is read in blocks of 8 KiB: lines and pieces that cross from
// one block into the next are found all the same, and a piece cut out of a
// long line stays cut where fgets would cut it.
TEST_F(DeviceId, LinesAcrossReadBlocksAreCutAsEverywhereElse) {
    // The qualifying line starts 529 bytes after `before` and is 34 long. At 7592 it ends short of
    // the block boundary at 8192; at 7631, 7644 and 7657 the boundary falls inside it. Later steps
    // move the boundary back through the cut line and into the filler. A step of 13 is small
    // enough not to jump over either line.
    for (size_t before = 8192 - 600; before <= 8192 + 40; before += 13) {
        SCOPED_TRACE(before);
        std::string filler;
        while (filler.size() + 100 <= before) filler += std::string(99, 'x') + "\n";
        // Fills the 0 to 99 characters that whole lines of 100 leave over, so that the offset is
        // met exactly.
        filler += std::string(before - filler.size(), 'y');  // a long line ending at `before`
        filler += "\n";
        // One qualifying line, and one whose MAC lies across a cut at 511.
        const std::string lines = "/d/id-cut/" + std::string(495, 'z') + kMac + " macs\n/d/id-" +
                                  std::to_string(before) + "/macs " + kMac + "\n";
        sandbox::write_file(sandbox::kStorageFile, filler + lines);
        char dst[512] = "";
        EXPECT_EQ(get_device_id_from_vxStorage(kOctets, dst), 1);
        EXPECT_EQ(std::string(dst), "id-" + std::to_string(before));
    }
}

// Whatever lies at the storage file's place short of a readable file, no id
// is found, the caller's buffer keeps what it had, and the call returns.
TEST_F(DeviceId, NoReadableStorageFileFindsNothing) {
    struct Place {
        const char *what;
        void (*make)();
    };
    // The lambdas return void, as ASSERT_EQ requires; a failure there leaves only the lambda and
    // the loop goes on. The FIFO has no writer, so an ordinary blocking open would never return.
    const Place places[] = {
        {"missing", [] {}},
        {"directory", [] { ASSERT_EQ(mkdir(sandbox::kStorageFile, 0755), 0); }},
        {"fifo_without_writer", [] { ASSERT_EQ(mkfifo(sandbox::kStorageFile, 0644), 0); }},
        {"dangling_link", [] { sandbox::make_symlink("/opt/vorlex/none", sandbox::kStorageFile); }},
    };
    for (const Place &place : places) {
        SCOPED_TRACE(place.what);
        // mkdir, mkfifo and the link each need the name to be free, so what the previous round
        // made is removed first.
        sandbox::remove_path(sandbox::kStorageFile);
        place.make();
        char dst[512] = "stale-id";
        EXPECT_EQ(get_device_id_from_vxStorage(kOctets, dst), 0);
        EXPECT_STREQ(dst, "stale-id");
    }
}

// The answer has to come from the scan itself: a caller's buffer that already holds text must not
// count as an id found. A null on either side is answered with 0 as well.
TEST_F(DeviceId, StaleTextInTheCallersBufferIsNoMatch) {
    sandbox::write_file(sandbox::kStorageFile, "/devices/id-1/macs=aa:aa:aa:aa:aa:aa\n");
    char dst[512] = "stale-id";
    EXPECT_EQ(get_device_id_from_vxStorage(kOctets, dst), 0);
    EXPECT_STREQ(dst, "stale-id");
    EXPECT_EQ(get_device_id_from_vxStorage(nullptr, dst), 0);
    EXPECT_EQ(get_device_id_from_vxStorage(kOctets, nullptr), 0);
}

// ---- with the device list first ----------------------------------------

const char kListWithDid[] = R"([{"did": "list-id", "macs": [{"mac": "00:0b:ff:a0:01:10"}]}])";
const char kListWithoutDid[] = R"([{"display_name": "x", "macs": [{"mac": "00:0b:ff:a0:01:10"}]}])";

TEST_F(DeviceId, DeviceListAnswerLeavesTheStorageFileUnopened) {
    recording::set_device_list(0, kListWithDid);
    sandbox::write_file(sandbox::kStorageFile, "/devices/file-id/macs=" + kMac + "\n");
    // Set up only after the file is written, so that the test's own writing lies outside the span
    // being watched.
    sandbox::OpenWatch watch(sandbox::kStorageFile);
    char dst[16];
    std::memset(dst, kUntouched, sizeof dst);
    // 0 is returned here although an id was found, unlike the scan's 1, so callers have to look at
    // the buffer.
    EXPECT_EQ(get_device_id_from_vxcloud(kMac.c_str(), dst, sizeof dst), 0);
    // The rest of the buffer is filled with zeros: 7 characters and 9 NULs make the 16 bytes. The
    // scan, by contrast, leaves what follows its terminator alone.
    EXPECT_EQ(std::string(dst, sizeof dst), std::string("list-id\0\0\0\0\0\0\0\0\0", 16));
    EXPECT_FALSE(watch.opened());
}

// `expected` is read for `len` bytes, past any NUL, so its literal must hold that many: 18
// characters, 5 written NULs and the literal's own make 24. `len` must lie between 0 and the 40
// bytes of the test's buffer, or the size of the tail would wrap around.
struct FallbackCase {
    const char *what;
    int agent_status;
    const char *list;
    const char *mac;
    int len;
    const char *expected;  // the first len bytes; null: dst untouched
};
SANDBOX_PRINTS_AS_ITS_NAME(FallbackCase)

class Fallback : public DeviceId, public ::testing::WithParamInterface<FallbackCase> {};

TEST_P(Fallback, StorageFileAnswersWhatTheListDoesNot) {
    const FallbackCase &c = GetParam();
    recording::set_device_list(c.agent_status, c.list);
    sandbox::write_file(sandbox::kStorageFile, "/devices/file-id-0123456789/macs=" + kMac + "\n");
    char dst[40];
    std::memset(dst, kUntouched, sizeof dst);
    EXPECT_EQ(get_device_id_from_vxcloud(c.mac, dst, c.len), 0);
    const std::string tail(sizeof dst - static_cast<size_t>(c.len), kUntouched);
    if (c.expected != nullptr) {
        EXPECT_EQ(std::string(dst, sizeof dst), std::string(c.expected, static_cast<size_t>(c.len)) + tail);
    } else {
        EXPECT_EQ(std::string(dst, sizeof dst), std::string(sizeof dst, kUntouched));
    }
    // One fetch, whether the agent fails, the record lacks a did or the MAC is not in the list:
    // falling back neither retries nor asks again.
    EXPECT_EQ(recording::calls(), std::vector<std::string>{"vx_box_get_devices(0, null)"});
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Fallback,
    ::testing::Values(
        FallbackCase{"record_without_did", 0, kListWithoutDid, "00:0b:ff:a0:01:10", 24, "file-id-0123456789\0\0\0\0\0"},
        FallbackCase{"agent_fails", -1, kListWithDid, "00:0b:ff:a0:01:10", 24, "file-id-0123456789\0\0\0\0\0"},
        FallbackCase{"capitals_miss_the_list_but_name_the_same_octets", 0, kListWithDid, "00:0B:FF:A0:01:10", 24,
                     "file-id-0123456789\0\0\0\0\0"},
        FallbackCase{"stored_id_of_len_minus_1_arrives_whole", 0, kListWithoutDid, "00:0b:ff:a0:01:10", 19,
                     "file-id-0123456789"},
        FallbackCase{"stored_id_is_cut_to_len_minus_1", 0, kListWithoutDid, "00:0b:ff:a0:01:10", 8, "file-id"},
        FallbackCase{"len_1", 0, kListWithoutDid, "00:0b:ff:a0:01:10", 1, ""}),
    [](const ::testing::TestParamInfo<FallbackCase> &info) { return std::string(info.param.what); });

TEST_F(DeviceId, DidOfLenMinus1ArrivesWhole) {
    recording::set_device_list(0, kListWithDid);  // "list-id", 7 characters
    char dst[8];
    get_device_id_from_vxcloud(kMac.c_str(), dst, sizeof dst);
    EXPECT_EQ(std::string(dst, sizeof dst), std::string("list-id\0", 8));
    // The first call left 'd' at index 6, so the NUL expected there can only come from this one.
    get_device_id_from_vxcloud(kMac.c_str(), dst, 7);
    EXPECT_EQ(std::string(dst, 7), std::string("list-i\0", 7));
}

// MAC text that is not six hex pairs joined by colons names no octets:
// the storage file is not even opened.
TEST_F(DeviceId, MalformedMacTextSkipsTheStorageScan) {
    recording::set_device_list(0, kListWithoutDid);
    sandbox::write_file(sandbox::kStorageFile, "/devices/file-id/macs=" + kMac + "\n");
    // Several entries would pass a looser check. "0:0b:ff:a0:01:100" has the right 17 characters
    // but wrongly sized groups, and the usual number parsers accept the sign in "+0". The entry
    // with a NUL reaches the function through c_str() as just "00:0b:ff".
    const std::string malformed[] = {
        "",
        "00:0b:ff:a0:01",
        "00:0b:ff:a0:01:1",
        "00:0b:ff:a0:01:10:",
        "00:0b:ff:a0:01:10 ",
        "00-0b-ff-a0-01-10",
        "000bffa00110",
        "0:0b:ff:a0:01:100",
        "00:0g:ff:a0:01:10",
        "+0:0b:ff:a0:01:10",
        std::string("00:0b:ff\0a0:01:10", 17),
        std::string(100, 'a'),
    };
    for (const std::string &mac : malformed) {
        SCOPED_TRACE(mac);
        // The return value is 0 with or without an id, so the watch is what proves the scan was
        // skipped. A new one for each text ties an open to the text that caused it.
        sandbox::OpenWatch watch(sandbox::kStorageFile);
        char dst[16] = "";
        EXPECT_EQ(get_device_id_from_vxcloud(mac.c_str(), dst, sizeof dst), 0);
        EXPECT_STREQ(dst, "");
        EXPECT_FALSE(watch.opened());
    }
}

// The list does hold a did for this MAC, so a missing check would show up as written bytes. The -8
// matters because, converted to an unsigned size, it would become a huge length.
TEST_F(DeviceId, NullArgumentsAndNonPositiveSizesWriteNothing) {
    recording::set_device_list(0, kListWithDid);
    char dst[8];
    std::memset(dst, kUntouched, sizeof dst);
    EXPECT_EQ(get_device_id_from_vxcloud(kMac.c_str(), dst, 0), 0);
    EXPECT_EQ(get_device_id_from_vxcloud(kMac.c_str(), dst, -8), 0);
    EXPECT_EQ(get_device_id_from_vxcloud(nullptr, dst, sizeof dst), 0);
    EXPECT_EQ(get_device_id_from_vxcloud(kMac.c_str(), nullptr, sizeof dst), 0);
    EXPECT_EQ(std::string(dst, sizeof dst), std::string(sizeof dst, kUntouched));
}

}  // namespace
