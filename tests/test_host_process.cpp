// SPDX-FileCopyrightText: 2026 the selvar authors
// SPDX-License-Identifier: MIT
// The library in a host process that lives as daemons do: one that gives
// cJSON an allocator of its own, and one that cancels its worker threads.
#include "recording.h"
#include "sandbox.h"
#include "selvar.h"

#include <cjson/cJSON.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

const char kListed[] = "aa:bb:cc:dd:ee:01";
const char kStoredOnly[] = "aa:bb:cc:dd:ee:02";

const char kList[] = R"([
  {"did": "id-1", "display_name": "Laptop", "device_ok": "Linux", "device_type": "Laptop",
   "device_manufacturer": "Acme", "device_os_version": "X1", "macs": [{"mac": "aa:bb:cc:dd:ee:01"}]}
])";

const char kStorage[] =
    "/devices/id-2/macs=aa:bb:cc:dd:ee:02\n"
    "/devices/id-2/display_name=|Printer\n"
    "/devices/id-2/device_os=|Firmware 2\n"
    "/devices/id-2/device_type=|Printer\n"
    "/devices/id-2/device_manufacturer=|Brother\n"
    "/devices/id-2/device_model=|HL-1\n";

struct Call {
    const char *what;
    std::function<void()> run;
};
SANDBOX_PRINTS_AS_ITS_NAME(Call)

void into_buffer(const std::function<int(char *, int)> &lookup) {
    char dst[64];
    lookup(dst, sizeof dst);
}

// Every exported function, each report by every road it can take.
std::vector<Call> every_call() {
    std::vector<Call> calls = {
        {"source-of-truth check", [] { selvar_source_of_truth_is_orvanta(sandbox::kLeaseLink); }},
        {"online report", [] { selvar_set_online_status(0, 1); }},
        {"offline report", [] { selvar_set_online_status(0, 0); }},
        {"info report, listed name", [] { update_device_info_to_selvar_portal(kListed, nullptr, 1); }},
        {"info report, stored name", [] { update_device_info_to_selvar_portal(kStoredOnly, nullptr, 0); }},
        {"info report, given name, access control", [] { update_device_info_to_selvar_portal(kListed, "Phone", -1); }},
        {"info report, unknown device", [] { update_device_info_to_selvar_portal("aa:bb:cc:dd:ee:09", nullptr, 1); }},
        {"record of a parsed list",
         [] {
             cJSON *devices = cJSON_Parse(kList);
             get_devJson_obj_by_mac(kListed, devices);
             cJSON_Delete(devices);
         }},
        {"list member",
         [] { into_buffer([](char *d, int l) { return get_device_info_from_vxApi(kListed, d, l, "did"); }); }},
        {"stored id",
         [] {
             const unsigned char octets[6] = {0xaa, 0xbb, 0xcc, 0xdd, 0xee, 0x02};
             char dst[512];
             get_device_id_from_vxStorage(octets, dst);
         }},
    };
    for (const char *mac : {kListed, kStoredOnly}) {
        calls.push_back(
            {"id", [=] { into_buffer([=](char *d, int l) { return get_device_id_from_vxcloud(mac, d, l); }); }});
        for (sandbox::Lookup lookup : sandbox::kStorageReaders)
            calls.push_back(
                {"storage reader", [=] { into_buffer([=](char *d, int l) { return lookup(mac, d, l); }); }});
        for (sandbox::Lookup lookup : sandbox::kLookupsWithFallback)
            calls.push_back(
                {"lookup with fallback", [=] { into_buffer([=](char *d, int l) { return lookup(mac, d, l); }); }});
    }
    return calls;
}

void set_answers() {
    recording::set_device_list(0, kList);
    recording::set_device_value(0, "name", "host-0");
    recording::set_device_value(0, "mac", "AA:BB:CC:DD:EE:01");
    recording::set_device_value(0, "ip", "10.0.0.1");
    recording::set_mac_status(kListed, 0);
}

