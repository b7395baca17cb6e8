#include "memory.h"

#include <fractions/fractions.h>

std::string memorymessage(const std::bad_alloc &failure) {
    if (dynamic_cast<const fractions::memoryerror *>(&failure)) return failure.what();
    return "not enough memory";
}
