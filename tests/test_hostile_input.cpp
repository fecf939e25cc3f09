// SPDX-FileCopyrightText: 2026 the selvar authors
// SPDX-License-Identifier: MIT
// Input that other programs write, at its worst: every answer is defined,
// nothing crashes, leaks or stays open (the sanitizer and valgrind runs of
// this suite check the last two).
#include "recording.h"
#include "sandbox.h"
#include "selvar.h"

#include <sys/stat.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// Feeds malformed device lists, MAC arguments, storage files, lease links and a failing allocator
// to the selvar lookups and reports, then checks the return values and the bytes left in the
// caller's buffers. The recording layer supplies the device list, and the sandbox supplies the
// storage file and the link. Attribute lookups need the storage file even when the list names the
// device, so a list alone yields only the id. Tests without a fixture reset the recorded state
// before they arrange their input. Buffers start with known contents, which tells an untouched
// buffer from an emptied one.
const char kMac[] = "aa:bb:cc:dd:ee:01";
const std::string kRecord = R"({"did": "id-1", "display_name": "Laptop", "macs": [{"mac": "aa:bb:cc:dd:ee:01"}]})";

using Lookup = int (*)(const char *, char *, int);
// The id lookup at the end returns 0 even when it fills the buffer, so loops over this table can
// expect 0 from it while the list holds the device.
const Lookup kLookups[] = {
    get_device_vendor_from_vxStorage, get_device_model_from_vxStorage, get_device_type_from_vxStorage,
    get_device_name_from_vxStorage,   get_device_os_from_vxStorage,    get_device_vendor_from_vxcloud,
    get_device_model_from_vxcloud,    get_device_type_from_vxcloud,    get_device_name_from_vxcloud,
    get_device_os_from_vxcloud,       get_device_id_from_vxcloud,
};

std::string nested(int depth, const std::string &inner) {
    return std::string(static_cast<size_t>(depth), '[') + inner + std::string(static_cast<size_t>(depth), ']');
}

// The size is tested before each append, so the filler overshoots `bytes` by less than one record.
// Each filler record ends in a comma, which keeps the array valid once kRecord closes it. The
// filler MACs differ from kMac, so a lookup has to pass all of them to reach the match.
std::string big_list(size_t bytes) {
    std::string list = "[";
    for (int i = 0; list.size() < bytes; ++i) {
        list += R"({"did": "id-x)" + std::to_string(i) + R"(", "display_name": ")" + std::string(200, 'n') +
                R"(", "macs": [{"mac": "00:00:00:00:00:00"}, {"mac": "00:00:00:00:00:01"}]},)";
    }
    return list + kRecord + "]";
}

struct ListCase {
    const char *what;
    std::string list;
    // Doubles as the exact return value expected from get_device_info_from_vxApi.
    int found;  // whether "did" of kMac is found
};
SANDBOX_PRINTS_AS_ITS_NAME(ListCase)

class HostileList : public sandbox::Test, public ::testing::WithParamInterface<ListCase> {};

TEST_P(HostileList, GetsADefinedAnswer) {
    recording::set_device_list(0, GetParam().list.c_str());
    char dst[16];
    // A lookup that finds nothing must leave dst alone, so the fill has to survive. It carries no
    // terminator, which is why four bytes are compared by length below.
    std::memset(dst, '#', sizeof dst);
    EXPECT_EQ(get_device_info_from_vxApi(kMac, dst, sizeof dst, "did"), GetParam().found);
    EXPECT_EQ(std::string(dst, 4), GetParam().found ? "id-1" : "####");
    for (const Lookup lookup : kLookups) {
        char value[64];
        EXPECT_EQ(lookup(kMac, value, sizeof value), 0) << "the list gives no attribute, the file is missing";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Lists, HostileList,
    ::testing::Values(
        ListCase{"nested_10000_deep", nested(10000, kRecord), 0},
        ListCase{"nested_10000_deep_inside_macs",
                 R"([{"did": "id-1", "macs": )" + nested(10000, R"({"mac": "aa:bb:cc:dd:ee:01"})") + "}]", 0},
        ListCase{"five_megabytes_with_the_device_last", big_list(5u << 20), 1},
        ListCase{"macs_is_an_object", R"([{"did": "id-1", "macs": {"a": {"mac": "aa:bb:cc:dd:ee:01"}}}])", 1},
        ListCase{"macs_is_a_number", R"([{"did": "id-1", "macs": 7}])", 0},
        ListCase{"macs_is_a_string", R"([{"did": "id-1", "macs": "aa:bb:cc:dd:ee:01"}])", 0},
        ListCase{"macs_is_null", R"([{"did": "id-1", "macs": null}])", 0},
        ListCase{"macs_is_true", R"([{"did": "id-1", "macs": true}])", 0},
        ListCase{"macs_holds_every_type",
                 R"([{"did": "id-1", "macs": [1, "s", null, true, false, [], {}, [{"mac": "aa:bb:cc:dd:ee:01"}],
                     {"mac": null}, {"mac": 3}, {"mac": {}}, {"mac": "aa:bb:cc:dd:ee:01"}]}])",
                 1},
        ListCase{"root_is_a_number", "42", 0}, ListCase{"root_is_null", "null", 0},
        ListCase{"escaped_nul_in_a_mac", R"([{"did": "id-1", "macs": [{"mac": "aa:bb:cc:dd:ee:01\u0000x"}]}])", 1},
        ListCase{"invalid_utf8", "[{\"did\": \"id-1\xff\xfe\", \"macs\": [{\"mac\": \"aa:bb:cc:dd:ee:01\"}]}]", 1},
        ListCase{"trailing_garbage", kRecord + "]]]", 0},
        ListCase{"unterminated_string", R"([{"did": "id-1, "macs": [{"mac": "aa:bb)", 0}),
    [](const ::testing::TestParamInfo<ListCase> &info) { return std::string(info.param.what); });

