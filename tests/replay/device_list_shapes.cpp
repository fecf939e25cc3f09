// SPDX-FileCopyrightText: 2026 the selvar authors
// SPDX-License-Identifier: MIT
// Device lists rich in what a lookup must get exactly as cJSON_Parse and
// the walk get it: numbers of every shape, escapes and surrogates, nesting
// around cJSON's limit at every place, root objects, member names in other
// letter case, text after the root, odd bytes, a byte order mark, and every
// prefix of a list (text that ends anywhere).
#include "replay.h"

#include <cjson/cJSON.h>

#include <string>
#include <vector>

namespace {

// record() carries this address and other() one that ends in 02, so a list that holds both has one
// record to match and one to pass over.
const std::string kMac = "aa:bb:cc:dd:ee:01";

// `extra` is spliced in between the macs array and the closing brace, so it must bring its own
// leading comma: record("m", ",\"x\":1") ends in `}],"x":1}`. Nothing is escaped, so a broken
// value stays broken in the text.
std::string record(const std::string &did, const std::string &extra = "") {
    return R"({"did":")" + did + R"(","display_name":"Laptop","macs":[{"mac":")" + kMac + R"("}])" + extra + "}";
}
std::string other(const std::string &extra) {
    return R"({"did":"other","macs":[{"mac":"aa:bb:cc:dd:ee:02"}])" + extra + "}";
}
std::string nested(int depth, const std::string &inside = "") {
    // Callers pass depth - 1 and depth - 2, which for depth 1 gives 0 and -1. Cast to size_t, -1
    // would become a huge length and the string constructor would throw.
    if (depth < 0) depth = 0;
    return std::string(static_cast<std::size_t>(depth), '[') + inside +
           std::string(static_cast<std::size_t>(depth), ']');
}

// A value in every place that decides something: in the matching record,
// in a record before it, as a record before it and after it, and in a root
// object.
void place(const std::string &value, void (*run)(const std::string &)) {
    // The value is pasted in raw, so a malformed one spoils the text around it too. Each call
    // makes six inputs.
    run("[" + record("m", ",\"x\":" + value) + "]");
    run("[" + other(",\"x\":" + value) + "," + record("m") + "]");
    run("[" + value + "," + record("m") + "]");
    run("[" + record("m") + "," + value + "]");
    run("{\"a\":" + value + ",\"b\":" + record("m") + "}");
    run("[" + record("m", ",\"x\":[" + value + "]") + "]");
}

void numbers(void (*run)(const std::string &)) {
    const char *shapes[] = {"-",
                            "1.",
                            ".5",
                            "1e",
                            "1e+",
                            "01",
                            "-0",
                            "-01",
                            "0.0e-0",
                            "1E5",
                            "1e5e5",
                            "1+1",
                            "1-",
                            "--1",
                            "0x10",
                            "1.5.5",
                            "+1",
                            "Infinity",
                            "-Infinity",
                            "NaN",
                            "1ee",
                            "2.",
                            "-.5",
                            "1e999999",
                            "123456789012345678901234567890123",
                            "1234567890123456789012345678901234567890"};
    for (const char *shape : shapes) place(shape, run);
    // 63 and 64 characters: cJSON 1.7.15 reads 63 of a number, later versions all.
    for (std::size_t length : {31, 32, 33, 62, 63, 64, 65}) {
        place(std::string(length, '1'), run);
        // The two leading characters count towards the length: 63 gives "0." and 61 fives. The
        // shortest length here is 31, so the subtraction can't wrap.
        place("0." + std::string(length - 2, '5'), run);
        // With an exponent of zeros only, the number is 1 at every length, so only its length
        // varies.
        place("1e" + std::string(length - 2, '0'), run);
    }
}

void strings_and_literals(void (*run)(const std::string &)) {
    const char *shapes[] = {R"("\u0041")",
                            R"("\ud83d\ude00")",
                            R"("\ud83d")",
                            R"("\ude00")",
                            R"("\ud83dx")",
                            R"("\ud83d\u0041")",
                            R"("\u00")",
                            R"("\u00zz")",
                            R"("\x")",
                            R"("\/")",
                            R"("\"")",
                            R"("a\)",
                            "\"\x01\x1f\x7f\x80\xff\"",
                            "tru",
                            "truex",
                            "nul",
                            "null",
                            "false",
                            "fals",
                            "true1",
                            "[]",
                            "{}",
                            "[,]",
                            "{,}",
                            "[1,]",
                            "{\"a\"}",
                            "{\"a\":}",
                            "{\"a\" 1}",
                            "[1 2]",
                            "[\x01]",
                            "\"aa:bb:cc:dd:ee:01\"",
                            R"({"mac":"aa:bb:cc:dd:ee:01"})",
                            "{]",
                            "[}"};
    for (const char *shape : shapes) place(shape, run);
    // cJSON_GetObjectItem ignores letter case and takes the first match, so the order of members
    // decides in these three lists. In the second, such a lookup of "did" gives "upper" where an
    // exact one would give "lower"; in the third, the empty "macs" hides the filled "Macs".
    run("[" + record("m", ",\"MACS\":[]") + "]");
    run(R"([{"MACS":[{"MAC":"aa:bb:cc:dd:ee:01"}],"DID":"upper","did":"lower"}])");
    run(R"([{"macs":[],"Macs":[{"mac":"aa:bb:cc:dd:ee:01"}],"did":"second"}])");
    // cJSON keeps an object's members and an array's elements in the same kind of child list, so a
    // walk over the children finds this mac although "macs" is no array.
    run(R"([{"macs":{"k":{"mac":"aa:bb:cc:dd:ee:01"}},"did":"object"}])");
    run(R"([{"macs":[{"mac":"aa:bb:cc:dd:ee:\u0030\u0031"}],"did":"escaped"}])");
    run(R"([{"\u006dacs":[{"mac":"aa:bb:cc:dd:ee:01"}],"did":"escaped name"}])");
    run(R"({"\u0061":)" + record("m") + "}");
    run(R"({"\ud800":)" + record("m") + "}");
}

