/*
 * Implements classic-look standard controls drawn with GDI: a windowless label, a button base that
 * tracks presses by the left mouse button and the space bar and answers the BM_* messages, push
 * buttons, check boxes, radio buttons, a static text and a group box. The helpers in the anonymous
 * namespaces hold the shared filling, framing, text drawing and measuring, and each helper that
 * creates a brush or DC deletes it before returning. A click runs from the mouse and key handlers
 * through NotifyClicked to the parent as WM_COMMAND, comes back as CN_COMMAND and reaches
 * ButtonClicked, which the check box and radio button override. Most property setters skip equal
 * values, then resize or invalidate.
 */
#include "platform/vcl/StdCtrls.h"

#include <algorithm>
#include <cctype>
#include <functional>
#include <vector>

#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/Draw.h"
#include "platform/gdi/GdiObjects.h"
#include "platform/gdi/Rects.h"
#include "platform/gdi/Text.h"
#include "platform/vcl/Forms.h"

namespace {

// A solid fill of a rectangle in a library colour.
void Fill(HDC dc, RECT r, TColor color) {
  // The brush lives only for this call and is deleted after FillRect, so no GDI object is left
  // behind.
  HBRUSH b = CreateSolidBrush(ColorToRGB(color));
  FillRect(dc, &r, b);
  DeleteObject(reinterpret_cast<HGDIOBJ>(b));
}

// A one-pixel outline of r, with the same create, use and delete of a brush as Fill.
void Frame(HDC dc, RECT r, TColor color) {
  HBRUSH b = CreateSolidBrush(ColorToRGB(color));
  FrameRect(dc, &r, b);
  DeleteObject(reinterpret_cast<HGDIOBJ>(b));
}

// Draws text with the control's font, greyed (etched) when disabled.
void DrawControlText(HDC dc, TFont *font, const AnsiString &text, RECT r, UINT flags, bool enabled) {
  // The font, background mode and text colour changed here are put back at the end in reverse
  // order, so the caller's DC is left as it was.
  HGDIOBJ oldFont = SelectObject(dc, reinterpret_cast<HGDIOBJ>(font->Handle()));
  // Transparent mode leaves whatever was painted beneath the text showing between the glyphs.
  int oldMode = SetBkMode(dc, TRANSPARENT);
  COLORREF oldColor;
  if (enabled) {
    oldColor = SetTextColor(dc, ColorToRGB(font->Color));
    DrawTextA(dc, text.c_str(), static_cast<int>(text.size()), &r, flags);
  } else {
    // Disabled text is drawn twice: a highlight copy one pixel right and down, then a shadow copy
    // on top at the original place, which gives the etched look. For r {0,0,50,20} the highlight
    // pass draws into {1,1,51,21}.
    oldColor = SetTextColor(dc, ColorToRGB(clBtnHighlight));
    RECT shifted = r;
    OffsetRect(&shifted, 1, 1);
    DrawTextA(dc, text.c_str(), static_cast<int>(text.size()), &shifted, flags);
    SetTextColor(dc, ColorToRGB(clBtnShadow));
    DrawTextA(dc, text.c_str(), static_cast<int>(text.size()), &r, flags);
  }
  SetTextColor(dc, oldColor);
  SetBkMode(dc, oldMode);
  SelectObject(dc, oldFont);
}

// The size DrawText gives the text in a rectangle of the given width.
RECT MeasureText(TFont *font, const AnsiString &text, int width, UINT flags) {
  // A memory DC is used only to measure; if it can't be created, the rectangle comes back with the
  // requested width and zero height.
  HDC dc = CreateCompatibleDC(nullptr);
  RECT r{0, 0, width, 0};
  if (!dc) return r;
  HGDIOBJ old = SelectObject(dc, reinterpret_cast<HGDIOBJ>(font->Handle()));
  // DT_CALCRECT makes DrawTextA store the needed size in r instead of drawing. With width 0 and a
  // single line, right grows to the text width; with DT_WORDBREAK the width is kept and bottom
  // becomes the wrapped height.
  DrawTextA(dc, text.c_str(), static_cast<int>(text.size()), &r, flags | DT_CALCRECT);
  SelectObject(dc, old);
  DeleteDC(dc);
  return r;
}

}  // namespace

char AccelChar(const AnsiString &Caption) {
  // The loop stops before the last byte, so a trailing "&" yields no accelerator.
  for (size_t i = 0; i + 1 < Caption.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(Caption[i]);
    // Skipping the trail byte keeps a trail byte that equals '&' from being read as a marker.
    if (c >= 0x81 && c <= 0xFE) {  // a double-byte character: skip its trail byte
      ++i;
      continue;
    }
    if (c != '&') continue;
    // "&&" is consumed as a pair, so "Save && &Exit" skips the literal ampersand and returns 'E'.
    if (Caption[i + 1] == '&') {
      ++i;
      continue;
    }
    unsigned char n = static_cast<unsigned char>(Caption[i + 1]);
    // A marked character outside ASCII gives no accelerator.
    if (n >= 0x80) return 0;
    return static_cast<char>(std::toupper(n));
  }
  return 0;
}

