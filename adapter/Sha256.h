// SHA-256 of a byte string, for the salted password hashes of the simulated
// broker's accounts.
#pragma once

#include <string>
#include <string_view>

namespace sim {

// The digest as 64 lower-case hexadecimal digits.
std::string Sha256Hex(std::string_view data);

}  // namespace sim
