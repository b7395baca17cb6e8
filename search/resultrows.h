#pragma once
#include "searchstate.h"

// The three texts of the row for number1/number2 against the measure's target.
fractiontext makefractiontext(double number1, double number2);
fieldtext makevaluetext(double number1, double number2);
fieldtext makeerrortext(double number1, double number2, const errormeasure &m);

// Appends the row of the current fraction to the three result lists.
void appendrow(searchstate &s);
