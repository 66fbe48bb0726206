/*
 * Turns the panel's layout state into a list of profile writes and then carries them out.
 * LayoutKeyWrites alone decides which keys and values are written. SaveLayoutKeys only maps each
 * write to its file path and writes it in order.
 */
#include "trading/panel/PanelShell/LayoutKeys.h"

#include <algorithm>

#include "platform/kernel/Profile.h"
#include "trading/panel/PanelShell/FloatingPanel.h"
#include "trading/records/TradingFiles.h"

namespace panel_shell {

std::vector<KeyWrite> LayoutKeyWrites(const std::string &investorID, const PanelLayoutState &panel) {
  std::vector<KeyWrite> writes;
  // Nothing is written for an invalid investor id or a hidden panel, so the keys saved last stay
  // in the files.
  if (!IsValidInvestorID(investorID.c_str()) || !panel.visible) return writes;
  if (panel.docked) {
    // The docked height is raised to the splitter minimum (height 150 with minimum 218 writes
    // "218"). It goes into both the investor file and the user file.
    const std::string height = std::to_string(std::max(panel.height, panel.splitterMin));
    writes.push_back({KeyWrite::kInvestorFile, "UI", "WndHeight", height});
    writes.push_back({KeyWrite::kUserFile, "UI", "WndHeight", height});
  } else {
    // A floating panel writes only its rectangle, to the investor file, and leaves the WndHeight
    // keys as they were.
    writes.push_back({KeyWrite::kInvestorFile, "UI", "FloatPos",
                      FormatFloatPos({panel.left, panel.top, panel.width, panel.height})});
  }
  writes.push_back({KeyWrite::kInvestorFile, "UI", "HideTradePanel", panel.collapsed ? "1" : "0"});
  writes.push_back({KeyWrite::kInvestorFile, "UI", "PPercent", std::to_string(panel.heightPpm)});
  writes.push_back({KeyWrite::kInvestorFile, "UI", "PPercentWidth", std::to_string(panel.widthPpm)});
  writes.push_back({KeyWrite::kInvestorFile, "UI", "OrderTag", std::to_string(panel.orderTag)});
  return writes;
}

void SaveLayoutKeys(const std::string &investorID, const PanelLayoutState &panel) {
  const std::vector<KeyWrite> writes = LayoutKeyWrites(investorID, panel);
  // The file paths are built only when there is something to write.
  if (writes.empty()) return;
  const std::string investorFile = InvestorConsignPath(investorID), userFile = UserConsignPath();
  for (const KeyWrite &w : writes) {
    const std::string &file = w.file == KeyWrite::kInvestorFile ? investorFile : userFile;
    WritePrivateProfileStringA(w.section.c_str(), w.key.c_str(), w.value.c_str(), file.c_str());
  }
}

}  // namespace panel_shell
