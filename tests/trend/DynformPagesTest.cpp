// The intraday chart's text displays and pages: the info window's rows,
// texts and colours, the title quote line's place, and the tick-detail and
// price-volume pages read back pixel by pixel with every scheme colour
// distinct.
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "core/env/ColorFont.h"
#include "market/series/DataAgent.h"
#include "platform/gdi/Bitmaps.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/Draw.h"
#include "platform/gdi/PixelBuffer.h"
#include "platform/gdi/Text.h"
#include "platform/user/WindowCapture.h"
#include "tests/trend/DynformFixture.h"
#include "views/helpers/ViewFonts.h"

namespace dynformtest {
namespace pagestest {
namespace {

using trendtest::kDayFuture;
using trendtest::kFutures;
using trendtest::kIndexFuture;
using trendtest::kIndexFutures;
using trendtest::kShare;
using trendtest::kShares;

// Scheme entries are numbered from 1 here: Entry(1) is Scheme(0). The tests use Entry(1) as the
// background colour.
COLORREF Entry(int n) { return Scheme(n - 1); }

// ------------------------------------------------------------------ info window

class InfoTest : public DynformTest {};

// A point at 10:05 whose raw and float prices are equal, with volume 1200, amount 5000 and open
// interest 77.
ChartPoint Point(int32_t price) {
  ChartPoint p;
  p.hour = 10;
  p.minute = 5;
  p.rawPrice = price;
  p.value = static_cast<float>(price);
  p.volume = 1200;
  p.amount = 5000;
  p.openInterest = 77;
  return p;
}

TEST_F(InfoTest, AHistoryPointHidesTheChangeRowsAndALivePointBringsThemBack) {
  TRendForm *view = Shown(H(kFutures, kDayFuture));
  const ChartPoint point = Point(3000);
  // Whether the point is from history, with the Top expected for Label4 and for Label12.
  struct Case {
    bool history;
    int volumeTop, lastTop;
  };
  // History, live, then history again shows that both hiding the rows and bringing them back work.
  // Going live moves Label4 from 74 to 132 and Label12 from 145 to 203, 58 pixels each, the room
  // taken by the change rows.
  for (const Case &c : {Case{true, 74, 145}, Case{false, 132, 203}, Case{true, 74, 145}}) {
    SCOPED_TRACE(c.history);
    // With no trade given, the point alone fills the window.
    view->UpdateInfoWindow(0, &point, nullptr, c.history);
    for (TLabel *label : {view->Label3, view->Label8, view->Label16, view->Label17})
      EXPECT_EQ(label->Visible, !c.history);
    EXPECT_EQ(view->Label4->Top, c.volumeTop);
    // Label9 always stands 13 pixels below Label4.
    EXPECT_EQ(view->Label9->Top, c.volumeTop + 13);
    EXPECT_EQ(view->Label12->Top, c.lastTop);
    // A history price is flat, a live one by its reference.
    if (c.history) {
      EXPECT_EQ(static_cast<COLORREF>(view->Label7->Font->Color), Entry(20));
    }
  }
}

// The same point live and then of a history day: the price keeps its text
// and changes its colour, and once the info window has painted it shows in
// the new colour only.
TEST_F(InfoTest, AColourChangedWithoutItsTextIsRepainted) {
  TRendForm *view = Shown(H(kShares, kShare));
  // A reference of 1000 under a price of 1100 makes the live price the rising colour, Entry(21).
  Quote(H(kShares, kShare)).preClose = 1000;
  const ChartPoint point = Point(1100);
  view->WatchPage->Visible = true;
  auto pixelsOf = [&](COLORREF colour) {
    // Messages are pumped so the info window paints before it is captured. Pixels outside the
    // capture are skipped through Contains, and the count is limited to Label7's box.
    viewtest::PumpMessages();
    const std::shared_ptr<PixelBuffer> shown = CaptureWindow(view->WatchPage->Handle);
    int count = 0;
    const TLabel *label = view->Label7;
    for (int y = label->Top; y < label->Top + label->Height; ++y)
      for (int x = label->Left; x < label->Left + label->Width; ++x)
        if (shown->Contains(x, y) && PixelToColor(ReadPixel(*shown, x, y)) == colour) ++count;
    return count;
  };
  view->UpdateInfoWindow(0, &point, nullptr, false);
  const std::string text = view->Label7->Caption;
  EXPECT_GT(pixelsOf(Entry(21)), 0);
  EXPECT_EQ(pixelsOf(Entry(20)), 0);
  // The same point as history keeps the caption but changes the colour to Entry(20), and no
  // Entry(21) pixel may remain.
  view->UpdateInfoWindow(0, &point, nullptr, true);
  EXPECT_EQ(std::string(view->Label7->Caption), text);
  EXPECT_GT(pixelsOf(Entry(20)), 0);
  EXPECT_EQ(pixelsOf(Entry(21)), 0);
}

TEST_F(InfoTest, TextsOfAPointWithAndWithoutAReference) {
  TRendForm *view = Shown(H(kShares, kShare));
  StkQuoteRecord &quote = Quote(H(kShares, kShare));
  quote.preClose = 1000;
  const ChartPoint point = Point(1100);
  view->UpdateInfoWindow(0, &point, nullptr, false);
  // A raw 1100 shows as 11.00 followed by blank padding. Against a reference of 1000 the change is
  // 1.00 and the percentage is (1100 - 1000) / 1000 = +10.00%.
  EXPECT_EQ(std::string(view->Label7->Caption), "11.00   ");
  EXPECT_EQ(std::string(view->Label8->Caption), "1.00    ");
  EXPECT_EQ(std::string(view->Label17->Caption), "+10.00%");
  EXPECT_EQ(std::string(view->Label13->Caption), "10:05");
  EXPECT_EQ(static_cast<COLORREF>(view->Label7->Font->Color), Entry(21));
  EXPECT_EQ(static_cast<COLORREF>(view->Label17->Font->Color), Entry(21));
  EXPECT_EQ(std::string(view->Label12->Caption), "5000");  // market type 0: the amount
  // With both the previous close and the previous settlement at zero there is no reference, and
  // the percentage shows dashes.
  quote.preClose = 0;
  quote.preSettle = 0;
  view->UpdateInfoWindow(0, &point, nullptr, false);
  EXPECT_EQ(std::string(view->Label17->Caption), "------");
}

TEST_F(InfoTest, NoItemShowsDashesAndATradeShowsNoAmount) {
  TRendForm *view = Shown(H(kShares, kShare));
  // With neither a point nor a trade, each value label shows dashes and the time label is empty.
  view->UpdateInfoWindow(0, nullptr, nullptr, false);
  for (TLabel *label : {view->Label6, view->Label7, view->Label8, view->Label17, view->Label9, view->Label10,
                        view->Label12})
    EXPECT_EQ(std::string(label->Caption), "------");
  EXPECT_EQ(std::string(view->Label13->Caption), "");
  KLineRecord bar{};
  bar.time = PackedMinuteStamp::Make(2026, 12, 14, 10, 30);
  bar.close = 1050;
  bar.volume = 300;
  bar.openInt = 12;
  // A trade on the shares market shows its volume in Label9 and dashes in Label12.
  view->UpdateInfoWindow(0, nullptr, &bar, false);
  EXPECT_EQ(std::string(view->Label12->Caption), "------");
  EXPECT_EQ(std::string(view->Label9->Caption), "300");
  // On a futures market the trade's open interest.
  TRendForm *future = Shown(H(kFutures, kDayFuture));
  future->UpdateInfoWindow(0, nullptr, &bar, false);
  EXPECT_EQ(std::string(future->Label12->Caption), "12");
}

// Each refill leaves every label as a first fill with the same item does:
// none keeps an old text or colour when only some of them change.
TEST_F(InfoTest, ARefillLeavesEveryLabelAsAFirstFillWithTheSameItem) {
  // The reference is set before any view is shown, so every view created in the loop has it from
  // the start.
  Quote(H(kShares, kShare)).preClose = 1000;
  TRendForm *walked = Shown(H(kShares, kShare));
  struct Step {
    const char *what;
    bool none;
    int32_t price;
    int32_t volume;
    bool history;
  };
  const Step steps[] = {
      {"above the reference", false, 1100, 1200, false},
      {"only the volume changes", false, 1100, 1300, false},
      {"below: price, change and colours flip", false, 900, 1300, false},
      {"the same point on a history day: only colours change", false, 900, 1300, true},
      {"at the reference: flat colours", false, 1000, 1300, false},
      {"no item", true, 0, 0, false},
      {"above again", false, 1100, 1200, false},
  };
  // A step either passes no item or passes a point at its own price and volume.
  auto fill = [](TRendForm *view, const Step &step) {
    ChartPoint point = Point(step.price);
    point.volume = step.volume;
    view->UpdateInfoWindow(0, step.none ? nullptr : &point, nullptr, step.history);
  };
  for (const Step &step : steps) {
    SCOPED_TRACE(step.what);
    // The walked view is refilled step after step, while a new view is filled once with the same
    // step; any difference comes from state left by earlier fills.
    fill(walked, step);
    TRendForm *first = Shown(H(kShares, kShare));
    fill(first, step);
    // Pointers to members let one loop compare the same label in both views by caption, colour,
    // visibility and Top.
    const std::vector<TLabel *(TRendForm::*)> values = {&TRendForm::Label6,  &TRendForm::Label13, &TRendForm::Label7,
                                                        &TRendForm::Label8,  &TRendForm::Label17, &TRendForm::Label9,
                                                        &TRendForm::Label10, &TRendForm::Label12};
    for (TLabel *TRendForm::*label : values) {
      EXPECT_EQ(std::string((walked->*label)->Caption), std::string((first->*label)->Caption));
      EXPECT_EQ(static_cast<COLORREF>((walked->*label)->Font->Color),
                static_cast<COLORREF>((first->*label)->Font->Color))
          << std::string((first->*label)->Caption);
      EXPECT_EQ((walked->*label)->Visible, (first->*label)->Visible);
      EXPECT_EQ((walked->*label)->Top, (first->*label)->Top);
    }
  }
}

// The title quote line fills the strip from x only while the side panel is
// hidden.
TEST_F(InfoTest, TheTitleQuoteLineStandsOnlyWhileTheSidePanelIsHidden) {
  TRendForm *view = Shown(H(kShares, kShare));
  HDC screen = GetDC(nullptr);
  // The quote line is drawn into a 900 by 20 bitmap compatible with the screen.
  HBITMAP bitmap = CreateCompatibleBitmap(screen, 900, 20);
  ReleaseDC(nullptr, screen);
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, HGDI(bitmap));
  const RECT all{0, 0, 900, 20};
  auto fillWhite = [&] {
    HBRUSH white = CreateSolidBrush(RGB(255, 255, 255));
    FillRect(dc, &all, white);
    DeleteObject(HGDI(white));
  };
  // Pixel 99, left of x, must stay white in both cases. Pixel 100 takes Entry(1) only when Panel1
  // is hidden.
  for (bool panel : {true, false}) {
    SCOPED_TRACE(panel);
    view->Panel1->Visible = panel;
    fillWhite();
    view->DrawTitleQuote(100, dc);
    EXPECT_EQ(GetPixel(dc, 99, 1), RGB(255, 255, 255));
    EXPECT_EQ(GetPixel(dc, 100, 1), panel ? RGB(255, 255, 255) : Entry(1));
  }
  // The loop ends with Panel1 hidden, so this check isolates LoadPercent: a value of 40 stops the
  // line from drawing at x.
  view->LoadPercent = 40;
  fillWhite();
  view->DrawTitleQuote(100, dc);
  EXPECT_EQ(GetPixel(dc, 100, 1), RGB(255, 255, 255));
  // The old object is selected back before the DC and the bitmap are deleted.
  SelectObject(dc, old);
  DeleteDC(dc);
  DeleteObject(HGDI(bitmap));
}

// ------------------------------------------------------------------ tick-detail page

class TickPageTest : public DynformTest {
 protected:
  void TearDown() override {
    // The agent's records point into trades_, so they are put back before the fixture and its
    // vector go away.
    RestoreAgent();
    DynformTest::TearDown();
  }

