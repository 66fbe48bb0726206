// TRendForm: the intraday chart, a pane view (kind 4097) on the chart-view
// base. It shows one instrument's minute trend of the trading day (with up
// to seven overlaid instruments and up to ten recalled history days) or its
// tick chart, and can cover the chart with the tick-detail page or the
// price-volume page. It owns the three models: the multi-day trend set, the
// tick chart and the price distribution.
//
// The sources are split by job:
//   DynformCreate        construction, first show, resize, the side panel's
//                        toggle, paint, colours, close, the window procedure
//   DynformFeed          series agents, 2559, the main window's
//                        notifications, day reloads, ReloadData, the
//                        real-time subscription
//   DynformRefresh       the chart refresh, its 250 ms timer, the display
//                        settings, the average mode, the destructor
//   DynformHistory       history recall and the history days' minutes
//   DynformProgress      the loading progress bar
//   DynformPaintTrend    layout and painting of the trend chart
//   DynformPaintMarks    own orders and positions, the estimated delivery
//   DynformPaintTitle    the trend chart's title strip, legend and buttons
//   DynformPaintTick     painting of the tick chart and its scroll steps
//   DynformModes         the switch between minute and tick chart, the
//                        pages, the pane count, the overlay popup and
//                        adding overlays
//   DynformInfo          the info window and the title quote line
//   DynformTickPage      the tick-detail page (its geometry: TickPageMetrics)
//   DynformPricePage     the price-volume page
//   DynformCommands      the overlay commands, menu captions, the main
//                        window's chart buttons, the block tabs restored
//   DynformKeys          the keyboard; its paging keys count the
//                        tick-detail page with the painter's TickPageLayout
//   DynformMouse         the mouse and the cursor read-outs
//   DynformCursor        the cross-hair, its labels and the drag line
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <utility>
#include <vector>

#include "controls/Ownerdrawpanel.h"
#include "market/calendar/PackedTime.h"
#include "market/series/HistoryRecords.h"
#include "market/series/KLineRecord.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Grids.h"
#include "platform/vcl/Menus.h"
#include "platform/vcl/StdCtrls.h"
#include "trend/DistributePrice/DistributePrice.h"
#include "trend/Dynform/DynformInternal.h"
#include "trend/Dynform/TickPageMetrics.h"
#include "trend/MultiTrend/MultiTrend.h"
#include "trend/Tick/Tick.h"
#include "trend/TickData/TickData.h"
#include "views/Dview/Dview.h"

struct COverlappedStock;
struct PaneViewArgs;
namespace dynform_cursor {
class MoveDc;
}

// Page flags of the view attributes (ModeFlags).
inline constexpr int32_t kTrendTickPage = 0x02;     // tick-detail page shown
inline constexpr int32_t kTrendPricePage = 0x04;    // price-volume page shown
inline constexpr int32_t kTrendTickMode = 0x08;     // the tick chart instead of the minute chart
inline constexpr int32_t kTrendTickModeDue = 0x10;  // switch to the tick chart after the first show
inline constexpr int32_t kTrendModeBits = 0x0F;     // cleared when a page is left in minute mode

inline constexpr int kTrendCursors = 4;      // arrow, north-south, west-east, hand
inline constexpr int kTrendCodeSize = 21;
inline constexpr int kTrendMaxOverlays = 7;
inline constexpr int kTrendMaxDays = 10;
inline constexpr int32_t kTrendRefreshMs = 250;
// Title strip and time-axis strip of the chart, in pixels.
inline constexpr int32_t kTrendTitleHeight = 18;
inline constexpr int32_t kTrendAxisHeight = 16;

// The choice of the main window's average-price menu the trend layout
// follows.
enum class TrendAverageChoice : int32_t {
  ServerFirst = 0,  // 服务端优先: the market's own setting
  Amount = 1,       // 采用金额
  Accumulated = 2,  // 累计金额
  Count = 3,        // 累计笔数
};

class TRendForm;

