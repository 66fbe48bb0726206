// Keys of the quote table, the selection of a row and the chart opened from
// it.
#include <utility>
#include <vector>

#include "core/base/WindowMessages.h"
#include "platform/user/Message.h"
#include "platform/vcl/Graphics.h"
#include "quotetable/Reptform/Reptform.h"
#include "views/base/MainFrameServices.h"
#include "views/base/OpenViewRequest.h"
#include "views/base/ViewFanOut.h"
#include "views/records/BrowseListTable.h"
#include "views/records/DefaultViewAttr.h"
#include "views/records/ViewKinds.h"


namespace reptform_input {

// The tab set's selected colour while the tab cursor is off the shown tab.
constexpr TColor kTabCursorColor = clTeal;

// These are the four keys that DrawGrid1KeyDown2 and DrawGrid1KeyUp2 act on. DrawGrid1KeyDown
// swallows them, so the grid never moves its own selection for them.
bool IsScrollingKey(DWORD key) { return key == VK_UP || key == VK_DOWN || key == VK_PRIOR || key == VK_NEXT; }

}  // namespace reptform_input

// CreateComponents calls this after BuildPopupMenu, so PopupMenu1 and its OnPopup can be wired
// here. Each handler only forwards to the matching member method.
void TReport::ConnectEvents() {
  TMsgDrawGrid &grid = *DrawGrid1;
  grid.OnDrawCell = [this](TObject *s, int c, int r, const RECT &rect, TGridDrawState st) {
    DrawGrid1DrawCell(s, c, r, rect, st);
  };
  grid.OnTopLeftChanged = [this](TObject *s) { DrawGrid1TopLeftChanged(s); };
  grid.OnKeyDown = [this](TObject *s, WORD &key, TShiftState shift) { DrawGrid1KeyDown(s, key, shift); };
  grid.OnKeyUp = [this](TObject *s, WORD &key, TShiftState shift) { DrawGrid1KeyUp(s, key, shift); };
  grid.OnKeyDown2 = [this](TObject *s, DWORD key, bool *handled) { DrawGrid1KeyDown2(s, key, handled); };
  grid.OnKeyUp2 = [this](TObject *s, DWORD key, bool *handled) { DrawGrid1KeyUp2(s, key, handled); };
  grid.OnLButtonDown = [this](TObject *s, int x, int y, bool *h) { DrawGrid1LButtonDown(s, x, y, h); };
  grid.OnLButtonUp = [this](TObject *s, int x, int y, bool *h) { DrawGrid1LButtonUp(s, x, y, h); };
  grid.OnRButtonDown = [this](TObject *s, int x, int y, bool *h) { DrawGrid1RButtonDown(s, x, y, h); };
  grid.OnRButtonUp = [this](TObject *s, int x, int y, bool *h) { DrawGrid1RButtonUp(s, x, y, h); };
  grid.OnMouseMove = [this](TObject *s, TShiftState shift, int x, int y) { DrawGrid1MouseMove(s, shift, x, y); };
  grid.OnDblClick = [this](TObject *s) { DrawGrid1DblClick(s); };
  grid.OnColumnMoved = [this](TObject *s, int from, int to) { DrawGrid1ColumnMoved(s, from, to); };
  grid.PopupMenu = PopupMenu1;
  ScrollBar1->OnScroll = [this](TObject *s, TScrollCode code, int &pos) { ScrollBar1Scroll(s, code, pos); };
  ScrollBar2->OnScroll = [this](TObject *s, TScrollCode code, int &pos) { ScrollBar2Scroll(s, code, pos); };
  Tabs->OnMouseDown = [this](TObject *s, TMouseButton b, TShiftState shift, int x, int y) {
    TabsMouseDown(s, b, shift, x, y);
  };
  OnResize = [this](TObject *s) { FormResize(s); };
  OnMouseDown = [this](TObject *s, TMouseButton b, TShiftState shift, int x, int y) {
    FormMouseDown(s, b, shift, x, y);
  };
  TForm::OnActivate = [this](TObject *s) { FormActivate(s); };
  PopupMenu1->OnPopup = [this](TObject *s) { PopupMenu1Popup(s); };
}

// ------------------------------------------------------------ the selection

STKPTR TReport::RowInstrument(int row) const {
  STKPTR instrument;
  // Grid row 1 is the first data row because of the single fixed header row, so row 3 reads
  // Rows[2]. A row outside 1..RowCount yields a default STKPTR.
  if (row < 1 || row > RowCount) return instrument;
  const BLKSTKPTR &r = Rows[row - 1];
  instrument.market = static_cast<uint8_t>(r.market);
  instrument.kind = r.kind;
  instrument.index = r.index;
  return instrument;
}

