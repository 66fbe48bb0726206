/*
 * Keeps an integer position between two bounds and mirrors it into the text of an associated
 * control. Mouse presses, repeat-timer ticks and arrow keys all end in Step, which asks CanChange,
 * clamps or wraps, rewrites the associate's text, sends the parent a scroll message and fires
 * OnClick. Every read of the position parses the associate's text first, so a number typed there
 * becomes the starting point. Arrow keys pressed in the associate are caught by replacing its
 * window procedure; a process-wide map from window handle to hook record does the routing, filled
 * once the associate's window exists and emptied on unhook or when that window is destroyed.
 */
#include "platform/vcl/UpDowns.h"

#include <algorithm>
#include <unordered_map>

#include "platform/gdi/Draw.h"
#include "platform/gdi/Rects.h"
#include "platform/vcl/ScrollBars.h"
#include "platform/vcl/SysUtils.h"

namespace {

// Each hooked associate window: the up-down that listens to its keys (null
// once it let go while another procedure was put in front of the hook) and
// the procedure the hook hands everything else to.
struct Hook {
  TCustomUpDown *upDown;
  WNDPROC old;
};
// A function-local static, so the map is built on first use and shared by every up-down in the
// process; it is keyed by the associate's window handle, so one window has at most one hook
// record.
std::unordered_map<HWND, Hook> &Hooks() {
  static std::unordered_map<HWND, Hook> hooks;
  return hooks;
}

// Formats the digits of the absolute value and puts a comma wherever the count of digits still to
// come is a multiple of three, then adds the sign. Example: -1234567 gives the digits "1234567" (n
// = 7); commas go before i = 1 (6 left) and i = 4 (3 left), giving "-1,234,567".
AnsiString GroupThousands(int v) {
  AnsiString digits = IntToStr(v < 0 ? -static_cast<int64_t>(v) : v);
  AnsiString out;
  int n = static_cast<int>(digits.size());
  for (int i = 0; i < n; ++i) {
    if (i > 0 && (n - i) % 3 == 0) out += ',';
    out += digits[static_cast<size_t>(i)];
  }
  return v < 0 ? "-" + out : out;
}

}  // namespace

TCustomUpDown::TCustomUpDown(TComponent *AOwner) : TWinControl(AOwner) {
  // Default size is 17 by 25 pixels until a caller or the associate sets the bounds.
  SetBounds(0, 0, 17, 25);
  ControlStyle = TControlStyle{csOpaque};
}

TCustomUpDown::~TCustomUpDown() {
  UnhookAssociate();
  if (associate_) associate_->RemoveFreeNotification(this);
}

void TCustomUpDown::CreateParams(TCreateParams &Params) {
  TWinControl::CreateParams(Params);
  // UDS_SETBUDDYINT is always set, and exactly one of the two align styles is chosen from
  // AlignButton; the other flags follow their properties, with Thousands turned around into
  // UDS_NOTHOUSANDS.
  Params.Style |= UDS_SETBUDDYINT | (AlignButton == udRight ? UDS_ALIGNRIGHT : UDS_ALIGNLEFT);
  if (orientation_ == udHorizontal) Params.Style |= UDS_HORZ;
  if (Wrap) Params.Style |= UDS_WRAP;
  if (ArrowKeys) Params.Style |= UDS_ARROWKEYS;
  if (!Thousands) Params.Style |= UDS_NOTHOUSANDS;
}

// The bounds may come in either order: with Min 10 and Max 0, Clamp(15) uses the range 0..10 and
// returns 10.
int TCustomUpDown::Clamp(int v) const { return std::clamp(v, std::min(min_, max_), std::max(min_, max_)); }

void TCustomUpDown::SetMin(int v) {
  // The stored position is clamped to the new range at once; the associate's text is left as it is
  // until the next write.
  min_ = v;
  pos_ = Clamp(pos_);
}

void TCustomUpDown::SetMax(int v) {
  // The same clamping as SetMin, against the new upper bound.
  max_ = v;
  pos_ = Clamp(pos_);
}

