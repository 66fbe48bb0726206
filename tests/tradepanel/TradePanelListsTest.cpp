// The panel's three lists over a trade session: filled from what the trade
// book reports, the orders filter and the trade modes, the actions on the
// selected rows, the stop settings without the dialog, and the rows as the
// list views draw them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <set>

#include "controls/XPComboBox.h"
#include "controls/XPListView.h"
#include "controls/XPPushRadioButton.h"
#include "controls/XPRadioButton.h"
#include "controls/Xpedit.h"
#include "orders/AutoOrders.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/Draw.h"
#include "platform/gdi/PixelBuffer.h"
#include "platform/gdi/SurfaceDc.h"
#include "platform/user/MessageBox.h"
#include "platform/user/Paint.h"
#include "platform/user/WindowCapture.h"
#include "tests/tradepanel/TradePanelFixture.h"
#include "tests/trading/FakeAdapter.h"
#include "tests/trading/returns/BookTestSupport.h"
#include "trading/contracts/ContractTable.h"
#include "trading/dispatch/TradeSession.h"
#include "trading/link/TraderDllApi.h"

namespace {

using booktest::Order;
using booktest::Position;
using booktest::Trade;

// Order numbers that the OrderAction hook received, in call order. SetUp clears it, so each test
// sees only its own cancels.
std::vector<std::string> g_cancelled;
// Installed as TraderDllApi.OrderAction. It records the order number and returns 0 for every call,
// so cancels are checked without an adapter.
int RecordOrderAction(CZenkOrderField *order, const char *) {
  g_cancelled.push_back(order->OrderNo);
  return 0;
}

class TradePanelListsTest : public tradepaneltest::TradePanelTest {
 protected:
  // The order matters: the panel exists before the session that is built over it, the auto orders
  // are built over and bound to that session, and only then does Attach hand all of them to the
  // panel.
  void SetUp() override {
    TradePanelTest::SetUp();
    TraderDllApi.ProcessCloseToday = booktest::CloseTodayOnShfe;
    TraderDllApi.OrderAction = RecordOrderAction;
    g_cancelled.clear();
    booktest::InstallContracts();
    MakePanel();
    session = std::make_unique<TradeSession>(host.HostWindow(), panel.get());
    autoOrders = std::make_unique<AutoOrders>(host.HostWindow(), *session, nullptr);
    autoOrders->Bind();
    panel->Attach({session.get(), autoOrders.get(), nullptr, nullptr});
  }
  void TearDown() override {
    // The panel goes first, so it never outlives the session and auto orders it was attached to.
    // The auto orders are unbound before they are destroyed.
    panel.reset();
    autoOrders->Unbind();
    autoOrders.reset();
    session.reset();
    FreeContractTable();
    // The static hooks are reset because tests install lambdas that capture their own locals by
    // reference. A later test must not call into a finished one.
    TradePanel::ListMenu = nullptr;
    TradePanel::EditStopOrders = nullptr;
    TradePanelTest::TearDown();
  }

  // The boxes shown, as "title|text".
  std::vector<std::string> Shown() const {
    std::vector<std::string> shown;
    for (const tradepaneltest::Box &box : boxes) shown.push_back(box.title + "|" + box.text);
    return shown;
  }

  // The order numbers of the orders list, from the top.
  std::vector<std::string> OrderNumbers() {
    std::vector<std::string> numbers;
    // Cell 12 of a row holds the order number.
    for (int r = 0; r < panel->orderRows_.Count(); ++r) numbers.push_back(panel->orderRows_.Row(r).cells[12]);
    return numbers;
  }

  void StreamOrders(const std::vector<CZenkOrderField> &orders) {
    // Each order is fed as a stream record. Only OrderStreamEnd closes the stream, and the tests
    // check the list after it.
    for (const CZenkOrderField &o : orders) session->Book().OrderStreamRecord(o);
    session->Book().OrderStreamEnd();
  }

  void Select(TXPListView *list, std::initializer_list<int> rows) {
    // This only adds to the selection. Tests that select again call ClearSelection first.
    for (int r : rows) list->Items->Item[r]->Selected = true;
  }

