// SPDX-FileCopyrightText: 2026 the selvar authors
// SPDX-License-Identifier: MIT
// The library's cost beside the floor of its work: fetching and parsing
// the device list, passing over the storage file, printing a document.
// Every case and its floor run in this one process on the same inputs; the
// summary prints the ratio of each case to its floor.
#include "heap.h"
#include "inputs.h"
#include "writers.h"
#ifdef SELVAR_BENCH_SIMDJSON
#include "simdjson_anchor.h"
#endif
#include "selvar.h"
#include "selvar/outside.h"
// What every exported call adds: a cancel held off for its length.
#include "common/cancel_held.h"
// selvarctl check, C: its one pass over the list and the storage file.
extern "C" {
#include "check/check.h"
}

#include <benchmark/benchmark.h>
#include <cjson/cJSON.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iomanip>
#include <iostream>
#include <map>
#include <string>
#include <vector>

namespace {

const char kStorageFile[] = "/opt/vorlex/etc/storage.data";
const int kListSizes[] = {10, 100, 1000, 10000};
const int kStorageLines[] = {1000, 10000, 100000};
const int kWriterListSizes[] = {100, 1000, 10000};
constexpr int kListForStorageCases = 100;
// Storage file shapes, in MiB; the smallest also runs in the test suite.
const int kShapeSizes[] = {1, 512};

// ---- the outside functions, as cheap as they can be -----------------------

const std::string *current_list = nullptr;

const std::string &list_of(int devices) {
    static std::map<int, std::string> lists;
    std::string &list = lists[devices];
    if (list.empty()) list = bench::device_list(devices);
    return list;
}

void use_list(int devices) { current_list = &list_of(devices); }

// The lists other JSON writers write, by shape and size.
const std::string &writer_list_of(const std::string &shape, int devices) {
    static std::map<std::pair<std::string, int>, std::string> lists;
    std::string &list = lists[{shape, devices}];
    if (list.empty()) list = bench::written_list(shape, devices);
    return list;
}

// The same list with an escape in every record ("host\/N" for "host-N"),
// which sends the absent-MAC test down its slower path.
const std::string &escaped_list_of(int devices) {
    static std::map<int, std::string> lists;
    std::string &list = lists[devices];
    if (list.empty()) {
        list = list_of(devices);
        for (std::size_t at = list.find("\"host-"); at != std::string::npos; at = list.find("\"host-", at))
            list.replace(at, 6, "\"host\\/");
    }
    return list;
}

// What the storage file holds now, by name. One for every kind of file: a
// static inside the template below would be one per maker, and a case
// would then read another kind's file once the cases are interleaved.
std::string storage_written;

// The storage file at its real path, written only when another one is
// asked for: `name` tells which.
template <typename Make>
void use_storage_file(const std::string &name, Make make) {
    if (storage_written == name) return;
    const std::string file = make();
    std::ofstream(kStorageFile, std::ios::binary | std::ios::trunc) << file;
    storage_written = name;
}

void use_storage(int lines) {
    use_storage_file("lines/" + std::to_string(lines), [=] { return bench::storage_file(lines); });
}

// ---- hostile shapes, sized in MiB ------------------------------------------

constexpr std::size_t kMiB = 1024 * 1024;

// The hostile device lists, by kind and size, and the MAC each is searched for.
struct HostileList {
    std::string (*make)(std::size_t bytes);
    std::string mac;
};
const HostileList kOverlapping{bench::overlapping_mac_list, "aa:aa:aa:aa:aa:aa"};
const HostileList kRunOfA{bench::run_of_a_list, std::string(16384, 'a')};
const HostileList kPrefixed{bench::mac_prefixed_strings_list, "aa:aa:aa:aa:aa:aa"};
template <std::size_t kMacLength>
std::string near_misses(std::size_t bytes) {
    return bench::near_miss_strings_list(bytes, kMacLength);
}
const HostileList kNearMiss17{near_misses<17>, std::string(17, 'a')};
const HostileList kNearMiss128{near_misses<128>, std::string(128, 'a')};
const HostileList kNearMiss1000{near_misses<1000>, std::string(1000, 'a')};

void use_hostile_list(const HostileList &kind, int mib) {
    static std::map<std::pair<const HostileList *, int>, std::string> lists;
    std::string &list = lists[{&kind, mib}];
    if (list.empty()) list = kind.make(static_cast<std::size_t>(mib) * kMiB);
    current_list = &list;
}

// The storage file shapes without an id line, by name.
void use_storage_shape(const std::string &shape, int mib) {
    const std::size_t bytes = static_cast<std::size_t>(mib) * kMiB;
    use_storage_file(shape + "/" + std::to_string(mib), [&] {
        return shape == "no_line_end" ? bench::storage_without_line_ends(bytes) : bench::storage_of_short_lines(bytes);
    });
    if (shape == "nul_bytes") {
        // A hole: the file reads as NUL bytes and costs no memory.
        if (truncate(kStorageFile, 0) != 0 || truncate(kStorageFile, static_cast<off_t>(bytes)) != 0) std::abort();
    }
}

}  // namespace

