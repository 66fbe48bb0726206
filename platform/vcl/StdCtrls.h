// The standard controls: labels, push buttons, check boxes, radio buttons and
// group boxes, each a window of the library's own class (labels: without a
// window) that paints itself in the classic look and answers the Windows
// button messages (BM_*) in its WndProc.
//
// A button reports a click as Windows does, by WM_COMMAND (BN_CLICKED) to its
// parent; the parent reflects it back as CN_COMMAND and the button then runs
// Click. A button whose window style has the owner-draw type (BS_OWNERDRAW)
// does not paint itself: it asks its parent with WM_DRAWITEM, which comes
// back reflected as CN_DRAWITEM.
#pragma once

#include "platform/vcl/Controls.h"

// Button messages.
constexpr UINT BM_GETCHECK = 0x00F0;
constexpr UINT BM_SETCHECK = 0x00F1;
constexpr UINT BM_GETSTATE = 0x00F2;
constexpr UINT BM_SETSTATE = 0x00F3;
constexpr UINT BM_SETSTYLE = 0x00F4;
constexpr UINT BM_CLICK = 0x00F5;

// Button styles: the type in the low bits of the window style.
constexpr DWORD BS_PUSHBUTTON = 0x00000000;
constexpr DWORD BS_DEFPUSHBUTTON = 0x00000001;
constexpr DWORD BS_CHECKBOX = 0x00000002;
constexpr DWORD BS_AUTOCHECKBOX = 0x00000003;
constexpr DWORD BS_RADIOBUTTON = 0x00000004;
constexpr DWORD BS_3STATE = 0x00000005;
constexpr DWORD BS_AUTO3STATE = 0x00000006;
constexpr DWORD BS_GROUPBOX = 0x00000007;
constexpr DWORD BS_AUTORADIOBUTTON = 0x00000009;
constexpr DWORD BS_OWNERDRAW = 0x0000000B;
constexpr DWORD BS_TYPEMASK = 0x0000000F;
constexpr DWORD BS_MULTILINE = 0x00002000;

// Button states (BM_GETSTATE, BM_GETCHECK).
constexpr LRESULT BST_UNCHECKED = 0x0000;
constexpr LRESULT BST_CHECKED = 0x0001;
constexpr LRESULT BST_INDETERMINATE = 0x0002;
constexpr LRESULT BST_PUSHED = 0x0004;
constexpr LRESULT BST_FOCUS = 0x0008;

// Button notices (the high word of WM_COMMAND's wParam).
constexpr WORD BN_CLICKED = 0;
constexpr WORD BN_DOUBLECLICKED = 5;

// WM_GETDLGCODE answers of buttons and static texts.
constexpr LRESULT DLGC_DEFPUSHBUTTON = 0x0010;
constexpr LRESULT DLGC_UNDEFPUSHBUTTON = 0x0020;
constexpr LRESULT DLGC_RADIOBUTTON = 0x0040;
constexpr LRESULT DLGC_STATIC = 0x0100;
constexpr LRESULT DLGC_BUTTON = 0x2000;

enum TTextLayout { tlTop, tlCenter, tlBottom };

// The character after the first single "&" of a caption, upper-cased; 0
// when there is none ("&&" is a literal ampersand).
char AccelChar(const AnsiString &Caption);

// A text on its parent, without a window. Alt with its "&" character moves
// the focus to FocusControl.
class TLabel : public TGraphicControl {
  TAlignment GetAlignment() const { return alignment_; }
  void SetAlignment(TAlignment v);
  bool GetAutoSize() const { return autoSize_; }
  void SetAutoSize(bool v);
  bool GetTransparent() const { return transparent_; }
  void SetTransparent(bool v);
  bool GetWordWrap() const { return wordWrap_; }
  void SetWordWrap(bool v);
  TTextLayout GetLayout() const { return layout_; }
  void SetLayout(TTextLayout v);
  bool GetShowAccelChar() const { return showAccelChar_; }
  void SetShowAccelChar(bool v);
  TWinControl *GetFocusControl() const { return focusControl_; }
  void SetFocusControl(TWinControl *v);

 public:
  explicit TLabel(TComponent *AOwner);

