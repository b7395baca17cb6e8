// The POSIX terminal back end: the grid on the alternate screen as UTF-8
// with ANSI colours, keys from /dev/tty, a monotonic nanosecond clock, and
// the terminal handed back as it was found on every way out.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "cp437.h"
#include "platform.h"
#include "screenimage.h"

namespace {

constexpr std::uint64_t nanopersecond = 1000000000;
constexpr std::uint64_t nanopermillisecond = 1000000;
// Just longer than a terminal's auto-repeat interval: a key whose repeats
// stop arriving counts as released within this time.
constexpr std::uint64_t repeatwindow = 50 * nanopermillisecond;
// The keys reported, by their place in pressed and lastreport.
constexpr int upkey = 0;
constexpr int downkey = 1;
constexpr int keyslots = 2;
constexpr int ctrlckey = 'c';    // the kitty protocol's key number of C
constexpr int ctrlmodifier = 4;  // its Ctrl bit, in modifiers minus one
constexpr int releaseevent = 3;  // its event type of a key release

struct terminal {
    int tty = -1;
    bool ttyopen = false;  // false once the terminal has hung up
    int wakepipe[2] = {-1, -1};
    termios original{};
    bool restored = false;
    bool truecolor = false;
    bool kitty = false;  // release events on, through the kitty keyboard protocol
    bool cursorvisible = true;
    bool clearnext = false;
    int rows = screenheight;
    int columns = screenwidth;
    std::uint32_t palette[platform::palettesize]{};
    std::uint16_t defaultattribute = 7;
    std::vector<std::string> undo;  // one entry per mode change, undone in reverse
    platform::cell shown[screenwidth * screenheight]{};
    std::string pending;  // key bytes of a sequence not yet complete
    std::string frame;
    bool pressed[keyslots]{};
    std::uint64_t lastreport[keyslots]{};  // 0, far outside the window, until a first report
};
terminal term;

volatile sig_atomic_t pendingsignal = 0;
volatile sig_atomic_t resized = 0;
// The undo sequences, ready for a handler that cannot wait for the main loop.
char emergency[256];
volatile sig_atomic_t emergencylength = 0;

void writeall(const std::string &bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = write(STDOUT_FILENO, bytes.data() + done, bytes.size() - done);
        if (n > 0) {
            done += static_cast<std::size_t>(n);
        } else if (n < 0 && errno != EINTR) {
            return;  // the terminal is gone; nothing more can be shown
        }
    }
}

std::string undotext() {
    std::string text;
    for (auto it = term.undo.rbegin(); it != term.undo.rend(); ++it) text += *it;
    return text;
}

// Applies a mode change and remembers how to take it back.
void pushmode(const std::string &apply, const std::string &undo) {
    sigset_t all, previous;
    sigfillset(&all);
    sigprocmask(SIG_BLOCK, &all, &previous);
    term.undo.push_back(undo);
    const std::string text = undotext();
    const std::size_t length = std::min(text.size(), sizeof emergency);
    std::memcpy(emergency, text.data(), length);
    emergencylength = static_cast<sig_atomic_t>(length);
    sigprocmask(SIG_SETMASK, &previous, nullptr);
    writeall(apply);
}

void restoreterminal() {
    if (term.restored || term.tty < 0) return;
    term.restored = true;
    writeall(undotext());
    tcsetattr(term.tty, TCSAFLUSH, &term.original);
}

extern "C" void onsignal(int signal) {
    const int savederrno = errno;
    if (signal == SIGWINCH) {
        resized = 1;
    } else if (pendingsignal == 0) {
        pendingsignal = signal;
    } else {
        // A second one before the main loop got to the first: the program
        // is busy, so hand the terminal back from here and end at once.
        if (write(STDOUT_FILENO, emergency, static_cast<std::size_t>(emergencylength)) < 0) {}
        tcsetattr(term.tty, TCSANOW, &term.original);
        ::signal(signal, SIG_DFL);
        raise(signal);
    }
    if (write(term.wakepipe[1], "", 1) < 0) {}
    errno = savederrno;
}

void installhandler(int signal, int flags) {
    struct sigaction action {};
    action.sa_handler = onsignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = flags;
    sigaction(signal, &action, nullptr);
}

void querysize() {
    winsize size{};
    if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_row > 0 && size.ws_col > 0) {
        term.rows = size.ws_row;
        term.columns = size.ws_col;
    }
}

