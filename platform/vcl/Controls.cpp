/*
 * Routes the messages of the library's windows to their control objects and implements the base
 * control classes. One window class is registered; its procedure finds the TWinControl stored in
 * the window's extra bytes, set at WM_NCCREATE from the create parameter, and calls its WndProc,
 * which goes on to Dispatch. TControl keeps bounds, visibility, font, colour and mouse-button
 * state; TWinControl adds windows made on demand, child and tab lists, alignment and anchoring,
 * key routing through form preview and dialog keys, painting of graphic children into its own DC,
 * and reflection of WM_COMMAND, colour, draw-item and notify messages back to the child that sent
 * them. Canvases borrow a DC while painting.
 */
#include "platform/vcl/Controls.h"

#include <algorithm>
#include <cstdio>
#include <exception>
#include <stdexcept>

#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/Draw.h"
#include "platform/gdi/Regions.h"
#include "platform/vcl/Forms.h"

// Called with the control whose handler threw; when null, VclWindowProc prints the exception to
// stderr instead.
void (*ControlsExceptionHandler)(TObject *Sender) = nullptr;
// Called on a right-button release when no OnContextPopup handled it and the control or an
// ancestor has a PopupMenu; ScreenPos is the click in screen coordinates.
void (*ControlsPopupHandler)(TControl *Control, TPopupMenu *Menu, POINT ScreenPos) = nullptr;
// Asked first on every key down; returning true consumes the key, and for Ctrl with a letter also
// the control character WM_CHAR would bring next.
bool (*ControlsShortCutHandler)(TWinControl *Control, WORD Key, TShiftState Shift) = nullptr;

namespace vcl_detail {
// When not crDefault, this cursor wins over every control's own cursor in WM_SETCURSOR.
TCursor ScreenCursor = crDefault;
}

namespace {

constexpr char kWindowClass[] = "TZkVclWindow";
// The object pointer fills the whole of the window's extra bytes (cbWndExtra is one pointer).
constexpr int kObjectSlot = 0;  // offset of the object pointer in the window's extra bytes

LRESULT RoutingWindowProc(HWND h, UINT msg, WPARAM wp, LPARAM lp);

void RegisterWindowClass() {
  static bool registered = false;
  if (registered) return;
  WNDCLASSEXA wc{};
  wc.cbSize = sizeof(wc);
  // CS_DBLCLKS makes the system send the button double-click messages that Dispatch turns into
  // DblClick.
  wc.style = CS_DBLCLKS;
  wc.lpfnWndProc = RoutingWindowProc;
  wc.cbWndExtra = sizeof(void *);
  wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
  wc.lpszClassName = kWindowClass;
  RegisterClassExA(&wc);  // fails harmlessly when another copy registered it
  registered = true;
}

// The head of a notify record: the window the notice comes from.
struct NotifyHead {
  HWND hwndFrom;
};

// Relies on the mouse messages being numbered contiguously, covering move and the left, right and
// middle down, up and double-click messages.
bool IsMouseMessage(UINT msg) { return msg >= WM_MOUSEMOVE && msg <= WM_MBUTTONDBLCLK; }

// Turns a point in this window's client coordinates into a child's coordinates: (50,30) for a
// child at (40,10) becomes (10,20). Each coordinate is packed as 16 bits; a negative one keeps its
// low word, which GET_X_LPARAM and GET_Y_LPARAM sign-extend back.
LPARAM ShiftPoint(LPARAM lp, int dx, int dy) {
  int x = GET_X_LPARAM(lp) - dx, y = GET_Y_LPARAM(lp) - dy;
  return MAKELPARAM(static_cast<WORD>(x), static_cast<WORD>(y));
}

// The character a dialog key would type next (dropped when the key was used).
char droppedChar = 0;

// The objects of the windows this thread handled messages of, each with the
// window values' generation it was read at; by the handle's slot number.
struct KnownObject {
  HWND window = nullptr;
  uint64_t generation = 0;
  TWinControl *control = nullptr;
};
// A small direct-mapped cache; thread_local means no thread sees another's entries.
constexpr size_t kKnownObjects = 8;
thread_local KnownObject t_knownObjects[kKnownObjects];

// The object in the window's extra bytes, read again only when some window
// value was written since this thread last read it.
TWinControl *ObjectOf(HWND h) {
  // The slot is the handle value modulo 8; two windows sharing a slot just evict each other and
  // cost a fresh read.
  KnownObject &known = t_knownObjects[reinterpret_cast<uintptr_t>(h) % kKnownObjects];
  const uint64_t generation = WindowValuesGeneration();
  // A hit needs both the same handle and no window value written since, so the slot written at
  // WM_NCCREATE or cleared at WM_NCDESTROY is always read again.
  if (known.window == h && known.generation == generation) return known.control;
  auto *c = reinterpret_cast<TWinControl *>(GetWindowLongPtrA(h, kObjectSlot));
  known = {h, generation, c};
  return c;
}

}  // namespace

// The one window procedure of the library's windows: finds the object and
// hands the message to its WndProc. Exceptions of handlers stop here and
// go to the application's handler.
LRESULT VclWindowProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  // Messages that come before WM_NCCREATE find no object and go to DefWindowProcA.
  TWinControl *c = ObjectOf(h);
  if (!c && msg == WM_NCCREATE) {
    auto *cs = reinterpret_cast<CREATESTRUCTA *>(lp);
    // CreateWnd passes the object as CreateWindowExA's last argument; storing it here, together
    // with handle_, lets handlers run during creation see their window before CreateWindowExA
    // returns.
    c = static_cast<TWinControl *>(cs->lpCreateParams);
    if (c) {
      SetWindowLongPtrA(h, kObjectSlot, reinterpret_cast<LONG_PTR>(c));
      c->handle_ = h;
    }
  }
  if (!c) return DefWindowProcA(h, msg, wp, lp);
  TMessage m{msg, wp, lp, 0};
  try {
    c->WndProc(m);
  } catch (...) {
    if (ControlsExceptionHandler) {
      ControlsExceptionHandler(c);
    } else {
      try {
        // Rethrowing inside the handler recovers the exception's type to print its message.
        throw;
      } catch (const std::exception &e) {
        std::fprintf(stderr, "unhandled exception in a message handler: %s\n", e.what());
      } catch (...) {
        std::fprintf(stderr, "unhandled exception in a message handler\n");
      }
    }
  }
  // The slot is cleared after the last message; handle_ is dropped only when it still names this
  // window, so a control that already made a new window keeps it.
  if (msg == WM_NCDESTROY) {
    SetWindowLongPtrA(h, kObjectSlot, 0);
    if (c->handle_ == h) c->handle_ = nullptr;
  }
  return m.Result;
}

namespace {
LRESULT RoutingWindowProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) { return VclWindowProc(h, msg, wp, lp); }
}  // namespace

// The class name check keeps the extra bytes of foreign windows from being read as an object; null
// and dead handles give null. This reads the slot directly, without the cache.
TWinControl *FindControl(HWND Handle) {
  if (!Handle || !IsWindow(Handle)) return nullptr;
  char name[64] = {};
  GetClassNameA(Handle, name, sizeof(name));
  if (std::string(name) != kWindowClass) return nullptr;
  return reinterpret_cast<TWinControl *>(GetWindowLongPtrA(Handle, kObjectSlot));
}

