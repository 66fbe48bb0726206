// The block cipher of the formula files and the in-memory container.
// ASCII only and free of platform code: the fuzz build compiles this unit
// on its own.
#include "formula/store/DesEnc.h"

#include <cstring>

namespace {

// The tables of the standard, positions counted from 1.
const uint8_t kInitialPerm[64] = {
    58, 50, 42, 34, 26, 18, 10, 2, 60, 52, 44, 36, 28, 20, 12, 4,
    62, 54, 46, 38, 30, 22, 14, 6, 64, 56, 48, 40, 32, 24, 16, 8,
    57, 49, 41, 33, 25, 17, 9,  1, 59, 51, 43, 35, 27, 19, 11, 3,
    61, 53, 45, 37, 29, 21, 13, 5, 63, 55, 47, 39, 31, 23, 15, 7};

// Applied by DesCipherBlock to the joined halves after the rounds. Like every table here, entry i
// is the 1-based source position of output bit i, which is why each lookup subtracts 1.
const uint8_t kFinalPerm[64] = {
    40, 8, 48, 16, 56, 24, 64, 32, 39, 7, 47, 15, 55, 23, 63, 31,
    38, 6, 46, 14, 54, 22, 62, 30, 37, 5, 45, 13, 53, 21, 61, 29,
    36, 4, 44, 12, 52, 20, 60, 28, 35, 3, 43, 11, 51, 19, 59, 27,
    34, 2, 42, 10, 50, 18, 58, 26, 33, 1, 41, 9,  49, 17, 57, 25};

// Widens the 32-bit right half to 48 bits so it can be XORed with a 48-bit round key. With 48
// entries over 32 positions, some source bits are used twice.
const uint8_t kExpansion[48] = {
    32, 1,  2,  3,  4,  5,  4,  5,  6,  7,  8,  9,  8,  9,  10, 11,
    12, 13, 12, 13, 14, 15, 16, 17, 16, 17, 18, 19, 20, 21, 20, 21,
    22, 23, 24, 25, 24, 25, 26, 27, 28, 29, 28, 29, 30, 31, 32, 1};

// Reorders the 32 S-box output bits into the round function's result.
const uint8_t kRoundPerm[32] = {
    16, 7, 20, 21, 29, 12, 28, 17, 1,  15, 23, 26, 5,  18, 31, 10,
    2,  8, 24, 14, 32, 27, 3,  9,  19, 13, 30, 6,  22, 11, 4,  25};

// Selects the bits of the C register (the first 28) and the D register (the last 28) from the 64
// key bits. With only 56 entries, at most 56 key bits reach the schedule.
const uint8_t kKeyPerm1[56] = {
    57, 49, 41, 33, 25, 17, 9,  1,  58, 50, 42, 34, 26, 18,
    10, 2,  59, 51, 43, 35, 27, 19, 11, 3,  60, 52, 44, 36,
    63, 55, 47, 39, 31, 23, 15, 7,  62, 54, 46, 38, 30, 22,
    14, 6,  61, 53, 45, 37, 29, 21, 13, 5,  28, 20, 12, 4};

// Takes the 48 bits of a round key from the 56 of C and D after that round's rotation.
const uint8_t kKeyPerm2[48] = {
    14, 17, 11, 24, 1,  5,  3,  28, 15, 6,  21, 10,
    23, 19, 12, 4,  26, 8,  16, 7,  27, 20, 13, 2,
    41, 52, 31, 37, 47, 55, 30, 40, 51, 45, 33, 48,
    44, 49, 39, 56, 34, 53, 46, 42, 50, 36, 29, 32};

// Left rotations of C and D before each round key is taken. They add up to 28 (14 in each half of
// the table), so after round 16 each register is back where it started.
const uint8_t kShifts[16] = {1, 1, 2, 2, 2, 2, 2, 2, 1, 2, 2, 2, 2, 2, 2, 1};

// Eight boxes of 4 rows by 16 columns, each entry a value from 0 to 15. RoundFunction picks the
// row from a 6-bit group's outer bits and the column from its middle four.
const uint8_t kSboxes[8][4][16] = {
    {{14, 4, 13, 1, 2, 15, 11, 8, 3, 10, 6, 12, 5, 9, 0, 7},
     {0, 15, 7, 4, 14, 2, 13, 1, 10, 6, 12, 11, 9, 5, 3, 8},
     {4, 1, 14, 8, 13, 6, 2, 11, 15, 12, 9, 7, 3, 10, 5, 0},
     {15, 12, 8, 2, 4, 9, 1, 7, 5, 11, 3, 14, 10, 0, 6, 13}},
    {{15, 1, 8, 14, 6, 11, 3, 4, 9, 7, 2, 13, 12, 0, 5, 10},
     {3, 13, 4, 7, 15, 2, 8, 14, 12, 0, 1, 10, 6, 9, 11, 5},
     {0, 14, 7, 11, 10, 4, 13, 1, 5, 8, 12, 6, 9, 3, 2, 15},
     {13, 8, 10, 1, 3, 15, 4, 2, 11, 6, 7, 12, 0, 5, 14, 9}},
    {{10, 0, 9, 14, 6, 3, 15, 5, 1, 13, 12, 7, 11, 4, 2, 8},
     {13, 7, 0, 9, 3, 4, 6, 10, 2, 8, 5, 14, 12, 11, 15, 1},
     {13, 6, 4, 9, 8, 15, 3, 0, 11, 1, 2, 12, 5, 10, 14, 7},
     {1, 10, 13, 0, 6, 9, 8, 7, 4, 15, 14, 3, 11, 5, 2, 12}},
    {{7, 13, 14, 3, 0, 6, 9, 10, 1, 2, 8, 5, 11, 12, 4, 15},
     {13, 8, 11, 5, 6, 15, 0, 3, 4, 7, 2, 12, 1, 10, 14, 9},
     {10, 6, 9, 0, 12, 11, 7, 13, 15, 1, 3, 14, 5, 2, 8, 4},
     {3, 15, 0, 6, 10, 1, 13, 8, 9, 4, 5, 11, 12, 7, 2, 14}},
    {{2, 12, 4, 1, 7, 10, 11, 6, 8, 5, 3, 15, 13, 0, 14, 9},
     {14, 11, 2, 12, 4, 7, 13, 1, 5, 0, 15, 10, 3, 9, 8, 6},
     {4, 2, 1, 11, 10, 13, 7, 8, 15, 9, 12, 5, 6, 3, 0, 14},
     {11, 8, 12, 7, 1, 14, 2, 13, 6, 15, 0, 9, 10, 4, 5, 3}},
    {{12, 1, 10, 15, 9, 2, 6, 8, 0, 13, 3, 4, 14, 7, 5, 11},
     {10, 15, 4, 2, 7, 12, 9, 5, 6, 1, 13, 14, 0, 11, 3, 8},
     {9, 14, 15, 5, 2, 8, 12, 3, 7, 0, 4, 10, 1, 13, 11, 6},
     {4, 3, 2, 12, 9, 5, 15, 10, 11, 14, 1, 7, 6, 0, 8, 13}},
    {{4, 11, 2, 14, 15, 0, 8, 13, 3, 12, 9, 7, 5, 10, 6, 1},
     {13, 0, 11, 7, 4, 9, 1, 10, 14, 3, 5, 12, 2, 15, 8, 6},
     {1, 4, 11, 13, 12, 3, 7, 14, 10, 15, 6, 8, 0, 5, 9, 2},
     {6, 11, 13, 8, 1, 4, 10, 7, 9, 5, 0, 15, 14, 2, 3, 12}},
    {{13, 2, 8, 4, 6, 15, 11, 1, 10, 9, 3, 14, 5, 0, 12, 7},
     {1, 15, 13, 8, 10, 3, 7, 4, 12, 5, 6, 11, 0, 14, 9, 2},
     {7, 11, 4, 1, 9, 12, 14, 2, 0, 6, 10, 13, 15, 3, 5, 8},
     {2, 1, 14, 7, 4, 10, 8, 13, 15, 12, 9, 0, 3, 5, 6, 11}}};

// Bit i (from 0) of a block or key is in byte i / 8; which bit of that
// byte depends on the bit order in use.
int BitShift(int i, const DesBitRules &rules) {
  // Example: with lsbFirstBytes, bit 10 is in byte 1 at shift 2; without it, at shift 5 (7 - 2).
  return rules.lsbFirstBytes ? i % 8 : 7 - i % 8;
}

// Unpacks to one byte per bit, each 0 or 1, which is the form every table lookup below works on.
void BytesToBits(const uint8_t bytes[8], uint8_t bits[64], const DesBitRules &rules) {
  for (int i = 0; i < 64; ++i) bits[i] = (bytes[i / 8] >> BitShift(i, rules)) & 1;
}

void BitsToBytes(const uint8_t bits[64], uint8_t bytes[8], const DesBitRules &rules) {
  // The bytes are cleared first because the loop below only ORs bits in.
  for (int b = 0; b < 8; ++b) bytes[b] = 0;
  for (int i = 0; i < 64; ++i) bytes[i / 8] |= static_cast<uint8_t>(bits[i] << BitShift(i, rules));
}

// f(R, K) into out (32 bits).
void RoundFunction(const uint8_t r[32], const uint8_t key[48], uint8_t out[32],
                   const DesBitRules &rules) {
  uint8_t e[48];
  // Expands R and XORs in the round key in one pass.
  for (int i = 0; i < 48; ++i) e[i] = r[kExpansion[i] - 1] ^ key[i];
  uint8_t s[32];
  for (int j = 0; j < 8; ++j) {
    const uint8_t *g = e + 6 * j;
    // The row comes from a group's first and last bits and the column from the middle four.
    // Example: the group 1 0 1 1 0 1 gives row 3 and column 6.
    const int row = g[0] * 2 + g[5];
    const int col = g[1] * 8 + g[2] * 4 + g[3] * 2 + g[4];
    const int v = kSboxes[j][row][col];
    // With lsbFirstSboxOutput, the value 1 goes out as 1,0,0,0 instead of 0,0,0,1. A symmetric
    // value such as 6 (0110) gives the same bits either way.
    for (int k = 0; k < 4; ++k)
      s[4 * j + k] = static_cast<uint8_t>(rules.lsbFirstSboxOutput ? (v >> k) & 1 : (v >> (3 - k)) & 1);
  }
  // Permutes the 32 S-box bits into f's output.
  for (int i = 0; i < 32; ++i) out[i] = s[kRoundPerm[i] - 1];
}

}  // namespace

