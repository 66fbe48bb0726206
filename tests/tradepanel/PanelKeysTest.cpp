// The trading panel's keys as case tables: each case is a key, the focus and
// the panel's state, and the one action the panel is to take.
#include <gtest/gtest.h>

#include <string>

#include "platform/user/VirtualKeys.h"
#include "trading/panel/PanelKeys/PanelKeys.h"

namespace panel_keys_test {

namespace {

using namespace panelkeys;
using C = Control;

// Every control enabled but those named.
uint64_t AllEnabledBut(std::initializer_list<Control> off) {
  PanelKeyState s;
  // The loop starts at 1, so the control with value 0 is never enabled. Count is used only as the
  // end bound.
  for (int c = 1; c < static_cast<int>(C::Count); ++c) s.SetEnabled(static_cast<Control>(c), true);
  for (Control c : off) s.SetEnabled(c, false);
  // Only the bit set is returned, so a helper that builds its own state can copy it in.
  return s.enabled;
}

// Logged in on page F1, unlocked, eight pages in the tree with F1's selected.
PanelKeyState LoggedIn(int layout, Control focus, uint32_t inside) {
  PanelKeyState s;
  s.loginState = 12;
  s.layout = layout;
  // The digit flag is tied to the layout. Only the key pad layout turns it on, so digit and '+'
  // cases in other layouts see it off unless a case changes it.
  s.keyPadDigits = layout == kLayoutKeyPad;
  s.focus = focus;
  // kInPanel7 is always added on top of the caller's flags. Cases that need the focus outside the
  // panel must clear inside again afterwards.
  s.inside = inside | kInPanel7;
  s.enabled = AllEnabledBut({});
  // With nine nodes and node 0 selected, every function key up to F9 has a node to pick. The
  // twoPages case shrinks the count to show a missing node.
  s.treeNodes = 9;
  s.selectedNode = 0;
  return s;
}

// kPad adds the key pad flag to the layout 1 panel flag. Order button cases use it, while edits
// and combos in the same layout use kL1.
constexpr uint32_t kPad = kInPanel12 | kInKeyPad;  // on the key pad of layout 1
constexpr uint32_t kL1 = kInPanel12;               // elsewhere in layout 1
// kL0 goes with the simple layout and kL2 with the fast layout, in the helpers below.
constexpr uint32_t kL0 = kInPanel1012;
constexpr uint32_t kL2 = kInPanelF22;

// A value-initialised KeyAction means the key goes on unhandled. Drop consumes the key without
// doing anything else.
KeyAction Pass() { return KeyAction{}; }
KeyAction Drop() { return KeyAction{KeyDo::Consume}; }
KeyAction Move(Control c) { return KeyAction{KeyDo::MoveFocus, c}; }
KeyAction PressOf(Control c) { return KeyAction{KeyDo::PressButton, c}; }
// The helpers fill KeyAction in the order what, target, stepper, value, and value carries the
// item, step or node.
KeyAction SelectOf(Control c, int item) { return KeyAction{KeyDo::SelectItem, c, Stepper::None, item}; }
KeyAction Quantity(Control edit, Stepper by, int step) { return KeyAction{KeyDo::StepQuantity, edit, by, step}; }
// A price step has no target control. Only the stepper and the sign of the step tell the panel
// what to change.
KeyAction Price(Stepper by, int step) { return KeyAction{KeyDo::StepPrice, C::None, by, step}; }
KeyAction Page(int node) { return KeyAction{KeyDo::PickTreeNode, C::None, Stepper::None, node}; }

// The enums are printed as integers so that a failing case shows both the action it got and the
// one it wanted.
std::string Describe(const KeyAction &a) {
  return "do " + std::to_string(static_cast<int>(a.what)) + " target " + std::to_string(static_cast<int>(a.target)) +
         " stepper " + std::to_string(static_cast<int>(a.stepper)) + " value " + std::to_string(a.value);
}

// The state is held by value, so each case owns its copy and can change it freely.
struct Case {
  const char *name;
  unsigned key;
  PanelKeyState state;
  KeyAction want;
};

void RunCases(const std::vector<Case> &cases) {
  for (const Case &c : cases) {
    // RouteTradingKey takes only the key and the state, so each case checks one call with nothing
    // carried over between cases.
    const KeyAction got = RouteTradingKey(c.key, c.state);
    EXPECT_EQ(got, c.want) << c.name << ": got " << Describe(got) << ", want " << Describe(c.want);
  }
}

// The state is copied and then the named controls are disabled. Cases use this to stand for a
// market price by disabling the price edit.
PanelKeyState With(PanelKeyState s, std::initializer_list<Control> disabled) {
  for (Control c : disabled) s.SetEnabled(c, false);
  return s;
}

TEST(PanelKeysTest, FunctionKeysPickPagesOfTheTree) {
  PanelKeyState onPage3 = LoggedIn(kLayoutKeyPad, C::XPEdit1, kL1);
  onPage3.selectedNode = 3;
  PanelKeyState twoPages = LoggedIn(kLayoutKeyPad, C::XPEdit1, kL1);
  twoPages.treeNodes = 2;
  // Both the lock and a zero login state are set here, so this case covers a locked panel that is
  // not logged in.
  PanelKeyState locked = LoggedIn(kLayoutKeyPad, C::XPEdit1, kL1);
  locked.locked = true;
  locked.loginState = 0;
  PanelKeyState outside = LoggedIn(kLayoutKeyPad, C::None, 0);
  // LoggedIn always adds kInPanel7, so inside has to be cleared after it returns.
  outside.inside = 0;
  PanelKeyState loggedOut = LoggedIn(kLayoutKeyPad, C::XPEdit5, kInPanel11);
  loggedOut.loginState = 0;
  // In these cases F2, F6, F8 and F9 pick nodes 1, 5, 6 and 7. A key whose node is already
  // selected is consumed. F10 and F12 are not the panel's keys. A node past treeNodes lets the key
  // go on, and so do a lock, a focus outside the panel or a logged-out state.
  RunCases({
      {"F1 on page F1 changes nothing", VK_F1, LoggedIn(kLayoutKeyPad, C::XPEdit1, kL1), Drop()},
      {"F2 picks node 1", VK_F2, LoggedIn(kLayoutKeyPad, C::XPEdit1, kL1), Page(1)},
      {"F6 picks node 5", VK_F6, LoggedIn(kLayoutSimple, C::XPEdit1001, kL0), Page(5)},
      {"F7 is consumed and changes nothing", VK_F7, onPage3, Drop()},
      {"F8 picks node 6", VK_F8, LoggedIn(kLayoutFast, C::XPEditF19, kL2), Page(6)},
      {"F9 picks node 7", VK_F9, LoggedIn(kLayoutKeyPad, C::XPEdit1, kL1), Page(7)},
      {"F10 is not the panel's", VK_F10, LoggedIn(kLayoutKeyPad, C::XPEdit1, kL1), Pass()},
      {"F12 is not the panel's", VK_F12, LoggedIn(kLayoutKeyPad, C::XPEdit1, kL1), Pass()},
      {"F3 without its node goes on", VK_F3, twoPages, Pass()},
      {"locked: no page switching", VK_F2, locked, Pass()},
      {"focus outside the panel", VK_F2, outside, Pass()},
      {"logged out", VK_F2, loggedOut, Pass()},
  });
  PanelKeyState none = LoggedIn(kLayoutKeyPad, C::XPEdit1, kL1);
  none.selectedNode = -1;
  // With no node selected, F7 is let through rather than consumed, unlike the onPage3 case.
  EXPECT_EQ(RouteTradingKey(VK_F7, none), Pass());
}

TEST(PanelKeysTest, EnterAndArrowsWalkTheKeyPadLayout) {
  // inside defaults to kL1. Order button cases pass kPad instead, so that the key pad flag is set.
  auto at = [](Control c, uint32_t in = kL1) { return LoggedIn(kLayoutKeyPad, c, in); };
  // A move skips disabled controls along its chain, but the last control of a chain is taken even
  // when disabled. Moving right from 38 with the query disabled returns 38 itself. Enter on an
  // order button lets the key go on so the button handles it. Left and Right on the quantity or
  // price edit step by one through the named stepper.
  RunCases({
      {"Enter in the contract", VK_RETURN, at(C::ComboBox1), Move(C::XPEdit1)},
      {"Up in the contract is swallowed", VK_UP, at(C::ComboBox1), Drop()},
      {"Enter on the quantity goes to the price", VK_RETURN, at(C::XPEdit1), Move(C::XPEdit2)},
      {"Enter on the quantity with a market price", VK_RETURN, With(at(C::XPEdit1), {C::XPEdit2}),
       Move(C::ComboBox5)},
      {"Down on the quantity with a market price", VK_DOWN, With(at(C::XPEdit1), {C::XPEdit2}), Move(C::ComboBox5)},
      {"Up on the quantity", VK_UP, at(C::XPEdit1), Move(C::ComboBox1)},
      {"Enter on the price type, price disabled", VK_RETURN, With(at(C::ComboBox5), {C::XPEdit2}),
       Move(C::XPButton39)},
      {"Enter on the price type, price and query disabled", VK_RETURN,
       With(at(C::ComboBox5), {C::XPEdit2, C::XPButton39}), Move(C::XPButton38)},
      {"the last of a chain is taken disabled too", VK_DOWN,
       With(at(C::XPEdit2), {C::XPButton39, C::XPButton38}), Move(C::XPButton38)},
      {"Enter on the price", VK_RETURN, at(C::XPEdit2), Move(C::XPButton39)},
      {"Up on the side edit", VK_UP, at(C::XPEdit6), Move(C::ComboBox1)},
      {"Enter on an order button presses it", VK_RETURN, at(C::XPButton33, kPad), Pass()},
      {"Up from the top row", VK_UP, at(C::XPButton34, kPad), Move(C::XPEdit2)},
      {"Up from the top row, market price", VK_UP, With(at(C::XPButton37, kPad), {C::XPEdit2}),
       Move(C::ComboBox5)},
      {"Down 33 to 32", VK_DOWN, at(C::XPButton33, kPad), Move(C::XPButton32)},
      {"Down 34 to 2", VK_DOWN, at(C::XPButton34, kPad), Move(C::XPButton2)},
      {"Down 37 to 35", VK_DOWN, at(C::XPButton37, kPad), Move(C::XPButton35)},
      {"Down 32 to cancel all", VK_DOWN, at(C::XPButton32, kPad), Move(C::XPButton38)},
      {"Down 35 to the query", VK_DOWN, at(C::XPButton35, kPad), Move(C::XPButton39)},
      {"Up from cancel all", VK_UP, at(C::XPButton38, kPad), Move(C::XPButton32)},
      {"Down on the bottom row", VK_DOWN, at(C::XPButton39, kPad), Drop()},
      {"Up elsewhere in the layout", VK_UP, at(C::None), Drop()},
      {"Enter elsewhere in the layout", VK_RETURN, at(C::None), Pass()},
      // Left and Right.
      {"Left on the quantity steps down", VK_LEFT, at(C::XPEdit1), Quantity(C::XPEdit1, Stepper::UpDown1, -1)},
      {"Right on the quantity steps up", VK_RIGHT, at(C::XPEdit1), Quantity(C::XPEdit1, Stepper::UpDown1, +1)},
      {"Left on the price", VK_LEFT, at(C::XPEdit2), Price(Stepper::XPUpDown3, -1)},
      {"Right on the price", VK_RIGHT, at(C::XPEdit2), Price(Stepper::XPUpDown3, +1)},
      {"Left 37 to 34", VK_LEFT, at(C::XPButton37, kPad), Move(C::XPButton34)},
      {"Left 2 to 32", VK_LEFT, at(C::XPButton2, kPad), Move(C::XPButton32)},
      {"Right 32 to 2", VK_RIGHT, at(C::XPButton32, kPad), Move(C::XPButton2)},
      {"Right 38 to the query", VK_RIGHT, at(C::XPButton38, kPad), Move(C::XPButton39)},
      {"Right 38 with the query disabled stays", VK_RIGHT, With(at(C::XPButton38, kPad), {C::XPButton39}),
       Move(C::XPButton38)},
      {"Left on the left column", VK_LEFT, at(C::XPButton33, kPad), Drop()},
      {"Right on the right column", VK_RIGHT, at(C::XPButton37, kPad), Drop()},
      {"Left in the contract moves the caret", VK_LEFT, at(C::ComboBox1), Pass()},
      {"Left on the price type", VK_LEFT, at(C::ComboBox5), Drop()},
      {"a letter goes on", 'A', at(C::ComboBox1), Pass()},
  });
}

TEST(PanelKeysTest, EnterAndArrowsWalkTheSimpleLayout) {
  auto at = [](Control c) { return LoggedIn(kLayoutSimple, c, kL0); };
  // The simple layout runs contract, offset, quantity, price type, price, buy, then sell. A
  // disabled price edit sends the price type straight to buy, and Up from buy straight back. Sell
  // is the end of the chain, so Down on it is consumed.
  RunCases({
      {"contract to offset", VK_RETURN, at(C::ComboBox1001), Move(C::ComboBox1002)},
      {"Up in the contract", VK_UP, at(C::ComboBox1001), Drop()},
      {"offset to quantity", VK_DOWN, at(C::ComboBox1002), Move(C::XPEdit1001)},
      {"quantity to price type", VK_RETURN, at(C::XPEdit1001), Move(C::ComboBox1005)},
      {"Up from the quantity", VK_UP, at(C::XPEdit1001), Move(C::ComboBox1002)},
      {"price type to price", VK_RETURN, at(C::ComboBox1005), Move(C::XPEdit1002)},
      {"price type to buy with a market price", VK_RETURN, With(at(C::ComboBox1005), {C::XPEdit1002}),
       Move(C::XPButton1032)},
      {"price to buy", VK_DOWN, at(C::XPEdit1002), Move(C::XPButton1032)},
      {"Up from buy, market price", VK_UP, With(at(C::XPButton1032), {C::XPEdit1002}), Move(C::ComboBox1005)},
      {"buy to sell", VK_DOWN, at(C::XPButton1032), Move(C::XPButton1033)},
      {"Down on sell", VK_DOWN, at(C::XPButton1033), Drop()},
      {"Enter on sell presses it", VK_RETURN, at(C::XPButton1033), Pass()},
      {"Left on the quantity", VK_LEFT, at(C::XPEdit1001), Quantity(C::XPEdit1001, Stepper::UpDown1001, -1)},
      {"Right on the price", VK_RIGHT, at(C::XPEdit1002), Price(Stepper::XPUpDown1003, +1)},
      {"Left on buy", VK_LEFT, at(C::XPButton1032), Drop()},
  });
}

TEST(PanelKeysTest, DigitsPressTheKeyPadAndChooseComboItems) {
  auto pad = [](Control c) { return LoggedIn(kLayoutKeyPad, c, kPad); };
  auto l1 = [](Control c) { return LoggedIn(kLayoutKeyPad, c, kL1); };
  auto l0 = [](Control c) { return LoggedIn(kLayoutSimple, c, kL0); };
  // The focus stays on the pad, but the flag is cleared, so digits and '+' go on as plain keys.
  PanelKeyState flagOff = pad(C::XPButton33);
  flagOff.keyPadDigits = false;
  // The main row and the number pad give the same result. 0 presses 38, 1 presses 32, 2 presses 2,
  // 3 presses 35, 4 presses 33, 5 presses 34, 6 presses 37, 8 presses 58, and both '.' keys press
  // 39; 7 goes on. In the price type, 1 selects item 0, 3 is swallowed and 2 goes on. In the
  // offset, 1 to 3 select items 0 to 2.
  RunCases({
      {"0 cancels all", '0', pad(C::XPButton32), PressOf(C::XPButton38)},
      {"pad 0 cancels all", VK_NUMPAD0, pad(C::XPButton38), PressOf(C::XPButton38)},
      {"1 buys to open", '1', pad(C::XPButton35), PressOf(C::XPButton32)},
      {"2 sells to close today", VK_NUMPAD2, pad(C::XPButton32), PressOf(C::XPButton2)},
      {"3 sells to close", '3', pad(C::XPButton39), PressOf(C::XPButton35)},
      {"4 sells to open", '4', pad(C::XPButton32), PressOf(C::XPButton33)},
      {"5 buys to close today", VK_NUMPAD5, pad(C::XPButton32), PressOf(C::XPButton34)},
      {"6 buys to close", '6', pad(C::XPButton32), PressOf(C::XPButton37)},
      {"7 is no key", '7', pad(C::XPButton32), Pass()},
      {"8 opens the condition order", VK_NUMPAD8, pad(C::XPButton32), PressOf(C::XPButton58)},
      {"'.' queries", VK_DECIMAL, pad(C::XPButton32), PressOf(C::XPButton39)},
      {"full stop queries", VK_OEM_PERIOD, pad(C::XPButton32), PressOf(C::XPButton39)},
      {"digits off the pad go on", '1', l1(C::XPEdit1), Pass()},
      {"digits with the flag off go on", '1', flagOff, Pass()},
      {"'.' off the pad goes on", VK_DECIMAL, l1(C::XPEdit2), Pass()},
      // The combos.
      {"1 in the price type selects the limit price", '1', l1(C::ComboBox5), SelectOf(C::ComboBox5, 0)},
      {"3 in the price type is swallowed", '3', l1(C::ComboBox5), Drop()},
      {"pad 3 in the price type is swallowed", VK_NUMPAD3, l1(C::ComboBox5), Drop()},
      {"3 in layout 0's price type is swallowed", '3', l0(C::ComboBox1005), Drop()},
      {"1 in layout 0's price type", VK_NUMPAD1, l0(C::ComboBox1005), SelectOf(C::ComboBox1005, 0)},
      {"2 in the price type goes on", '2', l1(C::ComboBox5), Pass()},
      {"1 in the offset", '1', l0(C::ComboBox1002), SelectOf(C::ComboBox1002, 0)},
      {"2 in the offset", '2', l0(C::ComboBox1002), SelectOf(C::ComboBox1002, 1)},
      {"3 in the offset", VK_NUMPAD3, l0(C::ComboBox1002), SelectOf(C::ComboBox1002, 2)},
      {"1 on sell goes to buy", '1', l0(C::XPButton1033), Move(C::XPButton1032)},
      {"3 on buy goes to sell", '3', l0(C::XPButton1032), Move(C::XPButton1033)},
      {"2 on buy goes on", '2', l0(C::XPButton1032), Pass()},
      // '+'.
      {"+ on the pad goes to the contract", VK_ADD, pad(C::XPButton35), Move(C::ComboBox1)},
      {"= off the pad goes to the query", VK_OEM_PLUS, l1(C::XPEdit1), Move(C::XPButton39)},
      {"+ off the pad, query disabled", VK_ADD, With(l1(C::XPEdit1), {C::XPButton39}), Move(C::XPButton38)},
      {"+ with the flag off goes on", VK_ADD, flagOff, Pass()},
      {"+ in layout 0 goes on", VK_ADD, l0(C::XPEdit1001), Pass()},
  });
}

TEST(PanelKeysTest, FastOrderLayoutWalksStepsAndSwallows) {
  auto at = [](Control c, bool block = false) {
    PanelKeyState s = LoggedIn(kLayoutFast, c, kL2);
    // With blockQuoteKeys off by default, typing in the strip's edits goes on. The digit case sets
    // it to show that blocking does not swallow keys in the panel.
    s.blockQuoteKeys = block;
    return s;
  };
  // Over a chart: outside the panel, with the quote hot keys blocked.
  PanelKeyState chart = LoggedIn(kLayoutFast, C::None, 0);
  // Over a chart, inside is cleared and blocking is on. Letters, digits and function keys are
  // swallowed, while Enter, the arrows, Esc, PageUp and PageDown reach the chart.
  chart.inside = 0;
  chart.blockQuoteKeys = true;
  PanelKeyState chartOpen = chart;
  chartOpen.blockQuoteKeys = false;
  // No control has the focus, but inside still holds kInPanel7 from LoggedIn. So even with
  // blocking on, letters and Up go on.
  PanelKeyState tree = LoggedIn(kLayoutFast, C::None, 0);  // in the panel, off the strip
  tree.blockQuoteKeys = true;
  PanelKeyState hidden = at(C::XPButtonF54);
  // Hiding the entry part changes where Left from the query lands: it goes to the lock button
  // instead of the order button.
  hidden.entryPartVisible = false;
  // In the fast layout, Up and Down step the volume and the price, while Left and Right move
  // between the direction and offset combos and between the buttons.
  RunCases({
      {"contract to direction", VK_RETURN, at(C::XPComboBoxF1), Move(C::XPComboBoxF9)},
      {"Left in the contract moves the caret", VK_LEFT, at(C::XPComboBoxF1), Pass()},
      {"Right direction to offset", VK_RIGHT, at(C::XPComboBoxF9), Move(C::XPComboBoxF10)},
      {"Left offset to direction", VK_LEFT, at(C::XPComboBoxF10), Move(C::XPComboBoxF9)},
      {"price to volume", VK_RETURN, at(C::XPPriceEditF7), Move(C::XPEditF19)},
      {"volume to order", VK_RETURN, at(C::XPEditF19), Move(C::XPButtonF53)},
      {"Enter on order presses it", VK_RETURN, at(C::XPButtonF53), Pass()},
      {"Right order to query", VK_RIGHT, at(C::XPButtonF53), Move(C::XPButtonF54)},
      {"Left query to order", VK_LEFT, at(C::XPButtonF54), Move(C::XPButtonF53)},
      {"Left query to lock while the entry part is hidden", VK_LEFT, hidden, Move(C::XPButtonF55)},
      {"Right on query goes on", VK_RIGHT, at(C::XPButtonF54), Pass()},
      {"Up on the volume adds", VK_UP, at(C::XPEditF19), Quantity(C::XPEditF19, Stepper::XPUpDownF13, +1)},
      {"Down on the volume subtracts", VK_DOWN, at(C::XPEditF19), Quantity(C::XPEditF19, Stepper::XPUpDownF13, -1)},
      {"Up on the price", VK_UP, at(C::XPPriceEditF7), Price(Stepper::XPUpDownF12, +1)},
      {"Down on the direction goes on", VK_DOWN, at(C::XPComboBoxF9), Pass()},
      {"digits are typed", '5', at(C::XPEditF19, true), Pass()},
      // Blocked quote hot keys.
      {"letters over a chart are swallowed", 'K', chart, Drop()},
      {"digits over a chart are swallowed", '6', chart, Drop()},
      {"function keys over a chart are swallowed", VK_F5, chart, Drop()},
      {"Enter reaches the chart", VK_RETURN, chart, Pass()},
      {"arrows reach the chart", VK_LEFT, chart, Pass()},
      {"Down reaches the chart", VK_DOWN, chart, Pass()},
      {"Esc reaches the chart", VK_ESCAPE, chart, Pass()},
      {"PageUp reaches the chart", VK_PRIOR, chart, Pass()},
      {"PageDown reaches the chart", VK_NEXT, chart, Pass()},
      {"not blocked: letters go on", 'K', chartOpen, Pass()},
      {"blocked but in the panel: letters go on", 'K', tree, Pass()},
      {"blocked, in the panel: Up goes on", VK_UP, tree, Pass()},
  });
}

TEST(PanelKeysTest, LoginPageWalksItsFields) {
  auto at = [](Control c, bool locked = false) {
    // The state is built by hand, so loginState keeps its default and the page is the login page.
    // Passing true for locked in one case shows that the lock does not change these moves.
    PanelKeyState s;
    s.locked = locked;
    s.focus = c;
    s.inside = kInPanel7 | kInPanel11;
    s.enabled = AllEnabledBut({});
    return s;
  };
  // The account, password and code fields form a chain with consumed ends. Enter moves from the
  // password to the code but goes on from the code and from the account.
  RunCases({
      {"Down account to password", VK_DOWN, at(C::XPComboBox1), Move(C::XPEdit5)},
      {"Down password to code", VK_DOWN, at(C::XPEdit5), Move(C::XPEditSK1)},
      {"Down on the code", VK_DOWN, at(C::XPEditSK1), Drop()},
      {"Up code to password", VK_UP, at(C::XPEditSK1), Move(C::XPEdit5)},
      {"Up password to account", VK_UP, at(C::XPEdit5, true), Move(C::XPComboBox1)},
      {"Up on the account", VK_UP, at(C::XPComboBox1), Drop()},
      {"Up elsewhere on the page", VK_UP, at(C::None), Drop()},
      {"Enter password to code", VK_RETURN, at(C::XPEdit5), Move(C::XPEditSK1)},
      {"Enter on the code logs in", VK_RETURN, at(C::XPEditSK1), Pass()},
      {"Enter on the account", VK_RETURN, at(C::XPComboBox1), Pass()},
      {"Left goes on", VK_LEFT, at(C::XPEdit5), Pass()},
      {"digits are typed", '7', at(C::XPEdit5), Pass()},
  });
}

TEST(PanelKeysTest, QuickDealStripKeysOnlyWhileNotLoggedIn) {
  auto at = [](Control c, int layout = kLayoutKeyPad) {
    // loginState is left at its default. The strip's own keys apply only while not logged in and
    // not locked.
    PanelKeyState s;
    s.layout = layout;
    s.focus = c;
    s.inside = kInPanelQuickDeal;
    s.enabled = AllEnabledBut({});
    return s;
  };
  PanelKeyState loggedIn = at(C::XPComboBox8);
  loggedIn.loginState = 12;
  loggedIn.treeNodes = 9;
  PanelKeyState locked = at(C::XPComboBox8);
  locked.locked = true;
  // Up and Down on the strip's edits act on the order panel of the current layout: layout 1
  // targets XPEdit1 or XPEdit2 with their steppers, layout 0 targets the 1001 and 1002 edits.
  // Digits 4 and 6 move from one button to another. 7 goes on, and layout 2 has no strip keys.
  RunCases({
      {"contract to volume", VK_RETURN, at(C::XPComboBox8), Move(C::XPEdit12)},
      {"Left in the contract", VK_LEFT, at(C::XPComboBox8), Drop()},
      {"volume to price", VK_RIGHT, at(C::XPEdit12), Move(C::XPPriceEdit2)},
      {"volume to the first button, market price", VK_RETURN, With(at(C::XPEdit12), {C::XPPriceEdit2}),
       Move(C::XPButton42)},
      {"first button back to the volume, market price", VK_LEFT, With(at(C::XPButton42), {C::XPPriceEdit2}),
       Move(C::XPEdit12)},
      {"42 to 45", VK_RIGHT, at(C::XPButton42), Move(C::XPButton45)},
      {"47 to 43", VK_RIGHT, at(C::XPButton47), Move(C::XPButton43)},
      {"Right on the last button", VK_RIGHT, at(C::XPButton46), Drop()},
      {"Enter on a button presses it", VK_RETURN, at(C::XPButton44), Pass()},
      {"Up on the volume, layout 1", VK_UP, at(C::XPEdit12),
       KeyAction{KeyDo::StripQuantity, C::XPEdit1, Stepper::UpDown1, +1}},
      {"Down on the volume, layout 0", VK_DOWN, at(C::XPEdit12, kLayoutSimple),
       KeyAction{KeyDo::StripQuantity, C::XPEdit1001, Stepper::UpDown1001, -1}},
      {"Up on the price, layout 1", VK_UP, at(C::XPPriceEdit2),
       KeyAction{KeyDo::StripPrice, C::XPEdit2, Stepper::XPUpDown3, +1}},
      {"Down on the price, layout 0", VK_DOWN, at(C::XPPriceEdit2, kLayoutSimple),
       KeyAction{KeyDo::StripPrice, C::XPEdit1002, Stepper::XPUpDown1003, -1}},
      {"Up in the contract goes on", VK_UP, at(C::XPComboBox8), Pass()},
      {"Down on a button", VK_DOWN, at(C::XPButton43), Drop()},
      {"digit 4 on a button", '4', at(C::XPButton42), Move(C::XPButton43)},
      {"pad 6 on a button", VK_NUMPAD6, at(C::XPButton45), Move(C::XPButton46)},
      {"digit 7 on a button", '7', at(C::XPButton45), Pass()},
      {"digits in the volume are typed", '4', at(C::XPEdit12), Pass()},
      {"layout 2 has no strip keys", VK_RETURN, at(C::XPComboBox8, kLayoutFast), Pass()},
      // Kept as the rule says: logged in, the strip's keys go the normal way.
      {"logged in: Enter goes on", VK_RETURN, loggedIn, Pass()},
      {"logged in: digits on a button go on", '4', [&] {
         // The lambda is called at once, so a copy with the focus moved to a button can be built
         // inside the brace list.
         PanelKeyState s = loggedIn;
         s.focus = C::XPButton42;
         return s;
       }(), Pass()},
      {"locked: nothing", VK_RETURN, locked, Pass()},
  });
}

TEST(PanelKeysTest, LockedPanelKeysAreTheLoginPages) {
  // Locked while logged in: the login page's rules, not the order panel's.
  PanelKeyState s = LoggedIn(kLayoutKeyPad, C::XPEdit5, kInPanel11);
  // The lock overrides the logged-in state. Down on the password follows the login chain, and F2
  // no longer picks a page.
  s.locked = true;
  EXPECT_EQ(RouteTradingKey(VK_DOWN, s), Move(C::XPEditSK1));
  EXPECT_EQ(RouteTradingKey(VK_F2, s), Pass());
  s.focus = C::XPButton32;
  s.inside = kInPanel7 | kPad;
  // Even with the focus on the key pad and its flag set, a locked panel lets '1' go on instead of
  // pressing an order button.
  EXPECT_EQ(RouteTradingKey('1', s), Pass());
}

}  // namespace

}  // namespace panel_keys_test