// Runs the date picker modally over the view; true with the chosen
// calendar date on OK. The dialog 选择日期 unless another is set (tests).
using TrendDatePicker = std::function<bool(TRendForm &view, DateTimeRecord &date)>;
void SetTrendDatePicker(TrendDatePicker picker);

class TRendForm : public TDrawView, public TrendDayOwner {
 public:
  // ---- Components of the form besides the base's, in the form's order --------
  // The tick-detail page: title strip and the body (its Tag: the first
  // trade shown, -1 the last page).
  TPanel *Panel2 = nullptr;
  TPanel *Panel5 = nullptr;
  TOwnerDrawPanel *OwnerDrawPanel1 = nullptr;
  // The price-volume page: title strip, the price table and the kind table.
  TPanel *Panel3 = nullptr;
  TPanel *Panel4 = nullptr;
  TDrawGrid *DrawGrid2 = nullptr;
  TDrawGrid *DrawGrid3 = nullptr;
  // Info-window captions: 时间, 价位, 涨跌, 幅度, 成交, 均价, 额/仓.
  TLabel *Label1 = nullptr;
  TLabel *Label2 = nullptr;
  TLabel *Label3 = nullptr;
  TLabel *Label16 = nullptr;
  TLabel *Label4 = nullptr;
  TLabel *Label5 = nullptr;
  TLabel *Label11 = nullptr;
  // Info-window values: date, time, price, change, change percent, volume,
  // average, amount or open interest.
  TLabel *Label6 = nullptr;
  TLabel *Label13 = nullptr;
  TLabel *Label7 = nullptr;
  TLabel *Label8 = nullptr;
  TLabel *Label17 = nullptr;
  TLabel *Label9 = nullptr;
  TLabel *Label10 = nullptr;
  TLabel *Label12 = nullptr;
  // PopupMenu1: 商品叠加 and 删除叠加商品 with their separators.
  TMenuItem *N13 = nullptr;
  TMenuItem *N15 = nullptr;
  TMenuItem *N14 = nullptr;
  TMenuItem *N1 = nullptr;
  // 历史回忆: 当日走势 (tag 0), 最近2日 .. 最近10日 (tags 1-9), 选择日期 (10).
  TMenuItem *H1 = nullptr;
  TMenuItem *C1 = nullptr;
  TMenuItem *N21 = nullptr;
  TMenuItem *N31 = nullptr;
  TMenuItem *N41 = nullptr;
  TMenuItem *N551 = nullptr;
  TMenuItem *N661 = nullptr;
  TMenuItem *N771 = nullptr;
  TMenuItem *N881 = nullptr;
  TMenuItem *N991 = nullptr;
  TMenuItem *N101 = nullptr;
  TMenuItem *D1 = nullptr;
  TMenuItem *N11 = nullptr;
  TMenuItem *N12 = nullptr;
  // The deferred refresh.
  TTimer *Timer1 = nullptr;

  // ---- Own members, in this order ------------------------------------------------
  // ChartRect, CrossX, CrossY, MouseX and MouseY hide the base's cross-hair
  // fields of the same names.
  char InstrumentCode[kTrendCodeSize] = {};
  HCURSOR Cursors[kTrendCursors] = {};
  int32_t CursorIndex = 0;  // 0 arrow, 1 over a pane split, 2 over the tick scroll area
  RECT ChartRect{0, 0, 0, 0};
  RECT PaneRect[2] = {};
  double PaneRatio[2] = {};
  int32_t RescalePending = 0;
  bool CrossHair = false;
  bool TrackingMouse = false;
  int32_t MouseX = -1;
  int32_t MouseY = -1;
  COverlappedStock *Overlays = nullptr;  // owned chain, at most seven
  int32_t LegendX = 0;
  int32_t LegendY = 0;
  HBITMAP ChartBitmap = nullptr;
  int32_t LoadPercent = 100;
  int32_t RefreshPending = 0;
  int32_t Busy = 0;
  bool OverlayShown = false;
  RECT OverlayButtonRect{0, 0, 0, 0};
  RECT OptionButtonRect{0, 0, 0, 0};
  int32_t TitleButtonsX = 0;
  CMultiTrend Trend;
  _Tick Tick;
  CDistributePrice Distribution;
  HBITMAP ValueLabelBitmap = nullptr;
  HBITMAP TimeLabelBitmap = nullptr;
  int32_t AxisLabelWidth = 0;
  int32_t AxisLabelHeight = 0;
  int32_t CrossX = 0;
  int32_t CrossY = 0;
  int32_t SplitDragY = 0;
  bool IgnoreNextMouseMove = false;

