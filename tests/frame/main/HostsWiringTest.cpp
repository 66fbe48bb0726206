// The main window installs the hosts through which the parts below it reach
// it (the charts' formula dialogs, the block dialog's editor, the ranking
// replies' panes, the quote tables' host and the trading panel's dialogs)
// and takes each back when it closes.
#include <string>
#include <vector>

#include "chart/Techfm/ChartDialogs.h"
#include "net/info/InfoReplies.h"
#include "quotetable/Reptform/Reptform.h"
#include "tests/frame/main/MainformFixture.h"
#include "trading/panel/TradePanel/TradePanel.h"
#include "views/Editblock/EdtBlkHooks.h"

namespace mainformtest {
namespace {

using HostsWiringTest = MainformTest;

// The hosts that are missing, by name.
std::vector<std::string> MissingHosts(TMFrame *frame) {
  std::vector<std::string> missing;
  if (GetChartDialogHost() == nullptr) missing.push_back("chart dialogs");
  if (GetEdtBlkHost() == nullptr) missing.push_back("block editor");
  if (GetInfoReplyPanes() == nullptr) missing.push_back("ranking panes");
  if (TReport::MainHost == nullptr) missing.push_back("quote tables");
  TradePanel *panel = frame != nullptr ? frame->TradingPanel() : nullptr;
  if (panel == nullptr || panel->PageDialogs() == nullptr) missing.push_back("trading page dialogs");
  return missing;
}

TEST_F(HostsWiringTest, TheMainWindowInstallsEveryHostAndTakesThemBack) {
  MakeFrame(1);
  frame->FormCreate(frame.get());
  EXPECT_EQ(MissingHosts(frame.get()), std::vector<std::string>{});
  // The block dialog's deletions reach this window.
  ASSERT_NE(GetEdtBlkHost(), nullptr);
  EXPECT_EQ(GetEdtBlkHost()->MainWindow(), static_cast<HWND>(frame->Handle));
  frame.reset();
  EXPECT_EQ(MissingHosts(nullptr),
            (std::vector<std::string>{"chart dialogs", "block editor", "ranking panes", "quote tables",
                                      "trading page dialogs"}));
}

}  // namespace
}  // namespace mainformtest
