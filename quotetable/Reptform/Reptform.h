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
  // row: a grid row (grid row i >= 1 shows Rows[i - 1]). Paints the row's
  // cells through DrawGrid1->OnDrawCell at the places the grid gives them.
  void RedrawRow(int row, bool onlyIfVisible);
  void RedrawQuickChangeColumn();
  // row: a grid row. A mark that is over clears the row's change mask.
  bool IsChangeLive(int row);
  bool IsCellChanged(int columnId, int row);
  // Columns a sort request (2532) may name: the others have no key that a
  // ranking could order by.
  static bool IsSortableColumn(int columnId);
  // The pane's key in ranking requests (the window argument of
  // RequestSortData, what InfoReplyHooks get back): the pane's request tag,
  // which a view that replaces this one in the pane takes over.
  HWND RankingPaneKey() const;

  // ---- Sorting and server ranking (ReptformSort) --------------------------
  void SortRows(bool toOrderPanel);
  void SortRowsByPosition();
  void SortRowsByCode();
  void SortRowsByValue(int columnId);
  // Applies a ranking result file; false when it cannot be read.
  bool LoadRankingFile(const char *path);
  void RankRowsByKeys();
  void ShakerSortRowsByKeys();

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
  void TakeRankingResult(WPARAM wParam, LPARAM lParam);
  void SortByColumnRequest(WPARAM columnId);
  void QuoteArrived(STKPTR instrument, uint32_t mask);
  void ShowBlockNotice(int32_t blockId, int32_t sortColumn);
  void RefreshTick(int32_t subKind);
  void TurnPage();
  void RequestQuickChangeSnapshot();
  void RenameBlockTabs(int32_t blockId);
  void SetTabBlock(int tab, uint16_t blockId);
  void ZoomFonts(int32_t direction);
  bool OtherPaneZoomed() const;
  bool ShowsColumn(int columnId) const;
  // The selected row's height (default × SelectedRowZoom) and its excess.
  int SelectedRowHeight() const;
  int SelectedRowExtra() const;
  // Gives the current row the normal height, selects row and enlarges it.
  void SelectGridRow(int row);
  void PostToMainWindow(UINT message) const;
  static void SetScrollBarRange(TZenkScrollBar *bar, int range, int page, int position);
  void PaintCell(int column, int row);

  // ---- Private: sorting (ReptformSort) ---------------------------------------

  // ---- Private: layout (ReptformLayout) --------------------------------------

  // ---- Private: drop (ReptformDrop) ------------------------------------------
  // The instrument of the text handed over for this view under number;
  // false when there is none or it names no instrument.
  bool TakeDroppedInstrument(uint32_t number, STKPTR &instrument);
  int DropTargetRow(int screenX, int screenY);
  static int MemberIndexOf(const BlockRecord &block, const STKPTR &instrument);
  int DropMemberIndex(int target, int count, int last) const;
  void MoveDroppedInstrument(const STKPTR &instrument, int from, int target);
  bool InsertDroppedInstrument(const STKPTR &instrument, int target);
  static void InsertBlockMember(BlockRecord &block, const STKPTR &instrument, int at);
  int InsertDroppedRow(const STKPTR &instrument, int member, int target);
  static void NumberMembers(BlockRecord &block);
  void SelectInstrumentRow();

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