  // The view's full-tick agent serves these trades until the test ends.
  void ServeTrades(TRendForm *view, std::vector<TickRecord> trades) {
    // The tick-page command attaches the full-tick agent when the view has none.
    if (view->TickDetailAgent < 0) view->SwitchSidePage(29);
    agent_ = GetDataAgent(view->TickDetailAgent);
    ASSERT_NE(agent_, nullptr);
    trades_ = std::move(trades);
    // The agent's own records are saved once and restored by RestoreAgent. A second call without a
    // restore in between would save the served records instead, which is why the kind-word loop
    // restores after each case.
    savedRecords_ = agent_->records;
    savedCount_ = agent_->recordCount;
    agent_->records = trades_.data();
    agent_->recordCount = static_cast<int32_t>(trades_.size());
  }
  void RestoreAgent() {
    if (agent_ == nullptr) return;
    agent_->records = savedRecords_;
    agent_->recordCount = savedCount_;
    agent_ = nullptr;
  }

  // A trade at one fixed second, with the open interest carried in secondQuantity.
  static TickRecord Trade(int32_t price, double volume, float openInterest, uint8_t direction) {
    TickRecord t{};
    t.time = PackedSecondStamp(0);
    DateTimeRecord at{};
    at.Set(2026, 12, 14, 10, 0, 0);
    t.time = at.ToSecondStamp();
    t.direction = direction;
    t.price = price;
    t.volume = volume;
    t.secondQuantity = openInterest;
    return t;
  }

