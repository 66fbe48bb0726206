// The chart views' side lists: the tick list's rows, columns, natures,
// big-order filter, live positions and browse mode; the option list's sort
// order, scroll bar, header and chart opening; the view's subscriptions.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "core/base/Memory.h"
#include "core/base/WindowMessages.h"
#include "market/series/DataAgent.h"
#include "net/info/NormalClnt.h"
#include "platform/gdi/Draw.h"
#include "platform/gdi/Text.h"
#include "platform/user/Cursor.h"
#include "tests/views/dview/DviewFixture.h"
#include "views/base/OpenViewRequest.h"
#include "views/base/ViewEventCode.h"
#include "views/helpers/PriceColor.h"
#include "views/records/ViewKinds.h"

namespace dviewliststest {
namespace {

using dviewtest::CanvasSurface;
using dviewtest::Scheme;

// Checks the chart view's tick list and option list by calling TDrawView's handlers directly and
// comparing drawn cell pixels with references that DrawGridText draws on a scratch bitmap.
// DviewListsTest builds a futures view with View, loads day ticks into the view's tick data agent
// with Feed, then calls UpdateTickGrid and reads the grid's rows, scroll place and cell pixels
// through TickCell. DviewOptionListTest works on the options fixture and changes the global option
// sort column, direction and market rights, so it saves them in SetUp and restores them in
// TearDown. TickNature, CompareOptionKeys and CorrectOptionScrollBar are checked from tables,
// without a view.
constexpr int kBackground = 0;
constexpr int kHeaderColour = 21;  // COLOR22
constexpr int kSortedColour = 22;  // COLOR23
constexpr int kNeutral = 32;       // COLOR33
constexpr int kTickHeader = 54;    // COLOR55

// Only the hour and minute of the stamp vary, with seconds at zero. The openInterest argument is
// stored in secondQuantity, which the nature tests read as each tick's open interest.
TickRecord Tick(int hour, int minute, int32_t price, double volume, uint8_t direction, float openInterest = 0) {
  TickRecord t;
  // Zeroes the whole record, padding included, before any field is set, so the bytes that Feed
  // later memcpy's into the agent are fully defined.
  std::memset(static_cast<void *>(&t), 0, sizeof t);
  t.time = PackedSecondStamp::Make(5, 12, static_cast<uint32_t>(hour), static_cast<uint32_t>(minute), 0);
  t.price = price;
  t.volume = volume;
  t.direction = direction;
  t.secondQuantity = openInterest;
  return t;
}

// The pixels of a cell drawn by a draw-cell handler, and of a reference
// drawn the same size: the background and texts placed as the list places
// them.
class Cell {
 public:
  // Cells are 90 by 20 pixels unless a test passes another width.
  static constexpr int kWidth = 90;
  static constexpr int kHeight = 20;

  // The surface is one pixel wider than the cell, so the column at x == width, where a right-hand
  // frame or overflow would land, is captured too.
  explicit Cell(TStringGrid *grid, int width = kWidth) : grid_(grid), surface_(grid->Canvas, width + 1, kHeight) {}
  // The right edge works out to width (surface width minus one), the same rectangle that Expected
  // hands to DrawGridText.
  RECT Rect() const { return RECT{0, 0, surface_.Width() - 1, kHeight}; }
  const CanvasSurface &Surface() const { return surface_; }
  HDC Dc() const { return grid_->Canvas->Handle; }

  // The cell as it shows text in a font and colour with a mode of
  // DrawGridText.
  static std::vector<COLORREF> Expected(int width, HFONT font, COLORREF colour, const char *text, int mode) {
    // The reference bitmap has the same size as the handler's surface, including the extra column,
    // so the two pixel vectors line up one for one.
    auto pixels = PixelBuffer::Make(width + 1, kHeight, 32);
    HDC dc = CreateSurfaceDC(pixels, POINT{0, 0}, nullptr, nullptr);
    // Fills the full surface, the extra column too, with the scheme background that the handler is
    // expected to paint first.
    const RECT all{0, 0, width + 1, kHeight};
    HBRUSH brush = CreateSolidBrush(Scheme(kBackground));
    FillRect(dc, &all, brush);
    DeleteObject(HGDI(brush));
    SelectObject(dc, HGDI(font));
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, colour);
    // The mode passes straight through. The tests use 1 for the time column and the option list's
    // first column, and 2 for the other columns.
    TDrawView::DrawGridText(dc, RECT{0, 0, width, kHeight}, text, mode);
    DeleteDC(dc);
    std::vector<COLORREF> out;
    // Reads row by row, y outer and x inner. The equality checks against Snapshot rely on it
    // listing pixels in this same order.
    for (int y = 0; y < kHeight; ++y)
      for (int x = 0; x <= width; ++x) out.push_back(PixelToColor(ReadPixel(*pixels, x, y)));
    return out;
  }

  // Counts exact colour matches only. It is used to show that some text really reached the cell in
  // its colour.
  int Count(COLORREF c) const {
    int n = 0;
    for (COLORREF p : surface_.Snapshot()) n += p == c ? 1 : 0;
    return n;
  }

 private:
  TStringGrid *grid_;
  CanvasSurface surface_;
};

// The cell drawn by the option list's handler.
std::vector<COLORREF> OptionCell(TDrawView *view, int col, int row) {
  // Draws with the option grid's own canvas, so the grid's selected font and state take part as
  // they would on screen.
  Cell cell(view->StringGrid2);
  view->StringGrid2DrawCell(view->StringGrid2, col, row, cell.Rect(), TGridDrawState{});
  return cell.Surface().Snapshot();
}

class DviewListsTest : public dviewtest::DviewFixture {
 protected:
  void SetUp() override {
    DviewFixture::SetUp();
    scheme_ = std::make_unique<dviewtest::TestScheme>();
    // Each test starts from a UI settings file holding Property=0, the setting the browse test
    // also sets per view through Attr.Property.
    tree.Write("ZenkUser/defui.ini", "[UI]\r\nProperty=0\r\n");
    // Prices of the sugar contract with two decimals.
    GetMarketData(1)->names[0].nameFlags = 2;
  }
  void TearDown() override {
    // The page goes first, then posted messages are pumped, so nothing queued for the views runs
    // after the data agents are freed.
    page.reset();
    viewtest::PumpMessages();
    FreeDataAgents();
    scheme_.reset();
    DviewFixture::TearDown();
  }

