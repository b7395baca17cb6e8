# The best fractions of pi among all integers, and the best one with a
# denominator up to 1000; the 5-smooth ratios nearest the equal-tempered
# fifth 2^(7/12), measured in cents; and for each degree of the scale of
# five equal steps of the octave, the first 7-limit ratio within 5 cents.
import itertools

import fractiontable

for row in itertools.islice(fractiontable.search(3.141592653589793, 1, "linear"), 10):
    print(f"{row.numerator:3}/{row.denominator:<3} {row.number:18} {row.error}")
best = fractiontable.best(3.141592653589793, max_denominator=1000)
if best:
    print(f"best up to 1000: {best.numerator}÷{best.denominator}")

for row in fractiontable.search("1.4983070768766815", 3, "cents"):
    print(f"{row.numerator}/{row.denominator} is {row.error_value:+.5f} cents off, found at step {row.step}")

for degree in fractiontable.scale(edo=5):
    last = degree.best("7-limit", "cents", within=5)
    if last:
        print(f"{degree.pitch}: {last.numerator}÷{last.denominator}, {last.error} cents")
