// Process-wide values the main window's start-up sets.
#pragma once

#include <cstdint>
#include <string>

#include "platform/kernel/WinTypes.h"

// The quote tables' selected-row drawing and bid/ask enlargement
// (SelectedRowParam, BSZoom2) are the quote table's process-wide values.
#include "quotetable/Reptform/Reptform.h"

// Makes the view factory build quote tables for kind 8193 (and, by its
// rules, for the kinds it does not know on a view switch).
void RegisterQuoteTableView();

// The option board (MainformOptionBoard): the view factory's kind 8198;
// its column set written and freed at exit; its view properties read again.
class TMultiViewChild;
void RegisterOptionBoard();
void SaveOptionBoardColumns();
void ReloadOptionBoardProperty(TMultiViewChild *pane);
// The test snapshot's line of a pane that is an option board.
void AppendOptionBoardLines(std::string &out, TMultiViewChild *pane);

// Opens a web address (http or https) in the desktop's browser through the
// platform's safe opener, shown minimised without activation: > 32 when the
// browser was started.
intptr_t ShellOpenWebAddress(HWND owner, const char *address);
