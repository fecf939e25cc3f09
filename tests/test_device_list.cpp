// SPDX-FileCopyrightText: 2026 the selvar authors
// SPDX-License-Identifier: MIT
// Finding a device in the agent's device list and copying one member.
#include "recording.h"
#include "sandbox.h"
#include "selvar.h"

#include <cjson/cJSON.h>

#include <clocale>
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

// Fills buffers before a call. It differs from NUL, so padding written by the copy can be told
// from bytes it left alone.
constexpr char kUntouched = '#';

// One lookup in kDeviceList and its outcome. The text in what ends up in the test's name, so it is
// limited to letters, digits and underscores and must not repeat within the suite.
struct LookupCase {
    const char *what;
    const char *mac;
    const char *key;
    // The exact return value: 1 when the member was copied, 0 otherwise.
    int found;
    const char *value;  // what dst holds when found
};
SANDBOX_PRINTS_AS_ITS_NAME(LookupCase)

class Lookup : public DeviceList, public ::testing::WithParamInterface<LookupCase> {};

// Compares the whole buffer rather than the string in it: a hit on "id-1" must leave 4 characters
// and 28 NULs, and a miss must leave all 32 fill bytes.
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
    // One fetch for a hit as for a miss; a lookup neither retries nor asks anything else of the
    // agent.
    EXPECT_EQ(recording::calls(), std::vector<std::string>{"vx_box_get_devices(0, null)"});
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Lookup,
    ::testing::Values(LookupCase{"first_mac_of_a_device", "aa:aa:aa:aa:aa:01", "did", 1, "id-1"},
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

// The result points into the parsed tree, so it must not be deleted on its own and is valid only
// until the tree is deleted.
TEST_F(DeviceList, RecordBelongsToTheTreeAndIsFoundInDocumentOrder) {
    cJSON *devices = cJSON_Parse(kDeviceList);
    ASSERT_NE(devices, nullptr);
    EXPECT_EQ(get_devJson_obj_by_mac("aa:aa:aa:aa:aa:02", devices), cJSON_GetArrayItem(devices, 0));
    EXPECT_EQ(get_devJson_obj_by_mac("bb:bb:bb:bb:bb:01", devices), cJSON_GetArrayItem(devices, 1));
    // Index 8 counts the string and the nested array in front of id-7. That array holds an object
    // with the same MAC under "mac", but it has no "macs" and is no match.
    EXPECT_EQ(get_devJson_obj_by_mac("dd:dd:dd:dd:dd:01", devices), cJSON_GetArrayItem(devices, 8));
    EXPECT_EQ(get_devJson_obj_by_mac("ee:ee:ee:ee:ee:01", devices), nullptr);
    // A null MAC or a null tree is a plain miss, so a caller may pass on the result of a failed
    // parse unchecked.
    EXPECT_EQ(get_devJson_obj_by_mac(nullptr, devices), nullptr);
    EXPECT_EQ(get_devJson_obj_by_mac("aa:aa:aa:aa:aa:01", nullptr), nullptr);
    cJSON_Delete(devices);
}

// An object at the root is walked like an array: its values are the records and their names, "x"
// and "y", play no part.
TEST_F(DeviceList, RootObjectIsWalkedByItsMemberValues) {
    cJSON *devices = cJSON_Parse(R"({"x": {"macs": [{"mac": "a"}]}, "y": {"macs": [{"mac": "b"}]}})");
    ASSERT_NE(devices, nullptr);
    EXPECT_EQ(get_devJson_obj_by_mac("b", devices), cJSON_GetObjectItem(devices, "y"));
    // The root is itself the very MAC text, but a scalar has no children to walk, so there is no
    // record to return.
    cJSON *scalar = cJSON_Parse("\"aa:aa:aa:aa:aa:01\"");
    EXPECT_EQ(get_devJson_obj_by_mac("aa:aa:aa:aa:aa:01", scalar), nullptr);
    cJSON_Delete(scalar);
    cJSON_Delete(devices);
}

// An answer from the agent: its status, where 0 means success, and the text it hands over, which
// may be there even on failure.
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
                      AgentCase{"fails_with_status_1", 1, kDeviceList}, AgentCase{"fails_without_text", -1, nullptr},
                      AgentCase{"succeeds_without_text", 0, nullptr}, AgentCase{"empty_text", 0, ""},
                      AgentCase{"truncated_text", 0, "[{\"did\": \"id-1\", \"macs\": [{\"mac\": \"aa:aa:aa:aa:aa:01\""},
                      AgentCase{"not_json", 0, "did=id-1 mac=aa:aa:aa:aa:aa:01"}, AgentCase{"empty_list", 0, "[]"}),
    [](const ::testing::TestParamInfo<AgentCase> &info) { return std::string(info.param.what); });