// Members of every JSON type under the looked-up key: only a string is text.
TEST(HostileMembers, OnlyAStringMemberIsCopied) {
    recording::reset();
    const std::pair<const char *, int> values[] = {
        {"\"text\"", 1}, {"7", 0},  {"-0.5e3", 0},     {"true", 0}, {"false", 0},
        {"null", 0},     {"[]", 0}, {"[\"text\"]", 0}, {"{}", 0},   {"{\"did\": \"text\"}", 0},
    };
    for (const auto &value : values) {
        SCOPED_TRACE(value.first);
        const std::string list = std::string(R"([{"did": )") + value.first +
                                 R"(, "macs": [{"mac": "aa:bb:cc:dd:ee:01"}]}])";
        recording::set_device_list(0, list.c_str());
        char dst[8];
        std::memset(dst, '#', sizeof dst);
        EXPECT_EQ(get_device_info_from_vxApi(kMac, dst, sizeof dst, "did"), value.second);
        EXPECT_EQ(std::string(dst, 4), value.second ? "text" : "####");
    }
}

// MAC arguments that are no MAC text: nothing matches, nothing is read
// past their end, the reports still send a document.
TEST(HostileMacs, FindNothing) {
    sandbox::reset_installation();
    recording::reset();
    recording::set_device_list(0, ("[" + kRecord + "]").c_str());
    sandbox::write_file(sandbox::kStorageFile, "/devices/id-1/macs=aa:bb:cc:dd:ee:01\n/devices/id-1/display_name=|x\n");
    const std::string macs[] = {"",
                                std::string(100, 'a'),
                                std::string(100, ':'),
                                "aa:bb:cc:dd:ee:0",
                                "aa:bb:cc:dd:ee:01\n",
                                "\xff\xfe\xfd",
                                "%s%s%s%n",
                                "/devices/id-1"};
    for (const std::string &mac : macs) {
        SCOPED_TRACE(mac);
        for (const Lookup lookup : kLookups) {
            char dst[32] = "";
            EXPECT_EQ(lookup(mac.c_str(), dst, sizeof dst), 0);
            EXPECT_STREQ(dst, "");
        }
        sandbox::printed_by([&] { EXPECT_EQ(update_device_info_to_selvar_portal(mac.c_str(), nullptr, -1), 0); });
    }
    // A NUL inside the text ends it: what precedes it is all the library sees.
    const std::string with_nul("aa:bb:cc:dd:ee:01\0junk", 22);
    char dst[8] = "";
    get_device_id_from_vxcloud(with_nul.c_str(), dst, sizeof dst);
    EXPECT_STREQ(dst, "id-1");
}

// A storage file of the worst kind, read by every storage path.
TEST(HostileStorage, EveryReaderGetsADefinedAnswer) {
    sandbox::reset_installation();
    recording::reset();
    // An empty list forces the id to come from the storage file.
    recording::set_device_list(0, "[]");
    std::string storage;
    storage += std::string(5000, '/') + "\n";
    storage += "/devices/" + std::string(5000, 'i') + "/macs=aa:bb:cc:dd:ee:01\n";
    // The length keeps the embedded NULs, which would otherwise cut the string to "/d/". It also
    // counts the literal's own terminator, so the row of bars that follows starts after a NUL
    // byte.
    storage += std::string("/d/\0\0\0aa:bb:cc:dd:ee:01 macs\r\n", 31);
    storage += std::string(300, '|') + "\r\n";
    storage += "/devices/id-1/macs=aa:bb:cc:dd:ee:01\r\n";
    storage += "/devices/id-1/display_name=" + std::string(5000, '|') + "\n";
    storage += "/devices/id-1\r\n/display_name=|split\n";
    // A value keeps the line end of its line, so "phone" compares equal exactly only because this
    // line has none.
    storage += "/devices/id-1/device_type=|phone";  // no final line end
    sandbox::write_file(sandbox::kStorageFile, storage);
    char value[512];
    std::memset(value, '#', sizeof value);
    EXPECT_EQ(get_device_type_from_vxStorage(kMac, value, 64), 1);
    EXPECT_STREQ(value, "phone");
    EXPECT_EQ(get_device_name_from_vxStorage(kMac, value, 64), 1);
    // The line holds 5000 bars: the first is the separator, the other 4999 are the value, and a
    // len of 64 leaves room for 63 and the terminator.
    EXPECT_EQ(std::string(value), std::string(63, '|')) << "the value after the first bar, cut to len - 1";
    for (const Lookup lookup : kLookups) {
        std::memset(value, '#', sizeof value);
        lookup(kMac, value, 64);
        // The array is larger than the 64 passed as len, so index 64 is the first byte a lookup
        // must not touch. Return values are ignored here because some lookups find an answer and
        // others don't.
        EXPECT_EQ(value[64], '#') << "written past len";
    }
}

