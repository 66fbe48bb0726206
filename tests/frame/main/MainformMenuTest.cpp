// The main window's menu tree and tool buttons as the form declares them,
// and the tool groups the views show and hide.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <iterator>
#include <set>
#include <string>

#include "core/wnd/MenuBarSkin.h"
#include "tests/frame/main/MainformFixture.h"

namespace mainformtest {
namespace {

using MenuTest = MainformTest;

void Walk(TMenuItem *item, const std::function<void(TMenuItem *)> &visit) {
  for (int i = 0; i < item->Count; ++i) {
    TMenuItem *child = item->Items[i];
    visit(child);
    Walk(child, visit);
  }
}

// A caption without the key text that follows its run of blanks.
std::string CaptionStem(const std::string &caption) { return caption.substr(0, caption.find("  ")); }
// A hint without the key text after its blank.
std::string HintStem(const std::string &hint) { return hint.substr(0, hint.find(' ')); }

// Items by name, caption and place; items whose commands come later are
// there, disabled; menus and the two working commands are enabled.
TEST_F(MenuTest, TreeHoldsEveryItemByName) {
  MakeFrame();
  struct Row {
    const char *name;
    const char *parent;
    const char *caption;
  };
  const Row rows[] = {{"C1", "N1", "连接主站(&C)"},           {"T1", "MenuItem92", "闪电图优先(&T)"},
                      {"MenuItem109", "N1", "退出系统      Alt+F4"}, {"N57", "N7", "关闭窗口      Ctrl+F4"},
                      {"T5", "N13", "期权报价(&O)"},           {"N29", "MenuItem118", "任意分    M"},
                      {"N43", "N39", "后复权      Ctrl+B"},     {"HRD", "N74", "选择日期(&D)"},
                      {"F101", "NewsMenu", "背景资料      F10"}, {"KH1", "TestTool", "K线根数折半(&H)"},
                      {"N88", "N83", "累计笔数(&T)"},           {"N37", "MenuItem142", "青岚星图交易  F12"},
                      {"N64", "MenuItem166", "知音服务(&Q)"},   {"Line28", "MenuItem128", "螺历"}};
  for (const Row &row : rows) {
    TMenuItem *item = frame->FindMenuItem(row.name);
    ASSERT_NE(item, nullptr) << row.name;
    // The key texts are written by the hot-key captions from the user's
    // table (their own test); the tree gives the names.
    EXPECT_EQ(CaptionStem(std::string(item->Caption)), CaptionStem(row.caption)) << row.name;
    ASSERT_NE(item->Parent, nullptr) << row.name;
    EXPECT_EQ(std::string(item->Parent->Name), row.parent) << row.name;
  }
  // The items that work by now, one a line: the period items reach the
  // K-line chart with these.
  const std::set<TMenuItem *> workingItems = {
      frame->C1,           // connect
      frame->MenuItem109,  // quit
      frame->Y1,           // period settings
      frame->LineItems[27],  // 螺历
      frame->MenuItem144,  // block settings
      frame->MenuItem103,  // status bar
      frame->Q1,           // quote strip
      frame->MenuItem95,   // full screen
      frame->N10,          // page commands: new, save, save as, manager, auto-save
      frame->N12,
      frame->N19,
      frame->N53,
      frame->N17,
      frame->N71,          // screen capture
      frame->MenuItem170,  // user information
      frame->N52,          // system message, disclaimer, about
      frame->N63,
      frame->N72,
      frame->N64,          // links and companion programs
      frame->N21,
      frame->MenuItemNetDetect,
      frame->N67,
      frame->N24,
      frame->F1,
      frame->N66,
      frame->O3,           // developer test menu (the modes follow N84; R4 never works)
      frame->N84,
      frame->E1,
      frame->KH1,
      frame->T2,
      frame->N111,
      frame->S3,
      frame->T4,
      frame->V2,
      frame->V3,
      frame->T5,           // option T-quote pane
  };
  std::set<std::string> names;
  Walk(frame->MainMenu1->Items, [&](TMenuItem *item) {
    const std::string name = item->Name;
    if (!name.empty()) {
      EXPECT_TRUE(names.insert(name).second) << "twice: " << name;
    }
    const std::array<TMenuItem *, 14> periods = frame->PeriodMenuItems();
    const bool period = std::find(periods.begin(), periods.end(), item) != periods.end();
    // The commands of the menus that need no dialog of a later part.
    static const std::set<std::string> commands = {
        "MenuItem94", "N51",  "MenuItem100", "N54", "N11",         "MenuItem90", "N58", "N59", "N57", "N14",
        "TICK1",      "N15",  "N16",         "N26", "F101",        "N161",       "N44", "N45", "MenuItem167",
        "N65",        "R1",   "R2",          "A1",  "Q2",          "V1",         "P1",  "L2",  "CtrlR1",
        "S2",         "MenuItem127", "R3",   "N40", "N42",         "N43",        "HR1", "HR2", "HR3",
        "HR4",        "HR5",  "HR6",         "HR7", "HR8",         "HR9",        "HR10", "HRD", "N75",
        "N76",        "N77",  "N22",         "MenuItem145", "N30", "O1",  "OptionFilt", "N35",
        "N47", "O2", "N81", "N78", "N55", "S1", "L1",
        // 闪电图优先 toggles; 修改密码 opens the password change.
        "T1", "N73"};
    // The drawing tools work through the palette.
    const bool drawingTool =
        std::find(std::begin(frame->LineItems), std::end(frame->LineItems), item) != std::end(frame->LineItems);
    const bool working = period || drawingTool || workingItems.count(item) > 0 || commands.count(name) != 0;
    if (item->IsLine()) return;
    const bool filledLater = item == frame->N8 || item == frame->I1 || item == frame->N82 || item == frame->N49 ||
                             item == frame->N33;
    if (item->Count > 0 || filledLater || item->Parent == frame->MainMenu1->Items) {
      EXPECT_TRUE(item->Enabled) << name;
    } else {
      EXPECT_EQ(item->Enabled, working) << name;
    }
  });
  // Top-level order: 系统, 页面, 板块, 分析, 特色功能, 新闻, 工具, 交易, six web menus, 帮助.
  TMenuItem *top = frame->MainMenu1->Items;
  ASSERT_EQ(top->Count, 15);
  EXPECT_EQ(top->Items[0], frame->N1);
  EXPECT_EQ(top->Items[2], frame->N2);
  EXPECT_EQ(top->Items[8], frame->N92);
  EXPECT_EQ(top->Items[13], frame->N25);
  EXPECT_EQ(top->Items[14], frame->MenuItem166);
}

// Tags and initial marks of the form.
TEST_F(MenuTest, TagsAndInitialStates) {
  MakeFrame();
  for (int type = 1; type <= 29; ++type) EXPECT_EQ(frame->LineItems[type - 1]->Tag, type);
  EXPECT_EQ(std::string(frame->LineItems[0]->Caption), "两点直线");
  const TMenuItem *periods[] = {frame->MenuItem119, frame->MenuItem120, frame->MenuItem121, frame->N23,
                                frame->N27,         frame->N28,         frame->N31,         frame->MenuItem122,
                                frame->MenuItem123, frame->MenuItem124, frame->MenuItem125, frame->N1201,
                                frame->N241,        frame->N29};
  const int tags[] = {8, 9, 10, 11, 12, 1, 2, 4, 5, 6, 7, 13, 14, 3};
  for (size_t i = 0; i < std::size(tags); ++i) EXPECT_EQ(periods[i]->Tag, tags[i]) << i;
  EXPECT_EQ(frame->HR10->Tag, 9);
  EXPECT_EQ(frame->HRD->Tag, 10);
  EXPECT_FALSE(frame->TestTool->Visible);
  EXPECT_TRUE(frame->N84->Checked);
  EXPECT_TRUE(frame->N86->Checked);
  EXPECT_FALSE(frame->N87->Checked);
  EXPECT_TRUE(frame->N86->RadioItem);
  EXPECT_EQ(frame->N86->GroupIndex, frame->N88->GroupIndex);
  EXPECT_FALSE(frame->N86->Enabled);
  EXPECT_FALSE(frame->R4->Enabled);
  for (TMenuItem *web : {frame->N92, frame->N91, frame->N90, frame->N50, frame->N93, frame->N25})
    EXPECT_FALSE(web->Visible);
}

// The tool buttons in bar order with their hints, glyphs and tags.
TEST_F(MenuTest, ToolButtons) {
  MakeFrame();
  TToolBar *bar = frame->ToolBar1;
  ASSERT_EQ(bar->ButtonCount, 34);
  EXPECT_EQ(bar->Buttons[0], frame->ToolButton1);
  EXPECT_EQ(bar->Buttons[16], frame->ToolButton16);
  EXPECT_EQ(bar->Buttons[33], frame->Cycle12);
  struct Row {
    TToolButton *button;
    const char *hint;
    int image;
    int tag;
  };
  const Row rows[] = {{frame->ToolButton5, "新闻 F9", 4, 0}, {frame->LineBtn, "画线工具 Alt+F12", 10, 0},
                      {frame->CycleTick, "闪电图", 29, 0},   {frame->Cycle5, "任意天", 19, 12},
                      {frame->Cycle6, "1分钟", 20, 1},       {frame->Cycle14, "240分钟", 27, 14},
                      {frame->Cycle12, "任意分钟", -1, 3}};
  for (const Row &row : rows) {
    EXPECT_EQ(HintStem(std::string(row.button->Hint)), HintStem(row.hint));
    EXPECT_EQ(row.button->ImageIndex, row.image) << row.hint;
    EXPECT_EQ(row.button->Tag, row.tag) << row.hint;
  }
  EXPECT_EQ(frame->ToolButton16->Style, tbsSeparator);
  for (TToolButton *hidden : {frame->ToolButton23, frame->ToolButton18, frame->ToolButton17})
    EXPECT_FALSE(hidden->Visible) << std::string(hidden->Name);
  EXPECT_EQ(frame->PageButtons[12]->Name, "Page13");
  EXPECT_EQ(frame->PageButtons[12]->Tag, -1);
}

// The view and period group shows only in the layout with the tool bar on
// top; the line tool stays in that layout whatever the view.
TEST_F(MenuTest, ViewToolGroupsFollowTheLayout) {
  const int savedLayout = SkinLayout;
  MakeFrame();
  SkinLayout = 0;
  frame->ShowViewTools(true, MainFrameServices::kViewAndPeriodTools);
  EXPECT_FALSE(frame->ToolButton16->Visible);
  EXPECT_FALSE(frame->CycleReport->Visible);
  EXPECT_FALSE(frame->Cycle14->Visible);
  frame->ShowViewTools(false, MainFrameServices::kAnalysisTools);
  EXPECT_FALSE(frame->LineBtn->Visible);
  EXPECT_FALSE(frame->MenuItem117->Visible);
  SkinLayout = 1;
  frame->ShowViewTools(true, MainFrameServices::kViewAndPeriodTools);
  EXPECT_TRUE(frame->ToolButton16->Visible);
  EXPECT_TRUE(frame->Cycle12->Visible);
  frame->ShowViewTools(false, MainFrameServices::kViewAndPeriodTools);
  EXPECT_TRUE(frame->ToolButton16->Visible);
  EXPECT_FALSE(frame->CycleTrend->Visible);
  frame->ShowViewTools(false, MainFrameServices::kAnalysisTools);
  EXPECT_TRUE(frame->LineBtn->Visible);
  frame->ShowViewTools(false, MainFrameServices::kBlockMenu);
  EXPECT_FALSE(frame->N2->Visible);
  frame->ShowViewTools(true, 1);
  EXPECT_FALSE(frame->N2->Visible);
  SkinLayout = savedLayout;
}

}  // namespace
}  // namespace mainformtest
