################################################################################
#
# selvar
#
################################################################################

SELVAR_VERSION = 1.0.0
# A local checkout; for a release tarball use SELVAR_SITE with its URL and
# drop SITE_METHOD.
SELVAR_SITE = $(call qstrip,$(BR2_PACKAGE_SELVAR_SOURCE_DIR))
SELVAR_SITE_METHOD = local
SELVAR_LICENSE = MIT
SELVAR_LICENSE_FILES = LICENSE
SELVAR_INSTALL_STAGING = YES
SELVAR_DEPENDENCIES = cjson
SELVAR_SUPPORTS_IN_SOURCE_BUILD = NO
SELVAR_CONF_OPTS = -DSELVAR_NEEDED_LIBS="$(call qstrip,$(BR2_PACKAGE_SELVAR_NEEDED_LIBS))"

$(eval $(cmake-package))
