// Controls: the window message record, the library's own notices, TControl
// (bounds, alignment, visibility, colour and font, mouse events),
// TWinControl (a window created on demand, routed to the virtual WndProc,
// focus and keyboard), TCustomControl and TGraphicControl (painted through
// a Canvas).
//
// Every TWinControl window is of one registered class; the window procedure
// finds the object in the window's user data and calls its WndProc, which
// ends in Dispatch; what Dispatch leaves goes to DefaultHandler and so to
// DefWindowProcA. A control that wants a message first overrides WndProc and
// calls the base for the rest; message handlers override Dispatch.
#pragma once

#include <functional>
#include <vector>

#include "platform/user/OwnerDraw.h"
#include "platform/user/User32.h"
#include "platform/vcl/Classes.h"
#include "platform/vcl/Graphics.h"

struct TMessage {
  UINT Msg;
  WPARAM WParam;
  LPARAM LParam;
  LRESULT Result;
};

// The library's own notices, sent to controls with Perform.
constexpr UINT CM_BASE = 0xB000;
constexpr UINT CM_ACTIVATE = CM_BASE + 0;
constexpr UINT CM_DEACTIVATE = CM_BASE + 1;
constexpr UINT CM_DIALOGKEY = CM_BASE + 5;  // WParam: the virtual key; Result 1 when used
constexpr UINT CM_DIALOGCHAR = CM_BASE + 6;  // Alt+key: WParam the character; Result 1 when used
constexpr UINT CM_FOCUSCHANGED = CM_BASE + 7;  // LParam: the control that got the focus
constexpr UINT CM_PARENTFONTCHANGED = CM_BASE + 8;
constexpr UINT CM_PARENTCOLORCHANGED = CM_BASE + 9;
constexpr UINT CM_VISIBLECHANGED = CM_BASE + 11;
constexpr UINT CM_ENABLEDCHANGED = CM_BASE + 12;
constexpr UINT CM_COLORCHANGED = CM_BASE + 13;
constexpr UINT CM_FONTCHANGED = CM_BASE + 14;
constexpr UINT CM_CURSORCHANGED = CM_BASE + 15;
constexpr UINT CM_TEXTCHANGED = CM_BASE + 18;
constexpr UINT CM_MOUSEENTER = CM_BASE + 19;
constexpr UINT CM_MOUSELEAVE = CM_BASE + 20;
constexpr UINT CM_RELEASE = CM_BASE + 33;  // posted by TCustomForm::Release
constexpr UINT CM_TABSTOPCHANGED = CM_BASE + 40;
constexpr UINT CM_CHANGED = CM_BASE + 55;  // a control's value changed

// Notices a parent reflects back to the child control they concern: the
// child gets CN_BASE + the message (WM_COMMAND, WM_NOTIFY, WM_DRAWITEM,
// WM_CTLCOLOR...) with the same parameters.
constexpr UINT CN_BASE = 0xBC00;
constexpr UINT CN_COMMAND = CN_BASE + WM_COMMAND;
constexpr UINT CN_NOTIFY = CN_BASE + WM_NOTIFY;
constexpr UINT CN_DRAWITEM = CN_BASE + WM_DRAWITEM;
constexpr UINT CN_MEASUREITEM = CN_BASE + WM_MEASUREITEM;
constexpr UINT CN_CTLCOLORBTN = CN_BASE + WM_CTLCOLORBTN;
constexpr UINT CN_CTLCOLOREDIT = CN_BASE + WM_CTLCOLOREDIT;
constexpr UINT CN_CTLCOLORLISTBOX = CN_BASE + WM_CTLCOLORLISTBOX;
constexpr UINT CN_CTLCOLORSTATIC = CN_BASE + WM_CTLCOLORSTATIC;
constexpr UINT CN_CTLCOLORMSGBOX = CN_BASE + WM_CTLCOLORMSGBOX;
constexpr UINT CN_CTLCOLORDLG = CN_BASE + WM_CTLCOLORDLG;
constexpr UINT CN_CTLCOLORSCROLLBAR = CN_BASE + WM_CTLCOLORSCROLLBAR;
constexpr UINT CN_KEYDOWN = CN_BASE + WM_KEYDOWN;
constexpr UINT CN_CHAR = CN_BASE + WM_CHAR;