// Builds all 16 round keys once per key. The same schedule serves both directions, because
// deciphering walks it from round 16 down to round 1.
void DesMakeSubkeys(const uint8_t key[8], const DesBitRules &rules, DesSubkeys subkeys) {
  uint8_t bits[64];
  BytesToBits(key, bits, rules);
  uint8_t cd[56];
  // Loads C and D through the first key table, dropping the bits it does not name.
  for (int i = 0; i < 56; ++i) cd[i] = bits[kKeyPerm1[i] - 1];
  for (int round = 0; round < 16; ++round) {
    // Rotates C (cd[0..27]) and D (cd[28..55]) left by one bit each, kShifts[round] times. memmove
    // is needed because the source and destination overlap.
    for (int n = 0; n < kShifts[round]; ++n) {
      const uint8_t c0 = cd[0];
      const uint8_t d0 = cd[28];
      std::memmove(cd, cd + 1, 27);
      cd[27] = c0;
      std::memmove(cd + 28, cd + 29, 27);
      cd[55] = d0;
    }
    // The round key is taken after the rotation, so round 1 already uses a shifted register.
    for (int i = 0; i < 48; ++i) subkeys[round][i] = cd[kKeyPerm2[i] - 1];
  }
}

void DesCipherBlock(const uint8_t in[8], uint8_t out[8], const DesSubkeys subkeys,
                    bool decipher, const DesBitRules &rules) {
  uint8_t bits[64];
  // `in` is read whole into `bits` before `out` is written at the end, which is what lets the two
  // be the same buffer.
  BytesToBits(in, bits, rules);
  uint8_t lr[64];
  for (int i = 0; i < 64; ++i) lr[i] = bits[kInitialPerm[i] - 1];
  uint8_t l[32];
  uint8_t r[32];
  uint8_t f[32];
  // Each enciphering round sets the new L to the old R and the new R to the old L XOR f(old R,
  // key).
  if (!decipher) {
    std::memcpy(l, lr, 32);
    std::memcpy(r, lr + 32, 32);
    for (int round = 0; round < 16; ++round) {
      RoundFunction(r, subkeys[round], f, rules);
      for (int i = 0; i < 32; ++i) {
        const uint8_t next = l[i] ^ f[i];
        l[i] = r[i];
        r[i] = next;
      }
    }
  } else {
    // The exact inverse: undo the final exchange (when there is one), then
    // the rounds from 16 down to 1.
    if (rules.swapAfterLastRound) {
      // With the swap rule, enciphering stored R16 before L16, so the first half here is R.
      std::memcpy(r, lr, 32);
      std::memcpy(l, lr + 32, 32);
    } else {
      std::memcpy(l, lr, 32);
      std::memcpy(r, lr + 32, 32);
    }
    for (int round = 15; round >= 0; --round) {
      // Inverts one round. Since L now holds the previous R, f(L) is the same value enciphering
      // used, and R XOR f(L) recovers the previous L.
      RoundFunction(l, subkeys[round], f, rules);
      for (int i = 0; i < 32; ++i) {
        const uint8_t prev = r[i] ^ f[i];
        r[i] = l[i];
        l[i] = prev;
      }
    }
  }
  // Deciphering always joins L then R, because undoing the exchange above already restored the
  // halves' starting order.
  if (!decipher && rules.swapAfterLastRound) {
    std::memcpy(lr, r, 32);
    std::memcpy(lr + 32, l, 32);
  } else {
    std::memcpy(lr, l, 32);
    std::memcpy(lr + 32, r, 32);
  }
  for (int i = 0; i < 64; ++i) bits[i] = lr[kFinalPerm[i] - 1];
  // Packs the bits back with the same bit order that was used to unpack them.
  BitsToBytes(bits, out, rules);
}

