// SPDX-FileCopyrightText: 2026 the selvar authors
// SPDX-License-Identifier: MIT
// The online-status report: gating, device-table reads, the document the
// agent receives and the lines printed on the way.
#include "recording.h"
#include "sandbox.h"
#include "selvar.h"

#include <string>
#include <vector>

namespace {

// Drives selvar_set_online_status against a recorded device table and compares three results: the
// printed lines, the order of recorded calls and the JSON document sent. The fixture first makes
// the lease link that lets a report through, then a test fills the table with set_entry and
// captures the check's own lines before it runs the report. Recorded calls and documents are state
// shared across runs, so tests that report more than once reset them before each run.
constexpr int kDevice = 7;

class OnlineStatus : public sandbox::Test {
protected:
    // The link target "vxleases-ov" opens the gate. Without it the report stops after the check's
    // lines, so a test about a closed gate has to remove this link first.
    void SetUp() override {
        sandbox::Test::SetUp();
        sandbox::make_symlink("vxleases-ov", sandbox::kLeaseLink);
    }

    // A null argument leaves its key out of the table, which differs from storing an empty string.
    static void set_entry(const char *name, const char *mac, const char *ip, const char *interface) {
        if (name) recording::set_device_value(kDevice, "name", name);
        if (mac) recording::set_device_value(kDevice, "mac", mac);
        if (ip) recording::set_device_value(kDevice, "ip", ip);
        if (interface) recording::set_device_value(kDevice, "connInterface", interface);
    }

    // What the source-of-truth check prints for the link as it stands.
    static std::string check_lines() {
        // Runs the real check, so the text depends on the link at the moment of the call. Call it
        // after the link is arranged and before the report whose output it is compared with.
        return sandbox::printed_by([] { selvar_source_of_truth_is_orvanta(sandbox::kLeaseLink); });
    }

