// The Windows console back end: every call of platform.h is the kernel32 or
// user32 call it stands for, with its result ignored as the console layer
// expects.
#define WIN32_LEAN_AND_MEAN
#define NOMINMAX
#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <vector>

#include "console/deadlinewait.h"
#include "console/platform.h"

namespace platform {
namespace {


constexpr DWORD recordsize = 96;
static_assert(sizeof(CONSOLE_SCREEN_BUFFER_INFOEX) == recordsize,
              "the extended buffer record is 96 bytes");
// CREATE_WAITABLE_TIMER_HIGH_RESOLUTION (Windows 10 1803), which this
// toolchain's headers do not name yet.
constexpr DWORD highresolutiontimer = 0x00000002;

// GetConsoleScreenBufferInfoEx and SetConsoleScreenBufferInfoEx alike.
using recordcall = BOOL(WINAPI *)(HANDLE, PCONSOLE_SCREEN_BUFFER_INFOEX);

struct windowsconsole {
    HANDLE output = nullptr;
    HANDLE timer = nullptr;  // made on the first frame wait
    bool timertried = false;
    std::uint64_t frequency = 0;
    CONSOLE_CURSOR_INFO startcursor{25, TRUE};
    std::vector<CHAR_INFO> block;  // the grid in the console's own cell type
};

windowsconsole backend;

// Runs on its own thread when Ctrl+C, Ctrl+Break or closing ends the
// process: the cursor the program hid comes back; FALSE lets the default
// handler end the process.
BOOL WINAPI restorecursor(DWORD) {
    CONSOLE_CURSOR_INFO shown = backend.startcursor;
    shown.bVisible = TRUE;
    SetConsoleCursorInfo(backend.output, &shown);
    return FALSE;
}

template <typename call>
call lookup(HMODULE library, const char *name) {
    // Through the generic function pointer type, which casts to any other
    // without a warning.
    return reinterpret_cast<call>(reinterpret_cast<void (*)()>(GetProcAddress(library, name)));
}

COORD tocoord(coord at) { return COORD{at.x, at.y}; }

SMALL_RECT torect(const rect &r) { return SMALL_RECT{r.left, r.top, r.right, r.bottom}; }

HANDLE frametimer() {
    if (backend.timertried) return backend.timer;
    backend.timertried = true;
    backend.timer = CreateWaitableTimerExW(nullptr, nullptr, highresolutiontimer, TIMER_ALL_ACCESS);
    // Before Windows 10 1803 there is no high-resolution timer; a plain one
    // wakes later, and the frames after a late one simply do not wait.
    if (!backend.timer) backend.timer = CreateWaitableTimerW(nullptr, TRUE, nullptr);
    return backend.timer;
}

// The calls the frame wait is made of.
struct waitcalls {
    std::uint64_t now() { return counternow(); }
    std::uint64_t frequency() { return backend.frequency; }
    bool waittimer(std::uint64_t hundrednanoseconds) {
        HANDLE timer = frametimer();
        LARGE_INTEGER due{};
        due.QuadPart = -static_cast<LONGLONG>(hundrednanoseconds);
        if (!timer || !SetWaitableTimer(timer, &due, 0, nullptr, nullptr, FALSE)) return false;
        WaitForSingleObject(timer, INFINITE);
        return true;
    }
    void sleepmilliseconds(std::uint32_t ms) { Sleep(ms); }
};

}  // namespace

// A handle the program opens never becomes a standard one: nothing to hold.
void holdstandardstreams() {}

openstatus openconsole() {
    backend.output = GetStdHandle(STD_OUTPUT_HANDLE);
    GetConsoleCursorInfo(backend.output, &backend.startcursor);
    SetConsoleCtrlHandler(restorecursor, TRUE);
    // Only a console screen buffer has a console mode: output redirected to
    // a file or a pipe has nothing to draw on.
    DWORD mode = 0;
    return GetConsoleMode(backend.output, &mode) != 0 ? openstatus::opened
                                                      : openstatus::outputnotconsole;
}

// What the program changed and keeps for the console's next user (its size,
// colours and code page) stays; the cursor it hid comes back.
void closeconsole() { restorecursor(CTRL_CLOSE_EVENT); }

void setoutputcodepage437() { SetConsoleOutputCP(437); }

std::uint64_t counterfrequency() {
    LARGE_INTEGER frequency{};
    QueryPerformanceFrequency(&frequency);
    backend.frequency = static_cast<std::uint64_t>(frequency.QuadPart);
    return backend.frequency;
}

std::uint64_t counternow() {
    LARGE_INTEGER now{};
    QueryPerformanceCounter(&now);
    return static_cast<std::uint64_t>(now.QuadPart);
}

// The performance counter is read in user mode already.
std::uint64_t coarsecounternow() { return counternow(); }

coord buffersize() {
    CONSOLE_SCREEN_BUFFER_INFO info{};
    GetConsoleScreenBufferInfo(backend.output, &info);
    return coord{info.dwSize.X, info.dwSize.Y};
}

void setbuffersize(coord size) { SetConsoleScreenBufferSize(backend.output, tocoord(size)); }

void setwindow(const rect &window) {
    const SMALL_RECT r = torect(window);
    SetConsoleWindowInfo(backend.output, TRUE, &r);
}

void setbufferrecord(coord size, std::uint16_t attribute, const rect &window,
                     const std::uint32_t (&palette)[palettesize]) {
    CONSOLE_SCREEN_BUFFER_INFOEX record{};
    record.cbSize = recordsize;
    HMODULE kernel = LoadLibraryA("KERNEL32.dll");  // never released
    if (kernel)
        if (auto get = lookup<recordcall>(kernel, "GetConsoleScreenBufferInfoEx"))
            get(backend.output, &record);
    record.dwSize = tocoord(size);
    record.wAttributes = attribute;
    record.srWindow = torect(window);
    for (int i = 0; i < palettesize; ++i) record.ColorTable[i] = palette[i];
    if (kernel)
        if (auto set = lookup<recordcall>(kernel, "SetConsoleScreenBufferInfoEx"))
            set(backend.output, &record);
}

void setcursorinfo(std::uint32_t size, bool visible) {
    const CONSOLE_CURSOR_INFO info{size, visible ? TRUE : FALSE};
    SetConsoleCursorInfo(backend.output, &info);
}

void setcursorposition(coord at) { SetConsoleCursorPosition(backend.output, tocoord(at)); }

void writeblock(const cell *grid, coord blocksize, coord blockorigin, rect *region) {
    const std::size_t cells = static_cast<std::size_t>(blocksize.x < 0 ? 0 : blocksize.x) *
                              static_cast<std::size_t>(blocksize.y < 0 ? 0 : blocksize.y);
    backend.block.resize(cells);
    for (std::size_t i = 0; i < cells; ++i) {
        backend.block[i].Char.AsciiChar = grid[i].character;
        backend.block[i].Attributes = grid[i].attribute;
    }
    SMALL_RECT written = torect(*region);
    WriteConsoleOutputA(backend.output, backend.block.data(), tocoord(blocksize), tocoord(blockorigin),
                        &written);
    *region = rect{written.Left, written.Top, written.Right, written.Bottom};
}

// The key state is read straight from the keyboard, whatever the console's
// input mode, so the mode the dialogue left stays as it is.
void beginkeypolling() {}

bool keyheld(int virtualkey) {
    return (static_cast<std::uint16_t>(GetAsyncKeyState(virtualkey)) & 0x8000u) != 0;
}

// The key state is the keyboard's own, seen whatever the console's input
// queue holds (keys pressed in another window, or while the queue is left
// unread): a wait on the input handle would miss some changes and wake for
// events that are none, so the frame wait goes on instead.
bool waitforkeys() { return false; }

std::size_t readstandardinput(char *buffer, std::size_t size) {
    DWORD read = 0;
    const DWORD wanted = static_cast<DWORD>(std::min<std::size_t>(size, MAXDWORD));
    if (!ReadFile(GetStdHandle(STD_INPUT_HANDLE), buffer, wanted, &read, nullptr)) return 0;
    return read;
}

// Sleeps on a waitable timer (or, without one, in plain sleeps) until the
// deadline.
void waituntil(std::uint64_t deadline) {
    if (backend.frequency == 0) counterfrequency();
    waitcalls calls;
    deadlinewait::waituntil(calls, deadline);
}

void sleepmilliseconds(std::uint32_t milliseconds) { Sleep(milliseconds); }

}  // namespace platform