// A refused key still constructs the object; every operation then fails or does nothing.
CDesEnc::CDesEnc(const char *key) { SetKey(key); }

CDesEnc::~CDesEnc() {
  // The key schedule is not a secret (the keys are format constants), but
  // there is no reason to leave it behind either.
  std::memset(keyText, 0, sizeof keyText);
  // Both schedules are cleared even when only one was built.
  std::memset(subkeys1, 0, sizeof subkeys1);
  std::memset(subkeys2, 0, sizeof subkeys2);
}

int CDesEnc::SetKey(const char *key) {
  // All state is cleared before validation, so a refused key also drops any key set by an earlier
  // call.
  hasKey_ = false;
  twoKey = 0;
  std::memset(keyText, 0, sizeof keyText);
  std::memset(subkeys1, 0, sizeof subkeys1);
  std::memset(subkeys2, 0, sizeof subkeys2);
  if (key == nullptr) return 0;
  // A bound of 17 is enough to tell a key longer than 16 characters without scanning past it.
  const size_t length = strnlen(key, 17);
  if (length == 0 || length > 16) return 0;
  // keyText stays zero-padded to 16 bytes. A key of 1 to 8 characters fills only the first half,
  // which is the half the first schedule reads.
  std::memcpy(keyText, key, length);
  DesMakeSubkeys(keyText, kDesContainerRules, subkeys1);
  // Characters 9 to 16, zero-padded, form the second key. For example, a 12-character key
  // contributes 4 characters and 4 zero bytes.
  if (length > 8) {
    twoKey = 1;
    DesMakeSubkeys(keyText + 8, kDesContainerRules, subkeys2);
  }
  hasKey_ = true;
  return 1;
}

