// TXPListBox: the list box of the control set. It keeps the list box's
// whole behaviour, loses the sunken edge for the flat one-pixel frame,
// reports its scrolling and can hand owner-drawn items to a handler that
// draws on the raw device context.
#pragma once

#include <functional>

#include "platform/vcl/ListBoxes.h"

// uSBCode: the scroll request code; uPos: the thumb position.
using TXPListBoxScrollEvent = std::function<void(TObject *Sender, UINT uSBCode, UINT uPos)>;
using TXPDrawItem2Event =
    std::function<void(TObject *Sender, HDC hDC, int Index, const RECT &Rect, TOwnerDrawState State)>;

class TXPListBox : public TListBox {
 public:
  explicit TXPListBox(TComponent *AOwner);

  TXPListBoxScrollEvent OnHScroll;
  TXPListBoxScrollEvent OnVScroll;
  // Owner-drawn styles only: replaces the list box's own item drawing.
  TXPDrawItem2Event OnDrawItem2;

  void WndProc(TMessage &Message) override;

 protected:
  void CreateParams(TCreateParams &Params) override;
};
