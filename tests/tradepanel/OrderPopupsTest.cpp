// The order layouts' pop-ups (price words, volume picker): a click on their
// edit shows them over the controls they lie on, the order buttons among
// them, and the pointer over the layout's background puts them away.
#include <gtest/gtest.h>

#include <functional>

#include "controls/Ownerdrawpanel.h"
#include "controls/XPListBox.h"
#include "controls/Xpbutton.h"
#include "platform/user/Window.h"
#include "platform/vcl/ExtCtrls.h"
#include "tests/tradepanel/TradePanelFixture.h"
#include "trading/panel/TradePanel/TradePanel.h"

namespace tradepaneltest {
namespace {

using OrderPopupsTest = TradePanelTest;

// Of two children of `parent`, the one above the other: the first of them in
// the parent's Z order.
HWND UpperOf(HWND parent, HWND a, HWND b) {
  for (HWND c = GetWindow(parent, GW_CHILD); c != nullptr; c = GetWindow(c, GW_HWNDNEXT)) {
    if (c == a || c == b) return c;
  }
  return nullptr;
}

TEST_F(OrderPopupsTest, AClickOnTheEditShowsItsPopupOverWhatItLiesOn) {
  MakePanel();
  TradePanel &p = *panel;
  struct Case {
    const char *name;
    std::function<void()> click;
    TWinControl *popup;
    TWinControl *under;  // a control the pop-up lies on
    std::function<void()> away;
  };
  const Case cases[] = {
      {"price words, simple layout", [&] { p.XPEdit1002Click(p.XPEdit1002); }, p.XPListBox1012, p.XPButton1032,
       [&] { p.Panel1012MouseMove(p.Panel1012, 0, 1, 1); }},
      {"volume picker, simple layout", [&] { p.XPEdit1001Click(p.XPEdit1001); }, p.Panel22, p.XPButton1032,
       [&] { p.Panel1012MouseMove(p.Panel1012, 0, 1, 1); }},
      {"price words, normal layout", [&] { p.XPEdit2Click(p.XPEdit2); }, p.XPListBox2, p.OwnerDrawPanel1,
       [&] { p.Panel12MouseMove(p.Panel12, 0, 1, 1); }},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_NE(c.popup, nullptr);
    ASSERT_NE(c.under, nullptr);
    ASSERT_EQ(c.popup->Parent(), c.under->Parent());
    c.click();
    EXPECT_TRUE(c.popup->Visible);
    const HWND parent = c.popup->Parent()->Handle;
    EXPECT_EQ(UpperOf(parent, c.popup->Handle, c.under->Handle), c.popup->Handle);
    c.away();
    EXPECT_FALSE(c.popup->Visible);
  }
}

}  // namespace
}  // namespace tradepaneltest
