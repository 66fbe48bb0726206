// The context menu of the tool bar and the status bar: a right click on
// either bar or on any status panel brings it up; its switches and the view
// menu's move together and are stored; 自定义 runs the display options on
// their bars' page and reloads the status-bar instruments after OK.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/config/Configure.h"
#include "options/datacenter/DataCenter.h"
#include "options/datacenter/SBStockDataCenter.h"
#include "platform/user/Message.h"
#include "platform/vcl/Controls.h"
#include "tests/frame/main/FrameTestSupport.h"

namespace barmenustest {
namespace {

constexpr uint8_t kSettingIni = 4;

class BarMenusTest : public frametest::FrameTest {
 protected:
  void SetUp() override {
    FrameTest::SetUp();
    previousPopup_ = ControlsPopupHandler;
    ControlsPopupHandler = [](TControl *control, TPopupMenu *menu, POINT) { popups().push_back({control, menu}); };
    popups().clear();
  }
  void TearDown() override {
    ControlsPopupHandler = previousPopup_;
    DataCenter::FreeInstance();
    FrameTest::TearDown();
  }

  struct Popup {
    TControl *control;
    TPopupMenu *menu;
  };
  static std::vector<Popup> &popups() {
    static std::vector<Popup> list;
    return list;
  }

  static int StoredSetting(const char *key) {
    return ConfigureMgr::Instance()->GetInt(kSettingIni, "Parameter", key, -1);
  }

