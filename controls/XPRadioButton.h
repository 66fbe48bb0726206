// TXPRadioButton: the radio button of the dialogs, painted whole by itself:
// a 13 x 13 round mark (normal, hot, pressed or disabled look) with a green
// dot when checked, and the caption beside it. Checking, unchecking the
// siblings, the click and the keyboard stay the platform radio button's.
#pragma once

#include <cstdint>

#include "controls/XPRadioFrame.h"

class TXPRadioButton : public TXPRadioFrame {
 public:
  explicit TXPRadioButton(TComponent *AOwner);

 protected:
  void OnPaint(HDC DC) override;
  void DrawNormal(HDC DC);
  void DrawHot(HDC DC);
  void DrawPressed(HDC DC);
  void DrawDisabled(HDC DC);
  void DrawCheckMarker(HDC DC);
  void DrawCaption(HDC DC);

 private:
  // Background, outline, the 13 x 13 mark image (null: none), dot, caption.
  void DrawLook(HDC DC, COLORREF Outline, const uint32_t (*Mark)[13]);
};

// An antialiased line (after Wu) drawn pixel by pixel, blending with what
// the DC holds; both end points get the full colour.
void DrawSmoothLine(HDC DC, int X0, int Y0, int X1, int Y1, COLORREF Color);
// A twelve-sided smooth ring of radius R around (CX, CY).
void DrawSmoothRing(HDC DC, int CX, int CY, int R, COLORREF Color);
