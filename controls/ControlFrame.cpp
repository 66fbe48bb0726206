/*
 * Implements the helpers the control set shares: the immediate repaint, the parent's background,
 * the flat frame and the TrackState flags. Mouse moves, leave notices and button messages set FHot
 * and FPressed and repaint at once through RepaintNow. Focus messages set FFocused and fire
 * OnEnter or OnExit. ChoosePaintedState turns the flags into the state a painter draws. ImageLink
 * keeps the control's change link registered with whichever image list it currently holds.
 */
#include "controls/ControlFrame.h"

#include "platform/gdi/DeviceContext.h"

void InvalidateNoErase(HWND window) {
  if (window) InvalidateRect(window, nullptr, FALSE);
}

void RepaintNow(HWND window) {
  if (!window) return;
  InvalidateRect(window, nullptr, FALSE);
  // A container still waiting to repaint over the control (its tabs just
  // lost the focus, say) paints first, and the control after it: painted
  // alone now, the control would be covered by that later repaint.
  HWND first = window;
  // The walk climbs while the window has WS_CHILD and a parent. It ends with first set to the
  // highest ancestor that has a pending update region, or to the control itself when none has one.
  for (HWND w = window; (GetWindowLongPtrA(w, GWL_STYLE) & WS_CHILD) != 0;) {
    w = GetParent(w);
    if (w == nullptr) break;
    if (GetUpdateRect(w, nullptr, FALSE)) first = w;
  }
  UpdateWindow(first);
}

HBRUSH ParentButtonBrush(HWND window, HDC dc) {
  HWND parent = window ? GetParent(window) : nullptr;
  if (!parent) return nullptr;
  return reinterpret_cast<HBRUSH>(
      SendMessageA(parent, WM_CTLCOLORBTN, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(window)));
}

void FillParentBackground(HWND window, HDC dc, const RECT &rect) {
  if (HBRUSH b = ParentButtonBrush(window, dc)) {
    FillRect(dc, &rect, b);
    return;
  }
  FillRect(dc, &rect, GetSysColorBrush(COLOR_BTNFACE));
}

void TrackMouseLeave(HWND window) {
  if (!window) return;
  TRACKMOUSEEVENT tme{sizeof(TRACKMOUSEEVENT), TME_LEAVE, window, HOVER_DEFAULT};
  _TrackMouseEvent(&tme);
}

void DrawFlatFrame(HWND window) {
  if (!window) return;
  HDC dc = GetWindowDC(window);
  if (!dc) return;
  RECT r{};
  GetWindowRect(window, &r);
  // The window DC's origin is the window's top-left corner, so the frame is the window's size at
  // 0,0: a window at (100,50)-(220,72) gets a 120 by 22 frame.
  RECT frame{0, 0, r.right - r.left, r.bottom - r.top};
  HBRUSH brush = CreateSolidBrush(FlatFrameColor);
  FrameRect(dc, &frame, brush);
  DeleteObject(reinterpret_cast<HGDIOBJ>(brush));
  ReleaseDC(window, dc);
}

bool TrackMouseMove(TrackState &s, HWND window, WPARAM keys, int x, int y) {
  RECT c{};
  // Without a window, c stays empty, so no point counts as inside.
  if (window) GetClientRect(window, &c);
  bool inside = PointInside(x, y, c.right, c.bottom);
  bool left = (keys & MK_LBUTTON) != 0;
  if (s.FHot == 0) {
    s.FHot = 1;
    s.FPressed = left ? 1 : 0;
    // Each WM_MOUSELEAVE ends the tracking, so it is asked for again on every entry, when FHot
    // goes from 0 to 1.
    TrackMouseLeave(window);
    RepaintNow(window);
    return true;
  }
  if (s.FPressed == 1) {
    // While pressed, moves inside change nothing; only a move out clears FPressed.
    if (inside) return false;
    s.FPressed = 0;
    RepaintNow(window);
    return true;
  }
  // A drag that comes back in with the left button held presses the control again.
  if (left && inside) {
    s.FPressed = 1;
    RepaintNow(window);
    return true;
  }
  return false;
}