extern "C" {
int vx_box_get_devices(int, char **devices) {
    *devices = static_cast<char *>(std::malloc(current_list->size() + 1));
    std::memcpy(*devices, current_list->c_str(), current_list->size() + 1);
    return 0;
}
int vx_box_set_device_online_status(const char *document) { return document != nullptr ? 0 : -1; }
int vx_box_set_device_info(const char *document) { return document != nullptr ? 0 : -1; }
int json_init(const char *) { return 0; }
int json_get_device_value(int, const char *key, char *buf, int size) {
    const char *value = std::strcmp(key, "name") == 0  ? "Galaxy-S24"
                        : std::strcmp(key, "mac") == 0 ? "3C:22:00:00:05:01"
                        : std::strcmp(key, "ip") == 0  ? "10.0.0.5"
                                                       : "wl0";
    std::snprintf(buf, static_cast<size_t>(size), "%s", value);
    return 0;
}
int json_exit(void) { return 0; }
int load_ac_mac_list(void) { return 0; }
int get_mac_status(const char *) { return 1; }
}

namespace {

// ---- floors ---------------------------------------------------------------

void fetch_and_parse() {
    char *text = nullptr;
    vx_box_get_devices(0, &text);
    cJSON *tree = cJSON_Parse(text);
    std::free(text);
    benchmark::DoNotOptimize(tree);
    cJSON_Delete(tree);
}

void plain_pass(int piece_size) {
    std::FILE *file = std::fopen(kStorageFile, "r");
    char piece[512];
    while (std::fgets(piece, piece_size, file)) benchmark::DoNotOptimize(piece[0]);
    std::fclose(file);
}

// The agent's text fetched, searched once for a MAC, freed: the floor of a
// lookup that the text alone can answer.
void fetch_and_search(const char *mac) {
    char *text = nullptr;
    vx_box_get_devices(0, &text);
    benchmark::DoNotOptimize(std::strstr(text, mac));
    std::free(text);
}

// The agent's text fetched, passed once to its end, freed: the least any
// reading of the text costs.
void fetch_and_pass() {
    char *text = nullptr;
    vx_box_get_devices(0, &text);
    benchmark::DoNotOptimize(std::strlen(text));
    std::free(text);
}

void BM_floor_list(benchmark::State &state) {
    use_list(static_cast<int>(state.range(0)));
    for (auto _ : state) fetch_and_parse();
}

void BM_floor_fetch_search(benchmark::State &state) {
    use_list(static_cast<int>(state.range(0)));
    for (auto _ : state) fetch_and_search("02:00:00:00:00:00");
}

void BM_floor_pass_512(benchmark::State &state) {
    use_storage(static_cast<int>(state.range(0)));
    for (auto _ : state) plain_pass(512);
}

void BM_floor_pass_255(benchmark::State &state) {
    use_storage(static_cast<int>(state.range(0)));
    for (auto _ : state) plain_pass(255);
}

cJSON *online_document() {
    cJSON *document = cJSON_CreateObject();
    cJSON_AddItemToObject(document, "mac", cJSON_CreateString("3c:22:00:00:05:01"));
    cJSON_AddItemToObject(document, "interface", cJSON_CreateString("br0"));
    cJSON_AddItemToObject(document, "ip", cJSON_CreateString("10.0.0.5"));
    cJSON_AddItemToObject(document, "hostname", cJSON_CreateString("Galaxy-S24"));
    cJSON_AddItemToObject(document, "is_online", cJSON_CreateBool(1));
    return document;
}

cJSON *info_document(int devices) {
    cJSON *document = cJSON_CreateObject();
    const std::string id = "d" + std::to_string(devices - 1) + "-4e1b77c2a9";
    const std::string name = "Device " + std::to_string(devices - 1);
    cJSON_AddItemToObject(document, "device_id", cJSON_CreateString(id.c_str()));
    cJSON_AddItemToObject(document, "name", cJSON_CreateString(name.c_str()));
    cJSON_AddItemToObject(document, "traffic_blocked", cJSON_CreateNumber(0));
    return document;
}

void print_floor(benchmark::State &state, cJSON *document) {
    for (auto _ : state) {
        char *text = cJSON_Print(document);
        benchmark::DoNotOptimize(text);
        std::free(text);
    }
    cJSON_Delete(document);
}

// The source-of-truth check's three system calls, which the online report
// must make before anything else.
void BM_floor_lease_link(benchmark::State &state) {
    char target[64];
    struct stat status;
    for (auto _ : state) {
        lstat("/opt/vorlex/bin/vxleases", &status);
        benchmark::DoNotOptimize(readlink("/opt/vorlex/bin/vxleases", target, sizeof target));
        benchmark::DoNotOptimize(stat("vxleases-ov", &status));
    }
}

void BM_floor_print_online(benchmark::State &state) { print_floor(state, online_document()); }
void BM_floor_print_info(benchmark::State &state) {
    print_floor(state, info_document(static_cast<int>(state.range(0))));
}

// ---- cases ----------------------------------------------------------------

void BM_vxApi_last_device(benchmark::State &state) {
    const int devices = static_cast<int>(state.range(0));
    use_list(devices);
    const std::string mac = bench::mac_of(devices - 1);
    char dst[64];
    for (auto _ : state) {
        if (get_device_info_from_vxApi(mac.c_str(), dst, sizeof dst, "display_name") != 1)
            state.SkipWithError("not found");
    }
}

void BM_vxApi_absent_mac(benchmark::State &state) {
    use_list(static_cast<int>(state.range(0)));
    char dst[64];
    for (auto _ : state) {
        if (get_device_info_from_vxApi("02:00:00:00:00:00", dst, sizeof dst, "display_name") != 0)
            state.SkipWithError("found");
    }
}

void BM_vxApi_absent_mac_escaped_list(benchmark::State &state) {
    current_list = &escaped_list_of(static_cast<int>(state.range(0)));
    char dst[64];
    for (auto _ : state) {
        if (get_device_info_from_vxApi("02:00:00:00:00:00", dst, sizeof dst, "display_name") != 0)
            state.SkipWithError("found");
    }
}

// The absent-MAC test on text made to defeat it.
void absent_in_hostile_list(benchmark::State &state, const HostileList &kind) {
    use_hostile_list(kind, static_cast<int>(state.range(0)));
    char dst[64];
    for (auto _ : state) {
        if (get_device_info_from_vxApi(kind.mac.c_str(), dst, sizeof dst, "did") != 0) state.SkipWithError("found");
    }
}
void hostile_list_floor(benchmark::State &state, const HostileList &kind, void (*floor)()) {
    use_hostile_list(kind, static_cast<int>(state.range(0)));
    for (auto _ : state) floor();
}

// Each hostile list by name, with the case and its two floors.
struct HostileCase {
    const char *name;
    const HostileList *list;
    int mib;
};
const HostileCase kHostileCases[] = {
    {"overlapping", &kOverlapping, 1},
    {"overlapping", &kOverlapping, 16},
    {"long_mac_in_a_run_of_a", &kRunOfA, 4},
    {"mac_prefixed_strings", &kPrefixed, 1},
    {"mac_prefixed_strings", &kPrefixed, 16},
    {"near_miss_mac_of_17", &kNearMiss17, 1},
    {"near_miss_mac_of_17", &kNearMiss17, 16},
    {"near_miss_mac_of_128", &kNearMiss128, 1},
    {"near_miss_mac_of_128", &kNearMiss128, 16},
    {"near_miss_mac_of_1000", &kNearMiss1000, 1},
    {"near_miss_mac_of_1000", &kNearMiss1000, 16},
};

// ---- lists as other writers write them ------------------------------------

// The writer's list in place; false (the case skipped) when the writer is
// not at hand.
bool use_writer_list(benchmark::State &state, const std::string &shape) {
    current_list = &writer_list_of(shape, static_cast<int>(state.range(0)));
    if (!current_list->empty()) return true;
    state.SkipWithError("writer not at hand");
    return false;
}

void BM_writer_floor(benchmark::State &state, const std::string &shape) {
    if (!use_writer_list(state, shape)) return;
    for (auto _ : state) fetch_and_parse();
}

void BM_writer_last_device(benchmark::State &state, const std::string &shape) {
    if (!use_writer_list(state, shape)) return;
    const std::string mac = bench::mac_of(static_cast<int>(state.range(0)) - 1);
    char dst[64];
    for (auto _ : state) {
        if (get_device_info_from_vxApi(mac.c_str(), dst, sizeof dst, "display_name") != 1)
            state.SkipWithError("not found");
    }
}

#ifdef SELVAR_BENCH_SIMDJSON
void simdjson_last_device(benchmark::State &state, bool scalar) {
    const std::string mac = bench::mac_of(static_cast<int>(state.range(0)) - 1);
    bench::use_simdjson_kernel(scalar);
    simdjson::ondemand::parser parser;
    for (auto _ : state) {
        char *text = nullptr;
        vx_box_get_devices(0, &text);
        if (!bench::simdjson_member(parser, text, mac, "display_name")) state.SkipWithError("not found");
        std::free(text);
    }
    bench::use_simdjson_kernel(false);
}

// A second anchor: simdjson's on-demand parser finding the same member of
// the same record, validating what it reads, over every record (the
// lookup checks the whole text too); its best kernel and its scalar one.
void BM_simdjson_last_device(benchmark::State &state) {
    use_list(static_cast<int>(state.range(0)));
    simdjson_last_device(state, false);
}
void BM_simdjson_scalar_last_device(benchmark::State &state) {
    use_list(static_cast<int>(state.range(0)));
    simdjson_last_device(state, true);
}

void BM_writer_simdjson(benchmark::State &state, const std::string &shape) {
    if (use_writer_list(state, shape)) simdjson_last_device(state, false);
}
void BM_writer_simdjson_scalar(benchmark::State &state, const std::string &shape) {
    if (use_writer_list(state, shape)) simdjson_last_device(state, true);
}
#endif

// The walk alone, over a tree parsed once: what the library adds to the
// floor of a device-list lookup.
void BM_walk_to_last_device(benchmark::State &state) {
    const int devices = static_cast<int>(state.range(0));
    cJSON *tree = cJSON_Parse(list_of(devices).c_str());
    const std::string mac = bench::mac_of(devices - 1);
    for (auto _ : state) {
        if (get_devJson_obj_by_mac(mac.c_str(), tree) == nullptr) state.SkipWithError("not found");
    }
    cJSON_Delete(tree);
}

void BM_name_answered_by_list(benchmark::State &state) {
    const int devices = static_cast<int>(state.range(0));
    use_list(devices);
    const std::string mac = bench::mac_of(devices - 1);
    char dst[64];
    for (auto _ : state) {
        get_device_name_from_vxcloud(mac.c_str(), dst, sizeof dst);
        if (dst[0] == '\0') state.SkipWithError("not found");
    }
}

void BM_name_answered_by_storage(benchmark::State &state) {
    const int lines = static_cast<int>(state.range(0));
    use_list(kListForStorageCases);
    use_storage(lines);
    const std::string mac = bench::storage_mac_of(bench::storage_devices(lines) - 1);
    char dst[64];
    for (auto _ : state) {
        get_device_name_from_vxcloud(mac.c_str(), dst, sizeof dst);
        if (dst[0] == '\0') state.SkipWithError("not found");
    }
}

void BM_id_scan(benchmark::State &state) {
    const int lines = static_cast<int>(state.range(0));
    use_storage(lines);
    const std::string mac = bench::storage_mac_of(bench::storage_devices(lines) - 1);
    unsigned char octets[6];
    for (int i = 0; i < 6; ++i)
        octets[i] = static_cast<unsigned char>(std::strtoul(mac.substr(3 * i, 2).c_str(), nullptr, 16));
    char dst[512];
    for (auto _ : state) {
        if (get_device_id_from_vxStorage(octets, dst) != 1) state.SkipWithError("not found");
    }
}

// The id scan over a whole file of a hostile shape, for a device it lacks,
// beside the plain pass over the same file.
void id_scan_of_shape(benchmark::State &state, const char *shape) {
    use_storage_shape(shape, static_cast<int>(state.range(0)));
    const unsigned char octets[6] = {0x02, 0, 0, 0, 0, 0x01};
    char dst[512];
    for (auto _ : state) {
        if (get_device_id_from_vxStorage(octets, dst) != 0) state.SkipWithError("found");
    }
}
void pass_of_shape(benchmark::State &state, const char *shape) {
    use_storage_shape(shape, static_cast<int>(state.range(0)));
    for (auto _ : state) plain_pass(512);
}
const char *const kStorageShapes[] = {"no_line_end", "nul_bytes", "short_lines"};

// A device only the storage file knows: the id lookup, then the name lookup
// with its own id lookup, each asking the list first.
void BM_info_report_storage_only(benchmark::State &state) {
    const int lines = static_cast<int>(state.range(0));
    use_list(kListForStorageCases);
    use_storage(lines);
    const std::string mac = bench::storage_mac_of(bench::storage_devices(lines) - 1);
    for (auto _ : state) update_device_info_to_selvar_portal(mac.c_str(), nullptr, 1);
}

void BM_online_report(benchmark::State &state) {
    for (auto _ : state) selvar_set_online_status(5, 1);
}

// The two pthread_setcancelstate calls every exported call makes.
void BM_cancel_held(benchmark::State &state) {
    for (auto _ : state) {
        const selvar::CancelHeld held;
        benchmark::DoNotOptimize(&held);
    }
}

void BM_info_report(benchmark::State &state) {
    const int devices = static_cast<int>(state.range(0));
    use_list(devices);
    const std::string mac = bench::mac_of(devices - 1);
    for (auto _ : state) update_device_info_to_selvar_portal(mac.c_str(), nullptr, 1);
}

// ---- selvarctl check: the list and the storage file of a large router ------

// A router of `devices` devices has ten storage lines for each.
int storage_lines_of(int devices) { return 10 * devices; }

void use_router(int devices) {
    use_list(devices);
    use_storage(storage_lines_of(devices));
}

// The floor: one parse of the list and one plain pass of the storage file.
void BM_floor_check(benchmark::State &state) {
    use_router(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        fetch_and_parse();
        plain_pass(512);
    }
}

void check_once() {
    findings found = {};
    check_files(&found);
    benchmark::DoNotOptimize(found.count);
    free_findings(&found);
}

void BM_check(benchmark::State &state) {
    use_router(static_cast<int>(state.range(0)));
    for (auto _ : state) check_once();
}

// ---- ratios ---------------------------------------------------------------

class RatioReporter : public benchmark::ConsoleReporter {
public:
    // Real time per iteration: the median over the repetitions when there
    // are several, else the one run.
    std::map<std::string, double> nanoseconds;
    void ReportRuns(const std::vector<Run> &runs) override {
        for (const Run &run : runs) {
            if (run.error_occurred) continue;
            if (run.run_type == Run::RT_Iteration && run.repetitions <= 1)
                nanoseconds[run.run_name.str()] = run.GetAdjustedRealTime();
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median")
                nanoseconds[run.run_name.str()] = run.GetAdjustedRealTime();
        }
        ConsoleReporter::ReportRuns(runs);
    }
};

struct Ratio {
    std::string name;
    std::vector<std::string> floors;  // summed
    double target;                    // 0: none
};

std::string at(const char *name, int size) { return std::string(name) + "/" + std::to_string(size); }

bool print_ratios(std::ostream &out, const RatioReporter &reporter) {
    std::vector<Ratio> ratios;
    for (int devices : kListSizes) {
        // A present device costs one pass over the text and one record's
        // parse, not the parse of the whole list.
        const double present = devices >= 1000 ? 0.25 : devices >= 100 ? 0.35 : 0;
        ratios.push_back({at("BM_vxApi_last_device", devices), {at("BM_floor_list", devices)}, present});
        ratios.push_back({at("BM_simdjson_last_device", devices), {at("BM_floor_list", devices)}, 0});
        ratios.push_back({at("BM_vxApi_last_device", devices), {at("BM_simdjson_scalar_last_device", devices)}, 0});
        // An absent MAC costs a search of the text, not a parse.
        const bool large = devices >= 1000;
        ratios.push_back({at("BM_vxApi_absent_mac", devices), {at("BM_floor_list", devices)}, large ? 0.05 : 0});
        ratios.push_back({at("BM_vxApi_absent_mac", devices), {at("BM_floor_fetch_search", devices)}, large ? 1.5 : 0});
        ratios.push_back({at("BM_vxApi_absent_mac_escaped_list", devices), {at("BM_floor_list", devices)}, 0});
        ratios.push_back({at("BM_name_answered_by_list", devices), {at("BM_floor_list", devices)}, present});
        // One fetch of the list a call: the report's id and name share it.
        ratios.push_back(
            {at("BM_info_report", devices), {at("BM_floor_list", devices), at("BM_floor_print_info", devices)}, 0});
    }
    // Lists as other writers write them: the same targets on every shape,
    // beside the parse and beside simdjson's scalar kernel.
    for (const bench::WriterShape &shape : bench::writer_shapes()) {
        for (int devices : kWriterListSizes) {
            const std::string suffix = std::string("/") + shape.name;
            const std::string lookup = at(("BM_writer_last_device" + suffix).c_str(), devices);
            ratios.push_back(
                {lookup, {at(("BM_writer_floor" + suffix).c_str(), devices)}, devices >= 1000 ? 0.20 : 0.30});
            ratios.push_back({lookup, {at(("BM_writer_simdjson_scalar" + suffix).c_str(), devices)}, 1.0});
            ratios.push_back({lookup, {at(("BM_writer_simdjson" + suffix).c_str(), devices)}, 0});
        }
    }
    for (int lines : kStorageLines) {
        ratios.push_back({at("BM_id_scan", lines), {at("BM_floor_pass_512", lines)}, 1.5});
        const std::string list = at("BM_floor_list", kListForStorageCases);
        const std::string search = at("BM_floor_fetch_search", kListForStorageCases);
        const std::string pass_512 = at("BM_floor_pass_512", lines), pass_255 = at("BM_floor_pass_255", lines);
        ratios.push_back({at("BM_name_answered_by_storage", lines), {list, pass_512, pass_255}, 1.5});
        ratios.push_back({at("BM_name_answered_by_storage", lines), {search, pass_512, pass_255}, 1.5});
        const std::string print = at("BM_floor_print_info", kListForStorageCases);
        ratios.push_back({at("BM_info_report_storage_only", lines), {list, pass_512, pass_512, pass_255, print}, 0});
        ratios.push_back(
            {at("BM_info_report_storage_only", lines), {search, pass_512, pass_512, pass_255, print}, 1.5});
    }
    // Hostile text: never above the parse the test replaces, and about the
    // two passes the test makes of a text without the MAC (one search for
    // it, one for a backslash), except on its slowest shape.
    for (const HostileCase &hostile : kHostileCases) {
        const std::string name = std::string("BM_vxApi_absent_mac_") + hostile.name;
        const std::string parse = std::string("BM_floor_list_") + hostile.name;
        const std::string pass = std::string("BM_floor_pass_") + hostile.name;
        // Near misses: the test makes one pass and compares each string.
        const bool slowest = hostile.list == &kPrefixed || hostile.list == &kNearMiss17 ||
                             hostile.list == &kNearMiss128 || hostile.list == &kNearMiss1000;
        ratios.push_back({at(name.c_str(), hostile.mib), {at(parse.c_str(), hostile.mib)}, 1.0});
        ratios.push_back({at(name.c_str(), hostile.mib), {at(pass.c_str(), hostile.mib)}, slowest ? 0 : 2.0});
    }
    for (int mib : kShapeSizes) {
        for (const char *shape : kStorageShapes) {
            const std::string scan = std::string("BM_id_scan_") + shape, pass = std::string("BM_floor_pass_") + shape;
            ratios.push_back(
                {at(scan.c_str(), mib), {at(pass.c_str(), mib)}, std::string(shape) == "short_lines" ? 0.6 : 1.5});
        }
    }
    // check: one parse of the list, one pass over the storage file.
    for (int devices : {1000, 10000})
        ratios.push_back({at("BM_check", devices), {at("BM_floor_check", devices)}, devices >= 10000 ? 3.0 : 0});
    ratios.push_back({"BM_online_report", {"BM_floor_print_online"}, 0});
    // Against the cheapest call there is: the absent MAC of a short list.
    ratios.push_back({"BM_cancel_held", {at("BM_vxApi_absent_mac", 10)}, 0.1});
    ratios.push_back({"BM_online_report", {"BM_floor_print_online", "BM_floor_lease_link"}, 0});

    bool all_met = true;
    out << "\nratio of each case to the floor of its work (measured above, same run, same inputs)\n";
    out << std::left << std::setw(40) << "case" << std::right << std::setw(14) << "case ns" << std::setw(14)
        << "floor ns" << std::setw(9) << "ratio" << std::setw(9) << "target"
        << "   floor\n";
    for (const Ratio &ratio : ratios) {
        const auto found = reporter.nanoseconds.find(ratio.name);
        if (found == reporter.nanoseconds.end()) continue;
        double floor = 0;
        bool complete = true;
        for (const std::string &part : ratio.floors) {
            const auto part_found = reporter.nanoseconds.find(part);
            if (part_found == reporter.nanoseconds.end()) complete = false;
            else floor += part_found->second;
        }
        if (!complete) continue;
        const double value = found->second / floor;
        std::string label;
        for (const std::string &part : ratio.floors) label += (label.empty() ? "" : " + ") + part;
        out << std::left << std::setw(40) << ratio.name << std::right << std::fixed << std::setprecision(0)
            << std::setw(14) << found->second << std::setw(14) << floor << std::setprecision(3) << std::setw(9)
            << value;
        if (ratio.target > 0) {
            out << std::setw(9) << ratio.target << (value <= ratio.target ? "" : "  over target");
            all_met = all_met && value <= ratio.target;
        } else {
            out << std::setw(9) << "-";
        }
        out << "   " << label << "\n";
    }
    // A case's growth against its floor's in the same run: a text that
    // leaves the cache slows the floor as much (the figures of 11x and
    // more that a fixed target saw were the floors' own).
    const auto growth_of = [&](const std::string &name) {
        const auto small = reporter.nanoseconds.find(at(name.c_str(), 1000));
        const auto large = reporter.nanoseconds.find(at(name.c_str(), 10000));
        return small == reporter.nanoseconds.end() || large == reporter.nanoseconds.end()
                   ? 0.0
                   : large->second / small->second;
    };
    out << "\ngrowth from 1,000 to 10,000 devices, beside the floor's (target for the cases: at most 1.1 times it)\n";
    struct Growth {
        const char *name, *floor;  // no floor: shown, no target
    };
    const Growth growths[] = {{"BM_vxApi_last_device", "BM_floor_list"},
                              {"BM_vxApi_absent_mac", "BM_floor_fetch_search"},
                              {"BM_name_answered_by_list", "BM_floor_list"},
                              {"BM_info_report", "BM_floor_list"},
                              {"BM_walk_to_last_device", nullptr},
                              {"BM_simdjson_last_device", nullptr},
                              {"BM_floor_list", nullptr},
                              {"BM_floor_fetch_search", nullptr}};
    for (const Growth &row : growths) {
        const double growth = growth_of(row.name);
        if (growth == 0) continue;
        out << std::left << std::setw(40) << row.name << std::right << std::setprecision(2) << std::setw(8) << growth
            << "x";
        const double floor = row.floor != nullptr ? growth_of(row.floor) : 0;
        if (floor == 0) {
            out << "  (no target)\n";
            continue;
        }
        const double relative = growth / floor;
        out << std::setw(8) << relative << " of " << row.floor << (relative <= 1.1 ? "" : "  over target") << "\n";
        all_met = all_met && relative <= 1.1;
    }
    out << "\ngrowth from 1,000 to 10,000 devices of the lookup beside the parse's, on every writer's list "
           "(target: at most 1.1 times the parse's)\n";
    for (const bench::WriterShape &shape : bench::writer_shapes()) {
        const std::string suffix = std::string("/") + shape.name;
        const double lookup = growth_of("BM_writer_last_device" + suffix),
                     parse = growth_of("BM_writer_floor" + suffix);
        if (lookup == 0 || parse == 0) continue;
        const double relative = lookup / parse;
        out << std::left << std::setw(40) << shape.name << std::right << std::setprecision(2) << std::setw(8) << lookup
            << "x lookup" << std::setw(8) << parse << "x parse" << std::setw(8) << relative
            << (relative <= 1.1 ? "" : "  over target") << "\n";
        all_met = all_met && relative <= 1.1;
    }
    return all_met;
}

// The heap the agent's current text takes, and the tree its parse builds.
struct TextAndTree {
    std::size_t text, tree;
};
TextAndTree text_and_tree() {
    char *text = nullptr;
    bench::start_counting();
    vx_box_get_devices(0, &text);
    const std::size_t text_bytes = bench::live_bytes();
    cJSON *tree = cJSON_Parse(text);
    const std::size_t tree_bytes = bench::live_bytes() - text_bytes;
    bench::stop_counting();
    cJSON_Delete(tree);
    std::free(text);
    return {text_bytes, tree_bytes};
}

// Peak heap of one lookup for the last device, beside the agent's text,
// which no lookup can do without, and the tree a parse of it builds.
constexpr double kPeakHeapTarget = 1.2;  // times the text

bool print_peak_heap(std::ostream &out) {
    out << "\npeak heap of one get_device_info_from_vxApi for the last device (target: at most " << kPeakHeapTarget
        << " times the text)\n";
    out << std::left << std::setw(10) << "devices" << std::right << std::setw(12) << "peak" << std::setw(12) << "text"
        << std::setw(12) << "tree" << std::setw(9) << "ratio"
        << "\n";
    bool met = true;
    for (int devices : kListSizes) {
        use_list(devices);
        const std::string mac = bench::mac_of(devices - 1);
        const TextAndTree sizes = text_and_tree();
        const std::size_t text_bytes = sizes.text, tree_bytes = sizes.tree;

        char dst[64];
        bench::start_counting();
        get_device_info_from_vxApi(mac.c_str(), dst, sizeof dst, "display_name");
        const std::size_t peak = bench::peak_bytes();
        bench::stop_counting();
        const double ratio = static_cast<double>(peak) / static_cast<double>(text_bytes);
        const bool counts = devices >= 100;  // ten records weigh little beside the allocator's bookkeeping
        met = met && (!counts || ratio <= kPeakHeapTarget);
        out << std::left << std::setw(10) << devices << std::right << std::setw(12) << peak << std::setw(12)
            << text_bytes << std::setw(12) << tree_bytes << std::setprecision(3) << std::setw(9) << ratio
            << (counts && ratio > kPeakHeapTarget ? "  over target" : "") << "\n";
    }
    out << "\nthe same on every writer's list of 10,000 devices\n";
    for (const bench::WriterShape &shape : bench::writer_shapes()) {
        current_list = &writer_list_of(shape.name, 10000);
        if (current_list->empty()) continue;
        const std::string mac = bench::mac_of(10000 - 1);
        const TextAndTree sizes = text_and_tree();
        char dst[64];
        bench::start_counting();
        get_device_info_from_vxApi(mac.c_str(), dst, sizeof dst, "display_name");
        const std::size_t peak = bench::peak_bytes();
        bench::stop_counting();
        const double ratio = static_cast<double>(peak) / static_cast<double>(sizes.text);
        met = met && ratio <= kPeakHeapTarget;
        out << std::left << std::setw(16) << shape.name << std::right << std::setw(12) << peak << std::setw(12)
            << sizes.text << std::setw(12) << sizes.tree << std::setprecision(3) << std::setw(9) << ratio
            << (ratio > kPeakHeapTarget ? "  over target" : "") << "\n";
    }
    return met;
}

void register_all() {
    for (int devices : kListSizes) {
        benchmark::RegisterBenchmark("BM_floor_list", BM_floor_list)->Arg(devices);
        benchmark::RegisterBenchmark("BM_vxApi_last_device", BM_vxApi_last_device)->Arg(devices);
#ifdef SELVAR_BENCH_SIMDJSON
        benchmark::RegisterBenchmark("BM_simdjson_last_device", BM_simdjson_last_device)->Arg(devices);
        benchmark::RegisterBenchmark("BM_simdjson_scalar_last_device", BM_simdjson_scalar_last_device)->Arg(devices);
#endif
        benchmark::RegisterBenchmark("BM_floor_fetch_search", BM_floor_fetch_search)->Arg(devices);
        benchmark::RegisterBenchmark("BM_vxApi_absent_mac", BM_vxApi_absent_mac)->Arg(devices);
        benchmark::RegisterBenchmark("BM_vxApi_absent_mac_escaped_list", BM_vxApi_absent_mac_escaped_list)
            ->Arg(devices);
        benchmark::RegisterBenchmark("BM_walk_to_last_device", BM_walk_to_last_device)->Arg(devices);
        benchmark::RegisterBenchmark("BM_name_answered_by_list", BM_name_answered_by_list)->Arg(devices);
        benchmark::RegisterBenchmark("BM_floor_print_info", BM_floor_print_info)->Arg(devices);
        benchmark::RegisterBenchmark("BM_info_report", BM_info_report)->Arg(devices);
    }
    for (const bench::WriterShape &shape : bench::writer_shapes()) {
        for (int devices : kWriterListSizes) {
            const std::string suffix = std::string("/") + shape.name;
            benchmark::RegisterBenchmark(("BM_writer_floor" + suffix).c_str(), BM_writer_floor, shape.name)
                ->Arg(devices);
            benchmark::RegisterBenchmark(("BM_writer_last_device" + suffix).c_str(), BM_writer_last_device, shape.name)
                ->Arg(devices);
#ifdef SELVAR_BENCH_SIMDJSON
            benchmark::RegisterBenchmark(("BM_writer_simdjson" + suffix).c_str(), BM_writer_simdjson, shape.name)
                ->Arg(devices);
            benchmark::RegisterBenchmark(("BM_writer_simdjson_scalar" + suffix).c_str(), BM_writer_simdjson_scalar,
                                         shape.name)
                ->Arg(devices);
#endif
        }
    }
    for (int lines : kStorageLines) {
        benchmark::RegisterBenchmark("BM_floor_pass_512", BM_floor_pass_512)->Arg(lines);
        benchmark::RegisterBenchmark("BM_id_scan", BM_id_scan)->Arg(lines);
        benchmark::RegisterBenchmark("BM_floor_pass_255", BM_floor_pass_255)->Arg(lines);
        benchmark::RegisterBenchmark("BM_name_answered_by_storage", BM_name_answered_by_storage)->Arg(lines);
        benchmark::RegisterBenchmark("BM_info_report_storage_only", BM_info_report_storage_only)->Arg(lines);
    }
    for (const HostileCase &hostile : kHostileCases) {
        const HostileList &list = *hostile.list;
        benchmark::RegisterBenchmark((std::string("BM_vxApi_absent_mac_") + hostile.name).c_str(),
                                     absent_in_hostile_list, list)
            ->Arg(hostile.mib);
        benchmark::RegisterBenchmark((std::string("BM_floor_list_") + hostile.name).c_str(), hostile_list_floor, list,
                                     fetch_and_parse)
            ->Arg(hostile.mib);
        benchmark::RegisterBenchmark((std::string("BM_floor_pass_") + hostile.name).c_str(), hostile_list_floor, list,
                                     fetch_and_pass)
            ->Arg(hostile.mib);
    }
    for (int mib : kShapeSizes) {
        for (const char *shape : kStorageShapes) {
            benchmark::RegisterBenchmark((std::string("BM_id_scan_") + shape).c_str(), id_scan_of_shape, shape)
                ->Arg(mib);
            benchmark::RegisterBenchmark((std::string("BM_floor_pass_") + shape).c_str(), pass_of_shape, shape)
                ->Arg(mib);
        }
    }
    for (int devices : {1000, 10000}) {
        benchmark::RegisterBenchmark("BM_floor_check", BM_floor_check)->Arg(devices);
        benchmark::RegisterBenchmark("BM_check", BM_check)->Arg(devices);
    }
    benchmark::RegisterBenchmark("BM_floor_print_online", BM_floor_print_online);
    benchmark::RegisterBenchmark("BM_floor_lease_link", BM_floor_lease_link);
    benchmark::RegisterBenchmark("BM_online_report", BM_online_report);
    benchmark::RegisterBenchmark("BM_cancel_held", BM_cancel_held);
}

}  // namespace

