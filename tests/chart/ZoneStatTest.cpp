// Zone statistics: the bars a zone covers (a start in a gap, a week of day
// bars, stamps the calendar cannot step), the figures by market type, the
// spin buttons' limits, and the chart's shading while the dialog shows.
#include <algorithm>
#include <cstdlib>
#include <memory>
#include <cstring>
#include <string>
#include <vector>

#include "chart/Zonestat/Zonestat.h"
#include "core/base/Memory.h"
#include "core/base/WindowMessages.h"
#include "market/store/MarketData.h"
#include "market/store/MarketTables.h"
#include "tests/chart/techfm/TechFormFixture.h"
#include "tests/support/DialogTestSupport.h"
#include "views/helpers/ViewFlags.h"

namespace zonestattest {

using techfmtest::TechFormTest;

// A minute stamp in May 2015.
PackedMinuteStamp Minute(uint32_t day, uint32_t hour, uint32_t minute) {
  return PackedMinuteStamp::Make(2015, 5, day, hour, minute);
}
// A day stamp in May 2015.
PackedMinuteStamp Day(uint32_t day) { return PackedMinuteStamp::Make(2015, 5, day); }

// Prices are in hundredths: a close of 1000 shows as 10.00. The open is close - 10, the high close
// + 20 and the low close - 30, so a 1000 bar spans 970 to 1020.
KLineRecord Bar(PackedMinuteStamp time, int32_t close) {
  KLineRecord bar;
  std::memset(static_cast<void *>(&bar), 0, sizeof bar);
  bar.time = time;
  bar.open = close - 10;
  bar.close = close;
  bar.high = close + 20;
  bar.low = close - 30;
  bar.volume = 100;
  bar.amount = 1000;
  return bar;
}

std::string Text(TControl *control) { return static_cast<std::string>(control->Text); }
std::string Caption(TLabel *label) { return static_cast<std::string>(label->Caption); }

// Every test shares one chart, whose window receives the dialog's zone stamps in ZoneStart and
// ZoneEnd.
class ZoneStatTest : public TechFormTest {
 protected:
  void SetUp() override {
    TechFormTest::SetUp();
    chart = Make(Record(1), H(1, 1));
    chart->AfterShow();
  }
  void TearDown() override {
    dialog.reset();
    TechFormTest::TearDown();
  }

  // The dialog over these bars of the instrument, both ends as given.
  TZoneStatDlg *Open(std::vector<KLineRecord> with, PackedMinuteStamp start, PackedMinuteStamp end,
                     STKPTR instrument = H(1, 1), uint8_t seriesType = 7) {
    // The old dialog is released before `bars` is replaced, because it holds pointers to `count`
    // and `barsAt`.
    dialog.reset();
    bars = std::move(with);
    barsAt = bars.data();
    count = static_cast<uint32_t>(bars.size());
    // Zeroed so each test sees only the stamps this dialog reports.
    chart->ZoneStart = chart->ZoneEnd = 0;
    const uint32_t from = start.value;
    const uint32_t to = end.value;
    // The constructor takes the end stamp before the start, and takes the count and the bar
    // pointer by address.
    dialog = std::make_unique<TZoneStatDlg>(chart->Handle, instrument, &count, to, from, &barsAt, seriesType);
    return dialog.get();
  }