    static std::string report_line(const std::string &fields) {
        // The line number is looked up by the format string, so edits that move that print don't
        // break the tests, while rewording the format does. The static keeps it to one lookup.
        static const int line = sandbox::source_line("src/report/online_status.cpp", "hostname: %s, mac: %s");
        return "selvar_set_online_status " + std::to_string(line) + " " + fields + "\n";
    }
};

// The whole sequence is compared, so order and buffer sizes both count. The last number in a read
// is the buffer size, terminator included: 64 holds a name of 63 characters.
const std::vector<std::string> kTableCalls = {
    "json_init(/tmp/devices.json)",
    "json_get_device_value(7, name, 64)",
    "json_get_device_value(7, mac, 32)",
    "json_get_device_value(7, ip, 16)",
    "json_get_device_value(7, connInterface, 16)",
    "json_exit()",
};

std::vector<std::string> table_calls_then(const std::string &last) {
    std::vector<std::string> calls = kTableCalls;
    calls.push_back(last);
    return calls;
}

struct StatusCase {
    const char *what;
    // Passed on as it is. The cases expect 1 to mean online, and 2 and -1 to mean offline.
    int online;
    const char *name;
    const char *mac;
    std::string document;
};
SANDBOX_PRINTS_AS_ITS_NAME(StatusCase)

class StatusDocument : public OnlineStatus, public ::testing::WithParamInterface<StatusCase> {};

TEST_P(StatusDocument, IsSentAfterTheTableIsRead) {
    const StatusCase &c = GetParam();
    set_entry(c.name, c.mac, "192.168.1.20", "eth1");
    const std::string check = check_lines();
    // Starts at -1 so that the 0 expected below can only come from the call.
    int result = -1;
    const std::string out = sandbox::printed_by([&] { result = selvar_set_online_status(kDevice, c.online); });
    EXPECT_EQ(result, 0);
    EXPECT_EQ(out, check +
                       report_line(std::string("hostname: ") + c.name + ", mac: " + c.mac +
                                   ", ip: 192.168.1.20, connInterface: eth1") +
                       "calling vx_box_set_device_online_status: online status json: " + c.document + "\n");
    EXPECT_EQ(recording::online_documents(), std::vector<std::string>{c.document});
    // The send has to come after json_exit(), so the table is already closed when the document
    // goes out.
    EXPECT_EQ(recording::calls(), table_calls_then("vx_box_set_device_online_status"));
}

// The documents as cJSON_Print writes them.
std::string online_document(const std::string &mac, const std::string &hostname) {
    return "{\n\t\"mac\":\t\"" + mac +
           "\",\n\t\"interface\":\t\"br0\",\n\t\"ip\":\t\"192.168.1.20\",\n"
           "\t\"hostname\":\t\"" +
           hostname + "\",\n\t\"is_online\":\ttrue\n}";
}
// An offline document has neither an ip nor a hostname key, rather than empty ones.
std::string offline_document(const std::string &mac) {
    return "{\n\t\"mac\":\t\"" + mac + "\",\n\t\"interface\":\t\"br0\",\n\t\"is_online\":\tfalse\n}";
}

const std::string kSmall = "aa:bb:cc:dd:ee:0f";

// Names are matched whole and by case: "Unknown" and "--" become empty, while "unknown" and
// "Unknown-2" stay. In the last case A and B turn into a and b, but the bytes C4, D6 and 7F pass
// through untouched. The first field becomes part of the test name, so it must be unique and made
// of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, StatusDocument,
    ::testing::Values(
        StatusCase{"online", 1, "laptop", "aa:bb:cc:dd:ee:0f", online_document(kSmall, "laptop")},
        StatusCase{"mac_in_capitals_is_sent_in_small_letters", 1, "laptop", "AA:BB:CC:DD:EE:0F",
                   online_document(kSmall, "laptop")},
        StatusCase{"offline_carries_no_ip_nor_hostname", 0, "laptop", "AA:bb:cc:dd:ee:0f", offline_document(kSmall)},
        StatusCase{"online_2_is_offline", 2, "laptop", "aa:bb:cc:dd:ee:0f", offline_document(kSmall)},
        StatusCase{"online_minus_1_is_offline", -1, "laptop", "aa:bb:cc:dd:ee:0f", offline_document(kSmall)},
        StatusCase{"name_Unknown_is_sent_empty", 1, "Unknown", "aa:bb:cc:dd:ee:0f", online_document(kSmall, "")},
        StatusCase{"name_dashes_is_sent_empty", 1, "--", "aa:bb:cc:dd:ee:0f", online_document(kSmall, "")},
        StatusCase{"name_unknown_in_small_letters_is_kept", 1, "unknown", "aa:bb:cc:dd:ee:0f",
                   online_document(kSmall, "unknown")},
        StatusCase{"name_that_begins_with_Unknown_is_kept", 1, "Unknown-2", "aa:bb:cc:dd:ee:0f",
                   online_document(kSmall, "Unknown-2")},
        StatusCase{"offline_Unknown_sends_no_hostname", 0, "Unknown", "aa:bb:cc:dd:ee:0f", offline_document(kSmall)},
        StatusCase{"only_ascii_capitals_are_lowered", 1, "pc", "\xC4\xD6:AB-\x7F",
                   online_document("\xC4\xD6:ab-\x7F", "pc")}),
    [](const ::testing::TestParamInfo<StatusCase> &info) { return std::string(info.param.what); });

// No entry is set, so each of the four reads finds nothing. The report still succeeds and keeps
// the ip and hostname keys, with empty strings.
TEST_F(OnlineStatus, MissingKeysAreSentEmpty) {
    const std::string check = check_lines();
    const std::string out = sandbox::printed_by([] { EXPECT_EQ(selvar_set_online_status(kDevice, 1), 0); });
    const char *document =
        "{\n\t\"mac\":\t\"\",\n\t\"interface\":\t\"br0\",\n\t\"ip\":\t\"\",\n\t\"hostname\":\t\"\",\n"
        "\t\"is_online\":\ttrue\n}";
    EXPECT_EQ(out, check + report_line("hostname: , mac: , ip: , connInterface: ") +
                       "calling vx_box_set_device_online_status: online status json: " + document + "\n");
    EXPECT_EQ(recording::online_documents(), std::vector<std::string>{document});
}

