// The POSIX terminal back end: the grid on the alternate screen as UTF-8
// with ANSI colours, keys from /dev/tty, a monotonic nanosecond clock, and
// the terminal handed back as it was found on every way out (exit, every
// signal whose default action ends the process, a hang-up) and for as long
// as the job is stopped.
//
// Signal handlers only set a flag and write a byte into a pipe; every wait
// polls that pipe beside the terminal, so the main flow acts on the flag at
// once, whether it is waiting for a key, an answer, a frame or a terminal
// that takes no more output.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <strings.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "cp437.h"
#include "keyparser.h"
#include "lineeditor.h"
#include "platform.h"
#include "screenimage.h"

namespace {

constexpr std::uint64_t nanopersecond = 1000000000;
constexpr std::uint64_t nanopermillisecond = 1000000;
// The longest that handing the terminal back waits for the terminal to take
// the bytes: one whose reader has stopped reading must not hold the exit.
constexpr std::uint64_t handbacktime = 250 * nanopermillisecond;
// The longest that handing the terminal back waits for the answers to our
// queries still on their way, which would land in the shell's input.
constexpr std::uint64_t answerwait = 200 * nanopermillisecond;
constexpr short gone = POLLHUP | POLLERR | POLLNVAL;

// Signals that end the process by default and come from outside: the main
// flow ends the program by them at its next wait, write or key poll.
constexpr int endingsignals[] = {SIGHUP,  SIGINT,  SIGQUIT,   SIGTERM, SIGPIPE, SIGALRM,
                                 SIGUSR1, SIGUSR2, SIGPROF, SIGVTALRM, SIGXCPU, SIGXFSZ};
// Signals of a fault in the program itself, after which it cannot go on:
// the terminal is handed back from the handler.
constexpr int faultsignals[] = {SIGABRT, SIGBUS, SIGFPE, SIGILL, SIGSEGV, SIGSYS, SIGTRAP};

struct mode {
    std::string apply;
    std::string undo;
};

struct terminal {
    int tty = -1;     // the controlling terminal: keys in, modes set
    int output = -1;  // standard output's terminal, on a description of our own that never blocks
    int wakepipe[2] = {-1, -1};
    termios original{};
    termios current{};       // the settings while the terminal is ours
    bool restored = false;   // handed back for good
    bool suspended = false;  // handed back while the job is stopped
    bool colour = true;
    bool truecolor = false;
    bool cursorvisible = true;
    platform::coord cursor{0, 0};  // where the text cursor was put last
    bool clearnext = false;
    int rows = screenheight;
    int columns = screenwidth;
    std::uint32_t palette[platform::palettesize]{};
    std::uint16_t defaultattribute = 7;
    std::vector<mode> modes;  // in the order applied, undone in reverse
    platform::cell shown[screenwidth * screenheight]{};
    keyparser::keyboard keys;
    // Answers typed at this terminal are read and echoed here, not by the
    // terminal, so that a redraw draws them too: what the screen shows is
    // what will be read.
    bool lineinput = false;
    lineeditor::editingkeys editing;
    std::string unread;   // read from the terminal, not yet edited
    std::string answer;   // the answer being typed
    std::string entered;  // a whole line, not yet taken by the reader
    bool inputended = false;
    std::string frame;
};
terminal term;

volatile sig_atomic_t pendingsignal = 0;
volatile sig_atomic_t stoprequested = 0;
volatile sig_atomic_t continued = 0;
volatile sig_atomic_t resized = 0;
// The undo sequences, ready for a handler that cannot wait for the main
// flow, and whether the terminal is ours to hand back (not while stopped).
char emergency[256];
volatile sig_atomic_t emergencylength = 0;
volatile sig_atomic_t terminalours = 0;

std::uint64_t now() { return platform::counternow(); }

int millisecondsuntil(std::uint64_t deadline, std::uint64_t from) {
    const std::uint64_t ms = (deadline - from + nanopermillisecond - 1) / nanopermillisecond;
    return static_cast<int>(std::min<std::uint64_t>(ms, INT_MAX));
}

// Whether the terminal that fd is has our process group in its foreground.
bool foregroundof(int fd) {
    const pid_t group = tcgetpgrp(fd);
    return group >= 0 && group == getpgrp();
}

bool isfault(int signal) {
    return std::find(std::begin(faultsignals), std::end(faultsignals), signal) != std::end(faultsignals);
}

// Lets go of output that Ctrl+S holds, so that what hands the terminal back
// reaches it: tcflow does on the BSDs, and Linux starts held output when
// IXON is cleared; the settings are then put back as they were.
void releaseoutput() {
    tcflow(term.output, TCOON);
    termios settings{};
    if (tcgetattr(term.output, &settings) != 0 || (settings.c_iflag & IXON) == 0) return;
    termios released = settings;
    released.c_iflag &= static_cast<tcflag_t>(~IXON);
    tcsetattr(term.output, TCSANOW, &released);
    tcsetattr(term.output, TCSANOW, &settings);
}

// From the handler: async-signal-safe calls only, none of which blocks
// (SIGTTOU is blocked while a handler runs, and the undo is written only to
// an output of our own, which never blocks).
void emergencyhandback() {
    if (terminalours == 0) return;
    releaseoutput();
    if (term.output != STDOUT_FILENO &&
        write(term.output, emergency, static_cast<std::size_t>(emergencylength)) < 0) {}
    tcsetattr(term.tty, TCSANOW, &term.original);
}

extern "C" void onsignal(int signal) {
    const int savederrno = errno;
    if (signal == SIGWINCH) {
        resized = 1;
    } else if (signal == SIGTSTP) {
        stoprequested = 1;
    } else if (signal == SIGCONT) {
        continued = 1;
    } else if (pendingsignal == 0 && !isfault(signal)) {
        pendingsignal = signal;
    } else {
        // A fault, or a second signal before the main flow got to the first:
        // hand the terminal back from here and end by the signal as the
        // handler returns.
        emergencyhandback();
        ::signal(signal, SIG_DFL);
        raise(signal);
    }
    if (write(term.wakepipe[1], "", 1) < 0) {}
    errno = savederrno;
}

// A signal the parent ignored (nohup, a background job) stays ignored, and
// one that someone else handles (a sanitizer's runtime) stays theirs. No
// SA_RESTART: a call blocked when the signal comes (a read, a write on a full
// pipe) returns, and its caller looks at the flags. True when taken.
bool takesignal(int signal, void (*handler)(int)) {
    struct sigaction previous {};
    if (sigaction(signal, nullptr, &previous) != 0 || previous.sa_handler != SIG_DFL) return false;
    struct sigaction action {};
    action.sa_handler = handler;
    sigfillset(&action.sa_mask);
    return sigaction(signal, &action, nullptr) == 0;
}

// Empties a self-pipe, whose read end does not block.
void drain(int fd) {
    char buffer[64];
    while (read(fd, buffer, sizeof buffer) > 0) {}
}

// Every mode undone; first, the end of a synchronised update, in case a
// frame was dropped half-way.
std::string undotext() {
    std::string text = "\x1b[?2026l";
    for (auto it = term.modes.rbegin(); it != term.modes.rend(); ++it) text += it->undo;
    return text;
}

std::string applytext() {
    std::string text;
    for (const mode &m : term.modes) text += m.apply;
    return text;
}

void keepemergency() {
    sigset_t all, previous;
    sigfillset(&all);
    sigprocmask(SIG_BLOCK, &all, &previous);
    const std::string text = undotext();
    const std::size_t length = std::min(text.size(), sizeof emergency);
    std::memcpy(emergency, text.data(), length);
    emergencylength = static_cast<sig_atomic_t>(length);
    terminalours = !term.suspended && !term.restored;
    sigprocmask(SIG_SETMASK, &previous, nullptr);
}

[[noreturn]] void endbysignal(int signal);

constexpr std::uint64_t nodeadline = 0;

// Writes the bytes, waiting while the terminal takes no more (output held
// by Ctrl+S, a reader that has stopped). Without a deadline the wait ends
// only for a signal: the program ends at once by a termination signal, and
// the rest is dropped when the job is to stop (the screen is drawn whole
// again when it goes on). With a deadline the rest is dropped once it passes.
void writeout(const std::string &bytes, std::uint64_t deadline) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = write(term.output, bytes.data() + done, bytes.size() - done);
        if (n > 0) done += static_cast<std::size_t>(n);
        if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) return;  // the terminal is gone
        if (done == bytes.size()) return;
        pollfd watched[2] = {{term.output, POLLOUT, 0}, {term.wakepipe[0], POLLIN, 0}};
        if (deadline == nodeadline) {
            if (pendingsignal != 0) endbysignal(pendingsignal);
            if (stoprequested != 0) return;
            if (n <= 0 && poll(watched, 2, -1) > 0 && watched[1].revents != 0) drain(term.wakepipe[0]);
        } else {
            const std::uint64_t at = now();
            if (at >= deadline) return;
            if (n <= 0) poll(watched, 1, millisecondsuntil(deadline, at));
        }
    }
}

