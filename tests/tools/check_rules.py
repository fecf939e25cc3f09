#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 the selvar authors
# SPDX-License-Identifier: MIT
"""selvarctl check, rule by rule: for each rule the smallest router that
shows it, the exact findings check prints for it (and no other), and the
library's own answer for the affected device, which must be what the
finding says it is. Every router is laid out in a folder of its own and
read through --root, so the fixed paths are never written.

    check_rules.py [CASE]...     (SELVARCTL_COMMAND: how to run selvarctl)
"""
import json
import shutil
import sys
import tempfile

from router import LINK, LIST, ROUTER_FED, STORAGE, lay_out, selvarctl

MAC = "aa:bb:cc:00:00:01"

# A router with one device that check finds nothing wrong with.
CLEAN = {
    LIST: '[{"did": "d-1", "display_name": "One", "macs": [{"mac": "%s"}]}]\n' % MAC,
    STORAGE: "/devices/d-1/macs/0=|%s\n/devices/d-1/device_manufacturer=|Acme\n" % MAC,
    LINK: ROUTER_FED,
    # The device table and the access control, which some commands read.
    "tmp/devices.json": "[]\n",
    "tmp/ac_mac_list": "",
}


def record(text):
    return "[" + text + "]\n"


def lines(*texts):
    return "".join(t + "\n" for t in texts)


