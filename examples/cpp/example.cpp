// The best fractions of pi among all integers, and the best one with a
// denominator up to 1000; the 5-smooth ratios nearest the equal-tempered
// fifth 2^(7/12), measured in cents; and for each degree of the scale of
// five equal steps of the octave, the first 7-limit ratio within 5 cents.
#include <fractions/fractions.h>

#include <cstdio>
#include <optional>

int main() {
    fractions::search pi(3.141592653589793, fractions::numberset::all(), fractions::measure::linear);
    for (const fractions::row &r : pi.take(10)) {
        const fractions::rowtexts t = fractions::texts(r);  // as the table shows them
        std::printf("%3lld/%-3lld %-18s %s\n", static_cast<long long>(r.numerator.integer),
                    static_cast<long long>(r.denominator.integer), t.number.c_str(), t.error.c_str());
    }
    fractions::options upto1000;
    upto1000.maxdenominator = 1000;  // as --max-denominator 1000
    if (const std::optional<fractions::row> best =
            fractions::best(3.141592653589793, fractions::numberset::all(), fractions::measure::linear, upto1000))
        std::printf("best up to 1000: %s\n", fractions::texts(*best).fraction.c_str());

    // The arguments as the command line reads them: the number, set 3, measure 1.
    fractions::search fifth("1.4983070768766815", "3", "cents");
    for (const fractions::row &r : fifth)
        std::printf("%lld/%lld is %+.5f cents off, found at step %llu\n",
                    static_cast<long long>(r.numerator.integer), static_cast<long long>(r.denominator.integer),
                    r.error, static_cast<unsigned long long>(r.step));

    const fractions::scale edo5 = fractions::scale::edo("5");
    fractions::options within5;
    within5.within = 5;  // cents, as --within 5
    for (std::uint64_t k = 1; k <= edo5.degrees(); ++k) {
        const fractions::pitch p = edo5.degree(k);
        const std::optional<fractions::row> r =
            fractions::best(p.number, fractions::numberset::limit(7), fractions::measure::logarithmic, within5);
        std::printf("%s: %s, %s cents\n", p.text.c_str(), fractions::texts(*r).fraction.c_str(),
                    fractions::texts(*r).error.c_str());
    }
}
