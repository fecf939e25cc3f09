// Why the answer is cJSON_Parse's, for every text:
// - On any stretch that cJSON_Parse accepts, this pass sees the tokens it
//   sees: a string ends at the first quote no backslash takes, every other
//   token is free of quotes and backslashes, brackets nest as cJSON's
//   recursion does, and bytes up to 0x20 separate tokens. So where the pass
//   stands between two records of the root, cJSON's parse stands there too,
//   and a nesting the pass counts past CJSON_NESTING_LIMIT fails that parse
//   (or an earlier fault of the text did).
// - A record is a value of the root. The pass vouches for one only when it
//   is written in a subset of JSON whose parse it knows exactly: strings
//   without a backslash (they decode to their bytes), numbers of JSON's
//   strict grammar, short enough for every cJSON, followed by no byte that
//   cJSON reads as part of a number, the three literals, nesting within the
//   limit. Such a record lists the MAC only if one of its strings is the
//   MAC's bytes.
// - Every other record, and every object holding the MAC's bytes as a
//   string, is parsed by cJSON alone, over exactly its bytes: inside the
//   whole text its parse reads nothing past its closing bracket and
//   inherits nothing but the depth, which the pass checks itself (alone it
//   is allowed one level more). So it fails alone exactly when it fails in
//   the text, and when it parses its tree is the one in the text.
// - The first record that lists the MAC is kept, and answers only once the
//   root has closed, every later record vouched for or parsed: a match in a
//   text that does not parse answers nothing. Text after the root is never
//   read, as cJSON_Parse never reads it.
// No recursion: deep nesting costs a counter and one bit a level. Only a
// record that cJSON parses is parsed recursively, to its own depth.
#include "first_record.h"

#include "../common/check.h"

#include <cstring>
#include <utility>

