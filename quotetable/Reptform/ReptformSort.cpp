// Sorting the quote table: local sorts by position, code and the values
// the terminal holds, rankings by the information server for every other
// column, and the selection that follows either.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "core/base/FileIO.h"
#include "core/base/Memory.h"
#include "core/base/WindowMessages.h"
#include "net/info/InfoReplies.h"
#include "net/info/NormalClnt.h"
#include "net/info/RequestOps.h"
#include "platform/kernel/FileApi.h"
#include "platform/user/Message.h"
#include "quotetable/Ranking/LocalSortValue.h"
#include "quotetable/Ranking/RankingKeyReader.h"
#include "quotetable/Ranking/RowSorts.h"
#include "quotetable/Ranking/StoreRankingSources.h"
#include "quotetable/Reptform/Reptform.h"
#include "views/base/MainFrameServices.h"

namespace reportsort {

// Instruments named in one ranking request.
constexpr int kRankingListMax = 320;

// Matches market and index only; kind is not compared.
bool SameInstrument(const BLKSTKPTR &row, const STKPTR &instrument) {
  return row.market == instrument.market && row.index == instrument.index;
}

// The code sort's key: rows without a name record after all others.
struct CodeKey {
  const StkNameRecord *name;
  uint16_t market;
  uint8_t kind;
};

// Orders by market, then kind, then at most kCodeSize bytes of code. Both names must be non-null;
// the comparator at 688 makes sure of that.
int CompareCodes(const CodeKey &a, const CodeKey &b) {
  if (a.market != b.market) return a.market < b.market ? -1 : 1;
  if (a.kind != b.kind) return a.kind < b.kind ? -1 : 1;
  return std::strncmp(a.name->code, b.name->code, kCodeSize);
}

}  // namespace reportsort

// Columns outside 0..89, or in the listed no-key ranges, are refused, and SortRows then does
// nothing.
bool TReport::IsSortableColumn(int c) {
  if (c < 0 || c > 89) return false;
  const bool noKeys = (c >= 15 && c <= 19) || c == 22 || c == 23 || (c >= 31 && c <= 44) ||
                      (c >= 54 && c <= 56) || c == 58;
  return !noKeys;
}

// Column 0 sorts by position, 1 and 9 by code, and local value columns by held values; any other
// column sends a ranking request and returns. The reselection steps for a ranking run in
// LoadRankingFile.
void TReport::SortRows(bool toOrderPanel) {
  const int c = Attr.SortColumn;
  if (!IsSortableColumn(c)) return;
  if (c == 0) {
    SortRowsByPosition();
  } else if (c == 1 || c == 9) {
    SortRowsByCode();
  } else if (IsLocalValueColumn(c)) {
    SortRowsByValue(c);
  } else {
    RequestRanking(c);
    return;
  }
  SelectAfterSort();
  TakeSelectedInstrument(toOrderPanel);
  DrawGrid1->Invalidate();
  PostSubscriptionRebuild();
}

// Sorts the smaller of the grid's data rows and RowCount, clamped to 0..kReportMaxRows. Example: a
// grid of 2 rows with RowCount 0 gives min(1, 0) = 0.
int TReport::SortableRowCount() const {
  const int gridRows = static_cast<int>(DrawGrid1->RowCount) - 1;
  return std::clamp(std::min(gridRows, static_cast<int>(RowCount)), 0, kReportMaxRows);
}

void TReport::SortRowsByPosition() {
  const int n = SortableRowCount();
  std::vector<uint16_t> keys(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) keys[static_cast<size_t>(i)] = Rows[i].position;
  // Here a nonzero SortDescending puts smaller positions first.
  const bool ascending = SortDescending != 0;
  StableSortRows(Rows, n, keys, [ascending](uint16_t a, uint16_t b) { return ascending ? a < b : a > b; });
}

void TReport::SortRowsByCode() {
  const int n = SortableRowCount();
  std::vector<reportsort::CodeKey> keys(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) keys[static_cast<size_t>(i)] = {RowNameRecord(Rows[i]), Rows[i].market, Rows[i].kind};
  const bool ascending = SortDescending != 0;
  StableSortRows(Rows, n, keys, [ascending](const reportsort::CodeKey &a, const reportsort::CodeKey &b) {
    // Rows without a name record go after named rows. Two unnamed rows compare equal, so the
    // stable sort keeps their order.
    if (a.name == nullptr || b.name == nullptr) return a.name != nullptr && b.name == nullptr;
    const int order = reportsort::CompareCodes(a, b);
    return ascending ? order < 0 : order > 0;
  });
}

void TReport::SortRowsByValue(int columnId) {
  const int n = SortableRowCount();
  const bool descending = SortDescending != 0;
  // Rows with no value get MissingSortKey's value, chosen by direction.
  const float missing = static_cast<float>(MissingSortKey(descending));
  std::vector<float> keys(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) keys[static_cast<size_t>(i)] = LocalSortValue(Rows[i], columnId, missing);
  StableSortRows(Rows, n, keys, [descending](float a, float b) { return descending ? a > b : a < b; });
}

