// The enciphered container of the formula files and the formula export
// files: a DES-based block cipher (ECB, single key or two-key EDE) with
// three departures from the standard in bit handling, and the container
// layout around it.
//
// The cipher here is a file format, not a protection: the keys are plain
// settings (formula/store/FormulaKeys.h), so anyone holding the program can
// read and write these files.
// Nothing read from a container is trusted for that reason; its readers
// check every length against the bytes they hold.
//
// Container layout (little-endian):
//   0   int32     version, 1
//   4   uint32    length of the plain content in bytes
//   8   16 bytes  key check: the 16-byte key text enciphered under itself
//   24  rest      the plain content enciphered, its length rounded up to a
//                 multiple of 8 (the pad bytes carry no meaning)
//
// DesEnc.cpp holds the cipher and the in-memory container and nothing else
// (ASCII only, no platform code), so the fuzz build can compile it alone;
// the file wrappers are in DesEncFile.cpp.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// Sizes of the container.
inline constexpr size_t kDesContainerHeaderSize = 24;
inline constexpr int32_t kDesContainerVersion = 1;

// The block routine, open to the tests: the standard cipher with each of the
// container's departures switched on or off. The container uses
// kDesContainerRules; kDesStandardRules is the published standard.
struct DesBitRules {
  // Bit 8b+1 .. 8b+8 of a block or key are bits 0..7 of byte b (least
  // significant first) instead of bits 7..0.
  bool lsbFirstBytes;
  // The 4-bit S-box value goes into its 4 output positions least
  // significant bit first instead of most significant first.
  bool lsbFirstSboxOutput;
  // The halves are exchanged after round 16 before the final permutation.
  bool swapAfterLastRound;
};
inline constexpr DesBitRules kDesStandardRules{false, false, true};
inline constexpr DesBitRules kDesContainerRules{true, true, false};

// Round keys 1 to 16, one byte (0 or 1) per bit.
using DesSubkeys = uint8_t[16][48];

// Makes the round keys of an 8-byte key.
void DesMakeSubkeys(const uint8_t key[8], const DesBitRules &rules, DesSubkeys subkeys);

// Enciphers (decipher false) or deciphers one 8-byte block; `out` may be
// `in`.
void DesCipherBlock(const uint8_t in[8], uint8_t out[8], const DesSubkeys subkeys,
                    bool decipher, const DesBitRules &rules);

class CDesEnc {
 public:
  // Sets the key with SetKey; a refused key leaves the object without a
  // usable key (HasKey false, every operation fails).
  explicit CDesEnc(const char *key);
  virtual ~CDesEnc();

  CDesEnc(const CDesEnc &) = delete;
  CDesEnc &operator=(const CDesEnc &) = delete;

  // 1 for a key of 1 to 16 characters; 0 for a null, empty or longer key.
  // Keys of more than 8 characters give two-key EDE.
  int SetKey(const char *key);
  bool HasKey() const { return hasKey_; }

  // ECB over the length / 8 whole blocks (a partial last block is left
  // out); output and input may be the same buffer.
  void Encrypt(uint8_t *output, const uint8_t *input, size_t length) const;
  void Decrypt(uint8_t *output, const uint8_t *input, size_t length) const;

  // In-memory container: `container` becomes the whole container of
  // `plain`. False without a usable key or for content of 4 GiB or more.
  bool EncryptBuffer(const uint8_t *plain, size_t size, std::vector<uint8_t> *container) const;
  // Reads a whole container: false for a short header, a version other
  // than 1, a key check that does not match, or content shorter than the
  // stored length rounded up to 8 bytes. Bytes after that are ignored.
  // `plain` is cleared on failure.
  bool DecryptBuffer(const uint8_t *data, size_t size, std::vector<uint8_t> *plain) const;

  // File forms (paths in Windows form): read the whole source file and
  // replace the target whole (temporary file and rename), so on failure the
  // target is left as it was. 1 or 0. In DesEncFile.cpp.
  int EncryptFile(const char *plainFile, const char *containerFile) const;
  int DecryptFile(const char *containerFile, const char *plainFile) const;

 private:
  void CipherBlocks(uint8_t *output, const uint8_t *input, size_t length, bool decipher) const;

  bool hasKey_ = false;
  uint32_t twoKey = 0;
  uint8_t keyText[16] = {};
  DesSubkeys subkeys1 = {};
  DesSubkeys subkeys2 = {};
};

// Deciphers a container made with `key` (the fuzz entry); false, with
// `plain` cleared, for a key CDesEnc refuses.
bool DecipherContainer(const char *key, const uint8_t *data, size_t size, std::vector<uint8_t> *plain);
