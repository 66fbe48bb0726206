// The keyboard of the trading panel: what a key pressed in the panel, in the
// quick-deal strip or (with the quote hot keys blocked) anywhere in the main
// window does before the main window's hot keys see it. One pure function of
// the key and the panel's state gives one action; the panel applies it.
//
// Function keys pick a page of the function tree; Enter and the arrows walk
// from field to field of the order-entry layouts, the login page and the
// quick-deal strip, and step quantities and prices; digits, '.' and '+'
// press the key pad's buttons.
#pragma once

#include <cstdint>

namespace panelkeys {

// The controls the keys move between, press or change, by their form names.
enum class Control : uint8_t {
  None,
  // Layout 1, the key pad.
  ComboBox1,
  XPEdit1,
  ComboBox5,
  XPEdit2,
  XPEdit6,
  XPButton32,
  XPButton2,
  XPButton35,
  XPButton33,
  XPButton34,
  XPButton37,
  XPButton38,
  XPButton39,
  XPButton58,
  // Layout 0.
  ComboBox1001,
  ComboBox1002,
  XPEdit1001,
  ComboBox1005,
  XPEdit1002,
  XPButton1032,
  XPButton1033,
  // Layout 2, the fast-order strip.
  XPComboBoxF1,
  XPComboBoxF9,
  XPComboBoxF10,
  XPPriceEditF7,
  XPEditF19,
  XPButtonF53,
  XPButtonF54,
  XPButtonF55,
  // The login page.
  XPComboBox1,
  XPEdit5,
  XPEditSK1,
  // The quick-deal strip of the main window.
  XPComboBox8,
  XPEdit12,
  XPPriceEdit2,
  XPButton42,
  XPButton43,
  XPButton44,
  XPButton45,
  XPButton46,
  XPButton47,
  Count
};

// The up-down controls that quantity and price steps go through.
enum class Stepper : uint8_t { None, UpDown1, XPUpDown3, UpDown1001, XPUpDown1003, XPUpDownF13, XPUpDownF12 };

// The containers the focus can be inside (bits of PanelKeyState::inside).
enum Area : uint32_t {
  kInPanel7 = 1u << 0,          // the whole trading panel
  kInPanel12 = 1u << 1,         // layout 1
  kInPanel1012 = 1u << 2,       // layout 0
  kInPanelF22 = 1u << 3,        // layout 2
  kInKeyPad = 1u << 4,          // OwnerDrawPanel1, the key pad of layout 1
  kInPanel11 = 1u << 5,         // the login page
  kInPanelQuickDeal = 1u << 6,  // the quick-deal strip
};

// Order-entry layouts.
constexpr int kLayoutSimple = 0;    // Panel1012
constexpr int kLayoutKeyPad = 1;    // Panel12
constexpr int kLayoutFast = 2;      // PanelF22
constexpr int kLoggedInState = 12;  // login states from here on are logged in

// What the panel tells of itself at a key press.
struct PanelKeyState {
  int loginState = 0;         // the Tag of the login page
  bool locked = false;        // the panel is locked
  int layout = kLayoutSimple;  // the order-entry layout
  bool keyPadDigits = false;  // the layout-1 digit flag
  // The control that has the focus (a combo also when the focus is its edit
  // field), None for any other window, and the containers it lies in.
  Control focus = Control::None;
  uint32_t inside = 0;
  uint64_t enabled = 0;          // bit per Control: the control is enabled
  bool blockQuoteKeys = false;   // 屏蔽行情快捷键 is checked
  bool entryPartVisible = true;  // PanelF24 of layout 2 is shown
  int treeNodes = 0;             // nodes of the function tree
  int selectedNode = -1;         // the tree's selected node, -1 when none

  bool LoggedIn() const { return loginState >= kLoggedInState; }
  bool Inside(uint32_t area) const { return (inside & area) != 0; }
  bool Enabled(Control c) const {
    return c != Control::None && (enabled >> static_cast<unsigned>(c) & 1u) != 0;
  }
  void SetEnabled(Control c, bool on) {
    const uint64_t bit = uint64_t{1} << static_cast<unsigned>(c);
    enabled = on ? (enabled | bit) : (enabled & ~bit);
  }
};

enum class KeyDo : uint8_t {
  PassOn,          // the key goes on to the main window's routing
  Consume,         // the key is dropped
  MoveFocus,       // focus `target`
  PickTreeNode,    // page `value` of the function tree (changing, then change)
  StepQuantity,    // `target`'s number +/- the increment of `stepper`, clamped
  StepPrice,       // `stepper`'s change handler with the step `value`
  StripQuantity,   // StepQuantity, then the text into XPEdit12 and XPUpDown1
  StripPrice,      // StepPrice, then `target`'s text into XPPriceEdit2
  SelectItem,      // item `value` of the combo `target`, then its change
  PressButton,     // the click of button `target`, with it as the sender
};

struct KeyAction {
  KeyDo what = KeyDo::PassOn;
  Control target = Control::None;
  Stepper stepper = Stepper::None;
  int value = 0;  // the step (-1 or +1), the node or the item

  // Anything but passing on takes the key away from the rest of the routing.
  bool Consumed() const { return what != KeyDo::PassOn; }
  bool operator==(const KeyAction &) const = default;
};

// What the key `key` (a virtual-key code as WM_KEYDOWN carries it) does in
// the panel's state `s`. Keys on the main keyboard and on the numeric pad
// count alike for digits; '+' is the pad's plus or the '=' key, '.' the
// pad's decimal point or the full stop. Shift and Ctrl play no part.
KeyAction RouteTradingKey(unsigned key, const PanelKeyState &s);

}  // namespace panelkeys
