// TCheckListBox: a list box with a check box before each item.
#pragma once

#include "platform/vcl/Controls.h"
#include "platform/vcl/ListBoxes.h"

// Each item has a check box at its left: a click on it or Space toggles it
// (cbUnchecked -> cbChecked -> cbGrayed when AllowGrayed -> cbUnchecked)
// and fires OnClickCheck. The list is drawn by the control itself (its
// owner drawing), the text or OnDrawItem right of the box.
class TCheckListBox : public TCustomListBox {
  bool GetChecked(int Index) const;
  void SetChecked(int Index, bool v);
  TCheckBoxState GetState(int Index) const;
  void SetState(int Index, TCheckBoxState v);
  bool GetItemEnabled(int Index) const;
  void SetItemEnabled(int Index, bool v);

 public:
  explicit TCheckListBox(TComponent *AOwner);

  TIndexedProperty<TCheckListBox, int, bool, &TCheckListBox::GetChecked, &TCheckListBox::SetChecked>
      Checked{this};
  TIndexedProperty<TCheckListBox, int, TCheckBoxState, &TCheckListBox::GetState, &TCheckListBox::SetState>
      State{this};
  TIndexedProperty<TCheckListBox, int, bool, &TCheckListBox::GetItemEnabled,
                   &TCheckListBox::SetItemEnabled>
      ItemEnabled{this};
  bool AllowGrayed = false;
  TNotifyEvent OnClickCheck;

 protected:
  void DrawItem(int Index, RECT Rect, TOwnerDrawState AState) override;
  bool ItemPress(int Index, POINT p) override;
  bool ItemKey(WORD key) override;
  int ItemIndent() const override;
  int MinItemHeight() const override { return 15; }  // the box and a pixel above and below
  virtual void ClickCheck();

 private:
  void Toggle(int Index);
};
