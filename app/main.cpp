#include <cstdio>
#include <iostream>

#include "fractions.h"

int main() {
    if (!platform::openconsole()) {
        std::fputs("fractions: standard output is not a terminal; run it in a terminal\n", stderr);
        return noconsolestatus;
    }
    if (!dialogue(std::cin)) return rejectstatus;
    fillphase();
    for (;;) keypass();
}
