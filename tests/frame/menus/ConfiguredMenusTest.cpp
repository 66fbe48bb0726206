// The menus built from the settings: the web menus from their
// "caption:address" values, the trading programs with their keys lined up
// by GBK bytes, the branch 自选板块, and block items that open a block in
// a quote table (at most 64 tabs).
#include <string>
#include <vector>

#include "frame/menus/MenuTexts.h"
#include "market/blocks/BlockGroup.h"
#include "market/blocks/UserMarket.h"
#include "quotetable/ColumnSets.h"
#include "quotetable/Reptform/Reptform.h"
#include "platform/kernel/SafeOpener.h"
#include "tests/frame/main/FrameTestSupport.h"
#include "trading/link/TraderDllApi.h"
#include "views/helpers/ShortcutText.h"

void RegisterQuoteTableView();

namespace configuredmenus_test {

std::vector<std::string> Captions(TMenuItem *menu, int from = 0) {
  std::vector<std::string> out;
  for (int i = from; i < menu->Count; ++i) out.push_back(menu->Items[i]->Caption);
  return out;
}

TEST(MenuTexts, WebCaptionIsTheTextBeforeTheFirstColon) {
  struct Case {
    const char *value;
    const char *caption;
  };
  const Case cases[] = {
      {"行情:http://a.example/x", "行情"},
      {"资讯:http://b.example:8080/y:z", "资讯"},
      {"没有地址", "没有地址"},
      {":http://c.example", ""},
      {"", ""},
  };
  for (const Case &c : cases) EXPECT_EQ(WebItemCaption(c.value), c.caption) << c.value;
}

// Names of up to 11 GBK bytes put the key at byte 13; longer names get one
// blank; no key, the name alone.
TEST(MenuTexts, TradingCaptionsLineUpTheirKeysByGbkBytes) {
  struct Case {
    const char *name;
    const char *key;
    std::string caption;
  };
  const Case cases[] = {
      {"三个字", "F11", "三个字" + std::string(6, ' ') + "F11"},
      {"A", "F12", "A" + std::string(11, ' ') + "F12"},
      {"五个汉字啊", "F11", "五个汉字啊" + std::string(2, ' ') + "F11"},
      {"ABCDEFGHIJK", "F11", "ABCDEFGHIJK F11"},
      {"六个汉字交易", "F11", "六个汉字交易 F11"},
      {"ABCDEFGHIJKLMN", "CTRL+F11", "ABCDEFGHIJKLMN CTRL+F11"},
      {"三个字", "", "三个字"},
  };
  for (const Case &c : cases) EXPECT_EQ(TradingProgramCaption(c.name, c.key), c.caption) << c.name;
}

int FakeTradeInitialize(HWND, UINT, int, const char *, const char *, const char *, const char *) { return 0; }

class ConfiguredMenus : public frametest::FrameTest {
 protected:
  void TearDown() override {
    TraderDllApi.TradeInitialize = nullptr;
    FrameTest::TearDown();
    FreeColumnSets();
  }
  void WriteUserSettings(const std::string &lines) {
    tree.Write("Zenk/cfg/usersetting.ini", "[MktID]\r\nMarketId=1000\r\n" + lines);
  }
};

// Values until the first empty key: several colons, none, an empty caption;
// Web15 after an empty Web14 is not read; the tag is the value's index.
// Another menu reads its own keys; an item that is no web menu gets nothing.
TEST_F(ConfiguredMenus, WebMenusTakeTheirValuesUntilTheFirstEmptyKey) {
  WriteUserSettings(
      "[WEB]\r\nWeb11=行情:http://a.example/x:8080/y\r\nWeb12=没有地址\r\nWeb13=:http://c.example\r\n"
      "Web15=跳过:http://d.example\r\nWeb41=四:http://e.example\r\nWeb21=\r\nWeb22=二:http://f.example\r\n");
  frame->BuildWebMenu("Web", frame->N92, 1);
  EXPECT_EQ(Captions(frame->N92), (std::vector<std::string>{"行情", "没有地址", ""}));
  for (int i = 0; i < frame->N92->Count; ++i) EXPECT_EQ(frame->N92->Items[i]->Tag, i);
  frame->BuildWebMenu("Web", frame->N50, 1);
  EXPECT_EQ(Captions(frame->N50), std::vector<std::string>{"四"});
  frame->BuildWebMenu("Web", frame->N91, 1);
  EXPECT_EQ(frame->N91->Count, 0);
  frame->BuildWebMenu("Web", frame->N2, 1);
  EXPECT_EQ(frame->N2->Count, 0);
  // A click opens its item's address (the text after the first colon)
  // through the safe opener; an item without an address opens nothing.
  std::vector<std::string> opened;
  SetShellOpenSink([&](const std::string &target) {
    opened.push_back(target);
    return true;
  });
  frame->N92->Items[1]->Click();
  EXPECT_TRUE(opened.empty());
  frame->N92->Items[0]->Click();
  SetShellOpenSink(nullptr);
  EXPECT_EQ(opened, std::vector<std::string>{"http://a.example/x:8080/y"});
}

// A value longer than 255 characters is cut there.
TEST_F(ConfiguredMenus, WebValuesAreCutAt255Characters) {
  WriteUserSettings("[WEB]\r\nWeb31=" + std::string(300, 'x') + "\r\n");
  frame->BuildWebMenu("Web", frame->N90, 1);
  ASSERT_EQ(frame->N90->Count, 1);
  EXPECT_EQ(frame->N90->Items[0]->Caption, std::string(255, 'x'));
}

// The start-up's web menus reach the same values through the seam.
TEST_F(ConfiguredMenus, TheStartUpSeamFillsTheWebMenu) {
  WriteUserSettings("[WEB]\r\nWeb61=六:http://a.example\r\n");
  frame->BuildConfiguredWebMenu(frame->N25, 6);
  EXPECT_EQ(Captions(frame->N25), std::vector<std::string>{"六"});
}

// Trading.ini's names 0-3 after N37 and its separator: the keys of 83 and
// 48 by whether the adapter is bound, a missing name left out with the
// others keeping their index in the tag, a rebuild replacing the items.
TEST_F(ConfiguredMenus, TradingProgramsKeepTheirIndexAndShowTheirKeys) {
  tree.Write("Zenk/cfg/Trading.ini",
             "[CONSIGN]\r\nName0=三个字\r\nName1=ABCDEFGHIJKLMN\r\nName3=短\r\nExe0=a.exe\r\n");
  const std::string key83 = ShortcutText(HotKeyTable[82].code);
  const std::string key48 = ShortcutText(HotKeyTable[47].code);
  ASSERT_EQ(key83, "F11");
  ASSERT_FALSE(key48.empty());
  struct Case {
    bool bound;
    std::vector<std::string> captions;
  };
  const Case cases[] = {
      {true, {"三个字" + std::string(6, ' ') + "F11", "ABCDEFGHIJKLMN", "短"}},
      {false, {"三个字" + std::string(6, ' ') + key48, "ABCDEFGHIJKLMN F11", "短"}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.bound);
    TraderDllApi.TradeInitialize = c.bound ? FakeTradeInitialize : nullptr;
    frame->BuildTradingProgramMenu();
    EXPECT_EQ(Captions(frame->MenuItem142, 2), c.captions);
    EXPECT_EQ(frame->MenuItem142->Items[0], frame->N37);
    EXPECT_EQ(frame->MenuItem142->Items[1], frame->N61);
    ASSERT_EQ(frame->MenuItem142->Count, 5);
    EXPECT_EQ(frame->MenuItem142->Items[2]->Tag, 1);
    EXPECT_EQ(frame->MenuItem142->Items[3]->Tag, 2);
    EXPECT_EQ(frame->MenuItem142->Items[4]->Tag, 4);
  }
}

// 自选板块 lists the user blocks in use after the system blocks; a rebuild
// replaces it; without user blocks it goes.
TEST_F(ConfiguredMenus, TheUserBlockBranchListsTheUserBlocks) {
  // The test tree's fourth block is a user block; the market blocks are not.
  BlockRecord *mine = NewBlock();
  ASSERT_NE(mine, nullptr);
  SetBlockName(mine->name, "我的板块");
  BlockRecord *gone = NewBlock();
  ASSERT_NE(gone, nullptr);
  gone->inUse = 0;
  frame->BuildUserBlockMenu();
  frame->BuildUserBlockMenu();
  ASSERT_GT(frame->N2->Count, 0);
  EXPECT_EQ(Captions(frame->N2), std::vector<std::string>{"自选板块"});
  TMenuItem *branch = frame->N2->Items[frame->N2->Count - 1];
  EXPECT_EQ(Captions(branch), (std::vector<std::string>{"空板块", "我的板块"}));
  EXPECT_EQ(branch->Items[1]->Tag, mine->blockId);

  for (int i = 0; i < BlockTableCount; ++i)
    if (BlockTable[i].blockKind >= kUserBlock) BlockTable[i].inUse = 0;
  frame->BuildUserBlockMenu();
  EXPECT_EQ(frame->N2->Count, 0);
}

// The user-market items carry their node: an instrument opens in a trend
// chart, a block in a quote table; a block node without a block and an item
// without a node do nothing.
TEST_F(ConfiguredMenus, UserMarketItemsOpenTheirInstrumentOrBlock) {
  UserMarketNodeRecord record{};
  record.nodeType = kStockNode;
  CUserMarketStockNode stock(nullptr, record);
  stock.handle = STKPTR(recordstest::kSH, 1);
  record.nodeType = kBranchNode;
  CUserMarketBranchNode branch(nullptr, record);
  TMenuItem item(nullptr);
  auto click = [&](CUserMarketBaseNode *node) {
    item.Tag = reinterpret_cast<intptr_t>(node);
    frame->OnBlockTreeClick(&item);
    Pump();
    return page->ActivePane;
  };
  TMultiViewChild *before = page->ActivePane;
  EXPECT_EQ(click(nullptr), before);
  branch.blockId = -1;
  EXPECT_EQ(click(&branch), before);

  TMultiViewChild *chart = click(&stock);
  ASSERT_NE(chart, nullptr);
  EXPECT_EQ(chart->Attr.Kind, kViewTrend);
  EXPECT_EQ(chart->Attr.Instrument, STKPTR(recordstest::kSH, 1));

  branch.blockId = 1;
  TMultiViewChild *table = click(&branch);
  ASSERT_NE(table, nullptr);
  EXPECT_EQ(table->Attr.Kind, kViewQuoteTable);
  ASSERT_NE(table->Data, nullptr);
  EXPECT_EQ(table->Data->BlockCount, 1);
  EXPECT_EQ(table->Data->Blocks[0], 1);
}

class BlockClicks : public ConfiguredMenus {
 protected:
  void SetUp() override {
    ConfiguredMenus::SetUp();
    RegisterQuoteTableView();
  }
  // A block item's click.
  void ClickBlock(int32_t id) {
    TMenuItem item(nullptr);
    item.Tag = id;
    frame->NClick(&item);
  }
  // 65 blocks in all.
  static void MakeBlocks() {
    while (BlockTableCount < 65) ASSERT_NE(NewBlock(), nullptr);
  }
};

// With no quote table on the page the active pane becomes one showing the
// block alone, and its pane record follows.
TEST_F(BlockClicks, WithoutAQuoteTableTheActivePaneBecomesOne) {
  ClickBlock(2);
  auto *table = dynamic_cast<TReport *>(page->ActivePane);
  ASSERT_NE(table, nullptr);
  // The table's first tab is the block (the table adds one for its
  // instrument when the block lacks it).
  ASSERT_GE(table->TabCount(), 1);
  EXPECT_EQ(table->TabBlockIds[0], 2);
  ASSERT_NE(table->Data, nullptr);
  EXPECT_EQ(table->Data->Blocks[0], 2);
}

// A table with 64 tabs refuses a 65th block with the message; a block
// among its tabs is simply selected.
TEST_F(BlockClicks, A65thBlockGivesThe64BlockMessage) {
  MakeBlocks();
  VIEW_ATTR_15 attr = AttrOf(kViewQuoteTable, STKPTR(recordstest::kSH, 1));
  attr.BlockCount = 64;
  for (int i = 0; i < 64; ++i) attr.Blocks[i] = static_cast<int16_t>(i);
  // The table takes its tabs from the pane's record.
  MVCDATA_16 *data = page->ActivePane->Data;
  ASSERT_NE(data, nullptr);
  data->BlockCount = 64;
  data->CurrentBlock = 0;
  for (int i = 0; i < 64; ++i) data->Blocks[i] = static_cast<int16_t>(i);
  TMultiViewChild *made = page->CreatePaneView(page->ActivePane->Node, attr, false, 1, false);
  made->Activate();
  Pump();
  auto *table = dynamic_cast<TReport *>(made);
  ASSERT_NE(table, nullptr);
  ASSERT_EQ(table->TabCount(), 64);
  boxes.clear();
  ClickBlock(64);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "最多只能同时显示 64 个板块。要添加板块，请先移除一些不使用的板块。  ");
  EXPECT_EQ(boxes[0].caption, "提示");
  EXPECT_EQ(boxes[0].type, static_cast<UINT>(MB_ICONINFORMATION));
  EXPECT_EQ(table->TabCount(), 64);

  boxes.clear();
  ClickBlock(5);
  EXPECT_TRUE(boxes.empty());
  EXPECT_EQ(table->TabCount(), 64);
  EXPECT_EQ(table->TabBlockIds[table->Tabs->TabIndex], 5);
}

}  // namespace configuredmenus_test
