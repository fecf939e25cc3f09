// SPDX-FileCopyrightText: 2026 the selvar authors
// SPDX-License-Identifier: MIT
// The pass over the agent's list, record by record, for whoever watches
// it: the lookup takes the first record listing its MAC (first_record.cpp)
// and selvarctl check is told of every record and of where and why the
// text fails (src/readers/). One source, an instantiation each; the
// lookup's watcher is told nothing it does not use, and what it is not
// told costs it nothing. Included by one file of each.
//
// Why the answer is cJSON_Parse's, for every text:
// - The pass reads the text token by token as cJSON's parser does: a
//   string ends at the first quote no backslash takes, brackets nest as
//   cJSON's recursion does (a counter and one bit a level, no recursion
//   here), bytes up to 0x20 separate tokens. A nesting it counts past
//   CJSON_NESTING_LIMIT fails cJSON's parse too.
// - It vouches for every string itself: json_string.h decodes as cJSON's
//   parse_string does (each escape, \u and its surrogate rules, a \u0000,
//   raw control bytes, a refused escape), the same in every cJSON from
//   1.7.13 on. Literals are cJSON's three words. A number is vouched for
//   when it is of JSON's strict grammar, short enough for every cJSON and
//   followed by no byte cJSON reads as part of one, and, if it has a
//   fraction, only where cJSON reads "0.5" as written in the locale
//   (where the point is ".", or, for a cJSON that swaps the point's first
//   byte in for "." before strtod, where the point is one byte). Any other
//   number, whose reading differs between versions and locales, is handed
//   to cJSON alone, over exactly its bytes, and must be read whole: in the
//   text the next byte, itself a number's, would fail the parse.
// - So the pass fails exactly where cJSON_Parse fails, and between two
//   records of the root stands where cJSON's parse stands.
// - Whether a record lists the MAC is decided by the same walk as
//   get_devJson_obj_by_mac: the record's first member named "macs" (in
//   any case, names decoded), each element of its value, each element's
//   first member named "mac", a string equal to the MAC up to its first
//   NUL. Only the first record that lists the MAC is parsed, by cJSON,
//   alone: inside the text its parse reads nothing past its closing
//   bracket and inherits nothing but the depth, which the pass checks
//   (alone it is allowed one level more). Its tree is the one in the text;
//   it answers only once the root has closed, every later record read.
//   Text after the root is never read, as cJSON_Parse never reads it.
// Only that one record is parsed recursively, to its own depth; every
// other value, however deep, costs the pass a counter.
#pragma once

#include "common/check.h"
#include "common/handles.h"
#include "json_string.h"
#include "words.h"

#include <clocale>
#include <cstring>

