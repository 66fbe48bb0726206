/*
 * Implements a small child window that draws a row of line-glyph buttons at a pane's top right.
 * Button ids are kept in a fixed array, and each button's position is the sum of the steps before
 * it. Render draws all the glyphs into an off-screen bitmap whenever the colours or the hot button
 * change, and OnPaint only copies that bitmap. Clicks post pane commands to the page with the pane
 * pointer, or view messages to the pane window. Mouse tracking highlights the hot button until the
 * mouse leaves.
 */
#include "views/cmdbox/MVCmdBox.h"

#include <algorithm>

#include "core/base/WindowMessages.h"
#include "core/env/ColorFont.h"
#include "platform/gdi/Bitmaps.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/Draw.h"

namespace {

constexpr int kPlacementInset = 3;

}  // namespace

TMVCmdBox::TMVCmdBox(CmdBoxPane *parentView, const int32_t *ids, int count) : ParentView_(parentView) {
  // Unused slots hold kCmdNone.
  std::fill(std::begin(Buttons_), std::end(Buttons_), kCmdNone);
  // Null ids give no buttons, and the count is clamped to 0 through kMaxButtons.
  ButtonCount_ = ids != nullptr ? std::clamp(count, 0, kMaxButtons) : 0;
  std::copy(ids, ids + ButtonCount_, Buttons_);
  // The total width in steps: zoom alone gives 17, and zoom followed by the period menu gives 17 +
  // 31 = 48.
  Bounds_.right = ButtonLeft(ButtonCount_);
  UpdateColors();
  HDC screen = ::GetDC(nullptr);
  // The last button's trailing gap pixel is dropped. The width is kept at least 1 so that a strip
  // with no buttons still gets a bitmap.
  Bitmap_ = CreateCompatibleBitmap(screen, std::max(StripWidth() - 1, 1), kCmdCellHeight);
  ::ReleaseDC(nullptr, screen);
  Render();
  HWND parent = ParentView_ != nullptr ? ParentView_->PaneWindow() : nullptr;
  // Without a parent window, or if Create fails, the strip stays windowless, and MoveTo and
  // Redraw's invalidation do nothing.
  if (parent == nullptr || !Create(0, WS_CHILD | WS_VISIBLE, 0, 0, 0, 0, parent)) return;
  RECT client{0, 0, 0, 0};
  GetClientRect(parent, &client);
  MoveTo(client.right - StripWidth() - kPlacementInset, client.top + kPlacementInset);
}

TMVCmdBox::~TMVCmdBox() {
  if (Bitmap_ != nullptr) DeleteObject(HGDI(Bitmap_));
  Bitmap_ = nullptr;
  Destroy();
}

int32_t TMVCmdBox::Button(int index) const {
  // Out-of-range indexes read as kCmdNone.
  return index >= 0 && index < ButtonCount_ ? Buttons_[index] : kCmdNone;
}

void TMVCmdBox::SetButton(int index, int32_t id) {
  if (index >= 0 && index < ButtonCount_) Buttons_[index] = id;
}

int TMVCmdBox::ButtonLeft(int index) const {
  int x = 0;
  // For the buttons [zoom, period menu, close], ButtonLeft(2) is 17 + 31 = 48.
  for (int i = 0; i < index && i < ButtonCount_; ++i) x += CmdButtonStep(Buttons_[i]);
  return x;
}

int TMVCmdBox::ButtonAt(int x) const {
  int right = 0;
  for (int i = 0; i < ButtonCount_; ++i) {
    right += CmdButtonStep(Buttons_[i]);
    // Each button's gap pixel counts as part of that button. With zoom first, x 16 hits button 0
    // and x 17 hits button 1. Past the last button the result is -1.
    if (right > x) return i;
  }
  return -1;
}

void TMVCmdBox::UpdateColors() {
  BackColor_ = static_cast<COLORREF>(ColorTable[0]);
  // The glyph colour is chosen by whether the table's first colour is a dark background.
  GlyphColor_ = IsDarkBackground(BackColor_) ? kDarkBackGlyph : kLightBackGlyph;
}

void TMVCmdBox::Redraw() {
  Render();
  // No erase is asked for, because the copied bitmap covers the whole client area.
  if (m_hWnd != nullptr) InvalidateRect(m_hWnd, nullptr, FALSE);
}

void TMVCmdBox::MoveTo(int x, int y) {
  if (m_hWnd == nullptr) return;
  // The size is always the strip's, and SWP_NOACTIVATE keeps the focus where it is.
  SetWindowPos(m_hWnd, HWND_TOP, x, y, StripWidth() - 1, kCmdCellHeight, SWP_SHOWWINDOW | SWP_NOACTIVATE);
}

