#include <gtest/gtest.h>

#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "app/commandline.h"

namespace {

commandline parse(std::vector<const char *> arguments) {
    arguments.insert(arguments.begin(), "fractions");
    return parsecommandline(static_cast<int>(arguments.size()), arguments.data());
}

std::string describe(const std::vector<const char *> &arguments) {
    std::string text;
    for (const char *a : arguments) text += std::string("[") + a + "]";
    return text;
}

const std::optional<double> none;
const std::string usage = "usage: fractions [--list] [--rows N|all] [--format F] [NUMBER [SET [MEASURE]]]\n";

TEST(CommandLine, EachArgumentAnswersItsQuestionByTheDialoguesRules) {
    const struct {
        std::vector<const char *> arguments;
        std::optional<double> target, numtype, errortype;
    } cases[] = {
        {{}, none, none, none},
        {{"3.14159"}, 3.14159, none, none},
        {{"3.14159", "1"}, 3.14159, 1, none},
        {{"1.5", "2.0", "-0"}, 1.5, 2, 0},
        {{"1.5", "2e0", "1"}, 1.5, 2, 1},
        {{"-5", "6", "1.0"}, -5, 6, 1},
        {{"-1e-3", "3", "0"}, -1e-3, 3, 0},
        {{"1e-999", "4", "0"}, 0, 4, 0},  // below the smallest double: zero, as typed
        {{" 7 ", "\t5", "1\n"}, 7, 5, 1},  // blanks around a number, as typed
        {{"--", "-.5", "1", "0"}, -0.5, 1, 0},
        {{"1.7976931348623157e308"}, 1.7976931348623157e308, none, none},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(describe(c.arguments));
        const commandline parsed = parse(c.arguments);
        ASSERT_FALSE(parsed.finished) << parsed.err;
        EXPECT_EQ(parsed.answers.target, c.target);
        EXPECT_EQ(parsed.answers.numtype, c.numtype);
        EXPECT_EQ(parsed.answers.errortype, c.errortype);
    }
}

TEST(CommandLine, RejectsAnArgumentWithOneLineNamingItAndWhatIsAllowed) {
    const std::string number = "fractions: number must be a decimal number, not ";
    const std::string large = "fractions: number must be at most 1.7976931348623157e308 in size, not ";
    const std::string set = "fractions: set must be 1 to 6, not ";
    const std::string measure = "fractions: measure must be 0 (linear) or 1 (logarithmic), not ";
    const struct {
        std::vector<const char *> arguments;
        std::string err;
    } cases[] = {
        {{"abc"}, number + "\"abc\""},
        {{""}, number + "\"\""},
        {{"inf"}, number + "\"inf\""},
        {{"nan"}, number + "\"nan\""},
        {{"0x10"}, number + "\"0x10\""},
        {{"3.14159 1 0"}, number + "\"3.14159 1 0\""},
        {{"1e999"}, large + "\"1e999\""},
        {{"-1e999", "1", "0"}, large + "\"-1e999\""},
        {{"\x1b[2J"}, number + "\"\\x1B[2J\""},
        {{"abc", "7"}, number + "\"abc\""},  // the first one wrong is named
        {{"1.5", "7"}, set + "\"7\""},
        {{"1.5", "0"}, set + "\"0\""},
        {{"1.5", "2.5"}, set + "\"2.5\""},
        {{"1.5", "2x"}, set + "\"2x\""},
        {{"1.5", "1e999"}, set + "\"1e999\""},
        {{"1.5", "x", "0"}, set + "\"x\""},
        {{"1.5", "1", "2"}, measure + "\"2\""},
        {{"1.5", "1", "0.5"}, measure + "\"0.5\""},
        {{"1.5", "1", "x"}, measure + "\"x\""},
        {{"1.5", "1", ""}, measure + "\"\""},
        {{"1.5", "1", "1e999"}, measure + "\"1e999\""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(describe(c.arguments));
        const commandline parsed = parse(c.arguments);
        EXPECT_TRUE(parsed.finished);
        EXPECT_EQ(parsed.status, 1);
        EXPECT_EQ(parsed.out, "");
        EXPECT_EQ(parsed.err, c.err + "\n");
    }
}

// A set may also be named as only an argument can name it, a limit or a
// subgroup, kept as written; a named set that is wrong says why.
TEST(CommandLine, TakesNamedSets) {
    const struct {
        std::vector<const char *> arguments;
        std::optional<double> numtype;
        std::string namedset;
    } cases[] = {
        {{"1.5", "2.3.7", "1"}, none, "2.3.7"},
        {{"1.5", " 17-limit"}, none, " 17-limit"},
        {{"1.5", "2.0"}, 2, ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(describe(c.arguments));
        const commandline parsed = parse(c.arguments);
        ASSERT_FALSE(parsed.finished) << parsed.err;
        EXPECT_EQ(parsed.answers.numtype, c.numtype);
        EXPECT_EQ(parsed.answers.namedset, c.namedset);
    }
    const commandline bad = parse({"1.5", "2.3.37", "1"});
    EXPECT_TRUE(bad.finished);
    EXPECT_EQ(bad.status, 1);
    EXPECT_EQ(bad.err, "fractions: set must be two or more distinct primes up to 31 joined by dots, "
                       "such as 2.3.7, not \"2.3.37\": 37 is above 31\n");
}

TEST(CommandLine, TakesTheListingOptions) {
    const struct {
        std::vector<const char *> arguments;
        bool list, allrows;
        std::uint64_t rows;
        listformat format;
    } cases[] = {
        {{}, false, false, 25, listformat::text},
        {{"--list"}, true, false, 25, listformat::text},
        {{"--rows", "10"}, false, false, 10, listformat::text},
        {{"--rows=007"}, false, false, 7, listformat::text},
        {{"--rows", "18446744073709551615"}, false, false, 18446744073709551615u, listformat::text},
        {{"--rows", "all"}, false, true, 25, listformat::text},
        {{"--rows", "all", "--rows", "3"}, false, false, 3, listformat::text},  // the later one counts
        {{"--format", "csv"}, false, false, 25, listformat::csv},
        {{"--format=json", "--list"}, true, false, 25, listformat::json},
        {{"--format", "text"}, false, false, 25, listformat::text},
        {{"3.14159", "--rows", "3", "1", "--format", "csv", "0"}, false, false, 3, listformat::csv},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(describe(c.arguments));
        const commandline parsed = parse(c.arguments);
        ASSERT_FALSE(parsed.finished) << parsed.err;
        EXPECT_EQ(parsed.listing.list, c.list);
        EXPECT_EQ(parsed.listing.allrows, c.allrows);
        EXPECT_EQ(parsed.listing.rows, c.rows);
        EXPECT_EQ(parsed.listing.format, c.format);
    }
    EXPECT_EQ(parse({"3.14159", "--rows", "3", "1", "--format", "csv", "0"}).answers.errortype, 0);
}

TEST(CommandLine, AnUnknownOptionOrABadValueGetsItsErrorAndTheUsageLine) {
    const std::string rows = "fractions: --rows: must be a whole number from 1 up, or all, not ";
    const struct {
        std::vector<const char *> arguments;
        std::string err;
    } cases[] = {
        {{"--bogus"}, "fractions: unknown option \"--bogus\""},
        {{"-x", "1.5"}, "fractions: unknown option \"-x\""},
        {{"1.5", "1", "0", "4"}, "fractions: too many arguments: \"4\" after NUMBER SET MEASURE"},
        {{"-.5"}, "fractions: \"-.5\" is taken for an option: write it -0.5, or put -- before the numbers"},
        {{"--rows", "0"}, rows + "\"0\""},
        {{"--rows", "-1"}, rows + "\"-1\""},
        {{"--rows", "+5"}, rows + "\"+5\""},
        {{"--rows", "2.5"}, rows + "\"2.5\""},
        {{"--rows", "18446744073709551616"}, rows + "\"18446744073709551616\""},
        {{"--rows", "All"}, rows + "\"All\""},
        {{"--rows"}, "fractions: --rows: 1 required N|all missing"},
        {{"--format", "xml"}, "fractions: --format: must be text, csv or json, not \"xml\""},
        {{"--format"}, "fractions: --format: 1 required text|csv|json missing"},
        {{"--bogus", "7"}, "fractions: unknown option \"--bogus\""},  // before any answer is read
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(describe(c.arguments));
        const commandline parsed = parse(c.arguments);
        EXPECT_TRUE(parsed.finished);
        EXPECT_EQ(parsed.status, 2);
        EXPECT_EQ(parsed.out, "");
        EXPECT_EQ(parsed.err, c.err + "\n" + usage);
    }
}

TEST(CommandLine, HelpFitsAnEightyColumnTerminalAndStartsWithTheUsageLine) {
    for (const char *option : {"--help", "-h"}) {
        SCOPED_TRACE(option);
        const commandline parsed = parse({"1.5", option});
        EXPECT_TRUE(parsed.finished);
        EXPECT_EQ(parsed.status, 0);
        EXPECT_EQ(parsed.err, "");
        EXPECT_EQ(parsed.out.substr(0, usage.size()), usage);
        std::istringstream lines(parsed.out);
        for (std::string line; std::getline(lines, line);) EXPECT_LE(line.size(), 80u) << line;
        for (const char *topic : {"--rows N|all", "13-smooth", "logarithmic", "Down and Up", "Exit status"})
            EXPECT_NE(parsed.out.find(topic), std::string::npos) << topic;
    }
}

TEST(CommandLine, VersionIsOneLine) {
    const commandline parsed = parse({"--version"});
    EXPECT_TRUE(parsed.finished);
    EXPECT_EQ(parsed.status, 0);
    EXPECT_EQ(parsed.err, "");
    EXPECT_TRUE(std::regex_match(parsed.out, std::regex("fractions [0-9]+\\.[0-9]+\\.[0-9]+\n"))) << parsed.out;
}

}  // namespace
