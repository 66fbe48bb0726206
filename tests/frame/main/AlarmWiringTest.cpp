// The main window's alarm windows: 预警设置 and 预警列表 open the one alarm
// list form and the one fired-alarm window, 2530 brings the fired window
// up with a firing's row, 设置 goes on to the list form, the state dump
// tells the alarms and both windows, and the close deletes the forms
// before the engine, which writes its file.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/env/UserFolder.h"
#include "platform/kernel/Gbk.h"
#include "settings/Alarmform/Alarmform.h"
#include "settings/Alarmodi/Alarmodi.h"
#include "settings/Alarmwindow/Alarmwindow.h"
#include "tests/alarms/AlarmTestSupport.h"
#include "tests/frame/main/FrameTestSupport.h"
#include "views/helpers/PriceAlarm.h"

namespace alarmwiringtest {

class AlarmWiring : public frametest::FrameTest {
 protected:
  void SetUp() override {
    FrameTest::SetUp();
    SetUserFolder(kDefaultUserFolder);
  }
  void TearDown() override {
    frame->EndAlarms();
    FrameTest::TearDown();
  }

  // The process's engine, over the test markets, with a silent player.
  void MakeEngine() {
    AlarmEngine = new TAlarm(frame->Handle, alarmtest::RecordingPlayer(&plays));
  }
  static STKPTR Copper() { return STKPTR(recordstest::kSHFE, 1); }
  // cu1509's quote with a last price (its divisor is 100).
  static StkQuoteRecord Quote(int32_t last) {
    StkQuoteRecord q;
    std::memset(static_cast<void *>(&q), 0, sizeof q);
    q.last = last;
    return q;
  }
  static void Click(TMenuItem *item) {
    ASSERT_NE(item, nullptr);
    ASSERT_TRUE(item->OnClick);
    item->OnClick(item);
  }
  // The dump is UTF-8; the tests' literals are the program's code page.
  static std::string U(const char *text) { return GbkToUtf8(text); }
  std::string Dump() const {
    std::string out;
    frame->AppendAlarmState(out);
    return out;
  }

  alarmtest::RecordedPlays plays;
};

TEST_F(AlarmWiring, TheMenusOpenOneOfEachWindow) {
  EXPECT_TRUE(frame->O1->Checked) << "the alarm switch is on at start";
  EXPECT_TRUE(frame->S1->Enabled);
  EXPECT_TRUE(frame->L1->Enabled);
  Click(frame->S1);
  TAlartfm *list = frame->Alartfm;
  ASSERT_NE(list, nullptr);
  EXPECT_TRUE(list->Showing());
  const TComponent *listOwner = list->Owner;
  EXPECT_EQ(listOwner, frame);
  list->Hide();
  Click(frame->S1);
  EXPECT_EQ(frame->Alartfm, list);
  EXPECT_TRUE(list->Showing());

  Click(frame->L1);
  TAlarmWin *fired = frame->AlarmWin;
  ASSERT_NE(fired, nullptr);
  EXPECT_TRUE(fired->Showing());
  const TComponent *firedOwner = fired->Owner;
  EXPECT_EQ(firedOwner, nullptr);
  fired->XPButton3Click(nullptr);  // 关闭
  EXPECT_FALSE(fired->Showing());
  SendMessageA(frame->Handle, kMsgShowWarning, 0, 0);
  EXPECT_EQ(frame->AlarmWin, fired);
  EXPECT_TRUE(fired->Showing());
}

// 设置 of the fired window: the window hides, the list form shows after the
// switch question.
TEST_F(AlarmWiring, SettingsOfTheFiredWindowGoOnToTheList) {
  Click(frame->L1);
  ASSERT_NE(frame->AlarmWin, nullptr);
  frame->O1->Checked = false;
  answer = IDYES;
  frame->AlarmWin->XPButton2Click(nullptr);
  EXPECT_FALSE(frame->AlarmWin->Showing());
  ASSERT_NE(frame->Alartfm, nullptr);
  EXPECT_TRUE(frame->Alartfm->Showing());
  EXPECT_TRUE(frame->O1->Checked);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].caption, "确认");
  // 报警记录 of the list form brings the fired window back.
  frame->Alartfm->tbToolBar1Click(nullptr);
  EXPECT_TRUE(frame->AlarmWin->Showing());
}