// Removes every comma from the associate's text and trims it before parsing, so "1,234" reads as
// 1234. Returns false and leaves value untouched when there is no associate or StrToInt raises
// EConvertError; otherwise stores the parsed number clamped to the range.
bool TCustomUpDown::ReadAssociate(int &value) const {
  if (!associate_) return false;
  AnsiString t = associate_->Text;
  AnsiString digits;
  for (char c : t)
    if (c != ',') digits += c;
  int v = 0;
  try {
    v = StrToInt(Trim(digits));
  } catch (const EConvertError &) {
    return false;
  }
  value = Clamp(v);
  return true;
}

int TCustomUpDown::GetPosition() const {
  int v = pos_;
  // The associate's number wins over the cached pos_ and is cached when it parses; with no
  // associate or unparsable text, the last stored position is returned.
  if (ReadAssociate(v)) const_cast<TCustomUpDown *>(this)->pos_ = v;
  return pos_;
}

void TCustomUpDown::SetPosition(int v) {
  // Clamps before storing and then rewrites the text, e.g. with range 0..100, SetPosition(250)
  // stores and shows 100.
  pos_ = Clamp(v);
  WriteAssociate();
}

void TCustomUpDown::WriteAssociate() {
  if (!associate_) return;
  // Thousands decides the format: 12345 shows as "12,345" with it and as "12345" without it.
  associate_->Text = Thousands ? GroupThousands(pos_) : IntToStr(pos_);
}

void TCustomUpDown::SetOrientation(TUDOrientation v) {
  if (v == orientation_) return;
  orientation_ = v;
  if (handle_) {
    // With a live window, only the UDS_HORZ bit of its style is cleared and set again, leaving the
    // other bits as CreateParams made them; without a handle, CreateParams picks up orientation_
    // when the window is created.
    LONG_PTR s = GetWindowLongPtrA(handle_, GWL_STYLE) & ~static_cast<LONG_PTR>(UDS_HORZ);
    SetWindowLongPtrA(handle_, GWL_STYLE, s | (v == udHorizontal ? UDS_HORZ : 0));
  }
  Invalidate();
}

void TCustomUpDown::SetAssociate(TWinControl *v) {
  // Ignores the current associate and the control itself. The old associate is unhooked and
  // released from free notification before the new one is stored, so each up-down has at most one
  // hooked window.
  if (v == associate_) return;
  if (v == this) return;
  UnhookAssociate();
  if (associate_) associate_->RemoveFreeNotification(this);
  associate_ = v;
  if (!v) return;
  // Free notification makes Notification clear associate_ when this control is freed. Then the
  // up-down moves beside it, writes the position into its text, and hooks its window if that
  // window already exists.
  v->FreeNotification(this);
  PlaceBesideAssociate();
  WriteAssociate();
  HookAssociate();
}

void TCustomUpDown::Notification(TComponent *AComponent, TOperation Operation) {
  TWinControl::Notification(AComponent, Operation);
  // Drops the hook and the pointer as the associate is freed, so no later step writes into it.
  if (Operation == opRemove && AComponent == associate_) {
    UnhookAssociate();
    associate_ = nullptr;
  }
}

void TCustomUpDown::PlaceBesideAssociate() {
  // Moves only when both controls share a parent, because the coordinates are the associate's;
  // placing_ stops re-entry while SetBounds runs. Example: an associate at Left 10 and Width 100
  // with udRight puts the up-down at x 110, with the associate's Top and Height.
  if (!associate_ || placing_ || associate_->Parent() != Parent()) return;
  placing_ = true;
  int x = AlignButton == udRight ? associate_->Left + associate_->Width : associate_->Left - Width;
  SetBounds(x, associate_->Top, Width, associate_->Height);
  placing_ = false;
}

void TCustomUpDown::BoundsChanged() {
  TWinControl::BoundsChanged();
  // Repaints after every resize, because the two arrow halves are computed from the client size.
  Invalidate();
}