// Keeps the echo of the dialogue's answers inside the 30 rows of the grid.
std::string scrollregion() {
    return "\x1b[1;" + std::to_string(std::min(term.rows, screenheight)) + "r";
}

int ansicolour(int index) { return ((index & 1) << 2) | (index & 2) | ((index & 4) >> 2); }

std::string colours(std::uint16_t attribute) {
    const int foreground = attribute & 0xF;
    const int background = (attribute >> 4) & 0xF;
    if (term.truecolor) {
        auto rgb = [](std::uint32_t c) {
            return std::to_string(c & 0xFF) + ";" + std::to_string((c >> 8) & 0xFF) + ";" +
                   std::to_string((c >> 16) & 0xFF);
        };
        return "\x1b[38;2;" + rgb(term.palette[foreground]) + ";48;2;" +
               rgb(term.palette[background]) + "m";
    }
    const int fg = (foreground & 8 ? 90 : 30) + ansicolour(foreground & 7);
    const int bg = (background & 8 ? 100 : 40) + ansicolour(background & 7);
    return "\x1b[0;" + std::to_string(fg) + ";" + std::to_string(bg) + "m";
}

// The whole grid as one write: synchronised update, cursor saved and put
// back, only the part that fits the terminal.
void render() {
    std::string &f = term.frame;
    f = "\x1b[?2026h\x1b" "7\x1b[?25l";
    if (term.clearnext) {
        f += scrollregion() + "\x1b[0m\x1b[2J";
        term.clearnext = false;
    }
    int attribute = -1;
    for (int row = 0; row < std::min(term.rows, screenheight); ++row) {
        f += "\x1b[" + std::to_string(row + 1) + ";1H";
        for (int column = 0; column < std::min(term.columns, screenwidth); ++column) {
            const platform::cell &c = term.shown[row * screenwidth + column];
            if (c.attribute != attribute) {
                attribute = c.attribute;
                f += colours(c.attribute);
            }
            appendutf8(f, static_cast<unsigned char>(c.character));
        }
    }
    f += "\x1b" "8" + colours(term.defaultattribute);
    if (term.cursorvisible) f += "\x1b[?25h";
    f += "\x1b[?2026l";
    writeall(f);
}

void checksignals() {
    if (pendingsignal != 0) {
        const int signal = pendingsignal;
        restoreterminal();
        ::signal(signal, SIG_DFL);
        raise(signal);
        _exit(128 + signal);
    }
    if (resized != 0) {
        resized = 0;
        querysize();
        term.clearnext = true;
        render();
    }
}

int slotof(int virtualkey) {
    if (virtualkey == vkup) return upkey;
    if (virtualkey == vkdown) return downkey;
    return -1;
}

void keyevent(int slot, int eventtype) {
    term.pressed[slot] = eventtype != releaseevent;
    if (eventtype != releaseevent) term.lastreport[slot] = platform::counternow();
}

// One control sequence from the terminal: an arrow key (with the kitty
// event type, if any), the kitty protocol's answer, or its form of Ctrl+C.
void handlesequence(const std::string &parameters, char final) {
    // "key;modifiers:event", every part optional and 1 when left out.
    std::string part[3];
    int field = 0;
    for (char c : parameters) {
        if ((c == ';' && field == 0) || (c == ':' && field == 1)) {
            ++field;
        } else if (c >= '0' && c <= '9' && part[field].size() < 6) {
            part[field] += c;
        }
    }
    int numbers[3];
    for (int i = 0; i < 3; ++i) numbers[i] = part[i].empty() ? 1 : std::atoi(part[i].c_str());
    if (final == 'A' || final == 'B') {
        keyevent(final == 'A' ? upkey : downkey, numbers[2]);
    } else if (final == 'u' && !parameters.empty() && parameters[0] == '?') {
        if (!term.kitty) pushmode("\x1b[>2u", "\x1b[<u");
        term.kitty = true;
    } else if (final == 'u' && numbers[0] == ctrlckey && numbers[1] >= 1 &&
               ((numbers[1] - 1) & ctrlmodifier) && numbers[2] != releaseevent) {
        kill(getpid(), SIGINT);
    }
}

