#include "core/wnd/EMenuBar.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/env/UserFolder.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/GdiObjects.h"
#include "platform/gdi/Text.h"
#include "platform/vcl/Menus.h"
#include "tests/core/wnd/MenuBarTestSupport.h"
#include "tests/platform/user/UserTestSupport.h"
#include "tests/support/ProgramTree.h"

namespace {

using namespace menubar_test;

constexpr int kBarHeight = 24;
constexpr int kMargin = 30;  // MenuBarMargin of the test skin
constexpr int kLeftWidth = 40;
constexpr int kRightWidth = 220;
constexpr int kButton = 16;
constexpr COLORREF kLeft = RGB(200, 100, 0);
constexpr COLORREF kRight = RGB(0, 100, 200);
constexpr COLORREF kMin = RGB(10, 20, 30);
constexpr COLORREF kMax = RGB(40, 50, 60);
constexpr COLORREF kRestore = RGB(70, 80, 90);
constexpr COLORREF kClose = RGB(100, 110, 120);
constexpr COLORREF kMenuText = RGB(0, 0, 255);
constexpr COLORREF kHighlight = RGB(255, 0, 0);
constexpr COLORREF kBorder = RGB(0, 160, 0);
constexpr COLORREF kHot = RGB(215, 253, 198);
constexpr COLORREF kCaption = RGB(255, 0, 255);
constexpr COLORREF kGrey = RGB(230, 230, 230);

// A bar whose popup menus run a script: each time the menu loop waits for
// input, the next step runs; when none is left the menu ends.
class ScriptedBar : public EMenuBar {
 public:
  using EMenuBar::EMenuBar;

  LRESULT WndProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == WM_ENTERIDLE && wParam == MSGF_MENU) {
      menuWindow = reinterpret_cast<HWND>(lParam);
      hotDuringMenu = GetHotItem();
      if (steps.empty()) {
        EndMenu();
      } else {
        auto step = steps.front();
        steps.pop_front();
        step();
        PostMessageA(m_hWnd, WM_NULL, 0, 0);
      }
      return 0;
    }
    return EMenuBar::WndProc(message, wParam, lParam);
  }

  void Key(UINT vk) {
    steps.push_back([vk] {
      SimulateKeyDown(vk);
      SimulateKeyUp(vk);
    });
  }

  std::deque<std::function<void()>> steps;
  HWND menuWindow = nullptr;
  int hotDuringMenu = -2;
};

// The menu and caption fonts of a bar whose skin sets no fonts.
HFONT DefaultMenuFont() {
  return CreateFontA(12, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET, 0, 0, 0,
                     FF_SWISS, "宋体");
}

HFONT DefaultCaptionFont() {
  return CreateFontA(14, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET, 0, 0, 0,
                     FF_SWISS, "隶书");
}

// The size DrawText gives a caption in the bar's default menu font.
int CaptionWidth(const char *text) {
  HFONT font = DefaultMenuFont();
  HDC dc = GetDC(nullptr);
  HGDIOBJ old = SelectObject(dc, HGDI(font));
  RECT r{0, 0, 0, 0};
  DrawTextA(dc, text, -1, &r, DT_CALCRECT | DT_SINGLELINE);
  SelectObject(dc, old);
  ReleaseDC(nullptr, dc);
  DeleteObject(HGDI(font));
  return r.right - r.left;
}

SIZE TextSize(HFONT font, const char *text) {
  HDC dc = GetDC(nullptr);
  HGDIOBJ old = SelectObject(dc, HGDI(font));
  SIZE size{0, 0};
  GetTextExtentPoint32A(dc, text, static_cast<int>(std::strlen(text)), &size);
  SelectObject(dc, old);
  ReleaseDC(nullptr, dc);
  return size;
}

// Whether two ink boxes agree within one pixel on every edge.
::testing::AssertionResult SameInk(const RECT &seen, const RECT &expected) {
  if (std::abs(seen.left - expected.left) <= 1 && std::abs(seen.top - expected.top) <= 1 &&
      std::abs(seen.right - expected.right) <= 1 && std::abs(seen.bottom - expected.bottom) <= 1) {
    return ::testing::AssertionSuccess();
  }
  return ::testing::AssertionFailure()
         << "ink at (" << seen.left << "," << seen.top << ")-(" << seen.right << "," << seen.bottom
         << "), expected (" << expected.left << "," << expected.top << ")-(" << expected.right
         << "," << expected.bottom << ")";
}

