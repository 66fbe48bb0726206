// The login panel headless: the status line driven by the login chain's
// messages, the status dots, the controls while a login runs, the server
// selection with the remembered name, the change queue and the automatic and
// manual server changes, the keys, the modal results of offline browsing and
// quitting, what a login writes (never the password), the speed-test check
// at start and the panel's frame.
#include "net/ui/ClientRight.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <cstring>
#include <functional>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "core/base/Memory.h"
#include "core/env/UserFolder.h"
#include "net/info/LoginDownloads.h"
#include "net/info/NormalClnt.h"
#include "net/login/SessionPasswords.h"
#include "platform/kernel/Profile.h"
#include "platform/kernel/TimeApi.h"
#include "platform/user/MessageBox.h"
#include "platform/user/Paint.h"
#include "platform/user/VirtualKeys.h"
#include "tests/controls/ControlsTestSupport.h"
#include "tests/support/DialogTestSupport.h"
#include "tests/support/MemorySecretStore.h"
#include "tests/support/ProgramTree.h"
#include "tools/skinmaker/SkinWriter.h"
#include "TestPaths.h"

namespace client_right_test {

namespace {

using controls_test::Key;
using controls_test::Pump;
using secrettest::MemorySecretStore;

constexpr const char *kUserIni = "..\\..\\ZenkUser\\Server.ini";

// The main window's login steps, scripted: each LoginQuoteServer call takes
// the next code (0 succeeds; otherwise 2725 with "拒绝" and the code is
// posted first) and records the server address the panel chose.
class ScriptedSteps : public LoginSteps {
 public:
  int LoginQuoteServer(HWND panel, bool reconnect, LoginClientSlots &) override {
    char address[64] = {};
    GetPrivateProfileStringA("Server", "Address", "", address, sizeof address, ".\\server.ini");
    std::lock_guard<std::mutex> lock(mutex);
    addresses.push_back(address);
    lastReconnect = reconnect;
    const size_t i = addresses.size() - 1;
    const int code = i < codes.size() ? codes[i] : 0;
    if (code != 0) {
      char *text = static_cast<char *>(MemAlloc(8));
      std::strcpy(text, "拒绝");
      PostMessageA(panel, kMsgLoginError, reinterpret_cast<WPARAM>(text), code);
    }
    return code;
  }
  bool CreateRealDataClient(HWND, bool, LoginClientSlots &) override { return realData; }

  std::vector<std::string> Addresses() {
    std::lock_guard<std::mutex> lock(mutex);
    return addresses;
  }

  std::mutex mutex;
  std::vector<int> codes;
  std::vector<std::string> addresses;
  bool lastReconnect = false;
  bool realData = true;
};

// Pumps until done() holds; false after 20 s.
bool PumpUntil(const std::function<bool()> &done) {
  const ULONGLONG deadline = GetTickCount64() + 20000;
  while (!done()) {
    if (GetTickCount64() > deadline) return false;
    Pump();
    Sleep(1);
  }
  return true;
}

// A server line of section RIGHT.
void WriteServer(int i, const char *address, const char *company, int speed, int network = 1) {
  const std::string n = std::to_string(i);
  WritePrivateProfileStringA("RIGHT", ("svraddr" + n).c_str(), address, ".\\server.ini");
  WritePrivateProfileStringA("RIGHT", ("company" + n).c_str(), company, ".\\server.ini");
  WritePrivateProfileStringA("RIGHT", ("Network" + n).c_str(), std::to_string(network).c_str(), ".\\server.ini");
  WritePrivateProfileStringA("RIGHT", ("Speed" + n).c_str(), std::to_string(speed).c_str(), ".\\server.ini");
}

std::string IniText(const char *section, const char *key, const char *file) {
  char buf[256] = {};
  GetPrivateProfileStringA(section, key, "<none>", buf, sizeof buf, file);
  return buf;
}

// Message boxes are recorded and answered `answer`.
class ClientRightTest : public ::testing::Test, protected dialogtest::MessageBoxRecorder {
 protected:
  void SetUp() override {
    ResetSimulatedInput();
    Pump();
    SetUserFolder("..\\..\\ZenkUser\\");
    ForgetSessionPassword(SecretKind::Login);
    // No speed test at start unless a test asks for it.
    WritePrivateProfileStringA("SpeedTest", "AskSpeedTest", "0", ".\\server.ini");
    WritePrivateProfileStringA("SpeedTest", "LastSpeedTestData", "20250101", ".\\server.ini");
    ClientRightRebuildQueue = true;
  }
  void TearDown() override {
    Pump();
    ::SetFocus(nullptr);
    panel.reset();
    Pump();
    ForgetSessionPassword(SecretKind::Login);
    SetUserFolder(nullptr);
    ResetSimulatedInput();
  }