void TMVCmdBox::Render() {
  if (Bitmap_ == nullptr) return;
  HDC screen = ::GetDC(nullptr);
  HDC dc = CreateCompatibleDC(screen);
  ::ReleaseDC(nullptr, screen);
  HGDIOBJ oldBitmap = SelectObject(dc, HGDI(Bitmap_));
  HBRUSH back = CreateSolidBrush(BackColor_);
  HPEN pens[2] = {CreatePen(PS_SOLID, 1, GlyphColor_), CreatePen(PS_SOLID, 1, HotColor_)};
  HBRUSH frames[2] = {CreateSolidBrush(GlyphColor_), CreateSolidBrush(HotColor_)};
  const RECT all{0, 0, StripWidth() - 1, kCmdCellHeight};
  FillRect(dc, &all, back);
  HGDIOBJ oldPen = SelectObject(dc, HGDI(pens[0]));
  // x advances even for kCmdNone slots, so an empty slot leaves a blank cell. The hot button gets
  // the second pen and frame brush.
  for (int i = 0, x = 0; i < ButtonCount_; x += CmdButtonStep(Buttons_[i]), ++i) {
    const int32_t id = Buttons_[i];
    const int hot = i == HotButton_ ? 1 : 0;
    SelectObject(dc, HGDI(pens[hot]));
    if (id == kCmdNone) continue;
    DrawCmdGlyph(dc, id, x);
    // The period menu is drawn without a cell frame.
    if (id == kCmdPeriodMenu) continue;
    const RECT cell{x, 0, x + kCmdCellWidth, kCmdCellHeight};
    FrameRect(dc, &cell, frames[hot]);
  }
  // Every GDI object is deselected before the objects are deleted.
  SelectObject(dc, oldPen);
  SelectObject(dc, oldBitmap);
  DeleteDC(dc);
  for (HPEN p : pens) DeleteObject(HGDI(p));
  for (HBRUSH b : frames) DeleteObject(HGDI(b));
  DeleteObject(HGDI(back));
}

void TMVCmdBox::PostToPage(UINT message) const {
  PostMessageA(ParentView_->PageWindow(), message, 0, ParentView_->PaneCommandParam());
}

// Pane commands go to the page. The info-window and period-menu messages go to the pane's own
// window.
void TMVCmdBox::Click(int index, POINT screenPoint) {
  if (ParentView_ == nullptr) return;
  switch (Button(index)) {
    case kCmdClose: PostToPage(kMsgPaneClose); break;
    case kCmdZoom: PostToPage(kMsgPaneZoom); break;
    case kCmdRestore: PostToPage(kMsgPaneRestore); break;
    case kCmdSplitHorizontal: PostToPage(kMsgPaneSplitHorizontal); break;
    case kCmdSplitVertical: PostToPage(kMsgPaneSplitVertical); break;
    case kCmdPrevious: PostToPage(kMsgPanePrevious); break;
    case kCmdNext: PostToPage(kMsgPaneNext); break;
    case kCmdInfoWindow: PostMessageA(ParentView_->PaneWindow(), kMsgViewInfoWindow, 0, 0); break;
    case kCmdPeriodMenu:
      PostMessageA(ParentView_->PaneWindow(), kMsgViewPeriodMenu, 0,
                   MAKELPARAM(static_cast<WORD>(screenPoint.x), static_cast<WORD>(screenPoint.y)));
      break;
    default: break;
  }
}

void TMVCmdBox::OnPaint() {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(m_hWnd, &ps);
  // Only the prepared bitmap is copied; nothing is drawn here.
  if (dc != nullptr && Bitmap_ != nullptr) {
    HDC mem = CreateCompatibleDC(dc);
    HGDIOBJ old = SelectObject(mem, HGDI(Bitmap_));
    BitBlt(dc, 0, 0, StripWidth() - 1, kCmdCellHeight, mem, 0, 0, SRCCOPY);
    SelectObject(mem, old);
    DeleteDC(mem);
  }
  EndPaint(m_hWnd, &ps);
}

void TMVCmdBox::OnMouseMove(int x) {
  if (Tracking_ == 0) {
    TRACKMOUSEEVENT track{sizeof(TRACKMOUSEEVENT), TME_LEAVE, m_hWnd, HOVER_DEFAULT};
    TrackMouseEvent(&track);
    Tracking_ = 1;
  }
  const int hot = ButtonAt(x);
  // The strip is redrawn only when the hot button changes.
  if (hot == HotButton_) return;
  HotButton_ = hot;
  Redraw();
}

void TMVCmdBox::OnLeftButton(int x) {
  // The pane is activated before the hit test, so a click past the last button still activates it.
  if (ParentView_ != nullptr) ParentView_->ActivatePane();
  const int index = ButtonAt(x);
  if (index < 0 || m_hWnd == nullptr) return;
  // The button's bottom-left corner in client coordinates is converted to screen coordinates for
  // the menu placement.
  POINT corner{ButtonLeft(index), kCmdCellHeight};
  ClientToScreen(m_hWnd, &corner);
  Click(index, corner);
}

void TMVCmdBox::OnMouseLeave() {
  Tracking_ = 0;
  HotButton_ = -1;
  Redraw();
}

LRESULT TMVCmdBox::WndProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    // BeginPaint and EndPaint have already validated the area, so WM_PAINT does not go to the
    // default handling.
    case WM_PAINT:
      OnPaint();
      return 0;
    case WM_MOUSEMOVE:
      OnMouseMove(GET_X_LPARAM(lParam));
      break;
    case WM_LBUTTONDOWN:
    // A double-click acts as a second click, so fast clicks are not lost.
    case WM_LBUTTONDBLCLK:
      OnLeftButton(GET_X_LPARAM(lParam));
      break;
    case WM_MOUSELEAVE:
      OnMouseLeave();
      break;
    default:
      break;
  }
  return EWnd::WndProc(message, wParam, lParam);
}