void writeall(const std::string &bytes) { writeout(bytes, nodeadline); }

// Applies a mode change and remembers how to take it back.
void pushmode(const std::string &apply, const std::string &undo) {
    term.modes.push_back({apply, undo});
    keepemergency();
    writeall(apply);
}

// Sets the terminal, going on after a signal that is no termination (a job
// continued after the terminal stopped it for setting it from the background).
void settermios(const termios &settings) {
    while (tcsetattr(term.tty, TCSANOW, &settings) != 0 && errno == EINTR && pendingsignal == 0) {}
}

bool inforeground() { return foregroundof(term.tty); }

// Whether SIGTTOU stops the job: neither ignored nor blocked.
bool ttoustops() {
    struct sigaction action {};
    sigset_t blocked;
    return sigaction(SIGTTOU, nullptr, &action) == 0 && action.sa_handler == SIG_DFL &&
           sigprocmask(SIG_BLOCK, nullptr, &blocked) == 0 && sigismember(&blocked, SIGTTOU) == 0;
}

// Waits, stopped, until the job is in the terminal's foreground: a job in
// the background that asks for the foreground is stopped by the terminal
// (SIGTTOU) until the shell brings it there, and asked then, it changes
// nothing. False where that cannot be waited for: an orphaned job, which the
// terminal refuses and never stops. True also where SIGTTOU would not stop
// the job, since nothing then waits (and the terminal lets a job in the
// background set it).
bool waitforeground() {
    while (!inforeground()) {
        if (pendingsignal != 0) endbysignal(pendingsignal);
        if (!ttoustops()) return true;
        if (tcsetpgrp(term.tty, getpgrp()) == 0) return true;
        if (errno != EINTR) return false;
    }
    return true;
}

