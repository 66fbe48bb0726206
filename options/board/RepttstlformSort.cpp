// TReportTStl: sorting the rows by strike, by code, by a value the board
// forms itself or by a ranking reply of the information server, and what
// follows a new order.
#include <algorithm>
#include <cstdio>
#include <string>

#include "core/base/FileIO.h"
#include "core/base/Memory.h"
#include "core/base/WindowMessages.h"
#include "market/store/MarketData.h"
#include "market/store/MarketTables.h"
#include "net/info/InfoReplies.h"
#include "net/info/NormalClnt.h"
#include "net/info/RequestOps.h"
#include "options/board/Repttstlform.h"
#include "options/board/TStlColumnSets.h"
#include "options/board/TStlRanking.h"
#include "options/board/TStlSorts.h"
#include "options/calc/OptionsCalculator.h"
#include "platform/kernel/FileApi.h"
#include "platform/user/Message.h"
#include "quotetable/Ranking/StoreRankingSources.h"
#include "views/base/MainFrameServices.h"

// Optional sending hook: when set, RequestRanking passes the sort sequence, the column, the side's
// cells and the pane handle to it instead of calling RequestSortData, and ignores its result.
std::function<bool(int32_t, uint32_t, const std::vector<RankingItem> &, HWND)> TReportTStl::SendRankingRequest;

namespace tstlsort {

// TakeRankingReply drops any reply whose number (the low 16 bits of wParam) is above this value,
// the largest positive int16.
constexpr WPARAM kLastReplyNumber = 32767;

// A side sort on column 1 or 9 goes to SortByText, which orders by the instruments' codes rather
// than by a number.
bool IsCodeColumn(uint32_t c) { return c == 1 || c == 9; }

// Columns the board forms itself.
bool IsLocalColumn(uint32_t c) {
  // SortRows sends a sortable column listed here to SortByLocalValue; any other sortable column
  // waits for a ranking reply from the information server.
  return c == 0 || (c >= 46 && c <= 53) || c == 57 || c == 63 || c == 74 || (c >= 76 && c <= 81);
}

// Columns a side may be sorted by at all.
bool IsSortableColumn(uint32_t c) {
  // For a call or put sort on a column outside this set, SortRows returns before bumping SortSeq,
  // so both the order and any pending ranking reply stay valid.
  return c <= 14 || c == 20 || c == 21 || (c >= 24 && c <= 30) || c == 45 || (c >= 59 && c <= 87);
}

STKPTR HandleOf(const BLKSTKPTR &cell) { return STKPTR(static_cast<uint8_t>(cell.market), cell.index); }

bool SameCell(const BLKSTKPTR &cell, const STKPTR &instrument) {
  return cell.market == instrument.market && cell.index == instrument.index;
}

// year × 10000 + month × 100 + day of a valid stamp.
bool DateNumber(const PackedMinuteStamp &stamp, double &out) {
  if (!stamp.IsValid()) return false;
  // A later day always gives a larger number: year Y, month 3, day 15 gives Y × 10000 + 315, so
  // dates sort as plain doubles.
  out = stamp.Year() * 10000.0 + stamp.Month() * 100.0 + stamp.Day();
  return true;
}

// The value of a cell the board forms itself; the sentinel when none.
double LocalValue(const BLKSTKPTR &cell, uint32_t column, double sentinel) {
  const STKPTR option = HandleOf(cell);
  const StkNameRecord *name = option.GetNameRecord();
  // With no name record the cell takes the sentinel, so it sorts like a row with no cell on that
  // side.
  if (name == nullptr) return sentinel;
  const OptionsCalculator *calc = GetOptionsCalculator();
  // These columns sort only by whether the option's market has finance data: 0 when it has, the
  // sentinel when it has not.
  if ((column >= 46 && column <= 53) || column == 57 || column == 63) {
    const TMarketData *market = GetMarketData(name->market);
    return market == nullptr || market->finance == nullptr ? sentinel : 0;
  }
  double v = 0;
  int32_t i = 0;
  PackedMinuteStamp stamp{};
  switch (column) {
    case 0: return cell.position;
    // A failed lookup and a zero or negative intrinsic value both give the sentinel.
    case 74: return calc->GetIntrinsicValue(option, v) && v > 0 ? v : sentinel;
    case 76: return calc->GetExpiryDate(option, stamp) && DateNumber(stamp, v) ? v : sentinel;
    case 77: return calc->GetExerciseStartDate(option, stamp) && DateNumber(stamp, v) ? v : sentinel;
    case 78: return calc->GetExerciseEndDate(option, stamp) && DateNumber(stamp, v) ? v : sentinel;
    case 79: return calc->GetExerciseStyle(option, i) ? i : sentinel;
    case 80: return calc->GetExerciseRatio(option, i) && i > 0 ? i : sentinel;
    case 81: {
      const int32_t strike = calc->GetStrike(option);
      return strike > 0 ? strike : sentinel;
    }
    default: return sentinel;
  }
}

// At most limit bytes of the file; false when it cannot be opened.
bool ReadFileHead(const char *path, size_t limit, std::vector<uint8_t> &bytes) {
  const int32_t file = FileOpen(path, "rb", 0);
  if (file <= 0) return false;
  bytes.resize(limit);
  // A single read of at most limit bytes; a short read shrinks the buffer to the bytes read, and a
  // failed read leaves it empty while the function still returns true.
  const int32_t got = FileRead(file, bytes.data(), 1, bytes.size());
  FileClose(file);
  bytes.resize(got > 0 ? static_cast<size_t>(got) : 0);
  return true;
}

}  // namespace tstlsort

