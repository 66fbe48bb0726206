// The quick-deal strip on the form: its copies of the order panel, its
// order buttons and their captions.
#include <gtest/gtest.h>

#include <memory>

#include "controls/XPComboBox.h"
#include "controls/XPPriceEdit.h"
#include "controls/XPUpDown.h"
#include "controls/Xpbutton.h"
#include "controls/Xpedit.h"
#include "tests/support/DibSurface.h"
#include "tests/trading/submit/SubmitTestSupport.h"
#include "tests/tradepanel/TradePanelFixture.h"
#include "trading/contracts/TradableContracts.h"
#include "trading/dispatch/TradeSession.h"
#include "trading/panel/TradePanel/TradePanel.h"
#include "trading/submit/OrderEntryForm.h"

namespace quickdealtest {
namespace {

using submittest::Instrument;

// Reads a control's text, giving an empty string for a null control, so a missing component fails
// the comparison instead of being dereferenced.
std::string Text(const TControl *control) { return control != nullptr ? std::string(control->Text) : ""; }

class QuickDealFormTest : public submittest::MarketTest {
 protected:
  void SetUp() override {
    MarketTest::SetUp();
    // sc2701 steps by 0.2, which the up-down test relies on: 3500 goes to 3500.2 up and 3499.8
    // down.
    SetContracts({Instrument("sc2701", "SHFE", 0.2), Instrument("m2705", "DCE", 1)});
    SetQuote("sc2701", 3499.8, 3500.2, 3500.0, 3480.0, 3700.0, 3300.0);
    // The shortcut table is shared, so it is emptied here and in TearDown to keep one test's "yy"
    // out of the next.
    ContractShortcuts().Clear();
    host = std::make_unique<tradepaneltest::MainWindowStandIn>();
    panel = std::make_unique<TradePanel>(*host);
    // A skip in SetUp still runs TearDown, which resets the null session without harm.
    if (panel->XPComboBox8 == nullptr || panel->ComboBox1001 == nullptr)
      GTEST_SKIP() << "the form's components are not built";
    panel->HookOrderEntry();
    session = std::make_unique<TradeSession>(host->HostWindow(), panel.get());
    panel->Attach({session.get(), nullptr, nullptr, nullptr});
  }
  // Teardown runs in the reverse order of SetUp: the panel goes before the session it was attached
  // to and the host it was built over.
  void TearDown() override {
    panel.reset();
    session.reset();
    host.reset();
    ContractShortcuts().Clear();
    MarketTest::TearDown();
  }
  // Sets the strip's combo text, then runs its change handler, the path a keystroke takes.
  void Type(const char *text) {
    panel->XPComboBox8->Text = text;
    panel->XPComboBox8Change(panel->XPComboBox8);
  }

