// The page index "%szkpage.idx" in the user folder: the order of the page
// table between sessions. It holds the int32 format number 1, then one
// 260-byte NUL-terminated path per entry.
#pragma once

#include "views/pageindex/PageTable.h"

// Rebuilds the table: the pages the index lists, in its order (a path
// listed twice gives two entries), then the sound shipped pages it lacks
// (the start page first, then the system pages by number) and the sound user
// pages it lacks, by number; writes the index when any of those was added.
// A listed path that is not one of the program's page files, or names no
// sound page, is left out (PageFileStore.h says what happens to the file).
void LoadPageIndex(PageTable &table = ThePageTable());

// Replaces the index with the table's paths; false when it could not be
// written (the old index then stays).
bool SavePageIndex(const PageTable &table = ThePageTable());
