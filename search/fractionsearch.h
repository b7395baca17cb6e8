#pragma once
#include <array>
#include <cmath>
#include <cstdint>
#include <vector>

#include "text/decimalfield.h"

// Fixed-width code-page-437 texts of one result row, without terminators.
using fractiontext = std::array<char, 34>;
using fieldtext = std::array<char, fieldwidth>;

// The whole state of the one search of a run, with its result lists; a
// struct so that tests and benchmarks can start a fresh search.
struct searchstate {
    double target = 0.0;
    double numtype = 0.0;
    double errortype = 0.0;
    double number1 = 0.0;
    double number2 = 0.0;
    std::int32_t counter2 = 1;
    std::int32_t counter3 = 1;
    double lasterror = INFINITY;
    bool flag = false;

    std::vector<fractiontext> fractionlist;
    std::vector<fieldtext> numberlist;
    std::vector<fieldtext> errorlist;

    // Walk steps taken so far, and the step that recorded each row.
    std::uint64_t steps = 0;
    std::vector<std::uint64_t> recordsteps;
};

extern searchstate search;

// One step of the walk: measure the current fraction, record it if it beats
// every earlier one, then advance (or end the search).
void walkstep();

// One call of the search as the application makes it: records at most one
// row; does nothing once flag is set.
void getfraction();

// The error of number1/number2 as the walk measures it (linear difference,
// or units of 1e-11 cent), with the extended rounding the digits depend on.
double fractionerror(double number1, double number2, double target, double errortype);
