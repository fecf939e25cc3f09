// SPDX-FileCopyrightText: 2026 the selvar authors
// SPDX-License-Identifier: MIT
// The lease-link check: its answer and its five diagnostic lines.
#include "sandbox.h"
#include "selvar.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <string>

namespace {

// Each test puts something, or nothing, at this path, runs the library call through check(), and
// compares the answer and the whole captured output with text joined from the first line,
// middle_lines() where expected, and last_line().
const std::string kLink = sandbox::kLeaseLink;

std::string last_line(int answer) {
    static const int line = sandbox::source_line("src/report/source_of_truth.cpp", "ret: %d");
    return "selvar_source_of_truth_is_orvanta " + std::to_string(line) + " ret: " + std::to_string(answer) + "\n";
}

// The three middle lines, for a target text and the stat result of it.
std::string middle_lines(const std::string &path, const std::string &target, int stat_result) {
    const std::string copy = target;  // a runtime compare, as the library makes
    const int order = std::strcmp(copy.c_str(), "vxleases-ov");
    return "---> '" + path + "' points to '" + target + "'\n" + "stat(linkname, &buf): " + std::to_string(stat_result) +
           "\n" + "strcmp(linkname, \"vxleases-ov\"): " + std::to_string(order) + "\n";
}

// The capture has to exist before the call, or the first lines would escape it. The answer goes
// out by reference because the return value carries the text.
std::string check(const char *path, int &answer) {
    sandbox::CapturedStdout out;
    answer = selvar_source_of_truth_is_orvanta(path);
    return out.text();
}

using SourceOfTruth = sandbox::Test;

struct LinkCase {
    const char *what;
    std::string target;
    bool target_exists;  // a file of that name in the current directory
    int answer;
};
SANDBOX_PRINTS_AS_ITS_NAME(LinkCase)

class LinkTarget : public sandbox::Test, public ::testing::WithParamInterface<LinkCase> {};

TEST_P(LinkTarget, AnswersFromTheLinkTextAlone) {
    const LinkCase &c = GetParam();
    ASSERT_EQ(chdir("/opt/vorlex/bin"), 0);
    if (c.target_exists) sandbox::write_file("/opt/vorlex/bin/vxleases-ov", "");
    sandbox::make_symlink(c.target, kLink);
    int answer = -1;
    const std::string lines = check(kLink.c_str(), answer);
    const int stat_result = c.target_exists || c.target == "/opt/vorlex/bin/vxleases-ov" ? 0 : -1;
    EXPECT_EQ(answer, c.answer);
    EXPECT_EQ(lines, "path---> '" + kLink + "' \n" + middle_lines(kLink, c.target, stat_result) + last_line(c.answer));
}

INSTANTIATE_TEST_SUITE_P(Targets, LinkTarget,
                         ::testing::Values(LinkCase{"router_fed", "vxleases-ov", true, 1},
                                           LinkCase{"router_fed_without_such_file", "vxleases-ov", false, 1},
                                           LinkCase{"absolute_path_to_the_same_file", "/opt/vorlex/bin/vxleases-ov",
                                                    true, 0},
                                           LinkCase{"leading_dot_slash", "./vxleases-ov", true, 0},
                                           LinkCase{"one_character_missing", "vxleases-o", false, 0},
                                           LinkCase{"one_character_added", "vxleases-ovx", false, 0},
                                           LinkCase{"agent_own_lease_program", "vxleases-vx", false, 0},
                                           LinkCase{"target_of_4000_characters", std::string(4000, 'v'), false, 0}),
                         [](const ::testing::TestParamInfo<LinkCase> &info) { return std::string(info.param.what); });

TEST_F(SourceOfTruth, StatLineResolvesTheTargetAgainstTheCurrentDirectory) {
    sandbox::write_file("/opt/vorlex/bin/vxleases-ov", "");
    sandbox::make_symlink("vxleases-ov", kLink);
    ASSERT_EQ(chdir("/"), 0);
    int answer = -1;
    const std::string lines = check(kLink.c_str(), answer);
    EXPECT_EQ(answer, 1);
    EXPECT_EQ(lines, "path---> '" + kLink + "' \n" + middle_lines(kLink, "vxleases-ov", -1) + last_line(1));
}

struct NotALinkCase {
    const char *what;
    // An ASSERT that fails inside one of these functions returns from that function only, and the
    // test body goes on.
    void (*make)(const std::string &path);
};
SANDBOX_PRINTS_AS_ITS_NAME(NotALinkCase)

class NotALink : public sandbox::Test, public ::testing::WithParamInterface<NotALinkCase> {};

// A path that exists but is no link has the empty target text: all five
// lines, answer 0, and its size never matters.
TEST_P(NotALink, PrintsAllFiveLinesWithAnEmptyTarget) {
    GetParam().make(kLink);
    int answer = -1;
    const std::string lines = check(kLink.c_str(), answer);
    EXPECT_EQ(answer, 0);
    // The empty target makes stat fail, hence -1 for every kind.
    EXPECT_EQ(lines, "path---> '" + kLink + "' \n" + middle_lines(kLink, "", -1) + last_line(0));
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, NotALink,
    ::testing::Values(NotALinkCase{"regular_file", [](const std::string &p) { sandbox::write_file(p, "vxleases-ov"); }},
                      NotALinkCase{"sparse_file_of_3_GiB",
                                   [](const std::string &p) {
                                       const int fd = open(p.c_str(), O_CREAT | O_WRONLY, 0644);
                                       ASSERT_GE(fd, 0);
                                       ASSERT_EQ(ftruncate(fd, 3LL << 30), 0);
                                       close(fd);
                                   }},
                      NotALinkCase{"directory", [](const std::string &p) { ASSERT_EQ(mkdir(p.c_str(), 0755), 0); }}),
    [](const ::testing::TestParamInfo<NotALinkCase> &info) { return std::string(info.param.what); });

TEST_F(SourceOfTruth, MissingPathPrintsOnlyTheFirstAndLastLines) {
    int answer = -1;
    const std::string lines = check(kLink.c_str(), answer);
    EXPECT_EQ(answer, 0);
    // Without anything at the path the stat and strcmp lines are absent, unlike for a path that
    // exists but is no link.
    EXPECT_EQ(lines, "path---> '" + kLink + "' \n" + last_line(0));
}

TEST_F(SourceOfTruth, NullPathIsAnsweredLikeAMissingOneAndShownEmpty) {
    int answer = -1;
    const std::string lines = check(nullptr, answer);
    EXPECT_EQ(answer, 0);
    EXPECT_EQ(lines, "path---> '' \n" + last_line(0));
}

TEST_F(SourceOfTruth, LinksThatLeadNowhereAreReadAsText) {
    for (const char *target : {"vxleases", "/opt/vorlex/bin/missing"}) {
        SCOPED_TRACE(target);
        sandbox::make_symlink(target, kLink);  // "vxleases" points at itself
        ASSERT_EQ(chdir("/opt/vorlex/bin"), 0);
        int answer = -1;
        const std::string lines = check(kLink.c_str(), answer);
        EXPECT_EQ(answer, 0);
        EXPECT_EQ(lines, "path---> '" + kLink + "' \n" + middle_lines(kLink, target, -1) + last_line(0));
    }
}

}  // namespace
