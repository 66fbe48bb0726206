/*
 * Takes over a memo's painting: WM_PAINT never reaches the memo, OnPaint picks one image by state
 * (disabled, then editing, then hot, then normal), and DrawCaption lays the text over it. The
 * first mouse move sets the hot flag and WM_MOUSELEAVE clears it. The focus flag follows
 * WM_SETFOCUS and WM_KILLFOCUS and is checked again at each caption draw. Every property setter
 * repaints at once. The image list is held through images_, which is unhooked on destruction and
 * forgotten when the list is removed.
 */
#include "controls/XPImgEdit.h"

#include <algorithm>
#include <string>

#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/Rects.h"
#include "platform/gdi/Draw.h"
#include "platform/gdi/Text.h"

TXPImgEdit::TXPImgEdit(TComponent *AOwner) : TMemo(AOwner) {
  images_.Create([this](TObject *Sender) { ImageListChange(Sender); });
}

TXPImgEdit::~TXPImgEdit() {
  if (images_.Images && images_.FChangeLink) images_.Images->UnRegisterChanges(images_.FChangeLink);
  images_.Destroy();
}

void TXPImgEdit::CreateParams(TCreateParams &Params) {
  TMemo::CreateParams(Params);
  Params.ExStyle |= WS_EX_TRANSPARENT;
  // No edge at all, because the image supplies the frame; WS_EX_TRANSPARENT lets what lies beneath
  // paint first.
  Params.ExStyle &= ~static_cast<DWORD>(WS_EX_WINDOWEDGE | WS_EX_STATICEDGE | WS_EX_DLGMODALFRAME | WS_EX_CLIENTEDGE);
}

// ------------------------------------------------------------ properties

void TXPImgEdit::Store(int32_t &field, int32_t value) {
  field = value;
  RepaintNow(handle_);
}

void TXPImgEdit::SetImages(TCustomImageList *Value) {
  if (images_.Set(this, Value)) InvalidateNoErase(handle_);
}
void TXPImgEdit::SetImageNormal(int Value) { Store(ImageNormal_, Value); }
void TXPImgEdit::SetImageHover(int Value) { Store(ImageHover_, Value); }
void TXPImgEdit::SetImageDisable(int Value) { Store(ImageDisable_, Value); }
void TXPImgEdit::SetImageEditting(int Value) { Store(ImageEditting_, Value); }
void TXPImgEdit::SetClientRectLeft(int Value) { Store(ClientRectLeft_, Value); }
void TXPImgEdit::SetClientRectTop(int Value) { Store(ClientRectTop_, Value); }

void TXPImgEdit::SetPasswordChar(char Value) {
  PasswordChar_ = Value;
  RepaintNow(handle_);
}

void TXPImgEdit::SetHighlightTextColor(TColor Value) {
  HighlightTextColor_ = Value;
  RepaintNow(handle_);
}

void TXPImgEdit::SetHighlightBKColor(TColor Value) {
  HighlightBKColor_ = Value;
  RepaintNow(handle_);
}

void TXPImgEdit::ImageListChange(TObject * /*Sender*/) {}

void TXPImgEdit::Notification(TComponent *AComponent, TOperation Operation) {
  TMemo::Notification(AComponent, Operation);
  if (Operation == opRemove && images_.Removed(AComponent)) RepaintNow(handle_);
}

// ------------------------------------------------------------ messages

void TXPImgEdit::WndProc(TMessage &Message) {
  switch (Message.Msg) {
    case WM_CREATE:
      OnCreate();
      break;
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(handle_, &ps);
      // The memo's own WM_PAINT handling is skipped entirely.
      if (dc) OnPaint(dc);
      EndPaint(handle_, &ps);
      Message.Result = 0;
      return;
    }
    default:
      break;
  }
  TMemo::WndProc(Message);
  if (!handle_) return;
  switch (Message.Msg) {
    case WM_SETFOCUS: OnFocusChange(1); break;
    case WM_KILLFOCUS: OnFocusChange(0); break;
    case WM_MOUSEMOVE: OnMouseMove(); break;
    case WM_MOUSELEAVE: OnMouseLeave(); break;
    case CN_CTLCOLOREDIT:
    case CN_CTLCOLORSTATIC:
      // A transparent mode and a null brush keep the edit from filling a background over the
      // image.
      SetBkMode(reinterpret_cast<HDC>(Message.WParam), TRANSPARENT);
      Message.Result = reinterpret_cast<LRESULT>(GetStockObject(NULL_BRUSH));
      break;
    default: break;
  }
}

void TXPImgEdit::OnCreate() {
  // The parent's background shows under the field.
  ControlStyle >> csOpaque;
}

