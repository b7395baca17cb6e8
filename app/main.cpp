#include <cstdio>
#include <iostream>

#include "app.h"

int main() {
    switch (openconsole()) {
    case openstatus::opened:
        break;
    case openstatus::outputnotconsole:
        std::fputs("fractions: standard output is not a terminal; run it in a terminal\n", stderr);
        return noconsolestatus;
    case openstatus::nokeyboard:
        std::fputs("fractions: no terminal to read the keys from; run it in a terminal\n", stderr);
        return noconsolestatus;
    }
    if (!dialogue(answerinput())) return rejectstatus;
    fillphase();
    for (;;) keypass();
}
