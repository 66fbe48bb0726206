// Closing the main window: the question before the close by page, and the
// close's order with the values it writes.
#include <cstring>
#include <string>

#include "core/base/DamagedFiles.h"
#include "core/env/UtilData.h"
#include "net/info/NormalClnt.h"
#include "net/login/Quotenetwork.h"
#include "net/realtime/RealDataClnt.h"
#include "platform/user/MessageBox.h"
#include "quotetable/Smtkb/Smtkb.h"
#include "settings/Alarmodi/Alarmodi.h"
#include "tests/alarms/AlarmTestSupport.h"
#include "tests/frame/main/MainformTestSupport.h"
#include "tests/support/DamagedFileCases.h"
#include "tests/views/pagefile/PageFileFixtures.h"
#include "core/logger/LoggerDll.h"
#include "orders/AutoOrders.h"
#include "orders/conditions/ConditionOrders.h"
#include "trading/dispatch/TradeSession.h"
#include "trading/link/TraderDllApi.h"
#include "views/pagefile/PageImageWriter.h"
#include "views/pagefile/PagePaths.h"

namespace {

using mainformtest::FrameTest;
using mainformtest::SpyPane;

std::vector<std::string> *adapterCalls = nullptr;
const char *adapterInvestor = "";
// The window whose close is watched: what its automatic orders hold when
// the adapter is finalised.
TMFrame *closing = nullptr;

int RecordFinalize() {
  if (closing != nullptr && closing->AutoOrder() != nullptr) {
    adapterCalls->push_back("conditions " + std::to_string(closing->AutoOrder()->Conditions().List().GetCount()) +
                            (closing->Trade()->TradeReady() ? ", ready" : ", not ready"));
  }
  adapterCalls->push_back("TradeFinalize");
  return 0;
}
// The trade log's records as the logger library would take them.
int RecordLog(int, int code, const char *text, int, int) {
  if (adapterCalls != nullptr) adapterCalls->push_back(std::to_string(code) + " " + text);
  return 0;
}
int GiveInvestor(char *, char *id, char *) {
  std::strcpy(id, adapterInvestor);
  return 0;
}

class Shutdown : public FrameTest {
 protected:
  void SetUp() override {
    FrameTest::SetUp();
    adapterCalls = &calls;
    TraderDllApi.GetInvestor = GiveInvestor;
    TraderDllApi.TradeFinalize = RecordFinalize;
  }
  void TearDown() override {
    TraderDllApi.GetInvestor = nullptr;
    TraderDllApi.TradeFinalize = nullptr;
    LoggerDllApi.Log = nullptr;
    closing = nullptr;
    adapterCalls = nullptr;
    TMFrame::DeleteClients();
    FrameTest::TearDown();
  }
  std::string UserSetting() const { return tree.Read("ZenkUser/Setting.ini"); }
  std::vector<std::string> calls;
  alarmtest::RecordedPlays plays;
};

// The question by page: a named page asks whether to quit (No the
// default); the default page, by either name in any letter case, or an
// unnamed page offer to save as a new page; a restart order asks nothing.
TEST_F(Shutdown, QuestionByPage) {
  struct Case {
    const char *page;  // null: no page
    bool quit;
    int answer;
    bool canClose;
    const char *text;  // null: no box
    UINT type;
  };
  const char *kQuit = "退出金融投资分析系统？  ";
  const char *kSaveAs = "对默认页面所作的修改不会被保存，是否另存当前页面？  ";
  const UINT kQuitType = MB_TOPMOST | MB_ICONQUESTION | MB_YESNO | MB_DEFBUTTON2;
  const UINT kSaveType = MB_TOPMOST | MB_ICONQUESTION | MB_YESNOCANCEL | MB_DEFBUTTON3;
  const Case cases[] = {
      {"zkpage3.ppg", true, IDNO, true, nullptr, 0},
      {"zkpage3.ppg", false, IDYES, true, kQuit, kQuitType},
      {"zkpage3.ppg", false, IDNO, false, kQuit, kQuitType},
      {"Default", false, IDCANCEL, false, kSaveAs, kSaveType},
      {"Default", false, IDNO, true, kSaveAs, kSaveType},
      {"..\\CFG\\default.PPG", false, IDNO, true, kSaveAs, kSaveType},
      {"default", false, IDYES, true, kQuit, kQuitType},
      {"", false, IDCANCEL, false, kSaveAs, kSaveType},
      {nullptr, false, IDYES, true, kQuit, kQuitType},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.page != nullptr ? c.page : "(none)");
    if (c.page != nullptr) {
      OpenPage({kViewTrend});
      frame->CurrentPage->PageName = c.page;
    }
    frame->QuitRequested = c.quit;
    answer = c.answer;
    boxes.clear();
    bool canClose = !c.canClose;
    frame->FormCloseQuery(nullptr, canClose);
    EXPECT_EQ(canClose, c.canClose);
    if (c.text == nullptr) {
      EXPECT_TRUE(boxes.empty());
    } else {
      ASSERT_EQ(boxes.size(), 1u);
      EXPECT_EQ(boxes[0].text, c.text);
      EXPECT_EQ(boxes[0].caption, "确认");
      EXPECT_EQ(boxes[0].type, c.type);
    }
    delete frame->CurrentPage;
    frame->CurrentPage = nullptr;
  }
}

