// The chart views' quote board: what it paints where, its level modes, the
// hover underline, the prices a click hands to the order entry, the unit
// row and the per-instrument settings of the alternative unit.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "core/base/WindowMessages.h"
#include "core/env/ColorFont.h"
#include "core/env/UtilData.h"
#include "market/store/DetailLayout.h"
#include "market/store/MarketData.h"
#include "market/store/MarketTables.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/Draw.h"
#include "platform/gdi/PixelBuffer.h"
#include "platform/gdi/Rects.h"
#include "platform/gdi/SurfaceDc.h"
#include "platform/gdi/Text.h"
#include "platform/user/Cursor.h"
#include "platform/user/Input.h"
#include "platform/user/WindowCapture.h"
#include "tests/market/store/StoreTree.h"
#include "tests/views/support/RecordingMainFrame.h"
#include "tests/views/dview/DviewFixture.h"
#include "tests/views/support/TestPage.h"
#include "tests/views/dview/MenuCloser.h"
#include "views/Dview/Dview.h"
#include "views/helpers/ViewFonts.h"
#include "views/page/ViewFactory.h"

namespace dviewboardtest {
namespace {

// Width given to the side panel, the board and the tab strip in MakeView; every row scan, centring
// and right-margin check in the tests uses it.
constexpr int kBoardWidth = 200;
// Horizontal margin the tests expect the board to keep on both sides; the left value column ends
// at E = kMargin + Lw + 10 Dw and the right one at kBoardWidth - kMargin.
constexpr int kMargin = 5;

// Indices of the three markets SetUp loads, in the order of its list, so market 0 is the share
// market and market 2 the foreign one.
enum : uint8_t {
  kStock = 0,    // 1000 type 0: 0 index "000001", 1 share "600000"
  kFutures = 1,  // 2200 type 1: 0 "cu1509", 1 option "cu1509C50000"
  kForeign = 2,  // 4100 type 4: 0 "GC1512" (with a unit), 1 "SI1512" (without)
};

using dviewtest::Scheme;
// Colour indices passed to Scheme() and ColorTable; the pixel checks compare captured colours with
// Scheme(index) of these.
constexpr int kBackground = 0;
constexpr int kSeparator = 13;
constexpr int kTitle = 23;
constexpr int kLabel = 30;
constexpr int kUnderline = 32;
constexpr int kUnitRow = 63;

// The main window's services with the order-entry calls recorded.
class BoardMainFrame : public viewtest::RecordingMainFrame {
 public:
  // Each order-entry call as formatted text, so a test compares it directly with the strings
  // Order() builds.
  std::vector<std::string> orders;
  // Counts HideChartToolTip calls; the hover test expects one per mouse move over the board.
  int toolTipHides = 0;

  // The price goes out with four decimals, e.g. 100.1 becomes "100.1000", the same format Order()
  // uses with flag 0.
  void SetOrderFromChart(STKPTR instrument, double price, int flag) override {
    char line[96];
    std::snprintf(line, sizeof line, "SetOrderFromChart(%u,%.4f,%d)", instrument.ToInt(), price, flag);
    orders.emplace_back(line);
  }
  void PickOrderButton() override { orders.emplace_back("PickOrderButton()"); }
  void HideChartToolTip() override { ++toolTipHides; }
};

// The board's sizes as the board measures them.
struct Metrics {
  // Lw and Lh are the label extent, Dw and Dh one digit's, Bh a digit's height in the zoomed font;
  // E is where the left value column ends, R a normal row's height and R1 a level-1 row's height.
  int Lw, Lh, Dw, Dh, Bh, E, R, R1;
};

// Measures in a throwaway 4 by 4 surface; the surface's size does not bound the extent, only the
// selected font matters.
SIZE Extent(HFONT font, const std::string &text) {
  auto pixels = PixelBuffer::Make(4, 4, 32);
  HDC dc = CreateSurfaceDC(pixels, POINT{0, 0}, nullptr, nullptr);
  SelectObject(dc, HGDI(font));
  SIZE size{0, 0};
  GetTextExtentPoint32A(dc, text.c_str(), static_cast<int>(text.size()), &size);
  DeleteDC(dc);
  return size;
}

// Worked example: with Lw 24, Dw 7, Dh 14, Lh 16 and Bh 20, E = 5 + 24 + 70 = 99, R = 16 + 4 = 20
// and R1 = 20 + 4 = 24.
Metrics Measure() {
  Metrics m{};
  const SIZE label = Extent(ViewFont2, "卖一");
  const SIZE digit = Extent(ViewFont3, "0");
  m.Lw = label.cx;
  m.Lh = label.cy;
  m.Dw = digit.cx;
  m.Dh = digit.cy;
  m.Bh = Extent(ViewFontZoomed, "0").cy;
  m.E = kMargin + m.Lw + 10 * m.Dw;
  m.R = std::max(m.Dh, m.Lh) + 4;
  m.R1 = std::max(m.Bh, m.Lh) + 4;
  return m;
}

// The tests count a hot rectangle as not drawn only when all four of its fields are zero.
bool Empty(const RECT &r) { return r.left == 0 && r.top == 0 && r.right == 0 && r.bottom == 0; }

// What the side panel shows, captured once.
class Shot {
 public:
  // The panel is captured once, at construction; a later paint needs a new Shot to be seen.
  explicit Shot(HWND panel) : pixels_(CaptureWindow(panel)) {}
  COLORREF At(int x, int y) const {
    // A point outside the capture, or a failed capture, gives CLR_INVALID instead of reading the
    // buffer.
    return pixels_ && pixels_->Contains(x, y) ? PixelToColor(ReadPixel(*pixels_, x, y)) : CLR_INVALID;
  }
  // Every pixel of row y from 0 to width - 1 must match; the first mismatch ends the scan.
  bool RowIs(int y, int width, COLORREF c) const {
    for (int x = 0; x < width; ++x) {
      if (At(x, y) != c) return false;
    }
    return true;
  }
  // Rows of the board whose whole width has colour c.
  std::vector<int> FullRows(int width, int height, COLORREF c) const {
    std::vector<int> rows;
    for (int y = 0; y < height; ++y) {
      if (RowIs(y, width, c)) rows.push_back(y);
    }
    return rows;
  }
  // Whether the text drawn at (x, y) in a font and colour over a
  // background shows there, pixel for pixel, and holds some ink.
  bool ShowsText(int x, int y, HFONT font, int colour, const std::string &text, int background = kBackground) const {
    // Builds a reference: the text's own extent filled with the background, the text drawn over it
    // transparently, then compared pixel for pixel with the capture at (x, y).
    const SIZE size = Extent(font, text);
    auto ref = PixelBuffer::Make(size.cx, size.cy, 32);
    HDC dc = CreateSurfaceDC(ref, POINT{0, 0}, nullptr, nullptr);
    const RECT all{0, 0, size.cx, size.cy};
    HBRUSH brush = CreateSolidBrush(Scheme(background));
    FillRect(dc, &all, brush);
    DeleteObject(HGDI(brush));
    SelectObject(dc, HGDI(font));
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, Scheme(colour));
    TextOutA(dc, 0, 0, text.c_str(), static_cast<int>(text.size()));
    DeleteDC(dc);
    // Counts reference pixels in exactly the text colour; needing at least one keeps an empty
    // text, or text the colour of its background, from passing.
    int ink = 0;
    for (int j = 0; j < size.cy; ++j) {
      for (int i = 0; i < size.cx; ++i) {
        const COLORREF want = PixelToColor(ReadPixel(*ref, i, j));
        if (At(x + i, y + j) != want) return false;
        ink += want == Scheme(colour) ? 1 : 0;
      }
    }
    return ink > 0;
  }

