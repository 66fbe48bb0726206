// The state record of a pane that has none yet: the quote-table defaults'
// tabs and columns, the K-line defaults' panes, two trend panes, and the
// main pane's overlay indicators of the display settings.
#pragma once

#include <string>
#include <vector>

#include "views/records/MvcData16.h"

// A new record filled as said above; the caller owns it.
MVCDATA_16 *NewPaneData();

// The overlay indicators of a MainGraph value: the items after the first,
// split at commas, each cut to 15 bytes and trimmed, kept when non-empty
// and the formula store has an overlay indicator of that name; at most 8.
std::vector<std::string> MainPaneOverlays(const std::string &mainGraph);
