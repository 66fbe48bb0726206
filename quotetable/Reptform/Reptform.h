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
#include <memory>

#include "controls/Msgdrawgrid.h"
#include "controls/ZenkScrollBar.h"
#include "controls/ZenkTabSet.h"
#include "market/blocks/BlockGroup.h"
#include "platform/print/PrintDialog.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Menus.h"
#include "views/base/Cview.h"
#include "quotetable/Reptform/QuoteTableHost.h"
#include "views/helpers/ChooseBlock.h"

class CReportViewDropTarget;

struct PaneViewArgs;
class TAdjTitle;
namespace reptform_layout {
class UserTitleMemo;
}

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
  TMenuItem *P1 = nullptr;  // 变换画面(&P): the view switches below
  TMenuItem *T1 = nullptr;
  TMenuItem *M1 = nullptr;
  TMenuItem *KK1 = nullptr;
  TMenuItem *N6 = nullptr;
  TMenuItem *RPToO1 = nullptr;
  TMenuItem *N1 = nullptr;
  TMenuItem *N3 = nullptr;
  TMenuItem *N12 = nullptr;
  TMenuItem *A1 = nullptr;  // its items: the user blocks, filled on popup
  TMenuItem *N8 = nullptr;
  TMenuItem *N9 = nullptr;
  TMenuItem *H1 = nullptr;
  TMenuItem *W1 = nullptr;
  TMenuItem *N10 = nullptr;
  TMenuItem *NSync = nullptr;
  TMenuItem *N11 = nullptr;
  TMenuItem *O1 = nullptr;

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
  // The grid's drop target from the first show to the close; null without
  // one.
  CReportViewDropTarget *DropTarget = nullptr;

  // ---- Construction and the view's messages (ReptformView) ---------------
  TReport(ViewPage *page, PaneNode *node, EArray<VIEW_ATTR_15> *history, MVCDATA_16 *data, const VIEW_ATTR_15 *attr);
  explicit TReport(const PaneViewArgs &args);
  ~TReport() override;

  int32_t NotifyEvent(int32_t code, STKPTR instrument, int32_t param, int32_t data) override;
  void WndProc(TMessage &Message) override;
  // The grid's first visible row into the attributes, so that the table
  // comes back scrolled as it was (Back from a chart, the next start). The
  // tabs, the current block and the columns are kept in the attributes as
  // they change; the page copies them into the record.
  void StoreLiveState(MVCDATA_16 &data) override;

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
  // Columns a sort request (2532) may name: 0-89 except 15-19, 22, 23,
  // 31-44, 54-56 and 58, for which no ranking answer gives keys.
  static bool IsSortableColumn(int columnId);
  // The pane's key in ranking requests (the window argument of
  // RequestSortData, what the ranking replies' pane search gets back): the pane's request tag,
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
  // PaintHeaderCell on a given device context.
  void PaintHeaderCellOn(HDC dc, const RECT &rect, int gridColumn);
  // The header text of a grid column: its title (or the market's own),
  // the sort arrow, or the user's title from usersetting.ini instead.
  std::string HeaderCellText(int gridColumn) const;
  // Shows the sub-block menu of a market group's tab at a screen point and
  // answers the chosen block id (0 none). Empty in the program, which shows
  // the platform's popup menu; tests answer the menu here.
  static std::function<int(HMENU menu, int x, int y)> SubBlockMenu;

  // ---- Dropped instruments (ReptformDrop) ---------------------------------
  // 0 when the drop was taken, -1 otherwise.
  int ImportDroppedInstrument(uint32_t number, int screenX, int screenY);

  // ---- Cell painting and change marks (ReptformPaint) ---------------------
  void DrawGrid1DrawCell(TObject *Sender, int ACol, int ARow, const RECT &Rect, TGridDrawState State);
  void Timer1Timer(TObject *Sender);
  void FormClose(TObject *Sender, TCloseAction &Action);
  // Hooks the form's close event to FormClose (the constructor calls it).
  void ConnectPaintEvents();
  // Revokes drag and drop on the grid and releases the view's drop target;
  // nothing without one (ReptformDrag, as is its registration).
  void ReleaseDropTarget();
  // Registers a drop target on the grid that notifies the form; none when
  // that fails. Once: nothing when there is one.
  void RegisterDropTarget();
  // Drags the view's instrument as "folder,code" with the process's drag
  // source; nothing without an instrument or a source.
  void StartInstrumentDrag();

  // ---- Keys, mouse and menu (ReptformInput, ReptformMenu) -----------------
  void SendToOrderEntry() override;
  void UpdateMenuCaptions() override;
  void FormKeyDown(TObject *Sender, WORD &Key, TShiftState Shift) override;
  void BrowseRows(std::vector<STKPTR> &rows, int32_t &current) override;
  void SelectRowRepaint(int newRow, int oldRow);
  // Builds PopupMenu1 and its items (construction).
  void BuildPopupMenu();
  void DrawGrid1KeyDown(TObject *Sender, WORD &Key, TShiftState Shift);
  void DrawGrid1KeyUp(TObject *Sender, WORD &Key, TShiftState Shift);
  void DrawGrid1KeyDown2(TObject *Sender, DWORD Key, bool *Handled);
  void DrawGrid1KeyUp2(TObject *Sender, DWORD Key, bool *Handled);
  void DrawGrid1LButtonDown(TObject *Sender, int X, int Y, bool *Handled);
  void DrawGrid1LButtonUp(TObject *Sender, int X, int Y, bool *Handled);
  void DrawGrid1RButtonDown(TObject *Sender, int X, int Y, bool *Handled);
  void DrawGrid1RButtonUp(TObject *Sender, int X, int Y, bool *Handled);
  void DrawGrid1MouseMove(TObject *Sender, TShiftState Shift, int X, int Y);
  void DrawGrid1DblClick(TObject *Sender);
  void DrawGrid1ColumnMoved(TObject *Sender, int FromIndex, int ToIndex);
  void DrawGrid1TopLeftChanged(TObject *Sender);
  void ScrollBar1Scroll(TObject *Sender, TScrollCode ScrollCode, int &ScrollPos);
  void ScrollBar2Scroll(TObject *Sender, TScrollCode ScrollCode, int &ScrollPos);
  void FormResize(TObject *Sender);
  void FormMouseDown(TObject *Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
  void TabsMouseDown(TObject *Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
  void FormActivate(TObject *Sender);
  void PopupMenu1Popup(TObject *Sender);
  void T1Click(TObject *Sender);
  void M1Click(TObject *Sender);
  void KK1Click(TObject *Sender);
  void N6Click(TObject *Sender);
  // The column-set editor on the current block's set; OK reloads the tab.
  void N10Click(TObject *Sender);
  void N11Click(TObject *Sender);
  void NSyncClick(TObject *Sender);
  // The same as Alt+Z.
  void A1Click(TObject *Sender);

  // ---- Row commands (ReptformRows) ------------------------------------------
  // 加入预警: the alarm editor on the current instrument; nothing while the
  // process has no alarm engine.
  void N8Click(TObject *Sender);
  // 删除 and Delete: the current row leaves its user block and the table.
  void N9Click(TObject *Sender);
  // 隐藏: the current row's code is listed in HideCode.ini under the block
  // and the row leaves the table; a list that cannot take it keeps the row
  // and says so.
  void H1Click(TObject *Sender);
  // 取消隐藏: the block's list is emptied and the tab reloaded.
  void W1Click(TObject *Sender);
  // 板块设置: the main window's block settings.
  void N12Click(TObject *Sender);
  // 期权报价: the page replaces the pane's view by the option board.
  void RPToO1Click(TObject *Sender);
  // Shows the column-set editor modally and answers its modal result.
  // Empty in the program, which runs the editor's ShowModal; tests answer
  // the editor here.
  static std::function<int(TAdjTitle &editor)> RunColumnEditor;

  // ---- Block tabs (ReptformTabs) ------------------------------------------
  int ShowBlockTab(uint16_t blockId, int replaceLast);
  void GotoInstrument(STKPTR instrument, bool byValue);
  void AddSelectedToBlock(uint16_t blockId);
  void RemoveBlockTab(uint16_t blockId);
  void N1Click(TObject *Sender);
  void N3Click(TObject *Sender);
  // The items of submenu A1: AddSelectedToBlock of the item's Tag.
  void AddToUserBlock(TObject *Sender);
  // 属性(&O): the quote-option dialog, then 2630 to the main window on OK.
  void O1Click(TObject *Sender);
  void TabsDrawBackGround(TObject *Sender, HDC dc, RECT *rect);
  void TabsDrawItem(TObject *Sender, HDC dc, RECT *rect, const AnsiString &caption, bool selected, bool hot);
  void TabsMeasureTab(TObject *Sender, int index, int &width);
  void TabsDrawTab(TObject *Sender, TCanvas *canvas, const RECT &rect, int index, bool selected);
  bool TabsLButtonDown(TObject *Sender, int item, int offset);
  // The number of tabs: the attributes' tab count, which every tab
  // operation keeps equal to the tab set's and TabBlockIds' entries.
  int TabCount() const { return Attr.BlockCount; }
  // The main window that hosts the tables, installed while it exists. Null
  // for a table shown alone (the page viewer): 添加板块, Alt+Z and 板块设置
  // offer nothing and 属性(&O) only repaints.
  static QuoteTableHost *MainHost;

  // ---- Printing, fonts, subscriptions, tool bar (ReptformPrint) -----------
  void PrintView() override;
  void AfterShow() override;
  void ApplyColors() override;
  void CollectSubscriptions(EArray<STKMS> *list) override;
  void SyncToolbar() override;
  void ReloadUiProperty();
  // Builds the four fonts at the view's font step and sets SelectedRowZoom.
  void BuildFonts();
  // Quote notices (code 0) the table has had, for the state dump (counted
  // by NotifyEvent, defined by the view job).
  uint64_t QuoteNotices = 0;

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
  void PostToMainWindow(UINT message) const;
  static void SetScrollBarRange(TZenkScrollBar *bar, int range, int page, int position);
  void PaintCell(int column, int row);

  // ---- Private: sorting (ReptformSort) ---------------------------------------
  // The data rows a local sort orders.
  int SortableRowCount() const;
  // Asks the information server to rank the current block by a column.
  void RequestRanking(int columnId);
  // Selects and scrolls to the view's instrument after the rows changed
  // order (the first row after ResetToTop).
  void SelectAfterSort();
  // The view's instrument's row becomes current, shown from top when that
  // keeps it in sight, else a third of the way down; without one the first
  // row.
  void ShowInstrumentRow(int top);
  void SelectSortedRow(int row, int top);
  // The selected row's instrument becomes the view's; handed to the order
  // panel when the view is active and hand is set.
  void TakeSelectedInstrument(bool hand);
  void PostSubscriptionRebuild();

  // ---- Private: layout (ReptformLayout) --------------------------------------
  // Text extents of the four fonts.
  struct TextMetrics {
    SIZE headerChar{0, 0};   // "字" in HeaderFont
    SIZE valueDigit{0, 0};   // "8" in ValueFont
    SIZE nameChar{0, 0};     // "字" in NameFont
    SIZE bidAskDigit{0, 0};  // "8" in BidAskFont
  };
  TextMetrics MeasureFonts() const;
  int ColumnWidth(const TextMetrics &m, int set, int id, int storedWidth) const;
  bool IsSortColumn(int gridColumn) const;
  bool TakeTabBlock(BlockRecord *block, bool byUser, int tab);
  bool HasSubBlocks(const BlockGroupRecord &group) const;
  int ChooseSubBlock(const BlockGroupRecord &group, int tab);
  void LoadRowsOfBlock(const BlockRecord &block);
  void DropHiddenCodes(const BlockRecord &block);
  // The row of an instrument (market and index equal), -1 when none.
  int FindInstrumentRow(const STKPTR &instrument) const;
  void SelectLoadedRow(int row);
  // The old selected row back to the default height, the new one selected
  // and enlarged by SelectedRowZoom.
  void SelectGridRow(int gridRow);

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

  // ---- Private: painting (ReptformPaint) -------------------------------------
  // Fills the cell (one pixel wider to the right) in the background colour
  // of its row and makes that the text background.
  void FillCellBackground(const RECT &rect, int col, int row);
  // The colour number of a cell's background: the header's, the selected
  // row's or the row's own.
  int CellBackgroundColour(int col, int row) const;
  bool IsSelectedDataCell(int col, int row) const;
  void PaintDataCell(HDC dc, int col, int row, const RECT &rect);
  // The font of a data cell; null when the view has none yet.
  HFONT DataCellFont(int columnId, int col, int row) const;
  // Fills the rectangle in colour n and makes it the text background.
  void FillCellMarked(HDC dc, const RECT &rect, int colour);
  void PaintGridLines(const RECT &rect);
  void PaintSelectedRowFrame(HDC dc, int col, const RECT &rect);
  // HeaderCellText with the user's titles as painted: kept for a second
  // rather than read for every cell.
  std::string HeaderCellText(int gridColumn, bool keptTitles) const;
  mutable std::shared_ptr<reptform_layout::UserTitleMemo> KeptUserTitles;

  // ---- Private: input and menu (ReptformInput, ReptformMenu) -----------------
  // Hooks the grid's, scroll bars' and form's events to the handlers.
  void ConnectEvents();
  // The instrument of grid row r (r >= 1).
  STKPTR RowInstrument(int row) const;
  // Makes row r the current row: the common steps of a key or a click.
  void SelectRow(int row, bool byKey);
  // Enter on the shown tab and a double click on a data row: a chart of the
  // selected row opens in the page.
  void OpenChartOfSelectedRow();
  // Left and Right walk the tab cursor; any other key puts it back.
  void MoveTabCursor(int step);
  void ResetTabCursor();
  // Up and Down with wrap-around; Page Up and Page Down by page or by
  // product.
  void StepRow(int step);
  void PageRows(bool down);
  bool ProductJumpMode() const;
  int ProductJumpTarget(bool down) const;
  void ShowProductRow(int target);
  // Sorting by a double-clicked header column.
  bool IsHeaderSortable(int columnId) const;
  void SortByHeader(int gridColumn);
  // The width sum of the scrollable columns left of the left column.
  int LeftColumnOffset() const;
  void AfterScroll();
  void PostPaneCommand(UINT message);
  void AddMenuItem(TMenuItem *parent, TMenuItem *&item, const char *caption, TNotifyEvent click);
  void FillUserBlockMenu();

  // ---- Private: row commands (ReptformRows) ------------------------------------
  // Removes the row's instrument from the block (later members move down,
  // positions renumbered) and saves the user blocks; nothing when it is no
  // member.
  static void RemoveBlockMember(BlockRecord &block, const BLKSTKPTR &row);
  // Row r leaves the table; the grid keeps at least one data row.
  void RemoveRow(int r);
  void RemoveUserRow(int r);
  // Lists code under the block in HideCode.ini; false when it cannot.
  static bool HideRowCode(const char *blockName, const char *code);

  // ---- Private: tabs (ReptformTabs) ------------------------------------------
  // Hooks the tab set's painting, measuring and clicking to the handlers
  // (called from CreateComponents).
  void ConnectTabEvents();
  // Sets the tab set's index when that tab has a text.
  void SelectTab(int index);
  // Writes a block id into TabBlockIds and the attributes' tab list.
  void SetTabEntry(int tab, int32_t blockId);
  void DropLastTab();
  int FindTab(int32_t blockId) const;
  void RemoveTabEntry(int tab);
  void RemoveBackgroundTab(int tab);
  void FallBackToSystemBlock();
  void ClearRows();
  void SelectInstrumentRow(int row);
  int FindTabHolding(const STKPTR &instrument) const;
  void ShowTabQuietly(int tab);
  bool AddMarketTab(const STKPTR &instrument);

  // ---- Private: printing and fonts (ReptformPrint) ---------------------------
  void DeleteFonts();
  float MeasureSelectedRowZoom();
  // First-show steps.
  void TakeTabsOfAttributes();
  void SelectCurrentTab();
  void PlaceCurrentRow();
  const BLKSTKPTR *CurrentRowRecord() const;
  // Subscription steps.
  bool AnotherPaneZoomed() const;
  void CollectVisibleRows(EArray<STKMS> &list) const;
  void CollectUnderlyings(EArray<STKMS> &list) const;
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