namespace selvar {
namespace {

using words::skip_space;

// cJSON 1.7.13 to 1.7.18 copy a number through a buffer of 64 bytes and
// read 63 characters of it; 1.7.19 reads it whole. Up to 63 every cJSON
// reads the same.
constexpr long kLongestCertainNumber = 63;

// The member names of the walk, in small letters as the walk compares them.
constexpr WantedText kMacsName{"macs", 4, true};
constexpr WantedText kMacName{"mac", 3, true};

// What the pass holds for a whole text.
struct Pass {
    const Byte *end;         // the text's terminator
    WantedText mac;          // compared byte for byte
    bool fractions_certain;  // whether cJSON's strtod reads "1.5" as written
};

// Whether cJSON reads a fraction as written in the process's locale. A
// cJSON built with ENABLE_LOCALES (its default) swaps the point's first
// byte in for "." before strtod, which then reads a point of one byte; one
// built without leaves "." to strtod, which reads it only where the point
// is ".". So where it is not, cJSON is asked, once a pass.
bool fractions_read_as_written() {
    const char *point = std::localeconv()->decimal_point;
    if (point != nullptr && point[0] == '.' && point[1] == '\0') return true;
    const JsonTree half(cJSON_ParseWithLength("0.5", 3));
    return half != nullptr && cJSON_IsNumber(half.get()) && half->valuedouble > 0.25 && half->valuedouble < 0.75;
}

// cJSON skips a UTF-8 byte order mark at the start of a text of four bytes
// or more; a shorter text holds no record either way.
const Byte *skip_byte_order_mark(const char *text) {
    const bool marked = std::strncmp(text, "\xEF\xBB\xBF", 3) == 0;
    return reinterpret_cast<const Byte *>(text) + (marked ? 3 : 0);
}

bool is_digit(Byte byte) { return byte >= '0' && byte <= '9'; }

// The bytes cJSON copies out of the text as a number before strtod reads it.
bool is_number_byte(Byte byte) {
    return is_digit(byte) || byte == '+' || byte == '-' || byte == '.' || byte == 'e' || byte == 'E';
}

const Byte *digits_end(const Byte *at) {
    while (is_digit(*at)) ++at;
    return at;
}

// Past the number at `at` when it is one of JSON's strict grammar that
// strtod reads whole and cJSON no further; null for any other.
const Byte *certain_number_end(const Byte *at, bool fractions_certain) {
    const Byte *const begin = at;
    if (*at == '-') ++at;
    if (*at == '0') ++at;
    else if (is_digit(*at)) at = digits_end(at);
    else return nullptr;
    if (*at == '.') {
        if (!fractions_certain || !is_digit(at[1])) return nullptr;
        at = digits_end(at + 1);
    }
    if (*at == 'e' || *at == 'E') {
        if (at[1] == '+' || at[1] == '-') ++at;
        if (!is_digit(at[1])) return nullptr;
        at = digits_end(at + 1);
    }
    if (is_number_byte(*at) || at - begin > kLongestCertainNumber) return nullptr;
    return at;
}

// Past a number that the pass can't vouch for, where cJSON reads it: the
// number's bytes parsed alone must be read whole, or the next byte, itself
// one of a number, fails the text. Null when it fails.
const Byte *number_end_read_by_cjson(const Byte *at) {
    const Byte *end = at;
    while (is_number_byte(*end)) ++end;
    const char *read_to = nullptr;
    const JsonTree number(
        cJSON_ParseWithLengthOpts(reinterpret_cast<const char *>(at), static_cast<std::size_t>(end - at), &read_to, 0));
    return number != nullptr && read_to == reinterpret_cast<const char *>(end) ? end : nullptr;
}

const Byte *number_end(const Byte *at, bool fractions_certain) {
    const Byte *end = certain_number_end(at, fractions_certain);
    return end != nullptr ? end : number_end_read_by_cjson(at);
}

// Past the literal at `at`, or null when none is written there (cJSON
// then fails the text). strncmp stops at the text's end.
const Byte *literal_end(const Byte *at) {
    const char *word = *at == 't' ? "true" : *at == 'f' ? "false" : "null";
    const std::size_t length = std::strlen(word);
    return std::strncmp(reinterpret_cast<const char *>(at), word, length) == 0 ? at + length : nullptr;
}

// Past the string at `quote`, null when cJSON refuses it; `equals` tells
// whether it decodes to `wanted`, when there is one.
const Byte *read_string(const Byte *quote, const Pass &pass, const WantedText *wanted, bool &equals) {
    bool escaped = false;
    const Byte *end = string_end(quote, pass.end, escaped);
    if (end == nullptr) return nullptr;
    if (!escaped) {
        equals = wanted != nullptr && plain_equals(quote + 1, end - 1, *wanted);
        return end;
    }
    const StringVerdict verdict = judge_escaped_string(quote + 1, end - 1, wanted);
    equals = verdict == StringVerdict::kEquals;
    return verdict == StringVerdict::kRefused ? nullptr : end;
}

// What the text had to hold where the pass stood.
enum class Due { kValue, kName, kPunctuation };

// Where and why the text fails, for a watcher that asks.
struct Failure {
    const Byte *at;
    Due due;
};

// What the pass found of one record.
struct Record {
    const Byte *end = nullptr;  // past its last byte; null: the text does not parse
    bool lists_mac = false;     // get_devJson_obj_by_mac's walk would take it
};

// The pass over one record, a value of the root. Levels count from the
// root, as cJSON counts them: the root is level 1, a record's brackets
// open level 2. Depths below count the record's own brackets from 1.
class RecordScanner {
public:
    explicit RecordScanner(const Pass &pass) : pass_(pass) {}

    // `failure`, when given, is told where cJSON stops and what was due
    // there, when the record does not parse.
    Record scan(const Byte *at, Failure *failure);

private:
    enum Expect { kValue, kMemberName, kColon, kNext };
    // The depths of the walk that decides whether the record lists the MAC.
    enum WalkDepth { kInRecord = 1, kInMacs = 2, kInElement = 3 };

    // cJSON refuses a bracket with CJSON_NESTING_LIMIT brackets around it;
    // the root is around every one of the record's.
    bool opens_too_deep() const { return depth_ + 1 >= CJSON_NESTING_LIMIT; }
    SELVAR_HOT bool in_object() const { return (objects_[depth_ / 8] >> (depth_ % 8)) & 1; }
    void open(bool object);
    const Byte *close(const Byte *at);
    void value_read(const Byte *end);
    const Byte *string_value(const Byte *at);
    const Byte *value(const Byte *at);
    const Byte *member_name(const Byte *at);
    const Byte *colon(const Byte *at);
    const Byte *next(const Byte *at);

