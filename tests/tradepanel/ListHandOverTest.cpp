// The rows of the trading lists handed to the order panel while the list
// holds the keyboard focus (as it does after a click on a row): the panel
// takes the whole contract, its prices and hedge flag; the double-click on a
// position prepares its close. Then the key pad's labels, the command strip's
// investor name, the contract boxes' hint and the buy and sell buttons'
// two lines, as they are drawn.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>

#include "controls/Ownerdrawpanel.h"
#include "controls/XPComboBox.h"
#include "controls/XPListView.h"
#include "controls/Xpbutton.h"
#include "controls/Xpedit.h"
#include "orders/AutoOrders.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/Draw.h"
#include "platform/gdi/PixelBuffer.h"
#include "platform/gdi/Regions.h"
#include "platform/user/Input.h"
#include "platform/user/Paint.h"
#include "platform/user/WindowCapture.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/StdCtrls.h"
#include "tests/trading/returns/BookTestSupport.h"
#include "tests/trading/submit/SubmitTestSupport.h"
#include "tests/tradepanel/TradePanelFixture.h"
#include "trading/contracts/TradableContracts.h"
#include "trading/dispatch/TradeSession.h"
#include "trading/panel/TradePanel/ContractHintCombo.h"
#include "trading/panel/TradePanel/TradePanel.h"
#include "trading/submit/OrderEntryForm.h"

namespace listhandover {
namespace {

using submittest::Instrument;
using tradepaneltest::MainWindowStandIn;

std::string Text(const TControl *control) { return control != nullptr ? std::string(control->Text) : ""; }

class ListHandOverTest : public submittest::MarketTest {
 protected:
  void SetUp() override {
    MarketTest::SetUp();
    SetContracts({Instrument("sc2701", "SHFE", 0.2), Instrument("m2705", "DCE", 1)});
    SetQuote("sc2701", 3499.8, 3500.2, 3500.0, 3480.0, 3700.0, 3300.0);
    SetQuote("m2705", 2801, 2803, 2802, 2790, 3000, 2600);
    host = std::make_unique<MainWindowStandIn>();
    panel = std::make_unique<TradePanel>(*host);
    if (panel->ComboBox1001 == nullptr) GTEST_SKIP() << "the form's components are not built";
    panel->HookOrderEntry();
    session = std::make_unique<TradeSession>(host->HostWindow(), panel.get());
    autoOrders = std::make_unique<AutoOrders>(host->HostWindow(), *session, nullptr);
    autoOrders->Bind();
    panel->Attach({session.get(), autoOrders.get(), nullptr, nullptr});
    panel->ComboBox1002->Items->Clear();
    for (const char *word : {"订立", "转今", "转让", "转今优先"}) panel->ComboBox1002->Items->Add(word);
    panel->ComboBox1002->ItemIndex = 0;
    host->HostForm()->Show();
  }
  void TearDown() override {
    panel.reset();
    if (autoOrders != nullptr) autoOrders->Unbind();
    autoOrders.reset();
    session.reset();
    host.reset();
    MarketTest::TearDown();
  }

  STKPTR Handle(const char *code) { return FindContractInfo(code)->Instrument; }

  // Gives a list the keyboard focus, as a click on its row does; the list
  // and the panels it lies in are shown first.
  static void FocusList(TXPListView *list) {
    for (TControl *c = list; c != nullptr; c = c->Parent) c->Visible = true;
    list->SetFocus();
  }

  // The panel on sc2701, the positions list holding a short m2705 position
  // of 3 lots and the keyboard focus.
  void HoldOtherContract(int layout) {
    host->orderPanelLayout = layout;
    ASSERT_TRUE(panel->SetOrderPanelFromQuote(Handle("sc2701"), 0));
    ASSERT_EQ(host->orderInstrument.ToInt(), Handle("sc2701").ToInt());
    InvestorPosition_Lite held = booktest::Position("m2705", '3', 0, 3, 2700);
    held.HedgeFlag = '3';
    session->Positions().Add(held);
    panel->FillPositionsList();
    ASSERT_EQ(panel->XPListView3->Items->Count, 1);
    FocusList(panel->XPListView3);
    ASSERT_EQ(GetFocus(), panel->XPListView3->Handle) << "the list cannot take the focus";
  }

