// Finding a device in the agent's device list and copying one member.
#include "recording.h"
#include "sandbox.h"
#include "selvar.h"

#include <cjson/cJSON.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Records in an order that makes "first match wins" visible, with "macs"
// elements and members of the wrong JSON types in the way.
const char kDeviceList[] = R"([
  {"did": "id-1", "display_name": "Laptop",
   "macs": [{"mac": "aa:aa:aa:aa:aa:01"}, {"mac": "aa:aa:aa:aa:aa:02"}]},
  {"did": "id-2", "display_name": 5, "device_type": null,
   "macs": [{"ip": "10.0.0.2"}, {"mac": 7}, {"mac": ["x"]}, "loose", {"mac": "bb:bb:bb:bb:bb:01"}]},
  {"did": "id-3", "macs": [{"mac": "aa:aa:aa:aa:aa:02"}]},
  {"did": "id-4"},
  {"DID": "id-5", "macs": {"first": {"MAC": "cc:cc:cc:cc:cc:01"}}},
  {"did": "id-6", "macs": 5},
  "a record that is a string",
  [{"mac": "dd:dd:dd:dd:dd:01"}],
  {"did": "id-7", "macs": [{"mac": "dd:dd:dd:dd:dd:01"}]}
])";

using DeviceList = sandbox::Test;

constexpr char kUntouched = '#';

struct LookupCase {
    const char *what;
    const char *mac;
    const char *key;
    int found;
    const char *value;  // what dst holds when found
};
SANDBOX_PRINTS_AS_ITS_NAME(LookupCase)

class Lookup : public DeviceList, public ::testing::WithParamInterface<LookupCase> {};

TEST_P(Lookup, CopiesTheMemberOfTheFirstListedDevice) {
    const LookupCase &c = GetParam();
    recording::set_device_list(0, kDeviceList);
    char dst[32];
    std::memset(dst, kUntouched, sizeof dst);
    EXPECT_EQ(get_device_info_from_vxApi(c.mac, dst, sizeof dst, c.key), c.found);
    if (c.found) {
        EXPECT_EQ(std::string(dst, sizeof dst),
                  std::string(c.value) + std::string(sizeof dst - std::strlen(c.value), '\0'));
    } else {
        EXPECT_EQ(std::string(dst, sizeof dst), std::string(sizeof dst, kUntouched));
    }
    EXPECT_EQ(recording::calls(), std::vector<std::string>{"vx_box_get_devices(0, null)"});
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Lookup,
    ::testing::Values(
        LookupCase{"first_mac_of_a_device", "aa:aa:aa:aa:aa:01", "did", 1, "id-1"},
        LookupCase{"earlier_device_wins", "aa:aa:aa:aa:aa:02", "did", 1, "id-1"},
        LookupCase{"other_member", "aa:aa:aa:aa:aa:01", "display_name", 1, "Laptop"},
        LookupCase{"member_names_ignore_case", "aa:aa:aa:aa:aa:01", "DISPLAY_NAME", 1, "Laptop"},
        LookupCase{"mac_compare_is_case_sensitive", "AA:AA:AA:AA:AA:01", "did", 0, nullptr},
        LookupCase{"elements_without_mac_text_are_skipped", "bb:bb:bb:bb:bb:01", "did", 1, "id-2"},
        LookupCase{"member_that_is_a_number_is_absent", "bb:bb:bb:bb:bb:01", "display_name", 0, nullptr},
        LookupCase{"member_that_is_null_is_absent", "bb:bb:bb:bb:bb:01", "device_type", 0, nullptr},
        LookupCase{"missing_member", "aa:aa:aa:aa:aa:01", "device_type", 0, nullptr},
        LookupCase{"macs_object_is_walked_by_member_values", "cc:cc:cc:cc:cc:01", "did", 1, "id-5"},
        LookupCase{"records_that_are_no_objects_match_nothing", "dd:dd:dd:dd:dd:01", "did", 1, "id-7"},
        LookupCase{"unknown_mac", "ee:ee:ee:ee:ee:01", "did", 0, nullptr},
        LookupCase{"empty_mac", "", "did", 0, nullptr},
        LookupCase{"mac_with_text_after_it", "aa:aa:aa:aa:aa:01 ", "did", 0, nullptr}),
    [](const ::testing::TestParamInfo<LookupCase> &info) { return std::string(info.param.what); });

TEST_F(DeviceList, RecordBelongsToTheTreeAndIsFoundInDocumentOrder) {
    cJSON *devices = cJSON_Parse(kDeviceList);
    ASSERT_NE(devices, nullptr);
    EXPECT_EQ(get_devJson_obj_by_mac("aa:aa:aa:aa:aa:02", devices), cJSON_GetArrayItem(devices, 0));
    EXPECT_EQ(get_devJson_obj_by_mac("bb:bb:bb:bb:bb:01", devices), cJSON_GetArrayItem(devices, 1));
    EXPECT_EQ(get_devJson_obj_by_mac("dd:dd:dd:dd:dd:01", devices), cJSON_GetArrayItem(devices, 8));
    EXPECT_EQ(get_devJson_obj_by_mac("ee:ee:ee:ee:ee:01", devices), nullptr);
    EXPECT_EQ(get_devJson_obj_by_mac(nullptr, devices), nullptr);
    EXPECT_EQ(get_devJson_obj_by_mac("aa:aa:aa:aa:aa:01", nullptr), nullptr);
    cJSON_Delete(devices);
}