// The main window (top-level, at 50, 40), a panel filling its top and the bar
// in the panel, over a menu of 文件, an invisible item, an item without a
// caption, and 特色功能 with the submenu A (A1, A2), B.
class EMenuBarTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetUserFolder("..\\..\\ZenkUser\\");
    tree.Write("Zenk/bin/skin/1/1/skin.ini", "[UI]\r\nMenuBarMargin=30\r\n");
    ResetSimulatedInput();
    Pump();
    mainTw.log = &log;
    // The commands are only recorded: closing would end the test's window.
    mainTw.on = [](HWND, UINT m, WPARAM, LPARAM) -> std::optional<LRESULT> {
      if (m == WM_SYSCOMMAND) return 0;
      return std::nullopt;
    };
    main = MakeWindow(&mainTw, WS_VISIBLE, nullptr, RECT{50, 40, 650, 140});
    panel = MakeWindow(&panelTw, WS_CHILD | WS_VISIBLE, main, RECT{0, 0, 600, kBarHeight});

    menu = std::make_unique<TMainMenu>(nullptr);
    TMenuItem *root = menu->Items;
    file = Add(root, "文件");
    Add(file, "打开");
    Add(root, "隐藏")->Visible = false;
    Add(root, "");
    feature = Add(root, "特色功能");
    TMenuItem *a = Add(feature, "A");
    Add(a, "A1");
    Add(a, "A2");
    Add(feature, "B");
    bar = std::make_unique<ScriptedBar>(menu.get());
    guard = SetTimer(nullptr, 0, 10000, [](HWND, UINT, UINT_PTR, DWORD) { EndMenu(); });
  }
  void TearDown() override {
    KillTimer(nullptr, guard);
    bar.reset();
    DestroyWindow(main);
    Pump();
    ResetSimulatedInput();
  }

  TMenuItem *Add(TMenuItem *parent, const char *caption) {
    auto *item = new TMenuItem(nullptr);
    item->Caption = caption;
    item->OnClick = [this](TObject *sender) {
      clicks.push_back(static_cast<TMenuItem *>(sender)->Caption);
    };
    parent->Add(item);
    return item;
  }

  // Skins the bar with solid bitmaps and the test colours.
  void Skin(COLORREF left = kLeft, COLORREF right = kRight, int height = kBarHeight) {
    bar->SetSkinBitmap(mbbLeftTop, SolidBitmap(kLeftWidth, height, left));
    bar->SetSkinBitmap(mbbRightTop, SolidBitmap(kRightWidth, height, right));
    bar->SetSkinBitmap(mbbMinimize, SolidBitmap(kButton, kButton, kMin));
    bar->SetSkinBitmap(mbbMaximize, SolidBitmap(kButton, kButton, kMax));
    bar->SetSkinBitmap(mbbRestore, SolidBitmap(kButton, kButton, kRestore));
    bar->SetSkinBitmap(mbbClose, SolidBitmap(kButton, kButton, kClose));
    bar->SetColors(EMenuBarColors{kMenuText, kHighlight, kHot, kBorder, kCaption});
  }

  void CreateBar(int width, int height = kBarHeight) {
    ASSERT_TRUE(bar->Create(0, WS_CHILD | WS_VISIBLE, 0, 0, width, height, panel));
    bar->RecalcItems();
    Pump();
  }
  HWND Bar() const { return bar->GetHandle(); }

  // What the bar posted to the main window, as (message, wParam).
  std::vector<std::pair<UINT, WPARAM>> Posted() {
    Pump();
    std::vector<std::pair<UINT, WPARAM>> out;
    for (const Event &e : log.Events()) {
      if (e.hwnd == main && (e.message == WM_SYSCOMMAND || e.message == kMsgMenuBarHotZone)) {
        out.emplace_back(e.message, e.wParam);
      }
    }
    log.Clear();
    return out;
  }
  void Click(int x, int y) { SendMessageA(Bar(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y)); }
  void DoubleClick(int x, int y) {
    SendMessageA(Bar(), WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(x, y));
  }
  void SetMaximized(bool on) {
    LONG style = GetWindowLongA(main, GWL_STYLE);
    style =
        on ? (style | static_cast<LONG>(WS_MAXIMIZE)) : (style & ~static_cast<LONG>(WS_MAXIMIZE));
    SetWindowLongA(main, GWL_STYLE, style);
  }

  ProgramTree tree;
  EventLog log;
  TestWindow mainTw;
  TestWindow panelTw;
  HWND main = nullptr;
  HWND panel = nullptr;
  std::unique_ptr<TMainMenu> menu;
  TMenuItem *file = nullptr;
  TMenuItem *feature = nullptr;
  std::unique_ptr<ScriptedBar> bar;
  std::vector<std::string> clicks;
  UINT_PTR guard = 0;
};