class HostProcess : public sandbox::Test {
protected:
    void SetUp() override {
        sandbox::Test::SetUp();
        sandbox::make_symlink("vxleases-ov", sandbox::kLeaseLink);
        sandbox::write_file(sandbox::kStorageFile, kStorage);
        set_answers();
    }
};

TEST_F(HostProcess, EveryBlockCJSONMadeGoesBackToCJSONAndTheAgentsListToFree) {
    const sandbox::HeaderedAllocator allocator;
    for (const Call &call : every_call()) {
        SCOPED_TRACE(call.what);
        // Some C libraries' printf leaves its buffer to the first line.
        sandbox::printed_by(call.run);
        EXPECT_EQ(sandbox::HeaderedAllocator::outstanding(), 0) << "cJSON's blocks left after the call";
        EXPECT_EQ(sandbox::HeaderedAllocator::foreign_frees(), 0) << "a block of malloc's given back to cJSON";
    }
    // The reports reached the agent, so their texts were printed and freed.
    EXPECT_EQ(recording::online_documents().size(), 2u);
    EXPECT_EQ(recording::info_documents().size(), 4u);
}

// A worker the host cancels at any moment: a daemon's timed-out lookup.
void look_up_a_stored_name() {
    char name[64];
    get_device_name_from_vxcloud(kStoredOnly, name, sizeof name);
}

void report_a_device() { update_device_info_to_selvar_portal(kStoredOnly, nullptr, 1); }

// A storage file long enough that most cancels arrive while it is read.
std::string long_storage() {
    std::string file;
    for (int i = 0; i < 4000; ++i) file += "/devices/filler-" + std::to_string(i) + "/device_type=|Filler\n";
    return file + kStorage;
}

// The diagnostic lines of hundreds of reports go nowhere while it lives.
class QuietStdout {
public:
    QuietStdout() : saved_(dup(STDOUT_FILENO)) {
        std::fflush(stdout);
        const int null = open("/dev/null", O_WRONLY);
        dup2(null, STDOUT_FILENO);
        close(null);
    }
    ~QuietStdout() {
        std::fflush(stdout);
        dup2(saved_, STDOUT_FILENO);
        close(saved_);
    }
    QuietStdout(const QuietStdout &) = delete;
    QuietStdout &operator=(const QuietStdout &) = delete;

private:
    int saved_;
};

struct Weight {
    int descriptors;
    long heap;
};

// What the process holds with the stand-ins' records forgotten.
Weight weigh() {
    recording::reset();
    set_answers();
    return {sandbox::open_descriptor_count(), sandbox::heap_in_use()};
}

TEST_F(HostProcess, ACancelledCallLeavesNoDescriptorAndNoHeapBehind) {
    sandbox::heap_in_use();  // before the first thread: see its contract
    sandbox::write_file(sandbox::kStorageFile, long_storage());
    Weight before{}, after{};
    {
        const QuietStdout quiet;
        // The first cancels load the unwinder, and stdout takes its buffer.
        sandbox::cancel_while_running(look_up_a_stored_name, 2, 1);
        sandbox::cancel_while_running(report_a_device, 2, 1);
        before = weigh();
        sandbox::cancel_while_running(look_up_a_stored_name, 150, 2);
        sandbox::cancel_while_running(report_a_device, 150, 3);
        after = weigh();
    }
    EXPECT_EQ(after.descriptors, before.descriptors);
    // A call cut short leaks at least the storage reader's 8 KiB block;
    // the C library's own thread bookkeeping moves by a few hundred bytes.
    EXPECT_LT(after.heap - before.heap, 4096) << "bytes of heap in use before: " << before.heap << " (-1: not known)";
    // The files and the agent still answer as before.
    char name[64];
    get_device_name_from_vxcloud(kStoredOnly, name, sizeof name);
    EXPECT_STREQ(name, "Printer\n");
}

}  // namespace
