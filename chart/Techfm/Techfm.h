// TTechForm: the K-line chart, a pane view (kind 4098) on the chart-view
// base. It shows the bars of one instrument in one period in one to six
// stacked panes, each pane one indicator of the formula engine; pane 0 is
// the main chart, whose indicator ("K", the bars) can carry further
// main-chart indicators chained after it. Other instruments can be laid
// over the main chart, or the main chart can become an arbitrage chart
// against a second instrument.
//
// The sources are split by job:
//   TechfmCreate    construction, first show, colours, resize, pane layout
//   TechfmClose     closing and the destructor
//   TechfmSeries    series agents, the chart's copy of the bars, the time
//                   axis, indicator recalculation, changed formulas and
//                   parameters
//   TechfmExRights  ex-rights records and price adjustment
//   TechfmOverlay   overlaid instruments and arbitrage charts
//   TechfmMessages  window messages and the main window's notifications
//   TechfmPaint     geometry and painting of the off-screen chart
//   TechfmTitle     the title row and the pane title lines
//   TechfmScreen    screen composition, cursor overlays, the info panel
//   TechfmCycle     the time-cycle table
//   TechfmMouse     mouse navigation and selection
//   TechfmMouseZone the time-axis drag and the end of a zone selection
//   TechfmLines     drawn objects: their list, geometry and files
//   TechfmLineEdit  drawn objects: placing, carrying, hover, their menu
//   TechfmKeys      the keyboard
//   TechfmOverlayMenu  the overlay quick menu of the title row
//   TechfmIndex     indicators on the chart and their commands
//   TechfmPeriod    chart periods
//   TechfmMenu      the pop-up menu and the display commands
//   TechfmReload    data reload, settings refresh, double click, bar list
//   TechfmZone      zone statistics
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/wnd/EDibBitmap.h"
#include "market/series/KLineRecord.h"
#include "market/store/MarketRecords.h"
#include "market/store/STKPTR.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Grids.h"
#include "platform/vcl/Menus.h"
#include "platform/vcl/StdCtrls.h"
#include "views/Dview/Dview.h"

struct COverlappedStock;
struct ChartParamAnswer;
class CZkIndex;
class TLine;
struct LinePoint;
struct PaneViewArgs;
struct WeightRecord;

inline constexpr int kTechPanes = 6;
inline constexpr int kTechCursors = 9;
inline constexpr int kTechMaxLines = 128;
inline constexpr int kTechCodeSize = 32;
// At most this many instruments can be laid over one chart (the page keeps
// eight).
inline constexpr int kTechMaxOverlays = 8;

// Indexes into TTechForm::Cursors.
enum TechCursor : int32_t {
  kCursorArrow = 0,
  kCursorCross = 1,   // a drawing tool is chosen or a drawing is being placed
  kCursorHand = 2,    // over a placed drawing
  kCursorHand2 = 3,   // a drawing is being moved
  kCursorSizeNS = 4,  // over a pane border
  kCursorRubber = 5,  // the delete tool over a drawing
  kCursorDrag = 6,    // over a drawing's anchor, or a drawing carried by one
  kCursorSizeWE = 7,  // over the time-axis row
  kCursorIcon = 8,    // system cursor 32641
};

// Process-wide settings of the K-line charts (clrfont.ini [Parameter]),
// read by the first chart made: reversing the coordinates also reverses the
// sub panes (ReverseSub, default 1); put "MA" on a main chart showing "K"
// (MaOnK, default 1). KLineMode and AntiAlias live with the chart
// settings (chart/routines/ChartSettings.h).
extern int32_t ReverseSub;
extern int32_t MaOnK;

