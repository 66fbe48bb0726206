// The password change dialog: its fields, the checks of "确定" in their
// order (each failure's text, the fields it clears, where the focus goes,
// the dialog kept open), and the modal results of both buttons.
#include "net/ui/ChangeDiag.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/user/MessageBox.h"
#include "tests/controls/ControlsTestSupport.h"
#include "tests/support/DialogTestSupport.h"

namespace {

using controls_test::Key;
using controls_test::Press;
using controls_test::Pump;
using controls_test::Release;

constexpr const char *kName = "trader01";
constexpr const char *kCurrent = "old123";

constexpr const char *kWrongCurrent = "输入的“当前密码”不正确，请重新输入。  ";
constexpr const char *kDiffer = "两次输入的“新密码”不相同，请重新输入。  ";
constexpr const char *kTooShort = "输入的“新密码”太短，请重新输入。  ";
constexpr const char *kTooLong = "输入的“新密码”太长，请重新输入。  ";

// A posted marker whose action runs inside the loop that takes it (the
// dialog's modal loop).
constexpr UINT kRunAction = WM_APP + 91;

// Message boxes are recorded and answered IDOK.
class ChangeDiagTest : public ::testing::Test, protected dialogtest::MessageBoxRecorder {
 protected:
  void SetUp() override {
    ResetSimulatedInput();
    Pump();
    dialog_ = std::make_unique<TChangeDiag>(nullptr);
    dialog_->SetLogin(kName, kCurrent);
  }
  void TearDown() override {
    Pump();
    ::SetFocus(nullptr);
    dialog_.reset();
    later_.Stop();
    ResetSimulatedInput();
    Pump();
  }

  void Later(std::function<void()> action) { later_.Post(dialog_->Handle, std::move(action)); }

  void Fill(const char *current, const char *fresh, const char *confirm) {
    dialog_->Edit2->Text = current;
    dialog_->Edit3->Text = fresh;
    dialog_->Edit4->Text = confirm;
  }

  // A click on "确定" with the mouse.
  void ClickOk() {
    HWND h = dialog_->Button1->Handle;
    Press(h, 10, 10);
    Release(h, 10, 10);
  }

