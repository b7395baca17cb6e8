#include <fractions/fractions.h>

#include <cmath>
#include <stdexcept>

#include "library/arguments.h"
#include "library/options.h"
#include "library/rows.h"
#include "search/fastsearch.h"
#include "search/fractionsearch.h"
#include "search/measure.h"
#include "number/numberreader.h"
#include "number/reasons.h"
#include "search/numbersets.h"
#include "search/smoothratios.h"
#include "text/extended.h"
#include "text/quoting.h"
#include "text/reading.h"

namespace fractions {

const char *const version = FRACTIONS_VERSION;

namespace detail {

// The inner set of a public one, and back.
struct setaccess {
    static numberset inner(const fractions::numberset &s) { return static_cast<numberset>(s.id); }
    static fractions::numberset outer(numberset s) { return fractions::numberset(static_cast<int>(s)); }
};

namespace {

[[noreturn]] void reject(const std::string &message) { throw std::invalid_argument(message); }

double readtext(question q, std::string_view text) {
    const answerread a = readargument(q, std::string(text));
    if (!a.rejection.empty()) reject(a.rejection);
    return a.value;
}

fractions::numberset named(const std::optional<numberset> &set, const std::string &rejected) {
    if (!set) reject(rejected);
    return setaccess::outer(*set);
}

// A search is opened for a finite number alone: the walk of a NaN or an
// infinity has no end.
void checkarguments(double number, const options &o) {
    if (!std::isfinite(number)) reject(nonfinite(number));
    checkoptions(o);
}

// A call of the search (its opening, its next row), which makes the set's
// table and ratios when the set is first searched: a failure to get memory
// there is the set's, and says what they need.
template <class call>
auto setcall(numberset set, call c) -> decltype(c()) {
    try {
        return c();
    } catch (const std::bad_alloc &) {
        constexpr std::uint64_t megabyte = 1000000;
        const std::uint64_t bytes = setbytes(set);
        if (bytes == 0) throw;
        char label[setlabelwidth];
        throw memoryerror("not enough memory for the set " + std::string(label, writesetlabel(set, label)) + ": " +
                          std::to_string((bytes + megabyte - 1) / megabyte) + " MB needed");
    }
}

searchstate opened(double number, fractions::numberset set, measure m, const options &o) {
    checkarguments(number, o);
    const extendedmode mode;
    const numberset inner = setaccess::inner(set);
    return setcall(inner, [&] { return opensearch(number, inner, kindof(m)); });
}

}  // namespace

}  // namespace detail

using detail::setaccess;

const char *label(measure m) { return detail::measurelabel(detail::kindof(m)); }

numberset numberset::all() { return numberset(0); }

numberset numberset::fromcode(int code) {
    const std::optional<detail::numberset> set = detail::setofcode(code);
    if (!set) detail::reject(detail::rejection(detail::question::set, std::to_string(code)));
    return setaccess::outer(*set);
}

numberset numberset::limit(int prime) {
    std::string rejected;
    const std::optional<detail::numberset> set = detail::limitset(prime, rejected);
    return detail::named(set, rejected);
}

numberset numberset::subgroup(const std::vector<int> &primes) {
    std::string rejected;
    const std::optional<detail::numberset> set = detail::subgroupset(primes, rejected);
    return detail::named(set, rejected);
}

numberset numberset::read(std::string_view text) {
    const detail::setargument a = detail::readsetargument(std::string(text));
    if (!a.rejection.empty()) detail::reject(a.rejection);
    return setaccess::outer(a.named ? *a.named : *detail::setofcode(*a.code));
}

std::string numberset::label() const {
    char label[detail::setlabelwidth];
    return std::string(label, detail::writesetlabel(setaccess::inner(*this), label));
}

double readnumber(std::string_view text) { return detail::readtext(detail::question::number, text); }

measure readmeasure(std::string_view text) {
    return detail::publicmeasure(*detail::measureofcode(detail::readtext(detail::question::measure, text)));
}

std::string shown(std::string_view text, std::size_t longest) { return detail::showntext(text, longest); }

std::string quoted(std::string_view text) { return detail::quotedtext(text); }

static_assert(longestanswer == detail::longestexpression, "an answer as long as an expression");
static_assert(std::string_view(blanks) == detail::blanks && longestquoted == detail::longestquoted,
              "the public constants are the layers' own");

answer readanswer(question q, std::string_view text) {
    const auto inner = static_cast<detail::question>(q);
    if (text.size() > longestanswer)
        return {0.0, 0, detail::rejection(inner, std::string(text)) + ": " + detail::reasons::toolong};
    const detail::answerread a = detail::readanswer(inner, std::string(text));
    return {a.value, a.used, a.rejection};
}

std::string endofinput(question q) { return detail::endofinput(static_cast<detail::question>(q)); }

std::optional<numberset> setofcode(double code) {
    const std::optional<detail::numberset> set = detail::setofcode(code);
    if (!set) return std::nullopt;
    return setaccess::outer(*set);
}

std::optional<measure> measureofcode(double code) {
    const std::optional<detail::measurekind> kind = detail::measureofcode(code);
    if (!kind) return std::nullopt;
    return detail::publicmeasure(*kind);
}

// The walk, the options that bound it, and what they have seen of it.
struct search::state {
    detail::searchstate walk;
    options bounds;
    std::uint64_t rows = 0;
    bool bounded = false;  // an option has ended the rows
};

// Made in place: the state holds the fast search's memo, some 100 KB.
search::search(double number, numberset set, measure m, const options &o)
    : walk(new state{detail::opened(number, set, m, o), o}) {}

search::search(std::string_view number, std::string_view set, std::string_view measure, const options &o)
    : search(readnumber(number), numberset::read(set), readmeasure(measure), o) {}

search::search(search &&) noexcept = default;
search &search::operator=(search &&) noexcept = default;
search::~search() = default;

std::optional<row> search::next() {
    std::optional<row> r;
    if (ended()) return r;
    const detail::extendedmode mode;
    detail::searchstate &s = walk->walk;
    // Each call records at most one row.
    detail::setcall(s.numtype, [&] {
        while (s.rows.empty() && !s.flag) detail::getfraction(s);
    });
    if (s.rows.empty()) return r;
    // Made in place, field by field: a row built apart and copied over
    // stalls on reading back what was just written.
    detail::rowinto(r.emplace(), s.rows.front());
    s.rows.clear();
    const options &o = walk->bounds;
    if (o.maxdenominator && (r->denominator.infinite ||
                             static_cast<std::uint64_t>(r->denominator.integer) > *o.maxdenominator)) {
        walk->bounded = true;
        r.reset();
        return r;
    }
    ++walk->rows;
    // A NaN error (0/0) is within no bound.
    walk->bounded = (o.rows && walk->rows == *o.rows) || (o.within && std::fabs(r->error) <= *o.within);
    return r;
}

std::vector<row> search::take(std::size_t most) {
    std::vector<row> rows;
    while (rows.size() < most) {
        std::optional<row> r = next();
        if (!r) break;
        rows.push_back(*r);
    }
    return rows;
}

bool search::ended() const {
    const detail::searchstate &s = walk->walk;
    // Denominators only grow along the walk: past the bound, none will come.
    const std::optional<std::uint64_t> &most = walk->bounds.maxdenominator;
    return walk->bounded || (s.flag && s.rows.empty()) || (most && s.number2 > static_cast<double>(*most));
}

double search::number() const { return walk->walk.target; }

numberset search::set() const { return setaccess::outer(walk->walk.numtype); }

measure search::errormeasure() const { return detail::publicmeasure(walk->walk.errortype); }

const options &search::bounds() const { return walk->bounds; }

double search::reacheddenominator() const { return walk->walk.number2; }

search::iterator &search::iterator::operator++() {
    current = from->next();
    return *this;
}

namespace {

// The last row of the search itself, from one row to the next; where
// `before` is a row the search gives, the one before it or `before` itself
// once the search reaches it.
std::optional<row> lastrowof(search &s, const std::optional<row> &before) {
    std::optional<row> last;
    while (std::optional<row> r = s.next()) {
        if (before && r->step >= before->step) return before;
        last = r;
    }
    return last;
}

}  // namespace

std::optional<row> best(double number, numberset set, measure m, const options &o) {
    detail::checkarguments(number, o);
    std::optional<row> jumped;
    if (set == numberset::all()) {
        const detail::extendedmode mode;
        const detail::errormeasure e = detail::measureof(number, detail::kindof(m));
        if (const std::optional<detail::resultrow> r = detail::lastrowwithin(e, o.maxdenominator, o.within))
            jumped = detail::rowof(*r);
    }
    // The rows bound may end the rows before the jump's row; nothing else
    // does, so the walk is taken no further than that row. Without it the
    // jump always finds its row for a bound on the denominator.
    if (jumped && !o.rows) return jumped;
    if (set == numberset::all() && !o.rows && !o.maxdenominator && number != 0.0) {
        if (o.within)
            detail::reject("best: no fraction of the set of all integers is within " +
                           detail::shortest(*o.within) +
                           " of the number, so its search would not end: bound the denominator too");
        detail::reject("best: the search of the set of all integers may not end: bound the denominator, the "
                       "error or the rows");
    }
    search s(number, set, m, o);
    return lastrowof(s, jumped);
}

}  // namespace fractions
