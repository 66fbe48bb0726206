// The floating trading panel: the stored rectangle and its check, the
// docked height, the hit test of the borders and the title area with their
// cursors, the title and the link banner.
#include "trading/panel/PanelShell/FloatingPanel.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>

#include "platform/user/Cursor.h"

namespace {

using namespace panel_shell;

// ParseFloatPos reads up to four comma-separated integers. Blanks before a number are skipped. A
// 0x prefix reads as hex and a leading 0 as octal, so "0x10,010" gives 16 and 8. Fields that are
// missing or not numeric stay 0. Any other separator stops the parse after the first field. Values
// beyond int are clamped to INT_MAX or INT_MIN rather than wrapped.
TEST(FloatingPanel, FloatPosText) {
  struct Case {
    const char *text;
    PanelRect rect;
  };
  const Case cases[] = {
      {"0,0,0,0", {0, 0, 0, 0}},
      {"10,20,800,400", {10, 20, 800, 400}},
      {"-5,-6,7,8", {-5, -6, 7, 8}},
      {" 5, 6,7,8", {5, 6, 7, 8}},
      {"0x10,010,5,6", {16, 8, 5, 6}},
      {"1,2", {1, 2, 0, 0}},
      {"", {0, 0, 0, 0}},
      {"a,b,c,d", {0, 0, 0, 0}},
      {"1;2;3;4", {1, 0, 0, 0}},
      {"99999999999,1,-99999999999,1", {INT_MAX, 1, INT_MIN, 1}},
  };
  for (const Case &c : cases) EXPECT_EQ(ParseFloatPos(c.text), c.rect) << c.text;
  // FormatFloatPos writes plain decimals joined by commas. The next line checks that formatting
  // and parsing round-trip even at the int limits.
  EXPECT_EQ(FormatFloatPos({-3, 4, 800, 269}), "-3,4,800,269");
  EXPECT_EQ(ParseFloatPos(FormatFloatPos({INT_MIN, 4, INT_MAX, 269})), (PanelRect{INT_MIN, 4, INT_MAX, 269}));
}

// CheckFloatRect keeps the stored rectangle only if all of these hold: it is more than 160 wide
// and high, its right edge is at least 30, its bottom edge is at least 100, its left is at most
// main width − 31, and its top is at most main height − 51. Otherwise it returns the 800 × 269
// default centred with truncation: (1000 − 800) / 2 = 100 and (700 − 269) / 2 = 215.
TEST(FloatingPanel, StoredRectangleCheck) {
  // Main window 1000 × 700, splitter minimum 218: the default is 800 × 269
  // centred at 100, 215.
  const PanelRect centred{100, 215, 800, 269};
  struct Case {
    const char *name;
    PanelRect stored;
    bool kept;
  };
  const Case cases[] = {
      {"150 wide: replaced", {100, 100, 150, 300}, false},
      {"160 wide: replaced", {100, 100, 160, 300}, false},
      {"161 wide: kept", {100, 100, 161, 300}, true},
      {"160 high: replaced", {100, 100, 300, 160}, false},
      {"800 x 400 at 0,0: kept", {0, 0, 800, 400}, true},
      {"never stored (0,0,0,0): replaced", {0, 0, 0, 0}, false},
      {"right edge at 29: replaced", {-200, 100, 229, 300}, false},
      {"right edge at 30: kept", {-200, 100, 230, 300}, true},
      {"bottom edge at 99: replaced", {100, -200, 300, 299}, false},
      {"bottom edge at 100: kept", {100, -200, 300, 300}, true},
      {"left 30 px from the main window's right: replaced", {970, 100, 300, 300}, false},
      {"left 31 px from the main window's right: kept", {969, 100, 300, 300}, true},
      {"top 50 px from the main window's bottom: replaced", {100, 650, 300, 300}, false},
      {"top 51 px from the main window's bottom: kept", {100, 649, 300, 300}, true},
      {"huge numbers do not wrap", {INT_MAX, INT_MAX, INT_MAX, INT_MAX}, false},
      {"huge size at the left: kept", {-10, -10, INT_MAX, INT_MAX}, true},
  };
  // The INT_MAX cases show that edge sums do not overflow. In the narrow case after the loop, (600
  // − 800) / 2 = −100 and (301 − 269) / 2 = 16.
  for (const Case &c : cases) {
    EXPECT_EQ(CheckFloatRect(c.stored, 1000, 700, 218), c.kept ? c.stored : centred) << c.name;
  }
  // A main window narrower than the default: centred all the same.
  EXPECT_EQ(CheckFloatRect({0, 0, 0, 0}, 600, 301, 218), (PanelRect{-100, 16, 800, 269}));
}

// DockedHeight returns the larger of the height and the splitter minimum, so negative heights are
// lifted too.
TEST(FloatingPanel, DockedHeightAtLeastTheSplitterMinimum) {
  EXPECT_EQ(DockedHeight(100, 218), 218);
  EXPECT_EQ(DockedHeight(218, 218), 218);
  EXPECT_EQ(DockedHeight(300, 218), 300);
  EXPECT_EQ(DockedHeight(-5, 218), 218);
}

// When floating, a 3-px band on each side (0–2 and w−3 to w−1) resizes, and a corner is hit where
// two bands meet. Rows 3 to 23 inside the side bands are the caption, and row 24 is client. A
// docked panel always answers HTCLIENT.
TEST(FloatingPanel, HitTestOfBordersCornersAndTitle) {
  struct Case {
    int x, y;
    LRESULT hit;
  };
  // A floating panel of 400 × 300.
  const Case cases[] = {
      {0, 0, HTTOPLEFT},       {2, 2, HTTOPLEFT},        {3, 0, HTTOP},          {200, 2, HTTOP},
      {396, 2, HTTOP},         {397, 2, HTTOPRIGHT},     {399, 0, HTTOPRIGHT},   {0, 299, HTBOTTOMLEFT},
      {2, 297, HTBOTTOMLEFT},  {200, 297, HTBOTTOM},     {399, 299, HTBOTTOMRIGHT}, {397, 297, HTBOTTOMRIGHT},
      {0, 150, HTLEFT},        {2, 10, HTLEFT},          {399, 150, HTRIGHT},    {397, 10, HTRIGHT},
      {3, 150, HTCLIENT},      {396, 150, HTCLIENT},     {200, 296, HTCLIENT},   {200, 3, HTCAPTION},
      {200, 23, HTCAPTION},    {3, 23, HTCAPTION},       {200, 24, HTCLIENT},
  };
  for (const Case &c : cases) {
    EXPECT_EQ(HitTest(true, c.x, c.y, 400, 300), c.hit) << c.x << "," << c.y;
    EXPECT_EQ(HitTest(false, c.x, c.y, 400, 300), HTCLIENT) << "docked " << c.x << "," << c.y;
  }
}

// CursorOfHit gives the move cursor for the caption, an axis cursor for the edges and a diagonal
// cursor for each pair of opposite corners. It returns null for client and nowhere.
TEST(FloatingPanel, CursorsOfTheHitCodes) {
  struct Case {
    LRESULT hit;
    LPCSTR cursor;
  };
  const Case cases[] = {
      {HTCAPTION, IDC_SIZEALL},     {HTLEFT, IDC_SIZEWE},         {HTRIGHT, IDC_SIZEWE},
      {HTTOP, IDC_SIZENS},          {HTBOTTOM, IDC_SIZENS},       {HTTOPLEFT, IDC_SIZENWSE},
      {HTBOTTOMRIGHT, IDC_SIZENWSE}, {HTTOPRIGHT, IDC_SIZENESW},  {HTBOTTOMLEFT, IDC_SIZENESW},
      {HTCLIENT, nullptr},          {HTNOWHERE, nullptr},
  };
  for (const Case &c : cases) EXPECT_EQ(CursorOfHit(c.hit), c.cursor) << c.hit;
}

// Link codes −1 and −2 have their own banners, and every other negative code shares the third
// text. Zero and positive codes give an empty banner. PanelTitle shows the banner in colour
// 0x0000FF when the code is negative, and otherwise shows the given name in 0xFFFFFF.
TEST(FloatingPanel, LinkBannerAndTitle) {
  struct Case {
    int link;
    const char *text;
  };
  const Case cases[] = {
      {-1, "交易服务器已断开。正在自动重连，请等待..."},
      {-2, "您已被交易服务器断开。"},
      {-3, "重新登录时出现错误。"},
      {-100, "重新登录时出现错误。"},
      {0, ""},
      {7, ""},
  };
  for (const Case &c : cases) {
    EXPECT_STREQ(LinkBannerText(c.link), c.text) << c.link;
    const TitleText title = PanelTitle(c.link, "青岚星图");
    if (c.link < 0) {
      EXPECT_EQ(title.text, c.text) << c.link;
      EXPECT_EQ(title.color, 0x0000FFu) << c.link;
    } else {
      EXPECT_EQ(title.text, "青岚星图") << c.link;
      EXPECT_EQ(title.color, 0xFFFFFFu) << c.link;
    }
  }
}

// Titles are cut to at most 63 bytes without splitting a two-byte pair. Forty pairs are 80 bytes,
// and 63 would split a pair, so 62 remain. With one leading "a", 1 + 31 × 2 = 63 fits exactly.
TEST(FloatingPanel, TitleCutAt63BytesNeverInsideACharacter) {
  const std::string ascii(70, 'a');
  EXPECT_EQ(PanelTitle(0, ascii).text, std::string(63, 'a'));
  std::string wide;
  for (int i = 0; i < 40; ++i) wide += "\xC7\xE0";
  EXPECT_EQ(PanelTitle(0, wide).text.size(), 62u);
  EXPECT_EQ(PanelTitle(0, "a" + wide).text.size(), 63u);
  EXPECT_EQ(PanelTitle(0, "").text, "");
}

}  // namespace
