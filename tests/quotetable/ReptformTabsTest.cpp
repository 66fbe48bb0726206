// Block tabs of the quote table: selecting, adding, closing and removing
// tabs, bringing an instrument into view, adding to a block, and the
// painting and clicking of the tabs.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/user/Menu.h"
#include "platform/user/MessageBox.h"
#include "quotetable/TabColors/ReportTabColors.h"
#include "tests/quotetable/ScriptedQuoteTableHost.h"
#include "tests/quotetable/ReportTabsSupport.h"
#include "views/helpers/ViewFlags.h"

namespace reporttest {
namespace {

using Strings = std::vector<std::string>;
using IdList = std::vector<int>;

class ReportTabs : public ReportTabsFixture {
 protected:
  void SetUp() override {
    ReportTabsFixture::SetUp();
    // The sink stores each box as caption and text joined by a colon, keeps its type flags in a
    // parallel list, and answers IDOK as though OK were pressed. The previous sink is saved so
    // TearDown can put it back.
    previousSink = SetMessageBoxSink([this](HWND, const char *text, const char *caption, UINT type) {
      boxes.push_back(std::string(caption) + ":" + text);
      boxTypes.push_back(type);
      return IDOK;
    });
  }
  void TearDown() override {
    SetMessageBoxSink(previousSink);
    // SubBlockMenu is a static hook on TReport, so clearing it here stops one test's hook from
    // reaching the tests that run after it.
    TReport::SubBlockMenu = nullptr;
    ReportTabsFixture::TearDown();
  }
  // A table whose 64 tabs all show the SHFE block but the first.
  TReport *FullReport() {
    MVCDATA_16 *data = PaneData({shares});
    // The loop starts at 1 because shares already holds the first slot, so BlockCount ends at
    // exactly kReportMaxTabs and there is no free tab.
    for (int i = 1; i < kReportMaxTabs; ++i) data->Blocks[data->BlockCount++] = static_cast<int16_t>(shfe);
    TReport *report = MakeReport(data);
    AddTabTexts(report);
    // Selecting tab 0 keeps the selection off the last slot, which is the slot that the replacing
    // tests overwrite.
    report->Tabs->TabIndex = 0;
    return report;
  }
  MessageBoxSink previousSink;
  std::vector<std::string> boxes;
  std::vector<UINT> boxTypes;
};

// ---- ShowBlockTab ------------------------------------------------------------------

TEST_F(ReportTabs, ShowBlockTabSelectsAnOpenTabOrAppendsOneWithoutTheMarketEnding) {
  // The name ends in a market ending that the expected tab text below leaves out.
  const int32_t named = AddBlock("郑州市场", kMarketBlock, {Member(1, 0)});
  TReport *report = ShownReport({shfe, shares});

  // For a block that is already open, the call answers 1, selects its tab and sets CurrentBlock,
  // and the tab list stays as it was.
  EXPECT_EQ(report->ShowBlockTab(static_cast<uint16_t>(shares), 0), 1);
  EXPECT_EQ(report->Tabs->TabIndex, 1);
  EXPECT_EQ(report->CurrentBlock, FindBlockById(shares));
  EXPECT_EQ(Ids(report), (IdList{shfe, shares}));

  // A block with no tab is appended and selected; RowCount 1 matches its single member.
  EXPECT_EQ(report->ShowBlockTab(static_cast<uint16_t>(named), 0), 1);
  EXPECT_EQ(Ids(report), (IdList{shfe, shares, named}));
  EXPECT_EQ(Texts(report), (Strings{"SHFE", "Shares", "郑州"}));
  EXPECT_EQ(report->Tabs->TabIndex, 2);
  EXPECT_EQ(report->Attr.CurrentBlock, named);
  EXPECT_EQ(report->RowCount, 1);
}

TEST_F(ReportTabs, WithAllTabsInUseOnlyTheReplaceFlagMakesRoom) {
  TReport *report = FullReport();
  // With flag 0 and no free tab, the call answers 0 and the last slot keeps shfe. With flag 1 the
  // last slot is overwritten in place, so the count stays at kReportMaxTabs.
  EXPECT_EQ(report->ShowBlockTab(static_cast<uint16_t>(mixed), 0), 0);
  EXPECT_EQ(report->TabCount(), kReportMaxTabs);
  EXPECT_EQ(report->Tabs->Tabs->Count, kReportMaxTabs);
  EXPECT_EQ(report->TabBlockIds[kReportMaxTabs - 1], shfe);

  EXPECT_EQ(report->ShowBlockTab(static_cast<uint16_t>(mixed), 1), 1);
  EXPECT_EQ(report->TabCount(), kReportMaxTabs);
  EXPECT_EQ(report->Tabs->Tabs->Count, kReportMaxTabs);
  EXPECT_EQ(report->TabBlockIds[kReportMaxTabs - 1], mixed);
  EXPECT_EQ(report->Tabs->TabIndex, kReportMaxTabs - 1);
  EXPECT_EQ(report->CurrentBlock, FindBlockById(mixed));
}

TEST_F(ReportTabs, AnUnknownBlockAddsNoTabWritesNothingAndAnswersZero) {
  TReport *report = ShownReport({shfe});
  // Putting 777 into slot 1, beyond the one tab in use, makes it visible if a failed call writes
  // into either array, even though the replace flag is set.
  report->TabBlockIds[1] = 777;
  report->Attr.Blocks[1] = 777;
  for (uint16_t id : {uint16_t{900}, uint16_t{0xFFFF}}) {
    EXPECT_EQ(report->ShowBlockTab(id, 1), 0) << id;
    EXPECT_EQ(report->TabCount(), 1);
    EXPECT_EQ(report->TabBlockIds[1], 777);
    EXPECT_EQ(report->Attr.Blocks[1], 777);
    EXPECT_EQ(report->Tabs->Tabs->Count, 1);
  }
}

TEST_F(ReportTabs, ASubBlockTakesOverTheTabOfItsHeadBlockWithACaret) {
  const int32_t head = AddBlock("Metals", kIniBlock, {Member(1, 0)});
  const int32_t sub = AddBlock("Copper", kSystemFileBlock, {Member(1, 0)});
  TReport *report = ShownReport({shfe, head});

  // With the head block open, showing the sub-block replaces that tab in place instead of
  // appending one, and its caption gains a leading caret.
  EXPECT_EQ(report->ShowBlockTab(static_cast<uint16_t>(sub), 0), 1);
  EXPECT_EQ(Ids(report), (IdList{shfe, sub}));
  EXPECT_EQ(Texts(report), (Strings{"SHFE", "^Copper"}));
  EXPECT_EQ(report->Tabs->TabIndex, 1);
  EXPECT_EQ(report->CurrentBlock, FindBlockById(sub));

  // Asking for the head block again keeps the tab on its sub-block.
  EXPECT_EQ(report->ShowBlockTab(static_cast<uint16_t>(head), 0), 1);
  EXPECT_EQ(Ids(report), (IdList{shfe, sub}));
}

// ---- 添加板块 -----------------------------------------------------------------------

class PickingChooser : public BlockChooser {
 public:
  // The id stands for the chooser's answer, and a negative id means it was closed without a
  // choice, because Chosen tests id_ >= 0.
  PickingChooser(int id, int *shown) : id_(id), shown_(shown) {}
  void ShowModal() override {
    // Counts each time the chooser is shown and checks that the key router is paused and the modal
    // flag is set while it is up. The next test checks that both are cleared afterwards.
    ++*shown_;
    EXPECT_TRUE(KeyRouterPaused);
    EXPECT_TRUE(ModalDialogOpen);
  }
  bool Chosen() const override { return id_ >= 0; }
  uint16_t ChosenId() const override { return static_cast<uint16_t>(id_); }

