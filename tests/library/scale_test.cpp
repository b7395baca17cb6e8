// Scales through the library: a Scala file's text read into pitches, the
// faults of one named by line and reason, equal divisions step by step, and
// a file of ratios written back; each pitch the number NUMBER would be.
#include <fractions/fractions.h>

#include <gtest/gtest.h>

#include "refusal.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// Reads a fixture from the FRACTIONS_SCALES folder whole. Binary mode keeps CR LF and lone CR line
// ends as the file has them, so the reader sees them. A missing file fails the expectation and
// yields empty text, which the reader then refuses as ending before its description.
std::string fixture(const std::string &name) {
    std::ifstream in(std::string(FRACTIONS_SCALES) + "/" + name, std::ios::binary);
    EXPECT_TRUE(in) << name;
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The value a form of the number reader gives: the pitch as NUMBER would be.
double valueof(const std::string &form) { return fractions::readnumber(form); }

// One expected degree: its index, the text the scale keeps for it, and a form that readnumber
// turns into the same pitch.
struct degree {
    std::uint64_t degree;
    const char *text;
    const char *form;  // the same pitch as the NUMBER argument writes it
};

// Pitch text must match as written, and the number must equal readnumber's double exactly, not
// merely nearly. For example, degree 1 of meantone keeps "76.04900" and must equal the correctly
// rounded double of "76.04900c".
void expectpitches(const fractions::scale &s, const std::vector<degree> &degrees) {
    for (const degree &d : degrees) {
        SCOPED_TRACE(d.text);
        const fractions::pitch p = s.degree(d.degree);
        EXPECT_EQ(p.text, d.text);
        EXPECT_EQ(p.number, valueof(d.form));
    }
}

// The message a text that is no scale gets.
std::string refusalof(const std::string &text) {
    // refusal catches std::invalid_argument by default. A text that reads without a throw gives
    // "accepted", so an accepted case shows up as a mismatched message rather than a crash.
    return refusal([&] { fractions::scale::read(text); });
}

// Each real scale is checked for its description, its count of degrees, and a few chosen degrees,
// including the last, which is the period (2/1, or 3/1 for Bohlen-Pierce).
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
        const fractions::scale s = fractions::scale::read(fixture(c.file));
        EXPECT_EQ(s.description(), c.description);
        EXPECT_EQ(s.degrees(), c.degrees);
        expectpitches(s, c.pitches);
    }
}

TEST(Scale, ReadsTheCornersOfTheFormat) {
    const struct {
        const char *what;
        std::string text;
        const char *description;
        std::vector<degree> pitches;
        // Here degrees follows pitches, the reverse of the table above, so each initializer ends
        // with the count.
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
        {"a byte order mark before a comment", "\xEF\xBB\xBF! c\nd\n1\n3/2\n", "d", {{1, "3/2", "3/2"}}, 1},
        {"CR line ends alone", "! c\rCR\r 2\r 3/2\r\r 2\r", "CR", {{1, "3/2", "3/2"}, {2, "2", "2"}}, 2},
        {"a comma or a letter after the pitch", "d\n3\n5/4, a third\n5e\n100.0e\n", "d",
         {{1, "5/4", "5/4"}, {2, "5", "5"}, {3, "100.0", "100c"}}, 3},
    };
    // The corner cases expect: a description kept byte for byte, even when it starts with "!"; a
    // comment skipped where the count would be; a signed pitch keeping its sign in its text; and
    // trailing words, commas or a lone letter ignored after a pitch. "-0.0" cents is the ratio 1,
    // since 2^(0/1200) = 1.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const fractions::scale s = fractions::scale::read(c.text);
        EXPECT_EQ(s.description(), c.description);
        EXPECT_EQ(s.degrees(), c.degrees);
        expectpitches(s, c.pitches);
    }
}

