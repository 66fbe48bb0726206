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

#include <array>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/containers/EArray.h"
#include "controls/Ownerdrawpanel.h"
#include "core/containers/STKMS.h"
#include "frame/main/NewsTicker.h"
#include "market/store/STKPTR.h"
#include "net/login/LoginThread.h"
#include "platform/vcl/ComCtrls.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Grids.h"
#include "platform/vcl/Menus.h"
#include "platform/vcl/ToolBars.h"
#include "trading/panel/TradePanel/TradePanelHost.h"
#include "trading/submit/OrderPrice.h"
#include "views/base/MainFrameServices.h"
#include "views/records/ViewAttr15.h"

class AutoOrders;
class CommonCalculator;
class MainformMenuHost;
class LineToolBoxHost;
class EMenuBar;
class TradePanel;
class PendingOrderCheckList;
class TradeQueries;
class TradeSession;
class EToolTip;
class InstrumentPicker;
class KeyboardWizard;
class MainformViewHost;
class TChangeDiag;
class TMarketSelectDlg;
class TReport;
class TSmartKB;
class TSysMsgDlg;
class TAlartfm;
class TAlarmWin;
class TQQMsgDlg;
class Trighrbox;
class Thotkeydlg;
class TBlockGroup;
struct BlockRecord;
class TDataIO;
class TMultiViewChild;
class TMultiViewMain;
class ReLoginThread;
class AutoOrders;
class TMultiViewChild;
struct StkQuoteRecord;
struct ZKMSGPKG;
struct VIEW_ATTR_15;
struct LinkPortContractRecord;
struct ReLoginResult;
class QuoteStripFonts;
struct StatusIndexFigures;
class StatusPaintBuffer;
class NewsLineStrip;
struct StripCellData;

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

class TMFrame : public TForm, public LoginSteps, public MainFrameServices, public TradePanelHost {
 public:
  explicit TMFrame(TComponent *AOwner);
  ~TMFrame() override;

  // ==== Components of the form (MainformComponents.cpp) ====================
  TMainMenu *MainMenu1 = nullptr;
  // The menu tree (MainformMenuTree.cpp), top-level items in bar order.
  // 系统
  TMenuItem *N1 = nullptr, *C1 = nullptr, *N24 = nullptr, *MenuItem92 = nullptr, *T1 = nullptr,
            *MenuItem94 = nullptr, *N51 = nullptr, *MenuItem100 = nullptr, *MenuItem103 = nullptr, *Q1 = nullptr,
            *MenuItem95 = nullptr, *N54 = nullptr, *N11 = nullptr, *MenuItem90 = nullptr, *N71 = nullptr,
            *MenuItem109 = nullptr;
  // 页面
  TMenuItem *N7 = nullptr, *N10 = nullptr, *N12 = nullptr, *N19 = nullptr, *N53 = nullptr, *N17 = nullptr,
            *N8 = nullptr, *SplitMenu = nullptr, *N58 = nullptr, *N59 = nullptr, *N13 = nullptr, *N14 = nullptr,
            *TICK1 = nullptr, *N15 = nullptr, *N16 = nullptr, *T5 = nullptr, *N57 = nullptr;
  // 板块 (filled at start-up)
  TMenuItem *N2 = nullptr;
  // 分析
  TMenuItem *MenuItem117 = nullptr, *N65 = nullptr, *D1 = nullptr, *R1 = nullptr, *R2 = nullptr, *A1 = nullptr,
            *Q2 = nullptr, *C2 = nullptr, *V1 = nullptr, *P1 = nullptr, *L2 = nullptr, *G1 = nullptr,
            *CtrlR1 = nullptr, *S2 = nullptr, *MenuItem127 = nullptr, *R3 = nullptr, *MenuItem118 = nullptr,
            *MenuItem119 = nullptr, *MenuItem120 = nullptr, *MenuItem121 = nullptr, *N23 = nullptr, *N27 = nullptr,
            *N28 = nullptr, *N31 = nullptr, *MenuItem122 = nullptr, *MenuItem123 = nullptr,
            *MenuItem124 = nullptr, *MenuItem125 = nullptr, *N1201 = nullptr, *N241 = nullptr, *N29 = nullptr,
            *N39 = nullptr, *N40 = nullptr, *N42 = nullptr, *N43 = nullptr, *MenuItem128 = nullptr,
            *N81 = nullptr, *I1 = nullptr;
  // The drawing tools Line1 ... Line29 of MenuItem128, index = tool type - 1.
  TMenuItem *LineItems[29] = {};
  // 特色功能
  TMenuItem *N70 = nullptr, *N74 = nullptr, *HR1 = nullptr, *HR2 = nullptr, *HR3 = nullptr, *HR4 = nullptr,
            *HR5 = nullptr, *HR6 = nullptr, *HR7 = nullptr, *HR8 = nullptr, *HR9 = nullptr, *HR10 = nullptr,
            *HRD = nullptr, *N75 = nullptr, *N76 = nullptr, *N77 = nullptr, *N78 = nullptr, *N82 = nullptr;
  // 新闻
  TMenuItem *NewsMenu = nullptr, *N26 = nullptr, *F101 = nullptr, *N161 = nullptr, *N44 = nullptr,
            *N45 = nullptr, *N52 = nullptr;
  // 工具, with the developer test menu
  TMenuItem *MenuItem143 = nullptr, *O2 = nullptr, *MenuItem144 = nullptr, *MenuItem145 = nullptr,
            *Y1 = nullptr, *N35 = nullptr, *N49 = nullptr, *N33 = nullptr, *N30 = nullptr, *O1 = nullptr,
            *S1 = nullptr, *L1 = nullptr, *N55 = nullptr, *N22 = nullptr, *N21 = nullptr,
            *MenuItemNetDetect = nullptr, *N67 = nullptr, *N73 = nullptr, *OptionFilt = nullptr;
  TMenuItem *TestTool = nullptr, *O3 = nullptr, *N83 = nullptr, *N84 = nullptr, *N85 = nullptr, *N86 = nullptr,
            *N87 = nullptr, *N88 = nullptr, *E1 = nullptr, *KH1 = nullptr, *T2 = nullptr, *N111 = nullptr,
            *T3 = nullptr, *S3 = nullptr, *T4 = nullptr, *V2 = nullptr, *D2 = nullptr, *R4 = nullptr,
            *V3 = nullptr;
  // 交易
  TMenuItem *MenuItem142 = nullptr, *N37 = nullptr, *N61 = nullptr;
  // The six web menus, 1 to 6.
  TMenuItem *N92 = nullptr, *N91 = nullptr, *N90 = nullptr, *N50 = nullptr, *N93 = nullptr, *N25 = nullptr;
  // 帮助
  TMenuItem *MenuItem166 = nullptr, *MenuItem167 = nullptr, *N66 = nullptr, *N47 = nullptr, *N62 = nullptr,
            *N63 = nullptr, *MenuItem170 = nullptr, *N68 = nullptr, *N64 = nullptr, *F1 = nullptr, *N72 = nullptr;