  TProperty<TLabel, TAlignment, &TLabel::GetAlignment, &TLabel::SetAlignment> Alignment{this};
  // The label takes the size of its text (with WordWrap: only the height).
  TProperty<TLabel, bool, &TLabel::GetAutoSize, &TLabel::SetAutoSize> AutoSize{this};
  // The parent shows through around the text.
  TProperty<TLabel, bool, &TLabel::GetTransparent, &TLabel::SetTransparent> Transparent{this};
  TProperty<TLabel, bool, &TLabel::GetWordWrap, &TLabel::SetWordWrap> WordWrap{this};
  TProperty<TLabel, TTextLayout, &TLabel::GetLayout, &TLabel::SetLayout> Layout{this};
  // "&" marks the accelerator (drawn underlined) instead of standing for itself.
  TProperty<TLabel, bool, &TLabel::GetShowAccelChar, &TLabel::SetShowAccelChar> ShowAccelChar{this};
  TProperty<TLabel, TWinControl *, &TLabel::GetFocusControl, &TLabel::SetFocusControl> FocusControl{
      this};

  void Dispatch(void *Message) override;

 protected:
  void Paint() override;
  void FontChanged() override;
  void Notification(TComponent *AComponent, TOperation Operation) override;

 private:
  UINT TextFlags() const;
  void AdjustBounds();

  TAlignment alignment_ = taLeftJustify;
  bool autoSize_ = true;
  bool transparent_ = false;
  bool wordWrap_ = false;
  TTextLayout layout_ = tlTop;
  bool showAccelChar_ = true;
  TWinControl *focusControl_ = nullptr;
};

// What push buttons, check boxes and radio buttons share: the press
// tracking of the left button and of the space bar, the button messages,
// the click notice through the parent, and owner drawing.
class TButtonControl : public TWinControl {
 public:
  explicit TButtonControl(TComponent *AOwner);

  void Dispatch(void *Message) override;
  // The window's own keyboard behaviour: the space bar presses the button.
  void DefaultHandler(void *Message) override;

 protected:
  // The button type bits the window is created with.
  virtual DWORD ButtonStyle() const = 0;
  // BM_GETCHECK / BM_SETCHECK (push buttons: nothing).
  virtual LRESULT GetCheckState() const { return BST_UNCHECKED; }
  virtual void SetCheckState(LRESULT) {}
  // Paints the whole client area (not called for an owner-draw window).
  virtual void PaintButton(HDC DC) = 0;
  // The answer to WM_GETDLGCODE.
  virtual LRESULT DialogCode() const { return DLGC_BUTTON; }
  // The click notice came back from the parent.
  virtual void ButtonClicked() { Click(); }

  void CreateParams(TCreateParams &Params) override;
  void PaintWindow(HDC DC) override;
  // Sends BN_CLICKED to the parent window (so the click comes back as
  // CN_COMMAND), or clicks at once when there is no parent window.
  void NotifyClicked();
  // The window style's type is BS_OWNERDRAW.
  bool OwnerDraw() const;
  // The caption, or the accelerator's character (Alt+key) when it matches.
  bool IsAccel(WPARAM Key) const;
  // Invalidates without erasing and paints at once.
  void RepaintNow();
  // Fills the client area with the parent's WM_CTLCOLORBTN brush.
  void FillParentBackground(HDC DC);
  // Draws the caption in the rectangle, greyed when disabled.
  void DrawCaption(HDC DC, RECT R, UINT Flags);

  bool pushed_ = false;    // drawn pressed (BST_PUSHED)
  bool tracking_ = false;  // the left button went down on the control
  bool spaceDown_ = false; // the space bar went down on the focused control

 private:
  void SetPushed(bool v);
};

class TButton : public TButtonControl {
  bool GetDefault() const { return default_; }
  void SetDefault(bool v);

 public:
  explicit TButton(TComponent *AOwner);

  // Enter clicks the default button when no other button has the focus.
  TProperty<TButton, bool, &TButton::GetDefault, &TButton::SetDefault> Default{this};
  // Escape clicks the cancel button.
  bool Cancel = false;
  // A click sets the form's ModalResult to it (when not mrNone).
  int ModalResult = 0;

  void Click() override;
  void Dispatch(void *Message) override;

 protected:
  DWORD ButtonStyle() const override;
  void PaintButton(HDC DC) override;
  LRESULT DialogCode() const override;

 private:
  // Enter goes to this button now: it has the focus, or it is the default
  // button and the focus is on no other button.
  bool Active() const;

