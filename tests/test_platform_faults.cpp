// SPDX-FileCopyrightText: 2026 the selvar authors
// SPDX-License-Identifier: MIT
// The library under the faults a router daemon meets: storage reads that
// fail (flash errors) or are interrupted (signals), the agent replacing its
// lease link while it is read, and worker threads with the smallest stacks.
#include "platform_faults.h"
#include "recording.h"
#include "sandbox.h"
#include "selvar.h"

#include <cjson/cJSON.h>
#include <pthread.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

using sandbox::Lookup;

const unsigned char kOctets[6] = {0x0a, 0x0b, 0xcc, 0xdd, 0xee, 0xff};
const char kMac[] = "0a:0b:cc:dd:ee:ff";
const std::string kId = "dev-abcdefghij";

struct Reader {
    const char *what;
    Lookup read;
    std::string line;   // the line of the storage file that answers it
    std::string value;  // what it gives, line end included
};

// Every line ends in a line end but the last, which only end of file ends.
const std::vector<Reader> kReaders = {
    {"name", get_device_name_from_vxStorage, "/devices/" + kId + "/display_name=|Laptop\n", "Laptop\n"},
    {"os", get_device_os_from_vxStorage, "/devices/" + kId + "/device_os=|Linux\n", "Linux\n"},
    {"vendor", get_device_vendor_from_vxStorage, "/devices/" + kId + "/device_manufacturer=|Acme\n", "Acme\n"},
    {"model", get_device_model_from_vxStorage, "/devices/" + kId + "/device_model=|X1\n", "X1\n"},
    {"type", get_device_type_from_vxStorage, "/devices/" + kId + "/device_type=|phone", "phone"},
};

const std::string kFiller = "/devices/other/display_name=|Printer\n";
const std::string kIdLine = std::string("/") + kMac + " macs/" + kId + "/0|x\n";

struct Layout {
    std::string text;
    size_t id_end = 0;
    std::vector<size_t> reader_end;  // where each reader's line ends
};

Layout storage_layout() {
    Layout layout;
    layout.text = kFiller + kIdLine;
    layout.id_end = layout.text.size();
    for (const Reader &reader : kReaders) {
        layout.text += reader.line;
        layout.reader_end.push_back(layout.text.size());
    }
    return layout;
}

class PlatformFaults : public sandbox::Test {
protected:
    void SetUp() override {
        sandbox::Test::SetUp();
        recording::set_device_list(0, "[]");  // every id comes from the file
    }
    void TearDown() override { faults_clear(); }
};

struct Answers {
    int id_found = 0;
    std::string id;
    std::vector<int> found;
    std::vector<std::string> values;
};

Answers ask_storage() {
    Answers answers;
    char id[512] = "";
    answers.id_found = get_device_id_from_vxStorage(kOctets, id);
    answers.id = id;
    for (const Reader &reader : kReaders) {
        char value[64];
        answers.found.push_back(reader.read(kMac, value, sizeof value));
        answers.values.push_back(value);
    }
    return answers;
}

// A read that fails with EIO at byte `offset` of the file: only pieces that
// end before it (a line end or a full piece), or at real end of file, count.
TEST_F(PlatformFaults, ReadErrorAnswersOnlyWhatCompletePiecesGive) {
    const Layout layout = storage_layout();
    sandbox::write_file(sandbox::kStorageFile, layout.text);
    int failures = 0;
    for (size_t offset = 0; offset <= layout.text.size() + 1; ++offset) {
        SCOPED_TRACE("read fails at byte " + std::to_string(offset));
        faults_fail_reads(sandbox::kStorageFile, static_cast<long long>(offset), EIO, 0);
        const Answers answers = ask_storage();
        const bool id_complete = offset >= layout.id_end;
        EXPECT_EQ(answers.id_found, id_complete ? 1 : 0);
        EXPECT_EQ(answers.id, id_complete ? kId : "");
        for (size_t i = 0; i < kReaders.size(); ++i) {
            SCOPED_TRACE(kReaders[i].what);
            // The last line has no line end: only end of file completes it.
            const bool last = i + 1 == kReaders.size();
            const bool complete = last ? offset > layout.text.size() : offset >= layout.reader_end[i];
            EXPECT_EQ(answers.found[i], complete ? 1 : 0);
            EXPECT_EQ(answers.values[i], complete ? kReaders[i].value : "");
        }
        failures += faults_read_failures();
    }
    EXPECT_GT(failures, 0) << "the fault never reached the library's reads";
}

