################################################################################
#
# selvar
#
################################################################################

SELVAR_VERSION = 1.3.90
# This tree, the one this br2-external lies in: a release tarball's or a
# checkout's. (The package pinned to the published release, for
# Buildroot's own tree, is the repository's packaging/pinned/buildroot.)
SELVAR_SITE = $(BR2_EXTERNAL_SELVAR_PATH)/../..
SELVAR_SITE_METHOD = local
SELVAR_LICENSE = MIT
SELVAR_LICENSE_FILES = LICENSE
SELVAR_INSTALL_STAGING = YES
SELVAR_SUPPORTS_IN_SOURCE_BUILD = NO

# cJSON 1.7.13 or newer (Buildroot's is newer; the build refuses an older
# one, naming the version it found).
# LIBRARY:PACKAGE pairs: the libraries libselvar names as needed, and the
# packages that must be staged before it links against them.
SELVAR_NEEDED = $(call qstrip,$(BR2_PACKAGE_SELVAR_NEEDED))
SELVAR_LIBRARY_OF = $(word 1,$(subst :, ,$(1)))
SELVAR_PACKAGE_OF = $(word 2,$(subst :, ,$(1)))

# selvarctl's three outside libraries, the firmware's (LIBRARY:PACKAGE):
# a router build links them and builds no stand-in.
SELVAR_SELVARCTL_LIBRARIES = \
	AGENT:$(call qstrip,$(BR2_PACKAGE_SELVAR_SELVARCTL_AGENT)) \
	DEVICE_TABLE:$(call qstrip,$(BR2_PACKAGE_SELVAR_SELVARCTL_DEVICE_TABLE)) \
	ACCESS_CONTROL:$(call qstrip,$(BR2_PACKAGE_SELVAR_SELVARCTL_ACCESS_CONTROL))
SELVAR_SELVARCTL_NAMED = $(filter-out %:,$(SELVAR_SELVARCTL_LIBRARIES))
ifeq ($(BR2_PACKAGE_SELVAR_SELVARCTL),y)
SELVAR_SELVARCTL_PACKAGES = \
	$(foreach named,$(SELVAR_SELVARCTL_NAMED),$(word 3,$(subst :, ,$(named))))
SELVAR_CONF_OPTS += -DSELVAR_BUILD_TOOLS=ON -DSELVARCTL_INSTALL=ON -DSELVAR_BUILD_STANDINS=OFF \
	$(foreach named,$(SELVAR_SELVARCTL_NAMED),\
		-DSELVARCTL_$(word 1,$(subst :, ,$(named)))_LIBRARY=$(word 2,$(subst :, ,$(named))))
else
SELVAR_CONF_OPTS += -DSELVAR_BUILD_TOOLS=OFF -DSELVAR_BUILD_STANDINS=OFF
endif

SELVAR_NAMED_PACKAGES = \
	$(foreach needed,$(SELVAR_NEEDED),$(call SELVAR_PACKAGE_OF,$(needed))) \
	$(SELVAR_SELVARCTL_PACKAGES)
SELVAR_DEPENDENCIES = cjson $(SELVAR_NAMED_PACKAGES)

# A package named in an option but not selected would only fail later,
# deep in Buildroot's dependency chain or at the link: say which it is;
# likewise a library of selvarctl's left unnamed.
ifeq ($(BR2_PACKAGE_SELVAR),y)
$(foreach unnamed,$(if $(filter y,$(BR2_PACKAGE_SELVAR_SELVARCTL)),$(filter %:,$(SELVAR_SELVARCTL_LIBRARIES))),\
	$(error selvar: selvarctl needs the firmware's library for BR2_PACKAGE_SELVAR_SELVARCTL_$(unnamed:%:=%)))
$(foreach package,$(SELVAR_NAMED_PACKAGES),\
	$(if $(BR2_PACKAGE_$(call UPPERCASE,$(package))),,\
		$(error selvar: package '$(package)' is named in selvar's options but not selected: select BR2_PACKAGE_$(call UPPERCASE,$(package)))))
endif
SELVAR_CONF_OPTS += -DSELVAR_NEEDED_LIBS="$(subst $(space),;,$(strip \
	$(foreach needed,$(SELVAR_NEEDED),$(call SELVAR_LIBRARY_OF,$(needed)))))"

$(eval $(cmake-package))