// One buffer size and the bytes it must produce. The expected text has NULs inside, so it is read
// by len and never as a C string.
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
    EXPECT_EQ(std::string(dst, sizeof dst), std::string(c.expected, static_cast<size_t>(c.len)) +
                                                std::string(sizeof dst - static_cast<size_t>(c.len), kUntouched));
}

INSTANTIATE_TEST_SUITE_P(Sizes, BoundedCopy,
                         ::testing::Values(CopyCase{"room_to_spare_is_padded", 10, "Laptop\0\0\0\0"},
                                           CopyCase{"len_minus_1_characters_arrive_whole", 7, "Laptop\0"},
                                           CopyCase{"len_characters_lose_the_last", 6, "Lapto\0"},
                                           CopyCase{"len_2", 2, "L\0"},
                                           CopyCase{"len_1_holds_only_the_terminator", 1, "\0"}),
                         [](const ::testing::TestParamInfo<CopyCase> &info) { return std::string(info.param.what); });

// The buffer is compared once, after all six calls, since none of them may touch it.
TEST_F(DeviceList, NullArgumentsAndNonPositiveSizesWriteNothing) {
    recording::set_device_list(0, kDeviceList);
    char dst[8];
    std::memset(dst, kUntouched, sizeof dst);
    const char *mac = "aa:aa:aa:aa:aa:01";
    EXPECT_EQ(get_device_info_from_vxApi(mac, dst, 0, "did"), 0);
    EXPECT_EQ(get_device_info_from_vxApi(mac, dst, -1, "did"), 0);
    // The smallest int is a case of its own: taking 1 from it overflows, so the size has to be
    // rejected before any arithmetic on it.
    EXPECT_EQ(get_device_info_from_vxApi(mac, dst, INT32_MIN, "did"), 0);
    EXPECT_EQ(get_device_info_from_vxApi(nullptr, dst, sizeof dst, "did"), 0);
    EXPECT_EQ(get_device_info_from_vxApi(mac, dst, sizeof dst, nullptr), 0);
    EXPECT_EQ(get_device_info_from_vxApi(mac, nullptr, sizeof dst, "did"), 0);
    EXPECT_EQ(std::string(dst, sizeof dst), std::string(sizeof dst, kUntouched));
}

// The same MAC is asked for twice with the list swapped in between. Getting "new" the second time
// rules out an answer kept from the first call.
TEST_F(DeviceList, EveryCallFetchesTheListAfresh) {
    recording::set_device_list(0, kDeviceList);
    char dst[8];
    get_device_info_from_vxApi("aa:aa:aa:aa:aa:01", dst, sizeof dst, "did");
    recording::set_device_list(0, R"([{"did": "new", "macs": [{"mac": "aa:aa:aa:aa:aa:01"}]}])");
    EXPECT_EQ(get_device_info_from_vxApi("aa:aa:aa:aa:aa:01", dst, sizeof dst, "did"), 1);
    EXPECT_STREQ(dst, "new");
    EXPECT_EQ(recording::calls().size(), 2u);
}

// ---- A MAC the text can't list is answered without a parse ---------------