 private:
  std::shared_ptr<PixelBuffer> pixels_;
};

// SetUp writes markets, name tables and settings files, loads the store, then makes the scheme,
// frame, page and view; TearDown takes them down in roughly the reverse order and restores the
// globals it changed.
class DviewBoardTest : public storetest::StoreTest {
 protected:
  void SetUp() override {
    StoreTest::SetUp();
    using storetest::MakeMarket;
    using storetest::MakeName;
    const auto &stock = storetest::kStockHours;
    const auto &fut = storetest::kFuturesHours;
    // The list order gives the markets the indices kStock, kFutures and kForeign.
    markets = {
        MakeMarket(1000, 0, "SH", 4, 930, 1500, {{10, "Index", stock}, {1, "Shares", stock}}),
        MakeMarket(2200, 1, "FUT", 4, 900, 1500, {{100, "Futures", fut}, {110, "Options", fut}}),
        MakeMarket(4100, 4, "FORF", 4, 900, 1500, {{100, "Fut", fut}}),
    };
    Names(kStock, {MakeName(0, "000001", "idx"), MakeName(1, "600000", "bank")});
    Names(kFutures, {MakeName(0, "cu1509", "copper"), MakeName(1, "cu1509C50000", "call")});
    Names(kForeign, {MakeName(0, "GC1512", "gold"), MakeName(0, "SI1512", "silver")});
    // Only GC1512 gets an entry; SI1512 has none, which is how the unit-row tests tell the two
    // foreign instruments apart. With USD at 6.5, the rate the settings test expects is 0.5 x 6.5
    // = 3.25.
    tree.Write("Zenk/cfg/forfur.ini", "[PARAM]\r\nGC1512=0.5|美元|人民币|1|USD\r\n");
    tree.Write("Zenk/cfg/forex.ini", "[FOREX]\r\nUSD=6.5\r\n");
    // Writes only the base section, BSZoom1=4; tests add their own lines through the same call.
    WriteDefUi("");
    // A failed load ends the test here, before any view reads the store.
    ASSERT_TRUE(Load());
    // Sets nameFlags to 2 on every loaded instrument of the three markets before the view is made.
    for (uint8_t m = kStock; m <= kForeign; ++m) {
      for (uint16_t i = 0; i < GetMarketData(m)->instrumentCount; ++i) GetMarketData(m)->names[i].nameFlags = 2;
    }
    scheme_ = std::make_unique<dviewtest::TestScheme>();
    // GrapPriceMode is a global the gesture tests change; it is restored in TearDown.
    savedGrapPriceMode_ = GrapPriceMode;
    GrapPriceMode = 0;
    // The hover underline is global state too; clearing it keeps an underline from an earlier test
    // out of this one.
    BoardHoverUnderline = BoardUnderline{};
    frame = std::make_unique<BoardMainFrame>();
    page = std::make_unique<viewtest::TestPage>(800, 500);
    view = MakeView();
    mt = Measure();
  }

  void TearDown() override {
    // Messages still pending are pumped after the page goes and before the frame does, so none is
    // left for the next test.
    page.reset();
    viewtest::PumpMessages();
    frame.reset();
    BoardHoverUnderline = BoardUnderline{};
    GrapPriceMode = savedGrapPriceMode_;
    scheme_.reset();
    StoreTest::TearDown();
  }

  // The market's name table is written as the raw bytes of the records.
  void Names(int market, const std::vector<StkNameRecord> &names) {
    WriteTable(market, "nametbl", storetest::Bytes(names));
  }
  // BSZoom1=4 is always written, with any extra lines after it in the same section.
  void WriteDefUi(const std::string &lines) const { tree.Write("Zenk/cfg/defui.ini", "[UI]\r\nBSZoom1=4\r\n" + lines); }

  // A chart view on the test page with the side panel's board, made here
  // while the construction does not make them.
  TDrawView *MakeView() {
    PaneViewArgs args;
    args.page = page.get();
    auto *v = new TDrawView(args, 4098);
    v->SetBounds(0, 0, 600, 400);
    // Each child is made here only where the view's construction left it null.
    if (v->Panel1 == nullptr) {
      v->Panel1 = new TPanel(v);
      v->Panel1->Parent = v;
    }
    if (v->MsgPage == nullptr) {
      v->MsgPage = new TPaintBox(v);
      v->MsgPage->Parent = v->Panel1;
    }
    if (v->TabChooser == nullptr) {
      v->TabChooser = new TZenkTabSet(v);
      v->TabChooser->Parent = v->Panel1;
      v->TabChooser->Tabs->Add("笔");
    }
    // The panel at the view's left edge, so that the chart's command strip,
    // placed left of a right-hand panel, stays off the captures.
    v->Panel1->Align = alNone;
    // The panel is placed before PlaceChartCmdBox runs, so the command strip is placed relative to
    // the panel at the left edge.
    v->Panel1->SetBounds(0, 0, kBoardWidth, 380);
    v->Panel1->Visible = true;
    v->PlaceChartCmdBox();
    // Height 0 to start; PaintBoard checks that painting gives MsgPage the board's height.
    v->MsgPage->SetBounds(0, 0, kBoardWidth, 0);
    // The tab strip fills the panel's bottom 16 pixels: 364 + 16 = 380, the panel's height.
    v->TabChooser->SetBounds(0, 364, kBoardWidth, 16);
    // Hover tests compare GetCursor() with this handle, so it must be set.
    if (v->HandCursor == nullptr) v->HandCursor = LoadCursorA(nullptr, IDC_HAND);
    return v;
  }

