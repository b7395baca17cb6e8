#include "listing.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <ios>
#include <locale>
#include <optional>
#include <utility>

#include "answers.h"
#include "plotlisting.h"
#include "library/rows.h"
#include "memory.h"
#include "search/numbersets.h"
#include "search/resultrows.h"
#include "text/decimalfield.h"
#include "text/extended.h"

using namespace fractions::detail;

namespace {

// Rows found are written once this much has gathered, or this often: a
// reader sees them promptly, and a fast search makes few large writes.
constexpr std::size_t flushbytes = 32768;
constexpr std::uint64_t flushespersecond = 20;
// The progress line appears after 1/2 s and is redrawn four times a second.
constexpr std::uint64_t progressdelaydivisor = 2;
constexpr std::uint64_t progressredrawspersecond = 4;
constexpr int writefailedstatus = 1;
constexpr char zerologarithmic[] =
    "the logarithmic error from 0 is undefined: no fraction is a finite number of cents from 0";

// ---- The formats

constexpr std::size_t longestline = 256;   // far above the longest row of any format

char *writedigits(char *at, std::uint64_t v) { return at + writeinteger(v, at); }

char *writebytes(char *at, const char *bytes, std::size_t length) {
    std::memcpy(at, bytes, length);
    return at + length;
}

template <std::size_t n>
char *writeword(char *at, const char (&word)[n]) {
    return writebytes(at, word, n - 1);
}

// A whole number with its sign.
char *writesigned(char *at, std::int64_t v) {
    if (v < 0) *at++ = '-';
    const auto bits = static_cast<std::uint64_t>(v);
    return writedigits(at, v < 0 ? 0 - bits : bits);
}

// The fraction as the table shows it, in UTF-8; returns its end, and its
// width in characters through `characters`.
char *writefraction(char *at, const fractions::row &r, std::size_t &characters) {
    char *from = at;
    std::size_t wide = 0;  // bytes beyond the first of the signs' UTF-8 forms
    const auto part = [&](const fractions::part &p) {
        if (!p.infinite) {
            at = writesigned(at, p.integer);
            return;
        }
        if (p.integer < 0) *at++ = '-';
        at = writeword(at, "\xE2\x88\x9E");  // the infinity sign
        wide += 2;
    };
    part(r.numerator);
    at = writeword(at, "\xC3\xB7");  // the division sign
    wide += 1;
    part(r.denominator);
    characters = static_cast<std::size_t>(at - from) - wide;
    return at;
}

// A value or error field without the blanks it is filled up with.
char *writetrimmed(char *at, double x) { return at + writetrimmeddecimal(x, at); }

char *writeblanks(char *at, std::size_t count) {
    std::memset(at, ' ', count);
    return at + count;
}

// The three fields as the table shows them, in its column widths, one blank
// where the table has its vertical line; the blanks at the end are cut.
char *textrow(char *at, const fractions::row &r) {
    std::size_t characters = 0;
    at = writefraction(at, r, characters);
    at = writeblanks(at, fractionwidth - characters + 1);
    writedecimal(r.value, at);
    at = writeblanks(at + fieldwidth, 1);
    at = writetrimmed(at, r.error);
    *at++ = '\n';
    return at;
}

std::string textheader() {
    std::string text = "fraction";
    text.resize(fractionwidth + 1, ' ');
    text += "number";
    text.resize(fractionwidth + 1 + fieldwidth + 1, ' ');
    text += "error\n";
    return text;
}

char *csvpart(char *at, const fractions::part &p) {
    if (p.infinite) return p.integer < 0 ? writeword(at, "-inf") : writeword(at, "inf");
    return writesigned(at, p.integer);
}

char *jsonpart(char *at, const fractions::part &p) {
    if (p.infinite) return writeword(at, "null");
    return writesigned(at, p.integer);
}

// The texts hold digits, '.', '-', '+' and letters only: nothing that CSV
// would quote or JSON escape.
char *csvrow(char *at, const fractions::row &r) {
    at = csvpart(at, r.numerator);
    *at++ = ',';
    at = csvpart(at, r.denominator);
    *at++ = ',';
    at = writetrimmed(at, r.value);
    *at++ = ',';
    at = writetrimmed(at, r.error);
    *at++ = ',';
    at = writedigits(at, r.step);
    return writeword(at, "\r\n");  // RFC 4180
}

// The fields of a row's object after its opening brace, with the closing one.
char *jsonfields(char *at, const fractions::row &r) {
    at = writeword(at, "\"numerator\":");
    at = jsonpart(at, r.numerator);
    at = writeword(at, ",\"denominator\":");
    at = jsonpart(at, r.denominator);
    at = writeword(at, ",\"number\":\"");
    at = writetrimmed(at, r.value);
    at = writeword(at, "\",\"error\":\"");
    at = writetrimmed(at, r.error);
    at = writeword(at, "\",\"step\":");
    at = writedigits(at, r.step);
    return writeword(at, "}\n");
}

char *jsonrow(char *at, const fractions::row &r) {
    *at++ = '{';
    return jsonfields(at, r);
}

char *rowline(char *at, listformat format, const fractions::row &r) {
    switch (format) {
    case listformat::text: return textrow(at, r);
    case listformat::csv: return csvrow(at, r);
    case listformat::json: return jsonrow(at, r);
    case listformat::scl:  // a scale's file and a plot have no line a row
    case listformat::svg: break;
    }
    return at;
}

}  // namespace

