// Shortened codes the keyboard wizard completes: three or four digits to
// stock codes, a futures code without the year's tens digit to the full one.
#pragma once

#include <string>
#include <string_view>
#include <vector>

// Three digits: "600" and "000" before them; four digits: "00" and "60"
// before them; otherwise none.
std::vector<std::string> StockCompletions(std::string_view t);

// Two letters, a digit, then at most two more digits (any length after a
// lower-case first letter, at most five characters after an upper-case
// one): the letters, the tens digit of the year (year mod 100 div 10), then
// the rest from the digit. Empty when t has not that form.
std::string FuturesCompletion(std::string_view t, int year);
