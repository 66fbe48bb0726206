// The up-down control: two arrow buttons that step an integer Position
// between Min and Max, shown in the text of an associated control.
//
// A press on a half steps at once and, while the button stays down on that
// half, again on a timer of the window (first after 400 ms, then every
// 100 ms; the window's WM_TIMER drives it). Each step asks first: OnChanging
// and OnChangingEx may refuse it; an accepted step sets the position
// (clamped, or wrapped with Wrap), writes it into the associate, sends
// WM_VSCROLL / WM_HSCROLL (SB_THUMBPOSITION) to the parent window and fires
// OnClick. With ArrowKeys the Up and Down keys (Left and Right for a
// horizontal one) step it while the associate or the control has the focus.
// The position is read back from the associate's text, as the Windows
// control does for its buddy, so a number typed there is where the next
// step starts.
#pragma once

#include <functional>

#include "platform/vcl/Controls.h"

// Up-down messages.
constexpr UINT UDM_SETRANGE = WM_USER + 101;    // lParam MAKELONG(max, min)
constexpr UINT UDM_GETRANGE = WM_USER + 102;    // MAKELONG(max, min)
constexpr UINT UDM_SETPOS = WM_USER + 103;      // lParam the position; the old one
constexpr UINT UDM_GETPOS = WM_USER + 104;      // low word the position, high word 1 on error
constexpr UINT UDM_SETBUDDY = WM_USER + 105;    // wParam the window; the old one
constexpr UINT UDM_GETBUDDY = WM_USER + 106;
constexpr UINT UDM_SETRANGE32 = WM_USER + 111;  // wParam min, lParam max
constexpr UINT UDM_GETRANGE32 = WM_USER + 112;  // wParam LPINT min, lParam LPINT max
constexpr UINT UDM_SETPOS32 = WM_USER + 113;    // lParam the position; the old one
constexpr UINT UDM_GETPOS32 = WM_USER + 114;    // lParam LPBOOL error (may be null)

constexpr DWORD UDS_WRAP = 0x0001;
constexpr DWORD UDS_SETBUDDYINT = 0x0002;
constexpr DWORD UDS_ALIGNRIGHT = 0x0004;
constexpr DWORD UDS_ALIGNLEFT = 0x0008;
constexpr DWORD UDS_ARROWKEYS = 0x0020;
constexpr DWORD UDS_HORZ = 0x0040;
constexpr DWORD UDS_NOTHOUSANDS = 0x0080;

enum TUDOrientation { udHorizontal, udVertical };
enum TUDAlignButton { udLeft, udRight };
enum TUDBtnType { btNext, btPrev };
// updUp for the up (right) button, updDown for the down (left) one.
enum TUpDownDirection { updNone, updUp, updDown };

using TUDClickEvent = std::function<void(TObject *Sender, TUDBtnType Button)>;
using TUDChangingEvent = std::function<void(TObject *Sender, bool &AllowChange)>;
using TUDChangingEventEx =
    std::function<void(TObject *Sender, bool &AllowChange, short NewValue, TUpDownDirection Direction)>;

class TCustomUpDown : public TWinControl {
  TWinControl *GetAssociate() const { return associate_; }
  void SetAssociate(TWinControl *v);
  int GetMin() const { return min_; }
  void SetMin(int v);
  int GetMax() const { return max_; }
  void SetMax(int v);
  int GetPosition() const;
  void SetPosition(int v);
  TUDOrientation GetOrientation() const { return orientation_; }
  void SetOrientation(TUDOrientation v);

 public:
  explicit TCustomUpDown(TComponent *AOwner);
  ~TCustomUpDown() override;

  // The control whose text shows the position; the up-down moves beside it
  // (right of it, or left with AlignButton udLeft) at its height.
  TProperty<TCustomUpDown, TWinControl *, &TCustomUpDown::GetAssociate, &TCustomUpDown::SetAssociate>
      Associate{this};
  TProperty<TCustomUpDown, int, &TCustomUpDown::GetMin, &TCustomUpDown::SetMin> Min{this};
  TProperty<TCustomUpDown, int, &TCustomUpDown::GetMax, &TCustomUpDown::SetMax> Max{this};
  TProperty<TCustomUpDown, int, &TCustomUpDown::GetPosition, &TCustomUpDown::SetPosition> Position{this};
  TProperty<TCustomUpDown, TUDOrientation, &TCustomUpDown::GetOrientation, &TCustomUpDown::SetOrientation>
      Orientation{this};
  int Increment = 1;
  // Past an end the position goes round to the other end.
  bool Wrap = false;
  // The associate's text groups thousands with ",".
  bool Thousands = true;
  bool ArrowKeys = true;
  TUDAlignButton AlignButton = udRight;

  TUDClickEvent OnClick;
  TUDChangingEvent OnChanging;
  TUDChangingEventEx OnChangingEx;

  void Dispatch(void *Message) override;
  void DefaultHandler(void *Message) override;

  // One step up (forward) or down, as a press of that button makes it.
  void Step(bool up);

  static constexpr UINT_PTR kRepeatTimer = 0x5CB2;

 protected:
  void CreateParams(TCreateParams &Params) override;
  void PaintWindow(HDC DC) override;
  void Notification(TComponent *AComponent, TOperation Operation) override;
  void BoundsChanged() override;
  virtual bool CanChange(int NewValue, TUpDownDirection Direction);
  virtual void Click(TUDBtnType Button);

  // 1 the first half (up, or left when horizontal), 2 the second, 0 neither.
  int HalfAt(int x, int y) const;
  int pressedHalf_ = 0;  // the half held down by the mouse
  // Takes the arrow keys of the associate's window (once it exists).
  void HookAssociate();

 private:
  int Clamp(int v) const;
  void WriteAssociate();
  bool ReadAssociate(int &value) const;
  void PlaceBesideAssociate();
  void UnhookAssociate();
  static LRESULT AssociateProc(HWND h, UINT msg, WPARAM wp, LPARAM lp);

  TWinControl *associate_ = nullptr;
  HWND hooked_ = nullptr;
  int min_ = 0, max_ = 100, pos_ = 0;
  TUDOrientation orientation_ = udVertical;
  bool overHalf_ = false;  // the pointer is on the pressed half
  bool placing_ = false;
};

class TUpDown : public TCustomUpDown {
 public:
  explicit TUpDown(TComponent *AOwner) : TCustomUpDown(AOwner) {}
};
