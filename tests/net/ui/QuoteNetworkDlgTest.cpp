// The server editor headless: what it loads, the proxy controls, adding,
// modifying and deleting servers, OK writing the list and the proxy (never
// the proxy password), and the selection handed in and back.
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "net/ui/Form_AddSrv.h"
#include "net/ui/QuoteNetworkDlg.h"
#include "tests/net/ui/ServerDialogsTestSupport.h"
#include "tests/support/LoopbackSockets.h"

namespace quote_network_dlg_test {

namespace {

using serverdlg_test::Key;
using serverdlg_test::kUserIni;
using serverdlg_test::Server;
using serverdlg_test::ServerDialogTest;
using serverdlg_test::SetKey;
using serverdlg_test::WriteServers;

// The editor with the add/modify form scripted instead of shown.
class ScriptedEditor : public TQuoteNetworkDlg {
 public:
  using TQuoteNetworkDlg::TQuoteNetworkDlg;
  // Fills the form and answers for it; not set: the form is cancelled.
  std::function<int(TForm_AddSrv &)> addForm;
  // Counts calls of RunAddForm, which tells a cancelled form (one call) from a form never opened,
  // as with no selection or a full list.
  int formsShown = 0;

 protected:
  // Stands in for showing the form modally: the editor takes the returned value as the form's
  // modal result, and without a script every add or modify ends as cancelled.
  int RunAddForm(TForm_AddSrv &form) override {
    ++formsShown;
    return addForm ? addForm(form) : mrCancel;
  }
};

// Expected list text of a server, built by the same FormatSpeedText call with the server-editor
// style; tests pass the list's current line count as count.
std::string Line(const char *company, int speed, int count) {
  return FormatSpeedText(company, speed, SpeedTextStyle::ServerEditor, count);
}

class QuoteNetworkDlgTest : public ServerDialogTest {
 protected:
  // Destroys the editor first, while the fixture's store it was handed is still in the state the
  // test left.
  void TearDown() override {
    dlg.reset();
    ServerDialogTest::TearDown();
  }
  // Each call destroys the previous editor, so a reference from an earlier Open dangles; the new
  // editor loads the servers and proxy keys written before the call.
  ScriptedEditor &Open() {
    dlg = std::make_unique<ScriptedEditor>(nullptr, store);
    return *dlg;
  }
  // Shows the dialog and hides it again as a modal end with `result` does.
  void ShowAndClose(int selected, TModalResult result) {
    dlg->SetSelectedIndex(selected);
    dlg->Show();
    dlg->ModalResult = result;
    dlg->Hide();
  }

