// The trading stage of the main window's key router: the panel tells the
// key rules where the focus is and what its controls show, and carries out
// the one action they give (a focus move, a step, a combo item, a button).
#include <algorithm>
#include <array>
#include <cstdlib>
#include <string>

#include "controls/Ownerdrawpanel.h"
#include "controls/XPCheckBox.h"
#include "controls/XPComboBox.h"
#include "controls/XPPriceEdit.h"
#include "controls/XPTreeView.h"
#include "controls/XPUpDown.h"
#include "controls/Xpbutton.h"
#include "controls/Xpedit.h"
#include "platform/user/Window.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/TreeViews.h"
#include "trading/panel/PanelKeys/PanelKeys.h"
#include "trading/panel/TradePanel/TradePanel.h"

// File-own names in a namespace of their own: the panel's sources are
// compiled together.
namespace tradepanelkeys {

using panelkeys::Control;
using panelkeys::KeyAction;
using panelkeys::KeyDo;
using panelkeys::PanelKeyState;
using panelkeys::Stepper;

// The panel's control of each key-rule name (null where the panel has none).
struct Place {
  Control id;
  TWinControl *control;
};

constexpr size_t kPlaces = static_cast<size_t>(Control::Count) - 1;

std::array<Place, kPlaces> PlacesOf(const TradePanel &p) {
  using C = Control;
  return {{{C::ComboBox1, p.ComboBox1},       {C::XPEdit1, p.XPEdit1},
           {C::ComboBox5, p.ComboBox5},       {C::XPEdit2, p.XPEdit2},
           {C::XPEdit6, p.XPEdit6},           {C::XPButton32, p.XPButton32},
           {C::XPButton2, p.XPButton2},       {C::XPButton35, p.XPButton35},
           {C::XPButton33, p.XPButton33},     {C::XPButton34, p.XPButton34},
           {C::XPButton37, p.XPButton37},     {C::XPButton38, p.XPButton38},
           {C::XPButton39, p.XPButton39},     {C::XPButton58, p.XPButton58},
           {C::ComboBox1001, p.ComboBox1001}, {C::ComboBox1002, p.ComboBox1002},
           {C::XPEdit1001, p.XPEdit1001},     {C::ComboBox1005, p.ComboBox1005},
           {C::XPEdit1002, p.XPEdit1002},     {C::XPButton1032, p.XPButton1032},
           {C::XPButton1033, p.XPButton1033}, {C::XPComboBoxF1, p.XPComboBoxF1},
           {C::XPComboBoxF9, p.XPComboBoxF9}, {C::XPComboBoxF10, p.XPComboBoxF10},
           {C::XPPriceEditF7, p.XPPriceEditF7}, {C::XPEditF19, p.XPEditF19},
           {C::XPButtonF53, p.XPButtonF53},   {C::XPButtonF54, p.XPButtonF54},
           {C::XPButtonF55, p.XPButtonF55},   {C::XPComboBox1, p.XPComboBox1},
           {C::XPEdit5, p.XPEdit5},           {C::XPEditSK1, p.XPEditSK1},
           {C::XPComboBox8, p.XPComboBox8},   {C::XPEdit12, p.XPEdit12},
           {C::XPPriceEdit2, p.XPPriceEdit2}, {C::XPButton42, p.XPButton42},
           {C::XPButton43, p.XPButton43},     {C::XPButton44, p.XPButton44},
           {C::XPButton45, p.XPButton45},     {C::XPButton46, p.XPButton46},
           {C::XPButton47, p.XPButton47}}};
}

TWinControl *ControlOf(const std::array<Place, kPlaces> &places, Control id) {
  for (const Place &p : places) {
    if (p.id == id) return p.control;
  }
  return nullptr;
}

// The focus window is the control or one of its windows (a combo's edit).
bool Within(TWinControl *control, HWND focus) {
  if (control == nullptr || focus == nullptr || !control->HandleAllocated()) return false;
  const HWND own = control->Handle;
  return focus == own || IsChild(own, focus) != FALSE;
}

Control FocusedControl(const std::array<Place, kPlaces> &places, HWND focus) {
  for (const Place &p : places) {
    if (Within(p.control, focus)) return p.id;
  }
  return Control::None;
}

uint32_t AreasOf(const TradePanel &p, TWinControl *panel7, TWinControl *quickDeal, HWND focus) {
  uint32_t in = 0;
  if (Within(panel7, focus)) in |= panelkeys::kInPanel7;
  if (Within(p.Panel12, focus)) in |= panelkeys::kInPanel12;
  if (Within(p.Panel1012, focus)) in |= panelkeys::kInPanel1012;
  if (Within(p.PanelF22, focus)) in |= panelkeys::kInPanelF22;
  if (Within(p.OwnerDrawPanel1, focus)) in |= panelkeys::kInKeyPad;
  if (Within(p.Panel11, focus)) in |= panelkeys::kInPanel11;
  if (Within(quickDeal, focus)) in |= panelkeys::kInPanelQuickDeal;
  return in;
}

// The function tree's node count and the absolute index of its selection.
void ReadTree(TXPTreeView *tree, PanelKeyState *s) {
  if (tree == nullptr) return;
  s->treeNodes = tree->Items->Count;
  TTreeNode *selected = tree->Selected;
  for (int i = 0; i < s->treeNodes && selected != nullptr; ++i) {
    if (tree->Items->Item[i] == selected) s->selectedNode = i;
  }
}

int NumberIn(TWinControl *edit) { return std::atoi(edit->Text().c_str()); }

void PickTreePage(TradePanel &p, int node) {
  TXPTreeView *tree = p.XPTreeView1;
  if (tree == nullptr || node < 0 || node >= tree->Items->Count) return;
  TTreeNode *item = tree->Items->Item[node];
  bool allow = true;
  p.XPTreeView1Changing(tree, item, allow);
  if (allow) p.XPTreeView1Change(tree, item);
}

TXPUpDown *StepperOf(const TradePanel &p, Stepper stepper) {
  switch (stepper) {
    case Stepper::UpDown1: return p.UpDown1;
    case Stepper::XPUpDown3: return p.XPUpDown3;
    case Stepper::UpDown1001: return p.UpDown1001;
    case Stepper::XPUpDown1003: return p.XPUpDown1003;
    case Stepper::XPUpDownF13: return p.XPUpDownF13;
    case Stepper::XPUpDownF12: return p.XPUpDownF12;
    case Stepper::None: break;
  }
  return nullptr;
}

// The number in the edit plus or minus the up-down's increment, within the
// up-down's range, into the edit and the up-down; the new number.
int StepQuantity(const TradePanel &p, TWinControl *edit, Stepper stepper, int step) {
  TXPUpDown *by = StepperOf(p, stepper);
  if (edit == nullptr || by == nullptr) return 0;
  const int low = by->Min, high = by->Max;
  const int value = std::clamp(NumberIn(edit) + step * by->Increment, std::min(low, high), std::max(low, high));
  edit->Text = std::to_string(value);
  by->Position = value;
  return value;
}

// As if the price up-down's arrow was pressed: its handler with the step.
void StepPrice(TradePanel &p, Stepper stepper, int step) {
  TXPUpDown *by = StepperOf(p, stepper);
  if (by == nullptr) return;
  bool allow = false;
  const int direction = step > 0 ? updUp : updDown;
  switch (stepper) {
    case Stepper::XPUpDown3: p.XPUpDown3ChangingEx(by, allow, step, direction); break;
    case Stepper::XPUpDown1003: p.XPUpDown1003ChangingEx(by, allow, step, direction); break;
    case Stepper::XPUpDownF12: p.XPUpDownF12ChangingEx(by, allow, step, direction); break;
    default: break;
  }
}

// The strip steps the order panel's quantity or price and shows the result.
void StepStripQuantity(TradePanel &p, TWinControl *edit, Stepper stepper, int step) {
  if (edit == nullptr) return;
  const int value = StepQuantity(p, edit, stepper, step);
  if (p.XPEdit12 != nullptr) p.XPEdit12->Text = edit->Text();
  if (p.XPUpDown1 != nullptr) p.XPUpDown1->Position = value;
}

void StepStripPrice(TradePanel &p, TWinControl *priceEdit, Stepper stepper, int step) {
  StepPrice(p, stepper, step);
  if (priceEdit != nullptr && p.XPPriceEdit2 != nullptr) p.XPPriceEdit2->Text = priceEdit->Text();
}

// The item chosen by a digit key, then what a change of that combo runs.
void SelectItem(TradePanel &p, Control combo, int item) {
  TXPComboBox *box = combo == Control::ComboBox5      ? p.ComboBox5
                     : combo == Control::ComboBox1005 ? p.ComboBox1005
                     : combo == Control::ComboBox1002 ? p.ComboBox1002
                                                      : nullptr;
  if (box == nullptr || item < 0 || item >= box->Items->Count) return;
  if (box->ItemIndex != item) box->ItemIndex = item;
  if (combo == Control::ComboBox5)
    p.ComboBox5Change(box);
  else if (combo == Control::ComboBox1005)
    p.ComboBox1005Change(box);
  else
    p.RefreshOrderButtons();
}

// A key pad button pressed by its key: the button's click with it as the
// sender.
void PressButton(TradePanel &p, TWinControl *control, Control id) {
  auto *button = dynamic_cast<TXPButton *>(control);
  if (button == nullptr) return;
  switch (id) {
    case Control::XPButton38: p.OnOrderCancelAllClick(button); break;
    case Control::XPButton39: p.XPButton39Click(button); break;
    case Control::XPButton58:
      if (button->OnClick) button->OnClick(button);
      break;
    default: p.XPButton32Click(button); break;
  }
}

void Apply(TradePanel &p, const std::array<Place, kPlaces> &places, const KeyAction &action) {
  TWinControl *target = ControlOf(places, action.target);
  switch (action.what) {
    case KeyDo::MoveFocus:
      if (target != nullptr) target->SetFocus();
      break;
    case KeyDo::PickTreeNode: PickTreePage(p, action.value); break;
    case KeyDo::StepQuantity: StepQuantity(p, target, action.stepper, action.value); break;
    case KeyDo::StepPrice: StepPrice(p, action.stepper, action.value); break;
    case KeyDo::StripQuantity: StepStripQuantity(p, target, action.stepper, action.value); break;
    case KeyDo::StripPrice: StepStripPrice(p, target, action.stepper, action.value); break;
    case KeyDo::SelectItem: SelectItem(p, action.target, action.value); break;
    case KeyDo::PressButton: PressButton(p, target, action.target); break;
    case KeyDo::Consume:
    case KeyDo::PassOn: break;
  }
}

}  // namespace tradepanelkeys


