// Splitting GBK text into characters and their code points, as the text
// functions draw and measure them: ASCII as it is, double-byte characters
// by the code-page tables, and bytes that are no character as '?'.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/gdi/TextRender.h"
#include "platform/kernel/Gbk.h"

namespace {

struct DecodeCase {
  const char *name;
  std::string text;
  std::vector<uint32_t> cps;
  std::vector<int> bytes;  // of each character
};

std::vector<DecodeCase> DecodeCases() {
  return {
      {"ASCII", "IF2406", {'I', 'F', '2', '4', '0', '6'}, {1, 1, 1, 1, 1, 1}},
      {"Chinese", "螺纹钢", {0x87BA, 0x7EB9, 0x94A2}, {2, 2, 2}},
      {"mixed", "+12中A", {'+', '1', '2', 0x4E2D, 'A'}, {1, 1, 1, 2, 1}},
      {"a lone lead byte at the end", "12\xD6", {'1', '2', '?'}, {1, 1, 1}},
      {"a lead byte before a byte that is no trail", "\xD6\x30\xD6\xD0", {'?', '0', 0x4E2D}, {1, 1, 2}},
      {"a trail byte that looks like a backslash", "\x81\x5C", {0x4E57}, {2}},
      {"bytes that start no character", "\xFF" "A", {'?', 'A'}, {1, 1}},
  };
}

TEST(GbkDecode, CharactersAndCodePoints) {
  for (const DecodeCase &c : DecodeCases()) {
    SCOPED_TRACE(c.name);
    // Twice: the second time from the kept conversions.
    for (int pass = 0; pass < 2; ++pass) {
      const std::vector<GbkChar> chars = DecodeGbk(c.text.data(), c.text.size());
      ASSERT_EQ(chars.size(), c.cps.size());
      int offset = 0;
      for (size_t k = 0; k < chars.size(); ++k) {
        EXPECT_EQ(chars[k].cp, c.cps[k]) << "character " << k;
        EXPECT_EQ(chars[k].bytes, c.bytes[k]) << "character " << k;
        EXPECT_EQ(chars[k].offset, offset) << "character " << k;
        offset += chars[k].bytes;
      }
    }
  }
}

// Character by character, a valid text decodes to what the whole text
// converts to.
TEST(GbkDecode, AgreesWithTheWholeTextConversion) {
  std::string text;
  for (int lead = 0xB0; lead <= 0xF7; lead += 7)
    for (int trail = 0xA1; trail <= 0xFE; trail += 13) {
      text += static_cast<char>(lead);
      text += static_cast<char>(trail);
      text += static_cast<char>('a' + trail % 26);
    }
  std::string utf8;
  for (const GbkChar &c : DecodeGbk(text.data(), text.size())) {
    const uint32_t cp = c.cp;
    if (cp < 0x80) {
      utf8 += static_cast<char>(cp);
    } else if (cp < 0x800) {
      utf8 += static_cast<char>(0xC0 | (cp >> 6));
      utf8 += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
      utf8 += static_cast<char>(0xE0 | (cp >> 12));
      utf8 += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
      utf8 += static_cast<char>(0x80 | (cp & 0x3F));
    }
  }
  EXPECT_EQ(utf8, GbkToUtf8(text));
}

}  // namespace
