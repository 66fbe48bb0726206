// TReport: the window messages, the notifications of the main window, the
// row and scroll geometry, single-row repaints and the change marks.
#include <algorithm>
#include <cstring>
#include <string>

#include "core/base/Memory.h"
#include "core/base/WindowMessages.h"
#include "market/store/MarketData.h"
#include "net/info/InfoReplies.h"
#include "net/info/NormalClnt.h"
#include "net/info/RequestOps.h"
#include "options/datacenter/OptionsDataCenter.h"
#include "quotetable/ColumnValue.h"
#include "platform/kernel/FileApi.h"
#include "platform/user/Message.h"
#include "platform/user/MessageBox.h"
#include "platform/user/VirtualKeys.h"
#include "quotetable/Reptform/Reptform.h"
#include "quotetable/ScrollBarProc/ScrollBarProc.h"
#include "views/base/MainFrameServices.h"
#include "views/base/ViewEventCode.h"
#include "views/base/ViewPage.h"

namespace reptformview {

// The change highlight: the clock wraps to 0 at 65000, a mark lasts 16 ticks.
constexpr int kHighlightWrap = 65000;
constexpr int kHighlightTicks = 16;
// Ranking result files are numbered 0-32767 by the information client.
constexpr WPARAM kLastRankingFileNumber = 32767;
// Column ids with a meaning of their own here.
constexpr int kQuickChangeColumn = 21;
constexpr int kCodeColumn = 9;
constexpr int kFontStepMin = 1;
constexpr int kFontStepMax = 10;
// The fast-change snapshot asks for at most this many rows.
constexpr int kSnapshotMaxRows = 256;
constexpr uint16_t kSnapshotMode = 1;

// The change-mask bit of each marked column; -1 for the others.
int ChangeBitOf(int columnId) {
  switch (columnId) {
    case 6: return 0;
    case 24: return 1;
    case 25: return 3;
    case 26: return 4;
    case 28: return 5;
    case 29: return 6;
    case 7: return 7;
    default: return -1;
  }
}

bool SameInstrument(const BLKSTKPTR &row, const STKPTR &instrument) {
  return row.market == instrument.market && row.index == instrument.index;
}

// The first of `count` rows that lists the instrument; `count` when none
// does.
int FindInstrumentRow(const BLKSTKPTR *rows, int count, const STKPTR &instrument) {
  for (int i = 0; i < count; ++i) {
    if (SameInstrument(rows[i], instrument)) return i;
  }
  return count;
}

// An option row whose underlying is the instrument.
bool IsOptionOn(const BLKSTKPTR &row, const STKPTR &instrument) {
  if (!TMarketData::IsOptionKind(static_cast<uint8_t>(row.market), row.kind)) return false;
  const OptionsDataCenter *options = GetOptionsDataCenter();
  if (options == nullptr) return false;
  const StkNameRecord *underlying =
      options->GetUnderlying(STKPTR(static_cast<uint8_t>(row.market), row.index));
  return underlying != nullptr && underlying->market == instrument.market && underlying->index == instrument.index;
}

// Whether some option has the instrument as its underlying.
bool HasOptions(const STKPTR &instrument) {
  const OptionsDataCenter *options = GetOptionsDataCenter();
  const StkNameRecord *record = instrument.GetNameRecord();
  return options != nullptr && record != nullptr && options->IsUnderlying(STKPTR(record));
}

// A tab's text without its leading "^".
std::string TabBlockName(const std::string &text) { return !text.empty() && text[0] == '^' ? text.substr(1) : text; }

// "市场" (market) at the end of a block name is left out of tab texts.
std::string WithoutMarketSuffix(const char *name) {
  static const char kSuffix[] = "市场";
  const std::string text(name);
  const size_t n = sizeof kSuffix - 1;
  if (text.size() > n && text.compare(text.size() - n, n, kSuffix) == 0) return text.substr(0, text.size() - n);
  return text;
}

// Whether a tab text names the block (its name, or its name less "市场").
bool TabNamesBlock(const std::string &name, const BlockRecord &block) {
  return name == block.name || name == WithoutMarketSuffix(block.name);
}

BlockRecord *BlockNamedByTab(const std::string &name) {
  if (BlockRecord *block = FindBlockByName(name.c_str())) return block;
  return FindBlockByName((name + "市场").c_str());
}

std::string TabTextOf(const BlockRecord &block) {
  return (block.blockKind == kSystemFileBlock ? "^" : "") + WithoutMarketSuffix(block.name);
}

}  // namespace reptformview