// LP3.DAT cut short while it named the start page: the start-up check sets
// it aside and names the start page again, so the first page is the start
// page the user left, and the close only asks whether to quit (no offer to
// save changes the user never made to a default page).
TEST_F(Shutdown, ACutLastPageFileOpensTheStartPageAndTheCloseOnlyAsksToQuit) {
  const std::vector<uint8_t> start = EncodePageFile(pagefixture::OnePane(kViewTrend), "起始页");
  tree.Write("Zenk/cfg/derare0.diz", std::string(start.begin(), start.end()));
  std::string field(260, '\0');
  field.replace(0, std::strlen(kStartPagePath), kStartPagePath);
  const std::string cut = field.substr(0, 130);
  tree.Write("ZenkUser/LP3.DAT", cut);
  CheckLastPageFile();
  EXPECT_TRUE(zktest::OneNoticeOf(TakeDamagedFileNotices(), "..\\..\\ZenkUser\\LP3.DAT"));
  EXPECT_EQ(tree.Read("ZenkUser/LP3.DAT.bad"), cut);
  EXPECT_EQ(tree.Read("ZenkUser/LP3.DAT"), field);

  frame->CurrentPage = new TMultiViewMain(nullptr, kPageNamed, nullptr);
  EXPECT_EQ(frame->CurrentPage->PageName, kStartPagePath);
  answer = IDNO;
  boxes.clear();
  bool canClose = true;
  frame->FormCloseQuery(nullptr, canClose);
  EXPECT_FALSE(canClose);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "退出金融投资分析系统？  ");
}

// Yes on the default page with an empty pane: the hint, and the program
// stays.
TEST_F(Shutdown, SaveAsRefusedWhileAPaneIsEmpty) {
  OpenPage({kViewTrend});
  frame->CurrentPage->PageName = "Default";
  answer = IDYES;
  bool canClose = true;
  frame->FormCloseQuery(nullptr, canClose);
  EXPECT_FALSE(canClose);
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[1].text, "请先指定空白窗口的内容。  ");
  EXPECT_EQ(boxes[1].caption, "提示");
  EXPECT_EQ(boxes[1].type, MB_TOPMOST | MB_ICONINFORMATION);
}

