// Logical fonts: heights by the LOGFONT rules, face names, metrics and
// character widths.
#include <gtest/gtest.h>

#include <climits>
#include <cstring>

#include "tests/platform/gdi/TextTestUtil.h"

namespace {

// The 12-pixel em of 宋体 gives 6-pixel half-width cells and 12-pixel full-width cells, so widths
// add cell by cell. "a中b" is 6 + 12 + 6 = 24, and an empty string measures 0 wide.
TEST(FontTest, Song12HasHalfAndFullWidthCells) {
  TextCanvas c(8, 8);
  TextFont f(c.dc(), -12, "宋体");
  const TEXTMETRICA tm = Metrics(c.dc());
  EXPECT_EQ(tm.tmHeight - tm.tmInternalLeading, 12);
  EXPECT_EQ(tm.tmAscent + tm.tmDescent, tm.tmHeight);
  EXPECT_EQ(tm.tmAveCharWidth, 6);
  EXPECT_GE(tm.tmMaxCharWidth, 12);
  EXPECT_EQ(tm.tmWeight, FW_NORMAL);
  EXPECT_EQ(tm.tmCharSet, GB2312_CHARSET);
  EXPECT_EQ(Extent(c.dc(), "中国").cx, 24);
  EXPECT_EQ(Extent(c.dc(), "ab").cx, 12);
  EXPECT_EQ(Extent(c.dc(), "a中b").cx, 24);
  EXPECT_EQ(Extent(c.dc(), "中国").cy, tm.tmHeight);
  EXPECT_EQ(Extent(c.dc(), "").cx, 0);
}

// Holds a face and the LOGFONT height to ask for. The sign of the height picks which rule the test
// checks.
struct HeightCase {
  const char *face;
  int height;
};

// A negative height asks for that em height, which is the cell height less the internal leading. A
// positive height asks for the whole cell height, and zero asks for the default 12-pixel em. So
// -16 must give tmHeight - tmInternalLeading = 16, and 16 must give tmHeight = 16. The empty face
// and the unknown face go through the same rules.
TEST(FontTest, HeightsFollowTheLogfontRules) {
  const HeightCase cases[] = {
      {"宋体", -9},        {"宋体", -12}, {"宋体", -16},   {"宋体", -24},
      {"宋体", 12},        {"宋体", 16},  {"宋体", 25},    {"黑体", -12},
      {"Arial", -14},      {"Arial", 14}, {"Tahoma", -22}, {"Courier New", -13},
      {"Courier New", 16}, {"System", 0}, {"", -15},       {"NoSuchFace", 18},
  };
  for (const HeightCase &k : cases) {
    SCOPED_TRACE(std::string(k.face) + " " + std::to_string(k.height));
    TextCanvas c(8, 8);
    TEXTMETRICA first{}, second{};
    {
      // Each font is made in its own block, so the second measurement comes from a second TextFont
      // made for the same request.
      TextFont f(c.dc(), k.height, k.face);
      first = Metrics(c.dc());
    }
    {
      TextFont f(c.dc(), k.height, k.face);
      second = Metrics(c.dc());
    }
    EXPECT_EQ(first.tmAscent + first.tmDescent, first.tmHeight);
    EXPECT_GE(first.tmInternalLeading, 0);
    const int em = first.tmHeight - first.tmInternalLeading;
    if (k.height < 0) {
      EXPECT_EQ(em, -k.height);
    } else if (k.height > 0) {
      EXPECT_EQ(first.tmHeight, k.height);
    } else {
      EXPECT_EQ(em, 12);
    }
    EXPECT_GT(first.tmAveCharWidth, 0);
    // The same font asked for again measures the same.
    EXPECT_EQ(std::memcmp(&first, &second, sizeof first), 0);
  }
}

// Heights out to the int limits, of either sign, must give a cell of 1 to 2048 pixels and a font
// that still draws text.
TEST(FontTest, WideRangeOfHeightsStaysSane) {
  for (int h : {INT_MIN, -100000, -1, 1, 2, 100000, INT_MAX}) {
    SCOPED_TRACE(h);
    TextCanvas c(16, 16);
    TextFont f(c.dc(), h, "宋体");
    const TEXTMETRICA tm = Metrics(c.dc());
    EXPECT_GT(tm.tmHeight, 0);
    EXPECT_LE(tm.tmHeight, 2048);
    EXPECT_TRUE(TextOutA(c.dc(), 0, 0, "中A", 3));
  }
}

TEST(FontTest, FaceNames) {
  TextCanvas c(8, 8);
  char name[LF_FACESIZE] = {};
  struct Case {
    const char *asked;
    const char *reported;
  } cases[] = {{"宋体", "宋体"},
               {"黑体", "黑体"},
               {"Arial", "Arial"},
               {"arial", "Arial"},
               {"COURIER NEW", "Courier New"},
               {"NoSuchFace", "宋体"},
               {"", "宋体"},
               {"微软雅黑", "微软雅黑"}};
  // Requested names match without regard to case and come back in the table's spelling, so "arial"
  // is reported as "Arial". Unknown and empty names fall back to 宋体.
  for (const Case &k : cases) {
    SCOPED_TRACE(k.asked);
    TextFont f(c.dc(), -12, k.asked);
    // With a buffer, the result is the length of the name without its terminating zero. With no
    // buffer, the result is the size to allocate, which is one more.
    EXPECT_EQ(GetTextFaceA(c.dc(), sizeof name, name), static_cast<int>(std::strlen(k.reported)));
    EXPECT_STREQ(name, k.reported);
    EXPECT_EQ(GetTextFaceA(c.dc(), 0, nullptr), static_cast<int>(std::strlen(k.reported)) + 1);
  }
  // A name not in the table: the pitch and family decide.
  struct Family {
    BYTE pitchAndFamily;
    const char *reported;
  } families[] = {{DEFAULT_PITCH | FF_DONTCARE, "宋体"},
                  {VARIABLE_PITCH | FF_SWISS, "黑体"},
                  {FIXED_PITCH | FF_DONTCARE, "Courier New"},
                  {DEFAULT_PITCH | FF_MODERN, "Courier New"}};
  for (const Family &k : families) {
    SCOPED_TRACE(k.reported);
    // Only the pitch-and-family byte varies, and with an unknown face it picks the substitute.
    // Fixed pitch or FF_MODERN gives Courier New, and FF_SWISS gives 黑体.
    HFONT font = CreateFontA(-12, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, k.pitchAndFamily, "NoSuchFace");
    HGDIOBJ old = SelectObject(c.dc(), HGDI(font));
    GetTextFaceA(c.dc(), sizeof name, name);
    EXPECT_STREQ(name, k.reported);
    // The old font is put back before the new one is deleted, so the DC never holds a deleted
    // font.
    SelectObject(c.dc(), old);
    DeleteObject(HGDI(font));
  }
  TextFont f(c.dc(), -12, "Tahoma");
  char small[4] = {'x', 'x', 'x', 'x'};
  // A 4-byte buffer takes three characters and the terminating zero, and the result counts those
  // three characters.
  EXPECT_EQ(GetTextFaceA(c.dc(), sizeof small, small), 3);
  EXPECT_STREQ(small, "Tah");
  // A null DC makes the call return 0.
  EXPECT_EQ(GetTextFaceA(nullptr, sizeof name, name), 0);
}

TEST(FontTest, FaceNamesAreComparedWithoutCase) {
  TextCanvas c(8, 8);
  TEXTMETRICA upper{}, lower{};
  {
    TextFont f(c.dc(), -15, "Courier New");
    upper = Metrics(c.dc());
  }
  {
    TextFont f(c.dc(), -15, "courier new");
    lower = Metrics(c.dc());
  }
  // The metrics of the two spellings are compared byte for byte, so any field that depends on the
  // case of the name would show up.
  EXPECT_EQ(std::memcmp(&upper, &lower, sizeof upper), 0);
  // A fixed-pitch face: every ASCII character has one advance.
  TextFont f(c.dc(), -15, "Courier New");
  EXPECT_EQ(Extent(c.dc(), "iiii").cx, Extent(c.dc(), "WWWW").cx);
  // Windows sets TMPF_FIXED_PITCH for variable-pitch fonts, so a clear bit is what marks Courier
  // New as fixed.
  EXPECT_EQ(Metrics(c.dc()).tmPitchAndFamily & TMPF_FIXED_PITCH, 0);
}

TEST(FontTest, StyleAttributesReachTheMetrics) {
  TextCanvas c(8, 8);
  int regular = 0;
  {
    TextFont f(c.dc(), -12, "宋体");
    // The regular width of "AB中" is taken first. Its three characters make the bold width exactly
    // 3 more.
    regular = Extent(c.dc(), "AB中").cx;
  }
  // The arguments after the face set the weight, italic, underline and strike-out that the metrics
  // below are checked against.
  TextFont f(c.dc(), -12, "宋体", FW_BOLD, true, true, true);
  const TEXTMETRICA tm = Metrics(c.dc());
  EXPECT_EQ(tm.tmWeight, FW_BOLD);
  EXPECT_EQ(tm.tmItalic, 1);
  EXPECT_EQ(tm.tmUnderlined, 1);
  EXPECT_EQ(tm.tmStruckOut, 1);
  // Bold widens each advance by one pixel.
  EXPECT_EQ(Extent(c.dc(), "AB中").cx, regular + 3);
}

TEST(FontTest, StockFontsAndObjectRecords) {
  TextCanvas c(8, 8);
  char name[LF_FACESIZE] = {};
  // DEFAULT_GUI_FONT must map to 宋体 with a 12-pixel em. The DC's previous font comes back non-null
  // and is restored afterwards.
  HGDIOBJ old = SelectObject(c.dc(), GetStockObject(DEFAULT_GUI_FONT));
  ASSERT_NE(old, nullptr);
  GetTextFaceA(c.dc(), sizeof name, name);
  EXPECT_STREQ(name, "宋体");
  EXPECT_EQ(Metrics(c.dc()).tmHeight - Metrics(c.dc()).tmInternalLeading, 12);
  SelectObject(c.dc(), old);

  HFONT font =
      CreateFontA(-14, 0, 0, 0, FW_BOLD, 1, 0, 0, GB2312_CHARSET, 0, 0, 0, FF_SWISS, "黑体");
  ASSERT_NE(font, nullptr);
  EXPECT_EQ(GetObjectType(HGDI(font)), OBJ_FONT);
  LOGFONTA lf{};
  // The font record round-trips: GetObjectA returns a whole LOGFONTA carrying the height, weight,
  // italic flag and face that were passed to CreateFontA.
  ASSERT_EQ(GetObjectA(HGDI(font), sizeof lf, &lf), static_cast<int>(sizeof lf));
  EXPECT_EQ(lf.lfHeight, -14);
  EXPECT_EQ(lf.lfWeight, FW_BOLD);
  EXPECT_EQ(lf.lfItalic, 1);
  EXPECT_STREQ(lf.lfFaceName, "黑体");
  // CreateFontIndirectA built from that record makes a second, distinct handle, and each handle is
  // deleted separately.
  HFONT copy = CreateFontIndirectA(&lf);
  ASSERT_NE(copy, nullptr);
  EXPECT_NE(copy, font);
  EXPECT_TRUE(DeleteObject(HGDI(copy)));
  EXPECT_TRUE(DeleteObject(HGDI(font)));
  EXPECT_EQ(CreateFontIndirectA(nullptr), nullptr);

  // A face name longer than the record holds is cut, not overrun.
  const std::string longName(80, 'A');
  HFONT cut = CreateFontA(-12, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, longName.c_str());
  ASSERT_NE(cut, nullptr);
  ASSERT_EQ(GetObjectA(HGDI(cut), sizeof lf, &lf), static_cast<int>(sizeof lf));
  // Of the 80 characters, LF_FACESIZE - 1 are kept, so the terminating zero still fits in the
  // record.
  EXPECT_EQ(std::strlen(lf.lfFaceName), static_cast<size_t>(LF_FACESIZE - 1));
  DeleteObject(HGDI(cut));
}

TEST(FontTest, CharacterExtraAndCharWidths) {
  TextCanvas c(8, 8);
  TextFont f(c.dc(), -12, "宋体");
  // SetTextCharacterExtra returns the previous extra, which is 0 at first. After the call each
  // character gets 3 more pixels, so "ab中" measures 6 + 6 + 12 + 9 = 33.
  EXPECT_EQ(SetTextCharacterExtra(c.dc(), 3), 0);
  EXPECT_EQ(GetTextCharacterExtra(c.dc()), 3);
  EXPECT_EQ(Extent(c.dc(), "ab中").cx, 6 + 6 + 12 + 3 * 3);
  EXPECT_EQ(SetTextCharacterExtra(c.dc(), 0), 3);
  // With no DC the call fails and returns 0x80000000, the failure value of SetTextCharacterExtra.
  EXPECT_EQ(SetTextCharacterExtra(nullptr, 1), static_cast<int>(0x80000000u));

  int widths[3] = {};
  // The inclusive range 'a' to 'c' fills three widths. A range given backwards fails.
  ASSERT_TRUE(GetCharWidth32A(c.dc(), 'a', 'c', widths));
  EXPECT_EQ(widths[0], 6);
  EXPECT_EQ(widths[2], 6);
  // 0xD6D0 is "中" in code page 936.
  ASSERT_TRUE(GetCharWidth32A(c.dc(), 0xD6D0, 0xD6D0, widths));
  EXPECT_EQ(widths[0], 12);
  EXPECT_FALSE(GetCharWidth32A(c.dc(), 'c', 'a', widths));
}

TEST(FontTest, ExtentsOfPrefixesCountWholeCharacters) {
  TextCanvas c(8, 8);
  TextFont f(c.dc(), -12, "宋体");
  const std::string s = "ab中文c";  // bytes: a b D6 D0 CE C4 c
  ASSERT_EQ(s.size(), 7u);
  int fit = -1;
  int dx[7] = {};
  SIZE size{};
  // dx gets the running end of each byte, and both bytes of a double-byte character share that
  // character's end: a at 6, b at 12, 中 at 24, 文 at 36, c at 42. fit counts the bytes whose end is
  // within the limit, so a limit of 23 stops after b (2) and a limit of 24 takes in 中 too (4).
  ASSERT_TRUE(GetTextExtentExPointA(c.dc(), s.data(), 7, 23, &fit, dx, &size));
  EXPECT_EQ(size.cx, 42);
  const int want[7] = {6, 12, 24, 24, 36, 36, 42};
  for (int i = 0; i < 7; ++i) EXPECT_EQ(dx[i], want[i]) << i;
  EXPECT_EQ(fit, 2);  // "中" ends at 24, past 23
  ASSERT_TRUE(GetTextExtentExPointA(c.dc(), s.data(), 7, 24, &fit, nullptr, &size));
  EXPECT_EQ(fit, 4);
  ASSERT_TRUE(GetTextExtentExPointA(c.dc(), s.data(), 7, 1000, &fit, nullptr, &size));
  EXPECT_EQ(fit, 7);
  // A limit of 0 fits nothing. A negative count fails, no size output fails, and a null DC fails.
  ASSERT_TRUE(GetTextExtentExPointA(c.dc(), s.data(), 7, 0, &fit, nullptr, &size));
  EXPECT_EQ(fit, 0);
  EXPECT_FALSE(GetTextExtentExPointA(c.dc(), s.data(), -1, 0, &fit, nullptr, &size));
  EXPECT_FALSE(GetTextExtentExPointA(c.dc(), s.data(), 7, 0, &fit, nullptr, nullptr));
  EXPECT_FALSE(GetTextExtentPoint32A(nullptr, s.data(), 7, &size));
  // A lead byte cut off at the end is one character of its own.
  ASSERT_TRUE(GetTextExtentPoint32A(c.dc(), s.data(), 3, &size));
  EXPECT_GT(size.cx, 12);
}

}  // namespace