void TReport::StoreLiveState(MVCDATA_16 &) {
  Attr.TopRowOrN = RowCount > 0 && DrawGrid1 != nullptr ? DrawGrid1->TopRow : -1;
}

// ---- Window messages ------------------------------------------------------

void TReport::WndProc(TMessage &Message) {
  switch (Message.Msg) {
    case kMsgRankingReady:
      TakeRankingResult(Message.WParam, Message.LParam);
      return;
    case kMsgSortColumn:
      SortByColumnRequest(Message.WParam);
      return;
    case kMsgInstrumentDropped:
      Activate();
      // The drop point's halves are signed: screens left of or above the
      // primary one have negative coordinates.
      Message.Result = ImportDroppedInstrument(static_cast<uint32_t>(Message.WParam),
                                               static_cast<int16_t>(LOWORD(Message.LParam)),
                                               static_cast<int16_t>(HIWORD(Message.LParam)));
      return;
    default:
      TChildView::WndProc(Message);
  }
}

// A ranking result is read only under a number the information client
// writes and only when it answers the latest request; the file goes either
// way.
void TReport::TakeRankingResult(WPARAM wParam, LPARAM lParam) {
  const WPARAM number = LOWORD(wParam);
  if (number > reptformview::kLastRankingFileNumber) return;
  const std::string path = RankingResultPath(static_cast<int>(number));
  if (path.empty()) return;
  if (lParam == RankingRequestSeq) LoadRankingFile(path.c_str());
  DeleteFileA(path.c_str());
}

void TReport::SortByColumnRequest(WPARAM columnId) {
  if (columnId >= static_cast<WPARAM>(kColumnIdCount) || !IsSortableColumn(static_cast<int>(columnId))) return;
  ResetToTop = 1;
  SortDescending = 1;
  Attr.SortColumn = static_cast<int32_t>(columnId);
  ++RankingRequestSeq;
  SortRows(true);
}

HWND TReport::RankingPaneKey() const {
  return reinterpret_cast<HWND>(static_cast<intptr_t>(ViewId));
}

// ---- Notifications ----------------------------------------------------------

int32_t TReport::NotifyEvent(int32_t code, STKPTR instrument, int32_t param, int32_t data) {
  switch (code) {
    case kEventQuote:
      QuoteArrived(instrument, static_cast<uint32_t>(data));
      break;
    case kEventShowInstrument:
      ShowBlockNotice(param, data);
      break;
    case kEventRefresh:
      RefreshTick(param);
      break;
    case kEventBlockChanged:
      RenameBlockTabs(param);
      break;
    case kEventTextZoom:
      ZoomFonts(param);
      break;
    default:
      break;
  }
  return 1;
}

// The quoted row keeps the change mask (a mask of 0 keeps the old mark) and
// is repainted; with a new last price the options on the instrument listed
// before it are repainted first (looked for only when the instrument has
// options).
void TReport::QuoteArrived(STKPTR instrument, uint32_t mask) {
  if (Rows == nullptr) return;
  const int found = reptformview::FindInstrumentRow(Rows, RowCount, instrument);
  if ((mask & 1u) != 0 && reptformview::HasOptions(instrument)) {
    for (int i = 0; i < found; ++i) {
      if (reptformview::IsOptionOn(Rows[i], instrument)) RedrawRow(i + 1, true);
    }
  }
  if (found == RowCount) return;
  ++QuoteNotices;
  BLKSTKPTR &row = Rows[found];
  if (mask != 0) {
    row.ChangeMask = mask;
    row.ChangeTick = HighlightTick;
  }
  RedrawRow(found + 1, true);
}

void TReport::ShowBlockNotice(int32_t blockId, int32_t sortColumn) {
  if (ShowBlockTab(static_cast<uint16_t>(blockId), 0) == 0) {
    if (Attr.BlockCount >= kReportMaxTabs) {
      MessageBoxA(Handle, "最多只能同时显示 64 个板块。要添加板块，请先移除一些不使用的板块。  ", "提示",
                  MB_OK | MB_ICONINFORMATION);
    }
    return;
  }
  Attr.SortColumn = sortColumn;
  ++RankingRequestSeq;
  SortRows(true);
  if (sortColumn < 2 || sortColumn == reptformview::kCodeColumn) DrawGrid1->Invalidate();
}