void TReportTStl::SortRows() {
  // Any side other than call or put sorts by strike.
  const bool sideSort = SortSide == kTStlSideCall || SortSide == kTStlSidePut;
  if (sideSort && !tstlsort::IsSortableColumn(SortCol)) return;
  // SortSeq goes out with each ranking request, and TakeRankingReply loads a reply only when it
  // carries the current value, so every new sort makes any earlier pending reply stale.
  ++SortSeq;
  // With no rows, ApplyOrder is not called, so there is no selection, subscription message or
  // refresh.
  if (Rows.empty()) {
    RowOrder.clear();
    return;
  }
  if (!sideSort) {
    SortByStrike();
  } else if (tstlsort::IsCodeColumn(SortCol)) {
    SortByText();
  } else if (tstlsort::IsLocalColumn(SortCol)) {
    SortByLocalValue();
  } else {
    RequestRanking();
  }
}

void TReportTStl::SortByStrike() {
  RowOrder.clear();
  SortValues.clear();
  for (const auto &row : Rows) {
    RowOrder.push_back(row.first);
    // Key and value are both row.first, so SortByValue orders the rows by that number in the
    // chosen direction.
    SortValues.push_back(row.first);
  }
  SortByValue(RowOrder.data(), SortValues.data(), static_cast<int>(RowOrder.size()), SortDescending);
  ApplyOrder();
}

// Rows with a cell on the side by its code, then the rows without one in
// strike order.
void TReportTStl::SortByText() {
  std::vector<int32_t> missing;
  std::vector<BLKSTKPTR> cells;
  RowOrder.clear();
  for (const auto &row : Rows) {
    const bool has = SortSide == kTStlSideCall ? row.second.HasCall != 0 : row.second.HasPut != 0;
    if (!has) {
      missing.push_back(row.first);
      continue;
    }
    RowOrder.push_back(row.first);
    cells.push_back(SortSide == kTStlSideCall ? row.second.Call : row.second.Put);
  }
  if (!cells.empty()) SortByCode(RowOrder.data(), cells.data(), static_cast<int>(cells.size()), SortDescending);
  // Rows without a cell follow the sorted rows whichever way the sort runs.
  RowOrder.insert(RowOrder.end(), missing.begin(), missing.end());
  ApplyOrder();
}

void TReportTStl::SortByLocalValue() {
  // Every row without a cell, or without a value, gets this one direction-dependent sentinel;
  // unlike SortByText, every row stays in RowOrder.
  const double sentinel = TStlSentinel(SortDescending != 0);
  RowOrder.clear();
  SortValues.clear();
  for (const auto &row : Rows) {
    const bool has = SortSide == kTStlSideCall ? row.second.HasCall != 0 : row.second.HasPut != 0;
    const BLKSTKPTR &cell = SortSide == kTStlSideCall ? row.second.Call : row.second.Put;
    RowOrder.push_back(row.first);
    SortValues.push_back(has ? tstlsort::LocalValue(cell, SortCol, sentinel) : sentinel);
  }
  SortByValue(RowOrder.data(), SortValues.data(), static_cast<int>(RowOrder.size()), SortDescending);
  ApplyOrder();
}

