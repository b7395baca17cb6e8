#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

// The bytes a terminal sends from its keyboard, read into the held state of
// the two arrow keys. No system calls: the back end hands in the bytes and
// the time they were read, and does what the bytes ask of it.
namespace keyparser {

constexpr int upkey = 0;
constexpr int downkey = 1;
constexpr int keyslots = 2;

// Times are nanoseconds of a steady clock.
// Just longer than a terminal's auto-repeat interval: a key whose repeats
// stop arriving counts as released within this time.
constexpr std::uint64_t repeatwindow = 50000000;
// How long after our query an answer to it is taken, unless the device
// attributes that end it come first.
constexpr std::uint64_t querywindow = 1000000000;

struct keyboard {
    std::string pending;          // bytes of a sequence not yet complete
    bool releaseevents = false;   // the terminal reports releases (kitty keyboard protocol)
    bool querying = false;        // our protocol query has not been answered yet
    std::uint64_t queryend = 0;   // when its answer stops being taken
    bool pressed[keyslots]{};     // with releases: between a press and its release
    bool reported[keyslots]{};    // without: a press or repeat has been seen ...
    std::uint64_t lastreport[keyslots]{};  // ... last at this time
};

// What a batch of bytes asks of the back end.
struct requests {
    bool releaseson = false;  // our query was answered: switch release events on
    bool interrupt = false;   // Ctrl+C, as the protocol sends it
    bool quit = false;        // Ctrl+\, as the protocol sends it
};

// The protocol query (followed by a device attributes query) was just sent.
void queried(keyboard &k, std::uint64_t now);

// Takes bytes read at time now; a sequence cut off at the end is kept for
// the next call.
requests feed(keyboard &k, const char *bytes, std::size_t size, std::uint64_t now);

bool held(const keyboard &k, int slot, std::uint64_t now);

}  // namespace keyparser