// The example of a cut id: a read failing after ".../dev-abc" must not give
// "dev-abc", and through the fallback nothing reaches the portal as an id.
TEST_F(PlatformFaults, IdCutByAReadErrorIsNoId) {
    const std::string text = kIdLine + kReaders[0].line;
    sandbox::write_file(sandbox::kStorageFile, text);
    const size_t cut = text.find("dev-abc") + 7;
    faults_fail_reads(sandbox::kStorageFile, static_cast<long long>(cut), EIO, 0);
    char id[512];
    std::memset(id, '#', sizeof id);
    EXPECT_EQ(get_device_id_from_vxStorage(kOctets, id), 0);
    EXPECT_EQ(std::string(id, sizeof id), std::string(sizeof id, '#'));
    char small[128] = "";
    get_device_id_from_vxcloud(kMac, small, sizeof small);
    EXPECT_STREQ(small, "");
    char name[64];
    EXPECT_EQ(get_device_name_from_vxStorage(kMac, name, sizeof name), 0);
    EXPECT_STREQ(name, "");
}

// A line of 600 characters is read in parts of 511: its first part is a
// complete piece once 511 bytes have come, line end or not.
TEST_F(PlatformFaults, FullPieceBeforeAReadErrorCounts) {
    const std::string head = std::string("/a/long-id macs ") + kMac + " ";
    const std::string line = head + std::string(600 - head.size(), 'x') + "\n";
    sandbox::write_file(sandbox::kStorageFile, line);
    for (size_t offset : {510u, 511u, 512u, 600u}) {
        SCOPED_TRACE(offset);
        faults_fail_reads(sandbox::kStorageFile, static_cast<long long>(offset), EIO, 0);
        char id[512] = "";
        EXPECT_EQ(get_device_id_from_vxStorage(kOctets, id), offset >= 511 ? 1 : 0);
        // With no further "/" the id runs to the end of the piece.
        EXPECT_EQ(std::string(id), offset >= 511 ? line.substr(3, 511 - 3) : "");
    }
}

// Past the scanner's first block: the error falls in the second read.
TEST_F(PlatformFaults, ReadErrorInALaterBlock) {
    std::string text;
    while (text.size() < 9000) text += kFiller;
    const size_t id_start = text.size();
    text += kIdLine;
    sandbox::write_file(sandbox::kStorageFile, text);
    for (size_t offset : {size_t{8192}, id_start, id_start + 20, text.size() - 1, text.size()}) {
        SCOPED_TRACE(offset);
        faults_fail_reads(sandbox::kStorageFile, static_cast<long long>(offset), EIO, 0);
        char id[512] = "";
        const bool complete = offset >= text.size();
        EXPECT_EQ(get_device_id_from_vxStorage(kOctets, id), complete ? 1 : 0);
        EXPECT_STREQ(id, complete ? kId.c_str() : "");
    }
}

// A signal interrupting a read at any point changes no answer.
TEST_F(PlatformFaults, InterruptedReadIsTriedAgain) {
    const Layout layout = storage_layout();
    sandbox::write_file(sandbox::kStorageFile, layout.text);
    const Answers plain = ask_storage();
    ASSERT_EQ(plain.id, kId);
    for (size_t offset = 0; offset <= layout.text.size(); ++offset) {
        SCOPED_TRACE("signal at byte " + std::to_string(offset));
        faults_fail_reads(sandbox::kStorageFile, static_cast<long long>(offset), EINTR, 1);
        const Answers answers = ask_storage();
        EXPECT_EQ(faults_read_failures(), 1);
        EXPECT_EQ(answers.id_found, plain.id_found);
        EXPECT_EQ(answers.id, plain.id);
        EXPECT_EQ(answers.found, plain.found);
        EXPECT_EQ(answers.values, plain.values);
    }
}

