// Seeded numbers: splitmix64 seeded with the FNV-1a hash of a text and a
// salt of the user, so that the same text always gives the same sequence on
// every platform. The demo market draws its figures with it and the
// simulated broker prices contracts with the same draws, so that the broker
// agrees with the demo quotes; the header stands on the standard library
// alone so that both may include it.
#pragma once

#include <cstdint>
#include <string_view>

class SeededRandom {
 public:
  SeededRandom(std::string_view seed, uint64_t salt) {
    uint64_t h = 1469598103934665603ull;
    for (unsigned char c : seed) {
      h = (h ^ c) * 1099511628211ull;
    }
    state_ = h ^ salt;
  }
  // Uniform in [0, 1).
  double Next() {
    uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    z ^= z >> 31;
    return static_cast<double>(z >> 11) * 0x1.0p-53;
  }
  // Uniform in [-1, 1).
  double Signed() { return 2.0 * Next() - 1.0; }

 private:
  uint64_t state_;
};

