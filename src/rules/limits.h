/* SPDX-FileCopyrightText: 2026 the selvar authors */
/* SPDX-License-Identifier: MIT */
/* The sizes the library reads the storage file and sends reports with,
 * and the path piece its attribute readers search, in one place for the
 * library and for the tools that say what they cut.
 * Plain C, so that both can take them. */
#ifndef SELVAR_LIMITS_H
#define SELVAR_LIMITS_H

/* The id scan reads the storage file in pieces of at most 511 characters
 * (fgets with 512 bytes); an id is at most a piece. */
#define SELVAR_ID_PIECE_LIMIT 511
/* The attribute readers read it in pieces of at most 254 characters (256
 * bytes read with a limit of 255)... */
#define SELVAR_ATTRIBUTE_PIECE_LIMIT 254
/* ...and hold the device's id in 256 bytes: 255 characters. They search
 * a piece for this prefix and the id together. */
#define SELVAR_STORED_ID_SIZE 256
#define SELVAR_DEVICES_PREFIX "/devices/"
/* The device-info report sends an id of at most 127 characters and a name
 * of at most 255. */
#define SELVAR_REPORT_ID_SIZE 128
#define SELVAR_REPORT_NAME_SIZE 256

#endif