  TToolBar *ToolBar1 = nullptr;
  // The tool buttons in bar order.
  TToolButton *ToolButton1 = nullptr, *ToolButton2 = nullptr, *ToolButton3 = nullptr, *ToolButton4 = nullptr,
              *ToolButton5 = nullptr, *ToolButton14 = nullptr, *ToolButton9 = nullptr, *ToolButton6 = nullptr,
              *ToolButton7 = nullptr, *ToolButton15 = nullptr, *ToolButton23 = nullptr, *LineBtn = nullptr,
              *ToolButton19 = nullptr, *ToolButton18 = nullptr, *ToolButton17 = nullptr, *ToolButton8 = nullptr,
              *ToolButton16 = nullptr, *CycleReport = nullptr, *CycleTrend = nullptr, *CycleTick = nullptr,
              *Cycle1 = nullptr, *Cycle2 = nullptr, *Cycle3 = nullptr, *Cycle4 = nullptr, *Cycle5 = nullptr,
              *Cycle6 = nullptr, *Cycle7 = nullptr, *Cycle8 = nullptr, *Cycle9 = nullptr, *Cycle10 = nullptr,
              *Cycle11 = nullptr, *Cycle13 = nullptr, *Cycle14 = nullptr, *Cycle12 = nullptr;
  TPanel *Panel9 = nullptr;          // holds the menu bar
  TPanel *PagePanel = nullptr;
  TToolBar *PageBar = nullptr;       // the page buttons
  TToolButton *PageOther = nullptr;  // 我的页面
  TToolButton *PageButtons[13] = {};  // Page1 ... Page13
  TPanel *PageLeftPanel = nullptr;
  TPanel *StatusBar = nullptr;
  TPanel *Panel1 = nullptr;          // news line
  TPanel *Panel2 = nullptr;          // index instruments
  TPanel *Panel3 = nullptr;          // page name (hidden)
  TPanel *Panel5 = nullptr;          // connection indicator
  TPanel *Panel6 = nullptr;          // clock
  TDrawGrid *DrawGrid1 = nullptr;    // the quote strip
  TSplitter *Splitter1 = nullptr;
  TSplitter *Splitter2 = nullptr;
  TOwnerDrawPanel *Panel7 = nullptr;  // the trading area
  TPanel *PanelQuickDeal = nullptr;
  TTimer *Timer1 = nullptr;          // one second
  TTimer *Timer2 = nullptr;          // 30 ms
  TTimer *Timer3 = nullptr;          // re-login watchdog
  void BuildComponents();
  // Connects the window's sections: their handlers and dialog openers.
  void ConnectSections();
  // Fills the block dialog's hooks: the user-block editor, the user-block
  // menu, the views' block notice and this window; cleared at destruction.
  void ConnectBlockEditor();
  void DisconnectBlockEditor();
  class BlockEditorHost;                   // the block dialog's host (MainformBlockEditor.cpp)
  BlockEditorHost *blockEditor_ = nullptr;  // owned
  // 板块设置(&B): the user blocks edited; the user-block menu rebuilt.
  void MenuItem144Click(TObject *Sender = nullptr);
  void BuildMenuTree();
  void BuildToolButtons();
  // A menu item of MainMenu1 by its name; null when none.
  TMenuItem *FindMenuItem(const char *name) const;

  // ==== Construction and start-up (MainformCreate.cpp) ======================
  EMenuBar *MenuBar = nullptr;
  TMultiViewMain *CurrentPage = nullptr;
  TBlockGroup *BlockGroup = nullptr;
  std::unique_ptr<TDataIO> DataIO;
  // The common calculator (kind 0 of the calculator registry).
  CommonCalculator *ArbitrageCalc = nullptr;
  bool RestartRequested = false;
  bool QuitRequested = false;
  // The order panel's instrument: the trading side's one variable.
  STKPTR &OrderInstrument = ::OrderInstrument;
  int32_t ReloginCountdown = kReLoginOff;
  int32_t CurrentLineTool = -1;
  TForm *LineToolBox = nullptr;
  EToolTip *ChartToolTip = nullptr;
  int32_t ClockMinutes = 0;
  std::string ConnectionTitle;
  bool CyclePaging = false;
  int32_t QuoteStripBlock = -1;
  BlockRecord *QuoteStripBlockRecord = nullptr;

  void FormCreate(TObject *Sender);
  void FormShow(TObject *Sender);
  void LoadTimingSettings();
  // The application's hint event (from the start-up on): the application's
  // hint text in the tooltip below the pointer; an empty text hides it.
  void ShowAppHint(TObject *Sender);
  // Setting.ini Parameter/WndPos: restores the window to the stored
  // rectangle when it lies on a monitor and is large enough; false when the
  // window stays maximized.
  bool ApplyStoredWindowPosition();
  // Whether a screen rectangle lies (at least partly) on a monitor.
  static bool RectOnAMonitor(const RECT &rect);
  // The online-service item N64 by the mode; true when the support client is
  // to be opened at the end of the start-up (mode 0).
  bool ApplyOnlineServiceMode(int mode);

  // ==== Quote-server login (MainformLogin.cpp) ==============================
  // The login dialog, modal: true when the program may go on (logged in or
  // browsing offline). Quitting the first dialog closes the program.
  bool ShowLogin(bool relogin);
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
  // Offline browsing: the warning, then the local market data only; false
  // (after "初始化数据失败。  ") when they cannot be loaded.
  bool OfflineBrowse();
  // The connect and disconnect command.
  void C1Click(TObject *Sender = nullptr);
  // 2733: installs the clients of a re-login (lParam a ReLoginResult, or
  // 0), then the refresh after a login: trade-log record, countdown,
  // quotes reset, series agents, panes re-sorted or subscription rebuilt.
  void AfterLogin(WPARAM wParam, LPARAM lParam);
  // Deletes both process-wide clients (GUI thread).
  static void DeleteClients();
  // The program around the window: its login dialog, the modal dialogs of
  // the menus, popup menus, processes and documents. Set by the start-up
  // before the window is first shown, and kept for the window's life.
  void SetMenuHost(MainformMenuHost &host) { menuHost_ = &host; }
  MainformMenuHost &MenuHost() const;
  // Wipes the session's password from the login buffer (at close).
  void WipeLoginPassword();

  // ==== Skin and tool-bar layout (MainformSkin.cpp) =========================
  void ApplyToolBarLayout();
  void LoadSkin();
  void StatusBarResize(TObject *Sender);
  // The status panels paint their slices of the status background.
  void ConnectStatusPanels();
  void PaintStatusSlice(HDC dc, int offset, int width, int height);
  // The skin's tool-bar glyphs and the status-bar background (null: none).
  HBITMAP ToolBarImage = nullptr;
  HBITMAP StatusBackground = nullptr;
  COLORREF MenuDark = 8937485, MenuLight = 13680799;
  // The main window's colours, named after their skin.ini keys.
  COLORREF HotBackground = 13041111, CtrlBorder = 0;
  COLORREF ToolBarTop = 0xFFFFFF, ToolBarBottom = 0xFFFFFF, ToolBarMask = 0xFFFFFF;
  COLORREF PageBarTop = 0xFFFFFF, PageBarBottom = 0xFFFFFF, PageBarSelectedTop = 0xFFFFFF,
           PageBarSelectedBottom = 0xFFFFFF, PageBarNormalTop = 0xFFFFFF, PageBarNormalBottom = 0xFFFFFF;
  COLORREF PageBarText = 0, PageBarHotText = 0;
  COLORREF StatusCol = 0, StatusText = 0, StatusTextRed = 0, StatusTextGreen = 0, StatusTextYellow = 0;
  COLORREF Splitter = 0xFFFFFF;
  COLORREF WindowBorderOuter = 0, WindowBorderMiddle = 0xFFFFFF, WindowBorderInner = 0xFFFFFF;
  // The glyph size of the tool-bar images.
  int ToolBarImageWidth = 16, ToolBarImageHeight = 16;

