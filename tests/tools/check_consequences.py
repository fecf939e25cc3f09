#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 the selvar authors
# SPDX-License-Identifier: MIT
"""What check says a lookup answers is what the library answers: for
every router of the tests (each case of check_rules.py and the demo
routers), each answer a finding gives in --json ("answers": the lookup,
its source and the answer) is asked of the library through selvarctl on
the same router, and must be the same.

    check_consequences.py     (SELVARCTL_COMMAND, SELVAR_EXAMPLES)
"""
import json
import os
import shutil
import sys
import tempfile

import check_rules
from router import lay_out, selvarctl

# The rules whose findings say what a lookup answers: each must be seen
# saying it somewhere, or this test proves nothing of it.
ANSWERING_RULES = {
    "record-without-did", "no-id", "not-text", "empty-value", "empty-attribute", "id-differs",
    "unread-member", "value-long", "id-prefix", "storage-long-id", "storage-id-twice", "mac-shadowed",
}


def expected(answer):
    """selvarctl's status and output for the library's answer."""
    value = answer["answer"]
    # A lookup with fallback answers in the buffer alone: empty is not found.
    if value is None or (value == "" and answer["from"] == "both"):
        return 1, ""
    return 0, value if value.endswith("\n") else value + "\n"


def check_router(name, root, seen):
    failures = []
    done = selvarctl(root, ["--json", "check"])
    document = json.loads(done.stdout)
    for finding in document["findings"]:
        for answer in finding.get("answers", []):
            mac = finding["where"]["mac"]
            arguments = ["-q", answer["lookup"], mac, "--from", answer["from"]]
            got = selvarctl(root, arguments)
            want = expected(answer)
            seen.add(finding["rule"])
            if (got.returncode, got.stdout) != want:
                failures.append("%s: [%s] selvarctl %s: status %d, %r; check says %d, %r" %
                                (name, finding["rule"], " ".join(arguments), got.returncode, got.stdout,
                                 want[0], want[1]))
    return failures


def main():
    failures, seen = [], set()
    for name, changes, _, _ in check_rules.CASES:
        root = tempfile.mkdtemp(prefix="check-consequences-")
        try:
            lay_out(root, {**check_rules.CLEAN, **changes})
            failures += check_router(name, root, seen)
        finally:
            shutil.rmtree(root)
    for demo in ("router", "faulty_router"):
        failures += check_router(demo, os.path.join(os.environ["SELVAR_EXAMPLES"], demo), seen)
    for failure in failures:
        print("FAIL " + failure)
    unseen = sorted(ANSWERING_RULES - seen)
    if unseen:
        print("FAIL no router shows what these rules say a lookup answers: " + ", ".join(unseen))
    print("%d answers differ; rules seen answering: %s" % (len(failures), ", ".join(sorted(seen))))
    return 1 if failures or unseen else 0


if __name__ == "__main__":
    sys.exit(main())