// Reads and drops what the terminal sends until it has answered our
// queries, for a short while at most (a read in the background would stop
// the job, so the caller is in the foreground).
void dropanswers() {
    keyparser::keyboard answers = term.keys;
    const std::uint64_t end = std::min(answers.queryend, now() + answerwait);
    for (std::uint64_t at = now(); answers.querying && at < end; at = now()) {
        pollfd input{term.tty, POLLIN, 0};
        if (poll(&input, 1, millisecondsuntil(end, at)) <= 0) continue;
        char buffer[256];
        const ssize_t n = read(term.tty, buffer, sizeof buffer);
        if (n > 0) keyparser::feed(answers, buffer, static_cast<std::size_t>(n), now());
        else if (n == 0 || (errno != EINTR && errno != EAGAIN)) break;
    }
    term.keys.querying = answers.querying;
}

// To whom the terminal goes back: for good (the program ends), for a stop
// (Ctrl+Z), or to the shell that has had it since the job was stopped from
// outside, and whose settings and input are its own.
enum class handing { forgood, forstop, toshell };

// The modes undone and the settings as found, in bounded time and never
// stopped by the terminal: from the background too, SIGTTOU is blocked, and
// from there the terminal is the shell's already. For good, the keys typed
// at the table are dropped rather than left for the shell; for a stop, what
// is typed for the shell stays. The answers to our queries go either way.
void handterminalback(handing how) {
    sigset_t ttou, previous;
    sigemptyset(&ttou);
    sigaddset(&ttou, SIGTTOU);
    sigprocmask(SIG_BLOCK, &ttou, &previous);
    if (!inforeground()) how = handing::toshell;
    if (how != handing::toshell) dropanswers();
    releaseoutput();
    writeout(undotext(), now() + handbacktime);
    if (how != handing::toshell) tcsetattr(term.tty, TCSANOW, &term.original);
    if (how == handing::forgood) tcflush(term.tty, TCIFLUSH);
    sigprocmask(SIG_SETMASK, &previous, nullptr);
}

void handback() {
    if (term.restored || term.tty < 0) return;
    // Stopped, the terminal was handed back already, and the shell that has
    // it now may have set it otherwise: an end then leaves it alone.
    if (!term.suspended) handterminalback(handing::forgood);
    term.restored = true;
    keepemergency();
}