// The side's cells in strike order go to the information server; the rows
// keep their order until the reply comes.
void TReportTStl::RequestRanking() {
  // Only a column shown on the board is ranked; otherwise the order stays, and SortSeq has already
  // moved on, so any older reply is dropped too.
  if (std::find(ColIds, ColIds + ColCount, static_cast<int32_t>(SortCol)) == ColIds + ColCount) return;
  if (!SendRankingRequest && NormalClient == nullptr) return;
  std::vector<RankingItem> items;
  for (const auto &row : Rows) {
    const bool has = SortSide == kTStlSideCall ? row.second.HasCall != 0 : row.second.HasPut != 0;
    const BLKSTKPTR &cell = SortSide == kTStlSideCall ? row.second.Call : row.second.Put;
    // Only cells present on the side are sent, in the order of Rows.
    if (has) items.push_back({cell.market, cell.index});
  }
  const HWND pane = reinterpret_cast<HWND>(static_cast<intptr_t>(ViewId));
  if (SendRankingRequest) {
    SendRankingRequest(SortSeq, SortCol, items, pane);
    return;
  }
  // The count is capped at 0xFFFF because it is passed as a uint16_t, and room for at least one
  // item is allocated even when the side has no cells.
  const size_t n = std::min<size_t>(items.size(), 0xFFFF);
  auto *list = static_cast<RankingItem *>(MemAlloc(sizeof(RankingItem) * std::max<size_t>(n, 1)));
  if (list == nullptr) return;
  std::copy_n(items.begin(), n, list);
  RequestSortData(SortSeq, SortCol, static_cast<uint16_t>(n), list, pane, 0);
}

// Only files the information client wrote into the private temporary
// folder, under the number the message carries, are read and deleted.
void TReportTStl::TakeRankingReply(WPARAM wParam, LPARAM lParam) {
  const WPARAM number = wParam & 0xFFFF;
  if (number > tstlsort::kLastReplyNumber) return;
  const std::string path = RankingResultPath(static_cast<int>(number));
  if (path.empty()) return;
  // The file is deleted whether or not it was loaded, so stale replies are removed as well.
  if (lParam == SortSeq) LoadRankingFile(path.c_str());
  DeleteFileA(path.c_str());
}

void TReportTStl::LoadRankingFile(const char *path) {
  // Without a call or put sort the reply is not read; the caller still deletes the file.
  if (Rows.empty() || (SortSide != kTStlSideCall && SortSide != kTStlSidePut)) return;
  // One record per requested cell, after the two reference records.
  const int recordSize = std::max(TStlRankingRecordSize(static_cast<int>(SortCol)), 1);
  // Reads at most the records for every row plus the two reference records: 40 rows of 12-byte
  // records read at most 42 × 12 = 504 bytes. A record size of 0 is raised to 1 so the limit never
  // becomes zero.
  const size_t limit = (Rows.size() + 2) * static_cast<size_t>(recordSize);
  std::vector<uint8_t> bytes;
  if (!tstlsort::ReadFileHead(path, limit, bytes)) return;
  std::vector<TStlRankingCell> cells;
  RowOrder.clear();
  for (const auto &row : Rows) {
    const bool has = SortSide == kTStlSideCall ? row.second.HasCall != 0 : row.second.HasPut != 0;
    const BLKSTKPTR &cell = SortSide == kTStlSideCall ? row.second.Call : row.second.Put;
    RowOrder.push_back(row.first);
    // Every row gets an entry parallel to RowOrder, with its presence flag, so ReadTStlRanking's
    // SortValues can be paired with RowOrder in SortByValue.
    cells.push_back({has, static_cast<uint8_t>(cell.market), cell.index});
  }
  const StoreRankingSources sources;
  const bool read = ReadTStlRanking(sources, static_cast<int>(SortCol), SortDescending != 0, bytes.data(),
                                    bytes.size(), cells, SortValues);
  // A failed read returns before ApplyOrder, leaving RowOrder in the order of Rows with no
  // refresh.
  if (!read) return;
  SortByValue(RowOrder.data(), SortValues.data(), static_cast<int>(RowOrder.size()), SortDescending);
  ApplyOrder();
}

// This wrapper and the next two turn the stored uint8_t direction into a bool for the shared sort
// routines.
void TReportTStl::SortByValue(int32_t *keys, double *values, int n, uint8_t descending) {
  TStlSortByValue(keys, values, n, descending != 0);
}

void TReportTStl::ShakerSort(int32_t *keys, double *values, int n, uint8_t descending) {
  TStlShakerSort(keys, values, n, descending != 0);
}

void TReportTStl::SortByCode(int32_t *keys, BLKSTKPTR *cells, int n, uint8_t descending) {
  TStlSortByCode(keys, cells, n, descending != 0);
}