// Peak heap of selvarctl check beside the list's text and the storage
// file's size. check builds no tree of the list: one record's at a time,
// an entry per MAC, id line and device id. Beyond the agent's text, which
// a lookup holds too, its peak is held to 1.5 times the text and the file.
void print_check_heap(std::ostream &out) {
    out << "\npeak heap of selvarctl check beside a lookup's (the agent's text), against 1.5 x (text + file)\n";
    out << std::left << std::setw(10) << "devices" << std::right << std::setw(12) << "peak" << std::setw(12) << "text"
        << std::setw(12) << "tree" << std::setw(14) << "file bytes" << std::setw(14) << "peak - text" << std::setw(10)
        << "ratio"
        << "\n";
    for (int devices : {1000, 10000}) {
        use_router(devices);
        const TextAndTree sizes = text_and_tree();
        const std::size_t text_bytes = sizes.text, tree_bytes = sizes.tree;
        struct stat status;
        const long file_bytes = stat(kStorageFile, &status) == 0 ? static_cast<long>(status.st_size) : -1;
        bench::start_counting();
        check_once();
        const std::size_t peak = bench::peak_bytes();
        bench::stop_counting();
        const long beyond = static_cast<long>(peak) - static_cast<long>(text_bytes);
        out << std::left << std::setw(10) << devices << std::right << std::setw(12) << peak << std::setw(12)
            << text_bytes << std::setw(12) << tree_bytes << std::setw(14) << file_bytes << std::setw(14) << beyond
            << std::setw(10) << std::fixed << std::setprecision(3)
            << static_cast<double>(beyond) / static_cast<double>(static_cast<long>(text_bytes) + file_bytes) << "\n";
    }
}

