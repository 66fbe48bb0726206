// What the controls of the control set share: the hover, press and focus
// flags with their tracking, the choice of the painted state, the repaint
// rule, the background taken from the parent, the image list with its
// change link and free notice, and the flat one-pixel frame.
//
// Two ways to use it:
// - TTrackingControl<Base> (a push button, a check box, a radio button):
//   derives from the class-library base, holds the flags and the image
//   list, and runs the shared window procedure; the control implements
//   OnPaint and its painters.
// - The free functions and the TrackState / ImageLink pieces for controls
//   that share only part of it (the flat frame of list-like and edit-like
//   controls, the tracking of a control with another base).
#pragma once

#include <functional>

#include <cstdint>

#include "platform/gdi/Draw.h"
#include "platform/vcl/Controls.h"
#include "platform/vcl/ImgList.h"
#include "platform/vcl/StdCtrls.h"

// The flat one-pixel frame of list-like and edit-like controls.
constexpr COLORREF FlatFrameColor = RGB(127, 157, 185);
// The caption of a disabled control.
constexpr COLORREF DisabledTextColor = RGB(161, 161, 146);

// The button-type bits of a button style that the set replaces by
// BS_OWNERDRAW (the low five bits).
constexpr DWORD kButtonTypeBits = 0x1F;
inline DWORD OwnerDrawButtonStyle(DWORD style) { return (style & ~kButtonTypeBits) | BS_OWNERDRAW; }

// Invalidates the whole client area without erasing.
void InvalidateNoErase(HWND window);
// The repaint of the set: invalidate without erasing and update at once, so
// the new state shows before the caller returns.
void RepaintNow(HWND window);
// The brush the parent answers for WM_CTLCOLORBTN (DC as wParam, the
// control as lParam); null without a parent or an answer.
HBRUSH ParentButtonBrush(HWND window, HDC dc);
// Fills the rectangle with that brush; without one, with the button face
// colour.
void FillParentBackground(HWND window, HDC dc, const RECT &rect);
// Frames the window rectangle moved to the origin with a one-pixel
// FlatFrameColor brush on the window DC (after the base's WM_NCPAINT).
void DrawFlatFrame(HWND window);
// Asks for WM_MOUSELEAVE when the mouse leaves the window (TME_LEAVE,
// HOVER_DEFAULT).
void TrackMouseLeave(HWND window);

// Paints a window of the control set by itself: WM_PAINT goes to `paint`
// with the DC in wParam when there is one, else between BeginPaint and
// EndPaint; WM_ERASEBKGND is answered without erasing. True when the message
// was one of the two (its Result is set).
bool PaintOwnWindow(HWND window, TMessage &m, const std::function<void(HDC)> &paint);
// The red of a dialog's notes: dark enough to read on the button face,
// where a pure red reads at 2.6:1.
inline constexpr TColor kDialogNoteRed = static_cast<TColor>(0x0000C0);

// 0 <= x < width and 0 <= y < height.
inline bool PointInside(int x, int y, int width, int height) {
  return x >= 0 && y >= 0 && x < width && y < height;
}

// The common state of a tracking control, 1 or 0 each.
struct TrackState {
  int32_t FHot = 0;      // from the first mouse move over it to the leave notice
  int32_t FPressed = 0;  // the left button is held with the pointer inside
  int32_t FFocused = 0;  // the control counts itself focused
};

// The mouse moved over the window (x, y client, keys the MK_ flags):
// entering sets FHot, takes FPressed from MK_LBUTTON and asks for
// WM_MOUSELEAVE; while pressed, leaving the client rectangle clears
// FPressed; while not pressed, the left button held inside sets it. Repaints
// on every change; true when something changed.
bool TrackMouseMove(TrackState &s, HWND window, WPARAM keys, int x, int y);
// WM_MOUSELEAVE: a hot control becomes normal (both flags cleared) and
// repaints; true when it was hot.
bool TrackLeaveNotice(TrackState &s, HWND window);
// Left button down / up: FPressed = 1 / 0, repaint.
void TrackLButtonDown(TrackState &s, HWND window);
void TrackLButtonUp(TrackState &s, HWND window);
// WM_SETFOCUS (1) / WM_KILLFOCUS (0): on a change of FFocused fires the
// control's OnEnter / OnExit and invalidates.
void TrackFocusChange(TrackState &s, TWinControl *control, int focused);
// The painters' focus step: sets or clears FFocused to `focused`, firing
// OnEnter / OnExit on a change (no invalidation: called while painting).
void SyncFocusFlag(TrackState &s, TWinControl *control, bool focused);
// Whether a button counts as focused for that step: pressed, or its state
// (BM_GETSTATE) has BST_FOCUS.
bool ButtonFocusCue(const TrackState &s, TWinControl *button);

enum class TPaintedState { Normal, Default, Hot, Pressed, Disabled };
// The painted state by precedence: disabled, pressed, hot (FHot, or
// FFocused when `focusIsHot`), default (when `isDefault`), normal.
TPaintedState ChoosePaintedState(const TrackState &s, bool enabled, bool focusIsHot,
                                 bool isDefault);

// A control's image list (not owned) and its change link (owned).
struct ImageLink {
  TCustomImageList *Images = nullptr;
  TChangeLink *FChangeLink = nullptr;

