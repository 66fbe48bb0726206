// The main window's information windows: the pop-up made afresh for each
// stored message list of class 2 or 3, the version notice opening the
// system message window in its update mode, 系统消息 shown only with a
// system message to show, 免责条款 with its own caption, and 关于 modal
// with the key router paused.
#include <cstring>
#include <string>

#include "info/QQMsgDlg.h"
#include "info/Rightbox.h"
#include "info/RtMsgFile.h"
#include "info/Sysmsgdlg.h"
#include "net/info/InfoReplies.h"
#include "net/info/NormalClnt.h"
#include "tests/frame/main/MainformFixture.h"
#include "tests/support/DialogTestSupport.h"

namespace mainformtest {
namespace {

// Fixture helpers. Reply calls OnInfoReply directly, with the message kind in the low word of
// wParam, and then pumps messages. Popups counts the TQQMsgDlg forms the frame owns.
class InfoMessagesWiringTest : public MainformTest {
 protected:
  void Reply(uint16_t kind) {
    frame->OnInfoReply(static_cast<WPARAM>(kReplyMessages) << 16 | kind, 0);
    // Pumping the queue lets anything the handler posted run before the test checks the windows.
    Application->ProcessMessages();
  }
  static bool Shown(const TForm *form) {
    // HandleAllocated is checked first because reading Handle on a VCL form creates its window,
    // which would turn a form that was never shown into an existing one.
    return form != nullptr && form->HandleAllocated() && IsWindowVisible(form->Handle);
  }
  int Popups() const {
    int n = 0;
    for (int i = 0; i < frame->ComponentCount; ++i) n += dynamic_cast<TQQMsgDlg *>(frame->Components[i]) != nullptr;
    return n;
  }
};

TEST_F(InfoMessagesWiringTest, TheMenuItemsCanBeChosen) {
  MakeFrame(1);
  frame->FormCreate(frame.get());
  // These are 系统消息, 免责条款 and 关于, and each must be enabled and have a handler once FormCreate has
  // run.
  for (TMenuItem *item : {frame->N52, frame->N63, frame->N72}) {
    ASSERT_NE(item, nullptr);
    EXPECT_TRUE(item->Enabled) << std::string(item->Caption);
    EXPECT_TRUE(static_cast<bool>(item->OnClick)) << std::string(item->Caption);
  }
}

TEST_F(InfoMessagesWiringTest, EachMessageListMakesANewPopUp) {
  MakeFrame(1);
  RtMsgRecord record{};
  record.id = 4;
  std::strcpy(record.page, "msg/4.htm");
  // A single RtMsgRecord is written as raw bytes, so the pop-up pages through one message and
  // reads "1/1".
  tree.Write("Zenk/bin/RTMSG.TMP", std::string(reinterpret_cast<const char *>(&record), sizeof record));
  Reply(2);
  ASSERT_NE(frame->QQMsgDlg, nullptr);
  EXPECT_EQ(frame->QQMsgDlg->Kind(), 2);
  EXPECT_EQ(std::string(frame->QQMsgDlg->Label1->Caption), "1/1");
  EXPECT_TRUE(Shown(frame->QQMsgDlg));
  Reply(3);
  EXPECT_EQ(frame->QQMsgDlg->Kind(), 3);
  // A count of 1 with kind 3 shows the class 2 pop-up was replaced rather than kept beside the new
  // one.
  EXPECT_EQ(Popups(), 1);  // the one before is gone
  std::string dump;
  frame->AppendInfoMessagesState(dump);
  EXPECT_EQ(dump.rfind("popup\t3\t1/1\t", 0), 0u) << dump;
}

TEST_F(InfoMessagesWiringTest, TheVersionNoticeAndTheSystemMessage) {
  MakeFrame(1);
  const int32_t saved = ClientVersionNumber;
  ClientVersionNumber = 20010005;
  // Removing Version.ini makes the first reply take the no-record path, which shows the 欢迎使用
  // notice.
  DeleteFileA("..\\cfg\\Version.ini");
  Reply(1);
  ASSERT_NE(frame->SysMsgDlg, nullptr);
  EXPECT_EQ(frame->SysMsgDlg->Mode(), 'u');
  EXPECT_EQ(std::string(frame->SysMsgDlg->Caption), "欢迎使用");
  EXPECT_TRUE(Shown(frame->SysMsgDlg));
  EXPECT_NE(std::string(frame->SysMsgDlg->RichEdit1->Text).find("2.1.5"), std::string::npos);
  // Recorded now: the system message, which there is none of.
  Reply(1);
  ASSERT_NE(frame->SysMsgDlg, nullptr);
  // Mode '0' with the window hidden means the system message path ran and found nothing to show.
  EXPECT_EQ(frame->SysMsgDlg->Mode(), '0');
  EXPECT_FALSE(Shown(frame->SysMsgDlg));
  // With one and the web news address, 系统消息 shows it.
  RtMsgRecord record{};
  std::strcpy(record.page, "msg/system1.html");
  tree.Write("Zenk/bin/SYSMSG.TMP", std::string(reinterpret_cast<const char *>(&record), sizeof record));
  tree.Write("Zenk/cfg/Setting.ini", "[News]\r\nURL=127.0.0.1:13794\r\n");
  frame->N52->Click();
  ASSERT_NE(frame->SysMsgDlg, nullptr);
  EXPECT_EQ(frame->SysMsgDlg->Mode(), 'a');
  EXPECT_EQ(std::string(frame->SysMsgDlg->Caption), "系统消息");
  EXPECT_TRUE(Shown(frame->SysMsgDlg));
  EXPECT_EQ(std::string(frame->SysMsgDlg->CppWebBrowser1->LocationURL()).rfind(
                "http://127.0.0.1:13794/msg/system1.html?temp=", 0),
            0u);
  ClientVersionNumber = saved;
}

TEST_F(InfoMessagesWiringTest, TheDisclaimer) {
  tree.Write("Zenk/bin/notice.txt", "免责条款正文");
  MakeFrame(1);
  frame->FormCreate(frame.get());
  frame->N63->Click();
  ASSERT_NE(frame->SysMsgDlg, nullptr);
  EXPECT_EQ(frame->SysMsgDlg->Mode(), 'c');
  EXPECT_EQ(std::string(frame->SysMsgDlg->Caption), "免责公告");
  EXPECT_EQ(std::string(frame->SysMsgDlg->RichEdit1->Text), "免责条款正文");
  EXPECT_TRUE(Shown(frame->SysMsgDlg));
}

TEST_F(InfoMessagesWiringTest, TheAboutBoxOpensModallyWithTheKeyRouterPaused) {
  MakeFrame(1);
  const int32_t saved = ClientVersionNumber;
  ClientVersionNumber = 30050012;
  bool paused = false;
  std::string version, dump;
  dialogtest::LaterActions later(WM_APP + 0x3A5);
  // The action runs while the modal loop of the about box pumps messages, which is the only point
  // where the box is the active form.
  later.Post(frame->Handle, [&] {
    auto *box = dynamic_cast<Trighrbox *>(static_cast<TCustomForm *>(Screen->ActiveForm));
    ASSERT_NE(box, nullptr);
    paused = KeyRouterPaused && ModalDialogOpen;
    version = box->Label10->Caption;
    frame->AppendInfoMessagesState(dump);
    // Clicking Button1 ends the modal loop, so N72->Click below returns.
    box->Button1->Click();
  });
  frame->N72->Click();
  // Stop is called before the checks so no posted action outlives this test.
  later.Stop();
  EXPECT_TRUE(paused);
  EXPECT_EQ(version, "3.5.12");
  EXPECT_EQ(dump.rfind("about\t3.5.12\t", 0), 0u) << dump;
  // After the box closes, the frame no longer holds it, and both modal flags are cleared.
  EXPECT_EQ(frame->AboutBox, nullptr);
  EXPECT_FALSE(KeyRouterPaused);
  EXPECT_FALSE(ModalDialogOpen);
  ClientVersionNumber = saved;
}

}  // namespace
}  // namespace mainformtest