// ---- The lease link, replaced between lstat and readlink ------------------

std::string check_lines(const std::string &target, int answer) {
    static const int line = sandbox::source_line("src/report/source_of_truth.cpp", "ret: %d");
    const std::string link = sandbox::kLeaseLink;
    const int order = std::strcmp(target.c_str(), "vxleases-ov");
    return "path---> '" + link + "' \n---> '" + link + "' points to '" + target + "'\n" + "stat(linkname, &buf): -1\n" +
           "strcmp(linkname, \"vxleases-ov\"): " + std::to_string(order) + "\n" + "selvar_source_of_truth_is_orvanta " +
           std::to_string(line) + " ret: " + std::to_string(answer) + "\n";
}

struct SwapCase {
    const char *what;
    const char *before;  // what lstat sees
    const char *after;   // what readlink reads
    int answer;
};

TEST_F(PlatformFaults, LinkReplacedWhileReadIsAnsweredFromTheTextRead) {
    const SwapCase cases[] = {
        {"longer_target_is_read_whole", "vxleases-nv", "vxleases-ov.bak", 0},
        {"shorter_target_ends_where_it_ends", "vxleases-ov.bak", "vxleases-ov", 1},
        {"same_length", "vxleases-nv", "vxleases-ov", 1},
    };
    for (const SwapCase &c : cases) {
        SCOPED_TRACE(c.what);
        sandbox::reset_installation();
        sandbox::make_symlink(c.before, sandbox::kLeaseLink);
        faults_replace_link_when_read(sandbox::kLeaseLink, c.after);
        int answer = -1;
        const std::string out = sandbox::printed_by(
            [&] { answer = selvar_source_of_truth_is_orvanta(sandbox::kLeaseLink); });
        EXPECT_EQ(answer, c.answer);
        EXPECT_EQ(out, check_lines(c.after, c.answer));
    }
}

TEST_F(PlatformFaults, OnlineReportIsNotSentWhenTheLinkTurnsAway) {
    sandbox::make_symlink("vxleases-nv", sandbox::kLeaseLink);
    faults_replace_link_when_read(sandbox::kLeaseLink, "vxleases-ov.bak");
    recording::set_device_value(0, "mac", "aa:bb:cc:dd:ee:01");
    EXPECT_EQ(sandbox::printed_by([] { EXPECT_EQ(selvar_set_online_status(0, 1), 0); }),
              check_lines("vxleases-ov.bak", 0));
    EXPECT_TRUE(recording::online_documents().empty());
    EXPECT_TRUE(recording::calls().empty());
}

// ---- The smallest thread stack --------------------------------------------

const char kList[] = R"([{"did": "id-list", "display_name": "Laptop", "device_ok": "Linux",
  "device_type": "Laptop", "device_manufacturer": "Acme", "device_os_version": "X1",
  "macs": [{"mac": "aa:aa:aa:aa:aa:01"}]}])";

// Every one of the 17 functions, on the deepest paths they have: the
// storage-only device takes the report through the name lookup, the id
// lookup and both storage scans.
struct EveryCall {
    std::vector<int> results;
    std::vector<std::string> texts;
};