// The keys of the associate come here first: with ArrowKeys, the arrows of
// the control's direction step it and go no further.
LRESULT TCustomUpDown::AssociateProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  auto it = Hooks().find(h);
  // A window missing from the map only gets the default procedure.
  if (it == Hooks().end()) return DefWindowProcA(h, msg, wp, lp);
  TCustomUpDown *self = it->second.upDown;
  WNDPROC old = it->second.old;
  // A released record (null upDown) never steps. Otherwise key-downs are taken only when the
  // control is enabled and ArrowKeys is on.
  if (self && msg == WM_KEYDOWN && self->ArrowKeys && self->Enabled) {
    bool vert = self->orientation_ == udVertical;
    if (wp == (vert ? VK_UP : VK_RIGHT)) {
      self->Step(true);
      return 0;
    }
    if (wp == (vert ? VK_DOWN : VK_LEFT)) {
      self->Step(false);
      return 0;
    }
  }
  // On the window's last message the record is erased and the owner's hooked_ cleared; old was
  // copied out beforehand, so the forward below still has the procedure.
  if (msg == WM_NCDESTROY) {
    if (self) self->hooked_ = nullptr;
    Hooks().erase(h);
  }
  return CallWindowProcA(old, h, msg, wp, lp);
}

void TCustomUpDown::HookAssociate() {
  // Needs an associate with a created window and no hook yet; otherwise the hook is tried again
  // from WM_CREATE and from PaintWindow.
  if (!associate_ || hooked_ || !associate_->HandleAllocated()) return;
  HWND h = associate_->Handle;
  auto it = Hooks().find(h);
  if (it != Hooks().end()) {
    // Still hooked from before: take the hook over when it is free.
    if (it->second.upDown) return;
    it->second.upDown = this;
    hooked_ = h;
    return;
  }
  // Replaces the window's procedure; the one SetWindowLongPtrA returns is kept in the record, both
  // for forwarding and for putting it back.
  auto old = reinterpret_cast<WNDPROC>(
      SetWindowLongPtrA(h, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&TCustomUpDown::AssociateProc)));
  Hooks()[h] = Hook{this, old};
  hooked_ = h;
}

void TCustomUpDown::UnhookAssociate() {
  if (!hooked_) return;
  auto it = Hooks().find(hooked_);
  if (it != Hooks().end()) {
    // The old procedure is put back only while this hook is still the window's current procedure;
    // putting it back under another replacement would cut that replacement out of the chain.
    if (IsWindow(hooked_) &&
        GetWindowLongPtrA(hooked_, GWLP_WNDPROC) == reinterpret_cast<LONG_PTR>(&TCustomUpDown::AssociateProc)) {
      SetWindowLongPtrA(hooked_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(it->second.old));
      Hooks().erase(it);
    } else {
      // Another procedure sits in front: the hook stays and passes all on.
      it->second.upDown = nullptr;
    }
  }
  hooked_ = nullptr;
}

bool TCustomUpDown::CanChange(int NewValue, TUpDownDirection Direction) {
  bool allow = true;
  // OnChanging runs before OnChangingEx, and both see the same flag, so the second can overrule
  // the first; NewValue is handed over as a short.
  if (OnChanging) OnChanging(this, allow);
  if (OnChangingEx) OnChangingEx(this, allow, static_cast<short>(NewValue), Direction);
  return allow;
}

void TCustomUpDown::Click(TUDBtnType Button) {
  if (OnClick) OnClick(this, Button);
}

void TCustomUpDown::Step(bool up) {
  // Starts from the position read back from the associate, so typed text counts.
  int cur = GetPosition();
  // With Min above Max the buttons run the other way.
  int delta = (min_ <= max_) == up ? Increment : -Increment;
  // wanted is the unclamped target the handlers see. Example: range 0..10, position 10, Increment
  // 1, step up: wanted is 11, which becomes 10 without Wrap and 0 with it.
  int wanted = cur + delta;
  if (!CanChange(wanted, up ? updUp : updDown)) return;
  int lo = std::min(min_, max_), hi = std::max(min_, max_);
  int v = wanted;
  // Wrapping jumps to the opposite end instead of carrying the overshoot, so with range 0..10 and
  // Increment 3, a step up from 9 lands on 0.
  if (v > hi) v = Wrap ? lo : hi;
  if (v < lo) v = Wrap ? hi : lo;
  pos_ = v;
  WriteAssociate();
  if (handle_) {
    // The parent gets SB_THUMBPOSITION with the low 16 bits of the new position in the high word
    // of wParam, and this window's handle in lParam.
    if (HWND p = GetParent(handle_))
      SendMessageA(p, orientation_ == udVertical ? WM_VSCROLL : WM_HSCROLL,
                   MAKEWPARAM(SB_THUMBPOSITION, static_cast<WORD>(pos_)), reinterpret_cast<LPARAM>(handle_));
  }
  // OnClick fires last, after the text and the parent already have the new position.
  Click(up ? btNext : btPrev);
}

