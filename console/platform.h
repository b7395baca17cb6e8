#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

// The narrow interface between the console layer and the operating system.
// Each call stands for one console, clock or keyboard call of the Windows
// console; every back end (POSIX terminal, Windows console, in-memory for
// tests) implements all of them in one file of its own, chosen by CMake.
// The console's fixed size, which the back ends that keep an image of the
// screen share.
constexpr int screenwidth = 80;
constexpr int screenheight = 30;

// Virtual-key codes of the two keys that keyheld is asked about.
constexpr int vkup = 0x26;
constexpr int vkdown = 0x28;

namespace platform {

// One screen cell: a code-page-437 byte, a zero byte, an attribute word
// (the layout of a console character cell).
struct cell {
    char character;
    char zero;
    std::uint16_t attribute;
};

struct coord {
    std::int16_t x;
    std::int16_t y;
};

struct rect {
    std::int16_t left;
    std::int16_t top;
    std::int16_t right;
    std::int16_t bottom;
};

// Palette entries as 0x00BBGGRR.
constexpr int palettesize = 16;

// Before anything else: a standard stream closed at start is held open on
// nothing, so that no descriptor the program opens (a pipe, the terminal, a
// file) takes its number, and the stream still fails as a closed one does.
void holdstandardstreams();

// What opening the console found: a console to draw on and read keys from,
// output that is no console (a file or a pipe), or no console to read the
// keys from.
enum class openstatus { opened, outputnotconsole, nokeyboard };

// Takes the output handle, once, before anything is drawn.
openstatus openconsole();

// Gives the console back as it was found, before the program ends with a
// line of its own (the modes undone, the answers to its queries read); the
// end of the program then has nothing left to give back.
void closeconsole();

void setoutputcodepage437();
std::uint64_t counterfrequency();
std::uint64_t counternow();
// The same counter to within a few milliseconds, where the system reads it
// faster that way: for pacing that needs no more.
std::uint64_t coarsecounternow();

coord buffersize();
void setbuffersize(coord size);
void setwindow(const rect &window);  // absolute coordinates

// Read-modify-write of the extended buffer record: buffer size, default
// attribute, window and palette; skipped where the system lacks the calls.
void setbufferrecord(coord size, std::uint16_t attribute, const rect &window,
                     const std::uint32_t (&palette)[palettesize]);

void setcursorinfo(std::uint32_t size, bool visible);
void setcursorposition(coord at);

// Hands a block of the grid to the console; region is written back with the
// region actually written.
void writeblock(const cell *grid, coord blocksize, coord blockorigin, rect *region);

// Ends line input (the dialogue) and starts reading keys for keyheld.
void beginkeypolling();

// Whether the key with this virtual-key code is held at this moment.
bool keyheld(int virtualkey);

// Waits with no deadline until a key may have changed, keeping the console
// up meanwhile (a resize redrawn, a signal served). False, at once, where
// the system cannot wait for the keys that keyheld sees.
bool waitforkeys();

// Reads what standard input has, up to size bytes, waiting as long as it
// takes and keeping the console up meanwhile; 0 at the end of the input.
std::size_t readstandardinput(char *buffer, std::size_t size);

// Blocks until the counter reaches the deadline (or returns at once if it
// has): the frame wait, which must not burn a processor.
void waituntil(std::uint64_t deadline);

void sleepmilliseconds(std::uint32_t milliseconds);

// The listing: the program on its standard streams, with no console.

enum class standardstream { input, output, error };

// Whether the stream is a terminal (a console on Windows).
bool isterminal(standardstream stream);

enum class writestatus { written, readergone, interrupted, failed };

// What a failed write to a regular file leaves of the bytes (which begin
// where a line or the file's text begins): what ends with their last whole
// line, or nothing of them.
enum class keepwritten { lines, nothing };

// Writes all the bytes to standard output or standard error. Stops early
// when the reader has gone or an interrupt has come; once an interrupt has
// come, writes only what the stream takes at once. On any other failure
// reason is set to the system's description of it, and a regular file is
// cut back to what `keep` leaves.
writestatus writestandard(standardstream stream, const char *bytes, std::size_t length, std::string &reason,
                          keepwritten keep);

// Whether the program is in the foreground of the terminal that the stream
// is (its process group is the terminal's); false for a stream that is no
// terminal, true where the system has no job control.
bool isforeground(standardstream stream);

// The bytes that take back what the listing shows on standard error (its
// progress line), written before the job stops; "" for nothing.
void setlistingundo(const std::string &bytes);

// From here on the search runs for the listing: UTF-8 where the output is a
// console, and an interrupt (any signal that would end the program) or a
// reader gone away reported to the listing instead of ending it at once.
void beginlisting();

// Whether Ctrl+C (or another request to end) has come since beginlisting.
// Where the system has job control, a stop asked for meanwhile (Ctrl+Z) is
// carried out here, and while a write waits: the listing's undo written, the
// job stopped until it is continued.
bool interruptrequested();

enum class listingend { finished, interrupted, readergone };

// Gives back what beginlisting changed and ends the way the system ends a
// program stopped by an interrupt or by a reader gone away, where it has
// such a way; otherwise returns the exit status to end with (status itself
// for a finished listing).
int endlisting(listingend how, int status);

}  // namespace platform
