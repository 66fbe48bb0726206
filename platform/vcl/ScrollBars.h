// Scroll bars: the scroll messages and records, the geometry and painting
// of a bar (arrows at both ends, the track, the thumb), the tracking of a
// bar that a list or edit control paints inside its own client area and
// the routing of that control's mouse to its bars, and TScrollBar, the
// scroll bar control.
//
// A bar inside a control sends WM_VSCROLL / WM_HSCROLL (lParam 0) to that
// control's window, as the bars of a window do; the scroll bar control
// moves by the request itself (OnScroll may change the new position) and
// then sends the same message to its parent with lParam its own window.
#pragma once

#include <functional>
#include <utility>

#include "platform/user/ScrollInfo.h"
#include "platform/vcl/Controls.h"

// Scroll requests: the low word of WM_HSCROLL / WM_VSCROLL wParam.
constexpr WORD SB_LINEUP = 0;
constexpr WORD SB_LINELEFT = 0;
constexpr WORD SB_LINEDOWN = 1;
constexpr WORD SB_LINERIGHT = 1;
constexpr WORD SB_PAGEUP = 2;
constexpr WORD SB_PAGELEFT = 2;
constexpr WORD SB_PAGEDOWN = 3;
constexpr WORD SB_PAGERIGHT = 3;
constexpr WORD SB_THUMBPOSITION = 4;
constexpr WORD SB_THUMBTRACK = 5;
constexpr WORD SB_TOP = 6;
constexpr WORD SB_LEFT = 6;
constexpr WORD SB_BOTTOM = 7;
constexpr WORD SB_RIGHT = 7;
constexpr WORD SB_ENDSCROLL = 8;

// Scroll bar control styles and messages.
constexpr DWORD SBS_HORZ = 0x0000;
constexpr DWORD SBS_VERT = 0x0001;
constexpr UINT SBM_SETPOS = 0x00E0;          // wParam pos, lParam redraw; the old position
constexpr UINT SBM_GETPOS = 0x00E1;
constexpr UINT SBM_SETRANGE = 0x00E2;        // wParam min, lParam max
constexpr UINT SBM_GETRANGE = 0x00E3;        // wParam LPINT min, lParam LPINT max
constexpr UINT SBM_SETRANGEREDRAW = 0x00E6;

// The values of a bar. With a page the thumb is as long as the page is of
// the range and the position stops at max - page + 1.
struct ScrollBarValues {
  bool vertical = true;
  int min = 0;
  int max = 100;
  int page = 0;
  int pos = 0;
  int MaxPos() const;
  int Clamp(int p) const;
};

// A control's own bar as its window keeps it (GetScrollInfo /
// SetScrollInfo of SB_VERT or SB_HORZ). The control hands over the values it
// works out; a change of its range or page hands over all of them, a change
// of its position alone only the position (in the scale the window's bar
// has then), so that a range or page set from outside stays until the
// control's own range or page changes. The bar shows and tracks what the
// window holds.
class WindowBarValues {
 public:
  // Hands `own` over to the window's bar and returns the values it shows
  // (`own` when there is no window or it lacks the bar's style).
  ScrollBarValues Sync(HWND window, const ScrollBarValues &own);
  // A position of the shown bar in the control's own scale (the two differ
  // only after an outside change of range or page).
  int OwnPos(int shownPos) const;

 private:
  int ShownPos(int ownPos) const;
  HWND window_ = nullptr;
  ScrollBarValues own_, shown_;
};

enum class ScrollPart { None, LineUp, PageUp, Thumb, PageDown, LineDown };

// Where the parts of a bar lie in its rectangle. Arrows are square (as long
// as the bar is thick) and shrink when the bar is too short for both; the
// thumb is missing when the range is empty or the track too short for it.
struct ScrollBarLayout {
  RECT lineUp{}, lineDown{}, track{}, thumb{};
  bool hasThumb = false;
  bool vertical = true;
  ScrollPart HitTest(POINT p) const;
};
ScrollBarLayout LayOutScrollBar(const ScrollBarValues &v, RECT bounds);
// The position whose thumb starts at `thumbStart` pixels along the track.
int ScrollPosFromThumb(const ScrollBarValues &v, const ScrollBarLayout &l, int thumbStart);
// The classic look: raised arrow buttons, a light track, a raised thumb;
// the pressed part sunk; disabled arrows greyed.
void PaintScrollBar(HDC dc, const ScrollBarValues &v, RECT bounds, bool enabled,
                    ScrollPart pressed);

// An arrow button of a bar (also the button of a combo box): raised, or
// sunk when pressed, with a triangle pointing up / left, or down / right
// towards the end; greyed when disabled.
void PaintArrowButton(HDC dc, RECT r, bool vertical, bool towardsEnd, bool enabled, bool pressed);

