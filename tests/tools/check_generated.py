#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 the selvar authors
# SPDX-License-Identifier: MIT
"""selvarctl check on a router as large as the biggest: 10,000 devices in
the list and 100,000 lines in the storage file, with a known set of faults
planted. Every planted fault must be found where it was planted, and
nothing else.

    check_generated.py            (SELVARCTL_COMMAND: how to run selvarctl)
"""
import json
import shutil
import sys
import tempfile

from router import LINK, LIST, ROUTER_FED, STORAGE, lay_out, selvarctl

DEVICES = 10000


def mac_of(i):
    return "02:00:00:%02x:%02x:%02x" % (i >> 16, (i >> 8) & 0xFF, i & 0xFF)


def id_of(i):
    return "dev-%05d" % i


def record_of(i):
    return {"did": id_of(i), "display_name": "Device %d" % i, "device_ok": "Linux", "device_type": "Phone",
            "device_manufacturer": "Acme", "device_os_version": "Model %d" % i, "risk": "low",
            "macs": [{"mac": mac_of(i)}]}


def storage_of(i):
    key = "/devices/%s/" % id_of(i)
    return [key + "macs/0=|" + mac_of(i), key + "display_name=|Device %d" % i, key + "device_type=|Phone",
            key + "device_manufacturer=|Acme", key + "device_model=|Model %d" % i, key + "device_os=|Linux",
            key + "first_seen=|1766300000", key + "risk=|low", key + "last_ip=|10.0.%d.%d" % (i >> 8, i & 0xFF),
            key + "group=|home"]


def generate():
    """The list's text, the storage file's lines, and the faults planted:
    (rule, "record N" or "line N")."""
    records = [record_of(i) for i in range(DEVICES)]
    lines = [line for i in range(DEVICES) for line in storage_of(i)]
    planted = set()

    def line_of(text):
        return lines.index(text) + 1

    records[171]["macs"][0]["mac"] = mac_of(171).upper()  # ...:00:ab
    planted.add(("mac-form", "record 171"))
    records[200]["macs"].append({"mac": mac_of(199)})
    planted.add(("mac-shadowed", "record 200"))
    records[300]["did"] = ""
    planted.add(("empty-value", "record 300"))
    del records[400]["device_os_version"]
    records[400]["device_model"] = "Model 400"
    planted.add(("unread-member", "record 400"))
    records[500]["device_type"] = 5
    planted.add(("not-text", "record 500"))
    records[600]["Display_Name"] = "Another name"
    planted.add(("member-twice", "record 600"))
    del records[700]["did"]
    planted.add(("record-without-did", "record 700"))
    records[800]["display_name"] = "n" * 300
    planted.add(("value-cut", "record 800"))
    records[900]["did"] = "dev-x0900"
    planted.add(("id-differs", "record 900"))

    at = line_of("/devices/%s/macs/0=|%s" % (id_of(1000), mac_of(1000)))
    lines[at - 1] = "/devices/%s/macs/0=|%s" % (id_of(1000), mac_of(1000).upper())
    planted.add(("storage-mac-capitals", "line %d" % at))
    at = line_of("/devices/%s/display_name=|Device 1100" % id_of(1100))
    lines[at - 1] += " " + "x" * 300
    planted.add(("storage-long-line", "line %d" % at))
    at = line_of("/devices/%s/group=|home" % id_of(1200))
    lines[at - 1] = "/devices/dev-x1200/macs/0=|" + mac_of(1200)
    planted.add(("storage-id-twice", "line %d" % at))
    # A device only the storage file knows, whose id is the start of ten
    # others' ids; their lines come first.
    at = line_of("/devices/%s/group=|home" % id_of(DEVICES - 1))
    lines[at - 1] = "/devices/dev-0130/macs/0=|02:ff:00:00:00:01"
    lines[at - 2] = "/devices/dev-0130/display_name=|Prefix"
    planted.add(("id-prefix", "line %d" % at))
    return json.dumps(records, indent=1), lines, planted


def place(finding):
    where = finding["where"]
    if "record" in where:
        return "record %d" % where["record"]
    return "line %d" % where["line"] if "line" in where else where.get("path", "")


def main():
    text, lines, planted = generate()
    root = tempfile.mkdtemp(prefix="check-generated-")
    try:
        lay_out(root, {LIST: text, STORAGE: "".join(line + "\n" for line in lines), LINK: ROUTER_FED})
        done = selvarctl(root, ["--json", "check"])
    finally:
        shutil.rmtree(root)
    document = json.loads(done.stdout)
    found = {(f["rule"], place(f)) for f in document["findings"]}
    summary = document["summary"]
    print("%d records, %d MACs, %d storage lines; %d findings" %
          (summary["records"], summary["macs"], summary["storage_lines"], len(document["findings"])))
    failures = []
    if (summary["records"], summary["storage_lines"]) != (DEVICES, len(lines)) or len(lines) != 10 * DEVICES:
        failures.append("read %d records and %d lines" % (summary["records"], summary["storage_lines"]))
    for missed in sorted(planted - found):
        failures.append("planted, not found: %s at %s" % missed)
    for extra in sorted(found - planted):
        failures.append("found, not planted: %s at %s" % extra)
    if len(document["findings"]) != len(found):
        failures.append("a fault was reported more than once")
    if done.returncode != 6:
        failures.append("exit status %d, not 6" % done.returncode)
    for failure in failures:
        print(failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