  // Fields run company, address, port, speed, login, relay, network; only the second has a relay
  // and a login server, and the third, with speed 0, shows as its bare name.
  const std::vector<Server> three_ = {
      {"电信主站", "10.0.0.1", 13792, 35, "", "", kNetworkTelecom},
      {"网通主站", "10.0.0.2", 13793, 2000, "login.b", "gc.b", kNetworkNetcom},
      {"备用", "10.0.0.3", 13794, 0, "", "", kNetworkTelecom},
  };
  std::unique_ptr<ScriptedEditor> dlg;
};

TEST_F(QuoteNetworkDlgTest, LoadsTheServersWithTheirSpeeds) {
  WriteServers(three_);
  ScriptedEditor &d = Open();
  EXPECT_EQ(std::string(d.Caption), "网络设置");
  EXPECT_EQ(Lines(d.ListBox1), (std::vector<std::string>{Line("电信主站", 35, 3),
                                                          Line("网通主站", 2000, 3), "备用"}));
  EXPECT_EQ(d.Servers()[1].speed, 2000);
  EXPECT_STREQ(d.Servers()[1].GC, "gc.b");
  // 16000 ms is also what a time-out of 0 or below yields, see the time-out test below.
  EXPECT_EQ(d.Timer1->Interval, 16000u);
  EXPECT_FALSE(d.Timer1->Enabled);
  EXPECT_EQ(std::string(d.XPButton4->Caption), "测速");
}

TEST_F(QuoteNetworkDlgTest, GreenChannelIsOfferedOnlyWithARelay) {
  struct Case {
    const char *what;
    bool relay;
    const char *greenWay;
  };
  // The check follows GreenWay even while hidden: with no relay and GreenWay 1 it is invisible yet
  // checked.
  for (const Case &c : {Case{"no relay", false, "1"}, Case{"relay, off", true, "0"},
                        Case{"relay, on", true, "1"}}) {
    SCOPED_TRACE(c.what);
    std::vector<Server> servers = three_;
    // Only servers[1] has a relay, so clearing it leaves none in the list.
    if (!c.relay) servers[1].gc.clear();
    // A null key deletes the whole RIGHT section, so it holds only what this case's WriteServers
    // writes.
    WritePrivateProfileStringA("RIGHT", nullptr, nullptr, kServerIni);
    WriteServers(servers);
    SetKey("ProxyServer", "GreenWay", c.greenWay, kUserIni);
    ScriptedEditor &d = Open();
    EXPECT_EQ(d.XPCheckBox1->Visible, c.relay);
    EXPECT_EQ(d.XPCheckBox1->Checked, std::string(c.greenWay) == "1");
  }
}

TEST_F(QuoteNetworkDlgTest, LoadsTheProxySettings) {
  struct Case {
    const char *useProxy;  // nullptr: missing
    bool on;
    TXPRadioButton *ScriptedEditor::*chosen;  // nullptr: none
  };
  // UseProxy maps 1 to XPRadioButton3 (SOCKS 5), 2 to XPRadioButton4 (SOCKS 4) and 3 or any other
  // nonzero value, such as 9, to XPRadioButton2 (HTTP); missing or 0 leaves the proxy off with no
  // type chosen.
  const Case cases[] = {
      {nullptr, false, nullptr},
      {"0", false, nullptr},
      {"1", true, &ScriptedEditor::XPRadioButton3},
      {"2", true, &ScriptedEditor::XPRadioButton4},
      {"3", true, &ScriptedEditor::XPRadioButton2},
      {"9", true, &ScriptedEditor::XPRadioButton2},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.useProxy ? c.useProxy : "missing");
    // A null value deletes the key, which gives the missing case.
    WritePrivateProfileStringA("ProxyServer", "UseProxy", c.useProxy, kUserIni);
    ScriptedEditor &d = Open();
    EXPECT_EQ(d.CheckBox3->Checked, c.on);
    for (TXPRadioButton *ScriptedEditor::*type :
         {&ScriptedEditor::XPRadioButton2, &ScriptedEditor::XPRadioButton3,
          &ScriptedEditor::XPRadioButton4})
      EXPECT_EQ((d.*type)->Checked, type == c.chosen);
  }
  // Defaults of the editor: port 1080, authentication on.
  EXPECT_EQ(std::string(dlg->Edit_proxy_port->Text), "1080");
  // dlg is still the editor of the last case, UseProxy 9.
  EXPECT_TRUE(dlg->CheckBox2->Checked);

