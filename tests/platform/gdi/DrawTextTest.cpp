// Formatted text: placement in the rectangle, measuring, prefixes,
// ellipses, word wrapping and tabs.
#include <gtest/gtest.h>

#include <cstring>

#include "tests/platform/gdi/TextTestUtil.h"

namespace {

const COLORREF kPaper = RGB(255, 255, 255);
const COLORREF kInk = RGB(0, 0, 0);
const COLORREF kBack = RGB(0, 200, 255);

// A canvas with 宋体 12, opaque background in kBack.
struct SongCanvas : TextCanvas {
  explicit SongCanvas(int w = 200, int h = 80) : TextCanvas(w, h), font(dc(), -12, "宋体") {
    SetTextColor(dc(), kInk);
    SetBkColor(dc(), kBack);
    SetBkMode(dc(), OPAQUE);
  }
  TextFont font;
};

int Draw(HDC dc, const std::string &s, RECT r, UINT format) {
  return DrawTextA(dc, s.data(), static_cast<int>(s.size()), &r, format);
}

TEST(DrawTextTest, CenteredSingleLineIsPlacedAsWindowsDoes) {
  const std::string s = "居中Ab";  // 36 x 13 with 宋体 12
  struct Case {
    RECT r;
  } cases[] = {
      {{10, 10, 110, 40}},  // even room both ways
      {{10, 10, 111, 41}},  // odd room: the extra pixel goes right and below
      {{3, 4, 40, 17}},     // one pixel of room
      {{20, 5, 50, 12}},    // narrower and lower than the text: negative room
      {{60, 40, 60, 40}},   // empty
  };
  for (const Case &k : cases) {
    SCOPED_TRACE(RectStr(k.r));
    SongCanvas c(200, 80);
    const SIZE size = Extent(c.dc(), s);
    ASSERT_EQ(size.cx, 36);
    const int w = k.r.right - k.r.left, h = k.r.bottom - k.r.top;
    const int left = k.r.left + (w - size.cx) / 2, top = k.r.top + (h - size.cy) / 2;
    const int ret = Draw(c.dc(), s, k.r, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOCLIP);
    EXPECT_EQ(RectStr(c.Ink(kPaper)), RectStr(RECT{left, top, left + size.cx, top + size.cy}));
    EXPECT_EQ(ret, top + size.cy - k.r.top);
  }
}

TEST(DrawTextTest, RightBottomAndClipping) {
  SongCanvas c;
  const std::string s = "右下";
  const SIZE size = Extent(c.dc(), s);
  Draw(c.dc(), s, RECT{10, 10, 100, 50}, DT_RIGHT | DT_BOTTOM | DT_SINGLELINE);
  EXPECT_EQ(RectStr(c.Ink(kPaper)), RectStr(RECT{100 - size.cx, 50 - size.cy, 100, 50}));

  // Without DT_NOCLIP nothing leaves the rectangle.
  c.Clear();
  const RECT r{30, 10, 50, 20};
  Draw(c.dc(), "很长的一行文字", r, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
  EXPECT_EQ(RectStr(c.Ink(kPaper)), RectStr(r));
}

TEST(DrawTextTest, CalcRectMeasuresWithoutDrawing) {
  SongCanvas c;
  const int h = Metrics(c.dc()).tmHeight;
  RECT r{5, 7, 6, 8};
  const std::string one = "菜单(F)";
  EXPECT_EQ(DrawTextA(c.dc(), one.c_str(), -1, &r, DT_CALCRECT | DT_SINGLELINE), h);
  EXPECT_EQ(RectStr(r), RectStr(RECT{5, 7, 5 + Extent(c.dc(), one).cx, 7 + h}));

  r = RECT{5, 7, 6, 8};
  EXPECT_EQ(DrawTextA(c.dc(), "ab\r\nabcd\nx", -1, &r, DT_CALCRECT), 3 * h);
  EXPECT_EQ(RectStr(r), RectStr(RECT{5, 7, 5 + 24, 7 + 3 * h}));
  EXPECT_EQ(c.Count(kPaper), c.width() * c.height());

  // A single line keeps its line breaks as characters.
  r = RECT{0, 0, 0, 0};
  EXPECT_EQ(DrawTextA(c.dc(), "ab\r\ncd", -1, &r, DT_CALCRECT | DT_SINGLELINE), h);
  EXPECT_EQ(DrawTextA(nullptr, "ab", -1, &r, DT_CALCRECT), 0);
  EXPECT_EQ(DrawTextA(c.dc(), "ab", -1, nullptr, DT_CALCRECT), 0);
}

TEST(DrawTextTest, PrefixUnderlinesTheNextCharacter) {
  // "&File" draws "File" with the F underlined; "&&" draws one '&'.
  SongCanvas with, plain;
  SetBkMode(with.dc(), TRANSPARENT);
  SetBkMode(plain.dc(), TRANSPARENT);
  const RECT r{10, 10, 190, 70};
  Draw(with.dc(), "&File", r, DT_SINGLELINE);
  Draw(plain.dc(), "File", r, DT_SINGLELINE);
  // The only difference: a line under the F's 6-pixel cell.
  int differ = 0;
  RECT where{1000, 1000, -1, -1};
  for (int y = 0; y < with.height(); ++y)
    for (int x = 0; x < with.width(); ++x)
      if (with.At(x, y) != plain.At(x, y)) {
        ++differ;
        where.left = std::min<LONG>(where.left, x);
        where.right = std::max<LONG>(where.right, x + 1);
        where.top = std::min<LONG>(where.top, y);
        where.bottom = std::max<LONG>(where.bottom, y + 1);
      }
  EXPECT_GT(differ, 0);
  EXPECT_GE(where.left, 10);
  EXPECT_LE(where.right, 16);
  EXPECT_EQ(where.bottom - where.top, 1);

  RECT m{0, 0, 0, 0};
  SongCanvas c;
  DrawTextA(c.dc(), "A&&B", -1, &m, DT_CALCRECT | DT_SINGLELINE);
  EXPECT_EQ(m.right, 18);
  m = RECT{0, 0, 0, 0};
  DrawTextA(c.dc(), "A&&B", -1, &m, DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX);
  EXPECT_EQ(m.right, 24);
  m = RECT{0, 0, 0, 0};
  DrawTextA(c.dc(), "&文件", -1, &m, DT_CALCRECT | DT_SINGLELINE);
  EXPECT_EQ(m.right, 24);

  // DT_HIDEPREFIX drops the '&' and the line.
  SongCanvas hidden;
  SetBkMode(hidden.dc(), TRANSPARENT);
  Draw(hidden.dc(), "&File", r, DT_SINGLELINE | DT_HIDEPREFIX);
  EXPECT_TRUE(hidden.Same(plain));
}

TEST(DrawTextTest, EndEllipsisCutsTheTextForDots) {
  SongCanvas cut, want;
  SetBkMode(cut.dc(), TRANSPARENT);
  SetBkMode(want.dc(), TRANSPARENT);
  // 40 pixels: "ABC" (18) + "..." (18) fit, "ABCD..." (42) does not.
  Draw(cut.dc(), "ABCDEFGHIJ", RECT{10, 10, 50, 30}, DT_SINGLELINE | DT_END_ELLIPSIS | DT_NOCLIP);
  TextOutA(want.dc(), 10, 10, "ABC...", 6);
  EXPECT_TRUE(cut.Same(want)) << cut.Picture(kInk, RECT{0, 5, 80, 30});

  // Text that fits is left alone; centring uses the cut width.
  SongCanvas fits, whole;
  Draw(fits.dc(), "ABC", RECT{10, 10, 50, 30}, DT_SINGLELINE | DT_END_ELLIPSIS);
  TextOutA(whole.dc(), 10, 10, "ABC", 3);
  EXPECT_TRUE(fits.Same(whole));
  SongCanvas centred;
  Draw(centred.dc(), "价格价格价格", RECT{0, 0, 41, 20},
       DT_CENTER | DT_SINGLELINE | DT_END_ELLIPSIS);
  // "价" (12) + "..." (18) = 30 pixels, centred in 41: left 5.
  EXPECT_EQ(RectStr(centred.Ink(kPaper)), RectStr(RECT{5, 0, 35, Metrics(centred.dc()).tmHeight}));
}

TEST(DrawTextTest, WordBreakWrapsAtSpacesAndBetweenChineseCharacters) {
  SongCanvas c;
  const int h = Metrics(c.dc()).tmHeight;
  RECT r{0, 0, 42, 0};
  EXPECT_EQ(DrawTextA(c.dc(), "aaa bbb ccc", -1, &r, DT_CALCRECT | DT_WORDBREAK), 2 * h);
  EXPECT_EQ(r.right, 42);  // "aaa bbb" | "ccc"
  r = RECT{0, 0, 41, 0};
  EXPECT_EQ(DrawTextA(c.dc(), "aaa bbb ccc", -1, &r, DT_CALCRECT | DT_WORDBREAK), 3 * h);
  EXPECT_EQ(r.right, 18);

  // A word wider than the rectangle stays whole on its own line.
  r = RECT{0, 0, 30, 0};
  EXPECT_EQ(DrawTextA(c.dc(), "abcdefghij xy", -1, &r, DT_CALCRECT | DT_WORDBREAK), 2 * h);
  EXPECT_EQ(r.right, 60);

  // Chinese text breaks between any two characters: 21 characters in 135
  // pixels make lines of 11 and 10.
  const std::string hint = "点击鼠标右键，在弹出的菜单中指定窗口内容。";
  ASSERT_EQ(hint.size(), 42u);
  r = RECT{15, 15, 150, 40};
  EXPECT_EQ(DrawTextA(c.dc(), hint.c_str(), -1, &r, DT_CALCRECT | DT_WORDBREAK), 2 * h);
  EXPECT_EQ(RectStr(r), RectStr(RECT{15, 15, 15 + 132, 15 + 2 * h}));

  // Drawn: the same two lines, one under the other.
  SongCanvas drawn, lines;
  Draw(drawn.dc(), hint, RECT{15, 15, 150, 60}, DT_WORDBREAK);
  TextOutA(lines.dc(), 15, 15, hint.data(), 22);
  TextOutA(lines.dc(), 15, 15 + h, hint.data() + 22, static_cast<int>(hint.size()) - 22);
  EXPECT_TRUE(drawn.Same(lines));

  // Line breaks in the text break lines too; the paragraphs wrap by themselves.
  r = RECT{0, 0, 42, 0};
  EXPECT_EQ(DrawTextA(c.dc(), "aaa\r\n\r\nbbb ccc ddd", -1, &r, DT_CALCRECT | DT_WORDBREAK), 4 * h);
}

TEST(DrawTextTest, TabsExpandToStops) {
  SongCanvas c;
  const int ave = Metrics(c.dc()).tmAveCharWidth;
  ASSERT_EQ(ave, 6);
  RECT r{0, 0, 0, 0};
  DrawTextA(c.dc(), "a\tb", -1, &r, DT_CALCRECT | DT_SINGLELINE | DT_EXPANDTABS);
  EXPECT_EQ(r.right, 8 * ave + 6);
  // DT_TABSTOP: bits 8-15 give the stop in average widths (and so cannot
  // carry DT_CALCRECT and the other flags there).
  SongCanvas four, at24;
  Draw(four.dc(), "a\tb", RECT{0, 0, 200, 20},
       DT_SINGLELINE | DT_EXPANDTABS | DT_TABSTOP | (4 << 8));
  SetBkMode(at24.dc(), TRANSPARENT);
  TextOutA(at24.dc(), 0, 0, "a", 1);
  TextOutA(at24.dc(), 4 * ave, 0, "b", 1);
  EXPECT_EQ(four.Count(kInk), at24.Count(kInk));
  EXPECT_EQ(RectStr(four.Box(kInk)), RectStr(at24.Box(kInk)));

  SongCanvas tabbed, spaced;
  SetBkMode(tabbed.dc(), TRANSPARENT);
  SetBkMode(spaced.dc(), TRANSPARENT);
  Draw(tabbed.dc(), "ab\tc", RECT{0, 0, 200, 20}, DT_SINGLELINE | DT_EXPANDTABS);
  TextOutA(spaced.dc(), 0, 0, "ab      c", 9);  // 'c' at 48
  EXPECT_TRUE(tabbed.Same(spaced));
}

TEST(DrawTextTest, MixedTextWithBackslashTrailBytes) {
  SongCanvas drawn, out;
  const std::string s = "路径C:\\昞\\乗.txt";
  Draw(drawn.dc(), s, RECT{0, 0, 200, 30}, DT_SINGLELINE | DT_NOPREFIX);
  TextOutA(out.dc(), 0, 0, s.data(), static_cast<int>(s.size()));
  EXPECT_TRUE(drawn.Same(out));
  EXPECT_EQ(RectStr(drawn.Ink(kPaper)), RectStr(RECT{0, 0, 12 * 2 + 6 * 3 + 12 + 6 + 12 + 6 * 4,
                                                     Metrics(drawn.dc()).tmHeight}));
}

}  // namespace
