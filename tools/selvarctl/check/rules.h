/* SPDX-FileCopyrightText: 2026 the selvar authors */
/* SPDX-License-Identifier: MIT */
/* check's rules: each id with its one severity and what it finds. One
 * table for the findings, 'check --rules', --ignore and the man page. */
#ifndef SELVARCTL_RULES_H
#define SELVARCTL_RULES_H

/* error: every lookup or every report is affected; warning: some device's
 * answer differs from what its data seems to say; note: odd but harmless. */
enum severity { SEVERITY_ERROR, SEVERITY_WARNING, SEVERITY_NOTE, SEVERITY_COUNT };

/* X(id, severity, what it finds) for each rule, in the order of --rules. */
#define SELVARCTL_RULES(X)                                                                                       \
    X("list-unavailable", ERROR, "the agent's vx_box_get_devices fails")                                         \
    X("list-syntax", ERROR, "the device list does not parse: where cJSON stops, and why")                        \
    X("list-root", ERROR, "the device list's root is no array or object")                                        \
    X("list-no-devices", ERROR, "the device list has records, but none lists a MAC")                             \
    X("list-trailing", WARNING, "text after the device list's root, which no lookup reads")                      \
    X("list-object-root", NOTE, "the device list is an object: its member values are the records")               \
    X("record-not-object", NOTE, "a record is no object: no lookup reads it")                                    \
    X("record-without-macs", WARNING, "a record has no \"macs\": no lookup finds it")                            \
    X("macs-not-array", WARNING, "a record's \"macs\" is neither array nor object: it lists no MAC")             \
    X("macs-object", NOTE, "a record's \"macs\" is an object: its member values are the elements")               \
    X("mac-element", WARNING, "an element of \"macs\" has no \"mac\" text")                                      \
    X("mac-form", WARNING, "a MAC text not written as the library writes MACs: lookups miss it")                 \
    X("member-twice", WARNING, "a member the lookups read written again with another value (check's own rule)")  \
    X("member-repeated", NOTE, "a member the lookups read written again with the same value (check's own rule)") \
    X("mac-shadowed", WARNING, "a MAC listed by an earlier record too: that one answers")                        \
    X("record-without-did", NOTE, "a record without \"did\": the id comes from the storage file")                \
    X("no-id", WARNING, "neither the device list nor the storage file gives the device an id")                   \
    X("not-text", WARNING, "a member the lookups read is no text: taken as absent")                              \
    X("empty-value", WARNING, "an empty \"did\" or attribute that hides the storage file's")                     \
    X("empty-attribute", NOTE, "an empty attribute; the storage file has none either")                           \
    X("id-differs", WARNING, "the storage file gives the device another id than the list")                       \
    X("value-cut", WARNING, "an id or name longer than the device-info report sends")                            \
    X("value-long", NOTE, "an attribute longer than 255 characters: a caller's buffer may cut it")               \
    X("unread-member", WARNING, "a member named as the storage key, which the lookups never read")               \
    X("id-prefix", WARNING, "the device's id begins another's: the storage readers find that one's lines")       \
    X("storage-unreadable", ERROR, "the storage file is missing or can't be read as the library reads it")       \
    X("storage-mac-capitals", WARNING, "an id line's MAC in capitals: the id scan misses it")                    \
    X("storage-passed-over", WARNING, "a line that holds a MAC and \"macs\" which the id scan passes over")      \
    X("storage-long-line", WARNING, "a line longer than a scan's pieces: what the scan takes from it")           \
    X("storage-id-twice", WARNING, "id lines giving one MAC different ids: the first answers")                   \
    X("storage-long-id", WARNING, "an id too long for the attribute readers' pieces")                            \
    X("lease-link", ERROR, "the lease link does not make the router the agent's source of device state")

/* Expands one table row to "+1" and drops its three arguments. The table's bare ERROR, WARNING and
   NOTE therefore never reach the compiler from here; a macro that does use the severity has to
   turn them into the enumerators, as by pasting SEVERITY_ before them. */
#define SELVARCTL_RULE_ONE(id, severity, finds) +1
/* The table becomes a sum, 0 +1 +1 and so on, which gives 32 for the rows above. A new row raises
   the count by itself, and an enumerator is a constant expression, so it can size the array below. */
enum { RULE_COUNT = 0 SELVARCTL_RULES(SELVARCTL_RULE_ONE) };

/* One row of the table as data, its members in the order of X's arguments. */
struct rule {
    /* The key that find_rule looks up. The storage checks pass it to add_finding as a string
       literal, such as "storage-long-line", whose spelling the compiler does not compare with the
       table: renaming a rule means changing those calls too. */
    const char *id;
    /* Belongs to the rule, not to the single finding: the storage checks name only the rule when
       they add one. */
    enum severity severity;
    /* Describes the rule in general; the text about a particular line or MAC is built where the
       finding is added. */
    const char *finds;
};

/* The explicit size ties the definition to the table: more initializers than RULE_COUNT do not
   compile, while missing ones would leave rows with a null id. */
extern const struct rule rules[RULE_COUNT];
/* A const int is no constant expression in C, so array sizes and case labels need RULE_COUNT
   instead. */
extern const int rule_count;
/* Indexed by enum severity, 0 to 2; SEVERITY_COUNT is the size and no valid index. A severity
   added before it lengthens the array, and its slot stays null until the definition names it. */
extern const char *const severity_names[SEVERITY_COUNT];

/* The rule of that id, or null. */
const struct rule *find_rule(const char *id);

#endif
