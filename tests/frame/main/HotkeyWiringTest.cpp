// 热键定义(&H) and 快捷键(&K) of the main menu: the assignment dialog opens
// modally and its 确定 rewrites the menu captions with the new key; the
// help window is made once, shown, and closed and destroyed while it is
// visible, and its 自定义快捷键 opens the assignment dialog.
#include "platform/vcl/Forms.h"
#include "settings/Hotkey/Hotkeydlg.h"
#include "settings/Hotkey/SetHotkeyDlg.h"
#include "tests/frame/main/FrameTestSupport.h"
#include "tests/support/DialogTestSupport.h"
#include "views/helpers/ShortcutText.h"

namespace hotkeywiring {
namespace {

constexpr UINT kRunAction = WM_APP + 97;
constexpr int kWeek = 11;

class HotkeyWiring : public frametest::FrameTest {
 protected:
  void TearDown() override {
    later.Stop();
    FrameTest::TearDown();
    LoadHotKeys();
  }
  dialogtest::LaterActions later{kRunAction};
};

TEST_F(HotkeyWiring, OkOfTheDialogRewritesTheMenuCaptions) {
  ASSERT_TRUE(frame->N35->Enabled);
  const std::string before = frame->MenuItem120->Caption;
  bool seen = false;
  later.Post(nullptr, [&] {
    auto *dialog = dynamic_cast<TSetHotkeyDlg *>(static_cast<TCustomForm *>(Screen->ActiveForm()));
    ASSERT_NE(dialog, nullptr);
    seen = true;
    EXPECT_TRUE(dialog->Modal());
    EXPECT_TRUE(ModalDialogOpen);
    EXPECT_TRUE(KeyRouterPaused);
    dialog->StringGrid1->Cells[1][HotKeyTable[kWeek - 1].position] = "CTRL+W";
    dialog->XPButton1->Click();
  });
  frame->N35->Click();
  ASSERT_TRUE(seen);
  EXPECT_FALSE(ModalDialogOpen);
  EXPECT_FALSE(KeyRouterPaused);
  EXPECT_EQ(HotKeyTable[kWeek - 1].code.flags, kHotKeyCtrl);
  EXPECT_STREQ(HotKeyTable[kWeek - 1].code.keys, "W");
  EXPECT_NE(std::string(frame->MenuItem120->Caption), before);
  EXPECT_EQ(std::string(frame->MenuItem120->Caption), "周线      " + ShortcutText(HotKeyTable[kWeek - 1].code));
}

TEST_F(HotkeyWiring, HelpWindowIsShownHiddenAndDestroyed) {
  ASSERT_TRUE(frame->N47->Enabled);
  frame->N47->Click();
  Thotkeydlg *help = frame->HotkeyHelp;
  ASSERT_NE(help, nullptr);
  EXPECT_TRUE(help->Visible);
  EXPECT_EQ(help->Owner, frame);
  // Visible: the command closes and destroys it.
  frame->N47->Click();
  EXPECT_EQ(frame->HotkeyHelp, nullptr);
  // Made again; its 确定 only hides it, and the command shows the same one.
  frame->N47->Click();
  help = frame->HotkeyHelp;
  ASSERT_NE(help, nullptr);
  help->Button1->Click();
  Pump();
  EXPECT_FALSE(help->Visible);
  frame->N47->Click();
  EXPECT_EQ(frame->HotkeyHelp, help);
  EXPECT_TRUE(help->Visible);

  // 自定义快捷键: the assignment dialog, modally.
  int opened = 0;
  frame->RegisterDialogOpener("TSetHotkeyDlg", [&](TMFrame::DialogRequest &) {
    ++opened;
    EXPECT_TRUE(ModalDialogOpen);
    return static_cast<int>(mrCancel);
  });
  help->XPButton1->Click();
  EXPECT_EQ(opened, 1);
}

}  // namespace
}  // namespace hotkeywiring