// ---- The listing: the standard handles as they are, with no console set
// up. Ctrl+C and Ctrl+Break first only raise a flag for the listing, so that
// it can write its last whole rows and clear its progress line.

namespace platform {
namespace {

// The status that Windows gives a program ended by Ctrl+C.
constexpr DWORD controlcexit = 0xC000013A;

struct listingconsole {
    volatile LONG interrupted = 0;
    UINT outputcodepage = 0;  // the code page to give back, 0 for none
};

listingconsole listingside;

DWORD handleof(standardstream stream) {
    switch (stream) {
    case standardstream::input: return STD_INPUT_HANDLE;
    case standardstream::output: return STD_OUTPUT_HANDLE;
    case standardstream::error: break;
    }
    return STD_ERROR_HANDLE;
}

// A second one before the listing got to the first is left to the system's
// handler, which ends the program at once.
BOOL WINAPI onlistingcontrol(DWORD event) {
    if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT) return FALSE;
    return InterlockedExchange(&listingside.interrupted, 1) == 0 ? TRUE : FALSE;
}

std::string describe(DWORD error) {
    char text[256] = {};
    const DWORD length = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                                        error, 0, text, sizeof text, nullptr);
    std::string description(text, length);
    while (!description.empty() && (description.back() == '\n' || description.back() == '\r' ||
                                    description.back() == '.'))
        description.pop_back();
    return description.empty() ? "error " + std::to_string(error) : description;
}

