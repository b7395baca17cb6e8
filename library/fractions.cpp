#include <fractions/fractions.h>

#include <cmath>
#include <stdexcept>

#include "library/arguments.h"
#include "library/rows.h"
#include "search/fractionsearch.h"
#include "search/numbersets.h"
#include "search/resultrows.h"
#include "text/decimalfield.h"
#include "text/extended.h"

namespace fractions {

// The inner layers' names this file uses; their numberset is detail::numberset.
using detail::question;
using detail::answerread;
using detail::readargument;
using detail::setofcode;
using detail::rejection;
using detail::setargument;
using detail::readsetargument;
using detail::setlabelwidth;
using detail::writesetlabel;
using detail::measureofcode;
using detail::publicmeasure;
using detail::extendedmode;
using detail::fractionwidth;
using detail::writefraction;
using detail::doubleof;
using detail::fieldwidth;
using detail::writetrimmeddecimal;
using detail::makefractiontext;
using detail::makefieldtext;
using detail::writedecimal;
using detail::searchstate;
using detail::opensearch;
using detail::kindof;
using detail::getfraction;
using detail::rowinto;

namespace {

[[noreturn]] void reject(const std::string &message) { throw std::invalid_argument(message); }

double readtext(question q, std::string_view text) {
    const answerread a = readargument(q, std::string(text));
    if (!a.rejection.empty()) reject(a.rejection);
    return a.value;
}

detail::numberset internalset(int id) { return static_cast<detail::numberset>(id); }
int setid(detail::numberset set) { return static_cast<int>(set); }

// The two signs of code page 437 that a fraction's text holds, in UTF-8;
// everything else in the texts is ASCII.
void appendutf8(std::string &text, const char *from, std::size_t length) {
    for (std::size_t i = 0; i < length; ++i) {
        switch (static_cast<unsigned char>(from[i])) {
        case 0xF6: text += "\xC3\xB7"; break;      // the division sign
        case 0xEC: text += "\xE2\x88\x9E"; break;  // the infinity sign
        default: text += from[i];
        }
    }
}

std::string trimmedfield(double x) {
    char field[fieldwidth];
    return std::string(field, writetrimmeddecimal(x, field));
}

}  // namespace

numberset numberset::fromcode(int code) {
    const std::optional<detail::numberset> set = setofcode(code);
    if (!set) reject(rejection(question::set, std::to_string(code)));
    return numberset(setid(*set));
}

numberset numberset::read(std::string_view text) {
    const setargument a = readsetargument(std::string(text));
    if (!a.rejection.empty()) reject(a.rejection);
    return numberset(setid(a.named ? *a.named : *setofcode(*a.code)));
}

std::string numberset::label() const {
    char label[setlabelwidth];
    return std::string(label, writesetlabel(internalset(id), label));
}

double readnumber(std::string_view text) { return readtext(question::number, text); }

measure readmeasure(std::string_view text) {
    return publicmeasure(*measureofcode(readtext(question::measure, text)));
}

rowtexts texts(const row &r) {
    const extendedmode mode;
    char fraction[fractionwidth];
    const std::size_t length = writefraction(doubleof(r.numerator), doubleof(r.denominator), fraction);
    rowtexts t;
    appendutf8(t.fraction, fraction, length);
    t.number = trimmedfield(r.value);
    t.error = trimmedfield(r.error);
    return t;
}

tabletexts tabletextsof(const row &r) {
    const extendedmode mode;
    return {makefractiontext(doubleof(r.numerator), doubleof(r.denominator)), makefieldtext(r.value),
            makefieldtext(r.error)};
}

std::string numbertext(double x) {
    const extendedmode mode;
    char field[fieldwidth];
    return std::string(field, writedecimal(x, field));
}

struct search::state {
    searchstate walk;
};

search::search(double number, numberset set, measure m) : walk(std::make_unique<state>()) {
    const extendedmode mode;
    walk->walk = opensearch(number, internalset(set.id), kindof(m));
}

search::search(std::string_view number, std::string_view set, std::string_view measure)
    : search(readnumber(number), numberset::read(set), readmeasure(measure)) {}

search::search(search &&) noexcept = default;
search &search::operator=(search &&) noexcept = default;
search::~search() = default;

std::optional<row> search::next() {
    const extendedmode mode;
    searchstate &s = walk->walk;
    // Each call records at most one row.
    while (s.rows.empty() && !s.flag) getfraction(s);
    std::optional<row> r;
    if (s.rows.empty()) return r;
    // Made in place, field by field: a row built apart and copied over
    // stalls on reading back what was just written.
    rowinto(r.emplace(), s.rows.front());
    s.rows.clear();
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

bool search::ended() const { return walk->walk.flag && walk->walk.rows.empty(); }

double search::number() const { return walk->walk.target; }

numberset search::set() const { return numberset(setid(walk->walk.numtype)); }

measure search::errormeasure() const { return publicmeasure(walk->walk.errortype); }

double search::denominator() const { return walk->walk.number2; }

}  // namespace fractions