  // The body painted at its size into a bitmap; the metrics it used.
  std::shared_ptr<PixelBuffer> PaintBody(TRendForm *view, int width, int height, TickPageMetrics &m) {
    HDC screen = GetDC(nullptr);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, width, height);
    ReleaseDC(nullptr, screen);
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, HGDI(bitmap));
    RECT body{0, 0, width, height};
    // The layout computes the metrics for this body size before the panel's draw handler paints
    // into the same DC. The pixels are read only after the bitmap has been deselected and the DC
    // deleted.
    m = view->TickPageLayout(dc, body);
    view->OwnerDrawPanel1Draw(view->OwnerDrawPanel1, dc, &body);
    SelectObject(dc, old);
    DeleteDC(dc);
    auto pixels = BitmapPixels(bitmap);
    DeleteObject(HGDI(bitmap));
    return pixels;
  }

  // Text drawn alone on the background, right-aligned at right.
  static std::shared_ptr<PixelBuffer> Alone(int width, int height, HFONT font, COLORREF colour, int right, int y,
                                            const char *text) {
    // A reference image: the background in Entry(1) with the text drawn transparently so that its
    // right edge falls at right, the same way a page cell aligns its text.
    HDC screen = GetDC(nullptr);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, width, height);
    ReleaseDC(nullptr, screen);
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, HGDI(bitmap));
    const RECT all{0, 0, width, height};
    HBRUSH fill = CreateSolidBrush(Entry(1));
    FillRect(dc, &all, fill);
    DeleteObject(HGDI(fill));
    SelectObject(dc, HGDI(font));
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, colour);
    SIZE size{0, 0};
    GetTextExtentPoint32A(dc, text, static_cast<int>(strlen(text)), &size);
    // The left edge is right minus the measured text width.
    TextOutA(dc, right - size.cx, y, text, static_cast<int>(strlen(text)));
    SelectObject(dc, old);
    DeleteDC(dc);
    auto pixels = BitmapPixels(bitmap);
    DeleteObject(HGDI(bitmap));
    return pixels;
  }

  static bool SameBox(const PixelBuffer &a, const PixelBuffer &b, int left, int top, int right, int bottom) {
    // Compares raw pixels in the half-open box from left and top up to right and bottom, and stops
    // at the first difference.
    for (int y = top; y < bottom; ++y)
      for (int x = left; x < right; ++x)
        if (ReadPixel(a, x, y) != ReadPixel(b, x, y)) return false;
    return true;
  }

  static COLORREF At(const PixelBuffer &p, int x, int y) { return PixelToColor(ReadPixel(p, x, y)); }

  // A body of g groups of n rows at the view's metrics.
  TickPageMetrics Unit(TRendForm *view) {
    TickPageMetrics m;
    // A 10 by 10 body is painted only to read the metrics; later bodies are sized from its group
    // width and row height.
    PaintBody(view, 10, 10, m);
    return m;
  }

 private:
  CDataAgent *agent_ = nullptr;
  std::vector<TickRecord> trades_;
  void *savedRecords_ = nullptr;
  int32_t savedCount_ = 0;
};

