// Text output: glyphs, the background box against the extent, alignment,
// clipping and the options of ExtTextOutA.
#include <gtest/gtest.h>

#include <cstring>

#include "platform/gdi/Bitmaps.h"
#include "platform/gdi/Regions.h"
#include "tests/platform/gdi/TextTestUtil.h"

namespace text_out_test {

namespace {

const COLORREF kPaper = RGB(255, 255, 255);
const COLORREF kInk = RGB(0, 0, 160);
const COLORREF kBack = RGB(255, 240, 0);

// Ink pixels in each character cell [x + offsets[i], x + offsets[i + 1]) of
// one text line of height h at (x, y).
std::vector<int> InkPerCell(const TextCanvas &c, int x, int y, int h,
                            const std::vector<int> &edges) {
  std::vector<int> ink;
  for (size_t i = 0; i + 1 < edges.size(); ++i)
    ink.push_back(c.Count(kInk, RECT{x + edges[i], y, x + edges[i + 1], y + h}));
  return ink;
}

TEST(TextOutTest, Song12DrawsEveryCharacterInTheTextColour) {
  TextCanvas c(120, 30);
  TextFont f(c.dc(), -12, "宋体");
  SetTextColor(c.dc(), kInk);
  SetBkMode(c.dc(), TRANSPARENT);
  const std::string s = "中文ABC";
  ASSERT_EQ(Extent(c.dc(), s).cx, 12 + 12 + 6 * 3);
  ASSERT_TRUE(TextOutA(c.dc(), 5, 4, s.data(), static_cast<int>(s.size())));
  const int h = Metrics(c.dc()).tmHeight;
  for (int n : InkPerCell(c, 5, 4, h, {0, 12, 24, 30, 36, 42})) EXPECT_GT(n, 3);
  // One colour, no anti-aliasing: every pixel is paper or ink.
  EXPECT_EQ(c.Count(kPaper) + c.Count(kInk), c.width() * c.height());

  // The same text drawn again elsewhere has the same pixels.
  TextCanvas d(120, 30);
  TextFont g(d.dc(), -12, "宋体");
  SetTextColor(d.dc(), kInk);
  SetBkMode(d.dc(), TRANSPARENT);
  ASSERT_TRUE(TextOutA(d.dc(), 5, 4, s.data(), static_cast<int>(s.size())));
  EXPECT_TRUE(c.Same(d));
}

struct ExtentCase {
  const char *face;
  int height;
  int weight;
  bool italic;
  bool underline;
  const char *text;
};

// The opaque background covers exactly the extent box and the glyphs stay
// inside it.
TEST(TextOutTest, BackgroundBoxIsTheExtent) {
  const ExtentCase cases[] = {
      {"宋体", -12, FW_NORMAL, false, false, "价格表 Price 123"},
      {"宋体", -16, FW_NORMAL, false, false, "涨跌幅%"},
      {"宋体", 12, FW_NORMAL, false, false, "成交量 Vol"},
      {"宋体", -12, FW_BOLD, false, false, "最新价 8888"},
      {"黑体", -14, FW_NORMAL, false, false, "买一 Bid"},
      {"Arial", -13, FW_NORMAL, false, true, "Arial gjpq"},
      {"Courier New", 16, FW_NORMAL, false, false, "IF2406"},
      {"宋体", -12, FW_NORMAL, false, true, "下划线"},
  };
  for (const ExtentCase &k : cases) {
    SCOPED_TRACE(std::string(k.face) + " " + std::to_string(k.height) + " " + k.text);
    TextCanvas c(260, 50);
    TextFont f(c.dc(), k.height, k.face, k.weight, k.italic, k.underline);
    SetTextColor(c.dc(), kInk);
    SetBkColor(c.dc(), kBack);
    SetBkMode(c.dc(), OPAQUE);
    const std::string s = k.text;
    const SIZE size = Extent(c.dc(), s);
    const RECT box{7, 9, 7 + size.cx, 9 + size.cy};
    ASSERT_TRUE(TextOutA(c.dc(), 7, 9, s.data(), static_cast<int>(s.size())));
    EXPECT_EQ(RectStr(c.Ink(kPaper)), RectStr(box));
    const RECT ink = c.Box(kInk);
    EXPECT_GE(ink.left, box.left);
    EXPECT_GE(ink.top, box.top);
    EXPECT_LE(ink.right, box.right);
    EXPECT_LE(ink.bottom, box.bottom);
    EXPECT_GT(c.Count(kInk), 0);
    // Transparent: the same ink, no box.
    TextCanvas t(260, 50);
    TextFont g(t.dc(), k.height, k.face, k.weight, k.italic, k.underline);
    SetTextColor(t.dc(), kInk);
    SetBkMode(t.dc(), TRANSPARENT);
    ASSERT_TRUE(TextOutA(t.dc(), 7, 9, s.data(), static_cast<int>(s.size())));
    EXPECT_EQ(RectStr(t.Ink(kPaper)), RectStr(ink));
    EXPECT_EQ(t.Count(kInk), c.Count(kInk));
  }
}

// Double-byte characters whose trail byte is 0x5C ('\\'), 0x7C ('|') or a
// letter, between ASCII characters: each is one character with its glyph.
TEST(TextOutTest, TrailBytesThatLookLikeAsciiStayInTheirCharacters) {
  const std::string s = "A昞\\乗|癨B鑌x";
  ASSERT_EQ(s.substr(1, 2), "\x95\x5C");
  ASSERT_EQ(s.substr(4, 2), "\x81\x5C");
  ASSERT_EQ(s.substr(7, 2), "\xB0\x5C");
  TextCanvas c(200, 30);
  TextFont f(c.dc(), -12, "宋体");
  SetTextColor(c.dc(), kInk);
  SetBkMode(c.dc(), TRANSPARENT);
  ASSERT_EQ(Extent(c.dc(), s).cx, 6 + 12 + 6 + 12 + 6 + 12 + 6 + 12 + 6);
  ASSERT_TRUE(TextOutA(c.dc(), 3, 5, s.data(), static_cast<int>(s.size())));
  const std::vector<int> ink =
      InkPerCell(c, 3, 5, Metrics(c.dc()).tmHeight, {0, 6, 18, 24, 36, 42, 54, 60, 72, 78});
  for (size_t i = 0; i < ink.size(); ++i) EXPECT_GT(ink[i], 3) << "character " << i;
  // The backslash and the bar have their own glyphs, as narrow cells.
  EXPECT_GT(c.Count(kInk, RECT{3 + 18, 5, 3 + 24, 17}), 0);
}

TEST(TextOutTest, AlignmentPlacesTheBox) {
  TextCanvas probe(8, 8);
  TextFont pf(probe.dc(), -12, "宋体");
  const TEXTMETRICA tm = Metrics(probe.dc());
  const std::string s = "对齐Ab";
  const SIZE size = Extent(probe.dc(), s);
  ASSERT_EQ(size.cx, 36);
  struct Case {
    UINT align;
    int left, top;
  } cases[] = {
      {TA_LEFT | TA_TOP, 60, 30},
      {TA_RIGHT | TA_TOP, 60 - 36, 30},
      {TA_CENTER | TA_TOP, 60 - 18, 30},
      {TA_LEFT | TA_BOTTOM, 60, 30 - tm.tmHeight},
      {TA_LEFT | TA_BASELINE, 60, 30 - tm.tmAscent},
      {TA_CENTER | TA_BASELINE, 60 - 18, 30 - tm.tmAscent},
  };
  for (const Case &k : cases) {
    SCOPED_TRACE(k.align);
    TextCanvas c(140, 60);
    TextFont f(c.dc(), -12, "宋体");
    SetBkColor(c.dc(), kBack);
    SetTextColor(c.dc(), kInk);
    SetTextAlign(c.dc(), k.align);
    ASSERT_TRUE(TextOutA(c.dc(), 60, 30, s.data(), static_cast<int>(s.size())));
    EXPECT_EQ(RectStr(c.Ink(kPaper)), RectStr(RECT{k.left, k.top, k.left + 36, k.top + size.cy}));
  }
}

TEST(TextOutTest, UpdateCpContinuesFromTheCurrentPosition) {
  TextCanvas one(140, 30), two(140, 30);
  for (TextCanvas *c : {&one, &two}) {
    SetTextColor(c->dc(), kInk);
    SetBkMode(c->dc(), TRANSPARENT);
  }
  TextFont f1(one.dc(), -12, "宋体");
  TextFont f2(two.dc(), -12, "宋体");
  ASSERT_TRUE(TextOutA(one.dc(), 10, 5, "前后ab", 6));

  SetTextAlign(two.dc(), TA_UPDATECP);
  POINT p{};
  FindDc(two.dc())->a.current = POINT{10, 5};            // as MoveToEx leaves it
  ASSERT_TRUE(TextOutA(two.dc(), 999, 999, "前后", 4));  // x and y are not used
  ASSERT_TRUE(GetCurrentPositionEx(two.dc(), &p));
  EXPECT_EQ(p.x, 34);
  EXPECT_EQ(p.y, 5);
  ASSERT_TRUE(TextOutA(two.dc(), 0, 0, "ab", 2));
  ASSERT_TRUE(GetCurrentPositionEx(two.dc(), &p));
  EXPECT_EQ(p.x, 46);
  EXPECT_TRUE(one.Same(two));
}

TEST(TextOutTest, ExtTextOutOpaqueFillsTheRectangleWithoutText) {
  TextCanvas c(60, 40);
  SetBkColor(c.dc(), kBack);
  SetBkMode(c.dc(), TRANSPARENT);  // ETO_OPAQUE fills whatever the mode
  const RECT r{5, 6, 25, 16};
  ASSERT_TRUE(ExtTextOutA(c.dc(), 0, 0, ETO_OPAQUE, &r, nullptr, 0, nullptr));
  EXPECT_EQ(RectStr(c.Ink(kPaper)), RectStr(r));
  EXPECT_EQ(c.Count(kBack), 20 * 10);
  // An empty or missing rectangle fills nothing.
  const RECT empty{30, 30, 30, 35};
  ASSERT_TRUE(ExtTextOutA(c.dc(), 0, 0, ETO_OPAQUE, &empty, nullptr, 0, nullptr));
  ASSERT_TRUE(ExtTextOutA(c.dc(), 0, 0, ETO_OPAQUE, nullptr, nullptr, 0, nullptr));
  EXPECT_EQ(c.Count(kBack), 20 * 10);
  EXPECT_FALSE(ExtTextOutA(nullptr, 0, 0, ETO_OPAQUE, &r, nullptr, 0, nullptr));
}

// The opaque rectangle and the text in one call paint what the rectangle
// filled first and the text drawn after it paint, whether the rectangle
// holds the text's box, cuts it or misses it.
TEST(TextOutTest, ExtTextOutOpaqueWithTextPaintsTheFillThenTheText) {
  struct Case {
    const char *what;
    RECT rect;
    UINT options;
    int mode;
  };
  const Case cases[] = {
      {"box inside", {2, 3, 90, 26}, ETO_OPAQUE, OPAQUE},
      {"box exactly", {10, 6, 0, 0}, ETO_OPAQUE, OPAQUE},
      {"box cut on the right", {2, 3, 30, 26}, ETO_OPAQUE, OPAQUE},
      {"box cut at the bottom", {2, 3, 90, 12}, ETO_OPAQUE, OPAQUE},
      {"box outside", {60, 20, 90, 28}, ETO_OPAQUE, OPAQUE},
      {"clipped, box cut", {2, 3, 30, 26}, ETO_OPAQUE | ETO_CLIPPED, OPAQUE},
      {"transparent", {2, 3, 90, 26}, ETO_OPAQUE, TRANSPARENT},
  };
  const char text[] = "开盘 9:30";
  const int length = static_cast<int>(sizeof text - 1);
  for (const Case &k : cases) {
    SCOPED_TRACE(k.what);
    TextCanvas one(100, 30), two(100, 30);
    TextFont f(one.dc(), -12, "宋体"), g(two.dc(), -12, "宋体");
    RECT rect = k.rect;
    if (rect.right == 0) {
      const SIZE size = Extent(one.dc(), text);
      rect.right = rect.left + size.cx;
      rect.bottom = rect.top + size.cy;
    }
    for (HDC dc : {one.dc(), two.dc()}) {
      SetTextColor(dc, kInk);
      SetBkColor(dc, kBack);
      SetBkMode(dc, k.mode);
    }
    ASSERT_TRUE(ExtTextOutA(one.dc(), 10, 6, k.options, &rect, text, length, nullptr));
    ASSERT_TRUE(ExtTextOutA(two.dc(), 10, 6, ETO_OPAQUE, &rect, "", 0, nullptr));
    ASSERT_TRUE(ExtTextOutA(two.dc(), 10, 6, k.options & ~ETO_OPAQUE, &rect, text, length, nullptr));
    EXPECT_TRUE(one.Same(two)) << one.Picture(kBack, RECT{0, 0, 100, 30});
    EXPECT_GT(one.Count(kInk), 0);
  }
}

TEST(TextOutTest, ExtTextOutClipsToTheRectangle) {
  TextCanvas c(100, 30);
  TextFont f(c.dc(), -12, "宋体");
  SetTextColor(c.dc(), kInk);
  SetBkColor(c.dc(), kBack);
  SetBkMode(c.dc(), OPAQUE);
  const RECT r{10, 2, 25, 12};
  ASSERT_TRUE(ExtTextOutA(c.dc(), 4, 0, ETO_CLIPPED, &r, "剪切文字", 8, nullptr));
  const RECT all = c.Ink(kPaper);
  EXPECT_GE(all.left, r.left);
  EXPECT_GE(all.top, r.top);
  EXPECT_LE(all.right, r.right);
  EXPECT_LE(all.bottom, r.bottom);
  EXPECT_GT(c.Count(kInk), 0);
}

TEST(TextOutTest, ExtTextOutSpacingArray) {
  TextCanvas c(140, 30);
  TextFont f(c.dc(), -12, "宋体");
  SetTextColor(c.dc(), kInk);
  SetBkColor(c.dc(), kBack);
  // One entry per byte; a double-byte character moves by the sum of its two.
  const INT dx[5] = {20, 10, 10, 20, 20};
  ASSERT_TRUE(ExtTextOutA(c.dc(), 0, 0, 0, nullptr, "A中BC", 5, dx));
  EXPECT_EQ(RectStr(c.Ink(kPaper)), RectStr(RECT{0, 0, 80, Metrics(c.dc()).tmHeight}));
  // Each glyph starts in its own cell: the "中" cell is [20, 40).
  TextCanvas single(140, 30);
  TextFont g(single.dc(), -12, "宋体");
  SetTextColor(single.dc(), kInk);
  SetBkMode(single.dc(), TRANSPARENT);
  ASSERT_TRUE(TextOutA(single.dc(), 20, 0, "中", 2));
  SetBkMode(c.dc(), TRANSPARENT);
  c.Clear();
  ASSERT_TRUE(ExtTextOutA(c.dc(), 0, 0, 0, nullptr, "A中BC", 5, dx));
  EXPECT_EQ(c.Count(kInk, RECT{20, 0, 40, 20}), single.Count(kInk));
}

TEST(TextOutTest, DcClipAndOriginApply) {
  TextCanvas c(100, 30);
  TextFont f(c.dc(), -12, "宋体");
  SetTextColor(c.dc(), kInk);
  SetBkColor(c.dc(), kBack);
  SetViewportOrgEx(c.dc(), 10, 3, nullptr);
  IntersectClipRect(c.dc(), 0, 0, 20, 30);  // logical: target x 10..30
  ASSERT_TRUE(TextOutA(c.dc(), 0, 0, "原点剪切", 8));
  EXPECT_EQ(RectStr(c.Ink(kPaper)), RectStr(RECT{10, 3, 30, 3 + Metrics(c.dc()).tmHeight}));
}

TEST(TextOutTest, UnderlineAndStrikeOutSpanTheText) {
  TextCanvas c(100, 30);
  TextFont f(c.dc(), -12, "宋体", FW_NORMAL, false, true, true);
  SetTextColor(c.dc(), kInk);
  SetBkMode(c.dc(), TRANSPARENT);
  ASSERT_TRUE(TextOutA(c.dc(), 10, 2, "a b", 3));
  // Two rows are solid across the whole 18-pixel advance, over the space too.
  int solid = 0;
  for (int y = 0; y < c.height(); ++y) solid += c.Count(kInk, RECT{10, y, 28, y + 1}) == 18;
  EXPECT_EQ(solid, 2);
  EXPECT_EQ(c.Count(kInk, RECT{0, 0, 10, 30}), 0);
  EXPECT_EQ(c.Count(kInk, RECT{28, 0, 100, 30}), 0);
}

TEST(TextOutTest, EscapementTurnsTheBaseline) {
  TextCanvas c(80, 120);
  TextFont f(c.dc(), -16, "Tahoma", FW_NORMAL, false, false, false, 900);
  SetTextColor(c.dc(), kInk);
  SetBkMode(c.dc(), TRANSPARENT);
  ASSERT_TRUE(TextOutA(c.dc(), 20, 100, "123456", 6));
  const RECT ink = c.Box(kInk);
  // Upwards from (20, 100): taller than wide.
  EXPECT_GT(ink.bottom - ink.top, 2 * (ink.right - ink.left));
  EXPECT_LE(ink.bottom, 101);
  EXPECT_GE(ink.left, 19);

  // Centred: the text runs from below the reference point to above it.
  TextCanvas centred(80, 120);
  TextFont g(centred.dc(), -16, "Tahoma", FW_NORMAL, false, false, false, 900);
  SetTextColor(centred.dc(), kInk);
  SetBkMode(centred.dc(), TRANSPARENT);
  SetTextAlign(centred.dc(), TA_CENTER | TA_TOP);
  ASSERT_TRUE(TextOutA(centred.dc(), 20, 60, "123456", 6));
  const RECT mid = centred.Box(kInk);
  EXPECT_EQ(mid.bottom - mid.top, ink.bottom - ink.top);
  EXPECT_NEAR((mid.top + mid.bottom) / 2, 60, 3);
}

// Escapement 2700 (a quarter turn clockwise) writes top to bottom: the text
// starts at the reference point and goes down, the glyphs' tops face right,
// so the ink lies left of the reference point, and each glyph is turned.
TEST(TextOutTest, EscapementOf2700WritesDownwards) {
  auto draw = [](TextCanvas &c, const char *text, int escapement) {
    TextFont f(c.dc(), -16, "Tahoma", FW_NORMAL, false, false, false, escapement);
    SetTextColor(c.dc(), kInk);
    SetBkMode(c.dc(), TRANSPARENT);
    EXPECT_TRUE(TextOutA(c.dc(), 50, 10, text, static_cast<int>(std::strlen(text))));
    return c.Box(kInk);
  };
  TextCanvas one(80, 140), seven(80, 140);
  const RECT first = draw(one, "1", 2700);
  const RECT all = draw(seven, "1111111", 2700);
  // The first glyph sits at the top, the others follow below it.
  EXPECT_NEAR(all.top, first.top, 1);
  EXPECT_GE(all.top, 9);
  EXPECT_GT(all.bottom - all.top, 5 * (first.bottom - first.top));
  EXPECT_GT(all.bottom - all.top, 3 * (all.right - all.left)) << seven.Picture(kInk, all);
  EXPECT_LE(all.right, 51);
  EXPECT_GE(all.left, 50 - 20);

  // A dash is wide and flat upright, narrow and tall turned.
  TextCanvas flat(80, 140), turned(80, 140);
  const RECT upright = draw(flat, "-", 0);
  const RECT down = draw(turned, "-", 2700);
  EXPECT_GT(upright.right - upright.left, upright.bottom - upright.top);
  EXPECT_GT(down.bottom - down.top, down.right - down.left) << turned.Picture(kInk, down);
  EXPECT_EQ(down.bottom - down.top, upright.right - upright.left);
}

// Glyphs of a very large font fill the glyph cache past its limit; it is
// emptied between calls and the glyphs come back the same.
TEST(TextOutTest, LargeGlyphsOutliveCacheTrims) {
  TextCanvas before(64, 64), after(64, 64), scratch(8, 8);
  for (TextCanvas *c : {&before, &after, &scratch}) SetBkMode(c->dc(), TRANSPARENT);
  TextFont f1(before.dc(), -1024, "宋体");
  TextFont f2(after.dc(), -1024, "宋体");
  TextFont f3(scratch.dc(), -1024, "宋体");
  ASSERT_TRUE(TextOutA(before.dc(), -470, -400, "中", 2));
  // About 70 glyphs of some 800 KB each: well past the cache's 32 MB.
  const std::string many =
      "一二三四五六七八九十百千万亿上下左右前后东南西北春夏秋冬金木水火土日月星辰天地人和"
      "期货交易行情报价买卖开平仓成交撤单委托资金账户风险保证";
  for (int round = 0; round < 2; ++round)
    ASSERT_TRUE(TextOutA(scratch.dc(), 0, 0, many.data(), static_cast<int>(many.size())));
  ASSERT_TRUE(TextOutA(after.dc(), -470, -400, "中", 2));
  EXPECT_GT(before.Count(RGB(0, 0, 0)), 0);
  EXPECT_TRUE(before.Same(after));
}

TEST(TextOutTest, BadArguments) {
  TextCanvas c(10, 10);
  EXPECT_FALSE(TextOutA(nullptr, 0, 0, "a", 1));
  EXPECT_FALSE(TextOutA(c.dc(), 0, 0, "a", -1));
  EXPECT_FALSE(TextOutA(c.dc(), 0, 0, nullptr, 3));
  EXPECT_TRUE(TextOutA(c.dc(), 0, 0, nullptr, 0));
  // A DC with only the stock 1 x 1 bitmap takes text without harm.
  HDC mem = CreateCompatibleDC(nullptr);
  SetBkMode(mem, OPAQUE);
  SetBkColor(mem, RGB(255, 255, 255));
  EXPECT_TRUE(TextOutA(mem, 0, 0, "中文", 4));
  const RECT all{0, 0, 1, 1};
  EXPECT_TRUE(ExtTextOutA(mem, 0, 0, ETO_OPAQUE, &all, "a", 1, nullptr));
  // The stock bitmap every fresh memory DC shares stays black.
  HBITMAP stock = CreateCompatibleBitmap(mem, 0, 0);
  uint8_t bits[2] = {0xFF, 0xFF};
  EXPECT_EQ(GetBitmapBits(stock, 2, bits), 2);
  EXPECT_EQ(bits[0] & 0x80, 0);
  DeleteDC(mem);
}

}  // namespace

}  // namespace text_out_test
