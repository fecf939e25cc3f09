SUMMARY = "Router firmware bridge to the security agent"
DESCRIPTION = "Reports devices' online state and portal info to the security \
agent and looks up what the agent knows about a device. Plain C ABI."
LICENSE = "MIT"
LIC_FILES_CHKSUM = "file://LICENSE;md5=be2e0b3ca3be0373fb1a64aa6078a1fc"

# Point this at your firmware's copy of the sources (a git URL with
# SRCREV, or a release tarball with its checksum).
SELVAR_SRC_URI ??= "git://git.example.invalid/selvar.git;protocol=https;branch=main"
SRC_URI = "${SELVAR_SRC_URI}"
SRCREV ??= "${AUTOREV}"
S = "${WORKDIR}/git"

DEPENDS = "cjson"
inherit cmake pkgconfig

# The firmware's own libraries that libselvar must name as needed, e.g.
# "nvram;shared;nat".
SELVAR_NEEDED_LIBS ??= ""
# Nothing else: a cross build has no tests, stand-ins or tools by default.
EXTRA_OECMAKE = "-DSELVAR_NEEDED_LIBS='${SELVAR_NEEDED_LIBS}'"

FILES:${PN}-dev += "${libdir}/cmake/selvar"
# cJSON is resolved from the host process, not named as needed.
RDEPENDS:${PN} = "cjson"
