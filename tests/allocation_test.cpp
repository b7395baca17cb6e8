// Jumps over silent steps, and steps that record nothing, must not allocate:
// counted through the global allocation functions of this test program.
#include <gtest/gtest.h>

#include <cstdlib>
#include <new>

#include "search/fastsearch.h"
#include "search/numbersets.h"
#include "search/smoothratios.h"
#include "searchfixture.h"

using namespace fractions::detail;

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

// The set's constant tables are made first: they are made once, on first use.
TEST(Allocation, JumpsAndStepsThatRecordNothingAllocateNothing) {
    struct allocationcase {
        double target, numtype, errortype;
    };
    const allocationcase cases[] = {{3.14159, 1, 0}, {3.14159, 1, 1}, {0.3, 6, 0},
                                    {-2.5e7, 3, 1}, {1.4983070768766815, 6, 1}};
    for (const allocationcase &c : cases) {
        smoothratiosof(*setofcode(c.numtype));
        // The fast search: its jumps, then the step that records.
        searchstate s = freshsearch(c.target, c.numtype, c.errortype);
        for (int i = 0; i < 2000 && !s.flag; ++i) {
            const std::size_t before = allocations;
            skipsilentsteps(s);
            ASSERT_EQ(allocations, before) << c.target << " jump to step " << s.steps;
            walkstep(s);
        }
        // The plain walk, where nearly every step records nothing.
        s = freshsearch(c.target, c.numtype, c.errortype);
        std::size_t silentsteps = 0;
        for (int i = 0; i < 20000 && !s.flag; ++i) {
            const std::size_t rows = s.rows.size();
            const std::size_t before = allocations;
            walkstep(s);
            if (s.rows.size() == rows) {
                ASSERT_EQ(allocations, before) << c.target << " step " << s.steps;
                ++silentsteps;
            }
        }
        EXPECT_GT(silentsteps, 0u) << c.target;
    }
}

}  // namespace