  // The view shows the instrument with its own item list and settings.
  void ShowInstrument(uint8_t market, uint16_t index) {
    // The instrument is set first because both the item list and the settings are read for it.
    view->Attr.Instrument = STKPTR(market, index);
    LoadDetailItems(view->Attr.Instrument, view->Attr.DetailItems, false);
    view->LoadInstrumentSettings();
  }

  // Paints twice: the first paint gives the board its height.
  void PaintBoard() {
    // The first paint sets BoardHeight; the second draws at that height, and the assert checks the
    // page now matches it.
    view->PaintQuoteBoard();
    view->PaintQuoteBoard();
    ASSERT_EQ(view->MsgPage->Height, view->BoardHeight);
  }
  Shot Capture() const { return Shot(view->Panel1->Handle); }

  // A reference into the loaded market's quotes, so a change made through it is what the next
  // paint reads.
  static StkQuoteRecord &Q(uint8_t market, uint16_t index) { return GetMarketData(market)->quotes[index]; }

  // A book of five levels a side: bids 100.00 down, asks 100.10 up.
  static void FillBook(StkQuoteRecord &q, int bidLevels, int askLevels) {
    // Prices are in hundredths, as TakeBoardPrice's division by 100 shows: 10000 is 100.00. Bid
    // level i is 10000 - 10i, ask level i is 10010 + 10i, e.g. ask 5 = 10050; levels past the
    // given counts are {0, 0}.
    q.preClose = q.preSettle = 10000;
    q.last = 10010;
    q.open = 9990;
    q.high = 10050;
    q.low = 9950;
    q.limitUp = 11000;
    q.limitDown = 9000;
    for (int i = 0; i < 5; ++i) {
      q.bid[i] = i < bidLevels ? QuoteLevel{10000 - 10 * i, static_cast<uint32_t>(100 + i)} : QuoteLevel{0, 0};
      q.ask[i] = i < askLevels ? QuoteLevel{10010 + 10 * i, static_cast<uint32_t>(200 + i)} : QuoteLevel{0, 0};
    }
  }

  // The separator under the title lies at this height plus 4.
  int TitleHeight() const {
    const StkNameRecord *name = view->Attr.Instrument.GetNameRecord();
    return Extent(ViewFont1, std::string(name->name) + "(" + name->code + ")").cy;
  }