void call_every_function(EveryCall &out) {
    char text[512];
    out.results.push_back(selvar_source_of_truth_is_orvanta(sandbox::kLeaseLink));
    out.results.push_back(selvar_set_online_status(0, 1));
    out.results.push_back(update_device_info_to_selvar_portal(kMac, nullptr, -1));
    out.results.push_back(update_device_info_to_selvar_portal("aa:aa:aa:aa:aa:01", nullptr, 1));
    cJSON *devices = cJSON_Parse(kList);
    out.results.push_back(get_devJson_obj_by_mac("aa:aa:aa:aa:aa:01", devices) != nullptr);
    cJSON_Delete(devices);
    text[0] = '\0';
    out.results.push_back(get_device_info_from_vxApi("aa:aa:aa:aa:aa:01", text, 64, "did"));
    out.texts.push_back(text);
    text[0] = '\0';
    out.results.push_back(get_device_id_from_vxStorage(kOctets, text));
    out.texts.push_back(text);
    text[0] = '\0';
    out.results.push_back(get_device_id_from_vxcloud(kMac, text, 64));
    out.texts.push_back(text);
    for (const char *mac : {kMac, "aa:aa:aa:aa:aa:01"}) {
        for (Lookup lookup : sandbox::kStorageReaders) {
            out.results.push_back(lookup(mac, text, 64));
            out.texts.push_back(text);
        }
        for (Lookup lookup : sandbox::kLookupsWithFallback) {
            text[0] = '\0';
            out.results.push_back(lookup(mac, text, 64));
            out.texts.push_back(text);
        }
    }
}

void *call_every_function_on_thread(void *out) {
    call_every_function(*static_cast<EveryCall *>(out));
    return nullptr;
}

// glibc's minimum, 16 KiB, is the smallest stack daemons give their
// threads. musl's (2 KiB) holds neither our deepest chain with printf
// under it nor much else, so no daemon uses it; there 16 KiB it is too. Sanitizers widen every frame
// and run their own code on the same stack.
size_t smallest_stack() {
    size_t size = PTHREAD_STACK_MIN < 16384 ? 16384 : PTHREAD_STACK_MIN;
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    size *= 8;
#endif
    return size;
}

TEST_F(PlatformFaults, EveryFunctionRunsOnTheSmallestThreadStack) {
    sandbox::make_symlink("vxleases-ov", sandbox::kLeaseLink);
    const Layout layout = storage_layout();
    sandbox::write_file(sandbox::kStorageFile, layout.text);
    const auto arrange_agent_and_router = [] {
        recording::set_device_list(0, kList);
        recording::set_device_value(0, "name", "host");
        recording::set_device_value(0, "mac", "AA:AA:AA:AA:AA:01");
        recording::set_device_value(0, "ip", "10.0.0.1");
        recording::set_mac_status(kMac, 1);
    };
    arrange_agent_and_router();

    EveryCall expected;
    const std::string printed = sandbox::printed_by([&] { call_every_function(expected); });
    ASSERT_EQ(expected.texts[2], kId) << "the storage file must answer the deepest calls";
    const std::vector<std::string> documents = recording::info_documents();

    recording::reset();
    arrange_agent_and_router();

    pthread_attr_t attributes;
    ASSERT_EQ(pthread_attr_init(&attributes), 0);
    ASSERT_EQ(pthread_attr_setstacksize(&attributes, smallest_stack()), 0);
    EveryCall on_thread;
    pthread_t thread;
    sandbox::CapturedStdout out;
    ASSERT_EQ(pthread_create(&thread, &attributes, call_every_function_on_thread, &on_thread), 0);
    ASSERT_EQ(pthread_join(thread, nullptr), 0);
    pthread_attr_destroy(&attributes);
    EXPECT_EQ(out.text(), printed);
    EXPECT_EQ(on_thread.results, expected.results);
    EXPECT_EQ(on_thread.texts, expected.texts);
    EXPECT_EQ(recording::info_documents(), documents);
}

// Lists nested deep around shallow records: what decides an answer lies at
// the root, and the rest is checked without recursion, so none of these
// needs more stack than a flat list. (Parsing a whole list this deep took
// over 16 KiB.)
struct DeepList {
    const char *what;
    std::string text;
    const char *did;  // the answer, or null
};

std::string nested(int depth, const std::string &inside = "") {
    return std::string(static_cast<size_t>(depth), '[') + inside + std::string(static_cast<size_t>(depth), ']');
}