TEST(HostileStorage, HundredThousandLinesWithTheDeviceLast) {
    sandbox::reset_installation();
    recording::reset();
    recording::set_device_list(0, "[]");
    std::string storage;
    for (int i = 0; i < 99998; ++i) {
        storage += "/devices/id-" + std::to_string(i) +
                   (i % 2 ? "/display_name=|Device\n" : "/macs/0=|00:00:00:00:00:00\n");
    }
    storage += "/devices/id-last/macs/0=|aa:bb:cc:dd:ee:01\n/devices/id-last/display_name=|Last one";
    sandbox::write_file(sandbox::kStorageFile, storage);
    const int descriptors = sandbox::open_descriptor_count();
    char value[32];
    EXPECT_EQ(get_device_name_from_vxStorage(kMac, value, sizeof value), 1);
    EXPECT_STREQ(value, "Last one");
    EXPECT_EQ(sandbox::open_descriptor_count(), descriptors);
}

TEST(HostileStorage, SpecialFilesInItsPlaceFindNothingAndNeverBlock) {
    for (const char *kind : {"directory", "fifo"}) {
        SCOPED_TRACE(kind);
        sandbox::reset_installation();
        recording::reset();
        recording::set_device_list(0, ("[" + kRecord + "]").c_str());
        if (std::string(kind) == "directory") {
            ASSERT_EQ(mkdir(sandbox::kStorageFile, 0755), 0);
        } else {
            // Opening a FIFO for reading normally waits for a writer, and there is none here, so a
            // blocking open would hang the test.
            ASSERT_EQ(mkfifo(sandbox::kStorageFile, 0644), 0);
        }
        // One lookup gets the id from storage too, the other gets it from the list and needs the
        // file only for the attribute.
        for (const Lookup lookup : {get_device_os_from_vxStorage, get_device_model_from_vxcloud}) {
            char value[16] = "stale";
            EXPECT_EQ(lookup(kMac, value, sizeof value), 0);
            // Unlike get_device_info_from_vxApi, these lookups empty the buffer when they find
            // nothing, so "stale" must be gone.
            EXPECT_STREQ(value, "");
        }
    }
}

// The lease link at its worst: no report is due and nothing is sent.
TEST(HostileLeaseLink, NoReportIsDue) {
    for (const std::string &target : {std::string("vxleases"), std::string("/nowhere/vxleases-ov"),
                                      std::string(4000, 'x'), std::string("vxleases-ov/")}) {
        SCOPED_TRACE(target.size());
        sandbox::reset_installation();
        recording::reset();
        sandbox::make_symlink(target, sandbox::kLeaseLink);
        sandbox::printed_by([] { EXPECT_EQ(selvar_set_online_status(0, 1), 0); });
        EXPECT_TRUE(recording::calls().empty());
    }
}

// cJSON out of memory: the lookups answer "not found" or the right value,
// never anything else.
TEST(AllocationFailure, LookupsAnswerNotFoundOrTheTruth) {
    sandbox::reset_installation();
    recording::reset();
    recording::set_device_list(0, ("[" + kRecord + "]").c_str());
    for (int successes = 0; successes < 40; ++successes) {
        SCOPED_TRACE(successes);
        // Built anew in each round, so that the point of failure moves one allocation further on
        // each time.
        sandbox::FailingAllocator allocator(successes);
        char dst[16] = "";
        const int found = get_device_info_from_vxApi(kMac, dst, sizeof dst, "display_name");
        // The return value and the buffer must agree: a 0 with text in dst, or a 1 with an empty
        // dst, fails here.
        EXPECT_EQ(std::string(dst), found ? "Laptop" : "");
        char id[16] = "";
        get_device_id_from_vxcloud(kMac, id, sizeof id);
        EXPECT_TRUE(std::string(id) == "" || std::string(id) == "id-1") << id;
    }
}

}  // namespace
