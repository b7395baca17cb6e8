#pragma once
#include <cstdint>

#include "platform.h"

// The console layer: the 80x30 screen grid with its transfer to the console,
// the frame clock of the key loop and the auto-repeat of the two arrow keys.

constexpr int screenwidth = 80;
constexpr int screenheight = 30;  // rows shown; the grid has one spare row below
constexpr int gridrows = screenheight + 1;
constexpr std::uint16_t textattribute = 14;  // bright yellow on black

struct consolestate {
    platform::cell screen[gridrows * screenwidth]{};
    // The region of every transfer; the console writes back what it wrote,
    // and the next transfer uses that.
    platform::rect testscreenrect{0, 0, screenwidth - 1, screenheight - 1};
};
extern consolestate console;

inline platform::cell &cellat(int row, int column) {
    return console.screen[row * screenwidth + column];
}

struct frameclock {
    std::uint64_t cputimersecond = 0;
    std::uint64_t frameint = 0;
    std::uint64_t timecounter = 0;
    std::uint64_t tempcounter = 0;
};
extern frameclock pacing;

constexpr int upslot = 0;
constexpr int downslot = 1;
constexpr int vkup = 0x26;
constexpr int vkdown = 0x28;
constexpr std::uint32_t repeatdelay = 8;  // frames from the press to the first repeat

struct keyrepeatstate {
    std::uint32_t daskeys[2]{};
};
extern keyrepeatstate keyrepeat;

// A console's block write, for back ends that keep the screen themselves:
// copies the region of the block into an 80x30 image, clipped to it, and
// writes the clipped region back.
void writeregion(platform::cell *image, const platform::cell *grid, platform::coord blocksize,
                 platform::coord blockorigin, platform::rect *region);

// Code page, sizes, palette and default attribute; starts the frame clock.
void initscreen();
// Hands rows 0 to 29 of the grid to the console in one transfer.
void flushscreen();
// Hides the cursor for the rest of the run.
void initcursor();
// Ends a key-loop frame: waits for its deadline and moves the deadline on.
void framesleep();
// Polls one key; true when its action is due in this frame.
bool pollkey(int slot, int virtualkey);