TEST_F(EMenuBarTest, NewBarIsEmpty) {
  EXPECT_EQ(bar->GetHotItem(), -1);
  EXPECT_EQ(bar->GetVisibleCount(), 0);
  EXPECT_EQ(bar->GetItemCount(), 0);
  for (int b = 0; b < mbbCount; ++b) {
    EXPECT_EQ(bar->GetSkinBitmap(static_cast<EMenuBarBitmap>(b)), nullptr);
  }
  EXPECT_STREQ(bar->GetCaptionText(), "");
  EXPECT_EQ(bar->HitTest(50, 10), -1);
  EXPECT_EQ(bar->MenuIndexAt(50, 10), -1);
  const RECT none = bar->GetItemRect(0);
  EXPECT_EQ(none.right - none.left, 0);
}

TEST_F(EMenuBarTest, ItemsSkipInvisibleAndEmptyCaptions) {
  Skin();
  CreateBar(600);
  ASSERT_EQ(bar->GetItemCount(), 2);
  EXPECT_EQ(bar->GetVisibleCount(), 2);
  const RECT r0 = bar->GetItemRect(0);
  const RECT r1 = bar->GetItemRect(1);
  EXPECT_EQ(r0.left, kMargin);
  EXPECT_EQ(r0.right, kMargin + CaptionWidth("文件") + 24);
  EXPECT_EQ(r0.top, 2);
  EXPECT_EQ(r0.bottom, kBarHeight - 2);
  EXPECT_EQ(r1.left, r0.right);
  EXPECT_EQ(r1.right, r0.right + CaptionWidth("特色功能") + 24);

  // Hits: left and top edges inside, right and bottom edges outside; the
  // menu index counts the invisible and the empty item.
  struct Case {
    int x, y, hit, menuIndex;
  } cases[] = {
      {r0.left, 2, 0, 0},
      {r0.right - 1, kBarHeight - 3, 0, 0},
      {r0.left - 1, 10, -1, -1},
      {r0.left, 1, -1, -1},
      {r0.left, kBarHeight - 2, -1, -1},
      {r0.right, 10, 1, 3},
      {r1.right - 1, 10, 1, 3},
      {r1.right, 10, -1, -1},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
    EXPECT_EQ(bar->HitTest(c.x, c.y), c.hit);
    EXPECT_EQ(bar->MenuIndexAt(c.x, c.y), c.menuIndex);
  }

  // A resize moves the tops and bottoms and recounts what fits.
  SetWindowPos(Bar(), nullptr, 0, 0, kRightWidth + r1.right - 1, 30, SWP_NOMOVE | SWP_NOZORDER);
  Pump();
  EXPECT_EQ(bar->GetItemRect(1).bottom, 28);
  EXPECT_EQ(bar->GetItemRect(0).top, 2);
  EXPECT_EQ(bar->GetVisibleCount(), 1);  // r1's right edge reaches the bitmap
  SetWindowPos(Bar(), nullptr, 0, 0, kRightWidth + r1.right + 1, 30, SWP_NOMOVE | SWP_NOZORDER);
  Pump();
  EXPECT_EQ(bar->GetVisibleCount(), 2);
}

TEST_F(EMenuBarTest, ItemsThatReachTheRightBitmapAreNeitherDrawnNorHit) {
  Skin(kGrey, kGrey);
  CreateBar(600);
  const RECT r0 = bar->GetItemRect(0);
  const RECT r1 = bar->GetItemRect(1);
  bar->SetCaptionText("");
  // Only the first item fits in front of the right-top bitmap.
  const int width = kRightWidth + r1.right - 4;
  SetWindowPos(Bar(), nullptr, 0, 0, width, kBarHeight, SWP_NOMOVE | SWP_NOZORDER);
  Pump();
  bar->RecalcItems();
  EXPECT_EQ(bar->GetVisibleCount(), 1);
  EXPECT_EQ(bar->HitTest(r1.left + 5, 10), -1);
  EXPECT_EQ(bar->MenuIndexAt(r1.left + 5, 10), -1);
  Repaint(Bar());
  EXPECT_GT(CountNear(Bar(), r0, kMenuText), 0);
  EXPECT_EQ(CountNear(Bar(), RECT{r1.left, 0, width - kRightWidth, kBarHeight}, kHighlight), 0);
}

