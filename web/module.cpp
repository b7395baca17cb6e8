// The page's side of the library, compiled to WebAssembly: a table's search
// and the rows it has found, driven by the page's worker (worker.js) in
// slices of time, and handed over as text. Every text is made here, by the
// library's writers, so that the page shows the digits the program prints.
#include <emscripten/emscripten.h>

#include <fractions/fractions.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace {

// One question's table: its search, which ends at the bounds it is opened
// with, and the rows found so far.
struct table {
    std::optional<fractions::search> search;
    std::vector<fractions::row> rows;
    bool ended = false;  // no row will come: the search has ended, by itself or at a bound
    std::string text;    // the last text handed to the page (a message where the question was bad)
};

// The bounds' texts as the command line reads its options' values, "" for
// one not given; a bad one throws std::invalid_argument with the command
// line's message. As the listing takes them, without --rows and without a
// bound, a page of rows.
constexpr std::uint64_t listingrows = 25;

fractions::options readbounds(const char *rows, const char *maxdenominator, const char *within, bool listing) {
    fractions::options o;
    const struct {
        const char *name, *text;
    } given[] = {{"rows", rows}, {"max-denominator", maxdenominator}, {"within", within}};
    for (const auto &g : given) {
        if (*g.text == '\0') continue;
        try {
            o.read(g.name, g.text);
        } catch (const fractions::optionerror &e) {
            throw std::invalid_argument("--" + e.option() + ": " + e.rule());
        }
    }
    if (listing && *rows == '\0' && !o.maxdenominator && !o.within) o.rows = listingrows;
    return o;
}

// Rows are found between two readings of the clock: a row takes well under
// a microsecond, a reading about as long.
constexpr int rowsperreading = 16;

void findone(table &t) {
    if (const std::optional<fractions::row> r = t.search->next()) t.rows.push_back(*r);
    t.ended = t.search->ended();
}

// A part as the listing writes it: the integer, or the sign of an infinite one.
void appendpart(std::string &text, const fractions::part &p) {
    if (p.infinite) text += p.integer < 0 ? "-inf" : "inf";
    else text += std::to_string(p.integer);
}

}  // namespace

extern "C" {

// Opens the table of a question, its answers and bounds as the command line
// takes them ("" for a bound not given). A bad question leaves no search and
// its message as the text.
EMSCRIPTEN_KEEPALIVE table *opentable(const char *number, const char *set, const char *measure, const char *rows,
                                      const char *maxdenominator, const char *within) {
    auto *t = new table;
    try {
        t->search.emplace(number, set, measure, readbounds(rows, maxdenominator, within, false));
    } catch (const std::invalid_argument &e) {
        t->search.reset();
        t->text = e.what();
    }
    return t;
}

EMSCRIPTEN_KEEPALIVE void closetable(table *t) { delete t; }

// The message of a bad question, or "".
EMSCRIPTEN_KEEPALIVE const char *tablemessage(table *t) { return t->search ? "" : t->text.c_str(); }

// Finds rows until `upto` are held, the rows end, or `milliseconds` have
// passed; returns the number of rows held.
EMSCRIPTEN_KEEPALIVE int findrows(table *t, int upto, double milliseconds) {
    const double until = emscripten_get_now() + milliseconds;
    while (!t->ended && t->rows.size() < static_cast<std::size_t>(upto)) {
        for (int i = 0; i < rowsperreading && !t->ended && t->rows.size() < static_cast<std::size_t>(upto); ++i)
            findone(*t);
        if (emscripten_get_now() >= until) break;
    }
    return static_cast<int>(t->rows.size());
}

EMSCRIPTEN_KEEPALIVE int tableended(table *t) { return t->ended; }

// How far the walk has come: the denominator it has reached.
EMSCRIPTEN_KEEPALIVE double tablereached(table *t) { return t->search->reacheddenominator(); }

// Rows from `first` (from 0) up to `end`, one a line, each as its texts
// (fraction, number, error) and numbers (numerator, denominator, step),
// separated by tabs.
EMSCRIPTEN_KEEPALIVE const char *tablerows(table *t, int first, int end) {
    t->text.clear();
    for (int i = first; i < end; ++i) {
        const fractions::row &r = t->rows[static_cast<std::size_t>(i)];
        const fractions::rowtexts texts = fractions::texts(r);
        t->text += texts.fraction + '\t' + texts.number + '\t' + texts.error + '\t';
        appendpart(t->text, r.numerator);
        t->text += '\t';
        appendpart(t->text, r.denominator);
        t->text += '\t' + std::to_string(r.step) + '\n';
    }
    return t->text.c_str();
}

// The status line under the table: the number, the set and the measure.
EMSCRIPTEN_KEEPALIVE const char *tablestatus(table *t) {
    const fractions::search &s = *t->search;
    t->text = fractions::statusline(s.number(), s.set(), s.errormeasure());
    return t->text.c_str();
}

// The plot of the first `count` rows, as the listing's --format svg writes it.
EMSCRIPTEN_KEEPALIVE const char *tableplot(table *t, int count) {
    t->text.clear();
    const fractions::search &s = *t->search;
    fractions::writeplot(t->text, t->rows.data(), static_cast<std::size_t>(count), s.number(), s.set(),
                         s.errormeasure());
    return t->text.c_str();
}

}  // extern "C"