// WM_GETDLGCODE answers: the keys a control keeps instead of the form.
constexpr LRESULT DLGC_WANTARROWS = 0x0001;
constexpr LRESULT DLGC_WANTTAB = 0x0002;
constexpr LRESULT DLGC_WANTALLKEYS = 0x0004;
constexpr LRESULT DLGC_WANTCHARS = 0x0080;

enum TAlign { alNone, alTop, alBottom, alLeft, alRight, alClient };
// Horizontal placement of a control's text.
enum TAlignment { taLeftJustify, taRightJustify, taCenter };
// The state of a check box (and of an item of a check list box).
enum TCheckBoxState { cbUnchecked, cbChecked, cbGrayed };

// Sets of flags: a plain bit mask with the set operations the code uses.
template <class E>
class TFlagSet {
 public:
  constexpr TFlagSet() = default;
  constexpr TFlagSet(std::initializer_list<E> items) {
    for (E e : items) bits_ |= Bit(e);
  }
  constexpr bool Contains(E e) const { return (bits_ & Bit(e)) != 0; }
  TFlagSet &operator<<(E e) {
    bits_ |= Bit(e);
    return *this;
  }
  TFlagSet &operator>>(E e) {
    bits_ &= ~Bit(e);
    return *this;
  }
  constexpr bool Empty() const { return bits_ == 0; }
  constexpr bool operator==(const TFlagSet &o) const { return bits_ == o.bits_; }

 private:
  static constexpr unsigned Bit(E e) { return 1u << static_cast<unsigned>(e); }
  unsigned bits_ = 0;
};

enum TAnchorKind { akLeft, akTop, akRight, akBottom };
using TAnchors = TFlagSet<TAnchorKind>;

enum TShiftStateKind { ssShift, ssAlt, ssCtrl, ssLeft, ssRight, ssMiddle, ssDouble };
using TShiftState = TFlagSet<TShiftStateKind>;

enum TMouseButton { mbLeft, mbRight, mbMiddle };

enum TControlStyleKind {
  csAcceptsControls,  // may be the Parent of other controls at design time
  csCaptureMouse,     // a button press captures the mouse until release
  csClickEvents,      // a press and release inside fires Click
  csDoubleClicks,     // a double click fires DblClick (else it is a press)
  csOpaque,           // the control fills its whole rectangle
};
using TControlStyle = TFlagSet<TControlStyleKind>;

// Cursor numbers: 0 the class's cursor, negative the built-in shapes.
using TCursor = int;
constexpr TCursor crDefault = 0;
constexpr TCursor crNone = -1;
constexpr TCursor crArrow = -2;
constexpr TCursor crCross = -3;
constexpr TCursor crIBeam = -4;
constexpr TCursor crSizeNESW = -6;
constexpr TCursor crSizeNS = -7;
constexpr TCursor crSizeNWSE = -8;
constexpr TCursor crSizeWE = -9;
constexpr TCursor crUpArrow = -10;
constexpr TCursor crHSplit = -14;
constexpr TCursor crVSplit = -15;
constexpr TCursor crHourGlass = -11;
constexpr TCursor crNo = -18;
constexpr TCursor crAppStart = -19;
constexpr TCursor crHelp = -20;
constexpr TCursor crHandPoint = -21;
constexpr TCursor crSizeAll = -22;
// The shape of a cursor number (crDefault and unknown numbers: the arrow).
HCURSOR CursorHandle(TCursor cursor);

using TMouseEvent =
    std::function<void(TObject *Sender, TMouseButton Button, TShiftState Shift, int X, int Y)>;
using TMouseMoveEvent = std::function<void(TObject *Sender, TShiftState Shift, int X, int Y)>;
using TKeyEvent = std::function<void(TObject *Sender, WORD &Key, TShiftState Shift)>;
using TKeyPressEvent = std::function<void(TObject *Sender, char &Key)>;
// MousePos: the client point of the right click; Handled true shows no menu.
using TContextPopupEvent = std::function<void(TObject *Sender, POINT MousePos, bool &Handled)>;