  SetKey("ProxyServer", "UseProxy", "1", kUserIni);
  SetKey("ProxyServer", "Address", "proxy.example.cn", kUserIni);
  SetKey("ProxyServer", "Port", "3128", kUserIni);
  SetKey("ProxyServer", "UserName", "pxuser", kUserIni);
  SetKey("ProxyServer", "CertUser", "0", kUserIni);
  // The password is not read from the ini but from the session set here.
  SetSessionPassword(SecretKind::Proxy, "pxpass");
  ScriptedEditor &d = Open();
  EXPECT_EQ(std::string(d.Edit_proxy_add->Text), "proxy.example.cn");
  EXPECT_EQ(std::string(d.Edit_proxy_port->Text), "3128");
  EXPECT_EQ(std::string(d.Edit_Proxy_user->Text), "pxuser");
  EXPECT_EQ(std::string(d.Edit_Proxy_Pass->Text), "pxpass");
  EXPECT_EQ(d.Edit_Proxy_Pass->PasswordChar, '*');
  // CertUser 0 is what unchecks authentication.
  EXPECT_FALSE(d.CheckBox2->Checked);
}

TEST_F(QuoteNetworkDlgTest, ProxyControlsFollowTheChecks) {
  ScriptedEditor &d = Open();
  const auto enabled = [&d] {
    // Order of the flags: address, port, the three types, authentication check, user name,
    // password.
    return std::vector<bool>{d.Edit_proxy_add->Enabled, d.Edit_proxy_port->Enabled,
                             d.XPRadioButton2->Enabled, d.XPRadioButton3->Enabled,
                             d.XPRadioButton4->Enabled, d.CheckBox2->Enabled,
                             d.Edit_Proxy_user->Enabled, d.Edit_Proxy_Pass->Enabled};
  };
  using V = std::vector<bool>;
  // Off: everything but the switch is disabled.
  EXPECT_FALSE(d.CheckBox3->Checked);
  EXPECT_EQ(enabled(), V(8, false));
  // On with no type chosen: HTTP; authentication (on by default) opens the
  // user name and password.
  d.CheckBox3->Checked = true;
  EXPECT_TRUE(d.XPRadioButton2->Checked);
  EXPECT_EQ(enabled(), V(8, true));
  d.CheckBox2->Checked = false;
  EXPECT_EQ(enabled(), (V{true, true, true, true, true, true, false, false}));
  d.CheckBox2->Checked = true;
  // SOCKS 4 has no authentication.
  d.XPRadioButton4->Checked = true;
  // Choosing SOCKS 4 unchecks authentication and disables the check itself, the sixth flag, along
  // with user and password.
  EXPECT_FALSE(d.CheckBox2->Checked);
  EXPECT_EQ(enabled(), (V{true, true, true, true, true, false, false, false}));
  // SOCKS 5 offers it again, still off.
  d.XPRadioButton3->Checked = true;
  EXPECT_FALSE(d.CheckBox2->Checked);
  EXPECT_EQ(enabled(), (V{true, true, true, true, true, true, false, false}));
  // Off again keeps the chosen type.
  d.CheckBox3->Checked = false;
  EXPECT_EQ(enabled(), V(8, false));
  d.CheckBox3->Checked = true;
  // Re-enabling shows SOCKS 5 still chosen; the HTTP fallback applies only when no type is
  // checked.
  EXPECT_TRUE(d.XPRadioButton3->Checked);
}

TEST_F(QuoteNetworkDlgTest, AddInsertsAtTheSelectionWithTheDisplacedServersRelay) {
  WriteServers(three_);
  ScriptedEditor &d = Open();
  d.addForm = [](TForm_AddSrv &f) {
    EXPECT_EQ(std::string(f.Caption), "新增服务器");
    f.Edit_Co->Text = "新站";
    f.Edit_IP->Text = "10.9.9.9";
    f.Edit1->Text = "12345";
    f.RadioButton2->Checked = true;
    return mrOk;
  };
  d.ListBox1->ItemIndex = 1;  // the server with a relay
  d.Button5Click(nullptr);
  // The selection stays on index 1, which is now the new server, shown as its bare name because
  // its speed is 0.
  EXPECT_EQ(d.ListBox1->ItemIndex, 1);
  ASSERT_EQ(d.ListBox1->Items->Count, 4);
  EXPECT_EQ(std::string(d.ListBox1->Items->Strings[1]), "新站");
  const ServerEntry &added = d.Servers()[1];
  EXPECT_STREQ(added.company, "新站");
  EXPECT_STREQ(added.svraddr, "10.9.9.9");
  EXPECT_EQ(added.svrport, 12345);
  EXPECT_EQ(added.network, kNetworkNetcom);
  EXPECT_EQ(added.speed, 0);
  // Same relay and login server as the server it was put in front of.
  EXPECT_STREQ(added.GC, "gc.b");
  EXPECT_EQ(added.GCPort, 443);
  EXPECT_STREQ(added.login, "login.b");
  EXPECT_EQ(added.loginport, 8002);
  // The others moved down with their speeds.
  EXPECT_STREQ(d.Servers()[2].company, "网通主站");
  EXPECT_EQ(d.Servers()[2].speed, 2000);
  EXPECT_STREQ(d.Servers()[3].company, "备用");
  EXPECT_EQ(CountServers(d.Servers()), 4);
}

// With no selection the server goes in at 0. The name is cut to 31 characters, the form's limit,
// but the address to 63 although the form allows 253, so the stored address can be shorter than
// what was typed.
TEST_F(QuoteNetworkDlgTest, AddWithoutSelectionGoesFirstAndCutsLongTexts) {
  WriteServers(three_);
  ScriptedEditor &d = Open();
  const std::string longName(40, 'n');
  const std::string longAddress(100, 'a');
  d.addForm = [&](TForm_AddSrv &f) {
    f.Edit_Co->Text = longName;
    f.Edit_IP->Text = longAddress;
    f.Edit1->Text = "80";
    return mrOk;
  };
  d.ListBox1->ItemIndex = -1;
  d.Button5Click(nullptr);
  EXPECT_EQ(d.ListBox1->ItemIndex, 0);
  EXPECT_EQ(std::string(d.Servers()[0].company), longName.substr(0, 31));
  EXPECT_EQ(std::string(d.Servers()[0].svraddr), longAddress.substr(0, 63));
  // No network is chosen in the script, so the form's preset, the first button, gives telecom.
  EXPECT_EQ(d.Servers()[0].network, kNetworkTelecom);
  EXPECT_EQ(d.Servers()[0].svrport, 80);
  EXPECT_STREQ(d.Servers()[1].company, "电信主站");
}

TEST_F(QuoteNetworkDlgTest, AddDoesNothingWhenCancelledOrFull) {
  WriteServers(three_);
  {
    // No addForm is set here, so RunAddForm answers mrCancel: the form is shown once and the list
    // is untouched.
    ScriptedEditor &d = Open();
    d.ListBox1->ItemIndex = 0;
    d.Button5Click(nullptr);  // cancelled
    EXPECT_EQ(d.formsShown, 1);
    EXPECT_EQ(d.ListBox1->Items->Count, 3);
    EXPECT_STREQ(d.Servers()[0].company, "电信主站");
  }
  std::vector<Server> full;
  for (int i = 0; i < kMaxServers; ++i)
    full.push_back({"站" + std::to_string(i), "10.1.0." + std::to_string(i), 13792, 0, "", "", 1});
  WriteServers(full);
  ScriptedEditor &d = Open();
  ASSERT_EQ(d.ListBox1->Items->Count, kMaxServers);
  d.addForm = [](TForm_AddSrv &) { return mrOk; };
  d.Button5Click(nullptr);
  // With kMaxServers servers the add stops before showing the form, even though the script would
  // answer OK.
  EXPECT_EQ(d.formsShown, 0);
  EXPECT_EQ(d.ListBox1->Items->Count, kMaxServers);
}

TEST_F(QuoteNetworkDlgTest, ModifyShowsTheServerAndUpdatesIt) {
  WriteServers(three_);
  ScriptedEditor &d = Open();
  d.ListBox1->ItemIndex = -1;
  // Modify with no selection never opens the form.
  d.XPButton1Click(nullptr);
  EXPECT_EQ(d.formsShown, 0);

  d.ListBox1->ItemIndex = 1;
  d.addForm = [](TForm_AddSrv &f) {
    EXPECT_EQ(std::string(f.Caption), "修改服务器");
    EXPECT_EQ(std::string(f.Edit_Co->Text), "网通主站");
    EXPECT_EQ(std::string(f.Edit_IP->Text), "10.0.0.2");
    EXPECT_EQ(std::string(f.Edit1->Text), "13793");
    EXPECT_TRUE(f.RadioButton2->Checked);
    f.Edit_Co->Text = "网通新址";
    f.Edit_IP->Text = "10.0.0.22";
    f.Edit1->Text = "14000";
    f.RadioButton1->Checked = true;
    return mrOk;
  };
  d.XPButton1Click(nullptr);
  EXPECT_EQ(d.formsShown, 1);
  const ServerEntry &e = d.Servers()[1];
  EXPECT_STREQ(e.company, "网通新址");
  EXPECT_STREQ(e.svraddr, "10.0.0.22");
  EXPECT_EQ(e.svrport, 14000);
  EXPECT_EQ(e.network, kNetworkTelecom);
  // Relay and speed are kept; no measurement runs, so the 2000 stays in the line text.
  EXPECT_STREQ(e.GC, "gc.b");
  EXPECT_EQ(std::string(d.ListBox1->Items->Strings[1]), Line("网通新址", 2000, 3));
  EXPECT_EQ(d.ListBox1->ItemIndex, 1);
}

TEST_F(QuoteNetworkDlgTest, DeleteAsksAndKeepsASelection) {
  WriteServers(three_);
  ScriptedEditor &d = Open();
  d.ListBox1->ItemIndex = 0;
  // answer is the fixture's reply to the next message box; IDNO leaves all three servers.
  answer = IDNO;
  d.Button7Click(nullptr);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "删除选中的服务器？  ");
  EXPECT_EQ(boxes[0].caption, "提示");
  EXPECT_EQ(boxes[0].type & MB_TYPEMASK, MB_YESNO);
  EXPECT_EQ(boxes[0].type & MB_ICONMASK, MB_ICONQUESTION);
  EXPECT_NE(boxes[0].type & MB_TOPMOST, 0u);
  EXPECT_EQ(d.ListBox1->Items->Count, 3);

