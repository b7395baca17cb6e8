/*
 * Tests parsecommandline, which turns the argument vector into a commandline record. The record is
 * either finished, with a status and the text meant for standard output and standard error, or
 * unfinished, with the answers, the listing options and any scale for the program to go on with.
 * Each test runs a table of argument vectors through parse, which puts the program's name first,
 * and checks the record under a SCOPED_TRACE of the arguments. In these cases an unknown option or
 * a malformed option value ends with status 2 and the usage after its line, a refused answer ends
 * with status 1 and one line, and help and version end with status 0 and write only to out.
 */
#include <gtest/gtest.h>

#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "app/commandline.h"

namespace {

// Takes the vector by value so that the program's name can be put in front without touching the
// caller's table. The count is cast to int to match argc's type.
commandline parse(std::vector<const char *> arguments) {
    arguments.insert(arguments.begin(), "fractions");
    return parsecommandline(static_cast<int>(arguments.size()), arguments.data());
}

// Brackets each argument so that blanks, empty strings and control bytes show in a failure trace:
// {"", " 7 "} gives "[][ 7 ]".
std::string describe(const std::vector<const char *> &arguments) {
    std::string text;
    for (const char *a : arguments) text += std::string("[") + a + "]";
    return text;
}

// The empty answer the tables below use where the arguments leave a question open.
const std::optional<double> none;

// What a code answers, as the dialogue takes it.
std::optional<fractions::numberset> setof(std::optional<double> code) {
    // An absent code stays absent. A present one is compared through fractions::setofcode, whose
    // result is itself optional, so the test expects whatever the dialogue makes of that code.
    return code ? fractions::setofcode(*code) : std::nullopt;
}
std::optional<fractions::measure> measureof(std::optional<double> code) {
    return code ? fractions::measureofcode(*code) : std::nullopt;
}
// The two usage lines that every usage error ends with and that help begins with.
const std::string usage =
    "usage: fractions [--list] [--rows N|all] [--format F] [--max-denominator N]\n"
    "                 [--within E] [NUMBER [SET [MEASURE]]]\n";
// The line added after the usage when the error concerns a scale; help prints it right after the
// usage.
const std::string scaleusage = "   or: fractions [options] --scale FILE|--edo N [SET [MEASURE]]\n";

// A usage error: its line and the usage on standard error (with the scale's
// form after a scale's error), status 2, nothing else.
void expectusageerror(const commandline &parsed, const std::string &err, const std::string &more = "") {
    EXPECT_TRUE(parsed.finished);
    EXPECT_EQ(parsed.status, 2);
    EXPECT_EQ(parsed.out, "");
    EXPECT_EQ(parsed.err, err + "\n" + usage + more);
}

// Only the answers the arguments supply are set; the others stay none. Answers are read as values,
// so "2.0" and "2e0" both choose set 2 and "-0" chooses measure 0, and after -- the word "-.5" is
// read as a number, not an option.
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
    // ASSERT_FALSE ends a case whose parse finished and prints its err, since its answers would
    // then mean nothing.
    for (const auto &c : cases) {
        SCOPED_TRACE(describe(c.arguments));
        const commandline parsed = parse(c.arguments);
        ASSERT_FALSE(parsed.finished) << parsed.err;
        EXPECT_EQ(parsed.answers.target, c.target);
        EXPECT_EQ(parsed.answers.set, setof(c.numtype));
        EXPECT_EQ(parsed.answers.measure, measureof(c.errortype));
    }
}

