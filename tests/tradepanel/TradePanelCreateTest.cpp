// The panel's components as the form gives them: where each lives, the
// function tree's nodes and the tab bars' captions, the lists' columns.
#include <string>
#include <vector>

#include "controls/XPComboBox.h"
#include "controls/XPListView.h"
#include "controls/XPMemo.h"
#include "controls/XPRichEdit.h"
#include "controls/XPTabControl.h"
#include "controls/XPTreeView.h"
#include "controls/Xpbutton.h"
#include "controls/Xpedit.h"
#include "platform/vcl/TreeViews.h"
#include "tests/tradepanel/TradePanelFixture.h"

namespace tradepaneltest {
namespace {

using CreateTest = TradePanelTest;

// Three different results mark the three cases in a failure message: "(none)" for a null control,
// "(no parent)" for an unparented one, otherwise the parent's Name.
std::string ParentName(const TControl *control) {
  if (control == nullptr) return "(none)";
  const TWinControl *parent = control->Parent;
  return parent != nullptr ? std::string(AnsiString(parent->Name).c_str()) : "(no parent)";
}

// The tab captions are returned in bar order.
std::vector<std::string> Tabs(const TXPTabControl *tabs) {
  std::vector<std::string> out;
  for (int i = 0; i < tabs->Tabs->Count; ++i) out.push_back(AnsiString(tabs->Tabs->Strings[i]).c_str());
  return out;
}

// Each case pairs a control with the Name of its expected parent. Panel7 and PanelQuickDeal are
// the host's components, so these cases check that the panel places its controls inside the host's
// form.
TEST_F(CreateTest, ComponentsSitInTheirPages) {
  MakePanel();
  struct Case {
    const TControl *control;
    const char *parent;
  };
  const Case cases[] = {
      {panel->Panel11, "Panel7"},          {panel->Panel13, "Panel7"},         {panel->Panel21, "Panel7"},
      {panel->Panel1012, "Panel7"},        {panel->Panel12, "Panel7"},         {panel->PanelF22, "Panel7"},
      {panel->XPButton48, "Panel7"},       {panel->Panel4, "Panel7"},          {panel->XPTreeView1, "Panel7"},
      {panel->XPTabControl1, "Panel7"},    {panel->XPTabControl2, "Panel7"},   {panel->XPTabControl3, "Panel7"},
      {panel->XPTabControl6, "Panel7"},    {panel->Panel25, "Panel7"},         {panel->PanelCmdBtn, "Panel7"},
      {panel->XPEdit5, "Panel11"},         {panel->PanelSoftKey, "Panel11"},   {panel->XPRichEdit1, "Panel13"},
      {panel->XPListView5, "Panel21"},     {panel->ComboBox1001, "Panel1012"}, {panel->XPButton32, "OwnerDrawPanel1"},
      {panel->OwnerDrawPanel1, "Panel12"}, {panel->XPComboBoxF1, "PanelF24"},  {panel->XPListView3, "Panel16"},
      {panel->XPListView1, "Panel8"},      {panel->XPListView2, "Panel14"},    {panel->Splitter3, "Panel4"},
      {panel->XPTabControl4, "Panel4"},    {panel->XPMemo3, "Panel17"},        {panel->XPComboBox8, "PanelQuickDeal"},
      {panel->XPButtonCmdLock, "PanelCmdBtn"},
  };
  for (const Case &c : cases) {
    // A null member has to stop the loop here, because the failure message on the next line reads
    // c.control->Name.
    ASSERT_NE(c.control, nullptr) << c.parent;
    EXPECT_EQ(ParentName(c.control), c.parent) << AnsiString(c.control->Name).c_str();
  }
  // The login page shows first; the other pages wait for the layout.
  EXPECT_TRUE(panel->Panel11->Visible);
  // Panel13 and PanelSoftKey stay hidden.
  EXPECT_FALSE(panel->Panel13->Visible);
  EXPECT_FALSE(panel->PanelSoftKey->Visible);
}

TEST_F(CreateTest, FunctionTreeHoldsTheTenPagesWithTheirImages) {
  MakePanel();
  // There are ten nodes, and each node's image index equals its selected index. The indexes jump
  // from 5 to 7, just as the tab bar below goes from F6 to F8.
  const std::vector<std::pair<std::string, int>> expected = {
      {"交易", 0}, {"当日委托", 1}, {"当日成交", 2},   {"持仓", 3},     {"条件单", 4},
      {"查询", 5}, {"参数设置", 7}, {"帮助及说明", 8}, {"银期转帐", 9}, {"交易统计", 10}};
  TTreeNodes *items = panel->XPTreeView1->Items;
  // The count is asserted first so the indexing in the loop stays in range.
  ASSERT_EQ(items->Count, static_cast<int>(expected.size()));
  for (size_t i = 0; i < expected.size(); ++i) {
    TTreeNode *node = items->Item[static_cast<int>(i)];
    EXPECT_EQ(std::string(AnsiString(node->Text).c_str()), expected[i].first);
    EXPECT_EQ(node->ImageIndex, expected[i].second);
    EXPECT_EQ(node->SelectedIndex, expected[i].second);
  }
}

TEST_F(CreateTest, TabBarsCarryTheirCaptions) {
  MakePanel();
  // The bar has nine captions. The tree's tenth node, 交易统计, has no tab.
  EXPECT_EQ(Tabs(panel->XPTabControl1),
            (std::vector<std::string>{"F1 交易", "F2 当日委托", "F3 当日成交", "F4 持仓", "F5 条件单", "F6 查询",
                                      "F8 参数设置", "F9 帮助及说明", "￥ 银期转帐"}));
  EXPECT_TRUE(Tabs(panel->XPTabControl2).empty());  // the query items come with the set-up
  EXPECT_EQ(Tabs(panel->XPTabControl3), (std::vector<std::string>{"转帐", "查转帐记录"}));
  EXPECT_EQ(Tabs(panel->XPTabControl6), (std::vector<std::string>{"出入金操作", "出入金查询", "出入金密码修改"}));
}

TEST_F(CreateTest, ListsHaveTheirColumns) {
  MakePanel();
  struct Case {
    const TXPListView *list;
    int count;
    int index;
    const char *caption;
    int width;
  };
  // Each case names the list, its column count, one column's index, and that column's caption and
  // width. 成交均价 and 建仓日期 are expected at width 0.
  const Case cases[] = {
      {panel->XPListView1, 13, 8, "状态", 120},   {panel->XPListView1, 13, 7, "成交均价", 0},
      {panel->XPListView2, 10, 7, "委托号", 72},  {panel->XPListView3, 15, 9, "止损/数量", 84},
      {panel->XPListView3, 15, 13, "建仓日期", 0}, {panel->XPListView5, 5, 4, "操作", 50},
  };
  for (const Case &c : cases) {
    // The count is asserted before Items[c.index] so the index stays in range.
    ASSERT_EQ(c.list->Columns->Count, c.count) << c.caption;
    EXPECT_EQ(std::string(AnsiString(c.list->Columns->Items[c.index]->Caption).c_str()), c.caption);
    EXPECT_EQ(c.list->Columns->Items[c.index]->Width, c.width) << c.caption;
  }
}

}  // namespace
}  // namespace tradepaneltest
