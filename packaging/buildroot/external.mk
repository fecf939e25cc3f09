# SPDX-FileCopyrightText: 2026 the selvar authors
# SPDX-License-Identifier: MIT
include $(sort $(wildcard $(BR2_EXTERNAL_SELVAR_PATH)/package/*/*.mk))