  // Servers 0..n-1 with the given speeds at 10.0.0.<i+1>.
  void WriteServers(const std::vector<int> &speeds) {
    for (size_t i = 0; i < speeds.size(); ++i) {
      const std::string address = "10.0.0." + std::to_string(i + 1);
      const std::string company = "S" + std::to_string(i);
      WriteServer(static_cast<int>(i), address.c_str(), company.c_str(), speeds[i]);
    }
  }

  TClientRight &Make(bool reconnect = false) {
    panel = std::make_unique<TClientRight>(nullptr, &steps, reconnect, &store);
    panel->startWebNewsProbe = [this] { ++probes; };
    panel->runSpeedTest = [this](int selected, int &chosen) {
      speedTests.push_back(selected);
      chosen = dialogChoice;
      return dialogOk;
    };
    panel->runServerEditor = [this](int selected, int &chosen) {
      editors.push_back(selected);
      chosen = dialogChoice;
      return dialogOk;
    };
    return *panel;
  }

  void Send(UINT message, WPARAM wParam, LPARAM lParam) { SendMessageA(panel->Handle, message, wParam, lParam); }

  // A login thread failure or success has been handled.
  bool WaitIdle() {
    return PumpUntil([this] { return panel->Button1->Enabled && panel->CurrentLoginThread() == nullptr; });
  }