// Every refusal here is status 1, nothing on out and one line on err. A number's line quotes the
// text, gives the 1-based column where reading failed and the reason: in "0x10" the x at column 2,
// and in "3.14159 1 0" the 1 at column 9, after the blank at column 8.
TEST(CommandLine, RejectsAnArgumentWithOneLineNamingItAndWhatIsAllowed) {
    const auto number = [](const std::string &quoted, int column, const std::string &reason) {
        return "fractions: number " + quoted + ": column " + std::to_string(column) + ": " + reason;
    };
    const std::string set = "fractions: set must be 1 to 6, not ";
    const std::string measure = "fractions: measure must be 0 (linear) or 1 (logarithmic), not ";
    // 62 bytes, because each é takes two, so the test shows that the quoting counts characters,
    // not bytes.
    const std::string sixty = std::string(58, 'x') + "\xc3\xa9\xc3\xa9";  // 60 characters
    // 61 characters, one past the limit, so the quote keeps 60 and adds an ellipsis.
    const std::string sixtyone = std::string(60, 'x') + "\xc3\xa9";
    const struct {
        std::vector<const char *> arguments;
        std::string err;
    } cases[] = {
        {{"abc"}, number("\"abc\"", 1, "unknown name \"abc\"")},
        {{""}, number("\"\"", 1, "no number")},
        {{"inf"}, number("\"inf\"", 1, "unknown name \"inf\"")},
        {{"nan"}, number("\"nan\"", 1, "unknown name \"nan\"")},
        {{"0x10"}, number("\"0x10\"", 2, "write the number in decimal: 0x is not read")},
        {{"3.14159 1 0"}, number("\"3.14159 1 0\"", 9, "missing operator")},
        {{"1e999"}, number("\"1e999\"", 1, "beyond the largest double")},
        {{"-1e999", "1", "0"}, number("\"-1e999\"", 1, "beyond the largest double")},
        {{"\x1b[2J"}, number("\"\\x1B[2J\"", 1, "unexpected character")},
        {{"abc", "7"}, number("\"abc\"", 1, "unknown name \"abc\"")},  // the first one wrong is named
        {{"1.5", "\x9b" "2J\x7f"}, set + "\"\\x9B2J\\x7F\""},                 // C1 and DEL as bytes
        {{"1.5", "\xc2\x9b" "2J\xc2\x85"}, set + "\"\\xC2\\x9B2J\\xC2\\x85\""},  // C1 in UTF-8
        {{"1.5", "1\xc3\xa9\xe9\xc0\xaf"}, set + "\"1\xc3\xa9\\xE9\\xC0\\xAF\""},  // bytes of no character
        {{"1.5", "\xe2\x80\xae" "7"}, set + "\"\\u202E7\""},  // a bidirectional control
        {{"1.5", "\"\\"}, set + "\"\\\"\\\\\""},
        {{"1.5", sixty.c_str()}, set + '"' + sixty + '"'},
        {{"1.5", sixtyone.c_str()}, set + '"' + std::string(60, 'x') + "...\""},  // 60 characters, then cut
        {{"1.5", "7"}, set + "\"7\""},
        {{"1.5", "0"}, set + "\"0\""},
        {{"1.5", "2.4"}, set + "\"2.4\""},   // a number, and no two primes
        {{"1.5", "3.3"}, set + "\"3.3\""},
        {{"1.5", "2.30"}, set + "\"2.30\""},
        {{"1.5", "2x"}, set + "\"2x\""},
        {{"1.5", "1e999"}, set + "\"1e999\""},
        {{"1.5", "x", "0"}, set + "\"x\""},
        {{"1.5", "1", "2"}, measure + "\"2\""},
        {{"1.5", "1", "0.5"}, measure + "\"0.5\""},
        {{"1.5", "1", "x"}, measure + "\"x\""},
        {{"1.5", "1", ""}, measure + "\"\""},
        {{"1.5", "1", "1e999"}, measure + "\"1e999\""},
    };
    // Each refused answer is checked for the whole of err, newline included, and for an empty out.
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
// subgroup, and the measure by its name; a named set that is wrong says why.
TEST(CommandLine, TakesNamedSets) {
    // Each named set must read to the same numberset as the reference text, so the order of the
    // primes in 2.3.7 does not matter, a leading blank is dropped and 3.5 is taken as the primes 5
    // and 3. The measure names linear, cents and logarithmic give codes 0, 1 and 1.
    const struct {
        std::vector<const char *> arguments;
        const char *set;  // the same set by its code or another name
        std::optional<double> errortype;
    } cases[] = {
        {{"1.5", "2.3.7", "1"}, "7.3.2", 1},
        {{"1.5", " 17-limit"}, "17-smooth", none},
        {{"1.5", "2.0"}, "2", none},
        {{"1.5", "3.5"}, "5.3", none},  // two primes, though a number
        {{"1.5", "2.3", "linear"}, "2", 0},
        {{"1.5", "7-smooth", "cents"}, "4", 1},
        {{"1.5", "7-limit", "logarithmic"}, "4", 1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(describe(c.arguments));
        const commandline parsed = parse(c.arguments);
        ASSERT_FALSE(parsed.finished) << parsed.err;
        EXPECT_EQ(parsed.answers.set, fractions::numberset::read(c.set));
        EXPECT_EQ(parsed.answers.measure, measureof(c.errortype));
    }
    // A set named with a prime past the limit is refused with status 1, and the reason names that
    // prime.
    const commandline bad = parse({"1.5", "2.3.37", "1"});
    EXPECT_TRUE(bad.finished);
    EXPECT_EQ(bad.status, 1);
    EXPECT_EQ(bad.err, "fractions: set must be two or more distinct primes up to 31 joined by dots, "
                       "such as 2.3.7, not \"2.3.37\": 37 is above 31\n");
}

// Options may stand between the answers: in the last case 3.14159, 1 and 0 are read around --rows
// and --format. A repeated --rows keeps its later value, "all" included.
TEST(CommandLine, TakesTheListingOptions) {
    // An empty count stands for --rows all.
    const std::optional<std::uint64_t> all;
    const struct {
        std::vector<const char *> arguments;
        bool list;
        std::optional<std::uint64_t> rows;  // the listing's
        listformat format;
    } cases[] = {
        {{}, false, 25, listformat::text},
        {{"--list"}, true, 25, listformat::text},
        {{"--rows", "10"}, false, 10, listformat::text},
        {{"--rows=007"}, false, 7, listformat::text},
        {{"--rows", "18446744073709551615"}, false, 18446744073709551615u, listformat::text},
        // Whole numbers in the number reader's forms; from 2^64 up, the largest count.
        {{"--rows", "1e3"}, false, 1000, listformat::text},
        {{"--rows", "2^10"}, false, 1024, listformat::text},
        {{"--rows", "+5"}, false, 5, listformat::text},
        {{"--rows", "18446744073709551616"}, false, 18446744073709551615u, listformat::text},
        {{"--rows", "all"}, false, all, listformat::text},
        {{"--rows", "all", "--rows", "3"}, false, 3, listformat::text},  // the later one counts
        {{"--rows", "3", "--rows", "all"}, false, all, listformat::text},
        {{"--format", "csv"}, false, 25, listformat::csv},
        {{"--format=json", "--list"}, true, 25, listformat::json},
        {{"--format", "text"}, false, 25, listformat::text},
        {{"3.14159", "--rows", "3", "1", "--format", "csv", "0"}, false, 3, listformat::csv},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(describe(c.arguments));
        const commandline parsed = parse(c.arguments);
        ASSERT_FALSE(parsed.finished) << parsed.err;
        EXPECT_EQ(parsed.listing.list, c.list);
        // The count is taken through listingbounds, so the default of 25 without --rows is checked
        // along with the given ones.
        EXPECT_EQ(listingbounds(parsed.listing).rows, c.rows);
        EXPECT_EQ(parsed.listing.format, c.format);
    }
    // The 0 after --format csv is the third answer, so the measure is linear.
    EXPECT_EQ(parse({"3.14159", "--rows", "3", "1", "--format", "csv", "0"}).answers.measure,
              fractions::measure::linear);
}

// A bound may be any expression the number reader takes, as long as it is whole:
// (1+sqrt(5))^2+(1-sqrt(5))^2 is (6+2√5)+(6-2√5) = 12. A count past 64 bits, such as 1e30, becomes
// the largest one. --within keeps -0 as given, and an absent bound stays empty.
TEST(CommandLine, TakesTheBoundsOfTheListing) {
    const std::optional<std::uint64_t> nodenominator;
    const std::optional<double> noerror;
    const struct {
        std::vector<const char *> arguments;
        std::optional<std::uint64_t> maxdenominator;
        std::optional<double> within;
    } cases[] = {
        {{}, nodenominator, noerror},
        {{"--max-denominator", "1000"}, 1000, noerror},
        {{"--max-denominator=1", "--max-denominator", "7"}, 7, noerror},  // the later one counts
        {{"--within", "0.5"}, nodenominator, 0.5},
        {{"--within=0"}, nodenominator, 0.0},
        {{"--within", " 1e-3 "}, nodenominator, 1e-3},
        {{"--within", "-0"}, nodenominator, -0.0},
        {{"--within", "1e-9", "--max-denominator", "18446744073709551615"}, 18446744073709551615u, 1e-9},
        {{"--max-denominator", "1e6"}, 1000000, noerror},
        {{"--max-denominator", "10^6"}, 1000000, noerror},
        {{"--max-denominator", " 1.5e3 "}, 1500, noerror},
        {{"--max-denominator", "(1+sqrt(5))^2+(1-sqrt(5))^2"}, 12, noerror},
        {{"--max-denominator", "1e30"}, 18446744073709551615u, noerror},
    };
    // Both bounds are checked as given, before listingbounds or any default applies.
    for (const auto &c : cases) {
        SCOPED_TRACE(describe(c.arguments));
        const commandline parsed = parse(c.arguments);
        ASSERT_FALSE(parsed.finished) << parsed.err;
        EXPECT_EQ(parsed.listing.given.maxdenominator, c.maxdenominator);
        EXPECT_EQ(parsed.listing.given.within, c.within);
    }
}

// Each case goes through expectusageerror. After -- every later word is an answer, including
// another -- and words that look like options. An unknown option is still named when an answer or
// -- follows it. A negative number written with a leading point is taken for an option, and the
// line says how to write it instead.
TEST(CommandLine, AnUnknownOptionOrABadValueGetsItsErrorAndTheUsageLine) {
    const std::string rows = "fractions: --rows: must be a whole number from 1 up, or all, not ";
    const struct {
        std::vector<const char *> arguments;
        std::string err;
    } cases[] = {
        {{"--bogus"}, "fractions: unknown option \"--bogus\""},
        {{"-x", "1.5"}, "fractions: unknown option \"-x\""},
        {{"1.5", "1", "0", "4"}, "fractions: too many arguments: \"4\" after NUMBER SET MEASURE"},
        // After -- every word is an answer.
        {{"--", "--rows", "2", "1.5", "1", "0"}, "fractions: too many arguments: \"1\" after NUMBER SET MEASURE"},
        {{"--rows", "2", "1.5", "1", "0", "--", "5"}, "fractions: too many arguments: \"5\" after NUMBER SET MEASURE"},
        {{"--rows", "2", "--", "1.5", "1", "0", "-x"},
         "fractions: too many arguments: \"-x\" after NUMBER SET MEASURE"},
        {{"--", "1.5", "--", "1", "0"}, "fractions: too many arguments: \"0\" after NUMBER SET MEASURE"},
        {{"-x", "--", "1.5"}, "fractions: unknown option \"-x\""},
        {{"-.5"}, "fractions: \"-.5\" is taken for an option: write it -0.5, or put -- before the numbers"},
        {{"-.5\r"}, "fractions: \"-.5\\x0D\" is taken for an option: write it -0.5, or put -- before the numbers"},
        {{"--list=\x1b[2J\x9b"}, "fractions: Could not convert: --list = \\x1B[2J\\x9B"},  // CLI11's message
        {{"--rows", "0"}, rows + "\"0\""},
        {{"--rows", "-1"}, rows + "\"-1\""},
        {{"--rows", "2.5"}, rows + "\"2.5\""},
        {{"--rows", "1e-3"}, rows + "\"1e-3\""},
        {{"--rows", "All"}, rows + "\"All\""},
        {{"--rows"}, "fractions: --rows: 1 required N|all missing"},
        {{"--format", "xml"}, "fractions: --format: must be text, csv, json or svg (or scl, with a scale), not \"xml\""},
        {{"--format", "CSV"}, "fractions: --format: must be text, csv, json or svg (or scl, with a scale), not \"CSV\""},
        {{"--format"}, "fractions: --format: 1 required text|csv|json|svg missing"},
        {{"--max-denominator", "0"}, "fractions: --max-denominator: must be a whole number from 1 up, not \"0\""},
        // Not whole, though its double is.
        {{"--max-denominator", "1e6+1e-12"},
         "fractions: --max-denominator: must be a whole number from 1 up, not \"1e6+1e-12\""},
        {{"--max-denominator", "10^6/7"}, "fractions: --max-denominator: must be a whole number from 1 up, not \"10^6/7\""},
        {{"--max-denominator", "0.5e0"}, "fractions: --max-denominator: must be a whole number from 1 up, not \"0.5e0\""},
        {{"--within", "-1e-3"}, "fractions: --within: must be a number from 0 up, not \"-1e-3\""},
        {{"--within", "x"}, "fractions: --within: must be a number from 0 up, not \"x\""},
        {{"--within", "1e999"}, "fractions: --within: must be a number from 0 up, not \"1e999\""},
        {{"--bogus", "7"}, "fractions: unknown option \"--bogus\""},  // before any answer is read
    };
    // Every case must give its line, the usage, status 2 and nothing on out.
    for (const auto &c : cases) {
        SCOPED_TRACE(describe(c.arguments));
        expectusageerror(parse(c.arguments), c.err);
    }
}

// Help wins even after an answer. It goes to out with status 0, each line is at most 80 bytes and
// each topic listed must appear.
TEST(CommandLine, HelpFitsAnEightyColumnTerminalAndStartsWithTheUsageLine) {
    for (const char *option : {"--help", "-h"}) {
        SCOPED_TRACE(option);
        const commandline parsed = parse({"1.5", option});
        EXPECT_TRUE(parsed.finished);
        EXPECT_EQ(parsed.status, 0);
        EXPECT_EQ(parsed.err, "");
        // Help must start with both usage lines, the scale's form right after the number's.
        EXPECT_EQ(parsed.out.substr(0, usage.size() + scaleusage.size()), usage + scaleusage);
        std::istringstream lines(parsed.out);
        for (std::string line; std::getline(lines, line);) EXPECT_LE(line.size(), 80u) << line;
        for (const char *topic : {"--rows N|all", "--max-denominator N", "--within E", "13-smooth", "logarithmic",
                                  "Down and Up", "Exit status"})
            EXPECT_NE(parsed.out.find(topic), std::string::npos) << topic;
    }
}

// FRACTIONS_VERSION is joined to the text as a string literal, so the expected line is built at
// compile time.
TEST(CommandLine, VersionIsOneLine) {
    const commandline parsed = parse({"--version"});
    EXPECT_TRUE(parsed.finished);
    EXPECT_EQ(parsed.status, 0);
    EXPECT_EQ(parsed.err, "");
    EXPECT_EQ(parsed.out, "fractions " FRACTIONS_VERSION "\n");
}

// With a scale its pitches are the numbers: the arguments answer the set and
// the measure.
TEST(CommandLine, TakesAScaleInPlaceOfTheNumber) {
    const std::optional<std::string> nofile;
    const struct {
        std::vector<const char *> arguments;
        std::optional<std::string> scalefile;
        std::uint64_t steps;  // of the --edo scale, 0 for none
        std::optional<double> numtype, errortype;
        listformat format;
    } cases[] = {
        {{"--scale", "meantone.scl", "4", "1"}, "meantone.scl", 0, 4, 1, listformat::text},
        {{"--edo", "31", "4"}, nofile, 31, 4, none, listformat::text},
        {{"4", "--edo=13<3>", "1", "--format", "scl"}, nofile, 13, 4, 1, listformat::scl},
        {{"--scale", "a.scl", "--scale", "b.scl"}, "b.scl", 0, none, none, listformat::text},  // the later one
        {{"--edo", "12", "--", "4", "1"}, nofile, 12, 4, 1, listformat::text},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(describe(c.arguments));
        const commandline parsed = parse(c.arguments);
        ASSERT_FALSE(parsed.finished) << parsed.err;
        EXPECT_EQ(parsed.scalefile, c.scalefile);
        // The edo scale's step count is compared, with 0 where no scale is held; with --scale only
        // the file's name is expected.
        EXPECT_EQ(parsed.givenscale ? parsed.givenscale->degrees() : 0, c.steps);
        // A scale takes the place of NUMBER, so the target stays empty.
        EXPECT_EQ(parsed.answers.target, none);
        EXPECT_EQ(parsed.answers.set, setof(c.numtype));
        EXPECT_EQ(parsed.answers.measure, measureof(c.errortype));
        EXPECT_EQ(parsed.listing.format, c.format);
    }
}

// These are usage errors followed by the scale's usage line. --edo takes no blank after its
// number, unlike an answer, and with a scale --format allows scl but not svg.
TEST(CommandLine, AScaleWithANumberOrScaleOptionsWithoutOneAreUsageErrors) {
    const std::string toomany = "fractions: too many arguments: \"1\" after SET MEASURE: a scale takes the place of NUMBER";
    const std::string edo = "fractions: --edo: must be N or N<p/q>, N steps from 1 up of the octave or of p/q above 0, not ";
    const struct {
        std::vector<const char *> arguments;
        std::string err;
    } cases[] = {
        {{"--format", "scl", "1.5"}, "fractions: --format scl writes a scale: give --scale FILE or --edo N"},
        {{"--format", "svg", "--edo", "12"}, "fractions: --format svg plots one number's rows, not a scale"},
        {{"--edo", "12", "1.5", "4", "1"}, toomany},
        {{"--edo", "12", "1.5", "4", "1", "7"}, toomany},
        {{"--scale", "a.scl", "--", "1.5", "4", "1"}, toomany},
        {{"--scale", "a.scl", "--edo", "12"}, "fractions: --scale excludes --edo"},
        {{"--edo", "0"}, edo + "\"0\""},
        {{"--edo", "12<0>"}, edo + "\"12<0>\""},
        {{"--edo", "12 "}, edo + "\"12 \""},
        {{"--edo", "12", "--format", "xml"}, "fractions: --format: must be text, csv, json or scl, not \"xml\""},
        {{"--scale"}, "fractions: --scale: 1 required FILE missing"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(describe(c.arguments));
        // The scale's usage line is passed as the extra text after the usage.
        expectusageerror(parse(c.arguments), c.err, scaleusage);
    }
    // A bad set after --edo is an answer's refusal, status 1 and no usage, not a usage error.
    const commandline rejected = parse({"--edo", "12", "7"});
    EXPECT_EQ(rejected.status, 1);
    EXPECT_EQ(rejected.err, "fractions: set must be 1 to 6, not \"7\"\n");
}

// Help must describe both scale options, the N<p/q> form with 13<3> as its example, and the scl
// format.
TEST(CommandLine, HelpShowsTheScales) {
    const commandline parsed = parse({"--help"});
    for (const char *topic : {"--scale FILE|--edo N [SET [MEASURE]]", "--scale FILE", "--edo N|N<p/q>", "13<3>",
                              "scl   writes a Scala file"})
        EXPECT_NE(parsed.out.find(topic), std::string::npos) << topic;
}

}  // namespace