// The grid's draw and top-left handlers are detached while Row and the heights change. The old row
// returns to the default height and the new row is scaled by SelectedRowZoom (height 20 at zoom
// 1.5 gives 30). LeftCol is put back because setting Row may scroll sideways.
void TReport::SelectRow(int row, bool byKey) {
  TMsgDrawGrid &grid = *DrawGrid1;
  const int left = grid.LeftCol;
  const int top = grid.TopRow;
  const int old = grid.Row;
  // The grid's own repaint of the move draws nothing.
  TDrawCellEvent drawCell = std::exchange(grid.OnDrawCell, nullptr);
  TNotifyEvent topLeft = std::exchange(grid.OnTopLeftChanged, nullptr);
  const int height = grid.DefaultRowHeight;
  // After the rows shrink, the previously selected index may no longer exist.
  if (old < grid.RowCount) grid.RowHeights[old] = height;
  grid.Row = row;
  grid.RowHeights[row] = static_cast<int>(height * SelectedRowZoom);
  grid.LeftCol = left;
  grid.OnDrawCell = std::move(drawCell);
  grid.OnTopLeftChanged = std::move(topLeft);
  // A row past the data leaves the view's instrument as it was.
  if (row <= RowCount) {
    Attr.Instrument = RowInstrument(row);
    if (IsActive) SendToOrderEntry();
  }
  if (byKey) {
    // If the top row did not change, only the two rows are redrawn. Otherwise the whole grid is
    // invalidated, the detached top-left handler is run by hand, and the grid is painted at once.
    if (grid.TopRow == top) {
      SelectRowRepaint(row, old);
    } else {
      grid.Invalidate();
      DrawGrid1TopLeftChanged(DrawGrid1);
      grid.Update();
    }
    return;
  }
  SelectRowRepaint(row, old);
  // The mouse path runs the top-left handler only when the move actually scrolled the grid.
  if (grid.LeftCol != left || grid.TopRow != top) DrawGrid1TopLeftChanged(DrawGrid1);
}

// Only the two rows concerned, when the geometry allows it.
void TReport::SelectRowRepaint(int newRow, int oldRow) {
  TMsgDrawGrid &grid = *DrawGrid1;
  const bool plainRow = grid.RowHeights[grid.Row] == grid.DefaultRowHeight || grid.LeftCol == grid.FixedCols;
  // Rows are redrawn in place only above the last visible line. With TopRow 5 and VisibleRowCount
  // 10, that covers rows 13 and above; row 14 or lower repaints the whole grid.
  if (plainRow && newRow < grid.VisibleRowCount + grid.TopRow - 1) {
    RedrawRow(newRow, true);
    RedrawRow(oldRow, true);
  } else {
    grid.Invalidate();
  }
}

void TReport::SendToOrderEntry() {
  if (MainFrameServices *host = GetMainFrameServices()) host->SetOrderPanelFromQuote(Attr.Instrument, 1);
}

// current is the grid row, which is one more than its index in rows. The caller subtracts 1.
void TReport::BrowseRows(std::vector<STKPTR> &rows, int32_t &current) {
  rows.clear();
  rows.reserve(static_cast<size_t>(RowCount));
  for (int row = 1; row <= RowCount; ++row) rows.push_back(RowInstrument(row));
  current = DrawGrid1->Row;
}

// Keys reach the table through its grid; the page hands keys straight to
// chart views only.
void TReport::FormKeyDown(TObject *, WORD &, TShiftState) {}

// ------------------------------------------------------------ keys

void TReport::DrawGrid1KeyDown(TObject *, WORD &Key, TShiftState Shift) {
  // Any key except Left, Right and Enter snaps the tab cursor back to the shown tab.
  if (Key != VK_LEFT && Key != VK_RIGHT && Key != VK_RETURN) ResetTabCursor();
  switch (Key) {
    case VK_RETURN:
      // Enter on the shown tab opens a chart. On another tab, it switches to that tab as a tab
      // change would.
      if (Tabs->TabIndex == CurrentTab) {
        OpenChartOfSelectedRow();
      } else {
        bool allow = true;
        TabsChange(Tabs, Tabs->TabIndex, allow);
        Key = 0;
      }
      break;
    case VK_LEFT:
    case VK_RIGHT:
      // Left and Right move the tab cursor instead of the grid's columns.
      MoveTabCursor(Key == VK_LEFT ? -1 : 1);
      Key = 0;
      break;
    case VK_UP:
    case VK_DOWN:
    case VK_PRIOR:
    case VK_NEXT:
      // These keys are swallowed here; DrawGrid1KeyDown2 does the stepping and paging.
      Key = 0;
      break;
    case 'Z':
      // Without Alt, or with no rows, this returns before the final Invalidate.
      if (!Shift.Contains(ssAlt) || RowCount <= 0) return;
      A1Click(nullptr);
      break;
    case VK_ESCAPE:
      PostPaneCommand(kMsgPaneBack);
      break;
    case VK_DELETE:
      N9Click(nullptr);
      break;
    default:
      // End and the other keys are the grid's.
      return;
  }
  DrawGrid1->Invalidate();
}

