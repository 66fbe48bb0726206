// TClientRight: the modal login panel ("连接至服务器", borderless). The user
// picks a quote server, types a login name and password and logs in; the
// panel verifies the account through the account library when it is there,
// then runs the login thread and shows its progress from the messages the
// login chain posts (2725-2736). It also offers offline browsing, quitting,
// the server editor, the speed test and the automatic change to another
// server after a failed connection.
//
// Modal result: 1 logged in (the login thread's clients are handed over
// through `acceptLogin` before the panel closes), 2 cancelled, 3 offline
// browsing.
//
// The password typed is never written to a file: it becomes the session's
// password and, only when remembering is on, the remembered one in the
// secret store (SaveUserLogin).
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>

#include "controls/XPCheckBox.h"
#include "controls/XPListBox.h"
#include "controls/Xpbutton.h"
#include "controls/Xpedit.h"
#include "core/base/WindowMessages.h"
#include "net/login/LoginThread.h"
#include "net/login/Quotenetwork.h"
#include "net/login/SecretStore.h"
#include "platform/kernel/ModuleApi.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/ImgList.h"
#include "platform/vcl/StdCtrls.h"


// The frame colour of the panel (COLORREF).
constexpr COLORREF kClientRightFrameColor = 0x8A6626;

// The account library's verification entry: message buffer (512 bytes),
// name, password, host, port, 8. Negative refused, positive accepted with a
// notice, 0 accepted.
using BIVerifyAccountProc = int (*)(char *message, const char *name, const char *password,
                                    const char *host, int port, int flags);
constexpr const char *kAccountLibrary = ".\\ZERezuvirOve.dll";
constexpr int kVerifyMessageSize = 512;

// Panel size.
constexpr int kClientRightWidth = 520;
constexpr int kClientRightHeight = 330;

class TClientRight : public TForm {
 public:
  // steps: the main window's login steps (the login thread runs them);
  // reconnect: shown from the reconnect command; store: where remembered
  // passwords go (null: the desktop's secret store).
  TClientRight(TComponent *AOwner, LoginSteps *steps, bool reconnect,
               SecretStore *store = nullptr);
  ~TClientRight() override;

  // --- What the main window provides (each may stay empty) ---
  // Takes the clients of a successful login thread (after 2727, on the GUI
  // thread, the thread already ended); false when it could not, and the
  // panel then reports a failure instead of closing with 1.
  std::function<bool(LoginThread &thread)> acceptLogin;
  // The information views learn the network (1 or 2) of the chosen server.
  std::function<void(int network)> reloadF10Info;
  // Set while the server editor or the speed test is open.
  std::function<void(bool open)> setModalDialogOpen;
  // Starts the web-news probe at each login attempt (set to the detached
  // probe thread by the constructor).
  std::function<void()> startWebNewsProbe;
  // Owner of the updater's box (2730 with 2); null: the panel.
  HWND mainWindow = nullptr;
  // The server editor and the speed test, shown modally with the selected
  // index: true on OK with the chosen index. The constructor sets them to
  // the dialogs themselves.
  std::function<bool(int selected, int &chosen)> runServerEditor;
  std::function<bool(int selected, int &chosen)> runSpeedTest;

  // --- Components ---
  TPanel *Panel1;  // behind the picture
  TImage *Image2;  // the background picture and drag area
  TLabel *LabelTitle;
  TLabel *LabelServer;
  TXPListBox *ListBox1;
  TLabel *LabelUser;
  TXPEdit *Edit1;
  TLabel *LabelPassword;
  TXPEdit *Edit2;
  TXPCheckBox *CheckBox1;
  TLabel *Label1;
  TXPCheckBox *CheckBox4;
  TLabel *Label2;
  TLabel *Label6;  // the status line
  // The hidden standard buttons: their Enabled state is the panel's idle
  // state (no login running).
  TButton *Button1;
  TButton *Button2;
  TButton *Button3;
  TButton *Button4;
  TButton *Button5;
  TXPButton *XPButton1;  // 联    机
  TXPButton *XPButton2;  // 脱机浏览
  TXPButton *XPButton3;  // 配    置
  TXPButton *XPButton4;  // minimise
  TXPButton *XPButton5;  // 退    出
  TLabel *LabelQuit;
  TLabel *LabelOffline;
  TLabel *LabelTest;
  TLabel *LabelOption;
  TTimer *Timer1;  // connect time-out
  TTimer *Timer2;  // speed-test check
  TTimer *Timer3;  // status dots
  TImageList *ImageList1;
  TImageList *ImageList2;
  TImageList *ImageList3;
  TImageList *ImageList4;
  TImageList *ImageList5;
  TImageList *ImageList6;