// -------------------------------------------------------------------- TLabel

TLabel::TLabel(TComponent *AOwner) : TGraphicControl(AOwner) {
  SetBounds(0, 0, 65, 17);
  ParentColor = true;
}

void TLabel::SetAlignment(TAlignment v) {
  if (v == alignment_) return;
  alignment_ = v;
  Invalidate();
}

void TLabel::SetAutoSize(bool v) {
  if (v == autoSize_) return;
  autoSize_ = v;
  AdjustBounds();
}

void TLabel::SetTransparent(bool v) {
  if (v == transparent_) return;
  transparent_ = v;
  // A transparent label drops csOpaque and Paint skips its background fill; an opaque one sets the
  // flag again.
  if (v) ControlStyle >> csOpaque;
  else ControlStyle << csOpaque;
  Invalidate();
}

void TLabel::SetWordWrap(bool v) {
  if (v == wordWrap_) return;
  wordWrap_ = v;
  // Wrapping changes how AdjustBounds picks the width, so the bounds are recomputed as well as
  // repainted.
  AdjustBounds();
  Invalidate();
}

void TLabel::SetLayout(TTextLayout v) {
  if (v == layout_) return;
  layout_ = v;
  Invalidate();
}

void TLabel::SetShowAccelChar(bool v) {
  if (v == showAccelChar_) return;
  // With ShowAccelChar off, "&" is drawn as a character, so the measured text width changes.
  showAccelChar_ = v;
  AdjustBounds();
  Invalidate();
}

void TLabel::SetFocusControl(TWinControl *v) {
  // The free notice moves from the old target to the new one, so Notification hears only about the
  // current target. There is no equality check: setting the same control unregisters and then
  // registers it again.
  if (focusControl_) focusControl_->RemoveFreeNotification(this);
  focusControl_ = v;
  if (v) v->FreeNotification(this);
}

void TLabel::Notification(TComponent *AComponent, TOperation Operation) {
  TGraphicControl::Notification(AComponent, Operation);
  // Clearing the pointer when the target is freed keeps CM_DIALOGCHAR from calling into a
  // destroyed control.
  if (Operation == opRemove && static_cast<TComponent *>(focusControl_) == AComponent)
    focusControl_ = nullptr;
}

UINT TLabel::TextFlags() const {
  // Left alignment adds no flag because DT_LEFT is zero. AdjustBounds and Paint share these flags,
  // so measuring and drawing agree on prefixes and wrapping.
  UINT f = DT_EXPANDTABS;
  if (alignment_ == taRightJustify) f |= DT_RIGHT;
  else if (alignment_ == taCenter) f |= DT_CENTER;
  if (wordWrap_) f |= DT_WORDBREAK;
  if (!showAccelChar_) f |= DT_NOPREFIX;
  return f;
}

void TLabel::AdjustBounds() {
  if (!autoSize_) return;
  AnsiString text = Caption;
  // An empty caption (or a lone "&") keeps the height of one line.
  if (text.empty() || (showAccelChar_ && text == "&")) text += ' ';
  // Alignment flags are dropped for measuring. Wrapped text is measured at the current width;
  // unwrapped text is measured on one unlimited line (width 0).
  RECT r = MeasureText(Font, text, wordWrap_ ? width_ : 0, TextFlags() & ~(DT_RIGHT | DT_CENTER));
  int w = wordWrap_ ? width_ : static_cast<int>(r.right);
  int x = left_;
  // A right-justified, unwrapped label keeps its right edge: at left 100 and width 65, a text
  // measuring 40 gives x 125 and width 40, so the right edge stays at 165.
  if (alignment_ == taRightJustify && !wordWrap_) x += width_ - w;
  // r.top is 0, so r.bottom is the measured height.
  SetBounds(x, top_, w, r.bottom);
}

void TLabel::FontChanged() {
  TGraphicControl::FontChanged();
  // A new font changes the measured text, so auto-size runs again.
  AdjustBounds();
}

void TLabel::Paint() {
  HDC dc = Canvas->Handle;
  RECT r = ClientRect();
  if (!transparent_) Fill(dc, r, Color);
  AnsiString text = Caption;
  UINT flags = TextFlags();
  // Center and bottom layouts measure the text at the client width and move the top down by the
  // spare height. For a client height of 30 and a text height of 13, dy is 17: centre puts the top
  // at 8, bottom at 17. Taller text gives a negative dy and moves the top up.
  if (layout_ != tlTop) {
    RECT m = MeasureText(Font, text, r.right, flags);
    int dy = r.bottom - m.bottom;
    r.top += layout_ == tlCenter ? dy / 2 : dy;
  }
  DrawControlText(dc, Font, text, r, flags, Enabled);
}