  // ==== Message hub (MainformHub.cpp, window frame MainformFrame.cpp) ======
  void WndProc(TMessage &Message) override;
  // 2527.
  void OnConnectionLost(WPARAM wParam, LPARAM lParam);
  // The light refresh after a market-state change: the market's quotes
  // reset, its agents refreshed, the quote tables repainted and the chart
  // panes of the market given their block tabs again.
  void RefreshMarketViews(int marketIndex);
  // Reloads the status-bar instruments when one of them is of the market.
  void ReloadStatusBarInstruments(int marketIndex);
  // The reload of one market after its code table changed on the server.
  void ReloadMarket(int marketIndex);
  // The borderless window's frame: size limits, sizing borders, rings.
  // True when the message was answered here.
  bool FrameMessage(TMessage &Message);
  // The application messages; true when the message was one of them.
  bool HubMessage(TMessage &Message);
  void OnColorTool(LPARAM what);
  void ShowOffline();
  void OnNewsItem(LPARAM record);
  void OnChartInstrument(TMultiViewChild *sender);
  void OnLinkPort(WPARAM wParam, LPARAM lParam);
  void ShowLinkPortContract(LinkPortContractRecord &record);
  void OnOrderPanelFocus(TWinControl *lost);
  void OnInfoReply(WPARAM wParam, LPARAM lParam);
  void OnSystemNotice(uint16_t kind);
  void ShowVersionNotice();
  void OnInfoContinue(WPARAM wParam, LPARAM lParam);
  void OnBlockDeleted(int32_t blockId);
  void SaveQuoteStripBlock();
  void ResolveQuoteStripBlock();
  void FindQuoteStripBlock();
  // The news line's items and its scroll offset (the 30 ms timer scrolls).
  NewsTickerList NewsTicker;
  int32_t NewsTickerOffset = 0;
  // The order panel's controls that 2567 looks at. (components; made by the
  // trading panel)
  TWinControl *XPEdit5 = nullptr;
  TWinControl *SoftKeyButtons[11] = {};  // XPButton7 ... XPButton17
  TWinControl *PanelSoftKey = nullptr;
  TWinControl *XPButton39 = nullptr;
  TWinControl *OwnerDrawPanel1 = nullptr;
  // 交易 (ToolButton17, and N37 with ToolButton17 as sender): without a
  // bound trading adapter the trading menu's handler runs; otherwise the
  // trading panel is shown or hidden (2129 at start-up, 2531 wParam 1, F12).
  void ToolButton17Click(TObject *Sender = nullptr);
  void N37Click(TObject *Sender = nullptr);
  // Whether the trading adapter's TradeInitialize is bound.
  static bool TradeAdapterBound();
  // The alarm engine's file around a market's reload, when the engine
  // exists.
  void SaveAlarms();
  void LoadAlarms();
  // What the window asks of the view classes of its page, the block
  // choosers, the instrument picker and the message loop: the program's
  // own (MainformViews) from construction; SetViewHost(null) restores it.
  MainformViewHost &Views() const { return *views_; }
  void SetViewHost(MainformViewHost *host);
  // 2567 on XPButton39: the order-entry panel lost the focus.
  void OwnerDrawPanel1Exit();

 private:
  std::unique_ptr<MainformViewHost> ownViews_;
  MainformViewHost *views_ = nullptr;

 public:

  // ==== Data events and quote fan-out (MainformFanOut.cpp) ==================
  // 2026: the event class in the high word of wParam, the kind in the low.
  void OnDataMessage(TMessage &Message);
  // View event code, instrument, parameter and data to every ready pane of
  // the current page that shows something, from the last to the first.
  void NotifyViews(int32_t code, STKPTR instrument, int32_t param, int32_t data) override;
  // The stop-order check of one quote.
  void CheckStopOrders(STKPTR instrument, const StkQuoteRecord &quote);
  // The steps of 2026.
  void FanOutQuote(const ZKMSGPKG *slot, bool withStopOrders);
  void RefreshOrderPrice(STKPTR instrument, const StkQuoteRecord &quote);
  bool IsStatusBarInstrument(STKPTR instrument) const;
  void OnServerTime(int32_t minutes);
  void OnMarketState(uint32_t param);
  void OpenViewEvent(VIEW_ATTR_15 *attr);
  void OnRestartOrder();
  // The order panel's layout (OrderEntryLayout) and its price box text
  // (XPEdit1002) decide whether a quote refreshes the price.
  // The alarm check of one quote and the new day's re-arming (every alarm
  // not fired again); nothing before the alarm engine exists.
  void CheckAlarms(STKPTR instrument, const StkQuoteRecord &quote);
  void RearmAlarms();

  // ==== Real-time subscription (MainformSubscription.cpp) ===================
  // Rebuilds the real-time subscription: diff sends only a changed set with
  // the new items first, otherwise the whole set. Nothing without both
  // clients and a page.
  void BuildSubscription(bool diff);
  // Appends the sources' instruments in their order of priority.
  void CollectSubscriptionSources(EArray<STKMS> &list);
  // The instruments of the alarms not fired yet (none without the engine).
  void ArmedAlarmInstruments(std::vector<STKPTR> &instruments) const;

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
  // The trading panel as the idle checks and the key router see it
  // (needs: Trading). The order-entry layout: 0 普通, 1 键盘下单, 2 fast
  // orders, 3 套利.
  bool TradeLocked = false;
  int32_t OrderEntryLayout = 0;
  int32_t AutoLockSystem = 0;   // minutes; 0 never
  int32_t FocusInputOrder = 3;  // seconds
  TPanel *Panel11 = nullptr;                  // (component; made by the form) trading login state in Tag
  TPanel *Panel12 = nullptr;                  // (component; made by the form)
  TControl *XPButton48 = nullptr;             // (component; made by the form) Tag 1: trading panel hidden
  TControl *XPListView1 = nullptr;            // (component; made by the form) Tag: the chosen order list
  // The trading work of each second: the order scripts' time-outs, the
  // positions to query again, the condition orders due by time.
  void TradeTick();
  // The idle lock: the trading panel's lock button; sets TradeLocked.
  void LockTradePanel();
  // The alarm engine's second, when the engine exists.
  void AlarmTick();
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
  // Tells the user, once, of files found damaged and set aside since the
  // last tick.
  void ShowDamagedFileNotices();
  void ScrollNewsLine();
  void FitQuoteStrip();

