/* SPDX-FileCopyrightText: 2026 the selvar authors */
/* SPDX-License-Identifier: MIT */
/*
 * selvar: the router firmware's bridge to the security agent.
 *
 * Every call is complete in itself: it fetches the agent's device list
 * afresh (once, however many readers it chains), opens the storage file
 * afresh (once) and frees everything it made before it returns, so each
 * answer comes from one version of each. No call keeps state or takes a
 * lock, so all of them may be used from several threads at once (as far as
 * the agent's client library and the router's device-table reader allow).
 * Under ThreadSanitizer such calls show a race inside cJSON: each parse
 * writes cJSON's global error position, which the library never reads.
 * The installed share/selvar/tsan.supp suppresses that one report.
 *
 * Buffers: `dst` is the caller's, `len` its size in bytes. Copies behave
 * like strncpy(dst, src, len) (a shorter text is padded with NULs up to
 * `len`) except that `dst` is always terminated: a text of `len` characters
 * or more is cut to `len` - 1. With a null pointer or `len` <= 0 nothing is
 * written and the answer is "not found".
 *
 * MAC text is "aa:bb:cc:dd:ee:ff"; it is compared byte for byte,
 * case-sensitive, against what the agent stores (small letters).
 *
 * Trust: the agent's device list and storage file are another vendor's
 * data and are read as untrusted. Any text in them (malformed or hostile
 * JSON, nesting to any depth, long or binary storage lines, NUL bytes, a
 * FIFO or a device in the storage file's place) gets the answer a plain
 * parse and walk of the list, and an fgets reading of the file, would
 * give, at a cost linear in their size; never a write past `len`, a leak
 * or a crash. Only a record that lists the MAC asked for is parsed
 * recursively, to its own depth. The parse is the host process's cJSON's,
 * in the process's locale, with the nesting limit of the cJSON header the
 * library was built with (CJSON_NESTING_LIMIT): a firmware that builds its
 * cJSON with another limit builds the library with the same
 * -DCJSON_NESTING_LIMIT=N.
 *
 * The library calls the agent's client library (vx_box_*), the router's
 * device-table reader (json_*) and access control (load_ac_mac_list,
 * get_mac_status), and cJSON; all of them are resolved from the host
 * process. Diagnostic lines go to standard output.
 *
 * Allocators: what cJSON allocates goes back to cJSON (cJSON_Delete,
 * cJSON_free), so hooks a host installs with cJSON_InitHooks serve every
 * tree and printed document; the agent's device list is freed with free(),
 * as the agent allocates it with malloc().
 *
 * Cancellation: every call but get_devJson_obj_by_mac (which calls nothing
 * that can be cancelled) runs with the calling thread's cancellation
 * disabled and restores the caller's state before it returns: a cancel
 * request waits until the call is complete and acts at the caller's next
 * cancellation point, leaving no descriptor or memory behind.
 */
#ifndef SELVAR_H
#define SELVAR_H

#if defined(SELVAR_BUILDING_LIBRARY)
#define SELVAR_API __attribute__((visibility("default")))
#else
#define SELVAR_API
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* cJSON's own header names this type `cJSON`; the struct tag is the same. */
struct cJSON;

/* ---- Reports -------------------------------------------------------- */

/*
 * 1 when `path` is a symbolic link whose target text is exactly
 * "vxleases-ov" (the router is the agent's source of device state), else 0
 * (missing path, a path that is no link, a null path). Prints its
 * diagnostic lines.
 */
SELVAR_API int selvar_source_of_truth_is_orvanta(const char *path);

/*
 * Reports device `device` of the router's device table online (`online`
 * == 1) or offline (any other value) to the agent, but only while
 * "/opt/vorlex/bin/vxleases" points to "vxleases-ov". 0 when sent or when
 * no report is due; -1 when the document could not be built (nothing sent).
 */
SELVAR_API int selvar_set_online_status(int device, int online);

/*
 * Reports the device's agent id, the name to show (`name`, or the agent's
 * display name when `name` is null; "--" and "Unknown" are sent empty) and
 * whether its traffic is blocked (`allowed`: 1 allowed, 0 blocked, -1 ask
 * the router's access control). 0 when sent; -1 when the document could
 * not be built (nothing sent).
 */
SELVAR_API int update_device_info_to_selvar_portal(const char *mac, const char *name, int allowed);

/* ---- Device list ---------------------------------------------------- */

/*
 * The first record of the parsed device list `devices` that lists `mac`
 * among its "macs"; it belongs to `devices` and nothing is copied. Null
 * when either argument is null or no record matches.
 */
SELVAR_API struct cJSON *get_devJson_obj_by_mac(const char *mac, struct cJSON *devices);

/*
 * Copies the text member `key` of the device listed with `mac` into `dst`.
 * 1 when copied; 0 otherwise, with `dst` untouched (a member that is not a
 * JSON string counts as absent). The answer is that of cJSON_Parse of the
 * agent's whole list and the walk above (a list that does not parse lists
 * nothing), but only the records that might list `mac` are parsed, each on
 * its own: the memory is that of the text and one record. Nesting around
 * the records costs no stack; inside a record that lists `mac`, cJSON's
 * parse takes about 100 bytes of stack a level (x86-64).
 */
SELVAR_API int get_device_info_from_vxApi(const char *mac, char *dst, int len, const char *key);

/* ---- Device id ------------------------------------------------------ */

/*
 * Looks the six octets at `mac` up in the agent's storage file and writes
 * the device id into `dst`, which has room for 512 bytes. 1 when an id was
 * found and written; 0 otherwise, with `dst` untouched.
 */
SELVAR_API int get_device_id_from_vxStorage(const unsigned char *mac, char *dst);

/*
 * The device id, from the device list ("did") or else from the storage
 * file. Always returns 0; clear `dst` first: it stays as it was when no id
 * is found. MAC text that is not six hex pairs finds nothing in the file.
 */
SELVAR_API int get_device_id_from_vxcloud(const char *mac, char *dst, int len);

/* ---- Attributes ----------------------------------------------------- */

/*
 * Storage readers: clear all `len` bytes of `dst`, then copy the attribute
 * from the storage file, line terminator included. 1 when found, else 0
 * with `dst` empty.
 */
SELVAR_API int get_device_vendor_from_vxStorage(const char *mac, char *dst, int len);
SELVAR_API int get_device_model_from_vxStorage(const char *mac, char *dst, int len);
SELVAR_API int get_device_type_from_vxStorage(const char *mac, char *dst, int len);
SELVAR_API int get_device_name_from_vxStorage(const char *mac, char *dst, int len);
SELVAR_API int get_device_os_from_vxStorage(const char *mac, char *dst, int len);

/*
 * Lookups with fallback: the device list first, the storage reader second.
 * Always return 0; an empty `dst` afterwards means not found.
 */
SELVAR_API int get_device_vendor_from_vxcloud(const char *mac, char *dst, int len);
SELVAR_API int get_device_model_from_vxcloud(const char *mac, char *dst, int len);
SELVAR_API int get_device_type_from_vxcloud(const char *mac, char *dst, int len);
SELVAR_API int get_device_name_from_vxcloud(const char *mac, char *dst, int len);
SELVAR_API int get_device_os_from_vxcloud(const char *mac, char *dst, int len);

#ifdef __cplusplus
}
#endif

#endif /* SELVAR_H */
