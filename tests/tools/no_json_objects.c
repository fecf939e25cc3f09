/* SPDX-FileCopyrightText: 2026 the selvar authors */
/* SPDX-License-Identifier: MIT */
/* Preloaded into selvarctl: cJSON can make no object, so every report
 * fails to be built (exit status 3). */
struct cJSON;
struct cJSON *cJSON_CreateObject(void) {
    return 0;
}
