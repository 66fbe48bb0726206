// The chart's indicators: putting one on the chart by name and kind, the
// indicator list, the selected indicator and its commands, the pane count.
#include <cstring>
#include <string>
#include <vector>

#include "chart/Overlappedstock/Overlappedstock.h"
#include "chart/Techfm/ChartDialogs.h"
#include "tests/support/ScriptedChartDialogs.h"
#include "core/base/Memory.h"
#include "core/base/WindowMessages.h"
#include "core/config/Configure.h"
#include "formula/eval/ZkIndexVariable.h"
#include "formula/store/ZkIndexGroup.h"
#include "net/info/NormalClnt.h"
#include "platform/kernel/Gbk.h"
#include "platform/kernel/ThreadApi.h"
#include "platform/user/Hook.h"
#include "platform/user/Menu.h"
#include "platform/user/MessageBox.h"
#include "tests/chart/techfm/TechFormFixture.h"
#include "views/helpers/ViewFlags.h"

namespace techfmtest {
namespace {

// One message box caught by the fixture's sink: its text, caption and style flags, kept in the
// order shown so a case can check exactly which boxes a command raised.
struct Box {
  std::string text;
  std::string caption;
  UINT type;
};

// SetUp saves FeatureRights[2] and MaOnK and routes every message box to a sink that records it
// and returns boxAnswer; TearDown restores all three and drains the main window's queue, so no
// right, setting, box answer or posted message carries over into the next case.
class IndexTest : public TechFormTest {
 protected:
  void SetUp() override {
    TechFormTest::SetUp();
    savedRight_ = FeatureRights[2];
    savedMaOnK_ = MaOnK;
    // The lambda reads boxAnswer each time a box is shown, so a case can change the answer between
    // commands, as the system-formula case does with IDNO and then IDYES.
    previousSink_ = SetMessageBoxSink([this](HWND, const char *text, const char *caption, UINT type) {
      boxes.push_back({text, caption, type});
      return boxAnswer;
    });
  }
  void TearDown() override {
    SetMessageBoxSink(previousSink_);
    FeatureRights[2] = savedRight_;
    MaOnK = savedMaOnK_;
    // Draining here also frees the names carried by any formula-changed messages a case left
    // posted.
    DropPosted();
    TechFormTest::TearDown();
  }

  // An indicator of the store made from a seed under another name.
  static CZkIndex *AddToStore(const char *name, const char *from, uint32_t extraFlags = 0,
                              const char *password = "", const char *description = nullptr) {
    // Copies the seed `from` into a new indicator and renames it. It clears kIndexSystem and then
    // ORs in extraFlags, so the copy is a user indicator unless kIndexSystem is passed back, as
    // "SYSF" does. The copy goes into a new group named "test" that is registered with the
    // manager. Cases keep the returned pointer to compare identity against what the dialogs
    // receive.
    auto *index = new CZkIndex;
    EXPECT_NE(GetZkIndexManager().CopyIndex(from, index), 0) << from;
    SetName(index->name, name);
    index->flags = (index->flags & ~kIndexSystem) | extraFlags;
    std::strncpy(index->password, password, sizeof index->password - 1);
    if (description != nullptr) {
      // The field is zeroed first so the seed's longer description leaves no tail behind the new
      // one, and the last byte stays a terminator.
      std::memset(index->description, 0, sizeof index->description);
      std::strncpy(index->description, description, sizeof index->description - 1);
    }
    auto *group = new CZkIndexGroup;
    group->SetName("test");
    group->AddIndex(index);
    GetZkIndexManager().AddGroup(group);
    return index;
  }

  // Messages posted to the main window, taken off the queue; 2125's owned
  // name is freed.
  std::vector<MSG> TakePosted() {
    std::vector<MSG> taken;
    MSG msg;
    // PM_REMOVE with the main window as filter empties that window's queue and keeps the messages
    // in the order they were posted.
    while (PeekMessageA(&msg, host->MainWindow(), 0, 0, PM_REMOVE)) {
      taken.push_back(msg);
      if (msg.message == kMsgIndexFormulaChanged) {
        // The message owns a name allocated for it in wParam; the name is copied into names2125
        // before MemFree, so cases can still read it once the message is gone.
        names2125.emplace_back(reinterpret_cast<const char *>(msg.wParam));
        MemFree(reinterpret_cast<void *>(msg.wParam));
      }
    }
    return taken;
  }
  // This drains the whole queue, so every other message is dropped too; a second call straight
  // after counts 0.
  int CountPosted(UINT message) {
    int n = 0;
    for (const MSG &m : TakePosted()) n += m.message == message ? 1 : 0;
    return n;
  }
  void DropPosted() { TakePosted(); }

  static std::string PaneName(const TTechForm *chart, int pane) {
    // Pane names are 16-byte fields that need not be terminated; strnlen caps the read at 16, so a
    // full-width name such as "K" padded to 16 bytes is read without running past the field.
    return std::string(chart->Attr.PaneIndicators[pane], strnlen(chart->Attr.PaneIndicators[pane], 16));
  }