  // What the refreshes did, for the state dump: tick-model reloads and
  // pictures put on the window.
  uint32_t TickReloads = 0;
  uint32_t ChartPaints = 0;
  // Quote notices of the view's own instrument, for the state dump.
  uint64_t QuoteNotices = 0;
  // The next instrument change comes from stepping the origin list (set by
  // the keyboard): the view keeps its hold on the list.
  bool BrowseStepChange = false;
  // Program-wide: the user steps through instruments with PageUp or
  // PageDown; the subscription is rebuilt once at the key-up.
  static bool SteppingInstruments;

  // ---- Construction, first show, resize, paint, colours, close (DynformCreate) ---
  explicit TRendForm(const PaneViewArgs &args);
  ~TRendForm() override;
  // What the constructor takes from the pane's record, written back: the
  // pane count, the side panel and the display options. The mode and the
  // page shown live in the attributes' page flags.
  void StoreLiveState(MVCDATA_16 &data) override;
  void FormCreate(TObject *Sender);
  void AfterShow() override;
  void FormResize(TObject *Sender);
  void N5Click(TObject *Sender);
  void FormPaint(TObject *Sender);
  void ApplyColors() override;
  void FormClose(TObject *Sender, TCloseAction &Action);
  void WndProc(TMessage &Message) override;
  // The chart's width beside the visible side panel.
  int32_t ChartWidthAvailable() const;
  // ChartRect's left and right from the client width and the side panel.
  void PlaceChartRect();
  // A new ChartBitmap as wide as ChartRect's right edge and as high as its
  // bottom edge.
  void RemakeChartBitmap();
  // Releases every overlay's agents and deletes the chain.
  void FreeOverlays();

  // ---- Series feed and notifications (DynformFeed) -----------------------------------
  // mode 0 attaches every agent for the instrument and loads the tick
  // model; 1 makes the attached agents rebuild.
  void AttachSeriesAgents(int mode);
  // 2559: progress (1-99), complete (100) or an update (0) of an agent.
  void SeriesAgentReport(WPARAM progress, LPARAM agent);
  void SetLoadProgress(int32_t percent);
  int32_t NotifyEvent(int32_t code, STKPTR instrument, int32_t param, int32_t data) override;
  // Notification 1 with another instrument.
  void ChangeInstrument(STKPTR instrument, int32_t block, int32_t record);
  // Reads the shown history days again (keeping the overlays).
  void ReloadHistoryDays();
  // Notification 18: reads the day of that packed date again, if shown.
  void ReloadHistoryDate(uint32_t stamp);
  void ReloadData() override;
  void CollectSubscriptions(EArray<STKMS> *list) override;
  // The full-tick agent's trades and their count (null and 0 without one).
  const TickRecord *FullTicks(int32_t &count) const;
  // An agent's trend minutes and their count (null and 0 without one).
  static const TrendMinuteRecord *AgentMinutes(int32_t agent, int32_t &count);