  // ==== Shutdown (MainformShutdown.cpp) =====================================
  void FormCloseQuery(TObject *Sender, bool &CanClose);
  void FormClose(TObject *Sender, TCloseAction &Action);
  // Ends the online-support client of mode 0 when it still runs
  // (MainformHelpMenu.cpp).
  void CloseOnlineClient();
  // (needs: Trading) shares of the trading panel in millionths.
  int32_t PanelHeightPpm = 500000;
  int32_t PanelWidthPpm = 500000;
  // Trading not ready, so that no automatic order fires during the close,
  // and the condition orders emptied in memory (they were saved when
  // edited).
  void StopAutoOrders();
  // The close's steps of the keyboard wizard (deleted) and of the quote
  // tables' and option boards' column sets (written and freed).
  void DeleteKeyboardWizard();
  static void SaveColumnSets();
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
  // Runs a command (1-83, the codes of the hot-key table) on the current
  // page's active pane; 0 and codes above 83 do nothing.
  void ExecuteCommand(uint8_t code);
  // Whether the command does something on the active pane (its row's kind
  // of pane is there); false for codes of no row.
  bool CommandApplies(uint8_t code) const;
  // 退出系统: closes the main window.
  void MenuItem109Click(TObject *Sender = nullptr);
  // (needs: trading) The floating trading panel hides when the user clicks
  // elsewhere in the main window.
  bool FloatUIAutoHide = false;
  // The trading panel as the commands and the key router reach it; each
  // does nothing before the trading panel is made (FormCreate).
  // Code 48: the panel shown or hidden; shown in the keyboard layout and
  // not collapsed, the order-entry panel takes the focus.
  void TradingPanelCommand();
  // The synthetic click that gives the order-entry panel the focus, only
  // when the panel lies inside the main window.
  void FocusOrderEntry();
  // The trading panel's keys for a key-down (the focus window given); a
  // key it uses is consumed (wParam 0).
  void TradingPanelKeys(MSG &msg, HWND focus);
  // Steps the price edit that has the focus (XPEdit1002, XPEdit2) by one
  // price tick; false when the focus is on neither.
  bool StepPriceEdit(HWND focus, bool forward);
  // The floating trading panel's hide button.
  void HideFloatingPanel();
  // The main window's own handlers by command code: 58 quote cycling, 61
  // and 75 page cycle, 62 data refresh, 81 alarm settings, 83 outside
  // trading program; other codes nothing.
  void FrameCommand(int code);
  // The quote tables' hooks into the window: the fast-change repaint of
  // the information client, the ranking pane, the block choosers.
  void ConnectQuoteTables();
  void ConnectChartViews();
  // Registers the instrument picker for the views.
  void ConnectInstrumentPicker();
  void ConnectPeriodControls();
  // 周期设置: the period cycle's order, modal.
  void OpenCycleSettings();
  TMultiViewChild *PaneOfRequest(HWND viewKey) const;
  TReport *QuoteTableOfRequest(HWND viewKey) const;
  // The quote tables' host (MainformQuoteTableHost.cpp).
  class QuoteTableLinks;
  void ConnectQuoteTableHost();
  void DisconnectQuoteTableHost();
  QuoteTableLinks *quoteTableLinks_ = nullptr;  // owned
  // The ranking replies' panes (MainformRankingPanes.cpp).
  class RankingPanes;
  void ConnectRankingPanes();
  void DisconnectRankingPanes();
  RankingPanes *rankingPanes_ = nullptr;  // owned

  // ==== Key router and hot-key captions (MainformKeys.cpp) ==================
  // The application's message hook: hot keys, the keyboard wizard, the
  // trading panel's keys, the wheel and the mouse as the router decides.
  void AppMessage(MSG &Msg, bool &Handled);
  // Writes the assigned hot keys into the menu captions and the tool-bar
  // hints, then lets every pane of the page do the same.
  void UpdateHotkeyCaptions();
  // The keyboard wizard of the process; null until it exists (typed
  // characters then pass on).
  KeyboardWizard *Wizard = nullptr;
  // The form behind Wizard, made by FormCreate, deleted by the close.
  TSmartKB *SmartKB = nullptr;
  // The pop-up item 全屏显示 (the tool bar's menu), carrying a hot key.
  TMenuItem *N4 = nullptr;

  // ==== View switching (MainformViewSwitch.cpp) =============================
  // A K-line chart of a period (0-14), or for period 0 the tick chart, for
  // the active pane's instrument.
  void ShowPeriodChart(int32_t period);
  // A quote table showing the block (-1: none); the table's pane, or null
  // without an active pane.
  TMultiViewChild *ShowBlockInReport(int32_t blockId);
  // Brings up a view of the kind: a pane of that kind on the page (linked
  // panes only, or all) is re-targeted with the attributes, activated when
  // asked, and takes the zoom; else the view is made in the active pane's
  // place. The pane, or null; created tells which way it went.
  TMultiViewChild *OpenViewOfKind(uint16_t kind, VIEW_ATTR_15 &attr, bool linkedOnly, bool activate,
                                  bool *created = nullptr);
  // Shows the instrument in every linked chart and F10 pane and brings up a
  // chart of the kind (trend or K-line); false when the kind has no
  // default attributes.
  bool ShowInstrumentInChart(STKPTR instrument, uint16_t kind);
  // From a K-line chart, F10 view or quote table to the trend chart, from
  // the trend chart to the K-line chart, with the settings the pane's
  // history last held for the target kind.
  void SwitchChartKind();
  // The current page's active pane, or null.
  TMultiViewChild *ActivePaneOfPage() const;

  // ==== Tool bar, view buttons and full screen (MainformToolBar.cpp) ========
  // The buttons' clicks, the bar's and the page-bar panel's painting and
  // the full-screen items, tied once with the form.
  void ConnectToolBar();
  // A tool button's action by its route (every button's click).
  virtual void ToolButtonClick(TToolButton *button);
  // 放大 (+1) and 缩小 (-1) on the active pane: a trend chart takes the Up
  // or Down key in its key handler, a K-line chart the next bar zoom level,
  // any other view the zoom notice.
  void ZoomActivePane(int step);
  // K线图, 走势图 and 报价 for the active pane's instrument.
  void ToolButton3Click(TObject *Sender = nullptr);
  void CycleTrendClick(TObject *Sender = nullptr);
  void CycleReportClick(TObject *Sender = nullptr);
  // 全屏显示 (MenuItem95 and the pop-up item N4): the window takes the
  // screen and comes in front; again, it gets back its rectangle and state.
  void MenuItem95Click(TObject *Sender = nullptr);
  bool InFullScreen() const;
  void ToolBar1AdvancedCustomDraw(const RECT &rect, bool &defaultDraw);
  void ToolBar1AdvancedCustomDrawButton(TToolButton *button, bool &defaultDraw);
  void PageLeftPanelDraw(HDC dc, const RECT &rect);
  // The window's state and rectangle from before full screen.
  struct WindowBeforeFullScreen {
    TWindowState state = wsNormal;
    int left = 0, top = 0, width = 0, height = 0;
  };
  WindowBeforeFullScreen beforeFullScreen;

  // ==== View framework services (MainformServices.cpp) ======================
  HWND MainWindow() const override;
  void ShowViewTools(bool show, int group) override;
  void ShowDrawingToolsItem(bool visible) override;
  void UpdateLineToolBox(bool kLineActive) override;
  void ReleasePeriodTools() override;
  void PressPeriodTool(int32_t period) override;
  std::array<TMenuItem *, 14> PeriodMenuItems() const;
  void PressQuoteTableTool() override;
  void PressChartModeTool(bool tick) override;
  bool QuoteGridLines() const override;
  void SetOrderPanelFromQuote(STKPTR instrument, int announce) override;
  void CollectChartTradeMarks(const char *exchange, const char *code, const char *shortCode,
                              ChartPositionMark *positions, int positionRoom, ChartOrderMark *orders, int orderRoom,
                              STKPTR instrument) override;
  void SetOrderFromChart(STKPTR instrument, double price, int flag) override;
  void PickOrderButton() override;
  // The quote fan-out's price display and the order panel's handlers.
  void ConnectOrderPanel();
  bool TrendChartFirst() const override;
  void UncheckLinkItem() override;
  void HideChartToolTip() override;
  void ShowChartToolTip(POINT point, const char *text) override;
  // The drawing palette as the charts see it: open, its chosen tool, and
  // the chosen tool's button raised with no tool chosen afterwards.
  bool HasLineToolBox() const override;
  int32_t ChosenLineTool() const override;
  void ReleaseLineTool() override;
  bool AutoSavePages() const override;
  void ActivateMainWindow() override;
  void BuildPageMenu(int selection) override;