  // The screen point of a board point.
  POINT Screen(int x, int y) const { return view->MsgPage->ClientToScreen(POINT{x, y}); }
  // TakeBoardPrice and the double click take no point, so the tests move the real cursor to the
  // middle of the rectangle on screen.
  void PointAt(const RECT &r) {
    const POINT p = Screen((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    SetCursorPos(p.x, p.y);
  }
  static POINT Middle(const RECT &r) { return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2}; }

  // For price 100.1 this gives "SetOrderFromChart(n,100.1000,0)", n being the instrument's
  // ToInt().
  std::string Order(STKPTR h, double price) const {
    char line[96];
    std::snprintf(line, sizeof line, "SetOrderFromChart(%u,%.4f,0)", h.ToInt(), price);
    return line;
  }

  std::unique_ptr<BoardMainFrame> frame;
  std::unique_ptr<viewtest::TestPage> page;
  TDrawView *view = nullptr;
  Metrics mt{};
  // Incremented by the paint hook that OneQuoteBringsOneBoardPaint installs.
  int boardPaints = 0;

 private:
  std::unique_ptr<dviewtest::TestScheme> scheme_;
  int32_t savedGrapPriceMode_ = 0;
};

// --- Title and separators ----------------------------------------------------------

TEST_F(DviewBoardTest, TitleIsCentredAtTheTopInTheTitleColour) {
  struct Case {
    uint8_t market;
    uint16_t index;
    std::string title;
  };
  const std::vector<Case> cases = {
      {kFutures, 0, "copper(cu1509)"},
      {kFutures, 1, "cu1509C50000"},  // an option: the code alone
      {kStock, 1, "bank(600000)"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.title);
    ShowInstrument(c.market, c.index);
    PaintBoard();
    const SIZE size = Extent(ViewFont1, c.title);
    // Centred: x = (200 - width) / 2, with the top of the text at y 2.
    EXPECT_TRUE(Capture().ShowsText((kBoardWidth - size.cx) / 2, 2, ViewFont1, kTitle, c.title));
  }
}

TEST_F(DviewBoardTest, SeparatorsLieBetweenTheGroupsAtTheComputedRows) {
  // Rows of the board: a level-1 row is R1 high, every other R; each
  // separator is one pixel.
  struct Case {
    const char *name;
    uint8_t market;
    uint16_t index;
    int bids, asks;
    std::vector<int> askRows, bidRows;  // heights of the rows of each side
    bool unitRow;
  };
  // For a share with five levels, ask rows 1 to 4 are R high and ask 1 is R1, then bid 1 is R1 and
  // bids 2 to 5 are R.
  const int R = mt.R, R1 = mt.R1;
  const std::vector<Case> cases = {
      {"five levels of a share", kStock, 1, 5, 5, {R, R, R, R, R1}, {R1, R, R, R, R}, false},
      {"futures with level 1 only", kFutures, 0, 1, 1, {R1}, {R1}, false},
      {"futures with three ask levels", kFutures, 0, 5, 3, {R, R, R1}, {R1, R, R}, false},
      {"foreign futures with a unit row", kForeign, 0, 1, 1, {R1}, {R1}, true},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    FillBook(Q(c.market, c.index), c.bids, c.asks);
    ShowInstrument(c.market, c.index);
    PaintBoard();
    // Each separator is one row, so y++ steps past it. E.g. title height 16, R1 24 and level 1
    // only: separators at 20, 45 and 70, then 8 R below.
    std::vector<int> want = {TitleHeight() + 4};
    int y = want.back() + 1;
    for (int h : c.askRows) y += h;
    want.push_back(y++);
    for (int h : c.bidRows) y += h;
    want.push_back(y++);
    y += 8 * R;  // sixteen general items in pairs
    want.push_back(y++);
    if (c.unitRow) {
      y += R;
      want.push_back(y++);
    }
    // The board ends just past its last separator.
    EXPECT_EQ(view->BoardHeight, y);
    // The whole list is compared, so an extra full-width row in the separator colour fails the
    // case as surely as a missing one.
    EXPECT_EQ(Capture().FullRows(kBoardWidth, y, Scheme(kSeparator)), want);
  }
}

// --- Level modes ---------------------------------------------------------------------

TEST_F(DviewBoardTest, LevelModesFollowTheBookAndTheMarketType) {
  struct Case {
    const char *name;
    uint8_t market;
    uint16_t index;
    int bids, asks;
    // Indices 0 to 4 are asks 5 down to 1 and 5 to 9 bids 1 to 5, the mapping the price test
    // relies on.
    std::set<int> levelRects;  // hot rectangles 0-9 drawn
    const char *bidLabel;
  };
  const std::vector<Case> cases = {
      {"futures with level 1 only", kFutures, 0, 1, 1, {4, 5}, "买入"},
      {"futures with three ask levels", kFutures, 0, 5, 3, {2, 3, 4, 5, 6, 7}, "买一"},
      {"futures with three bid levels", kFutures, 0, 3, 5, {2, 3, 4, 5, 6, 7}, "买一"},
      {"futures with five levels", kFutures, 0, 5, 5, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}, "买一"},
      {"an empty book of a share", kStock, 1, 0, 0, {2, 3, 4, 5, 6, 7}, "买一"},
      {"a share with five levels", kStock, 1, 5, 5, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}, "买一"},
      {"foreign futures never show deeper levels", kForeign, 0, 5, 5, {4, 5}, "买入"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    FillBook(Q(c.market, c.index), c.bids, c.asks);
    ShowInstrument(c.market, c.index);
    PaintBoard();
    std::set<int> drawn;
    for (int i = 0; i < 10; ++i) {
      if (!Empty(view->BoardHotRects[i])) drawn.insert(i);
    }
    EXPECT_EQ(drawn, c.levelRects);
    // Level 1 in the enlarged font, its label centred in the taller row.
    const RECT &bid1 = view->BoardHotRects[5];
    const RECT &ask1 = view->BoardHotRects[4];
    // Level-1 values use the enlarged font, so the hot rectangle is Bh high and sits (R1 - Bh) / 2
    // below the row's top.
    EXPECT_EQ(bid1.bottom - bid1.top, mt.Bh);
    EXPECT_EQ(ask1.bottom - ask1.top, mt.Bh);
    const int bidRowTop = bid1.top - (mt.R1 - mt.Bh) / 2;
    const int askRowTop = ask1.top - (mt.R1 - mt.Bh) / 2;
    // Two drawn rectangles mean level 1 only, which takes the other ask label.
    const char *askLabel = c.levelRects.size() == 2 ? "卖出" : "卖一";
    const Shot shot = Capture();
    EXPECT_TRUE(shot.ShowsText(kMargin, bidRowTop + (mt.R1 - mt.Lh) / 2, ViewFont2, kLabel, c.bidLabel));
    EXPECT_TRUE(shot.ShowsText(kMargin, askRowTop + (mt.R1 - mt.Lh) / 2, ViewFont2, kLabel, askLabel));
  }
}

TEST_F(DviewBoardTest, LevelOnePricesMoveRightWhenTheyWouldMeetTheLabel) {
  FillBook(Q(kFutures, 0), 1, 1);
  // A ten-digit bid makes the value wide enough that right-aligning it at E would run into the
  // label column.
  Q(kFutures, 0).bid[0].price = 1234567890;
  ShowInstrument(kFutures, 0);
  PaintBoard();
  const RECT &bid1 = view->BoardHotRects[5];
  const int width = bid1.right - bid1.left;
  // Checks the case really applies: right-aligned at E the value would start left of Lw + 2
  // margins.
  ASSERT_LT(mt.E - width, mt.Lw + 2 * kMargin);
  // The value starts at Lw + 2 margins instead, while the ask on the same side keeps its right
  // edge at E.
  EXPECT_EQ(bid1.left, mt.Lw + 2 * kMargin);
  EXPECT_EQ(view->BoardHotRects[4].right, mt.E);
}

// --- The item list -------------------------------------------------------------------

TEST_F(DviewBoardTest, TheDefaultListShowsAsksDownBidsDownThenGeneralItemsInPairs) {
  FillBook(Q(kStock, 1), 5, 5);
  ShowInstrument(kStock, 1);
  PaintBoard();
  const RECT *hot = view->BoardHotRects;
  // Ask 5 at the top down to ask 1, then bid 1 down to bid 5.
  for (int i = 1; i < 10; ++i) EXPECT_LT(hot[i - 1].top, hot[i].top) << i;
  // The general items start below the bids' separator, two a row.
  const int separator = hot[9].top - (mt.R - mt.Dh) / 2 + mt.R;
  const int firstRow = separator + 1;
  // The right column's labels start where the mirror of E would: 200 - 5 - Lw - 10 Dw.
  const int rightLabel = kBoardWidth - kMargin - mt.Lw - 10 * mt.Dw;
  struct Pair {
    int row;
    const char *left;
    const char *right;
  };
  const std::vector<Pair> pairs = {{0, "最新", "均价"}, {1, "涨跌", "昨结"}, {2, "幅度", "开盘"}, {3, "总手", "最高"},
                                   {4, "现手", "最低"}, {5, "涨停", "跌停"}, {6, "金额", "量比"}, {7, "外盘", "内盘"}};
  const Shot shot = Capture();
  EXPECT_TRUE(shot.RowIs(separator, kBoardWidth, Scheme(kSeparator)));
  for (const Pair &p : pairs) {
    SCOPED_TRACE(p.left);
    // Labels are centred in each R row: (R - Lh) / 2 below the row's top.
    const int labelY = firstRow + p.row * mt.R + (mt.R - mt.Lh) / 2;
    EXPECT_TRUE(shot.ShowsText(kMargin, labelY, ViewFont2, kLabel, p.left));
    EXPECT_TRUE(shot.ShowsText(rightLabel, labelY, ViewFont2, kLabel, p.right));
  }
  // Hot values span the row: 昨结, 开盘, 最高, 最低 and 跌停 end at the right
  // margin, 涨停 at the left column's end.
  struct Hot {
    int rect;
    int row;
    int right;
  };
  // Rectangles 10 to 15 hold pre-settle, low, open, high, limit up and limit down; each spans its
  // whole row's height, and limit up ends at E because it is in the left column.
  const std::vector<Hot> values = {{10, 1, kBoardWidth - kMargin}, {12, 2, kBoardWidth - kMargin},
                                   {13, 3, kBoardWidth - kMargin}, {11, 4, kBoardWidth - kMargin},
                                   {14, 5, mt.E},                  {15, 5, kBoardWidth - kMargin}};
  for (const Hot &h : values) {
    SCOPED_TRACE(h.rect);
    EXPECT_EQ(hot[h.rect].top, firstRow + h.row * mt.R);
    EXPECT_EQ(hot[h.rect].bottom, firstRow + (h.row + 1) * mt.R);
    EXPECT_EQ(hot[h.rect].right, h.right);
  }
  // Rectangle 16 belongs to pre-close, drawn only when the list holds it.
  EXPECT_TRUE(Empty(hot[16]));  // pre-close is not in the list
  EXPECT_TRUE(Empty(hot[kBoardUnitRow]));
}

TEST_F(DviewBoardTest, AnOddItemBeforeAGroupChangeEndsItsRow) {
  FillBook(Q(kStock, 1), 5, 5);
  ShowInstrument(kStock, 1);
  // A zero ends the list, which is why the rest of DetailItems is cleared first.
  const uint8_t items[] = {1, 2, 43, 17, 0};  // 最新 | 均价, 昨收 alone, then bid 1
  std::memset(view->Attr.DetailItems, 0, sizeof view->Attr.DetailItems);
  std::memcpy(view->Attr.DetailItems, items, sizeof items);
  PaintBoard();
  const int first = TitleHeight() + 4 + 1;
  const RECT &preClose = view->BoardHotRects[16];
  // Pre-close sits alone in the second row, its value ending at E in the left column.
  EXPECT_EQ(preClose.top, first + mt.R);
  EXPECT_EQ(preClose.right, mt.E);
  // 昨收's row ends before the separator, then bid 1.
  const int separator = first + 2 * mt.R;
  EXPECT_TRUE(Capture().RowIs(separator, kBoardWidth, Scheme(kSeparator)));
  // Bid 1 follows as a level-1 row, its value (R1 - Bh) / 2 below the row's top.
  EXPECT_EQ(view->BoardHotRects[5].top, separator + 1 + (mt.R1 - mt.Bh) / 2);
}

TEST_F(DviewBoardTest, AnIndexOfAStockMarketShowsTheNineIndexRows) {
  StkQuoteRecord &q = Q(kStock, 0);
  // In hundredths: 3000.00 before and 3010.00 now, so the value is above pre-close and takes the
  // rise colour.
  q.preClose = 300000;
  q.last = 301000;
  ShowInstrument(kStock, 0);
  PaintBoard();
  const int first = TitleHeight() + 4 + 1;
  // Nine R rows under the title's separator plus one closing separator; an index draws no hot
  // rectangles.
  EXPECT_EQ(view->BoardHeight, first + 9 * mt.R + 1);
  for (const RECT &r : view->BoardHotRects) EXPECT_TRUE(Empty(r));
  const Shot shot = Capture();
  const char *labels[] = {"最新指数", "指数涨跌", "涨跌幅度", "昨日收盘", "今日开盘",
                          "今日最高", "今日最低", "总成交量", "总成交额"};
  for (int row = 0; row < 9; ++row) {
    EXPECT_TRUE(shot.ShowsText(kMargin, first + row * mt.R + (mt.R - mt.Lh) / 2, ViewFont2, kLabel, labels[row]))
        << labels[row];
  }
  // The last value right-aligned at 2m + 2Lw + 10Dw, in the up colour.
  char text[64];
  int colour = -1;
  view->FormatBoardValue(0, text, sizeof text, colour);
  EXPECT_STREQ(text, "3010.00");
  EXPECT_EQ(colour, kColorRise);
  // The index's values end at 2 margins + 2 Lw + 10 Dw, not at E.
  const int right = 2 * kMargin + 2 * mt.Lw + 10 * mt.Dw;
  EXPECT_TRUE(shot.ShowsText(right - Extent(ViewFont3, text).cx, first + (mt.R - mt.Dh) / 2, ViewFont3, colour, text));
}

// --- The unit row ----------------------------------------------------------------------

TEST_F(DviewBoardTest, TheUnitRowChecksTheUnitInUse) {
  FillBook(Q(kForeign, 0), 1, 1);
  ShowInstrument(kForeign, 0);
  const char kUnit[] = "美元";
  const char kAlt[] = "人民币";
  for (bool alt : {false, true}) {
    SCOPED_TRACE(alt);
    view->AltUnitOn = alt;
    PaintBoard();
    // The unit row is the last row, directly above the final one-pixel separator.
    const int rowTop = view->BoardHeight - 1 - mt.R;
    const RECT want{kMargin, rowTop, kBoardWidth - kMargin, rowTop + mt.R};
    EXPECT_TRUE(EqualRect(&view->BoardHotRects[kBoardUnitRow], &want));
    const Shot shot = Capture();
    const int textY = rowTop + (mt.R - mt.Lh) / 2;
    EXPECT_TRUE(shot.ShowsText(kMargin, textY, ViewFont2, kLabel, "单位", kUnitRow));
    // The unit name is right-aligned at the right margin and the alternative name at E.
    const int unitLeft = kBoardWidth - kMargin - Extent(ViewFont2, kUnit).cx;
    const int altLeft = mt.E - Extent(ViewFont2, kAlt).cx;
    EXPECT_TRUE(shot.ShowsText(unitLeft, textY, ViewFont2, kLabel, kUnit, kUnitRow));
    EXPECT_TRUE(shot.ShowsText(altLeft, textY, ViewFont2, kLabel, kAlt, kUnitRow));
    // The mark: seven columns of three pixels, down two and up four.
    const int tops[] = {0, 1, 2, 1, 0, -1, -2};
    const int y0 = rowTop + mt.R / 2 - 1;
    for (int on : {0, 1}) {
      // Mark 1, filled in the title colour, stands 14 pixels left of whichever name is in use;
      // mark 0 stands at the other name, in the row's colour.
      const int x0 = ((on == 1) == alt ? altLeft : unitLeft) - 14;
      const COLORREF inside = on == 1 ? Scheme(kTitle) : Scheme(kUnitRow);
      for (int i = 0; i < 7; ++i) {
        for (int j = 0; j < 3; ++j) EXPECT_EQ(shot.At(x0 + i, y0 + tops[i] + j), inside) << on << " " << i << " " << j;
        EXPECT_EQ(shot.At(x0 + i, y0 + tops[i] - 1), Scheme(kUnitRow)) << i;
        EXPECT_EQ(shot.At(x0 + i, y0 + tops[i] + 3), Scheme(kUnitRow)) << i;
      }
    }
  }
}

TEST_F(DviewBoardTest, OnlyForeignFuturesWithAUnitHaveAUnitRow) {
  struct Case {
    uint8_t market;
    uint16_t index;
  };
  // SI1512 has no entry in the foreign futures settings, and domestic futures have no alternative
  // unit.
  for (const Case &c : {Case{kForeign, 1}, Case{kFutures, 0}}) {
    ShowInstrument(c.market, c.index);
    PaintBoard();
    EXPECT_TRUE(Empty(view->BoardHotRects[kBoardUnitRow]));
  }
}

// --- Hover ----------------------------------------------------------------------------

TEST_F(DviewBoardTest, HoveringAPriceUnderlinesItUntilThePointerLeaves) {
  FillBook(Q(kStock, 1), 5, 5);
  ShowInstrument(kStock, 1);
  PaintBoard();
  const RECT open = view->BoardHotRects[12];
  const POINT on = Middle(open);
  // A null cursor first, so the check that follows can only pass if the move set the hand.
  SetCursor(nullptr);
  view->MsgPageMouseMove(nullptr, TShiftState{}, on.x, on.y);
  EXPECT_TRUE(BoardHoverUnderline.Drawn);
  EXPECT_EQ(GetCursor(), view->HandCursor);
  // The underline runs along the rectangle's last row from left to right - 1 and must stop there:
  // the pixel at right is not in the underline colour.
  auto underlined = [&](COLORREF c) {
    const Shot shot = Capture();
    for (int x = open.left; x < open.right; ++x) {
      if (shot.At(x, open.bottom - 1) != c) return false;
    }
    return shot.At(open.right, open.bottom - 1) != Scheme(kUnderline);
  };
  EXPECT_TRUE(underlined(Scheme(kUnderline)));
  // A repaint keeps it.
  view->PaintQuoteBoard();
  EXPECT_TRUE(underlined(Scheme(kUnderline)));
  // Off every value: erased in the background colour.
  view->MsgPageMouseMove(nullptr, TShiftState{}, 1, 1);
  EXPECT_FALSE(BoardHoverUnderline.Drawn);
  EXPECT_TRUE(underlined(Scheme(kBackground)));
  view->PaintQuoteBoard();
  EXPECT_TRUE(underlined(Scheme(kBackground)));
  // Each move hides the tool tip and tells the view (the cross-hair hides).
  EXPECT_EQ(frame->toolTipHides, 2);
  MSG msg;
  int moves = 0;
  while (PeekMessageA(&msg, view->Handle, WM_NCMOUSEMOVE, WM_NCMOUSEMOVE, PM_REMOVE)) ++moves;
  EXPECT_EQ(moves, 2);
}

TEST_F(DviewBoardTest, HoveringAnotherPriceMovesTheUnderline) {
  FillBook(Q(kStock, 1), 5, 5);
  ShowInstrument(kStock, 1);
  PaintBoard();
  // Bid 1 first, then ask 5: the first underline must be erased and only the second drawn.
  const RECT first = view->BoardHotRects[5];
  const RECT second = view->BoardHotRects[0];
  view->MsgPageMouseMove(nullptr, TShiftState{}, Middle(first).x, Middle(first).y);
  view->MsgPageMouseMove(nullptr, TShiftState{}, Middle(second).x, Middle(second).y);
  const Shot shot = Capture();
  EXPECT_EQ(shot.At(first.left, first.bottom - 1), Scheme(kBackground));
  EXPECT_EQ(shot.At(second.left, second.bottom - 1), Scheme(kUnderline));
  // Y is the row of the underline now drawn.
  EXPECT_EQ(BoardHoverUnderline.Y, second.bottom - 1);
}

TEST_F(DviewBoardTest, TheUnitRowShowsTheHandButNoUnderline) {
  FillBook(Q(kForeign, 0), 1, 1);
  ShowInstrument(kForeign, 0);
  PaintBoard();
  const RECT unit = view->BoardHotRects[kBoardUnitRow];
  SetCursor(nullptr);
  // The row's bottom edge still counts as on the row for the cursor, but the row never gets an
  // underline.
  view->MsgPageMouseMove(nullptr, TShiftState{}, Middle(unit).x, unit.bottom - 1);
  EXPECT_EQ(GetCursor(), view->HandCursor);
  EXPECT_FALSE(BoardHoverUnderline.Drawn);
  const Shot shot = Capture();
  for (int x = 0; x < kBoardWidth; ++x) EXPECT_NE(shot.At(x, unit.bottom - 1), Scheme(kUnderline)) << x;
}

// --- Prices to the order entry ---------------------------------------------------------

TEST_F(DviewBoardTest, TakeBoardPriceSendsThePriceUnderTheCursorOnlyWhenActive) {
  StkQuoteRecord &q = Q(kStock, 1);
  FillBook(q, 5, 5);
  // Pre-settle differs from pre-close here, so rectangle 10 shows which field is sent.
  q.preSettle = 9980;
  ShowInstrument(kStock, 1);
  PaintBoard();
  const STKPTR h = view->Attr.Instrument;
  struct Case {
    int rect;
    int32_t raw;
  };
  // Raw hundredths; e.g. rectangle 0 is ask 5 at 10050, sent as 100.5.
  const std::vector<Case> cases = {
      {0, q.ask[4].price}, {4, q.ask[0].price},  {5, q.bid[0].price},  {9, q.bid[4].price},   {10, q.preSettle},
      {11, q.low},         {12, q.open},         {13, q.high},         {14, q.limitUp},       {15, q.limitDown},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.rect);
    PointAt(view->BoardHotRects[c.rect]);
    frame->orders.clear();
    // An inactive view sends nothing; the same pointer then sends exactly one call once active.
    view->IsActive = false;
    view->TakeBoardPrice();
    EXPECT_TRUE(frame->orders.empty());
    view->IsActive = true;
    view->TakeBoardPrice();
    EXPECT_EQ(frame->orders, std::vector<std::string>{Order(h, c.raw / 100.0)});
  }
  // Between the values nothing is sent.
  frame->orders.clear();
  // x 1 is in the left margin, inside no value rectangle.
  const POINT gap = Screen(1, view->BoardHotRects[12].top);
  SetCursorPos(gap.x, gap.y);
  view->TakeBoardPrice();
  EXPECT_TRUE(frame->orders.empty());
}

