#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 the selvar authors
# SPDX-License-Identifier: MIT
"""selvarctl check over malformed input of every kind the fuzz targets
hold: each device-list input (the corpus and the generated shapes) as the
agent's list, each storage-file input as the storage file. check must give
a defined answer for each (exit status 0 or 6, one JSON document), never
crash; where the cJSON the tools run with (loaded here when it is the
host's) rejects the list, check must say so.

    check_corpus.py LIST_CORPUS STORAGE_CORPUS [SHAPES_DIR]
      (SELVARCTL_COMMAND: how to run selvarctl; SELVAR_HOST_CJSON: set
       when selvarctl runs with the host's cJSON)
"""
import ctypes
import ctypes.util
import json
import os
import shutil
import sys
import tempfile

from router import LINK, LIST, ROUTER_FED, STORAGE, lay_out, selvarctl

CLEAN_LIST = b'[{"did": "d-1", "macs": [{"mac": "aa:bb:cc:00:00:01"}]}]\n'
CLEAN_STORAGE = b"/devices/d-1/macs/0=|aa:bb:cc:00:00:01\n"


def host_cjson():
    if not os.environ.get("SELVAR_HOST_CJSON"):
        return None
    library = ctypes.CDLL(ctypes.util.find_library("cjson"))
    library.cJSON_Parse.restype = ctypes.c_void_p
    library.cJSON_Parse.argtypes = [ctypes.c_char_p]
    library.cJSON_Delete.argtypes = [ctypes.c_void_p]
    return library


def cjson_rejects(cjson, text):
    # The agent stand-in hands out the file as C text: up to its first NUL.
    tree = cjson.cJSON_Parse(text.split(b"\0", 1)[0])
    cjson.cJSON_Delete(tree)
    return not tree


def inputs(folder):
    for name in sorted(os.listdir(folder)):
        with open(os.path.join(folder, name), "rb") as f:
            yield name, f.read()


def check(root, list_text, storage_text):
    lay_out(root, {LIST: list_text, STORAGE: storage_text})
    done = selvarctl(root, ["--json", "check"], text=False)
    try:
        document = json.loads(done.stdout)
    except ValueError:
        document = None
    return done.returncode, document, done.stderr.decode(errors="replace")


def main(list_corpus, storage_corpus, shapes=None):
    cjson = host_cjson()
    root = tempfile.mkdtemp(prefix="check-corpus-")
    failures, counts = [], {"inputs": 0, "with findings": 0, "rejected by cJSON": 0}
    try:
        lay_out(root, {LINK: ROUTER_FED})
        folders = [list_corpus] + ([shapes] if shapes else [])
        cases = [("list " + n, t, CLEAN_STORAGE) for folder in folders for n, t in inputs(folder)]
        cases += [("storage " + n, CLEAN_LIST, t) for n, t in inputs(storage_corpus)]
        for name, list_text, storage_text in cases:
            status, document, stderr = check(root, list_text, storage_text)
            counts["inputs"] += 1
            if status not in (0, 6) or document is None or "summary" not in document:
                failures.append("%s: exit status %d, %s\n%s" % (name, status, "no document" if document is None
                                                              else "no summary", stderr[-2000:]))
                continue
            rules = {f["rule"] for f in document["findings"]}
            counts["with findings"] += bool(rules)
            if cjson is not None and list_text is not CLEAN_LIST and cjson_rejects(cjson, list_text):
                counts["rejected by cJSON"] += 1
                if "list-syntax" not in rules:
                    failures.append("%s: cJSON rejects it, check says %s" % (name, sorted(rules)))
    finally:
        shutil.rmtree(root)
    print(", ".join("%d %s" % (n, what) for what, n in counts.items()))
    for failure in failures:
        print(failure)
    return 1 if failures or counts["inputs"] == 0 else 0


if __name__ == "__main__":
    sys.exit(main(*sys.argv[1:]))
