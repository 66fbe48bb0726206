// The funds-transfer password prompt: its controls, 确定 without a password
// (the box, the prompt stays open), with one (OK), and the edit wiped.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "orders/forms/Iofundsvalidatedlg/Iofundsvalidatedlg.h"
#include "platform/user/MessageBox.h"

namespace {

// Records each box as "title: text" with its type and answers IDOK, so no box blocks; TearDown
// puts back the sink that was set before.
class FundPasswordPromptTest : public ::testing::Test {
 protected:
  void SetUp() override {
    previous_ = SetMessageBoxSink([this](HWND, const char *text, const char *title, UINT type) {
      boxes.push_back(std::string(title) + ": " + text);
      types.push_back(type);
      return IDOK;
    });
  }
  void TearDown() override { SetMessageBoxSink(previous_); }

  std::vector<std::string> boxes;
  std::vector<UINT> types;

 private:
  MessageBoxSink previous_;
};

TEST_F(FundPasswordPromptTest, ShowsItsCaptionLabelAndMaskedEdit) {
  TIOfundsValidateDiag prompt(nullptr);
  EXPECT_EQ(static_cast<std::string>(prompt.Caption), "出入金密码验证");
  EXPECT_EQ(static_cast<std::string>(prompt.Label1->Caption), "出入金密码:");
  EXPECT_EQ(prompt.XPEdit1->PasswordChar, '*');
  // At most 40 characters can be typed, each shown as '*'.
  EXPECT_EQ(prompt.XPEdit1->MaxLength, 40);
  EXPECT_EQ(static_cast<std::string>(prompt.XPButton1->Caption), "确定");
}

TEST_F(FundPasswordPromptTest, EmptyPasswordSaysSoAndStaysOpen) {
  TIOfundsValidateDiag prompt(nullptr);
  // With an empty edit the handler shows an error box and leaves ModalResult at mrNone, so a shown
  // prompt stays open for another try.
  prompt.XPButton1Click(nullptr);
  EXPECT_EQ(boxes, std::vector<std::string>{"错误: 请输入出入金密码。  "});
  EXPECT_EQ(types.at(0) & MB_ICONMASK, static_cast<UINT>(MB_ICONERROR));
  EXPECT_EQ(prompt.ModalResult, mrNone);
}

TEST_F(FundPasswordPromptTest, PasswordClosesWithOkAndIsWipedOnRequest) {
  TIOfundsValidateDiag prompt(nullptr);
  prompt.XPEdit1->Text = "io456";
  prompt.XPButton1Click(nullptr);
  EXPECT_TRUE(boxes.empty());
  // mrOk is what would end a modal loop; the password stays readable afterwards until
  // ClearPassword.
  EXPECT_EQ(prompt.ModalResult, mrOk);
  EXPECT_EQ(prompt.Password(), "io456");
  // ClearPassword empties what Password() returns.
  prompt.ClearPassword();
  EXPECT_EQ(prompt.Password(), "");
}

}  // namespace