  ProgramTree tree_;
  MemorySecretStore store;
  ScriptedSteps steps;
  std::unique_ptr<TClientRight> panel;
  int probes = 0;
  std::vector<int> speedTests;
  std::vector<int> editors;
  int dialogChoice = 0;
  bool dialogOk = false;
};

TEST_F(ClientRightTest, FormLooksAsBuilt) {
  TClientRight &p = Make();
  EXPECT_EQ(p.Caption(), "连接至服务器");
  EXPECT_EQ(p.BorderStyle(), bsNone);
  EXPECT_EQ(p.XPButton1->Caption(), "联    机");
  EXPECT_EQ(p.XPButton5->Caption(), "退    出");
  EXPECT_EQ(p.XPButton2->Caption(), "脱机浏览");
  EXPECT_EQ(p.XPButton3->Caption(), "配    置");
  EXPECT_EQ(p.LabelTest->Caption(), "测    速");
  EXPECT_EQ(p.LabelOption->Caption(), "换台");
  EXPECT_EQ(p.Label1->Caption(), "记住登录名和密码");
  EXPECT_EQ(p.Label2->Caption(), "更新证券市场代码");
  EXPECT_EQ(p.Edit1->MaxLength, 15);
  EXPECT_EQ(p.Edit2->MaxLength, 11);
  EXPECT_EQ(p.Edit2->PasswordChar, '*');
  EXPECT_EQ(p.Font->Color, static_cast<TColor>(0x444444));
  EXPECT_EQ(p.Panel1->Color, static_cast<TColor>(0xD2D2D2));
  EXPECT_EQ(p.ListBox1->Color, static_cast<TColor>(0xD1FCFF));
  for (TLabel *l : {p.LabelTest, p.LabelOption, p.LabelOffline, p.LabelQuit})
    EXPECT_EQ(l->Font->Color, static_cast<TColor>(0xBF8208));
  EXPECT_EQ(p.Timer3->Interval, 250u);
  EXPECT_FALSE(p.HasAccountLibrary());
  EXPECT_EQ(p.ModalResult(), 2);
}

// Each progress message and the status line it leaves.
TEST_F(ClientRightTest, ProgressMessagesSetTheStatusLine) {
  WriteServers({0, 0});
  WritePrivateProfileStringA("RIGHT", "company1", "电信一", ".\\server.ini");
  WritePrivateProfileStringA("RIGHT", "lastindex", "1", ".\\server.ini");
  TClientRight &p = Make();
  ASSERT_EQ(p.SelectedIndex(), 1);
  struct Case {
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    const char *status;
  };
  const Case cases[] = {
      {kMsgLoginConnecting, 0, 0, "尝试连接服务器 电信一"},
      {kMsgLoginConnecting, 1, 0, "尝试连接服务器 电信一 的缓存IP"},
      {kMsgLoginRedirect, 0, 0, "提示: 服务器连接中"},
      {kMsgVersionCheck, 0, 0, "提示: 检查版本信息"},
      {kMsgVersionCheck, 1, 0, "提示: 版本需要升级"},
      {kMsgDownloadStep, 0, 0, "提示: 更新市场设置"},
      {kMsgDownloadStep, 0, 1, "提示: 更新mkinfo.cfg"},
      {kMsgDownloadStep, 0, 8, "提示: 更新沪深300指标权重"},
      {kMsgDownloadStep, 0, 13, "提示: 更新债券信息"},
      {kMsgDownloadStep, 0, 14, "提示: 更新配置文件 0"},
      {kMsgDownloadStep, 0, 21, "提示: 更新配置文件 7"},
      {kMsgDataCenterProgress, 0, 0, "提示: 开始数据初始化"},
      {kMsgDataCenterProgress, 1, 0, "提示: 初始化期权数据"},
      {kMsgDataCenterProgress, 2, 0, "提示: 初始化期权数据"},  // no change
      {kMsgLoginError, 0, 0, "提示: 出错"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.status);
    Send(c.message, c.wParam, c.lParam);
    EXPECT_EQ(p.Status(), c.status);
    EXPECT_EQ(p.Label6->Caption(), c.status);
  }
  EXPECT_TRUE(boxes.empty());

  // 2725 with a text: the panel owns and frees it.
  char *text = static_cast<char *>(MemAlloc(16));
  std::strcpy(text, "用户名错误");
  Send(kMsgLoginError, reinterpret_cast<WPARAM>(text), 0);
  EXPECT_EQ(p.Status(), "提示: 用户名错误");

  // The updater failure adds its box.
  Send(kMsgVersionCheck, 2, 0);
  EXPECT_EQ(p.Status(), "提示: 版本需要升级");
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "客户端软件已更新，但无法启动自动升级程序。请稍后手动下载更新。  ");
  EXPECT_EQ(boxes[0].caption, "提示");
  EXPECT_EQ(boxes[0].type, MB_ICONERROR | MB_TOPMOST);
}

// 2728 arms the connect time-out with LoginTimeout; 2733 disarms it; the
// time-out itself reports.
TEST_F(ClientRightTest, ConnectTimeOutFollowsTheConnectionMessages) {
  WriteServers({0});
  WritePrivateProfileStringA("Option", "LoginTimeout", "1234", ".\\server.ini");
  TClientRight &p = Make();
  EXPECT_FALSE(p.Timer1->Enabled);
  Send(kMsgLoginConnecting, 0, 0);
  EXPECT_TRUE(p.Timer1->Enabled);
  EXPECT_EQ(p.Timer1->Interval, 1234u);
  Send(kMsgLoggedIn, 0, 0);
  EXPECT_FALSE(p.Timer1->Enabled);

  Send(kMsgLoginConnecting, 0, 0);
  p.Timer1Timer(nullptr);
  EXPECT_FALSE(p.Timer1->Enabled);
  EXPECT_EQ(p.Status(), "连接服务器超时");

  // A failure ends the attempt: no time-out reports over its text later.
  Send(kMsgLoginConnecting, 0, 0);
  Send(kMsgLoginError, 0, 0);
  EXPECT_FALSE(p.Timer1->Enabled);
  EXPECT_EQ(p.Status(), "提示: 出错");
}

TEST_F(ClientRightTest, StatusDotsCycleWhileTheControlsAreDisabled) {
  TClientRight &p = Make();
  p.SetStatus("提示: 检查版本信息");
  p.EnableControls(false);
  EXPECT_TRUE(p.Timer3->Enabled);
  const char *lines[] = {"提示: 检查版本信息.", "提示: 检查版本信息..", "提示: 检查版本信息...",
                         "提示: 检查版本信息.", "提示: 检查版本信息.."};
  for (const char *line : lines) {
    p.Timer3Timer(nullptr);
    EXPECT_EQ(p.Label6->Caption(), line);
  }
  p.EnableControls(true);
  EXPECT_FALSE(p.Timer3->Enabled);
  EXPECT_EQ(p.Label6->Caption(), "提示: 检查版本信息");
}

TEST_F(ClientRightTest, EnableControlsSwitchesTheLoginControls) {
  TClientRight &p = Make();
  for (bool enable : {false, true}) {
    SCOPED_TRACE(enable);
    p.EnableControls(enable);
    for (TControl *c : std::initializer_list<TControl *>{p.Button1, p.Button3, p.Button4, p.XPButton1, p.XPButton2,
                                                        p.XPButton3, p.XPButton4, p.CheckBox1, p.CheckBox4})
      EXPECT_EQ(c->Enabled, enable) << c->Caption();
    EXPECT_EQ(p.Edit1->ReadOnly, !enable);
    EXPECT_EQ(p.Edit2->ReadOnly, !enable);
    // Quitting and the speed test stay available.
    EXPECT_TRUE(p.Button2->Enabled);
    EXPECT_TRUE(p.Button5->Enabled);
  }
}

// The start selection, the list lines and the remembered login.
TEST_F(ClientRightTest, StartSelectionAndServerLines) {
  WriteServers({0, 35, 2000});
  WritePrivateProfileStringA("RIGHT", "lastindex", "7", ".\\server.ini");
  WritePrivateProfileStringA("Server", "UserName", "trader", kUserIni);
  WritePrivateProfileStringA("Server", "Version", "1", kUserIni);
  store.items[{SecretKind::Login, "trader"}] = "pw1";
  TClientRight &p = Make();
  EXPECT_EQ(p.ServerCount(), 3);
  ASSERT_EQ(p.ListBox1->Items->Count, 3);
  EXPECT_EQ(p.ListBox1->Items->Strings[0], "S0");
  EXPECT_EQ(p.ListBox1->Items->Strings[1], FormatSpeedText("S1", 35, SpeedTextStyle::LoginPanel, 3));
  EXPECT_EQ(p.ListBox1->Items->Strings[2], FormatSpeedText("S2", 2000, SpeedTextStyle::LoginPanel, 3));
  EXPECT_EQ(p.SelectedIndex(), 0);  // lastindex 7 is not a loaded server
  EXPECT_TRUE(p.Remember());
  EXPECT_TRUE(p.CheckBox1->Checked);
  EXPECT_EQ(p.Edit1->Text(), "trader");
  EXPECT_EQ(p.Edit2->Text(), "pw1");
}

TEST_F(ClientRightTest, SelectServerIgnoresBadIndexesAndFollowsRemember) {
  WriteServers({0, 0, 0});
  WritePrivateProfileStringA("Server", "UserName", "trader", kUserIni);
  WritePrivateProfileStringA("Server", "SavePass", "0", kUserIni);
  WritePrivateProfileStringA("Server", "Version", "1", kUserIni);
  store.items[{SecretKind::Login, "trader"}] = "pw1";
  TClientRight &p = Make();
  EXPECT_FALSE(p.Remember());
  EXPECT_EQ(p.Edit1->Text(), "");
  EXPECT_EQ(p.Edit2->Text(), "");
  for (int bad : {-1, 3, 32, 40}) {
    p.SelectServer(bad);
    EXPECT_EQ(p.SelectedIndex(), 0) << bad;
  }
  p.SelectServer(2);
  EXPECT_EQ(p.SelectedIndex(), 2);
  // Remembering turned on: the saved name and password come back.
  p.Label1->OnClick(p.Label1);
  EXPECT_TRUE(p.Remember());
  p.SelectServer(1);
  EXPECT_EQ(p.Edit1->Text(), "trader");
}

// The table of the change queue: untested first, then the fastest, failed
// servers last; the server that failed first is left out.
TEST_F(ClientRightTest, ChangeQueueOrder) {
  struct Case {
    std::vector<int> speeds;
    int failed;
    std::vector<int> queue;
  };
  const Case cases[] = {
      {{0, 35, 2000, 15}, 0, {3, 1, 2}},
      {{0, 35, 2000, 15}, 3, {0, 1, 2}},
      {{20, 20, 20}, 1, {0, 2}},
      {{2000, 0, 0, 50}, 2, {1, 3, 0}},
      {{7}, 0, {}},
      {{}, -1, {}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.speeds));
    WritePrivateProfileStringA("RIGHT", nullptr, nullptr, ".\\server.ini");
    WriteServers(c.speeds);
    TClientRight &p = Make();
    p.RebuildChangeQueue(c.failed);
    EXPECT_EQ(std::vector<int>(p.ChangeQueue().begin(), p.ChangeQueue().end()), c.queue);
    panel.reset();
  }
}