void TLabel::Dispatch(void *Message) {
  auto &m = *static_cast<TMessage *>(Message);
  switch (m.Msg) {
    case CM_TEXTCHANGED:
      // The new size only: SetText invalidates the label right after, and a
      // second invalidation here made every caption change cost two.
      AdjustBounds();
      return;
    case CM_DIALOGCHAR:
      // The label reacts only when it is enabled, visible and showing accelerators, and when its
      // target can take focus. Result 1 marks the character as handled.
      if (focusControl_ && showAccelChar_ && Enabled && Visible && AccelChar(Caption) != 0 &&
          static_cast<WPARAM>(static_cast<unsigned char>(AccelChar(Caption))) == m.WParam &&
          focusControl_->CanFocus()) {
        focusControl_->SetFocus();
        m.Result = 1;
      }
      return;
    default: break;
  }
  TGraphicControl::Dispatch(Message);
}

// ------------------------------------------------------------ TButtonControl

TButtonControl::TButtonControl(TComponent *AOwner) : TWinControl(AOwner) {
  // The button tracks the mouse itself and clicks through its parent.
  ControlStyle = TControlStyle{csDoubleClicks};
  // Button controls are tab stops and take their colour from the parent by default.
  TabStop = true;
  ParentColor = true;
}

void TButtonControl::CreateParams(TCreateParams &Params) {
  TWinControl::CreateParams(Params);
  // The subclass's type bits go into the window style, where OwnerDraw and BM_SETSTYLE later read
  // them back.
  Params.Style |= ButtonStyle();
}

bool TButtonControl::OwnerDraw() const {
  if (!handle_) return false;
  // The style is read from the window on each call, so a BM_SETSTYLE change to BS_OWNERDRAW takes
  // effect at the next paint. Without a window the result is false.
  return (static_cast<DWORD>(GetWindowLongPtrA(handle_, GWL_STYLE)) & BS_TYPEMASK) == BS_OWNERDRAW;
}

bool TButtonControl::IsAccel(WPARAM Key) const {
  char c = AccelChar(Caption);
  return c != 0 && static_cast<WPARAM>(static_cast<unsigned char>(c)) == Key;
}

void TButtonControl::RepaintNow() {
  if (!handle_) return;
  // FALSE skips erasing the background, and UpdateWindow paints at once, so the pressed look
  // follows the mouse while the button is held.
  InvalidateRect(handle_, nullptr, FALSE);
  UpdateWindow(handle_);
}

void TButtonControl::SetPushed(bool v) {
  // A repaint happens only on a real change, so mouse moves that keep the same state cost nothing.
  if (v == pushed_) return;
  pushed_ = v;
  RepaintNow();
}

void TButtonControl::NotifyClicked() {
  HWND parent = handle_ ? GetParent(handle_) : nullptr;
  // With no parent window, or when the window is not a child, the click is handled at once through
  // ButtonClicked.
  if (!parent || !(GetWindowLongPtrA(handle_, GWL_STYLE) & WS_CHILD)) {
    ButtonClicked();
    return;
  }
  // The low word of the control ID and BN_CLICKED form wParam, and lParam carries the button's
  // handle, as in a standard button notification.
  WPARAM id = static_cast<WPARAM>(GetWindowLongPtrA(handle_, GWL_ID)) & 0xFFFF;
  SendMessageA(parent, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(handle_));
}

void TButtonControl::FillParentBackground(HDC DC) {
  // The brush the parent gives for WM_CTLCOLORBTN (the library's parents
  // reflect it to this control, which answers with its Color).
  RECT r = ClientRect();
  HWND parent = handle_ ? GetParent(handle_) : nullptr;
  HBRUSH b = nullptr;
  if (parent)
    b = reinterpret_cast<HBRUSH>(SendMessageA(parent, WM_CTLCOLORBTN, reinterpret_cast<WPARAM>(DC),
                                              reinterpret_cast<LPARAM>(handle_)));
  // When there is no parent, or the parent returns no brush, the control's own Color is used.
  if (b) FillRect(DC, &r, b);
  else Fill(DC, r, Color);
}

void TButtonControl::DrawCaption(HDC DC, RECT R, UINT Flags) {
  DrawControlText(DC, Font, Caption, R, Flags, Enabled);
}

