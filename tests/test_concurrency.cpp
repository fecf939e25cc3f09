// SPDX-FileCopyrightText: 2026 the selvar authors
// SPDX-License-Identifier: MIT
// Sixteen threads calling all 17 functions at once against the same files
// and device list get exactly the answers one thread gets alone; and while
// the storage file is replaced again and again, or the agent hands out a
// new list at every fetch, every answer is that of one version of it.
#include "recording.h"
#include "sandbox.h"
#include "selvar.h"

#include <cjson/cJSON.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <atomic>
#include <cstdio>
#include <map>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr int kThreads = 16;
constexpr int kCallsPerThread = 2000;

const char kList[] = R"([
  {"did": "id-list", "display_name": "Laptop", "device_ok": "Linux", "device_type": "Laptop",
   "device_manufacturer": "Acme", "device_os_version": "X1",
   "macs": [{"mac": "aa:aa:aa:aa:aa:01"}]},
  {"did": "id-half", "device_type": "Camera", "macs": [{"mac": "aa:aa:aa:aa:aa:02"}]}
])";

const char kStorage[] =
    "/devices/id-file/macs=bb:bb:bb:bb:bb:01\n"
    "/devices/id-file/display_name=|Printer\n"
    "/devices/id-file/device_os=|Firmware 2\n"
    "/devices/id-file/device_type=|Printer\n"
    "/devices/id-file/device_manufacturer=|Brother\n"
    "/devices/id-file/device_model=|HL-1\n"
    "/devices/id-half/display_name=|Door camera\n"
    "/devices/id-half/device_model=|M10\n";

struct Answer {
    int result;
    std::string bytes;
    bool operator==(const Answer &other) const { return result == other.result && bytes == other.bytes; }
};

using Operation = std::function<Answer()>;

Answer into_buffer(const std::function<int(char *, int)> &call, int len = 64) {
    char dst[64];
    std::memset(dst, '#', sizeof dst);
    const int result = call(dst, len);
    return {result, std::string(dst, sizeof dst)};
}

std::vector<Operation> all_operations() {
    using sandbox::Lookup;
    std::vector<Operation> operations = {
        [] {
            return Answer{selvar_source_of_truth_is_orvanta(sandbox::kLeaseLink), ""};
        },
        [] {
            return Answer{selvar_set_online_status(0, 1), ""};
        },
        [] {
            return Answer{selvar_set_online_status(1, 0), ""};
        },
        [] {
            return Answer{update_device_info_to_selvar_portal("aa:aa:aa:aa:aa:01", nullptr, -1), ""};
        },
        [] {
            return Answer{update_device_info_to_selvar_portal("bb:bb:bb:bb:bb:01", nullptr, 0), ""};
        },
        [] {
            cJSON *devices = cJSON_Parse(kList);
            char *printed = cJSON_PrintUnformatted(get_devJson_obj_by_mac("aa:aa:aa:aa:aa:02", devices));
            Answer answer{printed != nullptr, printed != nullptr ? printed : ""};
            cJSON_free(printed);
            cJSON_Delete(devices);
            return answer;
        },
        [] {
            return into_buffer(
                [](char *d, int l) { return get_device_info_from_vxApi("aa:aa:aa:aa:aa:01", d, l, "did"); });
        },
        [] {
            return into_buffer(
                [](char *d, int l) { return get_device_info_from_vxApi("aa:aa:aa:aa:aa:02", d, l, "display_name"); });
        },
        [] {
            const unsigned char octets[6] = {0xbb, 0xbb, 0xbb, 0xbb, 0xbb, 0x01};
            char dst[512] = "";
            const int result = get_device_id_from_vxStorage(octets, dst);
            return Answer{result, std::string(dst, sizeof dst)};
        },
        [] {
            return into_buffer([](char *d, int l) { return get_device_id_from_vxcloud("aa:aa:aa:aa:aa:01", d, l); });
        },
        [] {
            return into_buffer([](char *d, int l) { return get_device_id_from_vxcloud("bb:bb:bb:bb:bb:01", d, l); }, 6);
        },
    };
    for (const char *mac : {"aa:aa:aa:aa:aa:02", "bb:bb:bb:bb:bb:01"}) {
        for (Lookup lookup : sandbox::kStorageReaders)
            operations.push_back([=] { return into_buffer([=](char *d, int l) { return lookup(mac, d, l); }); });
        for (Lookup lookup : sandbox::kLookupsWithFallback)
            operations.push_back([=] { return into_buffer([=](char *d, int l) { return lookup(mac, d, l); }, 12); });
    }
    return operations;
}

