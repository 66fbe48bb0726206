// TDrawView: the common base of the two chart views (the K-line chart and
// the trend and tick chart). A pane view whose chart area the subclasses
// paint; besides it the base owns the side panel (quote board, price-volume
// page, bond and option information page, tick list and option list, and
// the tabs between them), the chart's command strip, its pop-up menu, the
// instrument drop target, the user's own position and order marks, a
// cross-hair and printing.
//
// The sources are split by job: construction, first show, geometry, the
// window procedure, quote events, marks and the cross-hair (DviewCreate);
// the quote board (DviewBoard); the tick and option lists (DviewLists); the
// side panel's layout and tabs (DviewPanel); dropped instruments
// (DviewDrop); the pop-up menu (DviewMenu); printing (DviewPrint); the
// price-volume page (DviewPriceVolume); the information page (DviewInfo).
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "controls/ZenkTabSet.h"
#include "market/series/HistoryRecords.h"
#include "platform/print/PrintDialog.h"
#include "platform/user/ScrollInfo.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Grids.h"
#include "platform/vcl/ImgList.h"
#include "platform/vcl/Menus.h"
#include "views/base/ChartTradeMarks.h"
#include "views/base/Cview.h"

struct PaneViewArgs;
class CDrawViewDropTarget;
class TMVCmdBox;
struct QuoteBoardSurface;

// Clickable values of the quote board: 0-4 ask 5..1, 5-9 bid 1..5, 10
// pre-settlement, 11 low, 12 open, 13 high, 14 limit up, 15 limit down, 16
// pre-close, 17 the unit row.
inline constexpr int kBoardHotRects = 18;
inline constexpr int kBoardUnitRow = 17;
// Entries of the big-order index array at construction.
inline constexpr int32_t kBigOrderRowsStart = 1024;
inline constexpr int kUnitNameSize = 32;
// The settings file of the chart views (defui.ini).
inline constexpr uint8_t kDviewDefUiIni = 6;
// Property flags of the attributes: the tick list shows the newest tick
// first; the side panel stands at the left.
inline constexpr int32_t kPropertyNewestFirst = 0x1;
inline constexpr int32_t kPropertyPanelLeft = 0x4;

class TDrawView : public TChildView {
 public:
  // The id the series agents know the view by: its window handle,
  // remembered so that the agents are let go after the window is gone too.
  intptr_t AgentSubscriber() const;
  mutable intptr_t AgentWindow = 0;
  // ---- Components of the form, in the form's order ------------------------
  TPanel *WatchPage = nullptr;  // hidden, not used by the base
  TPopupMenu *PopupMenu1 = nullptr;
  TMenuItem *N2 = nullptr;   // 变更商品(&T)
  TMenuItem *N3 = nullptr;   // 变更参数(&P), under Nanaly
  TMenuItem *N6 = nullptr;   // 视图组合(&N)
  TMenuItem *N7 = nullptr;   // 一图组合(&1) .. 四图组合(&4), radio group 1
  TMenuItem *N8 = nullptr;
  TMenuItem *N9 = nullptr;
  TMenuItem *N10 = nullptr;
  TMenuItem *AddBk = nullptr;  // the user blocks, filled on pop-up
  TMenuItem *N4 = nullptr;
  TMenuItem *N5 = nullptr;   // 信息窗口: the side panel shown or hidden
  TMenuItem *prt = nullptr;  // 打印(&P), invisible unless a subclass shows it
  TPrintDialog *PrintDialog1 = nullptr;
  TImageList *ImageList1 = nullptr;
  TPanel *Panel1 = nullptr;     // the side panel
  TPaintBox *MsgPage = nullptr;  // the quote board
  TMenuItem *Ndviewsp2 = nullptr;
  TMenuItem *NSync = nullptr;
  TMenuItem *Back = nullptr;
  TMenuItem *Changeform = nullptr;
  TMenuItem *Repfm = nullptr;
  TMenuItem *Tickfm = nullptr;
  TMenuItem *Keckfm = nullptr;
  TMenuItem *Barfm = nullptr;
  TMenuItem *Detailfm = nullptr;
  TMenuItem *Ndviewsp1 = nullptr;
  TMenuItem *Newsfm = nullptr;
  TMenuItem *Minfm = nullptr;
  TMenuItem *dadantiqu = nullptr;  // 大单提取(&F)
  TStringGrid *StringGrid1 = nullptr;  // the tick list
  TMenuItem *Ndviewsp3 = nullptr;
  TMenuItem *Nanaly = nullptr;
  TMenuItem *NProperty = nullptr;
  TMenuItem *A2 = nullptr;  // 加入预警(&A)
  TZenkTabSet *TabChooser = nullptr;
  TPaintBox *PriceVolume = nullptr;  // the price-volume page
  TPaintBox *PaintBox1 = nullptr;    // the bond and option information page
  TStringGrid *StringGrid2 = nullptr;  // the option list
  TMenuItem *TstlReptfm1 = nullptr;