TEST_F(DviewBoardTest, ThePreClosePriceAndAMissingValueMarker) {
  StkQuoteRecord &q = Q(kStock, 1);
  FillBook(q, 5, 5);
  // The value the test's name calls the missing-value marker; the price sent for it is 0.0.
  q.preClose = static_cast<int32_t>(0x80000000u);
  ShowInstrument(kStock, 1);
  // Pre-close alone in the list, so rectangle 16 is drawn.
  const uint8_t items[] = {43, 0};
  std::memset(view->Attr.DetailItems, 0, sizeof view->Attr.DetailItems);
  std::memcpy(view->Attr.DetailItems, items, sizeof items);
  PaintBoard();
  view->IsActive = true;
  PointAt(view->BoardHotRects[16]);
  view->TakeBoardPrice();
  EXPECT_EQ(frame->orders, std::vector<std::string>{Order(view->Attr.Instrument, 0.0)});
}

TEST_F(DviewBoardTest, TheGestureThatTakesAPriceFollowsGrapPriceMode) {
  FillBook(Q(kStock, 1), 5, 5);
  ShowInstrument(kStock, 1);
  PaintBoard();
  const RECT open = view->BoardHotRects[12];
  const std::string sent = Order(view->Attr.Instrument, Q(kStock, 1).open / 100.0);
  struct Case {
    int mode;
    bool doubleClick;
    std::vector<std::string> calls;
  };
  // Mode 0 sends on a double click, mode 1 on a press and picks the order button on a double
  // click, mode 2 sends on neither.
  const std::vector<Case> cases = {
      {0, false, {}},
      {0, true, {sent}},
      {1, false, {sent}},
      {1, true, {"PickOrderButton()"}},
      {2, false, {}},
      {2, true, {}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(std::to_string(c.mode) + (c.doubleClick ? " double" : " down"));
    GrapPriceMode = c.mode;
    frame->orders.clear();
    view->IsActive = false;
    // The active pane is cleared so the check after the press shows the press made this view
    // active.
    page->activePane = nullptr;
    PointAt(open);
    if (c.doubleClick) {
      // A double click is handled with the view already active, as after the press that came
      // before it.
      view->IsActive = true;
      view->MsgPageDblClick(nullptr);
    } else {
      // A press makes the pane active first.
      view->MsgPageMouseDown(nullptr, mbLeft, TShiftState{}, Middle(open).x, Middle(open).y);
      EXPECT_EQ(page->activePane, view);
    }
    EXPECT_EQ(frame->orders, c.calls);
  }
}

TEST_F(DviewBoardTest, AClickOnTheUnitRowSwitchesTheUnitAndSendsNoPrice) {
  StkQuoteRecord &q = Q(kForeign, 0);
  FillBook(q, 1, 1);
  // 123450 hundredths shows as 1234.50; with the alternative unit, 1234.50 x 3.25 = 4012.125,
  // shown with one decimal as 4012.1.
  q.last = 123450;
  ShowInstrument(kForeign, 0);
  PaintBoard();
  GrapPriceMode = 1;
  const RECT unit = view->BoardHotRects[kBoardUnitRow];
  auto last = [&] {
    char text[64];
    int colour = 0;
    view->FormatBoardValue(0, text, sizeof text, colour);
    return std::string(text);
  };
  EXPECT_EQ(last(), "1234.50");
  // Both corners count, the right and bottom edges included.
  const std::vector<POINT> clicks = {{unit.left, unit.top}, {unit.right, unit.bottom}};
  bool on = false;
  int posts = 0;
  for (const POINT &p : clicks) {
    // A one-pixel rectangle puts the cursor at exactly (p.x, p.y).
    PointAt(RECT{p.x, p.y, p.x + 1, p.y + 1});
    view->MsgPageMouseDown(nullptr, mbLeft, TShiftState{}, p.x, p.y);
    on = !on;
    EXPECT_EQ(view->AltUnitOn, on);
    viewtest::PumpMessages();
    // Each switch posts one kMsgBoardUnitChanged, counted once the messages are pumped.
    EXPECT_EQ(frame->Count(kMsgBoardUnitChanged), ++posts);
    EXPECT_EQ(last(), on ? "4012.1" : "1234.50");  // 0.5 x 6.5, one decimal
  }
  EXPECT_TRUE(frame->orders.empty());
  // A right press or a press beside the row switches nothing.
  view->MsgPageMouseDown(nullptr, mbLeft, TShiftState{}, unit.left - 1, unit.top);
  {
    // Closes the menu the right press opens, so the test does not wait in it.
    const dviewtest::MenuCloser closer;  // the right press pops the chart's menu up
    view->MsgPageMouseDown(nullptr, mbRight, TShiftState{}, unit.left, unit.top);
    EXPECT_EQ(dviewtest::MenuCloser::Shown().size(), 1u);
  }
  // Two left presses on the row left it off, and neither of the two last presses switched it.
  EXPECT_FALSE(view->AltUnitOn);
}

TEST_F(DviewBoardTest, WithoutAUnitRowNoPressSwitchesTheUnit) {
  ShowInstrument(kFutures, 0);
  PaintBoard();
  // With no unit row its rectangle is all zero, and the row's hit test includes its edges, so
  // these points check that an empty rectangle is never hit.
  for (const POINT &p : {POINT{0, 0}, POINT{kMargin, 0}}) {
    view->MsgPageMouseDown(nullptr, mbLeft, TShiftState{}, p.x, p.y);
    EXPECT_FALSE(view->AltUnitOn);
  }
  viewtest::PumpMessages();
  EXPECT_EQ(frame->Count(kMsgBoardUnitChanged), 0);
}

// --- Per-instrument settings -------------------------------------------------------------

TEST_F(DviewBoardTest, InstrumentSettingsReadTheUnitAndClearItWhereThereIsNone) {
  struct Case {
    const char *name;
    uint8_t market;
    uint16_t index;
    bool onBefore;
    double rate;
    const char *unit;
    const char *alt;
    bool onAfter;
  };
  const std::vector<Case> cases = {
      {"a unit with its currency rate", kForeign, 0, false, 3.25, "美元", "人民币", false},
      {"the switch survives a change to another unit", kForeign, 0, true, 3.25, "美元", "人民币", true},
      {"foreign futures without an entry", kForeign, 1, true, 1.0, "", "", false},
      {"a domestic instrument", kFutures, 0, true, 1.0, "", "", false},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    // GC1512 is shown first, so the switch can be set where a unit exists before the case's
    // instrument is loaded.
    ShowInstrument(kForeign, 0);
    view->AltUnitOn = c.onBefore;
    ShowInstrument(c.market, c.index);
    // Where there is no entry, the rate is 1.0, the names are empty and the switch goes off.
    EXPECT_DOUBLE_EQ(view->AltUnitRate, c.rate);
    EXPECT_STREQ(view->UnitName, c.unit);
    EXPECT_STREQ(view->AltUnitName, c.alt);
    EXPECT_EQ(view->AltUnitOn, c.onAfter);
  }
  ShowInstrument(kForeign, 0);
  // GC1512 shows the alternative unit with one decimal, as in 4012.1.
  EXPECT_EQ(view->AltUnitDecimals, 1);
}

TEST_F(DviewBoardTest, TheBigOrderThresholdCountsOnlyWhenEnabled) {
  struct Case {
    const char *lines;
    int32_t min;
  };
  const std::vector<Case> cases = {
      {"BVEnabled=1\r\nBigVol=10\r\n", 10},
      {"BVEnabled=0\r\nBigVol=10\r\n", 0},
      {"BigVol=10\r\n", 0},
      {"BVEnabled=1\r\n", 0},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.lines);
    WriteDefUi(c.lines);
    // -1 before loading shows that LoadInstrumentSettings wrote the threshold, as 0 where it is
    // not enabled.
    view->BigOrderMin = -1;
    ShowInstrument(kFutures, 0);
    EXPECT_EQ(view->BigOrderMin, c.min);
  }
}

