// TReportTStl: the option T-quote board. The calls and the puts of one
// underlying and one expiry month face each other across the strike
// column, one row per strike. Its sources are split by job: construction,
// the rows, the notices and the window messages (RepttstlformRows), the
// column set (TStlColumnSets), sorting and the ranking replies
// (RepttstlformSort, with the pure sorts and the reply reader beside it),
// and the layout, selection and painting entry points (RepttstlformLayout).
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <vector>

#include "controls/Msgdrawgrid.h"
#include "controls/XPComboBox.h"
#include "market/blocks/BlockGroup.h"
#include "market/calendar/PackedTime.h"
#include "net/info/RequestSlot.h"
#include "platform/print/PrintDialog.h"
#include "core/containers/STKMS.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Menus.h"
#include "platform/vcl/ScrollBars.h"
#include "views/base/Cview.h"

struct PaneViewArgs;
class TAdjTitle;

// One row: the call and the put of one strike.
struct TStlStk {
  BLKSTKPTR Call;
  int32_t HasCall;
  BLKSTKPTR Put;
  int32_t HasPut;
};

// Sort sides.
inline constexpr uint32_t kTStlSideCall = 0;
inline constexpr uint32_t kTStlSidePut = 1;
inline constexpr uint32_t kTStlSideStrike = 2;

// Why the rows were last built or sorted.
inline constexpr uint32_t kTStlRebuildShown = 0;
inline constexpr uint32_t kTStlRebuildMonth = 1;
inline constexpr uint32_t kTStlRebuildUserSort = 2;
inline constexpr uint32_t kTStlRebuildPeriodic = 3;

inline constexpr int kTStlMaxColumns = 128;

class TReportTStl : public TChildView {
 public:
  // ---- Components -------------------------------------------------------
  TMsgDrawGrid *DrawGrid1 = nullptr;     // calls, left
  TMsgDrawGrid *DrawMidGrid1 = nullptr;  // strikes, middle
  TMsgDrawGrid *DrawGrid2 = nullptr;     // puts, right
  TXPComboBox *XPComboBox2 = nullptr;    // underlying keys
  TXPComboBox *XPComboBox1 = nullptr;    // month keys of the underlying
  TScrollBar *ScrollBar1 = nullptr;      // horizontal, the two side grids
  TPanel *Panel1 = nullptr;              // right strip of the vertical bar
  TPanel *Panel2 = nullptr;              // spacer at the strip's top
  TScrollBar *ScrollBar2 = nullptr;      // vertical, all three grids
  TPopupMenu *PopupMenu1 = nullptr;
  TTimer *Timer1 = nullptr;              // flash timer, 100 ms
  TPrintDialog *PrintDialog1 = nullptr;
  // The items of PopupMenu1, in menu order (P1 holds the five view items).
  TMenuItem *P1 = nullptr;
  TMenuItem *TROToP = nullptr;
  TMenuItem *T1 = nullptr;
  TMenuItem *M1 = nullptr;
  TMenuItem *KK1 = nullptr;
  TMenuItem *N6 = nullptr;
  TMenuItem *A1 = nullptr;
  TMenuItem *N8 = nullptr;
  TMenuItem *N9 = nullptr;
  TMenuItem *H1 = nullptr;
  TMenuItem *W1 = nullptr;
  TMenuItem *N10 = nullptr;
  TMenuItem *NSync = nullptr;
  TMenuItem *N11 = nullptr;
  TMenuItem *O1 = nullptr;

  // ---- Own fields, in this order ----------------------------------------
  int32_t HeaderHeight = 40;
  int32_t StrikeColWidth = 0;
  BLKSTKPTR UnderlyingCell{};
  uint32_t HScrollPos = 0;
  int32_t ColCount = 0;
  int32_t ColIds[kTStlMaxColumns] = {};
  int32_t ColWidths[kTStlMaxColumns] = {};
  int32_t SavedSortCol = 0;
  int32_t FixedCols = 0;
  int32_t SavedSortSide = 0;
  int32_t LeftCol = 0;
  uint8_t SavedDescending = 0;
  int32_t SortSeq = 0;
  uint32_t SortCol = 0;
  uint32_t SortSide = kTStlSideStrike;
  uint8_t SortDescending = 0;
  uint32_t RebuildReason = 0;
  int32_t CurrentRow = -1;
  // One sort key per row, in step with RowOrder while a sort runs; sized to
  // the rows, so a month has no row limit.
  std::vector<double> SortValues;
  uint32_t Shown = 0;
  // The rows by strike, in the option's price units.
  std::map<int32_t, TStlStk> Rows;
  // The keys of Rows in display order: grid row r (r >= 1) shows
  // Rows[RowOrder[r - 1]].
  std::vector<int32_t> RowOrder;
  PackedMinuteStamp HeaderExpiry{};
  uint16_t FlashTick = 0;
  uint8_t ShowGridLines = 0;
  uint32_t InvertDisplay = 0;
  HFONT NameFont = nullptr;
  HFONT NumberFont = nullptr;
  HFONT TitleFont = nullptr;
  HFONT BidAskFont = nullptr;
  // How often the four fonts were made (each ApplyColors or zoom step).
  int32_t FontBuilds = 0;