std::map<std::string, int> count(const std::vector<std::string> &documents) {
    std::map<std::string, int> counts;
    for (const std::string &document : documents) ++counts[document];
    return counts;
}

// What the stand-ins answer: the device list, two devices of the table, the
// access control's word on one MAC.
void set_answers() {
    recording::set_device_list(0, kList);
    for (int device : {0, 1}) {
        recording::set_device_value(device, "name", "host-" + std::to_string(device));
        recording::set_device_value(device, "mac", "AA:AA:AA:AA:AA:0" + std::to_string(device + 1));
        recording::set_device_value(device, "ip", "10.0.0." + std::to_string(device + 1));
    }
    recording::set_mac_status("aa:aa:aa:aa:aa:01", 0);
}

class Concurrency : public sandbox::Test {
protected:
    void SetUp() override {
        sandbox::Test::SetUp();
        sandbox::make_symlink("vxleases-ov", sandbox::kLeaseLink);
        sandbox::write_file(sandbox::kStorageFile, kStorage);
        set_answers();
        // Hundreds of thousands of diagnostic lines: not what this test reads.
        std::fflush(stdout);
        saved_stdout_ = dup(STDOUT_FILENO);
        const int null = open("/dev/null", O_WRONLY);
        dup2(null, STDOUT_FILENO);
        close(null);
    }
    void TearDown() override { restore_stdout(); }
    // Before the checks, so that what fails can be read.
    void restore_stdout() {
        if (saved_stdout_ < 0) return;
        std::fflush(stdout);
        dup2(saved_stdout_, STDOUT_FILENO);
        close(saved_stdout_);
        saved_stdout_ = -1;
    }
    int saved_stdout_ = -1;
};

// A worker of a host that cancels the ones it waits too long for.
void look_up_a_stored_name() {
    char name[64];
    get_device_name_from_vxcloud("bb:bb:bb:bb:bb:01", name, sizeof name);
}

// The host gives cJSON an allocator of its own and cancels a worker again
// and again while sixteen threads call.
TEST_F(Concurrency, SixteenThreadsGetTheSingleThreadedAnswers) {
    const sandbox::HeaderedAllocator allocator;
    const int descriptors = sandbox::open_descriptor_count();
    const std::vector<Operation> operations = all_operations();
    ASSERT_EQ(operations.size(), 31u);
    std::vector<Answer> expected;
    std::vector<std::string> documents_of;  // what each operation sends, if anything
    for (const Operation &operation : operations) {
        const size_t online = recording::online_documents().size();
        const size_t info = recording::info_documents().size();
        expected.push_back(operation());
        std::string sent;
        if (recording::online_documents().size() > online) sent = recording::online_documents().back();
        if (recording::info_documents().size() > info) sent = recording::info_documents().back();
        documents_of.push_back(sent);
    }
    EXPECT_EQ(expected[0].result, 1) << "the link must make the online reports due";

    recording::reset();
    set_answers();

    std::vector<std::vector<int>> mismatches(kThreads);
    std::vector<std::vector<int>> runs(kThreads, std::vector<int>(operations.size(), 0));
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            for (int i = 0; i < kCallsPerThread; ++i) {
                const size_t which = (static_cast<size_t>(t) * 7 + static_cast<size_t>(i) * 13) % operations.size();
                ++runs[t][which];
                if (!(operations[which]() == expected[which])) mismatches[t].push_back(static_cast<int>(which));
            }
        });
    }
    std::thread canceller([] { sandbox::cancel_while_running(look_up_a_stored_name, 50, 7); });
    for (std::thread &thread : threads) thread.join();
    canceller.join();
    const int descriptors_after = sandbox::open_descriptor_count();
    restore_stdout();
    EXPECT_EQ(descriptors_after, descriptors) << "descriptors of cancelled calls left open";
    EXPECT_EQ(sandbox::HeaderedAllocator::outstanding(), 0) << "cJSON's blocks left behind";
    EXPECT_EQ(sandbox::HeaderedAllocator::foreign_frees(), 0) << "a block of malloc's given back to cJSON";

    std::map<std::string, int> sent_expected;
    for (int t = 0; t < kThreads; ++t) {
        EXPECT_TRUE(mismatches[t].empty()) << "thread " << t << ": " << mismatches[t].size()
                                           << " answers differ, first in operation " << mismatches[t][0];
        for (size_t which = 0; which < operations.size(); ++which) {
            if (!documents_of[which].empty()) sent_expected[documents_of[which]] += runs[t][which];
        }
    }
    std::vector<std::string> sent = recording::online_documents();
    const std::vector<std::string> info = recording::info_documents();
    sent.insert(sent.end(), info.begin(), info.end());
    EXPECT_EQ(count(sent), sent_expected);
}

