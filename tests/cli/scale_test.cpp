/*
 * Checks three paths: reading Scala scale text, building the equal divisions given to --edo, and
 * writing a scale file. Each case reads text with readscale or builds a scale with equaldivision,
 * then checks the description, the count from degreesof and chosen degrees. Degrees go through
 * expectpitches, which asks pitchof for each one and compares its value exactly with what
 * readnumber gives for the same pitch. Refused text must report both the line and the reason. The
 * writer's output is read back through the same reading path.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/scale.h"
#include "number/numberreader.h"

using namespace fractions::detail;

namespace {

// Reads a fixture whole and in binary, so CR LF and every other byte reach readscale unchanged; a
// missing file records a failure and yields an empty string, which then fails to be accepted as a
// scale.
std::string fixture(const std::string &name) {
    std::ifstream in(std::string(FRACTIONS_SCALES) + "/" + name, std::ios::binary);
    EXPECT_TRUE(in) << name;
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The value a form of the number reader gives: the pitch as NUMBER would be.
double valueof(const std::string &form) {
    // The value is returned even when the form is refused, so that failure shows beside the
    // mismatch that follows it.
    const numberread r = readnumber(form);
    EXPECT_TRUE(r.accepted) << form << ": " << r.reason;
    return r.value;
}

// One expected pitch: degree counts from 1, text is the pitch as the scale shows it, and form is
// the number reader's writing of it, e.g. "76.04900c" for 76.04900 cents, or "2" for 2/1.
struct degree {
    std::size_t degree;
    const char *text;
    const char *form;  // the same pitch as the NUMBER argument writes it
};

void expectpitches(const scale &s, const std::vector<degree> &degrees) {
    for (const degree &d : degrees) {
        SCOPED_TRACE(d.text);
        scalepitch p;
        std::string reason;
        // ASSERT inside this helper returns from it, so the first degree pitchof refuses ends the
        // rest of the list.
        ASSERT_TRUE(pitchof(s, d.degree, p, reason)) << reason;
        EXPECT_EQ(p.text, d.text);
        // EXPECT_EQ on doubles asks for bit-for-bit agreement with the number reader, not
        // closeness.
        EXPECT_EQ(p.value, valueof(d.form));
    }
}

TEST(Scale, ReadsScalesAsMusiciansWriteThem) {
    const struct {
        const char *file, *description;
        std::size_t degrees;
        std::vector<degree> pitches;
    } cases[] = {
        {"meantone.scl", "Quarter-comma meantone, twelve notes from C", 12,
         {{1, "76.04900", "76.04900c"}, {4, "5/4", "5/4"}, {11, "1082.89214", "1082.89214c"}, {12, "2/1", "2"}}},
        {"just.scl", "Five-limit just chromatic scale", 12, {{1, "16/15", "16/15"}, {6, "45/32", "45/32"}}},
        // Comments after the pitches, after a tab too, and between them.
        {"below.scl", "Steps below the tonic, in cents", 5,
         {{1, "-203.91000", "-203.91000c"}, {2, "-386.31371", "-386.31371c"}, {4, "-701.95500", "-701.95500c"},
          {5, "-1200.0", "1/2"}}},
        {"bohlenpierce.scl", "Bohlen-Pierce, just", 13, {{5, "75/49", "75/49"}, {13, "3/1", "3"}}},
        {"edo31.scl", "31 equal steps of the octave, in cents", 31,
         {{1, "38.70968", "38.70968c"}, {18, "696.77419", "696.77419c"}, {31, "1200.00000", "2"}}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.file);
        // The degree count includes the period as its last degree: twelve pitches for 12 notes,
        // where degree 12 is 2/1.
        const scaleread r = readscale(fixture(c.file));
        ASSERT_TRUE(r.accepted) << r.line << ": " << r.reason;
        EXPECT_EQ(r.result.description, c.description);
        EXPECT_EQ(degreesof(r.result), c.degrees);
        expectpitches(r.result, c.pitches);
    }
}

TEST(Scale, ReadsTheCornersOfTheFormat) {
    const struct {
        const char *what;
        std::string text;
        // The description is the line as it stands, spaces and tabs kept, so a line with spaces
        // before its '!' is a description, not a comment.
        const char *description;
        // A pitch's text keeps its sign, leading zeros and bare point as written, while its value
        // follows the number meant: -0.0 cents equals the ratio 1, and -1200.0 cents equals 1/2.
        std::vector<degree> pitches;
        // The count comes last in these cases; an empty description with a count of 0 leaves no
        // degree to check.
        std::size_t degrees;
    } cases[] = {
        {"an empty description, no notes", "\n0\n", "", {}, 0},
        {"CR LF line ends", "! c\r\nCRLF\r\n 2\r\n 3/2\r\n 2\r\n", "CRLF", {{1, "3/2", "3/2"}, {2, "2", "2"}}, 2},
        {"blank lines and comments between", "d\n\n\t2 \n\n! x\n 100.\n\t.5 cents\n\n", "d",
         {{1, "100.", "100c"}, {2, ".5", "0.5c"}}, 2},
        {"signs", "d\n3\n+5.0\n-0.0\n+3/2\n", "d", {{1, "+5.0", "5c"}, {2, "-0.0", "1"}, {3, "+3/2", "3/2"}}, 3},
        {"text after the pitch", "d\n3\n5/4 E\n700.0cents\n9/8!\n", "d",
         {{1, "5/4", "5/4"}, {2, "700.0", "700c"}, {3, "9/8", "9/8"}}, 3},
        {"the largest parts the format asks for", "d\n1\n2147483647/2147483646\n", "d",
         {{1, "2147483647/2147483646", "2147483647/2147483646"}}, 1},
        {"leading zeros, no last line end", "d\n1\n05/04", "d", {{1, "05/04", "5/4"}}, 1},
        {"a description as it stands", "!\n  ! not a comment \t\n1\n2\n", "  ! not a comment \t", {}, 1},
        {"a comment where a count would be", "d\n! 7\n1\n2\n", "d", {{1, "2", "2"}}, 1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const scaleread r = readscale(c.text);
        ASSERT_TRUE(r.accepted) << r.line << ": " << r.reason;
        EXPECT_EQ(r.result.description, c.description);
        EXPECT_EQ(degreesof(r.result), c.degrees);
        expectpitches(r.result, c.pitches);
    }
}

TEST(Scale, NamesTheLineAndTheReasonOfAFileThatIsNoScale) {
    const std::string nopitch = " is no pitch: write cents with a point (701.955), a ratio (3/2) or a whole number";
    const std::string sizeable = "d\n1\n2\n" + std::string(longestscalefile - 6, '!');  // 1 MiB, a scale
    ASSERT_EQ(sizeable.size(), longestscalefile);
    EXPECT_TRUE(readscale(sizeable).accepted);
    const struct {
        std::string text;
        std::size_t line;
        std::string reason;
    } cases[] = {
        {"", 0, "the file ends before its description"},
        {"! only\n! comments\n", 0, "the file ends before its description"},
        {"d\n", 1, "no count of notes after the description"},
        {"! c\nd\n\n! c\n", 2, "no count of notes after the description"},
        {"d\ntwelve\n", 2, "the count of notes must be a whole number, not \"twelve\""},
        {"d\n -1 \n", 2, "the count of notes must be a whole number, not \"-1\""},
        {"d\n99999999999999999999\n1\n", 2, "99999999999999999999 notes counted, but the file ends after 1 pitch"},
        {"d\n3\n1/1\n2/1\n", 2, "3 notes counted, but the file ends after 2 pitches"},
        {"d\n1\n3/2\n! c\n2/1\n", 5, "a pitch beyond the 1 counted on line 2"},
        {"d\n1\nabc\n", 3, "\"abc\"" + nopitch},
        {"d\n1\n  1.2.3 x\n", 3, "\"1.2.3\"" + nopitch},
        {"d\n1\n5/4/3\n", 3, "\"5/4/3\"" + nopitch},
        {"d\n1\n5/\n", 3, "\"5/\"" + nopitch},
        {"d\n1\n.\n", 3, "\".\"" + nopitch},
        {"d\n1\n3/2.\n", 3, "\"3/2.\"" + nopitch},
        {"d\n1\n\x1b[2J\n", 3, "\"\\x1B[2J\"" + nopitch},
        {"d\n1\n1.2e3\n", 3, "pitch \"1.2\": cents are written without an exponent"},
        {"d\n1\n0/1\n", 3, "pitch \"0/1\": a ratio must be above 0"},
        {"d\n1\n0\n", 3, "pitch \"0\": a ratio must be above 0"},
        {"d\n1\n-5/4\n", 3, "pitch \"-5/4\": a ratio must be above 0"},
        {"d\n1\n5/0\n", 3, "pitch \"5/0\": division by zero"},
        {"d\n1\n99999999999999.0\n", 3, "pitch \"99999999999999.0\": beyond the largest double"},
        {"d\n1\n-99999999999999.0\n", 3, "pitch \"-99999999999999.0\": too small: its double would be 0"},
        {std::string("d\n1\n3/2\0\n", 8), 3, "a NUL byte: a scale is text"},
        {sizeable + "\n", 0, "larger than 1 MiB, too large for a scale"},
    };
    for (const auto &c : cases) {
        // Only the first 40 characters name the case, which keeps the 1 MiB text out of the trace.
        SCOPED_TRACE(c.text.substr(0, 40));
        const scaleread r = readscale(c.text);
        EXPECT_FALSE(r.accepted);
        EXPECT_EQ(r.line, c.line);
        EXPECT_EQ(r.reason, c.reason);
    }
    // scalemessage escapes control bytes in the file name as the reasons do, and leaves out the
    // line part when the line is 0.
    EXPECT_EQ(scalemessage("my\x1b.scl", 3, "why"), "scale \"my\\x1B.scl\": line 3: why");
    EXPECT_EQ(scalemessage("a.scl", 0, "why"), "scale \"a.scl\": why");
}

TEST(Scale, MakesTheEqualDivisionsStepByStep) {
    const struct {
        const char *text, *description;
        std::uint64_t degrees;
        std::vector<degree> pitches;
    } cases[] = {
        {"12", "12 equal steps of 2/1", 12, {{1, "1\\12", "1\\12"}, {7, "7\\12", "7\\12"}, {12, "12\\12", "2"}}},
        {"013", "13 equal steps of 2/1", 13, {{1, "1\\13", "1\\13"}}},
        {"13<3>", "13 equal steps of 3", 13, {{13, "13\\13<3>", "3"}}},
        {"9<3/2>", "9 equal steps of 3/2", 9, {{2, "2\\9<3/2>", "2\\9<3/2>"}, {9, "9\\9<3/2>", "3/2"}}},
        {"1", "1 equal step of 2/1", 1, {{1, "1\\1", "2"}}},
        {"1000000000", "1000000000 equal steps of 2/1", 1000000000, {{999999999, "999999999\\1000000000",
                                                                      "2^(999999999/1000000000)"}}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        // The description uses the count as a number, so "013" becomes 13; a period of 2 reads as
        // 2/1, any other stands as written, and one step is singular.
        const std::optional<scale> s = equaldivision(c.text);
        ASSERT_TRUE(s);
        EXPECT_EQ(s->description, c.description);
        // The origin keeps the argument as given, leading zeros included.
        EXPECT_EQ(s->origin, std::string("--edo ") + c.text);
        EXPECT_EQ(degreesof(*s), c.degrees);
        // Degree k of n is written k\n, with <period> after it unless the period is 2; the last
        // degree must equal the period exactly.
        expectpitches(*s, c.pitches);
    }
    // A 1 followed by 309 zeros is 10^309, above the largest double of about 1.8e308.
    const std::string beyond = "2<1" + std::string(309, '0') + ">";  // a period above the largest double
    // Refused: a count that is empty, zero, signed, fractional, too large or followed by text, and
    // a period that is missing, unclosed, empty, zero, negative, decimal, a division by zero or
    // followed by text.
    for (const std::string &text : std::vector<std::string>{"", "0", "x", "12x", "-12", "1.5", "12<", "12<>", "12<3",
                                                             "<3>", "12<0>", "12<1/0>", "12<-2>", "12<1.5>", "12<3>>",
                                                             "99999999999999999999", beyond}) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(equaldivision(text));
    }
}

TEST(Scale, WritesAScalaFileThatReadsBackAsTheRatios) {
    // scalefile writes each note as a "! " comment, then a bare "!" line, the description with
    // control bytes escaped, the count indented by one space, another "!" line and each ratio
    // indented by one space.
    const std::string file = scalefile({"from a.scl", "each degree's last row"}, "just\x1b", {{3, 2}, {2, 1}});
    EXPECT_EQ(file, "! from a.scl\n! each degree's last row\n!\njust\\x1B\n 2\n!\n 3/2\n 2/1\n");
    // Read back, the escape stays as literal text in the description, and 2/1 gives the same value
    // as the form 2.
    const scaleread r = readscale(file);
    ASSERT_TRUE(r.accepted);
    EXPECT_EQ(r.result.description, "just\\x1B");
    expectpitches(r.result, {{1, "3/2", "3/2"}, {2, "2/1", "2"}});
    // A bidirectional control in the description is written as \uNNNN.
    EXPECT_EQ(scalefile({}, "\xE2\x80\xAE" "tsuj", {{2, 1}}), "!\n\\u202Etsuj\n 1\n!\n 2/1\n");
}

}  // namespace
