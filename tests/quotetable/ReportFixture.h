// A quote table on a test page over the column fixture's markets, with
// three blocks: "SHFE" (market block of market 1), "Shares" (kind block of
// the shares of market 0) and "Mixed" (a user-market block of the stock
// 600000 and the TF contract).
#pragma once

#include <memory>

#include "market/blocks/BlockGroup.h"
#include "quotetable/ColumnSets.h"
#include "quotetable/Reptform/Reptform.h"
#include "tests/quotetable/ColumnFixture.h"
#include "tests/views/support/TestPage.h"
#include "views/records/DefaultViewAttr.h"

namespace reporttest {

class ReportFixture : public columntest::ColumnFixture {
 protected:
  void SetUp() override {
    columntest::ColumnFixture::SetUp();
    ClearBlocks(true);
    shfe = AddMarketBlock("SHFE", 1);
    shares = AddKindBlock("Shares", 0, 1);
    const STKPTR mixedMembers[] = {H(0, 1), H(2, 0)};
    mixed = AddUserMarketBlock("Mixed", mixedMembers, 2);
    page = std::make_unique<viewtest::TestPage>(800, 400);
  }
  void TearDown() override {
    page.reset();
    FreeColumnSets();
    ClearBlocks(true);
    columntest::ColumnFixture::TearDown();
  }

  // A pane record with the given tabs, the first current.
  static MVCDATA_16 *PaneData(std::initializer_list<int32_t> tabs) {
    auto *data = new MVCDATA_16{};
    for (int32_t id : tabs) data->Blocks[data->BlockCount++] = static_cast<int16_t>(id);
    if (data->BlockCount > 0) data->CurrentBlock = data->Blocks[0];
    return data;
  }

  // A quote table in the test page (which frees it).
  TReport *MakeReport(MVCDATA_16 *data, const VIEW_ATTR_15 *attr = nullptr) {
    auto *report = new TReport(page.get(), nullptr, nullptr, data, attr);
    report->SetBounds(0, 0, 800, 400);
    return report;
  }

  int32_t shfe = -1, shares = -1, mixed = -1;
  std::unique_ptr<viewtest::TestPage> page;
};

}  // namespace reporttest