// ---- After a new order ----------------------------------------------------------------

void TReportTStl::ApplyOrder() {
  // The saved sort state is what SyncColumnSet(1) later packs into the ver word.
  SavedSortSide = static_cast<int32_t>(SortSide);
  SavedDescending = SortDescending;
  SavedSortCol = static_cast<int32_t>(SortCol);
  TStlColumnSetTable *t = TStlColumnSets;
  if (t != nullptr && std::find(t->Id[0], t->Id[0] + std::clamp(t->Count[0], 0, kTStlColumnSlotSize),
                                SavedSortCol) != t->Id[0] + std::clamp(t->Count[0], 0, kTStlColumnSlotSize)) {
    // ver is updated only when the sort column is among slot 0's ids, with the count clamped to
    // 0..128. Column 10, descending, side 1 and left column 3 give low 10 | 256 = 266 and high 1 |
    // 3 << 8 = 769, so the word is 266 + 769 × 65536 = 50397450.
    t->ver[0] = PackTStlVer(SavedSortCol, SavedDescending != 0, SavedSortSide, LeftCol);
  }
  if (RebuildReason == kTStlRebuildShown) RestoreLeftCol();
  // SelectAfterSort reads row 1 without a check, so it runs only when there are rows.
  if (!RowOrder.empty()) SelectAfterSort();
  const MainFrameServices *host = GetMainFrameServices();
  if (host != nullptr && host->MainWindow() != nullptr) {
    // Posted, not sent, after every applied order; skipped when there is no host or main window.
    PostMessageA(host->MainWindow(), kMsgRebuildSubscription, 0, 0);
  }
  RefreshAll();
}

// Scanning the call grid's columns from the last while summing widths: the
// column after the first one at which the sum exceeds the grid's width.
int32_t TReportTStl::MaxLeftCol() const {
  const int32_t columns = DrawGrid1->ColCount;
  const int32_t width = DrawGrid1->ClientWidth;
  int32_t maxLeft = 0;
  int32_t sum = 0;
  for (int32_t c = columns - 1; c >= 0; --c) {
    sum += DrawGrid1->ColWidths[c];
    if (sum > width) {
      // Widths 50, 60, 70 and 80 with a client width of 140: the sum is 80 at column 3 and 150 at
      // column 2, so the result is column 3. When every column fits, the loop never breaks and
      // FixedCols is returned.
      maxLeft = std::min(c + 1, columns - 1);
      break;
    }
  }
  return std::max(maxLeft, static_cast<int32_t>(DrawGrid1->FixedCols));
}

void TReportTStl::RestoreLeftCol() {
  const int32_t maxLeft = MaxLeftCol();
  // LeftCol keeps the value raised to FixedCols, while the grid gets that value capped at
  // MaxLeftCol.
  LeftCol = std::max(LeftCol, FixedCols);
  SetLeftCol(std::min(maxLeft, LeftCol));
  SyncHScrollBar();
}

void TReportTStl::SelectAfterSort() {
  const TStlStk *first = RowAt(1);
  if (RebuildReason == kTStlRebuildMonth || RebuildReason == kTStlRebuildUserSort) {
    // After a month change or a user sort, row 1 is selected with scrolling, in the put grid when
    // sorting puts and the row has a put, or when not sorting puts and the row has no call.
    const bool put = (SortSide == kTStlSidePut && first->HasPut != 0) ||
                     (SortSide != kTStlSidePut && first->HasCall == 0);
    SelectRow(1, put ? DrawGrid2 : DrawGrid1, true);
    return;
  }
  // A periodic rebuild keeps the selection on the current instrument without scrolling the grid to
  // it.
  const bool scroll = RebuildReason != kTStlRebuildPeriodic;
  for (int32_t r = 1; r <= static_cast<int32_t>(RowOrder.size()); ++r) {
    const TStlStk *row = RowAt(r);
    if (row == nullptr) continue;
    // The call is checked before the put, and the first row whose cell holds Attr.Instrument wins;
    // when no row holds it, row 1 of the call grid is selected.
    const bool call = row->HasCall != 0 && tstlsort::SameCell(row->Call, Attr.Instrument);
    const bool put = row->HasPut != 0 && tstlsort::SameCell(row->Put, Attr.Instrument);
    if (call || put) {
      SelectRow(r, call ? DrawGrid1 : DrawGrid2, scroll);
      return;
    }
  }
  SelectRow(1, DrawGrid1, scroll);
}
