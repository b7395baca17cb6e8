#include "listing.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <ios>
#include <locale>
#include <optional>
#include <stdexcept>
#include <utility>

#include "answers.h"
#include "memory.h"
#include "plotlisting.h"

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

fractions::lineformat lineformatof(listformat format) {
    switch (format) {
    case listformat::csv: return fractions::lineformat::csv;
    case listformat::json: return fractions::lineformat::json;
    case listformat::text:
    case listformat::scl:
    case listformat::svg: break;
    }
    return fractions::lineformat::text;
}

std::string degreetext(std::uint64_t degree, std::uint64_t degrees) {
    return "degree " + std::to_string(degree) + " of " + std::to_string(degrees);
}

// ---- The answers


// The answers still to come are read as the dialogue reads them: what
// follows a number in the same word stays there for the next answer.
struct answerreader {
    std::istream &input;
    bool asking;  // the input is a terminal: each question is shown first
    std::string pending;
};

void ask(fractions::question q) {
    using fractions::question;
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
        if (word.size() > fractions::longestanswer) {
            bytes.sbumpc();  // taken, with nothing more waited for
            break;
        }
    }
    return true;
}

// The next answer, the number or a code that passed its question.
bool takeanswer(answerreader &in, fractions::question q, double &value) {
    if (in.asking) ask(q);
    if (in.pending.empty() && !takeword(in.input, in.pending)) {
        writemessage(fractions::endofinput(q));
        return false;
    }
    const fractions::answer a = fractions::readanswer(q, in.pending);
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
    fractions::options bounds = listingbounds(options);  // each search's, which ends at them
    fractions::lineformat format = lineformatof(options.format);
    fractions::search *search = nullptr;
    const fractions::scale *listed = nullptr;  // the scale, with the degree (from 1) being listed and its pitch
    std::uint64_t degree = 0;
    fractions::pitch pitch{};
    std::string rowprefix{};  // what each row of the degree begins with (fractions::degreeprefix)
    std::string line{};       // room for a row's line, after the prefix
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
    std::snprintf(text, sizeof text, "%.0f", search.reacheddenominator());
    return text;
}

std::string degreetext(const listingrun &run) { return degreetext(run.degree, run.listed->degrees()); }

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
    if (run.options.format == listformat::scl) return;  // a scale's file has no line a row
    run.line.resize(run.rowprefix.size() + fractions::longestline);
    run.pending.append(run.line.data(), fractions::writeline(r, run.format, run.line.data(), run.rowprefix));
}

// Each row is written out as it comes and kept nowhere: an endless table
// must not fill the memory. The search ends at the bounds it is opened with.
stop takerows(listingrun &run) {
    while (!run.search->ended()) {
        if (interruptcame()) return stop::interrupted;
        if (const std::optional<fractions::row> r = run.search->next()) {
            appendrow(run, *r);
            run.last = r;
            ++run.rows;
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
        return fractions::search(number, set, m, run.bounds);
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

// The answers given take the place of their questions; the others are read.
struct setandmeasure {
    fractions::numberset set = fractions::numberset::all();
    fractions::measure measure = fractions::measure::linear;
};

bool takesetandmeasure(answerreader &in, const givenanswers &given, setandmeasure &chosen) {
    double code = 0.0;
    if (given.set) chosen.set = *given.set;
    else if (takeanswer(in, fractions::question::set, code)) chosen.set = *fractions::setofcode(code);
    else return false;
    if (given.measure) chosen.measure = *given.measure;
    else if (takeanswer(in, fractions::question::measure, code)) chosen.measure = *fractions::measureofcode(code);
    else return false;
    return true;
}

// ---- A scale's file

// The degree's last row as a ratio of the scale: a fraction above 0 with
// finite parts (no negative one comes, the pitches being above 0), or why
// there is none.
bool takeratio(listingrun &run, std::vector<fractions::ratio> &ratios) {
    const std::optional<fractions::row> &r = run.last;
    if (const std::optional<fractions::ratio> ratio = r ? fractions::ratioof(*r) : std::nullopt) {
        ratios.push_back(*ratio);
        return true;
    }
    run.reason = fractions::noratio(run.degree, run.listed->degrees(), run.pitch, r ? &*r : nullptr);
    return false;
}

}  // namespace

fractions::options listingbounds(const listingoptions &options) {
    fractions::options bounds = options.given;
    if (!options.rowsgiven && !bounds.maxdenominator && !bounds.within) bounds.rows = pagerows;
    return bounds;
}

fractions::options tablebounds(const listingoptions &options) { return options.given; }

int listing(const listingoptions &options, const givenanswers &given, std::istream &input,
            clockread clock) {
    answerreader in{input, isterminalstream(standardstream::input), {}};
    double target = 0.0;
    setandmeasure chosen;
    if (given.target) target = *given.target;
    else if (!takeanswer(in, fractions::question::number, target)) return rejectstatus;
    if (!takesetandmeasure(in, given, chosen)) return rejectstatus;

    // No fraction is a finite number of cents from 0: there is no row to list.
    if (target == 0 && chosen.measure == fractions::measure::logarithmic) {
        writemessage(zerologarithmic);
        return rejectstatus;
    }
    listingrun run{options, clock};
    std::optional<fractions::search> search = searchof(run, target, chosen.set, chosen.measure, run.reason);
    if (!search) {
        writemessage(run.reason);
        return rejectstatus;
    }
    run.search = &*search;
    // A plot has no header: it is written whole, once its rows are all there.
    const bool plot = options.format == listformat::svg;
    beginrun(run, plot ? "" : fractions::header(run.format));
    const stop why = listrows(run);
    if (why == stop::finished && plot) appendplot(run.pending, run.plot, *search);
    return endrun(run, why);
}

int listscale(const listingoptions &options, const fractions::scale &s, const std::string &origin,
              const givenanswers &given, std::istream &input, clockread clock) {
    answerreader in{input, isterminalstream(standardstream::input), {}};
    setandmeasure chosen;
    if (!takesetandmeasure(in, given, chosen)) return rejectstatus;

    listingrun run{options, clock};
    run.listed = &s;
    const bool text = options.format == listformat::text, writesfile = options.format == listformat::scl;
    beginrun(run, writesfile ? "" : fractions::scaleheader(run.format));
    std::vector<fractions::ratio> ratios;
    for (run.degree = 1; run.degree <= s.degrees(); ++run.degree) {
        try {
            run.pitch = s.degree(run.degree);
        } catch (const std::invalid_argument &e) {
            run.reason = e.what();
            return endrun(run, stop::faulted);
        }
        std::optional<fractions::search> search = searchof(run, run.pitch.number, chosen.set, chosen.measure,
                                                            run.reason);
        if (!search) return endrun(run, stop::faulted);
        run.search = &*search;
        run.rows = 0;
        run.last.reset();
        run.rowprefix = fractions::degreeprefix(run.format, run.degree, run.pitch);
        if (text) run.pending += fractions::degreeline(run.degree, s.degrees(), run.pitch);
        const stop why = listrows(run);
        if (why != stop::finished) return endrun(run, why);
        if (writesfile && !takeratio(run, ratios)) return endrun(run, stop::faulted);
    }
    // The file is written whole, once every degree has its ratio.
    if (writesfile)
        run.pending = fractions::scalefile(fractions::scalecomments(origin, chosen.set, chosen.measure, run.bounds),
                                           s.description(), ratios);
    return endrun(run, stop::finished);
}
