// SPDX-FileCopyrightText: 2026 the selvar authors
// SPDX-License-Identifier: MIT
#include "recording.h"

#include "selvar/outside.h"

#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <utility>

namespace recording {
namespace {

// Keeps the answers a test has set and the log of calls made, in one state shared by the whole
// process. The setters fill it, the extern "C" functions log their call and then answer from it,
// and the getters hand back copies of the log and the documents. Each of them holds the one mutex
// throughout, so the order of the log is the order in which the calls got the lock. Answers stay
// set from one test to the next until reset().
struct State {
    std::mutex lock;
    int list_status = -1;
    bool has_list = false;
    std::string list;
    std::vector<std::string> versions;
    std::size_t next_version = 0;
    std::map<std::pair<int, std::string>, std::string> device_values;
    std::map<std::string, int> mac_status;
    int mac_status_fallback = -1;
    std::vector<std::string> calls;
    std::vector<std::string> online_documents;
    std::vector<std::string> info_documents;
};

State &state() {
    // Built on first use, which the language makes thread-safe, so it is ready even for a call
    // made while other statics are still being initialised.
    static State shared;
    return shared;
}

// The caller must already hold s.lock; taking it here again would lock a non-recursive mutex
// twice.
void record(State &s, std::string call) { s.calls.push_back(std::move(call)); }

}  // namespace

void reset() {
    State &s = state();
    std::lock_guard<std::mutex> guard(s.lock);
    s.list_status = -1;
    s.has_list = false;
    s.list.clear();
    s.versions.clear();
    s.next_version = 0;
    s.device_values.clear();
    s.mac_status.clear();
    s.mac_status_fallback = -1;
    // Their memory given back too, so that a test can weigh the heap.
    std::vector<std::string>().swap(s.calls);
    std::vector<std::string>().swap(s.online_documents);
    std::vector<std::string>().swap(s.info_documents);
}

void set_device_list(int status, const char *text) {
    State &s = state();
    std::lock_guard<std::mutex> guard(s.lock);
    s.list_status = status;
    // Null and "" differ: null hands out nothing and leaves the caller's pointer alone, while ""
    // hands out a heap text holding just the NUL.
    s.has_list = text != nullptr;
    s.list = text != nullptr ? text : "";
}

void set_device_list_versions(const std::vector<std::string> &versions) {
    State &s = state();
    std::lock_guard<std::mutex> guard(s.lock);
    s.list_status = 0;
    s.has_list = true;
    // While this is not empty it takes precedence over the single list; an empty vector brings
    // back the text held in s.list.
    s.versions = versions;
    s.next_version = 0;
}

void set_device_value(int device, const std::string &key, const std::string &value) {
    State &s = state();
    std::lock_guard<std::mutex> guard(s.lock);
    s.device_values[{device, key}] = value;
}

void set_mac_status(const std::string &mac, int status) {
    State &s = state();
    std::lock_guard<std::mutex> guard(s.lock);
    s.mac_status[mac] = status;
}

void set_mac_status_fallback(int status) {
    State &s = state();
    std::lock_guard<std::mutex> guard(s.lock);
    s.mac_status_fallback = status;
}

std::vector<std::string> calls() {
    State &s = state();
    std::lock_guard<std::mutex> guard(s.lock);
    // The copy is made before the guard unlocks, so a test can walk it while other threads go on
    // recording.
    return s.calls;
}

std::vector<std::string> online_documents() {
    State &s = state();
    std::lock_guard<std::mutex> guard(s.lock);
    return s.online_documents;
}

std::vector<std::string> info_documents() {
    State &s = state();
    std::lock_guard<std::mutex> guard(s.lock);
    return s.info_documents;
}

}  // namespace recording

using recording::State;

extern "C" {

int vx_box_get_devices(int scope, char **devices) {
    State &s = recording::state();
    std::lock_guard<std::mutex> guard(s.lock);
    // The log shows what *devices held on entry, before it is overwritten below: scope 0 with a
    // null pointer there reads "vx_box_get_devices(0, null)".
    recording::record(s, "vx_box_get_devices(" + std::to_string(scope) + ", " +
                             (devices != nullptr && *devices == nullptr ? "null" : "set") + ")");
    if (devices != nullptr && s.has_list) {
        // With two versions the fetches get 0, 1, 0, 1 and so on. The reference points into the
        // shared state, so the lock must last until the copy is done.
        const std::string &list = s.versions.empty() ? s.list : s.versions[s.next_version++ % s.versions.size()];
        // Heap text, as the agent hands it out: the library frees it.
        *devices = static_cast<char *>(std::malloc(list.size() + 1));
        if (*devices != nullptr) std::memcpy(*devices, list.c_str(), list.size() + 1);
    }
    return s.list_status;
}

int vx_box_set_device_online_status(const char *document) {
    State &s = recording::state();
    std::lock_guard<std::mutex> guard(s.lock);
    recording::record(s, "vx_box_set_device_online_status");
    // A null document is kept as text, since a std::string cannot be built from a null pointer;
    // the count still matches the calls.
    s.online_documents.emplace_back(document != nullptr ? document : "(null)");
    return 0;
}

int vx_box_set_device_info(const char *document) {
    State &s = recording::state();
    std::lock_guard<std::mutex> guard(s.lock);
    recording::record(s, "vx_box_set_device_info");
    s.info_documents.emplace_back(document != nullptr ? document : "(null)");
    return 0;
}

// The path is logged but selects nothing: values are keyed by device and key alone, and are
// answered whether or not a table was opened.
int json_init(const char *path) {
    State &s = recording::state();
    std::lock_guard<std::mutex> guard(s.lock);
    recording::record(s, std::string("json_init(") + (path != nullptr ? path : "(null)") + ")");
    return 0;
}

int json_get_device_value(int device, const char *key, char *buf, int size) {
    State &s = recording::state();
    std::lock_guard<std::mutex> guard(s.lock);
    const std::string name = key != nullptr ? key : "(null)";
    recording::record(s, "json_get_device_value(" + std::to_string(device) + ", " + name + ", " + std::to_string(size) +
                             ")");
    const auto found = s.device_values.find({device, name});
    if (found == s.device_values.end() || buf == nullptr || size <= 0) return -1;
    std::strncpy(buf, found->second.c_str(), static_cast<std::size_t>(size) - 1);
    buf[size - 1] = '\0';
    return 0;
}

int json_exit(void) {
    State &s = recording::state();
    std::lock_guard<std::mutex> guard(s.lock);
    recording::record(s, "json_exit()");
    return 0;
}

int load_ac_mac_list(void) {
    State &s = recording::state();
    std::lock_guard<std::mutex> guard(s.lock);
    recording::record(s, "load_ac_mac_list()");
    return 0;
}

int get_mac_status(const char *mac) {
    State &s = recording::state();
    std::lock_guard<std::mutex> guard(s.lock);
    const std::string text = mac != nullptr ? mac : "(null)";
    recording::record(s, "get_mac_status(" + text + ")");
    // The match is exact, case included: a status set for "AA:BB" is not found for "aa:bb", which
    // gets the fallback.
    const auto found = s.mac_status.find(text);
    return found != s.mac_status.end() ? found->second : s.mac_status_fallback;
}

}  // extern "C"
