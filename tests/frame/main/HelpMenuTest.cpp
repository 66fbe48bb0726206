// The help menu by its settings, the web items and direct links through the
// desktop's opener, the companion programs, the outside trading programs
// and the online-support entry.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/env/UtilData.h"
#include "net/info/NormalClnt.h"
#include "platform/kernel/SafeOpener.h"
#include "tests/frame/main/MainformFixture.h"

namespace mainformtest {
namespace {

namespace fs = std::filesystem;

struct Started {
  std::string path;
  std::vector<std::string> argv;
  std::string folder;
};

class HelpMenuTest : public MainformTest {
 protected:
  void SetUp() override {
    MainformTest::SetUp();
    SetShellOpenSink([this](const std::string &target) {
      opened.push_back(target);
      return true;
    });
  }
  void TearDown() override {
    SetShellOpenSink(nullptr);
    NormalClient = savedClient_;
    MainformTest::TearDown();
  }

  // The window with the programs of the tree and a recorder for the starts.
  void MakeLinkFrame() {
    MakeFrame();
    frame->CompanionFolder = fs::canonical(tree.Path("Zenk/bin")).string();
    host.start = [this](const std::string &path, const std::vector<std::string> &argv, const std::string &folder,
                        DWORD *pid) {
      started.push_back({path, argv, folder});
      if (pid != nullptr) *pid = 4242;
      return true;
    };
  }

  void Program(const char *relative, fs::perms perms = fs::perms::owner_all) {
    tree.Write(relative, "#!/bin/sh\n");
    fs::permissions(tree.Path(relative), perms, fs::perm_options::replace);
  }
  std::string Canon(const char *relative) { return fs::canonical(tree.Path(relative)).string(); }