TEST_F(EMenuBarTest, BackgroundBlendsBetweenTheBitmapsAndIsKept) {
  Skin();
  menu->Items->Clear();
  CreateBar(600);
  Repaint(Bar());
  const int from = kLeftWidth;
  const int to = 600 - kRightWidth;  // first column of the right bitmap
  EXPECT_EQ(PixelAt(Bar(), 0, 0), kLeft);
  EXPECT_EQ(PixelAt(Bar(), from - 1, 1), kLeft);
  EXPECT_EQ(PixelAt(Bar(), from, 1), kLeft);     // t = 0
  EXPECT_EQ(PixelAt(Bar(), to - 1, 1), kRight);  // t = 1
  EXPECT_EQ(PixelAt(Bar(), to, 1), kRight);
  // One third of the way, each channel truncated toward zero:
  // red 200 - 200/3 = 133.3, blue 0 + 200/3 = 66.7.
  const int span = to - from - 1;
  ASSERT_EQ(span % 3, 0);
  EXPECT_EQ(PixelAt(Bar(), from + span / 3, 1), RGB(133, 100, 66));
  // Rows below the left bitmap's height are not painted by the blend; the
  // bitmaps are 24 rows high here, as is the bar.

  // Same size: the background is reused as it was.
  bar->SetSkinBitmap(mbbLeftTop, SolidBitmap(kLeftWidth, kBarHeight, kGrey));
  Repaint(Bar());
  EXPECT_EQ(PixelAt(Bar(), 0, 0), kLeft);
  // Forgetting the sizes rebuilds it with the new bitmap.
  bar->ResetPaintSizes();
  Repaint(Bar());
  EXPECT_EQ(PixelAt(Bar(), 0, 0), kGrey);
  EXPECT_EQ(PixelAt(Bar(), from, 1), kGrey);
  // A new size rebuilds it too, with a larger buffer.
  bar->SetSkinBitmap(mbbLeftTop, SolidBitmap(kLeftWidth, kBarHeight, kLeft));
  SetWindowPos(Bar(), nullptr, 0, 0, 700, kBarHeight, SWP_NOMOVE | SWP_NOZORDER);
  Pump();
  Repaint(Bar());
  EXPECT_EQ(PixelAt(Bar(), 0, 0), kLeft);
  EXPECT_EQ(PixelAt(Bar(), 700 - kRightWidth, 1), kRight);
}

TEST_F(EMenuBarTest, EachRowBlendsItsOwnColoursDownToTheLeftBitmapsHeight) {
  // Bitmaps whose colour changes per row; the left one is 20 rows high, the
  // right one as high as the bar.
  constexpr int kLeftRows = 20;
  auto leftRow = [](int y) { return RGB(10 * y + 2, 100, 0); };
  auto rightRow = [](int y) { return RGB(0, 100, 10 * y + 2); };
  Skin();
  bar->SetSkinBitmap(mbbLeftTop, RowBitmap(kLeftWidth, kLeftRows, leftRow));
  bar->SetSkinBitmap(mbbRightTop, RowBitmap(kRightWidth, kBarHeight, rightRow));
  menu->Items->Clear();
  CreateBar(600);  // paints into a fresh, zero-filled buffer
  Repaint(Bar());
  const int from = kLeftWidth;
  const int to = 600 - kRightWidth;
  const int span = to - from - 1;
  ASSERT_EQ(span % 3, 0);
  // L - (L - R) * k / span, truncated toward zero, in exact integers.
  auto blend = [span](int l, int r, int k) { return (l * span - (l - r) * k) / span; };
  for (int y : {0, 5, 15, kLeftRows - 1}) {
    for (int k : {span / 3, 2 * span / 3}) {
      SCOPED_TRACE(testing::Message() << "row " << y << ", column " << from + k);
      const COLORREF l = leftRow(y);
      const COLORREF r = rightRow(y);
      EXPECT_EQ(PixelAt(Bar(), from + k, y),
                RGB(blend(GetRValue(l), GetRValue(r), k), blend(GetGValue(l), GetGValue(r), k),
                    blend(GetBValue(l), GetBValue(r), k)));
    }
    EXPECT_EQ(PixelAt(Bar(), from, y), leftRow(y));
    EXPECT_EQ(PixelAt(Bar(), to - 1, y), rightRow(y));
  }
  // Below the left bitmap nothing is blended: the right bitmap goes on, the
  // space between stays as the buffer was.
  for (int y = kLeftRows; y < kBarHeight; ++y) {
    SCOPED_TRACE(testing::Message() << "row " << y);
    EXPECT_EQ(PixelAt(Bar(), to, y), rightRow(y));
    for (int x : {from, from + span / 3, to - 1}) {
      EXPECT_EQ(PixelAt(Bar(), x, y), RGB(0, 0, 0)) << "column " << x;
    }
  }
}

