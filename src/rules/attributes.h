/* SPDX-FileCopyrightText: 2026 the selvar authors */
/* SPDX-License-Identifier: MIT */
/* The five attributes, each with selvarctl's name for it, the device
 * list's member and the storage file's key (with its "="). The device list
 * and the storage file name two of them differently (model, operating
 * system). One list for the library and its tools; plain C, so that both
 * can take it. X(name, list_member, storage_key, what it is) for each, in
 * this order. */
#ifndef SELVAR_ATTRIBUTES_H
#define SELVAR_ATTRIBUTES_H

#define SELVAR_ATTRIBUTES(X)                                           \
    X(name, "display_name", "display_name=", "display name")           \
    X(os, "device_ok", "device_os=", "operating system")               \
    X(type, "device_type", "device_type=", "type")                     \
    X(vendor, "device_manufacturer", "device_manufacturer=", "vendor") \
    X(model, "device_os_version", "device_model=", "model")

#endif