// ---- The storage file replaced while calls read it -------------------------

// Two versions that give the device different ids, each with its own
// attribute lines: an id from one version looked up in the other finds no
// attribute. Filler lines make every scan long enough for a replacement to
// fall between the scans of one call.
std::string storage_version(const std::string &id, const std::string &name) {
    std::string file;
    for (int i = 0; i < 400; ++i) file += "/devices/filler-" + std::to_string(i) + "/device_type=|Filler\n";
    file += "/devices/" + id + "/macs=bb:bb:bb:bb:bb:01\n";
    for (int i = 0; i < 400; ++i) file += "/devices/filler-" + std::to_string(i) + "/device_model=|Filler\n";
    for (const char *key : {"display_name", "device_os", "device_type", "device_manufacturer", "device_model"})
        file += "/devices/" + id + "/" + key + "=|" + name + " " + key + "\n";
    return file;
}

// What the storage file decides, for a device the device list does not hold.
std::vector<Operation> storage_operations() {
    std::vector<Operation> operations = {
        [] {
            return Answer{update_device_info_to_selvar_portal("bb:bb:bb:bb:bb:01", nullptr, 0), ""};
        },
        [] {
            return into_buffer([](char *d, int l) { return get_device_id_from_vxcloud("bb:bb:bb:bb:bb:01", d, l); });
        },
    };
    for (sandbox::Lookup lookup : sandbox::kStorageReaders)
        operations.push_back(
            [=] { return into_buffer([=](char *d, int l) { return lookup("bb:bb:bb:bb:bb:01", d, l); }); });
    for (sandbox::Lookup lookup : sandbox::kLookupsWithFallback)
        operations.push_back(
            [=] { return into_buffer([=](char *d, int l) { return lookup("bb:bb:bb:bb:bb:01", d, l); }); });
    return operations;
}

// Replaces the storage file by rename, one version after the other, until
// told to stop; the number of replacements made.
int replace_storage_until(const std::atomic<bool> &stop, const std::string (&versions)[2]) {
    const std::string staged = std::string(sandbox::kStorageFile) + ".new";
    int replacements = 0;
    for (; !stop.load(); ++replacements) {
        sandbox::write_file(staged, versions[replacements % 2]);
        if (std::rename(staged.c_str(), sandbox::kStorageFile) != 0) break;
    }
    return replacements;
}

TEST_F(Concurrency, EveryAnswerComesFromOneVersionOfAReplacedStorageFile) {
    const std::string versions[2] = {storage_version("la-1", "First"), storage_version("la-2", "Second")};
    const std::vector<Operation> operations = storage_operations();
    // Each operation's answer and document under each version, alone.
    std::vector<std::set<std::string>> answers(operations.size());
    std::set<std::string> documents;
    for (const std::string &version : versions) {
        sandbox::write_file(sandbox::kStorageFile, version);
        for (size_t which = 0; which < operations.size(); ++which) {
            const Answer answer = operations[which]();
            answers[which].insert(std::to_string(answer.result) + ":" + answer.bytes);
        }
        documents.insert(recording::info_documents().back());
    }
    // The report (first) answers its status; its document tells the
    // versions apart, and every lookup's answer does.
    ASSERT_EQ(documents.size(), 2u);
    for (size_t which = 1; which < operations.size(); ++which) ASSERT_EQ(answers[which].size(), 2u) << which;
    recording::reset();
    set_answers();

    constexpr int kReaders = 4, kCallsPerReader = 300;
    std::atomic<bool> stop{false};
    int replacements = 0;
    std::thread writer([&] { replacements = replace_storage_until(stop, versions); });
    std::vector<int> mixed(kReaders, 0);
    std::vector<std::thread> readers;
    for (int t = 0; t < kReaders; ++t) {
        readers.emplace_back([&, t] {
            for (int i = 0; i < kCallsPerReader; ++i) {
                const size_t which = static_cast<size_t>(t + i) % operations.size();
                const Answer answer = operations[which]();
                if (answers[which].count(std::to_string(answer.result) + ":" + answer.bytes) == 0) ++mixed[t];
            }
        });
    }
    for (std::thread &reader : readers) reader.join();
    stop = true;
    writer.join();
    restore_stdout();

    EXPECT_GT(replacements, 1) << "the file must have been replaced while the calls ran";
    for (int t = 0; t < kReaders; ++t) EXPECT_EQ(mixed[t], 0) << "reader " << t << ": answers of no single version";
    for (const std::string &sent : recording::info_documents())
        EXPECT_EQ(documents.count(sent), 1u) << "a document of no single version: " << sent;
}

