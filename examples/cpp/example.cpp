// The best fractions of pi among all integers, then the 5-smooth ratios
// nearest the equal-tempered fifth 2^(7/12), measured in cents.
#include <fractions/fractions.h>

#include <cstdio>
#include <optional>

int main() {
    fractions::search pi(3.141592653589793, fractions::numberset::fromcode(1), fractions::measure::linear);
    for (const fractions::row &r : pi.take(10)) {
        const fractions::rowtexts t = fractions::texts(r);  // as the table shows them
        std::printf("%3lld/%-3lld %-18s %s\n", static_cast<long long>(r.numerator.integer),
                    static_cast<long long>(r.denominator.integer), t.number.c_str(), t.error.c_str());
    }

    // The arguments as the command line reads them: the number, set 3, measure 1.
    fractions::search fifth("1.4983070768766815", "3", "1");
    while (const std::optional<fractions::row> r = fifth.next()) {
        std::printf("%lld/%lld is %+.5f cents off, found at step %llu\n",
                    static_cast<long long>(r->numerator.integer), static_cast<long long>(r->denominator.integer),
                    r->error, static_cast<unsigned long long>(r->step));
    }
}