TEST_F(DeviceList, RootObjectIsWalkedByItsMemberValues) {
    cJSON *devices = cJSON_Parse(R"({"x": {"macs": [{"mac": "a"}]}, "y": {"macs": [{"mac": "b"}]}})");
    ASSERT_NE(devices, nullptr);
    EXPECT_EQ(get_devJson_obj_by_mac("b", devices), cJSON_GetObjectItem(devices, "y"));
    cJSON *scalar = cJSON_Parse("\"aa:aa:aa:aa:aa:01\"");
    EXPECT_EQ(get_devJson_obj_by_mac("aa:aa:aa:aa:aa:01", scalar), nullptr);
    cJSON_Delete(scalar);
    cJSON_Delete(devices);
}

struct AgentCase {
    const char *what;
    int status;
    const char *text;
};
SANDBOX_PRINTS_AS_ITS_NAME(AgentCase)

class AgentAnswer : public DeviceList, public ::testing::WithParamInterface<AgentCase> {};

// Whatever the agent answers short of a parsable list, nothing is found,
// nothing written, and any text it left is freed (the leak checkers see it).
TEST_P(AgentAnswer, WithoutAListNothingIsFound) {
    recording::set_device_list(GetParam().status, GetParam().text);
    char dst[16];
    std::memset(dst, kUntouched, sizeof dst);
    EXPECT_EQ(get_device_info_from_vxApi("aa:aa:aa:aa:aa:01", dst, sizeof dst, "did"), 0);
    EXPECT_EQ(std::string(dst, sizeof dst), std::string(sizeof dst, kUntouched));
}

INSTANTIATE_TEST_SUITE_P(
    Answers, AgentAnswer,
    ::testing::Values(AgentCase{"fails_and_leaves_its_text", -1, kDeviceList},
                      AgentCase{"fails_with_status_1", 1, kDeviceList},
                      AgentCase{"fails_without_text", -1, nullptr},
                      AgentCase{"succeeds_without_text", 0, nullptr},
                      AgentCase{"empty_text", 0, ""},
                      AgentCase{"truncated_text", 0, "[{\"did\": \"id-1\", \"macs\": [{\"mac\": \"aa:aa:aa:aa:aa:01\""},
                      AgentCase{"not_json", 0, "did=id-1 mac=aa:aa:aa:aa:aa:01"},
                      AgentCase{"empty_list", 0, "[]"}),
    [](const ::testing::TestParamInfo<AgentCase> &info) { return std::string(info.param.what); });

struct CopyCase {
    const char *what;
    int len;
    const char *expected;  // the first `len` bytes of dst
};
SANDBOX_PRINTS_AS_ITS_NAME(CopyCase)

class BoundedCopy : public DeviceList, public ::testing::WithParamInterface<CopyCase> {};

// "Laptop" has 6 characters. The copy pads with NULs up to len, always
// ends in a NUL, and never writes past len.
TEST_P(BoundedCopy, FillsExactlyLenBytes) {
    const CopyCase &c = GetParam();
    recording::set_device_list(0, kDeviceList);
    char dst[16];
    std::memset(dst, kUntouched, sizeof dst);
    EXPECT_EQ(get_device_info_from_vxApi("aa:aa:aa:aa:aa:01", dst, c.len, "display_name"), 1);
    EXPECT_EQ(std::string(dst, sizeof dst),
              std::string(c.expected, static_cast<size_t>(c.len)) +
                  std::string(sizeof dst - static_cast<size_t>(c.len), kUntouched));
}

INSTANTIATE_TEST_SUITE_P(
    Sizes, BoundedCopy,
    ::testing::Values(CopyCase{"room_to_spare_is_padded", 10, "Laptop\0\0\0\0"},
                      CopyCase{"len_minus_1_characters_arrive_whole", 7, "Laptop\0"},
                      CopyCase{"len_characters_lose_the_last", 6, "Lapto\0"},
                      CopyCase{"len_2", 2, "L\0"},
                      CopyCase{"len_1_holds_only_the_terminator", 1, "\0"}),
    [](const ::testing::TestParamInfo<CopyCase> &info) { return std::string(info.param.what); });

TEST_F(DeviceList, NullArgumentsAndNonPositiveSizesWriteNothing) {
    recording::set_device_list(0, kDeviceList);
    char dst[8];
    std::memset(dst, kUntouched, sizeof dst);
    const char *mac = "aa:aa:aa:aa:aa:01";
    EXPECT_EQ(get_device_info_from_vxApi(mac, dst, 0, "did"), 0);
    EXPECT_EQ(get_device_info_from_vxApi(mac, dst, -1, "did"), 0);
    EXPECT_EQ(get_device_info_from_vxApi(mac, dst, INT32_MIN, "did"), 0);
    EXPECT_EQ(get_device_info_from_vxApi(nullptr, dst, sizeof dst, "did"), 0);
    EXPECT_EQ(get_device_info_from_vxApi(mac, dst, sizeof dst, nullptr), 0);
    EXPECT_EQ(get_device_info_from_vxApi(mac, nullptr, sizeof dst, "did"), 0);
    EXPECT_EQ(std::string(dst, sizeof dst), std::string(sizeof dst, kUntouched));
}

TEST_F(DeviceList, EveryCallFetchesTheListAfresh) {
    recording::set_device_list(0, kDeviceList);
    char dst[8];
    get_device_info_from_vxApi("aa:aa:aa:aa:aa:01", dst, sizeof dst, "did");
    recording::set_device_list(0, R"([{"did": "new", "macs": [{"mac": "aa:aa:aa:aa:aa:01"}]}])");
    EXPECT_EQ(get_device_info_from_vxApi("aa:aa:aa:aa:aa:01", dst, sizeof dst, "did"), 1);
    EXPECT_STREQ(dst, "new");
    EXPECT_EQ(recording::calls().size(), 2u);
}

}  // namespace