void endbysignal(int signal) {
    handback();
    ::signal(signal, SIG_DFL);
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, signal);
    sigprocmask(SIG_UNBLOCK, &set, nullptr);
    raise(signal);
    _exit(128 + signal);
}

// A terminal that has gone away ends the program as its hang-up signal
// would, whether or not that signal came.
[[noreturn]] void hangup() { endbysignal(SIGHUP); }

void querysize() {
    winsize size{};
    if (ioctl(term.output, TIOCGWINSZ, &size) == 0 && size.ws_row > 0 && size.ws_col > 0) {
        term.rows = size.ws_row;
        term.columns = size.ws_col;
    }
}

int shownrows() { return std::min(term.rows, screenheight); }

// Keeps the echo of the dialogue's answers inside the 30 rows of the grid.
std::string scrollregion() { return "\x1b[1;" + std::to_string(shownrows()) + "r"; }

// The first row of the grid shown: the top one; but while the text cursor
// is shown (the dialogue), one low enough that the cursor's row, where the
// answer is typed, and the question above it are in view.
int toprow() { return term.cursorvisible ? std::max(0, term.cursor.y + 1 - shownrows()) : 0; }

std::string cursorto(platform::coord at) {
    return "\x1b[" + std::to_string(at.y - toprow() + 1) + ";" + std::to_string(at.x + 1) + "H";
}

int ansicolour(int index) { return ((index & 1) << 2) | (index & 2) | ((index & 4) >> 2); }

std::string colours(std::uint16_t attribute) {
    if (!term.colour) return std::string();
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

// The whole grid as one write: synchronised update, only the part that fits
// the terminal. The cursor goes back where the echo of an answer left it,
// or, after the screen was cleared, where it was put last.
void render() {
    std::string &f = term.frame;
    f = "\x1b[?2026h\x1b" "7\x1b[?25l";
    const bool whole = term.clearnext;
    if (whole) {
        f += scrollregion() + (term.colour ? "\x1b[0m" : "") + "\x1b[2J";
        term.clearnext = false;
    }
    int attribute = -1;
    const int top = toprow();
    for (int row = 0; row < shownrows(); ++row) {
        f += "\x1b[" + std::to_string(row + 1) + ";1H";
        for (int column = 0; column < std::min(term.columns, screenwidth); ++column) {
            const platform::cell &c = term.shown[(top + row) * screenwidth + column];
            if (c.attribute != attribute) {
                attribute = c.attribute;
                f += colours(c.attribute);
            }
            appendutf8(f, static_cast<unsigned char>(c.character));
        }
    }
    if (term.lineinput) {
        // The answer being typed, and the cursor after it.
        const int room = std::max(0, std::min(term.columns, screenwidth) - term.cursor.x - 1);
        f += cursorto(term.cursor) + colours(term.defaultattribute) +
             lineeditor::shown(term.answer, static_cast<std::size_t>(room));
    } else {
        f += (whole ? cursorto(term.cursor) : "\x1b" "8") + colours(term.defaultattribute);
    }
    if (term.cursorvisible) f += "\x1b[?25h";
    f += "\x1b[?2026l";
    writeall(f);
}

void redraw() {
    term.clearnext = true;
    render();
}

void resume();

// Ctrl+Z: the terminal handed back, the job stopped; then set up again.
void stop() {
    handterminalback(handing::forstop);
    term.suspended = true;
    keepemergency();
    ::signal(SIGTSTP, SIG_DFL);
    raise(SIGTSTP);
    takesignal(SIGTSTP, onsignal);
    resume();
}

// Stopped from outside (which cannot be caught) and continued in the
// background: the screen goes back to the shell, and the job waits for the
// foreground.
void stepaside() {
    handterminalback(handing::toshell);
    term.suspended = true;
    keepemergency();
    resume();
}

void resume() {
    // Ended while stopped, or a terminal that can be had no more: nothing to set up.
    if (!waitforeground()) hangup();
    if (pendingsignal != 0) endbysignal(pendingsignal);
    settermios(term.current);
    if (pendingsignal != 0) endbysignal(pendingsignal);
    term.suspended = false;
    keepemergency();
    writeall(applytext());
    querysize();
    continued = 0;
    redraw();
}

void servesignals() {
    if (pendingsignal != 0) endbysignal(pendingsignal);
    if (stoprequested != 0) {
        stoprequested = 0;
        stop();
    }
    if (continued != 0) {
        // Stopped and continued by someone else: the shell may have reset
        // the settings and drawn over the screen meanwhile.
        continued = 0;
        if (!inforeground()) {
            stepaside();
        } else {
            settermios(term.current);
            redraw();
        }
    }
    if (resized != 0) {
        resized = 0;
        querysize();
        redraw();
    }
}

void act(const keyparser::requests &r) {
    if (r.releaseson) pushmode("\x1b[>2u", "\x1b[<u");
    if (r.interrupt) raise(SIGINT);
    if (r.quit) raise(SIGQUIT);
}

// Appends what the terminal has to bytes; a terminal gone away ends the program.
void readterminal(std::string &bytes) {
    char buffer[256];
    for (;;) {
        const ssize_t n = read(term.tty, buffer, sizeof buffer);
        if (n > 0) {
            bytes.append(buffer, static_cast<std::size_t>(n));
        } else if (n < 0 && errno == EINTR) {
            continue;
        } else {
            if (n < 0 && errno == EIO) hangup();
            return;  // nothing more for now
        }
    }
}

void feedkeys(const std::string &bytes) {
    if (!bytes.empty()) act(keyparser::feed(term.keys, bytes.data(), bytes.size(), now()));
}

void readinput() {
    std::string bytes;
    readterminal(bytes);
    feedkeys(bytes);
}

// Edits the answer with the bytes read, up to the end of a line or of the
// input; true if any byte was taken (and the answer drawn anew).
bool editanswer() {
    std::size_t used = 0;
    lineeditor::step step = lineeditor::step::typing;
    while (used < term.unread.size() && step == lineeditor::step::typing)
        step = lineeditor::feed(term.answer, term.editing, term.unread[used++], term.entered);
    term.unread.erase(0, used);
    term.inputended = step == lineeditor::step::ended;
    if (used > 0) render();
    return used > 0;
}

// The terminal's settings for reading it ourselves: no line editing, no
// echo, a read that returns what there is.
void bytewise(termios &settings) {
    settings.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO));
    settings.c_cc[VMIN] = 0;
    settings.c_cc[VTIME] = 0;
}

