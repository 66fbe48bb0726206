// Keys reach the trading panel through the main window's key router: with
// the focus in the key-pad layout, the panel walks, steps and keeps the key
// from the hot keys; a key it does not use goes on.
#include <string>

#include "controls/XPComboBox.h"
#include "controls/XPUpDown.h"
#include "controls/Xpedit.h"
#include "platform/vcl/ExtCtrls.h"
#include "tests/frame/main/FrameTestSupport.h"
#include "trading/panel/TradePanel/TradePanel.h"

namespace tradingkeystest {

class TradingKeys : public frametest::FrameTest {
 protected:
  void SetUp() override {
    FrameTest::SetUp();
    frame->CreateTradingObjects();
    panel = frame->TradingPanel();
    ASSERT_NE(panel, nullptr);
    frame->Panel7->Visible = true;
    // The parts of the key-pad layout the keys use, made here.
    panel->Panel11 = Make<TPanel>(frame->Panel7);
    panel->Panel11->Visible = false;
    panel->Panel12 = Make<TPanel>(frame->Panel7);
    panel->ComboBox1 = Make<TXPComboBox>(panel->Panel12);
    panel->XPEdit1 = Make<TXPEdit>(panel->Panel12);
    panel->UpDown1 = Make<TXPUpDown>(panel->Panel12);
    panel->ComboBox5 = Make<TXPComboBox>(panel->Panel12);
    panel->XPEdit2 = Make<TXPEdit>(panel->Panel12);
    panel->UpDown1->Min = 1;
    panel->UpDown1->Max = 5;
    panel->XPEdit1->Text = "4";
    panel->SetLoginState(12);
    frame->OrderEntryLayout = 1;
    frame->TradeLocked = false;
  }
  template <typename T>
  T *Make(TWinControl *parent) {
    T *c = new T(frame);
    c->Parent = parent;
    return c;
  }
  // A key-down as the hook sees it, addressed to the focus window.
  MSG KeyDown(WPARAM key, bool &handled) {
    MSG msg{};
    msg.hwnd = GetFocus();
    msg.message = WM_KEYDOWN;
    msg.wParam = key;
    handled = false;
    frame->AppMessage(msg, handled);
    return msg;
  }

  TradePanel *panel = nullptr;
};

TEST_F(TradingKeys, KeysReachThePanelBeforeTheHotKeys) {
  panel->XPEdit1->SetFocus();
  ASSERT_EQ(GetFocus(), panel->XPEdit1->Handle);
  bool handled = false;

  // Enter walks from the quantity to the price.
  MSG msg = KeyDown(VK_RETURN, handled);
  EXPECT_TRUE(handled);
  EXPECT_EQ(msg.wParam, 0u);
  EXPECT_EQ(GetFocus(), panel->XPEdit2->Handle);

  // With a market price (price disabled) it goes to the price type.
  panel->XPEdit1->SetFocus();
  panel->XPEdit2->Enabled = false;
  KeyDown(VK_RETURN, handled);
  EXPECT_TRUE(handled);
  EXPECT_EQ(GetFocus(), panel->ComboBox5->Handle);

  // Right steps the quantity within its up-down's range.
  panel->XPEdit1->SetFocus();
  KeyDown(VK_RIGHT, handled);
  EXPECT_EQ(std::string(panel->XPEdit1->Text()), "5");
  KeyDown(VK_RIGHT, handled);
  EXPECT_TRUE(handled);
  EXPECT_EQ(std::string(panel->XPEdit1->Text()), "5");
  EXPECT_EQ(panel->UpDown1->Position, 5);

  // A letter is the edit's own: it goes on, and the field keeps the focus.
  msg = KeyDown('A', handled);
  EXPECT_FALSE(handled);
  EXPECT_EQ(msg.wParam, static_cast<WPARAM>('A'));
  EXPECT_EQ(GetFocus(), panel->XPEdit1->Handle);
}

TEST_F(TradingKeys, LoggedOutOrLockedThePadKeysGoOn) {
  panel->XPEdit1->SetFocus();
  bool handled = false;
  for (bool locked : {false, true}) {
    panel->SetLoginState(locked ? 12 : 0);
    frame->TradeLocked = locked;
    MSG msg = KeyDown(VK_RETURN, handled);
    EXPECT_FALSE(handled) << locked;
    EXPECT_EQ(msg.wParam, static_cast<WPARAM>(VK_RETURN)) << locked;
    EXPECT_EQ(GetFocus(), panel->XPEdit1->Handle) << locked;
  }
}

}  // namespace tradingkeystest
