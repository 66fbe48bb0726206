#include "platform/vcl/Forms.h"

#include <algorithm>
#include <exception>
#include <stdexcept>

namespace vcl_detail {
extern TCursor ScreenCursor;
}

namespace {

void ReportToApplication(TObject *Sender) { Application->HandleException(Sender); }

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
  Screen->forms_.push_back(this);
}

TCustomForm::~TCustomForm() {
  auto &forms = Screen->forms_;
  forms.erase(std::find(forms.begin(), forms.end(), this));
  if (Screen->activeForm_ == this) Screen->activeForm_ = nullptr;
  if (Application->mainForm_ == this) Application->mainForm_ = nullptr;
  delete Canvas;
}

void TCustomForm::DoCreate() {
  if (created_) return;
  created_ = true;
  if (OnCreate) OnCreate(this);
}

void TCustomForm::DoDestroy() {
  if (OnDestroy) {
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
  if (formStyle_ == fsMDIChild && main && main != this && main->formStyle_ == fsMDIForm)
    return main->Handle;
  if (main && main != this && main->HandleAllocated()) return main->Handle;
  return nullptr;
}

void TCustomForm::CreateParams(TCreateParams &Params) {
  TWinControl::CreateParams(Params);
  if (parent_) return;  // a form placed inside another control is a child window
  TCustomForm *main = Application->MainForm;
  if (formStyle_ == fsMDIChild && main && main != this && main->formStyle_ == fsMDIForm) {
    Params.Style = WS_CHILD | WS_CLIPSIBLINGS | WS_CLIPCHILDREN;
    if (!enabled_) Params.Style |= WS_DISABLED;
    return;
  }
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
  if (formStyle_ == fsMDIChild && windowState_ == wsMaximized) SetWindowState(wsMaximized);
}

void TCustomForm::SetBorderStyle(TFormBorderStyle v) {
  borderStyle_ = v;
  if (HandleAllocated() && !parent_) {
    TCreateParams p;
    CreateParams(p);
    SetWindowLongPtrA(handle_, GWL_STYLE, static_cast<LONG_PTR>(p.Style | (visible_ ? WS_VISIBLE : 0)));
    SetWindowLongPtrA(handle_, GWL_EXSTYLE, static_cast<LONG_PTR>(p.ExStyle));
  }
}

void TCustomForm::SetBorderIcons(TBorderIcons v) {
  borderIcons_ = v;
  SetBorderStyle(borderStyle_);
}

void TCustomForm::SetFormStyle(TFormStyle v) {
  if (v == formStyle_) return;
  formStyle_ = v;
  if (v == fsMDIChild) visible_ = true;  // MDI children show as they are made
  if (HandleAllocated() && !parent_) {
    if (v == fsStayOnTop || v == fsNormal)
      SetWindowPos(handle_, v == fsStayOnTop ? HWND_TOPMOST : HWND_NOTOPMOST, 0, 0, 0, 0,
                   SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  }
}

void TCustomForm::SetWindowState(TWindowState v) {
  if (v == wsMaximized) {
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
  if (wasMax && v == wsNormal && restore_.right > restore_.left) SetBoundsRect(restore_);
}

void TCustomForm::AlignControls(RECT &Rect) {
  TWinControl::AlignControls(Rect);
  mdiClient_ = Rect;
  if (formStyle_ != fsMDIForm) return;
  for (TCustomForm *f : Screen->forms_)
    if (f != this && f->formStyle_ == fsMDIChild && f->windowState_ == wsMaximized)
      f->SetBounds(Rect.left, Rect.top, Rect.right - Rect.left, Rect.bottom - Rect.top);
}

void TCustomForm::SetActiveControl(TWinControl *c) {
  if (c && !IsDescendant(c, this)) return;
  activeControl_ = c;
  if (c && c != this && Showing() && Active() && c->CanFocus()) c->SetFocus();
}

void TCustomForm::FocusChanged(TWinControl *Control) {
  if (Control != this) activeControl_ = Control;
  Screen->SetActiveForm(this);
}

void TCustomForm::ControlLeaving(TControl *Control) {
  if (activeControl_ && IsDescendant(activeControl_, Control)) activeControl_ = nullptr;
  auto *w = dynamic_cast<TWinControl *>(Control);
  if (w && w->HandleAllocated() && handle_) {
    HWND f = GetFocus();
    HWND h = w->Handle;
    if (f && (f == h || IsChild(h, f))) ::SetFocus(handle_);
  }
}

void TCustomForm::Notification(TComponent *AComponent, TOperation Operation) {
  TWinControl::Notification(AComponent, Operation);
  if (Operation == opRemove && static_cast<TComponent *>(activeControl_) == AComponent)
    activeControl_ = nullptr;
}

bool TCustomForm::Active() const { return Screen->activeForm_ == this; }

bool TCustomForm::Showing() const {
  if (parent_) return TWinControl::Showing();
  return visible_ && handle_ && IsWindowVisible(handle_);
}

void TCustomForm::FocusFirst() {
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
  if (!Showing()) return;
  Screen->SetActiveForm(this);
  FocusFirst();
}

void TCustomForm::PlaceAtFirstShow() {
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
    bool wasShowing = Showing();
    visible_ = true;
    HandleNeeded();
    if (!wasShowing) {
      PlaceAtFirstShow();
      DoShow();
      ShowWindow(handle_, SW_SHOW);
      Perform(CM_VISIBLECHANGED, 1, 0);
    }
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
    bool hadFocus = f && (f == handle_ || IsChild(handle_, f));
    ShowWindow(handle_, SW_HIDE);
    Perform(CM_VISIBLECHANGED, 0, 0);
    if (Active() || hadFocus) {
      // The focus goes to the most recent other form that can take it.
      TCustomForm *next = nullptr;
      for (auto it = Screen->forms_.rbegin(); it != Screen->forms_.rend(); ++it)
        if (*it != this && (*it)->Showing() && (*it)->HandleAllocated() &&
            IsWindowEnabled((*it)->Handle)) {
          next = *it;
          break;
        }
      if (next) {
        next->SetFocus();
      } else {
        Screen->SetActiveForm(nullptr);
        if (hadFocus) ::SetFocus(nullptr);
      }
    }
  }
}

void TCustomForm::Show() {
  Visible = true;
}

bool TCustomForm::CloseQuery() {
  if (formStyle_ == fsMDIForm)
    for (TCustomForm *f : std::vector<TCustomForm *>(Screen->forms_))
      if (f != this && f->formStyle_ == fsMDIChild && !f->CloseQuery()) return false;
  bool can = true;
  if (OnCloseQuery) OnCloseQuery(this, can);
  return can;
}

void TCustomForm::Close() {
  if (modal_) {
    modalResult_ = mrCancel;
    return;
  }
  if (!CloseQuery()) return;
  TCloseAction action = caHide;
  if (OnClose) OnClose(this, action);
  if (action == caNone) return;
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
  if (action == caFree) Release();
  return true;
}

TModalResult TCustomForm::ShowModal() {
  if (Showing() || modal_ || !enabled_ || parent_ || formStyle_ == fsMDIChild)
    throw std::logic_error("Cannot make a visible window modal");
  HandleNeeded();
  TCustomForm *before = Screen->activeForm_;
  // The other forms take no input while this one is up.
  std::vector<HWND> disabled;
  for (TCustomForm *f : Screen->forms_) {
    if (f == this || !f->HandleAllocated() || f->parent_) continue;
    HWND h = f->Handle;
    if ((GetWindowLongPtrA(h, GWL_STYLE) & WS_CHILD) || !IsWindowEnabled(h)) continue;
    EnableWindow(h, FALSE);
    disabled.push_back(h);
  }
  modal_ = true;
  modalResult_ = mrNone;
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
  if (releasing_) return;
  releasing_ = true;
  PostMessageA(Handle, CM_RELEASE, 0, 0);
}

void TCustomForm::DialogKey(TMessage &m) {
  WORD key = static_cast<WORD>(m.WParam);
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
}

TApplication::~TApplication() { delete Icon; }

bool TApplication::ProcessMessage(MSG &msg, bool wait) {
  if (wait) {
    BOOL r = GetMessageA(&msg, nullptr, 0, 0);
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
  try {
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
  if (mainForm_ && !mainForm_->Visible) mainForm_->Show();
  while (!terminated_) HandleMessage();
}

void TApplication::Terminate() { PostQuitMessage(0); }

void TApplication::HandleException(TObject *Sender) {
  std::exception_ptr e = std::current_exception();
  if (!e) return;
  try {
    std::rethrow_exception(e);
  } catch (const std::exception &ex) {
    if (OnException) OnException(Sender, ex);
    else ShowException(ex);
  } catch (...) {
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

RECT TScreen::WorkAreaRect() const { return RECT{0, 0, GetWidth(), GetHeight()}; }

void TScreen::SetActiveForm(TCustomForm *form) {
  if (form == activeForm_) return;
  TCustomForm *old = activeForm_;
  activeForm_ = form;
  if (old) old->Deactivate();
  if (form && activeForm_ == form) form->Activate();
}
