// The main window: the one MDI form of the program. It holds the menu bar,
// the tool bar, the page bar, the page container, the quote strip, the
// trading panel and the status bar; it owns the network clients' login, the
// market loader and the block tables, receives every network, trading and
// view event as a window message, fans real-time quotes out to the panes,
// keeps the real-time subscription, runs the timers and turns keys, menu
// items and tool buttons into commands.
//
// The class is one; its sources are split by job (Mainform*.cpp beside
// this header), each section below names its source.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/containers/STKMS.h"
#include "market/store/STKPTR.h"
#include "net/login/LoginThread.h"
#include "platform/vcl/ComCtrls.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Grids.h"
#include "platform/vcl/Menus.h"
#include "platform/vcl/Tabs.h"
#include "views/base/MainFrameServices.h"

class EMenuBar;
class EToolTip;
class TBlockGroup;
class TDataIO;
class TMultiViewMain;
class ReLoginThread;
struct ReLoginResult;

// The re-login countdown: armed after a successful login, off at -1.
constexpr int kReLoginArmed = 12;
constexpr int kReLoginOff = -1;

// wParam of 2527.
constexpr WPARAM kLostQuietly = 0;   // close and delete both clients; the timer re-logs in
constexpr WPARAM kLostAskUser = 1;   // ask whether to reconnect
// (2: kick-out notice, kConnectionKickedOut of the information replies.)

// Size of the login buffer: the name (16 bytes) then the password (16).
constexpr int kLoginBufferSize = 32;

// At most this many instruments are subscribed.
constexpr int kMaxSubscription = 256;

// Frees a re-login's clients that were never installed.
void DeleteReLoginResult(ReLoginResult *result);

class TMFrame : public TForm, public LoginSteps, public MainFrameServices {
 public:
  explicit TMFrame(TComponent *AOwner);
  ~TMFrame() override;

  // ==== Components of the form (MainformComponents.cpp) ====================
  TMainMenu *MainMenu1 = nullptr;
  // Top-level and shared menu items the other sections use.
  TMenuItem *N1 = nullptr;           // 系统
  TMenuItem *C1 = nullptr;           // 连接主站(&C)
  TMenuItem *N2 = nullptr;           // 板块
  TMenuItem *T1 = nullptr;           // 闪电图优先(&T)
  TMenuItem *MenuItem94 = nullptr;   // 走势图优先(&M)
  TMenuItem *Q1 = nullptr;           // 报价排
  TMenuItem *N17 = nullptr;          // 自动保存页面
  TMenuItem *N37 = nullptr;          // 交易
  TMenuItem *N51 = nullptr;          // 报价表格线
  TMenuItem *MenuItem95 = nullptr;   // 全屏
  TMenuItem *MenuItem100 = nullptr;  // 工具栏
  TMenuItem *MenuItem103 = nullptr;  // 状态栏
  TMenuItem *MenuItem142 = nullptr;  // 交易程序
  TMenuItem *TestTool = nullptr;     // 测试
  TToolBar *ToolBar1 = nullptr;
  TPanel *Panel9 = nullptr;          // holds the menu bar
  TPanel *PagePanel = nullptr;
  TTabSet *PageBar = nullptr;
  TPanel *PageLeftPanel = nullptr;
  TPanel *StatusBar = nullptr;
  TPanel *Panel1 = nullptr;          // news line
  TPanel *Panel2 = nullptr;          // index instruments
  TPanel *Panel3 = nullptr;          // clock
  TPanel *Panel5 = nullptr;          // connection indicator
  TPanel *Panel6 = nullptr;
  TDrawGrid *DrawGrid1 = nullptr;    // the quote strip
  TSplitter *Splitter1 = nullptr;
  TSplitter *Splitter2 = nullptr;
  TPanel *Panel7 = nullptr;          // the trading panel
  TPanel *PanelQuickDeal = nullptr;
  TTimer *Timer1 = nullptr;          // one second
  TTimer *Timer2 = nullptr;          // 30 ms
  TTimer *Timer3 = nullptr;          // re-login watchdog
  void BuildComponents();

  // ==== Construction and start-up (MainformCreate.cpp) ======================
  EMenuBar *MenuBar = nullptr;
  TMultiViewMain *CurrentPage = nullptr;
  TBlockGroup *BlockGroup = nullptr;
  std::unique_ptr<TDataIO> DataIO;
  bool RestartRequested = false;
  bool QuitRequested = false;
  STKPTR OrderInstrument{};
  int32_t ReloginCountdown = kReLoginOff;
  int32_t CurrentLineTool = -1;
  int32_t ClockMinutes = 0;
  std::string ConnectionTitle;
  bool CyclePaging = false;
  int32_t QuoteStripBlock = -1;
  void *QuoteStripBlockRecord = nullptr;

  void FormCreate(TObject *Sender);
  void FormShow(TObject *Sender);
  void LoadTimingSettings();
  void ShowAppHint(TObject *Sender);

