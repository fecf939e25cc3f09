################################################################################
#
# selvar
#
################################################################################

SELVAR_VERSION = 1.0.0
# Where the release tarballs (selvar-$(SELVAR_VERSION).tar.gz) are
# published. A placeholder until the project has a download location:
# set it to the folder that holds them. A local checkout needs none:
# SELVAR_OVERRIDE_SRCDIR in local.mk.
SELVAR_SITE = https://selvar.example.invalid/releases
SELVAR_LICENSE = MIT
SELVAR_LICENSE_FILES = LICENSE
SELVAR_INSTALL_STAGING = YES
SELVAR_DEPENDENCIES = cjson
SELVAR_SUPPORTS_IN_SOURCE_BUILD = NO
SELVAR_CONF_OPTS = \
	-DSELVAR_NEEDED_LIBS="$(call qstrip,$(BR2_PACKAGE_SELVAR_NEEDED_LIBS))"

$(eval $(cmake-package))