// --- Repaints -----------------------------------------------------------------------------

TEST_F(DviewBoardTest, ARepaintShowsWhatAPaintFromScratchShows) {
  // A repaint draws again only what changed on the kept picture (or all of
  // it, where the size, the colours, the fonts or the instrument changed);
  // either way the board must come out as a first paint draws it.
  struct Case {
    const char *name;
    uint8_t market;
    uint16_t index;
    std::function<void()> change;
  };
  const std::vector<Case> cases = {
      {"the last price rises", kStock, 1, [] { Q(kStock, 1).last += 57; }},
      {"a bid level empties", kStock, 1, [] { Q(kStock, 1).bid[2] = QuoteLevel{0, 0}; }},
      {"an ask price grows longer", kStock, 1, [] { Q(kStock, 1).ask[0].price = 123456789; }},
      {"the pointer underlines the open price", kStock, 1,
       [this] {
         const POINT on = Middle(view->BoardHotRects[12]);
         view->MsgPageMouseMove(nullptr, TShiftState{}, on.x, on.y);
       }},
      {"the unit is switched", kForeign, 0, [this] { view->AltUnitOn = !view->AltUnitOn; }},
      {"the labels take another colour", kStock, 1,
       [] { ColorTable[kLabel] = static_cast<int32_t>(RGB(250, 5, 5)); }},
      {"the background takes another colour", kStock, 1,
       [] { ColorTable[kBackground] = static_cast<int32_t>(RGB(5, 5, 90)); }},
      {"the fonts are made again", kFutures, 0, [] { CreateViewFonts(); }},
      {"another instrument", kStock, 1, [this] { ShowInstrument(kStock, 0); }},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    // The colour table is saved before each case and written back after it, since two cases change
    // it.
    const std::vector<int32_t> colours(ColorTable, ColorTable + kColorCount);
    FillBook(Q(c.market, c.index), 5, 5);
    ShowInstrument(c.market, c.index);
    PaintBoard();
    c.change();
    PaintBoard();
    const Shot repainted = Capture();
    // Dropping the kept surface makes the next paint draw the board from scratch, for the
    // pixel-by-pixel comparison.
    view->FreeBoardSurface();
    PaintBoard();
    const Shot fresh = Capture();
    int differing = 0;
    for (int y = 0; y < view->BoardHeight; ++y) {
      for (int x = 0; x < kBoardWidth; ++x) differing += repainted.At(x, y) != fresh.At(x, y) ? 1 : 0;
    }
    EXPECT_EQ(differing, 0);
    std::copy(colours.begin(), colours.end(), ColorTable);
    // Hover and unit state are reset so each case starts from a plain board.
    BoardHoverUnderline = BoardUnderline{};
    view->AltUnitOn = false;
  }
}