TEST_F(TickPageTest, AThousandTradesInThreeGroupsOfFortyShowTheLastPageWithItsLines) {
  TRendForm *view = Shown(H(kFutures, kDayFuture));
  std::vector<TickRecord> trades;
  for (int i = 0; i < 1000; ++i) trades.push_back(Trade(3000 + i % 7, 1, 100.0f + static_cast<float>(i), 1));
  ServeTrades(view, trades);
  const TickPageMetrics unit = Unit(view);
  // Three groups across and 41 rows down: one caption row and 40 trade rows per group.
  const int width = 3 * unit.groupWidth;
  const int height = 41 * unit.rowHeight;
  // Tag -1 asks for the last page.
  view->OwnerDrawPanel1->Tag = -1;
  TickPageMetrics m;
  auto pixels = PaintBody(view, width, height, m);
  ASSERT_EQ(m.groups, 3);
  ASSERT_EQ(m.rows, 40);
  // A page holds 3 × 40 = 120 trades, so the last page starts at trade 1000 - 120 = 880.
  EXPECT_EQ(m.lastPageFirst, 880);
  EXPECT_EQ(m.lastPageFirst + m.PageTrades(), 1000);  // the last row is trade 999
  const COLORREF frame = Entry(14);
  // Half a group in, plus 3, lands on the horizontal lines rather than on a vertical one.
  const int mid = unit.groupWidth / 2 + 3;
  // The frame colour, Entry(14), is checked on the top edge, under the caption row, on the bottom
  // edge, on the right edge and at each group's left edge.
  EXPECT_EQ(At(*pixels, mid, 0), frame);
  EXPECT_EQ(At(*pixels, mid, m.rowHeight), frame);
  EXPECT_EQ(At(*pixels, mid, height - 1), frame);
  EXPECT_EQ(At(*pixels, width - 1, height / 2), frame);
  for (int g = 0; g < 3; ++g) EXPECT_EQ(At(*pixels, m.GroupLeft(RECT{0, 0, width, height}, g), height / 2), frame);
  // A row between the lines is background where no text stands.
  EXPECT_EQ(At(*pixels, 1, m.rowHeight + 1), Entry(1));
}

