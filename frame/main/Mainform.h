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
class TMultiViewChild;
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
  // The one-second timer: connection upkeep, code-table countdowns, the
  // automatic re-login, the connection indicator, the views' periodic
  // notices and the idle trading panel.
  void Timer1Timer(TObject *Sender = nullptr);
  // The 30 ms timer: the subscription rebuild 350 ms after the last paging
  // key, and the news line.
  void Timer2Timer(TObject *Sender = nullptr);
  // The re-login watchdog: ends the attempt under way.
  void Timer3Timer(TObject *Sender = nullptr);
  void FormResize(TObject *Sender);
  void FormActivate(TObject *Sender);
  // Hands the timers, the resize and activation and the close to their
  // handlers and starts the 30 ms timer (once, when the form is made).
  void ConnectTimerEvents();
  // Starts the one-second timer (after login).
  void EnableTimer1();
  // The attempt under way, or the last one until the next starts.
  ReLoginThread *ReLoginWorker = nullptr;
  uint32_t TickCounter = 0;
  // Seconds until each market slot's code table is asked for; 0 none.
  int32_t CodeTableCountdown[128] = {};
  // Set by the simulated market opening: due code tables go out in 3 s.
  bool CodeTableRefreshSoon = false;
  uint32_t LastSortTick = 0;
  uint32_t LastPageTick = 0;
  uint32_t LastRefreshTick = 0;
  // Setting.ini Parameter SortTime, PageTime and RefreshTime (seconds).
  int32_t SortTicks = 30;
  int32_t PageTicks = 15;
  int32_t RefreshTicks = 30;
  // GetTickCount of the last paging key in a quote table; 0 none.
  uint32_t PagingKeyTick = 0;
  // (needs: Login) set while the login panel is open: the panel's login
  // thread is building the clients.
  bool LoginDialogOpen = false;
  // One item of the news line (needs: Message hub: 2548 adds them).
  struct NewsTickerItem {
    std::string text;
    int32_t width = 0;  // pixels
    NewsTickerItem *next = nullptr;
  };
  NewsTickerItem *NewsTicker = nullptr;
  int32_t NewsTickerOffset = 0;
  // The trading panel as the idle checks see it (needs: Trading).
  bool TradeLocked = false;
  int32_t OrderEntryLayout = 0;
  int32_t AutoLockSystem = 0;   // minutes; 0 never
  int32_t FocusInputOrder = 3;  // seconds
  TPanel *Panel11 = nullptr;                  // (component; made by the form) trading login state in Tag
  TPanel *Panel12 = nullptr;                  // (component; made by the form)
  TWinControl *OwnerDrawPanel1 = nullptr;     // (component; made by the form) the order-entry panel
  TControl *XPButton48 = nullptr;             // (component; made by the form) Tag 1: trading panel hidden
  TControl *XPListView1 = nullptr;            // (component; made by the form) Tag: the chosen order list
  TCustomForm *LineToolBox = nullptr;         // the drawing-tool palette, null when closed
  // Seams, empty until their owners fill them.
  std::function<void()> tradeTick;            // the trading work of each second
  std::function<void()> lockTradePanel;       // the lock button; sets TradeLocked
  std::function<void(TMultiViewChild &)> clearPagingKey;  // a quote table's paging-key flag
  std::function<void()> sizeQuoteStrip;       // the quote strip after its column count changed
  // The steps of the timers.
  // A login dialog or a re-login attempt is building the clients: the
  // network steps of the one-second timer wait.
  bool ClientsBusy() const;
  void RepairDisabledActiveWindow();
  void SendHeartbeats(uint32_t now);
  void CountDownCodeTables(bool busy);
  void AdvanceConnectionIndicator();
  void UpdateClockMinutes();
  void ReLoginStep();
  void SendPeriodicNotices();
  void ScheduleCodeTables(uint32_t now);
  void CheckIdleTradePanel();
  void ScrollNewsLine();
  void FitQuoteStrip();

  // ==== Shutdown (MainformShutdown.cpp) =====================================
  void FormCloseQuery(TObject *Sender, bool &CanClose);
  void FormClose(TObject *Sender, TCloseAction &Action);
  // The online-support client gets no message: no other program reaches
  // our windows.
  void CloseOnlineClient();
  // (needs: Trading) shares of the trading panel in millionths.
  int32_t PanelHeightPpm = 500000;
  int32_t PanelWidthPpm = 500000;
  // Seams, empty until their owners fill them.
  std::function<void()> stopAutoOrders;       // trading not ready, condition orders emptied in memory
  std::function<void()> deleteKeyboardWizard;
  std::function<void()> saveColumnSets;       // quote tables' and option boards' column sets
  std::function<void()> closeAlarms;          // alarm windows closed, the engine writes its file
  // (needs: Trading) TMFrame::TradeLog: one record to the trade log when
  // one is open.
  std::function<void(int code, const char *text)> writeTradeLog;
  // The steps of the close.
  bool SaveChangedDefaultPage();
  std::string FinalizeTradingAdapter();
  void WriteTradePanelLayout(const std::string &investor);
  void FreeNewsTicker();
  void EndReLogin();
  void DeleteQuoteClients();
  void CloseLineToolBox();
  void WriteDisplaySettings(const std::string &investor);
  bool FloatingTradePanelOn(const std::string &investor) const;
  std::string QuoteStripBlockName() const;
  void ClosePage();
  void FreeSharedStores();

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
