/*
 * Checks how a new pane record is filled. MainPaneOverlays picks the overlay names out of a
 * MainGraph string, and NewPaneData combines fixed quote-table and K-line defaults with the values
 * that WriteDefUi puts in the UI settings.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "tests/views/records/RecordsTree.h"
#include "views/base/NewPaneData.h"

namespace recordstest {
namespace {

class NewPaneDataTest : public RecordsTest {};

TEST_F(NewPaneDataTest, OverlaysAreTheKnownOverlayIndicatorsAfterTheFirstItem) {
  // OV2 to OV9 and LONGOVERLAYNAME are registered so they count as overlays. OVL is not registered
  // here, yet the cases expect it, so it has to come from the records tree.
  AddIndicators({{"OV2", 1}, {"OV3", 1}, {"OV4", 1}, {"OV5", 1}, {"OV6", 1}, {"OV7", 1}, {"OV8", 1}, {"OV9", 1},
                 {"LONGOVERLAYNAME", 1}});
  struct Case {
    const char *mainGraph;
    std::vector<std::string> overlays;
  };
  // The last case lists nine overlays and yields eight, so OV9 is dropped. In the third case the
  // spaces around OVL are trimmed, and the empty item, VOL and NONE are all left out.
  const std::vector<Case> cases = {
      {"K,MA", {}},                        // MA is a main-pane indicator
      {"OVL", {}},                         // the first item is the main graph itself
      {"K, OVL ,,VOL,NONE,OV2", {"OVL", "OV2"}},
      {"K,LONGOVERLAYNAME_AND_MORE", {"LONGOVERLAYNAME"}},  // cut to 15 bytes
      {"K,OVL,OV2,OV3,OV4,OV5,OV6,OV7,OV8,OV9", {"OVL", "OV2", "OV3", "OV4", "OV5", "OV6", "OV7", "OV8"}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.mainGraph);
    EXPECT_EQ(MainPaneOverlays(c.mainGraph), c.overlays);
  }
}

TEST_F(NewPaneDataTest, ANewRecordTakesTheQuoteTableAndKLineDefaultsAndTheUiSettings) {
  WriteDefUi("MainGraph=K,OVL\r\nSubGraph=VOL,MACD\r\nInfoVisible=0\r\n");
  std::unique_ptr<MVCDATA_16> data(NewPaneData());
  EXPECT_EQ(data->ColumnCount, 16);
  EXPECT_EQ(data->Columns[2], 6);
  EXPECT_EQ(data->SortColumn, 0);
  EXPECT_EQ(data->CurrentBlock, 0);
  EXPECT_EQ(data->BlockCount, 2);  // the two named blocks of the default SysBlocks
  EXPECT_EQ(data->TrendPaneCount, 2);
  // There are three panes: K, the first MainGraph item, followed by VOL and MACD from SubGraph, in
  // that order.
  EXPECT_EQ(data->PaneCount, 3);
  EXPECT_STREQ(data->PaneIndicators[0], "K");
  EXPECT_STREQ(data->PaneIndicators[1], "VOL");
  EXPECT_STREQ(data->PaneIndicators[2], "MACD");
  EXPECT_EQ(data->Property, kUiProperty);
  EXPECT_EQ(data->Linked, 0);
  EXPECT_EQ(data->InfoVisible, 0);
  EXPECT_STREQ(data->OverlayIndicators[0], "OVL");
  EXPECT_STREQ(data->OverlayIndicators[1], "");

  // With an empty settings file, every field comes from the defaults.
  WriteDefUi("");
  std::unique_ptr<MVCDATA_16> defaults(NewPaneData());
  EXPECT_EQ(defaults->InfoVisible, 1);
  EXPECT_STREQ(defaults->OverlayIndicators[0], "");  // "K,MA": MA is no overlay
}

}  // namespace
}  // namespace recordstest