class TTechForm : public TDrawView {
 public:
  // ---- Components of the form besides the base's, in the form's order --------
  // 变换周期(&C): the period items, tag = period id, all calling N12Click.
  TMenuItem *N1 = nullptr;
  TMenuItem *N12 = nullptr;    // 日线 (8), checked at creation
  TMenuItem *N13 = nullptr;    // 周线 (9)
  TMenuItem *N14 = nullptr;    // 月线 (10)
  TMenuItem *N17 = nullptr;    // 季线 (11)
  TMenuItem *N21 = nullptr;    // 任意天 (12)
  TMenuItem *N16 = nullptr;    // 1分钟 (1)
  TMenuItem *N31 = nullptr;    // 3分钟 (2)
  TMenuItem *N51 = nullptr;    // 5分钟 (4)
  TMenuItem *N151 = nullptr;   // 15分钟 (5)
  TMenuItem *N301 = nullptr;   // 30分钟 (6)
  TMenuItem *N601 = nullptr;   // 60分钟 (7)
  TMenuItem *N1201 = nullptr;  // 120分钟 (13)
  TMenuItem *N2401 = nullptr;  // 240分钟 (14)
  TMenuItem *N22 = nullptr;    // 任意分 (3)
  // 五图组合, 六图组合 beside the base's N7 .. N10; tag = pane count, N7Click.
  TMenuItem *N18 = nullptr;
  TMenuItem *N19 = nullptr;
  // 除权状态(&W): 不除权 (0, checked at creation), 前复权 (1), 后复权 (2);
  // N25Click.
  TMenuItem *NWeight = nullptr;
  TMenuItem *N25 = nullptr;
  TMenuItem *N27 = nullptr;
  TMenuItem *N28 = nullptr;
  // 叠加坐标(&D): 相对坐标 (0, checked at creation), 绝对坐标 (1); R1Click.
  TMenuItem *D1 = nullptr;
  TMenuItem *R1 = nullptr;
  TMenuItem *R2 = nullptr;
  TMenuItem *N29 = nullptr;  // 商品叠加
  TMenuItem *N20 = nullptr;  // 套利分析
  // 主图坐标(&C): 数值坐标 (0, checked at creation), 百分比坐标 (1), 对数坐标
  // (2, hidden); V1Click.
  TMenuItem *C1 = nullptr;
  TMenuItem *V1 = nullptr;
  TMenuItem *P1 = nullptr;
  TMenuItem *L1 = nullptr;
  // 坐标反转(&E): 启用 and 反转副图 (checked at creation).
  TMenuItem *N36 = nullptr;
  TMenuItem *N37 = nullptr;
  TMenuItem *N39 = nullptr;
  // Under 技术分析 with the base's N3 (指标参数): 删除指标 (hidden), 参考线,
  // 指标管理; the separators N24, N26 and N15 (the indicator list follows
  // N15).
  TMenuItem *EraseIdx = nullptr;
  TMenuItem *R3 = nullptr;
  TMenuItem *N30 = nullptr;
  TMenuItem *N24 = nullptr;
  TMenuItem *N26 = nullptr;
  TMenuItem *N15 = nullptr;
  TMenuItem *NZoneStat = nullptr;  // 区间统计(&Q)
  TMenuItem *NLine = nullptr;      // 画线工具
  TMenuItem *N23 = nullptr;        // separators of PopupMenu1
  TMenuItem *N32 = nullptr;
  // The indicator menu: 删除指标, 指标参数, 修改公式.
  TPopupMenu *PopupMenu2 = nullptr;
  TMenuItem *D2 = nullptr;
  TMenuItem *P2 = nullptr;
  TMenuItem *F1 = nullptr;
  // The drawing menu: 删除画线 (tag -1, then the drawing's slot), 全部删除,
  // 画线属性.
  TPopupMenu *DelPopMenu = nullptr;
  TMenuItem *DelLine = nullptr;
  TMenuItem *A1 = nullptr;
  TMenuItem *N35 = nullptr;
  // The bar-list page, hidden until it is chosen.
  TDrawGrid *DrawGrid1 = nullptr;
  // The info window over the price-scale strip: captions Label2 .. Label10,
  // values Label11 .. Label20.
  TPanel *Panel2 = nullptr;
  TLabel *Label2 = nullptr;   // 涨    跌
  TLabel *Label3 = nullptr;   // 幅    度
  TLabel *Label4 = nullptr;   // 收    盘
  TLabel *Label5 = nullptr;   // 开    盘
  TLabel *Label6 = nullptr;   // 最    高
  TLabel *Label7 = nullptr;   // 最    低
  TLabel *Label8 = nullptr;   // 成 交 量
  TLabel *Label9 = nullptr;   // 成交金额
  TLabel *Label10 = nullptr;  // 结    算
  TLabel *Label11 = nullptr;  // time of the bar
  TLabel *Label12 = nullptr;  // change
  TLabel *Label13 = nullptr;  // change percent
  TLabel *Label14 = nullptr;  // close
  TLabel *Label15 = nullptr;  // open
  TLabel *Label16 = nullptr;  // high
  TLabel *Label17 = nullptr;  // low
  TLabel *Label18 = nullptr;  // volume
  TLabel *Label19 = nullptr;  // open interest or amount
  TLabel *Label20 = nullptr;  // settlement