  // A view of a sugar contract (futures, market type 1) with the side
  // panel shown above its board's height.
  TDrawView *View(STKPTR instrument = H(1, 0)) {
    auto *data = new MVCDATA_16{};
    // InfoVisible is set so the view builds its side panel; Panel1 is then made visible directly
    // as well.
    data->InfoVisible = 1;
    VIEW_ATTR_15 attr = ChartAttr(kViewTrend, instrument);
    TDrawView *view = MakeView(&attr, kViewTrend, data);
    view->Panel1->Visible = true;
    // A zero board height leaves the panel to the lists; when it equals the panel's height, only
    // the background is drawn (see the last pixel test).
    view->BoardHeight = 0;
    return view;
  }

  // The view's day ticks are these.
  static void Feed(TDrawView *view, const std::vector<TickRecord> &ticks) {
    // An agent is attached only while the view has none (-1, as the browse test shows), so
    // repeated Feed calls reuse one agent and just overwrite its records.
    if (view->TickDetailAgent < 0) {
      view->TickDetailAgent = AttachDataAgent(view->Attr.Instrument, kSeriesTicks, 0,
                                              reinterpret_cast<intptr_t>(static_cast<HWND>(view->Handle)),
                                              kAttachWindow);
    }
    CDataAgent *agent = GetDataAgent(view->TickDetailAgent);
    ASSERT_NE(agent, nullptr);
    // Stops before the memcpy if the agent's buffer cannot hold the ticks; the 2500-tick test
    // depends on the buffer being that large.
    ASSERT_GE(MemSize(agent->records), ticks.size() * sizeof(TickRecord));
    std::memcpy(agent->records, ticks.data(), ticks.size() * sizeof(TickRecord));
    // The count is set after the copy, and the list reads exactly this many records, so a shorter
    // feed drops the old tail.
    agent->recordCount = static_cast<int32_t>(ticks.size());
  }

  // The cell drawn by the tick list's handler.
  static std::vector<COLORREF> TickCell(TDrawView *view, int col, int row, int width = Cell::kWidth) {
    Cell cell(view->StringGrid1, width);
    view->StringGrid1DrawCell(view->StringGrid1, col, row, cell.Rect(), TGridDrawState{});
    return cell.Surface().Snapshot();
  }

  std::unique_ptr<dviewtest::TestScheme> scheme_;
};

// ------------------------------------------------------------------ the nature table

TEST(DviewTickNatureTest, TheFirstConditionThatHoldsNamesTheTrade) {
  // Each row gives the open-interest change, the lots, the trade direction and the market type,
  // and then the nature expected.
  struct Case {
    int64_t change, lots;
    uint8_t direction, marketType;
    const char *nature;
  };
  // A zero change gives the same nature for every lot count, and directions 0 and 2 agree. A
  // change equal to plus or minus the lots ignores direction, while smaller changes depend on it,
  // and a change above the lots (8 against 5) reads like a partial one. Market type 5 swaps the
  // strings for non-zero changes but keeps the zero-change one.
  const Case cases[] = {
      {0, 5, 1, 1, "多换"},   {0, 5, 2, 1, "空换"},   {0, 5, 0, 1, "空换"},
      {5, 5, 1, 1, "双开"},   {5, 5, 2, 1, "双开"},   {-5, 5, 1, 1, "双平"},
      {-5, 5, 2, 1, "双平"},  {3, 5, 1, 1, "多开"},   {3, 5, 2, 1, "空开"},
      {-3, 5, 1, 1, "空平"},  {-3, 5, 2, 1, "多平"},  {8, 5, 1, 1, "多开"},
      {0, 0, 1, 1, "多换"},   // no change wins over a change equal to the lots
      {5, 5, 1, 5, "双订"},   {-5, 5, 2, 5, "双转"},  {3, 5, 1, 5, "多订"},
      {3, 5, 2, 5, "空订"},   {-3, 5, 1, 5, "空转"},  {-3, 5, 2, 5, "多转"},
      {0, 5, 1, 5, "多换"},
  };
  for (const Case &c : cases) {
    // The direction and market type are printed through int{} so that a failure shows numbers
    // rather than raw characters.
    EXPECT_STREQ(TDrawView::TickNature(c.change, c.lots, c.direction, c.marketType), c.nature)
        << c.change << " " << c.lots << " " << int{c.direction} << " " << int{c.marketType};
  }
}

TEST_F(DviewListsTest, NatureColumnReadsTheOpenInterestChangeAgainstTheLots) {
  // Open interest before the first tick: the quote's previous day.
  Q(1, 0).preOpenInt = 1000;
  TDrawView *view = View();
  Feed(view, {Tick(9, 30, 550000, 4, 1, 1004), Tick(9, 31, 550000, 4, 2, 1000), Tick(9, 32, 550000, 2, 1, 1000),
              Tick(9, 33, 550000, 3, 2, 1001)});
  view->UpdateTickGrid(true);
  struct Case {
    // Row 0 is the fixed header, so the data rows are shifted by one.
    int row;  // oldest first: row r shows tick r - 1
    const char *change;
    const char *nature;
    int colour;
  };
  const Case cases[] = {
      {1, "+4", "双开", kColorRise},
      {2, "-4", "双平", kColorFall},
      {3, "+0", "多换", kColorRise},
      {4, "+1", "空开", kColorFall},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.nature);
    // Column 3 shows the signed change, with "+" even for zero, in the neutral colour. Column 4
    // shows the nature in the rise or fall colour given in the table.
    EXPECT_EQ(TickCell(view, 3, c.row), Cell::Expected(Cell::kWidth, ViewFont3, Scheme(kNeutral), c.change, 2));
    EXPECT_EQ(TickCell(view, 4, c.row), Cell::Expected(Cell::kWidth, ViewFont2, Scheme(c.colour), c.nature, 2));
  }
}

// ------------------------------------------------------------------ columns and rows