struct TextCase {
    const char *what;
    const char *mac;
    std::string text;
    const char *did;  // the answer: the "did" of the record found, or null
    bool may_list;    // whether the text could list the MAC at all
};
SANDBOX_PRINTS_AS_ITS_NAME(TextCase)

class ListText : public DeviceList, public ::testing::WithParamInterface<TextCase> {};

// The MAC is given as raw JSON with its quotes, so that a case can choose how it is escaped or
// leave it unterminated.
std::string record(const std::string &did, const std::string &mac_json) {
    return R"({"did": ")" + did + R"(", "macs": [{"mac": )" + mac_json + "}]}";
}

// The answer is that of parsing and walking, whether or not the text is
// parsed; a text that can't list the MAC builds no tree (cJSON is never
// asked for memory).
TEST_P(ListText, AnswersAsParsingAndWalkingWould) {
    const TextCase &c = GetParam();
    recording::set_device_list(0, c.text.c_str());
    char dst[16];
    std::memset(dst, kUntouched, sizeof dst);
    EXPECT_EQ(get_device_info_from_vxApi(c.mac, dst, sizeof dst, "did"), c.did != nullptr ? 1 : 0);
    if (c.did != nullptr) EXPECT_STREQ(dst, c.did);
    else EXPECT_EQ(std::string(dst, sizeof dst), std::string(sizeof dst, kUntouched));
    EXPECT_EQ(recording::calls(), std::vector<std::string>{"vx_box_get_devices(0, null)"});

    sandbox::FailingAllocator no_memory(0);
    get_device_info_from_vxApi(c.mac, dst, sizeof dst, "did");
    if (!c.may_list) {
        EXPECT_FALSE(sandbox::FailingAllocator::refused());
    }
}

// Also the MAC that the listing records of the later tests carry, while their decoy records end in
// 02.
const char kMac[] = "aa:bb:cc:dd:ee:01";
// Longer than the needle's room on the stack.
const std::string kLongMac = std::string(kMac) + ":" + kMac + ":" + kMac;

