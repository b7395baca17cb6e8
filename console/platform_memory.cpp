#include <algorithm>

#include "cp437.h"
#include "memoryconsole.h"
#include "screenimage.h"

namespace memoryconsole {

state memory;

void holdkey(int virtualkey, int count) {
    std::deque<bool> &script = memory.keyscript[virtualkey];
    script.insert(script.end(), static_cast<std::size_t>(count), true);
    script.push_back(false);
}

std::string screentext(const platform::cell *cells) {
    std::string result;
    for (int row = 0; row < screenheight; ++row) {
        for (int column = 0; column < screenwidth; ++column)
            appendutf8(result, static_cast<unsigned char>(cells[row * screenwidth + column].character));
        result += '\n';
    }
    return result;
}

}  // namespace memoryconsole

namespace platform {

using memoryconsole::memory;

void holdstandardstreams() {}

openstatus openconsole() { return openstatus::opened; }

void closeconsole() { memory.closed = true; }

void setoutputcodepage437() {}

std::uint64_t counterfrequency() { return memory.frequency; }

std::uint64_t counternow() { return memory.now; }

std::uint64_t coarsecounternow() { return memory.now; }

coord buffersize() { return memory.buffer; }

void setbuffersize(coord size) { memory.buffer = size; }

void setwindow(const rect &) {}

void setbufferrecord(coord, std::uint16_t attribute, const rect &, const std::uint32_t (&)[palettesize]) {
    memory.defaultattribute = attribute;
}

void setcursorinfo(std::uint32_t, bool visible) { memory.cursorvisible = visible; }

void setcursorposition(coord at) { memory.cursormoves.push_back(at); }

void writeblock(const cell *grid, coord blocksize, coord blockorigin, rect *region) {
    writeregion(memory.shown.data(), grid, blocksize, blockorigin, region);
    memory.snapshots.push_back(memory.shown);
}

void beginkeypolling() { memory.keypolling = true; }

bool keyheld(int virtualkey) {
    std::deque<bool> &script = memory.keyscript[virtualkey];
    if (script.empty()) return false;
    const bool held = script.front();
    script.pop_front();
    return held;
}

bool waitforkeys() {
    memory.idlewaits.push_back(memory.now);
    if (!memory.inputat.empty()) {
        memory.now = std::max(memory.now, memory.inputat.front());
        memory.inputat.pop_front();
    }
    return true;
}

std::size_t readstandardinput(char *, std::size_t) { return 0; }  // the tests hand the dialogue a stream

void waituntil(std::uint64_t deadline) {
    memory.waits.push_back(deadline);
    memory.now = std::max(memory.now, deadline);
}

void sleepmilliseconds(std::uint32_t milliseconds) { memory.sleeps.push_back(milliseconds); }

}  // namespace platform

// ---- The listing on in-memory standard streams.

namespace memoryconsole {

standardstreams streams;

}  // namespace memoryconsole

namespace platform {

using memoryconsole::streams;

bool isterminal(standardstream stream) { return streams.terminal[static_cast<int>(stream)]; }

writestatus writestandard(standardstream stream, const char *bytes, std::size_t length, std::string &reason,
                          keepwritten) {
    if (stream == standardstream::error) {
        streams.error.append(bytes, length);
        return writestatus::written;
    }
    if (!streams.writefailure.empty()) {
        reason = streams.writefailure;
        return writestatus::failed;
    }
    if (length > streams.readerroom - std::min(streams.readerroom, streams.output.size()))
        return writestatus::readergone;
    streams.output.append(bytes, length);
    streams.outputwrites.push_back(length);
    return writestatus::written;
}

bool isforeground(standardstream) {
    if (streams.foregroundchecks == 0) return false;
    --streams.foregroundchecks;
    return true;
}

void setlistingundo(const std::string &bytes) { streams.listingundo = bytes; }

void beginlisting() { streams.listing = true; }

bool interruptrequested() {
    if (streams.pollsbeforeinterrupt == 0) return true;
    --streams.pollsbeforeinterrupt;
    return false;
}

int endlisting(listingend how, int status) {
    streams.ending = how;
    return status;
}

}  // namespace platform