  // ---- Own members, in this order ------------------------------------------------
  // ChartRect, MouseX and MouseY hide the base's cross-hair fields of the
  // same names, and Canvas the form's canvas (reach that one as
  // TForm::Canvas).
  //
  // The instrument's code as shown (its mapped code when it has one, else
  // the name-record code), upper case: the evaluation context of every
  // calculation over the chart's own series.
  char SeriesCode[kTechCodeSize] = {};
  char NameCode[kTechCodeSize] = {};  // the instrument's name-record code
  const StkNameRecord *NameRecord = nullptr;  // null until the series is attached
  HCURSOR Cursors[kTechCursors] = {};
  int32_t CursorIndex = kCursorArrow;  // the cursor shown over the chart
  int32_t ActivePane = 0;              // the selected pane
  // First indicator of each pane, owned; pane 0 chains the further
  // main-chart indicators through the indicator's own next link.
  CZkIndex *PaneIndex[kTechPanes] = {};
  int32_t SeriesAgent = -1;  // pool index of the chart's bar agent, -1 none
  KLineRecord *Bars = nullptr;  // the chart's copy of the series (MemAlloc)
  uint32_t BarCount = 0;
  int32_t CursorBar = -1;  // time-axis position of the selected bar, -1 none
  WeightRecord *ExRights = nullptr;  // ex-rights records (MemAlloc)
  uint32_t ExRightsCount = 0;
  // Head of the overlay chain, owned; a head without an indicator is the
  // second leg of an arbitrage chart.
  COverlappedStock *Overlays = nullptr;
  // Merged ascending packed minute stamps, one per x position (MemAlloc).
  uint32_t *TimeAxis = nullptr;
  uint32_t TimeAxisCount = 0;
  bool AltLayout = false;  // a sub pane is maximised: the shares come from PaneSharesAlt
  RECT ChartRect{0, 0, 0, 0};  // the whole chart area in client pixels
  RECT PaneRect[kTechPanes] = {};
  double PaneRange[kTechPanes][2] = {};  // minimum, maximum as last painted
  double PaneShares[kTechPanes] = {};    // height share of each pane, summing to 1
  double PaneSharesAlt[kTechPanes] = {};
  int32_t ScaleWidth = 0;  // the price-scale strip: Panel2's width + 1
  int32_t ZoomLevel = 16;  // 0 .. 28
  int32_t FirstBar = -1;   // first visible time-axis position; -1 the newest bars
  int32_t DividerDrag = 0;  // pane below the border being dragged, 0 none
  bool AxisDrag = false;    // the time axis is being dragged
  // The shaded zone's bounds as packed minute stamps, copies of what the
  // zone statistics sent; 0 none.
  uint32_t ZoneStart = 0;
  uint32_t ZoneEnd = 0;
  bool Selecting = false;    // a zone selection is under way
  bool SelectDrawn = false;  // its rectangle has been drawn
  POINT SelectStart{0, 0};
  POINT SelectCurrent{0, 0};
  // Client rectangle the pointer is confined to while a border is dragged
  // or a zone selected; confined again on the next move when the window
  // system let it go (focus or capture lost).
  RECT GestureClip{0, 0, 0, 0};
  bool CursorBarOn = false;  // cross-hair and info window follow the selected bar
  RECT CursorMarks[2] = {};  // value and time labels last drawn on the window
  bool TrackingMouse = false;  // a mouse-leave notice has been asked for
  bool HoverArmed = false;     // a mouse-hover notice has been asked for
  bool SubPanesDirty = false;  // sub panes and chained indicators wait for the refresh tick
  bool FullRecalcDue = false;  // whole-series indicators wait for the refresh tick
  // Where the cross-hair and cursor labels are drawn, and the point of a
  // border or axis drag; -1 none.
  POINT DragPoint{-1, -1};
  int32_t MouseX = -1;  // last mouse position, -1 none
  int32_t MouseY = -1;
  int32_t TipX = -1;  // where the shown tooltip was asked for, -1 none
  int32_t TipY = -1;
  TLine *Lines[kTechMaxLines] = {};  // drawn objects, owned
  uint32_t LineCount = 0;
  uint32_t SelectedLine = 0;   // LineCount when none is selected
  int32_t CreationTool = -1;   // drawing tool being placed, -1 none
  int32_t LineEditState = 0;   // 0 idle, 1 placing, 2 dragging
  bool CycleTable = false;     // the time-cycle table is shown
  EDibBitmap Canvas;           // the off-screen chart
  int32_t LoadPercent = 100;   // series load progress, 100 complete
  double ArbDiffRange[2] = {};   // arbitrage kind 2: minimum and maximum of the difference
  double ArbRatioRange[2] = {};  // and of the ratio before it is mapped
  RECT OverlayLinkRect{0, 0, 0, 0};  // the title-row links 商品叠加 and 查看期权
  RECT OptionLinkRect{0, 0, 0, 0};
  int32_t TitleTextWidth = 0;  // width of the title quote text
  // Quote notices of the chart's own instrument, for the state dump.
  uint64_t QuoteNotices = 0;

