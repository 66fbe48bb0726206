// What the two radio buttons of the set share: the owner-draw window style,
// painting the whole client area themselves, and the hover and press
// tracking of the control set (without its focus flag and image list).
#pragma once

#include "controls/ControlFrame.h"
#include "platform/vcl/StdCtrls.h"

class TXPRadioFrame : public TRadioButton {
 public:
  explicit TXPRadioFrame(TComponent *AOwner);
  void WndProc(TMessage &Message) override;

  bool IsHot() const { return FTrack.FHot != 0; }
  bool IsPressed() const { return FTrack.FPressed != 0; }

 protected:
  void OnCreate();
  void OnLButtonDown();
  void OnLButtonUp();
  void OnMouseMove(WPARAM Keys, int X, int Y);
  void OnMouseLeave();
  // Paints the whole client area in the look of the state.
  virtual void OnPaint(HDC DC) = 0;

  TrackState FTrack;  // FHot and FPressed; the focus flag is not kept
};