  // ---- Refresh, timer, display settings, average mode (DynformRefresh) ---------------
  // Rebuilds, paints and shows what the page flags select; false only when
  // the trend layout fails. reload: the tick model copies the trades anew.
  bool RefreshChart(uint8_t reload);
  void Timer1Timer(TObject *Sender);
  void NPropertyClick(TObject *Sender);
  bool ApplyViewProperties();
  AverageMode GetAverageMode() const override;
  // Whether the instrument's kind is an index kind.
  bool IsIndexInstrument() const;
  // Drops the kept overlay history of older days and the days' kept
  // layouts (a new instrument, other overlays, a reload, or a day's history
  // arrived).
  void ForgetOverlayHistory();

  // ---- History recall (DynformHistory) -----------------------------------------------
  void HistoryRecall(TObject *Sender);
  // The page's 2541 with a packed date.
  void ShowHistoryDate(uint32_t stamp) override;
  void ShowHistoryDate(const DateTimeRecord &date);
  bool HasOverlays() const;
  // Minute count or -1.
  int32_t LoadHistoryDay(CTickData &day, uint32_t request);
  int32_t LoadHistoryOverlay(CTickData &day, uint32_t request, STKPTR instrument, int32_t slot);
  // The market's current trading day.
  DateTimeRecord CurrentTradeDate() const;
  // A history day's overlays of the chain, read once per (instrument,
  // date) until the kept history is forgotten.
  void LoadOlderDayOverlays(CTickData &day);

  // ---- Modes, pages, pane count, overlays (DynformModes) ------------------------------
  void N16Click(TObject *Sender) override;
  // Opens the tick-detail page (28, 29) or the price-volume page (30, 31).
  void SwitchSidePage(int command) override;
  void N7Click(TObject *Sender);
  void PopupMenu1Popup(TObject *Sender);
  // The 商品叠加 button's instrument menu, run and answered.
  void ShowOverlayPopup();
  // Fills the overlay menu; returns k, the count of instrument items
  // (commands 1 .. k, k + 2 选择商品, k + 3 取消叠加). Entry i of candidates
  // is the instrument of command i + 1.
  int BuildOverlayMenu(HMENU menu, std::vector<STKPTR> &candidates);
  // Answers a command of the overlay menu (0: dismissed, nothing).
  void RunOverlayCommand(int command, int items, const std::vector<STKPTR> &candidates);
  int AddInstrumentItems(int32_t marketCode, int32_t kind, int position, HMENU menu, std::vector<STKPTR> &candidates);
  void AddOverlay(STKPTR instrument);

  // ---- Info window and title quote line (DynformInfo) -----------------------------------
  // A trend point, a bar made from a tick, or neither (both null).
  void UpdateInfoWindow(int x, const ChartPoint *point, const KLineRecord *bar, bool history);
  void DrawTitleQuote(int x, HDC dc);