  std::unique_ptr<TradeSession> session;
  std::unique_ptr<AutoOrders> autoOrders;
};

TEST_F(TradePanelListsTest, OrdersFromTheBookAndTheCancellableFilter) {
  StreamOrders({Order("3", "sr705", '0', '0', 6000, 1, 1, '0'), Order("4", "sr705", '0', '0', 6001, 2, 0, '3'),
                Order("5", "sr705", '1', '1', 6002, 2, 1, '5'), Order("6", "cu2701", '1', '3', 86000, 1, 0, '1')});
  EXPECT_EQ(panel->XPListView1->Items->Count, 4);
  // The list shows the newest first, the reverse of the streamed order.
  EXPECT_EQ(OrderNumbers(), (std::vector<std::string>{"6", "5", "4", "3"}));

  // 可撤 in the normal layout's state: the tens digit of the tag.
  panel->SetLoginState(12);
  panel->XPPushRadioButton3->Checked = true;
  // The tag packs both layouts' filters. Under login state 12, choosing 可撤 sets the tens digit to
  // 1, and the units digit stays 0, giving 10.
  EXPECT_EQ(panel->XPListView1->Tag, 10);
  EXPECT_EQ(OrderNumbers(), (std::vector<std::string>{"6", "4"}));
  EXPECT_EQ(panel->XPListView1->Items->Count, 2);

  // An order return keeps the filter: the working order 4 fills.
  CZenkOrderField filled = Order("4", "sr705", '0', '0', 6001, 2, 2, '0');
  // The same order number comes back with new fields. The row is rebuilt under the current filter,
  // and order 4 drops out of it.
  session->Book().OrderReturn(filled);
  EXPECT_EQ(OrderNumbers(), (std::vector<std::string>{"6"}));

  // 全部 in the simple layout's state: the units digit; the normal
  // layout's choice stays in the tens.
  panel->SetLoginState(13);
  panel->XPPushRadioButton4->Checked = true;
  // Choosing 全部 in the simple layout leaves the units digit at 0, so the tag stays 10. The full
  // list of four returns.
  EXPECT_EQ(panel->XPListView1->Tag, 10);
  EXPECT_EQ(panel->orderRows_.Count(), 4);
  panel->XPPushRadioButton3->Checked = true;
  // Choosing 可撤 in the simple layout sets the units digit: 10 + 1 = 11.
  EXPECT_EQ(panel->XPListView1->Tag, 11);
}

TEST_F(TradePanelListsTest, FilterMenuChecksTheChoiceAndFillsTheList) {
  StreamOrders({Order("3", "sr705", '0', '0', 6000, 1, 1, '0'), Order("4", "sr705", '0', '0', 6001, 2, 0, '3')});
  // Gives the panel an OwnerDrawPanel2 inside the trade area before the filter menu is shown.
  panel->OwnerDrawPanel2 = new TOwnerDrawPanel(host.TradeArea());
  panel->OwnerDrawPanel2->Parent = host.TradeArea();
  std::vector<UINT> states;
  // Stands in for the popup. It records whether commands 1 and 2 were checked when the menu came
  // up, then picks command 2.
  TradePanel::ListMenu = [&](HMENU menu, int, int) {
    for (UINT id : {1u, 2u}) states.push_back(GetMenuState(menu, id, MF_BYCOMMAND) & MF_CHECKED);
    return 2;  // 可撤单
  };
  panel->OrderFilterMenu(POINT{3, 3});
  // Before the choice only command 1 is checked, which matches the 全部 filter in force.
  EXPECT_EQ(states, (std::vector<UINT>{MF_CHECKED, 0}));
  EXPECT_TRUE(panel->XPPushRadioButton3->Checked);
  EXPECT_FALSE(panel->XPPushRadioButton4->Checked);
  // Of the two orders, only 4 passes the filter just chosen.
  EXPECT_EQ(OrderNumbers(), (std::vector<std::string>{"4"}));
}

TEST_F(TradePanelListsTest, PositionsMenuOffersReverseLockAndStopsOnlyForPositions) {
  session->Positions().Add(Position("sr705", '2', 0, 3, 6000));
  panel->FillPositionsList();
  std::vector<std::string> items;
  // Collects every item's text, with separators as empty strings, and picks nothing.
  TradePanel::ListMenu = [&](HMENU menu, int, int) {
    items.clear();
    for (int i = 0; i < GetMenuItemCount(menu); ++i) {
      char text[64] = {};
      GetMenuStringA(menu, static_cast<UINT>(i), text, sizeof text, MF_BYPOSITION);
      items.push_back(text);
    }
    return 0;
  };
  bool handled = false;
  // The point lies inside the list. The popup marks the message handled.
  panel->XPListView3ContextPopup(panel->XPListView3, POINT{5, 30}, handled);
  EXPECT_TRUE(handled);
  EXPECT_EQ(items, (std::vector<std::string>{"刷新(&R)", "", "快捷转让(&C)", "快捷反手(&O)", "快捷锁仓(&L)", "",
                                             "止损止盈(&S)"}));
  // With the second push button checked the list no longer shows positions. Only refresh and 转让
  // remain.
  panel->XPPushRadioButton2->Checked = true;
  panel->XPListView3ContextPopup(panel->XPListView3, POINT{5, 30}, handled);
  EXPECT_EQ(items, (std::vector<std::string>{"刷新(&R)", "", "快捷转让(&C)"}));
}

TEST_F(TradePanelListsTest, ANewHoldingRebuildsTheSubscription) {
  // Cleared so that only calls caused by the trade return below are searched.
  host.calls.clear();
  // The book is empty before this trade. The trade return alone must create the holding, its row
  // and a rebuilt subscription.
  session->Book().TradeReturn(Trade("100", "sr705", '0', '0', 6000, 1, "7", "09:30:01"));
  ASSERT_EQ(session->Positions().GetCount(), 1);
  EXPECT_EQ(panel->XPListView3->Items->Count, 1);
  EXPECT_NE(std::find(host.calls.begin(), host.calls.end(), "subscribe diff"), host.calls.end());
}

TEST_F(TradePanelListsTest, TradeModesAndAPushedTradeMerge) {
  session->Trades().Add(Trade("100", "sr705", '0', '0', 6000, 1, "7", "09:30:01"));
  session->Trades().Add(Trade("101", "sr705", '0', '0', 6003, 2, "7", "09:30:02"));
  panel->FillTradesList();
  EXPECT_EQ(panel->XPListView2->Items->Count, 2);
  // The fourth radio button merges trades of the same order, "7", into one row.
  panel->XPRadioButton4->Checked = true;
  ASSERT_EQ(panel->XPListView2->Items->Count, 1);
  // Cell 5 is the volume: 1 + 2 = 3.
  EXPECT_EQ(panel->tradeRows_.Rows().Row(0).cells[5], "3");
  // Cell 4 is the volume-weighted price: (6000×1 + 6003×2) / 3 = 18006 / 3 = 6002.
  EXPECT_EQ(panel->tradeRows_.Rows().Row(0).cells[4], "6002");
  // A pushed trade of the same order through the book merges into the row.
  session->Book().TradeReturn(Trade("102", "sr705", '0', '0', 6006, 1, "7", "09:31:00"));
  ASSERT_EQ(panel->XPListView2->Items->Count, 1);
  // The pushed trade adds its volume: 3 + 1 = 4. The price becomes (18006 + 6006) / 4 = 6003.
  EXPECT_EQ(panel->tradeRows_.Rows().Row(0).cells[5], "4");
  // Cell 0 takes the time of the latest trade merged in.
  EXPECT_EQ(panel->tradeRows_.Rows().Row(0).cells[0], "09:31:00");
}

TEST_F(TradePanelListsTest, CancelSendsTheSelectedWorkingOrdersOnly) {
  StreamOrders({Order("3", "sr705", '0', '0', 6000, 1, 0, '3'), Order("4", "sr705", '0', '0', 6001, 2, 0, '3'),
                Order("5", "sr705", '1', '1', 6002, 2, 0, '3')});
  boxes.clear();
  // Rows from the top: 5, 4, 3.
  Select(panel->XPListView1, {0, 2});
  // Cancels go out from the top of the list down, for selected rows only.
  panel->OnOrderCancelClick(nullptr);
  EXPECT_EQ(g_cancelled, (std::vector<std::string>{"5", "3"}));
  // No message box is shown when every selected order can be cancelled.
  EXPECT_TRUE(Shown().empty());
}

TEST_F(TradePanelListsTest, DoubleClickCancelsAWorkingOrderButNotAFilledOpenOne) {
  StreamOrders({Order("3", "sr705", '0', '0', 6000, 2, 2, '0'), Order("4", "sr705", '1', '1', 6001, 2, 0, '3')});
  boxes.clear();
  // Rows from the top: 4 (working), 3 (a filled buy to open).
  Select(panel->XPListView1, {1});
  // A double click on order 3's row sends nothing and shows no box.
  panel->XPListView1LButtonDblClk(5, 5);
  EXPECT_TRUE(g_cancelled.empty());
  EXPECT_TRUE(Shown().empty());
  // Needed because Select only adds. Without it order 3 would stay selected beside order 4.
  panel->XPListView1->ClearSelection();
  Select(panel->XPListView1, {0});
  panel->XPListView1LButtonDblClk(5, 5);
  EXPECT_EQ(g_cancelled, (std::vector<std::string>{"4"}));
}

TEST_F(TradePanelListsTest, ASelectedRowHandsItsContractToTheOrderPanel) {
  TOwnerDrawPanel *area = host.TradeArea();
  // Builds a combo box parented to the trade area and fills it with the given items.
  auto combo = [&](TXPComboBox *&box, std::initializer_list<const char *> items) {
    box = new TXPComboBox(area);
    box->Parent = area;
    for (const char *item : items) box->Items->Add(item);
  };
  combo(panel->ComboBox1, {});
  combo(panel->XPComboBoxF1, {"cu2701", "sr705"});
  combo(panel->XPComboBoxF9, {"1.买入", "3.卖出"});
  combo(panel->XPComboBoxF10, {"1.订立", "2.转今", "3.转让"});
  panel->XPEditF19 = new TXPEdit(area);
  panel->XPEditF19->Parent = area;
  StreamOrders({Order("3", "sr705", '0', '0', 6000, 1, 0, '3')});
  // Layout 1 makes a selected order row write its contract into ComboBox1.
  host.orderPanelLayout = 1;
  Select(panel->XPListView1, {0});
  EXPECT_EQ(static_cast<std::string>(panel->ComboBox1->Text), "sr705");

  session->Positions().Add(Position("cu2701", '2', 2, 3, 86000));
  session->Positions().Add(Position("sr705", '3', 1, 1, 6000));
  panel->FillPositionsList();
  // Layout 2 sends the position row to the F1, F9, F10 and F19 inputs instead.
  host.orderPanelLayout = 2;
  Select(panel->XPListView3, {0});
  // Rows keep the order in which the positions were added, so row 0 is cu2701, item 0 of F1.
  EXPECT_EQ(panel->XPComboBoxF1->ItemIndex, 0);
  EXPECT_EQ(panel->XPComboBoxF9->ItemIndex, 1);   // a long row sells
  EXPECT_EQ(panel->XPComboBoxF10->ItemIndex, 1);  // today's part: 转今
  EXPECT_EQ(static_cast<std::string>(panel->XPEditF19->Text), "1");
  panel->XPListView3->ClearSelection();
  Select(panel->XPListView3, {1});
  // The second row, sr705, picks item 1 of F1 and the buy and 转让 entries.
  EXPECT_EQ(panel->XPComboBoxF1->ItemIndex, 1);
  EXPECT_EQ(panel->XPComboBoxF9->ItemIndex, 0);
  EXPECT_EQ(panel->XPComboBoxF10->ItemIndex, 2);
}

TEST_F(TradePanelListsTest, QuickCloseTakesTheSelectedPositions) {
  InvestorPosition_Lite frozen = Position("sr705", '2', 0, 3, 6000);
  // The whole position is frozen, so the panel has nothing it can close.
  frozen.FrozenVolume = 3;
  session->Positions().Add(frozen);
  session->Positions().Add(Position("IF2612", '3', 0, 2, 4000));
  panel->FillPositionsList();
  ASSERT_EQ(panel->XPListView3->Items->Count, 2);
  boxes.clear();
  // With no row selected, the close is refused with a prompt box.
  panel->OnPositionCloseClick(nullptr);
  ASSERT_EQ(Shown().size(), 1u);
  EXPECT_EQ(Shown()[0], "提示|请先选中需要转让的商品。按住 Ctrl 键可进行多选。  ");
  // The frozen position alone: nothing to close.
  Select(panel->XPListView3, {0});
  panel->OnPositionCloseClick(nullptr);
  ASSERT_EQ(Shown().size(), 2u);
  EXPECT_EQ(Shown()[1], "提示|现有的转让委托还未成交，持仓被冻结，不可转让。");
  // With 套利 shown instead of positions nothing is done.
  panel->XPPushRadioButton2->Checked = true;
  panel->OnPositionCloseClick(nullptr);
  EXPECT_EQ(Shown().size(), 2u);
}

TEST_F(TradePanelListsTest, StopSettingsNeedTheRightAndASelectionThenSayNotAvailable) {
  session->Positions().Add(Position("sr705", '2', 0, 3, 6000));
  panel->FillPositionsList();
  boxes.clear();
  // Three presses: without the right, then with the right but no selection, then with a row
  // selected. Each press shows one box.
  panel->XPButton31Click(nullptr);
  autoOrders->SetUserRights(userright::kStopOrders);
  panel->XPButton31Click(nullptr);
  Select(panel->XPListView3, {0});
  panel->XPButton31Click(nullptr);
  ASSERT_EQ(Shown().size(), 3u);
  EXPECT_EQ(Shown()[0], "警告|您没有使用止损止盈的权限。  ");
  EXPECT_EQ(Shown()[1], "提示|请先选中需要修改止损止盈价的商品。  ");
  // Only the prefix of the third box is fixed. Its text is not checked.
  EXPECT_EQ(Shown()[2].rfind("提示|", 0), 0u);
  // The order dialogs' seam takes the position instead of the box.
  int edited = -1;
  // Once this hook is installed, the press hands it the selected position's index, 0, and shows no
  // further box.
  TradePanel::EditStopOrders = [&](TradePanel &, int position) { edited = position; };
  panel->XPButton31Click(nullptr);
  EXPECT_EQ(edited, 0);
  EXPECT_EQ(Shown().size(), 3u);
}

TEST_F(TradePanelListsTest, ByOpenTradeShowsTheDetailColumnsAndAsksTheDetails) {
  tradingtest::FakeAdapter adapter;
  int detailQueries = 0;
  // Static so that the hook can be a lambda without captures, as assigned to
  // TraderDllApi.QueryInvestorPositionDetail.
  static int *counter = nullptr;
  counter = &detailQueries;
  TraderDllApi.QueryInvestorPositionDetail = [] {
    ++*counter;
    return 0;
  };
  session->Positions().Add(Position("sr705", '2', 0, 3, 6000));
  panel->FillPositionsList();
  // Switching to the by-open-trade view drops the held positions, empties the list, widens column
  // 13 to 90 and asks for the details once.
  panel->XPRadioButton2Click(panel->XPRadioButton2);
  EXPECT_FALSE(panel->PositionsByProduct());
  EXPECT_EQ(panel->XPListView3->Column[13]->Width, 90);
  EXPECT_EQ(session->Positions().GetCount(), 0);
  EXPECT_EQ(panel->XPListView3->Items->Count, 0);
  EXPECT_EQ(detailQueries, 1);
  // The hook points at this test's local counter, so it is removed before the test returns.
  TraderDllApi.QueryInvestorPositionDetail = nullptr;
}

TEST_F(TradePanelListsTest, ListRowsAlternateAndDirectionsTakeTheirColours) {
  StreamOrders({Order("3", "sr705", '0', '0', 6000, 1, 0, '3'), Order("4", "sr705", '1', '1', 6001, 2, 0, '3'),
                Order("5", "sr705", '0', '0', 6002, 2, 0, '3')});
  // The orders list's page shown in place of the login page, whatever the
  // login state would show.
  panel->Panel11->Visible = false;
  // Every ancestor up to the top is made visible, because the list paints only if its whole parent
  // chain is shown.
  for (TControl *c = panel->XPListView1; c != nullptr; c = c->Parent) c->Visible = true;
  host.HostForm()->Show();
  // Forces the pending paint, so that the capture holds drawn rows.
  UpdateWindow(host.HostForm()->Handle);
  std::shared_ptr<PixelBuffer> shot = CaptureWindow(panel->XPListView1->Handle);
  ASSERT_NE(shot, nullptr);
  // Keeps column 58, read on each line below, inside the capture.
  ASSERT_GT(shot->width, 60);
  std::set<uint32_t> backgrounds;
  int red = 0, green = 0;
  for (int y = 0; y < shot->height; ++y) {
    // Each line starts at the stride, not at width × 4. Pixels are read as 32-bit values with the
    // top byte masked off.
    const uint32_t *line = reinterpret_cast<const uint32_t *>(shot->bits + static_cast<size_t>(y) * shot->stride);
    // Inside the first column, right of its time text.
    backgrounds.insert(line[58] & 0xFFFFFF);
    for (int x = 0; x < shot->width; ++x) {
      const uint32_t p = line[x] & 0xFFFFFF;
      red += p == 0xFF0000 ? 1 : 0;
      green += p == 0x007F00 ? 1 : 0;
    }
  }
  // Rows alternate between white and 0xF5F5F5 backgrounds.
  EXPECT_TRUE(backgrounds.count(0xFFFFFF));
  EXPECT_TRUE(backgrounds.count(0xF5F5F5));
  // Enough pure red and dark green pixels must show that both direction colours appear in the
  // rows.
  EXPECT_GT(red, 10);
  EXPECT_GT(green, 10);
}

TEST_F(TradePanelListsTest, VerticalCaptionsInTheCheckedColourOrGrey) {
  // A 40×60 32-bit surface: the left half takes the checked caption and the right half the
  // unchecked one.
  std::shared_ptr<PixelBuffer> pixels = PixelBuffer::Make(40, 60, 32);
  HDC dc = CreateSurfaceDC(pixels, POINT{0, 0}, nullptr, nullptr);
  // Counts the pixels of exactly the given colour in the 20-pixel-wide column starting at left.
  auto inked = [&](int left, COLORREF colour) {
    int n = 0;
    for (int y = 0; y < 60; ++y) {
      for (int x = left; x < left + 20; ++x) n += GetPixel(dc, x, y) == colour ? 1 : 0;
    }
    return n;
  };
  panel->XPPushRadioButton3->Caption = "可撤";
  panel->XPPushRadioButton4->Caption = "全部";
  RECT left{0, 0, 20, 60}, right{20, 0, 40, 60};
  // Both halves start white, so any ink counted below comes from the captions.
  SetDCBrushColor(dc, RGB(255, 255, 255));
  FillRect(dc, &left, GdiCast<HBRUSH>(GetStockObject(DC_BRUSH)));
  FillRect(dc, &right, GdiCast<HBRUSH>(GetStockObject(DC_BRUSH)));
  panel->XPPushRadioButtonDrawCaption(panel->XPPushRadioButton4, dc, &left);   // checked
  panel->XPPushRadioButtonDrawCaption(panel->XPPushRadioButton3, dc, &right);  // not checked
  // The checked caption uses the blue RGB(0, 70, 160) and no grey. The unchecked caption is grey
  // RGB(160, 160, 160).
  EXPECT_EQ(inked(0, RGB(160, 160, 160)), 0);
  EXPECT_GT(inked(0, RGB(0, 70, 160)), 10);
  EXPECT_GT(inked(20, RGB(160, 160, 160)), 10);
  // Two glyphs one above the other: ink above and below the middle.
  int upper = 0, lower = 0;
  // Splits the right half at y = 30. The vertical caption's two characters must put grey ink on
  // both sides.
  for (int y = 0; y < 60; ++y) {
    for (int x = 20; x < 40; ++x) {
      if (GetPixel(dc, x, y) != RGB(160, 160, 160)) continue;
      (y < 30 ? upper : lower) += 1;
    }
  }
  EXPECT_GT(upper, 5);
  EXPECT_GT(lower, 5);
  // The DC is deleted here, but the pixel buffer stays with the shared pointer.
  DeleteDC(dc);
}

}  // namespace