void CDesEnc::CipherBlocks(uint8_t *output, const uint8_t *input, size_t length,
                           bool decipher) const {
  // Without a key or with a null buffer, nothing is written.
  if (!hasKey_ || output == nullptr || input == nullptr) return;
  const DesBitRules &rules = kDesContainerRules;
  // A trailing partial block is skipped. Example: length 20 ciphers bytes 0 to 15 and leaves
  // output bytes 16 to 19 untouched.
  for (size_t at = 0; at + 8 <= length; at += 8) {
    uint8_t block[8];
    // Working on a block copy lets output and input be the same buffer.
    std::memcpy(block, input + at, 8);
    if (twoKey == 0) {
      DesCipherBlock(block, block, subkeys1, decipher, rules);
    } else {
      // Two-key EDE: E1 D2 E1 to encipher, D1 E2 D1 to decipher.
      DesCipherBlock(block, block, subkeys1, decipher, rules);
      // The middle step runs in the opposite direction under the second key.
      DesCipherBlock(block, block, subkeys2, !decipher, rules);
      DesCipherBlock(block, block, subkeys1, decipher, rules);
    }
    std::memcpy(output + at, block, 8);
  }
}

void CDesEnc::Encrypt(uint8_t *output, const uint8_t *input, size_t length) const {
  CipherBlocks(output, input, length, false);
}