 private:
  int id_;
  int *shown_;
};

TEST_F(ReportTabs, AddBlockWithAllTabsInUseShowsTheMessageAndNoChooser) {
  int shown = 0;
  ScriptedQuoteTableHost host;
  host.openBlockChooser = [&shown, this] { return std::make_unique<PickingChooser>(mixed, &shown); };
  TReport *report = FullReport();
  // With no free tab, N1Click shows an information box and returns before the host is asked for a
  // chooser, so shown stays 0.
  report->N1Click(nullptr);
  EXPECT_EQ(shown, 0);
  ASSERT_EQ(boxes.size(), 1u);
  // Caption and text are compared together in the sink's joined form, and the trailing spaces are
  // part of the expected text.
  EXPECT_EQ(boxes[0], "提示:最多只能同时显示 64 个板块。要添加板块，请先移除一些不使用的板块。  ");
  // Only the icon bit is checked, so the button flags in the type are free to vary.
  EXPECT_EQ(boxTypes[0] & MB_ICONINFORMATION, MB_ICONINFORMATION);
  EXPECT_EQ(report->TabCount(), kReportMaxTabs);
}

TEST_F(ReportTabs, AddBlockSelectsTheChosenBlocksOpenTabOrAppendsOne) {
  int shown = 0;
  // The lambda captures pick by reference, so changing pick between clicks changes what the next
  // chooser returns.
  int pick = shares;
  ScriptedQuoteTableHost host;
  host.openBlockChooser = [&] { return std::make_unique<PickingChooser>(pick, &shown); };
  TReport *report = ShownReport({shfe, shares});
  report->N1Click(nullptr);
  EXPECT_EQ(shown, 1);
  EXPECT_FALSE(KeyRouterPaused);
  EXPECT_FALSE(ModalDialogOpen);
  EXPECT_EQ(Ids(report), (IdList{shfe, shares}));
  EXPECT_EQ(report->Tabs->TabIndex, 1);

  pick = mixed;
  report->N1Click(nullptr);
  EXPECT_EQ(Ids(report), (IdList{shfe, shares, mixed}));
  EXPECT_EQ(report->Tabs->TabIndex, 2);

  pick = -1;  // closed without a choice
  report->N1Click(nullptr);
  // No choice means no tab is added and no message box is shown.
  EXPECT_EQ(report->TabCount(), 3);
  EXPECT_TRUE(boxes.empty());
}

// ---- 关闭板块 and removed blocks ---------------------------------------------------

TEST_F(ReportTabs, ClosingATabShowsTheTabLeftOfItOrTheNewFirst) {
  // shown is the tab selected before closing; the rest are the expected ids, captions, selected
  // index and current block id afterwards.
  struct Case {
    int shown;
    IdList ids;
    Strings texts;
    int index;
    int current;
  };
  // Closing tab 0 selects the new first tab, while closing tab 1 or 2 selects the tab to its left:
  // for example, closing 2 leaves index 1 (shares).
  for (const Case &c : {Case{0, {shares, mixed}, {"Shares", "Mixed"}, 0, shares},
                        Case{1, {shfe, mixed}, {"SHFE", "Mixed"}, 0, shfe},
                        Case{2, {shfe, shares}, {"SHFE", "Shares"}, 1, shares}}) {
    TReport *report = ShownReport({shfe, shares, mixed});
    report->Tabs->TabIndex = c.shown;
    report->N3Click(nullptr);
    EXPECT_EQ(Ids(report), c.ids) << c.shown;
    EXPECT_EQ(Texts(report), c.texts) << c.shown;
    EXPECT_EQ(report->Tabs->TabIndex, c.index) << c.shown;
    EXPECT_EQ(report->Attr.CurrentBlock, c.current) << c.shown;
    EXPECT_EQ(report->CurrentBlock, FindBlockById(c.current)) << c.shown;
  }
  TReport *single = ShownReport({shfe});
  // With only one tab, closing it leaves that tab in place.
  single->N3Click(nullptr);
  EXPECT_EQ(Ids(single), (IdList{shfe}));
  EXPECT_EQ(single->Tabs->Tabs->Count, 1);
}

TEST_F(ReportTabs, RemovingABackgroundBlockKeepsTheShownTabSelected) {
  TReport *report = ShownReport({shfe, shares, mixed});
  report->Tabs->TabIndex = 1;
  // Removing shfe at index 0 shifts the others left by one. Shares was shown at index 1, so it
  // stays shown at index 0, and both TabIndex and CurrentTab follow it.
  report->RemoveBlockTab(static_cast<uint16_t>(shfe));
  EXPECT_EQ(Ids(report), (IdList{shares, mixed}));
  EXPECT_EQ(Texts(report), (Strings{"Shares", "Mixed"}));
  EXPECT_EQ(report->Tabs->TabIndex, 0);
  EXPECT_EQ(report->CurrentTab, 0);
  EXPECT_EQ(report->CurrentBlock, FindBlockById(shares));

  report->RemoveBlockTab(900);  // no tab of it
  EXPECT_EQ(Ids(report), (IdList{shares, mixed}));
}

TEST_F(ReportTabs, RemovingTheOnlyTabsBlockShowsTheFirstSystemBlock) {
  const int32_t system = AddBlock("上海期货交易所", kSystemFileBlock, {Member(1, 0)});
  TReport *report = ShownReport({mixed});
  // Removing the only tab would leave none, so the table falls back to the system block added
  // above. That block is shown with a caret, and its one member gives one row.
  report->RemoveBlockTab(static_cast<uint16_t>(mixed));
  EXPECT_EQ(Ids(report), (IdList{system}));
  EXPECT_EQ(Texts(report), (Strings{"^上海期货交易所"}));
  EXPECT_EQ(report->CurrentBlock, FindBlockById(system));
  EXPECT_EQ(report->RowCount, 1);
}

TEST_F(ReportTabs, WithoutTheSystemBlockTheBlockWithIdZeroIsShownWithoutCaret) {
  TReport *report = ShownReport({mixed});
  // No system block was added here, so the fallback is the block with id 0, captioned with its
  // plain name.
  report->RemoveBlockTab(static_cast<uint16_t>(mixed));
  EXPECT_EQ(Ids(report), (IdList{0}));
  EXPECT_EQ(Texts(report), (Strings{FindBlockById(0)->name}));
  EXPECT_EQ(report->CurrentBlock, FindBlockById(0));
}

// ---- GotoInstrument --------------------------------------------------------------------

TEST_F(ReportTabs, GotoInstrumentSelectsItsRowInTheShownTab) {
  TReport *report = ShownReport({shares, shfe});
  // The instrument is already in the shown tab, so only the grid row and Attr.Instrument change,
  // and the tab stays at 0.
  report->GotoInstrument(H(0, 2), true);
  EXPECT_EQ(report->DrawGrid1->Row, 2);
  EXPECT_EQ(report->Attr.Instrument, H(0, 2));
  EXPECT_EQ(report->Tabs->TabIndex, 0);
}

TEST_F(ReportTabs, GotoInstrumentSwitchesToTheFirstOtherTabHoldingIt) {
  TReport *report = ShownReport({shfe, shares, mixed});
  // The shown shfe tab lacks it, so the first other tab holding it (mixed, index 2) is selected
  // and the grid row is set there.
  report->GotoInstrument(H(2, 0), true);
  EXPECT_EQ(report->Tabs->TabIndex, 2);
  EXPECT_EQ(report->CurrentBlock, FindBlockById(mixed));
  EXPECT_EQ(report->DrawGrid1->Row, 2);
  EXPECT_EQ(report->Attr.Instrument, H(2, 0));
}

TEST_F(ReportTabs, GotoInstrumentInNoTabAddsItsMarketTab) {
  TReport *report = ShownReport({shares});
  // No open tab holds it, so the block that GetBlockId gives for it is appended and selected.
  report->GotoInstrument(H(1, 0), true);
  EXPECT_EQ(Ids(report), (IdList{shares, GetBlockId(H(1, 0))}));
  EXPECT_EQ(report->Tabs->TabIndex, 1);
  EXPECT_EQ(report->CurrentBlock, FindBlockById(GetBlockId(H(1, 0))));
  EXPECT_EQ(report->Attr.Instrument, H(1, 0));
}

TEST_F(ReportTabs, GotoInstrumentWithAllTabsInUseReplacesTheLastTab) {
  TReport *report = FullReport();
  // Unlike ShowBlockTab with flag 0, GotoInstrument does not give up when there is no free tab:
  // the last slot takes the instrument's block.
  report->GotoInstrument(H(2, 0), true);
  EXPECT_EQ(report->TabCount(), kReportMaxTabs);
  EXPECT_EQ(report->Tabs->Tabs->Count, kReportMaxTabs);
  EXPECT_EQ(report->TabBlockIds[kReportMaxTabs - 1], GetBlockId(H(2, 0)));
  EXPECT_EQ(report->Tabs->TabIndex, kReportMaxTabs - 1);
  EXPECT_EQ(report->Attr.Instrument, H(2, 0));
}

// ---- Adding to a block -------------------------------------------------------------------

// A pane that records the events it hears.
class EventProbe : public TMultiViewChild {
 public:
  using TMultiViewChild::TMultiViewChild;
  int32_t NotifyEvent(int32_t code, STKPTR instrument, int32_t param, int32_t data) override {
    // Each event is stored as {code, instrument as int, param, data}, and the answer 1 is returned
    // every time.
    heard.push_back({code, static_cast<int32_t>(instrument.ToInt()), param, data});
    return 1;
  }
  std::vector<std::vector<int32_t>> heard;
};

TEST_F(ReportTabs, AddingTheSelectedRowAppendsSavesAndTellsTheViews) {
  const int32_t mine = AddSavedUserBlock("Mine", {Member(1, 0)});
  TReport *report = ShownReport({shares});
  auto *probe = new EventProbe(page.get(), nullptr, nullptr, nullptr);
  // The test expects a probe set up with Ready and this Kind to hear the report's add event.
  probe->Ready = true;
  probe->Attr.Kind = 8193;
  report->GotoInstrument(H(0, 1), true);
  report->AddSelectedToBlock(static_cast<uint16_t>(mine));
  // Expected event: code 10, the selected instrument, the target block id, and 0.
  const std::vector<int32_t> event = {10, static_cast<int32_t>(H(0, 1).ToInt()), mine, 0};
  ASSERT_EQ(probe->heard.size(), 1u);
  EXPECT_EQ(probe->heard[0], event);
  const BlockRecord *block = FindBlockById(mine);
  ASSERT_EQ(block->count, 2);
  // The new member lands at index 1 with position 1, the count before adding; for example, a count
  // of 1 gives slot 1 and a new count of 2.
  const BLKSTKPTR added = block->members[1];
  EXPECT_EQ(static_cast<int>(added.market), 0);
  EXPECT_EQ(static_cast<int>(added.index), 1);
  EXPECT_EQ(static_cast<int>(added.position), 1);
  // The saved file gains an I2 entry, the second member of the block.
  EXPECT_NE(tree.Read("ZenkUser/blocks.ini").find("I2=SH 600000"), std::string::npos);

  // Again: the block holds it already and stays as it is.
  tree.Write("ZenkUser/blocks.ini", "untouched");
  report->AddSelectedToBlock(static_cast<uint16_t>(mine));
  EXPECT_EQ(block->count, 2);
  EXPECT_EQ(tree.Read("ZenkUser/blocks.ini"), "untouched");
  EXPECT_EQ(probe->heard.size(), 2u);
}

TEST_F(ReportTabs, AFullBlockTakesNoMore) {
  std::vector<BLKSTKPTR> members(kMaxBlockMembers, Member(1, 0));
  const int32_t full = AddSavedUserBlock("Full", members);
  TReport *report = ShownReport({shares});
  // At kMaxBlockMembers the add leaves the count unchanged and never creates the saved file.
  report->AddSelectedToBlock(static_cast<uint16_t>(full));
  EXPECT_EQ(FindBlockById(full)->count, kMaxBlockMembers);
  EXPECT_FALSE(tree.Exists("ZenkUser/blocks.ini"));
}

// ---- Painting and clicking ----------------------------------------------------------------

class ReportTabPaint : public ReportTabs {
 protected:
  void SetUp() override {
    ReportTabs::SetUp();
    // Fixed colours give the pixel checks known values, and both dark ends are black. The original
    // table is saved so TearDown can restore it for other tests.
    saved = QuoteTabColors;
    QuoteTabColors.TabSet = RGB(0, 0, 0);
    QuoteTabColors.TabSetLight = RGB(200, 100, 50);
    QuoteTabColors.TabSetCaption = RGB(1, 2, 3);
    QuoteTabColors.TabSetCol = RGB(9, 9, 250);
    QuoteTabColors.TabSetHot = RGB(0, 0, 0);
    QuoteTabColors.TabSetHotLight = RGB(100, 200, 30);
    QuoteTabColors.TabSetHotCaption = RGB(250, 0, 0);
  }
  void TearDown() override {
    QuoteTabColors = saved;
    ReportTabs::TearDown();
  }
  ReportTabColors saved;
};

TEST_F(ReportTabPaint, TheBarIsAVerticalGradientFromLightToDark) {
  TReport *report = ShownReport({shfe});
  PaintSurface s(40, 20);
  RECT bar{0, 0, 40, 20};
  report->TabsDrawBackGround(report->Tabs, s.dc(), &bar);
  // Each channel: light - trunc((light - dark) * y / 19).
  EXPECT_EQ(s.At(0, 0), RGB(200, 100, 50));
  // Worked: row 1 gives 200/19=10.5→10, 100/19=5.3→5, 50/19=2.6→2. Row 10 gives 2000/19=105.3→105,
  // 1000/19=52.6→52, 500/19=26.3→26. Row 19 subtracts the whole difference, leaving black.
  EXPECT_EQ(s.At(39, 1), RGB(200 - 10, 100 - 5, 50 - 2));
  EXPECT_EQ(s.At(5, 10), RGB(200 - 105, 100 - 52, 50 - 26));
  EXPECT_EQ(s.At(7, 19), RGB(0, 0, 0));
}

TEST_F(ReportTabPaint, ASelectedTabIsShadedFromOneLeftOfItsEdgeToThreeAboveTheBottom) {
  TReport *report = ShownReport({shfe});
  PaintSurface s(60, 20);
  RECT tab{10, 0, 40, 20};
  report->TabsDrawItem(report->Tabs, s.dc(), &tab, "", true, false);
  // 17 steps from light to dark over lines 0-17.
  EXPECT_EQ(s.At(9, 0), RGB(100, 200, 30));
  EXPECT_EQ(s.At(39, 0), RGB(100, 200, 30));
  // The selected tab uses the hot colours over x 9..39 (left-1 to right-1). Row 1: 100/17=5.9→5,
  // 200/17=11.8→11, 30/17=1.8→1. Rows from 18 down stay white, as do x 8 and x 40.
  EXPECT_EQ(s.At(20, 1), RGB(100 - 5, 200 - 11, 30 - 1));
  EXPECT_EQ(s.At(9, 17), RGB(0, 0, 0));
  EXPECT_EQ(s.At(20, 18), RGB(255, 255, 255));
  EXPECT_EQ(s.At(8, 5), RGB(255, 255, 255));
  EXPECT_EQ(s.At(40, 5), RGB(255, 255, 255));
  // An arrow tab starts at its own left edge.
  PaintSurface a(60, 20);
  // With the last flag true the shading starts at x 10 rather than 9.
  report->TabsDrawItem(report->Tabs, a.dc(), &tab, "<", false, true);
  EXPECT_EQ(a.At(9, 0), RGB(255, 255, 255));
  EXPECT_EQ(a.At(10, 0), RGB(100, 200, 30));
}

TEST_F(ReportTabPaint, ANormalTabHasASeparatorSixPixelsInFromTopAndBottom) {
  TReport *report = ShownReport({shfe});
  PaintSurface s(60, 24);
  RECT tab{10, 0, 40, 24};
  report->TabsDrawItem(report->Tabs, s.dc(), &tab, "", false, false);
  // The separator is drawn in TabSetCol at x right-1 (39), from y 6 up to 24-6=18 exclusive.
  // Column 38 stays blank, and a ">" caption gets no separator.
  for (int y = 0; y < 24; ++y) {
    const bool line = y >= 6 && y < 18;
    EXPECT_EQ(s.At(39, y), line ? RGB(9, 9, 250) : RGB(255, 255, 255)) << y;
  }
  EXPECT_EQ(s.At(38, 10), RGB(255, 255, 255));
  PaintSurface arrow(60, 24);
  report->TabsDrawItem(report->Tabs, arrow.dc(), &tab, ">", false, false);
  EXPECT_EQ(arrow.At(39, 10), RGB(255, 255, 255));
}

// The pixels of a colour in a surface, as (x, y) pairs.
std::vector<std::pair<int, int>> PixelsOf(const PaintSurface &s, int w, int h, COLORREF c) {
  // Scans rows top to bottom and each row left to right, so the list comes out in row-major order,
  // which is the order the expected lists use.
  std::vector<std::pair<int, int>> out;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      if (s.At(x, y) == c) out.emplace_back(x, y);
  return out;
}

TEST_F(ReportTabPaint, TheCaretTabShowsAnUpTriangleSixPixelsInFromItsEnd) {
  TReport *report = ShownReport({shfe});
  PaintSurface s(60, 20);
  RECT tab{10, 0, 40, 20};
  report->TabsDrawItem(report->Tabs, s.dc(), &tab, "^", true, false);  // no text besides the caret
  // A three-row triangle with its apex at (28, 9) and 1, 3 and 5 pixels per row, drawn in
  // TabSetHotCaption because the tab is selected.
  const std::vector<std::pair<int, int>> expected = {{28, 9},  {27, 10}, {28, 10}, {29, 10}, {26, 11},
                                                     {27, 11}, {28, 11}, {29, 11}, {30, 11}};
  EXPECT_EQ(PixelsOf(s, 60, 20, RGB(250, 0, 0)), expected);
}

TEST_F(ReportTabPaint, ScrollArrowsAreSevenPixelTrianglesAroundTheCentre) {
  TReport *report = ShownReport({shfe});
  RECT tab{0, 0, 14, 20};  // centre (7, 9)
  PaintSurface left(20, 20), right(20, 20);
  report->TabsDrawItem(report->Tabs, left.dc(), &tab, "<", false, false);
  report->TabsDrawItem(report->Tabs, right.dc(), &tab, ">", false, false);
  std::vector<std::pair<int, int>> leftPixels, rightPixels;
  // For k = 0..3 the expected column has 2k+1 pixels spanning y 9-k..9+k. The left arrow's tip is
  // at x 5 and its seven-pixel base at x 8; the right arrow mirrors this from x 9 to x 6. Sorting
  // puts both lists into PixelsOf's row-major order.
  for (int k = 0; k < 4; ++k)
    for (int y = 9 - k; y <= 9 + k; ++y) {
      leftPixels.emplace_back(5 + k, y);
      rightPixels.emplace_back(9 - k, y);
    }
  std::sort(leftPixels.begin(), leftPixels.end(), [](auto a, auto b) { return a.second != b.second ? a.second < b.second : a.first < b.first; });
  std::sort(rightPixels.begin(), rightPixels.end(), [](auto a, auto b) { return a.second != b.second ? a.second < b.second : a.first < b.first; });
  EXPECT_EQ(PixelsOf(left, 20, 20, RGB(1, 2, 3)), leftPixels);
  EXPECT_EQ(PixelsOf(right, 20, 20, RGB(1, 2, 3)), rightPixels);
}

TEST_F(ReportTabPaint, ATabIsSixPixelsPerCaptionByteAndTwentyFour) {
  TReport *report = ShownReport({shfe});
  report->Tabs->Tabs->Add("四字");
  int width = 0;
  // 48 = 6 × 4 + 24, so this caption counts as four bytes.
  report->TabsMeasureTab(report->Tabs, 1, width);
  EXPECT_EQ(width, 48);
}

TEST_F(ReportTabs, AClickAwayFromTheCaretShowsTheSubBlockAtOnceNearItOffersTheMenu) {
  const int32_t head = AddBlock("Metals", kIniBlock, {Member(1, 0)});
  const int32_t copper = AddBlock("Copper", kSystemFileBlock, {Member(1, 0)});
  const int32_t zinc = AddBlock("Zinc", kSystemFileBlock, {Member(1, 0)});
  BlockGroupRecord *group = NewBlockGroup(kBlockTypeGroup, "Metals");
  // All three blocks share one group. The menu hook below expects two items from this group.
  for (int32_t id : {head, copper, zinc}) {
    FindBlockById(id)->groupId = static_cast<uint16_t>(group->groupId);
    AppendBlockToGroup(group, static_cast<uint16_t>(id));
  }
  int menus = 0;
  // The hook stands in for showing the popup, and returning zinc acts as picking that item.
  TReport::SubBlockMenu = [&](HMENU menu, int, int) {
    ++menus;
    EXPECT_EQ(GetMenuItemCount(menu), 2);
    return zinc;
  };
  TReport *report = ShownReport({shfe, copper});
  // The leading caret marks tab 1 as a sub-block tab.
  report->Tabs->Tabs->Strings[1] = "^Copper";

  // At 30 the click selects the tab straight away and shows no menu. At 10 the menu is offered,
  // and the pick replaces copper in the same tab, keeping the caret.
  report->TabsLButtonDown(report->Tabs, 1, 30);
  EXPECT_EQ(menus, 0);
  EXPECT_EQ(report->CurrentBlock, FindBlockById(copper));
  EXPECT_EQ(report->Tabs->TabIndex, 1);

  // Selecting tab 0 first means the second click starts from another tab.
  report->Tabs->TabIndex = 0;
  report->TabsLButtonDown(report->Tabs, 1, 10);
  EXPECT_EQ(menus, 1);
  EXPECT_EQ(report->CurrentBlock, FindBlockById(zinc));
  EXPECT_EQ(Ids(report), (IdList{shfe, zinc}));
  EXPECT_EQ(Texts(report), (Strings{"SHFE", "^Zinc"}));
}

}  // namespace
}  // namespace reporttest