TEST_F(TickPageTest, FewerTradesThanGroupsHoldStartAtTheFirst) {
  TRendForm *view = Shown(H(kFutures, kDayFuture));
  ServeTrades(view, std::vector<TickRecord>(100, Trade(3000, 1, 100, 1)));
  const TickPageMetrics unit = Unit(view);
  TickPageMetrics m;
  PaintBody(view, 3 * unit.groupWidth, 41 * unit.rowHeight, m);
  // 100 trades fit within one page of 120, so the last page starts at trade 0 rather than at a
  // negative index.
  EXPECT_EQ(m.lastPageFirst, 0);
  // A body narrower than a group still has one.
  PaintBody(view, unit.groupWidth / 2, 41 * unit.rowHeight, m);
  EXPECT_EQ(m.groups, 1);
}

// The kind word and the open and close columns of a futures trade.
TEST_F(TickPageTest, KindWordsAndOpenAndCloseVolumes) {
  struct Case {
    int market, item;
    // The market and item, the previous open interest and the trade's open interest, with the
    // expected kind word and open and close volumes.
    uint32_t previousOI;
    float oi;
    const char *word, *open, *close;
  };
  // Volume 10 each, buyer-initiated.
  const Case cases[] = {
      {kFutures, kDayFuture, 500, 510, "双开", "10", "0"},
      {kFutures, kDayFuture, 500, 504, "多开", "7", "3"},
      {kIndexFutures, kIndexFuture, 500, 504, "多开", "14", "6"},
      {kFutures, kDayFuture, 500, 500, "多换", "5", "5"},
      {kFutures, kDayFuture, 500, 490, "双平", "0", "10"},
      {kFutures, kDayFuture, 500, 496, "空平", "3", "7"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.word);
    TRendForm *view = Shown(H(c.market, c.item));
    // The open-interest change is the trade's open interest minus this previous value.
    Quote(H(c.market, c.item)).preOpenInt = c.previousOI;
    ServeTrades(view, {Trade(3000, 10, c.oi, 1)});
    // Tag 0 shows the first page, where the single trade stands in the first row.
    view->OwnerDrawPanel1->Tag = 0;
    const TickPageMetrics unit = Unit(view);
    const int width = unit.groupWidth + 20;
    const int height = 5 * unit.rowHeight;
    TickPageMetrics m;
    auto pixels = PaintBody(view, width, height, m);
    // Seven columns; the sum of the first four widths is the left edge of column 4, the open
    // column.
    ASSERT_EQ(m.columnCount, 7);
    const int top = m.rowHeight;
    int left = 0;
    for (int k = 0; k < 4; ++k) left += m.columnWidths[k];
    // Numbers use ViewFont3 with the number offset and the word uses ViewFont2 with the text
    // offset, as the page draws them.
    const struct {
      int column;
      HFONT font;
      COLORREF colour;
      const char *text;
      int offset;
    } cells[] = {{4, ViewFont3, Entry(21), c.open, m.numberOffset},
                 {5, ViewFont3, Entry(21), c.close, m.numberOffset},
                 {6, ViewFont2, Entry(21), c.word, m.textOffset}};
    int x = left;
    for (const auto &cell : cells) {
      const int w = m.columnWidths[cell.column];
      // Open and close take the colour of the change's sign.
      const double change = c.oi - static_cast<double>(c.previousOI);
      // The word takes Entry(21) for this buyer-initiated trade. Open and close take Entry(21) for
      // a rise, Entry(19) for a fall and Entry(20) for no change.
      const COLORREF colour = cell.column == 6 ? Entry(21) : change > 0 ? Entry(21) : change < 0 ? Entry(19) : Entry(20);
      auto alone = Alone(width, height, cell.font, colour, x + w, top + cell.offset, cell.text);
      // The box starts one pixel in from the left and the top, skipping the grid lines, and spans
      // the column's width and one row.
      EXPECT_TRUE(SameBox(*pixels, *alone, x + 1, top + 1, x + w, top + m.rowHeight)) << "column " << cell.column;
      x += w;
    }
    // Restored before the next case serves trades, so that the agent's own records are the ones
    // saved.
    RestoreAgent();
  }
}