void nesting(void (*run)(const std::string &)) {
    for (int depth : {1, 2, 3, 100, 500, CJSON_NESTING_LIMIT - 3, CJSON_NESTING_LIMIT - 2, CJSON_NESTING_LIMIT - 1,
                      CJSON_NESTING_LIMIT, CJSON_NESTING_LIMIT + 1}) {
        // A record nests three levels of its own (the object, its macs array, the mac object), so
        // the deepest level here is depth + 3. At CJSON_NESTING_LIMIT - 3 that is the limit
        // itself.
        run(nested(depth, record("deep")));
        // The root array and the record add two levels to depth - 1, which makes depth + 1 in all.
        run("[" + record("m", ",\"deep\":" + nested(depth - 1)) + "]");
        run("[" + other(",\"deep\":" + nested(depth - 1)) + "," + record("m") + "]");
        run("[" + record("m") + "," + other(",\"deep\":" + nested(depth - 1)) + "]");
        // Only the root adds a level here, so the text nests to depth exactly.
        run("[" + record("m") + "," + nested(depth - 1) + "]");
        run("[" + nested(depth - 1, "\"\\u0041\"") + "," + record("m") + "]");
        run("{\"a\":" + nested(depth - 1) + ",\"b\":" + record("m") + "}");
        // Root, record, depth - 2 arrays and the inner object make depth + 1 levels from depth 2
        // up, with a number with a leading zero at the bottom.
        run("[" + record("m", ",\"deep\":" + nested(depth - 2, "{\"k\":01}")) + "]");
    }
}

void around_the_root(void (*run)(const std::string &)) {
    // The matching record stands second, so the prefixes below end before it, within it and after
    // it.
    const std::string list = "[" + other("") + "," + record("m") + "]";
    for (const char *after : {"", " ", "x", "]", "}", ",", "\"", "\\", "[", "\x01"}) run(list + after);
    for (const char *before : {"", " ", "\x01\x02\x1f ", "\xEF\xBB\xBF", "\xEF\xBB\xBF ", "\xEF\xBB", "x", "\x7f"})
        run(before + list);
    run("\xEF\xBB\xBF");
    run("\xEF\xBB\xBF[");
    run("[\x01" + record("m") + "\x1f]");
    run("{\"a\":" + record("first") + ",\"b\":" + record("second") + "}");
    // The match is complete before the text breaks: a lookup that stopped there would answer,
    // while a full parse rejects the whole text.
    run("{\"a\":" + record("m") + ",\"b\":}");
    run("{\"a\" " + record("m") + "}");
    // Both records match; their differing ids show which one was taken.
    run("[" + record("first") + "," + record("second") + "]");
    run("[" + record("first") + "," + record("second") + ",]");
    run("\"" + kMac + "\"");
    run("[" + record("m") + "] [");
    // Every prefix: a text that ends anywhere.
    for (std::size_t length = 0; length <= list.size(); ++length) run(list.substr(0, length));
}

}  // namespace

// This definition makes the weak symbol of replay.h non-null, which replay.cpp tests before it
// calls. Most inputs are temporaries, so a `run` that keeps one must copy it. write_shapes numbers
// its files in call order, so a shape added in the middle renames those after it.
extern "C" void replay_generated_inputs(void (*run)(const std::string &input)) {
    numbers(run);
    strings_and_literals(run);
    nesting(run);
    around_the_root(run);
}