// Splits the long side at half its length. For a height of 25, h is 12: y below 12 is the first
// half, y 13 and above is the second, and y 12, the middle row of an odd length, is neither.
int TCustomUpDown::HalfAt(int x, int y) const {
  bool vert = orientation_ == udVertical;
  int e = vert ? height_ : width_, c = vert ? y : x;
  int h = e >> 1;
  if (c < h) return 1;
  if (c >= e - h) return 2;
  return 0;
}

void TCustomUpDown::PaintWindow(HDC DC) {
  HookAssociate();  // the associate's window may have come after this one
  RECT r = ClientRect();
  bool vert = orientation_ == udVertical;
  RECT first = r, second = r;
  if (vert) {
    // The same split as HalfAt: for a client bottom of 25, the first button ends at 12 and the
    // second starts at 13.
    first.bottom = r.bottom / 2;
    second.top = r.bottom - r.bottom / 2;
  } else {
    first.right = r.right / 2;
    second.left = r.right - r.right / 2;
  }
  bool enabled = Enabled;
  // A pressed half is drawn held only while the pointer stays over it, so dragging off changes the
  // look without ending the press.
  int held = overHalf_ ? pressedHalf_ : 0;
  // The first half steps up (vertical: arrow up; horizontal: the left one
  // steps down and points left).
  PaintArrowButton(DC, first, vert, false, enabled, held == 1);
  PaintArrowButton(DC, second, vert, true, enabled, held == 2);
}

void TCustomUpDown::Dispatch(void *Message) {
  auto &m = *static_cast<TMessage *>(Message);
  switch (m.Msg) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
      // A double click steps like a single press; a hit on the middle row, or on a disabled
      // control, goes on to the base class without stepping.
      int half = HalfAt(GET_X_LPARAM(m.LParam), GET_Y_LPARAM(m.LParam));
      if (half == 0 || !Enabled) break;
      pressedHalf_ = half;
      overHalf_ = true;
      // The capture keeps the move and button-up messages coming while the pointer is outside the
      // control.
      SetCapture(handle_);
      Invalidate();
      // Vertical: the upper half steps up. Horizontal: the right half does.
      Step(orientation_ == udVertical ? half == 1 : half == 2);
      // pressedHalf_ is checked again because the handlers Step runs can end the press, for
      // instance by taking the capture; the first repeat comes after 400 ms.
      if (pressedHalf_) SetTimer(handle_, kRepeatTimer, 400, nullptr);
      break;
    }
    case WM_MOUSEMOVE:
      if (pressedHalf_) {
        int x = GET_X_LPARAM(m.LParam), y = GET_Y_LPARAM(m.LParam);
        // Outside the client area, or over the other half, counts as off the pressed half; only a
        // change of that state repaints.
        bool over = x >= 0 && y >= 0 && x < width_ && y < height_ && HalfAt(x, y) == pressedHalf_;
        if (over != overHalf_) {
          overHalf_ = over;
          Invalidate();
        }
      }
      break;
    case WM_LBUTTONUP:
      if (pressedHalf_) {
        pressedHalf_ = 0;
        overHalf_ = false;
        KillTimer(handle_, kRepeatTimer);
        // The capture is released only if this window still holds it.
        if (GetCapture() == handle_) ReleaseCapture();
        Invalidate();
      }
      break;
    case WM_CAPTURECHANGED:
      // Losing the capture to another window ends the press like a button-up, so the timer stops
      // stepping.
      if (reinterpret_cast<HWND>(m.LParam) != handle_ && pressedHalf_) {
        pressedHalf_ = 0;
        overHalf_ = false;
        KillTimer(handle_, kRepeatTimer);
        Invalidate();
      }
      break;
    case WM_GETDLGCODE:
      // Claims the arrow keys so dialog navigation does not move the focus away on them; returns
      // without the base class.
      m.Result = DLGC_WANTARROWS;
      return;
    default:
      break;
  }
  TWinControl::Dispatch(Message);
}

