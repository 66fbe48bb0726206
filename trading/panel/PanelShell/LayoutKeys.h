// The trading panel's layout keys, written when the panel is hidden and at
// exit: the docked height or the floating rectangle, the collapse flag, the
// two list shares and the orders list's tag.
#pragma once

#include <string>
#include <vector>

namespace panel_shell {

struct PanelLayoutState {
  bool visible = false;
  bool docked = true;  // aligned to the bottom of the main window
  int left = 0, top = 0, width = 0, height = 0;
  int splitterMin = 218;  // Splitter2's minimum size
  bool collapsed = false; // XPButton48's Tag
  int heightPpm = 500000, widthPpm = 500000;
  int orderTag = 10;      // XPListView1's Tag
};

struct KeyWrite {
  enum File { kInvestorFile, kUserFile } file;
  std::string section;
  std::string key;
  std::string value;
  bool operator==(const KeyWrite &) const = default;
};

// The writes for an investor: none unless the id names a folder and the
// panel is visible.
std::vector<KeyWrite> LayoutKeyWrites(const std::string &investorID, const PanelLayoutState &panel);

// Writes them into the investor's Consign.ini and the user trading file
// (profile functions, each file replaced whole).
void SaveLayoutKeys(const std::string &investorID, const PanelLayoutState &panel);

}  // namespace panel_shell
