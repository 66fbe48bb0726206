// Reloading the chart's data, the subscription, settings changed outside the
// chart, the double click and the bar-list cells.
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "chart/Overlappedstock/Overlappedstock.h"
#include "core/base/Memory.h"
#include "core/config/Configure.h"
#include "market/series/SeriesHooks.h"
#include "market/store/MarketTables.h"
#include "net/info/NormalClnt.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/PixelBuffer.h"
#include "platform/gdi/SurfaceDc.h"
#include "platform/kernel/TimeApi.h"
#include "platform/user/MessageBox.h"
#include "tests/support/ScriptedSeriesRequests.h"
#include "tests/chart/techfm/TechFormFixture.h"

namespace techfmtest {
namespace {

// The cache folder and file extension of each kind of data; WriteCacheFiles and Deleted walk the
// same table, so Deleted lists folders in this order.
constexpr const char *kCacheFiles[][2] = {{"min1", ".m12"}, {"min5", ".mi2"}, {"min60", ".hr2"},
                                          {"day", ".da2"},  {"trend", ".tr4"}, {"tick", ".nt2"}};

class ReloadTest : public TechFormTest {
 protected:
  void SetUp() override {
    TechFormTest::SetUp();
    seriesRequests_ = std::make_unique<ScriptedSeriesRequests>();
    // Read on each request, so a test can switch online to false and make the chart see no server
    // connection.
    seriesRequests_->infoClientExists = [this] { return online; };
    SetTickCountTestClock(true);
    // Far from any reload of an earlier test.
    AdvanceTickCountTestClock(10000);
    // The previous sink is kept and put back in TearDown; every box is recorded as "caption: text"
    // and answered IDOK.
    previousSink_ = SetMessageBoxSink([this](HWND, const char *text, const char *caption, UINT) {
      boxes.push_back(std::string(caption) + ": " + text);
      return IDOK;
    });
  }
  void TearDown() override {
    SetMessageBoxSink(previousSink_);
    SetTickCountTestClock(false);
    seriesRequests_.reset();
    TechFormTest::TearDown();
  }

  std::string CachePath(int market, const char *code, const char *folder, const char *extension) const {
    // Market 1, cu1509, day and .da2 give Zenk/data/<market 1 folder>/day/cu1509.da2.
    return "Zenk/data/" + MarketFolderName(markets[static_cast<size_t>(market)]) + "/" + folder + "/" + code +
           extension;
  }
  // Writes every cache file of the instrument.
  void WriteCacheFiles(int market, const char *code) const {
    for (const auto &f : kCacheFiles) tree.Write(CachePath(market, code, f[0], f[1]), "x");
  }
  // The cache folders whose file of the instrument is gone.
  std::vector<std::string> Deleted(int market, const char *code) const {
    std::vector<std::string> gone;
    for (const auto &f : kCacheFiles) {
      if (!tree.Exists(CachePath(market, code, f[0], f[1]))) gone.emplace_back(f[0]);
    }
    return gone;
  }

  // Pushes a new overlay at the head of the chart's list; each test drops it with DropOverlays
  // before the next Make.
  static void AddOverlay(TTechForm *chart, STKPTR instrument) {
    auto *overlay = new COverlappedStock;
    overlay->Stock = instrument;
    overlay->Index = new CZkIndex;
    overlay->Next = chart->Overlays;
    chart->Overlays = overlay;
  }
  // Deletes through the head and leaves the chart with no overlays.
  static void DropOverlays(TTechForm *chart) {
    delete chart->Overlays;
    chart->Overlays = nullptr;
  }

  bool online = true;
  std::vector<std::string> boxes;