  // ---- Construction, rows, notices and messages (RepttstlformRows) -------
  TReportTStl(ViewPage *page, PaneNode *node, EArray<VIEW_ATTR_15> *history, MVCDATA_16 *data,
              const VIEW_ATTR_15 *attr);
  explicit TReportTStl(const PaneViewArgs &args);
  ~TReportTStl() override;

  int32_t NotifyEvent(int32_t code, STKPTR instrument, int32_t param, int32_t data) override;
  void WndProc(TMessage &Message) override;
  // What the board shows, kept for the next time it is built: an option of
  // the shown month as the instrument (its chain gives the underlying and
  // the month back), the working sort as the attributes' sort field, and
  // the column set with its sort and first scrolled column.
  void StoreLiveState(MVCDATA_16 &data) override;
  void RebuildRows();
  // The calls and puts of the rows in display order (empty cells skipped)
  // and the place of the view's instrument among them (0 when absent).
  std::vector<STKPTR> StockListItems(int32_t *position) const;
  // The same as a browse-list handle; 0 when the list cannot be made.
  uint32_t GetStockList(int32_t *position) override;
  void OpenChart(STKPTR instrument);

  // ---- Column set (TStlColumnSets) ----------------------------------------
  void LoadColumnSets();
  // store 0: the shared set into the board; 1: the board into the set.
  void SyncColumnSet(int32_t store);

  // ---- Sorting and ranking replies (RepttstlformSort) ---------------------
  void SortRows();
  // 2529: reads the reply of number n (wParam's low 16 bits) when lParam
  // answers the latest sort; deletes the file in every case.
  void TakeRankingReply(WPARAM wParam, LPARAM lParam);
  void LoadRankingFile(const char *path);
  void SortByValue(int32_t *keys, double *values, int n, uint8_t descending);
  void ShakerSort(int32_t *keys, double *values, int n, uint8_t descending);
  void SortByCode(int32_t *keys, BLKSTKPTR *cells, int n, uint8_t descending);
  void ApplyOrder();
  // Sends a ranking request (sequence, sort column, the side's cells);
  // false when it was not sent. Empty: through the information client.
  static std::function<bool(int32_t seq, uint32_t column, const std::vector<RankingItem> &items, HWND pane)>
      SendRankingRequest;

  // ---- Showing and the fonts (RepttstlformLayout, RepttstlformPaint) ------
  void AfterShow() override;
  void ApplyColors() override;
  void FillUnderlyingCombo();

  // ---- Grid geometry and scrolling (RepttstlformGrid) ---------------------
  void LayoutGrids();
  void SizeColumns();
  void ClampScroll();
  void RefreshAll();
  void SetLeftCol(int32_t column);
  void SetTopRow(int32_t row);
  void SyncHScrollBar();
  void SyncVScrollBar();
  // The pixel width SizeColumns gives column c of the side grids.
  int32_t ColumnPixelWidth(int32_t c);

  // ---- Painting (RepttstlformPaint) ---------------------------------------
  void DrawGrid1DrawCell(TObject *Sender, int ACol, int ARow, const RECT &Rect, TGridDrawState State);
  void DrawMidGrid1DrawCell(TObject *Sender, int ACol, int ARow, const RECT &Rect, TGridDrawState State);
  void DrawTitleCell(const RECT &rect, int col, TMsgDrawGrid *grid);
  void DrawGrid1Painted(TObject *Sender);
  // side: 0 the call side, 1 the put side, 2 the header band.
  void RepaintRow(int32_t row, int32_t side);
  void RepaintRowAll(int32_t row);
  // False once a change is older than the flash; its mask is cleared then.
  bool IsFlashActive(BLKSTKPTR &cell);
  bool IsCellFlashing(int32_t columnId, BLKSTKPTR &cell);
  void Timer1Timer(TObject *Sender);

  // ---- Header band (RepttstlformHeader) -----------------------------------
  void PaintHeaderBand();
  // The band drawn onto dc (the form's own context in PaintHeaderBand).
  void PaintHeaderBandOn(HDC dc);
  // The quote column ids the band shows for the underlying, 1 standing for
  // the label and the two boxes; empty without its name or quote record.
  std::vector<int> HeaderBandItems() const;

  // ---- Selection (RepttstlformLayout) -------------------------------------
  void SelectRow(int32_t row, TMsgDrawGrid *source, bool scroll);
  // The keyboard focus to the side grid of the current option.
  void FocusCurrentSide();
  void TakeSideInstrument(TMsgDrawGrid *side, int32_t row);
  void FormClose(TObject *Sender, TCloseAction &Action);