int main(int argc, char **argv) {
    // The library's diagnostic lines go to /dev/null; the tables to the
    // terminal, through a copy of standard output.
    std::fflush(stdout);
    const int terminal = dup(STDOUT_FILENO);
    const int null = open("/dev/null", O_WRONLY);
    dup2(null, STDOUT_FILENO);
    close(null);
    std::ofstream out("/dev/fd/" + std::to_string(terminal));

    mkdir("/opt/vorlex", 0755);
    mkdir("/opt/vorlex/etc", 0755);
    mkdir("/opt/vorlex/bin", 0755);
    unlink("/opt/vorlex/bin/vxleases");
    if (symlink("vxleases-ov", "/opt/vorlex/bin/vxleases") != 0) return 1;

    // A daemon in a locale of its own reads the lists there: the cases run
    // in the environment's locale (LC_ALL=de_DE.UTF-8 bench), C without one.
    std::setlocale(LC_ALL, "");
    benchmark::Initialize(&argc, argv);
    register_all();
    RatioReporter reporter;
    reporter.SetOutputStream(&out);
    reporter.SetErrorStream(&out);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const bool ratios_met = print_ratios(out, reporter);
    const bool met = print_peak_heap(out) && ratios_met;
    print_check_heap(out);
    out << (met ? "\nall targets met\n" : "\nsome targets not met\n");
    benchmark::Shutdown();
    return 0;
}