INSTANTIATE_TEST_SUITE_P(
    Texts, ListText,
    ::testing::Values(
        TextCase{"plain_mac", kMac, "[" + record("id-1", R"("aa:bb:cc:dd:ee:01")") + "]", "id-1", true},
        TextCase{"absent_mac", kMac, "[" + record("id-1", R"("aa:bb:cc:dd:ee:02")") + "]", nullptr, false},
        TextCase{"mac_in_capitals_is_another_text", kMac, "[" + record("id-1", R"("AA:BB:CC:DD:EE:01")") + "]", nullptr,
                 false},
        TextCase{"mac_only_in_another_member", kMac,
                 R"([{"did": "id-1", "display_name": "aa:bb:cc:dd:ee:01", "macs": []}])", nullptr, true},
        TextCase{"mac_inside_a_longer_string", kMac, "[" + record("id-1", R"("xaa:bb:cc:dd:ee:01")") + "]", nullptr,
                 false},
        TextCase{"digit_written_as_an_escape", kMac, "[" + record("id-1", R"("aa:bb:cc:dd:ee:\u00301")") + "]", "id-1",
                 true},
        TextCase{"colons_written_as_escapes", kMac, "[" + record("id-1", R"("aa\u003abb\u003Acc:dd:ee:01")") + "]",
                 "id-1", true},
        TextCase{"escaped_nul_ends_the_string_after_the_mac", kMac,
                 "[" + record("id-1", R"("aa:bb:cc:dd:ee:01\u0000tail")") + "]", "id-1", true},
        TextCase{"escaped_nul_ends_the_string_before_the_end_of_the_mac", kMac,
                 "[" + record("id-1", R"("aa:bb:cc:dd\u0000:ee:01")") + "]", nullptr, false},
        TextCase{"escape_elsewhere_decodes_to_other_text", kMac,
                 R"([{"did": "id-1", "display_name": "say \"hi\"", "macs": [{"mac": "aa:bb:cc:dd:ee:02"}]}])", nullptr,
                 false},
        TextCase{"plain_mac_among_escapes", kMac,
                 R"([{"did": "id-1", "display_name": "say \"hi\"", "macs": [{"mac": "aa:bb:cc:dd:ee:01"}]}])", "id-1",
                 true},
        TextCase{"quote_in_the_mac_argument", "a\"b", "[" + record("id-1", R"("a\"b")") + "]", "id-1", true},
        TextCase{"quote_in_the_mac_argument_and_no_escape", "a\"b", R"([{"did": "id-1", "macs": [{"mac": "a"}]}])",
                 nullptr, false},
        TextCase{"backslash_in_the_mac_argument", "a\\b", "[" + record("id-1", R"("a\\b")") + "]", "id-1", true},
        TextCase{"slash_written_as_an_escape", "a/b", "[" + record("id-1", R"("a\/b")") + "]", "id-1", true},
        TextCase{"control_character_in_the_mac", "a\nb", "[" + record("id-1", R"("a\nb")") + "]", "id-1", true},
        TextCase{"beyond_ascii_written_as_an_escape", "\xc3\xa9", "[" + record("id-1", R"("\u00e9")") + "]", "id-1",
                 true},
        TextCase{"beyond_ascii_cannot_be_an_ascii_mac", kMac, "[" + record("id-1", R"("aa:bb:\u00e9")") + "]", nullptr,
                 false},
        TextCase{"surrogate_pair", "\xf0\x9f\x98\x80", "[" + record("id-1", R"("\ud83d\ude00")") + "]", "id-1", true},
        TextCase{"trailing_text_after_the_list_is_not_read", kMac,
                 "[" + record("id-1", R"("aa:bb:cc:dd:ee:02")") + "] " + record("id-2", R"("aa:bb:cc:dd:ee:01")"),
                 nullptr, true},
        TextCase{"list_before_trailing_text_is_read", kMac,
                 "[" + record("id-1", R"("aa:bb:cc:dd:ee:01")") + "] trailing \\ text", "id-1", true},
        TextCase{"invalid_document_listing_the_mac", kMac, "[" + record("id-1", R"("aa:bb:cc:dd:ee:01")") + ",]",
                 nullptr, true},
        TextCase{"escape_with_a_digit_that_is_not_hex_ends_the_string", kMac,
                 "[" + record("id-1", R"("aa:bb:cc:dd:ee:01\u00)tail")") + "]", "id-1", true},
        TextCase{"invalid_escape", kMac, "[" + record("id-1", R"("aa:bb:cc:dd:ee:0\x31")") + "]", nullptr, false},
        TextCase{"unterminated_escaped_string", kMac, R"([{"did": "id-1", "macs": [{"mac": "aa:bb:cc:dd:ee:\u0030)",
                 nullptr, false},
        TextCase{"empty_mac_argument", "", "[" + record("id-1", R"("")") + "]", "id-1", true},
        // Occurrences of the MAC that overlap one another, none of them
        // quoted, and then the quoted one.
        TextCase{"quoted_mac_after_overlapping_runs_of_it", "aa:aa:aa:aa:aa:aa",
                 R"([{"did": "id-1", "display_name": "aa:aa:aa:aa:aa:aa:aa:aa:aa", "macs": []},)" +
                     record("id-2", R"("aa:aa:aa:aa:aa:aa")") + "]",
                 "id-2", true},
        TextCase{"overlapping_runs_of_the_mac_without_quotes_around_it", "aa:aa:aa:aa:aa:aa",
                 "[" + record("id-1", R"("aa:aa:aa:aa:aa:aa:aa:aa:aa:aa")") + "]", nullptr, false},
        TextCase{"mac_argument_longer_than_any_mac", kLongMac.c_str(), "[" + record("id-1", '"' + kLongMac + '"') + "]",
                 "id-1", true},
        TextCase{"mac_argument_longer_than_any_mac_inside_a_longer_string", kLongMac.c_str(),
                 "[" + record("id-1", "\"a" + kLongMac + '"') + "]", nullptr, false}),
    [](const ::testing::TestParamInfo<TextCase> &info) { return std::string(info.param.what); });

