/* SPDX-FileCopyrightText: 2026 the selvar authors */
/* SPDX-License-Identifier: MIT */
/*
 * The outside functions: the eight functions libselvar calls and leaves
 * undefined, for the host process to provide. On a router they come from
 * the security agent's client library and the firmware's own libraries; a
 * program or library that defines them includes this header, so that its
 * definitions have exactly these signatures.
 *
 * The loader binds libselvar's references to them when libselvar is
 * loaded (it is linked with immediate binding), so they must be in the
 * process by then: defined by the program, or in a library loaded before
 * libselvar, with RTLD_GLOBAL when loaded with dlopen (README, "The host
 * process").
 *
 * Each declaration has default visibility: a definition compiled with
 * -fvisibility=hidden after it stays visible to the loader. Calls may come
 * from several threads at once when the host calls libselvar so.
 */
#ifndef SELVAR_OUTSIDE_H
#define SELVAR_OUTSIDE_H

#if defined(__GNUC__)
#define SELVAR_OUTSIDE __attribute__((visibility("default")))
#else
#define SELVAR_OUTSIDE
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* ---- The security agent's client library ----------------------------- */

/*
 * Sets *devices to the agent's device list, NUL-terminated JSON text in
 * memory from malloc, and returns 0; anything else is a failure. The
 * library sets *devices to null first, calls with scope 0, and frees any
 * pointer it gets back, whatever the result.
 */
SELVAR_OUTSIDE int vx_box_get_devices(int scope, char **devices);

/*
 * Each takes one NUL-terminated JSON document, which the library frees as
 * soon as the call returns: the agent must not keep the pointer. The
 * result is not examined.
 */
SELVAR_OUTSIDE int vx_box_set_device_online_status(const char *document);
SELVAR_OUTSIDE int vx_box_set_device_info(const char *document);

/* ---- The router's device-table reader --------------------------------- */

/*
 * Around one read of the device table at `path` ("/tmp/devices.json"):
 * json_init, then json_get_device_value for each key, then json_exit.
 * Their results are not examined.
 */
SELVAR_OUTSIDE int json_init(const char *path);
/*
 * Copies the value of `key` for device `device` into `buf` as text of at
 * most size - 1 characters, or leaves `buf` as it was (the library clears
 * it first and terminates it after).
 */
SELVAR_OUTSIDE int json_get_device_value(int device, const char *key, char *buf, int size);
SELVAR_OUTSIDE int json_exit(void);

/* ---- The router's access control -------------------------------------- */

/* Loads the access list; the result is not examined. */
SELVAR_OUTSIDE int load_ac_mac_list(void);
/*
 * 1 when the device's traffic is allowed, 0 when it is blocked; any other
 * answer means the list does not say (the traffic counts as not blocked).
 */
SELVAR_OUTSIDE int get_mac_status(const char *mac);

#ifdef __cplusplus
}
#endif

#endif