// The shift state of the keyboard now, and of a mouse message's key flags.
TShiftState KeyboardShiftState();
TShiftState MouseShiftState(WPARAM keys);

class TWinControl;
class TCustomForm;
class TPopupMenu;  // the menus define it

class TControl : public TComponent {
  TWinControl *GetParentProp() const { return parent_; }
  int GetLeft() const { return left_; }
  int GetTop() const { return top_; }
  int GetWidth() const { return width_; }
  int GetHeight() const { return height_; }
  void SetLeftProp(int v) { SetBounds(v, top_, width_, height_); }
  void SetTopProp(int v) { SetBounds(left_, v, width_, height_); }
  void SetWidthProp(int v) { SetBounds(left_, top_, v, height_); }
  void SetHeightProp(int v) { SetBounds(left_, top_, width_, v); }
  int GetClientWidth() const { return ClientRect().right; }
  int GetClientHeight() const { return ClientRect().bottom; }
  void SetClientWidthProp(int v) { SetClientSize(v, GetClientHeight()); }
  void SetClientHeightProp(int v) { SetClientSize(GetClientWidth(), v); }
  TAlign GetAlign() const { return align_; }
  void SetAlign(TAlign v);
  TAnchors GetAnchors() const { return anchors_; }
  void SetAnchors(TAnchors v);
  bool GetVisible() const { return visible_; }
  void SetVisibleProp(bool v) { SetVisible(v); }
  bool GetEnabled() const { return enabled_; }
  void SetEnabledProp(bool v) { SetEnabled(v); }
  TColor GetColor() const { return color_; }
  void SetColor(TColor v);
  bool GetParentColor() const { return parentColor_; }
  void SetParentColor(bool v);
  TFont *GetFont() const { return font_; }
  void SetFont(TFont *v);
  bool GetParentFont() const { return parentFont_; }
  void SetParentFont(bool v);
  bool GetShowHint() const;
  void SetShowHint(bool v) {
    showHint_ = v;
    parentShowHint_ = false;
  }
  bool GetParentShowHint() const { return parentShowHint_; }
  void SetParentShowHint(bool v) { parentShowHint_ = v; }
  AnsiString GetCaption() const { return GetText(); }
  void SetCaption(AnsiString v) { SetText(v); }
  void SetParentProp(TWinControl *p) { SetParent(p); }

 public:
  explicit TControl(TComponent *AOwner);
  // Leaves its parent (and so the screen) first.
  ~TControl() override;

  TProperty<TControl, TWinControl *, &TControl::GetParentProp, &TControl::SetParentProp> Parent{this};
  TProperty<TControl, int, &TControl::GetLeft, &TControl::SetLeftProp> Left{this};
  TProperty<TControl, int, &TControl::GetTop, &TControl::SetTopProp> Top{this};
  TProperty<TControl, int, &TControl::GetWidth, &TControl::SetWidthProp> Width{this};
  TProperty<TControl, int, &TControl::GetHeight, &TControl::SetHeightProp> Height{this};
  TProperty<TControl, int, &TControl::GetClientWidth, &TControl::SetClientWidthProp> ClientWidth{this};
  TProperty<TControl, int, &TControl::GetClientHeight, &TControl::SetClientHeightProp> ClientHeight{
      this};
  TProperty<TControl, TAlign, &TControl::GetAlign, &TControl::SetAlign> Align{this};
  TProperty<TControl, TAnchors, &TControl::GetAnchors, &TControl::SetAnchors> Anchors{this};
  TProperty<TControl, bool, &TControl::GetVisible, &TControl::SetVisibleProp> Visible{this};
  TProperty<TControl, bool, &TControl::GetEnabled, &TControl::SetEnabledProp> Enabled{this};
  TProperty<TControl, TColor, &TControl::GetColor, &TControl::SetColor> Color{this};
  TProperty<TControl, bool, &TControl::GetParentColor, &TControl::SetParentColor> ParentColor{this};
  // Assigning a font copies it (the control keeps its own TFont).
  TProperty<TControl, TFont *, &TControl::GetFont, &TControl::SetFont> Font{this};
  TProperty<TControl, bool, &TControl::GetParentFont, &TControl::SetParentFont> ParentFont{this};
  TProperty<TControl, AnsiString, &TControl::GetCaption, &TControl::SetCaption> Caption{this};
  TProperty<TControl, AnsiString, &TControl::GetCaption, &TControl::SetCaption> Text{this};