// Two versions of the agent's list, each answering every device otherwise:
// 01 named in the list, 02 named only in the storage file (under an id
// that differs between the versions), 03 in the first version only.
const char kListVersionA[] = R"([
  {"did": "id-A1", "display_name": "Name A", "macs": [{"mac": "aa:aa:aa:aa:aa:01"}]},
  {"did": "id-A2", "macs": [{"mac": "aa:aa:aa:aa:aa:02"}]},
  {"did": "id-A3", "display_name": "Name A3", "device_type": "Phone", "macs": [{"mac": "aa:aa:aa:aa:aa:03"}]}
])";
const char kListVersionB[] = R"([
  {"did": "id-B1", "display_name": "Name B", "macs": [{"mac": "aa:aa:aa:aa:aa:01"}]},
  {"did": "id-B2", "macs": [{"mac": "aa:aa:aa:aa:aa:02"}]}
])";
const char kStorageForBothLists[] =
    "/devices/id-A2/display_name=|Stored A\n"
    "/devices/id-B2/display_name=|Stored B\n"
    "/devices/id-file3/macs=aa:aa:aa:aa:aa:03\n"
    "/devices/id-file3/display_name=|Stored 3\n"
    "/devices/id-file3/device_type=|Printer\n"
    "/devices/id-A3/device_type=|Stale\n";

std::vector<Operation> list_operations() {
    std::vector<Operation> operations;
    for (const char *mac : {"aa:aa:aa:aa:aa:01", "aa:aa:aa:aa:aa:02", "aa:aa:aa:aa:aa:03"}) {
        operations.push_back([=] {
            const int result = update_device_info_to_selvar_portal(mac, nullptr, 1);
            return Answer{result, recording::info_documents().back()};
        });
        for (sandbox::Lookup lookup : sandbox::kStorageReaders)
            operations.push_back([=] { return into_buffer([=](char *d, int l) { return lookup(mac, d, l); }); });
        for (sandbox::Lookup lookup : sandbox::kLookupsWithFallback)
            operations.push_back([=] { return into_buffer([=](char *d, int l) { return lookup(mac, d, l); }); });
        operations.push_back(
            [=] { return into_buffer([=](char *d, int l) { return get_device_id_from_vxcloud(mac, d, l); }); });
    }
    return operations;
}

TEST_F(Concurrency, EveryAnswerComesFromOneVersionOfAListThatChangesAtEveryFetch) {
    restore_stdout();
    sandbox::write_file(sandbox::kStorageFile, kStorageForBothLists);
    const std::vector<Operation> operations = list_operations();
    std::vector<std::set<std::string>> answers(operations.size());
    for (const char *version : {kListVersionA, kListVersionB}) {
        recording::set_device_list(0, version);
        for (size_t which = 0; which < operations.size(); ++which) {
            const Answer answer = operations[which]();
            answers[which].insert(std::to_string(answer.result) + ":" + answer.bytes);
        }
    }
    // The reports tell the versions apart: a mix would be neither.
    for (size_t which : {0, 12, 24}) ASSERT_EQ(answers[which].size(), 2u) << which;

    recording::set_device_list_versions({kListVersionA, kListVersionB});
    // Each call twice, so that each starts once on either version.
    for (int round = 0; round < 2; ++round) {
        for (size_t which = 0; which < operations.size(); ++which) {
            const size_t fetches_before = recording::calls().size();
            const Answer answer = operations[which]();
            EXPECT_EQ(answers[which].count(std::to_string(answer.result) + ":" + answer.bytes), 1u)
                << "operation " << which << " answered from no single version: " << answer.bytes.c_str();
            // A report adds its delivery to the calls; a lookup at most its fetch.
            EXPECT_LE(recording::calls().size() - fetches_before, which % 12 == 0 ? 2u : 1u) << which;
        }
    }
}

}  // namespace