// A failed write leaves no part of a line in a file on disk: what was written
// of the bytes from `start` on is cut back to their last whole line, or to
// none of them.
void cutback(HANDLE file, LARGE_INTEGER start, const char *bytes, std::size_t written, keepwritten keep) {
    std::size_t kept = keep == keepwritten::lines ? written : 0;
    while (kept > 0 && bytes[kept - 1] != '\n') --kept;
    LARGE_INTEGER end{};
    end.QuadPart = start.QuadPart + static_cast<LONGLONG>(kept);
    if (SetFilePointerEx(file, end, nullptr, FILE_BEGIN)) SetEndOfFile(file);
}

}  // namespace

bool isterminal(standardstream stream) {
    DWORD mode = 0;
    return GetConsoleMode(GetStdHandle(handleof(stream)), &mode) != 0;
}

writestatus writestandard(standardstream stream, const char *bytes, std::size_t length, std::string &reason,
                          keepwritten keep) {
    const HANDLE handle = GetStdHandle(handleof(stream));
    constexpr std::size_t largest = 1u << 30;  // a DWORD count, well within range
    // Where the bytes begin in a file on disk, for a failed write to cut back to.
    LARGE_INTEGER start{};
    const bool diskfile = GetFileType(handle) == FILE_TYPE_DISK &&
                          SetFilePointerEx(handle, LARGE_INTEGER{}, &start, FILE_CURRENT);
    const auto fail = [&](const std::string &why, std::size_t written) {
        reason = why;
        if (diskfile) cutback(handle, start, bytes, written, keep);
        return writestatus::failed;
    };
    std::size_t done = 0;
    while (done < length) {
        DWORD written = 0;
        const auto chunk = static_cast<DWORD>(length - done < largest ? length - done : largest);
        if (!WriteFile(handle, bytes + done, chunk, &written, nullptr)) {
            const DWORD error = GetLastError();
            // A pipe whose reader has closed it (wine reports it as not connected).
            if (error == ERROR_BROKEN_PIPE || error == ERROR_NO_DATA || error == ERROR_PIPE_NOT_CONNECTED)
                return writestatus::readergone;
            return fail(describe(error), done + written);
        }
        if (written == 0) return fail("nothing was written", done);
        done += written;
    }
    return writestatus::written;
}

// A console has no jobs: the program is always in its foreground, and
// never stopped by it.
bool isforeground(standardstream) { return true; }

void setlistingundo(const std::string &) {}

void beginlisting() {
    // The rows are UTF-8; a console shows them as such only in its code page.
    if (isterminal(standardstream::output)) {
        listingside.outputcodepage = GetConsoleOutputCP();
        SetConsoleOutputCP(CP_UTF8);
    }
    SetConsoleCtrlHandler(onlistingcontrol, TRUE);
}

bool interruptrequested() { return InterlockedCompareExchange(&listingside.interrupted, 0, 0) != 0; }

int endlisting(listingend how, int status) {
    if (listingside.outputcodepage != 0) SetConsoleOutputCP(listingside.outputcodepage);
    // A reader gone away is no failure of the listing: it ends with status.
    if (how == listingend::interrupted) return static_cast<int>(controlcexit);
    return status;
}

}  // namespace platform
