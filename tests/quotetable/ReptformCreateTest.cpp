/*
 * Builds quote tables with MakeReport from a pane's block list and a default view attribute, and
 * checks which block ends up current. The pane's blocks become the tabs in order, and the
 * attribute's instrument picks the current tab. When all kReportMaxTabs tabs are taken, an
 * instrument of no tab puts its own block in the last tab.
 */
#include <gtest/gtest.h>

#include "tests/quotetable/ReportFixture.h"

namespace reporttest {
namespace {

using ReportCreate = ReportFixture;

TEST_F(ReportCreate, TakesTheTabsOfThePaneAndKeepsAnInstrumentOfTheCurrentBlock) {
  VIEW_ATTR_15 attr;
  DefaultViewAttr(8193, attr);
  attr.Instrument = H(1, 0);
  TReport *report = MakeReport(PaneData({shfe, shares}), &attr);
  EXPECT_EQ(report->Attr.BlockCount, 2);
  EXPECT_EQ(report->Attr.CurrentBlock, shfe);
  EXPECT_EQ(report->TabBlockIds[1], shares);
  EXPECT_EQ(report->SortDescending, 1);
  EXPECT_NE(report->Rows, nullptr);
}

TEST_F(ReportCreate, AnInstrumentOfAnotherTabMakesThatTabCurrent) {
  VIEW_ATTR_15 attr;
  DefaultViewAttr(8193, attr);
  attr.Instrument = H(0, 1);
  TReport *report = MakeReport(PaneData({shfe, shares}), &attr);
  EXPECT_EQ(report->Attr.CurrentBlock, shares);
  EXPECT_EQ(report->Attr.BlockCount, 2);
}

TEST_F(ReportCreate, WithAllTabsInUseAnInstrumentOfNoTabReplacesTheLastTab) {
  MVCDATA_16 *data = PaneData({});
  // Every slot holds shares, so the instrument's block finds no free tab and must replace the last
  // one.
  for (int i = 0; i < kReportMaxTabs; ++i) data->Blocks[data->BlockCount++] = static_cast<int16_t>(shares);
  data->CurrentBlock = shares;
  VIEW_ATTR_15 attr;
  DefaultViewAttr(8193, attr);
  attr.Instrument = H(1, 0);
  TReport *report = MakeReport(data, &attr);
  EXPECT_EQ(report->Attr.BlockCount, kReportMaxTabs);
  EXPECT_EQ(report->TabBlockIds[kReportMaxTabs - 1], GetBlockId(H(1, 0)));
  EXPECT_EQ(report->Attr.CurrentBlock, GetBlockId(H(1, 0)));
}

}  // namespace
}  // namespace reporttest
