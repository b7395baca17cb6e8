# The best fractions of pi among all integers, then the 5-smooth ratios
# nearest the equal-tempered fifth 2^(7/12), measured in cents.
import itertools

import fractiontable

for row in itertools.islice(fractiontable.search(3.141592653589793, 1, "linear"), 10):
    print(f"{row.numerator:3}/{row.denominator:<3} {row.number:18} {row.error}")

for row in fractiontable.search("1.4983070768766815", 3, "cents"):
    print(f"{row.numerator}/{row.denominator} is {row.error_value:+.5f} cents off, found at step {row.step}")
