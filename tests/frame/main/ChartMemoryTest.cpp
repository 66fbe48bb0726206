// What the user set on a chart survives the page: a chart set up, its page
// saved in place and opened again shows the same (period, panes with their
// indicators and parameters, shares, overlays or arbitrage, side panel;
// the intraday chart's panes, side panel, mode and page), and a pane
// switched K线 → 分时 → K线 through the page's commands comes back with its
// overlays and parameters.
#include <cmath>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "chart/Overlappedstock/Arbitrage.h"
#include "chart/Overlappedstock/Overlappedstock.h"
#include "chart/Techfm/Techfm.h"
#include "core/base/WindowMessages.h"
#include "formula/compiler/ZkIndex.h"
#include "formula/store/ZkIndexManager.h"
#include "tests/frame/main/FrameTestSupport.h"
#include "tests/support/ScriptedChartDialogs.h"
#include "trend/Dynform/Dynform.h"
#include "views/base/NewPaneData.h"
#include "views/pagefile/PagePaths.h"
#include "views/records/RecordNames.h"

namespace chartmemorytest {

using recordstest::kSH;
using recordstest::kSHFE;

// MACD's parameters in the test store: SHORT 12, LONG 26, MID 9.
struct StoreParam {
  const char *name;
  double min, max, value;
};
// TypeParams fills reply texts in this order, so {"5", "30", "7"} sets SHORT 5, LONG 30 and MID 7.
constexpr StoreParam kMacdParams[] = {{"SHORT", 2, 200, 12}, {"LONG", 2, 200, 26}, {"MID", 2, 200, 9}};

std::vector<STKPTR> OverlayStocks(const COverlappedStock *head) {
  std::vector<STKPTR> out;
  // Walks the Next chain from the head; a null head gives an empty list.
  for (const COverlappedStock *o = head; o != nullptr; o = o->Next) out.push_back(o->Stock);
  return out;
}

std::vector<double> ParamValues(const CZkIndex *index) {
  std::vector<double> out;
  // A null index gives no values; otherwise paramCount values in store order.
  for (uint32_t k = 0; index != nullptr && k < index->paramCount; ++k) out.push_back(index->params[k].value);
  return out;
}

// strnlen stops at size, so a name filling its whole field without a NUL, such as 16 letters in a
// 16-byte field, is read to its end and no further.
std::string Name(const char *text, size_t size) { return std::string(text, strnlen(text, size)); }

std::vector<std::string> ChainAfterMain(const TTechForm &chart) {
  std::vector<std::string> out;
  // Starts after PaneIndex[0], so the main indicator itself is left out; with no main pane the
  // list is empty.
  for (const CZkIndex *i = chart.PaneIndex[0] != nullptr ? chart.PaneIndex[0]->next : nullptr; i != nullptr; i = i->next)
    out.push_back(Name(i->name, sizeof i->name));
  return out;
}

class ChartMemory : public frametest::FrameTest {
 protected:
  void SetUp() override {
    FrameTest::SetUp();
    RegisterTechFormView();
    RegisterTrendFormView();
    dialogs = std::make_unique<ScriptedChartDialogs>();
    // The store's MACD gets its three parameters before any chart is built, so a chart's MACD pane
    // loads with them.
    CZkIndex *macd = GetZkIndexManager().FindIndex("MACD");
    ASSERT_NE(macd, nullptr);
    for (const StoreParam &p : kMacdParams) {
      CZkIndexParam param{};
      std::strncpy(param.name, p.name, sizeof param.name - 1);
      param.min = p.min;
      param.max = p.max;
      param.defaultValue = p.value;
      param.value = p.value;
      ASSERT_TRUE(macd->AddParam(param));
    }
    // EXPMA must exist in the store for the case that chains it onto the main pane.
    AddIndicators({{"EXPMA", 1}});
  }
  void TearDown() override {
    // The scripted dialogs are dropped before the frame they answer for.
    dialogs.reset();
    FrameTest::TearDown();
  }

