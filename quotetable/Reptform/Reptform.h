// TReport: the quote table. A pane view that lists the instruments of one
// block as rows and the chosen quote columns as grid columns, with a tab per
// open block along the bottom. Its sources are split by job: construction
// and the view's messages and geometry (ReptformView), sorting and server
// ranking (ReptformSort), the tab switch, column layout and header
// (ReptformLayout), dropped instruments (ReptformDrop), cell painting and
// change marks (ReptformPaint), keys, mouse and the pop-up menu
// (ReptformInput, ReptformMenu), block tabs (ReptformTabs), and printing,
// fonts, subscriptions and the tool bar (ReptformPrint).
#pragma once

#include <cstdint>

#include "controls/Msgdrawgrid.h"
#include "controls/ZenkScrollBar.h"
#include "controls/ZenkTabSet.h"
#include "market/blocks/BlockGroup.h"
#include "platform/print/PrintDialog.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Menus.h"
#include "views/base/Cview.h"

struct PaneViewArgs;

// The most rows a table holds: a block never has more members.
inline constexpr int kReportMaxRows = 7168;
inline constexpr int kReportMaxTabs = 64;

class TReport : public TChildView {
 public:
  // ---- Components -------------------------------------------------------
  TMsgDrawGrid *DrawGrid1 = nullptr;
  TPanel *ToolPanel = nullptr;
  TZenkTabSet *Tabs = nullptr;
  TPanel *Panel1 = nullptr;
  TZenkScrollBar *ScrollBar1 = nullptr;
  TPanel *Panel2 = nullptr;
  TZenkScrollBar *ScrollBar2 = nullptr;
  TPanel *Panel3 = nullptr;
  TPopupMenu *PopupMenu1 = nullptr;
  TTimer *Timer1 = nullptr;
  TPrintDialog *PrintDialog1 = nullptr;

  // ---- Pop-up menu items (ReptformMenu) ---------------------------------

  // ---- Own fields, in this order ----------------------------------------
  // The change-highlight clock: +1 every 100 ms, wraps to 0 at 65000.
  uint16_t HighlightTick = 0;
  uint8_t SortDescending = 1;
  // The next sort or ranking result selects the first row, then clears.
  uint8_t ResetToTop = 0;
  uint16_t TabBlockIds[kReportMaxTabs] = {};
  uint8_t GridLines = 0;
  int32_t RowCount = 0;
  int32_t CurrentTab = 0;
  // kReportMaxRows rows, zero-filled; grid row i (i >= 1) shows Rows[i - 1].
  BLKSTKPTR *Rows = nullptr;
  // The ranking key of each row while a ranking result is applied.
  double *SortKeys = nullptr;
  // The block of the shown tab; null before the first tab switch.
  BlockRecord *CurrentBlock = nullptr;
  int32_t InvertDisplay = 0;
  HFONT NameFont = nullptr;
  HFONT ValueFont = nullptr;
  HFONT HeaderFont = nullptr;
  HFONT BidAskFont = nullptr;
  int32_t RankingRequestSeq = 0;
  // Set by the key router and the wheel with the main window's paging-key
  // time, cleared by its 30 ms timer: while set, a key release posts no
  // subscription rebuild.
  uint8_t PagingKeyDown = 0;

  // ---- Construction and the view's messages (ReptformView) ---------------
  TReport(ViewPage *page, PaneNode *node, EArray<VIEW_ATTR_15> *history, MVCDATA_16 *data, const VIEW_ATTR_15 *attr);
  explicit TReport(const PaneViewArgs &args);
  ~TReport() override;

  int32_t NotifyEvent(int32_t code, STKPTR instrument, int32_t param, int32_t data) override;
  void WndProc(TMessage &Message) override;

  int ScrollColumnsWidth() const;
  int FixedColumnsWidth() const;
  void UpdateHorzScroll();
  int VisibleRowsHeight() const;
  int FixedRowsHeight() const;
  void UpdateVertScroll();
  void RedrawRow(int row, bool onlyIfVisible);
  void RedrawQuickChangeColumn();
  bool IsChangeLive(int row);
  bool IsCellChanged(int columnId, int row);

  // ---- Sorting and server ranking (ReptformSort) --------------------------
  void SortRows(bool toOrderPanel);
  void SortRowsByPosition();
  void SortRowsByCode();
  void SortRowsByValue(int columnId);
  // Applies a ranking result file; false when it cannot be read.
  bool LoadRankingFile(const char *path);
  void RankRowsByKeys();
  void ShakerSortRowsByKeys();
  // Whether a column id can be the sort column: 0-89 except 15-19, 22, 23,
  // 31-44, 54-56 and 58, for which no ranking answer gives keys.
  static bool IsSortableColumn(int columnId);
  // 2529: the ranking result file of number n (wParam's low 16 bits) is
  // applied when lParam is the current request's number; the file is
  // deleted in every case.
  void OnRankingReady(WPARAM wParam, LPARAM lParam);