  answer = IDYES;
  d.Button7Click(nullptr);  // the first: the same index stays selected
  EXPECT_EQ(Lines(d.ListBox1), (std::vector<std::string>{Line("网通主站", 2000, 3), "备用"}));
  EXPECT_EQ(d.ListBox1->ItemIndex, 0);
  EXPECT_STREQ(d.Servers()[0].company, "网通主站");
  EXPECT_EQ(CountServers(d.Servers()), 2);

  d.ListBox1->ItemIndex = 1;
  d.Button7Click(nullptr);  // the last: line 0
  EXPECT_EQ(d.ListBox1->Items->Count, 1);
  // Deleting the last line moves the selection up one, from 1 to 0.
  EXPECT_EQ(d.ListBox1->ItemIndex, 0);

  d.Button7Click(nullptr);  // the only one: nothing left to select
  EXPECT_EQ(d.ListBox1->Items->Count, 0);
  EXPECT_EQ(d.ListBox1->ItemIndex, -1);
  EXPECT_EQ(CountServers(d.Servers()), 0);
  boxes.clear();
  d.Button7Click(nullptr);  // no selection: no question
  EXPECT_TRUE(boxes.empty());
}

TEST_F(QuoteNetworkDlgTest, OkWritesTheListAndTheProxyButNoPassword) {
  WriteServers(three_);
  ScriptedEditor &d = Open();
  d.ListBox1->ItemIndex = 2;
  answer = IDYES;
  d.Button7Click(nullptr);
  d.CheckBox3->Checked = true;
  d.XPRadioButton3->Checked = true;  // SOCKS 5
  d.Edit_proxy_add->Text = "px.example.cn";
  d.Edit_proxy_port->Text = "8080";
  d.Edit_Proxy_user->Text = "pxuser";
  d.Edit_Proxy_Pass->Text = "pp-secret";
  d.XPCheckBox1->Checked = true;
  // The selection handed in is given back by GetSelectedIndex after the modal end.
  d.SetSelectedIndex(0);
  d.Show();
  d.XPButton2->Click();
  EXPECT_EQ(d.ModalResult, mrOk);
  d.Hide();
  EXPECT_EQ(d.GetSelectedIndex(), 0);

  EXPECT_EQ(Key("RIGHT", "company0"), "电信主站");
  EXPECT_EQ(Key("RIGHT", "company1"), "网通主站");
  EXPECT_EQ(Key("RIGHT", "company2"), "<none>");
  // Relay and speeds are saved along with the names.
  EXPECT_EQ(Key("RIGHT", "GC1"), "gc.b");
  EXPECT_EQ(Key("RIGHT", "Speed0"), "35");
  EXPECT_EQ(Key("RIGHT", "Speed1"), "2000");
  EXPECT_EQ(Key("ProxyServer", "UseProxy", kUserIni), "1");
  EXPECT_EQ(Key("ProxyServer", "Address", kUserIni), "px.example.cn");
  EXPECT_EQ(Key("ProxyServer", "Port", kUserIni), "8080");
  EXPECT_EQ(Key("ProxyServer", "UserName", kUserIni), "pxuser");
  EXPECT_EQ(Key("ProxyServer", "CertUser", kUserIni), "1");
  EXPECT_EQ(Key("ProxyServer", "GreenWay", kUserIni), "1");
  // The password is in the session and the keyring, in no file.
  EXPECT_EQ(Key("ProxyServer", "Password", kUserIni), "");
  EXPECT_EQ(GetSessionPassword(SecretKind::Proxy), "pp-secret");
  // The keyring copy is keyed by the proxy kind and the user name typed in.
  EXPECT_EQ((store.items[{SecretKind::Proxy, "pxuser"}]), "pp-secret");
  // Raw file contents are searched, so the password appears under no key of either file.
  EXPECT_EQ(tree.Read("ZenkUser/Server.ini").find("pp-secret"), std::string::npos);
  EXPECT_EQ(tree.Read("Zenk/bin/server.ini").find("pp-secret"), std::string::npos);
}