  // ---- Construction, first show, colours, resize, pane layout (TechfmCreate) -----
  // The arguments every pane view takes; indicators, overlays and pane
  // shares come from the pane's record.
  explicit TTechForm(const PaneViewArgs &args);
  ~TTechForm() override;
  // What the constructor takes from the pane's record, written back from
  // the live chart (TechfmStore): panes with their indicators, parameters
  // and reference lines, shares, the main chain, the overlays or the
  // arbitrage leg, the side panel.
  void StoreLiveState(MVCDATA_16 &data) override;
  // Detaches the resize, paint, key and mouse handlers until the first show.
  void FormCreate(TObject *Sender);
  // First show: attaches the series, loads and calculates, hooks the events.
  void AfterShow() override;
  // Re-reads the chart settings and colours, recolours and repaints.
  void ApplyColors() override;
  // Lays out the chart and its panes for the client size and repaints.
  void FormResize(TObject *Sender);
  // Chart rectangle and pane rectangles from the client size and PaneShares.
  void LayoutPanes();
  // PaneShares from the current pane heights.
  void SyncPaneRatios();
  // Sets PaneShares to the defaults of the pane count.
  void SetDefaultShares(int paneCount);
  // Pane count of the attributes, within 1 .. 6.
  int PaneCount() const;
  // Price-scale strip hidden (UI Property 0x20), or on the right (0x40).
  bool ScaleHidden() const;
  bool ScaleOnRight() const;
  // Plot area edges of a pane: the pane less the price-scale strip.
  int PlotLeft(const RECT &pane) const;
  int PlotRight(const RECT &pane) const;
  // A new indicator for the chart, with the calculation time limit of the
  // chart settings; null when none can be had.
  static CZkIndex *NewChartIndex();
  // Series type and period of the chart's period (CycleToSeriesType).
  void SeriesTypeOfPeriod(uint8_t &type, uint32_t &period) const;
  // Default colours over an indicator chain, the palette running from 3.
  static void AssignDefaultChainColors(CZkIndex *head);

  // ---- Closing (TechfmClose) ---------------------------------------------------------
  // Releases every agent, indicator, overlay, buffer and drawing the chart
  // owns; the form is freed afterwards.
  void FormClose(TObject *Sender, TCloseAction &Action);

  // ---- Drawn objects (TechfmLines) ---------------------------------------------------
  // Deletes every drawn object and rewrites the chart's drawing records.
  void DeleteAllLines();
  // Deletes the drawn objects of one pane, closing the gaps in Lines.
  void DeletePaneLines(int pane);
  // Hands the current pane geometry to every drawn object.
  void UpdateLineContexts();
  // Destroys the drawn objects and clears their slots (closing).
  void DestroyLines();
  // Replaces the chart's records in the drawing file by its drawn objects.
  void AppendLineRecords();
  // Replaces the drawn objects by the chart's records of the drawing file.
  void LoadLineRecords();
  // Stores the main indicator's reference lines for the chart's instrument.
  void AppendRefLines();
  // Replaces the main indicator's reference lines by the stored ones.
  void LoadRefLines();
  // Right click: a drawing's menu over a drawing, else the view's menu.
  void FormContextPopup(TObject *Sender, POINT MousePos, bool &Handled);
  void DelLineClick(TObject *Sender);  // 删除画线
  void A1Click(TObject *Sender);       // 全部删除
  void N35Click(TObject *Sender);      // 画线属性
  // The mouse's hooks into the drawn objects (TechfmLineEdit): a left press
  // in pane `pane` (true when a drawing took it), a move while one is placed
  // or carried, the pointer shape and highlight over the drawings.
  bool LinePress(int pane, int x, int y);
  void LineMove(int x, int y);
  void LineHover(int x, int y);
  // Destroys the drawing in a slot and closes the gap; SelectedLine =
  // LineCount.
  void DeleteLine(uint32_t slot);
  // The slot of the first drawing hit at the point and the answer of its
  // hit test; -1 when none.
  int HitLine(int x, int y, int32_t &answer) const;
  // Steps of the press and move hooks: picking a drawing up (or deleting
  // it), dropping it, the regression tools' refusal, a chosen tool's
  // anchor, one step of a drawing placed or carried.
  bool PickUpLine(int x, int y, bool deleting);
  void DropLine(int x, int y);
  bool RegressionRefused(int pane);
  void PlaceLineAnchor(int pane, int x, int y);
  void CarryLine(TLine *line, int x, int y);
  void ToggleHandles(TLine *line);
  // Hands one drawn object the geometry of a pane.
  void SetLineContext(TLine *line, int pane) const;