TEST_F(DviewBoardTest, OneQuoteBringsOneBoardPaint) {
  // The quote event and the series messages each ask for the board; the
  // panel's next paint draws it once.
  FillBook(Q(kStock, 1), 5, 5);
  ShowInstrument(kStock, 1);
  PaintBoard();
  // Counts each panel paint of the board, then paints as the view does.
  view->MsgPage->OnPaint = [this](TObject *s) {
    ++boardPaints;
    view->MsgPagePaint(s);
  };
  // Paints already pending are flushed before counting starts.
  viewtest::PumpMessages();
  boardPaints = 0;
  Q(kStock, 1).last += 10;
  // Four requests before the panel paints; none paints by itself.
  for (int i = 0; i < 4; ++i) view->InvalidateQuoteBoard();
  EXPECT_EQ(boardPaints, 0);
  // Forces the pending paint now; the four requests give one paint.
  UpdateWindow(view->Panel1->Handle);
  EXPECT_EQ(boardPaints, 1);
  // 最新, the first general item, shows the new price.
  char text[64];
  int colour = 0;
  view->FormatBoardValue(0, text, sizeof text, colour);
  // The first general row starts just under the separator below bid 5, found as in the
  // default-list test.
  const int firstRow = view->BoardHotRects[9].top - (mt.R - mt.Dh) / 2 + mt.R + 1;
  EXPECT_TRUE(Capture().ShowsText(mt.E - Extent(ViewFont3, text).cx, firstRow + (mt.R - mt.Dh) / 2, ViewFont3,
                                  colour, text));
}

