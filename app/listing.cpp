#include "listing.h"

#include <cstdio>
#include <optional>
#include <tuple>

#include "answers.h"
#include "console/cp437.h"
#include "search/fractionsearch.h"

namespace {

constexpr char divisionsign = static_cast<char>(0xF6);
constexpr char infinitysign = static_cast<char>(0xEC);
constexpr std::size_t fractionwidth = std::tuple_size<fractiontext>::value;
constexpr char csvlineend[] = "\r\n";  // RFC 4180

// Rows found are written once this much has gathered, or this often: a
// reader sees them promptly, and a fast search makes few large writes.
constexpr std::size_t flushbytes = 32768;
constexpr std::uint64_t flushespersecond = 20;
// The progress line appears after 1/2 s and is redrawn four times a second.
constexpr std::uint64_t progressdelaydivisor = 2;
constexpr std::uint64_t progressredrawspersecond = 4;
constexpr int writefailedstatus = 1;

// ---- The formats

template <std::size_t n>
std::size_t trimmedlength(const std::array<char, n> &field) {
    std::size_t length = n;
    while (length > 0 && field[length - 1] == ' ') --length;
    return length;
}

// Printable ASCII is its own glyph in code page 437: runs of it are copied
// as they are, the rest (the division and infinity signs) converted.
bool isplainascii(char c) { return c >= ' ' && c <= '~'; }

template <std::size_t n>
void appendfield(std::string &text, const std::array<char, n> &field, std::size_t length = n) {
    for (std::size_t i = 0; i < length;) {
        std::size_t end = i;
        while (end < length && isplainascii(field[end])) ++end;
        text.append(field.data() + i, end - i);
        if (end < length) appendutf8(text, static_cast<unsigned char>(field[end++]));
        i = end;
    }
}

template <std::size_t n>
void appendtrimmed(std::string &text, const std::array<char, n> &field) {
    appendfield(text, field, trimmedlength(field));
}

void endline(std::string &text, const char *lineend) {
    while (!text.empty() && text.back() == ' ') text.pop_back();
    text += lineend;
}

// The three fields as the table shows them, in its column widths, one blank
// where the table has its vertical line; the blanks at the end are cut.
void textrow(std::string &text, std::size_t row) {
    appendfield(text, search.fractionlist[row]);
    text += ' ';
    appendfield(text, search.numberlist[row]);
    text += ' ';
    appendfield(text, search.errorlist[row]);
    endline(text, "\n");
}

std::string textheader() {
    std::string text = "fraction";
    text.resize(fractionwidth + 1, ' ');
    text += "number";
    text.resize(fractionwidth + 1 + fieldwidth + 1, ' ');
    text += "error\n";
    return text;
}

// A part of a fraction text, read back exactly: a sign, then the digits or
// the infinity sign that stands for a part beyond 2^53.
struct part {
    bool negative = false;
    bool infinite = false;
    std::string digits;
};

std::size_t readpart(const fractiontext &fraction, std::size_t at, part &p) {
    if (at < fraction.size() && fraction[at] == '-') {
        p.negative = true;
        ++at;
    }
    if (at < fraction.size() && fraction[at] == infinitysign) {
        p.infinite = true;
        return at + 1;
    }
    while (at < fraction.size() && fraction[at] >= '0' && fraction[at] <= '9') p.digits += fraction[at++];
    return at;
}

struct parts {
    part numerator;
    part denominator;
};

parts readparts(const fractiontext &fraction) {
    parts p;
    std::size_t at = readpart(fraction, 0, p.numerator);
    if (at < fraction.size() && fraction[at] == divisionsign) ++at;
    readpart(fraction, at, p.denominator);
    return p;
}

std::string signedpart(const part &p) { return p.negative ? "-" + p.digits : p.digits; }

std::string csvpart(const part &p) { return p.infinite ? (p.negative ? "-inf" : "inf") : signedpart(p); }

std::string jsonpart(const part &p) { return p.infinite ? "null" : signedpart(p); }

// The texts hold digits, '.', '-', '+' and letters only: nothing that CSV
// would quote or JSON escape.
void csvrow(std::string &text, std::size_t row) {
    const parts p = readparts(search.fractionlist[row]);
    text += csvpart(p.numerator) + ',' + csvpart(p.denominator) + ',';
    appendtrimmed(text, search.numberlist[row]);
    text += ',';
    appendtrimmed(text, search.errorlist[row]);
    text += ',' + std::to_string(search.recordsteps[row]) + csvlineend;
}

void jsonrow(std::string &text, std::size_t row) {
    const parts p = readparts(search.fractionlist[row]);
    text += "{\"numerator\":" + jsonpart(p.numerator) + ",\"denominator\":" + jsonpart(p.denominator) +
            ",\"number\":\"";
    appendtrimmed(text, search.numberlist[row]);
    text += "\",\"error\":\"";
    appendtrimmed(text, search.errorlist[row]);
    text += "\",\"step\":" + std::to_string(search.recordsteps[row]) + "}\n";
}

}  // namespace

std::string listingheader(listformat format) {
    switch (format) {
    case listformat::text: return textheader();
    case listformat::csv: return std::string("numerator,denominator,number,error,step") + csvlineend;
    case listformat::json: break;
    }
    return "";
}

void appendlistingrow(std::string &text, listformat format, std::size_t row) {
    switch (format) {
    case listformat::text: return textrow(text, row);
    case listformat::csv: return csvrow(text, row);
    case listformat::json: return jsonrow(text, row);
    }
}