  // ---- Series and recalculation (TechfmSeries) -----------------------------------------
  // mode 0 attaches the agents (releasing the held ones first), 1 asks the
  // held ones to rebuild; withOverlays the overlays' agents too.
  void AttachSeries(int mode, bool withOverlays);
  // Copies the agent's bars into Bars, adjusts them, builds the time axis;
  // mode 0 ordinary, 1 also asks for older history, 2 no requests. False
  // when memory runs out.
  bool LoadSeries(bool reloadLines, bool resetPosition, int mode);
  // The time axis from the bars and the overlays' records; false when
  // memory runs out.
  bool BuildTimeAxis();
  // Recalculates the indicators that depend on the instrument (null: all),
  // incrementally or fully.
  void RecalcIndicators(const STKPTR *instrument, bool incremental);
  // The refresh tick's deferred recalculation; true when anything was
  // calculated.
  bool RecalcDeferred();
  // Its calculations alone, nothing painted; true when anything was
  // calculated.
  bool CalcDeferred();
  // 2125: the formula of the named indicator changed.
  void ReloadChangedIndex(const char *name);
  // 2126: indicator parameters changed in `sender` for a period (0 all).
  void ReloadChangedParams(const TTechForm *sender, int32_t period);
  // Position of the element equal to value, else of the first larger one;
  // count when all are smaller.
  static uint32_t LowerBoundStamp(const uint32_t *array, uint32_t count, uint32_t value);

  // ---- Ex-rights (TechfmExRights) --------------------------------------------------------
  // Reads the instrument's ex-rights records; false when it does not qualify.
  bool LoadExRights();
  void ApplyForwardAdjustment();   // 前复权 over Bars
  void ApplyBackwardAdjustment();  // 后复权 over Bars
  // Whether a record's date lies in [from, to].
  bool HasExRightsBetween(uint32_t from, uint32_t to) const;
  // Text of the records in [from, to]; true when there is text.
  bool FormatExRightsText(char *buffer, size_t size, uint32_t from, uint32_t to) const;

  // ---- Overlays and arbitrage (TechfmOverlay) ----------------------------------------------
  // Lays an instrument over the main chart.
  void AddOverlay(STKPTR instrument, bool relative, bool repaint);
  // Makes the main chart an arbitrage chart against the instrument.
  void SetArbitrage(STKPTR instrument, int32_t priceField, int32_t kind, bool repaint);
  // Fills the arbitrage outputs.
  void CalcArbitrage();
  // Back to a plain main chart.
  void CancelArbitrage();
  // Removes every overlay, keeping the first visible bar's time.
  void RemoveOverlays();
  // Releases the agents of every overlay and deletes the chain.
  void FreeOverlays();
  // Whether Overlays is an arbitrage leg (a head without an indicator).
  bool IsArbitrage() const;
  // Whether Overlays holds overlaid instruments (a head with an indicator).
  bool HasRealOverlays() const;
  // Overlay k's outputs take COLOR05 + k % 7, marked as explicitly coloured.
  void ColorOverlays();

  // ---- Messages and notifications (TechfmMessages) --------------------------------------------
  void WndProc(TMessage &Message) override;
  int32_t NotifyEvent(int32_t code, STKPTR instrument, int32_t param, int32_t data) override;
  // 2559: a series agent reported progress, a rebuild or an update.
  void SeriesAgentReport(WPARAM progress, LPARAM agent);
  // Notification 1 with another instrument: re-attaches and reloads in place.
  void ChangeInstrument(STKPTR instrument, int32_t block, int32_t record);
  // WM_MOUSEHOVER: the ex-rights or drawing tooltip at the point.
  void ShowHoverTip(int x, int y);
  // WM_MOUSELEAVE: hides the tooltip, the cursor labels and the cross-hair.
  void MouseLeft();

  // ---- Geometry and painting (TechfmPaint) -------------------------------------------------------
  // Repaints the off-screen chart from the current state.
  void PaintTechChart();
  // First visible time-axis position (FirstBar, or the automatic one).
  uint32_t FirstVisibleBar() const;
  // Bars that fit the plot, at most those from the first visible one.
  int VisibleBarCount() const;
  // Plot width of the chart: its width less the price-scale strip.
  int PlotWidth() const;
  // Whether COLOR01 counts as a dark background.
  static bool IsDarkBackground();
  // x of the centre of a time-axis position's bar.
  int BarCentreX(int position) const;
  // Time-axis position under x, -1 past the axis.
  int PositionAt(int x) const;
  // The rectangle the zone shading covers, in client pixels; false when no
  // zone is shaded.
  bool ZoneShadeRect(RECT *out) const;
  // Whether the point lies in the plot area (below the title row, above the
  // time-axis row, beside the price scale).
  bool InPlotArea(int x, int y) const;
  // A pane's value area and its price-scale column.
  RECT ValueRect(int pane) const;
  RECT ScaleRect(int pane) const;
  // Coordinate reversal (坐标反转 启用), and whether a pane is shown reversed.
  bool ReversalEnabled() const;
  bool PaneReversed(int pane) const;
  // Display factor of the main pane's prices.
  double MainPriceFactor() const;