TEST_F(DviewListsTest, ColumnsFollowTheMarketTypeAndTheIndexKind) {
  struct Case {
    STKPTR instrument;
    int columns;
  };
  // Only the futures contract H(1, 0) gets the change and nature columns (3 and 4), five columns
  // in all. The other two instruments get three.
  const Case cases[] = {{H(1, 0), 5}, {H(0, 1), 3}, {H(0, 0), 3}};
  for (const Case &c : cases) {
    TDrawView *view = View(c.instrument);
    view->UpdateTickGrid(true);
    EXPECT_EQ(view->StringGrid1->ColCount, c.columns) << c.instrument.ToInt();
    // No ticks were fed, so only the header row remains.
    EXPECT_EQ(view->StringGrid1->RowCount, 1);
    // Each case closes its view, so the next instrument starts from a fresh one.
    CloseView(view);
  }
}

TEST_F(DviewListsTest, BigOrdersOfTheThresholdShowAndSmallerOnesHide) {
  TDrawView *view = View();
  // Volumes 9, 10, 12, 5 and 10 against a threshold of 10 keep ticks 1, 2 and 4. Tick 4, with
  // direction 0, shows that direction plays no part. Prices step by 1000, so with two decimals
  // tick i shows 5500.00 + 10·i, for example 551000 as 5510.00.
  Feed(view, {Tick(9, 30, 550000, 9, 1), Tick(9, 31, 551000, 10, 2), Tick(9, 32, 552000, 12, 1),
              Tick(9, 33, 553000, 5, 1), Tick(9, 34, 554000, 10, 0)});
  struct Case {
    int32_t threshold;
    std::vector<int32_t> ticks;
    const char *header;
  };
  const Case cases[] = {
      {10, {1, 2, 4}, "√大单"},
      {0, {0, 1, 2, 3, 4}, "现手"},
      {1, {0, 1, 2, 3, 4}, "现手"},  // a threshold below 2 filters nothing
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.threshold);
    view->BigOrderMin = c.threshold;
    view->UpdateTickGrid(true);
    ASSERT_EQ(view->StringGrid1->RowCount, static_cast<int>(c.ticks.size()) + 1);
    // BigOrderRows is read only while the filter is active. Below 2 the rows map straight to
    // ticks, and the array is not consulted.
    if (c.threshold >= 2) {
      EXPECT_EQ(std::vector<int32_t>(view->BigOrderRows, view->BigOrderRows + c.ticks.size()), c.ticks);
    }
    // Each row shows its tick's price.
    for (size_t r = 0; r < c.ticks.size(); ++r) {
      char price[16];
      std::snprintf(price, sizeof price, "%d.00", 5500 + 10 * c.ticks[r]);
      // Each price's colour is derived from its comparison with the contract's reference price.
      const COLORREF colour = PriceColor(550000 + 1000 * c.ticks[r], H(1, 0).GetRefPrice());
      EXPECT_EQ(TickCell(view, 1, static_cast<int>(r) + 1), Cell::Expected(Cell::kWidth, ViewFont3, colour, price, 2));
    }
    // The volume column's header reports whether the filter is on, so both states are checked on
    // column 2 of row 0.
    EXPECT_EQ(TickCell(view, 2, 0), Cell::Expected(Cell::kWidth, ViewFont2, Scheme(kTickHeader), c.header, 2));
  }
}

TEST_F(DviewListsTest, BigOrderRowsDoubleWhenFull) {
  TDrawView *view = View();
  std::vector<TickRecord> ticks;
  // Even indexes carry volume 10 and odd ones volume 1, so 1250 ticks pass. That gives 1251 rows
  // with the header, and the last index, 2498, sits at BigOrderRows[1249].
  for (int i = 0; i < 2500; ++i) ticks.push_back(Tick(9, 30, 550000, i % 2 == 0 ? 10 : 1, 1));
  Feed(view, ticks);
  view->BigOrderMin = 10;
  view->UpdateTickGrid(true);
  // The index array has to grow past its first size to hold 1250 entries, and it is expected to
  // end at a capacity of 2048.
  EXPECT_EQ(view->BigOrderCapacity, 2048);
  EXPECT_EQ(view->StringGrid1->RowCount, 1251);
  EXPECT_EQ(view->BigOrderRows[1249], 2498);
}

TEST_F(DviewListsTest, WithoutBigOrderRowsTheFilterShowsNoRows) {
  TDrawView *view = View();
  Feed(view, {Tick(9, 30, 550000, 20, 1)});
  // Frees the index array and zeroes the pointer and capacity. With the filter then on, even a
  // 20-lot tick yields no data row, only the header.
  delete[] view->BigOrderRows;
  view->BigOrderRows = nullptr;
  view->BigOrderCapacity = 0;
  view->BigOrderMin = 10;
  view->UpdateTickGrid(true);
  EXPECT_EQ(view->StringGrid1->RowCount, 1);
}

// ------------------------------------------------------------------ live positions and browse mode

TEST_F(DviewListsTest, TheListStaysAtTheNewestTickInBothOrdersUnlessBrowsing) {
  struct Case {
    const char *what;
    int property;
    bool browsing;
    int top, row;     // after 30 ticks with 10 rows in sight
    int firstPrice;   // the price the first data row shows, in whole units
  };
  // Newest first, row 1 shows tick 29, priced 550000 + 2900 = 552900, which reads 5529.00. Oldest
  // first, the selection follows the 30th row. Ten row heights hold the header and nine data rows,
  // so the top is 30 - 9 + 1 = 22. A browsing list keeps TopRow 5 and Row 7 in either order.
  const Case cases[] = {
      {"newest first", 1, false, 1, 1, 5529},
      {"oldest first", 0, false, 22, 30, 5500},
      {"browsing keeps its place", 0, true, 5, 7, 5500},
      {"browsing newest first", 1, true, 5, 7, 5529},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    TDrawView *view = View();
    view->Attr.Property = c.property;
    std::vector<TickRecord> ticks;
    for (int i = 0; i < 20; ++i) ticks.push_back(Tick(9, 30, 550000 + 100 * i, 1, 1));
    Feed(view, ticks);
    view->UpdateTickGrid(true);
    TStringGrid &grid = *view->StringGrid1;
    // The height is exactly ten rows, so the expected top rows come from nine data rows in sight
    // below the fixed header.
    grid.SetBounds(0, 0, 150, 10 * grid.DefaultRowHeight);
    view->TickBrowse = c.browsing;
    if (c.browsing) {
      grid.TopRow = 5;
      grid.Row = 7;
    }
    for (int i = 20; i < 30; ++i) ticks.push_back(Tick(9, 30, 550000 + 100 * i, 1, 1));
    Feed(view, ticks);
    // The false argument asks for the incremental update, the path live quotes take, rather than a
    // full rebuild.
    view->UpdateTickGrid(false);
    EXPECT_EQ(grid.RowCount, 31);
    EXPECT_EQ(grid.FixedRows, 1);
    EXPECT_EQ(grid.TopRow, c.top);
    EXPECT_EQ(grid.Row, c.row);
    const std::string price = std::to_string(c.firstPrice) + ".00";
    const COLORREF colour = PriceColor(c.firstPrice * 100, H(1, 0).GetRefPrice());
    EXPECT_EQ(TickCell(view, 1, 1), Cell::Expected(Cell::kWidth, ViewFont3, colour, price.c_str(), 2));
    CloseView(view);
  }
}

