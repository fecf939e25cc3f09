SUMMARY = "Router firmware bridge to a security agent"
DESCRIPTION = "Reports devices' online state and portal info to the security \
agent and looks up what the agent knows about a device. Plain C ABI; the host \
process provides cJSON and the agent's and the router's functions."
HOMEPAGE = "https://selvar.example.invalid/"
SECTION = "libs"
LICENSE = "MIT"
LIC_FILES_CHKSUM = "file://LICENSE;md5=be2e0b3ca3be0373fb1a64aa6078a1fc"

# Where the project's git repository is published: a placeholder until it
# has one; set it to the repository's address (README, "Packaging").
SRC_URI = "git://git.example.invalid/selvar.git;protocol=https;branch=main"
# The release commit, pinned: no AUTOREV, so that parsing needs no network
# and a build is reproducible.
SRCREV = "dfd6657973d4f6ca27fdd8e4890d057b9563869e"
PV = "1.0.0+git"

DEPENDS = "cjson"
inherit cmake pkgconfig

# The firmware's own libraries that libselvar must name as needed, e.g.
# "nvram;shared;nat".
SELVAR_NEEDED_LIBS ??= ""
# Nothing else: a cross build has no tests, stand-ins or tools by default.
EXTRA_OECMAKE += "-DSELVAR_NEEDED_LIBS='${SELVAR_NEEDED_LIBS}'"

FILES:${PN}-dev += "${libdir}/cmake/selvar"
# cJSON is resolved from the host process, not named as needed.
RDEPENDS:${PN} = "cjson"
