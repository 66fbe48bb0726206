/*
 * Implements forms, the application's message loop and hints, and the screen's list of forms. Each
 * form adds itself to Screen's list when made and removes itself when destroyed. Screen records
 * the active form and fires Deactivate on the old form and Activate on the new one. ProcessMessage
 * takes each message, passes it to the hint tracking, then to OnMessage, then dispatches it, and
 * sends any exception to HandleException. ShowModal runs its own loop on ProcessMessage, with the
 * other top-level forms disabled, until ModalResult is set and CloseModal allows the close, or
 * until a WM_QUIT is counted.
 */
#include "platform/vcl/Forms.h"

#include <algorithm>
#include <exception>
#include <stdexcept>

#include "platform/gdi/DeviceContext.h"
#include "platform/kernel/Gbk.h"
#include "platform/gdi/Draw.h"
#include "platform/gdi/Rects.h"
#include "platform/gdi/Text.h"
#include "platform/vcl/EditWindowClass.h"

namespace vcl_detail {
// Defined outside this file; TScreen::SetCursor keeps it equal to the screen's cursor.
extern TCursor ScreenCursor;
}

namespace {

// Installed as ControlsExceptionHandler by TApplication's constructor; HandleException reports
// whatever exception is being handled when this runs.
void ReportToApplication(TObject *Sender) { Application->HandleException(Sender); }

// True when ancestor is c itself or lies on its Parent chain; a null c gives false. A button in a
// panel on form F walks button, panel, F and answers true.
bool IsDescendant(const TControl *c, const TControl *ancestor) {
  for (; c; c = c->Parent)
    if (c == ancestor) return true;
  return false;
}

}  // namespace

// Made at start-up and never freed: they live as long as the process.
TApplication *Application = new TApplication(nullptr);
TScreen *Screen = new TScreen(nullptr);

// ------------------------------------------------------------- TCustomForm

TCustomForm::TCustomForm(TComponent *AOwner)
    : TWinControl(AOwner), Canvas(new TControlCanvas(this)) {
  visible_ = false;
  Color = clBtnFace;
  // Kept in creation order: SetVisible scans it backwards to pick the next form to focus, and the
  // destructor removes this entry.
  Screen->forms_.push_back(this);
}

TCustomForm::~TCustomForm() {
  auto &forms = Screen->forms_;
  // The constructor added this entry, so find locates it before the erase.
  forms.erase(std::find(forms.begin(), forms.end(), this));
  // Clears pointers that would otherwise point at a freed form, so ActiveForm and MainForm read
  // null afterwards.
  if (Screen->activeForm_ == this) Screen->activeForm_ = nullptr;
  if (Application->mainForm_ == this) Application->mainForm_ = nullptr;
  delete Canvas;
}

void TCustomForm::DoCreate() {
  // DoCreate is called both from derived constructors and from SetVisible(true); the flag makes
  // OnCreate fire at most once.
  if (created_) return;
  created_ = true;
  if (OnCreate) OnCreate(this);
}

void TCustomForm::DoDestroy() {
  if (OnDestroy) {
    // The handler is taken out and the member cleared before the call, so a second DoDestroy,
    // including one made from inside the handler, fires nothing.
    TNotifyEvent handler = std::move(OnDestroy);
    OnDestroy = nullptr;
    handler(this);
  }
}

void TCustomForm::DoShow() {
  if (OnShow) OnShow(this);
}

void TCustomForm::DoHide() {
  if (OnHide) OnHide(this);
}

void TCustomForm::Activate() {
  if (OnActivate) OnActivate(this);
}

void TCustomForm::Deactivate() {
  if (OnDeactivate) OnDeactivate(this);
}

void TCustomForm::Paint() {
  if (OnPaint) OnPaint(this);
}