// crNone gives a null cursor, which hides it under SetCursor; crDefault and any unlisted cursor
// fall back to the arrow.
HCURSOR CursorHandle(TCursor cursor) {
  LPCSTR id = IDC_ARROW;
  switch (cursor) {
    case crNone: return nullptr;
    case crCross: id = IDC_CROSS; break;
    case crIBeam: id = IDC_IBEAM; break;
    case crSizeNESW: id = IDC_SIZENESW; break;
    case crSizeNS: id = IDC_SIZENS; break;
    case crSizeNWSE: id = IDC_SIZENWSE; break;
    case crSizeWE:
    case crHSplit: id = IDC_SIZEWE; break;
    case crVSplit: id = IDC_SIZENS; break;
    case crUpArrow: id = IDC_UPARROW; break;
    case crHourGlass: id = IDC_WAIT; break;
    case crNo: id = IDC_NO; break;
    case crAppStart: id = IDC_APPSTARTING; break;
    case crHelp: id = IDC_HELP; break;
    case crHandPoint: id = IDC_HAND; break;
    case crSizeAll: id = IDC_SIZEALL; break;
    default: break;
  }
  return LoadCursorA(nullptr, id);
}

TShiftState KeyboardShiftState() {
  TShiftState s;
  // A negative GetKeyState means the key was down when the current message was posted.
  if (GetKeyState(VK_SHIFT) < 0) s << ssShift;
  if (GetKeyState(VK_CONTROL) < 0) s << ssCtrl;
  if (GetKeyState(VK_MENU) < 0) s << ssAlt;
  return s;
}

TShiftState MouseShiftState(WPARAM keys) {
  TShiftState s;
  if (keys & MK_SHIFT) s << ssShift;
  if (keys & MK_CONTROL) s << ssCtrl;
  if (keys & MK_LBUTTON) s << ssLeft;
  if (keys & MK_RBUTTON) s << ssRight;
  if (keys & MK_MBUTTON) s << ssMiddle;
  // The mouse message's key flags have no bit for Alt, so it comes from the keyboard state.
  if (GetKeyState(VK_MENU) < 0) s << ssAlt;
  return s;
}

// ---------------------------------------------------------------- TControl

TControl::TControl(TComponent *AOwner) : TComponent(AOwner), font_(new TFont) {
  // Any font change not made by ParentFontChanged, which raises inParentFont_, counts as the
  // control's own choice and ends ParentFont.
  font_->OnChange = [this](TObject *) {
    if (!inParentFont_) parentFont_ = false;
    FontChanged();
  };
}

TControl::~TControl() {
  // Leaving the parent first takes the control out of the parent's lists while its font still
  // exists.
  SetParent(nullptr);
  font_->OnChange = nullptr;
  delete font_;
}

bool TControl::GetShowHint() const {
  const TControl *c = this;
  while (c->parentShowHint_ && c->parent_) c = c->parent_;
  return c->showHint_;
}

void TControl::SetText(const AnsiString &Value) {
  if (text_ == Value) return;
  text_ = Value;
  Perform(CM_TEXTCHANGED, 0, 0);
  Invalidate();
}

void TControl::SetParent(TWinControl *AParent) {
  if (AParent == parent_) return;
  // Rejects a parent that is the control itself or one of its descendants: setting A's parent to
  // its child B walks B, then A, and throws. InsertControl and RemoveControl keep parent_ in step.
  for (TControl *p = AParent; p; p = p->parent_)
    if (p == this) throw std::invalid_argument("A control cannot have itself as its parent");
  if (parent_) parent_->RemoveControl(this);
  if (AParent) AParent->InsertControl(this);
}

void TControl::SetBounds(int ALeft, int ATop, int AWidth, int AHeight) {
  // Negative sizes become 0.
  AWidth = std::max(AWidth, 0);
  AHeight = std::max(AHeight, 0);
  // Only bounds set from outside the layout are recorded, so anchors always measure from what the
  // user set, not from where alignment put the control.
  if (!inLayout_) {
    explicit_ = RECT{ALeft, ATop, ALeft + AWidth, ATop + AHeight};
    if (parent_) anchorOrigin_ = SIZE{parent_->ClientRect().right, parent_->ClientRect().bottom};
  }
  // The early return comes after recording, so setting the same bounds still rebases the anchors.
  if (ALeft == left_ && ATop == top_ && AWidth == width_ && AHeight == height_) return;
  bool sized = AWidth != width_ || AHeight != height_;
  RECT old = BoundsRect();
  left_ = ALeft;
  top_ = ATop;
  width_ = AWidth;
  height_ = AHeight;
  auto *self = dynamic_cast<TWinControl *>(this);
  // A windowed control moves its window, and the WM_MOVE and WM_SIZE that come back find the
  // fields already equal; a graphic control repaints both its old and new area in the parent.
  if (self) {
    if (self->handle_)
      SetWindowPos(self->handle_, nullptr, left_, top_, width_, height_,
                   SWP_NOZORDER | SWP_NOACTIVATE);
  } else if (parent_ && parent_->handle_ && visible_) {
    parent_->InvalidateForChild(old, true);
    Invalidate();
  }
  // Moves alone fire no BoundsChanged or OnResize.
  if (sized) BoundsChanged();
  // An aligned control's change re-runs the parent's layout, but not from within the layout, which
  // would recurse.
  if (parent_ && align_ != alNone && !inLayout_) parent_->Realign();
}

void TControl::SetLayoutBounds(int ALeft, int ATop, int AWidth, int AHeight) {
  inLayout_ = true;
  // inLayout_ is lowered on both paths, so a throw cannot leave the control ignoring its explicit
  // bounds for good.
  try {
    SetBounds(ALeft, ATop, AWidth, AHeight);
  } catch (...) {
    inLayout_ = false;
    throw;
  }
  inLayout_ = false;
}

void TControl::BoundsChanged() { Resize(); }

void TControl::Resize() {
  if (OnResize) OnResize(this);
}

void TControl::SetClientSize(int AWidth, int AHeight) {
  RECT c = ClientRect();
  // Adds the gap between wanted and current client size to the outer size: width 100 with client
  // width 96 and a wanted client width of 200 gives width 204.
  SetBounds(left_, top_, width_ + AWidth - c.right, height_ + AHeight - c.bottom);
}

void TControl::SetAlign(TAlign v) {
  if (v == align_) return;
  align_ = v;
  if (parent_) parent_->Realign();
}

void TControl::SetAnchors(TAnchors v) {
  anchors_ = v;
  // Rebases the explicit bounds and parent size on the present ones, so new anchors measure from
  // now.
  explicit_ = BoundsRect();
  if (parent_) anchorOrigin_ = SIZE{parent_->ClientRect().right, parent_->ClientRect().bottom};
}

void TControl::SetVisible(bool Value) {
  if (Value == visible_) return;
  visible_ = Value;
  // The parent repaints the area both when the control appears and when it goes.
  if (parent_ && parent_->handle_) parent_->InvalidateForChild(BoundsRect(), true);
  Perform(CM_VISIBLECHANGED, Value, 0);
  if (parent_ && align_ != alNone) parent_->Realign();
}

