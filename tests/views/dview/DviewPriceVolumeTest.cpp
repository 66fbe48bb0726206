// The price-volume page of the chart side panel, drawn on surfaces: the
// header with its check box, the frame lines, the distribution bars in
// both modes, the inverting cursor line and its box, the open-interest
// table and the side averages; the mouse zones and the cursor's moves.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "market/series/DataAgent.h"
#include "platform/gdi/PixelBuffer.h"
#include "platform/gdi/Text.h"
#include "platform/user/WindowCapture.h"
#include "tests/support/DialogTestSupport.h"
#include "tests/views/dview/DrawViewFixture.h"
#include "views/PriceVolume/PriceVolumeSettingDialog.h"
#include "views/helpers/ViewFlags.h"

namespace dviewtest {
namespace {

// The page's geometry in these tests: the panel 162 x 452, so W = 162,
// H1 = 400; with the share 0.5 the price pane is h = 200 high and the
// chart bottom is B = 235. The scale runs from 1000 to 1100.
constexpr int kWidth = 162;
constexpr int kHalf = kWidth / 2;
constexpr int kPanelHeight = 452;
constexpr int kH1 = kPanelHeight - 52;
constexpr int32_t kMin = 1000;
constexpr int32_t kMax = 1100;
const COLORREF kMarker = RGB(1, 2, 3);

COLORREF C(int n) { return DistinctScheme::Of(n); }

// The row of a price with B = 235: (B - 36) x (1 - (p - min) / (max - min)) + 36.
int Row(int bottom, int32_t price) {
  return static_cast<int>((bottom - 36) * (1.0 - (price - kMin) / 100.0) + 36);
}

class PriceVolumeTest : public DrawViewTest {
 protected:
  // A view of the instrument on the 价 page with the scale set and a tick
  // series attached.
  TDrawView *PageView(STKPTR instrument, float share = 0.5f) {
    TDrawView *view = MakeView(instrument);
    view->SetBounds(0, 0, 600, kPanelHeight);
    view->Panel1->SetBounds(0, 0, kWidth, kPanelHeight);
    view->Panel1->Visible = true;
    if (view->TabChooser == nullptr) {
      view->TabChooser = new TZenkTabSet(view);
      view->TabChooser->Parent = view->Panel1;
    }
    if (view->TabChooser->Tabs->IndexOf("价") < 0) view->TabChooser->Tabs->Add("价");
    view->TabChooser->TabIndex = view->TabChooser->Tabs->IndexOf("价");
    view->TrendPriceMax = kMax;
    view->TrendPriceMin = kMin;
    view->SetPriceVolumeMode(share);
    surface = std::make_unique<BoxSurface>(view->PriceVolume, kWidth, 460);
    surface->Fill(kMarker);
    return view;
  }
  void TearDown() override {
    surface.reset();
    DrawViewTest::TearDown();
  }

  // The view's tick series, unless the 价 tab attached it already.
  static void AttachTicks(TDrawView *view) {
    if (view->TickDetailAgent >= 0) return;
    view->TickDetailAgent = AttachDataAgent(view->Attr.Instrument, kSeriesTicks, 0,
                                            reinterpret_cast<intptr_t>(static_cast<HWND>(view->Handle)), kAttachWindow);
    ASSERT_GE(view->TickDetailAgent, 0);
  }

  struct Tick {
    uint8_t side;  // 1 long, 2 short
    int32_t price;
    double volume;
  };
  // The ticks become the records of the view's tick series.
  static void FeedTicks(TDrawView *view, const std::vector<Tick> &ticks) {
    CDataAgent *agent = GetDataAgent(view->TickDetailAgent);
    ASSERT_NE(agent, nullptr);
    ASSERT_NE(agent->records, nullptr);
    auto *records = static_cast<TickRecord *>(agent->records);
    for (size_t i = 0; i < ticks.size(); ++i) {
      TickRecord &r = records[i];
      std::memset(static_cast<void *>(&r), 0, sizeof r);
      r.time = PackedSecondStamp::Make(1, 2, 10, static_cast<uint32_t>(i % 60), 0);
      r.direction = ticks[i].side;
      r.price = ticks[i].price;
      r.volume = ticks[i].volume;
    }
    agent->recordCount = static_cast<int32_t>(ticks.size());
  }

  // Three long-side ticks of 5, 3 and 2 lots at 1050 and a short-side tick
  // of 4 lots at 1051: 10 on the long side at 1050, 4 on the short side at
  // 1051, totals 10 and 4.
  static void SetDistribution(TDrawView *view, std::vector<Tick> more = {}) {
    std::vector<Tick> ticks{{1, 1050, 5}, {1, 1050, 3}, {1, 1050, 2}, {2, 1051, 4}};
    ticks.insert(ticks.end(), more.begin(), more.end());
    FeedTicks(view, ticks);
  }