TEST_F(ClientRightTest, LoginWithoutServersAsksForOne) {
  TClientRight &p = Make();
  EXPECT_EQ(p.ListBox1->Items->Count, 0);
  EXPECT_EQ(p.SelectedIndex(), -1);
  p.Button1Click(nullptr);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "请先添加并选择服务器。  ");
  EXPECT_EQ(boxes[0].caption, "提示");
  EXPECT_EQ(boxes[0].type, MB_ICONINFORMATION | MB_TOPMOST);
  EXPECT_TRUE(p.Button1->Enabled);
  EXPECT_EQ(p.CurrentLoginThread(), nullptr);
  EXPECT_EQ(probes, 0);
}

// A login writes the chosen server, the last index and the name; the
// password goes to the session, and to the secret store only when it is
// to be remembered, never into a file.
TEST_F(ClientRightTest, LoginWritesTheServerAndNeverThePassword) {
  for (bool remember : {true, false}) {
    SCOPED_TRACE(remember);
    WriteServers({0, 0});
    TClientRight &p = Make();
    p.SelectServer(1);
    p.CheckBox1->Checked = remember;
    p.Edit1->Text = "trader";
    p.Edit2->Text = "secret99";
    p.Button1Click(nullptr);
    EXPECT_FALSE(p.Button1->Enabled);
    ASSERT_TRUE(PumpUntil([this] { return panel->ModalResult() == 1; }));
    EXPECT_EQ(IniText("RIGHT", "lastindex", ".\\server.ini"), "1");
    EXPECT_EQ(IniText("Server", "Address", ".\\server.ini"), "10.0.0.2");
    EXPECT_EQ(IniText("Server", "UserName", kUserIni), "trader");
    EXPECT_EQ(IniText("Server", "Password", kUserIni), "");
    EXPECT_EQ(IniText("Server", "SavePass", kUserIni), remember ? "1" : "0");
    EXPECT_EQ(GetSessionPassword(SecretKind::Login), "secret99");
    EXPECT_EQ(store.items.count({SecretKind::Login, "trader"}), remember ? 1u : 0u);
    for (const char *file : {"Zenk/bin/server.ini", "ZenkUser/Server.ini"})
      EXPECT_EQ(tree_.Read(file).find("secret99"), std::string::npos) << file;
    EXPECT_EQ(probes, 1);
    panel.reset();
    probes = 0;
  }
}