 private:
  std::unique_ptr<ScriptedSeriesRequests> seriesRequests_;
  MessageBoxSink previousSink_;
};

// ------------------------------------------------------------------ ReloadData

TEST_F(ReloadTest, OnlyThePeriodsFilesAreDeletedWithTheOverlaysDayFilesOnIntradayCharts) {
  using V = std::vector<std::string>;
  struct Case {
    int32_t period;
    int32_t count;
    V main;
    V overlay;
  };
  // The main instrument loses the files of its period's folder plus trend and tick: day for 8 and
  // 12, min5 for 6 and for 3 with 45, min1 for 1 and for 3 with 7, min60 for 14 and for 3 with
  // 120. The overlay loses the same three on these intraday periods but only its day file on 8 and
  // 12.
  const Case cases[] = {
      {6, 0, {"min5", "trend", "tick"}, {"min5", "trend", "tick"}},
      {8, 0, {"day", "trend", "tick"}, {"day"}},
      {12, 5, {"day", "trend", "tick"}, {"day"}},
      {1, 0, {"min1", "trend", "tick"}, {"min1", "trend", "tick"}},
      {14, 0, {"min60", "trend", "tick"}, {"min60", "trend", "tick"}},
      {3, 45, {"min5", "trend", "tick"}, {"min5", "trend", "tick"}},
      {3, 120, {"min60", "trend", "tick"}, {"min60", "trend", "tick"}},
      {3, 7, {"min1", "trend", "tick"}, {"min1", "trend", "tick"}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(std::to_string(c.period) + "/" + std::to_string(c.count));
    // Both instruments get every file back each run, so Deleted shows only this run's deletions.
    WriteCacheFiles(1, "cu1509");
    WriteCacheFiles(1, "AB1509");
    TTechForm *chart = Make(Record(1), H(1, 1));
    chart->Attr.Period = c.period;
    chart->Attr.TopRowOrN = c.count;
    AddOverlay(chart, H(1, 0));
    chart->ReloadData();
    EXPECT_EQ(Deleted(1, "cu1509"), c.main);
    EXPECT_EQ(Deleted(1, "AB1509"), c.overlay);
    DropOverlays(chart);
    // Two seconds later the next run is past the guard that ignores a repeated reload of the same
    // instrument.
    AdvanceTickCountTestClock(2000);
  }
  EXPECT_TRUE(boxes.empty());
}

TEST_F(ReloadTest, ASecondReloadOfTheSameInstrumentWithinTwoSecondsIsIgnored) {
  TTechForm *copper = Make(Record(1), H(1, 1));
  TTechForm *other = Make(Record(1), H(1, 0));
  struct Step {
    TTechForm *chart;
    DWORD after;
    bool runs;
  };
  // Times add up from the previous run: 1500 then 499 is 1999 ms, still ignored; one more ms
  // reaches 2000 and runs. Reloading other moves the guard to it, so copper runs again with no
  // wait.
  const Step steps[] = {
      {copper, 0, true}, {copper, 1500, false}, {copper, 499, false}, {copper, 1, true},
      {other, 0, true},  // only the last reloaded instrument is guarded
      {copper, 0, true},
  };
  for (const Step &s : steps) {
    WriteCacheFiles(1, "cu1509");
    WriteCacheFiles(1, "AB1509");
    AdvanceTickCountTestClock(s.after);
    s.chart->ReloadData();
    const char *code = s.chart == copper ? "cu1509" : "AB1509";
    EXPECT_EQ(Deleted(1, code).empty(), !s.runs) << code << " after " << s.after;
  }
}

// Offline the chart shows one box and deletes nothing; because no guard was started, the reload
// right after going online runs with no clock advance.
TEST_F(ReloadTest, OfflineNothingIsDeletedTheUserIsToldAndNoGuardStarts) {
  TTechForm *chart = Make(Record(1), H(1, 1));
  WriteCacheFiles(1, "cu1509");
  online = false;
  chart->ReloadData();
  EXPECT_TRUE(Deleted(1, "cu1509").empty());
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0], "提示: 未连接行情服务器，数据没有重新下载。");
  online = true;
  chart->ReloadData();
  EXPECT_EQ(Deleted(1, "cu1509"), (std::vector<std::string>{"day", "trend", "tick"}));
}

TEST_F(ReloadTest, ACodeThatLeavesTheDataFolderDeletesNothing) {
  TTechForm *chart = Make(Record(1), H(1, 1));
  // The record's code is overwritten in place, so its bytes are saved and copied back after the
  // loop.
  auto *record = const_cast<StkNameRecord *>(H(1, 1).GetNameRecord());
  ASSERT_NE(record, nullptr);
  char saved[sizeof record->code];
  std::memcpy(saved, record->code, sizeof saved);
  // Path-like codes must not let a reload reach X.da2 in the data folder or in the market folder.
  for (const char *code : {"..\\..\\X", "../../X", ".."}) {
    SCOPED_TRACE(code);
    tree.Write("Zenk/data/X.da2", "keep");
    tree.Write("Zenk/data/" + MarketFolderName(markets[1]) + "/X.da2", "keep");
    std::memset(record->code, 0, sizeof record->code);
    // Zeroing first and copying at most size - 1 bytes keeps the code terminated.
    std::strncpy(record->code, code, sizeof record->code - 1);
    chart->ReloadData();
    EXPECT_TRUE(tree.Exists("Zenk/data/X.da2"));
    EXPECT_TRUE(tree.Exists("Zenk/data/" + MarketFolderName(markets[1]) + "/X.da2"));
    AdvanceTickCountTestClock(2000);
  }
  std::memcpy(record->code, saved, sizeof saved);
}

// ------------------------------------------------------------------ subscriptions

class SubscriptionTest : public TechFormTest {
 protected:
  void SetUp() override {
    TechFormTest::SetUp();
    // MarketRights is saved and emptied, so a test has only the rights it grants with Allow;
    // TearDown copies the saved table back.
    std::memcpy(savedRights_, MarketRights, sizeof savedRights_);
    std::memset(MarketRights, 0, sizeof MarketRights);
  }
  void TearDown() override {
    std::memcpy(MarketRights, savedRights_, sizeof savedRights_);
    TechFormTest::TearDown();
  }
  // Fills the first slot whose market code is 0 with the given code and every mask bit set; with
  // no empty slot nothing is granted.
  static void Allow(int16_t marketCode) {
    for (MarketRight &right : MarketRights) {
      if (right.marketCode == 0) {
        right = MarketRight{marketCode, 0xFFFFFFFFu};
        return;
      }
    }
  }