TEST_F(DviewListsTest, ASeriesMessageRepaintsTheListOnlyWhenWhatItShowsChanged) {
  // The trend's series tells the view of every quote, new trade or not.
  using Change = std::function<void(TDrawView *, std::vector<TickRecord> &)>;
  struct Case {
    const char *what;
    Change change;
    bool repainted;
  };
  const std::vector<Case> cases = {
      {"nothing", [](TDrawView *, std::vector<TickRecord> &) {}, false},
      {"a new tick",
       [](TDrawView *view, std::vector<TickRecord> &ticks) {
         ticks.push_back(Tick(9, 40, 551000, 2, 1));
         Feed(view, ticks);
       },
       true},
      {"the newest tick written again",
       [](TDrawView *view, std::vector<TickRecord> &ticks) {
         // The tick count is unchanged, so only the rewritten contents of the newest record can
         // prompt this repaint.
         ticks.back().volume += 1;
         Feed(view, ticks);
       },
       true},
      {"the reference price", [](TDrawView *, std::vector<TickRecord> &) { Q(1, 0).preSettle += 100; }, true},
      {"the price unit", [](TDrawView *view, std::vector<TickRecord> &) { view->AltUnitOn = !view->AltUnitOn; },
       true},
      {"the big-order threshold", [](TDrawView *view, std::vector<TickRecord> &) { view->BigOrderMin = 3; }, true},
      {"the list scrolled off its live place",
       [](TDrawView *view, std::vector<TickRecord> &) { view->StringGrid1->TopRow = 2; }, true},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    TDrawView *view = View();
    view->Visible = true;
    std::vector<TickRecord> ticks;
    for (int i = 0; i < 30; ++i) ticks.push_back(Tick(9, 30, 550000 + 100 * i, 1, 1));
    Feed(view, ticks);
    view->UpdateTickGrid(true);
    // UpdateWindow clears any pending paint first, so an update region found afterwards can only
    // come from UpdateTickGrid.
    HWND grid = view->StringGrid1->Handle;
    UpdateWindow(grid);
    ASSERT_FALSE(GetUpdateRect(grid, nullptr, FALSE));
    const int liveTop = view->StringGrid1->TopRow;
    c.change(view, ticks);
    view->UpdateTickGrid(false);
    EXPECT_EQ(GetUpdateRect(grid, nullptr, FALSE) != FALSE, c.repainted);
    // Where the list stood off its place, it went back there.
    if (view->StringGrid1->RowCount == 31) {
      EXPECT_EQ(view->StringGrid1->TopRow, liveTop);
    }
    CloseView(view);
  }
}

TEST_F(DviewListsTest, DoubleClicksEnterBrowseModeWithTheDayTicksAndLeaveIt) {
  TDrawView *view = View();
  // A fresh view has no tick agent yet.
  EXPECT_EQ(view->TickDetailAgent, -1);
  // The first double click both enters browse mode and attaches the day-tick series, so the list
  // has data to browse.
  view->StringGrid1DblClick(view->StringGrid1);
  EXPECT_TRUE(view->TickBrowse);
  ASSERT_GE(view->TickDetailAgent, 0);
  EXPECT_EQ(GetDataAgent(view->TickDetailAgent)->type, kSeriesTicks);
  std::vector<TickRecord> ticks(40, Tick(9, 30, 550000, 1, 1));
  Feed(view, ticks);
  view->UpdateTickGrid(true);
  TStringGrid &grid = *view->StringGrid1;
  grid.SetBounds(0, 0, 150, 10 * grid.DefaultRowHeight);
  grid.TopRow = 3;
  grid.Row = 5;
  // The second double click leaves browse mode and jumps to the newest row. With nine data rows in
  // sight, row 40 gives a top of 40 - 9 + 1 = 32.
  view->StringGrid1DblClick(view->StringGrid1);
  EXPECT_FALSE(view->TickBrowse);
  EXPECT_EQ(grid.Row, 40);
  EXPECT_EQ(grid.TopRow, 32);
}

TEST_F(DviewListsTest, TheSelectionKeepsItsScreenPlaceWhileBrowsing) {
  TDrawView *view = View();
  // The list is sized before it fills, as the panel's layout does, so the
  // live selection's screen offset is that of this height.
  TStringGrid &grid = *view->StringGrid1;
  grid.SetBounds(0, 0, 150, 10 * grid.DefaultRowHeight);
  Feed(view, std::vector<TickRecord>(40, Tick(9, 30, 550000, 1, 1)));
  view->UpdateTickGrid(true);
  view->TickBrowse = true;
  grid.TopRow = 5;
  grid.Row = 8;
  // Tag holds the selection's offset from the top row, 8 - 5 = 3. Scrolling the top to 12 then
  // carries the selection to 15, the same offset.
  EXPECT_EQ(grid.Tag, 3);
  grid.TopRow = 12;
  EXPECT_EQ(grid.Row, 15);
  // A row chosen below the window counts from the top it brings.
  grid.Row = 30;
  EXPECT_EQ(grid.Tag, 8);
  // The keys move the selection one row, not past the ends.
  struct Step {
    WORD key;
    int from, to;
  };
  // 38 and 40 are the Windows up and down arrow key codes. Row 1, the first data row, does not
  // move up into the header, and row 40, the last, does not move down.
  const Step steps[] = {{38, 10, 9}, {40, 10, 11}, {38, 1, 1}, {40, 40, 40}};
  for (const Step &s : steps) {
    grid.Row = s.from;
    view->ScrollTickGrid(s.key);
    EXPECT_EQ(grid.Row, s.to) << s.key << " " << s.from;
  }
}