TEST_F(TickPageTest, TheCaptionRowStandsWithoutTrades) {
  TRendForm *view = Shown(H(kFutures, kDayFuture));
  ServeTrades(view, {});
  const TickPageMetrics unit = Unit(view);
  TickPageMetrics m;
  auto pixels = PaintBody(view, unit.groupWidth, 5 * unit.rowHeight, m);
  // The caption is rebuilt in Entry(31), aligned to the right of column 0, one text offset below
  // the top.
  auto caption = Alone(unit.groupWidth, 5 * unit.rowHeight, ViewFont2, Entry(31), m.columnWidths[0], m.textOffset,
                       "时间");
  EXPECT_TRUE(SameBox(*pixels, *caption, 1, 1, m.columnWidths[0], m.rowHeight));
  // SameBox alone would pass if the text left no pixels in the box, so at least one pixel of the
  // caption colour is required as well.
  bool captionInk = false;
  for (int x = 1; x < m.columnWidths[0]; ++x)
    for (int y = 1; y < m.rowHeight; ++y) captionInk = captionInk || At(*pixels, x, y) == Entry(31);
  EXPECT_TRUE(captionInk);
}

// ------------------------------------------------------------------ price-volume page

class PricePageTest : public DynformTest {
 protected:
  // The grid's window is captured as it now stands on screen.
  static std::shared_ptr<PixelBuffer> Grid(TDrawGrid *grid) { return CaptureWindow(grid->Handle); }
  static COLORREF At(const PixelBuffer &p, int x, int y) { return PixelToColor(ReadPixel(p, x, y)); }
};