char editingkey(cc_t key) { return key == _POSIX_VDISABLE ? 0 : static_cast<char>(key); }

// Whether fd is the controlling terminal, the one that the keys come from.
bool iscontrolling(int fd) { return isatty(fd) == 1 && tcgetsid(fd) == getsid(0); }

struct woken {
    bool keys, other;
};

// Waits, for at most timeout milliseconds (-1: without end), until a signal
// comes through the self-pipe, the terminal has keys (when asked for them)
// or descriptor other (-1: none) has input; the pipe is drained, and a
// terminal that has gone away ends the program.
woken waitterminal(bool keys, int other, int timeout) {
    pollfd watched[3] = {{term.wakepipe[0], POLLIN, 0},
                         {term.tty, static_cast<short>(keys ? POLLIN : 0), 0},
                         {other, POLLIN, 0}};
    if (poll(watched, 3, timeout) <= 0) return {false, false};
    if (watched[0].revents != 0) drain(term.wakepipe[0]);
    if (watched[1].revents & gone) hangup();
    return {(watched[1].revents & POLLIN) != 0, watched[2].revents != 0};
}

int openoutput() {
    // Standard output's terminal opened again, so that it can be made
    // non-blocking without changing the description the shell shares.
    const char *name = ttyname(STDOUT_FILENO);
    const int fd = name ? open(name, O_WRONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC) : -1;
    return fd >= 0 ? fd : STDOUT_FILENO;  // where it cannot be, writes block as they would there
}

}  // namespace