// ------------------------------------------------------------------ pixels

TEST_F(DviewListsTest, VolumesTakeTheirTradeDirectionsColour) {
  TDrawView *view = View();
  // Direction 1 takes the rise colour, 2 the fall colour and 0 the level colour, the same as the
  // 7-lot volume text shows.
  Feed(view, {Tick(9, 30, 550000, 7, 1), Tick(9, 31, 550000, 7, 2), Tick(9, 32, 550000, 7, 0)});
  view->UpdateTickGrid(true);
  const int colours[] = {kColorRise, kColorFall, kColorLevel};
  for (int r = 1; r <= 3; ++r) {
    EXPECT_EQ(TickCell(view, 2, r), Cell::Expected(Cell::kWidth, ViewFont3, Scheme(colours[r - 1]), "7", 2)) << r;
  }
}

TEST_F(DviewListsTest, TimesShowInTheDisplayZone) {
  TDrawView *view = View();
  Feed(view, {Tick(9, 5, 550000, 7, 1), Tick(21, 59, 550000, 7, 1)});
  view->UpdateTickGrid(true);
  // Times are zero-padded to two digits and drawn with mode 1 in scheme colour 30.
  EXPECT_EQ(TickCell(view, 0, 1), Cell::Expected(Cell::kWidth, ViewFont3, Scheme(30), "09:05", 1));
  EXPECT_EQ(TickCell(view, 0, 2), Cell::Expected(Cell::kWidth, ViewFont3, Scheme(30), "21:59", 1));
}

TEST_F(DviewListsTest, TextWiderThanItsCellShowsStars) {
  struct Case {
    int width;
    int mode;
    bool stars;
  };
  // An 8-pixel cell cannot hold "123456.78", so stars appear in both modes. An 80-pixel cell fits
  // the text, so the drawn pixels differ from the stars.
  const Case cases[] = {{8, 2, true}, {8, 0, true}, {80, 2, false}, {80, 0, false}};
  for (const Case &c : cases) {
    TStringGrid grid(nullptr);
    Cell cell(&grid, c.width);
    SelectObject(cell.Dc(), HGDI(ViewFont3));
    SetTextColor(cell.Dc(), Scheme(kNeutral));
    SetBkMode(cell.Dc(), TRANSPARENT);
    TDrawView::DrawGridText(cell.Dc(), RECT{0, 0, c.width, Cell::kHeight}, "123456.78", c.mode);
    // The stars start at the cell's left edge.
    SIZE stars{};
    GetTextExtentPoint32A(cell.Dc(), "***", 3, &stars);
    std::vector<COLORREF> want(static_cast<size_t>((c.width + 1) * Cell::kHeight), CLR_INVALID);
    auto pixels = PixelBuffer::Make(c.width + 1, Cell::kHeight, 32);
    HDC dc = CreateSurfaceDC(pixels, POINT{0, 0}, nullptr, nullptr);
    SelectObject(dc, HGDI(ViewFont3));
    SetTextColor(dc, Scheme(kNeutral));
    SetBkMode(dc, TRANSPARENT);
    // The reference stars start at x 0 and are centred vertically: (20 - the star height) / 2.
    TextOutA(dc, 0, (Cell::kHeight - stars.cy) / 2, "***", 3);
    DeleteDC(dc);
    bool same = true;
    for (int y = 0; y < Cell::kHeight; ++y)
      for (int x = 0; x <= c.width; ++x) same = same && cell.Surface().At(x, y) == PixelToColor(ReadPixel(*pixels, x, y));
    EXPECT_EQ(same, c.stars) << c.width << " " << c.mode;
    // Whether stars or digits were drawn, something reached the cell in the neutral colour.
    EXPECT_GT(cell.Count(Scheme(kNeutral)), 0);
  }
}

TEST_F(DviewListsTest, BrowseModeFramesTheCurrentRowTwoPixelsWide) {
  TDrawView *view = View();
  Feed(view, std::vector<TickRecord>(5, Tick(9, 30, 550000, 1, 1)));
  view->UpdateTickGrid(true);
  view->StringGrid1->Row = 2;
  // Row 2 is selected, and the frame is expected only on that row while browsing.
  const COLORREF frame = Scheme(kNeutral);
  struct Case {
    bool browsing;
    int row, col;
    bool left, right;
  };
  // Column 0 of the framed row gets the left edge and column 4, the last of the futures list's
  // five, gets the right edge. Middle columns get only the top and bottom. Another row, or leaving
  // browse mode, gets no frame at all.
  const Case cases[] = {
      {true, 2, 0, true, false}, {true, 2, 4, false, true}, {true, 2, 2, false, false},
      {true, 3, 0, false, false}, {false, 2, 0, false, false},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(std::to_string(c.browsing) + " row " + std::to_string(c.row) + " col " + std::to_string(c.col));
    view->TickBrowse = c.browsing;
    Cell cell(view->StringGrid1);
    view->StringGrid1DrawCell(view->StringGrid1, c.col, c.row, cell.Rect(), TGridDrawState{});
    const CanvasSurface &s = cell.Surface();
    const bool framed = c.browsing && c.row == 2;
    const int w = Cell::kWidth, h = Cell::kHeight;
    // x runs from 2 to w - 3, so the corners are skipped and only the two-pixel top and bottom
    // bands are tested.
    for (int x = 2; x < w - 2; ++x) {
      for (int y : {0, 1, h - 2, h - 1}) EXPECT_EQ(s.At(x, y) == frame, framed) << x << "," << y;
    }
    for (int y = 2; y < h - 2; ++y) {
      for (int x : {0, 1}) EXPECT_EQ(s.At(x, y) == frame, framed && c.left) << x << "," << y;
      for (int x : {w - 2, w - 1}) EXPECT_EQ(s.At(x, y) == frame, framed && c.right) << x << "," << y;
      // The third pixel in stays clear.
      EXPECT_NE(s.At(2, y), frame);
    }
  }
}