  // ==== Quote-server login (MainformLogin.cpp) ==============================
  // The login thread's steps (run on the login thread). LoginQuoteServer
  // replaces the slots' information client with a new one and logs it in
  // (the panel gets 2728 and 2729); on failure posts 2725 (copy of the
  // client's text, code) to the panel, deletes the client and returns the
  // code. On success posts 2733 (0, 0) to the panel; then, without
  // reconnect, the version check and the market-information download; with
  // reconnect only the market-state query. 0 on success.
  int LoginQuoteServer(HWND panel, bool reconnect, LoginClientSlots &slots) override;
  // Without reconnect: loads the market stores with the panel as progress
  // window and keeps the loader in the slots, then reloads the data
  // centres; false when the load failed or the information client is gone.
  // In both modes: a new real-time client into the slots (not connected)
  // and the information client switched to socket notices.
  bool CreateRealDataClient(HWND panel, bool reconnect, LoginClientSlots &slots) override;
  // After the login thread reported success (2727): installs its clients as
  // the process-wide ones and its loader as the main window's; then fills
  // the login buffer and points the market loader and the series requests
  // at the new client. False (nothing installed) when the thread left no
  // information or no real-time client.
  bool AcceptLogin(LoginThread &thread);
  // The user's name ("UserName" of the user's Server.ini) and the session's
  // login password, each at most 15 characters, into the login buffer.
  void FillLoginBuffer();
  const char *LoginName() const { return loginBuffer_; }
  // The real-time login after the login panel: on success every market's
  // quotes are reset and the re-login countdown armed; on failure
  // "连接服务器失败，无法取得即时数据。  " and the client is deleted.
  bool LoginRealTime();
  // Offline browsing: the warning, then the local market data only.
  bool OfflineBrowse();
  // The reconnect command.
  void C1Click();
  // 2733: installs the clients of a re-login (lParam a ReLoginResult, or
  // 0), reloads the markets' quotes, refreshes the series agents and
  // rebuilds the subscription.
  void AfterLogin(WPARAM wParam, LPARAM lParam);
  // Deletes both process-wide clients (GUI thread).
  static void DeleteClients();
  // The login panel (reconnect flag) -> its modal result (1, 2 or 3), run by
  // C1Click; the panel installs the clients with AcceptLogin.
  std::function<int(bool reconnect)> showLoginPanel;

  // ==== Skin and tool-bar layout (MainformSkin.cpp) =========================
  void ApplyToolBarLayout();
  void LoadSkin();
  void StatusBarResize(TObject *Sender);

  // ==== Message hub (MainformHub.cpp) =======================================
  void WndProc(TMessage &Message) override;
  // 2527.
  void OnConnectionLost(WPARAM wParam, LPARAM lParam);
  // The connection text of the status bar.
  std::string statusText;

  // ==== Data events and quote fan-out (MainformFanOut.cpp) ==================

  // ==== Real-time subscription (MainformSubscription.cpp) ===================
  // Rebuilds the real-time subscription from pageInstruments (at most 256);
  // an incremental rebuild sends nothing when the list did not change and
  // puts the added instruments first. Nothing without both clients or page.
  void BuildSubscription(bool incremental);
  // The instruments of the current page.
  std::function<std::vector<STKMS>()> pageInstruments;

  // ==== Timers (MainformTimers.cpp) =========================================
  void Timer1Timer(TObject *Sender = nullptr);
  void Timer3Timer(TObject *Sender = nullptr);
  // Starts the one-second timer (after login).
  void EnableTimer1();
  ReLoginThread *reLoginThread = nullptr;
  // Ticks of the one-second timer so far.
  uint32_t timerTicks = 0;

  // ==== Shutdown (MainformShutdown.cpp) =====================================

  // ==== Commands (MainformCommands.cpp) =====================================

  // ==== Key router and hot-key captions (MainformKeys.cpp) ==================

  // ==== View switching (MainformViewSwitch.cpp) =============================

  // ==== View framework services (MainformServices.cpp) ======================
  HWND MainWindow() const override;
  void ShowViewTools(bool show, int group) override;
  void ShowDrawingToolsItem(bool visible) override;
  void UpdateLineToolBox(bool kLineActive) override;
  void ReleasePeriodTools() override;
  void SetOrderPanelFromQuote(STKPTR instrument, int announce) override;
  bool AutoSavePages() const override;
  void ActivateMainWindow() override;
  void BuildPageMenu(int selection) override;

  // ==== Seams for later parts of the window (MainformSeams.cpp) =============

 private:
  void StartReLogin();
  void StopReLogin();
  // Points the market loader's client hooks at the slots' client.
  static void InstallSlotLoadHooks(LoginClientSlots &slots);

  MainFrameServices *previousServices_ = nullptr;
  // The window, made at construction: the login thread's clients post to it.
  HWND window_ = nullptr;
  char loginBuffer_[kLoginBufferSize] = {};
};

// The main window of the process.
extern TMFrame *MFrame;