// The close in its order: timers off, automatic orders stopped, the
// adapter finalised, the trading panel's layout written, the re-login
// ended, the information client gone before record 3072, the real-time
// client after it, the display settings before the column sets and the
// alarms, the page named in LP3.DAT and closed last.
TEST_F(Shutdown, CloseRunsInOrderAndWritesItsValues) {
  tree.Write("ZenkUser/inv01/Consign.ini", "[UI]\r\n");
  adapterInvestor = "inv01";
  OpenPage({kViewTrend});
  frame->CurrentPage->PageName = "..\\..\\ZenkUser\\zkpage7.ppg";
  frame->SetBounds(10, 20, 640, 460);
  NormalClient = new TNormalClnt(nullptr);
  RealDataClient = new TRealDataClnt(nullptr);
  frame->EnableTimer1();
  frame->Timer3->Enabled = true;
  frame->ReloginCountdown = 5;
  frame->Panel7->Visible = true;
  frame->Panel7->Height = 100;
  frame->PanelHeightPpm = 400000;
  frame->PanelWidthPpm = 300000;
  frame->T1->Checked = true;
  frame->DrawGrid1->ColCount = 6;
  // The trading objects with a condition order in memory and an open trade
  // log whose records the logger library takes.
  frame->CreateTradingObjects();
  ConditionOrder order{};
  frame->AutoOrder()->Conditions().List().Add(order);
  frame->AutoOrder()->EventLog().TradeLogFile = 7;
  LoggerDllApi.Log = [](int handle, int code, const char *text, int, int) {
    if (handle == 7 && code == 3072) {
      EXPECT_EQ(NormalClient, nullptr);
      EXPECT_NE(RealDataClient, nullptr);
      EXPECT_FALSE(MFrame->Timer3->Enabled);
      EXPECT_EQ(MFrame->ReloginCountdown, kReLoginOff);
    }
    return RecordLog(handle, code, text, 0, 0);
  };
  closing = frame;
  // The keyboard wizard and the alarm engine of the run: the close deletes
  // both, and the engine writes its file.
  frame->SmartKB = new TSmartKB(frame);
  frame->Wizard = &frame->SmartKB->Wizard();
  AlarmEngine = new TAlarm(frame->Handle, alarmtest::RecordingPlayer(&plays));
  TCloseAction action = caFree;
  frame->FormClose(nullptr, action);
  EXPECT_EQ(action, caFree);
  EXPECT_EQ(calls, (std::vector<std::string>{"conditions 0, not ready", "TradeFinalize", "3072 1|0|"}));
  EXPECT_NE(tree.Read("ZenkUser/inv01/Consign.ini").find("WndHeight=218"), std::string::npos);
  EXPECT_EQ(frame->CurrentPage, nullptr);
  EXPECT_EQ(frame->SmartKB, nullptr);
  EXPECT_EQ(frame->Wizard, nullptr);
  EXPECT_EQ(AlarmEngine, nullptr);
  EXPECT_EQ(tree.Read("ZenkUser/ALARM.SET").substr(0, 6), "ZKAS04");

  const std::string consign = tree.Read("ZenkUser/inv01/Consign.ini");
  for (const char *line : {"WndHeight=218", "HideTradePanel=0", "PPercent=400000", "PPercentWidth=300000"})
    EXPECT_NE(consign.find(line), std::string::npos) << line << "\n" << consign;
  EXPECT_NE(tree.Read("ZenkUser/Consign.ini").find("WndHeight=218"), std::string::npos);
  const std::string setting = UserSetting();
  for (const char *line : {"TickFirst=1", "QuoteCol=6", "WndPos=0,10,20,640,460"})
    EXPECT_NE(setting.find(line), std::string::npos) << line << "\n" << setting;
  const std::string lastPage = tree.Read("ZenkUser/LP3.DAT");
  ASSERT_EQ(lastPage.size(), 260u);
  EXPECT_STREQ(lastPage.c_str(), "..\\..\\ZenkUser\\zkpage7.ppg");
}

// An investor id that could leave the user folder writes no Consign.ini;
// an unnamed page leaves the last LP3.DAT alone.
TEST_F(Shutdown, UnsafeInvestorAndUnnamedPageWriteNothing) {
  tree.Write("ZenkUser/LP3.DAT", std::string(260, '\0'));
  tree.Write("ZenkUser/a/b/x.txt", "");
  tree.Write("ZenkUser/abc.def/x.txt", "");
  frame->Panel7->Visible = true;
  for (const char *id : {"..", "a/b", "abc.def", "1234567890123456", ""}) {
    SCOPED_TRACE(id);
    frame->WriteTradePanelLayout(id);
  }
  for (const char *file : {"Consign.ini", "ZenkUser/Consign.ini", "ZenkUser/a/b/Consign.ini", "ZenkUser/abc.def/Consign.ini"})
    EXPECT_FALSE(tree.Exists(file)) << file;
  OpenPage({kViewTrend});
  TCloseAction action = caFree;
  frame->FormClose(nullptr, action);
  EXPECT_EQ(tree.Read("ZenkUser/LP3.DAT"), std::string(260, '\0'));
}

}  // namespace