 private:
  // Steps of PaintTechChart.
  void RefreshBarList();
  void PaintFrame(HDC dc);
  void PaintTitle(HDC dc);
  void PaintPeriodCorner(HDC dc);
  void PaintSeries(HDC dc);
  void PaintBackgrounds(HDC dc, uint32_t first, uint32_t visible);
  void PaintZone(HDC dc);
  bool ZoneColumns(int *x1, int *x2) const;
  // The right edge the zone's shading and lines stay left of.
  int ZoneRightLimit() const;
  void PaintExRightsMarks(HDC dc, uint32_t first, uint32_t visible);
  void PaintTimeLabels(HDC dc, uint32_t first, uint32_t visible);
  void PaintArbitragePane(uint32_t first, uint32_t visible);
  void PaintMainPane(uint32_t first, uint32_t visible);
  void DrawOverlaySeries(const RECT &value, uint32_t first, uint32_t visible);
  void DrawMainSeries(const RECT &value, uint32_t first, uint32_t visible, double min, double max);
  void PaintSubPanes(uint32_t first, uint32_t visible);
  void UpdateCursorBar();
  const PackedMinuteStamp *AxisStamps() const;
  bool FullDetail() const;
  // Steps of the title rows.
  bool OptionLinkShown() const;
  void DrawLink(HDC dc, const char *text, int x, RECT &rect);
  void DrawIndexTitles(HDC dc, const RECT &box, CZkIndex *head, int pane, uint32_t bar);
  void DrawArbitrageTitle(HDC dc, const RECT &box, uint32_t position);
  void DrawOverlayTitle(HDC dc, const RECT &box, uint32_t position);
  // Steps of the composition.
  void Compose(HDC target, bool forPaint);
  void DrawPaneFrame(HDC dc);
  void DrawLinesInto(HDC dc, bool handles);
  void DrawValueLabel(HDC dc);
  void DrawTimeLabel(HDC dc);
  void FillInfoPanel(uint32_t bar, uint8_t marketType);

 public:

  // ---- Title row and pane title lines (TechfmTitle) ------------------------------------------------
  // dc null: the window's own context.
  void DrawTitleQuote(HDC dc);
  void DrawOverlayLink(HDC dc);
  void DrawOptionLink(HDC dc);
  // With eraseCursor the cursor labels and cross-hair are lifted first and
  // drawn again at the end.
  void DrawPaneTitles(HDC dc, bool eraseCursor);
  // Stores the load percentage and draws the progress bar.
  void SetLoadPercent(int32_t percent);
  void DrawLoadProgress(HDC dc);

  // ---- Screen composition and cursor overlays (TechfmScreen) ---------------------------------------
  // compose false invalidates the form; true composes and copies at once.
  void RedrawScreen(bool compose);
  // The form's paint event: the same composition on the form's canvas.
  void FormPaint(TObject *Sender);
  using TDrawView::DrawCrossHair;
  // The XOR cross-hair at DragPoint (dc null: the window's context).
  void DrawCrossHair(HDC dc);
  // The value and time labels, or with erase the last ones removed.
  void DrawCursorLabels(bool erase, HDC dc);
  // The XOR rubber band of a zone selection.
  void DrawSelectionFrame(HDC dc);
  // The XOR line of a pane-border drag (dc null: into the off-screen chart).
  void DrawBorderDragLine(HDC dc);
  // Refills Panel2 for the cursor bar; nothing while it is hidden.
  void UpdateInfoPanel();

  // ---- Time-cycle table (TechfmCycle) ------------------------------------------------------------------
  void DrawCycleTable(HDC dc);