  AnsiString Hint;
  // Whether the Hint shows; with ParentShowHint (set by default, cleared by
  // setting ShowHint) the parent's ShowHint counts.
  TProperty<TControl, bool, &TControl::GetShowHint, &TControl::SetShowHint> ShowHint{this};
  TProperty<TControl, bool, &TControl::GetParentShowHint, &TControl::SetParentShowHint> ParentShowHint{this};
  TPopupMenu *PopupMenu = nullptr;
  TCursor Cursor = crDefault;
  TControlStyle ControlStyle{csCaptureMouse, csClickEvents, csDoubleClicks};

  TNotifyEvent OnClick;
  TNotifyEvent OnDblClick;
  TNotifyEvent OnResize;
  TMouseEvent OnMouseDown;
  TMouseEvent OnMouseUp;
  TMouseMoveEvent OnMouseMove;
  // A right click, before the PopupMenu shows.
  TContextPopupEvent OnContextPopup;

  virtual void SetBounds(int ALeft, int ATop, int AWidth, int AHeight);
  virtual void SetParent(TWinControl *AParent);
  virtual void SetVisible(bool Value);
  virtual void SetEnabled(bool Value);
  virtual AnsiString GetText() const { return text_; }
  virtual void SetText(const AnsiString &Value);
  void SetClientSize(int AWidth, int AHeight);
  RECT BoundsRect() const { return RECT{left_, top_, left_ + width_, top_ + height_}; }
  void SetBoundsRect(const RECT &r) { SetBounds(r.left, r.top, r.right - r.left, r.bottom - r.top); }
  // {0, 0, ClientWidth, ClientHeight}.
  virtual RECT ClientRect() const { return RECT{0, 0, width_, height_}; }
  POINT ClientToScreen(POINT p) const;
  POINT ScreenToClient(POINT p) const;
  // Visible, with every parent visible (a form: shown).
  virtual bool Showing() const;

  void Show() { Visible = true; }
  void Hide() { Visible = false; }
  // Invalidate marks the control for painting; Update paints what is
  // marked now; Repaint and Refresh do both.
  virtual void Invalidate();
  void Update();
  void Repaint();
  void Refresh() { Repaint(); }
  void BringToFront();
  void SendToBack();

  // Hands a message straight to WndProc and returns its Result.
  LRESULT Perform(UINT Msg, WPARAM WParam, LPARAM LParam);
  virtual void WndProc(TMessage &Message);
  void Dispatch(void *Message) override;

  // The form the control sits on (the nearest TCustomForm parent), or null.
  TCustomForm *GetParentForm() const;

 protected:
  virtual void Click();
  virtual void DblClick();
  virtual void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y);
  virtual void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y);
  virtual void MouseMove(TShiftState Shift, int X, int Y);
  virtual void Resize();
  // Called after Font changed (by assignment or through the parent).
  virtual void FontChanged();
  // The parent's colour / font changed; a control that follows it takes it.
  void ParentColorChanged();
  void ParentFontChanged();
  // Bounds set by the alignment of the parent; they do not change the
  // anchoring origin kept from the last explicit SetBounds.
  void SetLayoutBounds(int ALeft, int ATop, int AWidth, int AHeight);
  virtual void BoundsChanged();

  TWinControl *parent_ = nullptr;
  int left_ = 0, top_ = 0, width_ = 0, height_ = 0;
  bool visible_ = true;
  bool enabled_ = true;

 private:
  friend class TWinControl;
  void MouseButton(TMessage &m, TMouseButton b, bool down, bool dbl);

  TAlign align_ = alNone;
  TAnchors anchors_{akLeft, akTop};
  TColor color_ = clWindow;
  bool parentColor_ = false;
  TFont *font_ = nullptr;
  bool parentFont_ = true;
  AnsiString text_;
  bool showHint_ = false;
  bool parentShowHint_ = true;
  // Bounds as last set explicitly and the parent's client size then: what
  // anchoring measures against.
  RECT explicit_{0, 0, 0, 0};
  SIZE anchorOrigin_{0, 0};
  bool inLayout_ = false;
  bool inParentFont_ = false;
  bool pressed_ = false;
};

