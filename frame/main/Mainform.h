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

#include "core/containers/EArray.h"
#include "core/containers/STKMS.h"
#include "frame/main/NewsTicker.h"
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
class AutoOrders;
class TMultiViewChild;
struct StkQuoteRecord;
struct ZKMSGPKG;
struct VIEW_ATTR_15;
struct LinkPortContractRecord;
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

  // ==== Message hub (MainformHub.cpp, window frame MainformFrame.cpp) ======
  void WndProc(TMessage &Message) override;
  // 2527.
  void OnConnectionLost(WPARAM wParam, LPARAM lParam);
  // The connection text of the status bar.
  std::string statusText;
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
  // The frame's colours, outer to inner (skin.ini [Color]). (needs: skin)
  COLORREF WindowBorderOuter = 0;
  COLORREF WindowBorderMiddle = 0xFFFFFF;
  COLORREF WindowBorderInner = 0xFFFFFF;
  // The news line's items and its scroll offset (the 30 ms timer scrolls).
  NewsTickerList NewsTicker;
  int32_t NewsTickerOffset = 0;
  TMenuItem *O1 = nullptr;  // 预警开关 (component; made by the form)
  // The trading objects: the stop-order check and the trade log. (needs:
  // trading objects)
  AutoOrders *autoOrders = nullptr;
  // The order panel's controls that 2567 looks at. (components; made by the
  // trading panel)
  TWinControl *XPEdit5 = nullptr;
  TWinControl *SoftKeyButtons[11] = {};  // XPButton7 ... XPButton17
  TWinControl *PanelSoftKey = nullptr;
  TWinControl *XPButton39 = nullptr;
  TWinControl *OwnerDrawPanel1 = nullptr;
  // Calls into later parts of the window and into view classes that the
  // page does not know; each does nothing until it is filled.
  std::function<bool()> tradeAdapterBound;           // TradeInitialize is bound
  std::function<void()> toolButton17Click;           // the 交易 button
  std::function<void()> n64Click;                    // online support
  std::function<void(WPARAM, LPARAM)> onTradeReturn; // 2566
  std::function<void(int)> buildTradableContractList;
  std::function<void()> ownerDrawPanel1Exit;
  std::function<void()> showFiredAlarms;             // 2530
  std::function<void()> openSystemMessages;          // N52Click
  std::function<void(int kind)> showQQMessage;       // TQQMsgDlg, kind 2 or 3
  std::function<void(const char *caption)> showUpdateNotice;  // TSysMsgDlg 'u'
  std::function<void()> layoutQuoteStrip;            // LayoutQuoteStrip, SizeQuoteStrip(1)
  std::function<void()> sizeQuoteStrip;              // SizeQuoteStrip(1)
  std::function<void(TMultiViewChild *, int zoom)> setChartZoom;  // K-line
  std::function<void(TMultiViewChild *, int zoom)> setTickZoom;   // trend
  std::function<void(TMultiViewChild *)> reloadViewProperties;    // 2630
  std::function<void(TMultiViewChild *)> reloadChartMarks;        // 2565 wParam 0
  std::function<void(TMultiViewChild *, STKPTR)> gotoInstrument;  // quote table
  std::function<void(TMultiViewChild *, int blockId)> removeBlockTab;
  std::function<void(TMultiViewChild *)> saveBlockTabNames;       // chart panes
  std::function<void(TMultiViewChild *)> restoreBlockTabs;        // chart panes
  std::function<int32_t(TMultiViewChild *)> newsCategoryFilter;   // news pane; 0 all
  std::function<void(TMultiViewChild *, const char *line, int32_t id)> insertNewsLine;
  std::function<void()> rebuildPickerMarkets;        // TSelStockDlg, when open
  std::function<void()> saveAlarms;                  // alarm engine, when it exists
  std::function<void()> loadAlarms;

  // ==== Data events and quote fan-out (MainformFanOut.cpp) ==================
  // 2026: the event class in the high word of wParam, the kind in the low.
  void OnDataMessage(TMessage &Message);
  // View event code, instrument, parameter and data to every ready pane of
  // the current page that shows something, from the last to the first.
  void NotifyViews(int32_t code, STKPTR instrument, int32_t param, int32_t data);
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
  // Later parts of the window; empty: nothing. The order panel's layout
  // value and its price box text (XPEdit1002) decide whether a quote
  // refreshes the price; the alarm check exists only with the alarm engine.
  std::function<int()> orderEntryLayout;
  std::function<const char *()> orderPriceText;
  std::function<void(STKPTR, const StkQuoteRecord &)> showOrderPrice;
  std::function<void(STKPTR, const StkQuoteRecord &)> checkAlarms;
  std::function<void()> rearmAlarms;                 // every alarm not fired again
  std::function<void(STKPTR)> repaintStripInstrument;

  // ==== Real-time subscription (MainformSubscription.cpp) ===================
  // Rebuilds the real-time subscription: diff sends only a changed set with
  // the new items first, otherwise the whole set. Nothing without both
  // clients and a page.
  void BuildSubscription(bool diff);
  // Appends the sources' instruments in their order of priority.
  void CollectSubscriptionSources(EArray<STKMS> &list);
  // Sources of the set that later parts of the program own; each appends
  // its instruments in its order (empty: none).
  std::function<void(std::vector<STKPTR> &)> heldPositions;
  std::function<void(std::vector<STKPTR> &)> conditionOrderInstruments;
  std::function<void(std::vector<STKPTR> &)> armedAlarmInstruments;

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

// Set by the first SC_RESTORE of the main window, and by the first size
// query that found a work area (the window's first placement).
extern bool RestoredOnce;
extern bool PlacementDone;
// The last server time (minutes of the day, UTC) and the Beijing date it
// fell on (yyyymmdd, 0 before the first).
extern int32_t LastServerClock;
extern uint32_t LastServerBeijingDate;