void TButtonControl::PaintWindow(HDC DC) {
  // Without the owner-draw type, the subclass paints the whole client area.
  if (!OwnerDraw()) {
    PaintButton(DC);
    return;
  }
  // The parent draws: WM_DRAWITEM, reflected back to this control as
  // CN_DRAWITEM.
  DRAWITEMSTRUCT dis{};
  dis.CtlType = ODT_BUTTON;
  dis.CtlID = static_cast<UINT>(GetWindowLongPtrA(handle_, GWL_ID));
  dis.itemAction = ODA_DRAWENTIRE;
  // itemState is built from the pressed state, the focus and the enabled state, so the parent can
  // draw each of them.
  if (pushed_) dis.itemState |= ODS_SELECTED;
  if (Focused()) dis.itemState |= ODS_FOCUS;
  if (!Enabled) dis.itemState |= ODS_DISABLED;
  dis.hwndItem = handle_;
  dis.hDC = DC;
  dis.rcItem = ClientRect();
  // With no parent window, nothing is drawn at all.
  if (HWND parent = GetParent(handle_))
    SendMessageA(parent, WM_DRAWITEM, dis.CtlID, reinterpret_cast<LPARAM>(&dis));
}

void TButtonControl::Dispatch(void *Message) {
  auto &m = *static_cast<TMessage *>(Message);
  switch (m.Msg) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
      // A double click is a second press.
      if (CanFocus() && !Focused()) SetFocus();
      tracking_ = true;
      // The capture makes the button-up arrive even when it happens outside the control.
      SetCapture(handle_);
      SetPushed(true);
      break;
    case WM_MOUSEMOVE:
      if (tracking_) {
        int x = GET_X_LPARAM(m.LParam), y = GET_Y_LPARAM(m.LParam);
        // The pointer is signed (GET_X_LPARAM), so positions left of or above the control are
        // negative. The button looks pressed only while the pointer is inside: it pops out when
        // the pointer leaves and presses again when it returns.
        SetPushed(x >= 0 && y >= 0 && x < width_ && y < height_);
      }
      break;
    case WM_LBUTTONUP:
      if (tracking_) {
        int x = GET_X_LPARAM(m.LParam), y = GET_Y_LPARAM(m.LParam);
        // Releasing outside the control ends the press without a click.
        bool click = x >= 0 && y >= 0 && x < width_ && y < height_;
        tracking_ = false;
        SetPushed(false);
        if (GetCapture() == handle_) ReleaseCapture();
        TWinControl::Dispatch(Message);  // OnMouseUp first, then the click
        if (click) NotifyClicked();
        // Returning here keeps the message from being dispatched a second time below.
        return;
      }
      break;
    // Losing the capture during a press, for example to another window, cancels it without a
    // click.
    case WM_CAPTURECHANGED:
      if (tracking_) {
        tracking_ = false;
        SetPushed(false);
      }
      break;
    case WM_SETFOCUS:
      Invalidate();
      break;
    case WM_KILLFOCUS:
      // Losing focus cancels a space-bar press. A mouse press is left to the capture and button-up
      // handling.
      spaceDown_ = false;
      if (!tracking_) SetPushed(false);
      Invalidate();
      break;
    case WM_GETDLGCODE:
      m.Result = DialogCode();
      return;
    case BM_GETSTATE:
      // A checked, pressed and focused check box answers 1 | 4 | 8 = 13.
      m.Result = GetCheckState() | (pushed_ ? BST_PUSHED : 0) | (Focused() ? BST_FOCUS : 0);
      return;
    case BM_SETSTATE:
      SetPushed(m.WParam != 0);
      return;
    case BM_GETCHECK:
      m.Result = GetCheckState();
      return;
    case BM_SETCHECK:
      SetCheckState(static_cast<LRESULT>(m.WParam));
      return;
    case BM_SETSTYLE:
      if (handle_) {
        auto style = static_cast<DWORD>(GetWindowLongPtrA(handle_, GWL_STYLE));
        // Only the low word (the button type and BS_* bits) is replaced; the high word with the
        // WS_* bits is kept. A nonzero LOWORD(lParam) asks for an immediate repaint.
        style = (style & 0xFFFF0000u) | (static_cast<DWORD>(m.WParam) & 0xFFFFu);
        SetWindowLongPtrA(handle_, GWL_STYLE, static_cast<LONG_PTR>(style));
        if (LOWORD(m.LParam)) RepaintNow();
      }
      return;
    case BM_CLICK:
      // BM_CLICK does nothing on a disabled button.
      if (Enabled) NotifyClicked();
      return;
    case CN_COMMAND:
      // This is the reflected notice; only BN_CLICKED runs the click.
      if (HIWORD(m.WParam) == BN_CLICKED) ButtonClicked();
      return;
    case CM_DIALOGCHAR:
      // The accelerator focuses the control and clicks it directly, without the round trip through
      // the parent.
      if (IsAccel(m.WParam) && CanFocus()) {
        SetFocus();
        ButtonClicked();
        m.Result = 1;
      }
      return;
    case CM_ENABLEDCHANGED:
      // The press state is cleared directly rather than through SetPushed; the Invalidate below
      // repaints once.
      if (!Enabled) {
        tracking_ = spaceDown_ = false;
        pushed_ = false;
      }
      Invalidate();
      break;
    case CM_TEXTCHANGED:
    case CM_FONTCHANGED:
      Invalidate();
      break;
    default: break;
  }
  TWinControl::Dispatch(Message);
}