void TXPImgEdit::Change() {
  TMemo::Change();
  // RDW_FRAME also redraws the non-client area, so each text change repaints the whole field.
  if (handle_) RedrawWindow(handle_, nullptr, nullptr, RDW_INVALIDATE | RDW_FRAME);
}

void TXPImgEdit::OnMouseMove() {
  // Only the first move after entering repaints and asks for WM_MOUSELEAVE; later moves return
  // here.
  if (state_.FHot) return;
  state_.FHot = 1;
  TrackMouseLeave(handle_);
  RepaintNow(handle_);
}

void TXPImgEdit::OnMouseLeave() {
  if (!state_.FHot) return;
  state_.FHot = 0;
  RepaintNow(handle_);
}

void TXPImgEdit::OnFocusChange(int Focused) {
  // This is read before TrackFocusChange runs, so it sees the state before this change; losing
  // focus then clears the selection so no highlight stays drawn.
  const bool leaving = Focused == 0 && state_.FFocused == 1;
  TrackFocusChange(state_, this, Focused);
  if (leaving) SelLength = 0;
}

// ------------------------------------------------------------ painting

void TXPImgEdit::OnPaint(HDC DC) {
  if (!Enabled) DrawDisabled(DC);
  else if (state_.FFocused) DrawEditting(DC);
  else if (state_.FHot) DrawHot(DC);
  else DrawNormal(DC);
}

void TXPImgEdit::DrawState(HDC DC, int Index) {
  if (!images_.Images) return;
  DrawImage(DC, Index);
  DrawCaption(DC);
}

void TXPImgEdit::DrawNormal(HDC DC) { DrawState(DC, ImageNormal_); }
void TXPImgEdit::DrawHot(HDC DC) { DrawState(DC, ImageHover_); }
void TXPImgEdit::DrawDisabled(HDC DC) { DrawState(DC, ImageDisable_); }
void TXPImgEdit::DrawEditting(HDC DC) { DrawState(DC, ImageEditting_); }

void TXPImgEdit::DrawImage(HDC DC, int Index) {
  if (!images_.Images) return;
  TCanvas canvas;
  canvas.Handle = DC;
  images_.Images->Draw(&canvas, 0, 0, Index, true);
  canvas.Handle = nullptr;
}

void TXPImgEdit::DrawCaption(HDC DC) {
  RECT r{};
  GetClientRect(handle_, &r);
  OffsetRect(&r, ClientRectLeft_, ClientRectTop_);
  // An offset that leaves no area skips the text but not the focus check below.
  if (r.right > r.left && r.bottom > r.top) {
    auto font = reinterpret_cast<HFONT>(SendMessageA(handle_, WM_GETFONT, 0, 0));
    HGDIOBJ oldFont = font ? SelectObject(DC, reinterpret_cast<HGDIOBJ>(font)) : nullptr;
    int oldMode = SetBkMode(DC, TRANSPARENT);
    COLORREF oldColor = SetTextColor(DC, Enabled ? ColorToRGB(Font->Color) : DisabledTextColor);
    RECT tr = r;
    tr.left += 2;
    // Positions count bytes, so the mask replaces byte for byte.
    std::string shown = Text;
    if (PasswordChar_ != '\0') shown.assign(shown.size(), PasswordChar_);
    const int length = static_cast<int>(shown.size());
    // The whole text is drawn first in the normal colour; a selection then redraws its leading
    // part and overdraws the selected part in highlight colours.
    DrawTextA(DC, shown.c_str(), length, &tr, DT_WORDBREAK);
    const int n0 = SelLength;
    if (n0 > 0) {
      // Example: text "abcdef", SelStart 2 and SelLength 10 give s = 2 and n = min(10, 4) = 4, so
      // "cdef" is highlighted, starting the width of "ab" to the right of the text's left edge.
      const int s = std::clamp(static_cast<int>(SelStart), 0, length);
      const int n = std::min(n0, length - s);
      SIZE before{};
      GetTextExtentPoint32A(DC, shown.c_str(), s, &before);
      DrawTextA(DC, shown.c_str(), s, &tr, DT_WORDBREAK);
      SetBkMode(DC, OPAQUE);
      SetTextColor(DC, ColorToRGB(HighlightTextColor_));
      COLORREF oldBack = SetBkColor(DC, ColorToRGB(HighlightBKColor_));
      tr.left += before.cx;
      if (n > 0) DrawTextA(DC, shown.c_str() + s, n, &tr, DT_WORDBREAK);
      SetBkColor(DC, oldBack);
    }
    SetTextColor(DC, oldColor);
    SetBkMode(DC, oldMode);
    if (oldFont) SelectObject(DC, oldFont);
  }
  // A focus change no message reported is caught up here.
  OnFocusChange(Focused() ? 1 : 0);
}
