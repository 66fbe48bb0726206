// TOwnerDrawPanel: a panel that the form paints completely (OnDraw) and
// that hands the form its cursor, hit-test, size-limit and left-button
// messages. Without OnDraw it shows only its colour: the platform panel's
// caption, bevels and borders are never drawn.
#pragma once

#include <functional>

#include "platform/vcl/ExtCtrls.h"

using TOwnerDrawEvent = std::function<void(TObject *Sender, HDC hDC, RECT *pRect)>;
// x, y: the low and high word of the message's lParam, unsigned.
using TOwnerDrawMouseEvent = std::function<void(TObject *Sender, int x, int y)>;
// A handler that sets *pHandled has set the cursor itself.
using TOwnerDrawSetCursorEvent = std::function<void(TObject *Sender, int iHitTest, bool *pHandled)>;
// The hit-test result is what the handler leaves in *piResult.
using TOwnerDrawNcHitTestEvent = std::function<void(TObject *Sender, int x, int y, LRESULT *piResult)>;
using TOwnerDrawMinMaxInfoEvent = std::function<void(TObject *Sender, MINMAXINFO *pmmi)>;

class TOwnerDrawPanel : public TPanel {
 public:
  explicit TOwnerDrawPanel(TComponent *AOwner) : TPanel(AOwner) {}

  TOwnerDrawEvent OnDraw;
  TOwnerDrawMouseEvent OnLButtonDown;
  TOwnerDrawMouseEvent OnLButtonUp;
  TOwnerDrawSetCursorEvent OnSetCursor;
  TOwnerDrawNcHitTestEvent OnNcHittest;
  TOwnerDrawMinMaxInfoEvent OnGetMinMaxInfo;

  void WndProc(TMessage &Message) override;

 protected:
  void OnPaint(HDC DC);
};
