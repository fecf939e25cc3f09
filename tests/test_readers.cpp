// SPDX-FileCopyrightText: 2026 the selvar authors
// SPDX-License-Identifier: MIT
// The readers selvarctl check and explain learn the library's answers
// from: the pass, told of every record, must see the text as cJSON_Parse
// does, and say where and why it fails.
#include "readers/readers.h"

#include <gtest/gtest.h>

#include <cjson/cJSON.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>
#include <string>
#include <vector>

namespace {

struct Record {
    std::size_t begin, end;
};

int keep_record(void *context, std::size_t begin, std::size_t end) {
    static_cast<std::vector<Record> *>(context)->push_back({begin, end});
    return 1;
}

selvar_walk walk(const std::string &text, std::vector<Record> *records = nullptr) {
    std::vector<Record> ignored;
    return selvar_walk_list(text.c_str(), text.size(), keep_record, records != nullptr ? records : &ignored);
}

struct Failing {
    const char *name;
    std::string text;
    selvar_walk_failure failure;
    std::size_t at;
};

// By its name: gtest would print the padding bytes too.
void PrintTo(const Failing &c, std::ostream *out) { *out << c.name; }

class ListFailure : public testing::TestWithParam<Failing> {};

TEST_P(ListFailure, IsSaidWhereTheTextStopsAndWhy) {
    const Failing &c = GetParam();
    const selvar_walk found = walk(c.text);
    EXPECT_EQ(found.end, SELVAR_WALK_FAILED);
    EXPECT_EQ(found.failure, c.failure);
    EXPECT_EQ(found.at, c.at);
    EXPECT_EQ(cJSON_Parse(c.text.c_str()), nullptr) << "cJSON reads it: the case is wrong";
}

INSTANTIATE_TEST_SUITE_P(Texts, ListFailure,
                         testing::Values(Failing{"unclosed", "[{\"a\": 1}", SELVAR_FAILS_END, 9},
                                         Failing{"unclosed_string", "[\"abc", SELVAR_FAILS_END, 1},
                                         Failing{"too_deep", std::string(1001, '[') + std::string(1001, ']'),
                                                 SELVAR_FAILS_NESTING, 1000},
                                         Failing{"refused_escape", "[{\"a\": \"\\x\"}]", SELVAR_FAILS_STRING, 7},
                                         Failing{"refused_escape_in_a_name", "[{\"\\q\": 1}]", SELVAR_FAILS_STRING, 2},
                                         Failing{"lone_minus", "[-]", SELVAR_FAILS_NUMBER, 1},
                                         Failing{"no_comma", "[1 2]", SELVAR_FAILS_SYNTAX, 3},
                                         Failing{"no_colon", "{\"a\" 1}", SELVAR_FAILS_SYNTAX, 5},
                                         Failing{"bad_literal", "[tru]", SELVAR_FAILS_SYNTAX, 1},
                                         Failing{"name_not_a_string", "[{1: 2}]", SELVAR_FAILS_SYNTAX, 2}),
                         [](const testing::TestParamInfo<Failing> &info) { return std::string(info.param.name); });

TEST(ListWalk, EndsAtTheRootAsCJSONDoesAndLeavesTheRestUnread) {
    const std::string text = "{\"a\": [1], \"b\": {}} {\"c\": 2}";
    std::vector<Record> records;
    const selvar_walk found = walk(text, &records);
    EXPECT_EQ(found.end, SELVAR_WALK_READ);
    EXPECT_TRUE(found.object_root);
    EXPECT_EQ(found.at, 19u);
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(text.substr(records[0].begin, records[0].end - records[0].begin), "[1]");
    EXPECT_EQ(text.substr(records[1].begin, records[1].end - records[1].begin), "{}");
    // No array or object: no records, whatever the text holds (check says
    // which, from the first byte).
    EXPECT_EQ(walk("\"text\"").end, SELVAR_WALK_NO_ROOT);
    EXPECT_EQ(walk("").end, SELVAR_WALK_NO_ROOT);
    EXPECT_EQ(walk(" \xEF\xBB\xBF[]").end, SELVAR_WALK_NO_ROOT) << "cJSON skips a mark only at the very start";
    EXPECT_EQ(walk("\xEF\xBB\xBF []").end, SELVAR_WALK_READ);
}

int stop_at_once(void *, std::size_t, std::size_t) { return 0; }

TEST(ListWalk, StopsWhenAsked) {
    const std::string text = "[{}, {}]";
    EXPECT_EQ(selvar_walk_list(text.c_str(), text.size(), stop_at_once, nullptr).end, SELVAR_WALK_STOPPED);
}

// Every input of the device-list fuzz corpus: the walk reads a text
// exactly when cJSON_Parse does, ends where it ends, and hands over each
// record as the tree has it.
TEST(ListWalk, SeesEveryFuzzInputAsCJSONParseDoes) {
    int inputs = 0;
    for (const auto &entry : std::filesystem::directory_iterator(SELVAR_DEVICE_LIST_CORPUS)) {
        std::ifstream file(entry.path(), std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        const std::string text(bytes.c_str());  // the agent's text ends at its first NUL
        SCOPED_TRACE(entry.path().filename().string());
        std::vector<Record> records;
        const selvar_walk found = walk(text, &records);
        const char *parse_end = nullptr;
        cJSON *tree = cJSON_ParseWithOpts(text.c_str(), &parse_end, 0);
        const bool has_records = tree != nullptr && (cJSON_IsArray(tree) || cJSON_IsObject(tree));
        EXPECT_EQ(found.end == SELVAR_WALK_READ, has_records);
        if (tree != nullptr && !has_records) {
            EXPECT_EQ(found.end, SELVAR_WALK_NO_ROOT);
        }
        if (has_records) {
            EXPECT_EQ(found.at, static_cast<std::size_t>(parse_end - text.c_str()));
            ASSERT_EQ(records.size(), static_cast<std::size_t>(cJSON_GetArraySize(tree)));
            std::size_t i = 0;
            for (const cJSON *child = tree->child; child != nullptr; child = child->next, ++i) {
                cJSON *alone = cJSON_ParseWithLength(text.c_str() + records[i].begin,
                                                     records[i].end - records[i].begin);
                EXPECT_TRUE(cJSON_Compare(alone, child, 1)) << "record " << i;
                cJSON_Delete(alone);
            }
        }
        cJSON_Delete(tree);
        ++inputs;
    }
    EXPECT_GT(inputs, 0) << "no corpus at " << SELVAR_DEVICE_LIST_CORPUS;
}

}  // namespace
