#pragma once
#include <array>
#include <cstdint>
#include <deque>
#include <map>
#include <string>
#include <vector>

#include "platform.h"

// The in-memory console: a scripted clock and scripted key states in, every
// transfer recorded as a full 80x30 snapshot out. For the headless tests.
namespace memoryconsole {

using snapshot = std::array<platform::cell, screenwidth * screenheight>;

struct state {
    platform::coord buffer{screenwidth, screenheight};
    std::uint64_t frequency = 1000000000;
    std::uint64_t now = 0;
    // One entry per poll of a key: held or not; an empty script means up.
    std::map<int, std::deque<bool>> keyscript;
    // The clock times at which the terminal has input, one per wait for keys;
    // with none left, the wait returns at once.
    std::deque<std::uint64_t> inputat;
    bool keypolling = false;

    snapshot shown{};  // what the console shows now
    std::vector<snapshot> snapshots;  // after every transfer
    std::vector<std::uint64_t> waits;  // the deadline of every frame wait
    std::vector<std::uint64_t> idlewaits;  // when each wait for keys began
    std::vector<std::uint32_t> sleeps;
    bool cursorvisible = true;
    std::vector<platform::coord> cursormoves;
    std::uint16_t defaultattribute = 0;
    bool closed = false;  // given back before the end
};
extern state memory;

// Plays a key as held for the next count polls, then up.
void holdkey(int virtualkey, int count);

// The characters of 30 rows of 80 cells as 30 lines of UTF-8 text, each
// ending in '\n'.
std::string screentext(const platform::cell *cells);

}  // namespace memoryconsole

// The standard streams of the listing: which of them are terminals, what
// was written, and when the reader goes away or an interrupt comes.
namespace memoryconsole {

struct standardstreams {
    bool terminal[3]{};  // input, output, error
    std::string output;
    std::string error;
    std::vector<std::size_t> outputwrites;  // the length of every write to standard output
    std::size_t readerroom = SIZE_MAX;      // bytes the reader takes before it goes away
    std::string writefailure;               // when set, writes to standard output fail for this reason
    std::uint64_t pollsbeforeinterrupt = UINT64_MAX;
    // Checks of the foreground answered "in the foreground" before the job
    // is in the background for good.
    std::uint64_t foregroundchecks = UINT64_MAX;
    std::string listingundo;  // as the listing set it last
    bool listing = false;  // beginlisting was called
    platform::listingend ending = platform::listingend::finished;
};
extern standardstreams streams;

}  // namespace memoryconsole
