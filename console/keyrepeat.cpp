#include "console.h"

bool pollkey(keyrepeatstate &k, int slot, int virtualkey) {
    std::uint32_t &count = k.daskeys[slot];
    if (!platform::keyheld(virtualkey)) {
        count = 0;
        return false;
    }
    const bool due = count == 0 || count == repeatdelay;
    if (count < repeatdelay) ++count;
    return due;
}