namespace {

// ---- The answers

void writeerror(const std::string &text) {
    std::string reason;
    writetostream(standardstream::error, text.data(), text.size(), reason);
}

// The answers still to come are read as the dialogue reads them: what
// follows a number in the same word stays there for the next answer.
struct answerreader {
    std::istream &input;
    bool asking;  // the input is a terminal: each question is shown first
    std::string pending;
};

void ask(question q) {
    std::string text;
    if (q == question::set) {
        for (std::size_t i = 0; i + 1 < sizeof setmenu; i += menuitemwidth) {
            std::string item(setmenu + i, menuitemwidth);
            item.erase(item.find_last_not_of(' ') + 1);
            text += item + '\n';
        }
    }
    text += q == question::number ? numberquestion : q == question::set ? setquestion : measurequestion;
    writeerror(text + '\n');
}

bool takeanswer(answerreader &in, question q, const std::optional<double> &given, double &value) {
    if (given) {
        value = *given;
        return true;
    }
    if (in.asking) ask(q);
    if (in.pending.empty() && !(in.input >> in.pending)) {
        writeerror(endofinput(q) + '\n');
        return false;
    }
    const answerread a = readanswer(q, in.pending);
    if (!a.rejection.empty()) {
        writeerror(a.rejection + '\n');
        return false;
    }
    value = a.value;
    in.pending.erase(0, a.used);
    return true;
}

// ---- The rows

enum class stop { finished, interrupted, readergone, writefailed };

struct listingrun {
    const listingoptions &options;
    clockread clock;
    std::uint64_t frequency = 0;
    std::uint64_t start = 0;
    std::uint64_t lastflush = 0;
    std::uint64_t lastprogress = 0;
    bool progressallowed = false;
    bool progressstarted = false;  // the first progress line was due
    progressline progress{};
    std::uint64_t rows = 0;
    std::string pending{};  // whole rows not written yet
    std::string reason{};   // why the rows could not be written
};

stop flushrows(listingrun &run) {
    if (run.pending.empty()) return stop::finished;
    const writestatus status = writetostream(
        standardstream::output, run.pending.data(), run.pending.size(), run.reason);
    run.pending.clear();
    switch (status) {
    case writestatus::written: break;
    case writestatus::readergone: return stop::readergone;
    case writestatus::interrupted: return stop::interrupted;
    case writestatus::failed: return stop::writefailed;
    }
    return stop::finished;
}

std::string denominatortext() {
    char text[32];
    std::snprintf(text, sizeof text, "%.0f", search.number2);
    return text;
}

void drawprogress(listingrun &run, std::uint64_t now) {
    const bool due = !run.progressstarted || now - run.lastprogress >= run.frequency / progressredrawspersecond;
    if (!run.progressallowed || now - run.start <= run.frequency / progressdelaydivisor || !due) return;
    run.lastprogress = now;
    run.progressstarted = true;
    showprogress(run.progress, "fractions: " + std::to_string(run.rows) + " rows, denominator " + denominatortext());
}

// The lists hold the newest row only: nothing reads the rows once printed,
// and an endless table would otherwise fill the memory.
void dropprintedrows() {
    search.fractionlist.clear();
    search.numberlist.clear();
    search.errorlist.clear();
    search.recordsteps.clear();
}

stop listrows(listingrun &run) {
    while (!search.flag && (run.options.allrows || run.rows < run.options.rows)) {
        if (interruptcame()) return stop::interrupted;
        getfraction();
        if (!search.fractionlist.empty()) {
            appendlistingrow(run.pending, run.options.format, 0);
            ++run.rows;
            dropprintedrows();
        }
        const std::uint64_t now = run.clock();
        if (run.pending.size() >= flushbytes || now - run.lastflush >= run.frequency / flushespersecond) {
            run.lastflush = now;
            const stop s = flushrows(run);
            if (s != stop::finished) return s;
        }
        drawprogress(run, now);
    }
    return stop::finished;
}

// The rows found are written (an interrupt included, so that a file ends
// with a whole row), the progress line goes, and the process ends.
int endrun(listingrun &run, stop why) {
    if (why == stop::finished || why == stop::interrupted) {
        const stop s = flushrows(run);
        if (s != stop::finished) why = s;
    }
    clearprogress(run.progress);
    switch (why) {
    case stop::finished: break;
    case stop::interrupted: return finishlisting(listingend::interrupted, 0);
    case stop::readergone: return finishlisting(listingend::readergone, 0);
    case stop::writefailed:
        writeerror("fractions: the rows could not be written: " + run.reason + '\n');
        return finishlisting(listingend::finished, writefailedstatus);
    }
    return finishlisting(listingend::finished, 0);
}

}  // namespace

int listing(const listingoptions &options, const givenanswers &given, std::istream &input,
            clockread clock) {
    answerreader in{input, isterminalstream(standardstream::input), {}};
    if (!takeanswer(in, question::number, given.target, search.target) ||
        !takeanswer(in, question::set, given.numtype, search.numtype) ||
        !takeanswer(in, question::measure, given.errortype, search.errortype))
        return rejectstatus;

    startlisting();
    listingrun run{options, clock};
    run.frequency = tickspersecond();
    run.start = run.lastflush = clock();
    // Rows on the same terminal would run through the line.
    run.progressallowed = isterminalstream(standardstream::error) &&
                          !isterminalstream(standardstream::output);
    run.pending = listingheader(options.format);
    return endrun(run, listrows(run));
}