void TReport::RefreshTick(int32_t subKind) {
  switch (subKind) {
    case kRefreshPageTurn:
      TurnPage();
      break;
    case kRefreshSort:
      if (!OtherPaneZoomed() && Attr.SortColumn > 1 && Attr.SortColumn != reptformview::kCodeColumn &&
          NormalClient != nullptr) {
        ++RankingRequestSeq;
        SortRows(true);
      }
      break;
    case kRefreshData:
      RequestQuickChangeSnapshot();
      break;
    default:
      break;
  }
}

// Pages down; from the last row back to the first.
void TReport::TurnPage() {
  const int row = DrawGrid1->Row;
  if (row < DrawGrid1->RowCount - 1) {
    const HWND grid = DrawGrid1->Handle;
    PostMessageA(grid, WM_KEYDOWN, VK_NEXT, 0);
    PostMessageA(grid, WM_KEYUP, VK_NEXT, 0);
    return;
  }
  SelectGridRow(DrawGrid1->FixedRows);
  PostToMainWindow(kMsgRebuildSubscription);
}

bool TReport::OtherPaneZoomed() const {
  if (Page == nullptr) return false;
  for (int i = 0; i < Page->ViewCount(); ++i) {
    const TMultiViewChild *view = Page->ViewAt(i);
    if (view != nullptr && view != this && view->IsZoomed) return true;
  }
  return false;
}

bool TReport::ShowsColumn(int columnId) const {
  const int count = std::clamp<int32_t>(Attr.ColumnCount, 0, kAttrColumns);
  return std::find(Attr.Columns, Attr.Columns + count, columnId) != Attr.Columns + count;
}

// The fast-change values of the visible rows, in one request.
void TReport::RequestQuickChangeSnapshot() {
  if (Tabs->TabIndex < 0 || !ShowsColumn(reptformview::kQuickChangeColumn) ||
      Attr.SortColumn == reptformview::kQuickChangeColumn || NormalClient == nullptr || OtherPaneZoomed()) {
    return;
  }
  const int first = DrawGrid1->TopRow - DrawGrid1->FixedRows;
  const int last = std::min({RowCount, first + DrawGrid1->VisibleRowCount, first + reptformview::kSnapshotMaxRows});
  if (first < 0 || first >= last) return;
  auto *items = static_cast<RankingItem *>(MemAlloc(sizeof(RankingItem) * static_cast<size_t>(last - first)));
  if (items == nullptr) return;
  uint16_t count = 0;
  for (int i = first; i < last; ++i) {
    if (!TNormalClnt::HasMarketRight(Rows[i].market, Rows[i].kind)) continue;
    items[count++] = RankingItem{Rows[i].market, Rows[i].index};
  }
  if (count == 0) {
    MemFree(items);
    return;
  }
  RequestSortData(0, reptformview::kQuickChangeColumn, count, items, RankingPaneKey(), reptformview::kSnapshotMode);
}

// Block names or ids changed: each tab finds its block again by its text.
void TReport::RenameBlockTabs(int32_t blockId) {
  TStrings *texts = Tabs->Tabs;
  const int tabs = std::min<int>(Attr.BlockCount, texts->Count);
  int remembered = -1;
  for (int i = 0; i < tabs; ++i) {
    const std::string name = reptformview::TabBlockName(texts->Strings[i]);
    if (TabBlockIds[i] == blockId) remembered = i;
    BlockRecord *block = FindBlockById(TabBlockIds[i]);
    if (block == nullptr || !reptformview::TabNamesBlock(name, *block)) {
      block = reptformview::BlockNamedByTab(name);
      if (block == nullptr) {
        block = FindBlockById(0);
        if (remembered >= 0) remembered = 0;
      }
    }
    if (block == nullptr) continue;
    SetTabBlock(i, block->blockId);
    texts->Strings[i] = reptformview::TabTextOf(*block);
  }
  if (remembered >= 0 && Tabs->TabIndex == remembered) {
    bool allow = true;
    TabsChange(Tabs, remembered, allow);
  }
}

void TReport::SetTabBlock(int tab, uint16_t blockId) {
  TabBlockIds[tab] = blockId;
  Attr.Blocks[tab] = static_cast<int16_t>(blockId);
  if (Data != nullptr) Data->Blocks[tab] = static_cast<int16_t>(blockId);
}