// Window creation parameters, filled by CreateParams.
struct TCreateParams {
  AnsiString Caption;
  DWORD Style = 0;
  DWORD ExStyle = 0;
  int X = 0, Y = 0, Width = 0, Height = 0;
  HWND WndParent = nullptr;
};

class TWinControl : public TControl {
  HWND GetHandle() const;
  int GetControlCount() const { return static_cast<int>(controls_.size()); }
  TControl *GetControl(int index) const;
  int GetTabOrder() const;
  void SetTabOrderProp(int v) { SetTabOrder(v); }
  bool GetTabStop() const { return tabStop_; }
  void SetTabStop(bool v);

 public:
  explicit TWinControl(TComponent *AOwner);
  // Frees the child controls and destroys the window.
  ~TWinControl() override;

  // The window, created on first use (with the parent's window first).
  TReadProperty<TWinControl, HWND, &TWinControl::GetHandle> Handle{this};
  TReadProperty<TWinControl, int, &TWinControl::GetControlCount> ControlCount{this};
  TIndexedReadProperty<TWinControl, TControl *, &TWinControl::GetControl> Controls{this};
  // Position in the parent's tab order, from 0.
  TProperty<TWinControl, int, &TWinControl::GetTabOrder, &TWinControl::SetTabOrderProp> TabOrder{this};
  TProperty<TWinControl, bool, &TWinControl::GetTabStop, &TWinControl::SetTabStop> TabStop{this};

  // The brush of the control's Color: what it answers for a reflected
  // WM_CTLCOLOR* notice (CN_CTLCOLOR*).
  TBrush *const Brush;

  TNotifyEvent OnEnter;
  TNotifyEvent OnExit;
  TKeyEvent OnKeyDown;
  TKeyEvent OnKeyUp;
  TKeyPressEvent OnKeyPress;

  bool HandleAllocated() const { return handle_ != nullptr; }
  void HandleNeeded() { (void)GetHandle(); }
  // The window exists, is visible and enabled, and so are its parents.
  virtual bool CanFocus() const;
  bool Focused() const;
  virtual void SetFocus();
  // The next (or previous) control after CurControl in the tab order of
  // this control's descendants that can take the focus, wrapping around;
  // null when there is none.
  TWinControl *FindNextControl(TWinControl *CurControl, bool GoForward, bool CheckTabStop) const;
  void SelectNext(TWinControl *CurControl, bool GoForward, bool CheckTabStop);
  // Sends the message to each child control until one sets Result.
  void Broadcast(TMessage &Message);
  // The visible enabled graphic child at a client point, or null.
  TControl *ControlAtPos(POINT Pos, bool AllowDisabled = false) const;
  // Lays the children out again: aligned ones by Align, the rest by Anchors.
  void Realign();
  // While held (calls nest), what the graphic children mark for painting is
  // gathered and marked at the last release as one rectangle around it: a
  // refill of many labels marks the window once, not once a label.
  void HoldChildInvalidation() { ++invalidHold_; }
  void ReleaseChildInvalidation();

  void SetVisible(bool Value) override;
  void SetEnabled(bool Value) override;
  AnsiString GetText() const override;
  void SetText(const AnsiString &Value) override;
  void Invalidate() override;
  bool Showing() const override;

  void WndProc(TMessage &Message) override;
  void Dispatch(void *Message) override;
  void DefaultHandler(void *Message) override;

 protected:
  virtual void CreateParams(TCreateParams &Params);
  // Creates the window from CreateParams; overrides may do more after it.
  virtual void CreateWnd();
  virtual void DestroyWnd();
  void CreateHandle();
  void DestroyHandle();
  virtual void DoEnter();
  virtual void DoExit();
  // False when the key was used (set to 0 by a handler).
  virtual bool DoKeyDown(WORD &Key, TShiftState Shift);
  virtual bool DoKeyUp(WORD &Key, TShiftState Shift);
  virtual bool DoKeyPress(char &Key);
  // Paints the window's background and itself (TCustomControl: Paint), then
  // the graphic children.
  virtual void PaintWindow(HDC DC);
  void PaintControls(HDC DC);
  virtual void AlignControls(RECT &Rect);
  void BoundsChanged() override;
  void FontChanged() override;
  // Where the window's bounds changed outside SetBounds (WM_SIZE, WM_MOVE).
  void UpdateBounds();
  void SetTabOrder(int Value);
  void InsertControl(TControl *AControl);
  void RemoveControl(TControl *AControl);
  // The owner window of a top-level window (forms set it).
  virtual HWND ParentWindow() const { return nullptr; }
  void UpdateShowing();

