// Password hashes of the simulated broker's accounts: Argon2id through
// libsodium, stored in its own encoded form ("$argon2id$v=19$m=...,t=...,
// p=...$salt$hash"), which carries the salt and the cost it was made with.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace sim {

// The work one hash takes: libsodium's interactive limits, or its lowest
// ones, which tests choose through the control entry to stay quick.
struct PasswordCost {
  unsigned long long ops;
  size_t memory;
};
PasswordCost InteractiveCost();
PasswordCost MinimalCost();

// The encoded hash of a password; empty when it could not be made (out of
// memory).
std::string HashPassword(std::string_view password, const PasswordCost &cost);

// Whether the password matches a stored hash, in the time the hash's own
// cost takes. Anything but an Argon2id hash is refused: the salted SHA-256
// hashes of earlier versions, and hashes whose cost lies beyond the
// moderate limits (a damaged or hostile file cannot make the broker
// allocate without bound).
bool VerifyPassword(const std::string &stored, std::string_view password);

}  // namespace sim