TEST_F(OnlineStatus, TheSelectorIsHandedOnUnchanged) {
    for (int device : {0, -5, 2147483647}) {
        // Without this the calls would pile up: the second device would see 14 instead of 7, and
        // the indexes below would still point at the first device's reads.
        recording::reset();
        sandbox::printed_by([&] { selvar_set_online_status(device, 1); });
        const std::vector<std::string> calls = recording::calls();
        // Seven is json_init, four reads, json_exit and the send. It is asserted because the
        // indexing below needs the entries to exist.
        ASSERT_EQ(calls.size(), 7u);
        EXPECT_EQ(calls[1], "json_get_device_value(" + std::to_string(device) + ", name, 64)");
        EXPECT_EQ(calls[4], "json_get_device_value(" + std::to_string(device) + ", connInterface, 16)");
    }
}

TEST_F(OnlineStatus, LongTableValuesAreCutToTheirBuffers) {
    // Each value is longer than its buffer except "x". 100 characters in 64 leave 63, 40 in 32
    // leave 31, and 19 digits in 16 leave 15, ending in 5. The cut MAC is still lowered.
    set_entry(std::string(100, 'n').c_str(), std::string(40, 'M').c_str(), "1234567890123456789", "x");
    sandbox::printed_by([] { selvar_set_online_status(kDevice, 1); });
    const std::string document = "{\n\t\"mac\":\t\"" + std::string(31, 'm') +
                                 "\",\n\t\"interface\":\t\"br0\",\n\t\"ip\":\t\"123456789012345\",\n"
                                 "\t\"hostname\":\t\"" +
                                 std::string(63, 'n') + "\",\n\t\"is_online\":\ttrue\n}";
    EXPECT_EQ(recording::online_documents(), std::vector<std::string>{document});
}

// Unless the link points to "vxleases-ov", the check's lines are all there
// is: no object, no table, nothing sent.
TEST_F(OnlineStatus, NoReportIsDueUnlessTheRouterFeedsTheAgent) {
    set_entry("laptop", "aa:bb:cc:dd:ee:0f", "192.168.1.20", "eth1");
    // The empty string stands for no link at all. The absolute path ends in the right name but is
    // still refused, since the whole target text has to match.
    for (const char *target : {"vxleases-vx", "", "/opt/vorlex/bin/vxleases-ov"}) {
        SCOPED_TRACE(target);
        recording::reset();
        // The fixture's link has to go first, because a symlink can't be created over an existing
        // path.
        sandbox::remove_path(sandbox::kLeaseLink);
        if (*target) sandbox::make_symlink(target, sandbox::kLeaseLink);
        const std::string check = check_lines();
        const std::string out = sandbox::printed_by([] { EXPECT_EQ(selvar_set_online_status(kDevice, 1), 0); });
        EXPECT_EQ(out, check);
        EXPECT_TRUE(recording::calls().empty());
    }
}

// With cJSON out of memory at any point the report says -1 and sends
// nothing; once it has enough, it sends the whole document.
TEST_F(OnlineStatus, RunningOutOfMemoryIsReportedAndNothingHalfBuiltIsSent) {
    set_entry("laptop", "aa:bb:cc:dd:ee:0f", "192.168.1.20", "eth1");
    bool completed = false;
    // Each pass allows one more allocation than the last, so the failure moves through each
    // allocation in turn until a run needs no refusal. The bound of 100 stops the loop if that
    // never happens, and the final expectation then fails.
    for (int successes = 0; !completed && successes < 100; ++successes) {
        SCOPED_TRACE(successes);
        recording::reset();
        int result;
        {
            sandbox::FailingAllocator allocator(successes);
            sandbox::printed_by([&] { result = selvar_set_online_status(kDevice, 1); });
            completed = !sandbox::FailingAllocator::refused();
        }
        if (completed) {
            EXPECT_EQ(result, 0);
            EXPECT_EQ(recording::online_documents().size(), 1u);
        } else {
            EXPECT_EQ(result, -1);
            EXPECT_TRUE(recording::online_documents().empty());
            // With the very first allocation refused, no call may be recorded: the JSON object has
            // to exist before the table is opened.
            if (successes == 0) {
                EXPECT_TRUE(recording::calls().empty()) << "table opened without an object";
            }
        }
    }
    EXPECT_TRUE(completed);
}

}  // namespace
