// A pane's view history: the attributes of the views the pane showed
// before, oldest first, shared by every view the pane shows in turn. It
// keeps one entry per view kind (a trend chart one per tick and minute
// mode) and at most 20 entries; a quote table or option board at position
// 0 stays when the pane switches views.
#pragma once

#include <cstdint>

#include "core/containers/EArray.h"
#include "views/records/ViewAttr15.h"

using ViewHistory = EArray<VIEW_ATTR_15>;

namespace viewhistory {

inline constexpr int kMaxEntries = 20;
// Entries dropped, oldest first, when a full history takes one more.
inline constexpr int kDroppedWhenFull = 5;
// ModeFlags bit of a trend chart in tick mode.
inline constexpr int32_t kTickMode = 0x08;

int Count(const ViewHistory &history);
// A copy of the newest entry; false when the history is empty.
bool Newest(const ViewHistory &history, VIEW_ATTR_15 *entry);
// A copy of entry i; false outside the history.
bool EntryAt(const ViewHistory &history, int i, VIEW_ATTR_15 *entry);
// Removes n entries from i on (later ones move down; past the end removes
// what is there).
void RemoveAt(ViewHistory &history, int i, int n);
// Drops the newest n entries (all when n >= count).
void DropNewest(ViewHistory &history, int n);
void Append(ViewHistory &history, const VIEW_ATTR_15 &entry);

// The index of the newest entry of a kind; -1 when none.
int FindNewestOfKind(const ViewHistory &history, uint16_t kind);

// The pane leaves a view with these attributes: its older entry of the same
// kind goes (never a quote table or option board at position 0; for a trend
// chart only one in the same mode), a full history loses its oldest five,
// and the attributes become the newest entry.
void RecordLeftView(ViewHistory &history, const VIEW_ATTR_15 &left);

}  // namespace viewhistory