  // ==== The drawing-tool palette and the charts' hot-key commands
  // (MainformLinePalette.cpp) =================================================
  void ToggleLineToolBox() override;
  bool LineToolBoxShown() const override;
  void CheckMainScaleItem(int32_t tag) override;
  // Gives the drawings their text dialog.
  void ConnectLinePalette();
  // Commands 66-73 on a chart pane: 信息窗口, 商品叠加, 套利分析, 画线工具,
  // 前复权, 后复权, 指标管理, 坐标反转.
  static void ChartHotKeyCommand(TMultiViewChild *pane, int code);

  // ==== The start-up's steps in the window's own sections ==================
  // Called directly by the start-up (MainformCreate.cpp) and by the sections
  // that rebuild what they made; virtual so that a test of the start-up can
  // record their order instead of running them.
  // The keyboard wizard, created once.
  virtual void CreateKeyboardWizard();
  // The application's message handler becomes the key router.
  virtual void InstallKeyRouter();
  // The alarm engine, created once.
  virtual void CreateAlarm();
  // The quote strip laid out and sized (LayoutQuoteStrip, SizeQuoteStrip(1)).
  virtual void PlaceQuoteStrip();
  // Web menu n (1-6) filled from the settings.
  virtual void BuildConfiguredWebMenu(TMenuItem *menu, int n);

  // ==== Status bar (MainformStatusBar.cpp) ==================================
  // The panels paint over their background slices: Panel2 the index
  // entries, Panel1 the news line, Panel3 the page name, Panel5 the
  // connection indicator, Panel6 the clock.
  void ConnectStatusBar();
  void Panel2Draw(HDC dc, int width, int height);
  void Panel1Draw(HDC dc, int width, int height);
  void Panel3Draw(HDC dc, int width, int height);
  void Panel5Draw(HDC dc, int width, int height);
  void Panel6Draw(HDC dc, int width, int height);
  // Index entry 0-2 of the status-bar data centre.
  void DrawStatusIndex(int entry, HDC dc, int height);
  // What entry 0-3 shows now; false without a name record.
  bool ReadStatusIndex(int entry, StatusIndexFigures &figures) const;
  // The double-clicks at client x: a trend chart of the entry; the news
  // item's view (or the news view when no item lies there).
  void Panel2DblClickAt(int x);
  void Panel1DblClickAt(int x);
  // 状态栏(&S): shows or hides the status bar and stores the choice.
  void MenuItem103Click(TObject *Sender = nullptr);
  // The pop-up item 状态栏(&S) of the bars' context menu, when made.
  TMenuItem *N6 = nullptr;
  // The snapshot's lines of the status bar: index figures, news position.
  void AppendStatusBarState(std::string &out) const;
  // The panels' off-screen picture, kept between paints.
  std::shared_ptr<StatusPaintBuffer> StatusBuffer;
  // The news line's text, drawn once per change of the items.
  std::shared_ptr<NewsLineStrip> NewsStrip;

  // ==== Quote strip (MainformQuoteStrip.cpp) ================================
  void ConnectQuoteStrip();
  // Cell size from the scheme's fonts.
  void LayoutQuoteStrip();
  // flag 1 keeps the columns and sizes the grid to them; 0 takes the
  // columns from the grid's width. Both set the rows.
  void SizeQuoteStrip(int flag);
  void RepaintStripInstrument(STKPTR instrument);
  void DrawGrid1DrawCell(int column, int row, const RECT &rect);
  void PaintStripCellAt(HDC dc, int column, int row, const RECT &rect);
  void DrawGrid1Click(TObject *Sender = nullptr);
  void DrawGrid1DblClick(TObject *Sender = nullptr);
  void DrawGrid1MouseDown(TMouseButton button, int x, int y);
  void Splitter1Moved(TObject *Sender = nullptr);
  void PopupMenu3Popup(TObject *Sender = nullptr);
  void N34Click(TObject *Sender = nullptr);
  void N110Click(TObject *Sender);
  void N41Click(TObject *Sender = nullptr);
  void Q1Click(TObject *Sender = nullptr);
  // Makes the chosen block the strip's when it exists and differs.
  void SetQuoteStripBlock(int32_t blockId);
  // The strip's entries in block order (0 without a block).
  int StripEntryCount() const;
  STKPTR StripEntry(int k) const;
  bool ReadStripCell(int k, StripCellData &data) const;
  TPopupMenu *PopupMenu3 = nullptr;
  TMenuItem *N34 = nullptr, *DispCol = nullptr, *N110 = nullptr, *N210 = nullptr, *N310 = nullptr,
            *N41 = nullptr;
  std::shared_ptr<QuoteStripFonts> StripFonts;
  void AppendQuoteStripState(std::string &out) const;
  // ==== The bars' places for the snapshot (MainformPeripheryDump.cpp) =======
  void AppendPeripheryState(std::string &out) const;
  // ==== Pages (MainformPages.cpp) ===========================================
  // The page menu "导入页面" (N8), the page pop-up and the page bar list the
  // page table: system pages on the page bar's buttons (at most 13), every
  // other page as a menu item; "我的页面" (PageOther) is down while no button's
  // page is current and then shows the user page marked last.
  TPopupMenu *PopupMenu2 = nullptr;  // 新建页面, 另存页面, then the user pages
  // The first 28 bytes of the name of the user page marked last.
  std::string PageCaption = "我的页面";
  void ConnectPages();
  // The work of BuildPageMenu: the menus and the page bar rebuilt with the
  // page `selection` marked (a page number, 0 the default page, -1 the page
  // LP3.DAT names, -2 a new page).
  void FillPageMenus(int selection);
  // Opens the page of a page button or page item (its Tag), or with no
  // sender the keyboard wizard's pending page.
  void OpenPageClick(TObject *Sender);
  void SysPageClick(TToolButton *button);
  // A click on PageOther at a point in the page bar's coordinates.
  void PageOtherClick(POINT barPoint);
  void PageBarAdvancedCustomDraw(const RECT &rect, TCustomDrawStage stage, bool &defaultDraw);
  // The whole bar into dc, whose origin is the bar's client origin.
  void PaintPageBar(HDC dc, const RECT &rect);
  void DrawPageButton(HDC dc, TToolButton *button, bool hot);
  void N10Click(TObject *Sender = nullptr);  // 新建页面
  void N12Click(TObject *Sender = nullptr);  // 保存页面
  void N19Click(TObject *Sender = nullptr);  // 另存页面
  void N53Click(TObject *Sender = nullptr);  // 页面管理
  void N17Click(TObject *Sender = nullptr);  // 自动保存页面
  void ToolButton4Click(TObject *Sender = nullptr);   // 起始页
  void ToolButton23Click(TObject *Sender = nullptr);  // 页面循环, Shift backwards
  void CyclePage(bool backwards);
  // The keyboard wizard's pending page: page number - 1.
  int &PendingPage();
  // The buttons are taller than wide: captions run one character per line.
  bool PageBarTall() const;
  // Asks whether to save a page never saved; false when the command is to
  // be given up (a pane is still empty).
  bool AskToSavePage();
  // The message about an empty pane when the page has one; true then.
  bool RefuseEmptyPane();
  int pendingPage_ = 0;

