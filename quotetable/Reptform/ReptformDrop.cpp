// TReport: an instrument dropped on the table joins the shown user block at
// the drop row, or moves there when the block holds it already.
#include <algorithm>
#include <cstring>
#include <string>

#include "core/base/WindowMessages.h"
#include "market/store/MarketData.h"
#include "market/store/MarketLookup.h"
#include "platform/user/MessageBox.h"
#include "quotetable/Reptform/Reptform.h"
#include "views/DropHandOver/DropHandOver.h"
#include "views/base/MainFrameServices.h"

int TReport::ImportDroppedInstrument(uint32_t number, int screenX, int screenY) {
  STKPTR instrument;
  if (!TakeDroppedInstrument(number, instrument)) return -1;
  if (CurrentBlock == nullptr || CurrentBlock->members == nullptr || CurrentBlock->blockKind <= kUserMarketBlock) {
    return -1;
  }
  const int target = DropTargetRow(screenX, screenY);
  const int held = MemberIndexOf(*CurrentBlock, instrument);
  if (held >= 0) {
    MoveDroppedInstrument(instrument, held, target);
  } else if (!InsertDroppedInstrument(instrument, target)) {
    return -1;
  }
  MainFrameServices *host = GetMainFrameServices();
  if (IsActive && host != nullptr) host->SetOrderPanelFromQuote(Attr.Instrument, 1);
  return 0;
}

// The text handed over for this view under number, resolved to an
// instrument (market by folder name, code within that market).
bool TReport::TakeDroppedInstrument(uint32_t number, STKPTR &instrument) {
  std::string bytes;
  if (!TakeDropText(Handle, number, bytes)) return false;
  DroppedInstrumentText text;
  if (!ParseDropText(bytes.data(), bytes.size(), text)) return false;
  const TMarketData *market = FindMarketByFolder(text.folder.c_str());
  const StkNameRecord *record = market != nullptr ? market->FindByCode(text.code.c_str()) : nullptr;
  if (record == nullptr) return false;
  instrument = STKPTR(record);
  return instrument.GetNameRecord() != nullptr;
}

// The data row under the screen point; -1 outside the cells, on the header
// or below the last row.
int TReport::DropTargetRow(int screenX, int screenY) {
  POINT point{screenX, screenY};
  if (!::ScreenToClient(DrawGrid1->Handle, &point)) return -1;
  int column = -1;
  int row = -1;
  DrawGrid1->MouseToCell(point.x, point.y, column, row);
  if (column < 0 || row < 0) return -1;
  const int data = row - DrawGrid1->FixedRows;
  return data >= 0 && data < RowCount ? data : -1;
}

int TReport::MemberIndexOf(const BlockRecord &block, const STKPTR &instrument) {
  for (int i = 0; i < block.count; ++i) {
    if (block.members[i].market == instrument.market && block.members[i].index == instrument.index) return i;
  }
  return -1;
}

// The member index a drop on data row `target` stands for: rows run in
// block order when sorted by position downwards, reversed otherwise; a drop
// outside the rows goes to the end of the rows. `count` is the member count
// the result indexes into, `last` the index for a drop outside.
int TReport::DropMemberIndex(int target, int count, int last) const {
  int index = 0;
  if (SortDescending) {
    index = target < 0 ? last : target;
  } else {
    const int reversed = count - target - 1;
    index = target < 0 || reversed >= count ? 0 : reversed;
  }
  return std::clamp(index, 0, std::max(0, last));
}

void TReport::MoveDroppedInstrument(const STKPTR &instrument, int from, int target) {
  if (Attr.SortColumn != 0) {
    Attr.Instrument = instrument;
    const int oldTop = DrawGrid1->TopRow;
    ShowInstrumentRow(oldTop);
    DrawGrid1->Invalidate();
    if (DrawGrid1->TopRow != oldTop) PostToMainWindow(kMsgRebuildSubscription);
    return;
  }
  BlockRecord &block = *CurrentBlock;
  const int count = block.count;
  const int to = DropMemberIndex(target, count, count - 1);
  if (from == to) return;
  const BLKSTKPTR moved = block.members[from];
  if (from < to) {
    std::memmove(&block.members[from], &block.members[from + 1], sizeof(BLKSTKPTR) * static_cast<size_t>(to - from));
  } else {
    std::memmove(&block.members[to + 1], &block.members[to], sizeof(BLKSTKPTR) * static_cast<size_t>(from - to));
  }
  block.members[to] = moved;
  NumberMembers(block);
  SaveUserBlocks();
  RowCount = std::min<int>(count, kReportMaxRows);
  std::memcpy(Rows, block.members, sizeof(BLKSTKPTR) * static_cast<size_t>(RowCount));
  DrawGrid1->RowCount = std::max(RowCount + 1, 2);
  Attr.Instrument = instrument;
  ResetToTop = 0;
  SortRows(true);
  DrawGrid1->Invalidate();
}

bool TReport::InsertDroppedInstrument(const STKPTR &instrument, int target) {
  BlockRecord &block = *CurrentBlock;
  const int count = block.count;
  if (count >= kMaxBlockMembers || RowCount >= kReportMaxRows) {
    MessageBoxA(Handle, "自选品种数量太多，请加至其它自选板块。  ", "错误", MB_OK | MB_ICONERROR | MB_TOPMOST);
    return false;
  }
  const int member = Attr.SortColumn != 0 ? count : DropMemberIndex(target, count, count);
  InsertBlockMember(block, instrument, member);
  SaveUserBlocks();
  const int row = InsertDroppedRow(instrument, member, target);
  Attr.Instrument = instrument;
  if (Attr.SortColumn != 0) SelectGridRow(std::min<int>(row + DrawGrid1->FixedRows, DrawGrid1->RowCount - 1));
  ResetToTop = 0;
  SortRows(true);
  DrawGrid1->Invalidate();
  return true;
}

void TReport::InsertBlockMember(BlockRecord &block, const STKPTR &instrument, int at) {
  std::memmove(&block.members[at + 1], &block.members[at], sizeof(BLKSTKPTR) * static_cast<size_t>(block.count - at));
  block.members[at] = BLKSTKPTR{instrument.market, instrument.kind, instrument.index, 0, 0, 0};
  ++block.count;
  NumberMembers(block);
}

// Puts the new row at the drop row (after the last when outside the rows)
// with the member's position; the rows after that member move down one
// position, and every mark is cleared. The new row's index.
int TReport::InsertDroppedRow(const STKPTR &instrument, int member, int target) {
  ++RowCount;
  const int row = target < 0 ? RowCount - 1 : std::min(target, RowCount - 1);
  std::memmove(&Rows[row + 1], &Rows[row], sizeof(BLKSTKPTR) * static_cast<size_t>(RowCount - 1 - row));
  for (int i = 0; i < RowCount; ++i) {
    if (Rows[i].position >= member) ++Rows[i].position;
    Rows[i].ChangeTick = 0;
    Rows[i].ChangeMask = 0;
  }
  Rows[row] = BLKSTKPTR{instrument.market, instrument.kind, instrument.index, static_cast<uint16_t>(member), 0, 0};
  DrawGrid1->RowCount = std::max(RowCount + 1, 2);
  return row;
}

// A member's position is its place in the block, the key rows sort by
// under column 0.
void TReport::NumberMembers(BlockRecord &block) {
  for (int i = 0; i < block.count; ++i) block.members[i].position = static_cast<uint16_t>(i);
}

