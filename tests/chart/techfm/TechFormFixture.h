// K-line charts on a test page over the standard test markets (market 0
// "SH" shares, market 1 "SHFE" futures; tests/market/store/StoreTree.h),
// with the formula store filled from the run tree's seed texts, a distinct
// colour scheme and a recording main window as their host.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "chart/Techfm/Techfm.h"
#include "core/env/ColorFont.h"
#include "formula/compiler/ZkIndex.h"
#include "formula/functions/BuiltinTable.h"
#include "formula/store/ZkIndexManager.h"
#include "market/series/DataAgent.h"
#include "platform/user/Message.h"
#include "tests/market/store/StoreTree.h"
#include "tests/views/support/RecordingMainFrame.h"
#include "tests/views/support/TestPage.h"
#include "tools/formulastore/FormulaSeeds.h"
#include "views/page/ViewFactory.h"
#include "views/records/DefaultViewAttr.h"
#include "views/records/ViewKinds.h"

namespace techfmtest {

// The main window's stand-in, counting the chart tooltip's hides as well.
class HostFrame : public viewtest::RecordingMainFrame {
 public:
  void HideChartToolTip() override { ++tooltipHides; }
  void ShowChartToolTip(POINT point, const char *text) override { tips.push_back({point, text}); }
  int tooltipHides = 0;
  struct Tip {
    POINT point;
    std::string text;
  };
  std::vector<Tip> tips;
};

// Colour k of the scheme (COLOR(k + 1)): every entry distinct, none black
// or white.
inline COLORREF Scheme(int k) { return RGB(20 + k * 3, 210 - k * 2, 40 + k); }

// Active agents of the pool.
inline int ActiveAgents() {
  int active = 0;
  for (int32_t i = 0; i < GetDataAgentCount(); ++i) {
    const CDataAgent *agent = GetDataAgent(i);
    if (agent != nullptr && agent->IsActive()) ++active;
  }
  return active;
}

// The indicators of a chain, head first, by name.
inline std::vector<std::string> ChainNames(const CZkIndex *head) {
  std::vector<std::string> names;
  for (const CZkIndex *index = head; index != nullptr; index = index->next)
    names.emplace_back(index->name, strnlen(index->name, sizeof index->name));
  return names;
}

inline void SetName(char (&name)[kIndicatorNameSize], const char *text) {
  std::memset(name, 0, sizeof name);
  std::strncpy(name, text, sizeof name - 1);
}

// The seed folder's path (the unit that defines it includes TestPaths.h).
const char *FormulaSeedFolder();

class TechFormTest : public storetest::StoreTest {
 protected:
  void SetUp() override {
    storetest::StoreTest::SetUp();
    ASSERT_TRUE(Load());
    CreateBuiltinPools();
    std::memcpy(savedColours_, ColorTable, sizeof savedColours_);
    for (int k = 0; k < kColorCount; ++k) ColorTable[k] = static_cast<int32_t>(Scheme(k));
    GetZkIndexManager().Clear();
    std::string errors;
    ASSERT_TRUE(LoadSeedFolder(FormulaSeedFolder(), GetZkIndexManager(), &errors)) << errors;
    host = std::make_unique<HostFrame>();
    page = std::make_unique<viewtest::TestPage>(1000, 700);
  }
  void TearDown() override {
    page.reset();
    host.reset();
    FreeDataAgents();
    GetZkIndexManager().Clear();
    std::memcpy(ColorTable, savedColours_, sizeof savedColours_);
    storetest::StoreTest::TearDown();
  }

  static STKPTR H(int market, int index) {
    return STKPTR(static_cast<uint8_t>(market), static_cast<uint16_t>(index));
  }

  // A pane record of the chart with the given panes (count 0: none stored)
  // and no stored shares, overlays or side panel.
  static MVCDATA_16 *Record(int paneCount, std::vector<const char *> names = {}) {
    auto *data = new MVCDATA_16;
    data->PaneCount = paneCount;
    for (size_t i = 0; i < names.size() && i < kChartPanes; ++i) SetName(data->PaneIndicators[i], names[i]);
    data->InfoVisible = 0;
    return data;
  }

  // A chart of the instrument in the test page (which frees it), sized and
  // not yet shown.
  TTechForm *Make(MVCDATA_16 *data, STKPTR instrument = H(1, 1), int width = 800, int height = 600,
                  int32_t property = 0) {
    VIEW_ATTR_15 attr;
    DefaultViewAttr(kViewKLine, attr);
    attr.Instrument = instrument;
    attr.Period = 8;
    PaneViewArgs args;
    args.page = page.get();
    args.attr = &attr;
    args.data = data;
    auto *chart = new TTechForm(args);
    chart->Attr.Property = property;
    chart->SetBounds(0, 0, width, height);
    return chart;
  }

  // Closes a chart as the page does: WM_CLOSE, then delete.
  static void Close(TTechForm *chart) {
    SendMessageA(chart->Handle, WM_CLOSE, 0, 0);
    delete chart;
  }

  std::unique_ptr<HostFrame> host;
  std::unique_ptr<viewtest::TestPage> page;

 private:
  int32_t savedColours_[kColorCount];
};

}  // namespace techfmtest