  static int TextHeight() {
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, reinterpret_cast<HGDIOBJ>(ViewFont2));
    SIZE size{};
    GetTextExtentPoint32A(dc, "测", 2, &size);
    SelectObject(dc, old);
    DeleteDC(dc);
    return size.cy;
  }

  // The columns of row y holding the colour.
  std::vector<int> ColumnsOf(int y, COLORREF colour) const {
    std::vector<int> xs;
    for (int x = 0; x < kWidth; ++x)
      if (surface->At(x, y) == colour) xs.push_back(x);
    return xs;
  }
  static std::vector<int> Span(int first, int last) {
    std::vector<int> xs;
    for (int x = first; x <= last; ++x) xs.push_back(x);
    return xs;
  }
  // Whether the rectangle holds a pixel of the colour.
  bool Holds(RECT r, COLORREF colour) const {
    for (int y = r.top; y < r.bottom; ++y)
      for (int x = r.left; x < r.right; ++x)
        if (surface->At(x, y) == colour) return true;
    return false;
  }
  std::vector<COLORREF> RowPixels(int y) const {
    std::vector<COLORREF> row;
    for (int x = 0; x < kWidth; ++x) row.push_back(surface->At(x, y));
    return row;
  }

  // The windowed children of a control.
  static std::vector<TControl *> ChildWindows(TWinControl *parent) {
    std::vector<TControl *> windows;
    for (int i = 0; i < parent->ControlCount; ++i)
      if (auto *w = dynamic_cast<TWinControl *>(parent->Controls[i])) windows.push_back(w);
    return windows;
  }
  static void FillWindow(HWND window, COLORREF colour) {
    HDC dc = GetDC(window);
    HBRUSH brush = CreateSolidBrush(colour);
    const RECT all{0, 0, kWidth, kPanelHeight};
    FillRect(dc, &all, brush);
    DeleteObject(reinterpret_cast<HGDIOBJ>(brush));
    ReleaseDC(window, dc);
  }