// The login thread succeeds: the clients are handed over, then result 1.
TEST_F(ClientRightTest, SuccessHandsTheLoginThreadOverThenCloses) {
  WriteServers({0});
  TClientRight &p = Make();
  int accepted = 0;
  p.acceptLogin = [&](LoginThread &thread) {
    ++accepted;
    EXPECT_FALSE(thread.Reconnect());
    return true;
  };
  p.Edit1->Text = "trader";
  p.Button1Click(nullptr);
  ASSERT_TRUE(PumpUntil([&] { return accepted == 1; }));
  EXPECT_EQ(p.ModalResult(), 1);
  EXPECT_EQ(p.CurrentLoginThread(), nullptr);
  EXPECT_FALSE(p.Timer3->Enabled);
}

// The hand-over fails: no result 1, the panel is idle again.
TEST_F(ClientRightTest, FailedHandOverIsReportedAsAFailure) {
  WriteServers({0});
  TClientRight &p = Make();
  p.acceptLogin = [](LoginThread &) { return false; };
  p.Button1Click(nullptr);
  ASSERT_TRUE(WaitIdle());
  EXPECT_EQ(p.ModalResult(), 2);
  EXPECT_EQ(p.Status(), "提示: 出错");
}

// Connection failures (code 2) move through the queue without asking; after
// the last one the first-tried server is selected again.
TEST_F(ClientRightTest, AutomaticChangeTriesEveryServerThenGivesUp) {
  WriteServers({0, 35, 2000, 15});
  steps.codes = {2, 2, 2, 2};
  TClientRight &p = Make();
  p.SelectServer(0);
  p.Button1Click(nullptr);
  ASSERT_TRUE(PumpUntil([&] { return !boxes.empty(); }));
  ASSERT_TRUE(WaitIdle());
  EXPECT_EQ(steps.Addresses(), (std::vector<std::string>{"10.0.0.1", "10.0.0.4", "10.0.0.2", "10.0.0.3"}));
  EXPECT_EQ(p.Status(), "所有服务器的连接尝试均已失败");
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "无法连接服务器，请检查网络。如需使用交易系统，请点击“脱机浏览”。  ");
  EXPECT_EQ(boxes[0].caption, "错误");
  EXPECT_EQ(p.SelectedIndex(), 0);
  EXPECT_EQ(p.FirstTriedIndex(), 0);
  EXPECT_EQ(p.ModalResult(), 2);
}

// Another failure code stops at the first server.
TEST_F(ClientRightTest, RefusalDoesNotChangeTheServer) {
  WriteServers({0, 0});
  steps.codes = {1};
  TClientRight &p = Make();
  p.Button1Click(nullptr);
  ASSERT_TRUE(WaitIdle());
  EXPECT_EQ(steps.Addresses().size(), 1u);
  EXPECT_EQ(p.Status(), "提示: 拒绝");
  EXPECT_TRUE(boxes.empty());
}

// With AutoChangeServer 0 the panel asks; No ends the cycle.
TEST_F(ClientRightTest, AutomaticChangeAsksWhenSetSo) {
  WriteServers({0, 0});
  WritePrivateProfileStringA("Option", "AutoChangeServer", "0", ".\\server.ini");
  steps.codes = {2, 2};
  answer = IDNO;
  TClientRight &p = Make();
  p.Button1Click(nullptr);
  ASSERT_TRUE(PumpUntil([&] { return boxes.size() >= 2; }));
  ASSERT_TRUE(WaitIdle());
  EXPECT_EQ(boxes[0].text, "登录失败，是否尝试其它服务器？");
  EXPECT_EQ(boxes[0].type & MB_TYPEMASK, MB_YESNO);
  EXPECT_EQ(steps.Addresses().size(), 1u);
  EXPECT_EQ(p.Status(), "所有服务器的连接尝试均已失败");
}