# (name, the files that differ from CLEAN (None: absent), check's exact
# output, then the library's answers: (selvarctl arguments, exit status,
# standard output)).
CASES = [
    ("clean", {},
     "checked 1 record with 1 MAC and 2 storage file lines: no problems found\n",
     [(["id", MAC], 0, "d-1\n"), (["vendor", MAC], 0, "Acme\n")]),

    ("list_unavailable", {LIST: ("directory",)},
     "error: device list: the agent's vx_box_get_devices fails (it returns -1, no text) [list-unavailable]\n"
     "  every lookup answers from the storage file\n"
     "checked 0 records with 0 MACs and 2 storage file lines: 1 error, 0 warnings, 0 notes\n",
     [(["id", MAC, "--from", "list"], 1, ""), (["id", MAC], 0, "d-1\n")]),

    ("list_syntax", {LIST: '[\n  {"did": "d-1", "macs": [{"mac": "%s"}]}\n  {"did": "d-2"}\n]\n' % MAC},
     'error: device list line 3, column 3, byte 61: the list does not parse: cJSON stops here: '
     '"  {\\x22did\\x22: \\x22d-2\\x22}" [list-syntax]\n'
     "  no lookup finds any device in it: every lookup answers from the storage file\n"
     "checked 0 records with 0 MACs and 2 storage file lines: 1 error, 0 warnings, 0 notes\n",
     [(["id", MAC, "--from", "list"], 1, ""), (["id", MAC], 0, "d-1\n")]),

    ("list_root_text", {LIST: '"%s"\n' % MAC},
     "error: device list: the list is text, not an array of records [list-root]\n"
     "  it has no records: every lookup answers from the storage file\n"
     "checked 0 records with 0 MACs and 2 storage file lines: 1 error, 0 warnings, 0 notes\n",
     [(["id", MAC, "--from", "list"], 1, "")]),

    ("list_root_object", {LIST: '{"one": {"did": "d-1", "macs": [{"mac": "%s"}]}}\n' % MAC},
     "note: device list: the list is an object, not an array of records [list-root]\n"
     "  the lookups read the values of its members as the records\n"
     "checked 1 record with 1 MAC and 2 storage file lines: 0 errors, 0 warnings, 1 note\n",
     [(["id", MAC, "--from", "list"], 0, "d-1\n")]),

    ("record_not_object", {LIST: record('[{"did": "d-9", "macs": [{"mac": "%s"}]}]' % MAC)},
     "note: device list record 0 (line 1, column 2, byte 1): the record is an array, not an object "
     "[record-not-object]\n"
     "  no lookup reads it\n"
     "checked 1 record with 0 MACs and 2 storage file lines: 0 errors, 0 warnings, 1 note\n",
     [(["id", MAC, "--from", "list"], 1, "")]),

    ("record_without_macs", {LIST: record('{"did": "d-9", "mac": "%s"}' % MAC)},
     'warning: device list record 0 (line 1, column 2, byte 1, did "d-9"): the record has no "macs" '
     "[record-without-macs]\n"
     '  no lookup finds it: its "did" and attributes are never read\n'
     "checked 1 record with 0 MACs and 2 storage file lines: 0 errors, 1 warning, 0 notes\n",
     [(["id", MAC, "--from", "list"], 1, ""), (["id", MAC], 0, "d-1\n")]),

    ("macs_text", {LIST: record('{"did": "d-9", "macs": "%s"}' % MAC)},
     'warning: device list record 0 (line 1, column 2, byte 1, did "d-9"): "macs" is text, not an array '
     "[macs-not-array]\n"
     "  the record lists no MAC: no lookup finds it\n"
     "checked 1 record with 0 MACs and 2 storage file lines: 0 errors, 1 warning, 0 notes\n",
     [(["id", MAC, "--from", "list"], 1, "")]),

    ("macs_object", {LIST: record('{"did": "d-1", "macs": {"first": {"mac": "%s"}}}' % MAC)},
     'note: device list record 0 (line 1, column 2, byte 1, did "d-1"): "macs" is an object, not an array '
     "[macs-not-array]\n"
     "  the lookups read the values of its members as its elements\n"
     "checked 1 record with 1 MAC and 2 storage file lines: 0 errors, 0 warnings, 1 note\n",
     [(["id", MAC, "--from", "list"], 0, "d-1\n")]),

    ("mac_element", {LIST: record('{"did": "d-9", "macs": [{"mac": ["%s"]}]}' % MAC)},
     'warning: device list record 0 (line 1, column 2, byte 1, did "d-9"): element 0 of "macs" has no '
     '"mac" text: it is an array [mac-element]\n'
     "  it matches no MAC\n"
     "checked 1 record with 0 MACs and 2 storage file lines: 0 errors, 1 warning, 0 notes\n",
     [(["id", MAC, "--from", "list"], 1, "")]),

    ("mac_in_capitals", {LIST: record('{"did": "d-1", "macs": [{"mac": "AA:BB:CC:00:00:01"}]}')},
     'warning: device list record 0 (line 1, column 2, byte 1, did "d-1"): the MAC text "AA:BB:CC:00:00:01" '
     "is not six pairs of small-letter hex digits joined by colons [mac-form]\n"
     "  the list is searched for the MAC text exactly: a lookup of aa:bb:cc:00:00:01, as the library and the "
     "storage file write it, does not find this record\n"
     "checked 1 record with 1 MAC and 2 storage file lines: 0 errors, 1 warning, 0 notes\n",
     [(["id", MAC, "--from", "list"], 1, ""), (["id", "AA:BB:CC:00:00:01", "--from", "list"], 0, "d-1\n")]),

    ("mac_shadowed",
     {LIST: '[{"did": "d-1", "macs": [{"mac": "%s"}]},\n {"did": "d-2", "macs": [{"mac": "%s"}]}]\n' % (MAC, MAC)},
     'warning: device list record 1 (line 2, column 2, byte 58, did "d-2"): the MAC "aa:bb:cc:00:00:01" is '
     'listed by record 0 too (did "d-1") [mac-shadowed]\n'
     "  the first record listing a MAC answers: record 0 answers for aa:bb:cc:00:00:01, and this record is "
     "never read for it\n"
     "checked 2 records with 2 MACs and 2 storage file lines: 0 errors, 1 warning, 0 notes\n",
     [(["id", MAC, "--from", "list"], 0, "d-1\n")]),

    ("member_twice", {LIST: record('{"did": "d-1", "DID": "d-2", "macs": [{"mac": "%s"}]}' % MAC)},
     'warning: device list record 0 (line 1, column 2, byte 1, did "d-1"): "did" is written again as "DID" '
     "with another value [member-twice]\n"
     '  the first one answers; the lookups never read "DID"\n'
     "checked 1 record with 1 MAC and 2 storage file lines: 0 errors, 1 warning, 0 notes\n",
     [(["id", MAC, "--from", "list"], 0, "d-1\n")]),

    ("record_without_did", {LIST: record('{"macs": [{"mac": "%s"}]}' % MAC)},
     "note: device list record 0 (line 1, column 2, byte 1): the record has no \"did\" [record-without-did]\n"
     '  the id lookup takes it as absent: the id comes from the storage file, "d-1" (line 1)\n'
     "checked 1 record with 1 MAC and 2 storage file lines: 0 errors, 0 warnings, 1 note\n",
     [(["id", MAC], 0, "d-1\n")]),

    ("no_id_anywhere", {LIST: record('{"macs": [{"mac": "%s"}]}' % MAC), STORAGE: ""},
     "warning: device list record 0 (line 1, column 2, byte 1): the record has no \"did\" [record-without-did]\n"
     "  the storage file gives aa:bb:cc:00:00:01 no id either: the device-info report sends an empty "
     '"device_id", and no attribute is read from the storage file\n'
     "checked 1 record with 1 MAC and 0 storage file lines: 0 errors, 1 warning, 0 notes\n",
     [(["id", MAC], 1, "")]),

    ("empty_did_and_name", {LIST: record('{"did": "", "display_name": "", "macs": [{"mac": "%s"}]}' % MAC),
                            STORAGE: lines("/devices/d-1/macs/0=|" + MAC, "/devices/d-1/display_name=|One",
                                           "/devices/d-1/device_manufacturer=|Brother")},
     'warning: device list record 0 (line 1, column 2, byte 1, did ""): "did" is the empty text [empty-value]\n'
     '  the id lookup answers it, empty, and never asks the storage file (which gives "d-1"): the device-info '
     'report sends an empty "device_id", and no attribute is read from the storage file\n'
     'warning: device list record 0 (line 1, column 2, byte 1, did ""): "display_name" is the empty text '
     "[empty-value]\n"
     '  the lookup answers it, empty, and never reads the storage file\'s "display_name=" (line 2)\n'
     "checked 1 record with 1 MAC and 3 storage file lines: 0 errors, 2 warnings, 0 notes\n",
     [(["id", MAC], 1, ""), (["id", MAC, "--from", "storage"], 0, "d-1\n"), (["name", MAC], 1, ""),
      (["vendor", MAC], 1, ""), (["vendor", MAC, "--from", "storage"], 1, "")]),

    ("not_text", {LIST: record('{"did": "d-1", "device_manufacturer": 7, "macs": [{"mac": "%s"}]}' % MAC)},
     'warning: device list record 0 (line 1, column 2, byte 1, did "d-1"): "device_manufacturer" is a number, '
     "not text [not-text]\n"
     '  the lookup takes it as absent and answers the storage file\'s "device_manufacturer=" (line 2)\n'
     "checked 1 record with 1 MAC and 2 storage file lines: 0 errors, 1 warning, 0 notes\n",
     [(["vendor", MAC], 0, "Acme\n")]),

    ("unread_member", {LIST: record('{"did": "d-1", "device_model": "X1", "macs": [{"mac": "%s"}]}' % MAC)},
     'warning: device list record 0 (line 1, column 2, byte 1, did "d-1"): the record has "device_model" but '
     'no "device_os_version" [unread-member]\n'
     '  the model lookup reads "device_os_version", never "device_model": it answers nothing, since the '
     'storage file has no "device_model=" for it\n'
     "checked 1 record with 1 MAC and 2 storage file lines: 0 errors, 1 warning, 0 notes\n",
     [(["model", MAC], 1, "")]),

    ("id_too_long_for_the_report",
     {LIST: record('{"did": "%s", "macs": [{"mac": "%s"}]}' % ("i" * 130, MAC)), STORAGE: ""},
     'warning: device list record 0 (line 1, column 2, byte 1, did "%s"): the id has 130 characters '
     "[value-cut]\n"
     "  the device-info report sends its first 127\n"
     "checked 1 record with 1 MAC and 0 storage file lines: 0 errors, 1 warning, 0 notes\n" % ("i" * 130),
     [(["report", MAC, "--name", "n", "--allowed", "1"], 0, "report:device_id=" + "i" * 127)]),

    ("name_too_long_for_the_report",
     {LIST: record('{"did": "d-1", "display_name": "%s", "macs": [{"mac": "%s"}]}' % ("n" * 300, MAC))},
     'warning: device list record 0 (line 1, column 2, byte 1, did "d-1"): "display_name" has 300 characters '
     "[value-cut]\n"
     "  the device-info report sends its first 255\n"
     "checked 1 record with 1 MAC and 2 storage file lines: 0 errors, 1 warning, 0 notes\n",
     [(["report", MAC, "--allowed", "1"], 0, "report:name=" + "n" * 255)]),

    ("storage_missing", {STORAGE: None},
     "error: storage file /opt/vorlex/etc/storage.data: the storage file is missing [storage-unreadable]\n"
     "  no lookup answers from the storage file\n"
     "checked 1 record with 1 MAC and 0 storage file lines: 1 error, 0 warnings, 0 notes\n",
     []),

    ("storage_not_a_file", {STORAGE: ("directory",)},
     "error: storage file /opt/vorlex/etc/storage.data: the storage file cannot be read: it is not a regular "
     "file [storage-unreadable]\n"
     "  no lookup answers from the storage file\n"
     "checked 1 record with 1 MAC and 0 storage file lines: 1 error, 0 warnings, 0 notes\n",
     [(["vendor", MAC], 1, ""), (["id", MAC, "--from", "storage"], 1, "")]),

    ("storage_mac_in_capitals", {STORAGE: lines("/devices/d-1/macs/0=|AA:BB:CC:00:00:01")},
     'warning: storage file line 1: the id line\'s MAC text "AA:BB:CC:00:00:01" has capital letters '
     "[storage-mac-capitals]\n"
     "  the id scan searches for MACs in small letters: this line gives aa:bb:cc:00:00:01 no id\n"
     "checked 1 record with 1 MAC and 1 storage file line: 0 errors, 1 warning, 0 notes\n",
     [(["id", MAC, "--from", "storage"], 1, "")]),

    ("storage_long_id_line", {STORAGE: lines("/devices/d-1/macs/0=" + "x" * 500 + "|" + MAC)},
     "warning: storage file line 1: the id line has 539 characters, more than the id scan's pieces of 511 "
     "[storage-long-line]\n"
     "  its MAC aa:bb:cc:00:00:01 and its path fall in different pieces: it gives aa:bb:cc:00:00:01 no id\n"
     "checked 1 record with 1 MAC and 1 storage file line: 0 errors, 1 warning, 0 notes\n",
     [(["id", MAC, "--from", "storage"], 1, "")]),

    ("storage_long_attribute_line",
     {STORAGE: lines("/devices/d-1/macs/0=|" + MAC, "/devices/d-1/device_manufacturer=|" + "v" * 300)},
     "warning: storage file line 2: the line has 335 characters, more than the attribute readers' pieces of 254 "
     "[storage-long-line]\n"
     '  its "device_manufacturer=" value is cut to the first 220 of its 301 characters\n'
     "checked 1 record with 1 MAC and 2 storage file lines: 0 errors, 1 warning, 0 notes\n",
     [(["vendor", MAC], 0, "v" * 220 + "\n")]),

    ("storage_key_past_the_piece",
     {STORAGE: lines("/devices/d-1/macs/0=|" + MAC, "/devices/d-1/" + "p" * 250 + "/device_manufacturer=|Acme")},
     "warning: storage file line 2: the line has 290 characters, more than the attribute readers' pieces of 254 "
     "[storage-long-line]\n"
     '  no piece holds "/devices/d-1", "device_manufacturer=" and a "|" together: the line gives no value\n'
     "checked 1 record with 1 MAC and 2 storage file lines: 0 errors, 1 warning, 0 notes\n",
     [(["vendor", MAC], 1, "")]),

    ("storage_id_twice",
     {LIST: "[]\n", STORAGE: lines("/devices/d-1/macs/0=|" + MAC, "/devices/d-2/macs/0=|" + MAC)},
     'warning: storage file line 2: the line gives aa:bb:cc:00:00:01 the id "d-2"; line 1 gave it "d-1" '
     "[storage-id-twice]\n"
     '  the first id line answers: aa:bb:cc:00:00:01\'s id is "d-1", never "d-2"\n'
     "checked 0 records with 0 MACs and 2 storage file lines: 0 errors, 1 warning, 0 notes\n",
     [(["id", MAC], 0, "d-1\n")]),

    ("id_differs", {LIST: record('{"did": "d-7", "macs": [{"mac": "%s"}]}' % MAC)},
     'warning: device list record 0 (line 1, column 2, byte 1, did "d-7"): the storage file gives '
     'aa:bb:cc:00:00:01 the id "d-1" (line 1), the list "d-7" [id-differs]\n'
     '  the list\'s "did" answers: the storage readers look the device\'s attributes up under "d-7", not "d-1"\n'
     "checked 1 record with 1 MAC and 2 storage file lines: 0 errors, 1 warning, 0 notes\n",
     [(["id", MAC], 0, "d-7\n"), (["vendor", MAC], 1, "")]),

    ("id_prefix",
     {LIST: record('{"did": "d-1", "macs": [{"mac": "%s"}]}' % MAC),
      STORAGE: lines("/devices/d-10/macs/0=|aa:bb:cc:00:00:10", "/devices/d-10/device_manufacturer=|Other",
                     "/devices/d-1/macs/0=|" + MAC, "/devices/d-1/device_manufacturer=|Acme")},
     'warning: device list record 0 (line 1, column 2, byte 1, did "d-1"): the id "d-1" is the start of the '
     'id "d-10" [id-prefix]\n'
     '  the storage readers search "/devices/d-1", which the other device\'s lines hold too, and first: this '
     "device answers its device_manufacturer= (line 2)\n"
     "checked 1 record with 1 MAC and 4 storage file lines: 0 errors, 1 warning, 0 notes\n",
     [(["vendor", MAC], 0, "Other\n")]),

    ("storage_long_id",
     {LIST: "[]\n", STORAGE: lines("/devices/" + "i" * 250 + "/macs/0=|" + MAC)},
     "warning: storage file line 1: the id has 250 characters [value-cut]\n"
     "  the device-info report sends its first 127\n"
     "warning: storage file line 1: the id has 250 characters: the attribute readers hold 255 of it and search "
     '"/devices/" and them within pieces of 254 [storage-long-id]\n'
     "  no attribute of this device is read from the storage file\n"
     "checked 0 records with 0 MACs and 1 storage file line: 0 errors, 2 warnings, 0 notes\n",
     [(["id", MAC], 0, "i" * 250 + "\n"), (["vendor", MAC], 1, "")]),

    ("lease_link_elsewhere", {LINK: ("link", "vxleases")},
     'error: lease link /opt/vorlex/bin/vxleases: the link points to "vxleases", not "vxleases-ov" '
     "[lease-link]\n"
     "  the router is not the agent's source of device state: online reports are never sent\n"
     "checked 1 record with 1 MAC and 2 storage file lines: 1 error, 0 warnings, 0 notes\n",
     [(["source-of-truth"], 1, None)]),

    ("lease_link_missing", {LINK: None},
     "error: lease link /opt/vorlex/bin/vxleases: the lease link is missing [lease-link]\n"
     "  the router is not the agent's source of device state: online reports are never sent\n"
     "checked 1 record with 1 MAC and 2 storage file lines: 1 error, 0 warnings, 0 notes\n",
     []),

    ("lease_link_a_file", {LINK: "vxleases-ov\n"},
     "error: lease link /opt/vorlex/bin/vxleases: it is not a link but a file [lease-link]\n"
     "  the router is not the agent's source of device state: online reports are never sent\n"
     "checked 1 record with 1 MAC and 2 storage file lines: 1 error, 0 warnings, 0 notes\n",
     [(["source-of-truth"], 1, None)]),
]