 public:
  // A view of the kind in the page's one pane, in place of what it shows.
  TMultiViewChild *Show(uint16_t kind, STKPTR instrument = STKPTR(kSHFE, 1)) {
    VIEW_ATTR_15 attr = AttrOf(kind, instrument);
    // Only the K-line gets period 8, so the first case's SetPeriod(5) is a real change that must
    // survive the reopening.
    if (kind == kViewKLine) attr.Period = 8;
    // Builds in the active pane's node, so the new view takes the place of what the pane showed.
    TMultiViewChild *made = page->CreatePaneView(page->ActivePane->Node, attr, false, 1, false);
    made->Activate();
    Pump();
    return made;
  }
  // The page saved in place as a user page and opened again: its first view.
  TMultiViewChild *SaveAndReopen() {
    // User page 7 must be saved at the relative path "ZenkUser/zkpage7.ppg", which the next check
    // looks for in the test tree.
    const std::string path = UserPagePath(7);
    page->PageName = path;
    page->SavePage(2);
    EXPECT_TRUE(tree.Exists("ZenkUser/zkpage7.ppg"));
    // The page is reloaded from the file just written, so every view is built anew from its saved
    // record.
    page->LoadPageFile(path.c_str());
    Pump();
    // The first view, or null if the reloaded page has none, which the callers assert against.
    return page->ViewCount() > 0 ? page->ViewAt(0) : nullptr;
  }
  // 指标参数 on the chart's pane with the values typed in order.
  void TypeParams(TTechForm &chart, int pane, std::vector<const char *> texts) {
    // Clearing every pane's mark first makes N3Click act on the chosen pane only.
    for (CZkIndex *index : chart.PaneIndex)
      if (index != nullptr) index->selected = 0;
    chart.PaneIndex[pane]->selected = 1;
    // texts is captured by value, since the answer runs during N3Click after the vector argument
    // would otherwise be needed.
    dialogs->indexParams = [texts](const CZkIndex &, int, ChartParamAnswer &reply) {
      for (size_t i = 0; i < texts.size(); ++i) reply.texts[i] = texts[i];
      return true;
    };
    chart.N3Click(nullptr);
    // The mark is cleared afterwards, so a later TypeParams or save sees no pane left selected.
    chart.PaneIndex[pane]->selected = 0;
  }
  void Command(UINT message, TMultiViewChild *view) {
    // Posted with the view in lParam and then pumped, so the page has handled the command before
    // Command returns.
    PostMessageA(page->Handle, message, 0, reinterpret_cast<LPARAM>(view));
    Pump();
  }