  // Boxes pile up across commands until a case clears the vector; the index of each entry is its
  // order on screen.
  std::vector<Box> boxes;
  int boxAnswer = IDOK;
  std::vector<std::string> names2125;

  // Cases assign the callbacks they need; the cancel case relies on the parameter dialog answering
  // Cancel when none is set.
  ScriptedChartDialogs dialogs;

 private:
  // Values SetUp read, written back by TearDown.
  uint8_t savedRight_ = 0;
  int32_t savedMaOnK_ = 1;
  MessageBoxSink previousSink_;
};

// ------------------------------------------------------------------ ApplyIndex

TEST_F(IndexTest, TheProtectedNamesNeedTheRightInAnyCaseOnly) {
  AddToStore("JZSP", "MACD");
  AddToStore("jzsp2", "MACD");
  struct Case {
    const char *name;
    bool right;
    bool applied;
  };
  // "jzsp" is refused in any letter case without the right, and "JzSp" applies once the right is
  // granted. "jzsp2" is a different name, so it applies without the right.
  const Case cases[] = {
      {"jzsp", false, false}, {"JZSP", false, false}, {"JzSp", true, true}, {"jzsp2", false, true},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    // 0x08 holds just the tested bit and 0xF7 holds every bit but that one, so the outcome turns
    // on that single bit.
    FeatureRights[2] = c.right ? 0x08 : 0xF7;
    boxes.clear();
    DropPosted();
    TTechForm *chart = Make(Record(1, {"K"}));
    // Dropping what Make posted leaves only ApplyIndex's messages to be counted: a sub-chart
    // indicator takes one pane to two and posts one rebuild, while a refusal keeps one pane, posts
    // none and shows one warning.
    DropPosted();
    chart->ApplyIndex(c.name, true);
    EXPECT_EQ(chart->PaneCount(), c.applied ? 2 : 1);
    EXPECT_EQ(CountPosted(kMsgRebuildSubscription), c.applied ? 1 : 0);
    ASSERT_EQ(boxes.size(), c.applied ? 0u : 1u);
    if (!c.applied) {
      EXPECT_EQ(boxes[0].text, "您没有使用此指标的权限。");
      EXPECT_EQ(boxes[0].caption, "警告");
      EXPECT_EQ(boxes[0].type & MB_ICONWARNING, static_cast<UINT>(MB_ICONWARNING));
    }
  }
}

TEST_F(IndexTest, AnUnknownNameChangesNothingAndRebuildsNothing) {
  // With MaOnK stored as 1 the candle pane starts as K followed by MA; an unknown name leaves that
  // chain, the pane count and the queue as they were, and shows no box.
  ConfigureMgr::Instance()->SetInt(5, "Parameter", "MaOnK", 1);
  TTechForm *chart = Make(Record(1, {"K"}));
  DropPosted();
  chart->ApplyIndex("NOSUCH", true);
  EXPECT_EQ(chart->PaneCount(), 1);
  EXPECT_EQ(ChainNames(chart->PaneIndex[0]), (std::vector<std::string>{"K", "MA"}));
  EXPECT_EQ(CountPosted(kMsgRebuildSubscription), 0);
  EXPECT_TRUE(boxes.empty());
}

TEST_F(IndexTest, MaOnTheCandlesIsStoredAndAddedOnce) {
  MaOnK = 0;
  // The global and the stored setting are both cleared, so the chart starts with K alone. "ma"
  // then adds MA and turns the setting back on in both places, and "MA" finds it already chained.
  // Each call still posts a rebuild, which makes two.
  ConfigureMgr::Instance()->SetInt(5, "Parameter", "MaOnK", 0);
  TTechForm *chart = Make(Record(1, {"K"}));
  ASSERT_EQ(ChainNames(chart->PaneIndex[0]), std::vector<std::string>{"K"});
  chart->ApplyIndex("ma", true);
  chart->ApplyIndex("MA", true);
  EXPECT_EQ(ChainNames(chart->PaneIndex[0]), (std::vector<std::string>{"K", "MA"}));
  EXPECT_EQ(MaOnK, 1);
  EXPECT_EQ(ConfigureMgr::Instance()->GetInt(5, "Parameter", "MaOnK", 0), 1);
  EXPECT_EQ(CountPosted(kMsgRebuildSubscription), 2);
}

TEST_F(IndexTest, BackFromBarsToCandlesBringsMaBack) {
  ConfigureMgr::Instance()->SetInt(5, "Parameter", "MaOnK", 1);
  // On a BAR main pane MA is absent even with the setting on; switching to K rechains MA because
  // the setting is 1.
  TTechForm *chart = Make(Record(1, {"BAR"}));
  ASSERT_EQ(ChainNames(chart->PaneIndex[0]), std::vector<std::string>{"BAR"});
  chart->ApplyIndex("K", true);
  EXPECT_EQ(ChainNames(chart->PaneIndex[0]), (std::vector<std::string>{"K", "MA"}));
  EXPECT_EQ(PaneName(chart, 0), "K");
  // The same main indicator again changes nothing.
  chart->ApplyIndex("k", true);
  EXPECT_EQ(ChainNames(chart->PaneIndex[0]), (std::vector<std::string>{"K", "MA"}));
}

TEST_F(IndexTest, ChangingTheMainIndicatorKeepsItsChain) {
  MaOnK = 0;
  // With MaOnK off, BOLL is chained after K. TWR then replaces only the head, so BOLL stays behind
  // it: {"TWR", "BOLL"}.
  ConfigureMgr::Instance()->SetInt(5, "Parameter", "MaOnK", 0);
  TTechForm *chart = Make(Record(1, {"K"}));
  chart->ApplyIndex("BOLL", true);
  chart->ApplyIndex("TWR", true);
  EXPECT_EQ(ChainNames(chart->PaneIndex[0]), (std::vector<std::string>{"TWR", "BOLL"}));
  EXPECT_EQ(PaneName(chart, 0), "TWR");
}

TEST_F(IndexTest, ASubChartIndicatorOnOnePaneMakesTwo) {
  TTechForm *chart = Make(Record(1, {"K"}));
  // From one pane MACD opens a second pane that takes 40% of the height and becomes the active
  // pane.
  chart->ApplyIndex("MACD", true);
  EXPECT_EQ(chart->Attr.PaneCount, 2);
  EXPECT_EQ(chart->ActivePane, 1);
  EXPECT_DOUBLE_EQ(chart->PaneShares[0], 0.6);
  EXPECT_DOUBLE_EQ(chart->PaneShares[1], 0.4);
  EXPECT_EQ(PaneName(chart, 1), "MACD");
  EXPECT_EQ(ChainNames(chart->PaneIndex[1]), std::vector<std::string>{"MACD"});
  // The panes were laid out: the main pane ends where the second begins.
  EXPECT_GT(chart->PaneRect[1].bottom, chart->PaneRect[1].top);
  EXPECT_EQ(chart->PaneRect[0].bottom, chart->PaneRect[1].top);
}

TEST_F(IndexTest, OnThreePanesTheActiveSubPaneIsReplaced) {
  TTechForm *chart = Make(Record(3, {"K", "VOL", "MACD"}));
  ASSERT_EQ(chart->ActivePane, 2);
  // Record starts three panes with the last one active; moving to pane 1 shows that KDJ replaces
  // VOL and leaves MACD on pane 2.
  chart->ActivePane = 1;
  chart->ApplyIndex("KDJ", true);
  EXPECT_EQ(chart->PaneCount(), 3);
  EXPECT_EQ(PaneName(chart, 1), "KDJ");
  EXPECT_EQ(ChainNames(chart->PaneIndex[1]), std::vector<std::string>{"KDJ"});
  EXPECT_EQ(ChainNames(chart->PaneIndex[2]), std::vector<std::string>{"MACD"});
}

TEST_F(IndexTest, AnArbitrageChartKeepsItsMainIndicatorButRebuilds) {
  TTechForm *chart = Make(Record(1, {"K"}));
  // An overlay whose Index is null is what marks the chart as arbitrage; there BAR leaves K as the
  // main indicator, yet one rebuild is still posted.
  chart->Overlays = new COverlappedStock;  // a leg without an indicator
  DropPosted();
  chart->ApplyIndex("BAR", true);
  EXPECT_EQ(PaneName(chart, 0), "K");
  EXPECT_EQ(ChainNames(chart->PaneIndex[0]).front(), "K");
  EXPECT_EQ(CountPosted(kMsgRebuildSubscription), 1);
  // The case frees its own overlay and clears the pointer before the chart goes away.
  delete chart->Overlays;
  chart->Overlays = nullptr;
}

TEST_F(IndexTest, OverlaidInstrumentsMirrorTheMainIndicator) {
  TTechForm *chart = Make(Record(1, {"K"}));
  // tail always points at the last Next link, so each new overlay is appended in order.
  COverlappedStock **tail = &chart->Overlays;
  for (int k = 0; k < 3; ++k) {
    auto *overlay = new COverlappedStock;
    overlay->Index = new CZkIndex;
    // The first three overlays start with K, and each must carry BAR after the main indicator
    // changes.
    GetZkIndexManager().CopyIndex("K", overlay->Index);
    *tail = overlay;
    tail = &overlay->Next;
  }
  chart->ApplyIndex("BAR", true);
  for (COverlappedStock *o = chart->Overlays; o != nullptr; o = o->Next)
    EXPECT_EQ(ChainNames(o->Index), std::vector<std::string>{"BAR"});
  // Eight overlays: COLOR05 .. COLOR11, then COLOR05 again.
  for (int k = 3; k < 8; ++k) {
    // Five more overlays start with empty indicators; applying K fills all eight.
    auto *overlay = new COverlappedStock;
    overlay->Index = new CZkIndex;
    *tail = overlay;
    tail = &overlay->Next;
  }
  chart->ApplyIndex("K", true);
  int k = 0;
  for (COverlappedStock *o = chart->Overlays; o != nullptr; o = o->Next, ++k) {
    int outputs = 0;
    for (const CZkIndexVariable *v = o->Index->variables; v != nullptr; v = v->next) {
      if ((v->flags & kVarOutput) == 0) continue;
      ++outputs;
      EXPECT_NE(v->flags & kVarHasColor, 0u) << k;
      // The colour comes from ColorTable[4 + k % 7]: overlay 0 takes entry 4, overlay 6 takes
      // entry 10, and overlay 7 wraps back to entry 4.
      EXPECT_EQ(v->colour, static_cast<uint32_t>(ColorTable[4 + k % 7])) << k;
    }
    EXPECT_GT(outputs, 0) << k;
  }
  EXPECT_EQ(k, 8);
  delete chart->Overlays;
  chart->Overlays = nullptr;
}

// ------------------------------------------------------------------ the indicator list

TEST_F(IndexTest, TheIndicatorListFollowsTheLastSeparatorOnce) {
  // 27 GBK characters after the field: the 111-byte cut falls inside the
  // last one, which must go whole.
  std::string description;
  // Sixty two-byte characters make a 120-byte description, longer than the space the item caption
  // leaves for it.
  for (int i = 0; i < 60; ++i) description += "中";
  AddToStore("LONGDESC", "MACD", 0, "", description.c_str());
  TTechForm *chart = Make(Record(1, {"K"}));
  chart->FillIndexMenu();
  // Filling twice must not duplicate anything: after N15 there is exactly one submenu for each
  // group in the manager's list.
  chart->FillIndexMenu();
  TMenuItem *menu = chart->Nanaly;
  const int after = menu->IndexOf(chart->N15) + 1;
  int groups = 0;
  for (const CZkIndexGroup *g = GetZkIndexManager().groups; g != nullptr; g = g->next) ++groups;
  ASSERT_EQ(menu->Count - after, groups);
  TMenuItem *last = menu->Items[menu->Count - 1];
  // The "test" group registered by AddToStore is the last one in the list, so it is the last
  // submenu.
  EXPECT_EQ(static_cast<std::string>(last->Caption), "test");
  ASSERT_EQ(last->Count, 1);
  const std::string caption = last->Items[0]->Caption;
  EXPECT_EQ(caption.substr(0, 16), "LONGDESC        ");
  // The caption is the name padded to 16 bytes plus the cut description. 111 bytes minus 16 leaves
  // 95; 47 characters fill 94 bytes, and the half of the 48th that would fit is dropped, giving
  // 110.
  EXPECT_EQ(caption.size(), 110u);  // 16 + 47 whole characters
  // Asking for the caption's full length and getting it back means it ends on a character
  // boundary.
  EXPECT_EQ(GbkCutLength(caption, caption.size()), caption.size());
  // The first group's first item applies its indicator.
  TMenuItem *first = menu->Items[after];
  ASSERT_GT(first->Count, 0);
  const std::string firstCaption = first->Items[0]->Caption;
  EXPECT_EQ(firstCaption.substr(0, 16), "K               ");
}

TEST_F(IndexTest, AListItemAppliesTheNameOfItsCaption) {
  TTechForm *chart = Make(Record(1, {"K"}));
  chart->FillIndexMenu();
  TMenuItem *menu = chart->Nanaly;
  TMenuItem *found = nullptr;
  for (int g = menu->IndexOf(chart->N15) + 1; g < menu->Count && found == nullptr; ++g) {
    for (int i = 0; i < menu->Items[g]->Count; ++i) {
      TMenuItem *item = menu->Items[g]->Items[i];
      // The trailing space matches "RSI" padded to its 16-byte column and not a longer name that
      // only begins with RSI.
      if (static_cast<std::string>(item->Caption).rfind("RSI ", 0) == 0) found = item;
    }
  }
  ASSERT_NE(found, nullptr);
  // Clicking the item applies the name from its caption, which opens it on a new pane 1.
  found->Click();
  EXPECT_EQ(PaneName(chart, 1), "RSI");
}

// ------------------------------------------------------------------ the selected indicator

TEST_F(IndexTest, TheSelectedIndicatorIsSearchedMainChartFirst) {
  TTechForm *chart = Make(Record(3, {"K", "VOL", "MACD"}));
  bool arbitrage = true;
  // With nothing selected the result is null and arbitrage is cleared.
  EXPECT_EQ(chart->FindSelectedIndex(arbitrage), nullptr);
  EXPECT_FALSE(arbitrage);
  chart->PaneIndex[2]->selected = 1;
  EXPECT_EQ(chart->FindSelectedIndex(arbitrage), chart->PaneIndex[2]);
  chart->PaneIndex[0]->next->selected = 1;  // MA on the main chart
  // The main chain is searched before the sub-panes, and within it the head comes before MA, as
  // the next step shows.
  EXPECT_EQ(chart->FindSelectedIndex(arbitrage), chart->PaneIndex[0]->next);
  chart->PaneIndex[0]->selected = 1;
  EXPECT_EQ(chart->FindSelectedIndex(arbitrage), chart->PaneIndex[0]);
  EXPECT_FALSE(arbitrage);
  // With an overlay list the main chain is not searched.
  chart->PaneIndex[0]->selected = 0;
  auto *overlay = new COverlappedStock;
  overlay->Index = new CZkIndex;
  chart->Overlays = overlay;
  // Once overlays exist the main chain is skipped, so with the main head deselected the sub-pane's
  // selection is found.
  EXPECT_EQ(chart->FindSelectedIndex(arbitrage), chart->PaneIndex[2]);
  overlay->Index->selected = 1;
  // A selected overlay indicator yields the main pane's indicator rather than the overlay's own
  // object.
  EXPECT_EQ(chart->FindSelectedIndex(arbitrage), chart->PaneIndex[0]);
  delete overlay->Index;
  overlay->Index = nullptr;  // now an arbitrage leg
  chart->PaneIndex[0]->selected = 1;
  EXPECT_EQ(chart->FindSelectedIndex(arbitrage), chart->PaneIndex[0]);
  // With the overlay turned into an arbitrage leg, a selected main indicator is found and
  // arbitrage is reported true.
  EXPECT_TRUE(arbitrage);
  delete chart->Overlays;
  chart->Overlays = nullptr;
}

TEST_F(IndexTest, CommandsWithoutATargetSayWhy) {
  // N3Click edits parameters and F1Click edits the formula. Without a selection each one explains
  // why, and on an arbitrage chart each one refuses. Neither dialog opens, and the four boxes come
  // in that order, all with the same caption.
  TTechForm *chart = Make(Record(2, {"K", "VOL"}));
  bool asked = false;
  dialogs.indexParams = [&](const CZkIndex &, int, ChartParamAnswer &) { return asked = true; };
  dialogs.editFormula = [&](const CZkIndex &, CZkIndex &) { return asked = true; };
  chart->N3Click(nullptr);
  chart->F1Click(nullptr);
  chart->Overlays = new COverlappedStock;
  chart->PaneIndex[0]->selected = 1;
  chart->N3Click(nullptr);
  chart->F1Click(nullptr);
  delete chart->Overlays;
  chart->Overlays = nullptr;
  EXPECT_FALSE(asked);
  ASSERT_EQ(boxes.size(), 4u);
  EXPECT_EQ(boxes[0].text, "请先选中要修改参数的指标。");
  EXPECT_EQ(boxes[1].text, "请先选中要修改的指标。");
  EXPECT_EQ(boxes[2].text, "套利分析无需设置参数。");
  EXPECT_EQ(boxes[3].text, "套利分析的公式不可修改。");
  for (const Box &b : boxes) EXPECT_EQ(b.caption, "提示");
}

// ------------------------------------------------------------------ 指标参数

TEST_F(IndexTest, TypedParametersAreTakenOnlyWithinTheirLimits) {
  TTechForm *chart = Make(Record(2, {"K", "MACD"}));
  CZkIndex *macd = chart->PaneIndex[1];
  macd->selected = 1;
  // Each of the three MACD parameters is limited to 2..200.
  ASSERT_EQ(macd->paramCount, 3u);  // SHORT 2-200 12, LONG 2-200 26, MID 2-200 9
  struct Case {
    std::vector<std::string> texts;
    bool allPeriods;
    std::vector<double> values;
    int posted;  // 2126 messages
    LPARAM slot;
  };
  // Each text is read as a leading decimal number, with 0 when none is read: "2x" gives 2, "1e9"
  // gives 1, and "abc", " 12", "0x10" and "nan" give 0. A value inside its limits replaces the old
  // one and any other is dropped. One params-changed message is posted when a value changed or
  // allPeriods is set. Its lParam is 8, the period the dialog was shown, for a plain change and 0
  // for allPeriods.
  const Case cases[] = {
      {{"201", "1", "abc"}, false, {12, 26, 9}, 0, 0},    // above, below, no number (0): all dropped
      {{"12", "26", "9"}, false, {12, 26, 9}, 0, 0},      // equal: nothing
      {{"12", "26", "9"}, true, {12, 26, 9}, 1, 0},       // all periods: saved and announced anyway
      {{"200", "2x", "30"}, false, {200, 2, 30}, 1, 8},   // the limits themselves are taken
      {{"nan", "inf", "0x10"}, false, {200, 2, 30}, 0, 0},  // not decimal numbers: 0, dropped
      {{"1e9", "-5", " 12"}, false, {200, 2, 30}, 0, 0},   // 1, -5 and 0: all out of range
      {{"150.5", "+3", "9."}, false, {150.5, 3, 9}, 1, 8},
  };
  // The cases share one chart, so values carry over: the case after the limits one still expects
  // {200, 2, 30}.
  for (const Case &c : cases) {
    SCOPED_TRACE(c.texts[0]);
    int shown = 0;
    dialogs.indexParams = [&](const CZkIndex &index, int period, ChartParamAnswer &answer) {
      ++shown;
      EXPECT_EQ(&index, macd);
      EXPECT_EQ(period, 8);
      // Both modal flags are up while the dialog runs and are down again once N3Click returns.
      EXPECT_TRUE(KeyRouterPaused && ModalDialogOpen);
      for (size_t i = 0; i < c.texts.size(); ++i) answer.texts[i] = c.texts[i];
      answer.allPeriods = c.allPeriods;
      return true;
    };
    DropPosted();
    chart->N3Click(nullptr);
    EXPECT_EQ(shown, 1);
    EXPECT_FALSE(KeyRouterPaused || ModalDialogOpen);
    for (size_t i = 0; i < c.values.size(); ++i) EXPECT_DOUBLE_EQ(macd->params[i].value, c.values[i]) << i;
    const std::vector<MSG> taken = TakePosted();
    int count = 0;
    for (const MSG &m : taken) {
      if (m.message != kMsgIndexParamsChanged) continue;
      ++count;
      EXPECT_EQ(m.wParam, reinterpret_cast<WPARAM>(chart));
      EXPECT_EQ(m.lParam, c.slot);
    }
    EXPECT_EQ(count, c.posted);
  }
}

TEST_F(IndexTest, CancelledParametersChangeNothing) {
  TTechForm *chart = Make(Record(2, {"K", "MACD"}));
  chart->PaneIndex[1]->selected = 1;
  // With no callback the parameters keep their seed value of 12 and nothing is posted.
  chart->N3Click(nullptr);  // the provider answers Cancel
  EXPECT_DOUBLE_EQ(chart->PaneIndex[1]->params[0].value, 12);
  EXPECT_EQ(CountPosted(kMsgIndexParamsChanged), 0);
}

// ------------------------------------------------------------------ 修改公式

TEST_F(IndexTest, TheDisplayFormulasCannotBeEdited) {
  // These display formulas are refused with a warning naming the indicator, and the editor is
  // never opened.
  for (const char *name : {"BAR", "K", "TWR", "OX"}) {
    SCOPED_TRACE(name);
    boxes.clear();
    TTechForm *chart = Make(Record(1, {name}));
    chart->PaneIndex[0]->selected = 1;
    bool edited = false;
    dialogs.editFormula = [&](const CZkIndex &, CZkIndex &) { return edited = true; };
    chart->F1Click(nullptr);
    EXPECT_FALSE(edited);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, std::string("指标 ") + name + " 不可修改。");
    EXPECT_EQ(boxes[0].type & MB_ICONWARNING, static_cast<UINT>(MB_ICONWARNING));
  }
}

TEST_F(IndexTest, ALockedFormulaAsksUntilTheTextMatchesIgnoringCase) {
  // The copy is protected with a password, and F1Click asks for it through a password text
  // request.
  CZkIndex *stored = AddToStore("LOCKED", "MACD", kIndexProtected, "Secret1");
  TTechForm *chart = Make(Record(1, {"K"}));
  chart->ApplyIndex("LOCKED", false);
  chart->PaneIndex[1]->selected = 1;
  struct Case {
    std::vector<std::string> answers;  // "" stands for Cancel
    int asked;
    bool opened;
  };
  // Asking repeats until the text matches the password ignoring case or the user cancels. "wrong"
  // and "secret" fail and "SECRET1" opens the editor on the third ask; "nope" fails and the empty
  // answer cancels after two asks.
  const Case cases[] = {
      {{"wrong", "secret", "SECRET1"}, 3, true},
      {{"secret1"}, 1, true},
      {{"nope", ""}, 2, false},
  };
  for (const Case &c : cases) {
    int asked = 0;
    dialogs.inputText = [&](const ChartTextRequest &request, std::string &text) {
      EXPECT_TRUE(request.password);
      EXPECT_EQ(request.maxLength, 31);
      EXPECT_STREQ(request.caption, "输入密码");
      const std::string &a = c.answers[static_cast<size_t>(asked++)];
      text = a;
      return !a.empty();
    };
    bool opened = false;
    dialogs.editFormula = [&](const CZkIndex &s, CZkIndex &) {
      // The editor receives the store's own object, not the chart's copy.
      EXPECT_EQ(&s, stored);
      opened = true;
      // Returning false keeps the store unchanged, so the same chart serves the next case.
      return false;
    };
    chart->F1Click(nullptr);
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(asked, c.asked);
    EXPECT_EQ(opened, c.opened);
  }
}

TEST_F(IndexTest, ASystemFormulaNeedsYes) {
  AddToStore("SYSF", "MACD", kIndexSystem);
  TTechForm *chart = Make(Record(1, {"K"}));
  chart->ApplyIndex("SYSF", false);
  chart->PaneIndex[1]->selected = 1;
  bool opened = false;
  // The callback records that the editor opened and returns false, leaving the formula unchanged.
  dialogs.editFormula = [&](const CZkIndex &, CZkIndex &) { return !(opened = true); };
  // IDNO at the confirmation box stops before the editor; IDYES lets it open.
  boxAnswer = IDNO;
  chart->F1Click(nullptr);
  EXPECT_FALSE(opened);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].caption, "确认");
  boxAnswer = IDYES;
  chart->F1Click(nullptr);
  EXPECT_TRUE(opened);
}