void parseinput() {
    std::string &p = term.pending;
    std::size_t i = 0;
    while (i < p.size()) {
        if (p[i] != '\x1b') {
            ++i;
            continue;
        }
        if (i + 1 >= p.size()) break;
        if (p[i + 1] != '[' && p[i + 1] != 'O') {
            ++i;
            continue;
        }
        std::size_t end = i + 2;
        while (end < p.size() && p[end] >= 0x20 && p[end] <= 0x3F) ++end;
        if (end >= p.size()) break;
        handlesequence(p.substr(i + 2, end - i - 2), p[end]);
        i = end + 1;
    }
    p.erase(0, i);
    if (p.size() > 64) p.clear();  // no sequence is this long: drop the noise
}

void readinput() {
    if (!term.ttyopen) return;
    char buffer[256];
    for (;;) {
        const ssize_t n = read(term.tty, buffer, sizeof buffer);
        if (n <= 0) break;
        term.pending.append(buffer, static_cast<std::size_t>(n));
    }
    parseinput();
}

void drainwakepipe() {
    char buffer[64];
    while (read(term.wakepipe[0], buffer, sizeof buffer) > 0) {}
}

}  // namespace

namespace platform {

openstatus openconsole() {
    if (!isatty(STDOUT_FILENO)) return openstatus::outputnotconsole;
    // The keys come from the controlling terminal, whatever standard input is.
    term.tty = open("/dev/tty", O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (term.tty < 0) return openstatus::nokeyboard;
    if (tcgetattr(term.tty, &term.original) != 0 || pipe(term.wakepipe) != 0) {
        close(term.tty);
        term.tty = -1;
        return openstatus::nokeyboard;
    }
    term.ttyopen = true;
    for (int fd : term.wakepipe) fcntl(fd, F_SETFL, O_NONBLOCK);
    const char *colourterm = std::getenv("COLORTERM");
    term.truecolor = colourterm && (std::strcmp(colourterm, "truecolor") == 0 ||
                                    std::strcmp(colourterm, "24bit") == 0);
    querysize();
    // Termination signals interrupt a blocking read so that the dialogue
    // gets back to a point where the terminal can be restored.
    for (int signal : {SIGINT, SIGTERM, SIGHUP}) installhandler(signal, 0);
    installhandler(SIGWINCH, SA_RESTART);
    std::atexit(restoreterminal);
    pushmode("\x1b[?1049h", "\x1b[?1049l");
    pushmode(scrollregion(), "\x1b[r");
    return openstatus::opened;
}

void setoutputcodepage437() {}  // every byte is mapped to its glyph on output

std::uint64_t counterfrequency() { return nanopersecond; }

std::uint64_t counternow() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<std::uint64_t>(now.tv_sec) * nanopersecond +
           static_cast<std::uint64_t>(now.tv_nsec);
}

coord buffersize() {
    return {static_cast<std::int16_t>(std::min(term.columns, 0x7FFF)),
            static_cast<std::int16_t>(std::min(term.rows, 0x7FFF))};
}

// A terminal's size is its user's: the grid is shown at the top left of
// whatever size it has.
void setbuffersize(coord) {}
void setwindow(const rect &) {}

void setbufferrecord(coord, std::uint16_t attribute, const rect &,
                     const std::uint32_t (&palette)[palettesize]) {
    std::memcpy(term.palette, palette, sizeof term.palette);
    term.defaultattribute = attribute;
    pushmode(colours(attribute), "\x1b[0m");
}

void setcursorinfo(std::uint32_t, bool visible) {
    if (visible) {
        writeall("\x1b[?25h");
    } else if (term.cursorvisible) {
        pushmode("\x1b[?25l", "\x1b[?25h");
    }
    term.cursorvisible = visible;
}

void setcursorposition(coord at) {
    writeall("\x1b[" + std::to_string(at.y + 1) + ";" + std::to_string(at.x + 1) + "H");
}

void writeblock(const cell *grid, coord blocksize, coord blockorigin, rect *region) {
    checksignals();
    writeregion(term.shown, grid, blocksize, blockorigin, region);
    render();
}

void beginkeypolling() {
    termios keys = term.original;
    keys.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO));
    keys.c_cc[VMIN] = 0;
    keys.c_cc[VTIME] = 0;
    tcsetattr(term.tty, TCSANOW, &keys);
    // Ask whether the kitty keyboard protocol is offered; the answer (or
    // only the device attributes, where it is not) is read with the keys.
    writeall("\x1b[?u\x1b[c");
}