namespace {

// A scale's listing: the scale, its set, measure and bounds, and the tables
// of the degrees listed so far, in order.
struct scalejob {
    std::optional<fractions::scale> listed;
    std::string origin;  // what the scale was made from: the file's name quoted, or --edo N
    std::optional<fractions::numberset> set;
    fractions::measure measure = fractions::measure::linear;
    std::string measuretext;
    fractions::options bounds;
    std::vector<std::unique_ptr<table>> degrees;
    std::string text;  // the last text handed out, or the message where the scale or its question was bad
};

// The degrees' lines in csv or json, as the listing writes them.
std::string degreelines(const scalejob &job, fractions::lineformat f) {
    std::string text = fractions::scaleheader(f);
    for (std::size_t d = 1; d <= job.degrees.size(); ++d) {
        const std::string prefix = fractions::degreeprefix(f, d, job.listed->degree(d));
        std::string line(prefix.size() + fractions::longestline, '\0');
        for (const fractions::row &r : job.degrees[d - 1]->rows)
            text.append(line.data(), fractions::writeline(r, f, line.data(), prefix));
    }
    return text;
}

// The Scala file of each degree's last row, or why a degree has none.
std::string degreesfile(const scalejob &job) {
    std::vector<fractions::ratio> ratios;
    for (std::size_t d = 1; d <= job.degrees.size(); ++d) {
        const std::vector<fractions::row> &rows = job.degrees[d - 1]->rows;
        const std::optional<fractions::ratio> ratio = rows.empty() ? std::nullopt : fractions::ratioof(rows.back());
        if (!ratio)
            return fractions::noratio(d, job.degrees.size(), job.listed->degree(d), rows.empty() ? nullptr : &rows.back());
        ratios.push_back(*ratio);
    }
    return fractions::scalefile(fractions::scalecomments(job.origin, *job.set, job.measure, job.bounds),
                                job.listed->description(), ratios);
}

std::string scaletexts(const scalejob &job, std::string_view format) {
    if (format == "scl") return degreesfile(job);
    return degreelines(job, format == "csv" ? fractions::lineformat::csv : fractions::lineformat::json);
}

}  // namespace

extern "C" {

// Opens a scale from the text of a Scala file named `name`, or as the equal
// division `edo` where it is not "", for the set, measure and bounds given
// as the listing takes them.
EMSCRIPTEN_KEEPALIVE scalejob *openscale(const char *text, const char *name, const char *edo, const char *set,
                                         const char *measure, const char *rows, const char *maxdenominator,
                                         const char *within) {
    auto *job = new scalejob;
    try {
        job->bounds = readbounds(rows, maxdenominator, within, true);
        job->set = fractions::numberset::read(set);
        job->measure = fractions::readmeasure(measure);
        job->measuretext = measure;
    } catch (const std::invalid_argument &e) {
        job->text = e.what();
        return job;
    }
    try {
        if (*edo != '\0') {
            job->listed = fractions::scale::edo(edo);
            job->origin = std::string("--edo ") + edo;
        } else {
            job->listed = fractions::scale::read(text, name);
            job->origin = fractions::quoted(name);
        }
    } catch (const fractions::optionerror &e) {
        job->text = "--" + e.option() + ": " + e.rule();
    } catch (const std::invalid_argument &e) {
        job->text = e.what();
    }
    return job;
}

EMSCRIPTEN_KEEPALIVE void closescale(scalejob *job) { delete job; }

EMSCRIPTEN_KEEPALIVE const char *scalemessage(scalejob *job) { return job->text.c_str(); }

EMSCRIPTEN_KEEPALIVE int scaledegrees(scalejob *job) { return static_cast<int>(job->listed->degrees()); }

// The table of a degree (from 1) with the scale's bounds; the page's worker
// fills it, then hands it back with keepdegree.
EMSCRIPTEN_KEEPALIVE table *opendegree(scalejob *job, int degree) {
    auto *t = new table;
    try {
        t->search.emplace(job->listed->degree(static_cast<std::uint64_t>(degree)).number, *job->set, job->measure,
                          job->bounds);
    } catch (const std::invalid_argument &e) {
        t->text = e.what();
    }
    return t;
}

EMSCRIPTEN_KEEPALIVE void keepdegree(scalejob *job, table *t) { job->degrees.emplace_back(t); }

// A degree's pitch as written and the number it was rounded to, on one line.
EMSCRIPTEN_KEEPALIVE const char *degreepitch(scalejob *job, int degree) {
    const fractions::pitch pitch = job->listed->degree(static_cast<std::uint64_t>(degree));
    char number[fractions::fieldwidth];
    job->text = pitch.text + '\t' + std::string(number, fractions::writedecimal(pitch.number, number)) + '\n';
    return job->text.c_str();
}

// The degrees' rows as the listing writes them in the format named (csv,
// json or scl); for scl, where a degree has no ratio, the message instead
// (a file begins with "!").
EMSCRIPTEN_KEEPALIVE const char *scalelisting(scalejob *job, const char *format) {
    job->text = scaletexts(*job, format);
    return job->text.c_str();
}

}  // extern "C"