TEST(Scale, NamesTheLineAndTheReasonOfAFileThatIsNoScale) {
    const std::string nopitch = " is no pitch: write cents with a point (701.955), a ratio (3/2) or a whole number";
    const std::string exponent = "\": a pitch is written without an exponent";
    // 1 << 20 is 1048576 bytes. The six bytes "d\n1\n2\n" plus 1048570 '!' make a final comment
    // line that fills exactly 1 MiB, which must still read as a one-degree scale. Adding one
    // newline, in the last case, makes it 1048577 bytes and is refused.
    const std::size_t longest = std::size_t{1} << 20;
    const std::string sizeable = "d\n1\n2\n" + std::string(longest - 6, '!');  // 1 MiB, a scale
    ASSERT_EQ(sizeable.size(), longest);
    EXPECT_EQ(fractions::scale::read(sizeable).degrees(), 1u);
    const struct {
        std::string text;
        std::string message;
    } cases[] = {
        {"", "scale: the file ends before its description"},
        {"! only\n! comments\n", "scale: the file ends before its description"},
        {"d\n", "scale: line 1: no count of notes after the description"},
        {"! c\nd\n\n! c\n", "scale: line 2: no count of notes after the description"},
        {"d\ntwelve\n", "scale: line 2: the count of notes must be a whole number, not \"twelve\""},
        {"d\n -1 \n", "scale: line 2: the count of notes must be a whole number, not \"-1\""},
        {"d\n99999999999999999999\n1\n",
         "scale: line 2: 99999999999999999999 notes counted, but the file ends after 1 pitch"},
        {"d\n3\n1/1\n2/1\n", "scale: line 2: 3 notes counted, but the file ends after 2 pitches"},
        {"d\n1\n3/2\n! c\n2/1\n", "scale: line 5: a pitch beyond the 1 counted on line 2"},
        {"d\n1\nabc\n", "scale: line 3: \"abc\"" + nopitch},
        {"d\n1\n  1.2.3 x\n", "scale: line 3: \"1.2.3\"" + nopitch},
        {"d\n1\n5/4/3\n", "scale: line 3: \"5/4/3\"" + nopitch},
        {"d\n1\n5/\n", "scale: line 3: \"5/\"" + nopitch},
        {"d\n1\n.\n", "scale: line 3: \".\"" + nopitch},
        {"d\n1\n3/2.\n", "scale: line 3: \"3/2.\"" + nopitch},
        {"d\n1\n\x1b[2J\n", "scale: line 3: \"\\x1B[2J\"" + nopitch},
        {"d\n1\n1.2e3\n", "scale: line 3: pitch \"1.2e3" + exponent},
        {"d\n1\n1.2e+\n", "scale: line 3: pitch \"1.2e+" + exponent},
        {"d\n2\n3/2\n 5e2 x\n", "scale: line 4: pitch \"5e2" + exponent},
        {"d\n1\n1E3\n", "scale: line 3: pitch \"1E3" + exponent},
        {"d\n1\n3/2e5\n", "scale: line 3: pitch \"3/2e5" + exponent},
        {"d\n1\n701,955\n", "scale: line 3: pitch \"701,955\": write . for the decimal point"},
        {"d\n1\n0/1\n", "scale: line 3: pitch \"0/1\": a ratio must be above 0"},
        {"d\n1\n0\n", "scale: line 3: pitch \"0\": a ratio must be above 0"},
        {"d\n1\n-5/4\n", "scale: line 3: pitch \"-5/4\": a ratio must be above 0"},
        {"d\n1\n5/0\n", "scale: line 3: pitch \"5/0\": division by zero"},
        {"d\n1\n99999999999999.0\n", "scale: line 3: pitch \"99999999999999.0\": beyond the largest double"},
        {"d\n1\n-99999999999999.0\n",
         "scale: line 3: pitch \"-99999999999999.0\": too small: its double would be 0"},
        {std::string("d\n1\n3/2\0\n", 8), "scale: line 3: a NUL byte: a scale is text"},
        {std::string("d\r1\r3/2\0\r", 8), "scale: line 3: a NUL byte: a scale is text"},
        {sizeable + "\n", "scale: larger than 1 MiB, too large for a scale"},
    };
    // The trace keeps only the first 40 characters, so the 1 MiB case does not flood the output.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text.substr(0, 40));
        EXPECT_EQ(refusalof(c.text), c.message);
    }
}