void TButtonControl::DefaultHandler(void *Message) {
  auto &m = *static_cast<TMessage *>(Message);
  // Key repeat sends more WM_KEYDOWNs, but SetPushed(true) then changes nothing. A space press is
  // ignored during a mouse press.
  if (m.WParam == VK_SPACE) {
    if (m.Msg == WM_KEYDOWN) {
      if (!tracking_) {
        spaceDown_ = true;
        SetPushed(true);
      }
      return;
    }
    if (m.Msg == WM_KEYUP) {
      if (spaceDown_) {
        spaceDown_ = false;
        // The release clicks only if the button is still pushed, so a BM_SETSTATE(0) between press
        // and release cancels the click.
        bool click = pushed_;
        SetPushed(false);
        if (click) NotifyClicked();
      }
      return;
    }
  }
  TWinControl::DefaultHandler(Message);
}

// ------------------------------------------------------------------- TButton

TButton::TButton(TComponent *AOwner) : TButtonControl(AOwner) { SetBounds(0, 0, 75, 25); }

// The default flag picks the push-button type only when the window is created, through
// CreateParams.
DWORD TButton::ButtonStyle() const { return default_ ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON; }

LRESULT TButton::DialogCode() const {
  return DLGC_BUTTON | (Active() ? DLGC_DEFPUSHBUTTON : DLGC_UNDEFPUSHBUTTON);
}

void TButton::SetDefault(bool v) {
  if (v == default_) return;
  default_ = v;
  // The cached value is refreshed so that CM_FOCUSCHANGED compares against the current state.
  active_ = Active();
  Invalidate();
}

bool TButton::Active() const {
  // With a default OK button, focus on an edit leaves OK active, but focus on another button of
  // the same form, such as Cancel, makes OK inactive.
  TWinControl *focus = FindControl(GetFocus());
  if (focus == this) return true;
  if (focus && dynamic_cast<TButton *>(focus) && focus->GetParentForm() == GetParentForm())
    return false;
  return default_;
}

void TButton::Click() {
  // A nonzero ModalResult is passed to the parent form before the base Click runs.
  if (ModalResult != 0)
    if (TCustomForm *form = GetParentForm()) form->ModalResult = ModalResult;
  TButtonControl::Click();
}

void TButton::Dispatch(void *Message) {
  auto &m = *static_cast<TMessage *>(Message);
  switch (m.Msg) {
    case CM_DIALOGKEY:
      // Enter clicks the active button, Escape clicks a Cancel button; either one must be able to
      // take focus.
      if (((m.WParam == VK_RETURN && Active()) || (m.WParam == VK_ESCAPE && Cancel)) && CanFocus()) {
        Click();
        m.Result = 1;
      }
      return;
    case CM_FOCUSCHANGED:
      // The repaint happens only when Active flips, which keeps the dark ring in step with the
      // focus.
      if (Active() != active_) {
        active_ = !active_;
        Invalidate();
      }
      return;
    default: break;
  }
  TButtonControl::Dispatch(Message);
}