TEST_F(IndexTest, AnEditedFormulaIsStoredAndEachChangeAnnouncedWithItsOwnName) {
  CZkIndex *stored = AddToStore("EDITME", "MACD");
  // The store's next link is kept so that each save can be checked to leave the list's chain
  // intact.
  CZkIndex *follower = stored->next;
  TTechForm *chart = Make(Record(1, {"K"}));
  chart->ApplyIndex("EDITME", false);
  chart->PaneIndex[1]->selected = 1;
  struct Case {
    const char *what;
    std::function<void(CZkIndex &)> edit;
    bool announced;
  };
  // An edit that changes nothing is not announced. Changing a limit or the kind posts one
  // formula-changed message whose name is "EDITME".
  const Case cases[] = {
      {"nothing", [](CZkIndex &) {}, false},
      {"a parameter's limit", [](CZkIndex &e) { e.params[0].max = 300; }, true},
      {"the kind", [](CZkIndex &e) { e.flags = (e.flags & ~kIndexKindMask) | 1; }, true},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    dialogs.editFormula = [&](const CZkIndex &, CZkIndex &edited) {
      c.edit(edited);
      return true;
    };
    names2125.clear();
    chart->F1Click(nullptr);
    // Draining moves the announced names into names2125.
    DropPosted();
    EXPECT_EQ(names2125.size(), c.announced ? 1u : 0u);
    if (!names2125.empty()) {
      EXPECT_EQ(names2125[0], "EDITME");
    }
    EXPECT_EQ(stored->next, follower);
  }
  // The limit set by the second case is on the stored object itself.
  EXPECT_DOUBLE_EQ(stored->params[0].max, 300);
  // Waiting here keeps the manager's pending save from outliving the case.
  GetZkIndexManager().WaitForSave();
}

