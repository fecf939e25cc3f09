/* SPDX-FileCopyrightText: 2026 the selvar authors */
/* SPDX-License-Identifier: MIT */
/* Stands for a firmware library that the library must name as needed. */
int firmware_library_placeholder(void) { return 0; }
