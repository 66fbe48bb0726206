// 板块设置 of the main menu: the block dialog opens modally over the user
// blocks in edit mode, and the user-block menu is rebuilt when it closes,
// whatever the dialog did.
#include "platform/vcl/Forms.h"
#include "tests/frame/main/FrameTestSupport.h"
#include "tests/support/DialogTestSupport.h"
#include "views/Editblock/Edtblk.h"

namespace blocksettingswiring {
namespace {

constexpr UINT kRunAction = WM_APP + 96;

class BlockSettingsWiring : public frametest::FrameTest {
 protected:
  void TearDown() override {
    later.Stop();
    FrameTest::TearDown();
  }
  dialogtest::LaterActions later{kRunAction};
};

TEST_F(BlockSettingsWiring, EditsTheUserBlocksThenRebuildsTheirMenu) {
  ASSERT_NE(frame->MenuItem144, nullptr);
  EXPECT_TRUE(frame->MenuItem144->Enabled);
  int rebuilds = 0;
  frame->userBlockMenu = [&rebuilds] { ++rebuilds; };
  bool seen = false;
  later.Post(nullptr, [&] {
    auto *dialog = dynamic_cast<TEdtBlk *>(static_cast<TCustomForm *>(Screen->ActiveForm()));
    ASSERT_NE(dialog, nullptr);
    seen = true;
    EXPECT_TRUE(dialog->Modal());
    EXPECT_EQ(dialog->EditMode, TEdtBlk::kEditMode);
    EXPECT_EQ(dialog->MinKind, 5);
    EXPECT_EQ(dialog->MaxKind, 5);
    EXPECT_TRUE(ModalDialogOpen);
    EXPECT_EQ(rebuilds, 0);
    dialog->ModalResult = mrCancel;
  });
  frame->MenuItem144->Click();
  EXPECT_TRUE(seen);
  EXPECT_EQ(rebuilds, 1);
  EXPECT_FALSE(ModalDialogOpen);
  EXPECT_FALSE(KeyRouterPaused);
}

}  // namespace
}  // namespace blocksettingswiring