// ------------------------------------------------------------------ pane count

TEST_F(IndexTest, SixToTwoToSixPanesTakesTheDefaults) {
  TTechForm *chart = Make(Record(6, {"K", "VOL", "KDJ", "BOLL", "CCI", "WR"}));
  ASSERT_EQ(chart->PaneCount(), 6);
  // N8 leaves two panes with pane 1 active and every later pane slot empty. N19 then restores six
  // panes with the default indicators, not the earlier KDJ, BOLL, CCI and WR.
  chart->N7Click(chart->N8);
  EXPECT_EQ(chart->PaneCount(), 2);
  EXPECT_EQ(chart->ActivePane, 1);
  EXPECT_TRUE(chart->N8->Checked);
  for (int i = 2; i < kTechPanes; ++i) EXPECT_EQ(chart->PaneIndex[i], nullptr) << i;
  chart->N7Click(chart->N19);
  EXPECT_EQ(chart->PaneCount(), 6);
  EXPECT_EQ(chart->ActivePane, 1);
  const char *expected[kTechPanes] = {"K", "VOL", "MACD", "AMOUNT", "RSI", "DMA"};
  for (int i = 0; i < kTechPanes; ++i) {
    EXPECT_EQ(PaneName(chart, i), expected[i]) << i;
    ASSERT_NE(chart->PaneIndex[i], nullptr) << i;
    EXPECT_EQ(ChainNames(chart->PaneIndex[i]).front(), expected[i]) << i;
  }
  EXPECT_FALSE(chart->AltLayout);
}

