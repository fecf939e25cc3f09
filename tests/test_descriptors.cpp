// SPDX-FileCopyrightText: 2026 the selvar authors
// SPDX-License-Identifier: MIT
// No path leaves a file descriptor open: counted around every function, on
// the paths that succeed and on those that fail.
#include "recording.h"
#include "sandbox.h"
#include "selvar.h"

#include <cjson/cJSON.h>
#include <sys/stat.h>

#include <functional>
#include <string>
#include <vector>

namespace {

// The same address in two forms: text for the lookups, octets for the storage scan. The settings
// and the parsed list below spell it out again, so a change here has to be made there too.
const char kMac[] = "aa:bb:cc:dd:ee:01";
const unsigned char kOctets[6] = {0xaa, 0xbb, 0xcc, 0xdd, 0xee, 0x01};

// `what` becomes part of the googletest name, so it must be unique and hold only letters, digits
// and underscores. `lay_out` runs inside the test body, once the fixture is set up.
struct Setting {
    const char *what;
    std::function<void()> lay_out;
};
SANDBOX_PRINTS_AS_ITS_NAME(Setting)

void storage_with_the_device() {
    sandbox::write_file(sandbox::kStorageFile,
                        "/devices/id-1/macs=aa:bb:cc:dd:ee:01\n/devices/id-1/display_name=|Laptop\n"
                        "/devices/id-1/device_type=|phone\n");
}

const Setting kSettings[] = {
    {"everything_answers",
     [] {
         recording::
             set_device_list(0, R"([{"did": "id-1", "display_name": "x", "macs": [{"mac": "aa:bb:cc:dd:ee:01"}]}])");
         storage_with_the_device();
         sandbox::make_symlink("vxleases-ov", sandbox::kLeaseLink);
     }},
    {"only_the_storage_file_answers",
     [] {
         recording::set_device_list(0, "[]");
         storage_with_the_device();
         sandbox::make_symlink("vxleases-ov", sandbox::kLeaseLink);
     }},
    {"storage_file_missing_and_agent_failing", [] { recording::set_device_list(-1, "[]"); }},
    {"storage_file_without_the_device",
     [] {
         recording::set_device_list(0, "[]");
         sandbox::write_file(sandbox::kStorageFile, "/devices/id-9/macs=00:00:00:00:00:00\n");
     }},
    {"directory_in_place_of_the_files",
     [] {
         // The fetch reports success but its text is no JSON, so the path on which parsing fails
         // is counted too.
         recording::set_device_list(0, "not json");
         // On Linux a directory can be opened for reading and fails only at the read, so a
         // descriptor may already be held when the error comes.
         mkdir(sandbox::kStorageFile, 0755);
         mkdir(sandbox::kLeaseLink, 0755);
     }},
    {"fifo_in_place_of_the_storage_file",
     [] {
         recording::set_device_list(0, R"([{"did": "id-1", "macs": [{"mac": "aa:bb:cc:dd:ee:01"}]}])");
         // Opening a FIFO for reading waits for a writer unless O_NONBLOCK is given, and no writer
         // comes here: a call that waited would hang the test.
         mkfifo(sandbox::kStorageFile, 0644);
         sandbox::make_symlink("vxleases", sandbox::kLeaseLink);
     }},
};

std::vector<std::pair<const char *, std::function<void()>>> every_function() {
    using Lookup = int (*)(const char *, char *, int);
    std::vector<std::pair<const char *, std::function<void()>>> calls = {
        {"selvar_source_of_truth_is_orvanta", [] { selvar_source_of_truth_is_orvanta(sandbox::kLeaseLink); }},
        {"selvar_set_online_status", [] { selvar_set_online_status(1, 1); }},
        {"update_device_info_to_selvar_portal", [] { update_device_info_to_selvar_portal(kMac, nullptr, -1); }},
        {"get_devJson_obj_by_mac",
         [] {
             cJSON *devices = cJSON_Parse(R"([{"macs": [{"mac": "aa:bb:cc:dd:ee:01"}]}])");
             get_devJson_obj_by_mac(kMac, devices);
             cJSON_Delete(devices);
         }},
        {"get_device_info_from_vxApi",
         [] {
             char d[32];
             get_device_info_from_vxApi(kMac, d, sizeof d, "did");
         }},
        {"get_device_id_from_vxStorage",
         [] {
             char d[512];
             get_device_id_from_vxStorage(kOctets, d);
         }},
        {"get_device_id_from_vxcloud",
         [] {
             char d[32] = "";
             get_device_id_from_vxcloud(kMac, d, sizeof d);
         }},
    };
    const std::pair<const char *, Lookup> lookups[] = {
        {"get_device_vendor_from_vxStorage", get_device_vendor_from_vxStorage},
        {"get_device_model_from_vxStorage", get_device_model_from_vxStorage},
        {"get_device_type_from_vxStorage", get_device_type_from_vxStorage},
        {"get_device_name_from_vxStorage", get_device_name_from_vxStorage},
        {"get_device_os_from_vxStorage", get_device_os_from_vxStorage},
        {"get_device_vendor_from_vxcloud", get_device_vendor_from_vxcloud},
        {"get_device_model_from_vxcloud", get_device_model_from_vxcloud},
        {"get_device_type_from_vxcloud", get_device_type_from_vxcloud},
        {"get_device_name_from_vxcloud", get_device_name_from_vxcloud},
        {"get_device_os_from_vxcloud", get_device_os_from_vxcloud},
    };
    for (const auto &lookup : lookups) {
        const Lookup function = lookup.second;
        calls.emplace_back(lookup.first, [function] {
            char d[32];
            function(kMac, d, sizeof d);
        });
    }
    return calls;
}

class Descriptors : public sandbox::Test, public ::testing::WithParamInterface<Setting> {};

TEST_P(Descriptors, NoFunctionLeavesOneOpen) {
    GetParam().lay_out();
    const auto calls = every_function();
    ASSERT_EQ(calls.size(), 17u);
    for (const auto &call : calls) {
        SCOPED_TRACE(call.first);
        // Counted afresh before each call, so a leak is charged to the function that caused it and
        // does not shift the counts of later ones. printed_by runs between the two counts, so
        // whatever it opens itself must be closed again when it returns.
        const int before = sandbox::open_descriptor_count();
        sandbox::printed_by(call.second);
        EXPECT_EQ(sandbox::open_descriptor_count(), before);
    }
}

INSTANTIATE_TEST_SUITE_P(Settings, Descriptors, ::testing::ValuesIn(kSettings),
                         [](const ::testing::TestParamInfo<Setting> &info) { return std::string(info.param.what); });

}  // namespace