void TCustomForm::PaintWindow(HDC DC) {
  // The canvas draws on the paint DC only while Paint runs; its handle is cleared on both the
  // normal and the exception path, so it never keeps a DC it does not own.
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

HWND TCustomForm::ParentWindow() const {
  TCustomForm *main = Application->MainForm;
  // An MDI child of an MDI main form gets the main form's window as its parent; any other form
  // gets it as owner once it exists. The main form itself gets null.
  if (formStyle_ == fsMDIChild && main && main != this && main->formStyle_ == fsMDIForm)
    return main->Handle;
  if (main && main != this && main->HandleAllocated()) return main->Handle;
  return nullptr;
}

void TCustomForm::CreateParams(TCreateParams &Params) {
  TWinControl::CreateParams(Params);
  // A form placed inside another control keeps the base class's child-window parameters.
  if (parent_) return;  // a form placed inside another control is a child window
  TCustomForm *main = Application->MainForm;
  // Only when the main form is fsMDIForm; otherwise an fsMDIChild form falls through and is made
  // as a top-level window.
  if (formStyle_ == fsMDIChild && main && main != this && main->formStyle_ == fsMDIForm) {
    Params.Style = WS_CHILD | WS_CLIPSIBLINGS | WS_CLIPCHILDREN;
    if (!enabled_) Params.Style |= WS_DISABLED;
    return;
  }
  // The style is assigned, not ORed, so the base's styles are replaced for top-level forms.
  Params.Style = WS_CLIPCHILDREN;
  Params.ExStyle = 0;
  bool caption = true;
  switch (borderStyle_) {
    case bsNone:
      Params.Style |= WS_POPUP;
      caption = false;
      break;
    case bsSingle: Params.Style |= WS_CAPTION | WS_BORDER; break;
    case bsSizeable: Params.Style |= WS_CAPTION | WS_THICKFRAME; break;
    case bsDialog:
      Params.Style |= WS_POPUP | WS_CAPTION;
      Params.ExStyle |= WS_EX_DLGMODALFRAME;
      break;
    case bsToolWindow:
      Params.Style |= WS_CAPTION;
      Params.ExStyle |= WS_EX_TOOLWINDOW;
      break;
    case bsSizeToolWin:
      Params.Style |= WS_CAPTION | WS_THICKFRAME;
      Params.ExStyle |= WS_EX_TOOLWINDOW;
      break;
  }
  // With the default icons, bsDialog gets WS_SYSMENU but no minimise or maximise box, because only
  // bsSingle and bsSizeable take them; bsNone gets no system menu at all.
  if (caption && borderIcons_.Contains(biSystemMenu)) {
    Params.Style |= WS_SYSMENU;
    if (borderStyle_ == bsSingle || borderStyle_ == bsSizeable) {
      if (borderIcons_.Contains(biMinimize)) Params.Style |= WS_MINIMIZEBOX;
      if (borderIcons_.Contains(biMaximize)) Params.Style |= WS_MAXIMIZEBOX;
    }
  }
  if (formStyle_ == fsStayOnTop) Params.ExStyle |= WS_EX_TOPMOST;
  if (!enabled_) Params.Style |= WS_DISABLED;
}

void TCustomForm::CreateWnd() {
  TWinControl::CreateWnd();
  // The state is already wsMaximized, so restore_ keeps its value while the new window is sized to
  // the maximised bounds.
  if (formStyle_ == fsMDIChild && windowState_ == wsMaximized) SetWindowState(wsMaximized);
}

void TCustomForm::SetBorderStyle(TFormBorderStyle v) {
  borderStyle_ = v;
  // Without a top-level window the new style applies when the window is made. WS_VISIBLE is added
  // back because replacing GWL_STYLE would otherwise hide a shown form.
  if (HandleAllocated() && !parent_) {
    TCreateParams p;
    CreateParams(p);
    SetWindowLongPtrA(handle_, GWL_STYLE, static_cast<LONG_PTR>(p.Style | (visible_ ? WS_VISIBLE : 0)));
    SetWindowLongPtrA(handle_, GWL_EXSTYLE, static_cast<LONG_PTR>(p.ExStyle));
  }
}

void TCustomForm::SetBorderIcons(TBorderIcons v) {
  borderIcons_ = v;
  // Re-applies the unchanged border style so the window's styles pick up the new icons.
  SetBorderStyle(borderStyle_);
}

void TCustomForm::SetFormStyle(TFormStyle v) {
  if (v == formStyle_) return;
  formStyle_ = v;
  if (v == fsMDIChild) visible_ = true;  // MDI children show as they are made
  if (HandleAllocated() && !parent_) {
    // Only the topmost setting reaches an existing window; a change to fsMDIChild or fsMDIForm
    // leaves its styles as they are.
    if (v == fsStayOnTop || v == fsNormal)
      SetWindowPos(handle_, v == fsStayOnTop ? HWND_TOPMOST : HWND_NOTOPMOST, 0, 0, 0, 0,
                   SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  }
}

void TCustomForm::SetWindowState(TWindowState v) {
  if (v == wsMaximized) {
    // restore_ is taken only on the first maximise, so maximising twice keeps the original bounds.
    if (windowState_ != wsMaximized) restore_ = BoundsRect();
    windowState_ = v;
    RECT r = Screen->WorkAreaRect();
    TCustomForm *main = Application->MainForm;
    if (formStyle_ == fsMDIChild && main && main != this) r = main->mdiClient_;
    SetBounds(r.left, r.top, r.right - r.left, r.bottom - r.top);
    return;
  }
  bool wasMax = windowState_ == wsMaximized;
  windowState_ = v;
  // An empty restore_ (the form was never maximised) is not applied; a change to wsMinimized only
  // records the state.
  if (wasMax && v == wsNormal && restore_.right > restore_.left) SetBoundsRect(restore_);
}

void TCustomForm::AlignControls(RECT &Rect) {
  TWinControl::AlignControls(Rect);
  // Recorded for every form; an MDI form also resizes its maximised MDI children to this
  // rectangle, so they follow it as it changes.
  mdiClient_ = Rect;
  if (formStyle_ != fsMDIForm) return;
  for (TCustomForm *f : Screen->forms_)
    if (f != this && f->formStyle_ == fsMDIChild && f->windowState_ == wsMaximized)
      f->SetBounds(Rect.left, Rect.top, Rect.right - Rect.left, Rect.bottom - Rect.top);
}

void TCustomForm::SetActiveControl(TWinControl *c) {
  // A control outside this form is ignored; null clears the active control.
  if (c && !IsDescendant(c, this)) return;
  activeControl_ = c;
  // The focus moves now only when the form is shown and active; otherwise FocusFirst gives it to
  // this control when the form shows.
  if (c && c != this && Showing() && Active() && c->CanFocus()) c->SetFocus();
}

void TCustomForm::FocusChanged(TWinControl *Control) {
  // The form itself is never recorded as the active control. The broadcast passes the newly
  // focused control in LParam.
  if (Control != this) activeControl_ = Control;
  Screen->SetActiveForm(this);
  TMessage m{CM_FOCUSCHANGED, 0, reinterpret_cast<LPARAM>(Control), 0};
  Broadcast(m);
}

void TCustomForm::ControlLeaving(TControl *Control) {
  // When the leaving control is or contains the active control, the form forgets that control.
  if (activeControl_ && IsDescendant(activeControl_, Control)) activeControl_ = nullptr;
  auto *w = dynamic_cast<TWinControl *>(Control);
  if (w && w->HandleAllocated() && handle_) {
    HWND f = GetFocus();
    HWND h = w->Handle;
    // If the focus is in the leaving window or inside it, it moves to the form's own window.
    if (f && (f == h || IsChild(h, f))) ::SetFocus(handle_);
  }
}

void TCustomForm::Notification(TComponent *AComponent, TOperation Operation) {
  TWinControl::Notification(AComponent, Operation);
  // Clears the pointer when the active control is freed.
  if (Operation == opRemove && static_cast<TComponent *>(activeControl_) == AComponent)
    activeControl_ = nullptr;
}

bool TCustomForm::Active() const { return Screen->activeForm_ == this; }

bool TCustomForm::Showing() const {
  if (parent_) return TWinControl::Showing();
  // A top-level form needs its own flag, a window and the system's visibility together.
  return visible_ && handle_ && IsWindowVisible(handle_);
}

void TCustomForm::FocusFirst() {
  // Order: the remembered active control if it can take the focus, then the first control
  // FindNextControl gives from none, then the form's own window.
  if (activeControl_ && activeControl_->CanFocus()) {
    ::SetFocus(activeControl_->Handle);
    return;
  }
  if (TWinControl *c = FindNextControl(nullptr, true, true)) {
    ::SetFocus(c->Handle);
    return;
  }
  ::SetFocus(handle_);
}

void TCustomForm::SetFocus() {
  // A form that is not showing neither takes the focus nor becomes active.
  if (!Showing()) return;
  Screen->SetActiveForm(this);
  FocusFirst();
}

void TCustomForm::PlaceAtFirstShow() {
  // Done once per form, so later shows keep wherever the form was moved.
  if (placed_) return;
  placed_ = true;
  if (windowState_ == wsMaximized) {
    SetWindowState(wsMaximized);
    return;
  }
  RECT area = Screen->WorkAreaRect();
  const TCustomForm *over = nullptr;
  if (Position == poMainFormCenter) over = Application->MainForm;
  if (Position == poOwnerFormCenter) over = dynamic_cast<TCustomForm *>(static_cast<TComponent *>(Owner));
  if (over == this) over = nullptr;
  if (over) area = over->BoundsRect();
  // Example: poScreenCenter with a 400x300 form on a 1920x1080 screen gives left (1920-400)/2 =
  // 760 and top (1080-300)/2 = 390. poOwnerFormCenter with an owner that is not a form leaves the
  // bounds unchanged.
  if (Position == poScreenCenter || Position == poDesktopCenter || over)
    SetBounds(area.left + (area.right - area.left - width_) / 2,
              area.top + (area.bottom - area.top - height_) / 2, width_, height_);
}

void TCustomForm::SetVisible(bool Value) {
  if (parent_) {
    TWinControl::SetVisible(Value);
    return;
  }
  if (Value) {
    DoCreate();
    // Read before visible_ is set, so the first-show steps (placing, OnShow, showing the window)
    // run only on the change from not showing.
    bool wasShowing = Showing();
    visible_ = true;
    HandleNeeded();
    if (!wasShowing) {
      PlaceAtFirstShow();
      DoShow();
      ShowWindow(handle_, SW_SHOW);
      Perform(CM_VISIBLECHANGED, 1, 0);
    }
    // Brought to the top on every Show, except an MDI child that was already showing.
    if (formStyle_ != fsMDIChild || !wasShowing)
      SetWindowPos(handle_, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    Screen->SetActiveForm(this);
    FocusFirst();
    return;
  }
  if (!visible_) return;
  visible_ = false;
  DoHide();
  if (handle_) {
    HWND f = GetFocus();
    // Taken before the window hides, while the focus is still in it.
    bool hadFocus = f && (f == handle_ || IsChild(handle_, f));
    ShowWindow(handle_, SW_HIDE);
    Perform(CM_VISIBLECHANGED, 0, 0);
    if (Active() || hadFocus) {
      // The focus goes to the most recent other top-level form that can take
      // it; a form set inside another is part of that one, not a candidate.
      TCustomForm *next = nullptr;
      // Scanning from the end picks the most recently created form that qualifies.
      for (auto it = Screen->forms_.rbegin(); it != Screen->forms_.rend(); ++it)
        if (*it != this && !(*it)->parent_ && (*it)->Showing() && (*it)->HandleAllocated() &&
            IsWindowEnabled((*it)->Handle)) {
          next = *it;
          break;
        }
      if (next) {
        next->SetFocus();
      } else {
        Screen->SetActiveForm(nullptr);
        // With no other form, the focus is cleared only when this form held it.
        if (hadFocus) ::SetFocus(nullptr);
      }
    }
  }
}

void TCustomForm::Show() {
  // The Visible property's setter runs SetVisible.
  Visible = true;
}

bool TCustomForm::CloseQuery() {
  // An MDI form asks each MDI child first, over a copy of the list, so a handler that makes or
  // frees forms does not disturb the iteration; any refusal stops the close.
  if (formStyle_ == fsMDIForm)
    for (TCustomForm *f : std::vector<TCustomForm *>(Screen->forms_))
      if (f != this && f->formStyle_ == fsMDIChild && !f->CloseQuery()) return false;
  bool can = true;
  if (OnCloseQuery) OnCloseQuery(this, can);
  return can;
}

void TCustomForm::Close() {
  // A modal form only records the result; the ShowModal loop then runs CloseModal, which asks
  // OnCloseQuery and OnClose.
  if (modal_) {
    modalResult_ = mrCancel;
    return;
  }
  if (!CloseQuery()) return;
  TCloseAction action = caHide;
  if (OnClose) OnClose(this, action);
  if (action == caNone) return;
  // Any action other than caNone ends the application when this is the main form; the form is
  // neither hidden nor freed here.
  if (this == Application->mainForm_) {
    Application->Terminate();
    return;
  }
  switch (action) {
    case caHide: Hide(); break;
    case caMinimize: WindowState = wsMinimized; break;
    case caFree: Release(); break;
    default: break;
  }
}

// Run by the modal loop once ModalResult is set. A refusal resets ModalResult to mrNone, so the
// loop waits for a new result; caHide and caMinimize both end it, and ShowModal hides the form.
bool TCustomForm::CloseModal() {
  if (!CloseQuery()) {
    modalResult_ = mrNone;
    return false;
  }
  TCloseAction action = caHide;
  if (OnClose) OnClose(this, action);
  if (action == caNone) {
    modalResult_ = mrNone;
    return false;
  }
  // The form is deleted later, when its posted CM_RELEASE is handled.
  if (action == caFree) Release();
  return true;
}

TModalResult TCustomForm::ShowModal() {
  if (Showing() || modal_ || !enabled_ || parent_ || formStyle_ == fsMDIChild)
    throw std::logic_error("Cannot make a visible window modal");
  HandleNeeded();
  TCustomForm *before = Screen->activeForm_;
  // A press that opened the dialog ends here: its release goes to the
  // dialog, so the window that held the mouse must not keep it.
  if (HWND held = GetCapture()) {
    SendMessageA(held, WM_CANCELMODE, 0, 0);
    if (GetCapture() == held) ReleaseCapture();
  }
  // The other forms take no input while this one is up.
  std::vector<HWND> disabled;
  // Only top-level windows that are enabled now are disabled and remembered, so forms that were
  // already disabled stay so afterwards.
  for (TCustomForm *f : Screen->forms_) {
    if (f == this || !f->HandleAllocated() || f->parent_) continue;
    HWND h = f->Handle;
    if ((GetWindowLongPtrA(h, GWL_STYLE) & WS_CHILD) || !IsWindowEnabled(h)) continue;
    EnableWindow(h, FALSE);
    disabled.push_back(h);
  }
  modal_ = true;
  modalResult_ = mrNone;
  // A WM_QUIT taken by the loop below raises the count and sets terminated_, so the modal loop
  // ends with mrCancel unless a result was already set, and Run's loop stops too.
  unsigned quits = Application->quitCount_;
  auto finish = [&] {
    for (HWND h : disabled)
      if (IsWindow(h)) EnableWindow(h, TRUE);
    modal_ = false;
    Hide();
  };
  try {
    Show();
    for (;;) {
      MSG msg;
      Application->ProcessMessage(msg, true);
      if (Application->quitCount_ != quits) {
        if (modalResult_ == mrNone) modalResult_ = mrCancel;
        break;
      }
      if (modalResult_ != mrNone && CloseModal()) break;
    }
  } catch (...) {
    finish();
    throw;
  }
  // Taken before finish, so an OnHide handler cannot change the returned result.
  TModalResult result = modalResult_;
  finish();
  // The form that was active before gets the focus back.
  for (TCustomForm *f : Screen->forms_)
    if (f == before && f->Showing()) {
      f->SetFocus();
      break;
    }
  return result;
}

void TCustomForm::Release() {
  // At most one CM_RELEASE per form; Dispatch deletes the form when it arrives, after the messages
  // already queued.
  if (releasing_) return;
  releasing_ = true;
  PostMessageA(Handle, CM_RELEASE, 0, 0);
}

void TCustomForm::DialogKey(TMessage &m) {
  WORD key = static_cast<WORD>(m.WParam);
  // Tab without Ctrl moves the focus, backwards when Shift is down. It starts from the focused
  // control when that lies in this form, else from the active control; Result 1 marks the key as
  // handled.
  if (key == VK_TAB && GetKeyState(VK_CONTROL) >= 0) {
    TWinControl *from = activeControl_;
    HWND f = GetFocus();
    if (TWinControl *fc = FindControl(f); fc && IsDescendant(fc, this) && fc != this) from = fc;
    SelectNext(from, GetKeyState(VK_SHIFT) >= 0, true);
    m.Result = 1;
    return;
  }
  // Enter and Escape go to the control that claims them (the default and
  // cancel buttons answer CM_DIALOGKEY).
  TWinControl::Dispatch(&m);
}

void TCustomForm::Dispatch(void *Message) {
  auto &m = *static_cast<TMessage *>(Message);
  switch (m.Msg) {
    case WM_CLOSE:
      Close();
      return;
    case CM_RELEASE:
      // Nothing of this object may be touched after the delete, hence the immediate return.
      delete this;
      return;
    case CM_DIALOGKEY:
      DialogKey(m);
      return;
    default:
      break;
  }
  TWinControl::Dispatch(Message);
}

// ------------------------------------------------------------ TApplication

TApplication::TApplication(TComponent *AOwner) : TComponent(AOwner), Icon(new TIcon) {
  ControlsExceptionHandler = ReportToApplication;
  // Forms and controls may make plain edit windows by class name.
  RegisterEditWindowClass();
}

TApplication::~TApplication() {
  // Cleared first so hiding a hint raised through OnHint calls no handler while the application is
  // destroyed.
  OnHint = nullptr;
  CancelHint();
  delete hintWindow_;
  delete Icon;
}

THintWindow *TApplication::GetHintWindow() const {
  // Made on first use without an owner; the destructor frees it.
  if (!hintWindow_) hintWindow_ = new THintWindow(nullptr);
  return hintWindow_;
}

void TApplication::Notification(TComponent *AComponent, TOperation Operation) {
  TComponent::Notification(AComponent, Operation);
  // The control under the mouse was freed: the hint is dropped with it.
  if (Operation == opRemove && static_cast<TComponent *>(hintControl_) == AComponent) {
    hintControl_ = nullptr;
    CancelHint();
  }
}

void TApplication::CancelHint() {
  if (hintTimer_) {
    KillTimer(nullptr, hintTimer_);
    hintTimer_ = 0;
  }
  if (hintShown_) HideShownHint();
  hintShown_ = false;
  SetHintControl(nullptr);
}

void TApplication::HideShownHint() {
  // A hint given to OnHint is withdrawn by raising an empty Hint; otherwise the hint window is
  // hidden.
  if (hintRaised_) {
    hintRaised_ = false;
    RaiseHint("");
  } else if (hintWindow_) {
    hintWindow_->ReleaseHint();
  }
}

void TApplication::RaiseHint(const AnsiString &text) {
  Hint = text;
  if (OnHint) OnHint(this);
}

void TApplication::SetHintControl(TControl *control) {
  if (control == hintControl_) return;
  // The free notification keeps hintControl_ valid: Notification clears it when the control is
  // freed.
  if (hintControl_) hintControl_->RemoveFreeNotification(this);
  hintControl_ = control;
  if (control) control->FreeNotification(this);
}

namespace {

// The window a control lies in: its own, or its nearest windowed parent's.
HWND WindowOfControl(TControl *control) {
  // The first windowed control on the chain decides; if it has no window yet the answer is null,
  // without looking further up.
  for (TControl *c = control; c != nullptr; c = c->Parent)
    if (auto *w = dynamic_cast<TWinControl *>(c)) return w->HandleAllocated() ? static_cast<HWND>(w->Handle) : nullptr;
  return nullptr;
}

}  // namespace

void TApplication::HintMessage(const MSG &msg) {
  // Only a mouse move goes on to choose a control; presses and key-downs cancel, and other
  // messages leave the hint alone.
  switch (msg.message) {
    case WM_MOUSEMOVE: break;
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDBLCLK:
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
      if (hintControl_ || hintShown_) CancelHint();
      return;
    case WM_MOUSELEAVE:
      // Only the window the hint's control lies in: the leave of the window
      // the pointer came from may arrive after its move onto the control.
      if (hintControl_ != nullptr && msg.hwnd != WindowOfControl(hintControl_)) return;
      if (hintControl_ || hintShown_) CancelHint();
      return;
    default: return;
  }
  // The control under the mouse: a graphic child of the window, or the
  // window itself; a control without a hint shows its parent's.
  TControl *c = FindControl(msg.hwnd);
  // Moving over the hint window itself changes nothing.
  if (c && c == hintWindow_) return;
  // A graphic child under the mouse position, taken from lParam, is preferred to the window that
  // received the move.
  if (auto *w = dynamic_cast<TWinControl *>(c))
    if (TControl *g = w->ControlAtPos(POINT{GET_X_LPARAM(msg.lParam), GET_Y_LPARAM(msg.lParam)}))
      c = g;
  while (c && c->Hint.empty()) c = c->Parent;
  // Staying on the same control leaves the running timer or the shown hint as it is.
  if (c == hintControl_) return;
  CancelHint();
  // A hint with an empty short part, such as "|details", shows nothing.
  if (!c || GetShortHint(c->Hint).empty()) return;
  // The hint event takes every hint; the own window only those shown.
  if (!OnHint && (!ShowHint || !c->ShowHint)) return;
  SetHintControl(c);
  // At least 1 ms: a HintPause of 0 becomes 1.
  hintTimer_ = SetTimer(nullptr, 0, static_cast<UINT>(std::max(HintPause, 1)), HintTimerProc);
}

// Static so it can be a timer callback; it forwards to the global Application.
void TApplication::HintTimerProc(HWND, UINT, UINT_PTR, DWORD) { Application->HintTimerExpired(); }

// Two phases: the first expiry shows the hint, the next one, after HintHidePause, hides it. The
// timer is killed each time because it would fire again.
void TApplication::HintTimerExpired() {
  if (hintTimer_) KillTimer(nullptr, hintTimer_);
  hintTimer_ = 0;
  if (hintShown_) {  // shown long enough
    HideShownHint();
    hintShown_ = false;
    return;
  }
  // A control hidden meanwhile shows nothing but stays the hint control, so resting on it does not
  // restart the timer.
  if (!hintControl_ || !hintControl_->Showing()) return;
  if (OnHint) {
    hintShown_ = true;
    hintRaised_ = true;
    RaiseHint(GetLongHint(hintControl_->Hint));
    // hintShown_ is checked again because the OnHint handler may have cancelled the hint.
    if (HintHidePause > 0 && hintShown_)
      hintTimer_ = SetTimer(nullptr, 0, static_cast<UINT>(HintHidePause), HintTimerProc);
    return;
  }
  AnsiString text = GetShortHint(hintControl_->Hint);
  THintWindow *hw = HintWindow;
  hw->Color = HintColor;
  // Wrapped at half the screen's width: 960 on a 1920-wide screen.
  RECT r = hw->CalcHintRect(Screen->Width / 2, text);
  POINT p{};
  GetCursorPos(&p);
  p.y += GetSystemMetrics(SM_CYCURSOR) * 2 / 3;
  RECT area = Screen->WorkAreaRect();
  int w = r.right - r.left, h = r.bottom - r.top;
  // Kept inside the work area: with right edge 1920, width 200 and cursor x 1850, x becomes
  // min(1850, 1720) = 1720.
  p.x = std::max<LONG>(area.left, std::min<LONG>(p.x, area.right - w));
  p.y = std::max<LONG>(area.top, std::min<LONG>(p.y, area.bottom - h));
  hw->ActivateHint(RECT{p.x, p.y, p.x + w, p.y + h}, text);
  hintShown_ = true;
  // A HintHidePause of 0 or less keeps the hint until it is cancelled.
  if (HintHidePause > 0)
    hintTimer_ = SetTimer(nullptr, 0, static_cast<UINT>(HintHidePause), HintTimerProc);
}

bool TApplication::ProcessMessage(MSG &msg, bool wait) {
  if (wait) {
    BOOL r = GetMessageA(&msg, nullptr, 0, 0);
    // -1 is a GetMessageA error; 0 means WM_QUIT was taken.
    if (r == -1) return false;
    if (r == 0) {
      terminated_ = true;
      ++quitCount_;
      return false;
    }
  } else {
    if (!PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) return false;
    if (msg.message == WM_QUIT) {
      terminated_ = true;
      ++quitCount_;
      return false;
    }
  }
  // A handler's exception is reported and the message still counts as handled, so the loop goes
  // on.
  try {
    HintMessage(msg);
    bool handled = false;
    if (OnMessage) OnMessage(msg, handled);
    if (!handled) {
      TranslateMessage(&msg);
      DispatchMessageA(&msg);
    }
  } catch (...) {
    HandleException(this);
  }
  return true;
}

void TApplication::ProcessMessages() {
  MSG msg;
  while (ProcessMessage(msg, false)) {
  }
}

void TApplication::HandleMessage() {
  MSG msg;
  ProcessMessage(msg, true);
}

void TApplication::Run() {
  terminated_ = false;
  // terminated_ is reset so Run can start again; the loop ends when any loop takes the WM_QUIT.
  if (mainForm_ && !mainForm_->Visible) mainForm_->Show();
  while (!terminated_) HandleMessage();
}

// WM_QUIT arrives only after the messages already queued.
void TApplication::Terminate() { PostQuitMessage(0); }

void TApplication::HandleException(TObject *Sender) {
  std::exception_ptr e = std::current_exception();
  // Called outside a handler there is no current exception and nothing is reported.
  if (!e) return;
  try {
    std::rethrow_exception(e);
  } catch (const std::exception &ex) {
    if (OnException) OnException(Sender, ex);
    else ShowException(ex);
  } catch (...) {
    // Exceptions not derived from std::exception are reported with this fixed text.
    std::runtime_error ex("Unknown exception");
    if (OnException) OnException(Sender, ex);
    else ShowException(ex);
  }
}

void TApplication::ShowException(const std::exception &E) {
  MessageBox(E.what(), Title.c_str(), MB_OK | MB_ICONSTOP);
}

int TApplication::MessageBox(const char *Text, const char *Caption, int Flags) {
  HWND owner = nullptr;
  // The box is owned by the active form when it has a window.
  if (TCustomForm *f = Screen->ActiveForm; f && f->HandleAllocated()) owner = f->Handle;
  return MessageBoxA(owner, Text, Caption, static_cast<UINT>(Flags));
}

// ----------------------------------------------------------------- TScreen

TScreen::TScreen(TComponent *AOwner) : TComponent(AOwner) {}

void TScreen::SetCursor(TCursor v) {
  cursor_ = v;
  vcl_detail::ScreenCursor = v;
  ::SetCursor(CursorHandle(v == crDefault ? crArrow : v));
}

TCustomForm *TScreen::GetForm(int index) const {
  if (index < 0 || index >= static_cast<int>(forms_.size()))
    throw std::out_of_range("Form index out of bounds");
  return forms_[static_cast<size_t>(index)];
}

int TScreen::GetWidth() const { return GetSystemMetrics(SM_CXSCREEN); }

int TScreen::GetHeight() const { return GetSystemMetrics(SM_CYSCREEN); }

// Always the whole primary screen from the origin.
RECT TScreen::WorkAreaRect() const { return RECT{0, 0, GetWidth(), GetHeight()}; }

void TScreen::SetActiveForm(TCustomForm *form) {
  // Setting the same form again fires no events.
  if (form == activeForm_) return;
  TCustomForm *old = activeForm_;
  activeForm_ = form;
  if (old) old->Deactivate();
  // Rechecked because Deactivate's handler may have made another form active; the new form is then
  // not activated.
  if (form && activeForm_ == form) form->Activate();
}

// -------------------------------------------------------------- THintWindow

namespace {

// The first "|" of a hint, passing over the trail byte of a double-byte
// character (which may be 0x7C); npos when none.
size_t HintBar(const AnsiString &hint) {
  for (size_t i = 0; i < hint.size(); ++i) {
    const auto byte = static_cast<BYTE>(hint[i]);
    if (byte == '|') return i;
    // A lead byte skips its trail byte, so a trail byte equal to '|' is not taken as the bar; a
    // lead byte at the very end has no trail to skip.
    if (IsDBCSLeadByte(byte) && i + 1 < hint.size()) ++i;
  }
  return AnsiString::npos;
}

}  // namespace

AnsiString GetShortHint(const AnsiString &Hint) {
  const size_t bar = HintBar(Hint);
  // "Save|Saves the file" gives "Save" here and "Saves the file" from GetLongHint; a hint without
  // a bar gives the whole text from both.
  return bar == AnsiString::npos ? Hint : Hint.substr(0, bar);
}

AnsiString GetLongHint(const AnsiString &Hint) {
  const size_t bar = HintBar(Hint);
  return bar == AnsiString::npos ? Hint : Hint.substr(bar + 1);
}

THintWindow::THintWindow(TComponent *AOwner) : TCustomControl(AOwner) {
  visible_ = false;
  Color = clInfoBk;
  Font->Color = clInfoText;
}

void THintWindow::CreateParams(TCreateParams &Params) {
  TCustomControl::CreateParams(Params);
  Params.Style = WS_POPUP | WS_BORDER;
  // A topmost tool window without an owner stays above other windows and out of the taskbar.
  Params.ExStyle = WS_EX_TOPMOST | WS_EX_TOOLWINDOW;
  Params.WndParent = nullptr;
}

RECT THintWindow::CalcHintRect(int MaxWidth, const AnsiString &AHint) {
  // A memory DC measures the text with the window's font without the window existing; if it fails,
  // only the padding is returned.
  HDC dc = CreateCompatibleDC(nullptr);
  RECT r{0, 0, std::max(MaxWidth, 1), 0};
  if (dc) {
    HGDIOBJ old = SelectObject(dc, reinterpret_cast<HGDIOBJ>(Font->Handle()));
    // DT_CALCRECT with DT_WORDBREAK wraps at r.right and sets r.bottom to the text's height.
    DrawTextA(dc, AHint.c_str(), static_cast<int>(AHint.size()), &r,
              DT_CALCRECT | DT_LEFT | DT_WORDBREAK | DT_NOPREFIX);
    SelectObject(dc, old);
    DeleteDC(dc);
  }
  // The padding matches Paint's InflateRect(-3, -2): 3 pixels on each side, 2 above and below.
  r.right += 6;
  r.bottom += 4;
  return r;
}

void THintWindow::ActivateHint(RECT Rect, const AnsiString &AHint) {
  Caption = AHint;
  SetBounds(Rect.left, Rect.top, Rect.right - Rect.left, Rect.bottom - Rect.top);
  HandleNeeded();
  visible_ = true;
  // SWP_SHOWWINDOW with SWP_NOACTIVATE shows it without taking the activation.
  SetWindowPos(handle_, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_SHOWWINDOW);
  // Repainted so the new caption is drawn.
  Invalidate();
}

void THintWindow::ReleaseHint() {
  visible_ = false;
  if (handle_) ShowWindow(handle_, SW_HIDE);
}

void THintWindow::Paint() {
  RECT r = ClientRect();
  Canvas->Brush->Color = Color;
  Canvas->FillRect(r);
  Canvas->Pen->Color = clInfoText;
  // The outline is drawn with a clear brush so it does not refill the background; the solid brush
  // is restored afterwards.
  Canvas->Brush->Style = bsClear;
  Canvas->Rectangle(r);
  Canvas->Brush->Style = bsSolid;
  InflateRect(&r, -3, -2);
  HDC dc = Canvas->Handle;
  HGDIOBJ old = SelectObject(dc, reinterpret_cast<HGDIOBJ>(Font->Handle()));
  // Transparent so the text does not paint its own background over the fill.
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, ColorToRGB(Font->Color));
  AnsiString text = Caption;
  DrawTextA(dc, text.c_str(), static_cast<int>(text.size()), &r, DT_LEFT | DT_WORDBREAK | DT_NOPREFIX);
  SelectObject(dc, old);
}
