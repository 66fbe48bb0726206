// The check page of the automatic orders on the panel: the rows of the check
// list, and 全部删除 removing every kept order.
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "controls/XPListView.h"
#include "orders/KeptOrders.h"
#include "orders/checklist/PendingOrderCheckList.h"
#include "platform/user/SysColors.h"
#include "tests/support/DibSurface.h"
#include "tests/tradepanel/TradePanelFixture.h"
#include "tests/trading/FakeAdapter.h"
#include "trading/dispatch/TradeSession.h"

namespace tradepaneltest {
namespace {

CZenkOrderField Order(const char *number, char status, const char *code, double price, int volume) {
  CZenkOrderField o;
  // Zeroing the whole record first keeps every field not set below at zero and the character
  // arrays terminated. The number and code are copied with strcpy, so each must fit its field.
  std::memset(static_cast<void *>(&o), 0, sizeof o);
  std::strcpy(o.OrderNo, number);
  std::strcpy(o.InstrumentID, code);
  std::strcpy(o.ExchangeID, "SHFE");
  o.OrderStatus = status;
  o.Direction = '0';
  o.OffsetFlag = '0';
  o.HedgeFlag = '1';
  o.LimitPrice = price;
  o.VolumeOrdered = volume;
  return o;
}

class CheckPageTest : public TradePanelTest {
 protected:
  // The base SetUp has to run first because it installs the user folder and the message box sink
  // before the panel is made. The session is built on the panel. Keeping KeptOrders and the check
  // list over that session, and attaching them last, lets the panel see all three together.
  void SetUp() override {
    TradePanelTest::SetUp();
    MakePanel();
    session = std::make_unique<TradeSession>(nullptr, panel.get());
    // The investor arrives: the panel takes the investor's settings.
    std::vector<char> record(sizeof(CZenkInvestorInfoField), '\0');
    // The record is all zero except its first byte. After this return the first test expects the
    // panel's investor to read "inv1".
    record[0] = '1';
    session->OnTradeReturn(9, reinterpret_cast<LPARAM>(record.data()));
    kept = std::make_unique<KeptOrders>(nullptr, session.get(), nullptr);
    list = std::make_unique<PendingOrderCheckList>(session.get(), kept.get(), nullptr, nullptr, panel.get());
    panel->Attach({session.get(), nullptr, nullptr, list.get()});
  }
  // Objects are released in the reverse order of creation, each before the objects it was handed
  // pointers to. The base TearDown then drops the panel.
  void TearDown() override {
    list.reset();
    kept.reset();
    session.reset();
    TradePanelTest::TearDown();
  }

  // The caption comes first, then each sub-item in order. The index must be below Items->Count.
  std::vector<std::string> Row(int index) const {
    TListItem *item = panel->XPListView5->Items->Item[index];
    std::vector<std::string> row = {AnsiString(item->Caption).c_str()};
    for (int i = 0; i < item->SubItems->Count; ++i) row.push_back(AnsiString(item->SubItems->Strings[i]).c_str());
    return row;
  }

  // The adapter lives for the whole test but is not referenced here.
  tradingtest::FakeAdapter adapter;
  std::unique_ptr<TradeSession> session;
  std::unique_ptr<KeptOrders> kept;
  std::unique_ptr<PendingOrderCheckList> list;
};

TEST_F(CheckPageTest, ListsTheKeptOrdersAndDeletesThemAll) {
  EXPECT_EQ(panel->InvestorID, "inv1");
  EArray<CZenkOrderField> &orders = session->Orders();
  // Of the two orders only the one with status 'p' should end up on the list. Each Add must give a
  // non-negative result.
  ASSERT_GE(orders.Add(Order("11", '3', "cu1509", 3490, 1)), 0);
  ASSERT_GE(orders.Add(Order("10000001", 'p', "cu1509", 3500.5, 2)), 0);
  ASSERT_TRUE(kept->SavePendingOrders());
  panel->FillPendingOrderList();
  // One row: the status '3' order is left out by saving and filling.
  ASSERT_EQ(panel->XPListView5->Items->Count, 1);
  // The row follows the order's fields: volume 2, price 3500.5 printed with three decimals as
  // 3500.500, and "-" in the fifth column.
  EXPECT_EQ(Row(0), (std::vector<std::string>{"开盘触发", "cu1509", "2", "开盘后, 以价格 3500.500 买订立", "-"}));
  EXPECT_NE(panel->XPListView5->Items->Item[0]->Data, nullptr);

  // With no sender, this click empties the view straight away.
  panel->XPButton51Click(nullptr);
  EXPECT_EQ(panel->XPListView5->Items->Count, 0);
  // Refilling after the delete shows the orders are gone from the store, not just from the view.
  // The loop then checks that no session order keeps status 'p'.
  panel->FillPendingOrderList();
  EXPECT_EQ(panel->XPListView5->Items->Count, 0);
  for (int i = 0; i < orders.GetCount(); ++i) EXPECT_NE(orders.GetData()[i].OrderStatus, 'p');
}

// The delete link is the only blue on a data row, inside the operation
// column; a selected row is filled with the system's selection colour.
TEST_F(CheckPageTest, RowsAreDrawnWithTheDeleteLinkInTheOperationColumn) {
  // This order is only added to the session and never saved, yet filling still lists it.
  ASSERT_GE(session->Orders().Add(Order("10000001", 'p', "cu1509", 3500.5, 2)), 0);
  panel->FillPendingOrderList();
  ASSERT_EQ(panel->XPListView5->Items->Count, 1);
  TListItem *item = panel->XPListView5->Items->Item[0];
  int operationLeft = 0;
  // operationLeft is the sum of the widths of the columns before the operation column. Adding that
  // column's width gives the right edge of the drawn row.
  for (int c = 0; c < kCheckListOperationColumn; ++c) operationLeft += panel->XPListView5->Columns->Items[c]->Width;
  const int width = operationLeft + panel->XPListView5->Columns->Items[kCheckListOperationColumn]->Width;
  const RECT row{0, 0, width, 20};
  struct Case {
    bool selected;
    COLORREF fill;
    bool link;
  };
  // Two cases. An unselected row is filled white and draws a blue link. A selected row takes the
  // system highlight colour and has no blue.
  for (const Case &c : {Case{false, RGB(255, 255, 255), true}, Case{true, GetSysColor(COLOR_HIGHLIGHT), false}}) {
    SCOPED_TRACE(c.selected);
    // The surface starts in RGB(1,2,3), so any pixel still in that colour shows a part of the row
    // the drawing missed.
    zktest::DibSurface surface(width, 20, RGB(1, 2, 3));
    // The canvas is pointed at the surface only for this one draw. It is cleared again before the
    // surface is destroyed at the end of the iteration.
    panel->XPListView5->Canvas->Handle = surface.Dc();
    panel->XPListView5CustomDrawItem(item, row, c.selected, false);
    panel->XPListView5->Canvas->Handle = nullptr;
    EXPECT_EQ(surface.At(1, 1), c.fill);
    EXPECT_TRUE(surface.Of(RGB(1, 2, 3)).empty());
    const zktest::PixelSet blue = surface.Of(RGB(0, 0, 255));
    EXPECT_EQ(blue.empty(), !c.link);
    // Every blue pixel must start at or after operationLeft.
    for (const zktest::Pixel &p : blue) EXPECT_GE(p.first, operationLeft);
  }
}

}  // namespace
}  // namespace tradepaneltest
