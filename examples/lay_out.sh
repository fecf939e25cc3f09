#!/bin/sh
# Lays the demo router over /opt and /tmp. Only inside scripts/isolated.sh:
# it writes the library's fixed paths.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
grep -qs ' /opt tmpfs ' /proc/self/mounts || { echo "$0: run me inside scripts/isolated.sh" >&2; exit 2; }
cp -R "$here/router/opt/." /opt/
cp -R "$here/router/tmp/." /tmp/
mkdir -p /opt/vorlex/bin /opt/vorlex/log
ln -sfn vxleases-ov /opt/vorlex/bin/vxleases