  std::unique_ptr<MainWindowStandIn> host;
  std::unique_ptr<TradePanel> panel;
  std::unique_ptr<TradeSession> session;
  std::unique_ptr<AutoOrders> autoOrders;
  submittest::BoxRecorder boxes;
};

TEST_F(ListHandOverTest, APositionRowPutsItsContractAndPricesOnTheSimpleButtons) {
  HoldOtherContract(panellayout::kSimple);
  panel->XPListView3->Items->Item[0]->Selected = true;
  EXPECT_EQ(Text(panel->ComboBox1001), "m2705");
  EXPECT_EQ(host->orderInstrument.ToInt(), Handle("m2705").ToInt());
  EXPECT_EQ(std::string(panel->XPButton1032->Hint), "^2803");  // 对手价: buy at the ask
  EXPECT_EQ(std::string(panel->XPButton1033->Hint), "^2801");
  EXPECT_EQ(GetFocus(), panel->XPListView3->Handle);  // the list keeps the keyboard
}

TEST_F(ListHandOverTest, APositionRowPutsItsContractAndPricesIntoTheNormalLayout) {
  HoldOtherContract(panellayout::kNormal);
  panel->XPListView3->Items->Item[0]->Selected = true;
  EXPECT_EQ(Text(panel->ComboBox1), "m2705");
  EXPECT_EQ(host->orderInstrument.ToInt(), Handle("m2705").ToInt());
  // The next quote of the contract shows its book.
  panel->ShowOrderPrice(Handle("m2705"), nullptr);
  EXPECT_EQ(Text(panel->Label20), "2801");
  EXPECT_EQ(Text(panel->Label36), "2803");
}

TEST_F(ListHandOverTest, AnOrderRowPutsItsContractOnTheButtons) {
  HoldOtherContract(panellayout::kSimple);
  session->Book().OrderStreamRecord(booktest::Order("7", "m2705", '0', '0', 2800, 1, 0, '3'));
  session->Book().OrderStreamEnd();
  ASSERT_EQ(panel->XPListView1->Items->Count, 1);
  FocusList(panel->XPListView1);
  ASSERT_EQ(GetFocus(), panel->XPListView1->Handle);
  panel->XPListView1->Items->Item[0]->Selected = true;
  EXPECT_EQ(host->orderInstrument.ToInt(), Handle("m2705").ToInt());
  EXPECT_EQ(std::string(panel->XPButton1032->Hint), "^2803");
}

TEST_F(ListHandOverTest, ADoubleClickOnAPositionPreparesItsCloseWithTheWholeContract) {
  for (int layout : {panellayout::kSimple, panellayout::kNormal}) {
    SCOPED_TRACE(layout);
    session->Positions().Clear();
    HoldOtherContract(layout);
    panel->XPListView3->Items->Item[0]->Selected = true;
    // The selection handed the contract over; the double-click comes with
    // the panel on it, as after a click on the row.
    panel->XPListView3LButtonDblClk(5, 5);
    EXPECT_TRUE(boxes.boxes.empty());
    EXPECT_EQ(host->orderInstrument.ToInt(), Handle("m2705").ToInt());
    EXPECT_EQ(panel->ComboBoxHedge2->ItemIndex, 1);  // the position's hedge flag: 保值
    EXPECT_EQ(panel->ComboBoxHedge->ItemIndex, 1);
    EXPECT_EQ(CurrentHedgeFlag, '3');
    if (layout == panellayout::kSimple) {
      EXPECT_EQ(Text(panel->ComboBox1002), "转让");
      EXPECT_EQ(Text(panel->XPEdit1001), "3");
      EXPECT_EQ(std::string(panel->XPButton1032->Hint), "^2803");
    } else {
      EXPECT_EQ(Text(panel->XPEdit1), "3");
      panel->ShowOrderPrice(Handle("m2705"), nullptr);
      EXPECT_EQ(Text(panel->Label36), "2803");
    }
    // Back to the first contract for the next layout.
    ASSERT_TRUE(panel->SetOrderPanelFromQuote(Handle("sc2701"), 0));
    CurrentHedgeFlag = '1';
  }
}

TEST_F(ListHandOverTest, ADoubleClickTakesTheContractAlsoWhenTheSelectionDidNot) {
  HoldOtherContract(panellayout::kSimple);
  // The row selected before the panel moved on to another contract.
  panel->XPListView3->Items->Item[0]->Selected = true;
  ASSERT_TRUE(panel->SetOrderPanelFromQuote(Handle("sc2701"), 0));
  panel->XPListView3->SetFocus();
  panel->XPListView3LButtonDblClk(5, 5);
  EXPECT_EQ(host->orderInstrument.ToInt(), Handle("m2705").ToInt());
  EXPECT_EQ(std::string(panel->XPButton1033->Hint), "^2801");
}

// The earlier days' part of a position on an exchange that settles today's
// apart: without a close-yesterday word among the offsets, the plain close.
TEST_F(ListHandOverTest, ADoubleClickOnAnEarlierPartTakesThePlainCloseWithoutACloseYesterdayItem) {
  host->orderPanelLayout = panellayout::kSimple;
  ASSERT_TRUE(panel->SetOrderPanelFromQuote(Handle("m2705"), 0));
  session->Positions().Add(booktest::Position("sc2701", '2', 1, 2, 3400));
  panel->FillPositionsList();
  FocusList(panel->XPListView3);
  panel->XPListView3->Items->Item[0]->Selected = true;
  panel->XPListView3LButtonDblClk(5, 5);
  EXPECT_EQ(host->orderInstrument.ToInt(), Handle("sc2701").ToInt());
  EXPECT_EQ(Text(panel->ComboBox1002), "转让");
  EXPECT_EQ(Text(panel->XPEdit1001), "2");
  // With the word in the list, that word.
  panel->ComboBox1002->Items->Add("转昨");
  panel->ComboBox1002->ItemIndex = 0;
  panel->XPListView3LButtonDblClk(5, 5);
  EXPECT_EQ(Text(panel->ComboBox1002), "转昨");
}

// A click on the volume, price, openable or funds label of the key pad is
// one on the layout's background: the kept window and the picker state go.
TEST_F(ListHandOverTest, TheKeyPadLabelsActAsItsBackground) {
  for (const char *name : {"Label4", "Label5", "Label9", "Label11"}) {
    SCOPED_TRACE(name);
    TControl *label = nullptr;
    for (int i = 0; i < panel->Panel12->ControlCount; ++i) {
      TControl *c = panel->Panel12->Controls[i];
      if (std::string(c->Name) == name) label = c;
    }
    ASSERT_NE(label, nullptr);
    panel->Panel12->Tag = 1;
    panel->ComboBox1->Tag = 2;
    ASSERT_TRUE(static_cast<bool>(label->OnClick));
    label->OnClick(label);
    EXPECT_EQ(panel->Panel12->Tag, 0);
    EXPECT_EQ(panel->ComboBox1->Tag, 0);
  }
}

constexpr COLORREF kWhite = RGB(255, 255, 255);

// What a set of pixels shows: a colour at a point.
using PixelAt = std::function<COLORREF(long, long)>;

// Pixels that differ from the background within a rectangle, and the box
// they lie in.
struct Ink {
  long count = 0;
  long left = 1 << 20, right = -1, top = 1 << 20, bottom = -1;
};
Ink InkIn(const PixelAt &at, long l, long t, long r, long b, COLORREF background) {
  Ink ink;
  for (long y = t; y < b; ++y)
    for (long x = l; x < r; ++x) {
      if (at(x, y) == background) continue;
      ++ink.count;
      ink.left = std::min(ink.left, x);
      ink.right = std::max(ink.right, x);
      ink.top = std::min(ink.top, y);
      ink.bottom = std::max(ink.bottom, y);
    }
  return ink;
}

// A white memory surface to paint into.
class Surface {
 public:
  Surface(int w, int h) {
    HDC screen = GetDC(nullptr);
    dc_ = CreateCompatibleDC(screen);
    bitmap_ = CreateCompatibleBitmap(screen, w, h);
    ReleaseDC(nullptr, screen);
    old_ = SelectObject(dc_, reinterpret_cast<HGDIOBJ>(bitmap_));
    RECT all{0, 0, w, h};
    HBRUSH brush = CreateSolidBrush(kWhite);
    FillRect(dc_, &all, brush);
    DeleteObject(reinterpret_cast<HGDIOBJ>(brush));
  }
  ~Surface() {
    SelectObject(dc_, old_);
    DeleteObject(reinterpret_cast<HGDIOBJ>(bitmap_));
    DeleteDC(dc_);
  }
  Surface(const Surface &) = delete;
  Surface &operator=(const Surface &) = delete;
  HDC dc() const { return dc_; }
  PixelAt At() const {
    return [this](long x, long y) { return GetPixel(dc_, static_cast<int>(x), static_cast<int>(y)); };
  }