std::string listingheader(listformat format) {
    switch (format) {
    case listformat::text: return textheader();
    case listformat::csv: return "numerator,denominator,number,error,step\r\n";
    case listformat::json:
    case listformat::scl:
    case listformat::svg: break;
    }
    return "";
}

void appendlistingrow(std::string &text, listformat format, const fractions::row &row) {
    char line[longestline];
    text.append(line, static_cast<std::size_t>(rowline(line, format, row) - line));
}

namespace {

// ---- A scale's formats

// The pitch texts hold digits, signs, '.', '/', '\\', '<' and '>' only: CSV
// quotes none of them, JSON escapes the backslash.
std::string jsontext(const std::string &text) {
    std::string escaped;
    for (const char c : text) {
        if (c == '\\') escaped += '\\';
        escaped += c;
    }
    return escaped;
}

std::string trimmedtext(double x) {
    char field[fieldwidth];
    return std::string(field, writetrimmeddecimal(x, field));
}

std::string scaleheader(listformat format) {
    if (format == listformat::csv) return "degree,pitch," + listingheader(format);
    return listingheader(format);
}

std::string degreetext(std::uint64_t degree, std::uint64_t degrees) {
    return "degree " + std::to_string(degree) + " of " + std::to_string(degrees);
}

// The line a degree's rows follow in the text listing.
void appenddegree(std::string &text, const std::string &degree, const scalepitch &p) {
    text += degree + ": " + p.text + ", number " + trimmedtext(p.value) + '\n';
}

// What each row of a degree begins with: csv and json name the degree and
// its pitch. Made once a degree.
std::string scalerowprefix(listformat format, std::uint64_t degree, const scalepitch &p) {
    switch (format) {
    case listformat::csv: return std::to_string(degree) + ',' + p.text + ',';
    case listformat::json: return "{\"degree\":" + std::to_string(degree) + ",\"pitch\":\"" + jsontext(p.text) + "\",";
    case listformat::text:
    case listformat::scl:
    case listformat::svg: break;
    }
    return "";
}

void appendscalerow(std::string &text, listformat format, const std::string &prefix, const fractions::row &row) {
    char line[longestline];
    char *end = format == listformat::json ? jsonfields(line, row) : rowline(line, format, row);
    text += prefix;
    text.append(line, static_cast<std::size_t>(end - line));
}

// ---- The answers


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

// The next word of the input, as >> takes one, but no more of it than one
// character past the longest answer: a longer one is refused as soon as that
// much of it has come, however much more follows.
bool takeword(std::istream &input, std::string &word) {
    word.clear();
    const std::istream::sentry started(input);  // past the blanks before it
    if (!started) return false;
    const auto &kinds = std::use_facet<std::ctype<char>>(input.getloc());
    std::streambuf &bytes = *input.rdbuf();
    for (auto c = bytes.sgetc();; c = bytes.snextc()) {
        if (std::char_traits<char>::eq_int_type(c, std::char_traits<char>::eof())) {
            input.setstate(std::ios::eofbit);
            break;
        }
        const char character = std::char_traits<char>::to_char_type(c);
        if (kinds.is(std::ctype_base::space, character)) break;
        word += character;
        if (word.size() > longestanswer) {
            bytes.sbumpc();  // taken, with nothing more waited for
            break;
        }
    }
    return true;
}

bool takeanswer(answerreader &in, question q, const std::optional<double> &given, double &value) {
    if (given) {
        value = *given;
        return true;
    }
    if (in.asking) ask(q);
    if (in.pending.empty() && !takeword(in.input, in.pending)) {
        writemessage(endofinput(q));
        return false;
    }
    if (in.pending.size() > longestanswer) {
        writemessage(rejection(q, in.pending) + ": " + toolonganswer);
        return false;
    }
    const answerread a = readanswer(q, in.pending);
    if (!a.rejection.empty()) {
        writemessage(a.rejection);
        return false;
    }
    value = a.value;
    in.pending.erase(0, a.used);
    return true;
}

// ---- The rows

enum class stop { finished, interrupted, readergone, writefailed, faulted };

// A listing's run: the search being listed (for a scale, each degree's in
// turn), the rows gathered and not yet written, and the timing of the
// writes and of the progress line, which go on from one degree to the next.
struct listingrun {
    const listingoptions &options;
    clockread clock;
    rowbounds bounds = listingbounds(options);
    fractions::search *search = nullptr;
    numberset searched = numberset::allintegers;  // its set, as the search layer holds it (memory.h)
    const scale *listed = nullptr;  // the scale, with the degree (from 1) being listed and its pitch
    std::uint64_t degree = 0;
    scalepitch pitch{};
    std::string rowprefix{};  // what each row of the degree begins with
    std::uint64_t frequency = 0;
    std::uint64_t start = 0;
    std::uint64_t lastflush = 0;
    std::uint64_t lastprogress = 0;
    bool progressallowed = false;
    bool progressstarted = false;  // the first progress line was due
    progressline progress{};
    std::uint64_t rows = 0;                // of the search being listed
    std::optional<fractions::row> last{};  // the last of them
    plotrows plot{};        // with --format svg, the rows for the plot at the end
    std::string pending{};  // whole rows not written yet
    std::string reason{};   // why the rows could not be written, or the scale not listed whole
    const extendedmode mode{};  // the rows' texts are made in the modes of the digits, held for the run
};

// The listing's signals taken, the clock started, the header pending.
void beginrun(listingrun &run, std::string header) {
    startlisting();
    run.pending = std::move(header);
    run.frequency = tickspersecond();
    run.start = run.lastflush = run.clock();
    // Rows on the same terminal would run through the line.
    run.progressallowed = isterminalstream(standardstream::error) &&
                          !isterminalstream(standardstream::output);
}

stop flushrows(listingrun &run) {
    if (run.pending.empty()) return stop::finished;
    // A scale's file is written whole or not at all.
    const keepwritten keep = run.options.format == listformat::scl ? keepwritten::nothing : keepwritten::lines;
    const writestatus status =
        writetostream(standardstream::output, run.pending.data(), run.pending.size(), run.reason, keep);
    run.pending.clear();
    switch (status) {
    case writestatus::written: break;
    case writestatus::readergone: return stop::readergone;
    case writestatus::interrupted: return stop::interrupted;
    case writestatus::failed: return stop::writefailed;
    }
    return stop::finished;
}

std::string denominatortext(const fractions::search &search) {
    char text[32];
    std::snprintf(text, sizeof text, "%.0f", search.denominator());
    return text;
}

std::string degreetext(const listingrun &run) { return degreetext(run.degree, degreesof(*run.listed)); }

void drawprogress(listingrun &run, std::uint64_t now) {
    const bool due = !run.progressstarted || now - run.lastprogress >= run.frequency / progressredrawspersecond;
    if (!run.progressallowed || now - run.start <= run.frequency / progressdelaydivisor || !due) return;
    run.lastprogress = now;
    run.progressstarted = true;
    std::string text = std::to_string(run.rows) + " rows, denominator " + denominatortext(*run.search);
    if (run.listed) text = degreetext(run) + ": " + text;
    showprogress(run.progress, programmessage(text));
}

void appendrow(listingrun &run, const fractions::row &r) {
    if (run.options.format == listformat::svg) return keepforplot(run.plot, r);
    if (!run.listed) return appendlistingrow(run.pending, run.options.format, r);
    appendscalerow(run.pending, run.options.format, run.rowprefix, r);
}

// Each row is written out as it comes and kept nowhere: an endless table
// must not fill the memory.
stop takerows(listingrun &run) {
    for (bool more = true; more && !run.search->ended();) {
        if (interruptcame()) return stop::interrupted;
        if (const std::optional<fractions::row> r = searchcall(run.searched, [&] { return run.search->next(); })) {
            const rowplace place = placeofrow(run.bounds, *r, run.rows);
            if (place == rowplace::beyond) return stop::finished;
            appendrow(run, *r);
            run.last = r;
            ++run.rows;
            more = place == rowplace::inside;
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

// A failure to get memory (for the set's tables, made as the search needs
// them, or for anything else) ends the listing with its line.
stop listrows(listingrun &run) {
    try {
        return takerows(run);
    } catch (const std::bad_alloc &failure) {
        run.reason = memorymessage(failure);
        return stop::faulted;
    }
}

// The search opened for the number, or the line that says there is not
// memory enough for its set's tables.
std::optional<fractions::search> searchof(const listingrun &run, double number, const fractions::numberset &set,
                                          fractions::measure m, std::string &reason) {
    try {
        return searchcall(run.searched, [&] { return fractions::search(number, set, m); });
    } catch (const std::bad_alloc &failure) {
        reason = memorymessage(failure);
        return std::nullopt;
    }
}

// The rows found are written (an interrupt or a fault included, so that a
// file ends with a whole row), the progress line goes, and the process ends.
int endrun(listingrun &run, stop why) {
    if (why == stop::finished || why == stop::interrupted || why == stop::faulted) {
        const stop s = flushrows(run);
        if (s != stop::finished) why = s;
    }
    clearprogress(run.progress);
    switch (why) {
    case stop::finished: break;
    case stop::interrupted: return finishlisting(listingend::interrupted, 0);
    case stop::readergone: return finishlisting(listingend::readergone, 0);
    case stop::writefailed:
        writemessage(std::string("the ") + (run.options.format == listformat::scl ? "scale file" : "rows") +
                     " could not be written: " + run.reason);
        return finishlisting(listingend::finished, writefailedstatus);
    case stop::faulted:
        writemessage(run.reason);
        return finishlisting(listingend::finished, rejectstatus);
    }
    return finishlisting(listingend::finished, 0);
}

// ---- The set and the measure

// A set named on the command line takes the place of its question.
bool takesetandmeasure(answerreader &in, const givenanswers &given, double &numtype, double &errortype) {
    return (!given.namedset.empty() || takeanswer(in, question::set, given.numtype, numtype)) &&
           takeanswer(in, question::measure, given.errortype, errortype);
}

// A measure code that passed: 0 or 1.
fractions::measure chosenmeasure(double errortype) { return publicmeasure(*measureofcode(errortype)); }

// ---- A scale's file

// The degree's last row as a ratio of the scale: a fraction above 0 with
// finite parts (no negative one comes, the pitches being above 0), or why
// there is none.
bool takeratio(listingrun &run, std::vector<scaleratio> &ratios) {
    const std::optional<fractions::row> &r = run.last;
    if (r && !r->numerator.infinite && !r->denominator.infinite && r->numerator.integer > 0 &&
        r->denominator.integer > 0) {
        ratios.push_back({static_cast<std::uint64_t>(r->numerator.integer),
                          static_cast<std::uint64_t>(r->denominator.integer)});
        return true;
    }
    run.reason = degreetext(run) + " (" + run.pitch.text + ") has no ratio for the scale: " +
                 (r ? "its last row is " + fractions::texts(*r).fraction : std::string("no row was listed"));
    return false;
}

std::string boundstext(const rowbounds &bounds) {
    std::string text = "--rows " + (bounds.rows ? std::to_string(*bounds.rows) : std::string("all"));
    if (bounds.maxdenominator) text += " --max-denominator " + std::to_string(*bounds.maxdenominator);
    if (bounds.within) text += " --within " + trimmedtext(*bounds.within);
    return text;
}

std::vector<std::string> madefrom(const listingrun &run, const fractions::numberset &set, double errortype) {
    return {"Made by fractions from " + run.listed->origin,
            std::string("each degree's last row: ") + set.label() + ", " + measurelabel(*measureofcode(errortype)) +
                " error, " + boundstext(run.bounds)};
}

}  // namespace

rowbounds listingbounds(const listingoptions &options) {
    const bool bounded = options.maxdenominator || options.within;
    const bool counted = !options.allrows && (options.rowsgiven || !bounded);
    return {counted ? std::optional<std::uint64_t>(options.rows) : std::nullopt, options.maxdenominator,
            options.within};
}

rowbounds tablebounds(const listingoptions &options) {
    const bool counted = options.rowsgiven && !options.allrows;
    return {counted ? std::optional<std::uint64_t>(options.rows) : std::nullopt, options.maxdenominator,
            options.within};
}

int listing(const listingoptions &options, const givenanswers &given, std::istream &input,
            clockread clock) {
    answerreader in{input, isterminalstream(standardstream::input), {}};
    double target = 0.0, numtype = 0.0, errortype = 0.0;
    if (!takeanswer(in, question::number, given.target, target) || !takesetandmeasure(in, given, numtype, errortype))
        return rejectstatus;

    // No fraction is a finite number of cents from 0: there is no row to list.
    const fractions::measure m = chosenmeasure(errortype);
    if (target == 0 && m == fractions::measure::logarithmic) {
        writemessage(zerologarithmic);
        return rejectstatus;
    }
    listingrun run{options, clock};
    run.searched = searchedset(given, numtype);
    std::optional<fractions::search> search = searchof(run, target, chosenset(given, numtype), m, run.reason);
    if (!search) {
        writemessage(run.reason);
        return rejectstatus;
    }
    run.search = &*search;
    beginrun(run, listingheader(options.format));
    const stop why = listrows(run);
    // The plot is written whole, once its rows are all there.
    if (why == stop::finished && options.format == listformat::svg) appendplot(run.pending, run.plot, *search);
    return endrun(run, why);
}

int listscale(const listingoptions &options, const scale &s, const givenanswers &given, std::istream &input,
              clockread clock) {
    answerreader in{input, isterminalstream(standardstream::input), {}};
    double numtype = 0.0, errortype = 0.0;
    if (!takesetandmeasure(in, given, numtype, errortype)) return rejectstatus;

    const fractions::numberset set = chosenset(given, numtype);
    const fractions::measure m = chosenmeasure(errortype);
    listingrun run{options, clock};
    run.listed = &s;
    run.searched = searchedset(given, numtype);
    beginrun(run, scaleheader(options.format));
    const bool writesfile = options.format == listformat::scl;
    std::vector<scaleratio> ratios;
    for (run.degree = 1; run.degree <= degreesof(s); ++run.degree) {
        std::string reason;
        if (!pitchof(s, run.degree, run.pitch, reason)) {
            run.reason = degreetext(run) + " (" + run.pitch.text + "): " + reason;
            return endrun(run, stop::faulted);
        }
        std::optional<fractions::search> search = searchof(run, run.pitch.value, set, m, run.reason);
        if (!search) return endrun(run, stop::faulted);
        run.search = &*search;
        run.rows = 0;
        run.last.reset();
        run.rowprefix = scalerowprefix(options.format, run.degree, run.pitch);
        if (options.format == listformat::text) appenddegree(run.pending, degreetext(run), run.pitch);
        const stop why = listrows(run);
        if (why != stop::finished) return endrun(run, why);
        if (writesfile && !takeratio(run, ratios)) return endrun(run, stop::faulted);
    }
    // The file is written whole, once every degree has its ratio.
    if (writesfile) run.pending = scalefile(madefrom(run, set, errortype), s.description, ratios);
    return endrun(run, stop::finished);
}