  // ---- Own members, in this order -------------------------------------------
  // Where the cross-hair is drawn: the client rectangle unless
  // UseAltChartRect is set.
  RECT ChartRect{0, 0, 0, 0};
  // Indexes of the ticks that pass the big-order filter; capacity 0 when
  // the array could not be had.
  int32_t *BigOrderRows = nullptr;
  int32_t BigOrderCapacity = 0;
  // The alternative price unit of foreign-futures instruments.
  double AltUnitRate = 1.0;
  int32_t AltUnitDecimals = 0;
  char UnitName[kUnitNameSize] = {};
  char AltUnitName[kUnitNameSize] = {};
  ChartPositionMark PositionMarks[kChartMarkSlots] = {};
  ChartOrderMark OrderMarks[kChartMarkSlots] = {};
  // The chart's own command strip; null until the first show.
  TMVCmdBox *ChartCmdBox = nullptr;
  // Null until the first show, and when the registration failed.
  CDrawViewDropTarget *DropTarget = nullptr;
  // Pool indexes of the series agents the side panel reads; -1 when not
  // attached. The base attaches TickDetailAgent; the subclasses the others.
  int32_t TickDetailAgent = -1;
  int32_t TickAgent = -1;
  int32_t TrendAgent = -1;
  // The price-volume page: volume per price of the long side, the short
  // side and all ticks, and what the page shows of them.
  std::map<int32_t, int32_t> PvLong;
  std::map<int32_t, int32_t> PvShort;
  std::map<int32_t, int32_t> PvTotal;
  int32_t PvMaxSide = 0;
  int32_t PvMaxTotal = 0;
  uint8_t PvCompare = 1;
  float PvCursorRatio = -1.0f;
  int32_t PvCursorPrice = -1;
  // Percentages of 多换, 空换, 双开, 双平, 多开, 空开, 多平, 空平, and of the
  // remainder parts of 多开, 多平, 空开, 空平.
  float PvNature[8] = {};
  float PvNatureRest[4] = {};
  double PvLongAvg = 0.0;
  double PvShortAvg = 0.0;
  double PvLongVolume = 0.0;
  double PvShortVolume = 0.0;
  // The statistics' limits: minimum trade size in lots, time mode (0 all,
  // 1 the last N minutes, 2 a range) and its two parameters.
  int32_t PvVolLimit = 0;
  int32_t PvTimeMode = 0;
  int32_t PvTimeParam1 = 0;
  int32_t PvTimeParam2 = 0;
  // The trend chart's price pane: its share of the chart's height and its
  // price scale.
  float PvPaneShare = 1.0f;
  int32_t TrendPriceMax = 0;
  int32_t TrendPriceMin = 0;
  // Bit 1: the subclass renders its chart again before the next paint;
  // bit 0: it renders for the printer.
  int32_t RedrawFlags = 0;
  RECT BoardHotRects[kBoardHotRects] = {};
  HCURSOR HandCursor = nullptr;
  // Whether the 价 tab is offered.
  int32_t ShowPriceTab = 0;
  // The options of the view's instrument.
  std::vector<STKPTR> OptionList;
  // The browse list the view holds one reference of (a handle of the
  // process-wide browse-list table, 0 none) and the position in it.
  uint32_t BrowseListRef = 0;
  int32_t BrowsePos = 0;
  // The block tabs of the quote table the chart came from, by name, kept
  // across a reload of the blocks.
  std::vector<std::string> BlockTabNames;
  std::string CurrentBlockName;
  // Browse mode of the side lists.
  bool TickBrowse = false;
  // Big-order threshold of the tick list, in lots.
  int32_t BigOrderMin = 0;
  // Side-panel prices are shown in the alternative unit.
  bool AltUnitOn = false;
  // Cross-hair: the last drawn point, the last mouse point, the board's
  // height, and its switches.
  int32_t CrossX = 0;
  int32_t CrossY = 0;
  int32_t MouseX = 5;
  int32_t MouseY = 5;
  int32_t BoardHeight = 0;
  bool CrossHairOn = false;
  bool CrossHairShown = false;
  bool MouseReady = false;
  bool UseAltChartRect = false;
  RECT *AltChartRect = nullptr;
  // The quote board's off-screen surface, kept from one paint to the next;
  // null until the first paint.
  QuoteBoardSurface *BoardSurface = nullptr;
  // Everything the tick list shows depends on, as it stood when the list
  // was last filled (the grid's place as the filling left it): a series
  // message that changes none of it leaves the list as it is.
  struct TickListSource {
    uint32_t instrument = 0;
    const void *ticks = nullptr;
    int32_t count = -1;
    std::array<uint8_t, sizeof(TickRecord)> lastTick{};
    int32_t refPrice = 0;
    uint32_t preOpenInterest = 0;
    int32_t bigOrderMin = 0;
    bool altUnitOn = false;
    double altUnitRate = 0.0;
    int32_t altUnitDecimals = 0;
    int32_t newestFirst = 0;
    int32_t timeRefer = 0;
    bool browse = false;
    int digitWidth = 0;
    int digitHeight = 0;
    int glyphWidth = 0;
    int glyphHeight = 0;
    int panelWidth = 0;
    int panelHeight = 0;
    int boardHeight = 0;
    int gridHeight = 0;
    int rowCount = 0;
    int topRow = 0;
    int row = 0;
    bool operator==(const TickListSource &) const = default;
  };
  TickListSource TickListShown;

