// TXPPushRadioButton: a radio button drawn as a TXPButton. It shows the
// pressed face while it is checked, so a row of them works as a group of
// toggle buttons. It paints off screen and copies the result in one block.
#pragma once

#include "controls/XPRadioFrame.h"
#include "controls/Xpbutton.h"

class TXPPushRadioButton : public TXPRadioFrame {
 public:
  explicit TXPPushRadioButton(TComponent *AOwner);

  // Replaces the caption drawing: the control, the DC and the caption
  // rectangle.
  TDrawCaptionEvent OnDrawCaption;

 protected:
  void OnPaint(HDC DC) override;
  void DrawNormal(HDC DC);
  void DrawHot(HDC DC);
  void DrawPressed(HDC DC);
  void DrawDisabled(HDC DC);
  void DrawCaption(HDC DC);

 private:
  void PaintLook(HDC DC);
  void DrawFace(HDC DC, XPButtonFace Face);
};
