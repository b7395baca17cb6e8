#pragma once
#include <cstddef>
#include <cstdint>
#include <istream>
#include <streambuf>
#include <string>

#include "platform.h"

// The console layer: the 80x30 screen grid with its transfer to the console,
// the frame clock of the key loop and the auto-repeat of the two arrow keys.
// The application reaches the console through these calls alone.

constexpr int gridrows = screenheight + 1;  // the rows shown and one spare row below
constexpr std::uint16_t textattribute = 14;  // bright yellow on black

// The frame clock, in ticks of the platform's counter.
struct frameclock {
    std::uint64_t cputimersecond = 0;
    std::uint64_t frameint = 0;
    std::uint64_t timecounter = 0;
    std::uint64_t tempcounter = 0;
};

constexpr int upslot = 0;
constexpr int downslot = 1;
constexpr std::uint32_t repeatdelay = 8;  // frames from the press to the first repeat

// How many consecutive polls have seen each key held, up to repeatdelay.
struct keyrepeatstate {
    std::uint32_t daskeys[2]{};
};

// What the console layer keeps for the application: the grid, the region
// of its transfers, the frame clock and the keys' repeat counters.
struct consolestate {
    platform::cell screen[gridrows * screenwidth]{};
    // The region of every transfer; the console writes back what it wrote,
    // and the next transfer uses that.
    platform::rect transferregion{0, 0, screenwidth - 1, screenheight - 1};
    frameclock pacing;
    keyrepeatstate keyrepeat;
};

inline platform::cell &cellat(consolestate &c, int row, int column) {
    return c.screen[row * screenwidth + column];
}

// Writes characters into the grid from (row, column); attributes stay.
void writetext(consolestate &c, int row, int column, const char *text, std::size_t length);
template <std::size_t n>
void writetext(consolestate &c, int row, int column, const char (&text)[n]) {
    writetext(c, row, column, text, n - 1);
}
// Blanks the characters of columns 0 to width - 1 of a row.
void blankcolumns(consolestate &c, int row, int width);

// First of all: a standard stream closed at start keeps its number, failing
// as a closed one does, so that nothing the program opens takes it.
void holdstandardstreams();

using platform::openstatus;
// Opens the console before anything is drawn; says what is missing if it cannot.
openstatus openconsole();
// Gives the console back as it was found, before the program ends with a
// line of its own; nothing then is left for the end to give back.
void closeconsole();
// Code page, sizes, palette and default attribute; starts the frame clock.
void initscreen(consolestate &c);
// Hands rows 0 to 29 of the grid to the console in one transfer.
void flushscreen(consolestate &c);
// Hides the cursor for the rest of the run.
void initcursor();
// Puts the text cursor, where typed answers are echoed, at a cell.
void placecursor(int column, int row);
// Blocks the program for a while (the dialogue's pause after "WRONG").
void pausefor(std::uint32_t milliseconds);
// Ends line input (the dialogue) and starts reading the keys for pollkey.
void beginkeypolling();
// Ends a key-loop frame: waits for its deadline and moves the deadline on.
void framesleep(frameclock &c);
// Ends a key-loop frame as framesleep does; but with both keys up (so no
// repeat pending), it first waits for a key with no deadline, where the
// system can, and then moves the frame clock on by the whole frame periods
// that passed, as if they had passed with no key.
void framewait(consolestate &c);
// Polls one key; true when its action is due in this frame.
bool pollkey(keyrepeatstate &k, int slot, int virtualkey);

// Standard input as a stream buffer, filled by the platform's read.
struct answerbuffer : std::streambuf {
    char bytes[256];
    int_type underflow() override;
};
// Standard input, for the dialogue's answers: read through the console, so
// that a resize or a signal is served while an answer is awaited.
class answerinput : private answerbuffer, public std::istream {
public:
    answerinput() : std::istream(static_cast<answerbuffer *>(this)) {}
};

// The standard streams, for the listing that prints the rows instead of
// drawing the screen.
using platform::listingend;
using platform::standardstream;
using platform::keepwritten;
using platform::writestatus;
// Whether the stream is a terminal (a console on Windows).
bool isterminalstream(standardstream stream);
// Writes all the bytes; stops early when the reader has gone or an interrupt
// has come, and on any other failure sets reason, a regular file cut back to
// the bytes' last whole line (or to none of them).
writestatus writetostream(standardstream stream, const char *bytes, std::size_t length, std::string &reason,
                          keepwritten keep = keepwritten::lines);
// From here on the search runs for the listing, and an interrupt or a reader
// gone away is reported to it rather than ending the program at once.
void startlisting();
bool interruptcame();
// Ends the listing the way the system ends a program stopped that way, where
// it has one; otherwise returns the exit status to end with.
int finishlisting(listingend how, int status);

// The listing's progress line on standard error, drawn over the one shown
// before, and only while the listing is the terminal's foreground job (in
// the background it would stand over the shell's prompt). Before the job
// stops it is taken back; clearprogress takes it back at the end.
struct progressline {
    std::size_t width = 0;  // of the line shown, 0 for none
};
void showprogress(progressline &line, const std::string &text);
void clearprogress(progressline &line);
// The steady clock the listing's writes and progress line are paced by,
// read once a row: to within a few milliseconds, cheaply.
std::uint64_t ticksnow();
std::uint64_t tickspersecond();
