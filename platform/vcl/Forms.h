// Forms, the application and the screen.
//
// A form is a top-level window (an MDI child form: a child window of the
// main form). Each form builds its components in its constructor; a derived
// form calls DoCreate at the end of its constructor to fire OnCreate (a
// form that did not is given OnCreate before it first shows).
//
// Activation is the library's own: a form becomes the active form when it
// is shown or when the focus enters one of its controls; OnActivate and
// OnDeactivate fire on the change.
#pragma once

#include <functional>
#include <vector>

#include "platform/vcl/Controls.h"

enum TFormBorderStyle { bsNone, bsSingle, bsSizeable, bsDialog, bsToolWindow, bsSizeToolWin };
enum TBorderIcon { biSystemMenu, biMinimize, biMaximize, biHelp };
using TBorderIcons = TFlagSet<TBorderIcon>;
enum TPosition {
  poDesigned,
  poDefault,
  poDefaultPosOnly,
  poDefaultSizeOnly,
  poScreenCenter,
  poDesktopCenter,
  poMainFormCenter,
  poOwnerFormCenter
};
enum TFormStyle { fsNormal, fsMDIChild, fsMDIForm, fsStayOnTop };
enum TWindowState { wsNormal, wsMinimized, wsMaximized };
enum TCloseAction { caNone, caHide, caFree, caMinimize };

using TModalResult = int;
constexpr TModalResult mrNone = 0;
constexpr TModalResult mrOk = IDOK;
constexpr TModalResult mrCancel = IDCANCEL;
constexpr TModalResult mrAbort = IDABORT;
constexpr TModalResult mrRetry = IDRETRY;
constexpr TModalResult mrIgnore = IDIGNORE;
constexpr TModalResult mrYes = IDYES;
constexpr TModalResult mrNo = IDNO;
constexpr TModalResult mrAll = mrNo + 1;

using TCloseEvent = std::function<void(TObject *Sender, TCloseAction &Action)>;
using TCloseQueryEvent = std::function<void(TObject *Sender, bool &CanClose)>;

class TCustomForm : public TWinControl {
  TWinControl *GetActiveControl() const { return activeControl_; }
  void SetActiveControl(TWinControl *c);
  TFormBorderStyle GetBorderStyle() const { return borderStyle_; }
  void SetBorderStyle(TFormBorderStyle v);
  TBorderIcons GetBorderIcons() const { return borderIcons_; }
  void SetBorderIcons(TBorderIcons v);
  TFormStyle GetFormStyle() const { return formStyle_; }
  void SetFormStyle(TFormStyle v);
  TWindowState GetWindowState() const { return windowState_; }
  void SetWindowState(TWindowState v);
  TModalResult GetModalResult() const { return modalResult_; }
  void SetModalResult(TModalResult v) { modalResult_ = v; }

 public:
  explicit TCustomForm(TComponent *AOwner);
  ~TCustomForm() override;

  // The control that has (or gets, when the form shows) the focus.
  TProperty<TCustomForm, TWinControl *, &TCustomForm::GetActiveControl,
            &TCustomForm::SetActiveControl>
      ActiveControl{this};
  TProperty<TCustomForm, TFormBorderStyle, &TCustomForm::GetBorderStyle,
            &TCustomForm::SetBorderStyle>
      BorderStyle{this};
  TProperty<TCustomForm, TBorderIcons, &TCustomForm::GetBorderIcons, &TCustomForm::SetBorderIcons>
      BorderIcons{this};
  TProperty<TCustomForm, TFormStyle, &TCustomForm::GetFormStyle, &TCustomForm::SetFormStyle>
      FormStyle{this};
  TProperty<TCustomForm, TWindowState, &TCustomForm::GetWindowState, &TCustomForm::SetWindowState>
      WindowState{this};
  // Setting it non-zero while the form is modal ends ShowModal with it.
  TProperty<TCustomForm, TModalResult, &TCustomForm::GetModalResult, &TCustomForm::SetModalResult>
      ModalResult{this};
  // Where the form goes when it first shows.
  TPosition Position = poDesigned;
  // The form's key events see the keys of its controls first.
  bool KeyPreview = false;
  TControlCanvas *const Canvas;

  TNotifyEvent OnCreate;
  TNotifyEvent OnDestroy;
  TNotifyEvent OnShow;
  TNotifyEvent OnHide;
  TNotifyEvent OnPaint;
  TNotifyEvent OnActivate;
  TNotifyEvent OnDeactivate;
  TCloseEvent OnClose;
  TCloseQueryEvent OnCloseQuery;