TEST_F(QuoteNetworkDlgTest, OkWithTheProxyOffWritesOnlyThatAndTheTypeCodes) {
  struct Case {
    TXPRadioButton *ScriptedEditor::*type;
    const char *useProxy;
  };
  // XPRadioButton2 (HTTP) is saved as 3 and XPRadioButton4 (SOCKS 4) as 2, matching how UseProxy
  // is read; SOCKS 4 saves CertUser 0 since choosing it clears authentication.
  for (const Case &c : {Case{&ScriptedEditor::XPRadioButton2, "3"},
                        Case{&ScriptedEditor::XPRadioButton4, "2"}}) {
    ScriptedEditor &d = Open();
    d.CheckBox3->Checked = true;
    (d.*c.type)->Checked = true;
    d.Edit_proxy_add->Text = "px";
    d.XPButton2Click(nullptr);
    EXPECT_EQ(Key("ProxyServer", "UseProxy", kUserIni), c.useProxy);
    EXPECT_EQ(Key("ProxyServer", "CertUser", kUserIni),
              c.type == &ScriptedEditor::XPRadioButton4 ? "0" : "1");
  }
  ScriptedEditor &d = Open();
  // Proxy off: the address edit is ignored, so Address keeps px from the last save in the loop,
  // while UseProxy and GreenWay are written as 0.
  d.CheckBox3->Checked = false;
  d.Edit_proxy_add->Text = "changed";
  d.XPButton2Click(nullptr);
  EXPECT_EQ(Key("ProxyServer", "UseProxy", kUserIni), "0");
  EXPECT_EQ(Key("ProxyServer", "Address", kUserIni), "px");
  EXPECT_EQ(Key("ProxyServer", "GreenWay", kUserIni), "0");
}