TEST_F(PricePageTest, AKindBarCarriesItsSecondPartWithAGap) {
  TRendForm *view = Shown(H(kFutures, kDayFuture), 0, nullptr, 900, 600);
  view->SwitchSidePage(31);
  ASSERT_TRUE(view->DrawGrid3->Visible);
  view->DrawGrid3->Height = 160;
  // The row-5 cell of the kind table is given 100 and 40 out of a total volume of 400.
  view->Distribution.OpenBuy = 100;
  view->Distribution.OpenBuyOther = 40;
  view->Distribution.TotalVolume = 400;
  const RECT cell{0, 0, 520, 16};
  view->DrawGrid3DrawCell(view->DrawGrid3, 1, 5, cell, TGridDrawState());
  auto pixels = Grid(view->DrawGrid3);
  // The bar starts at 10 widths of "8": find it as the first COLOR48 pixel
  // run at y 2 after the figure.
  int start = -1;
  // The loop stops at the first x where x, x + 1 and x + 37 all carry Entry(48).
  for (int x = 0; x < 520 && start < 0; ++x)
    if (At(*pixels, x, 2) == Entry(48) && At(*pixels, x + 1, 2) == Entry(48) && At(*pixels, x + 37, 2) == Entry(48))
      start = x;
  ASSERT_GE(start, 0);
  // The first part is 38 pixels of Entry(48), then a gap of two background pixels, then 60 pixels
  // of Entry(21) for the second part.
  for (int x = start; x < start + 38; ++x) EXPECT_EQ(At(*pixels, x, 2), Entry(48)) << x - start;
  EXPECT_EQ(At(*pixels, start + 38, 2), Entry(1));
  EXPECT_EQ(At(*pixels, start + 39, 2), Entry(1));
  for (int x = start + 40; x < start + 100; ++x) EXPECT_EQ(At(*pixels, x, 2), Entry(21)) << x - start;
  EXPECT_NE(At(*pixels, start + 100, 2), Entry(21));
  // The bar is ch - 4 high.
  EXPECT_EQ(At(*pixels, start + 50, 11), Entry(21));
  EXPECT_NE(At(*pixels, start + 50, 12), Entry(21));
}