// The manual change walks the queue, then says it reached the end.
TEST_F(ClientRightTest, ManualChangeWalksTheQueue) {
  WriteServers({0, 35, 15});
  TClientRight &p = Make();
  p.SelectServer(0);
  p.LabelOptionClick(nullptr);
  EXPECT_EQ(p.SelectedIndex(), 2);
  p.LabelOptionClick(nullptr);
  EXPECT_EQ(p.SelectedIndex(), 1);
  EXPECT_TRUE(boxes.empty());
  p.LabelOptionClick(nullptr);
  EXPECT_EQ(p.SelectedIndex(), 0);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "最后一台服务器");
  EXPECT_EQ(boxes[0].caption, "信息");
  EXPECT_TRUE(ClientRightRebuildQueue);
  // The next click starts over.
  p.LabelOptionClick(nullptr);
  EXPECT_EQ(p.SelectedIndex(), 2);
}

// Offline browsing: 3 when idle, 2 during a login or after reconnect;
// quitting: 2.
TEST_F(ClientRightTest, OfflineAndQuitResults) {
  struct Case {
    bool reconnect;
    bool loginRunning;
    int offline;
  };
  const Case cases[] = {{false, false, 3}, {false, true, 2}, {true, false, 2}, {true, true, 2}};
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << c.reconnect << c.loginRunning);
    TClientRight &p = Make(c.reconnect);
    EXPECT_EQ(p.Reconnect(), c.reconnect);
    p.EnableControls(!c.loginRunning);
    p.ModalResult = 0;
    p.LabelOffline->OnClick(p.LabelOffline);
    EXPECT_EQ(p.ModalResult(), c.offline);
    p.ModalResult = 0;
    p.XPButton2->OnClick(p.XPButton2);
    EXPECT_EQ(p.ModalResult(), c.offline);
    p.ModalResult = 0;
    p.LabelQuit->OnClick(p.LabelQuit);
    EXPECT_EQ(p.ModalResult(), 2);
    panel.reset();
  }
}

// Enter in the name moves to the password; Enter in the password logs in.
TEST_F(ClientRightTest, EnterKeys) {
  TClientRight &p = Make();
  p.Show();
  Pump();
  p.Edit1->SetFocus();
  Pump();
  Key(VK_RETURN);
  EXPECT_TRUE(p.Edit2->Focused());
  EXPECT_TRUE(boxes.empty());
  Key(VK_RETURN);
  ASSERT_EQ(boxes.size(), 1u);  // no server: the login asked for one
  EXPECT_EQ(boxes[0].text, "请先添加并选择服务器。  ");
  p.Hide();
}

// The speed test at start: only when asked and the last one is old enough.
TEST_F(ClientRightTest, SpeedTestCheckAtStart) {
  SYSTEMTIME now{};
  GetLocalTime(&now);
  const int today = now.wYear * 10000 + now.wMonth * 100 + now.wDay;
  struct Case {
    const char *ask;
    int last;
    const char *interval;
    bool runs;
  };
  const Case cases[] = {
      {"0", 20200101, "30", false},  // not asked, a date recorded
      {"0", 0, "30", true},          // not asked, but never tested
      {"1", 0, "30", true},
      {"1", 20200101, "30", true},   // long ago
      {"1", today, "30", false},     // today
      {"1", 20200101, "100000", false},
  };
  WriteServers({0, 0});
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << c.ask << " " << c.last << " " << c.interval);
    WritePrivateProfileStringA("SpeedTest", "AskSpeedTest", c.ask, ".\\server.ini");
    WritePrivateProfileStringA("SpeedTest", "LastSpeedTestData", std::to_string(c.last).c_str(), ".\\server.ini");
    WritePrivateProfileStringA("SpeedTest", "TestIntervalDays", c.interval, ".\\server.ini");
    speedTests.clear();
    TClientRight &p = Make();
    p.FormShow(nullptr);
    EXPECT_TRUE(p.Timer2->Enabled);
    p.Timer2Timer(nullptr);
    EXPECT_FALSE(p.Timer2->Enabled);
    EXPECT_EQ(speedTests.size(), c.runs ? 1u : 0u);
    panel.reset();
  }
}

// OK in the speed test selects its server and records today.
TEST_F(ClientRightTest, SpeedTestOkSelectsAndRecordsTheDate) {
  WriteServers({0, 0, 0});
  TClientRight &p = Make();
  int modal = 0;
  p.setModalDialogOpen = [&](bool open) { modal += open ? 1 : -1; };
  dialogOk = true;
  dialogChoice = 2;
  WritePrivateProfileStringA("RIGHT", "Speed2", "12", ".\\server.ini");
  p.LabelTest->OnClick(p.LabelTest);
  ASSERT_EQ(speedTests, std::vector<int>{0});
  EXPECT_EQ(modal, 0);
  EXPECT_EQ(p.SelectedIndex(), 2);
  EXPECT_EQ(p.ListBox1->Items->Strings[2], FormatSpeedText("S2", 12, SpeedTextStyle::LoginPanel, 3));
  SYSTEMTIME now{};
  GetLocalTime(&now);
  EXPECT_EQ(IniText("SpeedTest", "LastSpeedTestData", ".\\server.ini"),
            std::to_string(now.wYear * 10000 + now.wMonth * 100 + now.wDay));

  // The editor's OK reloads the list and selects its choice.
  WriteServer(3, "10.0.0.9", "S3", 0);
  dialogChoice = 3;
  p.XPButton3->OnClick(p.XPButton3);
  ASSERT_EQ(editors, std::vector<int>{2});
  EXPECT_EQ(p.ServerCount(), 4);
  EXPECT_EQ(p.ListBox1->Items->Count, 4);
  EXPECT_EQ(p.SelectedIndex(), 3);
  // Cancel changes nothing.
  dialogOk = false;
  p.XPButton3->OnClick(p.XPButton3);
  EXPECT_EQ(p.SelectedIndex(), 3);
}

