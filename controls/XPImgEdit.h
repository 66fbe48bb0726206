// TXPImgEdit: a one-line text field drawn over a picture. The field's whole
// look (frame, icon, background) is one image of an image list chosen by
// the state (normal, hot, editing, disabled); the text is drawn on top at a
// set offset, optionally masked by a password character, with the
// selection in highlight colours. Underneath it is a memo, so typing,
// selection, the clipboard and the change event work as in any memo; only
// the painting is its own. Without an image list it paints nothing.
#pragma once

#include <cstdint>

#include "controls/ControlFrame.h"
#include "platform/vcl/Edits.h"
#include "platform/vcl/ImgList.h"

class TXPImgEdit : public TMemo {
  TCustomImageList *GetImages() const { return images_.Images; }
  int GetImageNormal() const { return ImageNormal_; }
  int GetImageHover() const { return ImageHover_; }
  int GetImageDisable() const { return ImageDisable_; }
  int GetImageEditting() const { return ImageEditting_; }
  int GetClientRectLeft() const { return ClientRectLeft_; }
  int GetClientRectTop() const { return ClientRectTop_; }
  char GetPasswordChar() const { return PasswordChar_; }
  TColor GetHighlightTextColor() const { return HighlightTextColor_; }
  TColor GetHighlightBKColor() const { return HighlightBKColor_; }

 public:
  // Each setter stores the value and repaints (SetImages: invalidates).
  void SetImages(TCustomImageList *Value);
  void SetImageNormal(int Value);
  void SetImageHover(int Value);
  void SetImageDisable(int Value);
  void SetImageEditting(int Value);
  void SetClientRectLeft(int Value);
  void SetClientRectTop(int Value);
  void SetPasswordChar(char Value);
  void SetHighlightTextColor(TColor Value);
  void SetHighlightBKColor(TColor Value);

  explicit TXPImgEdit(TComponent *AOwner);
  ~TXPImgEdit() override;

  TProperty<TXPImgEdit, TCustomImageList *, &TXPImgEdit::GetImages, &TXPImgEdit::SetImages> Images{this};
  TProperty<TXPImgEdit, int, &TXPImgEdit::GetImageNormal, &TXPImgEdit::SetImageNormal> ImageNormal{this};
  TProperty<TXPImgEdit, int, &TXPImgEdit::GetImageHover, &TXPImgEdit::SetImageHover> ImageHover{this};
  TProperty<TXPImgEdit, int, &TXPImgEdit::GetImageDisable, &TXPImgEdit::SetImageDisable> ImageDisable{this};
  TProperty<TXPImgEdit, int, &TXPImgEdit::GetImageEditting, &TXPImgEdit::SetImageEditting> ImageEditting{this};
  // The offset of the text area from the client origin.
  TProperty<TXPImgEdit, int, &TXPImgEdit::GetClientRectLeft, &TXPImgEdit::SetClientRectLeft> ClientRectLeft{
      this};
  TProperty<TXPImgEdit, int, &TXPImgEdit::GetClientRectTop, &TXPImgEdit::SetClientRectTop> ClientRectTop{this};
  // #0: the text shows as it is; otherwise every character shows as it.
  TProperty<TXPImgEdit, char, &TXPImgEdit::GetPasswordChar, &TXPImgEdit::SetPasswordChar> PasswordChar{this};
  TProperty<TXPImgEdit, TColor, &TXPImgEdit::GetHighlightTextColor, &TXPImgEdit::SetHighlightTextColor>
      HighlightTextColor{this};
  TProperty<TXPImgEdit, TColor, &TXPImgEdit::GetHighlightBKColor, &TXPImgEdit::SetHighlightBKColor>
      HighlightBKColor{this};

  // The flags, for the form and for tests.
  bool IsHot() const { return state_.FHot != 0; }
  bool IsFocusFlag() const { return state_.FFocused != 0; }

  void WndProc(TMessage &Message) override;

 protected:
  void CreateParams(TCreateParams &Params) override;
  void Change() override;
  void Notification(TComponent *AComponent, TOperation Operation) override;

  void OnCreate();
  void OnMouseMove();
  void OnMouseLeave();
  void OnPaint(HDC DC);
  void OnFocusChange(int Focused);
  void DrawImage(HDC DC, int Index);
  void DrawNormal(HDC DC);
  void DrawHot(HDC DC);
  void DrawDisabled(HDC DC);
  void DrawEditting(HDC DC);
  void DrawCaption(HDC DC);
  // A change inside the image list shows at the next repaint only.
  void ImageListChange(TObject *Sender);

 private:
  void DrawState(HDC DC, int Index);
  void Store(int32_t &field, int32_t value);

  TrackState state_;  // FHot and FFocused (no press flag is used)
  int32_t ImageNormal_ = 0;
  int32_t ImageHover_ = 0;
  int32_t ImageDisable_ = 0;
  int32_t ImageEditting_ = 0;
  int32_t ClientRectLeft_ = 0;
  int32_t ClientRectTop_ = 0;
  char PasswordChar_ = '\0';
  TColor HighlightTextColor_ = clHighlightText;
  TColor HighlightBKColor_ = clHighlight;
  ImageLink images_;
};