TEST_F(QuoteNetworkDlgTest, SelectionInAndOutAndNothingSavedWithoutOk) {
  WriteServers(three_);
  const std::string before = tree.Read("Zenk/bin/server.ini");
  struct Case {
    int in;
    int shown;
  };
  // Index 3 is past the three lines, so like -1 it shows no selection.
  for (const Case &c : {Case{1, 1}, Case{-1, -1}, Case{3, -1}}) {
    SCOPED_TRACE(c.in);
    ScriptedEditor &d = Open();
    d.SetSelectedIndex(c.in);
    d.Show();
    EXPECT_EQ(d.ListBox1->ItemIndex, c.shown);
    d.ListBox1->ItemIndex = 2;
    d.ModalResult = mrCancel;
    d.Hide();
    // The list's selection comes back even though the dialog ended with mrCancel.
    EXPECT_EQ(d.GetSelectedIndex(), 2);
  }
  // No case pressed OK, so the server file is byte for byte what WriteServers wrote.
  EXPECT_EQ(tree.Read("Zenk/bin/server.ini"), before);
}

}  // namespace

namespace {

TEST_F(QuoteNetworkDlgTest, TheTimeOutComesFromTheSettingsAndIsNeverNone) {
  struct Case {
    const char *timeout;
    unsigned interval;
  };
  // Without a time-out a server that never answers would keep the
  // measurement running: 0 and below read as the default.
  // Seconds beyond what the timer holds give the longest time-out it holds,
  // neither a wrapped short one nor none at all.
  for (const Case &c : {Case{"5", 5000u}, Case{"0", 16000u}, Case{"-3", 16000u},
                        Case{"4294967", 4294967000u}, Case{"4294968", UINT_MAX},
                        Case{"536870912", UINT_MAX}, Case{"2147483647", UINT_MAX}}) {
    SCOPED_TRACE(c.timeout);
    // Seconds become milliseconds: 5 gives 5000, and 4294967 gives 4294967000, the largest
    // multiple of 1000 not above UINT_MAX. 4294968 would give 4294968000, which wraps to 704 in 32
    // bits, and 536870912 times 1000 is 125 times 2^32, which wraps to exactly 0; both read as
    // UINT_MAX.
    serverdlg_test::SetKey("SpeedTest", "TestTimeout", c.timeout);
    EXPECT_EQ(Open().Timer1->Interval, c.interval);
  }
}

}  // namespace