std::vector<DeepList> deep_lists() {
    const std::string record = R"({"macs":[{"mac":"aa:bb:cc:00:11:22"}],"did":"deep"})";
    const std::string other = R"({"did":"other","macs":[],"deep":)";
    const int limit = CJSON_NESTING_LIMIT;
    return {
        {"record_inside_115_lists", nested(115, record), nullptr},
        {"record_at_the_limit", nested(limit - 1, record), nullptr},
        {"record_past_the_limit", nested(limit, record), nullptr},
        {"lists_to_the_limit_after_the_record", "[" + record + "," + nested(limit - 1) + "]", "deep"},
        {"lists_past_the_limit_after_the_record", "[" + record + "," + nested(limit) + "]", nullptr},
        {"lists_to_the_limit_in_a_record_before", "[" + other + nested(limit - 2) + "}," + record + "]", "deep"},
        {"lists_past_the_limit_in_a_record_before", "[" + other + nested(limit - 1) + "}," + record + "]", nullptr},
        {"root_object_with_lists_to_the_limit", R"({"a":)" + nested(limit - 1) + R"(,"b":)" + record + "}", "deep"},
        // Values that can't answer, however they are written, are judged
        // token by token: an escape, a number cJSON must read, the MAC's
        // own bytes where no walk looks for them.
        {"escape_deep_before_the_record",
         "[" + nested(117, R"("\n")") + R"(,{"macs":[{"mac":"aa:bb:cc:00:11:22"}],"did":"d1"}])", "d1"},
        {"escape_in_lists_to_the_limit", "[" + nested(limit - 1, R"("\u00e9")") + "," + record + "]", "deep"},
        {"loose_number_in_lists_to_the_limit", "[" + nested(limit - 1, "01") + "," + record + "]", "deep"},
        {"long_number_in_lists_to_the_limit", "[" + nested(limit - 1, std::string(40, '9')) + "," + record + "]",
         "deep"},
        {"mac_bytes_in_lists_to_the_limit", "[" + nested(limit - 1, R"("aa:bb:cc:00:11:22")") + "," + record + "]",
         "deep"},
        {"escape_in_a_record_nested_to_the_limit", "[" + other + nested(limit - 2, R"("\"")") + "}," + record + "]",
         "deep"},
        {"mac_bytes_deep_in_a_record_that_does_not_list_them",
         "[" + other + nested(limit - 3, R"({"mac":"aa:bb:cc:00:11:22"})") + "}," + record + "]", "deep"},
    };
}

struct DeepAnswers {
    std::vector<int> found;
    std::vector<std::string> dids;
};

void *look_up_in_deep_lists(void *out) {
    DeepAnswers &answers = *static_cast<DeepAnswers *>(out);
    for (const DeepList &list : deep_lists()) {
        recording::set_device_list(0, list.text.c_str());
        char did[16] = "";
        answers.found.push_back(get_device_info_from_vxApi("aa:bb:cc:00:11:22", did, sizeof did, "did"));
        answers.dids.push_back(did);
    }
    return nullptr;
}

TEST_F(PlatformFaults, DeepListsAroundShallowRecordsNeedNoMoreStack) {
    DeepAnswers expected;
    for (const DeepList &list : deep_lists()) {
        expected.found.push_back(list.did != nullptr);
        expected.dids.push_back(list.did != nullptr ? list.did : "");
        // What a parse of the whole list and the walk say, on this stack.
        cJSON *devices = cJSON_Parse(list.text.c_str());
        const cJSON *did = cJSON_GetObjectItem(get_devJson_obj_by_mac("aa:bb:cc:00:11:22", devices), "did");
        EXPECT_STREQ(did != nullptr ? did->valuestring : "", expected.dids.back().c_str()) << list.what;
        cJSON_Delete(devices);
    }
    pthread_attr_t attributes;
    ASSERT_EQ(pthread_attr_init(&attributes), 0);
    ASSERT_EQ(pthread_attr_setstacksize(&attributes, smallest_stack()), 0);
    DeepAnswers on_thread;
    pthread_t thread;
    ASSERT_EQ(pthread_create(&thread, &attributes, look_up_in_deep_lists, &on_thread), 0);
    ASSERT_EQ(pthread_join(thread, nullptr), 0);
    pthread_attr_destroy(&attributes);
    EXPECT_EQ(on_thread.found, expected.found);
    EXPECT_EQ(on_thread.dids, expected.dids);
}

}  // namespace