TEST_F(DviewListsTest, NothingButTheBackgroundWhileTheBoardFillsThePanel) {
  TDrawView *view = View();
  Feed(view, {Tick(9, 30, 550000, 7, 1)});
  view->UpdateTickGrid(true);
  // Once the board takes the panel's full height, the handler paints only the background, even for
  // a cell that holds a tick.
  view->BoardHeight = view->Panel1->Height;
  const std::vector<COLORREF> cell = TickCell(view, 1, 1);
  EXPECT_EQ(cell, std::vector<COLORREF>(cell.size(), Scheme(kBackground)));
}

// ------------------------------------------------------------------ option sort order

TEST(DviewOptionOrderTest, KeysSortInATotalOrder) {
  using Key = TDrawView::OptionSortKey;
  // Builds a valid key. last and reference are prices, and code only breaks ties.
  auto key = [](const char *label, int32_t last, int32_t reference, const char *code) {
    Key k;
    k.valid = true;
    k.label = label;
    k.last = last;
    k.reference = reference;
    k.code = code;
    return k;
  };
  const Key c1000 = key("C1000", 50, 40, "a");
  const Key c950 = key("C950", 70, 80, "b");
  const Key p900 = key("P900", 0, 30, "c");
  const Key c1000b = key("C1000", 50, 40, "d");
  // Left default-constructed apart from its code; the cases below expect it to sort after every
  // valid key.
  Key invalid;
  invalid.code = "0";
  struct Case {
    const char *what;
    Key a, b;
    int column;
    bool ascending;
    bool before;
  };
  // Labels compare as text, so "C1000" comes before "C950" because '1' < '9', and calls come
  // before puts. Column 2 is last minus reference: C950 is 70 - 80 = -10 and C1000 is 50 - 40 =
  // +10. Column 3 is that change against the reference, -12.5% against +25%. A zero last price
  // sorts last in both directions. Equal keys fall back to code ascending, "a" before "d", even
  // when the sort is descending.
  const Case cases[] = {
      {"labels compare as text", c1000, c950, 0, true, true},
      {"and turn round descending", c950, c1000, 0, false, true},
      {"calls before puts", c950, p900, 0, true, true},
      {"by price", c1000, c950, 1, true, true},
      {"by price down", c950, c1000, 1, false, true},
      {"no price last going up", c950, p900, 1, true, true},
      {"no price last going down", c950, p900, 1, false, true},
      {"no price never first", p900, c950, 1, false, false},
      {"by change", c950, c1000, 2, true, true},
      {"no reference counts as no change", c950, key("C10", 90, 0, "e"), 2, false, true},
      {"by change in percent", c950, c1000, 3, true, true},
      {"ties by code", c1000, c1000b, 1, false, true},
      {"ties by code, not the other way", c1000b, c1000, 1, false, false},
      {"an unknown column ties", c950, c1000, 7, true, false},
      {"an invalid row goes last", c950, invalid, 0, true, true},
      {"also descending", c950, invalid, 1, false, true},
      {"never before a valid one", invalid, p900, 1, true, false},
  };
  for (const Case &c : cases) {
    EXPECT_EQ(TDrawView::CompareOptionKeys(c.a, c.b, c.column, c.ascending), c.before) << c.what;
  }
  // Irreflexive throughout.
  for (const Key &k : {c1000, c950, p900, invalid}) {
    // std::sort needs a strict weak ordering, so no key may come before itself under any column,
    // the invalid key included.
    for (int column = 0; column < 5; ++column) EXPECT_FALSE(TDrawView::CompareOptionKeys(k, k, column, true));
  }
}

TEST(DviewOptionOrderTest, TheScrollBarGetsAPageInStepsOfRows) {
  struct Case {
    const char *what;
    SCROLLINFO in;
    int rows, visible, height;
    bool changed;
    int max;
    UINT page;
  };
  // Fields in order: cbSize, fMask, nMin, nMax, nPage, with nPos and nTrackPos at zero.
  auto bar = [](int min, int max, UINT page) { return SCROLLINFO{sizeof(SCROLLINFO), SIF_ALL, min, max, page, 0, 0}; };
  // The bar is left alone when it already has a page, when the grid has no height, when all rows
  // are in sight, or when a step is under one unit, as with (10 - 0 - 1) / 20 = 0.45. Otherwise
  // the page is the step times the rows in sight, truncated: 4.95 × 10 = 49 and 15.8 × 3 = 47.
  const Case cases[] = {
      {"a bar with its page stays", bar(0, 20, 10), 30, 10, 200, false, 20, 10},
      {"a flat grid stays", bar(0, 100, 0), 30, 10, 0, false, 100, 0},
      {"all rows in sight", bar(0, 100, 0), 10, 10, 200, false, 100, 0},
      {"steps below one row", bar(0, 10, 0), 30, 10, 200, false, 10, 0},
      // step (100 - 0 - 1) / 20 = 4.95: page 49, max ((100 + 49 - 1) div 4) * 4
      {"range 0..100", bar(0, 100, 0), 30, 10, 200, true, 148, 49},
      // step (90 - 10 - 1) / 5 = 15.8: page 47, max ((90 + 47 - 11) div 15) * 15 + 10
      {"range 10..90", bar(10, 90, 0), 8, 3, 60, true, 130, 47},
      {"a page above max", bar(0, 5, 9), 40, 10, 200, false, 5, 9},
  };
  for (const Case &c : cases) {
    SCROLLINFO si = c.in;
    EXPECT_EQ(TDrawView::CorrectOptionScrollBar(si, c.rows, c.visible, c.height), c.changed) << c.what;
    EXPECT_EQ(si.nMax, c.max) << c.what;
    EXPECT_EQ(si.nPage, c.page) << c.what;
    // nMin never changes; only nMax and nPage may.
    EXPECT_EQ(si.nMin, c.in.nMin) << c.what;
  }
}

