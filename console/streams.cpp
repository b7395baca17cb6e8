#include <algorithm>

#include "console.h"

namespace {

// Two blanks more than the line's width clear the terminal's echo of Ctrl+C
// or Ctrl+Z too.
constexpr std::size_t controlecho = 2;

void writeerror(const std::string &text) {
    std::string reason;
    platform::writestandard(standardstream::error, text.data(), text.size(), reason, keepwritten::lines);
}

std::string cleartext(std::size_t width) { return '\r' + std::string(width + controlecho, ' ') + '\r'; }

}  // namespace

bool isterminalstream(standardstream stream) { return platform::isterminal(stream); }

writestatus writetostream(standardstream stream, const char *bytes, std::size_t length, std::string &reason,
                          keepwritten keep) {
    return platform::writestandard(stream, bytes, length, reason, keep);
}

void startlisting() { platform::beginlisting(); }

bool interruptcame() { return platform::interruptrequested(); }

int finishlisting(listingend how, int status) { return platform::endlisting(how, status); }

void showprogress(progressline &line, const std::string &text) {
    // In the background nothing of ours is on the line: a line shown before
    // a stop went with it.
    if (!platform::isforeground(standardstream::error)) {
        line.width = 0;
        platform::setlistingundo("");
        return;
    }
    std::string shown = text;
    shown.resize(std::max(shown.size(), line.width), ' ');  // blanks cover a longer line drawn before
    line.width = shown.size();
    writeerror('\r' + shown);
    platform::setlistingundo(cleartext(line.width));
}

void clearprogress(progressline &line) {
    if (line.width > 0 && platform::isforeground(standardstream::error)) writeerror(cleartext(line.width));
    line.width = 0;
    platform::setlistingundo("");
}

std::uint64_t ticksnow() { return platform::coarsecounternow(); }

std::uint64_t tickspersecond() { return platform::counterfrequency(); }