  std::vector<std::string> opened;
  std::vector<Started> started;
  TNormalClnt *savedClient_ = NormalClient;
};

// Which help items show for the settings; the separators follow the groups
// they part.
TEST_F(HelpMenuTest, HelpItemsBySettings) {
  struct Case {
    const char *ini;
    int mode;
    // MenuItem167 N66 N47 N62 N63 MenuItem170 N68 N64 F1 N72
    const char *visible;
  };
  const Case cases[] = {
      {"", 1, "1011111111"},  // no Help keys: FAQ hidden by its default
      {"[Parameter]\r\nOlInfoAndQk=1\r\n[Help]\r\nShowHotkey=0\r\nShowUserInfo=0\r\nShowFAQ=1\r\n", 1,
       "0011010000"},
      {"[Help]\r\nShowDisclaimer=0\r\nShowUserInfo=0\r\n", 1, "1010000111"},
      {"[Help]\r\nShowManual=0\r\nShowHotkey=0\r\n", 1, "0000111111"},
      {"[Help]\r\nShowOnlineSrv=0\r\nShowFeedback=0\r\nShowAbout=0\r\n", 1, "1011110000"},
      {"[Help]\r\nShowOnlineSrv=1\r\nShowFeedback=0\r\nShowAbout=0\r\n", 3, "1011110000"},
      {"[Help]\r\nShowFAQ=1\r\n", 1, "1111111111"},
  };
  for (const Case &c : cases) {
    tree.Write("Zenk/cfg/usersetting.ini", c.ini);
    MakeFrame();
    frame->ApplyOnlineServiceMode(c.mode);
    // (The settings end with the information box's texts: the
    // user-information wiring test shows them after the start-up.)
    frame->TMFrame::ApplyHelpMenuSettings();  // the window's own, not the recorder
    const TMenuItem *items[] = {frame->MenuItem167, frame->N66, frame->N47, frame->N62, frame->N63,
                                frame->MenuItem170, frame->N68, frame->N64, frame->F1, frame->N72};
    std::string visible;
    for (const TMenuItem *item : items) visible += item->Visible ? '1' : '0';
    EXPECT_EQ(visible, c.visible) << c.ini;
    frame.reset();
  }
}

// A generated item opens the address after the first colon of its value;
// no colon or a key that is not there opens nothing; an address the opener
// refuses shows the browser message.
TEST_F(HelpMenuTest, WebItemsOpenTheirAddress) {
  tree.Write("Zenk/cfg/usersetting.ini",
             "[WEB]\r\nWeb11=首页:http://example.com:8080/a?b=c\r\nWeb12=nocolon\r\n"
             "Web13=坏:file:///etc/passwd\r\nWeb14=空:\r\nWeb22=二:http://example.com/2\r\n");
  MakeLinkFrame();
  std::vector<TMenuItem *> items;
  for (int tag = 0; tag < 5; ++tag) {
    auto *item = new TMenuItem(frame.get());
    item->Tag = tag;
    frame->N92->Add(item);
    items.push_back(item);
  }
  auto *first = new TMenuItem(frame.get());  // Web21 is missing
  frame->N91->Add(first);
  auto *elsewhere = new TMenuItem(frame.get());
  elsewhere->Tag = 0;
  frame->MenuItem166->Add(elsewhere);

  for (TMenuItem *item : items) frame->WebClick(item);
  frame->WebClick(first);
  frame->WebClick(elsewhere);
  frame->WebClick(nullptr);
  EXPECT_EQ(opened, std::vector<std::string>{"http://example.com:8080/a?b=c"});
  EXPECT_EQ(BoxCount("无法启动浏览器。  "), 2);
  ASSERT_NE(FindBox("无法启动浏览器。  "), nullptr);
  EXPECT_EQ(FindBox("无法启动浏览器。  ")->title, "错误");
}

// A web menu with a direct link opens it on the first click and keeps no
// items; without one the menu keeps its items and opens nothing.
TEST_F(HelpMenuTest, DirectLinkIsOneWay) {
  tree.Write("Zenk/cfg/usersetting.ini", "[Web]\r\nWap2=http://example.com/wap\r\n");
  MakeLinkFrame();
  for (TMenuItem *menu : {frame->N91, frame->N90}) {
    for (int i = 0; i < 2; ++i) menu->Add(new TMenuItem(frame.get()));
  }
  frame->N90->OnClick(frame->N90);
  EXPECT_EQ(frame->N90->Count, 2);
  EXPECT_TRUE(opened.empty());
  frame->N91->OnClick(frame->N91);
  EXPECT_EQ(frame->N91->Count, 0);
  EXPECT_EQ(opened, std::vector<std::string>{"http://example.com/wap"});
  frame->N91->OnClick(frame->N91);
  EXPECT_EQ(opened.size(), 2u);
  EXPECT_TRUE(boxes.empty());
}

// The FAQ default carries its Chinese query encoded; the feedback item
// takes a mailto: address and nothing else.
TEST_F(HelpMenuTest, FaqAndFeedbackAddresses) {
  MakeLinkFrame();
  frame->N66->OnClick(frame->N66);
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_NE(opened[0].find("/faqlist.asp?col=%E5%B8%B8%E8%A7%81%E9%97%AE%E9%A2%98&col2="), std::string::npos);
  frame->F1->OnClick(frame->F1);
  ASSERT_EQ(opened.size(), 2u);
  EXPECT_EQ(opened[1].rfind("mailto:", 0), 0u);
  frame.reset();
  tree.Write("Zenk/cfg/usersetting.ini", "[Help]\r\nMailURL=http://example.com/\r\nFAQURL=mailto:a@example.com\r\n");
  MakeLinkFrame();
  frame->F1Click();
  frame->N66Click();
  EXPECT_EQ(opened.size(), 2u);
  EXPECT_EQ(BoxCount("无法启动邮件编辑程序。  "), 1);
  EXPECT_EQ(BoxCount("无法启动浏览器。  "), 1);
}

// Companions run from the program folder by absolute path with their
// arguments; a missing one shows its text.
TEST_F(HelpMenuTest, CompanionsPresentAndMissing) {
  MakeLinkFrame();
  frame->N21->OnClick(frame->N21);
  frame->MenuItemNetDetect->OnClick(frame->MenuItemNetDetect);
  frame->N67->OnClick(frame->N67);
  frame->N24->OnClick(frame->N24);
  EXPECT_TRUE(started.empty());
  struct Text {
    const char *text;
    const char *title;
  };
  for (const Text &t : {Text{"无法启动计算器。   ", "错误"}, Text{"无法启动网络诊断工具。   ", "错误"},
                        Text{"启动配置程序失败。  ", "错误"}, Text{"无法启动更新程序，升级失败。  ", "提示"}}) {
    ASSERT_NE(FindBox(t.text), nullptr) << t.text;
    EXPECT_EQ(FindBox(t.text)->title, t.title);
    EXPECT_EQ(FindBox(t.text)->type & MB_ICONMASK, static_cast<UINT>(MB_ICONERROR));
  }
  boxes.clear();
  for (const char *p : {"Zenk/bin/profcal", "Zenk/bin/NetDiagtool", "Zenk/bin/usertool", "Zenk/bin/DIVaz"}) Program(p);
  ThemeIndex = 2;
  frame->N21Click();
  frame->MenuItemNetDetectClick();
  frame->N67Click();
  frame->N24Click();
  ThemeIndex = 0;
  EXPECT_TRUE(boxes.empty());
  ASSERT_EQ(started.size(), 4u);
  const std::string bin = Canon("Zenk/bin");
  EXPECT_EQ(started[0].argv, std::vector<std::string>{bin + "/profcal"});
  EXPECT_EQ(started[1].argv, std::vector<std::string>{bin + "/NetDiagtool"});
  const std::string hwnd = "HWND:" + std::to_string(reinterpret_cast<intptr_t>(static_cast<HWND>(frame->Handle)));
  EXPECT_EQ(started[2].argv, (std::vector<std::string>{bin + "/usertool", hwnd, "MSG:2128", "THEME:2"}));
  EXPECT_EQ(started[3].argv, (std::vector<std::string>{bin + "/DIVaz", "-runbyzenk"}));
  for (const Started &s : started) {
    EXPECT_EQ(s.path, s.argv[0]);
    EXPECT_EQ(s.folder, bin);
  }
}

// Trading programs: only regular executables inside the program folder;
// the name in the failure texts; Tag 0 nothing, no item entry 0.
TEST_F(HelpMenuTest, TradingProgramsInsideTheProgramFolder) {
  tree.Write("Zenk/cfg/Trading.ini", "[CONSIGN]\r\nExe0=trader.exe\r\nName0=甲\r\nExe1=..\\outside\\t.exe\r\n"
                                     "Name1=乙\r\nExe2=" + std::string(300, 'x') + "\r\nName2=丙\r\nName3=丁\r\n");
  Program("Zenk/bin/trader");
  Program("Zenk/outside/t");
  MakeLinkFrame();
  for (int i = -1; i < 5; ++i) frame->RunTradingProgram(i);
  ASSERT_EQ(started.size(), 1u);
  EXPECT_EQ(started[0].argv, std::vector<std::string>{Canon("Zenk/bin/trader")});
  EXPECT_EQ(started[0].folder, Canon("Zenk/bin"));
  EXPECT_EQ(BoxCount("无法运行下单程序 乙 。  "), 1);
  EXPECT_EQ(BoxCount("无法运行下单程序 丙 ，安装路径太深。  "), 1);
  EXPECT_EQ(boxes.size(), 2u);

  auto *zero = new TMenuItem(frame.get());
  zero->Tag = 0;
  frame->MenuItem142Click(zero);
  EXPECT_EQ(started.size(), 1u);
  auto *second = new TMenuItem(frame.get());
  second->Tag = 1;
  frame->MenuItem142Click(second);
  frame->MenuItem142Click(nullptr);
  EXPECT_EQ(started.size(), 3u);
}

// Mode 0: after a login, a checked name goes as "-HIDE-" + name and "1" in
// the client's folder; before a login or with a name that could add
// arguments nothing starts and nothing is said.
TEST_F(HelpMenuTest, SupportClientArgvAndName) {
  Program("Zenk/helplink/helplink");
  OnlineSrvMode = 0;
  struct Case {
    const char *name;
    bool loggedIn;
    bool starts;
  };
  const Case cases[] = {{"bob_01", true, true}, {"bob_01", false, false}, {"bob 2", true, false},
                        {"a\"b", true, false}};
  alignas(8) static char fakeClient[8];
  for (const Case &c : cases) {
    tree.Write("ZenkUser/Server.ini", std::string("[Server]\r\nUserName=") + c.name + "\r\n");
    MakeLinkFrame();
    frame->FillLoginBuffer();
    NormalClient = c.loggedIn ? reinterpret_cast<TNormalClnt *>(fakeClient) : nullptr;
    started.clear();
    frame->N64->OnClick(frame->N64);
    NormalClient = nullptr;
    EXPECT_TRUE(boxes.empty()) << c.name;
    if (c.starts) {
      ASSERT_EQ(started.size(), 1u) << c.name;
      const std::string path = Canon("Zenk/helplink/helplink");
      EXPECT_EQ(started[0].argv, (std::vector<std::string>{path, std::string("-HIDE-") + c.name, "1"}));
      EXPECT_EQ(started[0].folder, Canon("Zenk/helplink"));
      EXPECT_EQ(frame->SupportClientPid, 4242u);
    } else {
      EXPECT_TRUE(started.empty()) << c.name;
    }
    frame.reset();
  }
}

// Mode 1 splits OnlineSrvApp at blanks and runs only a program of the
// program folder; mode 2 the forum program; mode 3 nothing.
TEST_F(HelpMenuTest, OnlineSupportModes) {
  Program("Zenk/bin/support");
  Program("Zenk/outside/support");
  struct Case {
    int mode;
    const char *app;  // null: key absent
    const char *box;  // null: none
    std::vector<std::string> argv;
  };
  const std::string bin = Canon("Zenk/bin");
  const Case cases[] = {
      {1, "support.exe -a b", nullptr, {bin + "/support", "-a", "b"}},
      {1, "", "未提供在线支持程序。  ", {}},
      {1, nullptr, "启动在线支持程序失败。  ", {}},
      {1, "..\\outside\\support.exe", "启动在线支持程序失败。  ", {}},
      {2, nullptr, "BbsForm.exe文件未找到或损坏  ", {}},
      {3, "support.exe", nullptr, {}},
      {9, "support.exe", nullptr, {}},
  };
  for (const Case &c : cases) {
    tree.Write("Zenk/cfg/usersetting.ini",
               c.app == nullptr ? std::string() : std::string("[Parameter]\r\nOnlineSrvApp=") + c.app + "\r\n");
    OnlineSrvMode = c.mode;
    MakeLinkFrame();
    boxes.clear();
    started.clear();
    frame->N64Click();
    if (c.box == nullptr) {
      EXPECT_TRUE(boxes.empty()) << c.mode;
    } else {
      EXPECT_EQ(BoxCount(c.box), 1) << c.mode;
    }
    if (c.argv.empty()) {
      EXPECT_TRUE(started.empty()) << c.mode;
    } else {
      ASSERT_EQ(started.size(), 1u);
      EXPECT_EQ(started[0].argv, c.argv);
    }
    frame.reset();
  }
}


// Reads a file the started program writes, waiting up to five seconds.
std::string WaitForFile(const fs::path &path) {
  for (int i = 0; i < 500; ++i) {
    if (fs::exists(path) && fs::file_size(path) > 0) {
      usleep(20 * 1000);
      return ReadHostFile(path);
    }
    usleep(10 * 1000);
  }
  return {};
}

// The real start: the support client gets its arguments one by one in its
// own folder, and the close ends it while it runs.
TEST_F(HelpMenuTest, SupportClientStartedAndEndedByTheClose) {
  const fs::path record = tree.Path("record.txt");
  tree.Write("Zenk/helplink/helplink",
             "#!/bin/sh\nfor a in \"$@\"; do echo \"[$a]\"; done > \"" + record.string() + ".tmp\"\n"
             "pwd >> \"" + record.string() + ".tmp\"\nmv \"" + record.string() + ".tmp\" \"" + record.string() +
             "\"\nexec sleep 30\n");
  fs::permissions(tree.Path("Zenk/helplink/helplink"), fs::perms::owner_all, fs::perm_options::replace);
  tree.Write("ZenkUser/Server.ini", "[Server]\r\nUserName=bob_01\r\n");
  OnlineSrvMode = 0;
  MakeFrame();
  host.realProcesses = true;
  frame->CompanionFolder = fs::canonical(tree.Path("Zenk/bin")).string();
  frame->FillLoginBuffer();
  alignas(8) static char fakeClient[8];
  NormalClient = reinterpret_cast<TNormalClnt *>(fakeClient);
  frame->N64Click();
  NormalClient = nullptr;
  ASSERT_NE(frame->SupportClientProcess, nullptr);
  const pid_t pid = static_cast<pid_t>(frame->SupportClientPid);
  EXPECT_EQ(WaitForFile(record), "[-HIDE-bob_01]\n[1]\n" + Canon("Zenk/helplink") + "\n");
  const fs::path proc = "/proc/" + std::to_string(pid);
  EXPECT_TRUE(fs::exists(proc));
  frame->CloseOnlineClient();
  EXPECT_EQ(frame->SupportClientProcess, nullptr);
  EXPECT_EQ(frame->SupportClientPid, 0u);
  // Ended and reaped.
  EXPECT_FALSE(fs::exists(proc));
}

// The trading side's addresses take the same check and encoding; a folder
// opens only when it exists; the information box's failing link shows the
// browser message; the tools menu offers the column item for quote tables
// alone.
TEST_F(HelpMenuTest, OtherOpenersAndTheToolsMenu) {
  MakeLinkFrame();
  EXPECT_GT(frame->OpenWebAddress("https://example.com/帮助"), 32);
  EXPECT_LE(frame->OpenWebAddress("javascript:alert(1)"), 32);
  EXPECT_LE(frame->OpenWebAddress("..\\cfg\\evil.sh"), 32);
  EXPECT_TRUE(frame->OpenFolder(tree.Path("ZenkUser").string()));
  EXPECT_FALSE(frame->OpenFolder(tree.Path("ZenkUser/none").string()));
  EXPECT_EQ(opened, (std::vector<std::string>{"https://example.com/%E5%B8%AE%E5%8A%A9", Canon("ZenkUser")}));
  EXPECT_TRUE(boxes.empty());
  frame->InfoBoxLinkClick("www.example.com");
  EXPECT_EQ(BoxCount("无法启动浏览器。  "), 1);
  EXPECT_EQ(opened.size(), 2u);

  frame->MenuItem145->Visible = true;
  frame->MenuItem143->OnClick(frame->MenuItem143);  // no page, no quote table
  EXPECT_FALSE(frame->MenuItem145->Visible);
}

}  // namespace
}  // namespace mainformtest
