/*
 * Hashes and checks account passwords in libsodium's Argon2id string format. HashPassword encodes
 * with the chosen cost. VerifyPassword first checks the stored text's length, prefix and cost
 * header, so libsodium reruns only hashes whose stated cost is within the moderate limits. Both
 * call sodium_init through SodiumReady before any hashing.
 */
#include "adapter/SimPasswords.h"

#include <sodium.h>

#include <cstdio>
#include <cstring>

namespace sim {
namespace {

constexpr char kArgon2idPrefix[] = "$argon2id$";

// sodium_init returns 1 when it has already run and -1 on failure, so every call can repeat it.
bool SodiumReady() { return sodium_init() >= 0; }

// The cost named in an encoded hash is at most the moderate limits.
bool CostWithinBounds(const std::string &stored) {
  unsigned long long memoryKiB = 0, ops = 0, lanes = 0;
  int version = 0;
  if (std::sscanf(stored.c_str(), "$argon2id$v=%d$m=%llu,t=%llu,p=%llu$", &version, &memoryKiB, &ops, &lanes) != 4) {
    return false;
  }
  // The header gives memory in KiB, hence the division. Lanes and version are read only so the
  // whole header has to match.
  return memoryKiB <= crypto_pwhash_MEMLIMIT_MODERATE / 1024 && ops <= crypto_pwhash_OPSLIMIT_MODERATE;
}

}  // namespace

PasswordCost InteractiveCost() { return {crypto_pwhash_OPSLIMIT_INTERACTIVE, crypto_pwhash_MEMLIMIT_INTERACTIVE}; }

PasswordCost MinimalCost() { return {crypto_pwhash_OPSLIMIT_MIN, crypto_pwhash_MEMLIMIT_MIN}; }

std::string HashPassword(std::string_view password, const PasswordCost &cost) {
  char out[crypto_pwhash_STRBYTES] = {};
  if (!SodiumReady() || crypto_pwhash_str_alg(out, password.data(), password.size(), cost.ops, cost.memory,
                                              crypto_pwhash_ALG_ARGON2ID13) != 0) {
    return std::string();
  }
  return out;
}

bool VerifyPassword(const std::string &stored, std::string_view password) {
  // A length below STRBYTES leaves room for the terminator in the zeroed buffer below.
  if (stored.size() >= crypto_pwhash_STRBYTES || stored.compare(0, sizeof kArgon2idPrefix - 1, kArgon2idPrefix) != 0 ||
      !CostWithinBounds(stored) || !SodiumReady()) {
    return false;
  }
  char encoded[crypto_pwhash_STRBYTES] = {};
  std::memcpy(encoded, stored.data(), stored.size());
  return crypto_pwhash_str_verify(encoded, password.data(), password.size()) == 0;
}

}  // namespace sim