bool TrackLeaveNotice(TrackState &s, HWND window) {
  if (s.FHot == 0) return false;
  s.FHot = 0;
  s.FPressed = 0;
  RepaintNow(window);
  return true;
}

void TrackLButtonDown(TrackState &s, HWND window) {
  s.FPressed = 1;
  RepaintNow(window);
}

void TrackLButtonUp(TrackState &s, HWND window) {
  s.FPressed = 0;
  RepaintNow(window);
}

void TrackFocusChange(TrackState &s, TWinControl *control, int focused) {
  // Only a real change fires the events and invalidates, so a repeated WM_SETFOCUS, or a focused
  // value other than 0 or 1, returns early.
  if (focused == 1 && s.FFocused == 0) {
    s.FFocused = 1;
    if (control->OnEnter) control->OnEnter(control);
  } else if (focused == 0 && s.FFocused == 1) {
    s.FFocused = 0;
    if (control->OnExit) control->OnExit(control);
  } else {
    return;
  }
  if (control->HandleAllocated()) InvalidateNoErase(control->Handle);
}

void SyncFocusFlag(TrackState &s, TWinControl *control, bool focused) {
  if (focused) {
    if (s.FFocused == 0) {
      s.FFocused = 1;
      if (control->OnEnter) control->OnEnter(control);
    }
  } else if (s.FFocused != 0) {
    s.FFocused = 0;
    if (control->OnExit) control->OnExit(control);
  }
}

bool ButtonFocusCue(const TrackState &s, TWinControl *button) {
  if (s.FPressed == 1) return true;
  // Only the BST_FOCUS bit of the button state is tested.
  return (button->Perform(BM_GETSTATE, 0, 0) & BST_FOCUS) != 0;
}

TPaintedState ChoosePaintedState(const TrackState &s, bool enabled, bool focusIsHot, bool isDefault) {
  if (!enabled) return TPaintedState::Disabled;
  if (s.FPressed == 1) return TPaintedState::Pressed;
  // Precedence example: a control that is hot and default, with focusIsHot false, paints Hot,
  // because FHot is checked before isDefault.
  if (s.FHot == 1 || (focusIsHot && s.FFocused == 1)) return TPaintedState::Hot;
  if (isDefault) return TPaintedState::Default;
  return TPaintedState::Normal;
}

void ImageLink::Create(TNotifyEvent onChange) {
  FChangeLink = new TChangeLink();
  FChangeLink->OnChange = std::move(onChange);
}

void ImageLink::Destroy() {
  delete FChangeLink;
  FChangeLink = nullptr;
}

bool ImageLink::Set(TComponent *control, TCustomImageList *list) {
  // Setting the same list again returns false, so the caller skips its invalidate. A null list
  // only unregisters the link from the old list.
  if (list == Images) return false;
  if (Images && FChangeLink) Images->UnRegisterChanges(FChangeLink);
  Images = list;
  if (Images) {
    if (FChangeLink) Images->RegisterChanges(FChangeLink);
    Images->FreeNotification(control);
  }
  return true;
}

bool ImageLink::Removed(TComponent *component) {
  // A null component never matches, even while Images is null.
  if (component == nullptr || component != Images) return false;
  Images = nullptr;
  return true;
}

bool PaintOwnWindow(HWND window, TMessage &m, const std::function<void(HDC)> &paint) {
  if (m.Msg == WM_ERASEBKGND) {
    // Returning 1 tells Windows the background is erased, so the default erase never runs and the
    // paint covers the whole area.
    m.Result = 1;
    return true;
  }
  if (m.Msg != WM_PAINT) return false;
  // A DC passed in wParam is painted directly, without touching the update region. Otherwise
  // BeginPaint validates that region, and EndPaint runs even when no DC came back.
  if (m.WParam) {
    paint(reinterpret_cast<HDC>(m.WParam));
  } else {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(window, &ps);
    if (dc) paint(dc);
    EndPaint(window, &ps);
  }
  m.Result = 0;
  return true;
}
