#include "console.h"

keyrepeatstate keyrepeat;

bool pollkey(int slot, int virtualkey) {
    std::uint32_t &count = keyrepeat.daskeys[slot];
    if (!platform::keyheld(virtualkey)) {
        count = 0;
        return false;
    }
    const bool due = count == 0 || count == repeatdelay;
    if (count < repeatdelay) ++count;
    return due;
}