namespace platform {

void holdstandardstreams() {
    for (int fd : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) {
        if (fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
        // Read-only, so that a write fails with EBADF as it would on the
        // closed stream, and a read ends at once. Opened in ascending order,
        // each takes the lowest free number, its own.
        const int held = open("/dev/null", O_RDONLY);
        if (held >= 0 && held != fd) {
            dup2(held, fd);
            close(held);
        }
    }
}

openstatus openconsole() {
    if (!isatty(STDOUT_FILENO)) return openstatus::outputnotconsole;
    // The keys come from the controlling terminal, whatever standard input is.
    term.tty = open("/dev/tty", O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (term.tty < 0) return openstatus::nokeyboard;
    // Started in the background, the job waits, stopped, for the foreground
    // before it changes anything of the terminal (or reads its settings,
    // which are the shell's meanwhile).
    if (!waitforeground() || tcgetattr(term.tty, &term.original) != 0 || pipe(term.wakepipe) != 0) {
        close(term.tty);
        term.tty = -1;
        return openstatus::nokeyboard;
    }
    term.current = term.original;
    term.output = openoutput();
    for (int fd : term.wakepipe) fcntl(fd, F_SETFL, O_NONBLOCK);
    const char *nocolour = std::getenv("NO_COLOR");
    term.colour = nocolour == nullptr || *nocolour == '\0';
    const char *colourterm = std::getenv("COLORTERM");
    term.truecolor = colourterm && (strcasecmp(colourterm, "truecolor") == 0 ||
                                    strcasecmp(colourterm, "24bit") == 0);
    querysize();
    for (int signal : endingsignals) takesignal(signal, onsignal);
    for (int signal : faultsignals) takesignal(signal, onsignal);
    for (int signal : {SIGTSTP, SIGCONT, SIGWINCH}) takesignal(signal, onsignal);
    std::atexit(handback);
    term.lineinput = iscontrolling(STDIN_FILENO);
    if (term.lineinput) {
        const cc_t *keys = term.original.c_cc;
        term.editing = {editingkey(keys[VERASE]), editingkey(keys[VKILL]), editingkey(keys[VWERASE]),
                        editingkey(keys[VEOF])};
        bytewise(term.current);
        settermios(term.current);
    }
    pushmode("\x1b[?1049h", "\x1b[?1049l");
    pushmode(scrollregion(), "\x1b[r");
    return openstatus::opened;
}

void closeconsole() { handback(); }

void setoutputcodepage437() {}  // every byte is mapped to its glyph on output

std::uint64_t counterfrequency() { return nanopersecond; }

namespace {

std::uint64_t nanosecondsof(clockid_t clock) {
    timespec now{};
    clock_gettime(clock, &now);
    return static_cast<std::uint64_t>(now.tv_sec) * nanopersecond +
           static_cast<std::uint64_t>(now.tv_nsec);
}

// Linux keeps a coarse monotonic clock that is read without asking the
// hardware; elsewhere the exact one serves.
#ifdef CLOCK_MONOTONIC_COARSE
constexpr clockid_t coarseclock = CLOCK_MONOTONIC_COARSE;
#else
constexpr clockid_t coarseclock = CLOCK_MONOTONIC;
#endif

}  // namespace

std::uint64_t counternow() { return nanosecondsof(CLOCK_MONOTONIC); }

std::uint64_t coarsecounternow() { return nanosecondsof(coarseclock); }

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
    if (term.colour) pushmode(colours(attribute), "\x1b[0m");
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
    term.cursor = at;
    writeall(cursorto(at));
}

void writeblock(const cell *grid, coord blocksize, coord blockorigin, rect *region) {
    servesignals();
    writeregion(term.shown, grid, blocksize, blockorigin, region);
    render();
}

void beginkeypolling() {
    // The answers to the queries come to whoever has the terminal.
    if (!inforeground()) stepaside();
    bytewise(term.current);
    settermios(term.current);
    // What was typed after the last answer was typed for the table.
    term.lineinput = false;
    term.answer.clear();
    feedkeys(term.unread);
    term.unread.clear();
    // Ask whether the kitty keyboard protocol is offered; the answer (or
    // only the device attributes, where it is not) is read with the keys.
    writeall("\x1b[?u\x1b[c");
    keyparser::queried(term.keys, now());
}

bool keyheld(int virtualkey) {
    servesignals();
    readinput();
    const int slot = virtualkey == vkup ? keyparser::upkey : virtualkey == vkdown ? keyparser::downkey : -1;
    return slot >= 0 && keyparser::held(term.keys, slot, now());
}

bool waitforkeys() {
    for (;;) {
        servesignals();
        // Bytes read after the keys were polled in this frame may hold one.
        readinput();
        const std::uint64_t at = now();
        if (keyparser::held(term.keys, keyparser::upkey, at) || keyparser::held(term.keys, keyparser::downkey, at))
            return true;
        if (waitterminal(true, -1, -1).keys) return true;
    }
}

std::size_t readstandardinput(char *buffer, std::size_t size) {
    while (term.lineinput) {
        servesignals();
        if (!term.entered.empty()) {
            const std::size_t n = std::min(size, term.entered.size());
            std::memcpy(buffer, term.entered.data(), n);
            term.entered.erase(0, n);
            return n;
        }
        if (term.inputended) {
            term.inputended = false;
            return 0;
        }
        if (!editanswer() && waitterminal(true, -1, -1).keys) readterminal(term.unread);
    }
    for (;;) {
        servesignals();
        // The terminal only for its hang-up: its keys wait for the table.
        if (!waitterminal(false, STDIN_FILENO, -1).other) continue;
        const ssize_t n = read(STDIN_FILENO, buffer, size);
        if (n >= 0) return static_cast<std::size_t>(n);
        if (errno != EINTR && errno != EAGAIN && errno != EWOULDBLOCK) return 0;
    }
}

void waituntil(std::uint64_t deadline) {
    for (;;) {
        servesignals();
        const std::uint64_t at = now();
        if (at >= deadline) return;
        if (waitterminal(true, -1, millisecondsuntil(deadline, at)).keys) readinput();
    }
}

void sleepmilliseconds(std::uint32_t milliseconds) {
    waituntil(counternow() + milliseconds * nanopermillisecond);
}

}  // namespace platform

// ---- The listing: the standard streams as they are, with no terminal set
// up. Every signal that would end the program first only raises a flag for
// the listing, so that it can write its last whole rows and clear its
// progress line before it ends the way that signal ends a program; a reader
// gone away is seen as SIGPIPE too. The handler also writes into a pipe of
// its own, which every wait of a write watches.

namespace {

struct listingstate {
    int wakepipe[2] = {-1, -1};
    bool pipetaken = false;  // SIGPIPE handled here, not ignored from the start
    std::string undo;        // takes back the progress line
};
listingstate listingside;

volatile sig_atomic_t listingsignal = 0;
volatile sig_atomic_t listingstop = 0;
volatile sig_atomic_t listingwake = -1;  // the pipe's write end, for the handler

extern "C" void onlistingsignal(int signal) {
    const int savederrno = errno;
    if (signal == SIGTSTP) {
        listingstop = 1;
    } else if (listingsignal == 0) {
        listingsignal = signal;
    } else if (signal != SIGPIPE) {
        // A second one before the listing got to the first ends it at once;
        // a SIGPIPE of its own last writes does not.
        ::signal(signal, SIG_DFL);
        raise(signal);
    }
    if (write(listingwake, "", 1) < 0) {}
    errno = savederrno;
}

int descriptorof(platform::standardstream stream) {
    switch (stream) {
    case platform::standardstream::input: return STDIN_FILENO;
    case platform::standardstream::output: return STDOUT_FILENO;
    case platform::standardstream::error: break;
    }
    return STDERR_FILENO;
}

// Ctrl+Z while the rows are listed: the progress line taken back (from the
// foreground only, with what the terminal takes at once), then the job
// stopped as by default, until it is continued.
void servelistingstop() {
    if (listingstop == 0) return;
    listingstop = 0;
    pollfd writable{STDERR_FILENO, POLLOUT, 0};
    if (!listingside.undo.empty() && foregroundof(STDERR_FILENO) && poll(&writable, 1, 0) > 0 &&
        write(STDERR_FILENO, listingside.undo.data(), listingside.undo.size()) < 0) {}
    listingside.undo.clear();
    ::signal(SIGTSTP, SIG_DFL);
    raise(SIGTSTP);
    takesignal(SIGTSTP, onlistingsignal);
}

// Waits until the stream takes more (or shows an error, which the write
// then reports), serving a stop meanwhile. Once an ending signal has come it
// does not wait: false when the stream takes nothing at once.
bool waitwritable(int fd) {
    for (;;) {
        servelistingstop();
        const bool ending = listingsignal != 0;
        pollfd watched[2] = {{fd, POLLOUT, 0}, {listingside.wakepipe[0], POLLIN, 0}};
        if (poll(watched, 2, ending ? 0 : -1) > 0 && watched[1].revents != 0) drain(listingside.wakepipe[0]);
        if (watched[0].revents != 0) return true;
        if (ending) return false;
    }
}

// A write of at most PIPE_BUF bytes to a pipe that poll calls writable is
// taken whole, at once: no signal can come between the look at the flags
// and a write that then blocks for good. A piece ends at a line end where
// one falls in it, so that a reader left with what was written so far has
// whole lines.
std::size_t piecelength(const char *bytes, std::size_t length) {
    if (length <= PIPE_BUF) return length;
    std::size_t piece = PIPE_BUF;
    while (piece > 0 && bytes[piece - 1] != '\n') --piece;
    return piece > 0 ? piece : PIPE_BUF;
}

// Where the bytes about to be written to a regular file will begin: its end
// where every write goes there (O_APPEND, as >> opens it), otherwise its
// offset; -1 where that cannot be told.
off_t writestart(int fd, const struct stat &status) {
    const int flags = fcntl(fd, F_GETFL);
    if (flags == -1) return -1;
    return (flags & O_APPEND) != 0 ? status.st_size : lseek(fd, 0, SEEK_CUR);
}

// A failed write leaves no part of a line in a regular file: what was written
// of the bytes from `start` on is cut back to their last whole line, or to
// none of them.
void cutback(int fd, off_t start, const char *bytes, std::size_t written, platform::keepwritten keep) {
    std::size_t kept = keep == platform::keepwritten::lines ? written : 0;
    while (kept > 0 && bytes[kept - 1] != '\n') --kept;
    const off_t end = start + static_cast<off_t>(kept);
    struct stat status {};
    if (start < 0 || fstat(fd, &status) != 0 || status.st_size <= end) return;
    if (ftruncate(fd, end) == 0) lseek(fd, end, SEEK_SET);
}

}  // namespace

namespace platform {

bool isterminal(standardstream stream) { return isatty(descriptorof(stream)) == 1; }

writestatus writestandard(standardstream stream, const char *bytes, std::size_t length, std::string &reason,
                          keepwritten keep) {
    const int fd = descriptorof(stream);
    // A write to a regular file never waits for a reader: it is made whole.
    struct stat status {};
    const bool regularfile = fstat(fd, &status) == 0 && S_ISREG(status.st_mode);
    const off_t start = regularfile ? writestart(fd, status) : -1;
    std::size_t done = 0;
    while (done < length) {
        if (!waitwritable(fd)) return writestatus::interrupted;
        const std::size_t rest = length - done;
        const ssize_t n = write(fd, bytes + done, regularfile ? rest : piecelength(bytes + done, rest));
        if (n > 0) {
            done += static_cast<std::size_t>(n);
        } else if (n < 0 && errno == EPIPE) {
            return writestatus::readergone;
        } else if (n == 0 || (errno != EINTR && errno != EAGAIN && errno != EWOULDBLOCK)) {
            // (EAGAIN: an output left non-blocking by another program.)
            reason = n < 0 ? std::strerror(errno) : "nothing was written";
            if (regularfile) cutback(fd, start, bytes, done, keep);
            return writestatus::failed;
        }
    }
    return writestatus::written;
}

bool isforeground(standardstream stream) { return foregroundof(descriptorof(stream)); }

void setlistingundo(const std::string &bytes) { listingside.undo = bytes; }

void beginlisting() {
    if (pipe(listingside.wakepipe) == 0) {
        for (int fd : listingside.wakepipe) fcntl(fd, F_SETFL, O_NONBLOCK);
        for (int fd : listingside.wakepipe) fcntl(fd, F_SETFD, FD_CLOEXEC);
        listingwake = listingside.wakepipe[1];
    }
    for (int signal : endingsignals) {
        const bool taken = takesignal(signal, onlistingsignal);
        if (signal == SIGPIPE) listingside.pipetaken = taken;
    }
    takesignal(SIGTSTP, onlistingsignal);
}

bool interruptrequested() {
    servelistingstop();
    return listingsignal != 0;
}

int endlisting(listingend how, int status) {
    if (how == listingend::interrupted) {
        const int signal = listingsignal;
        ::signal(signal, SIG_DFL);
        raise(signal);
        return 128 + signal;  // only where the signal is blocked
    }
    // Ends the program here unless SIGPIPE was ignored from the start.
    if (how == listingend::readergone && listingside.pipetaken) {
        ::signal(SIGPIPE, SIG_DFL);
        raise(SIGPIPE);
    }
    return status;
}

}  // namespace platform
