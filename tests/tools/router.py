# SPDX-FileCopyrightText: 2026 the selvar authors
# SPDX-License-Identifier: MIT
"""Routers laid out in a folder as selvarctl --root reads them, and
selvarctl run on one: what the check tests share."""
import os
import shlex
import subprocess

# How to run selvarctl: under the target's emulator and the test wrapper
# where there are (from the environment, as the suite sets it).
COMMAND = shlex.split(os.environ.get("SELVARCTL_COMMAND", "selvarctl"))
LIST = "opt/vorlex/etc/device_list.json"
STORAGE = "opt/vorlex/etc/storage.data"
LINK = "opt/vorlex/bin/vxleases"
ROUTER_FED = ("link", "vxleases-ov")


def lay_out(root, files):
    """Each file at its path under `root`: text or bytes, ("link", TARGET),
    ("directory",), or None for none."""
    for path, content in files.items():
        if content is None:
            continue
        full = os.path.join(root, path)
        os.makedirs(os.path.dirname(full), exist_ok=True)
        if content == ("directory",):
            os.makedirs(full)
        elif isinstance(content, tuple):
            os.symlink(content[1], full)
        else:
            with open(full, "wb" if isinstance(content, bytes) else "w") as f:
                f.write(content)


def selvarctl(root, arguments, text=True):
    """selvarctl --root ROOT ARGUMENTS..., its output captured."""
    return subprocess.run(COMMAND + ["--root", root] + arguments, capture_output=True, text=text)