bool TradePanel::HandleRouterKey(unsigned key, HWND focus) {
  TWinControl *panel7 = Panel7 != nullptr ? Panel7 : host_.TradeArea();
  TWinControl *quickDeal = PanelQuickDeal != nullptr ? PanelQuickDeal : host_.QuickDealStrip();
  const std::array<tradepanelkeys::Place, tradepanelkeys::kPlaces> places = tradepanelkeys::PlacesOf(*this);

  panelkeys::PanelKeyState s;
  s.loginState = LoginState();
  s.locked = main_.tradeLocked;
  s.layout = main_.orderPanelLayout;
  // The key pad's digits are on exactly while the layout is the key pad.
  s.keyPadDigits = s.layout == panelkeys::kLayoutKeyPad;
  s.focus = tradepanelkeys::FocusedControl(places, focus);
  s.inside = tradepanelkeys::AreasOf(*this, panel7, quickDeal, focus);
  for (const tradepanelkeys::Place &p : places) s.SetEnabled(p.id, p.control != nullptr && p.control->Enabled);
  s.blockQuoteKeys = XPCheckBoxF4 != nullptr && XPCheckBoxF4->Checked;
  s.entryPartVisible = PanelF24 == nullptr || PanelF24->Visible;
  tradepanelkeys::ReadTree(XPTreeView1, &s);

  const panelkeys::KeyAction action = panelkeys::RouteTradingKey(key, s);
  if (!action.Consumed()) return false;
  tradepanelkeys::Apply(*this, places, action);
  return true;
}