  // --- Operations ---
  // Stores the text and shows it in Label6 with the dots.
  void SetStatus(const std::string &text);
  const std::string &Status() const { return statusText_; }
  int DotCount() const { return dotCount_; }
  void EnableControls(bool enable);
  void SelectServer(int index);
  int SelectedIndex() const;
  // Empties the queue and fills it with the valid servers other than
  // `failedFirst`: untested and fastest first, failed ones last.
  void RebuildChangeQueue(int failedFirst);
  const std::deque<int> &ChangeQueue() const { return changeQueue_; }
  int FirstTriedIndex() const { return firstTried_; }
  ServerList &Servers() { return servers_; }
  int ServerCount() const;
  bool Reconnect() const { return reconnect_ != 0; }
  bool Remember() const { return remember_ != 0; }
  bool HasAccountLibrary() const { return accountLibraryPresent_; }
  LoginThread *CurrentLoginThread() const { return loginThread_.get(); }

  // The handlers of the form's events.
  void FormCreate(TObject *Sender);
  void FormShow(TObject *Sender);
  void FormClose(TObject *Sender, TCloseAction &Action);
  void Button1Click(TObject *Sender);  // login (user-started)
  void Button2Click(TObject *Sender);  // quit
  void Button3Click(TObject *Sender);  // offline browsing
  void Button4Click(TObject *Sender);  // server editor
  void Button5Click(TObject *Sender);  // speed test
  void LabelOptionClick(TObject *Sender);  // manual server change
  void XPButton4Click(TObject *Sender);  // minimise
  void Timer1Timer(TObject *Sender);
  void Timer2Timer(TObject *Sender);
  void Timer3Timer(TObject *Sender);
  // The login steps: user-started or an automatic server change.
  void Login(bool userStarted);
  // The automatic server change (2735).
  void AutoChangeServer();

  void Dispatch(void *Message) override;

 protected:
  // Borderless, with the one-pixel frame drawn on WM_NCPAINT.
  void CreateParams(TCreateParams &Params) override;

 private:
  void BuildComponents();
  void UseStandardDialogs();
  void LoadSkinImages();
  void BindAccountLibrary();
  void FillServerList();
  void StoreDownEach();
  void ToggleRemember();
  // Account verification; false when the login stops here.
  bool VerifyAccount(const std::string &name, const std::string &password);
  bool VerifyThroughRelay(const std::string &name, const std::string &password);
  void StartLoginThread();
  void StopLoginThread(bool abort);
  // Frees the texts of failures still queued for the panel (after the
  // thread stopped, when the panel closes).
  void DiscardLoginErrors();
  void ShowStatusLine();
  void ShowAllFailed();
  void OnLoginError(WPARAM wParam, LPARAM lParam);
  void OnLoginSucceeded();
  void PaintFrame();

  LoginSteps *steps_;
  SecretStore *store_;
  uint8_t reconnect_;
  uint8_t remember_ = 1;
  std::string savedName_;
  std::string savedPassword_;
  ServerList servers_{};
  std::deque<int> changeQueue_;
  int firstTried_ = -1;
  std::unique_ptr<LoginThread> loginThread_;
  HMODULE accountModule_ = nullptr;
  bool accountModuleLoaded_ = false;  // loaded by the panel (freed by it)
  BIVerifyAccountProc accountLibrary_ = nullptr;
  bool accountLibraryPresent_ = false;
  std::string statusText_;
  int dotCount_ = 0;
};

// The manual change's rebuild flag (process-wide; starts set).
extern bool ClientRightRebuildQueue;