// The check box of market codes writes DownEach.
TEST_F(ClientRightTest, MarketCodeSwitchStoresDownEach) {
  TClientRight &p = Make();
  EXPECT_TRUE(p.CheckBox4->Checked);  // default 1
  p.Label2->OnClick(p.Label2);
  EXPECT_FALSE(p.CheckBox4->Checked);
  panel.reset();
  TClientRight &again = Make();
  EXPECT_FALSE(again.CheckBox4->Checked);
}

// The one-pixel frame in 0x8A6626 around the whole window.
TEST_F(ClientRightTest, FrameIsPaintedAroundTheWindow) {
  TClientRight &p = Make();
  p.Show();
  Pump();
  RedrawWindow(p.Handle, nullptr, nullptr, RDW_INVALIDATE | RDW_FRAME | RDW_UPDATENOW);
  Pump();
  HDC dc = GetWindowDC(p.Handle);
  const int w = p.Width, h = p.Height;
  for (POINT pt : {POINT{0, 0}, POINT{w - 1, 0}, POINT{0, h - 1}, POINT{w - 1, h - 1}, POINT{w / 2, 0},
                   POINT{0, h / 2}})
    EXPECT_EQ(GetPixel(dc, pt.x, pt.y), kClientRightFrameColor) << pt.x << "," << pt.y;
  ReleaseDC(p.Handle, dc);
  // Inside the frame: the picture's panel and the form.
  EXPECT_EQ(controls_test::PixelAt(p.Panel1->Handle, 10, h / 2), static_cast<COLORREF>(0xD2D2D2));
  EXPECT_EQ(controls_test::PixelAt(p.Handle, w - 5, 40), static_cast<COLORREF>(0xFFFFFF));
  p.Hide();
}

// The login panel's pictures as the run tree gets them: drawn by the skin
// tool from the repository's description into the program folder.
const std::string kLoginPictures = std::string(ZK_TEST_DATA) + "/../../tools/skinmaker/login.txt";

