// Texts of the value-axis labels of an indicator pane (GBK).
#pragma once

#include <string>

// A value with `decimals` decimals (0 to 15); a multiple of 100000000 as
// that many 亿, another multiple of 10000 as that many 万.
std::string ScaleValueText(double value, int decimals);
// A percentage with `decimals` decimals (0 to 15) and a percent sign.
std::string ScalePercentText(double percent, int decimals);