  // ---- Construction, first show, geometry, window procedure, quote events,
  // ---- marks, cross-hair and close (DviewCreate) ------------------------------
  // kind: the view's kind when the arguments carry no attributes. The
  // attributes' browse list moves to the view: their two browse fields are
  // zero afterwards.
  TDrawView(const PaneViewArgs &args, uint16_t kind);
  ~TDrawView() override;

  int32_t NotifyEvent(int32_t code, STKPTR instrument, int32_t param, int32_t data) override;
  void AfterShow() override;
  void WndProc(TMessage &Message) override;

  // Operations the chart views add, after the ten of every view.
  virtual void PopupContextMenu(int x, int y);
  virtual void SaveBlockTabNames();
  virtual void RestoreBlockTabs();
  virtual void DrawCrossHair(int x, int y, bool keep);
  virtual void OnInfoPanelToggled();
  virtual void ReloadData();
  virtual void SwitchSidePage(int command);

  // Refills PositionMarks and OrderMarks from the main window.
  void LoadOwnOrders();
  // The short code of a mapped trading code in markets 2200 and 2201: its
  // six characters less the third; empty otherwise.
  static std::string ShortTradeCode(uint16_t marketCode, const char *mappedCode);
  // Copies count trend records of 56 bytes and turns their two cumulative
  // doubles (bytes 4-11 and 16-23) into increments from the last record
  // down to the second; a decrease gives 0. Returns count, 0 when count < 1.
  static int32_t ToIntervalValues(const void *source, int32_t count, void *target);
  // Confines the cursor to a rectangle in the control's client coordinates;
  // a null rectangle releases it.
  static void ClipCursorToControl(TControl *control, int left, int top, int right, int bottom);
  static void ClipCursorToControlRect(TControl *control, const RECT *rect);
  void HideCrossHair();
  // Places the chart's command strip at the top right of the chart area.
  void PlaceChartCmdBox();
  // Takes one more browse list handed with a show-instrument event (the
  // sender counted the view as a holder) and lets the old one go.
  void TakeBrowseList(uint32_t handle, int32_t position);
  void ReleaseBrowseList();
  // The tick list to its live position: the newest tick in sight, at the
  // top in newest-first order, at the bottom otherwise.
  void MoveTickGridLive();