// --- When the board is not painted -------------------------------------------------------

TEST_F(DviewBoardTest, ThePriceTabHidesTheBoard) {
  FillBook(Q(kStock, 1), 5, 5);
  ShowInstrument(kStock, 1);
  PaintBoard();
  const int height = view->BoardHeight;
  view->TabChooser->Tabs->Clear();
  view->TabChooser->Tabs->Add("笔");
  view->TabChooser->Tabs->Add("价");
  // With the second tab chosen the board is not painted.
  view->TabChooser->TabIndex = 1;
  // A marker rectangle and an index, which has fewer rows, would both change if a paint ran; both
  // staying put shows none did.
  view->BoardHotRects[0] = RECT{1, 2, 3, 4};
  view->Attr.Instrument = STKPTR(kStock, 0);  // an index: fewer rows
  view->PaintQuoteBoard();
  const RECT untouched{1, 2, 3, 4};
  EXPECT_TRUE(EqualRect(&view->BoardHotRects[0], &untouched));
  EXPECT_EQ(view->BoardHeight, height);
}

TEST_F(DviewBoardTest, AnInstrumentWithoutNameRecordGivesAnEmptyBoard) {
  FillBook(Q(kStock, 1), 5, 5);
  ShowInstrument(kStock, 1);
  PaintBoard();
  // An empty instrument has no name record.
  view->Attr.Instrument = STKPTR();
  view->PaintQuoteBoard();
  // Every hot rectangle is cleared and the whole page height is left in the background colour.
  for (const RECT &r : view->BoardHotRects) EXPECT_TRUE(Empty(r));
  const Shot shot = Capture();
  for (int y = 0; y < view->MsgPage->Height; ++y) ASSERT_TRUE(shot.RowIs(y, kBoardWidth, Scheme(kBackground))) << y;
}

TEST_F(DviewBoardTest, TheBoardPaintsOnlyWhileThePanelIsShown) {
  FillBook(Q(kStock, 1), 5, 5);
  ShowInstrument(kStock, 1);
  view->Panel1->Visible = false;
  view->BoardHeight = 0;  // whatever the colours' refresh painted
  // With the panel hidden MsgPagePaint does not paint, so BoardHeight stays 0 until the panel is
  // shown.
  view->MsgPagePaint(nullptr);
  EXPECT_EQ(view->BoardHeight, 0);
  view->Panel1->Visible = true;
  view->MsgPagePaint(nullptr);
  EXPECT_GT(view->BoardHeight, 0);
}

}  // namespace
}  // namespace dviewboardtest
