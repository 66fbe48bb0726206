// The colours of the trading pages' status texts, as blue-green-red
// integers: failures in red, progress in blue.
#pragma once

#include <cstdint>

inline constexpr uint32_t kTextRed = 0x0000FF;
inline constexpr uint32_t kTextBlue = 0xFF0000;