  DistinctScheme scheme;
  std::unique_ptr<BoxSurface> surface;
};

// ---------------------------------------------------------------- the page

TEST_F(PriceVolumeTest, FirstPaintAttachesTheTickSeriesAndDrawsNothing) {
  TDrawView *view = PageView(H(kFuturesMarket, 0));
  // A view whose series is not attached yet (the tab switch may attach it).
  if (view->TickDetailAgent >= 0) {
    DetachDataAgent(view->TickDetailAgent, reinterpret_cast<intptr_t>(static_cast<HWND>(view->Handle)),
                    kAttachWindow);
    view->TickDetailAgent = -1;
  }
  view->PriceVolumePaint(view->PriceVolume);
  ASSERT_GE(view->TickDetailAgent, 0);
  const CDataAgent *agent = GetDataAgent(view->TickDetailAgent);
  ASSERT_NE(agent, nullptr);
  EXPECT_EQ(agent->type, kSeriesTicks);
  EXPECT_EQ(agent->handle, H(kFuturesMarket, 0));
  EXPECT_EQ(surface->At(5, 18), kMarker);
  view->PriceVolumePaint(view->PriceVolume);
  EXPECT_EQ(surface->At(5, 18), C(14));
}

TEST_F(PriceVolumeTest, OutsideAPaintThePageFillsTheBoxAsItIsNow) {
  // The page drawn on the panel's window as a series report draws it while
  // the box is half its size, then again, page or cursor alone, after the
  // box has grown without a paint between (as the tab switch and the zoom
  // grow it).
  struct Case {
    const char *what;
    bool cursor;
    int row;  // the header line, or the top edge of the cursor's box (h + 36)
  };
  for (const Case &c : {Case{"the page", false, 18}, Case{"the cursor", true, kH1 / 2 + 36}}) {
    SCOPED_TRACE(c.what);
    TDrawView *view = PageView(H(kFuturesMarket, 0));
    surface.reset();
    for (TControl *child : ChildWindows(view->Panel1)) child->Visible = false;
    AttachTicks(view);
    SetDistribution(view);
    view->PriceVolume->SetBounds(0, 0, kWidth / 2, kH1 / 2);
    view->PriceVolumePaint(nullptr);
    view->PriceVolume->SetBounds(0, 0, kWidth, kPanelHeight);
    HWND panel = view->Panel1->Handle;
    FillWindow(panel, kMarker);
    if (c.cursor) {
      view->DrawPriceVolumeCursor(nullptr);
    } else {
      view->PriceVolumePaint(nullptr);
    }
    const std::shared_ptr<PixelBuffer> pixels = CaptureWindow(panel);
    ASSERT_NE(pixels, nullptr);
    EXPECT_EQ(PixelToColor(ReadPixel(*pixels, kWidth - 5, c.row)), C(14)) << "row " << c.row;
    delete view;
  }
}

TEST_F(PriceVolumeTest, NothingOnAnotherTab) {
  TDrawView *view = PageView(H(kFuturesMarket, 0));
  view->PriceVolumePaint(view->PriceVolume);
  if (view->TabChooser->Tabs->IndexOf("笔") < 0) view->TabChooser->Tabs->Add("笔");
  view->TabChooser->TabIndex = view->TabChooser->Tabs->IndexOf("笔");
  surface->Fill(kMarker);
  view->PriceVolumePaint(view->PriceVolume);
  EXPECT_EQ(surface->At(5, 18), kMarker);
}

TEST_F(PriceVolumeTest, InThePanelsPaintTheBoxShowsThePanelWhereThePageDrawsNothing) {
  // The panel paints nothing under the page's box: the page covers it, or
  // the panel's colour does.
  const COLORREF panel = RGB(200, 10, 10);
  struct Case {
    const char *what;
    bool series;
    bool priceTab;
    COLORREF at;  // a pixel of the page's background
  };
  const Case cases[] = {
      {"before the series is attached", false, true, panel},
      {"under another tab", true, false, panel},
      {"with its series", true, true, C(1)},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    TDrawView *view = PageView(H(kFuturesMarket, 0));
    view->Panel1->Color = static_cast<TColor>(panel);
    if (c.series) {
      AttachTicks(view);
      SetDistribution(view);
    } else if (view->TickDetailAgent >= 0) {
      DetachDataAgent(view->TickDetailAgent, reinterpret_cast<intptr_t>(static_cast<HWND>(view->Handle)),
                      kAttachWindow);
      view->TickDetailAgent = -1;
    }
    if (!c.priceTab) {
      if (view->TabChooser->Tabs->IndexOf("笔") < 0) view->TabChooser->Tabs->Add("笔");
      view->TabChooser->TabIndex = view->TabChooser->Tabs->IndexOf("笔");
    }
    surface->Fill(kMarker);
    view->PriceVolume->OnPaint(view->PriceVolume);
    EXPECT_EQ(surface->At(kWidth - 3, 30), c.at);
    surface.reset();
    delete view;
  }
}

TEST_F(PriceVolumeTest, CheckBoxAndItsTickMark) {
  struct Case {
    STKPTR instrument;
    uint8_t compare;
    bool box;
    bool tick;
  };
  const Case cases[] = {
      {H(kFuturesMarket, 0), 1, true, true},
      {H(kFuturesMarket, 0), 0, true, false},
      {H(kStockMarket, 0), 1, false, false},  // an index: no comparison
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(std::to_string(c.instrument.ToInt()) + "/" + std::to_string(c.compare));
    TDrawView *view = PageView(c.instrument);
    AttachTicks(view);
    view->PvCompare = c.compare;
    view->PriceVolumePaint(view->PriceVolume);
    for (POINT corner : {POINT{15, 3}, POINT{26, 3}, POINT{15, 14}, POINT{26, 14}})
      EXPECT_EQ(surface->At(corner.x, corner.y) == C(31), c.box) << corner.x << "," << corner.y;
    EXPECT_NE(surface->At(27, 15), C(31));
    // The three strokes of the tick from (17, 8..10) down to (19, 10..12)
    // and up toward (25, 4..6).
    for (POINT p : {POINT{17, 8}, POINT{17, 10}, POINT{18, 10}, POINT{19, 12}, POINT{19, 10}, POINT{22, 7},
                    POINT{24, 7}, POINT{24, 5}})
      EXPECT_EQ(surface->At(p.x, p.y) == C(31), c.tick) << p.x << "," << p.y;
    for (POINT p : {POINT{17, 11}, POINT{16, 5}, POINT{22, 11}}) EXPECT_EQ(surface->At(p.x, p.y), C(1));
    // The settings link's underline at y 15 from W/2.
    EXPECT_EQ(surface->At(kHalf, 15), C(31));
    EXPECT_EQ(surface->At(kHalf - 1, 15), C(1));
    surface.reset();
    delete view;
  }
}

TEST_F(PriceVolumeTest, FrameLinesAt18BAndBPlus1) {
  struct Case {
    float share;
    uint8_t compare;
    int bottom;
    bool lineAtBottom;
  };
  const Case cases[] = {
      {0.5f, 1, 235, true},
      {0.5f, 0, 235, true},
      {0.7f, 1, static_cast<int>(kH1 * 0.7f + 35), true},
      {1.0f, 1, kH1 + 35, false},  // the price pane alone
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(std::to_string(c.share) + "/" + std::to_string(c.compare));
    TDrawView *view = PageView(H(kFuturesMarket, 0), c.share);
    AttachTicks(view);
    view->PvCompare = c.compare;
    view->PriceVolumePaint(view->PriceVolume);
    EXPECT_EQ(ColumnsOf(18, C(14)), Span(0, kWidth - 1));
    EXPECT_EQ(ColumnsOf(c.bottom + 1, C(14)), Span(0, kWidth - 1));
    EXPECT_EQ(surface->At(40, c.bottom) == C(14), c.lineAtBottom);
    // The centre line of the comparison, from y 18 to B.
    EXPECT_EQ(surface->At(kHalf, 19) == C(14), c.compare != 0);
    EXPECT_EQ(surface->At(kHalf, c.bottom - 1) == C(14), c.compare != 0);
    EXPECT_EQ(surface->At(kHalf - 1, 100), C(1));
    surface.reset();
    delete view;
  }
}

TEST_F(PriceVolumeTest, BarsFullAndFortyPercentInBothModes) {
  const int bottom = 235;
  const int longRow = Row(bottom, 1050);
  const int shortRow = Row(bottom, 1051);
  ASSERT_EQ(longRow, 135);
  ASSERT_EQ(shortRow, 133);
  struct Case {
    STKPTR instrument;
    uint8_t compare;
    COLORREF longColour;
    std::vector<int> longBar;
    COLORREF shortColour;
    std::vector<int> shortBar;
  };
  const Case cases[] = {
      // Comparison: 77 = W/2 - 4 pixels ending left of the centre for the
      // long side, 40 % of it (30) right of the centre for the short side.
      {H(kFuturesMarket, 0), 1, C(21), Span(kHalf - 77, kHalf - 1), C(19), Span(kHalf + 1, kHalf + 30)},
      // Totals from x 0: 158 = W - 4 pixels, and 63 for 40 %.
      {H(kFuturesMarket, 0), 0, C(33), Span(0, 157), C(33), Span(0, 62)},
      // An index has no comparison.
      {H(kStockMarket, 0), 1, C(33), Span(0, 157), C(33), Span(0, 62)},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(std::to_string(c.instrument.ToInt()) + "/" + std::to_string(c.compare));
    TDrawView *view = PageView(c.instrument);
    AttachTicks(view);
    view->PvCompare = c.compare;
    SetDistribution(view);
    view->PriceVolumePaint(view->PriceVolume);
    EXPECT_EQ(ColumnsOf(longRow, c.longColour), c.longBar);
    EXPECT_EQ(ColumnsOf(shortRow, c.shortColour), c.shortBar);
    EXPECT_TRUE(ColumnsOf(134, c.longColour).empty());
    // No cursor line before the mouse came.
    EXPECT_EQ(view->PvCursorPrice, -1);
    surface.reset();
    delete view;
  }
}

TEST_F(PriceVolumeTest, EmptyScaleDrawsNoBarsAndNoCursor) {
  TDrawView *view = PageView(H(kFuturesMarket, 0));
  AttachTicks(view);
  SetDistribution(view);
  view->TrendPriceMax = view->TrendPriceMin = 1050;
  view->PvCursorRatio = 0.5f;
  view->PriceVolumePaint(view->PriceVolume);
  for (int y = 19; y < 235; ++y) {
    for (COLORREF bar : {C(21), C(19), C(33)}) EXPECT_TRUE(ColumnsOf(y, bar).empty()) << y;
  }
  EXPECT_EQ(view->PvCursorPrice, -1);
  // The box of the cursor is not drawn either.
  EXPECT_EQ(surface->At(0, 240), C(1));
}

// The open-interest table and its COLOR12 separator only for a futures
// market; the averages for every instrument.
TEST_F(PriceVolumeTest, OpenInterestTableOnlyForFutures) {
  const int th = TextHeight();
  const int tableTop = 235 + 57;
  const int separator = tableTop + 10 + 3 * (th + 10) + th + 10;
  struct Case {
    STKPTR instrument;
    bool table;
  };
  for (const Case &c : {Case{H(kFuturesMarket, 0), true}, Case{H(kStockMarket, 1), false},
                        Case{H(kStockMarket, 0), false}}) {
    SCOPED_TRACE(c.instrument.ToInt());
    TDrawView *view = PageView(c.instrument);
    AttachTicks(view);
    SetDistribution(view);
    view->PriceVolumePaint(view->PriceVolume);
    EXPECT_EQ(ColumnsOf(separator, C(12)).size() == static_cast<size_t>(kWidth), c.table);
    // The averages' row: below the table, else right below B + 57.
    const int averages = (c.table ? separator : tableTop) + 10;
    EXPECT_TRUE(Holds(RECT{3, averages, kHalf - 3, averages + th}, C(31)));
    surface.reset();
    delete view;
  }
}

// ---------------------------------------------------------------- the cursor

TEST_F(PriceVolumeTest, CursorDrawnTwiceLeavesThePixels) {
  TDrawView *view = PageView(H(kFuturesMarket, 0));
  view->PvTotal = {{1050, 10}, {1051, 4}};
  for (int y = 0; y < 460; ++y)
    for (int x = 0; x < kWidth; ++x) surface->Set(x, y, RGB(x, y % 256, 77));
  const int row = Row(235, 1050);
  const std::vector<COLORREF> before = RowPixels(row);
  view->PvCursorRatio = 0.5f;  // the target 1050
  view->PvCursorPrice = -1;
  view->DrawPriceVolumeCursor(surface->Dc());
  EXPECT_EQ(view->PvCursorPrice, 1050);
  const std::vector<COLORREF> drawn = RowPixels(row);
  for (int x = 0; x < kWidth; ++x) EXPECT_EQ(drawn[x], before[x] ^ 0xFFFFFFu) << x;
  // The line again, with no new one: the row comes back.
  view->PvCursorRatio = -1.0f;
  view->DrawPriceVolumeCursor(surface->Dc());
  EXPECT_EQ(RowPixels(row), before);
}

TEST_F(PriceVolumeTest, CursorFollowsTheMouseToTheNearestPrice) {
  TDrawView *view = PageView(H(kFuturesMarket, 0));
  AttachTicks(view);
  SetDistribution(view, {{2, 1080, 1}});
  view->PriceVolumePaint(view->PriceVolume);
  ASSERT_EQ(view->PvTotal.size(), 3u);
  const std::vector<COLORREF> row1050 = RowPixels(Row(235, 1050));
  const std::vector<COLORREF> row1080 = RowPixels(Row(235, 1080));
  struct Step {
    int y;
    float ratio;
    int32_t price;
  };
  // The pane is 200 high from y 36: y 136 is halfway (target 1050); above
  // y 36 nothing moves; below the chart the lowest price.
  const Step steps[] = {
      {136, 0.5f, 1050},
      {30, 0.5f, 1050},
      {92, 0.28f, 1080},  // target 1072: nearer 1080 than 1051
      {130, 0.47f, 1051}, // target 1053
      {140, 0.52f, 1050}, // target 1048
      {600, 1.0f, 1050},
  };
  for (const Step &s : steps) {
    SCOPED_TRACE(s.y);
    view->PriceVolumeMouseMove(view->PriceVolume, TShiftState{}, 10, s.y);
    EXPECT_FLOAT_EQ(view->PvCursorRatio, s.ratio);
    EXPECT_EQ(view->PvCursorPrice, s.price);
    // Only the cursor's row is inverted.
    EXPECT_EQ(RowPixels(Row(235, 1050))[5] == (row1050[5] ^ 0xFFFFFFu), s.price == 1050);
    EXPECT_EQ(RowPixels(Row(235, 1080))[5] == (row1080[5] ^ 0xFFFFFFu), s.price == 1080);
  }
}

TEST_F(PriceVolumeTest, NearestPriceTakesTheLowerOnATie) {
  TDrawView *view = PageView(H(kFuturesMarket, 0));
  view->PvTotal = {{1040, 1}, {1060, 1}};
  view->PvCursorRatio = 0.5f;  // 1050, as far from both
  view->DrawPriceVolumeCursor(surface->Dc());
  EXPECT_EQ(view->PvCursorPrice, 1040);
  view->PvTotal.clear();
  view->PvCursorPrice = -1;
  view->DrawPriceVolumeCursor(surface->Dc());
  EXPECT_EQ(view->PvCursorPrice, 0);
}

TEST_F(PriceVolumeTest, CursorBoxColoursAndRows) {
  const int th = TextHeight();
  const int top1 = 200 + 47;
  const int top2 = top1 + th + 10;
  struct Case {
    STKPTR instrument;
    float ratio;
    COLORREF priceColour;
    bool sides;
  };
  const Case cases[] = {
      {H(kFuturesMarket, 0), 0.25f, C(21), true},  // 1075, above the middle
      {H(kFuturesMarket, 0), 0.5f, C(33), true},   // 1050, the middle
      {H(kFuturesMarket, 0), 0.75f, C(19), true},  // 1025, below
      {H(kStockMarket, 0), 0.25f, C(21), false},   // an index: 成交 only
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(std::to_string(c.instrument.ToInt()) + "/" + std::to_string(c.ratio));
    TDrawView *view = PageView(c.instrument);
    view->PvLong = {{1075, 10}, {1025, 10}};
    view->PvShort = {{1075, 10}, {1050, 10}, {1025, 10}};
    view->PvTotal = {{1075, 20}, {1050, 20}, {1025, 20}};
    view->PvCursorRatio = c.ratio;
    view->DrawPriceVolumeCursor(surface->Dc());
    // The box's frame in COLOR14 from h + 36 to 2 th + h + 66, over a
    // marker.
    EXPECT_EQ(surface->At(10, 236), C(14));
    EXPECT_EQ(surface->At(10, 2 * th + 266 - 1), C(14));
    // Its sides lie just outside the box: x 0 and W - 1 are inside.
    EXPECT_EQ(surface->At(0, 240), C(1));
    EXPECT_EQ(surface->At(kWidth - 1, 240), C(1));
    EXPECT_TRUE(Holds(RECT{3, top1, kHalf - 3, top1 + th}, C(31)));  // 价格
    EXPECT_TRUE(Holds(RECT{3, top1, kHalf - 3, top1 + th}, c.priceColour));
    for (COLORREF other : {C(21), C(19), C(33)}) {
      if (other != c.priceColour) {
        EXPECT_FALSE(Holds(RECT{3, top1, kHalf - 3, top1 + th}, other));
      }
    }
    const RECT left{3, top2, kHalf - 3, top2 + th};
    const RECT right{kHalf + 3, top2, kWidth - 3, top2 + th};
    EXPECT_EQ(Holds(left, C(21)), c.sides);
    EXPECT_EQ(Holds(left, C(33)), !c.sides);
    EXPECT_EQ(Holds(right, C(19)), c.sides);
    EXPECT_EQ(Holds(right, C(31)), c.sides);
    surface.reset();
    delete view;
  }
}

// ---------------------------------------------------------------- the mouse

TEST_F(PriceVolumeTest, MouseZonesOfTheHeader) {
  TDrawView *view = PageView(H(kFuturesMarket, 0));
  struct Click {
    TMouseButton button;
    int x, y;
    uint8_t compare;
  };
  const Click clicks[] = {
      {mbLeft, 15, 2, 0},   {mbLeft, 72, 17, 1},  {mbLeft, 73, 10, 1}, {mbLeft, 40, 18, 1},
      {mbLeft, 14, 10, 1},  {mbRight, 40, 10, 1}, {mbLeft, 40, 10, 0},
  };
  for (const Click &c : clicks) {
    view->PriceVolumeMouseDown(view->PriceVolume, c.button, TShiftState{}, c.x, c.y);
    EXPECT_EQ(view->PvCompare, c.compare) << c.x << "," << c.y;
  }
}

// The settings zone (W/2 to W/2 + 78) runs the dialog over the page's
// limits; OK gives them the dialog's answer, Cancel keeps them.
TEST_F(PriceVolumeTest, SettingsZoneRunsTheDialog) {
  constexpr UINT kRunAction = WM_APP + 71;
  dialogtest::LaterActions later{kRunAction};
  TDrawView *view = PageView(H(kFuturesMarket, 0));
  view->PvVolLimit = 7;
  struct Case {
    int x;
    bool ok;
    int32_t mode, param1;
  };
  const Case cases[] = {{kHalf + 78, true, 1, 45}, {kHalf, false, 1, 45}, {kHalf + 10, true, 0, 0}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.x);
    later.Post(nullptr, [&] {
      TPriceVolumeSettingDialog *d = nullptr;
      for (int i = 0; i < view->ComponentCount(); ++i)
        if ((d = dynamic_cast<TPriceVolumeSettingDialog *>(view->Components[i])) != nullptr) break;
      ASSERT_NE(d, nullptr);
      EXPECT_TRUE(ModalDialogOpen);
      EXPECT_EQ(AnsiString(d->VolumeLimit->Text), "7");
      if (c.mode == 1) {
        d->Near->Checked = true;
        d->TimeLimit->Text = "45";
      } else {
        d->All->Checked = true;
      }
      if (c.ok) {
        d->OK->Click();
      } else {
        d->CANCEL->Click();
      }
    });
    view->PriceVolumeMouseDown(view->PriceVolume, mbLeft, TShiftState{}, c.x, 10);
    EXPECT_FALSE(ModalDialogOpen);
    EXPECT_EQ(view->PvTimeMode, c.mode);
    EXPECT_EQ(view->PvTimeParam1, c.param1);
    EXPECT_EQ(view->PvTimeParam2, 0);
    EXPECT_EQ(view->PvVolLimit, 7);
    EXPECT_EQ(view->PvCompare, 1);
  }
  later.Stop();
}