void TButton::PaintButton(HDC DC) {
  RECT r = ClientRect();
  Fill(DC, r, clBtnFace);
  bool focused = Focused();
  // After the ring is drawn, r shrinks by one pixel so the edge is drawn inside it.
  if ((active_ || Active() || focused) && Enabled) {
    // The button Enter would click has a dark outer ring.
    Frame(DC, r, cl3DDkShadow);
    InflateRect(&r, -1, -1);
  }
  RECT text = r;
  // A pressed button gets a flat shadow frame and text moved one pixel right and down. A raised
  // button gets its edge drawn on a copy, so r is not changed.
  if (pushed_) {
    Frame(DC, r, clBtnShadow);
    OffsetRect(&text, 1, 1);
  } else {
    RECT e = r;
    DrawEdge(DC, &e, EDGE_RAISED, BF_RECT | BF_SOFT);
  }
  InflateRect(&text, -2, -2);
  DrawCaption(DC, text, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  if (focused) {
    RECT f = ClientRect();
    // The focus rectangle sits 4 pixels inside the client edge, within the bevel.
    InflateRect(&f, -4, -4);
    DrawFocusRect(DC, &f);
  }
}

// ----------------------------------------------------------------- TCheckBox

namespace {

constexpr int kBoxSize = 13;

// The classic check mark inside a 13-pixel box at (x0, y0).
void DrawCheckMark(HDC dc, int x0, int y0, TColor color) {
  COLORREF c = ColorToRGB(color);
  // Seven columns, each 3 pixels tall. Their tops are 5, 6, 7 for i = 0..2, then 6, 5, 4, 3 for i
  // = 3..6, so the mark falls and then rises, from x0+3 to x0+9.
  for (int i = 0; i < 7; ++i) {
    int x = x0 + 3 + i;
    int top = y0 + (i < 3 ? 5 + i : 9 - i);
    for (int k = 0; k < 3; ++k) SetPixel(dc, x, top + k, c);
  }
}

// The caption right of the box, and the focus frame around it.
void DrawBoxCaption(HDC dc, RECT client, bool focused, const std::function<void(HDC, RECT, UINT)> &draw,
                    TFont *font, const AnsiString &caption) {
  // The caption starts 4 pixels right of the box.
  RECT text{client.left + kBoxSize + 4, client.top, client.right, client.bottom};
  draw(dc, text, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
  // With a 17-pixel-high control and a caption measuring 40 by 13, f is {16, 1, 58, 16}: centred
  // like DT_VCENTER, one pixel of margin, and clipped to the client's right edge.
  if (!focused || caption.empty()) return;
  RECT m = MeasureText(font, caption, 0, DT_SINGLELINE);
  int h = m.bottom - m.top;
  RECT f{text.left - 1, text.top + (text.bottom - text.top - h) / 2 - 1, 0, 0};
  f.right = std::min<LONG>(f.left + m.right + 2, client.right);
  f.bottom = f.top + h + 2;
  DrawFocusRect(dc, &f);
}

}  // namespace

TCheckBox::TCheckBox(TComponent *AOwner) : TButtonControl(AOwner) { SetBounds(0, 0, 97, 17); }

// Setting State from code repaints, sends CM_CHANGED and runs Click, just as a user click does,
// but only when the value changes.
void TCheckBox::SetState(TCheckBoxState v) {
  if (v == state_) return;
  state_ = v;
  Invalidate();
  Perform(CM_CHANGED, 0, 0);
  Click();
}

// ButtonClicked calls this, and each step goes through SetState, so one user click runs Click
// once.
void TCheckBox::Toggle() {
  switch (state_) {
    case cbUnchecked: State = cbChecked; break;
    // Without AllowGrayed, checked goes back to unchecked. Grayed always goes to unchecked.
    case cbChecked: State = AllowGrayed ? cbGrayed : cbUnchecked; break;
    case cbGrayed: State = cbUnchecked; break;
  }
}

LRESULT TCheckBox::GetCheckState() const {
  switch (state_) {
    case cbChecked: return BST_CHECKED;
    case cbGrayed: return BST_INDETERMINATE;
    default: return BST_UNCHECKED;
  }
}

void TCheckBox::SetCheckState(LRESULT s) {
  // Any value other than BST_CHECKED or BST_INDETERMINATE means unchecked.
  State = s == BST_CHECKED ? cbChecked : s == BST_INDETERMINATE ? cbGrayed : cbUnchecked;
}

void TCheckBox::PaintButton(HDC DC) {
  RECT client = ClientRect();
  FillParentBackground(DC);
  // The box is centred vertically; a height of 17 gives y0 = 2.
  int y0 = (client.bottom - kBoxSize) / 2;
  RECT box{0, y0, kBoxSize, y0 + kBoxSize};
  RECT inner = box;
  // BF_ADJUST shrinks inner to the area inside the sunken edge, and only that area gets the face
  // fill.
  DrawEdge(DC, &inner, EDGE_SUNKEN, BF_RECT | BF_ADJUST);
  // The box interior uses the button-face colour when pressed, disabled or grayed, and the window
  // colour otherwise.
  Fill(DC, inner, pushed_ || !Enabled || state_ == cbGrayed ? clBtnFace : clWindow);
  if (state_ != cbUnchecked)
    DrawCheckMark(DC, 0, y0, state_ == cbGrayed || !Enabled ? clBtnShadow : clWindowText);
  // The lambda lets the shared helper call the protected DrawCaption, which greys the caption when
  // the control is disabled.
  DrawBoxCaption(DC, client, Focused(),
                 [this](HDC dc, RECT r, UINT f) { DrawCaption(dc, r, f); }, Font, Caption);
}

// -------------------------------------------------------------- TRadioButton

TRadioButton::TRadioButton(TComponent *AOwner) : TButtonControl(AOwner) {
  SetBounds(0, 0, 113, 17);
  TabStop = false;  // only the checked one of a group is a tab stop
}

void TRadioButton::SetChecked(bool v) {
  if (v == checked_) return;
  checked_ = v;
  // Only the checked button of a group stays a tab stop.
  TabStop = v;
  Invalidate();
  // Unchecking sends no CM_CHANGED and runs no Click.
  if (!v) return;
  if (parent_)
    for (int i = 0; i < parent_->ControlCount; ++i)
      if (auto *r = dynamic_cast<TRadioButton *>(parent_->Controls[i]); r && r != this)
        r->Checked = false;
  Perform(CM_CHANGED, 0, 0);
  Click();
}

void TRadioButton::DefaultHandler(void *Message) {
  auto &m = *static_cast<TMessage *>(Message);
  if (m.Msg == WM_KEYDOWN && parent_ &&
      (m.WParam == VK_UP || m.WParam == VK_DOWN || m.WParam == VK_LEFT || m.WParam == VK_RIGHT)) {
    std::vector<TRadioButton *> group;
    for (int i = 0; i < parent_->ControlCount; ++i)
      if (auto *r = dynamic_cast<TRadioButton *>(parent_->Controls[i]); r && (r == this || r->CanFocus()))
        group.push_back(r);
    // this is always in group, so at is valid and n is at least 1.
    auto at = std::find(group.begin(), group.end(), this) - group.begin();
    auto n = static_cast<std::ptrdiff_t>(group.size());
    bool forward = m.WParam == VK_DOWN || m.WParam == VK_RIGHT;
    // The index wraps around: with 3 buttons, forward from index 2 goes to (2 + 1) % 3 = 0, and
    // backward from 0 goes to (0 + 2) % 3 = 2.
    TRadioButton *next = group[static_cast<size_t>((at + (forward ? 1 : n - 1)) % n)];
    // In a group of one the key is still consumed, but nothing changes.
    if (next != this) {
      next->SetFocus();
      next->Checked = true;
    }
    return;
  }
  TButtonControl::DefaultHandler(Message);
}

void TRadioButton::PaintButton(HDC DC) {
  RECT client = ClientRect();
  FillParentBackground(DC);
  // The circle is 12 pixels across and centred vertically.
  int y0 = (client.bottom - 12) / 2;
  HPEN pen = CreatePen(PS_SOLID, 1, ColorToRGB(clBtnShadow));
  HBRUSH face = CreateSolidBrush(ColorToRGB(pushed_ || !Enabled ? clBtnFace : clWindow));
  HGDIOBJ oldPen = SelectObject(DC, reinterpret_cast<HGDIOBJ>(pen));
  HGDIOBJ oldBrush = SelectObject(DC, reinterpret_cast<HGDIOBJ>(face));
  Ellipse(DC, 0, y0, 12, y0 + 12);
  // The dot's pen and brush exist only when the button is checked. The original pen and brush are
  // selected back before any created object is deleted.
  HBRUSH dot = nullptr;
  HPEN dotPen = nullptr;
  if (checked_) {
    COLORREF c = ColorToRGB(Enabled ? clWindowText : clBtnShadow);
    dot = CreateSolidBrush(c);
    dotPen = CreatePen(PS_SOLID, 1, c);
    SelectObject(DC, reinterpret_cast<HGDIOBJ>(dot));
    SelectObject(DC, reinterpret_cast<HGDIOBJ>(dotPen));
    // The dot is a 4-pixel circle, 4 pixels inside the outer ring.
    Ellipse(DC, 4, y0 + 4, 8, y0 + 8);
  }
  SelectObject(DC, oldPen);
  SelectObject(DC, oldBrush);
  DeleteObject(reinterpret_cast<HGDIOBJ>(pen));
  DeleteObject(reinterpret_cast<HGDIOBJ>(face));
  if (dot) DeleteObject(reinterpret_cast<HGDIOBJ>(dot));
  if (dotPen) DeleteObject(reinterpret_cast<HGDIOBJ>(dotPen));
  DrawBoxCaption(DC, client, Focused(),
                 [this](HDC dc, RECT r, UINT f) { DrawCaption(dc, r, f); }, Font, Caption);
}

// --------------------------------------------------------------- TStaticText

TStaticText::TStaticText(TComponent *AOwner) : TCustomControl(AOwner) {
  // The control paints its whole area (csOpaque) and takes mouse clicks.
  ControlStyle = TControlStyle{csCaptureMouse, csClickEvents, csDoubleClicks, csOpaque};
  SetBounds(0, 0, 65, 17);
  ParentColor = true;
}

void TStaticText::SetAlignment(TAlignment v) {
  if (v == alignment_) return;
  alignment_ = v;
  Invalidate();
}

void TStaticText::SetAutoSize(bool v) {
  if (v == autoSize_) return;
  autoSize_ = v;
  AdjustBounds();
}

void TStaticText::SetBorderStyle(TStaticBorderStyle v) {
  if (v == borderStyle_) return;
  borderStyle_ = v;
  AdjustBounds();
  Invalidate();
}

// Single and sunken borders are both one pixel wide.
int TStaticText::FrameWidth() const { return borderStyle_ == sbsNone ? 0 : 1; }

// Only the single-line size is measured; an empty caption is measured as a space, and the frame is
// added on both sides. A text of 50 by 13 with a border gives 52 by 15.
void TStaticText::AdjustBounds() {
  if (!autoSize_) return;
  AnsiString text = Caption;
  if (text.empty()) text = " ";
  RECT r = MeasureText(Font, text, 0, DT_SINGLELINE | DT_EXPANDTABS);
  int f = FrameWidth() * 2;
  SetBounds(left_, top_, r.right + f, r.bottom + f);
}

void TStaticText::Paint() {
  HDC dc = Canvas->Handle;
  RECT r = ClientRect();
  Fill(dc, r, Color);
  if (borderStyle_ == sbsSingle) {
    Frame(dc, r, clWindowFrame);
    InflateRect(&r, -1, -1);
  } else if (borderStyle_ == sbsSunken) {
    // BF_ADJUST moves r inside the one-pixel sunken edge.
    DrawEdge(dc, &r, BDR_SUNKENOUTER, BF_RECT | BF_ADJUST);
  }
  // Painting wraps words, but AdjustBounds measures a single line.
  UINT flags = DT_EXPANDTABS | DT_WORDBREAK;
  if (alignment_ == taRightJustify) flags |= DT_RIGHT;
  else if (alignment_ == taCenter) flags |= DT_CENTER;
  DrawControlText(dc, Font, Caption, r, flags, Enabled);
}

void TStaticText::Dispatch(void *Message) {
  auto &m = *static_cast<TMessage *>(Message);
  switch (m.Msg) {
    case WM_GETDLGCODE:
      // The answer marks the control as a static text for dialog navigation.
      m.Result = DLGC_STATIC;
      return;
    case CM_TEXTCHANGED:
    case CM_FONTCHANGED:
      // A text or font change resizes and repaints, then the message still goes on to the base.
      AdjustBounds();
      Invalidate();
      break;
    default: break;
  }
  TCustomControl::Dispatch(Message);
}

// ----------------------------------------------------------------- TGroupBox

TGroupBox::TGroupBox(TComponent *AOwner) : TCustomControl(AOwner) {
  // csAcceptsControls lets other controls be placed inside the group box.
  ControlStyle = TControlStyle{csAcceptsControls, csCaptureMouse, csClickEvents, csDoubleClicks};
  SetBounds(0, 0, 185, 105);
  ParentColor = true;
}

void TGroupBox::AlignControls(RECT &Rect) {
  // Child controls go below one caption line, measured with "0" so that an empty caption gives the
  // same height, with a 2-pixel margin on every side.
  RECT m = MeasureText(Font, "0", 0, DT_SINGLELINE);
  Rect.top += m.bottom;
  InflateRect(&Rect, -2, -2);
  TCustomControl::AlignControls(Rect);
}

void TGroupBox::Paint() {
  HDC dc = Canvas->Handle;
  RECT client = ClientRect();
  Fill(dc, client, Color);
  AnsiString text = Caption;
  RECT m = MeasureText(Font, text.empty() ? AnsiString("0") : text, 0, DT_SINGLELINE);
  int h = m.bottom;
  // The frame starts at half the text height, so the etched line runs through the middle of the
  // caption.
  RECT frame{0, h / 2, client.right, client.bottom};
  DrawEdge(dc, &frame, EDGE_ETCHED, BF_RECT);
  if (text.empty()) return;
  // The patch runs from x 8, 2 pixels wider than the text and clipped to the client. Filling it
  // erases the frame line under the caption, and the text is then moved in by 1 pixel.
  RECT t{8, 0, std::min<LONG>(8 + m.right + 2, client.right), h};
  Fill(dc, t, Color);
  t.left += 1;
  DrawControlText(dc, Font, text, t, DT_LEFT | DT_SINGLELINE, Enabled);
}

void TGroupBox::Dispatch(void *Message) {
  auto &m = *static_cast<TMessage *>(Message);
  switch (m.Msg) {
    case CM_TEXTCHANGED:
    case CM_FONTCHANGED:
      Invalidate();
      // The child area depends on the font's line height, so the children are realigned as well as
      // repainted.
      Realign();
      break;
    case CM_DIALOGCHAR:
      // Alt with the group's accelerator focuses its first control.
      if (char c = AccelChar(Caption); c && static_cast<WPARAM>(static_cast<unsigned char>(c)) == m.WParam &&
                                       CanFocus()) {
        // On a match, the focus is handed on through SelectNext and the character is marked
        // handled. Otherwise the message goes on to the base.
        SelectNext(nullptr, true, true);
        m.Result = 1;
        return;
      }
      break;
    default: break;
  }
  TCustomControl::Dispatch(Message);
}