// ---- Strings of records that can't answer, judged without cJSON ---------

// A string as cJSON 1.7.13 and later judge it: accepted or refused (which
// fails the whole list). Before the listing record it decides the answer;
// in a list that no record lists the MAC in, nothing is parsed at all.
struct StringCase {
    const char *what;
    const char *json;  // the string as written, quotes included
    // Stands both for whether cJSON parses a list with this string in it and for whether the
    // record after it can still be found.
    bool accepted;
};
SANDBOX_PRINTS_AS_ITS_NAME(StringCase)

class RecordString : public DeviceList, public ::testing::WithParamInterface<StringCase> {};

// A record that never answers for kMac, as its own MAC ends in 02. The string under test is its
// display name, which no lookup here asks for, so it matters only through being valid or not.
std::string record_with_name(const std::string &json) {
    return R"({"did": "other", "display_name": )" + json + R"(, "macs": [{"mac": "aa:bb:cc:dd:ee:02"}]})";
}

// Checks each string in two lists: one where a later record lists the MAC, and one where the MAC
// appears only as a name.
TEST_P(RecordString, IsAcceptedOrRefusedAsCJSONDoes) {
    const StringCase &c = GetParam();
    const std::string text = "[" + record_with_name(c.json) + "," + record("id-1", R"("aa:bb:cc:dd:ee:01")") + "]";
    // Tests the table itself against the cJSON linked in, so that a library with other rules is
    // reported as such and not mistaken for a wrong lookup.
    cJSON *whole = cJSON_Parse(text.c_str());
    EXPECT_EQ(whole != nullptr, c.accepted) << "this cJSON judges the string otherwise";
    cJSON_Delete(whole);
    recording::set_device_list(0, text.c_str());
    char dst[16] = "";
    // The string stands before the record that lists the MAC, so a refused string must turn a sure
    // hit into a miss.
    EXPECT_EQ(get_device_info_from_vxApi(kMac, dst, sizeof dst, "did"), c.accepted ? 1 : 0);

    // The MAC only as a name: the text may list it, and no record does.
    const std::string unlisted = "[" + record_with_name(c.json) + R"(, {"display_name": "aa:bb:cc:dd:ee:01"}])";
    // Here the quoted MAC is in the text, so a plain search can't rule it out; the records have to
    // be looked at, and that must work without any allocation.
    recording::set_device_list(0, unlisted.c_str());
    // Made only now, because the parse and the lookup above need memory. It stays in force to the
    // end of the test.
    sandbox::FailingAllocator no_memory(0);
    EXPECT_EQ(get_device_info_from_vxApi(kMac, dst, sizeof dst, "did"), 0);
    EXPECT_FALSE(sandbox::FailingAllocator::refused()) << "a record that can't answer was parsed";
}

