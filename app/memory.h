#pragma once
#include <new>
#include <string>

#include "search/searchstate.h"

// Running out of memory: one line that says what ran short, wherever it
// happens. A set's tables, the large part of a run, are made by the search
// when it first needs them; a failure there is reported as the set's, with
// what they need.

// Thrown in place of the std::bad_alloc of a call of the search.
struct setshortage : std::bad_alloc {
    explicit setshortage(fractions::detail::numberset s) : set(s) {}
    const char *what() const noexcept override { return "not enough memory for a set's tables"; }
    fractions::detail::numberset set;
};

// A call of the search of the set (its opening, its next row): a failure to
// get memory there is the set's.
template <class call>
auto searchcall(fractions::detail::numberset set, call c) -> decltype(c()) {
    try {
        return c();
    } catch (const std::bad_alloc &) {
        throw setshortage(set);
    }
}

// The line, after the program's name: "not enough memory for the set
// 31-smooth: 196 MB needed" for a set's tables, "not enough memory" for
// anything else.
std::string memorymessage(const std::bad_alloc &failure);