// ------------------------------------------------------------------ option list on the demo market

class DviewOptionListTest : public dviewtest::DviewOptionsFixture {
 protected:
  void SetUp() override {
    DviewOptionsFixture::SetUp();
    scheme_ = std::make_unique<dviewtest::TestScheme>();
    // The sort column, the sort direction and the rights table are globals the tests overwrite, so
    // the fixture saves them here for TearDown.
    savedColumn_ = OptionSortColumn;
    savedAscending_ = OptionSortAscending;
    std::memcpy(savedRights_, MarketRights, sizeof savedRights_);
  }
  void TearDown() override {
    std::memcpy(MarketRights, savedRights_, sizeof savedRights_);
    OptionSortColumn = savedColumn_;
    OptionSortAscending = savedAscending_;
    scheme_.reset();
    DviewOptionsFixture::TearDown();
  }

  // Rights to every kind of the markets with these codes, none to others.
  static void Grant(const std::vector<int16_t> &codes) {
    std::memset(MarketRights, 0, sizeof MarketRights);
    // Entries past the given codes stay zeroed by the memset, so only the listed markets carry
    // rights, each with every kind bit set.
    for (size_t i = 0; i < codes.size(); ++i) MarketRights[i] = MarketRight{codes[i], 0xFFFFFFFFu};
  }

  static std::vector<int32_t> LastPrices(const std::vector<STKPTR> &list) {
    std::vector<int32_t> out;
    for (const STKPTR &h : list) out.push_back(+h.GetQuote()->last);
    return out;
  }

 private:
  std::unique_ptr<dviewtest::TestScheme> scheme_;
  int32_t savedColumn_ = 0;
  bool savedAscending_ = true;
  MarketRight savedRights_[kMaxMarketRights];
};

TEST_F(DviewOptionListTest, PricelessOptionsStayLastBothWays) {
  TDrawView *view = ShownView(underlying);
  ASSERT_GE(view->OptionList.size(), 4u);
  EXPECT_EQ(view->StringGrid2->RowCount, static_cast<int>(view->OptionList.size()) + 1);
  const std::vector<STKPTR> options = view->OptionList;
  // Every third option, i % 3 == 0, gets no price, so ceil(n / 3) = (n + 2) / 3 are priceless. For
  // n = 5 those are i = 0 and 3, which gives 2.
  for (size_t i = 0; i < options.size(); ++i) Quote(options[i]).last = i % 3 == 0 ? 0 : 1000 + static_cast<int32_t>(i);
  const size_t priceless = (options.size() + 2) / 3;
  for (bool ascending : {true, false}) {
    OptionSortColumn = 1;
    OptionSortAscending = ascending;
    view->RebuildOptionList();
    const std::vector<int32_t> prices = LastPrices(view->OptionList);
    const size_t priced = prices.size() - priceless;
    for (size_t i = priced; i < prices.size(); ++i) EXPECT_EQ(prices[i], 0) << ascending;
    // The priced options' prices, 1000 + i, are all distinct, so the order has to be strict in the
    // direction chosen.
    for (size_t i = 1; i < priced; ++i) EXPECT_EQ(prices[i - 1] < prices[i], ascending) << ascending << " " << i;
  }
}

// While the 权 list shows, each quote re-sorts it by its keys, each
// option's figures read once (not twice per comparison).
TEST_F(DviewOptionListTest, AQuoteResortsTheListReadingEachOptionOnce) {
  TDrawView *view = ShownView(underlying);
  view->StringGrid2->Visible = true;
  const std::vector<STKPTR> options = view->OptionList;
  ASSERT_GE(options.size(), 4u);
  OptionSortColumn = 1;
  OptionSortAscending = true;
  // Prices that turn the present order round.
  for (size_t i = 0; i < options.size(); ++i) Quote(options[i]).last = 5000 - 10 * static_cast<int32_t>(i);
  // OptionSortKeysMade is a running static count, so the test compares the difference. One key per
  // option shows that the figures are read once rather than on each comparison.
  const uint64_t before = TDrawView::OptionSortKeysMade;
  view->NotifyEvent(kEventQuote, options[0], 0, 1);
  EXPECT_EQ(TDrawView::OptionSortKeysMade - before, options.size());
  const std::vector<int32_t> prices = LastPrices(view->OptionList);
  // The prices were set to 5000 - 10·i, falling along the present order, so an ascending result
  // shows the quote really re-sorted the list.
  for (size_t i = 1; i < prices.size(); ++i) EXPECT_LT(prices[i - 1], prices[i]) << i;
}

TEST_F(DviewOptionListTest, HeaderDoubleClicksSortAndTurnTheDirection) {
  TDrawView *view = ShownView(underlying);
  view->StringGrid2->SetBounds(0, 0, 160, 200);
  view->StringGrid2->Visible = true;
  view->LayoutOptionGrid();
  OptionSortColumn = 0;
  OptionSortAscending = true;
  struct Step {
    int column;
    int sortColumn;
    bool ascending;
  };
  // Double-clicking column 1 from column 0 sorts by it ascending, and again flips it to
  // descending. A new column, 2, starts ascending, and column 0 does too when it is chosen again.
  const Step steps[] = {{1, 1, true}, {1, 1, false}, {2, 2, true}, {0, 0, true}};
  const char *const headers[] = {"名称", "价格", "涨跌", "幅度"};
  for (const Step &s : steps) {
    const RECT cell = view->StringGrid2->CellRect(s.column, 0);
    const POINT p = view->StringGrid2->ClientToScreen(POINT{(cell.left + cell.right) / 2, (cell.top + cell.bottom) / 2});
    // The handler finds the clicked column from the cursor, so the cursor is put at the header
    // cell's centre in screen coordinates.
    SetCursorPos(p.x, p.y);
    view->StringGrid2DblClick(view->StringGrid2);
    EXPECT_EQ(OptionSortColumn, s.sortColumn);
    EXPECT_EQ(OptionSortAscending, s.ascending);
    for (int col = 0; col < 4; ++col) {
      SCOPED_TRACE(col);
      std::string text = headers[col];
      // Only the sorted column's header carries the direction arrow and the sorted colour. Column
      // 0 is drawn with mode 1 and the rest with mode 2.
      if (col == s.sortColumn) text += s.ascending ? "↑" : "↓";
      const COLORREF colour = Scheme(col == s.sortColumn ? kSortedColour : kHeaderColour);
      EXPECT_EQ(OptionCell(view, col, 0),
                Cell::Expected(Cell::kWidth, ViewFont2, colour, text.c_str(), col == 0 ? 1 : 2));
    }
  }
}

