// Compiling the text of an edit window, as the formula editor does, and
// taking the usage text from one.
#include <gtest/gtest.h>

#include <cstring>

#include "formula/compiler/ZkIndex.h"
#include "platform/user/Window.h"

namespace {

class CompileFromWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    WNDCLASSA wc{};
    wc.lpfnWndProc = DefWindowProcA;
    wc.lpszClassName = "CompileFromWindowEdit";
    RegisterClassA(&wc);
    edit_ = CreateWindowExA(0, "CompileFromWindowEdit", "", 0, 0, 0, 10, 10, nullptr, nullptr, nullptr,
                            nullptr);
    ASSERT_NE(edit_, nullptr);
  }
  void TearDown() override { DestroyWindow(edit_); }
  HWND edit_ = nullptr;
};

TEST_F(CompileFromWindowTest, CompilesTheWindowsTextAndRefusesAnEmptyOne) {
  CZkIndex index;
  ASSERT_TRUE(SetWindowTextA(edit_, "DIF:EMA(C,12)-EMA(C,26);DEA:EMA(DIF,9);"));
  EXPECT_TRUE(index.CompileFromWindow(edit_, true));
  ASSERT_NE(index.GetVariable(0), nullptr);
  ASSERT_NE(index.GetVariable(1), nullptr);
  EXPECT_STREQ(index.GetVariable(1)->name, "DEA");

  ASSERT_TRUE(SetWindowTextA(edit_, ""));
  EXPECT_FALSE(index.CompileFromWindow(edit_, true));
  char text[64] = {};
  int32_t position = -1, length = -1;
  index.GetError(text, &position, &length);
  EXPECT_STREQ(text, "指标公式不能为空。");
  EXPECT_EQ(index.GetVariable(0), nullptr);  // the old compiled form is gone
}

TEST_F(CompileFromWindowTest, UsageTextIsTakenOnlyWhenThereIsOne) {
  CZkIndex index;
  ASSERT_TRUE(SetWindowTextA(edit_, "用法：金叉买入"));
  index.SetUsageTextFromWindow(edit_);
  ASSERT_NE(index.usage, nullptr);
  EXPECT_STREQ(index.usage, "用法：金叉买入");
  ASSERT_TRUE(SetWindowTextA(edit_, ""));
  index.SetUsageTextFromWindow(edit_);
  EXPECT_STREQ(index.usage, "用法：金叉买入");
}

}  // namespace
