################################################################################
#
# selvar
#
################################################################################

SELVAR_VERSION = 1.1.0
# Where the release tarballs (selvar-$(SELVAR_VERSION).tar.gz) are
# published. A placeholder until the project has a download location:
# set it to the folder that holds them. A local checkout needs none:
# SELVAR_OVERRIDE_SRCDIR in local.mk.
SELVAR_SITE = https://selvar.example.invalid/releases
SELVAR_LICENSE = MIT
SELVAR_LICENSE_FILES = LICENSE
SELVAR_INSTALL_STAGING = YES
SELVAR_SUPPORTS_IN_SOURCE_BUILD = NO

# cJSON 1.7.13 or newer (Buildroot's is newer; the build refuses an older
# one, naming the version it found).
# LIBRARY:PACKAGE pairs: the libraries libselvar names as needed, and the
# packages that must be staged before it links against them.
SELVAR_NEEDED = $(call qstrip,$(BR2_PACKAGE_SELVAR_NEEDED))
SELVAR_NEEDED_PACKAGES = \
	$(foreach needed,$(SELVAR_NEEDED),$(word 2,$(subst :, ,$(needed))))
SELVAR_DEPENDENCIES = cjson $(SELVAR_NEEDED_PACKAGES)

# A package named there but not selected would only fail later, deep in
# Buildroot's dependency chain or at the link: say which it is.
ifeq ($(BR2_PACKAGE_SELVAR),y)
$(foreach package,$(SELVAR_NEEDED_PACKAGES),\
	$(if $(BR2_PACKAGE_$(call UPPERCASE,$(package))),,\
		$(error selvar: BR2_PACKAGE_SELVAR_NEEDED names package '$(package)', which is not selected: select BR2_PACKAGE_$(call UPPERCASE,$(package)))))
endif
SELVAR_CONF_OPTS = -DSELVAR_NEEDED_LIBS="$(subst $(space),;,$(strip \
	$(foreach needed,$(SELVAR_NEEDED),$(word 1,$(subst :, ,$(needed))))))"

$(eval $(cmake-package))