void TReport::DrawGrid1KeyUp(TObject *, WORD &, TShiftState) {}

// Keys other than the four are marked unhandled so they go on to the grid. ScrollInProgress stays
// 1 until the key is released.
void TReport::DrawGrid1KeyDown2(TObject *, DWORD Key, bool *Handled) {
  if (!reptform_input::IsScrollingKey(Key)) {
    *Handled = false;
    return;
  }
  ResetTabCursor();
  ScrollInProgress = 1;
  if (Key == VK_UP || Key == VK_DOWN) {
    StepRow(Key == VK_UP ? -1 : 1);
  } else {
    PageRows(Key == VK_NEXT);
  }
  DrawGrid1->Invalidate();
}

// The subscription is rebuilt once per key, at its release; not while the
// key router's paging flag is up (its timer asks for the rebuild then).
void TReport::DrawGrid1KeyUp2(TObject *, DWORD Key, bool *Handled) {
  if (!reptform_input::IsScrollingKey(Key)) {
    *Handled = false;
    return;
  }
  ScrollInProgress = 0;
  if (PagingKeyDown != 0) return;
  if (MainFrameServices *host = GetMainFrameServices())
    PostMessageA(host->MainWindow(), kMsgRebuildSubscription, 0, 0);
}

// Selection wraps around. With RowCount 6 (a header and five data rows), Down from row 5 goes to
// row 1, and Up from row 1 goes to row 5.
void TReport::StepRow(int step) {
  TMsgDrawGrid &grid = *DrawGrid1;
  const int fixed = grid.FixedRows;
  const int last = grid.RowCount - 1;
  int row = grid.Row + step;
  if (row > last) row = fixed;
  if (row < fixed) row = last;
  SelectRow(row, true);
}

// ------------------------------------------------------------ the tab cursor

void TReport::MoveTabCursor(int step) {
  // The cursor stops at the ends instead of wrapping. OnChange is detached so that moving the
  // cursor does not switch blocks. The teal colour marks a cursor that sits away from CurrentTab.
  const int count = Tabs->Tabs->Count;
  if (count <= 0) return;
  int index = Tabs->TabIndex + step;
  if (index < 0) index = 0;
  if (index > count - 1) index = count - 1;
  TTabChangeEvent change = std::exchange(Tabs->OnChange, nullptr);
  Tabs->TabIndex = index;
  Tabs->OnChange = std::move(change);
  Tabs->SelectedColor = index != CurrentTab ? reptform_input::kTabCursorColor : clBtnFace;
}

void TReport::ResetTabCursor() {
  if (Tabs->TabIndex == CurrentTab) return;
  // A CurrentTab outside the tab count leaves the cursor where it is.
  if (CurrentTab < 0 || CurrentTab >= Tabs->Tabs->Count) return;
  TTabChangeEvent change = std::exchange(Tabs->OnChange, nullptr);
  Tabs->TabIndex = CurrentTab;
  Tabs->OnChange = std::move(change);
  Tabs->SelectedColor = clBtnFace;
}

// ------------------------------------------------------------ commands

// Each request is its own copy with its own browse list of the rows; the
// main window frees both.
void TReport::OpenChartOfSelectedRow() {
  // The chart kind comes from the host's setting. The browse position is zero-based while current
  // is a grid row, so grid row 3 gives position 2, which is rows[2], the selected instrument.
  const int row = DrawGrid1->Row;
  if (RowCount <= 0 || row < 1 || row > RowCount) return;
  Attr.Instrument = RowInstrument(row);
  const MainFrameServices *host = GetMainFrameServices();
  if (host == nullptr) return;
  VIEW_ATTR_15 request;
  DefaultViewAttr(host->TrendChartFirst() ? kViewTrend : kViewKLine, request);
  request.Instrument = Attr.Instrument;
  request.CurrentBlock = Attr.CurrentBlock;
  std::vector<STKPTR> rows;
  int32_t current = 0;
  BrowseRows(rows, current);
  request.SetBrowseListRef(BrowseListTable::Instance().Create(std::move(rows)));
  request.SetBrowsePos(current - 1);
  OpenViewRequest::Post(host->MainWindow(), request);
}

void TReport::A1Click(TObject *) {
  const int row = DrawGrid1->Row;
  if (RowCount <= 0 || row < 1 || row > RowCount || Page == nullptr) return;
  ReadyViewsBroadcast panes(*Page);
  BlockChooserFactory chooser;
  // Without MainHost, the chooser stays default-constructed when it is passed to ChooseBlock.
  if (MainHost != nullptr) chooser = [] { return MainHost->AddToBlockChooser(); };
  ChooseBlock(chooser, RowInstrument(row), panes);
}

void TReport::PostPaneCommand(UINT message) {
  if (Page == nullptr) return;
  // The view's own pointer travels in lParam along with the message.
  PostMessageA(PageWindow(), message, 0, reinterpret_cast<LPARAM>(this));
}
