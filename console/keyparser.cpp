#include "keyparser.h"

namespace keyparser {
namespace {

constexpr char escape = '\x1b';
constexpr int ckey = 'c';          // the kitty protocol's key numbers of C and \ ...
constexpr int backslashkey = '\\';
constexpr int ctrlmodifier = 4;    // ... its Ctrl bit, in modifiers minus one ...
constexpr int releaseevent = 3;    // ... and its event type of a key release
constexpr std::size_t longestnumber = 6;
// No sequence we read is this long: what is left unfinished is noise.
constexpr std::size_t longestsequence = 64;

// "key;modifiers:event", every part optional and 1 when left out.
struct fields {
    int key = 1;
    int modifiers = 1;
    int event = 1;
};

fields readfields(const std::string &parameters) {
    fields f;
    int *const part[] = {&f.key, &f.modifiers, &f.event};
    std::size_t digits[3] = {};
    int field = 0;
    for (char c : parameters) {
        if ((c == ';' && field == 0) || (c == ':' && field == 1)) {
            ++field;
        } else if (c >= '0' && c <= '9' && digits[field] < longestnumber) {
            if (digits[field]++ == 0) *part[field] = 0;
            *part[field] = *part[field] * 10 + (c - '0');
        }
    }
    return f;
}

bool isctrl(const fields &f, int key) {
    return f.key == key && f.modifiers >= 1 && ((f.modifiers - 1) & ctrlmodifier) != 0 &&
           f.event != releaseevent;
}

void keyevent(keyboard &k, int slot, int event, std::uint64_t now) {
    const bool release = event == releaseevent;
    k.pressed[slot] = !release;
    if (!release) {
        k.reported[slot] = true;
        k.lastreport[slot] = now;
    }
}

// One control sequence: an arrow key (with the protocol's event type, if
// any), an answer to our queries, or the protocol's form of Ctrl+C or Ctrl+\.
void sequence(keyboard &k, requests &r, const std::string &parameters, char final, std::uint64_t now) {
    if (!parameters.empty() && parameters[0] == '?') {
        // Taken only as the answer to our own query: the same bytes typed
        // later must not switch the key mode.
        if (final == 'u' && k.querying && now <= k.queryend && !k.releaseevents) {
            k.releaseevents = true;
            r.releaseson = true;
        }
        // The device attributes answer the query sent after ours: any
        // protocol answer would have come before them.
        if (final == 'c') k.querying = false;
        return;
    }
    const fields f = readfields(parameters);
    if (final == 'A' || final == 'B') {
        keyevent(k, final == 'A' ? upkey : downkey, f.event, now);
    } else if (final == 'u') {
        r.interrupt = r.interrupt || isctrl(f, ckey);
        r.quit = r.quit || isctrl(f, backslashkey);
    }
}

}  // namespace

void queried(keyboard &k, std::uint64_t now) {
    k.querying = true;
    k.queryend = now + querywindow;
}

requests feed(keyboard &k, const char *bytes, std::size_t size, std::uint64_t now) {
    requests r;
    std::string &p = k.pending;
    p.append(bytes, size);
    std::size_t i = 0;
    while (i < p.size()) {
        if (p[i] != escape) {
            ++i;
            continue;
        }
        if (i + 1 == p.size()) break;  // perhaps the start of a sequence
        const char kind = p[i + 1];
        if (kind != '[' && kind != 'O') {
            ++i;  // Esc before a key (Alt): nothing of ours
            continue;
        }
        std::size_t end = i + 2;
        if (kind == '[')
            while (end < p.size() && p[end] >= 0x20 && p[end] <= 0x3F) ++end;
        if (end == p.size()) break;  // cut off: the rest comes with the next read
        const char final = p[end];
        if (final == escape) {
            i = end;  // an Esc always starts a new sequence, whatever came before
            continue;
        }
        if (final >= 0x40 && final <= 0x7E) sequence(k, r, p.substr(i + 2, end - i - 2), final, now);
        i = end + 1;
    }
    p.erase(0, i);
    if (p.size() > longestsequence) p.clear();
    return r;
}

bool held(const keyboard &k, int slot, std::uint64_t now) {
    if (k.releaseevents) return k.pressed[slot];
    return k.reported[slot] && now - k.lastreport[slot] <= repeatwindow;
}

}  // namespace keyparser
