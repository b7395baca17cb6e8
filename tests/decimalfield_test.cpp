/*
 * Checks doubletodecimal, which writes a double into a decimalfield whose byte at index 19 must be
 * 0 in every case. With nospaces the text ends at a NUL, otherwise it is padded with spaces to 19
 * characters. Worked examples fix the rules: at most 16 significant digits and 16 decimal places,
 * trailing zeros dropped, tiny values and negative zero shown as 0. Fixed words stand for values
 * out of range. A seeded random sweep compares the field with referencedecimal.
 */
#include "text/decimalfield.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <string>

#include "decimalreference.h"
#include "searchfixture.h"

using namespace fractions::detail;

namespace {

// With nospaces the text is read up to its NUL; otherwise exactly 19 characters are taken, so the
// padding is checked too.
std::string field(double x, bool nospaces) {
    const decimalfield f = doubletodecimal(x, nospaces);
    return std::string(f.data(), nospaces ? std::strlen(f.data()) : 19);
}

struct decimalcase {
    double input;
    const char *text;
};

// 0.00001234567890123456789 keeps only 12 digits because the 16th place after the point comes
// first, and 12345678901234567 keeps 16 digits and fills its last place with 0; 1.0 plus 2^-52
// rounds back to 1, while three such steps reach 1.000000000000001.
const decimalcase workedexamples[] = {
    {0.0, "0"},
    {-0.0, "0"},
    {1.0, "1"},
    {-1.0, "-1"},
    {0.5, "0.5"},
    {2.5, "2.5"},
    {100.0, "100"},
    {1200.0, "1200"},
    {3.14159, "3.14159"},
    {1.0 / 3.0, "0.3333333333333333"},
    {2.0 / 3.0, "0.6666666666666666"},
    {0.1 + 0.2, "0.3"},
    {-0.001, "-0.001"},
    {0.00001234567890123456789, "0.0000123456789012"},
    {1e-16, "0.0000000000000001"},
    {5e-17, "0"},
    {-1e-20, "0"},
    {1.0 + 0x1p-52, "1"},
    {1.0 + 3 * 0x1p-52, "1.000000000000001"},
    {99.99999999999999, "99.99999999999999"},
    {123456789.123456789, "123456789.1234568"},
    {1234567890123456.5, "1234567890123456"},
    {1234567890123457.5, "1234567890123457"},
    {1234567890123456.75, "1234567890123457"},
    {1e16, "10000000000000000"},
    {12345678901234567.0, "12345678901234570"},
    {1e17, "100000000000000000"},
    {999999999999999872.0, "999999999999999900"},
    {-999999999999999872.0, "-999999999999999900"},
    {-0.12345678901234567, "-0.1234567890123457"},
    // The next double above 5e-17 reaches the half of the 16th place.
    {std::nextafter(5e-17, 1.0), "0.0000000000000001"},
};

TEST(DecimalField, WorkedExamplesWithoutSpaces) {
    for (const decimalcase &c : workedexamples) {
        EXPECT_EQ(field(c.input, true), c.text) << c.input;
        EXPECT_EQ(doubletodecimal(c.input, true)[19], 0);
    }
}

TEST(DecimalField, WorkedExamplesPaddedToNineteen) {
    for (const decimalcase &c : workedexamples) {
        std::string padded = c.text;
        padded.resize(19, ' ');
        EXPECT_EQ(field(c.input, false), padded) << c.input;
        EXPECT_EQ(doubletodecimal(c.input, false)[19], 0);
    }
}

// Infinity, NaN of either sign and any magnitude from 1e18 up fill all 19 places with spaces even
// when nospaces is set; 999999999999999872, below 1e18, is still written in digits.
TEST(DecimalField, FixedWordsFillTheFieldEitherWay) {
    const decimalcase words[] = {
        {INFINITY, "Infinity           "},
        {-INFINITY, "-Infinity          "},
        {std::numeric_limits<double>::quiet_NaN(), "Error              "},
        {-std::numeric_limits<double>::quiet_NaN(), "Error              "},
        {1e18, "+                  "},
        {-1e18, "+                  "},
        {6.02214076e23, "+                  "},
        {-1e300, "+                  "},
        {std::numeric_limits<double>::max(), "+                  "},
    };
    for (const decimalcase &c : words) {
        for (bool nospaces : {false, true}) {
            const decimalfield f = doubletodecimal(c.input, nospaces);
            EXPECT_EQ(std::string(f.data(), 19), c.text) << c.input;
            EXPECT_EQ(f[19], 0);
        }
    }
}

TEST(DecimalField, ShortTextEndsWithZeroOrSpaces) {
    const decimalfield bare = doubletodecimal(1.0, true);
    EXPECT_EQ(bare[0], '1');
    EXPECT_EQ(bare[1], 0);
    const decimalfield padded = doubletodecimal(1.0, false);
    // Padded, the 18 spaces after '1' are followed by the terminator at index 19.
    EXPECT_EQ(std::string(padded.data(), 20), std::string("1") + std::string(18, ' ') + '\0');
}

TEST(DecimalField, NineteenCharacterTextHasNoTerminatorInside) {
    // A sign, a 0, the point and 16 digits make exactly 19 characters, leaving only index 19 for
    // the terminator.
    const decimalfield f = doubletodecimal(-0.12345678901234567, true);
    EXPECT_EQ(std::string(f.data(), 19), "-0.1234567890123457");
    EXPECT_EQ(f[19], 0);
}

TEST(DecimalField, TinyAndSubnormalValuesAreZero) {
    // These all lie below half of the 16th place, so they round to 0, with no sign kept.
    for (double x : {std::numeric_limits<double>::denorm_min(), -std::numeric_limits<double>::min(),
                     4.9e-17, -4.9e-17}) {
        EXPECT_EQ(field(x, true), "0") << x;
    }
}

// Seeded draws of every magnitude the field shows, and of the values around
// the half of a last digit, against the field built as its rules are written.
TEST(DecimalField, AgreesWithTheStepByStepConstruction) {
    // The fixed seed makes each run draw the same values, so any failure repeats.
    std::mt19937_64 random(20261217);
    for (int i = 0; i < 200000; ++i) {
        // Magnitudes are powers of two from 2^-70 to 2^59, which scale each draw.
        const double magnitude = std::ldexp(1.0, static_cast<int>(random() % 130) - 70);
        double x = (unitdraw(random) + 0.5) * magnitude;
        // Every third draw is moved to the nearest multiple of 0.5, and on odd counts 2^-40 above
        // it, to land on or near the half of a last digit.
        if (i % 3 == 0) x = std::nearbyint(x * 2) / 2 + (i % 2 ? 0x1p-40 : 0.0);
        if (random() & 1) x = -x;
        // ASSERT stops at the first disagreement, and hexfloat prints x exactly, so the failing
        // value can be rebuilt.
        ASSERT_EQ(field(x, true), referencedecimal(x)) << std::hexfloat << x;
    }
}

}  // namespace
