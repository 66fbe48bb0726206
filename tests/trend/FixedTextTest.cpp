// The pages' figure texts: the characters "%*.*f" gives, made from
// integers where that is exact and by the C library otherwise.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>

#include "trend/Dynform/FixedText.h"

namespace {

TEST(FixedText, ScaledFiguresAsTheLibraryPrintsThem) {
  struct Case {
    int64_t units;
    double divisor;
    int decimals;
    int width;
    const char *text;
  };
  const Case cases[] = {
      {301250, 100, 2, 8, " 3012.50"},   // a price in a field of 8
      {5, 100, 2, 0, "0.05"},            // fewer digits than decimals
      {-5, 100, 2, 0, "-0.05"},          // a fall below one unit
      {0, 100, 2, 0, "0.00"},
      {-123456, 1000, 3, 0, "-123.456"},
      {42, 1, 0, 8, "      42"},
      {123456789, 100, 2, 4, "1234567.89"},  // wider than the field
      {7, 3, 2, 0, "2.33"},              // not a power of ten: the library's rounding
      {1, 8, 2, 0, "0.12"},              // 0.125 to even
      {3, 8, 2, 0, "0.38"},              // 0.375 up
  };
  for (const Case &c : cases) {
    char text[48];
    dynform::ScaledText(text, sizeof text, c.width, c.units, c.divisor, c.decimals);
    EXPECT_EQ(std::string(text), c.text) << c.units << " / " << c.divisor;
  }
}

TEST(FixedText, WholeFiguresAsTheLibraryPrintsThem) {
  struct Case {
    double value;
    int width;
  };
  // Halves round to even, -0 keeps its sign, big and odd values go through
  // the library: each text equals its own.
  const Case cases[] = {{0, 0},      {-0.0, 0},  {17, 0},     {-250, 6},   {2.5, 0},          {3.5, 0},
                        {-2.5, 0},   {0.49, 3},  {1e17, 0},   {4503599627370497.0, 0}, {NAN, 0}, {INFINITY, 0}};
  for (const Case &c : cases) {
    char text[64];
    char expected[64];
    dynform::WholeText(text, sizeof text, c.width, c.value);
    std::snprintf(expected, sizeof expected, "%*.0f", c.width, c.value);
    EXPECT_EQ(std::string(text), expected) << c.value;
  }
}

TEST(FixedText, ClockTextsAndASmallBuffer) {
  char text[16];
  dynform::ClockText(text, sizeof text, 9, 5);
  EXPECT_EQ(std::string(text), "09:05");
  dynform::ClockText(text, sizeof text, -1, 130);
  EXPECT_EQ(std::string(text), "-1:130");
  char small[5];
  dynform::ScaledText(small, sizeof small, 8, 123456, 100, 2);
  EXPECT_EQ(std::string(small), " 123");
  dynform::ClockText(small, sizeof small, 9, 5);
  EXPECT_EQ(std::string(small), "09:0");
}

// The info window's figures: left-aligned "%-*.*f" and signed "%+.*f%%",
// each text equal to the library's own for the same value.
TEST(FixedText, LeftAlignedAndSignedFiguresAsTheLibraryPrintsThem) {
  struct Case {
    double value;
    int decimals;
    int width;
  };
  const Case cases[] = {
      {3012.5, 2, 8},     // a price padded to the field
      {0.125, 2, 8},      // a binary tie: to even
      {0.375, 2, 0},      // a binary tie: up
      {2.675, 2, 0},      // below the tie in binary
      {-0.001, 2, 8},     // rounds to a signed zero
      {-0.0, 2, 0},       // the sign of zero kept
      {0.0, 0, 0},        // a whole volume of nothing
      {12345678.9, 2, 8},  // wider than the field
      {2.5, 0, 0},        // a half to even
      {1e300, 3, 0},      // a long figure
      {7.0 / 3, 17, 0},   // the most decimals converted
      {7.0 / 3, 20, 0},   // more: the library
      {NAN, 2, 8},
      {-INFINITY, 2, 0},
  };
  for (const Case &c : cases) {
    char text[512];
    char expected[512];
    dynform::LeftFixedText(text, sizeof text, c.width, c.decimals, c.value);
    std::snprintf(expected, sizeof expected, "%-*.*f", c.width, c.decimals, c.value);
    EXPECT_EQ(std::string(text), expected) << c.value << " with " << c.decimals;
    dynform::SignedFixedText(text, sizeof text, c.decimals, c.value, "%");
    std::snprintf(expected, sizeof expected, "%+.*f%%", c.decimals, c.value);
    EXPECT_EQ(std::string(text), expected) << c.value << " with " << c.decimals;
  }
  char small[6];
  dynform::LeftFixedText(small, sizeof small, 8, 2, 3012.5);
  EXPECT_EQ(std::string(small), "3012.");
  dynform::SignedFixedText(small, sizeof small, 2, 12.5, "%");
  EXPECT_EQ(std::string(small), "+12.5");
}

}  // namespace