  std::unique_ptr<tradepaneltest::MainWindowStandIn> host;
  std::unique_ptr<TradePanel> panel;
  std::unique_ptr<TradeSession> session;
  submittest::BoxRecorder boxes;
};

// The keyboard layout leaves "yy" as typed and the panel untouched. The simple and normal layouts
// resolve the shortcut even in upper case and copy the code into the panel's combo, ComboBox1001
// for simple and ComboBox1 for normal.
TEST_F(QuickDealFormTest, TheStripCopiesOnlyTheSimpleAndTheNormalLayout) {
  ShortContractName s{};
  std::memcpy(s.Shortcut, "yy", 2);
  std::memcpy(s.Code, "sc2701", 6);
  ContractShortcuts().Add(s);

  host->orderPanelLayout = panellayout::kKeyboard;
  panel->ComboBox1001->Text = "m2705";
  Type("yy");
  EXPECT_EQ(Text(panel->ComboBox1001), "m2705");
  EXPECT_EQ(Text(panel->XPComboBox8), "yy");

  for (int layout : {panellayout::kSimple, panellayout::kNormal}) {
    SCOPED_TRACE(layout);
    host->orderPanelLayout = layout;
    Type("YY");
    EXPECT_EQ(Text(panel->XPComboBox8), "sc2701");
    EXPECT_EQ(Text(layout == panellayout::kNormal ? panel->ComboBox1 : panel->ComboBox1001), "sc2701");
  }
  // The panel's volume goes to the strip and back.
  host->orderPanelLayout = panellayout::kSimple;
  // The volume is synced both ways in the simple layout only: XPEdit1001 on the panel and XPEdit12
  // on the strip.
  panel->XPEdit1001->Text = "4";
  panel->XPEdit1001Change(panel->XPEdit1001);
  EXPECT_EQ(Text(panel->XPEdit12), "4");
  panel->XPEdit12->Text = "6";
  panel->XPEdit12Change(panel->XPEdit12);
  EXPECT_EQ(Text(panel->XPEdit1001), "6");
}

// Item 1 of ComboBox1005 chooses a market order, which disables the panel's price edit. The
// strip's button then sends a single insert with price 0 and price type '1'.
TEST_F(QuickDealFormTest, AMarketOrderInThePanelGoesOutFromTheStripAsOne) {
  host->orderPanelLayout = panellayout::kSimple;
  ASSERT_TRUE(panel->SetOrderPanelFromQuote(FindContractInfo("sc2701")->Instrument, 0));
  panel->ComboBox1005->ItemIndex = 1;
  panel->ComboBox1005Change(panel->ComboBox1005);
  EXPECT_FALSE(panel->XPPriceEdit2->Enabled);

  panel->XPButton42Click(panel->XPButton42);
  // ASSERT stops the test before calls[0] is read when no call was made.
  ASSERT_EQ(submittest::Script().calls.size(), 1u);
  const submittest::InsertCall &call = submittest::Script().calls[0];
  EXPECT_EQ(call.code, "sc2701");
  EXPECT_EQ(call.direction, '0');
  EXPECT_EQ(call.offset, '0');
  EXPECT_EQ(call.price, 0);
  EXPECT_EQ(call.priceType, '1');
}

TEST_F(QuickDealFormTest, SellCloseTodayFromTheStripIsAPlainCloseWhereTheExchangeKnowsNone) {
  host->orderPanelLayout = panellayout::kNormal;
  struct Case {
    const char *code;
    char offset;
  } cases[] = {{"sc2701", '3'}, {"m2705", '1'}};  // SHFE settles close-today separately, DCE not
  for (const Case &c : cases) {
    // Cleared on each pass, so the size check counts only this contract's order.
    submittest::Script().calls.clear();
    ASSERT_TRUE(panel->SetOrderPanelFromQuote(FindContractInfo(c.code)->Instrument, 0));
    // A price typed in the strip's edit is copied into the panel's price edit.
    panel->XPEdit2->Text = "3500";
    panel->XPEdit2Change(panel->XPEdit2);
    EXPECT_EQ(Text(panel->XPPriceEdit2), "3500");
    // One click handler serves every strip button. With XPButton45 as sender it sends direction
    // '1', whereas XPButton42 sent '0', so the sender picks the side and offset.
    panel->XPButton42Click(panel->XPButton45);
    ASSERT_EQ(submittest::Script().calls.size(), 1u) << c.code;
    EXPECT_EQ(submittest::Script().calls[0].direction, '1');
    EXPECT_EQ(submittest::Script().calls[0].offset, c.offset) << c.code;
    EXPECT_EQ(submittest::Script().calls[0].price, 3500);
  }
}

// The strip has an up-down for each field: the volume's takes the panel's
// volume, the price's steps the panel's price by one tick and keeps its own
// position.
TEST_F(QuickDealFormTest, TheVolumeAndThePriceHaveEachTheirUpDown) {
  ASSERT_NE(panel->XPUpDown1, nullptr);
  ASSERT_NE(panel->XPUpDown2, nullptr);
  ASSERT_TRUE(static_cast<bool>(panel->XPUpDown2->OnChangingEx));
  host->orderPanelLayout = panellayout::kNormal;
  ASSERT_TRUE(panel->SetOrderPanelFromQuote(FindContractInfo("sc2701")->Instrument, 0));
  panel->XPEdit1->Text = "5";
  panel->UpDown1->Position = 5;
  // With only the second flag set, the volume 5 goes to the strip's edit and to XPUpDown1, while
  // XPUpDown2 stays at 0.
  panel->SyncQuickDealFields(false, true, false);
  EXPECT_EQ(Text(panel->XPEdit12), "5");
  EXPECT_EQ(static_cast<int>(panel->XPUpDown1->Position), 5);
  EXPECT_EQ(static_cast<int>(panel->XPUpDown2->Position), 0);

  struct Case {
    TUpDownDirection direction;
    short value;
    const char *price;
  } cases[] = {{updUp, 1, "3500.2"}, {updDown, -1, "3499.8"}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.price);
    // Each case starts again from 3500, so one step of 0.2 gives 3500.2 up and 3499.8 down.
    panel->XPEdit2->Text = "3500";
    panel->SyncQuickDealFields(false, false, true);
    bool allow = true;
    panel->XPUpDown2->OnChangingEx(panel->XPUpDown2, allow, c.value, c.direction);
    // allow comes back false: the handler refuses the control's own change and writes the stepped
    // price into both price edits itself, leaving the volume at 5.
    EXPECT_FALSE(allow);
    EXPECT_EQ(Text(panel->XPEdit2), c.price);
    EXPECT_EQ(Text(panel->XPPriceEdit2), c.price);
    EXPECT_EQ(Text(panel->XPEdit1), "5");
  }
}

// One caption painter serves all three buttons. Each must leave pixels of both its side colour and
// its offset colour on a white 60×28 surface. For XPButton42 both colours are the same red.
TEST_F(QuickDealFormTest, EachStripButtonPaintsItsSideAndOffsetColours) {
  struct Case {
    TXPButton *TradePanel::*button;
    COLORREF side, offset;
  } cases[] = {{&TradePanel::XPButton42, RGB(255, 0, 0), RGB(255, 0, 0)},
               {&TradePanel::XPButton45, RGB(0, 128, 0), RGB(0, 0, 255)},
               {&TradePanel::XPButton46, RGB(255, 0, 0), RGB(0, 128, 0)}};
  for (const Case &c : cases) {
    zktest::DibSurface surface(60, 28, RGB(255, 255, 255));
    RECT rect{0, 0, 60, 28};
    panel->XPButton42DrawCaption(panel.get()->*c.button, surface.Dc(), &rect);
    EXPECT_FALSE(surface.Of(c.side).empty());
    EXPECT_FALSE(surface.Of(c.offset).empty());
  }
}

}  // namespace
}  // namespace quickdealtest