// A firing: 2530 shows the fired window with its row, the list form shows
// the fired mark, and the dump tells both.
TEST_F(AlarmWiring, AFiringReachesTheWindowsAndTheDump) {
  MakeEngine();
  AlarmData alarm = EmptyAlarm(Copper());
  alarm.upper = 51.0f;
  ASSERT_EQ(AlarmEngine->Add(alarm), 0);
  Click(frame->S1);
  frame->Alartfm->Hide();
  EXPECT_NE(Dump().find("alarm\t1\tSHFE cu1509\t0\t\t51\t\t\t\t\n"), std::string::npos) << Dump();

  const StkQuoteRecord quote = Quote(5200);
  CheckAlarms(AlarmEngine, Copper(), &quote);
  Pump();
  ASSERT_NE(frame->AlarmWin, nullptr);
  EXPECT_TRUE(frame->AlarmWin->Showing());
  EXPECT_EQ(frame->AlarmWin->RowInstruments().GetCount(), 1);
  const std::string dump = Dump();
  EXPECT_NE(dump.find(U("alarm\t1\tSHFE cu1509\t1\t超过价格上限\t51\t")), std::string::npos) << dump;
  EXPECT_NE(dump.find(U("alarmwin\t1\t预警系统\t1\n")), std::string::npos) << dump;
  EXPECT_NE(dump.find("alarmwinrow\t1\t"), std::string::npos) << dump;
  EXPECT_NE(dump.find(U("\t超过价格上限\n")), std::string::npos) << dump;
  // The hidden list form was refilled all the same.
  EXPECT_NE(dump.find(U("alarmlist\t0\t预警设置\t1\n")), std::string::npos) << dump;
  EXPECT_NE(dump.find("alarmlistrow\t1\tcu1509\t"), std::string::npos) << dump;
  EXPECT_NE(dump.find("\tfired\t"), std::string::npos) << dump;
}

// The close: the list form and the fired window go, then the engine, which
// writes ALARM.SET; the views' editor is withdrawn.
TEST_F(AlarmWiring, TheCloseDeletesTheWindowsThenTheEngine) {
  MakeEngine();
  ASSERT_EQ(AlarmEngine->Add(EmptyAlarm(Copper())), 0);
  Click(frame->S1);
  Click(frame->L1);
  frame->EndAlarms();
  EXPECT_EQ(frame->Alartfm, nullptr);
  EXPECT_EQ(frame->AlarmWin, nullptr);
  EXPECT_EQ(AlarmEngine, nullptr);
  EXPECT_EQ(tree.Read("ZenkUser/ALARM.SET").substr(0, 6), "ZKAS04");
  // Without the editor the views' 加入预警 does nothing.
  AddPriceAlarm(frame, Copper());
  EXPECT_TRUE(boxes.empty());
}

// The hot-key command 81 opens the list form as 预警设置 does.
TEST_F(AlarmWiring, CommandEightyOneOpensTheList) {
  frame->ExecuteCommand(81);
  ASSERT_NE(frame->Alartfm, nullptr);
  EXPECT_TRUE(frame->Alartfm->Showing());
}

// Escape typed on the list form, through the application's loop with the
// key router installed, hides it; the focus goes back to the main window's
// active pane, no other pane becomes active, and the loop then idles.
TEST_F(AlarmWiring, EscapeTypedOnTheListHidesIt) {
  const std::vector<frametest::SpyView *> panes = Panes({kViewQuoteTable, kViewKLine});
  ASSERT_EQ(panes.size(), 2u);
  panes[0]->SetFocus();
  frame->InstallKeyRouter();
  Click(frame->S1);
  TAlartfm *list = frame->Alartfm;
  ASSERT_NE(list, nullptr);
  Application->ProcessMessages();
  const HWND focus = GetFocus();
  ASSERT_NE(focus, nullptr);
  EXPECT_TRUE(focus == list->Handle || IsChild(list->Handle, focus));
  ASSERT_TRUE(SimulateKeyDown(VK_ESCAPE));
  ASSERT_TRUE(SimulateKeyUp(VK_ESCAPE));
  for (int i = 0; i < 50 && list->Showing(); ++i) Application->ProcessMessages();
  EXPECT_FALSE(list->Showing());
  EXPECT_EQ(page->ActivePane, panes[0]);
  const HWND back = GetFocus();
  EXPECT_TRUE(back == panes[0]->Handle || IsChild(panes[0]->Handle, back) != FALSE);
  MSG msg;
  int queued = 0;
  for (; queued < 100 && PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE); ++queued) DispatchMessageA(&msg);
  EXPECT_LT(queued, 100) << "the loop never idles";
  Application->OnMessage = nullptr;
}

}  // namespace alarmwiringtest