TEST_F(IndexTest, ThePaneCountKeepsTheActivePaneInRange) {
  struct Case {
    int from;
    int active;
    TMenuItem *TTechForm::*item;
    int count;
    int expectedActive;
  };
  // Going from one pane to three with pane 0 active moves to the last pane. An active pane past
  // the new count drops to count minus one. An active pane still in range is kept, and a single
  // pane leaves pane 0. Every change also clears AltLayout.
  const Case cases[] = {
      {1, 0, &TTechForm::N9, 3, 2},  // 0 with more than one pane
      {4, 3, &TTechForm::N8, 2, 1},  // not below the new count
      {4, 1, &TTechForm::N9, 3, 1},  // kept
      {3, 2, &TTechForm::N7, 1, 0},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.from);
    TTechForm *chart = Make(Record(c.from, {"K", "VOL", "MACD", "KDJ"}));
    chart->ActivePane = c.active;
    chart->AltLayout = true;
    // The pointer to member picks which menu item is passed as the sender, and that sender sets
    // the new pane count.
    chart->N7Click(chart->*c.item);
    EXPECT_EQ(chart->PaneCount(), c.count);
    EXPECT_EQ(chart->ActivePane, c.expectedActive);
    EXPECT_FALSE(chart->AltLayout);
  }
}

}  // namespace
}  // namespace techfmtest