  // Creates the link with its change notice.
  void Create(TNotifyEvent onChange);
  // Destroys the link (which takes it off its list).
  void Destroy();
  // Nothing when `list` is the current list (false); otherwise moves the
  // link from the old list to the new one, asks the new one for a free
  // notice to `control`, and returns true (the caller invalidates).
  bool Set(TComponent *control, TCustomImageList *list);
  // The free notice: true when `component` is the current list, which is
  // then forgotten (the caller repaints).
  bool Removed(TComponent *component);
};

// A tracking control over its class-library base (TButton, TCheckBox,
// TRadioButton...): the common state, the image list and the window
// procedure of the set. The control implements OnPaint; the hooks below
// choose the few per-class differences.
template <class Base>
class TTrackingControl : public Base, protected TrackState {
  TCustomImageList *GetImages() const { return images_.Images; }
  void SetImagesProp(TCustomImageList *v) { SetImages(v); }

 public:
  explicit TTrackingControl(TComponent *AOwner) : Base(AOwner) {
    images_.Create([this](TObject *Sender) { ImageListChange(Sender); });
  }
  ~TTrackingControl() override { images_.Destroy(); }

  // The image list the states are drawn from; null: the built-in face.
  TProperty<TTrackingControl, TCustomImageList *, &TTrackingControl::GetImages,
            &TTrackingControl::SetImagesProp>
      Images{this};

  virtual void SetImages(TCustomImageList *list) {
    if (images_.Set(this, list)) this->Invalidate();
  }

  // The flags, for the form and for tests.
  bool IsHot() const { return FHot != 0; }
  bool IsPressed() const { return FPressed != 0; }
  bool IsFocusFlag() const { return FFocused != 0; }

  void WndProc(TMessage &m) override {
    HWND h = this->handle_;
    switch (m.Msg) {
      case WM_LBUTTONDBLCLK:
        if (DoubleClickIsPress()) m.Msg = WM_LBUTTONDOWN;
        break;
      case WM_CREATE:
        if (OwnerDrawButton()) {
          auto style = static_cast<DWORD>(GetWindowLongPtrA(h, GWL_STYLE));
          SetWindowLongPtrA(h, GWL_STYLE, static_cast<LONG_PTR>(OwnerDrawButtonStyle(style)));
        }
        break;
      case WM_PAINT:
      case WM_ERASEBKGND:
        PaintOwnWindow(h, m, [this](HDC dc) { OnPaint(dc); });
        return;
      case BM_SETSTYLE:
        if (OwnerDrawButton()) m.WParam = OwnerDrawButtonStyle(static_cast<DWORD>(m.WParam));
        break;
      default:
        if (InvalidatesOn(m.Msg)) InvalidateNoErase(h);
        break;
    }
    Base::WndProc(m);
    h = this->handle_;
    if (!h) return;
    switch (m.Msg) {
      case WM_SETFOCUS: OnFocusChange(1); break;
      case WM_KILLFOCUS: OnFocusChange(0); break;
      case WM_MOUSEMOVE:
        OnMouseMove(m.WParam, GET_X_LPARAM(m.LParam), GET_Y_LPARAM(m.LParam));
        break;
      case WM_LBUTTONDOWN: OnLButtonDown(); break;
      case WM_LBUTTONUP: OnLButtonUp(); break;
      case WM_MOUSELEAVE: OnMouseLeave(); break;
      default: break;
    }
  }

 protected:
  // Paints the whole client area in the chosen state.
  virtual void OnPaint(HDC DC) = 0;
  // A double click arrives at the base as a second press.
  virtual bool DoubleClickIsPress() const { return false; }
  // The window is an owner-draw button (WM_CREATE and BM_SETSTYLE).
  virtual bool OwnerDrawButton() const { return true; }
  // Notices that invalidate the client area before the base sees them.
  virtual bool InvalidatesOn(UINT msg) const { return msg == CM_ENABLEDCHANGED || msg == CN_DRAWITEM; }

  virtual void OnFocusChange(int focused) { TrackFocusChange(*this, this, focused); }
  virtual void OnMouseMove(WPARAM keys, int x, int y) { TrackMouseMove(*this, this->handle_, keys, x, y); }
  virtual void OnLButtonDown() { TrackLButtonDown(*this, this->handle_); }
  virtual void OnLButtonUp() { TrackLButtonUp(*this, this->handle_); }
  virtual void OnMouseLeave() { TrackLeaveNotice(*this, this->handle_); }
  // A change inside the image list shows at the next repaint only.
  virtual void ImageListChange(TObject * /*Sender*/) {}

  void Notification(TComponent *AComponent, TOperation Operation) override {
    Base::Notification(AComponent, Operation);
    if (Operation == opRemove && images_.Removed(AComponent)) ::RepaintNow(this->handle_);
  }

  // Stores an image index and repaints.
  void SetImageIndex(int32_t &field, int32_t value) {
    field = value;
    ::RepaintNow(this->handle_);
  }
  // The painters' focus step from the button state.
  void SyncFocusFromButtonState() { SyncFocusFlag(*this, this, ButtonFocusCue(*this, this)); }
  // Fills the client area with the parent's button brush.
  void FillBackground(HDC DC) { FillParentBackground(this->handle_, DC, this->ClientRect()); }
  TChangeLink *ChangeLink() const { return images_.FChangeLink; }

 private:
  ImageLink images_;
};
