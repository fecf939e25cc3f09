include $(sort $(wildcard $(BR2_EXTERNAL_SELVAR_PATH)/package/*/*.mk))