void TCustomUpDown::DefaultHandler(void *Message) {
  auto &m = *static_cast<TMessage *>(Message);
  switch (m.Msg) {
    case WM_CREATE:
      // The base handler runs first, so the window exists before the associate's hook is tried.
      TWinControl::DefaultHandler(Message);
      HookAssociate();
      return;
    case WM_DESTROY:
      UnhookAssociate();
      break;
    case WM_TIMER:
      // Ticks of other timers go on to the base class; a tick after the press ended kills the
      // timer.
      if (m.WParam != kRepeatTimer) break;
      if (!pressedHalf_) {
        KillTimer(handle_, kRepeatTimer);
        return;
      }
      // Steps only while the pointer is over the pressed half, but keeps re-arming at 100 ms, so
      // stepping goes on when the pointer comes back.
      if (overHalf_) Step(orientation_ == udVertical ? pressedHalf_ == 1 : pressedHalf_ == 2);
      if (pressedHalf_) SetTimer(handle_, kRepeatTimer, 100, nullptr);
      return;
    case WM_KEYDOWN:
      // Uses the same key mapping as AssociateProc, for keys sent to the control itself.
      if (ArrowKeys) {
        bool vert = orientation_ == udVertical;
        if (m.WParam == (vert ? VK_UP : VK_RIGHT)) {
          Step(true);
          return;
        }
        if (m.WParam == (vert ? VK_DOWN : VK_LEFT)) {
          Step(false);
          return;
        }
      }
      break;
    case UDM_SETRANGE:
      // The 16-bit form packs max in the low word and min in the high word, each read as a signed
      // short; MAKELONG(100, 0) sets max 100 and min 0.
      max_ = static_cast<short>(LOWORD(m.LParam));
      min_ = static_cast<short>(HIWORD(m.LParam));
      pos_ = Clamp(pos_);
      return;
    case UDM_GETRANGE:
      // Each bound is cut to its low 16 bits for packing.
      m.Result = static_cast<LRESULT>(MAKELONG(static_cast<WORD>(max_), static_cast<WORD>(min_)));
      return;
    case UDM_SETRANGE32:
      min_ = static_cast<int>(m.WParam);
      max_ = static_cast<int>(m.LParam);
      pos_ = Clamp(pos_);
      return;
    case UDM_GETRANGE32:
      // Either pointer may be null, and then that bound is not written.
      if (m.WParam) *reinterpret_cast<int *>(m.WParam) = min_;
      if (m.LParam) *reinterpret_cast<int *>(m.LParam) = max_;
      return;
    case UDM_SETPOS:
    case UDM_SETPOS32: {
      // The reply is the stored previous position, without reading the associate; the new one is
      // clamped and written into the associate's text.
      int old = pos_;
      pos_ = Clamp(m.Msg == UDM_SETPOS ? static_cast<short>(LOWORD(m.LParam)) : static_cast<int>(m.LParam));
      WriteAssociate();
      m.Result = old;
      return;
    }
    case UDM_GETPOS:
    case UDM_GETPOS32: {
      int v = pos_;
      // Without an associate the stored position counts as valid; with one, unparsable text
      // reports an error and leaves pos_ unchanged. UDM_GETPOS puts the error flag in the high
      // word, and UDM_GETPOS32 puts it through the optional BOOL pointer.
      bool ok = !associate_ || ReadAssociate(v);
      if (ok) pos_ = v;
      if (m.Msg == UDM_GETPOS) {
        m.Result = static_cast<LRESULT>(MAKELONG(static_cast<WORD>(pos_), ok ? 0 : 1));
      } else {
        if (m.LParam) *reinterpret_cast<BOOL *>(m.LParam) = ok ? FALSE : TRUE;
        m.Result = pos_;
      }
      return;
    }
    case UDM_SETBUDDY: {
      // Replies with the previous associate's window, then passes whatever FindControl yields for
      // wParam to SetAssociate, where null clears the associate.
      m.Result = associate_ && associate_->HandleAllocated() ? reinterpret_cast<LRESULT>(associate_->Handle()) : 0;
      SetAssociate(FindControl(reinterpret_cast<HWND>(m.WParam)));
      return;
    }
    case UDM_GETBUDDY:
      m.Result = associate_ && associate_->HandleAllocated() ? reinterpret_cast<LRESULT>(associate_->Handle()) : 0;
      return;
    default:
      break;
  }
  TWinControl::DefaultHandler(Message);
}
