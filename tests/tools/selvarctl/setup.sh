# SPDX-FileCopyrightText: 2026 the selvar authors
# SPDX-License-Identifier: MIT
# shellcheck shell=bash
# Sourced by each transcript that asks the demo router: selvarctl as the
# suite runs it (command.sh), reading the router laid out afresh in the
# transcript's own folder, $ROUTER, through --root, so that no transcript
# writes the library's fixed paths. The suite runs each transcript twice:
# with the namespace --root makes, and where namespaces are refused.
# From the environment: SELVARCTL_COMMAND (the command line that runs
# selvarctl), SELVARCTL_EMULATED (set when that runs an emulator),
# SELVAR_EXAMPLES, SELVAR_SOURCE, SELVARCTL_NO_JSON_OBJECTS (a library to
# preload that makes every report fail), SELVARCTL_SHORT_OF_MEMORY (one that
# refuses cJSON memory), SELVARCTL_DENY_NAMESPACES (runs a command where
# namespaces are refused).
. "$TESTDIR/command.sh"
ROUTER=$PWD/router
fresh_router() {
    rm -rf "$ROUTER"
    cp -R "$SELVAR_EXAMPLES/router" "$ROUTER"
    ln -sfn vxleases-ov "$ROUTER/opt/vorlex/bin/vxleases"
}
# Relative, so that the files findings name read the same in every run.
selvarctl() { $SELVARCTL_COMMAND --root router "$@"; }
# cJSON makes no object: no report can be built. Under an emulator only
# the target process gets the library (the emulator itself is a program of
# the build machine); ASan wants its runtime first, and the preloaded
# library only replaces one cJSON function.
without_json_objects() {
    if [ -n "${SELVARCTL_EMULATED-}" ]; then
        QEMU_SET_ENV=LD_PRELOAD=$SELVARCTL_NO_JSON_OBJECTS "$@"
    else
        LD_PRELOAD=$SELVARCTL_NO_JSON_OBJECTS ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}verify_asan_link_order=0" "$@"
    fi
}
# cJSON refused memory after $1 of its allocations (tests/tools/short_of_memory.c);
# the sanitizers let the refusal be a null, as malloc's is, and their
# warning of it is left out of what the command says on standard error
# (shown after its standard output).
short_of_memory() {
    local allocations=$1 errors status
    shift
    errors=$(mktemp)
    if [ -n "${SELVARCTL_EMULATED-}" ]; then
        QEMU_SET_ENV=LD_PRELOAD=$SELVARCTL_SHORT_OF_MEMORY,SELVARCTL_CJSON_ALLOCATIONS=$allocations "$@" 2>"$errors"
    else
        SELVARCTL_CJSON_ALLOCATIONS=$allocations LD_PRELOAD=$SELVARCTL_SHORT_OF_MEMORY \
            ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}verify_asan_link_order=0:allocator_may_return_null=1" \
            TSAN_OPTIONS="${TSAN_OPTIONS:+$TSAN_OPTIONS:}allocator_may_return_null=1" "$@" 2>"$errors"
    fi
    status=$?
    grep -v 'WARNING: [A-Za-z]*Sanitizer failed to allocate' "$errors" >&2
    rm -f "$errors"
    return $status
}
fresh_router
