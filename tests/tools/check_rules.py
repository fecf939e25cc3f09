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


def passed_over_id_line(name, id_line, reason):
    """A case: the device's record has no "did" and its only id line is one
    the id scan passes over for `reason`, so neither source gives it an id
    and no attribute comes from the storage file."""
    return ("storage_id_line_" + name,
            {LIST: record('{"display_name": "One", "macs": [{"mac": "%s"}]}' % MAC),
             STORAGE: id_line + "\n/devices/d-1/device_manufacturer=|Acme\n"},
            "DIR/opt/vorlex/etc/storage.data:1:1: warning: device %s: %s [storage-passed-over]\n"
            "  the id scan passes over the line: it gives %s no id\n"
            'DIR/opt/vorlex/etc/device_list.json:1:2: warning: device %s: record 0: the record has no "did" [no-id]\n'
            '  the storage file gives %s no id either: the device-info report sends an empty "device_id", and no '
            "attribute is read from the storage file\n"
            "checked 1 record with 1 MAC and 2 storage file lines: 0 errors, 2 warnings, 0 notes\n"
            "  no-id                  warning 1\n"
            "  storage-passed-over    warning 1\n" % (MAC, reason, MAC, MAC, MAC),
            [(["id", MAC, "--from", "storage"], 1, ""), (["vendor", MAC], 1, "")])