// ---------------------------------------------------------------- the tables

TEST_F(PriceVolumeTest, OpenInterestTableBars) {
  TDrawView *view = PageView(H(kFuturesMarket, 0));
  const float nature[8] = {10, 5, 20, 8, 40, 30, 12, 6};  // 多换 空换 双开 双平 多开 空开 多平 空平
  const float rest[4] = {16, 4, 15, 3};                   // 多开 多平 空开 空平
  std::memcpy(view->PvNature, nature, sizeof nature);
  std::memcpy(view->PvNatureRest, rest, sizeof rest);
  const int th = TextHeight();
  int y = 300;
  view->DrawTradeNature(surface->Dc(), y);
  // Four rows of th + 10 from y + 10, then 10 below the last the separator.
  EXPECT_EQ(y, 300 + 10 + 3 * (th + 10) + th + 10);
  EXPECT_EQ(ColumnsOf(y, C(12)), Span(0, kWidth - 1));
  // U = W/6 - 1 = 26 and the largest value 40: a bar is 26 x / 40 long.
  struct Bar {
    int row;
    COLORREF colour;
    std::vector<int> columns;
  };
  const Bar bars[] = {
      {0, C(21), Span(75, 79)},   // 多换 10: 6
      {0, C(19), Span(82, 83)},   // 空换 5: 3
      {1, C(48), [] {             // 双开 20: 13, 双平 8: 5
         auto a = Span(68, 79);
         auto b = Span(82, 85);
         a.insert(a.end(), b.begin(), b.end());
         return a;
       }()},
      {2, C(21), Span(71, 79)},   // 多开's remainder 16: 10
      {2, C(19), Span(82, 89)},   // 空开's remainder 15: 9
      {2, C(48), [] {             // the rest of 多开 40: 26 and 空开 30: 19
         auto a = Span(55, 70);
         auto b = Span(90, 99);
         a.insert(a.end(), b.begin(), b.end());
         return a;
       }()},
      {3, C(21), {}},              // 空平's remainder 3: 1, an empty bar
      {3, C(19), Span(82, 82)},   // 多平's remainder 4: 2
      {3, C(48), [] {             // 空平 6: 3, 多平 12: 7
         auto a = Span(78, 79);
         auto b = Span(83, 87);
         a.insert(a.end(), b.begin(), b.end());
         return a;
       }()},
  };
  for (const Bar &b : bars) {
    const int top = 300 + 10 + b.row * (th + 10);
    for (int line : {top, top + th - 1}) {
      std::vector<int> got;
      for (int x : ColumnsOf(line, b.colour))
        if (x > kWidth / 3 && x < 2 * kWidth / 3) got.push_back(x);
      EXPECT_EQ(got, b.columns) << "row " << b.row << " line " << line;
    }
    EXPECT_EQ(surface->At(60, top - 1), kMarker);
    EXPECT_EQ(surface->At(60, top + th), kMarker);
  }
  // Labels and values of both columns.
  for (int r = 0; r < 4; ++r) {
    const int top = 300 + 10 + r * (th + 10);
    EXPECT_TRUE(Holds(RECT{3, top, kWidth / 3, top + th}, C(31))) << r;
    EXPECT_TRUE(Holds(RECT{3, top, kWidth / 3, top + th}, C(33))) << r;
    EXPECT_TRUE(Holds(RECT{2 * kWidth / 3, top, kWidth - 3, top + th}, C(31))) << r;
    EXPECT_TRUE(Holds(RECT{2 * kWidth / 3, top, kWidth - 3, top + th}, C(33))) << r;
  }
}

