#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

#include "core/compress/LCompressEncoder.h"
#include "core/compress/LCompressLite.h"

namespace {

using Bytes = std::vector<uint8_t>;

// A code and the width it is written with.
struct Code {
  int value;
  int width = kLzwFirstWidth;
};

// "WMC15" and the codes, most significant bit first, zero-padded.
Bytes Body(const std::vector<Code> &codes) {
  Bytes out(kLzwSignature, kLzwSignature + kLzwSignatureSize);
  int used = 0;
  for (const Code &c : codes) {
    for (int bit = c.width - 1; bit >= 0; --bit) {
      if (used == 0) out.push_back(0);
      if ((c.value >> bit) & 1) out.back() |= static_cast<uint8_t>(0x80 >> used);
      used = (used + 1) % 8;
    }
  }
  return out;
}

Bytes FromText(const std::string &s) { return Bytes(s.begin(), s.end()); }

struct Result {
  int code;
  Bytes out;  // the decoded bytes on success
};

// Decodes with the given capacity. The output is a vector of exactly
// `capacity` bytes, so that AddressSanitizer sees any write past it; the
// body is a vector of its exact size for the same reason.
Result Decode(LCompressLite &d, const Bytes &body, int capacity) {
  Bytes out(static_cast<size_t>(capacity));
  int length = -1;
  int code =
      d.Decompress(body.data(), static_cast<int>(body.size()), out.data(), capacity, &length);
  if (code != kLzwOk) {
    EXPECT_EQ(length, -1) << "the length is stored only on success";
    return {code, {}};
  }
  EXPECT_GE(length, 0);
  EXPECT_LE(length, capacity);
  out.resize(static_cast<size_t>(length));
  return {code, out};
}

class LCompressLiteTest : public ::testing::Test {
 protected:
  std::unique_ptr<LCompressLite> d = std::make_unique<LCompressLite>();
};

std::vector<Code> Widen(int from, int to) {
  std::vector<Code> codes;
  for (int w = from; w < to; ++w) codes.push_back({kLzwWidenCode, w});
  return codes;
}

std::vector<Code> Join(std::initializer_list<std::vector<Code>> parts) {
  std::vector<Code> all;
  for (const auto &p : parts) all.insert(all.end(), p.begin(), p.end());
  return all;
}

TEST_F(LCompressLiteTest, DecodesHandWrittenStreams) {
  struct Case {
    const char *name;
    std::vector<Code> codes;
    std::string expected;
  };
  const Case cases[] = {
      {"end code only", {{256}}, ""},
      {"no codes at all", {}, ""},
      {"entry defined by the second code", {{65}, {66}, {259}, {256}}, "ABAB"},
      {"the code being defined", {{65}, {259}, {256}}, "AAA"},
      {"ends with the body, no end code", {{65}, {66}, {67}}, "ABC"},
      {"widen applies from the next code on",
       {{65}, {257}, {66, 10}, {259, 10}, {256, 10}},
       "ABAB"},
      {"clear forgets the entries and the width",
       {{65}, {66}, {257}, {258, 10}, {67}, {68}, {259}, {256}},
       "ABCDCD"},
      {"widen up to 16 bits", Join({{{65}}, Widen(9, 16), {{66, 16}, {259, 16}, {256, 16}}}),
       "ABAB"},
      {"nested entries", {{65}, {66}, {259}, {261}, {260}, {256}}, "ABABABABA"},
  };
  for (const Case &c : cases) {
    Result r = Decode(*d, Body(c.codes), 64);
    EXPECT_EQ(r.code, kLzwOk) << c.name;
    EXPECT_EQ(r.out, FromText(c.expected)) << c.name;
  }
}

TEST_F(LCompressLiteTest, RejectsWrongSignatures) {
  for (const std::string body : {"", "WMC1", "WMC14\x80", "wmc15\x80", "XMC15"}) {
    Bytes out(8, 0xEE);
    int length = -1;
    EXPECT_EQ(d->Decompress(reinterpret_cast<const uint8_t *>(body.data()),
                            static_cast<int>(body.size()), out.data(), 8, &length),
              kLzwBadSignature)
        << body;
    EXPECT_EQ(out, Bytes(8, 0xEE)) << "output untouched";
    EXPECT_EQ(length, -1);
  }
  int length = -1;
  EXPECT_EQ(d->Decompress(nullptr, 0, nullptr, 0, &length), kLzwBadSignature);
}

// Bodies that are not what an encoder writes: each is refused or ends
// cleanly, never read or written past its buffers.
TEST_F(LCompressLiteTest, MalformedStreamsAreRefusedOrEndCleanly) {
  Bytes cut = Body({{65}, {66}, {67}});  // 27 bits in 4 bytes
  cut.pop_back();                        // the third code loses its last bits
  Bytes cutWide = Body({{65}, {257}, {66, 10}, {67, 10}});
  cutWide.pop_back();

  struct Case {
    const char *name;
    Bytes body;
    int code;
    std::string expected;
  };
  const Case cases[] = {
      {"missing bits end the data", cut, kLzwOk, "AB"},
      {"missing bits of a wide code", cutWide, kLzwOk, "AB"},
      {"code above the next free code", Body({{65}, {260}}), kLzwBadCode, ""},
      {"far above the next free code", Body({{65}, {257}, {511, 10}}), kLzwBadCode, ""},
      {"widened beyond 16 bits", Body(Join({{{65}}, Widen(9, 17)})), kLzwBadCode, ""},
      {"widened beyond 16 bits, then a code", Body(Join({{{65}}, Widen(9, 17), {{66, 17}}})),
       kLzwBadCode, ""},
      {"a block that starts with an entry", Body({{259}}), kLzwBadCode, ""},
      {"a block that starts with widen", Body({{257}, {65, 10}}), kLzwBadCode, ""},
      {"a block that starts with clear", Body({{258}, {65}}), kLzwBadCode, ""},
      {"second block starts with an entry", Body({{65}, {258}, {300}}), kLzwBadCode, ""},
  };
  for (const Case &c : cases) {
    Result r = Decode(*d, c.body, 64);
    EXPECT_EQ(r.code, c.code) << c.name;
    EXPECT_EQ(r.out, FromText(c.expected)) << c.name;
  }
}

// Streams of literals that define one entry per code: they reach the limits
// of the dictionary, the decode stack and the prefixes.
TEST_F(LCompressLiteTest, DictionaryStackAndPrefixLimits) {
  auto literals = [](int n) { return std::vector<Code>(static_cast<size_t>(n), Code{65}); };
  // After the first literal every code defines an entry: n literals leave
  // the next free code at 259 + n - 1.
  const int fill = kLzwDictionarySize - kLzwFirstFreeCode + 1;  // next = 35072
  struct Case {
    const char *name;
    std::vector<Code> codes;
    int code;
  };
  const Case cases[] = {
      {"dictionary exactly full, then the end", Join({literals(fill), {{256}}}), kLzwOk},
      {"dictionary full, then clear and more", Join({literals(fill), {{258}, {66}, {67}}}), kLzwOk},
      {"one entry more than the dictionary holds", literals(fill + 1), kLzwBadCode},
      // next = 35024: code 35023 is defined but beyond the decode stack.
      {"code beyond the decode stack",
       Join({literals(35024 - kLzwFirstFreeCode + 1), Widen(9, 16), {{35023, 16}}}), kLzwBadCode},
      {"largest code the stack takes",
       Join({literals(35024 - kLzwFirstFreeCode + 1), Widen(9, 16), {{35022, 16}}}), kLzwOk},
      // With next at 32769, code 32768 defines 32769 and the literal after it
      // defines 32770 with the prefix 32768, above the prefix limit.
      {"prefix above 32767",
       Join({literals(32769 - kLzwFirstFreeCode + 1),
             Widen(9, 16),
             {{32768, 16}, {65, 16}, {32770, 16}}}),
       kLzwBadCode},
      {"prefix 32767 is fine",
       Join({literals(32768 - kLzwFirstFreeCode + 1),
             Widen(9, 16),
             {{32767, 16}, {65, 16}, {32769, 16}}}),
       kLzwOk},
  };
  for (const Case &c : cases) {
    Result r = Decode(*d, Body(c.codes), 1 << 20);
    EXPECT_EQ(r.code, c.code) << c.name;
  }
}

TEST_F(LCompressLiteTest, NeverWritesPastTheCapacity) {
  // Strings of 1, 2, 3, 4, 5 and 6 A: 21 bytes in all, the last code
  // expanding to 6 bytes after 15.
  const Bytes run = Body({{65}, {259}, {260}, {261}, {262}, {263}});
  // Six literals, then the end code.
  const Bytes six = Body({{65}, {66}, {67}, {68}, {69}, {70}, {256}});
  struct Case {
    const char *name;
    const Bytes &body;
    int capacity;
    int code;
    size_t length;
  };
  const Case cases[] = {
      {"the last expansion fits exactly", run, 21, kLzwOk, 21},
      {"the last expansion is one byte too long", run, 20, kLzwOutputFull, 0},
      {"fewer than 5 bytes left before a code", run, 19, kLzwOutputFull, 0},
      {"no room for the first literal", run, 0, kLzwOutputFull, 0},
      // Five bytes must be left before every code, the end code too.
      {"space for the end code", six, 11, kLzwOk, 6},
      {"no space for the end code", six, 10, kLzwOutputFull, 0},
  };
  for (const Case &c : cases) {
    Result r = Decode(*d, c.body, c.capacity);
    EXPECT_EQ(r.code, c.code) << c.name;
    EXPECT_EQ(r.out.size(), c.length) << c.name;
  }
}

TEST_F(LCompressLiteTest, BytesBeforeAFailureStayButNoLengthIsStored) {
  const Bytes body = Body({{65}, {66}, {300}});
  uint8_t out[8] = {};
  int length = 77;
  EXPECT_EQ(d->Decompress(body.data(), static_cast<int>(body.size()), out, 8, &length),
            kLzwBadCode);
  EXPECT_EQ(length, 77);
  EXPECT_EQ(out[0], 'A');
  EXPECT_EQ(out[1], 'B');
}

// What the code stream of an encoded body does, read with the decoder's own
// bit reader.
struct StreamShape {
  int maxWidth = kLzwFirstWidth;
  int clears = 0;
  int largestCode = 0;
  bool endCode = false;
};

StreamShape Shape(const Bytes &body) {
  StreamShape s;
  LzwBitState bits;
  int position = kLzwSignatureSize;
  int width = kLzwFirstWidth;
  const int length = static_cast<int>(body.size());
  for (;;) {
    const int c = LCompressLite::ReadCode(bits, width, body.data(), length, position);
    if (c < 0) break;
    if (c == kLzwEndCode) s.endCode = true;
    if (c == kLzwWidenCode) ++width;
    if (c == kLzwClearCode) {
      ++s.clears;
      width = kLzwFirstWidth;
    }
    if (c > kLzwClearCode && c > s.largestCode) s.largestCode = c;
    if (width > s.maxWidth) s.maxWidth = width;
    if (position == length && bits.mask == 0x80) break;
  }
  return s;
}

Bytes Random(size_t n, unsigned seed, int alphabet) {
  std::mt19937 gen(seed);
  std::uniform_int_distribution<int> pick(0, alphabet - 1);
  Bytes b(n);
  for (uint8_t &x : b) x = static_cast<uint8_t>(pick(gen));
  return b;
}

TEST_F(LCompressLiteTest, EncoderRoundTrips) {
  Bytes text;
  while (text.size() < 16380) {
    const std::string line = "IF2606,3852.4,3853.0,12837,报价;";
    text.insert(text.end(), line.begin(), line.end());
  }
  text.resize(16380);
  struct Case {
    const char *name;
    Bytes input;
    int minClears;
    int maxWidth;  // the widest code width the stream reaches; 0: not checked
  };
  const Case cases[] = {
      {"empty", {}, 0, 9},
      {"one byte", {0x41}, 0, 9},
      {"every byte value",
       [] {
         Bytes b;
         for (int i = 0; i < 256; ++i) b.push_back(static_cast<uint8_t>(i));
         return b;
       }(),
       0, 9},
      {"the code being defined", FromText("AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA"), 0, 9},
      {"repeated text, largest body the clients take", text, 0, 0},
      {"long run: deep prefix chains", Bytes(200000, 0x5C), 0, 10},
      // Enough distinct strings to fill the dictionary: 15-bit codes, then
      // a clear code and a new block, several times over.
      {"random bytes", Random(300000, 1, 256), 2, 15},
      {"random over a small alphabet", Random(600000, 2, 4), 1, 15},
  };
  for (const Case &c : cases) {
    const Bytes body = LCompressEncoder::Compress(c.input.data(), c.input.size());
    const StreamShape shape = Shape(body);
    EXPECT_GE(shape.clears, c.minClears) << c.name;
    if (c.maxWidth != 0) {
      EXPECT_EQ(shape.maxWidth, c.maxWidth) << c.name;
    }
    EXPECT_LE(shape.largestCode, LCompressEncoder::kMaxCode) << c.name;
    EXPECT_FALSE(shape.endCode) << c.name;
    Result r = Decode(*d, body, static_cast<int>(c.input.size()) + 5);
    EXPECT_EQ(r.code, kLzwOk) << c.name;
    EXPECT_TRUE(r.out == c.input) << c.name;
  }
}

TEST_F(LCompressLiteTest, ClientCapacityTakesBodiesUpTo16380Bytes) {
  for (size_t n : {16379u, 16380u}) {
    const Bytes input = Random(n, static_cast<unsigned>(n), 256);
    const Bytes body = LCompressEncoder::Compress(input.data(), input.size());
    Result r = Decode(*d, body, 16384);
    EXPECT_EQ(r.code, kLzwOk) << n;
    EXPECT_TRUE(r.out == input) << n;
  }
  // Beyond what fits, the decoder refuses rather than truncates.
  const Bytes input = Random(16385, 9, 256);
  const Bytes body = LCompressEncoder::Compress(input.data(), input.size());
  EXPECT_EQ(Decode(*d, body, 16384).code, kLzwOutputFull);
}

}  // namespace