void TControl::SetEnabled(bool Value) {
  if (Value == enabled_) return;
  enabled_ = Value;
  Perform(CM_ENABLEDCHANGED, 0, 0);
  Invalidate();
}

void TControl::SetColor(TColor v) {
  // Setting a colour always ends ParentColor, even when the colour is the same.
  parentColor_ = false;
  if (v == color_) return;
  color_ = v;
  Perform(CM_COLORCHANGED, 0, 0);
  Invalidate();
  // Children are told so those with ParentColor follow.
  if (auto *w = dynamic_cast<TWinControl *>(this))
    for (TControl *c : w->controls_) c->ParentColorChanged();
}

void TControl::SetParentColor(bool v) {
  parentColor_ = v;
  if (v) ParentColorChanged();
}

void TControl::ParentColorChanged() {
  Perform(CM_PARENTCOLORCHANGED, 0, 0);
  if (!parentColor_ || !parent_) return;
  if (color_ != parent_->color_) {
    SetColor(parent_->color_);
    // SetColor cleared parentColor_, so it is raised again; the colour came from the parent.
    parentColor_ = true;
  }
}

void TControl::SetFont(TFont *v) {
  // Assign fires the font's OnChange, which clears ParentFont and calls FontChanged.
  if (v && v != font_) font_->Assign(v);  // the change notice clears ParentFont
}

void TControl::SetParentFont(bool v) {
  parentFont_ = v;
  if (v) ParentFontChanged();
}

void TControl::ParentFontChanged() {
  Perform(CM_PARENTFONTCHANGED, 0, 0);
  if (!parentFont_ || !parent_) return;
  // inParentFont_ keeps the OnChange handler from clearing parentFont_ for a change that came from
  // the parent.
  inParentFont_ = true;
  font_->Assign(parent_->font_);
  inParentFont_ = false;
}

void TControl::FontChanged() {
  Perform(CM_FONTCHANGED, 0, 0);
  Invalidate();
}

POINT TControl::ClientToScreen(POINT p) const {
  if (auto *w = dynamic_cast<const TWinControl *>(this)) {
    ::ClientToScreen(w->Handle, &p);
    return p;
  }
  if (!parent_) return p;
  // A graphic control adds its offset and asks its parent, up to the first windowed ancestor:
  // (2,3) in a graphic control at (10,5) becomes (12,8) in its parent.
  return parent_->ClientToScreen(POINT{p.x + left_, p.y + top_});
}

POINT TControl::ScreenToClient(POINT p) const {
  if (auto *w = dynamic_cast<const TWinControl *>(this)) {
    ::ScreenToClient(w->Handle, &p);
    return p;
  }
  if (!parent_) return p;
  POINT q = parent_->ScreenToClient(p);
  return POINT{q.x - left_, q.y - top_};
}

bool TControl::Showing() const { return visible_ && parent_ && parent_->Showing(); }

void TControl::Invalidate() {
  if (!parent_ || !parent_->handle_ || !visible_) return;
  // A graphic control repaints its area in the parent's window, with erasing unless it is
  // csOpaque.
  parent_->InvalidateForChild(BoundsRect(), !ControlStyle.Contains(csOpaque));
}

void TControl::Update() {
  if (auto *w = dynamic_cast<TWinControl *>(this)) {
    if (w->handle_) UpdateWindow(w->handle_);
  } else if (parent_) {
    parent_->Update();
  }
}

void TControl::Repaint() {
  Invalidate();
  Update();
}

