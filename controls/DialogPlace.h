// Building a dialog of the control set in its constructor: the plain
// controls of a settings page at their places, owned by the form.
#pragma once

#include <initializer_list>
#include <utility>

#include "controls/XPCheckBox.h"
#include "controls/XPComboBox.h"
#include "controls/XPUpDown.h"
#include "controls/Xpbutton.h"
#include "controls/Xpedit.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/PlaceControl.h"

namespace dialog_place {

// A page: a panel without bevel or caption.
inline TPanel *AddPanel(TComponent *owner, TWinControl *parent, int x, int y, int w, int h) {
  TPanel *panel = PlaceControl<TPanel>(owner, parent, x, y, w, h);
  panel->BevelOuter = bvNone;
  panel->Caption = "";
  return panel;
}

// A label sized by its caption.
inline TLabel *AddLabel(TComponent *owner, TWinControl *parent, int x, int y, const char *caption) {
  TLabel *label = PlaceControl<TLabel>(owner, parent, x, y, 10, 14);
  label->AutoSize = true;
  label->Caption = caption;
  return label;
}

inline TXPCheckBox *AddCheck(TComponent *owner, TWinControl *parent, int x, int y, int w, const char *caption) {
  TXPCheckBox *box = PlaceControl<TXPCheckBox>(owner, parent, x, y, w, 17);
  box->Caption = caption;
  return box;
}

// A drop-down list of the items.
inline TXPComboBox *AddCombo(TComponent *owner, TWinControl *parent, int x, int y, int w,
                             std::initializer_list<const char *> items) {
  TXPComboBox *combo = PlaceControl<TXPComboBox>(owner, parent, x, y, w, 20);
  combo->Style = csDropDownList;
  for (const char *item : items) combo->Items->Add(item);
  return combo;
}

inline TXPButton *AddButton(TComponent *owner, TWinControl *parent, int x, int y, int w, const char *caption) {
  TXPButton *button = PlaceControl<TXPButton>(owner, parent, x, y, w, 23);
  button->Caption = caption;
  return button;
}

// A numeric edit w pixels wide with its up-down of the range given.
inline std::pair<TXPEdit *, TXPUpDown *> AddNumber(TComponent *owner, TWinControl *parent, int x, int y, int w,
                                                   int low, int high) {
  TXPEdit *edit = PlaceControl<TXPEdit>(owner, parent, x, y, w, 20);
  TXPUpDown *upDown = PlaceControl<TXPUpDown>(owner, parent, x + w, y, 15, 20);
  upDown->Min = low;
  upDown->Max = high;
  upDown->Thousands = false;
  upDown->Associate = edit;
  return {edit, upDown};
}

}  // namespace dialog_place