  // ==== Configured menus (MainformConfiguredMenus.cpp) =======================
  void ConnectConfiguredMenus();
  // The alarm engine's hooks, the openers of the alarm list form and the
  // fired-alarm window, and the views' alarm editor (MainformAlarms.cpp).
  void ConnectAlarms();
  // Deletes the alarm list form, then the fired-alarm window, then the
  // alarm engine (which writes its file); the close runs it, and the
  // destructor when the close did not (a window never shown).
  void EndAlarms();
  // 预警设置: the one alarm list form, made on first use, shown and refilled.
  void ShowAlarmList();
  // 预警列表 and 2530: the one fired-alarm window, refilled or made, shown.
  void ShowFiredAlarms();
  // 2530: the fired-alarm window, and the alarm list refilled when made.
  void OnAlarmFired();
  // The alarm lines of the state dump: the engine's alarms, both windows
  // and their rows.
  void AppendAlarmState(std::string &out) const;
  TAlartfm *Alartfm = nullptr;    // 预警设置, from its first use to the close
  TAlarmWin *AlarmWin = nullptr;  // 预警系统, from its first use to the close
  // Fills web menu N92, N91, N90, N50, N93 or N25 (1-6) from usersetting.ini
  // WEB/<prefix><menu><i>, "caption:address", until the first empty value.
  void BuildWebMenu(const char *prefix, TMenuItem *item, int topLevel);
  // The branch 自选板块 of N2: one item per user block, none when there is
  // no user block.
  virtual void BuildUserBlockMenu();
  // The user-market branches of the block menu.
  virtual void AddUserMarketMenus(TMenuItem *blockMenu);
  // The outside trading programs of ..\cfg\Trading.ini under MenuItem142.
  virtual void BuildTradingProgramMenu();
  // A block item: the block in a quote table of the page.
  void NClick(TObject *Sender);
  // A user-market item: an instrument in a trend chart, a block in a quote
  // table.
  void OnBlockTreeClick(TObject *Sender);
  // Shows block `blockId` in a quote table of the page.
  void ShowBlockOfMenu(int32_t blockId);
  // The template of the user-market items: their click handler.
  TMenuItem *BlockTreeTemplate = nullptr;
  // ==== Screen capture and user information (MainformCapture.cpp) ==========
  // 屏幕截图: after CaptureDelayMs (so the menu has left the screen) and a
  // repaint, the capture dialog, modal.
  void N71Click(TObject *Sender = nullptr);
  int CaptureDelayMs = 500;
  // 用户信息: the user-information dialog, modal.
  void MenuItem170Click(TObject *Sender = nullptr);
  // The texts of the trading panel's information box, and the hedge
  // selectors hidden when only speculation is traded.
  void LoadUserInfoLabels();
  void ConnectCaptureAndUserInfo();
  // ==== System messages, pop-ups, disclaimer and about (MainformMessages.cpp)
  // 系统消息(&S), 免责条款(&N), 关于(&A), the update notice and the pop-up
  // of the real-time messages; the windows kept and their dump lines.
  void ConnectInformationMessages();
  void N52Click(TObject *Sender = nullptr);
  void N72Click(TObject *Sender = nullptr);
  void ShowSystemMessageWindow(char mode, const char *caption, bool onlyWhenShown);
  void ShowMessagePopup(int kind);
  void AppendInfoMessagesState(std::string &out) const;
  TSysMsgDlg *SysMsgDlg = nullptr;  // the one kept, until the next opener
  TQQMsgDlg *QQMsgDlg = nullptr;    // the pop-up kept, until the next one
  Trighrbox *AboutBox = nullptr;    // while the about box is shown
  // ==== Menu commands (MainformViewCommands.cpp, MainformAnalysisCommands.cpp,
  // MainformToolsCommands.cpp) ================================================
  // What a dialog opener is given and gives back: captions for dialogs that
  // take them, the text of an edit, and the modal result as the opener's
  // result.
  struct DialogRequest {
    std::string caption;
    std::string prompt;
    std::string firstButton;
    std::string secondButton;
    size_t maxLength = 0;
    std::string text;
    // TQuoteOptionDlg: the page selected first and whether the page list
    // shows.
    int optionPage = 0;
    bool optionPageList = true;
  };
  using DialogOpener = std::function<int(DialogRequest &request)>;
  // Dialogs of other subsystems open through the opener their subsystem
  // registers under the dialog's class name ("TQuoteOptionDlg" ...); the
  // items that open a dialog without an opener are disabled. An empty
  // opener removes the registration.
  void RegisterDialogOpener(const std::string &name, DialogOpener opener);
  bool HasDialogOpener(const std::string &name) const;
  // Runs the opener (0 when none); modal ones with the modal flags set.
  int OpenDialog(const std::string &name, DialogRequest &request, bool modal);
  int OpenDialog(const std::string &name, bool modal);
  // The drawing-tool palette (MainformLinePalette.cpp): made in the main
  // window on the first use of LineBtn; its tool buttons raised, set and
  // read (nothing before it is made).
  TForm *CreateLineToolBox();
  void ReleaseLineToolButton();
  void SetLineToolDown(int type, bool down);
  bool LineToolDown(int type) const;
  // The chart commands the menus forward to the active chart's own handler.
  enum class ChartOp {
    kOverlay,       // 商品叠加 (K-line and trend chart)
    kOverlayAxis,   // 叠加坐标, the main item given
    kArbitrage,     // 套利分析
    kZoneStat,      // 区间统计
    kMainAxis,      // 主图坐标, the main item given
    kInvert,        // 坐标反转 启用
    kInvertSub,     // 反转副图
    kIndexParams,   // 指标参数
    kRefLines,      // 参考线
    kExRights,      // 除权状态, the main item given (N40, N42, N43)
    kPriceVolume,   // 价量分布 of a trend chart
    kHistory,       // 历史回忆 of a trend chart, the main item given
  };
  // What the analysis menu shows of a K-line chart.
  struct KLineMenuState {
    bool exRightsMarket = false;  // its market has market type 0
    int exRights = 0;             // 0 不除权, 1 前复权, 2 后复权
    bool overlayShown = false;    // an overlay with its indicator loaded
    bool overlayRelative = false;
    bool overlayWithoutIndex = false;
    bool inverted = false;        // the chart's own 启用 item
    bool invertSubCharts = false; // the global sub-chart flag
  };
  void ConnectMenuCommands();
  void ConnectViewItems();
  void ConnectAnalysisItems();
  void ConnectToolsItems();
  // Items enabled by the openers registered.
  void EnableDialogItems();
  // 系统, 视图, page-window and news items, help and the repaint services.
  void N1Click(TObject *Sender = nullptr);
  void MenuItem94Click(TObject *Sender = nullptr);
  void N51Click(TObject *Sender = nullptr);
  void MenuItem100Click(TObject *Sender = nullptr);
  void N54Click(TObject *Sender = nullptr);
  void N11Click(TObject *Sender = nullptr);
  void MenuItem90Click(TObject *Sender = nullptr);
  // Posts a pane command (2534-2542) to the page for the active pane.
  void PostPaneCommand(UINT message);
  void N161Click(TObject *Sender = nullptr);
  // 上证信息 (block 0) and 深证信息 (block 2).
  void ShowExchangeInfo(int32_t block);
  void MenuItem167Click(TObject *Sender = nullptr);
  void RepaintChartPanels();
  void ApplyReportColors();
  void Panel9Resize(TObject *Sender = nullptr);
  // 分析, drawing tools, 特色功能, 数据刷新.
  void MenuItem117Click(TObject *Sender = nullptr);
  void G1Click(TObject *Sender = nullptr);
  void N70Click(TObject *Sender = nullptr);
  // Rebuilds an indicator menu (I1, N82) from the formula store.
  void BuildIndicatorMenu(TMenuItem *menu);
  void RefreshIndex(TObject *Sender);
  void HistoryRecall(TObject *Sender);
  void N75Click(TObject *Sender = nullptr);
  void N81Click(TObject *Sender = nullptr);
  void LineBtnClick(TObject *Sender = nullptr);
  void LineClick(TObject *Sender);
  void Line28Click(TObject *Sender = nullptr);
  void MenuItem128Click(TObject *Sender = nullptr);
  void N22Click(TObject *Sender = nullptr);
  // A chart command on the active pane when it is of the kind.
  void ChartCommand(uint16_t kind, ChartOp op, TMenuItem *item = nullptr);
  // 工具: options, columns, hot keys, time references, colour schemes, the
  // user folder, alarms and the page cycle.
  void O2Click(TObject *Sender = nullptr);
  void MenuItem145Click(TObject *Sender = nullptr);
  void N35Click(TObject *Sender = nullptr);
  // 快捷键(&K): the help window of the default keys, shown, or closed and
  // destroyed while it is visible (MainformHotkeys.cpp).
  void N47Click(TObject *Sender = nullptr);
  // Registers the hot-key dialog's opener and wires 快捷键(&K).
  void ConnectHotkeys();
  Thotkeydlg *HotkeyHelp = nullptr;  // the help window, once made
  void ReferZoneClick(TObject *Sender);
  void ColorClick(TObject *Sender);
  void ToolButton15Click(TObject *Sender = nullptr);
  // Loads scheme n and repaints the page, the status bar and the strip.
  void ApplyColorScheme(int32_t n);
  void N30Click(TObject *Sender = nullptr);
  void O1Click(TObject *Sender = nullptr);
  void S1Click(TObject *Sender = nullptr);
  void L1Click(TObject *Sender = nullptr);
  void N55Click(TObject *Sender = nullptr);
  // Asks to switch the alarms on when they are off.
  void OfferAlarmSwitch();
  // The handlers of the scheme and time-reference items made at start-up.
  void ConnectSchemeItems();

