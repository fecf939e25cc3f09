// SPDX-FileCopyrightText: 2026 the selvar authors
// SPDX-License-Identifier: MIT
// The device-info report: id, name and traffic state as the portal gets them.
#include "recording.h"
#include "sandbox.h"
#include "selvar.h"

#include <string>
#include <vector>

namespace {

// The one device that the list knows. Its MAC in the list is spelled exactly like kMac, since the
// lookup compares the text byte for byte; a test that passes another spelling gets an empty id.
const char kMac[] = "aa:bb:cc:dd:ee:01";
const char kList[] = R"([{"did": "id-1", "display_name": "Laptop", "macs": [{"mac": "aa:bb:cc:dd:ee:01"}]}])";

std::string document(const std::string &id, const std::string &name, int blocked) {
    return "{\n\t\"device_id\":\t\"" + id + "\",\n\t\"name\":\t\"" + name + "\",\n\t\"traffic_blocked\":\t" +
           std::to_string(blocked) + "\n}";
}

class DeviceInfo : public sandbox::Test {
protected:
    // Runs the report and checks that `sent` is the one document the agent
    // received and the one line printed.
    static void expect_sent(const char *mac, const char *name, int allowed, const std::string &sent) {
        int result = -1;
        const std::string out = sandbox::printed_by(
            [&] { result = update_device_info_to_selvar_portal(mac, name, allowed); });
        EXPECT_EQ(result, 0);
        EXPECT_EQ(out, "calling vx_box_set_device_info: online status json: " + sent + "\n");
        EXPECT_EQ(recording::info_documents(), std::vector<std::string>{sent});
    }
};

// One traffic state and the report expected for it. The text in what becomes part of the test's
// name, so it may hold only letters, digits and underscores and must be unique within the suite.
struct StateCase {
    const char *what;
    int allowed;
    int mac_status;  // what the access control answers
    // The inverse sense of allowed: 1 stands for blocked traffic.
    int blocked;
    bool asks_access_control;
};
SANDBOX_PRINTS_AS_ITS_NAME(StateCase)

class TrafficState : public DeviceInfo, public ::testing::WithParamInterface<StateCase> {};

// The name is given, so only the id lookup and the state can cause calls before the sending.
TEST_P(TrafficState, IsReportedAsTrafficBlocked) {
    const StateCase &c = GetParam();
    recording::set_device_list(0, kList);
    recording::set_mac_status(kMac, c.mac_status);
    expect_sent(kMac, "Phone", c.allowed, document("id-1", "Phone", c.blocked));
    // The order is part of the check: the id is looked up first, then the access list is loaded
    // and queried if needed, and the document is sent last.
    std::vector<std::string> calls = {"vx_box_get_devices(0, null)"};
    if (c.asks_access_control) {
        calls.push_back("load_ac_mac_list()");
        calls.push_back(std::string("get_mac_status(") + kMac + ")");
    }
    calls.push_back("vx_box_set_device_info");
    EXPECT_EQ(recording::calls(), calls);
}

INSTANTIATE_TEST_SUITE_P(States, TrafficState,
                         ::testing::Values(StateCase{"allowed", 1, 0, 0, false}, StateCase{"blocked", 0, 1, 1, false},
                                           StateCase{"other_state_is_xored_whole", 2, 0, 3, false},
                                           StateCase{"negative_state_is_xored_whole", -2, 0, -1, false},
                                           StateCase{"access_control_allows", -1, 1, 0, true},
                                           StateCase{"access_control_blocks", -1, 0, 1, true},
                                           StateCase{"access_control_does_not_know", -1, -1, 0, true},
                                           StateCase{"access_control_answers_oddly", -1, 7, 0, true}),
                         [](const ::testing::TestParamInfo<StateCase> &info) { return std::string(info.param.what); });

struct NameCase {
    const char *what;
    std::string given;  // "(null)" for a null name
    std::string list;
    std::string storage;
    std::string sent_name;
    // Expected calls before the sending. It is 1 even where the name comes from the list too, so
    // id and name must share one fetch.
    size_t device_list_fetches;
};
SANDBOX_PRINTS_AS_ITS_NAME(NameCase)

class ShownName : public DeviceInfo, public ::testing::WithParamInterface<NameCase> {};

TEST_P(ShownName, IsTheGivenNameOrTheAgentsDisplayName) {
    const NameCase &c = GetParam();
    recording::set_device_list(0, c.list.c_str());
    sandbox::write_file(sandbox::kStorageFile, c.storage);
    const bool null_name = c.given == "(null)";
    // The state 1 keeps the access control out of the call log, which leaves just the list fetches
    // and the one sending to count.
    expect_sent(kMac, null_name ? nullptr : c.given.c_str(), 1, document("id-1", c.sent_name, 0));
    EXPECT_EQ(recording::calls().size(), c.device_list_fetches + 1);
}

const std::string kListWithoutName = R"([{"did": "id-1", "macs": [{"mac": "aa:bb:cc:dd:ee:01"}]}])";
const std::string kListNamed(const std::string &name) {
    return R"([{"did": "id-1", "display_name": ")" + name + R"(", "macs": [{"mac": "aa:bb:cc:dd:ee:01"}]}])";
}

INSTANTIATE_TEST_SUITE_P(
    Names, ShownName,
    ::testing::Values(NameCase{"given", "Phone", kList, "", "Phone", 1},
                      NameCase{"given_empty_is_sent_empty_without_asking", "", kList, "", "", 1},
                      NameCase{"given_Unknown_is_sent_empty", "Unknown", kList, "", "", 1},
                      NameCase{"given_dashes_are_sent_empty", "--", kList, "", "", 1},
                      NameCase{"given_300_characters_are_cut_to_255", std::string(300, 'n'), kList, "",
                               std::string(255, 'n'), 1},
                      NameCase{"null_takes_the_display_name", "(null)", kList, "", "Laptop", 1},
                      NameCase{"null_with_display_name_Unknown", "(null)", kListNamed("Unknown"), "", "", 1},
                      NameCase{"null_with_display_name_dashes", "(null)", kListNamed("--"), "", "", 1},
                      NameCase{"null_with_the_name_in_the_storage_file", "(null)", kListWithoutName,
                               "/devices/id-1/display_name=|Den TV\n", "Den TV\\n", 1},
                      NameCase{"stored_Unknown_keeps_its_line_end_and_is_not_emptied", "(null)", kListWithoutName,
                               "/devices/id-1/display_name=|Unknown\n", "Unknown\\n", 1},
                      NameCase{"null_and_no_name_anywhere", "(null)", kListWithoutName, "", "", 1}),
    [](const ::testing::TestParamInfo<NameCase> &info) { return std::string(info.param.what); });

TEST_F(DeviceInfo, DeviceUnknownToBothSourcesIsSentWithEmptyIdAndName) {
    recording::set_device_list(0, "[]");
    expect_sent(kMac, nullptr, 1, document("", "", 0));
}

// The MAC has 17 characters, " macs " has 6 and the filler 485, so the id has 508; with "/d/" in
// front that makes 511. The 127 characters sent are the first 23 and then 104 of the filler.
TEST_F(DeviceInfo, IdFromTheStorageFileIsCutTo127Characters) {
    recording::set_device_list(0, "[]");
    // With no further "/" the id runs to the end of its 511-character piece.
    const std::string id = std::string(kMac) + " macs " + std::string(485, 'i');
    sandbox::write_file(sandbox::kStorageFile, "/d/" + id + "\n");
    expect_sent(kMac, "Phone", 1, document(id.substr(0, 127), "Phone", 0));
}

// The access list is loaded as for any report; only the query about a
// null MAC is never made.
TEST_F(DeviceInfo, NullMacFindsNothingAndLoadsTheListWithoutAskingIt) {
    recording::set_device_list(0, kList);
    // The null MAC does not even fetch the device list, and a state of -1 that can't be queried is
    // reported as not blocked.
    expect_sent(nullptr, nullptr, -1, document("", "", 0));
    EXPECT_EQ(recording::calls(), (std::vector<std::string>{"load_ac_mac_list()", "vx_box_set_device_info"}));
}

TEST_F(DeviceInfo, NullMacWithAnExplicitStateNeverReachesTheAccessControl) {
    recording::set_device_list(0, kList);
    expect_sent(nullptr, nullptr, 0, document("", "", 1));
    EXPECT_EQ(recording::calls(), std::vector<std::string>{"vx_box_set_device_info"});
}

// The capitals miss the lowercase list entry, so the id is empty, yet the status stored under the
// capitals is found and gives blocked 1. That shows the text reaches the query unchanged.
TEST_F(DeviceInfo, MacTextIsHandedToTheAccessControlAsGiven) {
    recording::set_device_list(0, kList);
    recording::set_mac_status("AA:BB:CC:DD:EE:01", 0);
    expect_sent("AA:BB:CC:DD:EE:01", "Phone", -1, document("", "Phone", 1));
    EXPECT_EQ(recording::calls().back(), "vx_box_set_device_info");
    EXPECT_EQ(recording::calls().at(recording::calls().size() - 2), "get_mac_status(AA:BB:CC:DD:EE:01)");
}

// Out of memory anywhere: -1 and nothing sent; when the object itself
// can't be made, the name lookup and the access control have not run.
TEST_F(DeviceInfo, RunningOutOfMemoryIsReportedAndNothingHalfBuiltIsSent) {
    bool completed = false;
    // Each round lets one more allocation succeed, so every point of failure is met in turn until
    // a round is refused nothing. The bound of 100 only stops an endless loop.
    for (int successes = 0; !completed && successes < 100; ++successes) {
        SCOPED_TRACE(successes);
        // Drops the calls and documents of the round before, which would otherwise spoil the
        // checks below; the list must then be set again.
        recording::reset();
        recording::set_device_list(0, kList);
        int result;
        {
            // Lives only in this block, so that the checks after it run with memory available
            // again. The refusal is read before the block ends.
            sandbox::FailingAllocator allocator(successes);
            sandbox::printed_by([&] { result = update_device_info_to_selvar_portal(kMac, nullptr, -1); });
            completed = !sandbox::FailingAllocator::refused();
        }
        if (completed) {
            EXPECT_EQ(result, 0);
            EXPECT_EQ(recording::info_documents(), std::vector<std::string>{document("id-1", "Laptop", 0)});
        } else {
            EXPECT_EQ(result, -1);
            EXPECT_TRUE(recording::info_documents().empty());
        }
        if (successes == 0) {
            // Nothing can be parsed, so not even the object: only the id
            // lookup has asked the agent.
            EXPECT_EQ(recording::calls(), std::vector<std::string>{"vx_box_get_devices(0, null)"});
        }
    }
    // Fails if the loop ran into its bound, in which case the complete report was never checked.
    EXPECT_TRUE(completed);
}

}  // namespace
