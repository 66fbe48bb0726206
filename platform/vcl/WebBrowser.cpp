/*
 * Paints the stored address with a link line beneath it, and hands the address to the shell when
 * that line is clicked or Enter is pressed. Navigate only stores and repaints. Painting and
 * hit-testing share OpenLineRect, so they agree on where the link sits.
 */
#include "platform/vcl/WebBrowser.h"

#include "platform/gdi/Text.h"
#include "platform/user/ShellApi.h"
#include "platform/vcl/Graphics.h"

namespace {

constexpr int kMargin = 8;
constexpr int kLineHeight = 20;
constexpr const char *kOpenLine = "在浏览器中打开";
constexpr TColor kLinkColour = static_cast<TColor>(RGB(0, 0, 255));

}  // namespace

TCppWebBrowser::TCppWebBrowser(TComponent *AOwner) : TCustomControl(AOwner) {
  Color = clWhite;
  TabStop = true;
}

void TCppWebBrowser::Navigate(const AnsiString &URL) {
  url_ = URL;
  Invalidate();
}

bool TCppWebBrowser::OpenInBrowser() {
  if (url_.empty()) return false;
  const HWND owner = HandleAllocated() ? static_cast<HWND>(Handle) : nullptr;
  const HINSTANCE result = ShellExecuteA(owner, "open", url_.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
  // ShellExecuteA reports success with a value above 32; smaller values are error codes.
  return reinterpret_cast<intptr_t>(result) > 32;
}

RECT TCppWebBrowser::OpenLineRect() const {
  // With no address the rectangle is empty, so no link is drawn or hit. Otherwise the link lies
  // one line below the address: left 8, top 28, right 168, bottom 48.
  if (url_.empty()) return RECT{0, 0, 0, 0};
  const int top = kMargin + kLineHeight;
  return RECT{kMargin, top, kMargin + 160, top + kLineHeight};
}

void TCppWebBrowser::Paint() {
  const RECT client = ClientRect();
  Canvas->Brush->Color = Color;
  Canvas->Brush->Style = bsSolid;
  Canvas->FillRect(client);
  // Only the background is painted until an address has been given.
  if (url_.empty()) return;
  Canvas->Font = Font;
  Canvas->Brush->Style = bsClear;
  RECT line{kMargin, kMargin, client.right - kMargin, kMargin + kLineHeight};
  Canvas->Font->Color = clBlack;
  Canvas->TextRect(line, line.left, line.top, url_);
  const RECT open = OpenLineRect();
  Canvas->Font->Color = kLinkColour;
  Canvas->Font->Style = TFontStyles{fsUnderline};
  Canvas->TextRect(open, open.left, open.top, kOpenLine);
}

void TCppWebBrowser::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TCustomControl::MouseDown(Button, Shift, X, Y);
  if (Button != mbLeft) return;
  if (CanFocus()) SetFocus();
  const RECT open = OpenLineRect();
  // The right and bottom edges are exclusive, as RECT edges usually are.
  if (X >= open.left && X < open.right && Y >= open.top && Y < open.bottom) OpenInBrowser();
}

bool TCppWebBrowser::DoKeyDown(WORD &Key, TShiftState Shift) {
  if (Key == VK_RETURN) {
    OpenInBrowser();
    // Key is zeroed so the key goes no further once it has opened the address.
    Key = 0;
    return false;
  }
  return TCustomControl::DoKeyDown(Key, Shift);
}

void TCppWebBrowser::Dispatch(void *Message) {
  TMessage &m = *static_cast<TMessage *>(Message);
  if (m.Msg == WM_GETDLGCODE) {
    // Enter opens the address instead of pressing the form's default button.
    m.Result = m.WParam == VK_RETURN ? DLGC_WANTALLKEYS : 0;
    return;
  }
  TCustomControl::Dispatch(Message);
}