void TControl::BringToFront() {
  if (!parent_) {
    if (auto *w = dynamic_cast<TWinControl *>(this); w && w->handle_)
      SetWindowPos(w->handle_, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    return;
  }
  // controls_ is the paint order and, scanned from the back, the hit order, so the last entry is
  // on top among graphic siblings.
  auto &list = parent_->controls_;
  list.erase(std::find(list.begin(), list.end(), this));
  list.push_back(this);
  if (auto *w = dynamic_cast<TWinControl *>(this); w && w->handle_)
    SetWindowPos(w->handle_, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  Invalidate();
}

void TControl::SendToBack() {
  if (!parent_) return;
  auto &list = parent_->controls_;
  list.erase(std::find(list.begin(), list.end(), this));
  list.insert(list.begin(), this);
  if (auto *w = dynamic_cast<TWinControl *>(this); w && w->handle_)
    SetWindowPos(w->handle_, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  parent_->Invalidate();
}

LRESULT TControl::Perform(UINT Msg, WPARAM WParam, LPARAM LParam) {
  // Runs the message straight through WndProc, not through the window's queue, and works on
  // windowless controls too.
  TMessage m{Msg, WParam, LParam, 0};
  WndProc(m);
  return m.Result;
}

void TControl::WndProc(TMessage &Message) { Dispatch(&Message); }

TCustomForm *TControl::GetParentForm() const {
  const TControl *c = this;
  while (c->parent_) c = c->parent_;
  return dynamic_cast<TCustomForm *>(const_cast<TControl *>(c));
}

void TControl::Click() {
  if (OnClick) OnClick(this);
}

void TControl::DblClick() {
  if (OnDblClick) OnDblClick(this);
}

void TControl::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  if (OnMouseDown) OnMouseDown(this, Button, Shift, X, Y);
}

void TControl::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  if (OnMouseUp) OnMouseUp(this, Button, Shift, X, Y);
}

void TControl::MouseMove(TShiftState Shift, int X, int Y) {
  if (OnMouseMove) OnMouseMove(this, Shift, X, Y);
}

void TControl::MouseButton(TMessage &m, TMouseButton b, bool down, bool dbl) {
  int x = GET_X_LPARAM(m.LParam), y = GET_Y_LPARAM(m.LParam);
  TShiftState shift = MouseShiftState(m.WParam);
  auto *self = dynamic_cast<TWinControl *>(this);
  if (down) {
    // A left press with csCaptureMouse captures: a windowed control its own window, a graphic
    // control its parent's window, noted as mouseControl_ so later moves and the release reach it
    // even outside its bounds.
    if (b == mbLeft && ControlStyle.Contains(csCaptureMouse)) {
      pressed_ = true;
      if (self && self->handle_) {
        SetCapture(self->handle_);
      } else if (!self && parent_ && parent_->handle_) {
        parent_->mouseControl_ = this;
        SetCapture(parent_->handle_);
      }
    }
    if (dbl && ControlStyle.Contains(csDoubleClicks)) {
      shift << ssDouble;
      // DblClick fires before MouseDown, and MouseDown then carries ssDouble.
      DblClick();
    }
    MouseDown(b, shift, x, y);
    return;
  }
  if (b == mbLeft && pressed_) {
    pressed_ = false;
    HWND capture = self ? self->handle_ : (parent_ ? parent_->handle_ : nullptr);
    if (!self && parent_) parent_->mouseControl_ = nullptr;
    if (capture && GetCapture() == capture) ReleaseCapture();
    RECT r = ClientRect();
    // Click needs the release inside the client rectangle: pressing, dragging out and releasing
    // gives no Click. Without csCaptureMouse pressed_ is never set, so there is never a Click.
    if (ControlStyle.Contains(csClickEvents) && x >= r.left && x < r.right && y >= r.top &&
        y < r.bottom)
      Click();
  }
  MouseUp(b, shift, x, y);
}

void TControl::Dispatch(void *Message) {
  auto &m = *static_cast<TMessage *>(Message);
  switch (m.Msg) {
    case WM_MOUSEMOVE:
      MouseMove(MouseShiftState(m.WParam), GET_X_LPARAM(m.LParam), GET_Y_LPARAM(m.LParam));
      return;
    case WM_LBUTTONDOWN: MouseButton(m, mbLeft, true, false); return;
    case WM_LBUTTONDBLCLK: MouseButton(m, mbLeft, true, true); return;
    case WM_LBUTTONUP: MouseButton(m, mbLeft, false, false); return;
    case WM_RBUTTONDOWN: MouseButton(m, mbRight, true, false); return;
    case WM_RBUTTONDBLCLK: MouseButton(m, mbRight, true, true); return;
    case WM_RBUTTONUP: {
      MouseButton(m, mbRight, false, false);
      POINT at{GET_X_LPARAM(m.LParam), GET_Y_LPARAM(m.LParam)};
      bool handled = false;
      // OnContextPopup may set handled to stop the popup; otherwise the nearest ancestor with a
      // PopupMenu supplies the menu.
      if (OnContextPopup) OnContextPopup(this, at, handled);
      if (handled) return;
      TControl *c = this;
      while (c && !c->PopupMenu) c = c->parent_;
      if (c && ControlsPopupHandler) ControlsPopupHandler(this, c->PopupMenu, ClientToScreen(at));
      return;
    }
    case WM_MBUTTONDOWN: MouseButton(m, mbMiddle, true, false); return;
    case WM_MBUTTONDBLCLK: MouseButton(m, mbMiddle, true, true); return;
    case WM_MBUTTONUP: MouseButton(m, mbMiddle, false, false); return;
    // Losing the capture ends the press, so a later release gives no Click; the message then goes
    // on to TComponent.
    case WM_CAPTURECHANGED: pressed_ = false; break;
    default: break;
  }
  TComponent::Dispatch(Message);
}

// ------------------------------------------------------------- TWinControl

TWinControl::TWinControl(TComponent *AOwner) : TControl(AOwner), Brush(new TBrush) {}

TWinControl::~TWinControl() {
  // No message reaches this object from here on: its window is cut loose
  // first, then the children go (each with its window), then the window.
  if (handle_) SetWindowLongPtrA(handle_, kObjectSlot, 0);
  while (!controls_.empty()) delete controls_.back();
  // handle_ is cleared before DestroyWindow and the slot is already 0, so the destroy messages
  // reach only DefWindowProcA.
  if (handle_) {
    HWND h = handle_;
    handle_ = nullptr;
    DestroyWindow(h);
  }
  // Leaving the parent here, while the object is still a TWinControl, lets RemoveControl find it
  // in the tab list and see it as windowed.
  SetParent(nullptr);
  delete Brush;
}

HWND TWinControl::GetHandle() const {
  // The window is made on first use; the cast removes const only for this lazy creation.
  if (!handle_) const_cast<TWinControl *>(this)->CreateHandle();
  return handle_;
}

TControl *TWinControl::GetControl(int index) const {
  if (index < 0 || index >= static_cast<int>(controls_.size()))
    throw std::out_of_range("Control index out of bounds");
  return controls_[static_cast<size_t>(index)];
}

int TWinControl::GetTabOrder() const {
  // Without a parent the order waits in pendingTabOrder_ until InsertControl applies it.
  if (!parent_) return pendingTabOrder_;
  auto &l = parent_->tabList_;
  return static_cast<int>(std::find(l.begin(), l.end(), this) - l.begin());
}

void TWinControl::SetTabOrder(int Value) {
  if (!parent_) {
    pendingTabOrder_ = Value;
    return;
  }
  auto &l = parent_->tabList_;
  l.erase(std::find(l.begin(), l.end(), this));
  // A negative or too large value goes to the end: with 3 others, 10 becomes position 3.
  size_t at = Value < 0 ? l.size() : std::min(static_cast<size_t>(Value), l.size());
  l.insert(l.begin() + static_cast<std::ptrdiff_t>(at), this);
}

void TWinControl::SetTabStop(bool v) {
  if (v == tabStop_) return;
  tabStop_ = v;
  Perform(CM_TABSTOPCHANGED, 0, 0);
  if (handle_) {
    LONG_PTR s = GetWindowLongPtrA(handle_, GWL_STYLE);
    SetWindowLongPtrA(handle_, GWL_STYLE, v ? (s | WS_TABSTOP) : (s & ~static_cast<LONG_PTR>(WS_TABSTOP)));
  }
}

void TWinControl::InsertControl(TControl *c) {
  controls_.push_back(c);
  c->parent_ = this;
  // The bounds and client size at insertion become the anchor base.
  c->explicit_ = c->BoundsRect();
  c->anchorOrigin_ = SIZE{ClientRect().right, ClientRect().bottom};
  if (auto *w = dynamic_cast<TWinControl *>(c)) {
    tabList_.push_back(w);
    // A tab order set before parenting is applied once the control is in the list; lowering it
    // first stops SetTabOrder from just storing it again.
    if (w->pendingTabOrder_ >= 0) {
      int t = w->pendingTabOrder_;
      w->pendingTabOrder_ = -1;
      w->SetTabOrder(t);
    }
  }
  // Inherits font and colour at once when it follows the parent.
  if (c->parentFont_) c->ParentFontChanged();
  if (c->parentColor_) c->ParentColorChanged();
  if (auto *w = dynamic_cast<TWinControl *>(c)) {
    // A windowed child gets its window as soon as the parent has one; a graphic child just
    // repaints.
    if (handle_) w->CreateHandle();
  } else {
    c->Invalidate();
  }
  if (c->align_ != alNone) Realign();
}

void TWinControl::RemoveControl(TControl *c) {
  // The form hears first, while the control is still a child.
  if (TCustomForm *form = GetParentForm()) form->ControlLeaving(c);
  auto *w = dynamic_cast<TWinControl *>(c);
  // DestroyHandle goes through DestroyWnd, which keeps the window's text for a later window.
  if (w && w->handle_) w->DestroyHandle();
  if (!w) c->Invalidate();
  controls_.erase(std::find(controls_.begin(), controls_.end(), c));
  auto t = std::find_if(tabList_.begin(), tabList_.end(),
                        [c](TWinControl *x) { return static_cast<TControl *>(x) == c; });
  if (t != tabList_.end()) tabList_.erase(t);
  if (mouseControl_ == c) mouseControl_ = nullptr;
  if (hoverControl_ == c) hoverControl_ = nullptr;
  c->parent_ = nullptr;
  if (c->align_ != alNone) Realign();
}

void TWinControl::CreateParams(TCreateParams &Params) {
  Params.Caption = text_;
  Params.Style = WS_CHILD | WS_CLIPSIBLINGS;
  if (visible_) Params.Style |= WS_VISIBLE;
  if (!enabled_) Params.Style |= WS_DISABLED;
  if (tabStop_) Params.Style |= WS_TABSTOP;
  Params.X = left_;
  Params.Y = top_;
  Params.Width = width_;
  Params.Height = height_;
  // Reading the parent's Handle creates the parent's window when needed; a top-level control takes
  // ParentWindow().
  Params.WndParent = parent_ ? parent_->Handle() : ParentWindow();
}

void TWinControl::CreateWnd() {
  RegisterWindowClass();
  TCreateParams p;
  CreateParams(p);
  if ((p.Style & WS_CHILD) && !p.WndParent)
    throw std::logic_error("Control '" + Name + "' has no parent window");
  HWND h = CreateWindowExA(p.ExStyle, kWindowClass, p.Caption.c_str(), p.Style, p.X, p.Y, p.Width,
                           p.Height, p.WndParent, nullptr, nullptr, this);
  if (!h) throw std::runtime_error("Error creating window");
  handle_ = h;
}

void TWinControl::CreateHandle() {
  // creating_ stops a second CreateWnd when code run during creation asks for the handle.
  if (handle_ || creating_) return;
  if (parent_) parent_->HandleNeeded();
  // Making the parent's window also makes the windows of its windowed children, this one among
  // them.
  if (handle_) return;  // the parent made it while making its own
  creating_ = true;
  try {
    CreateWnd();
  } catch (...) {
    creating_ = false;
    throw;
  }
  creating_ = false;
  // Iterates over a copy, since creating a child's window can run handlers that change the list.
  for (TControl *c : std::vector<TControl *>(controls_))
    if (auto *w = dynamic_cast<TWinControl *>(c)) w->CreateHandle();
}

void TWinControl::DestroyWnd() {
  // The text is kept so CreateParams gives a later window the same caption.
  text_ = GetText();
  HWND h = handle_;
  DestroyWindow(h);
  handle_ = nullptr;
}

void TWinControl::DestroyHandle() {
  if (handle_) DestroyWnd();
}

AnsiString TWinControl::GetText() const {
  if (!handle_) return text_;
  int n = GetWindowTextLengthA(handle_);
  // One byte more for the terminator; the string is cut to the count actually copied, 0 on
  // failure.
  std::string s(static_cast<size_t>(n) + 1, '\0');
  int got = GetWindowTextA(handle_, s.data(), n + 1);
  s.resize(static_cast<size_t>(std::max(got, 0)));
  return s;
}

void TWinControl::SetText(const AnsiString &Value) {
  // Compares with the window's text, so an unchanged value sends no CM_TEXTCHANGED.
  if (GetText() == Value) return;
  text_ = Value;
  if (handle_) SetWindowTextA(handle_, Value.c_str());
  Perform(CM_TEXTCHANGED, 0, 0);
}

void TWinControl::SetVisible(bool Value) {
  if (Value == visible_) return;
  visible_ = Value;
  if (handle_) ShowWindow(handle_, Value ? SW_SHOWNA : SW_HIDE);
  Perform(CM_VISIBLECHANGED, Value, 0);
  if (parent_ && align_ != alNone) parent_->Realign();
}

void TWinControl::SetEnabled(bool Value) {
  if (Value == enabled_) return;
  enabled_ = Value;
  if (handle_) EnableWindow(handle_, Value);
  Perform(CM_ENABLEDCHANGED, 0, 0);
}

void TWinControl::InvalidateForChild(const RECT &r, bool erase) {
  if (invalidHold_ == 0) {
    InvalidateRect(handle_, &r, erase);
    return;
  }
  // While held, empty areas are ignored and the rest join one bounding rectangle: (0,0,10,10) and
  // (20,5,30,15) give (0,0,30,15). Erasing is asked for if any request asked for it.
  if (r.right <= r.left || r.bottom <= r.top) return;
  if (heldInvalid_.right <= heldInvalid_.left || heldInvalid_.bottom <= heldInvalid_.top) {
    heldInvalid_ = r;
  } else {
    heldInvalid_ = RECT{std::min(heldInvalid_.left, r.left), std::min(heldInvalid_.top, r.top),
                        std::max(heldInvalid_.right, r.right), std::max(heldInvalid_.bottom, r.bottom)};
  }
  heldErase_ = heldErase_ || erase;
}

void TWinControl::ReleaseChildInvalidation() {
  // Holds nest; only the last release invalidates, and only when a window and a non-empty area
  // remain.
  if (invalidHold_ == 0 || --invalidHold_ > 0) return;
  const RECT r = heldInvalid_;
  const bool erase = heldErase_;
  heldInvalid_ = RECT{0, 0, 0, 0};
  heldErase_ = false;
  if (handle_ != nullptr && r.right > r.left && r.bottom > r.top) InvalidateRect(handle_, &r, erase);
}

void TWinControl::Invalidate() {
  if (handle_) InvalidateRect(handle_, nullptr, !ControlStyle.Contains(csOpaque));
}

bool TWinControl::Showing() const {
  if (!visible_) return false;
  return parent_ ? parent_->Showing() : (handle_ && IsWindowVisible(handle_));
}

bool TWinControl::CanFocus() const {
  // Every control up the chain must be visible and enabled, and the form, if any, showing.
  for (const TControl *c = this; c; c = c->parent_)
    if (!c->visible_ || !c->enabled_) return false;
  TCustomForm *form = GetParentForm();
  return !form || form->Showing();
}

bool TWinControl::Focused() const { return handle_ && GetFocus() == handle_; }

void TWinControl::SetFocus() {
  TCustomForm *form = GetParentForm();
  if (form && form != this && !form->Showing()) {
    // A hidden form keeps the control as its ActiveControl and focuses it when it shows.
    form->ActiveControl = this;  // focused when the form shows
    return;
  }
  if (!CanFocus()) return;
  ::SetFocus(Handle);
}

void TWinControl::CollectTabList(std::vector<TWinControl *> &list) const {
  // Depth first: each child in tab order, then its own children, so a container's controls follow
  // it.
  for (TWinControl *w : tabList_) {
    list.push_back(w);
    w->CollectTabList(list);
  }
}

TWinControl *TWinControl::FindNextControl(TWinControl *CurControl, bool GoForward,
                                          bool CheckTabStop) const {
  std::vector<TWinControl *> list;
  CollectTabList(list);
  int n = static_cast<int>(list.size());
  if (n == 0) return nullptr;
  // Wraps around the list; when CurControl is not in it, forward starts at the first control and
  // backward at the last. The loop stops on returning to CurControl: with [A,B,C] and C current,
  // forward gives A, provided A can take the focus.
  int start = static_cast<int>(std::find(list.begin(), list.end(), CurControl) - list.begin());
  if (start == n) start = GoForward ? n - 1 : 0;
  int i = start;
  for (int k = 0; k < n; ++k) {
    i = GoForward ? (i + 1) % n : (i + n - 1) % n;
    TWinControl *c = list[static_cast<size_t>(i)];
    if (c == CurControl) break;
    if ((!CheckTabStop || c->tabStop_) && c->CanFocus()) return c;
  }
  return nullptr;
}

void TWinControl::SelectNext(TWinControl *CurControl, bool GoForward, bool CheckTabStop) {
  if (TWinControl *c = FindNextControl(CurControl, GoForward, CheckTabStop)) c->SetFocus();
}

void TWinControl::Broadcast(TMessage &Message) {
  // A copy, since handlers may change the children; the first child that sets a non-zero Result
  // ends the broadcast.
  for (TControl *c : std::vector<TControl *>(controls_)) {
    c->WndProc(Message);
    if (Message.Result != 0) return;
  }
}

TControl *TWinControl::ControlAtPos(POINT Pos, bool AllowDisabled) const {
  // Only graphic children, topmost first; hidden ones never count, disabled ones only with
  // AllowDisabled.
  for (auto it = controls_.rbegin(); it != controls_.rend(); ++it) {
    TControl *c = *it;
    if (dynamic_cast<TWinControl *>(c)) continue;
    if (!c->visible_ || (!c->enabled_ && !AllowDisabled)) continue;
    RECT r = c->BoundsRect();
    if (Pos.x >= r.left && Pos.x < r.right && Pos.y >= r.top && Pos.y < r.bottom) return c;
  }
  return nullptr;
}

void TWinControl::Realign() {
  // Guards against a layout pass started from within one, such as by an OnResize handler.
  if (inRealign_) return;
  inRealign_ = true;
  try {
    RECT r = ClientRect();
    AlignControls(r);
  } catch (...) {
    inRealign_ = false;
    throw;
  }
  inRealign_ = false;
}

void TWinControl::AlignControls(RECT &Rect) {
  auto pick = [this](TAlign a) {
    std::vector<TControl *> v;
    for (TControl *c : controls_)
      if (c->align_ == a && c->visible_) v.push_back(c);
    return v;
  };
  // Each edge takes its controls in the order they already stand, the
  // nearest to that edge first.
  auto tops = pick(alTop);
  // Edges fill in order: top, bottom, left, right, then client. In a 200x100 client, a top control
  // 20 high gets (0,0) 200x20, a left control 30 wide gets (0,20) 30x80, and a client control gets
  // (30,20) 170x80.
  std::stable_sort(tops.begin(), tops.end(), [](TControl *a, TControl *b) { return a->top_ < b->top_; });
  for (TControl *c : tops) {
    c->SetLayoutBounds(Rect.left, Rect.top, Rect.right - Rect.left, c->height_);
    Rect.top += c->height_;
  }
  auto bottoms = pick(alBottom);
  std::stable_sort(bottoms.begin(), bottoms.end(), [](TControl *a, TControl *b) {
    return a->top_ + a->height_ > b->top_ + b->height_;
  });
  for (TControl *c : bottoms) {
    c->SetLayoutBounds(Rect.left, Rect.bottom - c->height_, Rect.right - Rect.left, c->height_);
    Rect.bottom -= c->height_;
  }
  auto lefts = pick(alLeft);
  std::stable_sort(lefts.begin(), lefts.end(), [](TControl *a, TControl *b) { return a->left_ < b->left_; });
  for (TControl *c : lefts) {
    c->SetLayoutBounds(Rect.left, Rect.top, c->width_, std::max(Rect.bottom - Rect.top, LONG{0}));
    Rect.left += c->width_;
  }
  auto rights = pick(alRight);
  std::stable_sort(rights.begin(), rights.end(), [](TControl *a, TControl *b) {
    return a->left_ + a->width_ > b->left_ + b->width_;
  });
  for (TControl *c : rights) {
    c->SetLayoutBounds(Rect.right - c->width_, Rect.top, c->width_,
                       std::max(Rect.bottom - Rect.top, LONG{0}));
    Rect.right -= c->width_;
  }
  for (TControl *c : pick(alClient))
    c->SetLayoutBounds(Rect.left, Rect.top, std::max(Rect.right - Rect.left, LONG{0}),
                       std::max(Rect.bottom - Rect.top, LONG{0}));

  // Anchored controls keep their distances to the anchored edges, measured
  // from their explicit bounds and the client size when those were set.
  RECT client = ClientRect();
  for (TControl *c : controls_) {
    if (c->align_ != alNone) continue;
    TAnchors a = c->anchors_;
    if (a.Contains(akLeft) && a.Contains(akTop) && !a.Contains(akRight) && !a.Contains(akBottom))
      continue;
    // dw and dh are the change in client size since the anchor base.
    int dw = static_cast<int>(client.right) - c->anchorOrigin_.cx;
    int dh = static_cast<int>(client.bottom) - c->anchorOrigin_.cy;
    const RECT &e = c->explicit_;
    int l = e.left, t = e.top, w = e.right - e.left, h = e.bottom - e.top;
    // With origin width 200 and width now 260, dw is 60: left and right anchors widen the control
    // by 60, a right anchor alone moves it 60, no horizontal anchor moves it 30 to keep it
    // centred.
    if (a.Contains(akRight)) {
      if (a.Contains(akLeft)) w += dw; else l += dw;
    } else if (!a.Contains(akLeft)) {
      l += dw / 2;
    }
    if (a.Contains(akBottom)) {
      if (a.Contains(akTop)) h += dh; else t += dh;
    } else if (!a.Contains(akTop)) {
      t += dh / 2;
    }
    c->SetLayoutBounds(l, t, std::max(w, 0), std::max(h, 0));
  }
}

void TWinControl::BoundsChanged() {
  // Children are laid out before OnResize fires, so the handler sees them placed.
  Realign();
  TControl::BoundsChanged();
}

void TWinControl::FontChanged() {
  TControl::FontChanged();
  for (TControl *c : controls_) c->ParentFontChanged();
}

// Reads the real window rectangle after WM_SIZE or WM_MOVE; for a child window its top-left turns
// into parent client coordinates.
void TWinControl::UpdateBounds() {
  if (!handle_) return;
  RECT r;
  GetWindowRect(handle_, &r);
  if (HWND p = GetParent(handle_); p && (GetWindowLongPtrA(handle_, GWL_STYLE) & WS_CHILD)) {
    POINT tl{r.left, r.top};
    ::ScreenToClient(p, &tl);
    r = RECT{tl.x, tl.y, tl.x + (r.right - r.left), tl.y + (r.bottom - r.top)};
  }
  int w = r.right - r.left, h = r.bottom - r.top;
  // Equal values end here, which is the case when SetBounds moved the window.
  if (r.left == left_ && r.top == top_ && w == width_ && h == height_) return;
  bool sized = w != width_ || h != height_;
  left_ = r.left;
  top_ = r.top;
  width_ = w;
  height_ = h;
  if (!inLayout_) explicit_ = r;
  if (sized) BoundsChanged();
}

void TWinControl::DoEnter() {
  if (OnEnter) OnEnter(this);
}

void TWinControl::DoExit() {
  if (OnExit) OnExit(this);
}

bool TWinControl::DoKeyDown(WORD &Key, TShiftState Shift) {
  TCustomForm *form = GetParentForm();
  // With KeyPreview the form's handler sees the key first, and zeroing it stops the control's
  // handler; the result says whether the key survived.
  if (form && form != this && form->KeyPreview && form->OnKeyDown) {
    form->OnKeyDown(form, Key, Shift);
    if (Key == 0) return false;
  }
  if (OnKeyDown) OnKeyDown(this, Key, Shift);
  return Key != 0;
}

bool TWinControl::DoKeyUp(WORD &Key, TShiftState Shift) {
  TCustomForm *form = GetParentForm();
  if (form && form != this && form->KeyPreview && form->OnKeyUp) {
    form->OnKeyUp(form, Key, Shift);
    if (Key == 0) return false;
  }
  if (OnKeyUp) OnKeyUp(this, Key, Shift);
  return Key != 0;
}

bool TWinControl::DoKeyPress(char &Key) {
  TCustomForm *form = GetParentForm();
  if (form && form != this && form->KeyPreview && form->OnKeyPress) {
    form->OnKeyPress(form, Key);
    if (Key == 0) return false;
  }
  if (OnKeyPress) OnKeyPress(this, Key);
  return Key != 0;
}

void TWinControl::KeyMessage(TMessage &m) {
  switch (m.Msg) {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN: {
      WORD key = static_cast<WORD>(m.WParam);
      // Every key down forgets the character dropped for the previous one.
      droppedChar = 0;
      // Menu shortcuts come before the control's own key handling; the
      // control character a Ctrl+letter shortcut types is dropped.
      const TShiftState shift = KeyboardShiftState();
      if (ControlsShortCutHandler && ControlsShortCutHandler(this, key, shift)) {
        if (shift.Contains(ssCtrl) && key >= 'A' && key <= 'Z') droppedChar = static_cast<char>(key - 'A' + 1);
        return;
      }
      if (!DoKeyDown(key, shift)) return;
      m.WParam = key;
      if (key == VK_TAB || key == VK_RETURN || key == VK_ESCAPE) {
        // Tab, Enter and Esc go to the form as dialog keys unless the control wants them; when the
        // form uses one, the WM_CHAR that key brings next is dropped.
        LRESULT code = Perform(WM_GETDLGCODE, key, 0);
        bool wanted = (code & DLGC_WANTALLKEYS) || (key == VK_TAB && (code & DLGC_WANTTAB));
        TCustomForm *form = GetParentForm();
        if (!wanted && form && form->Perform(CM_DIALOGKEY, key, 0) != 0) {
          droppedChar = key == VK_TAB ? '\t' : key == VK_RETURN ? '\r' : '\x1b';
          return;
        }
      }
      // Alt with a letter or digit: the control whose caption has it as its
      // "&" accelerator takes it.
      if (m.Msg == WM_SYSKEYDOWN && ((key >= '0' && key <= '9') || (key >= 'A' && key <= 'Z'))) {
        TCustomForm *form = GetParentForm();
        if (form && form->Perform(CM_DIALOGCHAR, key, 0) != 0) return;
      }
      DefaultHandler(&m);
      return;
    }
    case WM_KEYUP:
    case WM_SYSKEYUP: {
      WORD key = static_cast<WORD>(m.WParam);
      if (!DoKeyUp(key, KeyboardShiftState())) return;
      m.WParam = key;
      DefaultHandler(&m);
      return;
    }
    case WM_CHAR: {
      char c = static_cast<char>(m.WParam);
      // Only the matching character is dropped, once.
      if (droppedChar && c == droppedChar) {
        droppedChar = 0;
        return;
      }
      if (!DoKeyPress(c)) return;
      m.WParam = static_cast<unsigned char>(c);
      DefaultHandler(&m);
      return;
    }
    default: break;
  }
}

bool TWinControl::MouseToGraphicChild(TMessage &m) {
  TControl *target = nullptr;
  // A graphic child that took the capture gets every mouse message; otherwise the one under the
  // pointer. Coordinates are shifted to the child's, and false leaves the message to the window.
  if (mouseControl_ && GetCapture() == handle_) {
    target = mouseControl_;
  } else {
    mouseControl_ = nullptr;
    target = ControlAtPos(POINT{GET_X_LPARAM(m.LParam), GET_Y_LPARAM(m.LParam)});
  }
  if (!target) return false;
  m.Result = target->Perform(m.Msg, m.WParam, ShiftPoint(m.LParam, target->left_, target->top_));
  return true;
}

void TWinControl::FollowGraphicHover(const TMessage &m) {
  TControl *under = nullptr;
  // WM_MOUSELEAVE leaves under null, so the hovered child gets its leave notice.
  if (m.Msg == WM_MOUSEMOVE) under = ControlAtPos(POINT{GET_X_LPARAM(m.LParam), GET_Y_LPARAM(m.LParam)});
  if (under == hoverControl_) return;
  TControl *old = hoverControl_;
  hoverControl_ = under;
  if (old) old->Perform(CM_MOUSELEAVE, 0, 0);
  if (!under) return;
  under->Perform(CM_MOUSEENTER, 0, 0);
  // The window's leave notice ends the child's hover too.
  TRACKMOUSEEVENT t{sizeof(TRACKMOUSEEVENT), TME_LEAVE, handle_, HOVER_DEFAULT};
  TrackMouseEvent(&t);
}

void TWinControl::WndProc(TMessage &Message) {
  // Hover is tracked before routing, so enter and leave come before the move reaches the child.
  if ((Message.Msg == WM_MOUSEMOVE || Message.Msg == WM_MOUSELEAVE) && handle_) FollowGraphicHover(Message);
  if (IsMouseMessage(Message.Msg) && MouseToGraphicChild(Message)) return;
  TControl::WndProc(Message);
}

void TWinControl::PaintWindow(HDC) {}

void TWinControl::PaintControls(HDC DC) {
  // A copy, since painting may change the list. Each child paints in its own coordinates, with the
  // origin moved and clipping to its size, and the DC state is restored after; children outside
  // the clip are skipped.
  for (TControl *c : std::vector<TControl *>(controls_)) {
    if (dynamic_cast<TWinControl *>(c) || !c->visible_) continue;
    RECT r = c->BoundsRect();
    if (!RectVisible(DC, &r)) continue;
    int saved = SaveDC(DC);
    OffsetViewportOrgEx(DC, c->left_, c->top_, nullptr);
    IntersectClipRect(DC, 0, 0, c->width_, c->height_);
    c->Perform(WM_PAINT, reinterpret_cast<WPARAM>(DC), 0);
    RestoreDC(DC, saved);
  }
}

// The window's own painting leaves out its opaque graphic controls, which
// paint every pixel of theirs right after.
void TWinControl::PaintWindowAroundControls(HDC DC) {
  const int saved = SaveDC(DC);
  int clip = SIMPLEREGION;
  for (TControl *c : controls_) {
    if (dynamic_cast<TWinControl *>(c) || !c->visible_ || !c->ControlStyle.Contains(csOpaque)) continue;
    // NULLREGION means opaque children cover everything, so PaintWindow is skipped.
    clip = ExcludeClipRect(DC, c->left_, c->top_, c->left_ + c->width_, c->top_ + c->height_);
    if (clip == NULLREGION) break;
  }
  if (clip != NULLREGION) PaintWindow(DC);
  RestoreDC(DC, saved);
}

void TWinControl::WMPaint(TMessage &m) {
  // A DC in WParam is painted into directly, without BeginPaint, leaving the window's update
  // region alone.
  if (m.WParam) {
    HDC dc = reinterpret_cast<HDC>(m.WParam);
    PaintWindowAroundControls(dc);
    PaintControls(dc);
    return;
  }
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(handle_, &ps);
  if (dc) {
    try {
      PaintWindowAroundControls(dc);
      PaintControls(dc);
    } catch (...) {
      // EndPaint runs even when painting throws.
      EndPaint(handle_, &ps);
      throw;
    }
  }
  EndPaint(handle_, &ps);
}

void TWinControl::Dispatch(void *Message) {
  auto &m = *static_cast<TMessage *>(Message);
  switch (m.Msg) {
    case WM_PAINT:
      WMPaint(m);
      return;
    case WM_ERASEBKGND: {
      HDC dc = reinterpret_cast<HDC>(m.WParam);
      HBRUSH b = CreateSolidBrush(ColorToRGB(Color));
      RECT r = ClientRect();
      FillRect(dc, &r, b);
      DeleteObject(reinterpret_cast<HGDIOBJ>(b));
      // A non-zero result tells the system the background is erased.
      m.Result = 1;
      return;
    }
    case WM_SIZE:
    case WM_MOVE:
      UpdateBounds();
      // Falls on to TControl and TComponent after updating the bounds.
      break;
    case WM_SETFOCUS:
      if (TCustomForm *form = GetParentForm()) form->FocusChanged(this);
      DoEnter();
      break;
    case WM_KILLFOCUS:
      DoExit();
      break;
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
    case WM_KEYUP:
    case WM_SYSKEYUP:
    case WM_CHAR:
      KeyMessage(m);
      return;
    case WM_SETCURSOR:
      // Only for this window's client area: the screen cursor wins, then the graphic child under
      // the pointer, then the control's own; crDefault falls through to the class cursor.
      if (reinterpret_cast<HWND>(m.WParam) == handle_ && LOWORD(m.LParam) == HTCLIENT) {
        TCursor c = vcl_detail::ScreenCursor;
        if (c == crDefault) {
          POINT p{};
          GetCursorPos(&p);
          ::ScreenToClient(handle_, &p);
          TControl *g = ControlAtPos(p);
          c = g && g->Cursor != crDefault ? g->Cursor : Cursor;
        }
        if (c != crDefault) {
          SetCursor(CursorHandle(c));
          m.Result = 1;
          return;
        }
      }
      break;
    case WM_COMMAND:
    case WM_CTLCOLORMSGBOX:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSCROLLBAR:
    case WM_CTLCOLORSTATIC:
      // For these messages LParam is the sending child's window; it is reflected to that child as
      // CN_BASE plus the message. A menu command has no window there, so FindControl gives null
      // and the message stays here.
      if (TWinControl *c = FindControl(reinterpret_cast<HWND>(m.LParam)); c && c != this) {
        m.Result = c->Perform(CN_BASE + m.Msg, m.WParam, m.LParam);
        return;
      }
      break;
    case CN_CTLCOLORMSGBOX:
    case CN_CTLCOLOREDIT:
    case CN_CTLCOLORLISTBOX:
    case CN_CTLCOLORBTN:
    case CN_CTLCOLORDLG:
    case CN_CTLCOLORSCROLLBAR:
    case CN_CTLCOLORSTATIC: {
      HDC dc = reinterpret_cast<HDC>(m.WParam);
      SetTextColor(dc, ColorToRGB(Font->Color));
      SetBkColor(dc, ColorToRGB(Color));
      // The brush belongs to the control, so its handle outlives the message that returns it.
      Brush->Color = Color;
      m.Result = reinterpret_cast<LRESULT>(Brush->Handle());
      return;
    }
    case WM_GETFONT:
      m.Result = reinterpret_cast<LRESULT>(Font->Handle());
      return;
    case WM_DRAWITEM:
      if (m.LParam) {
        // Draw-item requests name the child in hwndItem and come back to it as CN_DRAWITEM.
        HWND item = reinterpret_cast<const DRAWITEMSTRUCT *>(m.LParam)->hwndItem;
        if (TWinControl *c = FindControl(item); c && c != this) {
          m.Result = c->Perform(CN_DRAWITEM, m.WParam, m.LParam);
          return;
        }
      }
      break;
    case WM_NOTIFY:
      if (m.LParam) {
        HWND from = reinterpret_cast<const NotifyHead *>(m.LParam)->hwndFrom;
        if (TWinControl *c = FindControl(from); c && c != this) {
          m.Result = c->Perform(CN_NOTIFY, m.WParam, m.LParam);
          return;
        }
      }
      break;
    case CM_DIALOGKEY:
    case CM_DIALOGCHAR:
    case CM_FOCUSCHANGED:
      // Children get dialog keys, accelerators and focus notices in turn until one answers.
      Broadcast(m);
      return;
    default:
      break;
  }
  TControl::Dispatch(Message);
}

void TWinControl::DefaultHandler(void *Message) {
  auto &m = *static_cast<TMessage *>(Message);
  // Without a window Result is left as it was.
  if (handle_) m.Result = DefWindowProcA(handle_, m.Msg, m.WParam, m.LParam);
}

// ------------------------------------------------------------ canvases

void TControlCanvas::CreateHandle() {
  auto *w = dynamic_cast<TWinControl *>(control_);
  HWND h = nullptr;
  if (w) {
    h = w->Handle;
  } else if (control_->Parent) {
    h = control_->Parent()->Handle;
  }
  if (!h) return;
  HDC dc = GetDC(h);
  if (!dc) return;
  // A graphic control paints through its parent's DC, with the origin moved to its position and
  // clipping to its size.
  if (!w) {
    SetViewportOrgEx(dc, control_->Left, control_->Top, nullptr);
    IntersectClipRect(dc, 0, 0, control_->Width, control_->Height);
  }
  dcWindow_ = h;
  ownDc_ = dc;
  Handle = dc;
}

void TControlCanvas::FreeHandle() {
  // Only a DC this canvas got for itself is released; one lent for painting is dropped by setting
  // Handle to null.
  if (!ownDc_) return;
  Handle = nullptr;
  ReleaseDC(dcWindow_, ownDc_);
  ownDc_ = nullptr;
  dcWindow_ = nullptr;
}

TCustomControl::TCustomControl(TComponent *AOwner)
    : TWinControl(AOwner), Canvas(new TControlCanvas(this)) {}

TCustomControl::~TCustomControl() { delete Canvas; }

void TCustomControl::PaintWindow(HDC DC) {
  // Any DC of the canvas's own is given back before the paint DC is lent, and the loan ends even
  // on an exception.
  Canvas->FreeHandle();
  Canvas->Handle = DC;
  try {
    Paint();
  } catch (...) {
    Canvas->Handle = nullptr;
    throw;
  }
  Canvas->Handle = nullptr;
}

TGraphicControl::TGraphicControl(TComponent *AOwner)
    : TControl(AOwner), Canvas(new TControlCanvas(this)) {}

TGraphicControl::~TGraphicControl() {
  delete Canvas;
}

void TGraphicControl::Dispatch(void *Message) {
  auto &m = *static_cast<TMessage *>(Message);
  // PaintControls sends WM_PAINT with its DC already offset and clipped to this control.
  if (m.Msg == WM_PAINT && m.WParam) {
    Canvas->FreeHandle();
    Canvas->Handle = reinterpret_cast<HDC>(m.WParam);
    try {
      Paint();
    } catch (...) {
      Canvas->Handle = nullptr;
      throw;
    }
    Canvas->Handle = nullptr;
    return;
  }
  TControl::Dispatch(Message);
}