namespace selvar {
namespace {

using Byte = unsigned char;

// cJSON 1.7.15 reads 63 characters of a number, later versions all of them.
constexpr long kLongestCertainNumber = 32;

const Byte *skip_space(const Byte *at) {
    while (*at != '\0' && *at <= ' ') ++at;
    return at;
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
const Byte *certain_number_end(const Byte *at) {
    const Byte *const begin = at;
    if (*at == '-') ++at;
    if (*at == '0')
        ++at;
    else if (is_digit(*at))
        at = digits_end(at);
    else
        return nullptr;
    if (*at == '.') {
        if (!is_digit(at[1])) return nullptr;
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

// Past the literal at `at`, or null when none is written there (cJSON
// then fails the text). strncmp stops at the text's end.
const Byte *literal_end(const Byte *at) {
    const char *word = *at == 't' ? "true" : *at == 'f' ? "false" : "null";
    const std::size_t length = std::strlen(word);
    return std::strncmp(reinterpret_cast<const char *>(at), word, length) == 0 ? at + length : nullptr;
}

// Past the closing quote of the string opened at `quote`, as cJSON finds
// it (a backslash takes the next byte with it); null when the text ends
// first. `escaped` is set when the string holds a backslash.
const Byte *string_end(const Byte *quote, bool &escaped) {
    for (const Byte *at = quote + 1; *at != '\0'; ++at) {
        if (*at == '"') return at + 1;
        if (*at == '\\') {
            escaped = true;
            if (*++at == '\0') break;
        }
    }
    return nullptr;
}

// Whether cJSON parses the value spanning [begin, end) alone: a string
// with escapes, whose bytes decide.
bool parses_alone(const Byte *begin, const Byte *end) {
    const JsonTree value(cJSON_ParseWithLength(reinterpret_cast<const char *>(begin),
                                               static_cast<std::size_t>(end - begin)));
    return value != nullptr;
}

// Past a number that the pass can't vouch for, where cJSON reads it: the
// number's bytes parsed alone must be read whole, or the next byte, itself
// one of a number, fails the text. Null when it fails.
const Byte *number_end_read_by_cjson(const Byte *at) {
    const Byte *end = at;
    while (is_number_byte(*end)) ++end;
    const char *read_to = nullptr;
    const JsonTree number(cJSON_ParseWithLengthOpts(reinterpret_cast<const char *>(at),
                                                    static_cast<std::size_t>(end - at), &read_to, 0));
    return number != nullptr && read_to == reinterpret_cast<const char *>(end) ? end : nullptr;
}

// What the pass found of one record.
struct Record {
    const Byte *end = nullptr;  // past its last byte; null: the text does not parse
    bool needs_cjson = false;   // only cJSON's parse of it can tell
    bool holds_mac = false;     // an object with the MAC's bytes as a string
};

// The pass over one record, a value of the root. Levels count from the
// root, as cJSON counts them: the root is level 1, a record's brackets
// open level 2.
class RecordScanner {
public:
    RecordScanner(const char *mac) : mac_(mac), mac_length_(std::strlen(mac)) {}

    Record scan(const Byte *at);

private:
    enum Expect { kValue, kMemberName, kColon, kNext };

    // cJSON refuses a bracket with CJSON_NESTING_LIMIT brackets around it;
    // the root is around every one of the record's.
    bool opens_too_deep() const { return depth_ + 1 >= CJSON_NESTING_LIMIT; }
    bool in_object() const { return (objects_[depth_ / 8] >> (depth_ % 8)) & 1; }
    void open(bool object);
    const Byte *close(const Byte *at);
    const Byte *string(const Byte *at, bool escapes_allowed);
    const Byte *value(const Byte *at);
    const Byte *member_name(const Byte *at);
    const Byte *colon(const Byte *at);
    const Byte *next(const Byte *at);
    Record skip_to_end(const Byte *at);

    const char *mac_;
    std::size_t mac_length_;
    Record record_;
    int depth_ = 0;  // of the record's brackets: the record's own is 1
    Expect expect_ = kValue;
    bool may_close_ = false;  // right after an opening bracket
    // Which of the open brackets, by depth, are objects'.
    unsigned char objects_[CJSON_NESTING_LIMIT / 8 + 1] = {};
};

void RecordScanner::open(bool object) {
    ++depth_;
    SELVAR_CHECK(depth_ < CJSON_NESTING_LIMIT);  // opens_too_deep() came first
    const unsigned char bit = static_cast<unsigned char>(1u << (depth_ % 8));
    objects_[depth_ / 8] = static_cast<unsigned char>(object ? objects_[depth_ / 8] | bit : objects_[depth_ / 8] & ~bit);
    expect_ = object ? kMemberName : kValue;
    may_close_ = true;
}

// At a closing bracket that matches the innermost open one.
const Byte *RecordScanner::close(const Byte *at) {
    SELVAR_CHECK(depth_ > 0);
    --depth_;
    expect_ = kNext;
    may_close_ = false;
    if (depth_ == 0) record_.end = at + 1;
    return at + 1;
}

// A string; null when the pass can't vouch for it. Its bytes are compared
// with the MAC only where no escape can change them.
const Byte *RecordScanner::string(const Byte *at, bool escapes_allowed) {
    bool escaped = false;
    const Byte *end = string_end(at, escaped);
    if (end == nullptr || (escaped && !escapes_allowed)) return nullptr;
    if (escaped) {
        record_.needs_cjson = true;
    } else if (static_cast<std::size_t>(end - at - 2) == mac_length_ &&
               std::memcmp(at + 1, mac_, mac_length_) == 0) {
        record_.holds_mac = true;
    }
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
    if (*at == '"')
        end = string(at, depth_ > 0);
    else if (*at == '-' || is_digit(*at))
        end = certain_number_end(at);
    else if (*at == 't' || *at == 'f' || *at == 'n')
        end = literal_end(at);
    if (end != nullptr) {
        expect_ = kNext;
        may_close_ = false;
        if (depth_ == 0) record_.end = end;
    }
    return end;
}

const Byte *RecordScanner::member_name(const Byte *at) {
    if (*at == '}' && may_close_) return close(at);
    if (*at != '"') return nullptr;
    expect_ = kColon;
    may_close_ = false;
    return string(at, true);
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

// The rest of a record the pass can't vouch for: only where it ends, by its
// brackets, and whether it nests too deep. cJSON decides the rest.
Record RecordScanner::skip_to_end(const Byte *at) {
    record_.needs_cjson = true;
    for (; *at != '\0'; ++at) {
        if (*at == '"') {
            bool escaped = false;
            at = string_end(at, escaped);
            if (at == nullptr) break;
            --at;
        } else if (*at == '[' || *at == '{') {
            if (opens_too_deep()) break;
            ++depth_;
        } else if ((*at == ']' || *at == '}') && --depth_ == 0) {
            record_.end = at + 1;
            return record_;
        }
    }
    return Record{};
}

Record RecordScanner::scan(const Byte *at) {
    const bool object = *at == '{';
    while (record_.end == nullptr) {
        at = skip_space(at);
        const Byte *const token = at;
        switch (expect_) {
            case kValue: at = value(at); break;
            case kMemberName: at = member_name(at); break;
            case kColon: at = colon(at); break;
            case kNext: at = next(at); break;
        }
        if (at != nullptr) continue;
        // What the pass can't vouch for: inside the record cJSON decides;
        // the record itself, if a number, is read as cJSON reads it; any
        // other fault at its start fails the text.
        if (depth_ > 0) return skip_to_end(token);
        if (*token == '"') {
            bool escaped = false;
            record_.end = string_end(token, escaped);
            if (record_.end != nullptr && !parses_alone(token, record_.end)) record_.end = nullptr;
        } else if (*token == '-' || is_digit(*token)) {
            record_.end = number_end_read_by_cjson(token);
        }
        return record_;
    }
    record_.holds_mac = record_.holds_mac && object;
    return record_;
}

// Past the member name of a root object (the records are its values) and
// its colon; null when the text does not parse there.
const Byte *member_name_end(const Byte *at) {
    if (*at != '"') return nullptr;
    bool escaped = false;
    const Byte *end = string_end(at, escaped);
    if (end == nullptr || (escaped && !parses_alone(at, end))) return nullptr;
    end = skip_space(end);
    return *end == ':' ? skip_space(end + 1) : nullptr;
}

// Records the record at `at`: false when the text does not parse. The first
// one listing the MAC goes to `found`; later ones need only parse.
bool take_record(const Byte *at, const Record &record, const char *mac, JsonTree &found) {
    if (!record.needs_cjson && (!record.holds_mac || found != nullptr)) return true;
    JsonTree tree(cJSON_ParseWithLength(reinterpret_cast<const char *>(at), static_cast<std::size_t>(record.end - at)));
    if (tree == nullptr) return false;
    if (found == nullptr && lists_mac(tree.get(), mac)) found = std::move(tree);
    return true;
}

}  // namespace

JsonTree find_first_record(const char *text, const char *mac) {
    const Byte *at = skip_space(skip_byte_order_mark(text));
    // A root that is no array or object has no records, whatever it holds.
    const Byte open = *at;
    if (open != '[' && open != '{') return nullptr;
    const Byte close = static_cast<Byte>(open + 2);  // "]" and "}" follow "[" and "{" by two
    at = skip_space(at + 1);
    JsonTree found;
    if (*at == close) return found;
    for (;;) {
        if (open == '{' && (at = member_name_end(at)) == nullptr) return nullptr;
        const Record record = RecordScanner(mac).scan(at);
        if (record.end == nullptr || !take_record(at, record, mac, found)) return nullptr;
        at = skip_space(record.end);
        if (*at == close) return found;
        if (*at != ',') return nullptr;
        at = skip_space(at + 1);
    }
}

}  // namespace selvar