 private:
  MarketRight savedRights_[kMaxMarketRights];
};

TEST_F(SubscriptionTest, TheChartAndItsOverlaysAreAddedOnceWithinTheLimitAndTheRights) {
  // With these two rights the chart on market 1 and the overlay on market 2 are added while the SH
  // overlay is left out.
  Allow(2200);
  Allow(3000);
  struct Case {
    const char *what;
    int filled;  // items already in the list (market 3, no chart instrument)
    bool holdsChart;
    std::vector<std::pair<int, int>> added;  // (market, index) after the filling
  };
  // The list holds at most 256 items: with 255 filled only the chart fits, with 256 nothing is
  // added. An instrument already in the list, and the overlay of the chart's own instrument, are
  // not added again.
  const Case cases[] = {
      {"chart, overlay; no right for SH", 0, false, {{1, 1}, {2, 0}}},
      {"the chart is listed already", 0, true, {{1, 1}, {2, 0}}},
      {"room for one", 255, false, {{1, 1}}},
      {"full", 256, false, {}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    TTechForm *chart = Make(Record(1), H(1, 1));
    auto *overlay = new COverlappedStock;
    overlay->Stock = H(0, 1);  // SH: no right
    overlay->Index = new CZkIndex;
    auto *second = new COverlappedStock;
    second->Stock = H(2, 0);
    second->Index = new CZkIndex;
    overlay->Next = second;
    auto *again = new COverlappedStock;  // the chart's own instrument once more
    again->Stock = H(1, 1);
    again->Index = new CZkIndex;
    second->Next = again;
    chart->Overlays = overlay;
    EArray<STKMS> list(64);
    for (int i = 0; i < c.filled; ++i) list.Add(STKMS(3, static_cast<short>(i)));
    if (c.holdsChart) list.Add(STKMS(1, 1));
    chart->CollectSubscriptions(&list);
    std::vector<std::pair<int, int>> added;
    // Reading from index filled skips the market-3 filler items, but the chart item added by
    // holdsChart is at index 0 and counts, which is why that case lists (1, 1) once.
    for (int i = c.filled; i < list.GetCount(); ++i) added.emplace_back(list.GetAt(i).market, list.GetAt(i).index);
    EXPECT_EQ(added, c.added);
    delete chart->Overlays;
    chart->Overlays = nullptr;
  }
}

// ------------------------------------------------------------------ settings

TEST_F(TechFormTest, TheUiPropertyBitsTakeEffect) {
  struct Case {
    int32_t property;
    bool relayout;
    TAlign panel;
    bool panelOnRight;
  };
  // Each bit is tried alone: 0x40, 0x04 and 0x20 relayout, 0x4000 only repaints, and Panel1 is
  // aligned left only with 0x04.
  const Case cases[] = {
      {0, false, alRight, false},
      {0x40, true, alRight, true},      // the price scale to the right
      {0x04, true, alLeft, false},      // the side panel to the left
      {0x20, true, alRight, false},     // the price scale hidden
      {0x4000, false, alRight, false},  // own marks: a repaint only
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.property);
    TTechForm *chart = Make(Record(1), H(1, 1));
    chart->FormResize(chart);
    ConfigureMgr::Instance()->SetInt(6, "UI", "Property", c.property);
    const int width = chart->ChartRect.right - chart->ChartRect.left;
    chart->ChartRect = RECT{5, 0, 5 + width, chart->ChartRect.bottom};  // a relayout puts it back at 0
    chart->ReloadUiProperty();
    EXPECT_EQ(chart->Attr.Property, c.property);
    EXPECT_EQ(chart->Panel1->Align, c.panel);
    // A left edge still at 5 proves no relayout ran.
    EXPECT_EQ(chart->ChartRect.left == 5, !c.relayout);
    if (c.relayout) {
      // After a relayout Panel2 lies in the right half only when 0x40 is set.
      EXPECT_EQ(chart->Panel2->Left > chart->ClientWidth / 2, c.panelOnRight);
    }
  }
  // The stored property is reset so it does not carry into later tests.
  ConfigureMgr::Instance()->SetInt(6, "UI", "Property", 0);
}

TEST_F(TechFormTest, TheZoomLevelTakesOnlyNewLevelsUpTo28) {
  TTechForm *chart = Make(Record(1));
  struct Case {
    int32_t level;
    int32_t after;
  };
  // Levels above 28 or below 0 leave the previous level: 29 after 8 keeps 8, -1 after 28 keeps 28;
  // 28 and 0 are taken.
  const Case cases[] = {{8, 8}, {29, 8}, {28, 28}, {-1, 28}, {0, 0}};
  for (const Case &c : cases) {
    chart->SetZoomLevel(c.level);
    EXPECT_EQ(chart->ZoomLevel, c.after) << c.level;
  }
}

// ------------------------------------------------------------------ double click

class DoubleClickTest : public TechFormTest {
 protected:
  TTechForm *MakeWithAxis(int panes) {
    TTechForm *chart = Make(Record(panes, {"K", "VOL", "MACD", "KDJ"}));
    // Ten stamps, 100 to 109, in a MemAlloc block give the double click an axis; each test frees
    // it with DropAxis.
    chart->TimeAxis = static_cast<uint32_t *>(MemAlloc(10 * sizeof(uint32_t)));
    for (uint32_t i = 0; i < 10; ++i) chart->TimeAxis[i] = 100 + i;
    chart->TimeAxisCount = 10;
    chart->LayoutPanes();
    return chart;
  }
  static void DropAxis(TTechForm *chart) {
    MemFree(chart->TimeAxis);
    chart->TimeAxis = nullptr;
    chart->TimeAxisCount = 0;
  }
};

TEST_F(DoubleClickTest, ASubPaneIsShownBelowTheMainPaneAndRestored) {
  TTechForm *chart = MakeWithAxis(4);
  double before[kTechPanes];
  std::memcpy(before, chart->PaneShares, sizeof before);
  // The middle of pane 2, a sub pane.
  const int y = (chart->PaneRect[2].top + chart->PaneRect[2].bottom) / 2;
  chart->DoubleClickAt(100, y);
  // In the other layout the main pane keeps its share, the clicked pane takes all the rest and the
  // other sub panes drop to zero height, so pane 2 begins where pane 0 ends.
  EXPECT_TRUE(chart->AltLayout);
  EXPECT_DOUBLE_EQ(chart->PaneShares[0], before[0]);
  EXPECT_DOUBLE_EQ(chart->PaneShares[1], 0);
  EXPECT_DOUBLE_EQ(chart->PaneShares[2], 1 - before[0]);
  EXPECT_DOUBLE_EQ(chart->PaneShares[3], 0);
  EXPECT_EQ(chart->PaneRect[1].top, chart->PaneRect[1].bottom);
  EXPECT_EQ(chart->PaneRect[0].bottom, chart->PaneRect[2].top);
  // Anywhere outside the main pane restores all four.
  chart->DoubleClickAt(100, chart->PaneRect[3].top + 1);
  EXPECT_FALSE(chart->AltLayout);
  for (int i = 0; i < kTechPanes; ++i) EXPECT_DOUBLE_EQ(chart->PaneShares[i], before[i]) << i;
  DropAxis(chart);
}

TEST_F(DoubleClickTest, TheMainPaneTogglesTheCursorBar) {
  TTechForm *chart = MakeWithAxis(2);
  // MouseX 20 is copied into DragPoint.x whenever the cursor bar is turned on.
  chart->MouseX = 20;
  chart->MouseY = 60;
  const int y = (chart->PaneRect[0].top + chart->PaneRect[0].bottom) / 2;
  struct Case {
    int x;
    bool on;
    int32_t bar;
  };
  // Each double click toggles the cursor bar and Panel2 together: on, off, on, off.
  const Case cases[] = {
      {chart->ChartRect.left + 10, true, 0},  // left of the price-scale edge: the first visible bar
      {0, false, -1},
      {chart->ChartRect.right - 1, true, -1},  // beyond the axis
      {0, false, -1},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.x);
    chart->DoubleClickAt(c.x, y);
    EXPECT_EQ(chart->CursorBarOn, c.on);
    EXPECT_EQ(chart->Panel2->Visible, c.on);
    EXPECT_EQ(chart->CursorBar, c.bar);
    if (c.on) {
      EXPECT_EQ(chart->DragPoint.x, 20);
    }
  }
  DropAxis(chart);
}