  dialogtest::LaterActions later_{kRunAction};
  std::unique_ptr<TChangeDiag> dialog_;
};

TEST_F(ChangeDiagTest, FieldsAndShowing) {
  TChangeDiag &d = *dialog_;
  EXPECT_EQ(d.Caption(), "更改登录密码");
  EXPECT_EQ(d.Label1->Caption(), "用户名:");
  EXPECT_EQ(d.Label2->Caption(), "当前密码:");
  EXPECT_EQ(d.Label3->Caption(), "新密码（不少于6位）:");
  EXPECT_EQ(d.Label4->Caption(), "新密码确认:");
  EXPECT_EQ(d.Button1->Caption(), "确定");
  EXPECT_EQ(d.Button2->Caption(), "取消");
  EXPECT_EQ(d.Button1->ModalResult, 1);
  EXPECT_EQ(d.Button2->ModalResult, 2);
  EXPECT_TRUE(d.Edit1->ReadOnly);
  EXPECT_EQ(d.Edit1->PasswordChar, '\0');
  for (TXPEdit *e : {d.Edit2, d.Edit3, d.Edit4}) EXPECT_EQ(e->PasswordChar, '*');
  EXPECT_EQ(d.Edit3->MaxLength, 11);
  EXPECT_EQ(d.Edit4->MaxLength, 11);

  EXPECT_EQ(d.Edit1->Text(), "");
  d.Show();
  Pump();
  EXPECT_EQ(d.Edit1->Text(), kName);
  EXPECT_TRUE(d.Edit2->Focused());
}

TEST_F(ChangeDiagTest, LoginFieldsAreCutToFifteenBytes) {
  dialog_->SetLogin("abcdefghijklmnopqrstuvwxyz", "0123456789abcdefghij");
  EXPECT_STREQ(dialog_->LoginName(), "abcdefghijklmno");
  dialog_->Show();
  Pump();
  Fill("0123456789abcde", "newpw1", "newpw1");
  ClickOk();
  EXPECT_TRUE(boxes.empty());
  EXPECT_EQ(dialog_->ModalResult, mrOk);
}

TEST_F(ChangeDiagTest, EachCheckInItsOrder) {
  enum class Focus { Edit2, Edit3, None };
  struct Case {
    const char *what;
    bool library;
    const char *current;
    const char *fresh;
    const char *confirm;
    const char *box;  // nullptr: accepted
    const char *currentAfter;
    const char *freshAfter;
    const char *confirmAfter;
    Focus focus;
  };
  const Case cases[] = {
      // A wrong current password clears only its own field.
      {"wrong current", false, "nope", "abcdef", "abcdef", kWrongCurrent, "", "abcdef", "abcdef", Focus::Edit2},
      // It is checked first: differing new passwords are not reported then.
      {"wrong current first", false, "nope", "abcdef", "xyz", kWrongCurrent, "", "abcdef", "xyz", Focus::Edit2},
      {"different new passwords", false, kCurrent, "abcdef", "abcdeg", kDiffer, kCurrent, "", "", Focus::Edit3},
      {"five characters", false, kCurrent, "abcde", "abcde", kTooShort, kCurrent, "", "", Focus::Edit3},
      {"empty", false, kCurrent, "", "", kTooShort, kCurrent, "", "", Focus::Edit3},
      {"six characters", false, kCurrent, "abcdef", "abcdef", nullptr, kCurrent, "abcdef", "abcdef", Focus::None},
      {"eleven characters", false, kCurrent, "abcdefghijk", "abcdefghijk", nullptr, kCurrent, "abcdefghijk",
       "abcdefghijk", Focus::None},
      {"twelve characters", false, kCurrent, "abcdefghijkl", "abcdefghijkl", kTooLong, kCurrent, "", "",
       Focus::Edit3},
      // With the account library the library checks the current password.
      {"library: any current", true, "whatever", "abcdef", "abcdef", nullptr, "whatever", "abcdef", "abcdef",
       Focus::None},
      {"library: still too short", true, "whatever", "abc", "abc", kTooShort, "whatever", "", "", Focus::Edit3},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    dialog_ = std::make_unique<TChangeDiag>(nullptr);
    dialog_->SetLogin(kName, kCurrent);
    dialog_->AccountLibraryLoaded = c.library;
    dialog_->Show();
    Pump();
    dialog_->Button2->SetFocus();  // the focus starts away from the fields
    Fill(c.current, c.fresh, c.confirm);
    boxes.clear();
    ClickOk();
    if (c.box == nullptr) {
      EXPECT_TRUE(boxes.empty());
      EXPECT_EQ(dialog_->ModalResult, mrOk);
    } else {
      ASSERT_EQ(boxes.size(), 1u);
      EXPECT_EQ(boxes[0].text, c.box);
      EXPECT_EQ(boxes[0].caption, "提示");
      EXPECT_EQ(boxes[0].type & MB_ICONMASK, MB_ICONWARNING);
      EXPECT_NE(boxes[0].type & MB_TOPMOST, 0u);
      EXPECT_EQ(dialog_->ModalResult, mrNone);
    }
    EXPECT_EQ(dialog_->Edit2->Text(), c.currentAfter);
    EXPECT_EQ(dialog_->Edit3->Text(), c.freshAfter);
    EXPECT_EQ(dialog_->Edit4->Text(), c.confirmAfter);
    if (c.focus == Focus::Edit2) {
      EXPECT_TRUE(dialog_->Edit2->Focused());
    } else if (c.focus == Focus::Edit3) {
      EXPECT_TRUE(dialog_->Edit3->Focused());
    }
  }
}

TEST_F(ChangeDiagTest, ModalRunKeepsTheDialogOpenUntilTheInputIsRight) {
  Later([this] {
    EXPECT_TRUE(dialog_->Modal());
    Fill(kCurrent, "abcdef", "abcdeX");
    ClickOk();
    Later([this] {
      // Refused: still up and modal, the new password fields cleared.
      EXPECT_TRUE(dialog_->Showing());
      EXPECT_TRUE(dialog_->Modal());
      EXPECT_TRUE(dialog_->Edit3->Focused());
      Fill(kCurrent, "abcdef", "abcdef");
      Key(VK_RETURN);  // Enter presses the default button
    });
  });
  EXPECT_EQ(dialog_->ShowModal(), 1);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, kDiffer);
  // The command reads the current and the new password after the close.
  EXPECT_EQ(dialog_->Edit2->Text(), kCurrent);
  EXPECT_EQ(dialog_->Edit3->Text(), "abcdef");
}

TEST_F(ChangeDiagTest, CancelAndEscapeGiveResultTwoWithoutChecks) {
  for (bool byKey : {false, true}) {
    SCOPED_TRACE(byKey ? "Escape" : "取消");
    dialog_ = std::make_unique<TChangeDiag>(nullptr);
    dialog_->SetLogin(kName, kCurrent);
    later_.Clear();
    Later([this, byKey] {
      Fill("wrong", "a", "b");
      if (byKey) {
        Key(VK_ESCAPE);
      } else {
        Press(dialog_->Button2->Handle, 10, 10);
        Release(dialog_->Button2->Handle, 10, 10);
      }
    });
    EXPECT_EQ(dialog_->ShowModal(), 2);
    EXPECT_TRUE(boxes.empty());
  }
}

}  // namespace