  // ---- Mouse (TechfmMouse) --------------------------------------------------------------------------------
  void FormMouseDown(TObject *Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
  // A null sender keeps the pointer shape (the keyboard moves the pointer).
  void FormMouseMove(TObject *Sender, TShiftState Shift, int X, int Y);
  void FormMouseUp(TObject *Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
  // Height share of a pane as the page stores it (the saved shares while a
  // sub pane is maximised).
  double GetPaneRatio(int pane) const;

 private:
  // Steps of the mouse handlers (TechfmMouse, TechfmMouseZone).
  int PaneAt(int x, int y) const;
  bool InPlotColumns(const RECT &pane, int x) const;
  bool OnPaneBorder(int pane, int x, int y) const;
  bool OnTimeAxisRow(int x, int y) const;
  void StartBorderDrag(int pane, int x, int y);
  void SelectInPane(int pane, int x, int y);
  void SelectSubPane(int pane);
  bool ClearIndexSelection();
  bool SelectIndexByTitle(int pane, POINT point);
  bool SelectIndexByCurve(int pane, POINT point);
  void StartZoneSelection(int pane, int x, int y);
  void TrackMouse();
  void HideTipFarFrom(int x, int y, bool always);
  bool GestureLost(TObject *sender, TShiftState shift, int x, int y);
  void HoverAt(TObject *sender, int x, int y);
  void MoveCursorMarks(int x, int y);
  void ScrollByAxis(int x);
  void EndBorderDrag(int y);
  void EndZoneSelection(int x);
  int ZoneMenuChoice() const;
  void ZoomToZone(int x);
  void ShowZoneStatistics(int x);

 public:

  // ---- Keyboard (TechfmKeys) -------------------------------------------------------------------------------
  void FormKeyDown(TObject *Sender, WORD &Key, TShiftState Shift) override;
  void FormKeyUp(TObject *Sender, WORD &Key, TShiftState Shift);
  // Commands of the key router: the bar-list page, the previous or next
  // sub-chart indicator.
  void SwitchSidePage(int command) override;
  void PrevSubChartIndex();
  void NextSubChartIndex();

 private:
  // Steps of the keys (TechfmKeys).
  bool KeyMovesBlocked() const;
  int KeyVisibleBars() const;
  int32_t KeyAutoFirst() const;
  POINT BarPoint(int position) const;
  POINT PointerInClient() const;
  void MovePointerTo(POINT point);
  void LeaveBarList();
  void CursorBarOff();
  void EnterKey();
  void EscapeKey();
  void StepInstrument(bool next);
  void ReloadSteppedInstrument();
  void CursorToEdge(bool end);
  void ScrollToEdge(bool end);
  void PageBars(bool right, int step);
  void StepCursorBar(bool right);
  void ZoomKey(bool in);
  void DeleteKey();
  bool DeleteLineUnderPointer();
  bool DeleteSelectedOverlay();
  bool DeleteSelectedMainChained();
  bool DeleteSelectedSubIndex();
  void DeleteSubPane(int pane);
  void KeepFirstBarAfterAxisChange(uint32_t time);
  void ApplySubChartFormula(bool next);

 public:

  // ---- Overlay quick menu (TechfmOverlayMenu) ----------------------------------------------------------------
  // The 商品叠加 link's menu of instruments to lay over the chart.
  void ShowOverlayMenu();
  // Appends the instruments of a kind of the market with that code to the
  // menu from position; returns the next position.
  int AddMarketKindItems(int32_t marketCode, int32_t kindType, int position, HMENU menu,
                         std::vector<STKPTR> &candidates);
  // Takes the instrument's overlay away, keeping the first visible bar by
  // its time.
  void RemoveOneOverlay(STKPTR instrument);

  // ---- Indicators (TechfmIndex) ---------------------------------------------------------------------------------
  // Puts the store's indicator of that name on the chart by its kind.
  void ApplyIndex(const char *name, bool recalculate);
  // An item of the indicator list: ApplyIndex with its caption's name.
  void RefreshIndex(TObject *Sender);
  // Rebuilds the indicator list of 技术分析.
  void FillIndexMenu();
  // The selected indicator the indicator commands act on; null when none.
  // arbitrageMain: pane 0's indicator of an arbitrage chart was selected.
  CZkIndex *FindSelectedIndex(bool &arbitrageMain) const;
  void N3Click(TObject *Sender);       // 指标参数
  void F1Click(TObject *Sender);       // 修改公式
  void EraseIdxClick(TObject *Sender); // 删除指标
  void R3Click(TObject *Sender);       // 参考线
  void N30Click(TObject *Sender);      // 指标管理
  void N7Click(TObject *Sender);       // 视图组合: pane count = tag
  // The indicator menu over a selected indicator, else the view's menu.
  void PopupContextMenu(int x, int y) override;

 private:
  // Steps of the indicator commands (TechfmIndex).
  void ApplyMainOverlayIndex(const char *name, bool recalculate, uint8_t seriesType, uint32_t period);
  void ApplyMainChartIndex(const char *name, bool recalculate, uint8_t seriesType, uint32_t period);
  void ApplySubChartIndex(const char *name, bool recalculate, uint8_t seriesType, uint32_t period);
  void ReplaceKeepingChain(CZkIndex *index, const char *name, bool recalculate, uint8_t seriesType, uint32_t period);
  void CalculateOverlay(COverlappedStock *overlay, uint8_t seriesType, uint32_t period);
  void RepaintChart();
  CZkIndex *CommandTarget(const char *arbitrageText, const char *noneText);
  bool TakeTypedParams(CZkIndex *target, const ChartParamAnswer &answer);
  bool UnlockFormula(const CZkIndex &stored);
  void EditStoredFormula(CZkIndex *stored);
  void RemovePanesFrom(int first, int count);
  void AddDefaultPanes(int count, int target);

 public:

  // ---- Periods (TechfmPeriod) ------------------------------------------------------------------------------------
  // Switches the chart to a period (asking N for 任意分 and 任意天).
  void SetPeriod(int32_t period);
  void N12Click(TObject *Sender);  // a period item: SetPeriod(tag)
  // The main window's period controls from this chart's period.
  void SyncToolbar() override;

 private:
  // Steps of the period switch (TechfmPeriod).
  bool AskPeriodCount(int32_t period, int32_t &count);
  void LoadPeriodParams();

 public:

  // ---- Pop-up menu and display commands (TechfmMenu) ---------------------------------------------------------------
  void PopupMenu1Popup(TObject *Sender);
  void UpdateMenuCaptions() override;
  void N29Click(TObject *Sender);       // 商品叠加
  void N20Click(TObject *Sender);       // 套利分析
  void R1Click(TObject *Sender);        // 叠加坐标
  void V1Click(TObject *Sender);        // 主图坐标
  void N25Click(TObject *Sender);       // 除权状态
  void N36Click(TObject *Sender);       // 坐标反转 opens
  void N37Click(TObject *Sender);       // 启用
  void N39Click(TObject *Sender);       // 反转副图
  void N5Click(TObject *Sender);        // 信息窗口
  void NLineClick(TObject *Sender);     // 画线工具
  void NPropertyClick(TObject *Sender); // 属性
  // 画线属性 of the drawing in a slot: its colour and anchors from the
  // property dialog, each anchor moved to the first bar at or after the
  // time chosen; then saved and redrawn. A stale slot or an empty time axis
  // does nothing.
  void EditLineProperty(int32_t slot);
  bool AskLineProperties(const TLine &line, COLORREF &colour, LinePoint *anchors);

  // ---- Reload, settings, double click, bar list (TechfmReload) ----------------------------------------------------
  // Deletes the instrument's cached history and loads it again.
  void ReloadData() override;
  // Re-reads the held agents and recalculates.
  void RefreshSeries();
  void RestoreBlockTabs() override;
  void CollectSubscriptions(EArray<STKMS> *list) override;
  // Re-reads the UI Property bits and applies what changed.
  void ReloadUiProperty();
  // Sets the bar zoom level and repaints.
  void SetZoomLevel(int32_t level);
  // Double click (and Enter): maximise or restore a sub pane, or toggle the
  // cursor bar; always 0.
  int DoubleClickAt(int x, int y);
  void DrawGrid1DrawCell(TObject *Sender, int ACol, int ARow, const RECT &Rect, TGridDrawState State);
  void DrawGrid1MouseDown(TObject *Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
  // The bar list's header text of a column, and the text of a column of a
  // bar with its colour-table index as the result.
  void BarListHeader(int column, char *text, size_t size) const;
  int BarListCell(int column, uint32_t bar, char *text, size_t size) const;
  void OnInfoPanelToggled() override;

 private:
  // Steps of the double click and the bar-list cells (TechfmReload).
  void ToggleMaximisedPane(int y);
  void ToggleCursorBar(int x);
  void BarTimeText(PackedMinuteStamp stamp, char *text, size_t size) const;

 public:

  // ---- Zone statistics (TechfmZone) -----------------------------------------------------------------------------------
  void NZoneStatClick(TObject *Sender);  // 区间统计
  // The zone statistics of the bars from start to end (market-time axis
  // stamps), shown modally; nothing while a zone dialog is open. The zone
  // is shaded while the dialog shows.
  void ShowZoneStat(uint32_t start, uint32_t end);

 private:
  // ---- Private: construction (TechfmCreate) -----------------------------------------------------------------------------
  void CreateComponents();
  void BuildMenus();
  void BuildIndexPopup();
  void BuildLinePopup();
  void BuildBarGrid();
  void BuildInfoPanel();
  TLabel *AddInfoLabel(int top, const char *caption);
  TMenuItem *NewItem(TMenuItem *parent, const char *caption, TNotifyEvent click, int tag = 0);
  void ConnectFormEvents();
  void ReadSettingsOnce();
  void TakePaneNames();
  void BuildPanes(int paneCount);
  void BuildPane(int pane);
  void RestoreRefLines(CZkIndex *index);
  void ChainStoredIndexes(CZkIndex *main);
  void RestoreOverlays();
  void TakePaneShares(int paneCount);
  void CheckLayoutItem(int paneCount);
  void ShowStoredBarList();
  void PlaceInfoPanel();
  bool ChartSizeUnchanged() const;

  // ---- Private: the pane's record written back (TechfmStore) ----------------------------------------------------------------
  void StorePanes(MVCDATA_16 &data) const;
  void StorePaneRatios(MVCDATA_16 &data) const;
  void StoreMainChain(MVCDATA_16 &data) const;
  void StoreOverlays(MVCDATA_16 &data) const;

  // ---- Private: closing (TechfmClose) ---------------------------------------------------------------------------------------
  void DetachSeriesAgent();
  void FreeIndexes();
  void FreeBuffers();
};

// Makes the view factory build a TTechForm for kind 4098.
void RegisterTechFormView();