TEST_F(DoubleClickTest, NothingHappensWithoutBarsOrOnTheBarList) {
  TTechForm *chart = Make(Record(2, {"K", "VOL"}));
  chart->LayoutPanes();
  // Without a time axis, or while the bar list DrawGrid1 is shown, a double click on a sub pane
  // leaves the layout as it was.
  chart->DoubleClickAt(100, chart->PaneRect[1].top + 2);
  EXPECT_FALSE(chart->AltLayout);
  TTechForm *listed = MakeWithAxis(2);
  listed->DrawGrid1->Visible = true;
  listed->DoubleClickAt(100, listed->PaneRect[1].top + 2);
  EXPECT_FALSE(listed->AltLayout);
  DropAxis(listed);
}

// ------------------------------------------------------------------ the bar list

TEST_F(TechFormTest, TheBarListsLastColumnFollowsTheMarketType) {
  struct Case {
    STKPTR instrument;
    const char *title;
    const char *second;  // column 6 of the second bar
  };
  const Case cases[] = {
      {H(1, 1), "持仓量", "4321"},      // futures (type 1): open interest
      {H(0, 1), "成交额(万)", "    2.50"},  // shares (type 0): amount in ten-thousands
      {H(2, 0), "订货量", "4321"},      // type 5
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.title);
    TTechForm *chart = Make(Record(1), c.instrument);
    chart->NameRecord = c.instrument.GetNameRecord();
    // Two zeroed bars: bar 1 opens at bar 0's close of 1000 and closes at 1100.
    chart->Bars = static_cast<KLineRecord *>(MemAlloc(2 * sizeof(KLineRecord)));
    for (uint32_t i = 0; i < 2; ++i) chart->Bars[i] = KLineRecord{};
    chart->BarCount = 2;
    chart->Bars[0].close = 1000;
    chart->Bars[1].open = 1000;
    chart->Bars[1].close = 1100;
    chart->Bars[1].openInt = 4321;
    chart->Bars[1].amount = 25000;
    char text[64];
    chart->BarListHeader(6, text, sizeof text);
    EXPECT_STREQ(text, c.title);
    // BarListCell returns a value with the text: 30 for column 6, and for prices 19 on the level
    // first bar and 20 on the rising second.
    EXPECT_EQ(chart->BarListCell(6, 1, text, sizeof text), 30);
    EXPECT_STREQ(text, c.second);
    // Prices against the previous close; the first bar is level.
    EXPECT_EQ(chart->BarListCell(4, 0, text, sizeof text), 19);
    EXPECT_EQ(chart->BarListCell(4, 1, text, sizeof text), 20);
    EXPECT_EQ(chart->BarListCell(1, 1, text, sizeof text), 19);
    // The price 1000 shows as 10, padded to eight characters.
    EXPECT_STREQ(text, "10      ");
    // The decimals of the name record are bounded.
    auto *record = const_cast<StkNameRecord *>(chart->NameRecord);
    // A decimals value of 200 in nameFlags is bounded; the text shows ten decimals.
    record->nameFlags = 200;
    chart->BarListCell(1, 1, text, sizeof text);
    EXPECT_STREQ(text, "10.0000000000");
    record->nameFlags = 0;
    MemFree(chart->Bars);
    chart->Bars = nullptr;
    chart->BarCount = 0;
  }
}

}  // namespace
}  // namespace techfmtest