// The kind table stands at the bottom of the page with its nine rows of
// the page font's row height, or of the default one when the scheme gives
// that font no height.
TEST_F(PricePageTest, TheKindTableHasItsRowsWhateverTheSchemeFontHeight) {
  constexpr int kPageFont = 15;  // FONT16
  // Restores the global font entry when the test ends, even if an assertion returns early, so
  // later tests see the scheme unchanged.
  struct SavedFont {
    FontRecord font = FontTable[kPageFont];
    ~SavedFont() { FontTable[kPageFont] = font; }
  } saved;
  struct Case {
    int32_t fontHeight;
    int rowHeight;
  };
  // A font height of 0 and a height of 12 both give rows of 16 pixels; a height of 20 gives rows
  // of 28.
  for (const Case &c : {Case{0, 16}, Case{12, 16}, Case{20, 28}}) {
    SCOPED_TRACE(c.fontHeight);
    FontTable[kPageFont].height = c.fontHeight;
    TRendForm *view = Shown(H(kFutures, kDayFuture), 0, nullptr, 900, 600);
    view->SwitchSidePage(31);
    ASSERT_TRUE(view->DrawGrid3->Visible);
    EXPECT_EQ(view->DrawGrid3->DefaultRowHeight, c.rowHeight);
    // Nine rows fill the table, its bottom meets the bottom of Panel3's client area, and DrawGrid2
    // ends where the table begins.
    EXPECT_EQ(view->DrawGrid3->Height, 9 * c.rowHeight);
    EXPECT_EQ(view->DrawGrid3->Top + view->DrawGrid3->Height, view->Panel3->ClientHeight);
    EXPECT_EQ(view->DrawGrid2->Top + view->DrawGrid2->Height, view->DrawGrid3->Top);
  }
}

TEST_F(PricePageTest, BucketsAtTheMaximumShowTheirFigureInTheMostActiveColour) {
  TRendForm *view = Shown(H(kFutures, kDayFuture), 0, nullptr, 900, 600);
  view->SwitchSidePage(31);
  CDistributePrice &model = view->Distribution;
  // Buckets at 3010 and 3000 each total 50, the maximum set on the next line; the bucket at 2990
  // totals 20 and has 0 on one side.
  model.Buckets = {PriceBar{3010, 30, 20, 1}, PriceBar{3000, 10, 40, 2}, PriceBar{2990, 20, 0, 3}};
  model.MaxBucketVolume = 50;
  model.TotalVolume = 120;
  model.PriceDivisor = 1;
  const int rowHeight = 16;
  // Counts the given colour in the first 200 pixels of one row band.
  auto countIn = [&](const PixelBuffer &p, int top, COLORREF colour) {
    int n = 0;
    for (int y = top; y < top + rowHeight; ++y)
      for (int x = 0; x < 200; ++x) n += At(p, x, y) == colour ? 1 : 0;
    return n;
  };
  for (int row = 1; row <= 3; ++row)
    view->DrawGrid2DrawCell(view->DrawGrid2, 1, row, RECT{0, row * rowHeight, 520, (row + 1) * rowHeight},
                            TGridDrawState());
  view->DrawGrid2DrawCell(view->DrawGrid2, 2, 3, RECT{520, 3 * rowHeight, 620, 4 * rowHeight}, TGridDrawState());
  auto pixels = Grid(view->DrawGrid2);
  EXPECT_GT(countIn(*pixels, 1 * rowHeight, Entry(38)), 0);
  EXPECT_GT(countIn(*pixels, 2 * rowHeight, Entry(38)), 0);
  // The bucket below the maximum shows no Entry(38) but does show Entry(48).
  EXPECT_EQ(countIn(*pixels, 3 * rowHeight, Entry(38)), 0);
  EXPECT_GT(countIn(*pixels, 3 * rowHeight, Entry(48)), 0);
  // The seller-only bucket: no buyer bar, a seller bar of 20 / 50 of the room.
  int seller = 0, buyer = 0;
  for (int x = 0; x < 520; ++x) {
    seller += At(*pixels, x, 3 * rowHeight + 2) == Entry(19) ? 1 : 0;
    buyer += At(*pixels, x, 3 * rowHeight + 2) == Entry(21) ? 1 : 0;
  }
  // 20 of the maximum 50 across a room of 400 pixels gives 20 × 400 / 50 = 160 pixels in
  // Entry(19), with no pixels in Entry(21).
  EXPECT_EQ(seller, 20 * 400 / 50);
  EXPECT_EQ(buyer, 0);
}

}  // namespace
}  // namespace pagestest
}  // namespace dynformtest
