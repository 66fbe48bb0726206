/*
 * Turns a key and a snapshot of the trading panel's state (PanelKeyState) into one KeyAction. The
 * action may pass the key on, swallow it, move the focus, step a quantity or price, select a combo
 * item, press a button or pick a function-tree node. RouteTradingKey runs the steps in order:
 * function keys first. Then the login and quick-deal rules apply while locked or logged out, and
 * otherwise the order-entry rules of the current layout. Most decisions are constant tables keyed
 * by the focused control, whose cells Apply turns into actions. Nothing is kept between calls.
 */
#include "trading/panel/PanelKeys/PanelKeys.h"

#include <iterator>

#include "platform/user/VirtualKeys.h"

namespace panelkeys {

namespace {

using C = Control;

// One cell of a key table: what the key does with the focus on the row's
// control. A move names up to three controls: the first enabled one is
// taken, the last without asking.
struct Go {
  // Pass hands the key on and Drop swallows it. The other kinds carry their data in to, stepper
  // and value, as Apply reads them.
  enum Kind : uint8_t { Pass, Drop, Move, Quantity, Price, StripQuantity, StripPrice, Select, Press };
  Kind kind = Pass;
  // Unused slots stay None, and FirstEnabled stops at the first None.
  Control to[3] = {C::None, C::None, C::None};
  Stepper stepper = Stepper::None;
  // This is the step direction (+1 or -1) for quantity and price cells, and the item index for
  // Select.
  int value = 0;
};

constexpr Go Pass() { return Go{}; }
constexpr Go Drop() { return Go{Go::Drop}; }
// Targets are listed in preference order: To(XPEdit2, ComboBox5) moves to XPEdit2, or to ComboBox5
// when XPEdit2 is disabled.
constexpr Go To(C a, C b = C::None, C c = C::None) { return Go{Go::Move, {a, b, c}}; }
constexpr Go Quantity(C edit, Stepper by, int step) { return Go{Go::Quantity, {edit}, by, step}; }
// A price cell names no control, so Apply sends only the stepper and the step.
constexpr Go Price(Stepper by, int step) { return Go{Go::Price, {}, by, step}; }
constexpr Go StripQuantity(int step) { return Go{Go::StripQuantity, {}, Stepper::None, step}; }
constexpr Go StripPrice(int step) { return Go{Go::StripPrice, {}, Stepper::None, step}; }
constexpr Go Select(C combo, int item) { return Go{Go::Select, {combo}, Stepper::None, item}; }
constexpr Go Press(C button) { return Go{Go::Press, {button}}; }

// A row of three keys' cells, and one of two.
struct Row {
  // The cells first, second and third belong to the keys in the order the table's heading names,
  // e.g. Enter, Up, Down for kEnterUpDown.
  Control focus;
  Go first, second, third;
};
struct Pair {
  Control focus;
  Go first, second;
};

// --- layouts 1 and 0: Enter, Up, Down ------------------------------------------

constexpr Row kEnterUpDown[] = {
    {C::ComboBox1, To(C::XPEdit1), Drop(), To(C::XPEdit1)},
    {C::XPEdit1, To(C::XPEdit2, C::ComboBox5), To(C::ComboBox1), To(C::XPEdit2, C::ComboBox5)},
    {C::ComboBox5, To(C::XPEdit2, C::XPButton39, C::XPButton38), To(C::XPEdit1),
     To(C::XPEdit2, C::XPButton39, C::XPButton38)},
    {C::XPEdit2, To(C::XPButton39, C::XPButton38), To(C::XPEdit1), To(C::XPButton39, C::XPButton38)},
    {C::XPEdit6, To(C::ComboBox1), To(C::ComboBox1), To(C::ComboBox1)},
    {C::XPButton33, Pass(), To(C::XPEdit2, C::ComboBox5), To(C::XPButton32)},
    {C::XPButton34, Pass(), To(C::XPEdit2, C::ComboBox5), To(C::XPButton2)},
    {C::XPButton37, Pass(), To(C::XPEdit2, C::ComboBox5), To(C::XPButton35)},
    {C::XPButton32, Pass(), To(C::XPButton33), To(C::XPButton38)},
    {C::XPButton2, Pass(), To(C::XPButton34), To(C::XPButton39, C::XPButton38)},
    {C::XPButton35, Pass(), To(C::XPButton37), To(C::XPButton39, C::XPButton38)},
    {C::XPButton38, Pass(), To(C::XPButton32), Drop()},
    {C::XPButton39, Pass(), To(C::XPButton2), Drop()},
    {C::ComboBox1001, To(C::ComboBox1002), Drop(), To(C::ComboBox1002)},
    {C::ComboBox1002, To(C::XPEdit1001), To(C::ComboBox1001), To(C::XPEdit1001)},
    {C::XPEdit1001, To(C::ComboBox1005), To(C::ComboBox1002), To(C::ComboBox1005)},
    {C::ComboBox1005, To(C::XPEdit1002, C::XPButton1032), To(C::XPEdit1001), To(C::XPEdit1002, C::XPButton1032)},
    {C::XPEdit1002, To(C::XPButton1032), To(C::ComboBox1005), To(C::XPButton1032)},
    {C::XPButton1032, Pass(), To(C::XPEdit1002, C::ComboBox1005), To(C::XPButton1033)},
    {C::XPButton1033, Pass(), To(C::XPButton1032), Drop()},
};
// With the focus in no row, Enter passes on while Up and Down are swallowed.
constexpr Row kEnterUpDownElse{C::None, Pass(), Drop(), Drop()};

// --- layouts 1 and 0: Left, Right -------------------------------------------------

constexpr Pair kLeftRight[] = {
    {C::XPEdit1, Quantity(C::XPEdit1, Stepper::UpDown1, -1), Quantity(C::XPEdit1, Stepper::UpDown1, +1)},
    {C::XPEdit2, Price(Stepper::XPUpDown3, -1), Price(Stepper::XPUpDown3, +1)},
    {C::XPEdit1001, Quantity(C::XPEdit1001, Stepper::UpDown1001, -1),
     Quantity(C::XPEdit1001, Stepper::UpDown1001, +1)},
    {C::XPEdit1002, Price(Stepper::XPUpDown1003, -1), Price(Stepper::XPUpDown1003, +1)},
    {C::XPButton37, To(C::XPButton34), Drop()},
    {C::XPButton34, To(C::XPButton33), To(C::XPButton37)},
    {C::XPButton35, To(C::XPButton2), Drop()},
    {C::XPButton2, To(C::XPButton32), To(C::XPButton35)},
    {C::XPButton39, To(C::XPButton38), Drop()},
    {C::XPButton33, Drop(), To(C::XPButton34)},
    {C::XPButton32, Drop(), To(C::XPButton2)},
    {C::XPButton38, Drop(), To(C::XPButton39, C::XPButton38)},
    {C::ComboBox1, Pass(), Pass()},  // the caret moves in the contract's text
};
// Left and Right are swallowed on unlisted controls. The ComboBox1 row passes them so the caret
// can still move.
constexpr Pair kLeftRightElse{C::None, Drop(), Drop()};

// --- layouts 1 and 0: digits, '+' and '.' -----------------------------------------

// A digit with the focus on a control (focus None: on the key pad while its
// digit flag is set).
struct DigitRow {
  int digit;
  Control focus;
  Go go;
};

// DigitKey scans this table twice. The first pass takes rows whose focus is the focused control;
// the second, only inside the key pad, takes the None rows. A combo's row therefore beats a pad
// button for the same digit, e.g. 1 in ComboBox5 selects item 0 instead of pressing XPButton32.
constexpr DigitRow kDigits[] = {
    {0, C::None, Press(C::XPButton38)},
    {1, C::ComboBox5, Select(C::ComboBox5, 0)},
    {1, C::ComboBox1005, Select(C::ComboBox1005, 0)},
    {1, C::ComboBox1002, Select(C::ComboBox1002, 0)},
    {1, C::XPButton1033, To(C::XPButton1032)},
    {1, C::None, Press(C::XPButton32)},
    {2, C::ComboBox1002, Select(C::ComboBox1002, 1)},
    {2, C::None, Press(C::XPButton2)},
    // 3 would choose the market price: swallowed in the price-type combos.
    {3, C::ComboBox5, Drop()},
    {3, C::ComboBox1005, Drop()},
    {3, C::ComboBox1002, Select(C::ComboBox1002, 2)},
    {3, C::XPButton1032, To(C::XPButton1033)},
    {3, C::None, Press(C::XPButton35)},
    {4, C::None, Press(C::XPButton33)},
    {5, C::None, Press(C::XPButton34)},
    {6, C::None, Press(C::XPButton37)},
    {8, C::None, Press(C::XPButton58)},
};

// --- layout 2: Enter, Left, Right; Up, Down ---------------------------------------

constexpr Row kFastEnterLeftRight[] = {
    {C::XPComboBoxF1, To(C::XPComboBoxF9), Pass(), To(C::XPComboBoxF9)},
    {C::XPComboBoxF9, To(C::XPComboBoxF10), To(C::XPComboBoxF1), To(C::XPComboBoxF10)},
    {C::XPComboBoxF10, To(C::XPPriceEditF7), To(C::XPComboBoxF9), To(C::XPPriceEditF7)},
    {C::XPPriceEditF7, To(C::XPEditF19), To(C::XPComboBoxF10), To(C::XPEditF19)},
    {C::XPEditF19, To(C::XPButtonF53), To(C::XPPriceEditF7), To(C::XPButtonF53)},
    {C::XPButtonF53, Pass(), To(C::XPEditF19), To(C::XPButtonF54)},
    // Left from XPButtonF54 depends on the entry part: FastLeftFromQuery.
};

// Here Up steps by +1 and Down by -1, while in kLeftRight the first cell (Left) is the -1 step.
constexpr Pair kFastUpDown[] = {
    {C::XPEditF19, Quantity(C::XPEditF19, Stepper::XPUpDownF13, +1),
     Quantity(C::XPEditF19, Stepper::XPUpDownF13, -1)},
    {C::XPPriceEditF7, Price(Stepper::XPUpDownF12, +1), Price(Stepper::XPUpDownF12, -1)},
};

// --- the login page: Up, Down, Enter ------------------------------------------------

constexpr Row kLogin[] = {
    {C::XPEditSK1, To(C::XPEdit5), Drop(), Pass()},
    {C::XPEdit5, To(C::XPComboBox1), To(C::XPEditSK1), To(C::XPEditSK1)},
    {C::XPComboBox1, Drop(), To(C::XPEdit5), Pass()},
};
// Up and Down are swallowed on unlisted controls, and Enter is passed on.
constexpr Row kLoginElse{C::None, Drop(), Drop(), Pass()};

// --- the quick-deal strip: Enter, Left, Right; Up, Down; digits --------------------

constexpr Row kStripEnterLeftRight[] = {
    {C::XPComboBox8, To(C::XPEdit12), Drop(), To(C::XPEdit12)},
    {C::XPEdit12, To(C::XPPriceEdit2, C::XPButton42), To(C::XPComboBox8), To(C::XPPriceEdit2, C::XPButton42)},
    {C::XPPriceEdit2, To(C::XPButton42), To(C::XPEdit12), To(C::XPButton42)},
    {C::XPButton42, Pass(), To(C::XPPriceEdit2, C::XPEdit12), To(C::XPButton45)},
    {C::XPButton45, Pass(), To(C::XPButton42), To(C::XPButton47)},
    {C::XPButton47, Pass(), To(C::XPButton45), To(C::XPButton43)},
    {C::XPButton43, Pass(), To(C::XPButton47), To(C::XPButton44)},
    {C::XPButton44, Pass(), To(C::XPButton43), To(C::XPButton46)},
    {C::XPButton46, Pass(), To(C::XPButton44), Drop()},
};
// The cells are Enter, Left, Right; on an unlisted control only Enter passes on.
constexpr Row kStripEnterLeftRightElse{C::None, Pass(), Drop(), Drop()};

constexpr Pair kStripUpDown[] = {
    {C::XPEdit12, StripQuantity(+1), StripQuantity(-1)},
    {C::XPPriceEdit2, StripPrice(+1), StripPrice(-1)},
    {C::XPComboBox8, Pass(), Pass()},
};
// Up and Down are swallowed unless the focus is in a row; XPComboBox8 passes them on so the combo
// still handles them.
constexpr Pair kStripUpDownElse{C::None, Drop(), Drop()};

// Digits 1 to 6 on the strip's buttons go to the buttons in this order.
constexpr Control kStripButtons[] = {C::XPButton42, C::XPButton45, C::XPButton47,
                                     C::XPButton43, C::XPButton44, C::XPButton46};

// --- the keys -------------------------------------------------------------------------

// The digit of a key on the main keyboard or the numeric pad, -1 for others.
int DigitOf(unsigned key) {
  // Both the top-row digits (character codes '0' to '9') and the numeric pad's codes give 0 to 9.
  if (key >= '0' && key <= '9') return static_cast<int>(key - '0');
  if (key >= VK_NUMPAD0 && key <= VK_NUMPAD9) return static_cast<int>(key - VK_NUMPAD0);
  return -1;
}

bool IsPlus(unsigned key) { return key == VK_ADD || key == VK_OEM_PLUS; }
bool IsPoint(unsigned key) { return key == VK_DECIMAL || key == VK_OEM_PERIOD; }
bool IsArrow(unsigned key) { return key == VK_LEFT || key == VK_UP || key == VK_RIGHT || key == VK_DOWN; }

// The function tree's node a function key picks: F1-F6 nodes 0-5, F8 6,
// F9 7, F7 the selected one; -1 for any other key.
int NodeOfFunctionKey(unsigned key, int selected) {
  // VK_F1 to VK_F6 are consecutive codes, so F3 gives node 2.
  if (key >= VK_F1 && key <= VK_F6) return static_cast<int>(key - VK_F1);
  // F7 returns the selected node, which FunctionKey then swallows without a change.
  if (key == VK_F7) return selected;
  if (key == VK_F8) return 6;
  if (key == VK_F9) return 7;
  return -1;
}

// --- turning cells into actions -------------------------------------------------------

template <typename R>
const R *FindRow(const R *begin, const R *end, Control focus) {
  // The search is linear, and the first row whose focus matches wins.
  for (const R *r = begin; r != end; ++r) {
    if (r->focus == focus) return r;
  }
  return nullptr;
}

template <typename R, size_t N>
const R &RowOf(const R (&table)[N], const R &otherwise, Control focus) {
  // The fallback row stands for any focus the table lacks, None included.
  const R *r = FindRow(std::begin(table), std::end(table), focus);
  return r != nullptr ? *r : otherwise;
}

// Returns the first enabled target, or the last listed one, unchecked, when none is enabled. A
// cell with no targets yields None.
Control FirstEnabled(const Go &go, const PanelKeyState &s) {
  Control last = C::None;
  for (Control c : go.to) {
    if (c == C::None) break;
    if (s.Enabled(c)) return c;
    last = c;
  }
  return last;
}

KeyAction Action(KeyDo what, Control target = C::None, Stepper stepper = Stepper::None, int value = 0) {
  return KeyAction{what, target, stepper, value};
}

// The quantity edit and up-down, and the price up-down and edit, of the
// order-entry layout the quick-deal strip steps.
Control QuantityEditOf(int layout) { return layout == kLayoutKeyPad ? C::XPEdit1 : C::XPEdit1001; }
Stepper QuantityStepperOf(int layout) { return layout == kLayoutKeyPad ? Stepper::UpDown1 : Stepper::UpDown1001; }
Control PriceEditOf(int layout) { return layout == kLayoutKeyPad ? C::XPEdit2 : C::XPEdit1002; }
Stepper PriceStepperOf(int layout) { return layout == kLayoutKeyPad ? Stepper::XPUpDown3 : Stepper::XPUpDown1003; }

// The strip cells resolve their edit and stepper from s.layout at call time. The key-pad layout
// gets XPEdit1/UpDown1 and XPEdit2/XPUpDown3; any other layout gets the 1001-series controls.
KeyAction Apply(const Go &go, const PanelKeyState &s) {
  switch (go.kind) {
    case Go::Pass: return Action(KeyDo::PassOn);
    case Go::Drop: return Action(KeyDo::Consume);
    case Go::Move: return Action(KeyDo::MoveFocus, FirstEnabled(go, s));
    case Go::Quantity: return Action(KeyDo::StepQuantity, go.to[0], go.stepper, go.value);
    case Go::Price: return Action(KeyDo::StepPrice, C::None, go.stepper, go.value);
    case Go::StripQuantity:
      return Action(KeyDo::StripQuantity, QuantityEditOf(s.layout), QuantityStepperOf(s.layout), go.value);
    case Go::StripPrice:
      return Action(KeyDo::StripPrice, PriceEditOf(s.layout), PriceStepperOf(s.layout), go.value);
    case Go::Select: return Action(KeyDo::SelectItem, go.to[0], Stepper::None, go.value);
    case Go::Press: return Action(KeyDo::PressButton, go.to[0]);
  }
  // This is reached only for a value outside the listed kinds, and the key passes on.
  return Action(KeyDo::PassOn);
}

// --- the steps ------------------------------------------------------------------------

// Step 1: function keys pick a page while logged in, unlocked, in the panel.
bool FunctionKey(unsigned key, const PanelKeyState &s, KeyAction *out) {
  // Each false return lets RouteTradingKey carry the key on to the later steps.
  if (s.locked || !s.LoggedIn() || !s.Inside(kInPanel7)) return false;
  const int node = NodeOfFunctionKey(key, s.selectedNode);
  // A node beyond the tree's size falls through, e.g. F9's node 7 when treeNodes is 6.
  if (node < 0 || node >= s.treeNodes) return false;
  // The selected page again changes nothing.
  *out = node == s.selectedNode ? Action(KeyDo::Consume) : Action(KeyDo::PickTreeNode, C::None, Stepper::None, node);
  return true;
}

// Key-pad digit shortcuts apply only while keyPadDigits is set and the focus is inside the key
// pad.
bool ButtonPanel(const PanelKeyState &s) { return s.keyPadDigits && s.Inside(kInKeyPad); }

KeyAction DigitKey(int digit, const PanelKeyState &s) {
  for (const DigitRow &r : kDigits) {
    // Rows with focus None are excluded here, so a None focus never matches them in this pass.
    if (r.digit == digit && r.focus != C::None && r.focus == s.focus) return Apply(r.go, s);
  }
  if (!ButtonPanel(s)) return Action(KeyDo::PassOn);
  for (const DigitRow &r : kDigits) {
    if (r.digit == digit && r.focus == C::None) return Apply(r.go, s);
  }
  return Action(KeyDo::PassOn);
}

// '+' brings the key pad back: from inside it to the contract, from
// elsewhere to its query or cancel-all button.
KeyAction PlusKey(const PanelKeyState &s) {
  // Without the key-pad flag, '+' is left to the focused control.
  if (!s.keyPadDigits) return Action(KeyDo::PassOn);
  if (s.Inside(kInKeyPad)) return Action(KeyDo::MoveFocus, C::ComboBox1);
  // From outside the pad the focus goes to XPButton39, or to XPButton38 when 39 is disabled.
  return Apply(To(C::XPButton39, C::XPButton38), s);
}

// Step 3: layouts 1 and 0.
KeyAction OrderPanelKey(unsigned key, const PanelKeyState &s) {
  switch (key) {
    // Enter, arrows and their cells are settled before the digit, '+' and '.' checks.
    case VK_RETURN: return Apply(RowOf(kEnterUpDown, kEnterUpDownElse, s.focus).first, s);
    case VK_UP: return Apply(RowOf(kEnterUpDown, kEnterUpDownElse, s.focus).second, s);
    case VK_DOWN: return Apply(RowOf(kEnterUpDown, kEnterUpDownElse, s.focus).third, s);
    case VK_LEFT: return Apply(RowOf(kLeftRight, kLeftRightElse, s.focus).first, s);
    case VK_RIGHT: return Apply(RowOf(kLeftRight, kLeftRightElse, s.focus).second, s);
    default: break;
  }
  if (const int digit = DigitOf(key); digit >= 0) return DigitKey(digit, s);
  if (IsPlus(key)) return PlusKey(s);
  // '.' presses XPButton39 only under the same key-pad condition as the None digit rows; elsewhere
  // it passes on.
  if (IsPoint(key) && ButtonPanel(s)) return Action(KeyDo::PressButton, C::XPButton39);
  return Action(KeyDo::PassOn);
}

KeyAction FastLeftFromQuery(const PanelKeyState &s) {
  return Action(KeyDo::MoveFocus, s.entryPartVisible ? C::XPButtonF53 : C::XPButtonF55);
}

// Step 4: layout 2, then the swallowing of every other key while the quote
// hot keys are blocked and the focus is outside the panel.
KeyAction FastOrderKey(unsigned key, const PanelKeyState &s) {
  KeyAction a = Action(KeyDo::PassOn);
  const Row *row = FindRow(std::begin(kFastEnterLeftRight), std::end(kFastEnterLeftRight), s.focus);
  // XPButtonF54 has no row in kFastEnterLeftRight, so its Left is settled here. Enter and Right on
  // it find no row and pass on.
  if (key == VK_LEFT && s.focus == C::XPButtonF54) {
    a = FastLeftFromQuery(s);
  } else if (row != nullptr && (key == VK_RETURN || key == VK_LEFT || key == VK_RIGHT)) {
    a = Apply(key == VK_RETURN ? row->first : key == VK_LEFT ? row->second : row->third, s);
  } else if (const Pair *step = FindRow(std::begin(kFastUpDown), std::end(kFastUpDown), s.focus);
             step != nullptr && (key == VK_UP || key == VK_DOWN)) {
    a = Apply(key == VK_UP ? step->first : step->second, s);
  }
  // A result for which Consumed() holds is returned as it is. Otherwise, while quote keys are
  // blocked and the focus is outside Panel7, every key but Escape, Enter, the arrows, Page Up and
  // Page Down is swallowed. A letter typed there thus returns Consume instead of PassOn.
  if (a.Consumed() || !s.blockQuoteKeys || s.Inside(kInPanel7)) return a;
  const bool keepsGoing = key == VK_ESCAPE || key == VK_RETURN || IsArrow(key) || key == VK_PRIOR || key == VK_NEXT;
  return keepsGoing ? a : Action(KeyDo::Consume);
}

// Step 2: which order-entry rules apply.
KeyAction OrderEntryKey(unsigned key, const PanelKeyState &s) {
  // The key-pad layout needs the focus in Panel12, and the simple layout needs it in Panel1012.
  if ((s.layout == kLayoutKeyPad && s.Inside(kInPanel12)) || (s.layout == kLayoutSimple && s.Inside(kInPanel1012)))
    return OrderPanelKey(key, s);
  // The fast layout is entered whenever quote keys are blocked, wherever the focus is, so
  // FastOrderKey's swallowing can reach keys outside its panel.
  if (s.layout == kLayoutFast && (s.blockQuoteKeys || s.Inside(kInPanelF22))) return FastOrderKey(key, s);
  return Action(KeyDo::PassOn);
}

KeyAction LoginKey(unsigned key, const PanelKeyState &s) {
  // Here the cells are Up, Down, Enter; on an unlisted control Up and Down are swallowed and Enter
  // passes on.
  const Row &row = RowOf(kLogin, kLoginElse, s.focus);
  switch (key) {
    case VK_UP: return Apply(row.first, s);
    case VK_DOWN: return Apply(row.second, s);
    case VK_RETURN: return Apply(row.third, s);
    default: return Action(KeyDo::PassOn);
  }
}

bool OnStripButton(Control c) {
  for (Control b : kStripButtons) {
    if (b == c) return true;
  }
  return false;
}

KeyAction QuickDealKey(unsigned key, const PanelKeyState &s) {
  switch (key) {
    case VK_RETURN: return Apply(RowOf(kStripEnterLeftRight, kStripEnterLeftRightElse, s.focus).first, s);
    case VK_LEFT: return Apply(RowOf(kStripEnterLeftRight, kStripEnterLeftRightElse, s.focus).second, s);
    case VK_RIGHT: return Apply(RowOf(kStripEnterLeftRight, kStripEnterLeftRightElse, s.focus).third, s);
    case VK_UP: return Apply(RowOf(kStripUpDown, kStripUpDownElse, s.focus).first, s);
    case VK_DOWN: return Apply(RowOf(kStripUpDown, kStripUpDownElse, s.focus).second, s);
    default: break;
  }
  const int digit = DigitOf(key);
  // Digits 1 to 6 jump between the strip's buttons only while one of them already has the focus: 3
  // goes to XPButton47.
  if (digit >= 1 && digit <= 6 && OnStripButton(s.focus))
    return Action(KeyDo::MoveFocus, kStripButtons[digit - 1]);
  return Action(KeyDo::PassOn);
}

// Step 5: the login page, and the quick-deal strip in layouts 0 and 1.
KeyAction LoginOrStripKey(unsigned key, const PanelKeyState &s) {
  // The login page takes precedence over the strip.
  if (s.Inside(kInPanel11)) return LoginKey(key, s);
  // The strip is skipped while locked and in the fast layout.
  if (!s.locked && (s.layout == kLayoutSimple || s.layout == kLayoutKeyPad) && s.Inside(kInPanelQuickDeal))
    return QuickDealKey(key, s);
  return Action(KeyDo::PassOn);
}

}  // namespace

KeyAction RouteTradingKey(unsigned key, const PanelKeyState &s) {
  KeyAction a;
  // When step 1 handles the key, routing ends there; otherwise a is left unused.
  if (FunctionKey(key, s, &a)) return a;
  // Both locked and logged-out states go to the login and strip rules, never to order entry.
  if (s.locked || !s.LoggedIn()) return LoginOrStripKey(key, s);
  return OrderEntryKey(key, s);
}

}  // namespace panelkeys