TEST_F(PriceVolumeTest, RemainderLongerThanItsTradeHasNoOuterPart) {
  TDrawView *view = PageView(H(kFuturesMarket, 0));
  const float nature[8] = {0, 0, 0, 0, 0, 0, 12, 40};
  const float rest[4] = {0, 20, 0, 0};  // 多平's remainder above 多平
  std::memcpy(view->PvNature, nature, sizeof nature);
  std::memcpy(view->PvNatureRest, rest, sizeof rest);
  const int th = TextHeight();
  int y = 300;
  view->DrawTradeNature(surface->Dc(), y);
  const int top = 300 + 10 + 3 * (th + 10);
  std::vector<int> outer;
  for (int x : ColumnsOf(top, C(48)))
    if (x > kHalf) outer.push_back(x);
  EXPECT_TRUE(outer.empty());
  std::vector<int> inner;
  for (int x : ColumnsOf(top, C(19)))
    if (x > kHalf && x < 2 * kWidth / 3) inner.push_back(x);
  EXPECT_EQ(inner, Span(82, 93));  // 26 x 20 / 40 = 13
}

TEST_F(PriceVolumeTest, NoTradesNoBars) {
  TDrawView *view = PageView(H(kFuturesMarket, 0));
  int y = 300;
  view->DrawTradeNature(surface->Dc(), y);
  for (int line = 300; line < y; ++line) {
    for (COLORREF bar : {C(21), C(19), C(48)}) {
      for (int x : ColumnsOf(line, bar)) EXPECT_TRUE(x <= kWidth / 3 || x >= 2 * kWidth / 3) << x << "," << line;
    }
  }
}

