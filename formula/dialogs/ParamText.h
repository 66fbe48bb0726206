// How the formula dialogs show and read a parameter's value.
#pragma once

#include <string>

// The general text form of a value (15 significant digits).
std::string ParamValueText(double value);
// A C decimal number at the start of the text (after blanks); 0 when the
// text does not start with one ("nan" and "inf" are no numbers here).
double ReadParamValue(const std::string &text);
