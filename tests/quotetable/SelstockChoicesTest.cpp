// What the instrument picker gives its caller besides the instrument: the
// coordinate choice of the overlay layout and the data item and type of the
// spread layout, read from their radio buttons.
#include <gtest/gtest.h>

#include <memory>

#include "quotetable/Selstock/Selstock.h"
#include "tests/quotetable/ReportFixture.h"

namespace selstockchoices {
namespace {

class SelStockChoicesTest : public reporttest::ReportFixture {};

TEST_F(SelStockChoicesTest, RadioButtonsGiveTheOverlayAndSpreadChoices) {
  auto overlay = std::make_unique<TSelStockDlg>(nullptr, TSelStockDlg::kCoordinateLayout, -1);
  EXPECT_TRUE(overlay->RelativeCoordinates()) << "相对坐标 at first";
  overlay->RadioButton1->Checked = true;  // 绝对坐标
  EXPECT_FALSE(overlay->RelativeCoordinates());

  auto spread = std::make_unique<TSelStockDlg>(nullptr, TSelStockDlg::kSpreadLayout, -1);
  EXPECT_EQ(spread->PriceField(), 3) << "收盘价 at first";
  EXPECT_EQ(spread->SpreadKind(), 1) << "差价 at first";
  struct Field {
    TRadioButton *button;
    int32_t field;
  };
  const Field fields[] = {
      {spread->RadioButton8, 0}, {spread->RadioButton9, 1}, {spread->RadioButton10, 2}, {spread->RadioButton7, 3}};
  for (const Field &f : fields) {
    f.button->Checked = true;
    EXPECT_EQ(spread->PriceField(), f.field);
  }
  spread->RadioButton4->Checked = true;  // 比价（D1 / D2）
  EXPECT_EQ(spread->SpreadKind(), 0);
  spread->XPRadioButton1->Checked = true;  // 差价及比价
  EXPECT_EQ(spread->SpreadKind(), 2);
  spread->RadioButton3->Checked = true;  // 差价（D1 - D2）
  EXPECT_EQ(spread->SpreadKind(), 1);
}

}  // namespace
}  // namespace selstockchoices
