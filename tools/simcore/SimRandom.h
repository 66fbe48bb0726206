// The simulator's seeded numbers: the demo content's generator with the
// simulator's own salt.
#pragma once

#include <string_view>

#include "adapter/SeededRandom.h"

namespace quotesim {

class SimRandom : public SeededRandom {
 public:
  explicit SimRandom(std::string_view seed) : SeededRandom(seed, 0x51554F544553494Dull) {}
};

}  // namespace quotesim
