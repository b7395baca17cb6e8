// Elsewhere, and in the sanitized builds (whose checks watch the heap): the
// C library's zeroed allocation, which takes large blocks fresh from the
// system where it can.
#include <cstdlib>
#include <new>

#include "systempages.h"

namespace fractions::detail {

void *takepages(std::size_t bytes) {
    if (void *p = std::calloc(bytes == 0 ? 1 : bytes, 1)) return p;
    throw std::bad_alloc();
}

void givepages(void *pages, std::size_t) noexcept { std::free(pages); }

}  // namespace fractions::detail
