// The option boards' column set: one table shared by every board of the
// process, laid out like the quote tables' column-set table so that one
// editor serves both. Only slot 0 is used. The first board loads it from
// Setting.ini section OpCTableDef; the main window writes it back at exit.
#pragma once

#include <cstdint>

inline constexpr int kTStlColumnSlots = 15;
inline constexpr int kTStlColumnSlotSize = 128;

struct TStlColumnSetTable {
  int32_t Count[kTStlColumnSlots];
  int32_t Id[kTStlColumnSlots][kTStlColumnSlotSize];
  int32_t ColWidth[kTStlColumnSlots][kTStlColumnSlotSize];
  // Sort column (bits 0-7), descending (8-15), sort side (16-23) and the
  // first scrolled column (24-31).
  int32_t ver[kTStlColumnSlots];
  int32_t FixedCol[kTStlColumnSlots];
};

// The process-wide table; null until the first board loads it.
extern TStlColumnSetTable *TStlColumnSets;

// Creates and fills the table once from Setting.ini; true when it exists.
bool LoadTStlColumnSets();
// Writes slot 0 to Setting.ini; nothing when no board ever made the table.
void SaveTStlColumnSets();
// Frees the table (at exit, after the save).
void FreeTStlColumnSets();

// The ver word of a sort state and a first scrolled column.
int32_t PackTStlVer(int32_t sortCol, bool descending, int32_t sortSide, int32_t leftCol);
