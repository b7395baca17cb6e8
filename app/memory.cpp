#include "memory.h"

#include "search/numbersets.h"
#include "search/smoothratios.h"

using namespace fractions::detail;

namespace {

constexpr std::uint64_t megabyte = 1000000;

}  // namespace

std::string memorymessage(const std::bad_alloc &failure) {
    const auto *set = dynamic_cast<const setshortage *>(&failure);
    const std::uint64_t bytes = set ? setbytes(set->set) : 0;
    if (bytes == 0) return "not enough memory";
    char label[setlabelwidth];
    return "not enough memory for the set " + std::string(label, writesetlabel(set->set, label)) + ": " +
           std::to_string((bytes + megabyte - 1) / megabyte) + " MB needed";
}