namespace {

// A measurement whose results the test hands in itself, while the list is
// edited. The servers sit on a loopback port where nobody listens, so the
// real threads fail at once; their own results stay queued and are not
// awaited any more once the test's results have been taken.
class QuoteNetworkDlgMeasureTest : public QuoteNetworkDlgTest {
 protected:
  // ASSERT_NO_FATAL_FAILURE ends SetUp if sockets cannot start, before any port is opened; all
  // three servers then share the one refusing port.
  void SetUp() override {
    QuoteNetworkDlgTest::SetUp();
    ASSERT_NO_FATAL_FAILURE(socktest::StartSockets());
    refusing_ = std::make_unique<socktest::RefusingPort>();
    const int port = refusing_->port();
    servers_ = three_;
    for (Server &s : servers_) {
      s.address = "127.0.0.1";
      s.port = port;
    }
    WriteServers(servers_);
  }
  // Order: the base teardown destroys the editor, then the threads' queued results are dropped,
  // then the port closes.
  void TearDown() override {
    QuoteNetworkDlgTest::TearDown();
    socktest::DiscardQueue();
    refusing_.reset();
  }
  std::unique_ptr<socktest::RefusingPort> refusing_;
  // Starts the measurement with line `selected` selected.
  ScriptedEditor &Measuring(int selected) {
    ScriptedEditor &d = Open();
    d.ListBox1->ItemIndex = selected;
    d.XPButton4Click(nullptr);
    EXPECT_EQ(std::string(d.XPButton4->Caption), "停止");
    // Outstanding starts at 3, one per server in the list when measuring starts.
    EXPECT_EQ(d.Measurement().Outstanding(), 3);
    return d;
  }
  // Message 2732 from the thread of server `index`.
  static void Result(ScriptedEditor &d, int ms, int index) {
    TMessage m{kMsgSpeedTestResult, static_cast<WPARAM>(static_cast<intptr_t>(ms)),
               static_cast<LPARAM>(index), 0};
    d.Dispatch(&m);
  }
  static void ExpectServer(const ScriptedEditor &d, int line, const char *company, int speed) {
    SCOPED_TRACE(company);
    EXPECT_STREQ(d.Servers()[line].company, company);
    EXPECT_EQ(d.Servers()[line].speed, speed);
    // Line text uses the current count of lines, which changes as servers are added or deleted.
    EXPECT_EQ(std::string(d.ListBox1->Items->Strings[line]),
              Line(company, speed, d.ListBox1->Items->Count));
  }
  static void ExpectFinished(const ScriptedEditor &d) {
    EXPECT_EQ(d.Measurement().Outstanding(), 0);
    EXPECT_EQ(d.Measurement().Threads(), 0);
    EXPECT_EQ(std::string(d.XPButton4->Caption), "测速");
    EXPECT_FALSE(d.Timer1->Enabled);
  }

