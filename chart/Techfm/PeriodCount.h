// The count typed for the periods of any minutes or any days.
#pragma once

#include <cstdint>
#include <string>

// The text's leading decimal number after any blanks, 0 when it has none;
// a number beyond the int32 range reads as its largest value.
int32_t ParsePeriodCount(const std::string &text);
// The largest count a period of any minutes (9999) or any days (999) takes.
int32_t MaxPeriodCount(int32_t period);
