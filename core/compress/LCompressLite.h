// The decoder of the quote servers' compressed frame bodies: a variable-width
// LZW code stream behind the signature "WMC15".
//
// Codes are read most significant bit first. The stream is a run of blocks;
// each block starts with 9-bit codes, an empty dictionary and the next free
// code 259. Codes 0-255 are bytes, 256 ends the data, 257 widens the codes
// of the block by one bit from the next code on, 258 ends the block.
//
// Bodies come from the network, so nothing in them is trusted: bits missing
// at the end of the body end the data, a code above the next free code, a
// width beyond 16 bits and a block that defines more entries than the
// dictionary holds return kLzwBadCode, and no byte is ever written at or
// past `capacity`.
#pragma once

#include <cstdint>

// Results of LCompressLite::Decompress.
constexpr int kLzwOk = 0;
// Fewer than 5 bytes of output space were left before a code, or the string
// of a code does not fit into what is left.
constexpr int kLzwOutputFull = 201;
// The body does not begin with "WMC15".
constexpr int kLzwBadSignature = 203;
// A code or a prefix chain outside the limits.
constexpr int kLzwBadCode = 206;

constexpr char kLzwSignature[] = {'W', 'M', 'C', '1', '5'};
constexpr int kLzwSignatureSize = 5;

constexpr int kLzwEndCode = 256;
constexpr int kLzwWidenCode = 257;
constexpr int kLzwClearCode = 258;
constexpr int kLzwFirstFreeCode = 259;
constexpr int kLzwFirstWidth = 9;
constexpr int kLzwMaxWidth = 16;

// Decode stack size; ExpandCode's error value.
constexpr int kLzwStackSize = 35024;
constexpr int kLzwDictionarySize = 35072;
// The largest code a prefix may hold.
constexpr int kLzwMaxPrefix = 0x7FFF;

// Where the bit reader stands: the byte being read and the mask of its next
// bit (0x80 before the first bit of a byte, which loads it).
struct LzwBitState {
  uint8_t mask = 0x80;
  uint8_t byte = 0;
};

// One decoder per quote client, kept for the client's life. Allocate it on
// the heap: it holds its whole working area (315,600 bytes), so decoding
// allocates nothing.
class LCompressLite {
 public:
  // Decodes the body data[0 .. length) into out[0 .. capacity). On kLzwOk
  // *outLength holds the number of bytes decoded; on any other result it is
  // untouched (bytes already decoded stay in `out`). No state is kept
  // between calls.
  int Decompress(const uint8_t *data, int length, uint8_t *out, int capacity, int *outLength);

  // Reads the next `width`-bit code, loading bytes from data[position] on and
  // advancing `position` by the bytes it loads. -1 when the body ends before
  // all `width` bits were read.
  static int ReadCode(LzwBitState &bits, int width, const uint8_t *data, int length, int &position);

  // Writes the string of `code` into the decode stack from index `start` on,
  // last character first, and returns the new depth; kLzwStackSize when the
  // code, its chain or one of its prefixes is outside the limits.
  int ExpandCode(int start, int code);

 private:
  struct Entry {
    int32_t prefix;
    uint32_t character;  // the low 8 bits are used
  };

  uint8_t stack_[kLzwStackSize];
  Entry dictionary_[kLzwDictionarySize];
};

static_assert(sizeof(LCompressLite) == 315600);
