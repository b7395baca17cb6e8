// A program with a type of its own named as a type inside the library, with
// its copies and destructor made out of line (at -O0): the library keeps its
// inner names to itself, so each definition stays its own.
#include <fractions/fractions.h>

#include <cstdio>
#include <string>
#include <vector>

struct dyadic {
    std::string digits;
    int exponent;
};

int main() {
    std::vector<dyadic> values{{"14142135623730951", -16}};
    values.push_back(values.front());
    const double x = fractions::readnumber("sqrt(2)+pi");
    std::printf("%s %d %.17g\n", values.back().digits.c_str(), values.back().exponent, x);
}