INSTANTIATE_TEST_SUITE_P(
    Strings, RecordString,
    ::testing::Values(StringCase{"each_one_letter_escape", R"("\"\\\/\b\f\n\r\t")", true},
                      StringCase{"escaped_slash_as_json_c_writes_it", R"("TV\/Media")", true},
                      StringCase{"unknown_letter", R"("\x41")", false},
                      StringCase{"escaped_apostrophe", R"("it\'s")", false},
                      StringCase{"capital_u", R"("\U0041")", false},
                      StringCase{"unicode_escape_in_either_case", R"("\u00e9\u00C9")", true},
                      StringCase{"four_digits_not_all_hex_read_as_nul", R"("\u00g9 and on")", true},
                      StringCase{"too_few_digits_before_the_end", R"("\u00e")", false},
                      StringCase{"escaped_nul", R"("\u0000")", true},
                      StringCase{"bad_escape_after_an_escaped_nul", R"("\u0000\q")", false},
                      StringCase{"surrogate_pair_as_python_writes_it", R"("\ud83d\ude00")", true},
                      StringCase{"lone_high_surrogate", R"("\ud83d")", false},
                      StringCase{"high_surrogate_then_text", R"("\ud83dxxxxxx")", false},
                      StringCase{"high_surrogate_then_another_high_one", R"("\ud83d\ud83d")", false},
                      StringCase{"high_surrogate_then_a_plain_escape", R"("\ud83d\n12345")", false},
                      StringCase{"lone_low_surrogate", R"("\ude00")", false},
                      StringCase{"surrogates_at_their_bounds", R"("\udbff\udfff\ud800\udc00")", true},
                      StringCase{"low_surrogate_just_past_its_range", R"("\ud800\ue000")", false},
                      StringCase{"raw_control_bytes", "\"tab\there\x01\x1f\"", true},
                      StringCase{"raw_bytes_beyond_ascii", "\"\xff\xfe\xc3\"", true},
                      StringCase{"backslash_before_the_closing_quote_is_taken_by_the_escape", R"("ab\")", false},
                      // The four digits hold the first of two backslashes: the decoder
                      // then reads the closing quote as an escaped one, and accepts.
                      StringCase{"digits_holding_a_backslash", R"("\uabc\\")", true},
                      StringCase{"digits_holding_an_escaped_quote", R"("\u\"ab")", true}),
    [](const ::testing::TestParamInfo<StringCase> &info) { return std::string(info.param.what); });

// The empty MAC is a MAC like any other: it matches an empty "mac".
TEST_F(DeviceList, EmptyMacMatchesAnEmptyMacMember) {
    const std::string text = "[" + record("id-0", R"("x")") + "," + record("id-1", R"("\u0000x")") + "]";
    recording::set_device_list(0, text.c_str());
    char dst[16] = "";
    EXPECT_EQ(get_device_info_from_vxApi("", dst, sizeof dst, "did"), 1);
    EXPECT_STREQ(dst, "id-1");
    // With only "x" listed there is no match, so an empty MAC is not treated as a prefix of every
    // MAC.
    recording::set_device_list(0, ("[" + record("id-0", R"("x")") + "]").c_str());
    EXPECT_EQ(get_device_info_from_vxApi("", dst, sizeof dst, "did"), 0);
}

// ---- Numbers: what the pass can't vouch for goes to cJSON ----------------

// What parsing the whole text and walking it answers for kMac's "did".
std::string parsed_answer(const std::string &text) {
    cJSON *whole = cJSON_Parse(text.c_str());
    const cJSON *did = cJSON_GetObjectItem(get_devJson_obj_by_mac(kMac, whole), "did");
    const std::string answer = cJSON_IsString(did) ? did->valuestring : "";
    cJSON_Delete(whole);
    return answer;
}

// The pass reads runs of bytes a word (or a vector) at a time: every byte
// value at every place in one, between tokens and inside a string, is
// taken or refused as cJSON takes or refuses it. (The agent's text is a
// fresh heap copy: its offsets are those of the word.)
// A record is parsed only where get_devJson_obj_by_mac's walk would take
// it: the MAC written anywhere else (another member's array, an element
// member not "mac", the second "macs") costs no tree.
TEST_F(DeviceList, AMacOutsideTheWalkCostsNoParse) {
    const std::string elsewhere[] = {
        R"([{"did": "other", "seen": [{"mac": "aa:bb:cc:dd:ee:01"}]}])",
        R"([{"did": "other", "macs": [{"ip": "aa:bb:cc:dd:ee:01"}]}])",
        R"([{"did": "other", "macs": [{"mac": "x", "mac": "aa:bb:cc:dd:ee:01"}]}])",
        R"([{"did": "other", "macs": [], "macs": [{"mac": "aa:bb:cc:dd:ee:01"}]}])",
        R"([{"did": "other", "macs": [[{"mac": "aa:bb:cc:dd:ee:01"}]]}])",
    };
    for (const std::string &text : elsewhere) {
        recording::set_device_list(0, text.c_str());
        char dst[16] = "";
        sandbox::FailingAllocator no_memory(0);
        EXPECT_EQ(get_device_info_from_vxApi(kMac, dst, sizeof dst, "did"), 0) << text;
        EXPECT_FALSE(sandbox::FailingAllocator::refused()) << "parsed: " << text;
    }
}

TEST_F(DeviceList, EveryByteAtEveryPlaceOfAWordIsReadAsCJSONReadsIt) {
    const std::string listing = record("id-1", R"("aa:bb:cc:dd:ee:01")");
    int differing = 0;
    for (int place = 0; place < 32; ++place) {
        for (int value = 0; value < 256; ++value) {
            const char byte = static_cast<char>(value);
            const std::string texts[] = {
                "[" + std::string(place, ' ') + byte + std::string(24, ' ') + listing + "]",
                "[" + record_with_name('"' + std::string(place, 'a') + byte + std::string(24, 'a') + '"') + ", " +
                    listing + "]",
            };
            for (const std::string &text : texts) {
                recording::set_device_list(0, text.c_str());
                char dst[16] = "";
                get_device_info_from_vxApi(kMac, dst, sizeof dst, "did");
                if (dst != parsed_answer(text) && ++differing <= 5)
                    ADD_FAILURE() << "byte " << value << " at " << place << ": \"" << dst << "\" in " << text;
            }
        }
    }
    EXPECT_EQ(differing, 0);
}

// The locales whose decimal point differs: "," of one byte (de_DE, fr_FR),
// which cJSON swaps in for "." before strtod and so reads as written, and
// ps_AF's of two bytes, whose first byte alone strtod does not take. The
// suite's own build makes them (SELVAR_TEST_LOCALES); a C library that
// reads no locale files (musl) has "." in each.
const char *const kLocales[] = {"C", "de_DE.UTF-8", "fr_FR.UTF-8", "ps_AF.UTF-8", "C.UTF-8"};

// Loads `locale` for LC_ALL, from the suite's own locales where they were
// made; false where this machine has none of that name.
bool use_locale(const char *locale) {
#ifdef SELVAR_TEST_LOCALES
    setenv("LOCPATH", SELVAR_TEST_LOCALES, 1);
#endif
    return std::setlocale(LC_ALL, locale) != nullptr;
}

// Where the locale's decimal point is not ".", cJSON swaps it in before
// strtod reads a fraction: whether it then reads it depends on the locale,
// so the answer must be cJSON's own, with the fraction before the record
// that answers or inside it; likewise a number longer than some cJSON
// versions read (the test command runs this against an upstream cJSON
// too).
TEST_F(DeviceList, FractionsAreReadAsCJSONReadsThemInTheLocale) {
    const std::string texts[] = {
        R"([{"did": "other", "rate": 1.5}, )" + record("id-1", R"("aa:bb:cc:dd:ee:01")") + "]",
        R"([{"did": "id-1", "rate": 1.5, "macs": [{"mac": "aa:bb:cc:dd:ee:01"}]}])",
        R"([{"did": "other", "rate": 15e-1}, )" + record("id-1", R"("aa:bb:cc:dd:ee:01")") + "]",
        R"([{"did": "other", "rate": -0.25E+2, "count": 1234567890123456789012345678901234567890}, )" +
            record("id-1", R"("aa:bb:cc:dd:ee:01")") + "]",
        // One character past what cJSON 1.7.13 to 1.7.18 read of a number:
        // they fail the text, 1.7.19 (and Debian's 1.7.15) read it whole.
        R"([{"did": "other", "count": )" + std::string(64, '7') + "}, " + record("id-1", R"("aa:bb:cc:dd:ee:01")") +
            "]",
    };
    int tried = 0;
    for (const char *locale : kLocales) {
        if (!use_locale(locale)) {
#if defined(SELVAR_TEST_LOCALES) && defined(__GLIBC__)
            // The C library's own (C.UTF-8) may be missing; the suite's may not.
            if (std::strncmp(locale, "C", 1) != 0)
                ADD_FAILURE() << locale << " was made for the suite and does not load";
#endif
            continue;
        }
        ++tried;
        for (const std::string &text : texts) {
            cJSON *whole = cJSON_Parse(text.c_str());
            const cJSON *did = cJSON_GetObjectItem(get_devJson_obj_by_mac(kMac, whole), "did");
            const std::string expected = did != nullptr ? did->valuestring : "";
            cJSON_Delete(whole);
            recording::set_device_list(0, text.c_str());
            char dst[16] = "";
            get_device_info_from_vxApi(kMac, dst, sizeof dst, "did");
            EXPECT_EQ(dst, expected) << locale << ": " << text;
        }
    }
    std::setlocale(LC_ALL, "C");
    EXPECT_GT(tried, 0);
}

// The numbers every supported cJSON reads alike, the pass reads itself, in
// every locale where this cJSON reads "0.5" as written (a point of one
// byte, for a cJSON built with its locale support): none goes to cJSON one
// at a time. Where the point is not ".", the pass asks cJSON that once.
// (Elsewhere the fraction is cJSON's to judge, and it fails the text.)
TEST_F(DeviceList, NumbersEveryCJSONReadsAlikeAreReadByThePass) {
    const std::string sixty_three_digits(63, '7');
    const std::string numbers[] = {"1.5",
                                   "-0.25",
                                   "15e-1",
                                   "6.02E+23",
                                   "0",
                                   "-12",
                                   sixty_three_digits,
                                   "1234567890123456789012345678901234567890"};
    int tried = 0;
    for (const char *locale : kLocales) {
        if (!use_locale(locale)) continue;
        // The pass's question, and what it costs this cJSON.
        bool fractions_as_written = false;
        int question = 0;
        {
            const sandbox::FailingAllocator counted(1000);
            cJSON *half = cJSON_Parse("0.5");
            fractions_as_written = half != nullptr && half->valuedouble == 0.5;
            cJSON_Delete(half);
            question = std::strcmp(std::localeconv()->decimal_point, ".") == 0 ? 0
                                                                               : sandbox::FailingAllocator::served();
        }
        for (const std::string &number : numbers) {
            if (!fractions_as_written && number.find('.') != std::string::npos) continue;
            ++tried;
            // The MAC only as a name: the text may list it, and no record does.
            const std::string text = R"([{"did": "other", "rate": )" + number +
                                     R"(}, {"display_name": "aa:bb:cc:dd:ee:01"}])";
            recording::set_device_list(0, text.c_str());
            char dst[16] = "";
            sandbox::FailingAllocator the_question(question);
            EXPECT_EQ(get_device_info_from_vxApi(kMac, dst, sizeof dst, "did"), 0);
            EXPECT_FALSE(sandbox::FailingAllocator::refused()) << locale << ": " << number << " went to cJSON";
        }
    }
    std::setlocale(LC_ALL, "C");
    EXPECT_GT(tried, 0);
}

// The text ends at its first NUL, as cJSON_Parse reads it: a MAC after it
// is not in the list.
TEST_F(DeviceList, TextEndsAtItsFirstNul) {
    // The NUL is added as a string of one character, since appending the literal "\0" would add
    // nothing. The record in front of it lists only the MAC ending in 02, so the expected answer
    // is a miss.
    const std::string text = "[" + record("id-1", R"("aa:bb:cc:dd:ee:02")") + "]" + std::string(1, '\0') +
                             record("id-2", R"("aa:bb:cc:dd:ee:01")");
    recording::set_device_list(0, text.c_str());
    char dst[16] = "";
    EXPECT_EQ(get_device_info_from_vxApi(kMac, dst, sizeof dst, "did"), 0);
}

}  // namespace