void TReport::ZoomFonts(int32_t direction) {
  const int32_t step = std::clamp<int32_t>(Attr.FontStep + (direction > 0 ? 1 : direction < 0 ? -1 : 0),
                                           reptformview::kFontStepMin, reptformview::kFontStepMax);
  if (step == Attr.FontStep) return;
  Attr.FontStep = step;
  DeleteFonts();
  BuildFonts();
  ApplyColumnLayout();
  DrawGrid1->RowHeights[DrawGrid1->Row] = SelectedRowHeight();
  UpdateVertScroll();
  UpdateHorzScroll();
}

// ---- Geometry ---------------------------------------------------------------

int TReport::SelectedRowHeight() const {
  return static_cast<int>(static_cast<float>(DrawGrid1->DefaultRowHeight) * SelectedRowZoom);
}

// The extra height of the selected row over a normal one.
int TReport::SelectedRowExtra() const { return SelectedRowHeight() - DrawGrid1->DefaultRowHeight; }

void TReport::PostToMainWindow(UINT message) const {
  const MainFrameServices *host = GetMainFrameServices();
  if (host != nullptr && host->MainWindow() != nullptr) PostMessageA(host->MainWindow(), message, 0, 0);
}

int TReport::ScrollColumnsWidth() const {
  const int left = DrawGrid1->LeftCol;
  const int end = std::min<int>(DrawGrid1->ColCount, left + DrawGrid1->VisibleColCount);
  int width = 0;
  for (int c = left; c < end; ++c) width += DrawGrid1->ColWidths[c];
  return width;
}

int TReport::FixedColumnsWidth() const {
  int width = 0;
  for (int c = 0; c < DrawGrid1->FixedCols; ++c) width += DrawGrid1->ColWidths[c];
  return width;
}

int TReport::VisibleRowsHeight() const {
  const int h = DrawGrid1->DefaultRowHeight;
  const int top = DrawGrid1->TopRow;
  const int visible = DrawGrid1->VisibleRowCount;
  const int row = DrawGrid1->Row;
  return visible * h + (row >= top && row <= top + visible - 1 ? SelectedRowExtra() : 0);
}

int TReport::FixedRowsHeight() const { return DrawGrid1->FixedRows * DrawGrid1->DefaultRowHeight; }

void TReport::UpdateHorzScroll() {
  const int width = DrawGrid1->ClientWidth;
  const int fixed = DrawGrid1->FixedCols;
  while (DrawGrid1->LeftCol > fixed &&
         ScrollColumnsWidth() + FixedColumnsWidth() + DrawGrid1->ColWidths[DrawGrid1->LeftCol - 1] <= width) {
    DrawGrid1->LeftCol = DrawGrid1->LeftCol - 1;
  }
  const int scrollable = DrawGrid1->ColCount - fixed;
  const int a = width - FixedColumnsWidth();
  if (DrawGrid1->VisibleColCount >= scrollable || a <= 0) {
    Panel1->Visible = false;
    return;
  }
  Panel1->Visible = true;
  int lastPage = 0;
  for (int c = DrawGrid1->ColCount - 1; c >= fixed && lastPage + DrawGrid1->ColWidths[c] <= a; --c) {
    lastPage += DrawGrid1->ColWidths[c];
  }
  int total = 0;
  int leftOfView = 0;
  for (int c = fixed; c < DrawGrid1->ColCount; ++c) {
    total += DrawGrid1->ColWidths[c];
    if (c < DrawGrid1->LeftCol) leftOfView += DrawGrid1->ColWidths[c];
  }
  const int range = (lastPage == 0 ? a - DrawGrid1->ColWidths[DrawGrid1->ColCount - 1] : a - lastPage) + total;
  SetScrollBarRange(ScrollBar1, range, a, leftOfView);
}

void TReport::UpdateVertScroll() {
  const int h = std::max<int>(1, DrawGrid1->DefaultRowHeight);
  const int height = DrawGrid1->ClientHeight;
  const int fixed = DrawGrid1->FixedRows;
  const int space = height - VisibleRowsHeight() - FixedRowsHeight();
  if (DrawGrid1->TopRow > fixed && space >= h) DrawGrid1->TopRow = std::max(fixed, DrawGrid1->TopRow - space / h);
  const int a = height - FixedRowsHeight();
  if (DrawGrid1->VisibleRowCount >= DrawGrid1->RowCount - fixed || a <= 0) {
    Panel2->Visible = false;
    return;
  }
  Panel2->Visible = true;
  const int c = SelectedRowExtra() + (DrawGrid1->RowCount - fixed) * h;
  const int d = a < c ? (a / h) * h : c;
  const int e = d == 0 ? a - h : a - d;
  SetScrollBarRange(ScrollBar2, c + e, a, (DrawGrid1->TopRow - fixed) * h);
}