namespace techfmtest {
namespace {

TEST_F(TechFormTest, RestoredMarketsFindTheInstrumentByItsCodeAgain) {
  TTechForm *chart = Make(Record(1), H(1, 0));
  // The chart was made on index 0; RestoreBlockTabs looks up NameCode in the market and moves the
  // handle to cu1509 at index 1.
  std::strcpy(chart->NameCode, "cu1509");
  chart->RestoreBlockTabs();
  EXPECT_EQ(chart->Attr.Instrument.market, 1);
  EXPECT_EQ(chart->Attr.Instrument.index, 1);
  // A code the market no longer holds keeps the handle.
  std::strcpy(chart->NameCode, "gone");
  chart->RestoreBlockTabs();
  EXPECT_EQ(chart->Attr.Instrument.index, 1);
}

TEST_F(TechFormTest, TheSidePanelToggleGivesTheChartItsWidthAndKeepsThePaneHeights) {
  TTechForm *chart = Make(Record(2, {"K", "VOL"}));
  // Panel1 starts hidden and aligned right, so showing it through N5Click takes its width from the
  // right of the chart.
  chart->Panel1->Visible = false;
  chart->Panel1->Align = alRight;
  chart->FormResize(chart);
  const RECT before = chart->ChartRect;
  const RECT pane1 = chart->PaneRect[1];
  chart->N5Click(nullptr);
  ASSERT_TRUE(chart->Panel1->Visible);
  EXPECT_EQ(chart->ChartRect.left, 0);
  EXPECT_EQ(chart->ChartRect.right, before.right - static_cast<int>(chart->Panel1->Width));
  EXPECT_EQ(chart->PaneRect[1].right, chart->ChartRect.right);
  EXPECT_EQ(chart->PaneRect[1].top, pane1.top);
  EXPECT_EQ(chart->PaneRect[1].bottom, pane1.bottom);
  // The canvas follows the new chart width.
  EXPECT_EQ(chart->Canvas.GetWidth(), chart->ChartRect.right);
}

}  // namespace
}  // namespace techfmtest