TEST_F(PriceVolumeTest, SideAveragesAndShares) {
  const int th = TextHeight();
  const int top = 300 + 10;
  const int top2 = top + th + 10;
  struct Case {
    STKPTR instrument;
    double longAvg, shortAvg, longVolume, shortVolume;
    COLORREF longColour, shortColour;
    std::vector<int> longBar, shortBar;
  };
  const Case cases[] = {
      // Divisor 10: 105.1 is 1051, above the middle 1050; 104.9 below.
      // Shares 75 % and 25 %: bars of U = 26 and a third of it.
      {H(kFuturesMarket, 0), 105.1, 104.9, 30, 10, C(21), C(19), Span(55, 79), Span(82, 88)},
      {H(kFuturesMarket, 0), 105.0, 105.0, 10, 30, C(33), C(33), Span(72, 79), Span(82, 106)},
      {H(kFuturesMarket, 0), 0, 0, 0, 0, C(19), C(19), {}, {}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.longAvg);
    TDrawView *view = PageView(c.instrument);
    view->PvLongAvg = c.longAvg;
    view->PvShortAvg = c.shortAvg;
    view->PvLongVolume = c.longVolume;
    view->PvShortVolume = c.shortVolume;
    view->DrawSideAverages(surface->Dc(), 300);
    EXPECT_TRUE(Holds(RECT{3, top, kHalf - 3, top + th}, C(31)));
    EXPECT_TRUE(Holds(RECT{3, top, kHalf - 3, top + th}, c.longColour));
    EXPECT_TRUE(Holds(RECT{kHalf + 3, top, kWidth - 3, top + th}, c.shortColour));
    std::vector<int> longBar, shortBar;
    for (int x : ColumnsOf(top2 + th / 2, C(21)))
      if (x > kWidth / 3 && x < kHalf) longBar.push_back(x);
    for (int x : ColumnsOf(top2 + th / 2, C(19)))
      if (x > kHalf && x < 2 * kWidth / 3) shortBar.push_back(x);
    EXPECT_EQ(longBar, c.longBar);
    EXPECT_EQ(shortBar, c.shortBar);
    // The shares' texts in the outer thirds.
    EXPECT_TRUE(Holds(RECT{3, top2, kWidth / 3, top2 + th}, C(33)));
    EXPECT_TRUE(Holds(RECT{2 * kWidth / 3, top2, kWidth - 3, top2 + th}, C(33)));
    surface.reset();
    delete view;
  }
}

TEST_F(PriceVolumeTest, IndexAverageOnlyOnTheLeft) {
  TDrawView *view = PageView(H(kStockMarket, 0));
  const int th = TextHeight();
  view->PvShortAvg = 10.6;  // divisor 100: 1060, above the middle
  view->PvLongAvg = 1.0;
  view->PvShortVolume = 10;
  view->DrawSideAverages(surface->Dc(), 300);
  EXPECT_TRUE(Holds(RECT{3, 310, kHalf - 3, 310 + th}, C(21)));
  EXPECT_FALSE(Holds(RECT{kHalf, 300, kWidth, 460}, C(31)));
  EXPECT_FALSE(Holds(RECT{0, 310 + th, kWidth, 460}, C(33)));
}

}  // namespace
}  // namespace dviewtest