// A file is read whole; what is no regular file is refused before it is
// opened, named as given.
TEST(Scale, ReadsAFileOrSaysWhyNot) {
    // A real folder on disk lets readfile meet an actual file, a directory and a missing path.
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / "fractions-scale-test";
    std::filesystem::create_directories(folder);
    const std::string file = (folder / "just.scl").string();
    // The fixture is first written and read through readfile to show a good file reads. The same
    // path is then overwritten with a scale whose pitch divides by zero.
    std::ofstream(file, std::ios::binary) << fixture("just.scl");
    EXPECT_EQ(fractions::scale::readfile(file).degrees(), 12u);
    std::ofstream(file, std::ios::binary) << "d\n1\n5/0\n";
    const struct {
        // Every message begins with "scale " and the path as fractions::quoted writes it. It then
        // gives either the reader's own line and reason, or why the path could not be read or
        // opened.
        std::string path, message;
    } cases[] = {
        {file, "scale " + fractions::quoted(file) + ": line 3: pitch \"5/0\": division by zero"},
        {folder.string(), "scale " + fractions::quoted(folder.string()) + ": cannot be read: a directory, not a regular file"},
        {(folder / "none.scl").string(),
         "scale " + fractions::quoted((folder / "none.scl").string()) + ": cannot be opened: No such file or directory"},
    };
    // Each path is tried through readfile; afterwards the folder and everything in it are removed.
    for (const auto &c : cases) EXPECT_EQ(refusal([&] { fractions::scale::readfile(c.path); }), c.message);
    std::filesystem::remove_all(folder);
}

// In edo text, "N" means N steps of 2/1 and "N<p>" means N steps of the period p. A leading zero
// is read as the number ("013" is 13). One step takes the singular "step". Degree text is "k\N",
// with the period appended when it is not the octave; the last degree equals the period exactly.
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
        const fractions::scale s = fractions::scale::edo(c.text);
        EXPECT_EQ(s.description(), c.description);
        EXPECT_EQ(s.degrees(), c.degrees);
        expectpitches(s, c.pitches);
    }
    // Every malformed edo text, from empty to a period of 10^309 (above the largest double, about
    // 1.8e308), gets this one rule followed by the quoted text. The refusal is of type
    // fractions::optionerror, not std::invalid_argument.
    const std::string rule = "edo must be N or N<p/q>, N steps from 1 up of the octave or of p/q above 0, not ";
    const std::string beyond = "2<1" + std::string(309, '0') + ">";  // a period above the largest double
    for (const std::string &text : std::vector<std::string>{"", "0", "x", "12x", "-12", "1.5", "12<", "12<>", "12<3",
                                                             "<3>", "12<0>", "12<1/0>", "12<-2>", "12<1.5>", "12<3>>",
                                                             "99999999999999999999", beyond}) {
        SCOPED_TRACE(text);
        EXPECT_EQ(refusal<fractions::optionerror>([&] { fractions::scale::edo(text); }), rule + fractions::quoted(text));
    }
    // Degrees of a 12-step division run up to 12; asking for 13 throws std::out_of_range.
    EXPECT_THROW(fractions::scale::edo("12").degree(13), std::out_of_range);
}

TEST(Scale, WritesAScalaFileThatReadsBackAsTheRatios) {
    // scalefile writes each comment as a "! " line and then a lone "!". The description follows,
    // with its escape byte written as the four characters \x1B. Then come the count, another "!",
    // and each ratio as " p/q".
    const std::string file = fractions::scalefile({"from a.scl", "each degree's last row"}, "just\x1b", {{3, 2}, {2, 1}});
    EXPECT_EQ(file, "! from a.scl\n! each degree's last row\n!\njust\\x1B\n 2\n!\n 3/2\n 2/1\n");
    // Reading back keeps the escaped description literally, with a real backslash, and reads "2/1"
    // as the same double as the form "2".
    const fractions::scale s = fractions::scale::read(file);
    EXPECT_EQ(s.description(), "just\\x1B");
    expectpitches(s, {{1, "3/2", "3/2"}, {2, "2/1", "2"}});
    // A bidirectional control in the description is written as \uNNNN.
    EXPECT_EQ(fractions::scalefile({}, "\xE2\x80\xAE" "tsuj", {{2, 1}}), "!\n\\u202Etsuj\n 1\n!\n 2/1\n");
}

}  // namespace
