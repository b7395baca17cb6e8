// A failure to get memory, in the listing, the listing of a scale and the
// table: one line that names what ran short. The program's allocations are
// counted through the global allocation functions of this test program, and
// fail beyond a cap on the bytes in use.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>
#include <sstream>
#include <string>

#include "app/listing.h"
#include "app/memory.h"
#include "search/numbersets.h"
#include "search/systempages.h"
#include "ui/uifixture.h"

namespace {
std::size_t inuse = 0;
std::size_t cap = SIZE_MAX;
// Each block begins with its size, in room that keeps what follows aligned.
constexpr std::size_t header = alignof(std::max_align_t);
}  // namespace

void *operator new(std::size_t size) {
    void *block = size <= cap - std::min(cap, inuse) ? std::malloc(header + size) : nullptr;
    if (!block) throw std::bad_alloc();
    *static_cast<std::size_t *>(block) = size;
    inuse += size;
    return static_cast<char *>(block) + header;
}
void operator delete(void *p) noexcept {
    if (!p) return;
    void *block = static_cast<char *>(p) - header;
    inuse -= *static_cast<std::size_t *>(block);
    std::free(block);
}
void operator delete(void *p, std::size_t) noexcept { operator delete(p); }

// The sets' tables take their memory from the system's pages, counted here
// too: this program's own back end of search/systempages.h, which the linker
// takes in place of the one in the library's archive.
namespace fractions::detail {
void *takepages(std::size_t bytes) { return std::memset(::operator new(bytes), 0, bytes); }
void givepages(void *pages, std::size_t) noexcept { ::operator delete(pages); }
}  // namespace fractions::detail

namespace {

using memoryconsole::streams;

constexpr std::size_t megabyte = 1000000;

// Room for this many more bytes than are in use now, for the rest of the case.
struct room {
    explicit room(std::size_t bytes) { cap = inuse + bytes; }
    ~room() { cap = SIZE_MAX; }
};

givenanswers namedset(double target, const char *set) {
    givenanswers given;
    given.target = target;
    given.set = fractions::numberset::read(set);
    given.measure = fractions::measure::logarithmic;
    return given;
}

// The 17-limit's table cannot be made: nothing is listed. The 19-limit's
// table is made first, and kept, but its ratios cannot be: the rows found
// before they are needed are listed.
TEST(Memory, AListingSaysWhichSetsTablesDoNotFitAndWhatTheyNeed) {
    const std::string header = "fraction                           number              error\n";
    const std::string ratios = "fractions: not enough memory for the set 19-smooth: 21 MB needed\n";
    const struct {
        const char *set;
        bool tablemade;
        bool scale;  // --edo 2, or the number e^pi
        std::string output;
        std::string err;
    } cases[] = {
        {"17-limit", false, false, "", "fractions: not enough memory for the set 17-smooth: 8 MB needed\n"},
        {"19-limit", true, false, header + "1÷1                                1                   -5438.83217019263\n",
         ratios},
        {"19-limit", true, true,
         header + "degree 1 of 2: 1\\2, number 1.414213562373095\n1÷1                                1                   -600\n",
         ratios},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.set);
        if (c.tablemade) settableof(*smoothupto(19));
        startfresh();
        streams = memoryconsole::standardstreams{};
        listingoptions options;
        std::istringstream input;
        int status = 0;
        {
            const room left(megabyte);
            status = c.scale ? listscale(options, fractions::scale::edo("2"), "--edo 2", namedset(0, c.set), input)
                             : listing(options, namedset(23.140692632779267, c.set), input);
        }
        EXPECT_EQ(status, 1);
        EXPECT_EQ(streams.output, c.output);
        EXPECT_EQ(streams.error, c.err);
    }
    // Nothing is kept of what could not be made: the next search with the
    // memory for it makes it.
    for (const char *set : {"17-limit", "19-limit"}) {
        SCOPED_TRACE(set);
        startfresh();
        streams = memoryconsole::standardstreams{};
        std::istringstream input;
        EXPECT_EQ(listing(listingoptions{}, namedset(23.140692632779267, set), input), 0);
        EXPECT_EQ(streams.error, "");
    }
}

// The table's search throws what main reports: here for the ratios, once a
// row has been shown.
TEST(Memory, TheTableSaysWhichSetsTablesDoNotFit) {
    startfresh();
    tablerun run;
    std::istringstream input;
    ASSERT_TRUE(dialogue(run, input, namedset(23.140692632779267, "2.3.5.7.11.13.19")));
    const room left(megabyte);
    try {
        fillphase(run);
        ADD_FAILURE() << "the search found its rows";
    } catch (const std::bad_alloc &failure) {
        EXPECT_EQ(memorymessage(failure), "not enough memory for the set 19-smooth without 17: 8 MB needed");
    }
    EXPECT_EQ(run.table.rows.size(), 1u);
}

TEST(Memory, AnyOtherFailureSaysOnlyThatMemoryRanShort) {
    EXPECT_EQ(memorymessage(std::bad_alloc()), "not enough memory");
    EXPECT_EQ(memorymessage(fractions::memoryerror("not enough memory for the set 5-smooth: 1 MB needed")),
              "not enough memory for the set 5-smooth: 1 MB needed");
}

}  // namespace