  // ==== The bars' context menu (MainformBarMenus.cpp) =======================
  // PopupMenu1 of ToolBar1 and StatusBar: 全屏显示 (N4), 工具栏 (N5), 状态栏
  // (N6) and 自定义 (C3, whose handler is the test menu's C3Click).
  void ConnectBarMenus();
  // The pop-up's check marks as the view menu's.
  void MirrorBarMenuChecks();
  // 自定义 works while the display options' opener is registered.
  void EnableBarCustomize();
  TPopupMenu *PopupMenu1 = nullptr;
  TMenuItem *N5 = nullptr, *C3 = nullptr;

  // ==== Login password change (MainformPassword.cpp) ========================
  // "修改密码": the dialog, then the change through the account library
  // (directly or through the loopback relay) or, without the library,
  // through the information client.
  void N73Click(TObject *Sender = nullptr);

  // ==== Trading objects (MainformTrading.cpp) ===============================
  // The trading panel, the trade session, the automatic orders, the
  // refreshes and queries and the check list, made by FormCreate (null
  // before).
  TradePanel *TradingPanel() const { return tradePanel_.get(); }
  TradeSession *Trade() const { return tradeSession_.get(); }
  AutoOrders *AutoOrder() const { return autoOrders_.get(); }
  TradeQueries *Queries() const { return tradeQueries_.get(); }
  PendingOrderCheckList *CheckList() const { return checkList_.get(); }
  // Binds the selected seat's adapter and the logger library, then makes
  // the trading panel and the trading objects and sets the panel up (mode 0).
  void CreateTradingObjects();
  // The volume edits of the keyboard page take digits only; the list
  // headers keep their own window procedures (the list control subclasses
  // its header itself).
  void PrepareTradePanelControls();
  // The position list's average-price and available columns captioned for
  // the trade system in use.
  void SetPositionColumnCaptions();
  // The panel's controls that the main window's timers, key router and
  // focus handling look at.
  void AdoptTradePanelControls();
  void ConnectTradePanelToggle();
  // (MainformStopDialog.cpp) The stop-order dialog behind the panel's
  // 止损止盈 and position keeping's trades of its key.
  void ConnectStopDialog();
  // The stop-order dialog of a record of the position list.
  void EditStopOrders(int position);
  // The panel's dialogs: the trading parameters and the settings record of
  // the trade log after them, the statistics, the funds-transfer password
  // and the condition order (MainformPageDialogs.h).
  class PageDialogsHost;
  void ConnectPageDialogs();
  // The margin-centre form behind the dispatcher (MainformStatistics.cpp).
  void ConnectStatisticsDialogs();
  void ConnectDisclaimer();
  // The disclaimer under `caption`; "" the main menu's disclaimer (N63).
  void ShowTradeDisclaimer(const std::string &caption);
  // 2566: every result of the trading adapter.
  LRESULT OnTradeReturn(WPARAM wParam, LPARAM lParam);
  // Matches the adapter's contracts to the instruments again after a
  // market's code table was reloaded (2624 type 51).
  void BuildTradableContractList(int marketIndex);
  // One record of the trade event log; nothing while no log is open.
  void TradeLog(int code, const char *text);
  bool TradeLogOpen() const;
  // Tells the automatic orders whether the real-time quote client exists.
  void NoteQuoteLink();
  // An investor id that may name a folder: letters, digits, '_' and '-',
  // 1 to 15 characters.
  static bool IsValidInvestorId(const char *id);
  // The investor's Consign.ini; empty for an id that cannot name a folder.
  static std::string InvestorConsignFile(const char *investorId);

  // ==== Help menu, web links, companion programs (MainformHelpMenu.cpp) =====
  // The handlers of the help menu, the web menus, the companion programs
  // and the trading programs.
  void ConnectHelpMenu();
  // The help items shown or hidden by the settings, then the user labels.
  virtual void ApplyHelpMenuSettings();
  // A configured web address (GBK) to the desktop's browser; on refusal or
  // failure "无法启动浏览器。  " and false.
  bool OpenInBrowser(const char *address);
  // An existing folder (host path) shown by the desktop; false when not.
  bool OpenFolder(const std::string &hostPath);
  // A generated web item: opens the address of its WEB/Web<n><i> value.
  void WebClick(TObject *Sender);
  // 手机网站 of the last web menu: the address of usersetting.ini Web/Wap.
  void OpenMobileSite();
  // 闪电图优先(&T): toggles its check mark (intraday views open as tick
  // charts while it is set).
  void T1Click(TObject *Sender = nullptr);
  // The direct link of web menu n (1-6), Web/Wap<n>: once opened, the menu
  // loses its items.
  void WebMenuDirectLink(int n);
  void N64Click(TObject *Sender = nullptr);               // online support
  void N21Click(TObject *Sender = nullptr);               // calculator
  void MenuItemNetDetectClick(TObject *Sender = nullptr); // network diagnosis
  void N67Click(TObject *Sender = nullptr);               // colour and font tool
  void N24Click(TObject *Sender = nullptr);               // automatic update
  void F1Click(TObject *Sender = nullptr);                // feedback mail
  void N66Click(TObject *Sender = nullptr);               // FAQ page
  void MenuItem143Click(TObject *Sender = nullptr);       // the tools menu opens
  // The trading panel's information box links (Label38, Label41): the
  // caption opened; after a failure the trading panel takes the focus.
  void InfoBoxLinkClick(const char *caption);
  // Trading program i (Trading.ini CONSIGN Exe<i>, Name<i>); nothing for a
  // negative i or an empty Exe<i>.
  void RunTradingProgram(int i);
  // A trading-program item: i = Tag - 1; without an item entry 0.
  void MenuItem142Click(TObject *Sender = nullptr);
  // Host path of the program folder the companions lie in (empty: the
  // running executable's).
  std::string CompanionFolder;
  // The online-support client of mode 0 that the close ends (0: none).
  DWORD SupportClientPid = 0;
  HANDLE SupportClientProcess = nullptr;