  bool default_ = false;
  bool active_ = false;
};

class TCheckBox : public TButtonControl {
  TCheckBoxState GetState() const { return state_; }
  void SetState(TCheckBoxState v);
  bool GetChecked() const { return state_ == cbChecked; }
  void SetChecked(bool v) { SetState(v ? cbChecked : cbUnchecked); }

 public:
  explicit TCheckBox(TComponent *AOwner);

  // Setting it fires OnClick when it changes, as a click does.
  TProperty<TCheckBox, TCheckBoxState, &TCheckBox::GetState, &TCheckBox::SetState> State{this};
  TProperty<TCheckBox, bool, &TCheckBox::GetChecked, &TCheckBox::SetChecked> Checked{this};
  // A click steps unchecked, checked, grayed; else it toggles.
  bool AllowGrayed = false;

  // The click's step of the state.
  virtual void Toggle();

 protected:
  DWORD ButtonStyle() const override { return BS_3STATE; }
  LRESULT GetCheckState() const override;
  void SetCheckState(LRESULT State) override;
  void PaintButton(HDC DC) override;
  void ButtonClicked() override { Toggle(); }

 private:
  TCheckBoxState state_ = cbUnchecked;
};

class TRadioButton : public TButtonControl {
  bool GetChecked() const { return checked_; }
  void SetChecked(bool v);

 public:
  explicit TRadioButton(TComponent *AOwner);

  // Checking one unchecks the other radio buttons of the same parent;
  // checking fires OnClick.
  TProperty<TRadioButton, bool, &TRadioButton::GetChecked, &TRadioButton::SetChecked> Checked{this};

  // The arrow keys move to the previous or next radio button of the same
  // parent and check it.
  void DefaultHandler(void *Message) override;

 protected:
  DWORD ButtonStyle() const override { return BS_RADIOBUTTON; }
  LRESULT GetCheckState() const override { return checked_ ? BST_CHECKED : BST_UNCHECKED; }
  void SetCheckState(LRESULT State) override { SetChecked(State == BST_CHECKED); }
  void PaintButton(HDC DC) override;
  LRESULT DialogCode() const override { return DLGC_BUTTON | DLGC_RADIOBUTTON; }
  void ButtonClicked() override { Checked = true; }

 private:
  bool checked_ = false;
};

enum TStaticBorderStyle { sbsNone, sbsSingle, sbsSunken };

// A text in a window of its own (a status line), optionally framed.
class TStaticText : public TCustomControl {
  TAlignment GetAlignment() const { return alignment_; }
  void SetAlignment(TAlignment v);
  bool GetAutoSize() const { return autoSize_; }
  void SetAutoSize(bool v);
  TStaticBorderStyle GetBorderStyle() const { return borderStyle_; }
  void SetBorderStyle(TStaticBorderStyle v);

 public:
  explicit TStaticText(TComponent *AOwner);

  TProperty<TStaticText, TAlignment, &TStaticText::GetAlignment, &TStaticText::SetAlignment> Alignment{this};
  // The control takes the size of its one-line text.
  TProperty<TStaticText, bool, &TStaticText::GetAutoSize, &TStaticText::SetAutoSize> AutoSize{this};
  TProperty<TStaticText, TStaticBorderStyle, &TStaticText::GetBorderStyle, &TStaticText::SetBorderStyle>
      BorderStyle{this};

  void Dispatch(void *Message) override;

 protected:
  void Paint() override;

 private:
  int FrameWidth() const;
  void AdjustBounds();

  TAlignment alignment_ = taLeftJustify;
  bool autoSize_ = true;
  TStaticBorderStyle borderStyle_ = sbsNone;
};

// An etched frame with its caption at the top left, holding other controls.
class TGroupBox : public TCustomControl {
 public:
  explicit TGroupBox(TComponent *AOwner);
  void Dispatch(void *Message) override;

 protected:
  void Paint() override;
  void AlignControls(RECT &Rect) override;
};

// The other standard controls of the same family (edits, list boxes, combo
// boxes, scroll bars), so that including StdCtrls.h gives all of them.
#include "platform/vcl/ComboBoxes.h"
#include "platform/vcl/Edits.h"
#include "platform/vcl/ListBoxes.h"
#include "platform/vcl/ScrollBars.h"