// Range 0 .. range - 1 with a page of `page` at `position`.
void TReport::SetScrollBarRange(TZenkScrollBar *bar, int range, int page, int position) {
  bar->PageSize = 1;
  bar->SetParams(position, 0, std::max(0, range - 1));
  bar->PageSize = page;
}

// ---- Repaints ---------------------------------------------------------------

void TReport::PaintCell(int column, int row) {
  // The grid gives the visible part of a cell; the painter gets the whole
  // cell, as a full repaint gives it, so that a partly visible row keeps its
  // texts (the window clips the rest).
  RECT rect = DrawGrid1->CellRect(column, row);
  if (rect.right <= rect.left || rect.bottom <= rect.top || !DrawGrid1->OnDrawCell) return;
  rect.right = rect.left + DrawGrid1->ColWidths[column];
  rect.bottom = rect.top + DrawGrid1->RowHeights[row];
  TGridDrawState state;
  if (column < DrawGrid1->FixedCols || row < DrawGrid1->FixedRows) state << gdFixed;
  if (row == DrawGrid1->Row) state << gdSelected;
  DrawGrid1->OnDrawCell(DrawGrid1, column, row, rect, state);
}

// Paints the row's fixed cells and its scrollable cells from the left
// column on (the last one partly), at the places the grid gives them.
void TReport::RedrawRow(int row, bool onlyIfVisible) {
  if (row < 0 || row >= DrawGrid1->RowCount || !DrawGrid1->HandleAllocated()) return;
  const int top = DrawGrid1->TopRow;
  if (onlyIfVisible && row >= DrawGrid1->FixedRows && (row < top || row > top + DrawGrid1->VisibleRowCount)) return;
  for (int c = 0; c < DrawGrid1->FixedCols; ++c) PaintCell(c, row);
  for (int c = DrawGrid1->LeftCol; c < DrawGrid1->ColCount; ++c) PaintCell(c, row);
  DrawGrid1->Canvas->FreeHandle();
}

void TReport::RedrawQuickChangeColumn() {
  const int count = std::min<int>(std::clamp<int32_t>(Attr.ColumnCount, 0, kAttrColumns), DrawGrid1->ColCount);
  const int column =
      static_cast<int>(std::find(Attr.Columns, Attr.Columns + count, reptformview::kQuickChangeColumn) - Attr.Columns);
  if (column >= count || !DrawGrid1->HandleAllocated()) return;
  const int last = std::min<int>(DrawGrid1->RowCount - 1, DrawGrid1->TopRow + DrawGrid1->VisibleRowCount);
  for (int r = DrawGrid1->TopRow; r <= last; ++r) PaintCell(column, r);
  DrawGrid1->Canvas->FreeHandle();
}

// ---- Change marks -----------------------------------------------------------

bool TReport::IsChangeLive(int row) {
  if (Rows == nullptr || row < 1 || row > RowCount) return false;
  BLKSTKPTR &entry = Rows[row - 1];
  int age = static_cast<int>(HighlightTick) - static_cast<int>(entry.ChangeTick);
  if (age < 0) age += reptformview::kHighlightWrap;
  if (age < reptformview::kHighlightTicks) return true;
  entry.ChangeMask = 0;
  return false;
}

bool TReport::IsCellChanged(int columnId, int row) {
  const int bit = reptformview::ChangeBitOf(columnId);
  if (bit < 0 || Rows == nullptr || row < 1 || row > RowCount) return false;
  if ((Rows[row - 1].ChangeMask & (1u << bit)) == 0) return false;
  return IsChangeLive(row);
}

// ---- The vertical scroll bar's procedure --------------------------------------

void TReport::InstallScrollBarProc() {
  if (ScrollBar2 != nullptr) SubclassScrollBar(ScrollBar2->Handle);
}

void TReport::RemoveScrollBarProc() {
  if (ScrollBar2 != nullptr && ScrollBar2->HandleAllocated()) UnsubclassScrollBar(ScrollBar2->Handle);
}