 private:
  void (*previousPopup_)(TControl *, TPopupMenu *, POINT) = nullptr;
};

TEST_F(BarMenusTest, TheItemsInTheirOrder) {
  ASSERT_NE(frame->PopupMenu1, nullptr);
  TMenuItem *root = frame->PopupMenu1->Items;
  const struct {
    TMenuItem *item;
    const char *name;
    const char *stem;  // the caption up to its key text
  } rows[] = {
      {frame->N4, "N4", "全屏显示"},
      {frame->N5, "N5", "工具栏(&T)"},
      {frame->N6, "N6", "状态栏(&S)"},
      {frame->C3, "C3", "自定义(&C)"},
  };
  ASSERT_EQ(root->Count, static_cast<int>(std::size(rows)));
  for (int i = 0; i < root->Count; ++i) {
    EXPECT_EQ(root->Items[i], rows[i].item) << rows[i].name;
    EXPECT_EQ(std::string(root->Items[i]->Name), rows[i].name);
    EXPECT_EQ(std::string(root->Items[i]->Caption).rfind(rows[i].stem, 0), 0u) << rows[i].name;
  }
}

// Right clicks anywhere on the two bars find the menu.
TEST_F(BarMenusTest, ARightClickOnEitherBarBringsItUp) {
  const struct {
    const char *name;
    TWinControl *control;
    TPopupMenu *menu;
  } cases[] = {
      {"tool bar", frame->ToolBar1, frame->PopupMenu1}, {"status bar", frame->StatusBar, frame->PopupMenu1},
      {"index panel", frame->Panel2, frame->PopupMenu1}, {"news line", frame->Panel1, frame->PopupMenu1},
      {"indicator", frame->Panel5, frame->PopupMenu1},   {"clock", frame->Panel6, frame->PopupMenu1},
  };
  for (const auto &c : cases) {
    popups().clear();
    SendMessageA(c.control->Handle, WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(2, 2));
    SendMessageA(c.control->Handle, WM_RBUTTONUP, 0, MAKELPARAM(2, 2));
    ASSERT_EQ(popups().size(), 1u) << c.name;
    EXPECT_EQ(popups()[0].menu, c.menu) << c.name;
  }
}

// Either item of a pair switches the bar; both carry the same mark and the
// choice is stored for the next start.
TEST_F(BarMenusTest, TheSwitchesFollowTheViewMenuBothWays) {
  const struct {
    const char *name;
    TMenuItem *popupItem;
    TMenuItem *viewItem;
    TControl *bar;
    const char *setting;
  } cases[] = {
      {"tool bar", frame->N5, frame->MenuItem100, frame->ToolBar1, "ToolBar"},
      {"status bar", frame->N6, frame->MenuItem103, frame->StatusBar, "StatusBar"},
  };
  for (const auto &c : cases) {
    c.viewItem->Checked = true;
    c.bar->Visible = true;
    frame->MirrorBarMenuChecks();
    for (TMenuItem *clicked : {c.popupItem, c.viewItem, c.viewItem, c.popupItem}) {
      const bool wasShown = c.viewItem->Checked;
      clicked->Click();
      const bool shown = !wasShown;
      const std::string step = std::string(c.name) + " by " + std::string(clicked->Name);
      EXPECT_EQ(c.popupItem->Checked, shown) << step;
      EXPECT_EQ(c.viewItem->Checked, shown) << step;
      EXPECT_EQ(c.bar->Visible, shown) << step;
      EXPECT_EQ(StoredSetting(c.setting), shown ? 1 : 0) << step;
    }
  }
}

// The stored choices read at start-up show in the pop-up's marks too.
TEST_F(BarMenusTest, StartUpMarksFollowTheStoredChoices) {
  const struct {
    bool toolBar;
    bool statusBar;
  } cases[] = {{true, true}, {false, true}, {true, false}, {false, false}};
  for (const auto &c : cases) {
    frame->MenuItem100->Checked = c.toolBar;
    frame->MenuItem103->Checked = c.statusBar;
    frame->MirrorBarMenuChecks();
    EXPECT_EQ(frame->N5->Checked, c.toolBar);
    EXPECT_EQ(frame->N6->Checked, c.statusBar);
  }
}

// 全屏显示 of the pop-up and of the view menu are one switch.
TEST_F(BarMenusTest, FullScreenFromThePopupMarksBothItems) {
  frame->SetBounds(100, 50, 800, 600);
  frame->N4->Click();
  EXPECT_TRUE(frame->InFullScreen());
  EXPECT_TRUE(frame->N4->Checked);
  EXPECT_TRUE(frame->MenuItem95->Checked);
  frame->MenuItem95->Click();
  EXPECT_FALSE(frame->InFullScreen());
  EXPECT_FALSE(frame->N4->Checked);
  RECT r{};
  GetWindowRect(frame->Handle, &r);
  EXPECT_EQ(r.left, 100);
  EXPECT_EQ(r.right, 900);
  Pump();
}

// 自定义: without the display options' opener the item is off; with it the
// dialog opens modally on the bars' page, and only OK reloads the index
// entries from the settings. The main window registers the dialog itself.
TEST_F(BarMenusTest, CustomizeOpensTheBarsPageAndReloadsOnOk) {
  EXPECT_TRUE(frame->C3->Enabled);
  frame->RegisterDialogOpener("TQuoteOptionDlg", nullptr);
  EXPECT_FALSE(frame->C3->Enabled);
  ConfigureMgr *cfg = ConfigureMgr::Instance();
  cfg->SetString(kSettingIni, "StatusBar", "Stock1", "沪,1000,000001,2");
  auto *center = static_cast<SBStockDataCenter *>(DataCenter::GetInstance()->GetDataCenter(kSBStockDataCenter));
  center->LoadData(nullptr);
  const STKPTR before = center->GetInstrument(0);
  ASSERT_TRUE(before.IsValid());

  const struct {
    int result;
    bool reloaded;
  } cases[] = {{mrCancel, false}, {mrOk, true}};
  for (const auto &c : cases) {
    cfg->SetString(kSettingIni, "StatusBar", "Stock1", "铜,2200,cu1509,0");
    int opened = 0;
    int pageAsked = 0;
    bool pageList = true;
    bool modal = false;
    frame->RegisterDialogOpener("TQuoteOptionDlg", [&](TMFrame::DialogRequest &request) {
      ++opened;
      pageAsked = request.optionPage;
      pageList = request.optionPageList;
      modal = KeyRouterPaused && ModalDialogOpen;
      return c.result;
    });
    ASSERT_TRUE(frame->C3->Enabled);
    frame->C3->Click();
    EXPECT_EQ(opened, 1) << c.result;
    EXPECT_EQ(pageAsked, 3) << c.result;
    EXPECT_FALSE(pageList) << c.result;
    EXPECT_TRUE(modal) << c.result;
    EXPECT_FALSE(ModalDialogOpen) << c.result;
    EXPECT_EQ(center->GetInstrument(0) != before, c.reloaded) << c.result;
    cfg->SetString(kSettingIni, "StatusBar", "Stock1", "沪,1000,000001,2");
    center->LoadData(nullptr);
  }
  frame->RegisterDialogOpener("TQuoteOptionDlg", nullptr);
  EXPECT_FALSE(frame->C3->Enabled);
}

}  // namespace
}  // namespace barmenustest