namespace techfmtest {
namespace {

// Ends every menu loop of this thread as soon as it waits for input.
HHOOK g_menuHook = nullptr;
// WM_ENTERIDLE with MSGF_MENU is sent when a menu loop waits for input; EndMenu then closes the
// menu so PopupContextMenu returns instead of blocking the case.
LRESULT EndMenuWhenIdle(int code, WPARAM w, LPARAM l) {
  auto *cwp = reinterpret_cast<CWPSTRUCT *>(l);
  if (code == HC_ACTION && cwp->message == WM_ENTERIDLE && cwp->wParam == MSGF_MENU) EndMenu();
  return CallNextHookEx(g_menuHook, code, w, l);
}

TEST_F(IndexTest, ARightClickOpensTheIndicatorMenuOverASelectedIndicator) {
  // The hook covers this thread only and is removed at the end of the case.
  g_menuHook = SetWindowsHookExA(WH_CALLWNDPROC, EndMenuWhenIdle, nullptr, GetCurrentThreadId());
  TTechForm *chart = Make(Record(2, {"K", "VOL"}));
  std::vector<std::string> opened;
  // The two OnPopup handlers record which menu opened.
  chart->PopupMenu2->OnPopup = [&](TObject *) { opened.push_back("indicator"); };
  chart->PopupMenu1->OnPopup = [&](TObject *) { opened.push_back("view"); };
  struct Case {
    const char *what;
    bool selectVol;
    bool overlays;
    bool arbitrage;
    const char *menu;
    bool zoneStat;
  };
  // Nothing selected opens the view menu, and with overlays it also hides NZoneStat. A selected
  // VOL or an arbitrage main indicator opens the indicator menu.
  const Case cases[] = {
      {"nothing selected", false, false, false, "view", true},
      {"nothing selected, overlays", false, true, false, "view", false},
      {"VOL selected", true, false, false, "indicator", true},
      {"the arbitrage chart's main indicator", false, true, true, "indicator", true},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    opened.clear();
    chart->NZoneStat->Visible = true;
    chart->PaneIndex[1]->selected = c.selectVol ? 1 : 0;
    chart->PaneIndex[0]->selected = c.arbitrage ? 1 : 0;
    if (c.overlays) {
      chart->Overlays = new COverlappedStock;
      // An overlay with an indicator is a plain overlay; one without is an arbitrage leg.
      if (!c.arbitrage) chart->Overlays->Index = new CZkIndex;
    }
    chart->PopupContextMenu(100, 100);
    EXPECT_EQ(opened, std::vector<std::string>{c.menu});
    EXPECT_EQ(chart->NZoneStat->Visible, c.zoneStat);
    delete chart->Overlays;
    chart->Overlays = nullptr;
  }
  UnhookWindowsHookEx(g_menuHook);
  g_menuHook = nullptr;
}

}  // namespace
}  // namespace techfmtest