bool keyheld(int virtualkey) {
    checksignals();
    readinput();
    const int slot = slotof(virtualkey);
    if (slot < 0) return false;
    if (term.kitty) return term.pressed[slot];
    return counternow() - term.lastreport[slot] <= repeatwindow;
}

void waituntil(std::uint64_t deadline) {
    for (;;) {
        checksignals();
        const std::uint64_t now = counternow();
        if (now >= deadline) return;
        const std::uint64_t left = deadline - now;
        const timespec timeout{static_cast<time_t>(left / nanopersecond),
                               static_cast<long>(left % nanopersecond)};
        pollfd watched[2] = {{term.wakepipe[0], POLLIN, 0}, {term.tty, POLLIN, 0}};
        const nfds_t count = term.ttyopen ? 2 : 1;
        if (ppoll(watched, count, &timeout, nullptr) <= 0) continue;
        if (watched[0].revents != 0) drainwakepipe();
        if (watched[1].revents & POLLIN) readinput();
        // A terminal that has hung up would wake every poll at once.
        if (watched[1].revents & (POLLHUP | POLLERR | POLLNVAL)) term.ttyopen = false;
    }
}

void sleepmilliseconds(std::uint32_t milliseconds) {
    waituntil(counternow() + milliseconds * nanopermillisecond);
}

}  // namespace platform

// ---- The listing: the standard streams as they are, with no terminal set
// up. Ctrl+C and the requests to end first only raise a flag for the
// listing, and SIGPIPE is held off, so that the listing can write its last
// whole rows and clear its progress line before it ends the way those
// signals end a program.

namespace {

constexpr int endingsignals[] = {SIGINT, SIGTERM, SIGHUP};

volatile sig_atomic_t listingsignal = 0;
struct sigaction inheritedpipe {};

extern "C" void onlistingsignal(int signal) {
    // A second one before the listing got to the first ends it at once.
    if (listingsignal != 0) {
        ::signal(signal, SIG_DFL);
        raise(signal);
    }
    listingsignal = signal;
}

int descriptorof(platform::standardstream stream) {
    switch (stream) {
    case platform::standardstream::input: return STDIN_FILENO;
    case platform::standardstream::output: return STDOUT_FILENO;
    case platform::standardstream::error: break;
    }
    return STDERR_FILENO;
}

}  // namespace

namespace platform {

bool isterminal(standardstream stream) { return isatty(descriptorof(stream)) == 1; }

writestatus writestandard(standardstream stream, const char *bytes, std::size_t length,
                          std::string &reason) {
    const int fd = descriptorof(stream);
    std::size_t done = 0;
    while (done < length) {
        const ssize_t n = write(fd, bytes + done, length - done);
        if (n > 0) {
            done += static_cast<std::size_t>(n);
        } else if (n < 0 && errno == EINTR) {
            if (listingsignal != 0) return writestatus::interrupted;
        } else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            // An output left non-blocking by another program: wait until
            // it takes more.
            pollfd writable{fd, POLLOUT, 0};
            poll(&writable, 1, -1);
        } else if (n < 0 && errno == EPIPE) {
            return writestatus::readergone;
        } else {
            reason = n < 0 ? std::strerror(errno) : "nothing was written";
            return writestatus::failed;
        }
    }
    return writestatus::written;
}

void beginlisting() {
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    sigaction(SIGPIPE, &ignore, &inheritedpipe);
    // Without SA_RESTART, so that a write blocked on a full pipe returns.
    struct sigaction flag {};
    flag.sa_handler = onlistingsignal;
    sigemptyset(&flag.sa_mask);
    for (int signal : endingsignals) {
        struct sigaction inherited {};
        sigaction(signal, nullptr, &inherited);
        // A signal ignored by whoever started the program (nohup, a
        // background job) stays ignored.
        if (inherited.sa_handler != SIG_IGN) sigaction(signal, &flag, nullptr);
    }
}

bool interruptrequested() { return listingsignal != 0; }

int endlisting(listingend how, int status) {
    if (how == listingend::interrupted) {
        const int signal = listingsignal;
        ::signal(signal, SIG_DFL);
        raise(signal);
        return 128 + signal;  // only where the signal is blocked
    }
    if (how == listingend::readergone) {
        // Ends the program here unless SIGPIPE was ignored from the start.
        sigaction(SIGPIPE, &inheritedpipe, nullptr);
        raise(SIGPIPE);
    }
    return status;
}

}  // namespace platform
