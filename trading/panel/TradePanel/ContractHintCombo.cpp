/*
 * Shows a grey hint in the contract combo's text area while the entry is empty. WndProc lets the
 * base combo handle each message first, then draws the hint after a paint or erase. After focus
 * changes, text changes and some key releases it invalidates the window, so an empty entry is
 * repainted and the hint comes back.
 */
#include "trading/panel/TradePanel/ContractHintCombo.h"

#include "platform/gdi/Draw.h"
#include "platform/gdi/Regions.h"
#include "platform/gdi/Text.h"
#include "platform/user/Paint.h"
#include "platform/user/VirtualKeys.h"
#include "platform/user/Window.h"
#include "platform/vcl/Edits.h"

void PaintContractHint(HDC dc, HFONT font, const RECT &textArea) {
  // SaveDC and RestoreDC undo the clip, font, mode and colour changes, so the context is left as
  // it was found.
  const int saved = SaveDC(dc);
  IntersectClipRect(dc, textArea.left, textArea.top, textArea.right, textArea.bottom);
  SelectObject(dc, reinterpret_cast<HGDIOBJ>(font));
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, kContractHintColour);
  RECT box = textArea;
  // sizeof minus 1 leaves out the terminating NUL.
  DrawTextA(dc, kContractHint, sizeof kContractHint - 1, &box, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
  RestoreDC(dc, saved);
}

bool TContractComboBox::EntryEmpty() const { return GetText().empty(); }

void TContractComboBox::Refresh() {
  // Only an empty entry is invalidated, with the background erased, so typed text is not repainted
  // needlessly.
  if (HandleAllocated() && EntryEmpty()) InvalidateRect(Handle, nullptr, TRUE);
}

void TContractComboBox::DrawHint() {
  if (!HandleAllocated() || !EntryEmpty()) return;
  HDC dc = GetDC(Handle);
  if (dc == nullptr) return;
  PaintContractHint(dc, static_cast<HFONT>(Font->Handle), TextRect());
  ReleaseDC(Handle, dc);
}

void TContractComboBox::WndProc(TMessage &Message) {
  // The base handles the message first, so the hint is drawn over what the base painted.
  TXPComboBox::WndProc(Message);
  switch (Message.Msg) {
    case WM_PAINT:
    case WM_ERASEBKGND: DrawHint(); break;
    case WM_KEYUP:
      // Backspace and the period keys are the key releases that trigger a repaint.
      if (Message.WParam == VK_BACK || Message.WParam == VK_DECIMAL || Message.WParam == VK_OEM_PERIOD) Refresh();
      break;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
    case WM_SETTEXT:
    case EM_REPLACESEL: Refresh(); break;
    default: break;
  }
}
