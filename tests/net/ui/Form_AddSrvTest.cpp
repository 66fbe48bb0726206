// The add/modify form of the server editor: its presets and limits, and OK
// refusing an empty name or address with the form kept open.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "net/ui/Form_AddSrv.h"
#include "tests/net/ui/ServerDialogsTestSupport.h"

namespace {

using serverdlg_test::ServerDialogTest;

// A form built with no owner starts as an add form: port text 13792, at most 5 characters of port,
// 31 of name and 253 of address, and the first network checked.
class Form_AddSrvTest : public ServerDialogTest {};

TEST_F(Form_AddSrvTest, PresetsAndLimits) {
  std::unique_ptr<TForm_AddSrv> form(new TForm_AddSrv(nullptr));
  EXPECT_EQ(std::string(form->Caption), "新增服务器");
  EXPECT_EQ(std::string(form->Edit1->Text), "13792");
  EXPECT_EQ(form->Edit1->MaxLength, 5);
  EXPECT_EQ(form->Edit_Co->MaxLength, 31);
  EXPECT_EQ(form->Edit_IP->MaxLength, 253);
  EXPECT_TRUE(form->RadioButton1->Checked);
  EXPECT_FALSE(form->RadioButton2->Checked);
  EXPECT_EQ(std::string(form->RadioButton1->Caption), "电信");
  EXPECT_EQ(std::string(form->RadioButton2->Caption), "网通");
  // The two networks exclude each other.
  form->RadioButton2->Checked = true;
  // Checking the second button cleared the first, so the two act as one radio group.
  EXPECT_FALSE(form->RadioButton1->Checked);
}

TEST_F(Form_AddSrvTest, OkNeedsANameAndAnAddress) {
  struct Case {
    const char *name;
    const char *address;
    const char *error;  // nullptr: accepted
  };
  // The name is checked first: with both fields empty only the name error appears, one box and not
  // two.
  const Case cases[] = {
      {"", "10.0.0.1", "服务器名称不能为空。  "},
      {"", "", "服务器名称不能为空。  "},
      {"电信一", "", "服务器地址不能为空。  "},
      {"电信一", "10.0.0.1", nullptr},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(std::string(c.name) + " / " + c.address);
    // The fixture records every message box in boxes; clearing it per case lets each case count
    // only its own.
    boxes.clear();
    std::unique_ptr<TForm_AddSrv> form(new TForm_AddSrv(nullptr));
    form->Edit_Co->Text = c.name;
    form->Edit_IP->Text = c.address;
    form->Button1->Click();
    if (c.error == nullptr) {
      EXPECT_TRUE(boxes.empty());
      EXPECT_EQ(form->ModalResult, mrOk);
      continue;
    }
    // ASSERT rather than EXPECT, so boxes[0] is never read from an empty list.
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, c.error);
    EXPECT_EQ(boxes[0].caption, "错误");
    EXPECT_EQ(boxes[0].type & MB_ICONMASK, MB_ICONERROR);
    EXPECT_NE(boxes[0].type & MB_TOPMOST, 0u);
    // mrNone keeps the modal form open for the user to correct the field.
    EXPECT_EQ(form->ModalResult, mrNone);
  }
}

TEST_F(Form_AddSrvTest, CancelClosesWithoutChecking) {
  std::unique_ptr<TForm_AddSrv> form(new TForm_AddSrv(nullptr));
  form->Button2->Click();
  EXPECT_EQ(form->ModalResult, mrCancel);
  EXPECT_TRUE(boxes.empty());
}

}  // namespace
