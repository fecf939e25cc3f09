// SPDX-FileCopyrightText: 2026 the selvar authors
// SPDX-License-Identifier: MIT
// The decoding below is cJSON's parse_string step for step, so that it
// refuses what cJSON refuses and yields the bytes cJSON yields:
// - a one-letter escape is one of b f n r t " \ /, any other letter fails;
// - \u takes four bytes, and a byte of them that is not hex makes the
//   code unit 0 (a NUL, which ends the C string but not the decoding: a
//   later bad escape still fails it); fewer than six bytes left fails;
// - a unit of DC00-DFFF fails; one of D800-DBFF needs a second \u unit of
//   DC00-DFFF right after it, else fails; the pair is one code point;
// - raw bytes, those below 0x20 included, are taken as they are;
// - the decoder walks apart from the lexer where a \u's four bytes hold a
//   backslash, and may then take the closing quote as an escaped '"': so
//   does cJSON, which then accepts the string.
#include "json_string.h"

#include "common/mac_text.h"

#include <cstring>

namespace selvar {
namespace {

// Compares the decoded bytes with the wanted text as they come.
class Comparison {
public:
    explicit Comparison(const WantedText *wanted) : wanted_(wanted) {}

    void take(Byte byte) {
        if (wanted_ == nullptr || ended_) return;
        if (byte == '\0') {
            ended_ = true;
            return;
        }
        const Byte seen = wanted_->fold_case ? static_cast<Byte>(byte | 0x20) : byte;
        equal_ = equal_ && matched_ < wanted_->length && seen == static_cast<Byte>(wanted_->text[matched_]);
        ++matched_;
    }
    bool equals() const { return wanted_ != nullptr && equal_ && matched_ == wanted_->length; }

private:
    const WantedText *wanted_;
    std::size_t matched_ = 0;
    bool equal_ = true;
    bool ended_ = false;
};

// parse_hex4: 0 when any of the four is not a hex digit.
unsigned hex4(const Byte *at) {
    unsigned unit = 0;
    for (int i = 0; i < 4; ++i) {
        const int value = selvar_hex_value(static_cast<char>(at[i]));
        if (value < 0) return 0;
        unit = unit * 16 + static_cast<unsigned>(value);
    }
    return unit;
}

void take_utf8(unsigned long code_point, Comparison &comparison) {
    if (code_point < 0x80) {
        comparison.take(static_cast<Byte>(code_point));
        return;
    }
    const int length = code_point < 0x800 ? 2 : code_point < 0x10000 ? 3 : 4;
    const Byte first_mark = length == 2 ? 0xC0 : length == 3 ? 0xE0 : 0xF0;
    comparison.take(static_cast<Byte>(first_mark | (code_point >> (6 * (length - 1)))));
    for (int shift = 6 * (length - 2); shift >= 0; shift -= 6)
        comparison.take(static_cast<Byte>(0x80 | ((code_point >> shift) & 0x3F)));
}

// utf16_literal_to_utf8: the bytes the \u escape at `escape` stands for
// (a surrogate pair's both halves), 0 when cJSON refuses it.
int take_utf16(const Byte *escape, const Byte *close, Comparison &comparison) {
    if (close - escape < 6) return 0;
    const unsigned first = hex4(escape + 2);
    if (first >= 0xDC00 && first <= 0xDFFF) return 0;
    if (first < 0xD800 || first > 0xDBFF) {
        take_utf8(first, comparison);
        return 6;
    }
    const Byte *second = escape + 6;
    if (close - second < 6 || second[0] != '\\' || second[1] != 'u') return 0;
    const unsigned low = hex4(second + 2);
    if (low < 0xDC00 || low > 0xDFFF) return 0;
    take_utf8(0x10000 + (((first & 0x3FF) << 10) | (low & 0x3FF)), comparison);
    return 12;
}

// The byte a one-letter escape stands for; -1 for a letter cJSON refuses.
int simple_escape(Byte letter) {
    switch (letter) {
    case 'b': return '\b';
    case 'f': return '\f';
    case 'n': return '\n';
    case 'r': return '\r';
    case 't': return '\t';
    case '"':
    case '\\':
    case '/': return letter;
    default: return -1;
    }
}

}  // namespace

StringVerdict judge_escaped_string(const Byte *body, const Byte *close, const WantedText *wanted) {
    Comparison comparison(wanted);
    for (const Byte *at = body; at < close;) {
        if (*at != '\\') {
            comparison.take(*at++);
            continue;
        }
        // at[1] is at most the closing quote itself: see the file's opening.
        if (at[1] == 'u') {
            const int length = take_utf16(at, close, comparison);
            if (length == 0) return StringVerdict::kRefused;
            at += length;
            continue;
        }
        const int byte = simple_escape(at[1]);
        if (byte < 0) return StringVerdict::kRefused;
        comparison.take(static_cast<Byte>(byte));
        at += 2;
    }
    return comparison.equals() ? StringVerdict::kEquals : StringVerdict::kAccepted;
}

}  // namespace selvar