  // ---- Keys, mouse, scroll bars, combos, columns (RepttstlformInput) ------
  void DrawGrid1KeyDown(TObject *Sender, WORD &Key, TShiftState Shift);
  void DrawGrid1MouseWheelDown(TObject *Sender, TShiftState Shift, POINT MousePos, bool &Handled);
  void DrawGrid1MouseWheelUp(TObject *Sender, TShiftState Shift, POINT MousePos, bool &Handled);
  void DrawGrid1LButtonDown(TObject *Sender, int X, int Y, bool *Handled);
  void DrawGrid1DblClick(TObject *Sender);
  void DrawGrid2DblClick(TObject *Sender);
  void DrawMidGrid1DblClick(TObject *Sender);
  // side: 0 the call grid, 1 the put grid, 2 the strike grid; the cell is
  // the one under the cursor.
  void GridDoubleClick(TMsgDrawGrid *grid, int32_t side);
  void DrawGrid1ColumnMoved(TObject *Sender, int FromIndex, int ToIndex);
  void DrawGrid2ColumnMoved(TObject *Sender, int FromIndex, int ToIndex);
  void MoveColumn(int32_t from, int32_t to);
  void DrawGrid1ColWidthsChanged(TObject *Sender);
  void ScrollBar1Scroll(TObject *Sender, TScrollCode ScrollCode, int &ScrollPos);
  void ScrollBar2Scroll(TObject *Sender, TScrollCode ScrollCode, int &ScrollPos);
  void XPComboBox1Change(TObject *Sender);
  void XPComboBox2Change(TObject *Sender);
  void FormDblClick(TObject *Sender);
  void FormMouseDown(TObject *Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
  void FormResize(TObject *Sender);
  // 2626 to the main window: the rows in view changed.
  void RequestResubscribe();

  // ---- Pop-up menu and view slots (RepttstlformMenu) ----------------------
  void PopupMenu1Popup(TObject *Sender);
  void AddToUserBlock(TObject *Sender);
  void AddCurrentToBlock(int32_t blockId);
  void N8Click(TObject *Sender);
  void N10Click(TObject *Sender);
  void NSyncClick(TObject *Sender);
  void N11Click(TObject *Sender);
  void O1Click(TObject *Sender);
  void CollectSubscriptions(EArray<STKMS> *list) override;
  void UpdateMenuCaptions() override;
  void SendToOrderEntry() override;
  void SyncToolbar() override;
  void ReloadUiProperty();
  // Runs the column-set editor in place of its modal loop (tests); empty:
  // ShowModal.
  static std::function<int(TAdjTitle &editor)> RunColumnEditor;

  // ---- Printing (RepttstlformPrint) ----------------------------------------
  void PrintView() override;

  // The row of a grid row (1-based); null outside the rows.
  TStlStk *RowAt(int32_t gridRow);
  const TStlStk *RowAt(int32_t gridRow) const;
  // How often RepaintRow ran, by side (tests read what a notice repainted).
  int32_t RowRepaints[3] = {};
  int32_t FullRefreshes = 0;
  // Quote notices the board has had (the test snapshot reads them).
  uint64_t QuoteNotices = 0;

 private:
  void CreateComponents();
  void BuildPopupMenu();
  void ConnectInput();
  void PostToPageContainer(UINT message);
  // Input steps.
  int32_t ScrolledColumnAt(int32_t position) const;
  int32_t PageUpColumn() const;
  int32_t PageDownColumn() const;
  void SelectBelowColumns(int X, int Y);
  void QuoteNotice(STKPTR instrument, uint32_t mask);
  void PeriodicResort(int32_t param);
  void CodeTableReloaded(int32_t param);
  void ZoomFonts(int32_t param);
  void MakeFonts();
  void DeleteFonts();
  bool ChooseChainOfInstrument();
  void InstallScrollBarProc();
  void RemoveScrollBarProc();
  void SortByStrike();
  void SortByText();
  void SortByLocalValue();
  void RequestRanking();
  void RestoreLeftCol();
  void SelectAfterSort();
  int32_t MaxLeftCol() const;
  // Layout steps.
  void ChooseScrollBars(int32_t totalW, int32_t totalH, bool &horizontal, bool &vertical);
  void PlaceGrids(bool horizontal, bool vertical, int32_t totalW);
  void SetHorizontalBar(bool shown);
  void SetVerticalBar(bool shown);
  int32_t FixedColsWidth(const TMsgDrawGrid *grid) const;
  int32_t FixedRowsHeight(const TMsgDrawGrid *grid) const;
  int32_t HiddenColumns(const TMsgDrawGrid *grid) const;
  // Painting steps.
  void PaintSideCell(TMsgDrawGrid *grid, int col, int row, const RECT &rect);
  void PaintRowOn(TMsgDrawGrid *grid, int32_t row, int32_t top, int32_t height);
  void RowGeometry(TMsgDrawGrid *grid, int32_t row, int32_t &top, int32_t &height) const;
  COLORREF SideBackground(const BLKSTKPTR &cell, bool selected) const;
  void PaintSelectionFrame(HDC dc, TMsgDrawGrid *grid, int col, RECT rect);
  void DrawGridLines(HDC dc, const RECT &rect) const;
  float MeasureSelectedRowFactor();
};

// Makes the view factory build option boards for kind 8198.
void RegisterOptionBoardView();

// The window procedure put under the board's vertical scroll bar.
LRESULT TStlScrollBarProc(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam);
// How many bars run under it.
int TStlScrollBarCount();