TEST_F(EMenuBarTest, OneColumnBetweenTheBitmapsTakesTheLeftColour) {
  Skin();
  menu->Items->Clear();
  struct Probe {
    int x;
    COLORREF colour;  // of row 1, above the buttons
  };
  struct Case {
    int width;
    const char *name;
    std::vector<Probe> probes;
  } cases[] = {
      {kLeftWidth + kRightWidth + 1,
       "one column: nothing to divide by",
       {{kLeftWidth - 1, kLeft}, {kLeftWidth, kLeft}, {kLeftWidth + 1, kRight}}},
      {kLeftWidth + kRightWidth + 2,
       "two columns",
       {{kLeftWidth, kLeft}, {kLeftWidth + 1, kRight}, {kLeftWidth + 2, kRight}}},
      {kLeftWidth + kRightWidth,
       "no column: the bitmaps meet",
       {{0, kLeft}, {kLeftWidth - 1, kLeft}, {kLeftWidth, kRight}, {kLeftWidth + kRightWidth - 1, kRight}}},
      {kRightWidth - 5,
       "narrower than the right bitmap: it covers the left one",
       {{0, kRight}, {kLeftWidth, kRight}, {kRightWidth - 6, kRight}}},
  };
  CreateBar(600);
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    SetWindowPos(Bar(), nullptr, 0, 0, c.width, kBarHeight, SWP_NOMOVE | SWP_NOZORDER);
    Pump();
    Repaint(Bar());
    ASSERT_FALSE(c.probes.empty());
    for (const Probe &p : c.probes) EXPECT_EQ(PixelAt(Bar(), p.x, 1), p.colour) << "x " << p.x;
  }
}

TEST_F(EMenuBarTest, ButtonsSitAtTheRightAndRestoreShowsWhenMaximized) {
  Skin();
  CreateBar(600);
  Repaint(Bar());
  const int y = (kBarHeight - kButton) / 2 + 1;
  EXPECT_EQ(PixelAt(Bar(), 600 - 3 * kButton - 2, y), kMin);
  EXPECT_EQ(PixelAt(Bar(), 600 - 2 * kButton - 3, y), kMin);
  EXPECT_EQ(PixelAt(Bar(), 600 - 2 * kButton - 2, y), kMax);
  EXPECT_EQ(PixelAt(Bar(), 600 - kButton - 2, y), kClose);
  EXPECT_EQ(PixelAt(Bar(), 600 - 3, y), kClose);
  EXPECT_EQ(PixelAt(Bar(), 600 - 2, y), kRight);
  EXPECT_EQ(PixelAt(Bar(), 600 - kButton - 2, (kBarHeight - kButton) / 2 - 1), kRight);
  SetMaximized(true);
  Repaint(Bar());
  EXPECT_EQ(PixelAt(Bar(), 600 - 2 * kButton - 2, y), kRestore);
}

TEST_F(EMenuBarTest, HotItemFollowsThePointer) {
  Skin(kGrey, kGrey);
  CreateBar(600);
  Repaint(Bar());
  const RECT r0 = bar->GetItemRect(0);
  const int mid = (r0.top + r0.bottom) / 2;
  EXPECT_EQ(PixelAt(Bar(), r0.left + 3, mid), kGrey);

  SimulateMouseMove(Bar(), r0.left + 5, mid);
  Pump();
  EXPECT_EQ(bar->GetHotItem(), 0);
  EXPECT_EQ(PixelAt(Bar(), r0.left + 3, mid), kHot);
  EXPECT_EQ(PixelAt(Bar(), r0.left, mid), kBorder);  // the rounded frame
  // The hot item's text takes the border colour.
  EXPECT_EQ(CountNear(Bar(), r0, kMenuText), 0);
  EXPECT_GT(CountNear(Bar(), RECT{r0.left + 1, r0.top + 1, r0.right - 1, r0.bottom - 1}, kBorder),
            0);

  SimulateMouseMove(Bar(), 400, mid);  // empty bar space
  Pump();
  EXPECT_EQ(bar->GetHotItem(), -1);
  EXPECT_EQ(PixelAt(Bar(), r0.left + 3, mid), kGrey);

  SimulateMouseMove(Bar(), r0.left + 5, mid);
  Pump();
  EXPECT_EQ(bar->GetHotItem(), 0);
  SimulateMouseMove(main, 300, 80);  // off the bar
  Pump();
  EXPECT_EQ(bar->GetHotItem(), -1);
  EXPECT_EQ(PixelAt(Bar(), r0.left + 3, mid), kGrey);
}

TEST_F(EMenuBarTest, FeatureItemIsAlwaysInTheHighlightColour) {
  Skin(kGrey, kGrey);
  CreateBar(600);
  Repaint(Bar());
  const RECT r0 = bar->GetItemRect(0);
  const RECT r1 = bar->GetItemRect(1);
  EXPECT_GT(CountNear(Bar(), r0, kMenuText), 0);
  EXPECT_EQ(CountNear(Bar(), r0, kHighlight), 0);
  EXPECT_GT(CountNear(Bar(), r1, kHighlight), 0);
  EXPECT_EQ(CountNear(Bar(), r1, kMenuText), 0);

  SimulateMouseMove(Bar(), r1.left + 3, 10);
  Pump();
  ASSERT_EQ(bar->GetHotItem(), 1);
  EXPECT_GT(CountNear(Bar(), r1, kHighlight), 0);
}