void CDesEnc::Decrypt(uint8_t *output, const uint8_t *input, size_t length) const {
  CipherBlocks(output, input, length, true);
}

namespace {

// Writes little-endian regardless of the host's byte order, as the container layout requires.
void PutLe32(uint8_t *at, uint32_t value) {
  for (int i = 0; i < 4; ++i) at[i] = static_cast<uint8_t>(value >> (8 * i));
}

uint32_t GetLe32(const uint8_t *at) {
  return static_cast<uint32_t>(at[0]) | static_cast<uint32_t>(at[1]) << 8 |
         static_cast<uint32_t>(at[2]) << 16 | static_cast<uint32_t>(at[3]) << 24;
}

}  // namespace

bool CDesEnc::EncryptBuffer(const uint8_t *plain, size_t size,
                            std::vector<uint8_t> *container) const {
  if (container == nullptr) return false;
  container->clear();
  // A null plain pointer is accepted only for empty content.
  if (!hasKey_ || (plain == nullptr && size != 0)) return false;
  // The length must fit the header's 32-bit field.
  if (static_cast<uint64_t>(size) > 0xFFFFFFFFu) return false;
  // Rounds up to a multiple of 8: size 13 gives 16, and size 0 gives 0. assign zero-fills, so the
  // pad bytes are zero before enciphering.
  const size_t rounded = (size + 7) & ~static_cast<size_t>(7);
  container->assign(kDesContainerHeaderSize + rounded, 0);
  uint8_t *out = container->data();
  PutLe32(out, static_cast<uint32_t>(kDesContainerVersion));
  PutLe32(out + 4, static_cast<uint32_t>(size));
  // The key check is the 16 bytes of keyText, zero padding included, enciphered as two blocks.
  Encrypt(out + 8, keyText, 16);
  if (size != 0) std::memcpy(out + kDesContainerHeaderSize, plain, size);
  // The content and its pad are enciphered in place.
  Encrypt(out + kDesContainerHeaderSize, out + kDesContainerHeaderSize, rounded);
  return true;
}

bool CDesEnc::DecryptBuffer(const uint8_t *data, size_t size, std::vector<uint8_t> *plain) const {
  if (plain == nullptr) return false;
  plain->clear();
  if (!hasKey_ || data == nullptr || size < kDesContainerHeaderSize) return false;
  if (GetLe32(data) != static_cast<uint32_t>(kDesContainerVersion)) return false;
  uint8_t check[16];
  // Deciphers the stored check and compares it with this object's keyText. A container made under
  // a different key fails here.
  Decrypt(check, data + 8, 16);
  if (std::memcmp(check, keyText, 16) != 0) return false;
  // The length is widened to 64 bits so that rounding up the largest value, 0xFFFFFFFF, to
  // 0x100000000 does not wrap.
  const uint64_t length = GetLe32(data + 4);
  const uint64_t rounded = (length + 7) & ~static_cast<uint64_t>(7);
  // size was checked against the header size above, so this subtraction cannot wrap.
  if (rounded > size - kDesContainerHeaderSize) return false;
  plain->resize(static_cast<size_t>(rounded));
  // Whole padded blocks are deciphered first; the resize after it cuts the pad off.
  Decrypt(plain->data(), data + kDesContainerHeaderSize, static_cast<size_t>(rounded));
  plain->resize(static_cast<size_t>(length));
  return true;
}

bool DecipherContainer(const char *key, const uint8_t *data, size_t size, std::vector<uint8_t> *plain) {
  // The object lives only for this call, and its destructor clears the schedules.
  const CDesEnc cipher(key);
  return cipher.DecryptBuffer(data, size, plain);
}