  // Makes the form visible and active.
  void Show();
  // Shows the form and runs a message loop until ModalResult is set (by a
  // handler or by Close) and the close is allowed; the other forms are
  // disabled meanwhile. Returns ModalResult.
  TModalResult ShowModal();
  // Asks OnCloseQuery, then OnClose decides: hide (the default), free
  // (Release), nothing, or minimise. A modal form only sets ModalResult to
  // mrCancel; closing the main form ends the application.
  void Close();
  // OnCloseQuery's answer (true without a handler).
  virtual bool CloseQuery();
  // Frees the form once the messages now queued are handled.
  void Release();
  bool Active() const;
  bool Modal() const { return modal_; }
  void SetFocus() override;
  void SetVisible(bool Value) override;
  bool Showing() const override;

  void Dispatch(void *Message) override;

  // Called by the controls: the focus entered `Control`; `Control` is
  // leaving the form.
  void FocusChanged(TWinControl *Control);
  void ControlLeaving(TControl *Control);

 protected:
  // Fires OnCreate once. Derived forms call it at the end of their
  // constructor.
  void DoCreate();
  // Fires OnDestroy once. Derived forms call it first in their destructor
  // (the base destructor runs after the derived members are gone).
  void DoDestroy();
  virtual void DoShow();
  virtual void DoHide();
  virtual void Activate();
  virtual void Deactivate();
  virtual void Paint();
  void PaintWindow(HDC DC) override;
  void CreateParams(TCreateParams &Params) override;
  void CreateWnd() override;
  void AlignControls(RECT &Rect) override;
  void Notification(TComponent *AComponent, TOperation Operation) override;
  HWND ParentWindow() const override;

 private:
  friend class TScreen;
  void DialogKey(TMessage &m);
  bool CloseModal();
  void PlaceAtFirstShow();
  void FocusFirst();

  TWinControl *activeControl_ = nullptr;
  TFormBorderStyle borderStyle_ = bsSizeable;
  TBorderIcons borderIcons_{biSystemMenu, biMinimize, biMaximize};
  TFormStyle formStyle_ = fsNormal;
  TWindowState windowState_ = wsNormal;
  TModalResult modalResult_ = mrNone;
  bool created_ = false;
  bool modal_ = false;
  bool placed_ = false;
  bool releasing_ = false;
  RECT restore_{0, 0, 0, 0};    // the bounds before maximising
  RECT mdiClient_{0, 0, 0, 0};  // what the aligned controls leave: where MDI children go
};

class TForm : public TCustomForm {
 public:
  explicit TForm(TComponent *AOwner) : TCustomForm(AOwner) {}
};

// The small window that shows a control's Hint under the mouse.
class THintWindow : public TCustomControl {
 public:
  explicit THintWindow(TComponent *AOwner);
  // The window's size for the text, at most MaxWidth wide (wrapped).
  RECT CalcHintRect(int MaxWidth, const AnsiString &AHint);
  // Shows the text in the screen rectangle, over every other window,
  // without taking the focus.
  void ActivateHint(RECT Rect, const AnsiString &AHint);
  // Hides the window.
  void ReleaseHint();

 protected:
  void CreateParams(TCreateParams &Params) override;
  void Paint() override;
};

// The part of a hint before "|" (the part after it is the long hint).
AnsiString GetShortHint(const AnsiString &Hint);
// The part after "|", or the whole hint when it has none.
AnsiString GetLongHint(const AnsiString &Hint);

using TMessageEvent = std::function<void(MSG &Msg, bool &Handled)>;
using TExceptionEvent = std::function<void(TObject *Sender, const std::exception &E)>;

class TApplication : public TComponent {
  TCustomForm *GetMainForm() const { return mainForm_; }
  bool GetTerminated() const { return terminated_; }
  THintWindow *GetHintWindow() const;

 public:
  explicit TApplication(TComponent *AOwner);
  ~TApplication() override;