  std::vector<Server> servers_;
};

TEST_F(QuoteNetworkDlgMeasureTest, ResultsStayWithTheirServersWhenOneIsDeleted) {
  ScriptedEditor &d = Measuring(0);
  answer = IDYES;
  d.Button7Click(nullptr);  // "电信主站" goes; the others move up
  ASSERT_EQ(d.ListBox1->Items->Count, 2);
  Result(d, 10, 0);  // the deleted server's: counted, shown nowhere
  EXPECT_EQ(d.Measurement().Outstanding(), 2);
  Result(d, 20, 1);
  Result(d, 30, 2);
  ExpectServer(d, 0, "网通主站", 20);
  ExpectServer(d, 1, "备用", 30);
  EXPECT_EQ(d.ListBox1->ItemIndex, 0);
  ExpectFinished(d);
}

TEST_F(QuoteNetworkDlgMeasureTest, ResultsStayWithTheirServersWhenOneIsAdded) {
  ScriptedEditor &d = Measuring(1);
  d.addForm = [](TForm_AddSrv &f) {
    f.Edit_Co->Text = "新站";
    f.Edit_IP->Text = "10.9.9.9";
    f.Edit1->Text = "13792";
    return mrOk;
  };
  d.Button5Click(nullptr);  // in front of "网通主站"
  ASSERT_EQ(d.ListBox1->Items->Count, 4);
  Result(d, 30, 0);
  Result(d, 10, 1);
  Result(d, 20, 2);
  ExpectServer(d, 0, "电信主站", 30);
  ExpectServer(d, 1, "新站", 0);  // not measured
  ExpectServer(d, 2, "网通主站", 10);
  ExpectServer(d, 3, "备用", 20);
  // The fastest is selected where it is now.
  EXPECT_EQ(d.ListBox1->ItemIndex, 2);
  ExpectFinished(d);

  // On OK every measured server keeps its time.
  d.Show();
  d.ModalResult = mrOk;
  d.XPButton2Click(nullptr);
  d.Hide();
  // Saved speeds follow the shifted lines: 30, 0 for the new server, 10, 20.
  EXPECT_EQ(Key("RIGHT", "Speed0"), "30");
  EXPECT_EQ(Key("RIGHT", "Speed1"), "0");
  EXPECT_EQ(Key("RIGHT", "Speed2"), "10");
  EXPECT_EQ(Key("RIGHT", "Speed3"), "20");
}

TEST_F(QuoteNetworkDlgMeasureTest, TheLastResultOfADeletedServerEndsTheMeasurement) {
  ScriptedEditor &d = Measuring(2);
  answer = IDYES;
  d.Button7Click(nullptr);  // "备用" goes
  Result(d, 10, 0);
  Result(d, 20, 1);
  // Both remaining servers have results, yet the measurement waits for index 2, the deleted one.
  EXPECT_EQ(std::string(d.XPButton4->Caption), "停止");
  Result(d, 30, 2);
  ExpectServer(d, 0, "电信主站", 10);
  ExpectServer(d, 1, "网通主站", 20);
  ExpectFinished(d);
}

TEST_F(QuoteNetworkDlgMeasureTest, AServerGivenAnotherAddressIsNotGivenTheOldOnesTime) {
  struct Case {
    const char *what;
    const char *address;  // nullptr: unchanged
    const char *port;     // nullptr: unchanged
    int speed;            // of line 2 once the results are in
  };
  const Case cases[] = {
      {"only the name", nullptr, nullptr, 30},
      {"another address", "10.7.7.7", nullptr, 0},
      {"another port", nullptr, "13000", 0},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    ScriptedEditor &d = Measuring(2);
    d.addForm = [&c](TForm_AddSrv &f) {
      f.Edit_Co->Text = "新名";
      if (c.address != nullptr) f.Edit_IP->Text = c.address;
      if (c.port != nullptr) f.Edit1->Text = c.port;
      return mrOk;
    };
    d.XPButton1Click(nullptr);
    Result(d, 10, 0);
    Result(d, 20, 1);
    Result(d, 30, 2);
    ExpectServer(d, 2, "新名", c.speed);
    ExpectFinished(d);
    // Once its result is in, another address keeps the time shown, as
    // outside a measurement.
    d.addForm = [](TForm_AddSrv &f) {
      f.Edit_IP->Text = "10.8.8.8";
      return mrOk;
    };
    d.ListBox1->ItemIndex = 2;
    d.XPButton1Click(nullptr);
    EXPECT_STREQ(d.Servers()[2].svraddr, "10.8.8.8");
    EXPECT_EQ(d.Servers()[2].speed, c.speed);
    // Each case opens a new editor, so the real threads' queued results are dropped before the
    // next measurement starts.
    socktest::DiscardQueue();
  }
}

}  // namespace

}  // namespace quote_network_dlg_test