  // ---- Tab switch, column layout and header (ReptformLayout) --------------
  void TabsChange(TObject *Sender, int NewTab, bool &AllowChange);
  void ApplyColumnLayout();
  void PaintHeaderCell(const RECT &rect, int gridColumn);

  // ---- Dropped instruments (ReptformDrop) ---------------------------------
  // 0 when the drop was taken, -1 otherwise.
  int ImportDroppedInstrument(uint32_t number, int screenX, int screenY);

  // ---- Cell painting and change marks (ReptformPaint) ---------------------
  void DrawGrid1DrawCell(TObject *Sender, int ACol, int ARow, const RECT &Rect, TGridDrawState State);
  void Timer1Timer(TObject *Sender);
  void FormClose(TObject *Sender, TCloseAction &Action);

  // ---- Keys, mouse and menu (ReptformInput, ReptformMenu) -----------------
  void SendToOrderEntry() override;
  void UpdateMenuCaptions() override;
  void FormKeyDown(TObject *Sender, WORD &Key, TShiftState Shift) override;
  void BrowseRows(std::vector<STKPTR> &rows, int32_t &current) override;
  void SelectRowRepaint(int newRow, int oldRow);
  // Builds PopupMenu1 and its items (construction).
  void BuildPopupMenu();

  // ---- Block tabs (ReptformTabs) ------------------------------------------
  int ShowBlockTab(uint16_t blockId, int replaceLast);
  void GotoInstrument(STKPTR instrument, bool byValue);
  void AddSelectedToBlock(uint16_t blockId);
  void RemoveBlockTab(uint16_t blockId);
  void N1Click(TObject *Sender);
  void N3Click(TObject *Sender);

  // ---- Printing, fonts, subscriptions, tool bar (ReptformPrint) -----------
  void PrintView() override;
  void AfterShow() override;
  void ApplyColors() override;
  void CollectSubscriptions(EArray<STKMS> *list) override;
  void SyncToolbar() override;
  void ReloadUiProperty();
  // Builds the four fonts at the view's font step and sets SelectedRowZoom.
  void BuildFonts();

 private:
  // Construction steps (ReptformCreate).
  void CreateComponents();
  void TakeAttributes(const VIEW_ATTR_15 *attr);
  void TakePaneData();
  void PlaceInstrument();
  void RestoreSortColumn(int32_t saved);

  // ---- Private: view (ReptformView) -----------------------------------------
  // Puts ScrollBarWndProc under ScrollBar2 and takes it away again
  // (safe to call twice).
  void InstallScrollBarProc();
  void RemoveScrollBarProc();

  // ---- Private: sorting (ReptformSort) ---------------------------------------
  // The data rows a local sort orders.
  int SortableRowCount() const;
  // Asks the information server to rank the current block by a column.
  void RequestRanking(int columnId);
  // Selects and scrolls to the view's instrument after the rows changed
  // order (the first row after ResetToTop).
  void SelectAfterSort();
  void SelectSortedRow(int row, int top);
  // The selected row's instrument becomes the view's; handed to the order
  // panel when the view is active and hand is set.
  void TakeSelectedInstrument(bool hand);
  void PostSubscriptionRebuild();
  // Drops the rows of the block's hidden codes, as the tab switch does
  // (defined by layout).
  void DropHiddenRows();

  // ---- Private: layout (ReptformLayout) --------------------------------------

  // ---- Private: drop (ReptformDrop) ------------------------------------------

  // ---- Private: painting (ReptformPaint) -------------------------------------

  // ---- Private: input and menu (ReptformInput, ReptformMenu) -----------------
  // Hooks the grid's, scroll bars' and tab set's events to the handlers.
  void ConnectEvents();

  // ---- Private: tabs (ReptformTabs) ------------------------------------------

  // ---- Private: printing and fonts (ReptformPrint) ---------------------------
  void DeleteFonts();
};

// Process-wide values of every quote table.
// Height factor of the selected row; set by the last table that applied its
// colours.
extern float SelectedRowZoom;
// Set while a scroll-bar drag or a scrolling key is under way: no
// subscription rebuild is asked for meanwhile.
extern uint8_t ScrollInProgress;
// defui.ini UI: the selected row's drawing (bit 0 own background, bit 1
// frame, bit 2 limit fill) and the bid/ask enlargement in points; the main
// window reads them at start and the quote-option dialog changes them.
extern int32_t SelectedRowParam;
extern int32_t BSZoom2;