TEST_F(EMenuBarTest, CaptionIsDrawnOnlyWhereItFits) {
  Skin(kGrey, kGrey);
  CreateBar(600);
  const RECT r1 = bar->GetItemRect(1);
  const RECT space{r1.right, 0, 600 - kRightWidth, kBarHeight};
  Repaint(Bar());
  EXPECT_EQ(CountNear(Bar(), space, kCaption), 0);

  bar->SetCaptionText("Caption");
  EXPECT_STREQ(bar->GetCaptionText(), "Caption");
  EXPECT_GT(CountNear(Bar(), space, kCaption), 0);

  const std::string longText(100, 'W');
  bar->SetCaptionText(longText.c_str());
  EXPECT_EQ(std::string(bar->GetCaptionText()), longText.substr(0, 63));
  // 63 bytes would end inside the 32nd double-byte character: 31 are kept.
  std::string wideText;
  for (int i = 0; i < 40; ++i) wideText += "中";
  bar->SetCaptionText(wideText.c_str());
  EXPECT_EQ(std::string(bar->GetCaptionText()), wideText.substr(0, 62));
  EXPECT_EQ(CountNear(Bar(), RECT{0, 0, 600, kBarHeight}, kCaption), 0);
}

TEST_F(EMenuBarTest, CaptionIsCentredAfterTheLastDrawnItem) {
  Skin(kGrey, kGrey);
  CreateBar(600);
  const RECT r0 = bar->GetItemRect(0);
  const RECT r1 = bar->GetItemRect(1);
  const char *const text = "Caption";
  HFONT font = DefaultCaptionFont();
  const SIZE size = TextSize(font, text);
  ASSERT_GT(size.cx, 0);
  struct Case {
    const char *name;
    int width;
    bool noItems;
    int freeLeft;
    bool drawn;
  } cases[] = {
      {"both items drawn", 600, false, r1.right, true},
      {"only the first item drawn", kRightWidth + r1.right - 4, false, r0.right, true},
      {"exactly as wide as the free space", kRightWidth + r1.right + size.cx, false, r1.right,
       true},
      {"one pixel wider than the free space", kRightWidth + r1.right + size.cx - 1, false,
       r1.right, false},
      {"no items: from the left edge", 600, true, 0, true},
  };
  bar->SetCaptionText(text);
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    if (c.noItems) {
      menu->Items->Clear();
      bar->RecalcItems();
    }
    SetWindowPos(Bar(), nullptr, 0, 0, c.width, kBarHeight, SWP_NOMOVE | SWP_NOZORDER);
    Pump();
    Repaint(Bar());
    const RECT all{0, 0, c.width, kBarHeight};
    const RECT seen = InkBox(Bar(), all, kCaption);
    if (!c.drawn) {
      EXPECT_EQ(CountNear(Bar(), all, kCaption), 0);
      continue;
    }
    const int space = c.width - kRightWidth - c.freeLeft;
    ASSERT_GE(space, size.cx);
    const RECT expected = ReferenceInk(c.width, kBarHeight, kGrey, kCaption, font, [&](HDC dc) {
      TextOutA(dc, c.freeLeft + (space - size.cx) / 2, (kBarHeight - size.cy) / 2, text,
               static_cast<int>(std::strlen(text)));
    });
    ASSERT_GT(expected.right, expected.left);
    EXPECT_TRUE(SameInk(seen, expected));
    EXPECT_GE(seen.left, c.freeLeft);
    EXPECT_LE(seen.right, c.width - kRightWidth);
  }
  DeleteObject(HGDI(font));
}

TEST_F(EMenuBarTest, TallBarsDrawItemTextInTheUpperSevenNinths) {
  HFONT font = DefaultMenuFont();
  struct Case {
    int height;
    int textBottom;  // bottom of the box the item text is centred in
  } cases[] = {
      {40, 3 + 35 * 7 / 9},  // item 2..38, top moved to 3: 35 high
      {37, 3 + 32 * 7 / 9},  // 32 high once the top moved
      {36, 36 - 2},          // 31 high: the whole rectangle
      {30, 30 - 2},
  };
  Skin(kGrey, kGrey, 40);
  SetWindowPos(panel, nullptr, 0, 0, 600, 40, SWP_NOMOVE | SWP_NOZORDER);
  CreateBar(600, 40);
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << "bar " << c.height << " high");
    SetWindowPos(Bar(), nullptr, 0, 0, 600, c.height, SWP_NOMOVE | SWP_NOZORDER);
    Pump();
    Repaint(Bar());
    const RECT r0 = bar->GetItemRect(0);
    ASSERT_EQ(r0.bottom, c.height - 2);
    const RECT seen = InkBox(Bar(), r0, kMenuText);
    RECT box{r0.left, 3, r0.right, c.textBottom};
    const RECT expected = ReferenceInk(600, c.height, kGrey, kMenuText, font, [&](HDC dc) {
      DrawTextA(dc, "文件", -1, &box, DT_SINGLELINE | DT_CENTER | DT_VCENTER);
    });
    ASSERT_GT(expected.bottom, expected.top);
    EXPECT_TRUE(SameInk(seen, expected));
  }
  DeleteObject(HGDI(font));
}