  // ==== Developer test menu and option commands (MainformTestMenu.cpp) =====
  // The test menu's handlers (its marks are the switches), the bar agents'
  // hooks on KH1 and T2, T5, OptionFilt; each item works from now on.
  void ConnectTestMenu();
  // 模拟市场开盘: the chosen market's state goes live and its notice is
  // posted as the quote server's; its code table is asked for in 3 s.
  void O3Click(TObject *Sender = nullptr);
  // 市场时间-1: the chosen market's clock one calendar day back.
  void N111Click(TObject *Sender = nullptr);
  // 服务端优先 toggles; the three modes are enabled while it is unmarked.
  void N84Click(TObject *Sender = nullptr);
  // N86, N87, N88: the clicked one marked, unless the server's mode rules.
  void OnAvgCalcModeClick(TObject *Sender);
  int32_t TrendAverageItem() const override;
  // 产生致命错误: an access fault, for the crash report.
  void E1Click(TObject *Sender = nullptr);
  void KH1Click(TObject *Sender = nullptr);  // bar agents show half their bars
  void T2Click(TObject *Sender = nullptr);   // bar agents leave today out
  // The latency recorder: start, stop, save into .\SpeedTest.
  void S3Click(TObject *Sender = nullptr);
  void T4Click(TObject *Sender = nullptr);
  void V2Click(TObject *Sender = nullptr);
  // The real-time client's latency log: clear, write today's file; nothing
  // without the client.
  void R4Click(TObject *Sender = nullptr);
  void V3Click(TObject *Sender = nullptr);
  // 期权报价: the active pane becomes an option T-quote table.
  void T5Click(TObject *Sender = nullptr);
  // 期权筛选: the one screening window, through its opener.
  void OptionFiltClick(TObject *Sender = nullptr);
  // Registers that opener (MainformOptionFilter.cpp).
  void ConnectOptionFilter();
  // ==== The display settings dialog (MainformQuoteOption.cpp) ===============
  // Registers TQuoteOptionDlg for 选项(&O) and 自定义(&C) and hands it to the
  // quote tables, the option boards and the chart views for their 属性(&O).
  void ConnectQuoteOption();
  // Shows the dialog modally on a page, with or without the page list, for
  // an instrument and the opening view's kind; its modal result.
  int ShowQuoteOptionDialog(STKPTR instrument, int page, bool pageList, int viewKind);
  // The formula dialogs: the openers of 指标管理 and of the input box, the
  // K-line charts' dialog provider and the manager's hooks
  // (MainformFormulaDialogs.cpp).
  void ConnectFormulaDialogs();
  // Takes them back: they reach this window.
  void DisconnectFormulaDialogs();
  // 自定义 of the bars' context menu: the options dialog's status-bar and
  // tool-bar page; after OK the status-bar instruments, the subscription
  // and Panel2 again.
  void C3Click(TObject *Sender = nullptr);
  // 1 when one of the futures markets 2000, 2001, 2100, 2200, 2300 is in
  // session, else 0.
  int IsAnyTradeMarketOpen();
  // The loaded market of the code trades now (a trading day, some kind in
  // its hours): 1, else 0.
  int IsMarketInSession(int32_t marketCode);
  // The market list shown modally; true with a loaded market chosen.
  bool ChooseTestMarket(int &market);

  // ==== TradePanelHost (MainformTrading.cpp) ================================
  TForm *HostForm() override { return this; }
  HWND HostWindow() override;
  TOwnerDrawPanel *TradeArea() override { return Panel7; }
  TSplitter *TradeAreaSplitter() override { return Splitter2; }
  TPanel *QuickDealStrip() override { return PanelQuickDeal; }
  TradePanelMainState MainState() override;
  bool BindTradingLibraries() override;
  uint16_t ActivePaneKind() override;
  STKPTR ActivePaneInstrument() override;
  void NotifyPanes(int32_t code, STKPTR instrument, int32_t param, int32_t data) override;
  void GotoInstrument(STKPTR instrument) override;
  void RebuildSubscription(bool diff) override;
  void SetModalDialogFlags(bool open) override;
  bool ModalDialogFlagsSet() override;
  std::string AppTitle() override;
  void SetAppTitle(const std::string &title) override;
  intptr_t OpenWebAddress(const char *address) override;
  void CheckTradePanelMenu(bool checked) override;
  void FocusCurrentPage() override;
  void TradeLog(int code, const std::string &text) override;

 private:
  std::unique_ptr<TradePanel> tradePanel_;
  std::unique_ptr<TradeSession> tradeSession_;
  std::unique_ptr<AutoOrders> autoOrders_;
  std::unique_ptr<TradeQueries> tradeQueries_;
  std::unique_ptr<PendingOrderCheckList> checkList_;
  // The dialog openers by class name (menu commands).
  std::map<std::string, DialogOpener> dialogOpeners_;

 private:
  void StartReLogin();
  void StopReLogin();
  // Points the market loader's client hooks at the slots' client.
  static void InstallSlotLoadHooks(LoginClientSlots &slots);
  // The steps of FormCreate, in order.
  void CreateStepsBeforeLogin();
  void CreateBlockMenus();
  void AddBlockGroupMenus(int32_t groupType, bool columnBreaks);
  void CreateStepsAfterLogin();
  void BuildSchemeMenus();
  void ApplyDisplayOptions();
  void ApplyTradingMenu();
  void ApplyQuoteBoard();
  void BuildWebMenus();
  void CreateMenuBarWindow();
  void OpenUserWebPage();
  void ApplyQuoteTableOptions();
  // The refresh after a login of AfterLogin and C1Click.
  void RefreshAfterLogin();
  // Real-time login of C1Click.
  void ReconnectRealTime();
  void Disconnect();
  // Status background: the two end bitmaps and the gradient between them.
  void BuildStatusBackground(int width, int height);

  // The news views, the news index and its feed (MainformNews.cpp).
  class NewsWiring;
  void ConnectNews();
  void DisconnectNews();
  void StartNewsFeed();
  void TakeNewsFeed();
  void EndNewsFeed();
  NewsWiring *news_ = nullptr;  // owned

  // The panes' lines of the test snapshot (MainformStateDump.cpp).
  class PaneDumpSource;
  void AddPaneDumpSource();
  void RemovePaneDumpSource();
  PaneDumpSource *paneDump_ = nullptr;  // owned

  MainFrameServices *previousServices_ = nullptr;
  MainformMenuHost *menuHost_ = nullptr;
  // The palette's view of this window.
  std::shared_ptr<LineToolBoxHost> paletteHost_;
  // The window, made at construction: the login thread's clients post to it.
  HWND window_ = nullptr;
  char loginBuffer_[kLoginBufferSize] = {};
};

// The main window of the process.
extern TMFrame *MFrame;

// Set by the first SC_RESTORE of the main window, and by the first size
// query that found a work area (the window's first placement).
extern bool RestoredOnce;
extern bool PlacementDone;
// The last server time (minutes of the day, UTC) and the Beijing date it
// fell on (yyyymmdd, 0 before the first).
extern int32_t LastServerClock;
extern uint32_t LastServerBeijingDate;