namespace techfmtest {
namespace {

TEST_F(IndexTest, TheOtherIndicatorCommands) {
  TTechForm *chart = Make(Record(1, {"K"}));
  // 删除指标 hands the Delete key to the chart itself.
  chart->EraseIdxClick(nullptr);
  std::vector<std::pair<UINT, WPARAM>> keys;
  MSG msg;
  while (PeekMessageA(&msg, chart->Handle, WM_KEYDOWN, WM_KEYUP, PM_REMOVE)) keys.emplace_back(msg.message, msg.wParam);
  EXPECT_EQ(keys, (std::vector<std::pair<UINT, WPARAM>>{{WM_KEYDOWN, 46}, {WM_KEYUP, 46}}));
  // 参考线 edits the main pane's indicator with both modal flags up.
  const CZkIndex *edited = nullptr;
  dialogs.refLines = [&](CZkIndex &index) {
    edited = &index;
    EXPECT_TRUE(KeyRouterPaused && ModalDialogOpen);
    return true;
  };
  // R3Click hands the main pane's indicator to the reference-line dialog with both modal flags up
  // and lowers them afterwards.
  chart->R3Click(nullptr);
  EXPECT_EQ(edited, chart->PaneIndex[0]);
  EXPECT_FALSE(KeyRouterPaused || ModalDialogOpen);
  // 指标管理 opens the manager, nothing else.
  int managed = 0;
  dialogs.manageIndexes = [&] {
    ++managed;
    EXPECT_TRUE(KeyRouterPaused && ModalDialogOpen);
  };
  // N30Click opens the manager exactly once and changes no other chart state these checks see.
  chart->N30Click(nullptr);
  EXPECT_EQ(managed, 1);
  EXPECT_FALSE(KeyRouterPaused || ModalDialogOpen);
}

}  // namespace
}  // namespace techfmtest