 private:
  HDC dc_ = nullptr;
  HBITMAP bitmap_ = nullptr;
  HGDIOBJ old_ = nullptr;
};

// The investor name stands upright inside the strip: each character's ink
// between the strip's edges and as wide as a character.
TEST_F(ListHandOverTest, TheInvestorNameIsDrawnUprightInsideTheStrip) {
  panel->Label14->Caption = "模拟投资者";
  // The strip painted into a wider surface, 40 px from its left edge.
  Surface surface(120, 240);
  RECT strip{40, 0, 64, 240};
  panel->PanelCmdBtnDraw(panel->PanelCmdBtn, surface.dc(), &strip);
  const Ink outside = InkIn(surface.At(), 0, 0, 40, 240, kWhite);
  const Ink beyond = InkIn(surface.At(), 64, 0, 120, 240, kWhite);
  const Ink inside = InkIn(surface.At(), 40, 0, 64, 240, kWhite);
  EXPECT_EQ(outside.count + beyond.count, 0);
  ASSERT_GT(inside.count, 0);
  EXPECT_GE(inside.right - inside.left + 1, 10);  // a character's width, not a rotated sliver
  // Five characters, one a row of 14 px.
  EXPECT_GE(inside.bottom - inside.top + 1, 4 * 14);
}

// The pixels of a captured window.
PixelAt ShotAt(const std::shared_ptr<PixelBuffer> &shot) {
  return [shot](long x, long y) {
    return PixelToColor(ReadPixel(*shot, static_cast<int>(x), static_cast<int>(y)));
  };
}

// The darkest and the count of the pixels other than the field's white in
// the text area of a box: grey hint ink is no darker than 0x80.
struct FieldInk {
  long count = 0;
  int darkest = 255;
};
FieldInk TextInk(TXPComboBox *box, HWND form) {
  UpdateWindow(form);
  FieldInk ink;
  const std::shared_ptr<PixelBuffer> shot = CaptureWindow(box->Handle);
  if (shot == nullptr) return ink;
  const PixelAt at = ShotAt(shot);
  // Inside the frame, left of the drop-down button.
  for (long y = 3; y < shot->height - 3; ++y)
    for (long x = 3; x < shot->width - 24; ++x) {
      const COLORREF c = at(x, y);
      if (c == kWhite) continue;
      ++ink.count;
      ink.darkest = std::min(ink.darkest, static_cast<int>(GetRValue(c)));
    }
  return ink;
}

// The empty contract boxes show the grey hint; a contract's code replaces
// it, and it comes back when the box is emptied again.
TEST_F(ListHandOverTest, TheEmptyContractBoxesShowTheGreyHint) {
  panel->Panel11->Visible = false;
  for (TXPComboBox *box : {panel->ComboBox1001, panel->ComboBox1}) {
    SCOPED_TRACE(std::string(box->Name));
    for (TControl *c = box; c != nullptr; c = c->Parent) c->Visible = true;
    HWND form = host->HostForm()->Handle;
    box->Text = "";
    FieldInk hint = TextInk(box, form);
    EXPECT_GT(hint.count, 20);
    EXPECT_GE(hint.darkest, 0x78);
    box->Text = "m2705";
    const FieldInk code = TextInk(box, form);
    EXPECT_LT(code.darkest, 0x40);  // the code in black, no grey hint under it
    box->Text = "";
    hint = TextInk(box, form);
    EXPECT_GT(hint.count, 20);
    EXPECT_GE(hint.darkest, 0x78);
    box->Parent->Visible = false;
  }
}

// Both lines of the buy button lie inside it, as the button paints itself:
// the price line is not cut at the top (a blank row above its digits), the
// caption not at the bottom.
TEST_F(ListHandOverTest, BothLinesOfTheBuyButtonFitInside) {
  panel->Panel11->Visible = false;
  TXPButton *buy = panel->XPButton1032;
  for (TControl *c = buy; c != nullptr; c = c->Parent) c->Visible = true;
  buy->Hint = "^3500.2";
  UpdateWindow(host->HostForm()->Handle);
  const std::shared_ptr<PixelBuffer> shot = CaptureWindow(buy->Handle);
  ASSERT_NE(shot, nullptr);
  const PixelAt at = ShotAt(shot);
  // The face's colour: the pixel in the middle of the left edge, inside the frame.
  const COLORREF face = at(4, shot->height / 2);
  const long w = shot->width, h = shot->height;
  // The price's digits in the upper part (dark ink) are whole: as many rows
  // of ink as the same text drawn free in the hint's font.
  const auto darkInRow = [&](long y) {
    long n = 0;
    for (long x = 4; x < w - 4; ++x) {
      const COLORREF c = at(x, y);
      n += c != face && GetRValue(c) <= 0x60;
    }
    return n;
  };
  long rows = 0;
  for (long y = 2; y < h * 5 / 14 + 2; ++y) rows += darkInRow(y) > 0;
  Surface free(200, 60);
  HFONT font = CreateFontA(16, 0, 0, 0, 400, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, "system");
  HGDIOBJ old = SelectObject(free.dc(), reinterpret_cast<HGDIOBJ>(font));
  SetBkMode(free.dc(), TRANSPARENT);
  SetTextColor(free.dc(), RGB(0, 0, 0));
  TextOutA(free.dc(), 10, 20, "3500.2", 6);
  SelectObject(free.dc(), old);
  DeleteObject(reinterpret_cast<HGDIOBJ>(font));
  long whole = 0;
  for (long y = 0; y < 60; ++y) {
    long n = 0;
    for (long x = 0; x < 200; ++x) n += GetRValue(free.At()(x, y)) <= 0x60;
    whole += n > 0;
  }
  ASSERT_GT(whole, 5);
  EXPECT_EQ(rows, whole) << "the price line is cut at the button's top";
}

}  // namespace
}  // namespace listhandover
