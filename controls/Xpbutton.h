// TXPButton: the push button of the dialogs and panels, a TButton painted
// with a dark blue border, corners shaded pixel by pixel and a vertical
// gradient face in five states (normal, default, hot, pressed, disabled),
// or from four images of an image list. It paints off screen and copies
// the result in one block.
#pragma once

#include <functional>

#include "controls/ControlFrame.h"

// The faces of the button.
enum class XPButtonFace { Normal, Default, Hot, Pressed, Disabled };

// Paints one built-in face on dc (W x H) with the background of the parent
// of `wnd`; faceColor clBtnFace paints the built-in gradients, another
// colour paints the face colours flat in it. `caption` (may be empty) is
// called where the caption goes: before the corner pixels.
void PaintXPButtonFace(HDC dc, HWND wnd, int W, int H, XPButtonFace face, TColor faceColor,
                       const std::function<void(HDC)> &caption);

// Replaces the caption drawing: the button, the DC being painted and the
// caption rectangle.
using TDrawCaptionEvent = std::function<void(TObject *Sender, HDC hDC, RECT *pRect)>;

class TXPButton : public TTrackingControl<TButton> {
  int GetImageNormal() const { return FImageNormal; }
  int GetImageHover() const { return FImageHover; }
  int GetImageDown() const { return FImageDown; }
  int GetImageDisable() const { return FImageDisable; }
  TColor GetFaceColor() const { return FFaceColor; }

 public:
  explicit TXPButton(TComponent *AOwner);
  ~TXPButton() override;

  // Store the index and repaint; SetFaceColor stores and invalidates.
  void SetImageNormal(int Value) { SetImageIndex(FImageNormal, Value); }
  void SetImageHover(int Value) { SetImageIndex(FImageHover, Value); }
  void SetImageDown(int Value) { SetImageIndex(FImageDown, Value); }
  void SetImageDisable(int Value) { SetImageIndex(FImageDisable, Value); }
  void SetFaceColor(TColor Value);


  TProperty<TXPButton, TColor, &TXPButton::GetFaceColor, &TXPButton::SetFaceColor> FaceColor{this};
  TProperty<TXPButton, int, &TXPButton::GetImageNormal, &TXPButton::SetImageNormal> ImageNormal{this};
  TProperty<TXPButton, int, &TXPButton::GetImageHover, &TXPButton::SetImageHover> ImageHover{this};
  TProperty<TXPButton, int, &TXPButton::GetImageDown, &TXPButton::SetImageDown> ImageDown{this};
  TProperty<TXPButton, int, &TXPButton::GetImageDisable, &TXPButton::SetImageDisable> ImageDisable{this};
  TDrawCaptionEvent OnDrawCaption;

 protected:
  void OnPaint(HDC DC) override;
  bool DoubleClickIsPress() const override { return true; }

  virtual void DrawNormal(HDC DC);
  virtual void DrawDefault(HDC DC);
  virtual void DrawHot(HDC DC);
  virtual void DrawPressed(HDC DC);
  virtual void DrawDisabled(HDC DC);
  // Image `index` of Images at the client origin, white transparent.
  void DrawImage(HDC DC, int index);
  // The caption in (4, 4, W-4, H-4), or OnDrawCaption.
  virtual void DrawCaption(HDC DC);

 private:
  // One state: the image with its caption when Images is set, else the
  // built-in face.
  void DrawState(HDC DC, XPButtonFace face, int image);
  void PaintState(HDC DC, bool focusIsHot);

  int32_t FImageNormal = 0;
  int32_t FImageHover = 0;
  int32_t FImageDown = 0;
  int32_t FImageDisable = 0;
  TColor FFaceColor = clBtnFace;
};
