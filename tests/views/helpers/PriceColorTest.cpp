// The up/down/flat colour rule.
#include "views/helpers/PriceColor.h"

#include <gtest/gtest.h>

#include "core/env/ColorFont.h"

namespace {

// Checks PriceColor against a table of cases, comparing each value with its reference and
// expecting the rise, flat or fall entry of ColorTable, which the test first fills with three
// distinct colours.
constexpr int32_t kNoNumber = static_cast<int32_t>(0x80000000u);
constexpr COLORREF kFall = 0x00FF00;
constexpr COLORREF kLevel = 0xFFFFFF;
constexpr COLORREF kRise = 0x0000FF;

TEST(PriceColorTest, Table) {
  ColorTable[kColorFall] = kFall;
  ColorTable[kColorLevel] = kLevel;
  ColorTable[kColorRise] = kRise;
  // The last two cases show that a missing reference also counts as 0, so 5 rises and -5 falls
  // against it.
  struct Case {
    int32_t value;
    int32_t reference;
    COLORREF colour;
  } cases[] = {
      // The no-number marker counts as 0: a missing value is flat against
      // any reference.
      {kNoNumber, 100, kLevel},
      {kNoNumber, -100, kLevel},
      {kNoNumber, kNoNumber, kLevel},
      {0, 100, kLevel},
      {0, -100, kLevel},
      {100, 100, kLevel},
      {101, 100, kRise},
      {99, 100, kFall},
      {5, kNoNumber, kRise},
      {-5, kNoNumber, kFall},
  };
  for (const Case &c : cases) {
    // The trace tags a failure with its pair, since every case fails at the same line.
    SCOPED_TRACE(testing::Message() << c.value << " against " << c.reference);
    EXPECT_EQ(PriceColor(c.value, c.reference), c.colour);
  }
}

}  // namespace