  // ---- Tick-detail page (DynformTickPage) -------------------------------------------------
  void ShowTickPageTitle(int32_t percent);
  void OwnerDrawPanel1Draw(TObject *Sender, HDC dc, RECT *rect);
  void OwnerDrawPanel1MouseDown(TObject *Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
  // The page's geometry for a body rectangle, measured on dc with the view
  // fonts, over the full-tick agent's trades.
  TickPageMetrics TickPageLayout(HDC dc, const RECT &body) const;

  // ---- Price-volume page (DynformPricePage) ------------------------------------------------
  void ShowPricePageTitle(int32_t percent);
  void DrawGrid2DrawCell(TObject *Sender, int ACol, int ARow, const RECT &Rect, TGridDrawState State);
  void DrawGrid3DrawCell(TObject *Sender, int ACol, int ARow, const RECT &Rect, TGridDrawState State);
  void DrawGrid2MouseDown(TObject *Sender, TMouseButton Button, TShiftState Shift, int X, int Y);

  // ---- Overlay commands, menus and toolbar (DynformCommands) ---------------------------------

  // ---- Loading progress (DynformProgress) -----------------------------------------------
  // dc null: the window's own context.
  void DrawLoadProgress(HDC dc);

  // ---- Layout and painting (DynformPaintTrend, DynformPaintTitle, DynformPaintTick) ----
  bool LayoutChart();
  void PaintTrendChart();
  void PaintTickChart();
  void DrawSpreadLegend(HDC dc, int x, int y);
  void DrawOverlayButton(HDC dc);
  void DrawOptionButton(HDC dc);
  void ScrollTicksBack();
  void ScrollTicksForward();
  void ScrollTicksHalfBack();
  void ScrollTicksHalfForward();

  // ---- Keyboard, mouse, cursor overlay (DynformPending) ------------------------------
  void FormKeyDown(TObject *Sender, WORD &Key, TShiftState Shift) override;
  void FormKeyUp(TObject *Sender, WORD &Key, TShiftState Shift);
  void SetTickZoom(int32_t level);
  void FormMouseDown(TObject *Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
  void FormMouseMove(TObject *Sender, TShiftState Shift, int X, int Y);
  void FormMouseUp(TObject *Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
  void FormDblClick(TObject *Sender);
  void WatchPageMouseDown(TObject *Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
  void Panel5MouseDown(TObject *Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
  void ShowTrendCursor(int x, int y, const ChartPoint *point, bool history);
  void ShowTickCursor(int x, int y, const KLineRecord *record, bool byKeyboard);
  void DrawCursorLabels(int x, int y, const char *value, const char *time, int right, int bottom);
  void DrawCrossHairWithLabels(int x, int y, const char *value, const char *time, int right, int bottom);
  void EraseCrossHair();
  void DrawSplitDragLine(int x1, int y1, int x2, int y2, int ox1, int oy1, int ox2, int oy2);
  void CursorToFirst();
  void CursorToLast();
  void N13Click(TObject *Sender);
  void N15Click(TObject *Sender);
  void UpdateMenuCaptions() override;
  void SyncToolbar() override;
  void RestoreBlockTabs() override;
  // The overlay command's RemoveAllOverlays of the day model: N15Click.
  void RemoveAllOverlays() override;
  // What the value label of the read-outs says at y: a price above the
  // volume pane, a volume in it (DynformMouse).
  void TrendValueText(int y, char *text, size_t size) const;
  void TickValueText(int y, bool byKeyboard, char *text, size_t size) const;

 private:
  // ---- Private: construction (DynformCreate) -------------------------------------------
  void CreateComponents();
  void BuildTickPage();
  void BuildPricePage();
  void BuildInfoLabels();
  TLabel *AddInfoLabel(int top, const char *caption, bool value);
  void BuildMenus();
  TMenuItem *NewItem(TMenuItem *parent, const char *caption, TNotifyEvent click, int tag = 0);
  void ConnectFormEvents();
  void TakePaneCount();
  void SetPaneShares(double first, double models);
  void TakeStoredFlags();
  void LayoutPanes();
  void HookInputEvents();

  // ---- Private: the feed (DynformFeed) ------------------------------------------------------
  void ReattachAgent(int32_t &slot, STKPTR instrument, uint8_t type);
  void LoadTickModel();
  void RefreshTickList(bool toEnd);
  void DeleteCachedFiles() const;

  // ---- Private: the refresh (DynformRefresh) ---------------------------------------------------
  bool ShowTickPage();
  bool ShowPricePage();
  bool RefreshTickChart(uint8_t reload);
  bool RefreshTrendChart();
  void FeedTrendModel();
  void FeedTodayAndOverlays();
  void PrepareOlderDays();
  void ShowChartOnWindow();

  // ---- Private: modes, overlays and commands (DynformModes, DynformCommands) ----------------------
  // Unlinks, releases and deletes the overlay of that instrument; false
  // when none has it.
  bool RemoveOverlay(STKPTR instrument);
  void LoadSingleHistoryDayOverlays(CTickData &day);
  // 2626 to the main window: the real-time subscription is rebuilt.
  void PostSubscriptionRebuild();
  // The tick-detail body and a price-volume bar cell are composed in these.
  dynform::KeptBitmap tickPageBitmap_;
  dynform::KeptBitmap priceCellBitmap_;
  // The price-volume page's cell font and the cursor labels' font.
  dynform::KeptFont pageFont_;
  dynform::KeptFont labelFont_;

  // ---- Private: keys, mouse and cursor overlay (DynformKeys, DynformMouse, DynformCursor)
  bool PageShown() const;
  bool InTickMode() const;
  bool InMinuteMode() const;
  POINT MouseInClient() const;
  // Puts the pointer at a client point; the move it makes is swallowed.
  void WarpPointer(int x, int y);
  // The trade at index as a bar record (time, price, volume, open interest).
  KLineRecord TickBar(int32_t index) const;
  void TurnCrossHairOnAtMouse();
  void DropCrossHair();
  void LeavePage();
  // The tick-detail page's layout over the body as the window shows it.
  TickPageMetrics TickPageOnScreen() const;
  void PageTicks(bool forward);
  void SetTickPageStart(int32_t start);
  void StepInstrument(bool next);
  void StepTickCursor(bool forward);
  void StepTrendCursor(bool forward);
  void ZoomTicks(bool in);
  void StepDays(bool up);
  void StepSingleHistoryDay(CTickData &day, bool back);
  void AddOlderDay();
  void EndSplitDrag(bool tickModel, int y);
  void DragTicks(int x);
  // The time texts of the read-outs.
  void TrendTimeText(const ChartPoint &point, char *text, size_t size) const;
  void TickTimeText(const KLineRecord &record, char *text, size_t size) const;
  void ShowSplitFeedback(int y, int32_t separator, bool dragging, bool tickModel);
  RECT PlotRect() const;
  // The label images drawn, and put on the window with the old labels'
  // strips restored, through the one memory context of a move.
  void MakeLabelImages(dynform_cursor::MoveDc &move, const char *value, const char *time, SIZE &valueSize,
                       SIZE &timeSize);
  void ShowLabelsOnWindow(HDC window, dynform_cursor::MoveDc &move, int x, int y, const char *value,
                          const char *time, int right, int bottom, SIZE valueSize, SIZE timeSize);
  // The memory context the cursor moves draw and copy through.
  dynform::KeptDc moveDc_;
  // Whether the pointer at (x, y) is over a title-strip button other than
  // at the last move (its hover colour changes).
  bool ButtonHoverChanged(int x, int y) const;
  // The cross-hair's two lines XOR-drawn on ChartBitmap: the one at from
  // (when given) taken away and the one at to drawn.
  void XorCross(const POINT *from, POINT to) const;
  void CursorToPoint(bool last);

  // ---- Private: history (DynformHistory) -----------------------------------------------------------
  void PickHistoryDate();
  void ShowRecentDays(int32_t want);
  void MakeDayToday(CTickData &day);
  void MarkDayToLoad(CTickData &day);
  void LoadDayAndOverlays(CTickData &day, uint32_t request);
  bool EnsureSingleDay(bool &changed);

  // Older days' overlay minutes as read (count -1: not stored yet), per
  // (instrument, packed date); tag names the reading in the days' slots
  // that hold a copy.
  struct KeptOverlayDay {
    int32_t count = 0;
    std::vector<TrendMinuteRecord> minutes;
    uint64_t tag = 0;
  };
  std::map<std::pair<uint32_t, uint32_t>, KeptOverlayDay> overlayHistory_;
  uint64_t lastOverlayTag_ = 0;
};

// The history days' gap rule, on records in order (cumulative values):
// a minute without trade takes its predecessor's values (the first one the
// header's previous close, or settlement for futures-like kinds); volumes
// and amounts never decrease; a missing server average takes the previous
// one. futuresLike: kind type 100-199 but 130. Returns count.
int32_t FillHistoryGaps(bool futuresLike, TrendMinuteRecord *records, int32_t count, const TrendHeader &header);
// Whether a kind type code takes the previous settlement as its reference.
bool IsSettlementKindType(int32_t kindType);

// Makes the view factory build a TRendForm for kind 4097.
void RegisterTrendFormView();
