/*
 * Thin wrappers over the pane's entry array, plus the rule for recording a view the pane leaves.
 * RecordLeftView finds the entry the new one replaces and removes it, trims a full history from
 * the front, then appends.
 */
#include "views/page/ViewHistory.h"

#include "views/records/ViewKinds.h"

namespace viewhistory {

namespace {

bool KeepsFirstEntry(uint16_t kind) { return kind == kViewQuoteTable || kind == kViewOptionBoard; }

bool InTickMode(const VIEW_ATTR_15 &attr) { return (attr.ModeFlags & kTickMode) != 0; }

// The newest entry the left view replaces; -1 when none.
int EntryReplacedBy(const ViewHistory &history, const VIEW_ATTR_15 &left) {
  // A quote table or option board never replaces entry 0, so the search stops at 1. For example,
  // with history [quote table, trend], leaving a quote table matches nothing and appends a second
  // quote table.
  const int last = KeepsFirstEntry(left.Kind) ? 1 : 0;
  for (int i = history.GetCount() - 1; i >= last; --i) {
    const VIEW_ATTR_15 &entry = history.GetData()[i];
    if (entry.Kind != left.Kind) continue;
    // Tick-mode and minute-mode trend charts count as different kinds here, so each mode keeps its
    // own entry.
    if (left.Kind == kViewTrend && InTickMode(entry) != InTickMode(left)) continue;
    return i;
  }
  return -1;
}

}  // namespace

int Count(const ViewHistory &history) { return history.GetCount(); }

bool Newest(const ViewHistory &history, VIEW_ATTR_15 *entry) {
  // On an empty history the index is -1, which EntryAt rejects.
  return EntryAt(history, history.GetCount() - 1, entry);
}

bool EntryAt(const ViewHistory &history, int i, VIEW_ATTR_15 *entry) {
  if (i < 0 || i >= history.GetCount()) return false;
  *entry = history.GetAt(i);
  return true;
}

void RemoveAt(ViewHistory &history, int i, int n) { history.RemoveAt(i, n); }

void DropNewest(ViewHistory &history, int n) { history.RemoveLast(n); }

void Append(ViewHistory &history, const VIEW_ATTR_15 &entry) { history.Add(entry); }

int FindNewestOfKind(const ViewHistory &history, uint16_t kind) {
  for (int i = history.GetCount() - 1; i >= 0; --i)
    if (history.GetData()[i].Kind == kind) return i;
  return -1;
}

void RecordLeftView(ViewHistory &history, const VIEW_ATTR_15 &left) {
  const int replaced = EntryReplacedBy(history, left);
  if (replaced >= 0) history.RemoveAt(replaced, 1);
  // This is checked after the removal, so a replaced entry frees its slot first. With 20 entries
  // and a match the count is 19 and nothing is dropped; without a match entries 0 to 4 go, leaving
  // 15 before the append.
  if (history.GetCount() >= kMaxEntries) history.RemoveAt(0, kDroppedWhenFull);
  history.Add(left);
}

}  // namespace viewhistory
