#pragma once
#include "fractionsearch.h"

// The three texts of the row for number1/number2 against target.
fractiontext makefractiontext(double number1, double number2);
fieldtext makevaluetext(double number1, double number2);
fieldtext makeerrortext(double number1, double number2, double target, double errortype);

// Appends the row of the current fraction to the three result lists.
void appendrow();