TEST_F(ClientRightTest, ThePictureShowsTheDrawnPicturesNotAFlatArea) {
  std::vector<skinmaker::SkinRecipe> sets;
  std::string error;
  ASSERT_TRUE(skinmaker::ParseDescription(ReadHostFile(kLoginPictures), &sets, &error)) << error;
  for (const skinmaker::SkinRecipe &s : sets)
    ASSERT_TRUE(skinmaker::WriteSkin(s, tree_.Path("Zenk/bin"), false, nullptr, &error)) << error;
  ASSERT_TRUE(tree_.Exists("Zenk/bin/logo.bmp"));
  ASSERT_TRUE(tree_.Exists("Zenk/bin/images/login/Img1.bmp"));
  struct Case {
    const char *name;
    bool skinFolder;
    COLORREF candle;  // a pixel of the last candle's body (169, 108)
  } cases[] = {
      {"the login skin's picture", true, RGB(0xE8, 0x46, 0x3C)},
      {"without the login skin: the plain picture", false, 0},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    if (!c.skinFolder) std::filesystem::remove_all(tree_.Path("Zenk/bin/images"));
    TClientRight &p = Make();
    p.Show();
    Pump();
    const HWND h = p.Panel1->Handle;
    RedrawWindow(h, nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    Pump();
    std::set<COLORREF> colours;
    int grey = 0, points = 0;
    for (int y = 0; y < kClientRightHeight - 2; y += 3)
      for (int x = 0; x < 200; x += 3) {
        const COLORREF px = controls_test::PixelAt(h, x, y);
        colours.insert(px);
        grey += px == static_cast<COLORREF>(0xD2D2D2) ? 1 : 0;
        ++points;
      }
    EXPECT_EQ(grey, 0) << "of " << points;
    EXPECT_GT(colours.size(), 40u);
    // Dark above, light at the bottom where the links are written.
    EXPECT_LT(GetBValue(controls_test::PixelAt(h, 100, 5)), 140);
    EXPECT_GT(GetRValue(controls_test::PixelAt(h, 100, 310)), 220);
    if (c.candle != 0)
      EXPECT_EQ(controls_test::PixelAt(h, 169, 108), c.candle);
    else
      EXPECT_NE(controls_test::PixelAt(h, 169, 108), RGB(0xE8, 0x46, 0x3C));
    p.Hide();
    panel.reset();
    Pump();
  }
}

// The leftmost column of a field that differs from its colour, inside its
// two-pixel edge; -1 when none.
int FirstInkColumn(TXPEdit *edit) {
  const COLORREF field = ColorToRGB(edit->Color);
  const int w = edit->Width, h = edit->Height;
  for (int x = 2; x < w - 2; ++x)
    for (int y = 3; y < h - 3; ++y)
      if (controls_test::PixelAt(edit->Handle, x, y) != field) return x;
  return -1;
}

TEST_F(ClientRightTest, NameAndPasswordTextsStandTwoPixelsIntoTheirFields) {
  WriteServers({0});
  TClientRight &p = Make();
  p.Show();
  Pump();
  ::SetFocus(nullptr);  // no caret among the pixels read
  // The same field without a margin, on a form of its own.
  TForm other(nullptr);
  other.SetBounds(0, 0, 300, 100);
  other.Font = p.Font;
  auto *plain = new TXPEdit(&other);
  plain->Parent = &other;
  plain->SetBounds(10, 10, p.Edit1->Width, p.Edit1->Height);
  other.Show();
  plain->PasswordChar = '*';
  p.Edit1->Text = "WW";
  p.Edit2->Text = "WW";
  plain->Text = "WW";
  Pump();
  for (TXPEdit *e : {p.Edit1, p.Edit2, plain}) {
    e->SelLength = 0;
    e->Invalidate();
  }
  Pump();
  const int plainInk = FirstInkColumn(plain);
  ASSERT_GT(plainInk, 0);
  EXPECT_EQ(FirstInkColumn(p.Edit2), plainInk + 2);  // both show "**"
  plain->PasswordChar = '\0';
  Pump();
  plain->Invalidate();
  Pump();
  EXPECT_EQ(FirstInkColumn(p.Edit1), FirstInkColumn(plain) + 2);
  p.Hide();
}

// Steps run one after another from posted messages, so that they run
// inside a modal loop (the move loop); a hidden window at the screen's
// origin, whose client coordinates are screen coordinates, gives the input.
class ScreenScript {
 public:
  ScreenScript() {
    WNDCLASSA wc{};
    wc.lpfnWndProc = Proc;
    wc.lpszClassName = "ClientRightTestScreen";
    RegisterClassA(&wc);
    hwnd_ = CreateWindowExA(0, "ClientRightTestScreen", "", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr,
                            nullptr);
    SetWindowLongPtrA(hwnd_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  }
  ~ScreenScript() { DestroyWindow(hwnd_); }
  HWND Handle() const { return hwnd_; }
  void Add(std::function<void()> step) { steps_.push_back(std::move(step)); }
  void Start() { PostMessageA(hwnd_, kStep, 0, 0); }
  size_t Done() const { return next_; }

 private:
  static constexpr UINT kStep = WM_APP + 17;
  static LRESULT Proc(HWND h, UINT m, WPARAM w, LPARAM l) {
    auto *self = reinterpret_cast<ScreenScript *>(GetWindowLongPtrA(h, GWLP_USERDATA));
    if (m != kStep || self == nullptr) return DefWindowProcA(h, m, w, l);
    if (self->next_ < self->steps_.size()) {
      self->steps_[self->next_++]();
      PostMessageA(h, kStep, 0, 0);
    }
    return 0;
  }
  HWND hwnd_ = nullptr;
  std::vector<std::function<void()>> steps_;
  size_t next_ = 0;
};

// A press on the picture drags the whole panel with the mouse.
TEST_F(ClientRightTest, PictureDragsThePanel) {
  TClientRight &p = Make();
  p.Show();
  Pump();
  RECT before{};
  GetWindowRect(p.Handle, &before);
  const int x = before.left + 40, y = before.top + 60;  // on the picture
  ScreenScript script;
  SimulateMouseButton(script.Handle(), WM_LBUTTONDOWN, x, y);
  script.Add([&] { SimulateMouseMove(script.Handle(), x + 30, y + 15); });
  script.Add([&] { SimulateMouseMove(script.Handle(), x + 50, y - 20); });
  script.Add([&] { SimulateMouseButton(script.Handle(), WM_LBUTTONUP, x + 50, y - 20); });
  script.Start();
  Pump();
  EXPECT_EQ(script.Done(), 3u);
  RECT after{};
  GetWindowRect(p.Handle, &after);
  EXPECT_EQ(after.left - before.left, 50);
  EXPECT_EQ(after.top - before.top, -20);
  EXPECT_EQ(after.right - after.left, kClientRightWidth);
  EXPECT_EQ(GetCapture(), nullptr);
  p.Hide();
}

}  // namespace

}  // namespace client_right_test
