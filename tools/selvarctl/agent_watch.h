/* SPDX-FileCopyrightText: 2026 the selvar authors */
/* SPDX-License-Identifier: MIT */
/* What selvarctl's process sends to the agent. selvarctl defines the
 * agent's two report functions itself, so the library's calls come here
 * first; each document is kept and handed on to the agent's own function.
 * That is how selvarctl tells "sent" from "no report due". */
#ifndef SELVARCTL_AGENT_WATCH_H
#define SELVARCTL_AGENT_WATCH_H

/* The number of documents sent so far, and the last one (null before). */
int agent_documents_sent(void);
const char *agent_last_document(void);

#endif