TEST_F(EMenuBarTest, ButtonsAndHotZonesPostToTheMainWindow) {
  Skin();
  CreateBar(600);
  const int right = 600 - kRightWidth;  // left edge of the right-top bitmap
  using P = std::vector<std::pair<UINT, WPARAM>>;
  struct Case {
    int x, y;
    bool maximized;
    P posted;
  } cases[] = {
      {600 - 2 - kButton, 15, false, {{WM_SYSCOMMAND, SC_CLOSE}}},
      {600 - 1, 0, false, {{WM_SYSCOMMAND, SC_CLOSE}}},
      {600 - 2 - kButton, 16, false, {}},
      {600 - 2 - kButton - 1, 5, false, {{WM_SYSCOMMAND, SC_MAXIMIZE}}},
      {600 - 2 - 2 * kButton, 5, true, {{WM_SYSCOMMAND, SC_RESTORE}}},
      {600 - 2 - 2 * kButton, 16, false, {}},
      {600 - 2 - 3 * kButton, 5, false, {{WM_SYSCOMMAND, SC_MINIMIZE}}},
      {600 - 2 - 3 * kButton, 20, false, {}},
      {right + 6, 5, false, {{kMsgMenuBarHotZone, 1}}},
      {right + 78, 20, false, {{kMsgMenuBarHotZone, 1}}},
      {right + 79, 5, false, {}},
      {right + 82, 5, false, {}},
      {right + 83, 5, false, {{kMsgMenuBarHotZone, 0}}},
      {right + 155, 5, false, {{kMsgMenuBarHotZone, 0}}},
      {right + 156, 5, false, {}},
      {600 - 3 - 3 * kButton, 5, false, {}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
    SetMaximized(c.maximized);
    Posted();
    Click(c.x, c.y);
    SendMessageA(Bar(), WM_LBUTTONUP, 0, MAKELPARAM(c.x, c.y));
    EXPECT_EQ(Posted(), c.posted);
  }
  EXPECT_EQ(GetCapture(), nullptr);
}

TEST_F(EMenuBarTest, DoubleClicksCloseOrToggleMaximize) {
  Skin();
  CreateBar(600);
  const RECT r0 = bar->GetItemRect(0);
  using P = std::vector<std::pair<UINT, WPARAM>>;
  struct Case {
    int x, y;
    bool maximized;
    P posted;
  } cases[] = {
      {5, 5, false, {{WM_SYSCOMMAND, SC_CLOSE}}},
      {1, 1, false, {{WM_SYSCOMMAND, SC_CLOSE}}},
      {19, kBarHeight - 1, false, {{WM_SYSCOMMAND, SC_CLOSE}}},
      {0, 5, false, {{WM_SYSCOMMAND, SC_MAXIMIZE}}},
      {20, 5, false, {{WM_SYSCOMMAND, SC_MAXIMIZE}}},
      {300, 10, false, {{WM_SYSCOMMAND, SC_MAXIMIZE}}},
      {300, 10, true, {{WM_SYSCOMMAND, SC_RESTORE}}},
      {600 - kRightWidth + 6, 10, false, {{WM_SYSCOMMAND, SC_MAXIMIZE}}},
      {600 - kRightWidth + 7, 10, false, {}},
      {r0.left + 5, 10, false, {}},  // on an item
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
    SetMaximized(c.maximized);
    Posted();
    DoubleClick(c.x, c.y);
    EXPECT_EQ(Posted(), c.posted);
  }
}

TEST_F(EMenuBarTest, DraggingEmptyBarSpaceMovesTheMainWindow) {
  Skin();
  CreateBar(600);
  RECT r{};
  SimulateMouseButton(Bar(), WM_LBUTTONDOWN, 300, 10);
  Pump();
  EXPECT_EQ(GetCapture(), Bar());
  SimulateMouseMove(Bar(), 320, 15);
  Pump();
  GetWindowRect(main, &r);
  EXPECT_EQ(r.left, 70);
  EXPECT_EQ(r.top, 45);
  EXPECT_EQ(r.right - r.left, 600);  // moved, not sized
  SimulateMouseMove(Bar(), 290, 10);
  Pump();
  GetWindowRect(main, &r);
  EXPECT_EQ(r.left, 60);
  EXPECT_EQ(r.top, 45);
  SimulateMouseButton(Bar(), WM_LBUTTONUP, 290, 10);
  Pump();
  EXPECT_EQ(GetCapture(), nullptr);
  // Without the button the pointer only moves.
  SimulateMouseMove(Bar(), 250, 10);
  Pump();
  GetWindowRect(main, &r);
  EXPECT_EQ(r.left, 60);

  // A maximized main window stays where it is.
  SetMaximized(true);
  SimulateMouseButton(Bar(), WM_LBUTTONDOWN, 300, 10);
  Pump();
  SimulateMouseMove(Bar(), 340, 20);
  Pump();
  GetWindowRect(main, &r);
  EXPECT_EQ(r.left, 60);
  EXPECT_EQ(r.top, 45);
  SimulateMouseButton(Bar(), WM_LBUTTONUP, 340, 20);
  Pump();
}

TEST_F(EMenuBarTest, RightButtonIsIgnoredAndTheBackgroundNeverErased) {
  Skin();
  CreateBar(600);
  const RECT r1 = bar->GetItemRect(1);
  for (UINT m : {WM_RBUTTONDOWN, WM_RBUTTONUP, WM_RBUTTONDBLCLK}) {
    EXPECT_EQ(SendMessageA(Bar(), m, MK_RBUTTON, MAKELPARAM(r1.left + 4, 10)), 0);
  }
  SendMessageA(Bar(), WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(5, 5));
  EXPECT_TRUE(clicks.empty());
  EXPECT_TRUE(Posted().empty());
  EXPECT_EQ(GetCapture(), nullptr);
  HDC dc = GetDC(Bar());
  EXPECT_EQ(SendMessageA(Bar(), WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0), 1);
  ReleaseDC(Bar(), dc);
}

TEST_F(EMenuBarTest, ClickOnItemOpensItsSubmenuAndRunsTheChoice) {
  Skin();
  CreateBar(600);
  const RECT r1 = bar->GetItemRect(1);
  SetFocus(Bar());
  struct Case {
    const char *name;
    std::vector<UINT> keys;
    std::vector<std::string> clicks;
  } cases[] = {
      {"A2 in the submenu", {VK_DOWN, VK_RIGHT, VK_DOWN, VK_RETURN}, {"特色功能", "A", "A2"}},
      // A's handler runs as its submenu opens, never when the menu only opens.
      {"B", {VK_DOWN, VK_DOWN, VK_RETURN}, {"特色功能", "B"}},
      {"dismissed", {VK_ESCAPE}, {"特色功能"}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    clicks.clear();
    bar->menuWindow = nullptr;
    for (UINT vk : c.keys) bar->Key(vk);
    Click(r1.left + 4, 10);
    EXPECT_EQ(clicks, c.clicks);
    EXPECT_EQ(bar->hotDuringMenu, 1);
    EXPECT_EQ(bar->GetHotItem(), -1);
    EXPECT_TRUE(bar->steps.empty());
    // The menu opened at the item's bottom-left corner.
    ASSERT_NE(bar->menuWindow, nullptr);
  }
  // Where the last menu stood: its window is gone, so check the position
  // with a menu that stays open for one step.
  POINT seen{-1, -1};
  bar->steps.push_back([&] {
    RECT w{};
    GetWindowRect(bar->menuWindow, &w);
    seen = POINT{w.left, w.top};
  });
  Click(r1.left + 4, 10);
  EXPECT_EQ(seen.x, 50 + r1.left);
  EXPECT_EQ(seen.y, 40 + r1.bottom);
  Pump();
  EXPECT_TRUE(Posted().empty());
}

TEST_F(EMenuBarTest, ItemClickHandlerPreparesTheSubmenuBeforeItOpens) {
  Skin();
  CreateBar(600);
  const RECT r1 = bar->GetItemRect(1);
  SetFocus(Bar());
  // The handler adds a third entry C after A and B.
  feature->OnClick = [this](TObject *) {
    clicks.push_back("特色功能");
    Add(feature, "C");
  };
  for (UINT vk : {VK_DOWN, VK_DOWN, VK_DOWN, VK_RETURN}) bar->Key(vk);
  Click(r1.left + 4, 10);
  EXPECT_EQ(clicks, (std::vector<std::string>{"特色功能", "C"}));
  EXPECT_TRUE(bar->steps.empty());
}

}  // namespace