  std::unique_ptr<ScriptedChartDialogs> dialogs;
};

// One row: the view's kind, what the user does to it, and what the view
// opened again from the saved page shows, with the record it was built from.
struct RoundTrip {
  const char *what;
  uint16_t kind;
  // Sets the view up while it is still the one first shown.
  std::function<void(ChartMemory &, TMultiViewChild &)> set;
  // Checks the reopened view together with its own record, so both the chart's state and what it
  // saved can be compared.
  std::function<void(TMultiViewChild &, const MVCDATA_16 &)> check;
};

TEST_F(ChartMemory, AChartSavedWithItsPageComesBackAsTheUserLeftIt) {
  const RoundTrip cases[] = {
      {"K-line: period, two overlays in absolute coordinates, MACD parameters, shares, side panel hidden",
       kViewKLine,
       [](ChartMemory &t, TMultiViewChild &view) {
         auto &chart = dynamic_cast<TTechForm &>(view);
         // Period 5 differs from the period 8 Show started with.
         chart.SetPeriod(5);
         // With false as the second argument the overlays are in absolute coordinates, as the
         // check below expects Relative to be 0.
         chart.AddOverlay(STKPTR(kSHFE, 0), false, false);
         chart.AddOverlay(STKPTR(kSH, 1), false, false);
         t.TypeParams(chart, 2, {"5", "30", "7"});
         // Shares of 0.5, 0.2 and 0.3 add up to 1 over the three panes.
         chart.PaneShares[0] = 0.5;
         chart.PaneShares[1] = 0.2;
         chart.PaneShares[2] = 0.3;
         // N5Click hides the side panel and clears N5, both checked after reopening.
         chart.N5Click(nullptr);
       },
       [](TMultiViewChild &view, const MVCDATA_16 &data) {
         auto &chart = dynamic_cast<TTechForm &>(view);
         EXPECT_EQ(chart.Attr.Period, 5);
         EXPECT_EQ(OverlayStocks(chart.Overlays), (std::vector<STKPTR>{STKPTR(kSHFE, 0), STKPTR(kSH, 1)}));
         ASSERT_NE(chart.Overlays, nullptr);
         EXPECT_EQ(chart.Overlays->Relative, 0) << "absolute coordinates";
         ASSERT_EQ(chart.PaneCount(), 3);
         EXPECT_EQ(Name(chart.Attr.PaneIndicators[2], 16), "MACD");
         EXPECT_EQ(ParamValues(chart.PaneIndex[2]), (std::vector<double>{5, 30, 7}));
         // The parameters must be in the saved record as well as in the rebuilt indicator.
         EXPECT_EQ(std::vector<double>(data.PaneParams[2], data.PaneParams[2] + 3), (std::vector<double>{5, 30, 7}));
         EXPECT_NEAR(chart.PaneShares[0], 0.5, 1e-6);
         EXPECT_NEAR(chart.PaneShares[1], 0.2, 1e-6);
         EXPECT_NEAR(chart.PaneShares[2], 0.3, 1e-6);
         EXPECT_FALSE(chart.Panel1->Visible);
         EXPECT_FALSE(chart.N5->Checked);
         // Slot 1 holds the second overlay, the SH instrument.
         EXPECT_EQ(Name(data.OverlayTexts[1], 32), "SH 600000");
       }},
      {"K-line: an arbitrage chart of kind 1 on the high price",
       kViewKLine,
       [](ChartMemory &, TMultiViewChild &view) {
         // Price field 1 with a difference arbitrage; the check expects both to come back on the
         // single overlay.
         dynamic_cast<TTechForm &>(view).SetArbitrage(STKPTR(kSHFE, 0), 1, kArbitrageDifference, false);
       },
       [](TMultiViewChild &view, const MVCDATA_16 &data) {
         auto &chart = dynamic_cast<TTechForm &>(view);
         ASSERT_TRUE(chart.IsArbitrage());
         EXPECT_EQ(chart.Overlays->Stock, STKPTR(kSHFE, 0));
         EXPECT_EQ(chart.Overlays->Relative, kArbitrageDifference);
         EXPECT_EQ(chart.Overlays->PriceField, 1);
         EXPECT_EQ(data.OverlayNoIndicator, 1);
         // An arbitrage stores one instrument, so slot 1 stays empty.
         EXPECT_EQ(data.OverlayInstruments[1], kNoOverlay);
       }},
      {"K-line: main-chart indicators chained on K, reference lines of the main pane",
       kViewKLine,
       [](ChartMemory &, TMultiViewChild &view) {
         auto &chart = dynamic_cast<TTechForm &>(view);
         // false chains each indicator onto the main pane rather than replacing it, giving OVL
         // then EXPMA after K.
         chart.ApplyIndex("OVL", false);
         chart.ApplyIndex("EXPMA", false);
         chart.PaneIndex[0]->AddRefLine(3500.5, 1);
         chart.PaneIndex[0]->AddRefLine(3600, 0);
       },
       [](TMultiViewChild &view, const MVCDATA_16 &data) {
         auto &chart = dynamic_cast<TTechForm &>(view);
         EXPECT_EQ(ChainAfterMain(chart), (std::vector<std::string>{"OVL", "EXPMA"}));
         EXPECT_EQ(Name(data.OverlayIndicators[1], 16), "EXPMA");
         // The chain holds two indicators, so slot 2 stays empty.
         EXPECT_EQ(data.OverlayIndicators[2][0], '\0');
         EXPECT_EQ(data.RefLines[0][0].Value, 3500.5);
         EXPECT_EQ(data.RefLines[0][0].Attribute, 1);
         EXPECT_EQ(data.RefLines[0][1].Value, 3600);
         // Only two reference lines were added, so the third slot holds no value.
         EXPECT_TRUE(IsNoValue(data.RefLines[0][2].Value));
       }},
      {"K-line: a maximised sub pane keeps the shares it returns to",
       kViewKLine,
       [](ChartMemory &, TMultiViewChild &view) {
         auto &chart = dynamic_cast<TTechForm &>(view);
         // The shares before maximising go to the alternate set; the live set has pane 1 shrunk to
         // 0 and pane 2 at 0.4.
         const double before[] = {0.6, 0.25, 0.15};
         const double maximised[] = {0.6, 0.0, 0.4};
         for (int i = 0; i < 3; ++i) {
           chart.PaneSharesAlt[i] = before[i];
           chart.PaneShares[i] = maximised[i];
         }
         // With AltLayout on, the saved page must hold the layout the panes return to, so the
         // reopened chart shows the earlier shares and no longer the maximised one.
         chart.AltLayout = true;
       },
       [](TMultiViewChild &view, const MVCDATA_16 &) {
         auto &chart = dynamic_cast<TTechForm &>(view);
         EXPECT_FALSE(chart.AltLayout);
         EXPECT_NEAR(chart.PaneShares[0], 0.6, 1e-6);
         EXPECT_NEAR(chart.PaneShares[1], 0.25, 1e-6);
         EXPECT_NEAR(chart.PaneShares[2], 0.15, 1e-6);
       }},
      {"intraday: one pane, side panel hidden",
       kViewTrend,
       [](ChartMemory &, TMultiViewChild &view) {
         auto &trend = dynamic_cast<TRendForm &>(view);
         // N7Click sets one pane, so the check expects PaneCount 1 and pane 0 taking the whole
         // ratio of 1.0.
         trend.N7Click(trend.N7);
         trend.N5Click(nullptr);
       },
       [](TMultiViewChild &view, const MVCDATA_16 &data) {
         auto &trend = dynamic_cast<TRendForm &>(view);
         EXPECT_EQ(trend.Attr.PaneCount, 1);
         EXPECT_TRUE(trend.N7->Checked);
         EXPECT_EQ(trend.PaneRatio[0], 1.0);
         EXPECT_FALSE(trend.Panel1->Visible);
         EXPECT_EQ(data.TrendPaneCount, 1);
       }},
      {"intraday: the side panel on in a pane too narrow to show it",
       kViewTrend,
       [](ChartMemory &, TMultiViewChild &view) {
         auto &trend = dynamic_cast<TRendForm &>(view);
         // At 200 pixels wide, the resize hides the side panel although N5 stays checked.
         trend.SetBounds(trend.Left, trend.Top, 200, trend.Height);
         trend.TDrawView::FormResize(nullptr);
         ASSERT_FALSE(trend.Panel1->Visible);
         ASSERT_TRUE(trend.N5->Checked);
       },
       [](TMultiViewChild &view, const MVCDATA_16 &data) {
         auto &trend = dynamic_cast<TRendForm &>(view);
         // The record keeps N5's mark, not whether the narrow pane could show the panel.
         EXPECT_EQ(data.InfoVisible, 1) << "the user's choice, not the narrow pane's";
         EXPECT_TRUE(trend.N5->Checked);
       }},
      {"intraday: tick mode with the tick-detail page",
       kViewTrend,
       [](ChartMemory &, TMultiViewChild &view) {
         auto &trend = dynamic_cast<TRendForm &>(view);
         // N16Click turns tick mode on; SwitchSidePage(28) shows the page the check looks for as
         // Panel2.
         trend.N16Click(nullptr);
         trend.SwitchSidePage(28);
       },
       [](TMultiViewChild &view, const MVCDATA_16 &) {
         auto &trend = dynamic_cast<TRendForm &>(view);
         EXPECT_TRUE(trend.Panel2->Visible) << "the tick-detail page";
         // Either tick flag counts, since the mode may still be due rather than on.
         EXPECT_NE(trend.Attr.ModeFlags & (kTrendTickMode | kTrendTickModeDue), 0) << "tick mode";
         EXPECT_TRUE(trend.Panel1->Visible) << "the side panel as it was";
       }},
  };
  for (const RoundTrip &c : cases) {
    SCOPED_TRACE(c.what);
    // Each case in a pane whose record is new: the pane's record keeps the
    // charts it showed before.
    std::unique_ptr<MVCDATA_16> fresh(NewPaneData());
    *page->ActivePane->Data = *fresh;
    TMultiViewChild *view = Show(c.kind);
    ASSERT_NE(view, nullptr);
    ASSERT_EQ(view->Attr.Kind, c.kind);
    // The setup runs before saving; the check below sees only what came back through the page
    // file.
    c.set(*this, *view);
    TMultiViewChild *again = SaveAndReopen();
    ASSERT_NE(again, nullptr);
    ASSERT_EQ(again->Attr.Kind, c.kind);
    c.check(*again, *again->Data);
    // The reopened chart is replaced before the next case builds its own.
    Show(kViewQuoteTable);
  }
}

TEST_F(ChartMemory, AKLineSwitchedToTheIntradayChartAndBackKeepsItsOverlaysAndParameters) {
  auto *chart = dynamic_cast<TTechForm *>(Show(kViewKLine));
  ASSERT_NE(chart, nullptr);
  // Both overlays are added with true as the second argument, unlike the false of the saving
  // cases.
  chart->AddOverlay(STKPTR(kSHFE, 0), true, false);
  chart->AddOverlay(STKPTR(kSH, 1), true, false);
  // The parameters 6, 20 and 5 differ from the store's 12, 26 and 9, so a rebuild from the store
  // would show.
  TypeParams(*chart, 2, {"6", "20", "5"});
  chart->N5Click(nullptr);

  // The page's command turns the pane into the intraday chart; ActivePane is then the new view.
  Command(kMsgPaneMinuteChart, chart);
  TMultiViewChild *trend = page->ActivePane;
  ASSERT_EQ(trend->Attr.Kind, kViewTrend);
  EXPECT_FALSE(dynamic_cast<TRendForm *>(trend)->Panel1->Visible) << "the pane's side panel stays hidden";
  // Switching back builds a new TTechForm, which must take its overlays, parameters and panel
  // state from the pane's record.
  Command(kMsgPaneKLineChart, trend);

  auto *back = dynamic_cast<TTechForm *>(page->ActivePane);
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(OverlayStocks(back->Overlays), (std::vector<STKPTR>{STKPTR(kSHFE, 0), STKPTR(kSH, 1)}));
  ASSERT_EQ(back->PaneCount(), 3);
  EXPECT_EQ(ParamValues(back->PaneIndex[2]), (std::vector<double>{6, 20, 5}));
  // The parameters are in the record as well, not only in the rebuilt indicator.
  EXPECT_EQ(std::vector<double>(back->Data->PaneParams[2], back->Data->PaneParams[2] + 3),
            (std::vector<double>{6, 20, 5}));
  EXPECT_FALSE(back->Panel1->Visible);
  // The overlays' indicators follow the main pane's.
  for (const COverlappedStock *o = back->Overlays; o != nullptr; o = o->Next) {
    // Each overlay carries an indicator named as the main pane's first indicator.
    ASSERT_NE(o->Index, nullptr);
    EXPECT_EQ(Name(o->Index->name, sizeof o->Index->name), Name(back->Attr.PaneIndicators[0], 16));
  }
}

}  // namespace chartmemorytest
