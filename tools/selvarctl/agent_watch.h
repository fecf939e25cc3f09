/* SPDX-FileCopyrightText: 2026 the selvar authors */
/* SPDX-License-Identifier: MIT */
/* What selvarctl's process sends to the agent. selvarctl defines the
 * agent's two report functions itself, so the library's calls come here
 * first; each document is kept and handed on to the agent's own function,
 * or, while held, kept alone. That is how selvarctl tells "sent" from "no
 * report due", and how explain shows the library's own document unsent. */
#ifndef SELVARCTL_AGENT_WATCH_H
#define SELVARCTL_AGENT_WATCH_H

/* The number of documents sent so far, and the last one (null before). */
int agent_documents_sent(void);
const char *agent_last_document(void);

/* While held (1), documents are kept and never reach the agent, which on a
 * router may be the firmware's own. */
void agent_hold_documents(int hold);

#endif
