// TXPCheckBox: the check box of the dialogs, a TCheckBox painted as a
// 13 x 13 box with a diagonally shaded face and a green check mark, or from
// eight images of an image list, with the caption to its right.
#pragma once

#include "controls/ControlFrame.h"

// The box's look, for the painters and their tests.
constexpr int kXPCheckBoxSize = 13;
constexpr COLORREF kXPCheckBoxRing = RGB(28, 81, 128);
constexpr COLORREF kXPCheckMarkColor = RGB(33, 161, 33);
constexpr COLORREF kXPCheckMarkDisabledColor = RGB(202, 200, 187);
constexpr COLORREF kXPCheckBoxDisabledFrame = RGB(202, 200, 187);
constexpr COLORREF kXPCheckBoxHotCentre = RGB(231, 231, 227);
enum class XPCheckBoxShade { Normal, Hot, Pressed };
// The colour of the pixel inside the ring at column c and row r (1 ... 11)
// of the box in a shading.
COLORREF XPCheckBoxShadeAt(XPCheckBoxShade shade, int c, int r);
// Whether the check mark covers column c and row r of the box.
bool XPCheckMarkAt(int c, int r);

class TXPCheckBox;
// Where the caption starts, right of the box.
constexpr int kXPCheckBoxCaptionLeft = 19;
// The width that shows the box's whole caption on one line.
int XPCheckBoxCaptionWidth(TXPCheckBox *box);

class TXPCheckBox : public TTrackingControl<TCheckBox> {
  int GetImageNormal() const { return FImageNormal; }
  int GetImageHover() const { return FImageHover; }
  int GetImageDown() const { return FImageDown; }
  int GetImageDisable() const { return FImageDisable; }
  int GetImageChecked() const { return FImageChecked; }
  int GetImageCheckedHover() const { return FImageCheckedHover; }
  int GetImageCheckedDown() const { return FImageCheckedDown; }
  int GetImageCheckedDisable() const { return FImageCheckedDisable; }

 public:
  explicit TXPCheckBox(TComponent *AOwner);
  ~TXPCheckBox() override;

  // Store the index and repaint.
  void SetImageNormal(int Value) { SetImageIndex(FImageNormal, Value); }
  void SetImageHover(int Value) { SetImageIndex(FImageHover, Value); }
  void SetImageDown(int Value) { SetImageIndex(FImageDown, Value); }
  void SetImageDisable(int Value) { SetImageIndex(FImageDisable, Value); }
  void SetImageChecked(int Value) { SetImageIndex(FImageChecked, Value); }
  void SetImageCheckedHover(int Value) { SetImageIndex(FImageCheckedHover, Value); }
  void SetImageCheckedDown(int Value) { SetImageIndex(FImageCheckedDown, Value); }
  void SetImageCheckedDisable(int Value) { SetImageIndex(FImageCheckedDisable, Value); }

  TProperty<TXPCheckBox, int, &TXPCheckBox::GetImageNormal, &TXPCheckBox::SetImageNormal> ImageNormal{this};
  TProperty<TXPCheckBox, int, &TXPCheckBox::GetImageHover, &TXPCheckBox::SetImageHover> ImageHover{this};
  TProperty<TXPCheckBox, int, &TXPCheckBox::GetImageDown, &TXPCheckBox::SetImageDown> ImageDown{this};
  TProperty<TXPCheckBox, int, &TXPCheckBox::GetImageDisable, &TXPCheckBox::SetImageDisable> ImageDisable{this};
  TProperty<TXPCheckBox, int, &TXPCheckBox::GetImageChecked, &TXPCheckBox::SetImageChecked> ImageChecked{this};
  TProperty<TXPCheckBox, int, &TXPCheckBox::GetImageCheckedHover, &TXPCheckBox::SetImageCheckedHover>
      ImageCheckedHover{this};
  TProperty<TXPCheckBox, int, &TXPCheckBox::GetImageCheckedDown, &TXPCheckBox::SetImageCheckedDown>
      ImageCheckedDown{this};
  TProperty<TXPCheckBox, int, &TXPCheckBox::GetImageCheckedDisable, &TXPCheckBox::SetImageCheckedDisable>
      ImageCheckedDisable{this};

 protected:
  void OnPaint(HDC DC) override;
  bool InvalidatesOn(UINT msg) const override {
    return msg == CM_CHANGED || TTrackingControl<TCheckBox>::InvalidatesOn(msg);
  }

  virtual void DrawNormal(HDC DC);
  virtual void DrawHot(HDC DC);
  virtual void DrawPressed(HDC DC);
  virtual void DrawDisabled(HDC DC);
  void DrawCheckMarker(HDC DC);
  void DrawImage(HDC DC, int index);
  void DrawCaption(HDC DC);

 private:
  // The top-left corner of the box.
  int BoxTop() const;
  void DrawShaded(HDC DC, XPCheckBoxShade shade, int image, int checkedImage);

  int32_t FImageNormal = 0;
  int32_t FImageHover = 0;
  int32_t FImageDown = 0;
  int32_t FImageDisable = 0;
  int32_t FImageChecked = 0;
  int32_t FImageCheckedHover = 0;
  int32_t FImageCheckedDown = 0;
  int32_t FImageCheckedDisable = 0;
};
