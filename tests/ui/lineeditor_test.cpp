#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/lineeditor.h"

namespace {

using lineeditor::step;

// The bytes typed, one by one, as the lines they give and the answer left.
TEST(LineEditor, EditsAsTheTerminalsLineEditingDoes) {
    const struct {
        const char *name;
        std::string typed;
        std::vector<std::string> lines;
        std::string left;
        bool ended;
    } cases[] = {
        {"a line", "3.14\n", {"3.14\n"}, "", false},
        {"erase", "3.15\x7f" "4\n", {"3.14\n"}, "", false},
        {"erase a UTF-8 character whole", "3\xc3\xa9\x7f.1", {}, "3.1", false},
        {"erase a byte of no character", "3\xe9\x7f", {}, "3", false},
        {"erase at the start", "\x7f\x7f" "1", {}, "1", false},
        {"kill", "abc\x15" "1\n", {"1\n"}, "", false},
        {"word erase", "1 2 abc\x17" "3", {}, "1 2 3", false},
        {"word erase over blanks", "1 2  \x17\x17" "5", {}, "5", false},
        {"end of file on an empty line", "\x04", {}, "", true},
        {"end of file ends a line without its line end", "12\x04", {"12"}, "", false},
        {"two lines, then typing", "1\n0\n7", {"1\n", "0\n"}, "7", false},
        {"other control characters are kept", "\x1b[A1\t\n", {"\x1b[A1\t\n"}, "", false},
    };
    const lineeditor::editingkeys keys;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        std::string answer;
        std::vector<std::string> lines;
        bool ended = false;
        for (const char byte : c.typed) {
            std::string done;
            const step s = lineeditor::feed(answer, keys, byte, done);
            if (s == step::entered) lines.push_back(done);
            ended = ended || s == step::ended;
        }
        EXPECT_EQ(lines, c.lines);
        EXPECT_EQ(answer, c.left);
        EXPECT_EQ(ended, c.ended);
    }
}

TEST(LineEditor, ADisabledEditingCharacterIsAnOrdinaryOne) {
    lineeditor::editingkeys keys;
    keys.kill = 0;
    std::string answer, done;
    for (const char byte : std::string("1\x15")) lineeditor::feed(answer, keys, byte, done);
    EXPECT_EQ(answer, "1\x15");
}

TEST(LineEditor, ShowsTheEndThatFitsWithControlsAsCaretLetters) {
    const struct {
        std::string answer;
        std::size_t width;
        std::string shown;
    } cases[] = {
        {"3.14159", 80, "3.14159"},
        {"3.14159", 4, "4159"},
        {"3.14159", 0, ""},
        {"\x1b[A", 80, "^[[A"},
        {"1\x7f", 80, "1^?"},
        {"a\x01", 2, "^A"},  // a control character shown whole or not at all
        {"a\x01", 1, ""},
        {"\xc3\xa9t\xc3\xa9", 2, "t\xc3\xa9"},   // a UTF-8 character in one cell
        {"\xc2\x9b" "2J\x9b", 80, "?2J?"},  // C1 controls, in UTF-8 and as bytes
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.answer);
        EXPECT_EQ(lineeditor::shown(c.answer, c.width), c.shown);
    }
}

}  // namespace
