// "修改密码" on the main window: refused before a login; after it the
// dialog runs with the router paused, a cancel does nothing, and without
// the account library the new password goes to the information client as
// its change request.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "net/info/NormalClnt.h"
#include "net/info/RequestRing.h"
#include "net/ui/ChangeDiag.h"
#include "tests/frame/main/MainformFixture.h"

namespace mainformtest {
namespace {

class PasswordMenuTest : public MainformTest {
 protected:
  void SetUp() override {
    MainformTest::SetUp();
    ResetRequestQueue();
  }
  void TearDown() override {
    NormalClient = nullptr;
    client_.reset();
    ResetRequestQueue();
    MainformTest::TearDown();
  }

  void LogIn() {
    client_ = std::make_unique<TNormalClnt>(nullptr);
    NormalClient = client_.get();
  }

  // The dialog answers `result` after the fields are filled; records what
  // it was given and whether the router was paused meanwhile.
  void AnswerDialog(int result) {
    host.password = [this, result](TChangeDiag &d) {
      shownName_ = d.LoginName();
      pausedDuringDialog_ = KeyRouterPaused && ModalDialogOpen;
      d.Edit2->Text = "old123";
      d.Edit3->Text = "new4567";
      d.Edit4->Text = "new4567";
      ++dialogs_;
      return result;
    };
  }

  int PasswordRequests() const {
    int n = 0;
    for (const RequestSlot &s : RequestQueue.slots) n += s.kind == kRequestPassword ? 1 : 0;
    return n;
  }

  std::unique_ptr<TNormalClnt> client_;
  std::string shownName_;
  bool pausedDuringDialog_ = false;
  int dialogs_ = 0;
};

TEST_F(PasswordMenuTest, RefusedBeforeALogin) {
  MakeFrame();
  AnswerDialog(mrOk);
  frame->N73Click();
  EXPECT_EQ(dialogs_, 0);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "登录成功后才能修改密码。  ");
  EXPECT_EQ(boxes[0].title, "提示");
  EXPECT_EQ(boxes[0].type, MB_TOPMOST | MB_ICONINFORMATION);
}

// Without the account library: cancel sends nothing; OK sends the change
// request once. Either way the router runs again afterwards.
TEST_F(PasswordMenuTest, WithoutTheLibraryTheClientSendsTheChange) {
  MakeFrame();
  LogIn();
  struct Case {
    int result;
    int requests;
  };
  const Case cases[] = {{mrCancel, 0}, {mrOk, 1}};
  for (const Case &c : cases) {
    ResetRequestQueue();
    AnswerDialog(c.result);
    frame->N73Click();
    EXPECT_TRUE(pausedDuringDialog_) << c.result;
    EXPECT_FALSE(KeyRouterPaused) << c.result;
    EXPECT_FALSE(ModalDialogOpen) << c.result;
    EXPECT_TRUE(boxes.empty()) << c.result;
    EXPECT_EQ(PasswordRequests(), c.requests) << c.result;
  }
  EXPECT_EQ(dialogs_, 2);
}

}  // namespace
}  // namespace mainformtest