  // The first form made by CreateForm; closing it ends Run.
  TReadProperty<TApplication, TCustomForm *, &TApplication::GetMainForm> MainForm{this};
  TReadProperty<TApplication, bool, &TApplication::GetTerminated> Terminated{this};
  AnsiString Title;
  TIcon *const Icon;
  // Sees every message the loop takes before it is dispatched; Handled
  // true drops it.
  TMessageEvent OnMessage;
  // Takes the exceptions of message handlers instead of the message box.
  TExceptionEvent OnException;
  // Hints: a control with ShowHint and a Hint shows it after the mouse
  // rested on it HintPause ms, for HintHidePause ms.
  bool ShowHint = true;
  int HintPause = 500;
  int HintHidePause = 2500;
  TColor HintColor = clInfoBk;
  // The window that shows the hints (made on first use).
  TReadProperty<TApplication, THintWindow *, &TApplication::GetHintWindow> HintWindow{this};
  // The hint of the control the mouse rests on (its long hint), set after
  // HintPause and emptied when the mouse leaves, a button or key is pressed
  // or HintHidePause has passed; OnHint runs at each change. While OnHint
  // is set the application shows no hint window of its own: the handler
  // shows the text.
  AnsiString Hint;
  TNotifyEvent OnHint;

  // Makes a form owned by the application; the first one is the main form.
  template <class T>
  void CreateForm(T *&Reference) {
    Reference = new T(this);
    if (!mainForm_) mainForm_ = Reference;
  }
  void Initialize() {}
  // Shows the main form and handles messages until Terminate (or WM_QUIT).
  void Run();
  // Handles every message queued now and returns.
  void ProcessMessages();
  // Waits for one message and handles it.
  void HandleMessage();
  // Ends Run (posts WM_QUIT).
  void Terminate();
  // Reports the exception now being handled: OnException, or a message box
  // with its text and the application's title. The loop goes on.
  void HandleException(TObject *Sender);
  void ShowException(const std::exception &E);
  int MessageBox(const char *Text, const char *Caption, int Flags = MB_OK);
  // Hides the hint now shown and forgets the control under the mouse.
  void CancelHint();

 protected:
  void Notification(TComponent *AComponent, TOperation Operation) override;

 private:
  friend class TCustomForm;
  friend class TScreen;
  // Takes one message; false when there was none (or WM_QUIT came).
  bool ProcessMessage(MSG &msg, bool wait);
  // The hint follows the mouse and input messages.
  void HintMessage(const MSG &msg);
  void SetHintControl(TControl *control);
  static void HintTimerProc(HWND, UINT, UINT_PTR, DWORD);
  void HintTimerExpired();
  // Hides the hint now shown: the hint window released, or an empty Hint
  // handed to OnHint.
  void HideShownHint();
  void RaiseHint(const AnsiString &text);

  mutable THintWindow *hintWindow_ = nullptr;
  TControl *hintControl_ = nullptr;  // the control under the mouse
  UINT_PTR hintTimer_ = 0;
  bool hintShown_ = false;
  bool hintRaised_ = false;  // the hint shown went to OnHint

  TCustomForm *mainForm_ = nullptr;
  bool terminated_ = false;
  unsigned quitCount_ = 0;  // WM_QUIT messages taken
};

class TScreen : public TComponent {
  TCursor GetCursor() const { return cursor_; }
  void SetCursor(TCursor v);
  TCustomForm *GetActiveForm() const { return activeForm_; }
  int GetFormCount() const { return static_cast<int>(forms_.size()); }
  TCustomForm *GetForm(int index) const;
  int GetWidth() const;
  int GetHeight() const;

 public:
  explicit TScreen(TComponent *AOwner);

  // Not crDefault: the shape over every control (crHourGlass while busy).
  TProperty<TScreen, TCursor, &TScreen::GetCursor, &TScreen::SetCursor> Cursor{this};
  TReadProperty<TScreen, TCustomForm *, &TScreen::GetActiveForm> ActiveForm{this};
  TReadProperty<TScreen, int, &TScreen::GetFormCount> FormCount{this};
  TIndexedReadProperty<TScreen, TCustomForm *, &TScreen::GetForm> Forms{this};
  TReadProperty<TScreen, int, &TScreen::GetWidth> Width{this};
  TReadProperty<TScreen, int, &TScreen::GetHeight> Height{this};
  // The screen without the desktop's panels: here the whole screen.
  RECT WorkAreaRect() const;

 private:
  friend class TCustomForm;
  void SetActiveForm(TCustomForm *form);

  TCursor cursor_ = crDefault;
  TCustomForm *activeForm_ = nullptr;
  std::vector<TCustomForm *> forms_;  // in creation order
};

extern TApplication *Application;
extern TScreen *Screen;