  HWND handle_ = nullptr;

 private:
  friend class TControl;
  friend LRESULT VclWindowProc(HWND, UINT, WPARAM, LPARAM);
  void CollectTabList(std::vector<TWinControl *> &list) const;
  void WMPaint(TMessage &m);
  void PaintWindowAroundControls(HDC DC);
  void KeyMessage(TMessage &m);
  bool MouseToGraphicChild(TMessage &m);
  // Marks part of the client area for painting for a graphic child, or
  // gathers it while the children's invalidation is held.
  void InvalidateForChild(const RECT &r, bool erase);

  std::vector<TControl *> controls_;     // in Z order, bottom first
  std::vector<TWinControl *> tabList_;   // in tab order
  bool tabStop_ = false;
  int pendingTabOrder_ = -1;  // TabOrder set before the control had a parent
  bool creating_ = false;
  bool inRealign_ = false;
  TControl *mouseControl_ = nullptr;     // the graphic child that got the press
  TControl *hoverControl_ = nullptr;     // the graphic child under the mouse
  int invalidHold_ = 0;
  RECT heldInvalid_{0, 0, 0, 0};  // around what the children marked while held
  bool heldErase_ = false;
  // Tells graphic children the mouse came (CM_MOUSEENTER) or went
  // (CM_MOUSELEAVE), from the window's moves and its leave notice.
  void FollowGraphicHover(const TMessage &Message);
};

// The canvas of a control: while the control paints, the paint DC is set as
// Handle; used elsewhere it takes a DC of the control's window (for a
// graphic control: of its parent, moved and clipped to the control).
class TControlCanvas : public TCanvas {
 public:
  explicit TControlCanvas(TControl *control) : control_(control) {}
  ~TControlCanvas() override { FreeHandle(); }
  // Lets go of a DC the canvas took for itself.
  void FreeHandle();

 protected:
  void CreateHandle() override;

 private:
  TControl *control_;
  HWND dcWindow_ = nullptr;
  HDC ownDc_ = nullptr;
};

// A windowed control that paints itself on its Canvas in Paint.
class TCustomControl : public TWinControl {
 public:
  explicit TCustomControl(TComponent *AOwner);
  ~TCustomControl() override;
  TControlCanvas *const Canvas;

 protected:
  virtual void Paint() {}
  void PaintWindow(HDC DC) override;
};

// A control without a window: its parent paints it (Paint on Canvas, with
// the parent's DC moved to the control's origin) and hands it the mouse
// messages that fall on it.
class TGraphicControl : public TControl {
 public:
  explicit TGraphicControl(TComponent *AOwner);
  ~TGraphicControl() override;
  TControlCanvas *const Canvas;
  void Dispatch(void *Message) override;

 protected:
  virtual void Paint() {}
};

// The hook through which the window procedure reports an exception thrown
// by a message handler (Forms installs the application's handler; without
// one the exception is dropped after a line on stderr).
extern void (*ControlsExceptionHandler)(TObject *Sender);

// The hook through which a right-button release on a control shows the
// nearest PopupMenu of the control or its parents at a screen point (the
// menus install it; without it nothing pops up).
extern void (*ControlsPopupHandler)(TControl *Control, TPopupMenu *Menu, POINT ScreenPos);
// The hook through which a key pressed in a control runs the menu item with
// that shortcut (the menus install it); true when an item ran and the key is
// used up.
extern bool (*ControlsShortCutHandler)(TWinControl *Control, WORD Key, TShiftState Shift);

// The object of a window of the library's class, or null.
TWinControl *FindControl(HWND Handle);
