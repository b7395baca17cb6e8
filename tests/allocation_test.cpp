// Steps that record nothing must not allocate: counted through the global
// allocation functions of this test program.
#include <gtest/gtest.h>

#include <cstdlib>
#include <new>

#include "searchfixture.h"

namespace {
std::size_t allocations = 0;
}

void *operator new(std::size_t size) {
    ++allocations;
    if (void *p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void *p) noexcept { std::free(p); }
void operator delete(void *p, std::size_t) noexcept { std::free(p); }

namespace {

TEST(Allocation, StepsThatRecordNothingAllocateNothing) {
    struct allocationcase {
        double target, numtype, errortype;
    };
    const allocationcase cases[] = {{3.14159, 1, 0}, {3.14159, 1, 1}, {0.3, 6, 0}, {-2.5e7, 3, 1}};
    for (const allocationcase &c : cases) {
        startsearch(c.target, c.numtype, c.errortype);
        for (int i = 0; i < 20000 && !search.flag; ++i) {
            const std::size_t rows = search.fractionlist.size();
            const std::size_t before = allocations;
            getfraction();
            if (search.fractionlist.size() == rows) {
                ASSERT_EQ(allocations, before) << c.target << " step " << search.steps;
            }
        }
    }
}

}  // namespace