void TReport::RequestRanking(int columnId) {
  const BlockRecord *block = CurrentBlock;
  if (NormalClient == nullptr || block == nullptr || block->members == nullptr || block->count == 0) return;
  // ViewId is carried as the reply window handle of the request.
  const HWND pane = reinterpret_cast<HWND>(static_cast<intptr_t>(ViewId));
  const uint32_t code = static_cast<uint32_t>(columnId);
  // Block kinds outside 2..5 are ranked by block id with no list. Kinds 2..5 send their members,
  // at most 320: a block of 500 sends the first 320.
  if (block->blockKind < 2 || block->blockKind > 5) {
    RequestSortData(RankingRequestSeq, code, block->blockId, nullptr, pane, 0);
    return;
  }
  const int n = std::min<int>(block->count, reportsort::kRankingListMax);
  auto *list = static_cast<RankingItem *>(MemAlloc(sizeof(RankingItem) * static_cast<size_t>(n)));
  // If the allocation fails, no request is sent.
  if (list == nullptr) return;
  for (int i = 0; i < n; ++i) list[i] = {block->members[i].market, block->members[i].index};
  RequestSortData(RankingRequestSeq, code, static_cast<uint16_t>(n), list, pane, 0);
}

bool TReport::LoadRankingFile(const char *path) {
  const BlockRecord *block = CurrentBlock;
  if (block == nullptr || block->members == nullptr || block->count == 0 || path == nullptr) return false;
  const int32_t file = FileOpen(path, "rb", 0);
  if (file <= 0) return false;
  const int column = Attr.SortColumn;
  // Each ranking record has a size that depends on the column. A size of 0 closes the file and
  // reports success with the rows unchanged.
  const int size = RankingRecordSize(column);
  if (size == 0) {
    FileClose(file);
    return true;
  }
  const STKPTR remembered = Attr.Instrument;
  const int count = std::min<int>(block->count, kReportMaxRows);
  // Column 14 reads two records more than the row count.
  std::vector<uint8_t> bytes(static_cast<size_t>(count + (column == 14 ? 2 : 0)) * static_cast<size_t>(size));
  // A failed read (negative count) is passed to the reader as 0 bytes.
  const int32_t got = FileRead(file, bytes.data(), 1, bytes.size());
  FileClose(file);

  StoreRankingSources sources;
  RankingKeyReader reader(sources, column, SortDescending != 0);
  reader.Read(bytes.data(), got > 0 ? static_cast<size_t>(got) : 0, block->members, count, Rows, SortKeys);
  // The reader refills Rows and SortKeys for every member up to kReportMaxRows, and RowCount
  // follows.
  RowCount = count;
  RankRowsByKeys();
  // Only blocks of kind below 5 drop their hidden codes.
  if (block->blockKind < 5) DropHiddenCodes(*block);
  DrawGrid1->RowCount = std::max(RowCount + 1, 2);
  SelectAfterSort();
  const int selected = DrawGrid1->Row - 1;
  // The order panel follows only when the selected row now holds a different instrument than
  // before the load.
  const bool changed = selected >= 0 && selected < RowCount && !reportsort::SameInstrument(Rows[selected], remembered);
  TakeSelectedInstrument(changed);
  DrawGrid1->Invalidate();
  PostSubscriptionRebuild();
  return true;
}

void TReport::RankRowsByKeys() { ::RankRowsByKeys(Rows, SortKeys, RowCount, SortDescending != 0); }

void TReport::ShakerSortRowsByKeys() { ::ShakerSortRowsByKeys(Rows, SortKeys, RowCount, SortDescending != 0); }

void TReport::SelectAfterSort() {
  // ResetToTop is used once: it selects the first row at the top and then clears itself.
  if (ResetToTop) {
    SelectSortedRow(1, 1);
    ResetToTop = 0;
    return;
  }
  ShowInstrumentRow(Attr.TopRowOrN);
}

// Without the instrument, the first row is selected. Otherwise top stays if the row stays in
// sight, else the row goes about a third down. Example: 100 rows, 20 visible, i = 50: lowest 31,
// highest 45; top 40 is kept, top 10 becomes 45.
void TReport::ShowInstrumentRow(int top) {
  int i = 0;
  while (i < RowCount && !reportsort::SameInstrument(Rows[i], Attr.Instrument)) ++i;
  if (i >= RowCount) {
    SelectSortedRow(1, 1);
    return;
  }
  const int visible = std::max(1, static_cast<int>(DrawGrid1->VisibleRowCount));
  const int lowest = std::max(1, i - visible + 1);
  const int highest = RowCount <= visible ? 1 : std::clamp(i - visible / 3 + 1, 1, RowCount - visible + 1);
  SelectSortedRow(i + 1, top >= lowest && top <= highest ? top : highest);
}

void TReport::SelectSortedRow(int row, int top) {
  // A row past the grid's end is ignored, and top is capped at the last grid row.
  if (row >= DrawGrid1->RowCount) return;
  SelectGridRow(row);
  DrawGrid1->TopRow = std::min(top, DrawGrid1->RowCount - 1);
}

void TReport::TakeSelectedInstrument(bool hand) {
  const int row = DrawGrid1->Row - 1;
  if (row >= 0 && row < RowCount) Attr.Instrument = STKPTR(static_cast<uint8_t>(Rows[row].market), Rows[row].index);
  // The instrument is always taken, but the order panel is set only for a hand-made choice in the
  // active view.
  if (!hand || !IsActive) return;
  if (MainFrameServices *host = GetMainFrameServices()) host->SetOrderPanelFromQuote(Attr.Instrument, 1);
}

void TReport::PostSubscriptionRebuild() {
  const MainFrameServices *host = GetMainFrameServices();
  // Without a host or main window, no rebuild is asked for.
  if (host != nullptr && host->MainWindow() != nullptr) PostMessageA(host->MainWindow(), kMsgRebuildSubscription, 0, 0);
}