  // `count` and `barsAt` must outlive the dialog; TearDown releases the dialog first.
  TTechForm *chart = nullptr;
  std::vector<KLineRecord> bars;
  KLineRecord *barsAt = nullptr;
  uint32_t count = 0;
  std::unique_ptr<TZoneStatDlg> dialog;
};

// ------------------------------------------------------------------ the bars found

TEST_F(ZoneStatTest, AWeekOfDayBarsFromMondayToFridayCountsFive) {
  std::vector<KLineRecord> week;
  // Day bars 4 to 12 May, with 9 and 10 May missing; a zone from 4 to 8 May covers bars 0 to 4.
  for (uint32_t d : {4u, 5u, 6u, 7u, 8u, 11u, 12u}) week.push_back(Bar(Day(d), 1000));
  TZoneStatDlg *d = Open(week, Day(4), Day(8));
  EXPECT_EQ(Caption(d->Label14), "共5个");
  EXPECT_EQ(Text(d->XPEdit1), "2015-05-04");
  EXPECT_EQ(Text(d->XPEdit2), "2015-05-08");
  EXPECT_EQ(d->FirstBar(), 0);
  EXPECT_EQ(d->LastBar(), 4);
  EXPECT_EQ(static_cast<std::string>(d->Caption), "copper 区间统计");
  EXPECT_EQ(d->ClientWidth, 308);
  EXPECT_EQ(d->ClientHeight, 308);
  // The chart was told the bars by value.
  EXPECT_EQ(chart->ZoneStart, Day(4).value);
  EXPECT_EQ(chart->ZoneEnd, Day(8).value);
}

TEST_F(ZoneStatTest, AnEndInAGapStopsAtTheBarBeforeAndAStartInAGapAtTheBarAfter) {
  struct Case {
    const char *what;
    PackedMinuteStamp start;
    PackedMinuteStamp end;
    const char *startText;
    uint32_t foundStart;
    uint32_t foundEnd;
    const char *count;
  };
  const std::vector<KLineRecord> minutes = {Bar(Minute(4, 14, 58), 1000), Bar(Minute(4, 14, 59), 1000),
                                            Bar(Minute(5, 9, 0), 1000),   Bar(Minute(5, 9, 1), 1000),
                                            Bar(Minute(5, 9, 5), 1000),   Bar(Minute(5, 9, 6), 1000)};
  // Between bars, the start moves to the next bar and the end to the one before. Starting at 09:02
  // finds the 09:05 bar, and ending at 09:06 finds that bar, which makes 2. Starting at 15:30 on
  // the 4th finds 09:00 on the 5th, and ending at 09:03 finds 09:01. The typed start is shown as
  // given.
  const Case cases[] = {
      {"a minute between bars", Minute(5, 9, 2), Minute(5, 9, 6), "2015-05-05 09:02",
       Minute(5, 9, 5).value, Minute(5, 9, 6).value, "共2个"},
      {"across the night", Minute(4, 15, 30), Minute(5, 9, 3), "2015-05-04 15:30", Minute(5, 9, 0).value,
       Minute(5, 9, 1).value, "共2个"},
      {"before the first bar", PackedMinuteStamp::Make(2014, 1, 1, 9, 0), Minute(4, 14, 58), "2014-01-01 09:00",
       Minute(4, 14, 58).value, Minute(4, 14, 58).value, "共1个"},
      {"after the last bar", Minute(5, 9, 6), PackedMinuteStamp::Make(2016, 1, 1, 9, 0), "2015-05-05 09:06",
       Minute(5, 9, 6).value, Minute(5, 9, 6).value, "共1个"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    TZoneStatDlg *d = Open(minutes, c.start, c.end, H(1, 1), 6);
    EXPECT_EQ(Text(d->XPEdit1), c.startText);
    EXPECT_EQ(d->FoundStart(), c.foundStart);
    EXPECT_EQ(d->FoundEnd(), c.foundEnd);
    EXPECT_EQ(Caption(d->Label14), c.count);
    EXPECT_EQ(chart->ZoneStart, c.foundStart);
  }
}

TEST_F(ZoneStatTest, AZoneWithoutBarsOrWithStampsTheCalendarCannotStepShowsNothing) {
  struct Case {
    const char *what;
    uint8_t seriesType;
    PackedMinuteStamp start;
    PackedMinuteStamp end;
  };
  // With bars on 30 April and on 4, 5, 8 and 11 May, the first case covers no bar, and the last
  // case has its end before its start.
  const Case cases[] = {
      {"between two bars", 7, Day(6), Day(7)},
      // Stamps the calendar leaves unchanged end the walk.
      {"a day 0 start, minute bars", 6, PackedMinuteStamp::Make(2015, 5, 0, 23, 59), Minute(3, 9, 0)},
      {"a day 0 start, day bars", 7, PackedMinuteStamp::Make(2015, 5, 0), Day(3)},
      {"a month 13 start, day bars", 7, PackedMinuteStamp::Make(2015, 13, 2), PackedMinuteStamp::Make(2016, 13, 2)},
      {"the end before the start", 7, Day(11), Day(4)},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    TZoneStatDlg *d = Open({Bar(PackedMinuteStamp::Make(2015, 4, 30), 1000), Bar(Day(4), 1000), Bar(Day(5), 1000),
                            Bar(Day(8), 1000), Bar(Day(11), 1000)},
                           c.start, c.end, H(1, 1), c.seriesType);
    // With no bars, the figure fields stay empty, FirstBar is -1 and the chart's zone stays 0.
    EXPECT_EQ(Caption(d->Label14), "共0个");
    EXPECT_EQ(Text(d->XPPriceEdit1), "");
    EXPECT_EQ(Text(d->XPPriceEdit8), "");
    EXPECT_EQ(d->FirstBar(), -1);
    EXPECT_EQ(chart->ZoneStart, 0u);
  }
}

// ------------------------------------------------------------------ the figures

TEST_F(ZoneStatTest, TheFiguresFollowTheMarketType) {
  struct Case {
    const char *what;
    STKPTR instrument;
    float amount;       // of each of the two bars
    int32_t openInt[2];
    const char *row8;   // Label8
    const char *amountText;
  };
  // Each case has two bars with the same amount, so the total is twice it: 123456789 / 2 · 2 shows
  // as 1.23亿, 60000 · 2 = 120000 as 12.00万, 1.5e12 · 2 as 3.00万亿, 50 · 2 as "  100.00", and 1234.4
  // · 2 = 2468.8 rounds to 2469. For futures, open interest goes from 500 to 300, which shows as
  // -200.
  const Case cases[] = {
      {"futures: the open-interest change, negative", H(1, 1), 5, {500, 300}, "仓差", "-200"},
      {"shares: 亿", H(0, 1), 123456789.0f / 2, {0, 0}, "成交额", "1.23亿"},
      {"shares: 万", H(0, 1), 60000, {0, 0}, "成交额", "12.00万"},
      {"shares: 万亿", H(0, 1), 1.5e12f, {0, 0}, "成交额", "3.00万亿"},
      {"shares: below 10000", H(0, 1), 50, {0, 0}, "成交额", "  100.00"},
      {"market type 5: whole", H(2, 0), 1234.4f, {0, 0}, "成交额", "2469"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<KLineRecord> two = {Bar(Day(4), 1000), Bar(Day(5), 1100)};
    for (int i = 0; i < 2; ++i) {
      two[i].amount = c.amount;
      two[i].openInt = c.openInt[i];
    }
    // The total volume is 100 + 300 = 400, and the second bar carries three quarters of the weight
    // in the average.
    two[1].volume = 300;
    TZoneStatDlg *d = Open(two, Day(4), Day(5), c.instrument);
    EXPECT_EQ(Caption(d->Label8), c.row8);
    EXPECT_EQ(Text(d->XPPriceEdit6), c.amountText);
    EXPECT_EQ(Caption(d->Label14), "共2个");
    EXPECT_EQ(Text(d->XPPriceEdit1), "9.90");    // open of the first bar
    EXPECT_EQ(Text(d->XPPriceEdit2), "11.20");   // highest high
    EXPECT_EQ(Text(d->XPPriceEdit3), "9.70");    // lowest low
    EXPECT_EQ(Text(d->XPPriceEdit4), "11.00");   // last close
    EXPECT_EQ(Text(d->XPPriceEdit5), "400");
    EXPECT_EQ(Text(d->XPPriceEdit7), "10.75");   // (10 x 100 + 11 x 300) / 400
    // (1100 - 1000) / 1000: the change is measured from the first bar's close.
    EXPECT_EQ(Text(d->XPPriceEdit8), "+10.00%");
    EXPECT_EQ(Text(d->XPPriceEdit9), "15.00%");  // (1120 - 970) / 1000
  }
}

TEST_F(ZoneStatTest, DayBarsOfAType5MarketMeasureFromTheFirstSettlementOtherPeriodsFromTheClose) {
  struct Case {
    uint8_t seriesType;
    int32_t settle;
    const char *change;
    const char *amplitude;
  };
  // The high is 1200 + 20 = 1220, and the low is the lowest of 1040 and 1200 - 30 = 1170, which is
  // 1040. From the close of 1000 this gives (1200 - 1000) / 1000 = 20% and (1220 - 1040) / 1000 =
  // 18%.
  const Case cases[] = {
      {7, 800, "+50.00%", "22.50%"},  // (1200 - 800) / 800, (1220 - 1040) / 800
      {8, 800, "+20.00%", "18.00%"},  // weekly bars: from the close
      {7, 0, "+20.00%", "18.00%"},    // no settlement
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.seriesType);
    std::vector<KLineRecord> two = {Bar(Day(4), 1000), Bar(Day(5), 1200)};
    two[0].settle = c.settle;
    two[0].low = 1040;
    TZoneStatDlg *d = Open(two, Day(4), Day(5), H(2, 0), c.seriesType);
    EXPECT_EQ(Text(d->XPPriceEdit8), c.change);
    EXPECT_EQ(Text(d->XPPriceEdit9), c.amplitude);
  }
}

TEST_F(ZoneStatTest, AnUnchangedCloseShowsPlusZeroAndAZeroBaseShowsZeroes) {
  std::vector<KLineRecord> two = {Bar(Day(4), 1000), Bar(Day(5), 1000)};
  TZoneStatDlg *d = Open(two, Day(4), Day(5));
  EXPECT_EQ(Text(d->XPPriceEdit8), "+0.00%");
  // With a base close of 0, both percentages fall back to zero instead of dividing.
  two[0].close = 0;
  two[1].volume = two[0].volume = 0;
  d = Open(two, Day(4), Day(5));
  EXPECT_EQ(Text(d->XPPriceEdit8), "+0.00%");
  EXPECT_EQ(Text(d->XPPriceEdit9), "0.00%");
  EXPECT_EQ(Text(d->XPPriceEdit7), "");  // no volume: no average
}

TEST_F(ZoneStatTest, TurnoverShowsOnlyForMarketsWithFinanceRecords) {
  TMarketData *shares = GetMarketData(0);
  ASSERT_NE(shares->finance, nullptr);
  ASSERT_EQ(GetMarketData(1)->finance, nullptr);
  // finance[1] belongs to the instrument H(0, 1). The turnover is the zone's volume of 200 over
  // 1000 float shares.
  shares->finance[1].floatShares = 1000;
  std::vector<KLineRecord> two = {Bar(Day(4), 1000), Bar(Day(5), 1000)};
  TZoneStatDlg *d = Open(two, Day(4), Day(5), H(0, 1));
  EXPECT_TRUE(d->Label12->Visible);
  EXPECT_EQ(Text(d->XPPriceEdit10), "0.20%");  // 200 / 1000, no further factor
  // With zero float shares the field is left empty.
  shares->finance[1].floatShares = 0;
  d = Open(two, Day(4), Day(5), H(0, 1));
  EXPECT_EQ(Text(d->XPPriceEdit10), "");
  // A futures market has no finance records, so the turnover row is hidden.
  d = Open(two, Day(4), Day(5), H(1, 1));
  EXPECT_FALSE(d->Label12->Visible);
  EXPECT_FALSE(d->XPPriceEdit10->Visible);
}

// ------------------------------------------------------------------ the spin buttons

TEST_F(ZoneStatTest, TheSpinButtonsMoveTheEndsWithinTheBarsAndKeepTheZoneTwoBarsLong) {
  std::vector<KLineRecord> days;
  for (uint32_t d : {4u, 5u, 6u, 7u, 8u}) days.push_back(Bar(Day(d), 1000));
  // Bars 4 to 8 May have indices 0 to 4, and the zone 5 to 6 May covers bars 1 and 2.
  TZoneStatDlg *d = Open(days, Day(5), Day(6));
  ASSERT_EQ(Caption(d->Label14), "共2个");
  struct Step {
    TXPUpDown *spin;
    bool up;
    int32_t first;
    int32_t last;
  };
  // The start cannot pass the end minus one and stops at bar 0; the end cannot pass bar 4. Each
  // step moves an end by one bar, and the control snaps back to position 0.
  const Step steps[] = {
      {d->XPUpDown1, true, 1, 2},   // two bars long: the start stays
      {d->XPUpDown2, false, 1, 2},  // and the end too
      {d->XPUpDown1, false, 0, 2},
      {d->XPUpDown1, false, 0, 2},  // bar 0 is the first
      {d->XPUpDown2, true, 0, 3},
      {d->XPUpDown2, true, 0, 4},
      {d->XPUpDown2, true, 0, 4},   // the last bar
      {d->XPUpDown1, true, 1, 4},
  };
  for (const Step &s : steps) {
    s.spin->Step(s.up);
    EXPECT_EQ(d->FirstBar(), s.first);
    EXPECT_EQ(d->LastBar(), s.last);
    EXPECT_EQ(s.spin->Position, 0);
  }
  EXPECT_EQ(Caption(d->Label14), "共4个");
  EXPECT_EQ(Text(d->XPEdit1), "2015-05-05");
  // The end has moved to bar 4, 8 May, and the chart is told its stamp.
  EXPECT_EQ(chart->ZoneEnd, Day(8).value);
}

TEST_F(ZoneStatTest, WithoutBarsInTheZoneOnlyTheEndsUpButtonActs) {
  // No bar falls between 5 and 6 May, so the zone starts empty.
  TZoneStatDlg *d = Open({Bar(Day(4), 1000), Bar(Day(8), 1000)}, Day(5), Day(6));
  ASSERT_EQ(d->FirstBar(), -1);
  // With no bars in the zone, both directions of the start button and the end's down button change
  // nothing.
  d->XPUpDown1ChangingEx(true);
  d->XPUpDown1ChangingEx(false);
  d->XPUpDown2ChangingEx(false);
  EXPECT_EQ(d->FirstBar(), -1);
  EXPECT_EQ(Caption(d->Label14), "共0个");
  // Only the end's up button acts; it moves the end to bar 0, which lies before the start.
  d->XPUpDown2ChangingEx(true);
  // The end moved to bar 0, before the start: still nothing.
  EXPECT_EQ(Text(d->XPEdit2), "2015-05-04");
  EXPECT_EQ(Caption(d->Label14), "共0个");
}

// ------------------------------------------------------------------ the chart

COLORREF CanvasPixel(const TTechForm *chart, int x, int y) {
  BYTE r = 0, g = 0, b = 0;
  chart->Canvas.GetPixel(x, y, &r, &g, &b);
  return RGB(r, g, b);
}

// The expected colour is one third of `over` and two thirds of `under`, within 1 per channel. For
// example, 0 under 255 gives 255 · 85 / 255 = 85.
bool NearBlend(COLORREF under, COLORREF got, COLORREF over) {
  const auto mix = [](int u, int o) { return (o * 85 + u * 170) / 255; };
  return std::abs(GetRValue(got) - mix(GetRValue(under), GetRValue(over))) <= 1 &&
         std::abs(GetGValue(got) - mix(GetGValue(under), GetGValue(over))) <= 1 &&
         std::abs(GetBValue(got) - mix(GetBValue(under), GetBValue(over))) <= 1;
}

TEST_F(ZoneStatTest, TheChartIsShadedWhileTheDialogShowsAndOnlyOneDialogOpens) {
  // Bars from the chart's agent through a report, as they arrive.
  CDataAgent *agent = GetDataAgent(chart->SeriesAgent);
  ASSERT_NE(agent, nullptr);
  std::vector<KLineRecord> days;
  PackedMinuteStamp day = PackedMinuteStamp::Make(2015, 3, 2);
  // 40 day bars starting 2 March 2015, with closes rising by 10 from 1000.
  for (int i = 0; i < 40; ++i, day.NextDay()) days.push_back(Bar(day, 1000 + 10 * i));
  MemFree(agent->records);
  agent->records = MemAlloc(days.size() * sizeof(KLineRecord));
  std::memcpy(agent->records, days.data(), days.size() * sizeof(KLineRecord));
  agent->recordSize = sizeof(KLineRecord);
  agent->recordCount = static_cast<int32_t>(days.size());
  // The report message makes the chart load the new records, as live data would.
  SendMessageA(chart->Handle, kMsgSeriesAgent, 100, chart->SeriesAgent);
  // The bars alone: an antialiased line drawn over the shade blends with it.
  delete chart->PaneIndex[0]->next;
  chart->PaneIndex[0]->next = nullptr;
  chart->ZoomLevel = 24;
  // With the first visible bar at 10, the menu's zone runs from bar 10 to the last bar: 30 bars
  // out of 40.
  chart->FirstBar = 10;
  chart->PaintTechChart();
  const RECT &p = chart->PaneRect[0];
  const int x1 = chart->BarCentreX(10);
  const int x2 = chart->BarCentreX(static_cast<int>(chart->TimeAxisCount) - 1);
  const int right = std::min(x2, static_cast<int>(p.right) - 1);
  // The sampled rectangle lies inside the pane, from the first zone bar's centre to the last, so
  // every sample is inside the shaded zone.
  const RECT shade{std::max(chart->PlotLeft(p), x1) + 1, p.top + 26, right, p.bottom - 15};
  // The unshaded pixels, saved for comparison both while the dialog shows and after it closes.
  std::vector<COLORREF> before;
  for (int y = shade.top; y < shade.bottom; ++y)
    for (int x = shade.left; x < shade.right; ++x) before.push_back(CanvasPixel(chart, x, y));

  // The action runs inside the dialog's modal loop, posted to the chart's window.
  dialogtest::LaterActions later(WM_APP + 72);
  int inside = 0;
  later.Post(chart->Handle, [&] {
    ++inside;
    ASSERT_NE(ActiveZoneStatDlg, nullptr);
    EXPECT_TRUE(ModalDialogOpen);
    EXPECT_TRUE(KeyRouterPaused);
    EXPECT_EQ(chart->ZoneStart, chart->TimeAxis[10]);
    EXPECT_EQ(chart->ZoneEnd, chart->TimeAxis[chart->TimeAxisCount - 1]);
    EXPECT_EQ(Caption(ActiveZoneStatDlg->Label14), "共30个");
    // The zone is shaded over the pane's background, under the bars: a
    // pixel of the background is blended, one of a bar is blended or left
    // as the bar drawn over the shade.
    const COLORREF background = static_cast<COLORREF>(ColorTable[0]);
    int wrong = 0;
    int blended = 0;
    size_t i = 0;
    for (int y = shade.top; y < shade.bottom; ++y) {
      for (int x = shade.left; x < shade.right; ++x, ++i) {
        const COLORREF now = CanvasPixel(chart, x, y);
        const bool blend = NearBlend(before[i], now, RGB(255, 255, 0));
        blended += blend ? 1 : 0;
        // A background pixel must be blended. Any other pixel that is not blended must be
        // unchanged, which is the case for a bar drawn over the shade.
        if (!blend && (before[i] == background || now != before[i])) ++wrong;
      }
    }
    EXPECT_EQ(wrong, 0);
    // More than nine in ten sampled pixels must show the blend.
    EXPECT_GT(blended, static_cast<int>(before.size()) * 9 / 10);
    // A second request while one is open does nothing.
    TZoneStatDlg *open = ActiveZoneStatDlg;
    // While ActiveZoneStatDlg is set, the menu handler opens no second dialog.
    chart->NZoneStatClick(chart->NZoneStat);
    EXPECT_EQ(ActiveZoneStatDlg, open);
    ActiveZoneStatDlg->ModalResult = mrCancel;
  });
  // Runs modally until the posted action sets mrCancel.
  chart->NZoneStatClick(chart->NZoneStat);
  later.Stop();
  EXPECT_EQ(inside, 1);
  EXPECT_EQ(ActiveZoneStatDlg, nullptr);
  EXPECT_FALSE(ModalDialogOpen);
  EXPECT_FALSE(KeyRouterPaused);
  // Closing the dialog clears the zone stamps, and the repaint leaves every sampled pixel as it
  // was before.
  EXPECT_EQ(chart->ZoneStart, 0u);
  EXPECT_EQ(chart->ZoneEnd, 0u);
  size_t i = 0;
  int changed = 0;
  for (int y = shade.top; y < shade.bottom; ++y)
    for (int x = shade.left; x < shade.right; ++x) changed += CanvasPixel(chart, x, y) != before[i++] ? 1 : 0;
  EXPECT_EQ(changed, 0);
}

}  // namespace zonestattest