// A main window whose preferred chart kind the test chooses.
class ChartPreferringFrame : public viewtest::RecordingMainFrame {
 public:
  bool trendFirst = true;
  bool TrendChartFirst() const override { return trendFirst; }
};

TEST_F(DviewOptionListTest, DataRowDoubleClicksBrowseThenOpenTheOptionsChart) {
  host.reset();
  auto frame = std::make_unique<ChartPreferringFrame>();
  TDrawView *view = ShownView(underlying);
  view->StringGrid2->SetBounds(0, 0, 160, 200);
  view->StringGrid2->Visible = true;
  view->LayoutOptionGrid();
  // The lists' placement the panel's layout posted comes before any click.
  viewtest::PumpMessages();
  const RECT cell = view->StringGrid2->CellRect(1, 2);
  const POINT p = view->StringGrid2->ClientToScreen(POINT{(cell.left + cell.right) / 2, (cell.top + cell.bottom) / 2});
  SetCursorPos(p.x, p.y);
  // Row 2 is the second data row, so it maps to OptionList[1].
  view->StringGrid2->Row = 2;
  // The first double click on a data row enters browse mode and posts no data event to the main
  // window.
  view->StringGrid2DblClick(view->StringGrid2);
  EXPECT_TRUE(view->TickBrowse);
  viewtest::PumpMessages();
  EXPECT_EQ(frame->Count(kMsgDataEvent), 0);
  for (bool trendFirst : {true, false}) {
    frame->trendFirst = trendFirst;
    MSG msg{};
    // Each further double click posts one kMsgDataEvent with wParam 0, carrying an open request
    // whose chart kind follows the frame's TrendChartFirst.
    view->StringGrid2DblClick(view->StringGrid2);
    // PM_REMOVE takes the message off the queue, so the next pass finds only its own request.
    ASSERT_TRUE(PeekMessageA(&msg, frame->MainWindow(), kMsgDataEvent, kMsgDataEvent, PM_REMOVE));
    EXPECT_EQ(msg.wParam, 0u);
    const OpenViewRequest request(msg.lParam);
    EXPECT_EQ(request.Attr()->Kind, trendFirst ? kViewTrend : kViewKLine);
    EXPECT_EQ(request.Attr()->Instrument, view->OptionList[1]);
  }
}

TEST_F(DviewOptionListTest, SubscribesTheOptionsAndTheUnderlyingItsRightsAllow) {
  struct Case {
    const char *what;
    bool ofOption;                 // the view shows the call, else the underlying
    std::vector<int16_t> rights;
    std::vector<STKPTR> before;    // already in the list
    size_t added;
    bool underlyingAdded;
  };
  // The cases expect a right to 2101 to cover the underlying view's options and a right to 2100 to
  // cover an option view's underlying. An underlying already in the list is not added again.
  const Case cases[] = {
      {"the underlying's options", false, {2101}, {}, 0, false},
      {"without rights nothing", false, {2100}, {}, 0, false},
      {"an option's underlying", true, {2100}, {}, 1, true},
      {"not without its right", true, {2101}, {}, 0, false},
      {"nor twice", true, {2100}, {underlying}, 0, false},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    Grant(c.rights);
    TDrawView *view = ShownView(c.ofOption ? call : underlying);
    EArray<STKMS> list(8);
    for (const STKPTR &h : c.before) list.Add(STKMS(h));
    view->CollectSubscriptions(&list);
    size_t expected = c.before.size() + c.added;
    // For the underlying with the 2101 right, the whole option list is expected, in OptionList
    // order.
    if (!c.ofOption && c.rights[0] == 2101) expected = view->OptionList.size();
    ASSERT_EQ(static_cast<size_t>(list.GetCount()), expected);
    if (!c.ofOption && expected > 0) {
      for (size_t i = 0; i < view->OptionList.size(); ++i) {
        EXPECT_TRUE(list.GetAt(static_cast<int>(i)).Equals(STKMS(view->OptionList[i])));
      }
    }
    if (c.underlyingAdded) {
      // The underlying is appended after whatever the list already held.
      EXPECT_TRUE(list.GetAt(list.GetCount() - 1).Equals(STKMS(underlying)));
    }
    dviewtest::CloseChartView(view);
  }
}

TEST_F(DviewOptionListTest, AnOptionAlreadyListedIsNotAddedAgainAndAFullListTakesNothing) {
  Grant({2101});
  TDrawView *view = ShownView(underlying);
  ASSERT_GE(view->OptionList.size(), 2u);
  EArray<STKMS> list(8);
  list.Add(STKMS(view->OptionList[1]));
  list.Add(STKMS(other));
  view->CollectSubscriptions(&list);
  // The list already holds OptionList[1] and another instrument. The result is that instrument
  // plus every option once, so the listed option is not duplicated.
  EXPECT_EQ(static_cast<size_t>(list.GetCount()), view->OptionList.size() + 1);
  EArray<STKMS> full(300);
  for (int i = 0; i < 256; ++i) full.Add(STKMS(other));
  view->CollectSubscriptions(&full);
  // A list already at 256 entries takes nothing from the view.
  EXPECT_EQ(full.GetCount(), 256);
  // Below the limit on entry, the whole contribution goes in.
  EArray<STKMS> nearlyFull(300);
  for (int i = 0; i < 255; ++i) nearlyFull.Add(STKMS(other));
  view->CollectSubscriptions(&nearlyFull);
  // At 255 entries the view adds all its options, which takes the list past 256, so the limit is
  // checked only on entry.
  EXPECT_EQ(static_cast<size_t>(nearlyFull.GetCount()), 255 + view->OptionList.size());
}

}  // namespace
}  // namespace dviewliststest