  void FormClose(TObject *Sender, TCloseAction &Action);
  void FormMouseDown(TObject *Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
  void FormMouseMove(TObject *Sender, TShiftState Shift, int X, int Y);
  void FormPaint(TObject *Sender);
  void FormResize(TObject *Sender);

  // ---- Quote board and per-instrument settings (DviewBoard) ---------------------
  // True when the board covered its box.
  bool PaintQuoteBoard();
  // The board painted with the side panel's next paint: what one quote
  // brings asks for it several times, and it paints once.
  void InvalidateQuoteBoard();
  void FreeBoardSurface();
  // Text (at most size bytes with the NUL) and colour index of value type
  // 0-51 of the view's instrument.
  void FormatBoardValue(int type, char *text, size_t size, int &colour);
  const char *BoardItemLabel(int type);
  void LoadInstrumentSettings();
  void TakeBoardPrice();
  void MsgPagePaint(TObject *Sender);
  void MsgPageMouseMove(TObject *Sender, TShiftState Shift, int X, int Y);
  void MsgPageMouseDown(TObject *Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
  void MsgPageDblClick(TObject *Sender);

  // ---- Tick list, option list and subscriptions (DviewLists) --------------------
  // The view properties read again from the settings with the detail
  // items, and the side panel put on the side they give: which property
  // bits changed and whether the detail items did.
  struct PropertyReload {
    int32_t changedBits;
    bool detailItemsChanged;
  };
  PropertyReload ReloadViewProperties();
  // The tick list back to its newest trades, in the order the properties
  // now give.
  void RestartTickList();
  void UpdateTickGrid(bool full);
  // key: 38 up, 40 down.
  void ScrollTickGrid(WORD key);
  void RebuildOptionList();
  void LayoutOptionGrid();
  void CollectSubscriptions(EArray<STKMS> *list) override;
  // mode 0 centred, 2 right-aligned 2 pixels in, else 5 pixels from the
  // left; "***" when the text does not fit.
  static void DrawGridText(HDC dc, const RECT &rect, const char *text, int mode);
  void StringGrid1DrawCell(TObject *Sender, int ACol, int ARow, const RECT &Rect, TGridDrawState State);
  void StringGrid1SelectCell(TObject *Sender, int ACol, int ARow, bool &CanSelect);
  void StringGrid1TopLeftChanged(TObject *Sender);
  void StringGrid1MouseDown(TObject *Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
  void StringGrid1DblClick(TObject *Sender);
  void StringGrid2DrawCell(TObject *Sender, int ACol, int ARow, const RECT &Rect, TGridDrawState State);
  void StringGrid2SelectCell(TObject *Sender, int ACol, int ARow, bool &CanSelect);
  void StringGrid2TopLeftChanged(TObject *Sender);
  void StringGrid2MouseDown(TObject *Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
  void StringGrid2DblClick(TObject *Sender);
  void dadantiquClick(TObject *Sender);
  // The nature of a trade by the change of the open interest it made and
  // its lots (direction 1 an active buy); market type 5 has words of its
  // own.
  static const char *TickNature(int64_t openInterestChange, int64_t lots, uint8_t direction, uint8_t marketType);
  // What the option list sorts an option by; valid when it has a name
  // record and a market.
  struct OptionSortKey {
    bool valid = false;
    std::string label;  // the short label, e.g. C2500
    int32_t last = 0;
    int32_t reference = 0;
    std::string code;
    uint32_t handle = 0;  // the last tie-breaker
  };
  static OptionSortKey OptionSortKeyOf(const STKPTR &option);
  // How many sort keys were made: a sort makes each option's key once.
  static uint64_t OptionSortKeysMade;
  // A total order: invalid options last, options without the sort column's
  // figures after the others in both directions, ties by code.
  static bool CompareOptionKeys(const OptionSortKey &a, const OptionSortKey &b, int column, bool ascending);
  // Fits the option list's vertical bar (range and page as read) to rows
  // scrollable rows of which visibleRows show in a grid gridHeight pixels
  // high; false when it stays as it is.
  static bool CorrectOptionScrollBar(SCROLLINFO &bar, int rows, int visibleRows, int gridHeight);

  // ---- Side-panel layout, colours and tabs (DviewPanel) -------------------------
  void ApplyColors() override;
  void Panel1Resize(TObject *Sender);
  void RebuildTabs(bool showPriceTab);
  void ResetSidePanel();
  void TabChooserChange(TObject *Sender, int NewTab, bool &AllowChange);
  bool TabChooserLButtonDown(TObject *Sender, int Index, int Offset);
  void TabChooserMeasureTab(TObject *Sender, int Index, int &TabWidth);
  void TabChooserDrawTab(TObject *Sender, TCanvas *TabCanvas, const RECT &R, int Index, bool Selected);
  void TabChooserDrawBackGround(TObject *Sender, HDC dc, RECT *rect);
  void TabChooserDrawItem(TObject *Sender, HDC dc, RECT *rect, const AnsiString &caption, bool selected, bool hot);
  // The 价 tab's page: the price-volume box over the panel above the tabs.
  void ShowPriceVolumePage();
  // What the panel paints under a box of its own: the board and the page
  // cover theirs, and where they draw nothing they ask for this.
  void PaintPanelUnder(TPaintBox *box);

  // ---- Dropped instruments (DviewDrop) ------------------------------------------
  // Creates and registers the drop target for the view's window; false
  // (no target kept) when that fails.
  bool RegisterDropTarget();
  // Revokes the registration and releases the target; nothing without one.
  void RevokeDropTarget();
  // 2552: the instrument handed over under number is shown in the view.
  void InstrumentDropped(WPARAM number, LPARAM point);

  // ---- Pop-up menu and commands (DviewMenu) -------------------------------------
  void UpdateMenuCaptions() override;
  void AddInstrumentToBlock(int32_t blockId);
  void FormContextPopup(TObject *Sender, POINT MousePos, bool &Handled);
  void PopupMenu1Popup(TObject *Sender);
  void BackClick(TObject *Sender);
  void RepfmClick(TObject *Sender);
  void TstlReptfmClick(TObject *Sender);
  void TickfmClick(TObject *Sender);
  void MinfmClick(TObject *Sender);
  void KeckfmClick(TObject *Sender);
  void NewsfmClick(TObject *Sender);
  void DetailfmClick(TObject *Sender);
  void BarfmClick(TObject *Sender);
  void N2Click(TObject *Sender);
  void AddToUserBlock(TObject *Sender);
  void A2Click(TObject *Sender);
  // 属性(&O) of the chart views: the display settings dialog for the view's
  // instrument and kind (1 when the user pressed 确定), opened with the
  // modal flag set (and the key router paused too when suspendKeys), then
  // 2630 to the main window after 确定. The main window registers the
  // dialog; without it the item stays disabled.
  static std::function<int(STKPTR instrument, uint16_t viewKind)> ShowQuoteOptionDialog;
  void OpenDisplaySettings(bool suspendKeys);
  void N5Click(TObject *Sender);
  // The side panel as the pane's record keeps it: shown when the user has
  // it on (信息窗口), even while the pane is too narrow to show it.
  void StoreSidePanel(MVCDATA_16 &data) const;
  void NSyncClick(TObject *Sender);
  void prtClick(TObject *Sender);
  void Panel1Click(TObject *Sender);

  // ---- Printing (DviewPrint) -----------------------------------------------------
  void PrintView() override;

  // ---- Price-volume page (DviewPriceVolume) --------------------------------------
  void PriceVolumePaint(TObject *Sender);
  // The page drawn; false when it drew nothing.
  bool PaintPriceVolumePage();
  // The page drawn through an off-screen surface onto the DC of the box.
  bool PaintPriceVolumeOn(HDC target);
  void PriceVolumeMouseMove(TObject *Sender, TShiftState Shift, int X, int Y);
  void PriceVolumeMouseDown(TObject *Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
  void ComputePriceVolume();
  // dc null: the page's own canvas.
  void DrawPriceVolumeCursor(HDC dc);
  void DrawTradeNature(HDC dc, int &y);
  void DrawSideAverages(HDC dc, int y);
  // The trend chart's price pane changed its share of the height.
  void SetPriceVolumeMode(float share);
  // The settings dialog over the page's statistics limits; on OK they take
  // its answer (and become the stored defaults when it asks so).
  void RunPriceVolumeSettings();

  // ---- Bond and option information page (DviewInfo) ------------------------------
  void PaintBox1Paint(TObject *Sender);
  void DrawBondInfo(HDC dc);
  void DrawOptionInfo(HDC dc);
  // One label and value row from y; the row's bottom, the next y.
  int DrawInfoRow(HDC dc, int y, const char *label, const char *value, bool numeric);
  // The rows the page shows for an instrument: the label, the value (empty:
  // none) and whether the value is a number. unitRate multiplies the
  // prices (the alternative unit's rate, else 1).
  struct InfoRowText {
    std::string label;
    std::string value;
    bool numeric = true;
  };
  static std::vector<InfoRowText> BondInfoRows(STKPTR instrument, double unitRate);
  static std::vector<InfoRowText> OptionInfoRows(STKPTR option, double unitRate);

 private:
  // ---- Private: construction (DviewCreate) ---------------------------------------
  void CreateComponents();
  void BuildPopupMenu();
  TMenuItem *AddMenuItem(TMenuItem *parent, const char *caption, TNotifyEvent click);
  void ReadStartSettings();
  void TakeAttributes(VIEW_ATTR_15 *attr, uint16_t kind);
  void ConnectEvents();
  void ConnectShownEvents();
  void MoveListsToLivePosition();
  void DetachAgents();
  void FreeBigOrderRows();
  void DeleteChartCmdBox();
  bool InfoPageConcerns(STKPTR instrument, uint32_t mask) const;
  void DrawCrossLines(int x, int y);

  // ---- Private: the side lists (DviewLists) --------------------------------------
  void FillTickGrid(SIZE digit, SIZE glyph, bool full);
  void DrawTickCell(HDC dc, int col, int row, const RECT &rect);
  void AttachTickDetail();
  void SortOptionList();
  void CorrectOptionGridBar();
  void DrawOptionCell(HDC dc, int col, int row, const RECT &rect);
  void SortOptionsBy(int column);
  void OpenOptionChart();

 protected:
  // Posts a pane command to the page (wParam 0, lParam the view).
  void PostToPageContainer(UINT message);
};

// Process-wide: the option list's sort column (0 name, 1 price, 2 change,
// 3 change in percent) and direction, shared by every chart view.
extern int32_t OptionSortColumn;
extern bool OptionSortAscending;

// Process-wide: the quote boards' hover underline, from (X1, Y) to (X2, Y),
// and whether one is drawn.
struct BoardUnderline {
  int32_t X1 = 0;
  int32_t X2 = 0;
  int32_t Y = 0;
  bool Drawn = false;
};
extern BoardUnderline BoardHoverUnderline;