def run(root, arguments):
    done = selvarctl(root, arguments)
    return done.returncode, done.stdout, done.stderr


def check_case(name, changes, expected, answers):
    failures = []
    root = tempfile.mkdtemp(prefix="check-rules-")
    try:
        lay_out(root, {**CLEAN, **changes})
        status, out, err = run(root, ["check"])
        want_status = 6 if ("error:" in expected or "warning:" in expected) else 0
        if out != expected or status != want_status:
            failures.append("check printed (status %d):\n%s%s\nexpected (status %d):\n%s" %
                            (status, out, err, want_status, expected))
        status, out, _ = run(root, ["--json", "check"])
        document = json.loads(out)
        rules = sorted(f["rule"] for f in document["findings"])
        plain_rules = sorted(line.rsplit("[", 1)[1].rstrip("]\n") for line in expected.splitlines()
                             if line.endswith("]") and not line.startswith("  "))
        if rules != plain_rules or document["exit"] != want_status:
            failures.append("--json gave rules %s, exit %s" % (rules, document["exit"]))
        for arguments, want_status, want_out in answers:
            status, out, err = run(root, ["-q"] + arguments)
            if want_out is not None and want_out.startswith("report:"):
                out = "report:%s=%s" % (want_out.split(":", 1)[1].split("=", 1)[0], received(err, want_out))
            if status != want_status or (want_out is not None and out != want_out):
                failures.append("selvarctl %s: status %d, printed %r; expected %d, %r" %
                                (" ".join(arguments), status, out, want_status, want_out))
    finally:
        shutil.rmtree(root)
    return failures


def received(stderr, what):
    """The member named in 'report:MEMBER=...' of the document the agent
    stand-in received, as its message on standard error shows it."""
    member = what.split(":", 1)[1].split("=", 1)[0]
    text = stderr.split("vx_box_set_device_info received:\n", 1)
    if len(text) < 2:
        return None
    document, _ = json.JSONDecoder().raw_decode(text[1])
    return document.get(member)


def main(names):
    failed = 0
    for name, changes, expected, answers in CASES:
        if names and name not in names:
            continue
        failures = check_case(name, changes, expected, answers)
        print("%s %s" % ("FAIL" if failures else "ok  ", name))
        for failure in failures:
            print("    " + failure.replace("\n", "\n    "))
        failed += bool(failures)
    print("%d of %d cases failed" % (failed, len([c for c in CASES if not names or c[0] in names])))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
