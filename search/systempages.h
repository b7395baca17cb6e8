#pragma once
#include <cstddef>

namespace fractions::detail {

// Memory for the sets' large tables, taken from the system and given back to
// it whole, so that a table made anew is made in fresh memory. It comes
// zeroed, as the system gives fresh pages, so a table writes only what it
// holds; where the system offers huge pages, large blocks are laid out to be
// backed by them, which takes one first touch in place of hundreds. One back
// end per system, chosen by CMake. Throws std::bad_alloc when there is none.
void *takepages(std::size_t bytes);
// Gives back what takepages gave for the same number of bytes.
void givepages(void *pages, std::size_t bytes) noexcept;

}  // namespace fractions::detail