namespace techfmtest {
namespace {

// The bar list's cells painted into a surface: each row's background, and
// text only where there is a bar.
TEST_F(TechFormTest, BarListCellsFillTheirRowColourOnePixelWider) {
  TTechForm *chart = Make(Record(1), H(1, 1));
  std::shared_ptr<PixelBuffer> pixels = PixelBuffer::Make(200, 100, 32);
  HDC dc = CreateSurfaceDC(pixels, POINT{0, 0}, nullptr, nullptr);
  chart->DrawGrid1->Canvas->Handle = dc;
  chart->DrawGrid1->RowCount = 5;
  chart->DrawGrid1->Row = 3;
  struct Case {
    int row;
    int colour;  // colour-table index of the background
  };
  // Row 3 is the grid's current Row and has its own colour; row 0 is the header, and rows 2 and 4
  // share one colour.
  const Case cases[] = {{0, 33}, {1, 16}, {2, 62}, {3, 63}, {4, 62}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.row);
    // The surface is refilled with RGB(1, 2, 3) before each cell, so any pixel the cell leaves
    // alone reads that colour.
    for (int y = 0; y < 100; ++y)
      for (int x = 0; x < 200; ++x) WritePixel(*pixels, x, y, ColorToPixel(RGB(1, 2, 3)));
    const RECT cell{10, 10, 60, 30};
    chart->DrawGrid1DrawCell(nullptr, 1, c.row, cell, TGridDrawState{});
    const COLORREF expected = static_cast<COLORREF>(ColorTable[c.colour]);
    EXPECT_EQ(PixelToColor(ReadPixel(*pixels, 10, 10)), expected);
    EXPECT_EQ(PixelToColor(ReadPixel(*pixels, 60, 29)), expected);  // one pixel to the right
    EXPECT_EQ(PixelToColor(ReadPixel(*pixels, 61, 20)), RGB(1, 2, 3));
    // The bottom edge at y 30 keeps the fill, so only the width grows by a pixel.
    EXPECT_EQ(PixelToColor(ReadPixel(*pixels, 35, 30)), RGB(1, 2, 3));
    // No bars: the data rows show their background only.
    bool text = false;
    for (int y = 10; y < 30; ++y)
      for (int x = 10; x < 61; ++x) text = text || PixelToColor(ReadPixel(*pixels, x, y)) != expected;
    // Only the header row draws text, its column title; data rows have no bars to show.
    EXPECT_EQ(text, c.row == 0);
  }
  // The handle is cleared before the DC is deleted, so the grid keeps no deleted handle.
  chart->DrawGrid1->Canvas->Handle = nullptr;
  DeleteDC(dc);
}

}  // namespace
}  // namespace techfmtest