# (name, the files that differ from CLEAN (None: absent), check's exact
# output, then the library's answers: (selvarctl arguments, exit status,
# standard output)).
CASES = [
    ("clean", {},
     'checked 1 record with 1 MAC and 2 storage file lines: no problems found\n',
     [(["id", MAC], 0, "d-1\n"), (["vendor", MAC], 0, "Acme\n")]),

    ("list_unavailable", {LIST: ("directory",)},
     "DIR/opt/vorlex/etc/device_list.json: error: the agent's vx_box_get_devices fails (it returns -1, no text) [list-unavailable]\n"
     '  every lookup answers from the storage file\n'
     'checked 0 records with 0 MACs and 2 storage file lines: 1 error, 0 warnings, 0 notes\n'
     '  list-unavailable       error   1\n',
     [(["id", MAC, "--from", "list"], 1, ""), (["id", MAC], 0, "d-1\n")]),

    ("list_syntax", {LIST: '[\n  {"did": "d-1", "macs": [{"mac": "%s"}]}\n  {"did": "d-2"}\n]\n' % MAC},
     'DIR/opt/vorlex/etc/device_list.json:3:3: error: the list does not parse: cJSON stops here: "  {\\x22did\\x22: \\x22d-2\\x22}" [list-syntax]\n'
     '  no lookup finds any device in it: every lookup answers from the storage file\n'
     'checked 0 records with 0 MACs and 2 storage file lines: 1 error, 0 warnings, 0 notes\n'
     '  list-syntax            error   1\n',
     [(["id", MAC, "--from", "list"], 1, ""), (["id", MAC], 0, "d-1\n")]),

    ("list_root_text", {LIST: '"%s"\n' % MAC},
     'DIR/opt/vorlex/etc/device_list.json: error: the list is text, not an array of records [list-root]\n'
     '  it has no records: every lookup answers from the storage file\n'
     'checked 0 records with 0 MACs and 2 storage file lines: 1 error, 0 warnings, 0 notes\n'
     '  list-root              error   1\n',
     [(["id", MAC, "--from", "list"], 1, "")]),

    ("list_root_object", {LIST: '{"one": {"did": "d-1", "macs": [{"mac": "%s"}]}}\n' % MAC},
     'DIR/opt/vorlex/etc/device_list.json: note: the list is an object, not an array of records [list-object-root]\n'
     '  the lookups read the values of its members as the records\n'
     'checked 1 record with 1 MAC and 2 storage file lines: 0 errors, 0 warnings, 1 note\n'
     '  list-object-root       note    1\n',
     [(["id", MAC, "--from", "list"], 0, "d-1\n")]),

    ("record_not_object", {LIST: record('[{"did": "d-9", "macs": [{"mac": "%s"}]}]' % MAC)},
     'DIR/opt/vorlex/etc/device_list.json:1:2: note: record 0: the record is an array, not an object [record-not-object]\n'
     '  no lookup reads it\n'
     "DIR/opt/vorlex/etc/device_list.json: error: none of the list's 1 record lists a MAC [list-no-devices]\n"
     '  no lookup finds any device in it: every lookup answers from the storage file\n'
     'checked 1 record with 0 MACs and 2 storage file lines: 1 error, 0 warnings, 1 note\n'
     '  list-no-devices        error   1\n'
     '  record-not-object      note    1\n',
     [(["id", MAC, "--from", "list"], 1, "")]),

    ("record_without_macs", {LIST: record('{"did": "d-9", "mac": "%s"}' % MAC)},
     'DIR/opt/vorlex/etc/device_list.json:1:2: warning: record 0 (did "d-9"): the record has no "macs" [record-without-macs]\n'
     '  no lookup finds it: its "did" and attributes are never read\n'
     "DIR/opt/vorlex/etc/device_list.json: error: none of the list's 1 record lists a MAC [list-no-devices]\n"
     '  no lookup finds any device in it: every lookup answers from the storage file\n'
     'checked 1 record with 0 MACs and 2 storage file lines: 1 error, 1 warning, 0 notes\n'
     '  list-no-devices        error   1\n'
     '  record-without-macs    warning 1\n',
     [(["id", MAC, "--from", "list"], 1, ""), (["id", MAC], 0, "d-1\n")]),

    ("macs_text", {LIST: record('{"did": "d-9", "macs": "%s"}' % MAC)},
     'DIR/opt/vorlex/etc/device_list.json:1:2: warning: record 0 (did "d-9"): "macs" is text, not an array [macs-not-array]\n'
     '  the record lists no MAC: no lookup finds it\n'
     "DIR/opt/vorlex/etc/device_list.json: error: none of the list's 1 record lists a MAC [list-no-devices]\n"
     '  no lookup finds any device in it: every lookup answers from the storage file\n'
     'checked 1 record with 0 MACs and 2 storage file lines: 1 error, 1 warning, 0 notes\n'
     '  list-no-devices        error   1\n'
     '  macs-not-array         warning 1\n',
     [(["id", MAC, "--from", "list"], 1, "")]),

    ("macs_object", {LIST: record('{"did": "d-1", "macs": {"first": {"mac": "%s"}}}' % MAC)},
     'DIR/opt/vorlex/etc/device_list.json:1:2: note: record 0 (did "d-1"): "macs" is an object, not an array [macs-object]\n'
     '  the lookups read the values of its members as its elements\n'
     'checked 1 record with 1 MAC and 2 storage file lines: 0 errors, 0 warnings, 1 note\n'
     '  macs-object            note    1\n',
     [(["id", MAC, "--from", "list"], 0, "d-1\n")]),

    ("mac_element", {LIST: record('{"did": "d-9", "macs": [{"mac": ["%s"]}]}' % MAC)},
     'DIR/opt/vorlex/etc/device_list.json:1:2: warning: record 0 (did "d-9"): element 0 of "macs" has no "mac" text: it is an array [mac-element]\n'
     '  it matches no MAC\n'
     "DIR/opt/vorlex/etc/device_list.json: error: none of the list's 1 record lists a MAC [list-no-devices]\n"
     '  no lookup finds any device in it: every lookup answers from the storage file\n'
     'checked 1 record with 0 MACs and 2 storage file lines: 1 error, 1 warning, 0 notes\n'
     '  list-no-devices        error   1\n'
     '  mac-element            warning 1\n',
     [(["id", MAC, "--from", "list"], 1, "")]),

    ("mac_in_capitals", {LIST: record('{"did": "d-1", "macs": [{"mac": "AA:BB:CC:00:00:01"}]}')},
     'DIR/opt/vorlex/etc/device_list.json:1:2: warning: record 0 (did "d-1"): the MAC text "AA:BB:CC:00:00:01" is not six pairs of small-letter hex digits joined by colons [mac-form]\n'
     '  the list is searched for the MAC text exactly: a lookup of aa:bb:cc:00:00:01, as the library and the storage file write it, does not find this record\n'
     'checked 1 record with 1 MAC and 2 storage file lines: 0 errors, 1 warning, 0 notes\n'
     '  mac-form               warning 1\n',
     [(["id", MAC, "--from", "list"], 1, ""), (["id", "AA:BB:CC:00:00:01", "--from", "list"], 0, "d-1\n")]),

    ("mac_shadowed",
     {LIST: '[{"did": "d-1", "macs": [{"mac": "%s"}]},\n {"did": "d-2", "macs": [{"mac": "%s"}]}]\n' % (MAC, MAC)},
     'DIR/opt/vorlex/etc/device_list.json:2:2: warning: device aa:bb:cc:00:00:01: record 1 (did "d-2"): the MAC "aa:bb:cc:00:00:01" is listed by record 0 too (did "d-1") [mac-shadowed]\n'
     '  the first record listing a MAC answers: record 0 answers for aa:bb:cc:00:00:01, and this record is never read for it\n'
     'checked 2 records with 2 MACs and 2 storage file lines: 0 errors, 1 warning, 0 notes\n'
     '  mac-shadowed           warning 1\n',
     [(["id", MAC, "--from", "list"], 0, "d-1\n")]),

    ("member_twice", {LIST: record('{"did": "d-1", "DID": "d-2", "macs": [{"mac": "%s"}]}' % MAC)},
     'DIR/opt/vorlex/etc/device_list.json:1:2: warning: record 0 (did "d-1"): "did" is written again as "DID" [member-twice]\n'
     '  the first one answers; the lookups never read "DID", which holds another value\n'
     'checked 1 record with 1 MAC and 2 storage file lines: 0 errors, 1 warning, 0 notes\n'
     '  member-twice           warning 1\n',
     [(["id", MAC, "--from", "list"], 0, "d-1\n")]),

    ("record_without_did", {LIST: record('{"macs": [{"mac": "%s"}]}' % MAC)},
     'DIR/opt/vorlex/etc/device_list.json:1:2: note: device aa:bb:cc:00:00:01: record 0: the record has no "did" [record-without-did]\n'
     '  the id lookup takes it as absent: the id comes from the storage file, "d-1" (line 1)\n'
     'checked 1 record with 1 MAC and 2 storage file lines: 0 errors, 0 warnings, 1 note\n'
     '  record-without-did     note    1\n',
     [(["id", MAC], 0, "d-1\n")]),

    ("no_id_anywhere", {LIST: record('{"macs": [{"mac": "%s"}]}' % MAC), STORAGE: ""},
     'DIR/opt/vorlex/etc/device_list.json:1:2: warning: device aa:bb:cc:00:00:01: record 0: the record has no "did" [no-id]\n'
     '  the storage file gives aa:bb:cc:00:00:01 no id either: the device-info report sends an empty "device_id", and no attribute is read from the storage file\n'
     'checked 1 record with 1 MAC and 0 storage file lines: 0 errors, 1 warning, 0 notes\n'
     '  no-id                  warning 1\n',
     [(["id", MAC], 1, "")]),

    ("empty_did_and_name", {LIST: record('{"did": "", "display_name": "", "macs": [{"mac": "%s"}]}' % MAC),
                            STORAGE: lines("/devices/d-1/macs/0=|" + MAC, "/devices/d-1/display_name=|One",
                                           "/devices/d-1/device_manufacturer=|Brother")},
     'DIR/opt/vorlex/etc/device_list.json:1:2: warning: device aa:bb:cc:00:00:01: record 0 (did ""): "did" is the empty text [empty-value]\n'
     '  the id lookup answers it, empty, and never asks the storage file (which gives "d-1"): the device-info report sends an empty "device_id", and no attribute is read from the storage file\n'
     'DIR/opt/vorlex/etc/device_list.json:1:2: warning: device aa:bb:cc:00:00:01: record 0 (did ""): "display_name" is the empty text [empty-value]\n'
     '  the lookup answers it, empty, and never reads the storage file\'s "display_name=" (line 2)\n'
     'checked 1 record with 1 MAC and 3 storage file lines: 0 errors, 2 warnings, 0 notes\n'
     '  empty-value            warning 2\n',
     [(["id", MAC], 1, ""), (["id", MAC, "--from", "storage"], 0, "d-1\n"), (["name", MAC], 1, ""),
      (["vendor", MAC], 1, ""), (["vendor", MAC, "--from", "storage"], 1, "")]),

    ("not_text", {LIST: record('{"did": "d-1", "device_manufacturer": 7, "macs": [{"mac": "%s"}]}' % MAC)},
     'DIR/opt/vorlex/etc/device_list.json:1:2: warning: device aa:bb:cc:00:00:01: record 0 (did "d-1"): "device_manufacturer" is a number, not text [not-text]\n'
     '  the lookup takes it as absent and answers the storage file\'s "device_manufacturer=" (line 2)\n'
     'checked 1 record with 1 MAC and 2 storage file lines: 0 errors, 1 warning, 0 notes\n'
     '  not-text               warning 1\n',
     [(["vendor", MAC], 0, "Acme\n")]),

    ("unread_member", {LIST: record('{"did": "d-1", "device_model": "X1", "macs": [{"mac": "%s"}]}' % MAC)},
     'DIR/opt/vorlex/etc/device_list.json:1:2: warning: device aa:bb:cc:00:00:01: record 0 (did "d-1"): the record has "device_model" but no "device_os_version" [unread-member]\n'
     '  the model lookup reads "device_os_version", never "device_model": it answers nothing, since the storage file has no "device_model=" for it\n'
     'checked 1 record with 1 MAC and 2 storage file lines: 0 errors, 1 warning, 0 notes\n'
     '  unread-member          warning 1\n',
     [(["model", MAC], 1, "")]),

    ("id_too_long_for_the_report",
     {LIST: record('{"did": "%s", "macs": [{"mac": "%s"}]}' % ("i" * 130, MAC)), STORAGE: ""},
     'DIR/opt/vorlex/etc/device_list.json:1:2: warning: device aa:bb:cc:00:00:01: record 0 (did "iiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiii"): the id has 130 characters [value-cut]\n'
     '  the device-info report sends its first 127\n'
     'checked 1 record with 1 MAC and 0 storage file lines: 0 errors, 1 warning, 0 notes\n'
     '  value-cut              warning 1\n',
     [(["report", MAC, "--name", "n", "--allowed", "1"], 0, "report:device_id=" + "i" * 127)]),

    ("name_too_long_for_the_report",
     {LIST: record('{"did": "d-1", "display_name": "%s", "macs": [{"mac": "%s"}]}' % ("n" * 300, MAC))},
     'DIR/opt/vorlex/etc/device_list.json:1:2: warning: device aa:bb:cc:00:00:01: record 0 (did "d-1"): "display_name" has 300 characters [value-cut]\n'
     '  the device-info report sends its first 255\n'
     'checked 1 record with 1 MAC and 2 storage file lines: 0 errors, 1 warning, 0 notes\n'
     '  value-cut              warning 1\n',
     [(["report", MAC, "--allowed", "1"], 0, "report:name=" + "n" * 255)]),

    ("storage_missing", {STORAGE: None},
     'DIR/opt/vorlex/etc/storage.data: error: the storage file is missing [storage-unreadable]\n'
     '  no lookup answers from the storage file\n'
     'checked 1 record with 1 MAC and 0 storage file lines: 1 error, 0 warnings, 0 notes\n'
     '  storage-unreadable     error   1\n',
     []),

    ("storage_not_a_file", {STORAGE: ("directory",)},
     'DIR/opt/vorlex/etc/storage.data: error: the storage file cannot be read: it is not a regular file [storage-unreadable]\n'
     '  no lookup answers from the storage file\n'
     'checked 1 record with 1 MAC and 0 storage file lines: 1 error, 0 warnings, 0 notes\n'
     '  storage-unreadable     error   1\n',
     [(["vendor", MAC], 1, ""), (["id", MAC, "--from", "storage"], 1, "")]),

    ("storage_mac_in_capitals", {STORAGE: lines("/devices/d-1/macs/0=|AA:BB:CC:00:00:01")},
     'DIR/opt/vorlex/etc/storage.data:1:1: warning: the id line\'s MAC text "AA:BB:CC:00:00:01" has capital letters [storage-mac-capitals]\n'
     '  the id scan searches for MACs in small letters: this line gives aa:bb:cc:00:00:01 no id\n'
     'checked 1 record with 1 MAC and 1 storage file line: 0 errors, 1 warning, 0 notes\n'
     '  storage-mac-capitals   warning 1\n',
     [(["id", MAC, "--from", "storage"], 1, "")]),

    ("storage_long_id_line", {STORAGE: lines("/devices/d-1/macs/0=" + "x" * 500 + "|" + MAC)},
     "DIR/opt/vorlex/etc/storage.data:1:1: warning: the id line has 539 characters, more than the id scan's pieces of 511 [storage-long-line]\n"
     '  its MAC aa:bb:cc:00:00:01 and its path fall in different pieces: it gives aa:bb:cc:00:00:01 no id\n'
     'checked 1 record with 1 MAC and 1 storage file line: 0 errors, 1 warning, 0 notes\n'
     '  storage-long-line      warning 1\n',
     [(["id", MAC, "--from", "storage"], 1, "")]),

    ("storage_long_attribute_line",
     {STORAGE: lines("/devices/d-1/macs/0=|" + MAC, "/devices/d-1/device_manufacturer=|" + "v" * 300)},
     "DIR/opt/vorlex/etc/storage.data:2:1: warning: the line has 335 characters, more than the attribute readers' pieces of 254 [storage-long-line]\n"
     '  its "device_manufacturer=" value is cut to the first 220 of its 301 characters\n'
     'checked 1 record with 1 MAC and 2 storage file lines: 0 errors, 1 warning, 0 notes\n'
     '  storage-long-line      warning 1\n',
     [(["vendor", MAC], 0, "v" * 220 + "\n")]),

    ("storage_key_past_the_piece",
     {STORAGE: lines("/devices/d-1/macs/0=|" + MAC, "/devices/d-1/" + "p" * 250 + "/device_manufacturer=|Acme")},
     "DIR/opt/vorlex/etc/storage.data:2:1: warning: the line has 290 characters, more than the attribute readers' pieces of 254 [storage-long-line]\n"
     '  no piece holds "/devices/d-1", "device_manufacturer=" and a "|" together: the line gives no value\n'
     'checked 1 record with 1 MAC and 2 storage file lines: 0 errors, 1 warning, 0 notes\n'
     '  storage-long-line      warning 1\n',
     [(["vendor", MAC], 1, "")]),

    ("storage_id_twice",
     {LIST: "[]\n", STORAGE: lines("/devices/d-1/macs/0=|" + MAC, "/devices/d-2/macs/0=|" + MAC)},
     'DIR/opt/vorlex/etc/storage.data:2:1: warning: device aa:bb:cc:00:00:01: the line gives aa:bb:cc:00:00:01 the id "d-2"; line 1 gave it "d-1" [storage-id-twice]\n'
     '  the first id line answers: aa:bb:cc:00:00:01\'s id is "d-1", never "d-2"\n'
     'checked 0 records with 0 MACs and 2 storage file lines: 0 errors, 1 warning, 0 notes\n'
     '  storage-id-twice       warning 1\n',
     [(["id", MAC], 0, "d-1\n")]),

    ("id_differs", {LIST: record('{"did": "d-7", "macs": [{"mac": "%s"}]}' % MAC)},
     'DIR/opt/vorlex/etc/device_list.json:1:2: warning: device aa:bb:cc:00:00:01: record 0 (did "d-7"): the storage file gives aa:bb:cc:00:00:01 the id "d-1" (line 1), the list "d-7" [id-differs]\n'
     '  the list\'s "did" answers: the storage readers look the device\'s attributes up under "d-7", not "d-1"\n'
     'checked 1 record with 1 MAC and 2 storage file lines: 0 errors, 1 warning, 0 notes\n'
     '  id-differs             warning 1\n',
     [(["id", MAC], 0, "d-7\n"), (["vendor", MAC], 1, "")]),

    ("id_prefix",
     {LIST: record('{"did": "d-1", "macs": [{"mac": "%s"}]}' % MAC),
      STORAGE: lines("/devices/d-10/macs/0=|aa:bb:cc:00:00:10", "/devices/d-10/device_manufacturer=|Other",
                     "/devices/d-1/macs/0=|" + MAC, "/devices/d-1/device_manufacturer=|Acme")},
     'DIR/opt/vorlex/etc/device_list.json:1:2: warning: device aa:bb:cc:00:00:01: record 0 (did "d-1"): the id "d-1" is the start of the id "d-10" [id-prefix]\n'
     '  the storage readers search "/devices/d-1", which the other device\'s lines hold too, and first: this device answers its device_manufacturer= (line 2)\n'
     'checked 1 record with 1 MAC and 4 storage file lines: 0 errors, 1 warning, 0 notes\n'
     '  id-prefix              warning 1\n',
     [(["vendor", MAC], 0, "Other\n")]),

    ("storage_long_id",
     {LIST: "[]\n", STORAGE: lines("/devices/" + "i" * 250 + "/macs/0=|" + MAC)},
     'DIR/opt/vorlex/etc/storage.data:1:1: warning: device aa:bb:cc:00:00:01: the id has 250 characters [value-cut]\n'
     '  the device-info report sends its first 127\n'
     'DIR/opt/vorlex/etc/storage.data:1:1: warning: device aa:bb:cc:00:00:01: the id has 250 characters: the attribute readers hold 255 of it and search "/devices/" and them within pieces of 254 [storage-long-id]\n'
     '  no attribute of this device is read from the storage file\n'
     'checked 0 records with 0 MACs and 1 storage file line: 0 errors, 2 warnings, 0 notes\n'
     '  value-cut              warning 1\n'
     '  storage-long-id        warning 1\n',
     [(["id", MAC], 0, "i" * 250 + "\n"), (["vendor", MAC], 1, "")]),

    ("lease_link_elsewhere", {LINK: ("link", "vxleases")},
     'DIR/opt/vorlex/bin/vxleases: error: the link points to "vxleases", not "vxleases-ov" [lease-link]\n'
     "  the router is not the agent's source of device state: online reports are never sent\n"
     'checked 1 record with 1 MAC and 2 storage file lines: 1 error, 0 warnings, 0 notes\n'
     '  lease-link             error   1\n',
     [(["source-of-truth"], 1, None)]),

    ("lease_link_missing", {LINK: None},
     'DIR/opt/vorlex/bin/vxleases: error: the lease link is missing [lease-link]\n'
     "  the router is not the agent's source of device state: online reports are never sent\n"
     'checked 1 record with 1 MAC and 2 storage file lines: 1 error, 0 warnings, 0 notes\n'
     '  lease-link             error   1\n',
     []),

    ("lease_link_a_file", {LINK: "vxleases-ov\n"},
     'DIR/opt/vorlex/bin/vxleases: error: it is not a link but a file [lease-link]\n'
     "  the router is not the agent's source of device state: online reports are never sent\n"
     'checked 1 record with 1 MAC and 2 storage file lines: 1 error, 0 warnings, 0 notes\n'
     '  lease-link             error   1\n',
     [(["source-of-truth"], 1, None)]),
    ("value_long", {LIST: record('{"did": "d-1", "device_manufacturer": "%s", "macs": [{"mac": "%s"}]}' % ("V" * 300, MAC))},
     'DIR/opt/vorlex/etc/device_list.json:1:2: note: device aa:bb:cc:00:00:01: record 0 (did "d-1"): "device_manufacturer" has 300 characters [value-long]\n'
     "  the vendor lookup answers it whole only into a buffer of 301 bytes or more: a caller's buffer of 256, as the report holds a name, gets its first 255\n"
     'checked 1 record with 1 MAC and 2 storage file lines: 0 errors, 0 warnings, 1 note\n'
     '  value-long             note    1\n', [(["vendor", MAC], 0, "V" * 300 + "\n")]),

    ("empty_attribute", {LIST: record('{"did": "d-1", "device_type": "", "macs": [{"mac": "%s"}]}' % MAC)},
     'DIR/opt/vorlex/etc/device_list.json:1:2: note: device aa:bb:cc:00:00:01: record 0 (did "d-1"): "device_type" is the empty text [empty-attribute]\n'
     '  the lookup answers it, empty; the storage file has no "device_type=" for it either\n'
     'checked 1 record with 1 MAC and 2 storage file lines: 0 errors, 0 warnings, 1 note\n'
     '  empty-attribute        note    1\n', [(["type", MAC, "--from", "list"], 0, "\n"), (["type", MAC], 1, "")]),

    ("list_with_a_nul", {LIST: b'[{"did": "d-1", "macs": [{"mac": "aa:bb:cc:00:00:01"}]},\x00\n {"did": "d-2"}]\n'},
     'DIR/opt/vorlex/etc/device_list.json:1:57: error: the list does not parse: a NUL byte ends its text at byte 56, of 75 [list-syntax]\n'
     '  no lookup finds any device in it: every lookup answers from the storage file\n'
     'checked 0 records with 0 MACs and 2 storage file lines: 1 error, 0 warnings, 0 notes\n'
     '  list-syntax            error   1\n', [(["id", MAC, "--from", "list"], 1, ""), (["id", MAC], 0, "d-1\n")]),

    ("list_under_a_member", {LIST: '{"devices": [{"did": "d-1", "macs": [{"mac": "%s"}]}]}\n' % MAC},
     'DIR/opt/vorlex/etc/device_list.json:1:13: note: record 0: the record is an array, not an object [record-not-object]\n'
     '  no lookup reads it\n'
     'DIR/opt/vorlex/etc/device_list.json: note: the list is an object, not an array of records [list-object-root]\n'
     '  the lookups read the values of its members as the records\n'
     "DIR/opt/vorlex/etc/device_list.json: error: none of the list's 1 record lists a MAC (the root is an object: its members are taken as the records) [list-no-devices]\n"
     '  no lookup finds any device in it: every lookup answers from the storage file\n'
     'checked 1 record with 0 MACs and 2 storage file lines: 1 error, 0 warnings, 2 notes\n'
     '  list-no-devices        error   1\n'
     '  list-object-root       note    1\n'
     '  record-not-object      note    1\n', [(["id", MAC, "--from", "list"], 1, ""), (["id", MAC], 0, "d-1\n")]),

    ("list_of_numbers", {LIST: "[1, 2, 3]\n"},
     'DIR/opt/vorlex/etc/device_list.json:1:2: note: record 0: the record is a number, not an object [record-not-object]\n'
     '  no lookup reads it\n'
     'DIR/opt/vorlex/etc/device_list.json:1:5: note: record 1: the record is a number, not an object [record-not-object]\n'
     '  no lookup reads it\n'
     'DIR/opt/vorlex/etc/device_list.json:1:8: note: record 2: the record is a number, not an object [record-not-object]\n'
     '  no lookup reads it\n'
     "DIR/opt/vorlex/etc/device_list.json: error: none of the list's 3 records lists a MAC [list-no-devices]\n"
     '  no lookup finds any device in it: every lookup answers from the storage file\n'
     'checked 3 records with 0 MACs and 2 storage file lines: 1 error, 0 warnings, 3 notes\n'
     '  list-no-devices        error   1\n'
     '  record-not-object      note    3\n', [(["id", MAC, "--from", "list"], 1, ""), (["id", MAC], 0, "d-1\n")]),

    ("list_as_json_lines", {LIST: '{"did": "d-1", "macs": [{"mac": "%s"}]}\n'
                                  '{"did": "d-2", "macs": [{"mac": "aa:bb:cc:00:00:02"}]}\n' % MAC},
     'DIR/opt/vorlex/etc/device_list.json:1:9: note: record 0: the record is text, not an object [record-not-object]\n'
     '  no lookup reads it\n'
     'DIR/opt/vorlex/etc/device_list.json:1:24: note: record 1: the record is an array, not an object [record-not-object]\n'
     '  no lookup reads it\n'
     'DIR/opt/vorlex/etc/device_list.json: note: the list is an object, not an array of records [list-object-root]\n'
     '  the lookups read the values of its members as the records\n'
     "DIR/opt/vorlex/etc/device_list.json: error: none of the list's 2 records lists a MAC (the root is an object: its members are taken as the records) [list-no-devices]\n"
     '  no lookup finds any device in it: every lookup answers from the storage file\n'
     "DIR/opt/vorlex/etc/device_list.json:2:1: warning: text follows the list's root, which ends at byte 54 (one JSON value a line?) [list-trailing]\n"
     '  the lookups read the first value only: nothing after it is ever found\n'
     'checked 2 records with 0 MACs and 2 storage file lines: 1 error, 1 warning, 3 notes\n'
     '  list-no-devices        error   1\n'
     '  list-trailing          warning 1\n'
     '  list-object-root       note    1\n'
     '  record-not-object      note    2\n', [(["id", MAC, "--from", "list"], 1, ""), (["id", MAC], 0, "d-1\n")]),

    ("list_nested_too_deep", {LIST: "[" * 1001 + "]" * 1001 + "\n"},
     'DIR/opt/vorlex/etc/device_list.json:1:1001: error: the list does not parse: brackets nest deeper than cJSON\'s limit: "[[[[[[[[[[[[[[[[[[[[[[[[[]]]]]]]]]]]]]]]]]]]]]]]" [list-syntax]\n'
     '  no lookup finds any device in it: every lookup answers from the storage file\n'
     'checked 0 records with 0 MACs and 2 storage file lines: 1 error, 0 warnings, 0 notes\n'
     '  list-syntax            error   1\n', [(["id", MAC, "--from", "list"], 1, "")]),

    ("storage_id_line_without_slash", {STORAGE: "devices/d-1/macs/0=|%s\n/devices/d-1/device_manufacturer=|Acme\n" % MAC},
     'DIR/opt/vorlex/etc/storage.data:1:1: warning: device aa:bb:cc:00:00:01: the line does not begin with "/" [storage-passed-over]\n'
     '  the id scan passes over the line: it gives aa:bb:cc:00:00:01 no id\n'
     'checked 1 record with 1 MAC and 2 storage file lines: 0 errors, 1 warning, 0 notes\n'
     '  storage-passed-over    warning 1\n', [(["id", MAC, "--from", "storage"], 1, ""), (["vendor", MAC, "--from", "storage"], 0, "Acme\n"),
          (["vendor", MAC], 0, "Acme\n")]),

    passed_over_id_line("empty_element", "/devices//d-1/macs/0=|" + MAC,
                        'the line\'s id, its second path element, is empty ("/devices//")'),
    passed_over_id_line("after_a_bom", "\ufeff/devices/d-1/macs/0=|" + MAC,
                        'the line begins with a byte order mark (EF BB BF), not "/"'),
    passed_over_id_line("with_a_nul", "/devices/d-1/\0macs/0=|" + MAC,
                        "a NUL byte at column 14 ends what the scans see of the line"),
    passed_over_id_line("in_capitals", "/devices/d-1/MACS/0=|" + MAC, 'the line has "MACS", not "macs"'),

    ("storage_id_stale_for_a_listed_device", {STORAGE: lines("/devices/d-old/macs/0=|%s" % MAC, "/devices/d-1/macs/0=|%s" % MAC,
                                                             "/devices/d-1/device_manufacturer=|Acme")},
     'DIR/opt/vorlex/etc/device_list.json:1:2: warning: device aa:bb:cc:00:00:01: record 0 (did "d-1"): the storage file gives aa:bb:cc:00:00:01 the id "d-old" (line 1), the list "d-1" [id-differs]\n'
     '  the list\'s "did" answers: the storage readers look the device\'s attributes up under "d-1", not "d-old"\n'
     'DIR/opt/vorlex/etc/storage.data:2:1: warning: device aa:bb:cc:00:00:01: the line gives aa:bb:cc:00:00:01 the id "d-1"; line 1 gave it "d-old" [storage-id-twice]\n'
     '  the first id line answers the id scan (--from storage): "d-old", never "d-1"; the other lookups take the list\'s "did", "d-1"\n'
     'checked 1 record with 1 MAC and 3 storage file lines: 0 errors, 2 warnings, 0 notes\n'
     '  id-differs             warning 1\n'
     '  storage-id-twice       warning 1\n', [(["id", MAC, "--from", "storage"], 0, "d-old\n"), (["id", MAC], 0, "d-1\n"), (["vendor", MAC], 0, "Acme\n")]),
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
        # Findings name the files in DIR.
        out = out.replace(root, "DIR")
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
