# SPDX-FileCopyrightText: 2026 the selvar authors
# SPDX-License-Identifier: MIT
SUMMARY = "Router firmware bridge to a security agent"
DESCRIPTION = "Reports devices' online state and portal info to the security \
agent and looks up what the agent knows about a device. Plain C ABI; the host \
process provides cJSON and the agent's and the router's functions."
HOMEPAGE = "https://selvar.example.invalid/"
BUGTRACKER = "https://selvar.example.invalid/issues"
SECTION = "libs"
LICENSE = "MIT"
LIC_FILES_CHKSUM = "file://LICENSE;md5=be2e0b3ca3be0373fb1a64aa6078a1fc"

PV = "1.3.90"
# This tree, the one the layer lies in: a release tarball's or a
# checkout's, read in place (:= while THISDIR is this recipe's folder). The
# recipe pinned to the published release, for a layer of published
# sources, is the repository's packaging/pinned/yocto.
inherit externalsrc
EXTERNALSRC := "${@os.path.abspath(os.path.join(d.getVar('THISDIR'), '../../../../..'))}"
EXTERNALSRC_BUILD = "${WORKDIR}/build"
# No oe-workdir links written into the tree.
EXTERNALSRC_SYMLINKS = ""
# A layer copied out of its tree has no tree to build: say so at parse,
# rather than build whatever lies five folders up without a word.
python () {
    if not os.path.isfile(os.path.join(d.getVar('EXTERNALSRC'), 'include', 'selvar.h')):
        bb.warn("selvar: the layer is not in a selvar tree (%s is none): use the layer where the tree has it, "
                "or set EXTERNALSRC:pn-selvar" % d.getVar('EXTERNALSRC'))
}

# The firmware's own libraries that libselvar must name as needed, each as
# LIBRARY:RECIPE (the library's name, the recipe that provides it), e.g.
# "nvram:libnvram nat:libnat". The one list gives both SELVAR_NEEDED_LIBS
# and DEPENDS: the recipe's sysroot holds only what DEPENDS lists.
SELVAR_NEEDED ??= ""
# cJSON 1.7.13 or newer (the build refuses an older one).
DEPENDS = "cjson ${@' '.join(pair.split(':')[1] for pair in d.getVar('SELVAR_NEEDED').split())}"

inherit cmake pkgconfig ptest bash-completion

# The ptest package (ptest-runner selvar): the consumer daemon and the
# device-list replay over the fuzz corpus, against the installed library
# and the target's cJSON (tests/ptest). ptest.bbclass empties PTEST_PATH
# after do_install, so they are installed here, from CMake's own list.
EXTRA_OECMAKE += "${@bb.utils.contains('PTEST_ENABLED', '1', '-DSELVAR_BUILD_PTEST=ON', '-DSELVAR_BUILD_PTEST=OFF', d)}"
do_install_ptest() {
    DESTDIR=${D} cmake --install ${B} --component Ptest
}
RDEPENDS:${PN}-ptest += "cjson"

# selvarctl, the library from the shell, with the file-backed stand-ins
# for the agent and the router that it answers from on the desk: on a
# build host and in an SDK, for replaying routers' dumps, by default.
PACKAGECONFIG ??= ""
PACKAGECONFIG:class-native ??= "selvarctl"
PACKAGECONFIG:class-nativesdk ??= "selvarctl"
PACKAGECONFIG[selvarctl] = "-DSELVAR_BUILD_TOOLS=ON -DSELVAR_BUILD_STANDINS=ON -DSELVARCTL_INSTALL=ON,-DSELVAR_BUILD_TOOLS=OFF -DSELVAR_BUILD_STANDINS=OFF"

# The distribution's optimisation flags alone: without a build type the
# project would build MinSizeRel.
EXTRA_OECMAKE += "-DCMAKE_BUILD_TYPE= \
    -DSELVAR_NEEDED_LIBS='${@';'.join(pair.split(':')[0] for pair in d.getVar('SELVAR_NEEDED').split())}'"

PACKAGES =+ "selvarctl ${PN}-standins"
FILES:selvarctl = "${bindir}/selvarctl ${mandir}/man1/selvarctl.1"
FILES:${PN}-standins = "${libdir}/selvar/lib*.so"
# ThreadSanitizer suppressions for programs built against the library.
FILES:${PN}-dev += "${datadir}/selvar/tsan.supp"
# Private libraries of selvarctl, found through its RUNPATH, not linked by
# name: they have no versioned names.
INSANE_SKIP:${PN}-standins = "dev-so"
# cJSON is resolved from the host process, not named as needed.
RDEPENDS:${PN} += "cjson"
RDEPENDS:selvarctl += "${PN} ${PN}-standins"

BBCLASSEXTEND = "native nativesdk"