// The mouse on a bar: a press on an arrow or the track sends one request,
// a press on the thumb starts dragging it (SB_THUMBTRACK on each move,
// SB_THUMBPOSITION at the release); the release of any press ends with
// SB_ENDSCROLL.
class ScrollBarTracker {
 public:
  ScrollBarValues values;
  RECT bounds{};
  // Where the requests go: the code and, for the thumb, the position.
  std::function<void(WORD code, int pos)> OnRequest;
  // False when the point is not on the bar. With a window, a press held on
  // an arrow or the track repeats its request on a timer of that window
  // (first after 400 ms, then every 50 ms) while the pointer stays on that
  // part; the window hands its WM_TIMER messages to Timer.
  bool Press(POINT p, HWND repeatWindow = nullptr);
  // True while a press of the bar goes on (the move or release was the
  // bar's).
  bool Move(POINT p);
  bool Release(POINT p);
  // A WM_TIMER of the repeating press: true when it was the tracker's.
  bool Timer(WPARAM id);
  bool Tracking() const { return pressed_ != ScrollPart::None; }
  ScrollPart Pressed() const { return pressed_; }
  int TrackPos() const { return trackPos_; }
  // Forgets a press (the capture went elsewhere).
  void Cancel();

  static constexpr UINT_PTR kRepeatTimer = 0x5CB1;

 private:
  void Send(WORD code, int pos) const {
    if (OnRequest) OnRequest(code, pos);
  }
  void SendPart(ScrollPart part) const;
  void StopRepeat();
  ScrollPart pressed_ = ScrollPart::None;
  int grab_ = 0;  // pointer offset into the thumb along the bar
  int trackPos_ = 0;
  POINT last_{};
  HWND repeatWindow_ = nullptr;
};

// The mouse on the bars a control paints inside its client area (one bar,
// or a vertical and a horizontal one): the control hands its button, move,
// capture and timer messages over, and each call is true when the message
// was the bars'. `layOut` is the control's own placing of the bars, made
// before a pressed bar follows or lets go of the pointer and before a timer.
class ScrollBarMouse {
 public:
  ScrollBarMouse(TWinControl &control, std::function<void()> layOut, ScrollBarTracker &first,
                 ScrollBarTracker *second = nullptr)
      : control_(control), layOut_(std::move(layOut)), bars_{&first, second} {}

  // A button press on a bar the control has just laid out: the bar is
  // pressed, the control takes the capture and repaints.
  bool Press(POINT p);
  // The pressed bar follows the pointer.
  bool Move(POINT p);
  // The press ends: the control gives the capture back and repaints.
  bool Release(POINT p);
  // The capture went elsewhere: the press is forgotten and the bars
  // repaint.
  bool CaptureLost();
  // A WM_TIMER of a bar's repeating press.
  bool Timer(WPARAM id);
  bool Tracking() const;

 private:
  HWND Window() const;
  TWinControl &control_;
  std::function<void()> layOut_;
  ScrollBarTracker *bars_[2];
};

enum TScrollBarKind { sbHorizontal, sbVertical };
enum TScrollCode {
  scLineUp,
  scLineDown,
  scPageUp,
  scPageDown,
  scPosition,
  scTrack,
  scTop,
  scBottom,
  scEndScroll
};
using TScrollEvent =
    std::function<void(TObject *Sender, TScrollCode ScrollCode, int &ScrollPos)>;

class TScrollBar : public TWinControl {
  TScrollBarKind GetKind() const { return kind_; }
  void SetKind(TScrollBarKind v);
  int GetMin() const { return values_.min; }
  void SetMin(int v) { SetParams(values_.pos, v, values_.max); }
  int GetMax() const { return values_.max; }
  void SetMax(int v) { SetParams(values_.pos, values_.min, v); }
  int GetPosition() const { return values_.pos; }
  void SetPosition(int v) { SetParams(v, values_.min, values_.max); }
  int GetPageSize() const { return values_.page; }
  void SetPageSize(int v);

 public:
  explicit TScrollBar(TComponent *AOwner);

  TProperty<TScrollBar, TScrollBarKind, &TScrollBar::GetKind, &TScrollBar::SetKind> Kind{this};
  TProperty<TScrollBar, int, &TScrollBar::GetMin, &TScrollBar::SetMin> Min{this};
  TProperty<TScrollBar, int, &TScrollBar::GetMax, &TScrollBar::SetMax> Max{this};
  TProperty<TScrollBar, int, &TScrollBar::GetPosition, &TScrollBar::SetPosition> Position{this};
  TProperty<TScrollBar, int, &TScrollBar::GetPageSize, &TScrollBar::SetPageSize> PageSize{this};
  int SmallChange = 1;
  int LargeChange = 1;

  TNotifyEvent OnChange;
  TScrollEvent OnScroll;

  // Sets the three at once (the position clamped to the range); OnChange
  // when the position changed.
  void SetParams(int APosition, int AMin, int AMax);

  void Dispatch(void *Message) override;
  void DefaultHandler(void *Message) override;

 protected:
  void CreateParams(TCreateParams &Params) override;
  void PaintWindow(HDC DC) override;
  virtual void Change();
  virtual void Scroll(TScrollCode ScrollCode, int &ScrollPos);
  // Moves by a request (as from the mouse or the keyboard): OnScroll, the
  // new position, then the request to the parent window.
  void DoScroll(WORD code, int trackPos);

 private:
  TScrollBarKind kind_ = sbHorizontal;
  ScrollBarValues values_;
  ScrollBarTracker tracker_;
};