    const Pass &pass_;
    Record record_;
    int depth_ = 0;
    Expect expect_ = kValue;
    bool may_close_ = false;  // right after an opening bracket
    // Where the walk stands: the record's first "macs" member was named;
    // the member being read is that one; the open bracket of depth 2 is its
    // value; the open element's first "mac" member was named; the element
    // member being read is that one.
    bool macs_named_ = false;
    bool member_is_macs_ = false;
    bool in_macs_ = false;
    bool element_mac_named_ = false;
    bool member_is_mac_ = false;
    // Which of the open brackets, by depth, are objects'.
    unsigned char objects_[CJSON_NESTING_LIMIT / 8 + 1] = {};
};

void RecordScanner::open(bool object) {
    if (depth_ == kInRecord) in_macs_ = in_object() && member_is_macs_;
    if (depth_ == kInMacs) element_mac_named_ = false;
    ++depth_;
    SELVAR_CHECK(depth_ < CJSON_NESTING_LIMIT);  // opens_too_deep() came first
    const unsigned char bit = static_cast<unsigned char>(1u << (depth_ % 8));
    objects_[depth_ / 8] = static_cast<unsigned char>(object ? objects_[depth_ / 8] | bit
                                                             : objects_[depth_ / 8] & ~bit);
    expect_ = object ? kMemberName : kValue;
    may_close_ = true;
}

// At a closing bracket that matches the innermost open one.
const Byte *RecordScanner::close(const Byte *at) {
    SELVAR_CHECK(depth_ > 0);
    --depth_;
    value_read(at + 1);
    return at + 1;
}

void RecordScanner::value_read(const Byte *end) {
    expect_ = kNext;
    may_close_ = false;
    if (depth_ == 0) record_.end = end;
}

// A string value; it lists the MAC only as an element's first "mac".
const Byte *RecordScanner::string_value(const Byte *at) {
    // Only there is what it decodes to asked for.
    const bool may_list = depth_ == kInElement && in_macs_ && in_object() && member_is_mac_;
    bool equals = false;
    const Byte *end = read_string(at, pass_, may_list ? &pass_.mac : nullptr, equals);
    if (equals) record_.lists_mac = true;
    return end;
}

const Byte *RecordScanner::value(const Byte *at) {
    const Byte *end = nullptr;
    if (*at == '{' || *at == '[') {
        if (opens_too_deep()) return nullptr;
        open(*at == '{');
        return at + 1;
    }
    if (*at == ']' && may_close_ && !in_object()) return close(at);
    if (*at == '"') end = string_value(at);
    else if (*at == '-' || is_digit(*at)) end = number_end(at, pass_.fractions_certain);
    else if (*at == 't' || *at == 'f' || *at == 'n') end = literal_end(at);
    if (end != nullptr) value_read(end);
    return end;
}

const Byte *RecordScanner::member_name(const Byte *at) {
    if (*at == '}' && may_close_) return close(at);
    if (*at != '"') return nullptr;
    expect_ = kColon;
    may_close_ = false;
    const bool in_element = depth_ == kInElement && in_macs_;
    const WantedText *wanted = in_element ? &kMacName : depth_ == kInRecord ? &kMacsName : nullptr;
    bool equals = false;
    const Byte *end = read_string(at, pass_, wanted, equals);
    if (depth_ == kInRecord) {
        member_is_macs_ = equals && !macs_named_;
        macs_named_ = macs_named_ || equals;
    } else if (in_element) {
        member_is_mac_ = equals && !element_mac_named_;
        element_mac_named_ = element_mac_named_ || equals;
    }
    return end;
}

const Byte *RecordScanner::colon(const Byte *at) {
    if (*at != ':') return nullptr;
    expect_ = kValue;
    return at + 1;
}

const Byte *RecordScanner::next(const Byte *at) {
    if (*at == ',') {
        expect_ = in_object() ? kMemberName : kValue;
        return at + 1;
    }
    if (*at == (in_object() ? '}' : ']')) return close(at);
    return nullptr;
}

Record RecordScanner::scan(const Byte *at, Failure *failure) {
    while (record_.end == nullptr) {
        at = skip_space(at, pass_.end);
        const Byte *const step = at;
        const Expect due = expect_;
        switch (expect_) {
        case kValue: at = value(at); break;
        case kMemberName: at = member_name(at); break;
        case kColon: at = colon(at); break;
        case kNext: at = next(at); break;
        }
        if (at == nullptr) {  // cJSON fails the text here
            if (failure != nullptr)
                *failure = {step, due == kValue ? Due::kValue : due == kMemberName ? Due::kName : Due::kPunctuation};
            return Record{};
        }
    }
    return record_;
}

// Past the member name of a root object (the records are its values) and
// its colon; null when the text does not parse there, `stop` where.
const Byte *member_name_end(const Byte *at, const Pass &pass, const Byte *&stop, Due &due) {
    stop = at;
    due = Due::kName;
    if (*at != '"') return nullptr;
    bool equals = false;
    const Byte *end = read_string(at, pass, nullptr, equals);
    if (end == nullptr) return nullptr;
    stop = end = skip_space(end, pass.end);
    due = Due::kPunctuation;
    return *end == ':' ? skip_space(end + 1, pass.end) : nullptr;
}

// Why the text fails where it does, as cJSON would say it.
enum class WalkFailure {
    kSyntax,   // a byte no JSON may have there
    kEnd,      // the text ends before the root closes
    kNesting,  // a bracket deeper than CJSON_NESTING_LIMIT
    kString,   // a string cJSON refuses (an escape)
    kNumber,   // a number cJSON does not read (or could not: memory)
};

enum class WalkEnd {
    kRead,     // the root closed: its records were all seen
    kNoRoot,   // the root is no array or object: no records
    kFailed,   // the text does not parse
    kStopped,  // the watcher asked to stop
};

// Where a text failed, classified for a watcher that asks.
inline WalkFailure why_failed(const Byte *at, Due due, const Pass &pass) {
    if (at == pass.end) return WalkFailure::kEnd;
    if (due == Due::kPunctuation) return WalkFailure::kSyntax;
    if (*at == '"') {
        bool escaped = false;
        return string_end(at, pass.end, escaped) == nullptr ? WalkFailure::kEnd : WalkFailure::kString;
    }
    if (due == Due::kName) return WalkFailure::kSyntax;
    if (*at == '{' || *at == '[') return WalkFailure::kNesting;
    if (*at == '-' || is_digit(*at)) return WalkFailure::kNumber;
    return WalkFailure::kSyntax;
}

// Reads `text` (NUL-terminated, `length` bytes before the NUL) as cJSON_Parse
// does and tells `watcher` of each record of the root: record(begin, end,
// lists_mac) for its bytes and whether get_devJson_obj_by_mac's walk takes
// it for `mac`, returning false to stop. A watcher whose kToldWhy is true is
// also told failed(at, why) and, once the root closes, closed(end).
template <class Watcher>
WalkEnd walk_records(const char *text, std::size_t length, const char *mac, Watcher &watcher) {
    SELVAR_CHECK(text[length] == '\0');
    const Pass pass{reinterpret_cast<const Byte *>(text) + length,
                    {mac, std::strlen(mac), false},
                    fractions_read_as_written()};
    const Byte *at = skip_space(skip_byte_order_mark(text), pass.end);
    // A root that is no array or object has no records, whatever it holds.
    const Byte open = *at;
    if (open != '[' && open != '{') return WalkEnd::kNoRoot;
    const Byte close = static_cast<Byte>(open + 2);  // "]" and "}" follow "[" and "{" by two
    at = skip_space(at + 1, pass.end);
    const Byte *step = at;
    Due due = open == '[' ? Due::kValue : Due::kName;
    if (*at != close) {
        for (;;) {
            if (open == '{' && (at = member_name_end(at, pass, step, due)) == nullptr) break;
            Failure failure{at, due};
            const Record record = RecordScanner(pass).scan(at, Watcher::kToldWhy ? &failure : nullptr);
            if (record.end == nullptr) {
                step = failure.at;
                due = failure.due;
                at = nullptr;
                break;
            }
            if (!watcher.record(at, record.end, record.lists_mac)) return WalkEnd::kStopped;
            step = at = skip_space(record.end, pass.end);
            due = Due::kPunctuation;
            if (*at == close) break;
            if (*at != ',') {
                at = nullptr;
                break;
            }
            step = at = skip_space(at + 1, pass.end);
            due = open == '[' ? Due::kValue : Due::kName;
        }
    }
    if (at == nullptr) {
        if (Watcher::kToldWhy) watcher.failed(step, why_failed(step, due, pass));
        return WalkEnd::kFailed;
    }
    if (Watcher::kToldWhy) watcher.closed(at + 1);
    return WalkEnd::kRead;
}

}  // namespace
}  // namespace selvar
