/*
 * Checks how the server list and the login and proxy settings are kept in two INI files: the
 * program's server.ini, reached through kServerIni, and the user folder's Server.ini. The server
 * list is checked through a save and load round trip of up to kMaxServers entries, with range
 * checks and defaults applied on load. Also covered are the start index, the padded speed texts,
 * and the one-time move of user keys from the program file to the user file. Passwords end up in a
 * secret store and in the session, never in a file. Each test forgets both session passwords
 * before and after, since they outlive a test.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <utility>

#include "core/env/UserFolder.h"
#include "net/login/Quotenetwork.h"
#include "net/login/SessionPasswords.h"
#include "platform/kernel/Profile.h"
#include "tests/support/MemorySecretStore.h"
#include "tests/support/ProgramTree.h"

namespace {

using secrettest::MemorySecretStore;

// From the current folder Zenk/bin this path reaches ZenkUser/Server.ini, the same file UserIni()
// reads raw.
constexpr const char *kUserIni = "..\\..\\ZenkUser\\Server.ini";

// Builds the padding between a name and its speed in the expected texts. Sp(24) after the 3-column
// "ABC" fills a 27-column name field.
std::string Sp(int n) { return std::string(static_cast<size_t>(n), ' '); }

// Runs in a fresh program tree: current folder Zenk/bin, user folder ZenkUser.
class QuoteNetworkTest : public ::testing::Test {
 protected:
  // The user folder must be set before any call, so that user keys resolve to ZenkUser. Session
  // passwords are forgotten because they are not in the tree and would leak from the previous
  // test.
  void SetUp() override {
    SetUserFolder("..\\..\\ZenkUser\\");
    ForgetSessionPassword(SecretKind::Login);
    ForgetSessionPassword(SecretKind::Proxy);
  }
  void TearDown() override {
    ForgetSessionPassword(SecretKind::Login);
    ForgetSessionPassword(SecretKind::Proxy);
    SetUserFolder(nullptr);
  }

  static std::string Text(const char *section, const char *key, const char *file) {
    char buf[512];
    GetPrivateProfileStringA(section, key, "<none>", buf, sizeof buf, file);
    return buf;
  }
  // A null value removes the key, which is how the start-index cases make lastindex absent. The
  // ASSERT only leaves this helper; the calling test goes on.
  static void Set(const char *section, const char *key, const char *value, const char *file) {
    ASSERT_TRUE(WritePrivateProfileStringA(section, key, value, file));
  }
  // Raw file text, for checks that a key lookup cannot make: the order of keys, and whether a
  // password appears anywhere in the file.
  std::string ServerIni() const { return tree_.Read("Zenk/bin/server.ini"); }
  std::string UserIni() const { return tree_.Read("ZenkUser/Server.ini"); }

  // A full entry for index i: every text field as long as its buffer allows.
  static ServerEntry MakeEntry(int i) {
    // For i = 0 the address text is 73 bytes and is cut to the 63 that fit, so every buffer is
    // filled to its end. GC and GCPort are set only for odd i, so even entries check that an empty
    // GC and port 0 survive a save.
    ServerEntry e{};
    const std::string n = std::to_string(i);
    e.network = static_cast<uint8_t>(i % 3);
    e.svrport = static_cast<uint16_t>(10000 + i);
    std::snprintf(e.svraddr, sizeof e.svraddr, "%s",
                  ("q" + n + ".example.cn" + std::string(60, 'a')).c_str());
    std::snprintf(e.company, sizeof e.company, "%s",
                  ("电信主站" + n + std::string(30, 'c')).c_str());
    std::snprintf(e.login, sizeof e.login, "%s", ("10.0.0." + n).c_str());
    // Index 0 gets 65535, the top of the port range, to check that the highest valid value is not
    // treated as out of range.
    e.loginport = static_cast<uint16_t>(i == 0 ? 65535 : 8000 + i);
    std::snprintf(e.GC, sizeof e.GC, "%s", i % 2 ? ("gc" + n + ".example.cn").c_str() : "");
    e.GCPort = static_cast<uint16_t>(i % 2 ? 443 : 0);
    return e;
  }
  // Compares only the fields the list file stores. speed and tried are left out: loading sets them
  // to 0, which is checked on their own.
  static void ExpectSameEntry(const ServerEntry &a, const ServerEntry &b) {
    EXPECT_EQ(a.network, b.network);
    EXPECT_EQ(a.svrport, b.svrport);
    EXPECT_STREQ(a.svraddr, b.svraddr);
    EXPECT_STREQ(a.company, b.company);
    EXPECT_STREQ(a.login, b.login);
    EXPECT_EQ(a.loginport, b.loginport);
    EXPECT_STREQ(a.GC, b.GC);
    EXPECT_EQ(a.GCPort, b.GCPort);
  }

  ProgramTree tree_;
  // In-memory secret store handed to MoveUserKeys and the save functions. Tests read its items map
  // to see what was remembered, and clear its available flag to act as a machine with no keyring.
  MemorySecretStore store_;
};

// The file starts with stale [RIGHT] keys and two other sections. Saving must replace the whole
// [RIGHT] section and leave the other sections untouched.
TEST_F(QuoteNetworkTest, ServerListRoundTripsThirtyTwoServersAndIgnoresMore) {
  tree_.Write("Zenk/bin/server.ini",
              "[Server]\r\nAddress=old\r\n[RIGHT]\r\nlastindex=3\r\nSpeed0=40\r\nsvraddr0=x\r\n"
              "[Option]\r\nLoginTimeout=7000\r\n");
  ServerList list{};
  for (int i = 0; i < kMaxServers; ++i) list[i] = MakeEntry(i);
  EXPECT_EQ(std::strlen(list[0].svraddr), 63u);  // the fixtures fill the buffers
  EXPECT_EQ(std::strlen(list[0].company), 31u);
  ASSERT_TRUE(SaveServerList(list));

  // One section holding the servers in order, each with its keys in order;
  // "lastindex" and the speeds went with the old section, other sections stay.
  const std::string file = ServerIni();
  // Each server's keys are written together in a fixed order: svraddr, company, Network, svrport,
  // login, loginport, GC, GCPort. After them comes the next index.
  EXPECT_NE(file.find("[RIGHT]\r\nsvraddr0=q0.example.cn"), std::string::npos);
  EXPECT_NE(file.find("\r\ncompany0=电信主站0ccc"), std::string::npos);
  EXPECT_NE(file.find("\r\nNetwork0=0\r\nsvrport0=10000\r\nlogin0=10.0.0.0\r\nloginport0=65535\r\n"
                      "GC0=\r\nGCPort0=0\r\nsvraddr1="),
            std::string::npos);
  // lastindex and Speed0 were in the old [RIGHT] section, so replacing that section removes them.
  EXPECT_EQ(file.find("lastindex"), std::string::npos);
  EXPECT_EQ(file.find("Speed0"), std::string::npos);
  EXPECT_EQ(Text("Server", "Address", kServerIni), "old");
  EXPECT_EQ(Text("Option", "LoginTimeout", kServerIni), "7000");

  // A 33rd server in the file is never read.
  Set("RIGHT", "svraddr32", "extra", kServerIni);
  Set("RIGHT", "company32", "extra", kServerIni);
  ServerList loaded;
  loaded.fill(MakeEntry(99));  // loading zeroes what it does not fill
  ASSERT_EQ(LoadServerList(loaded), kMaxServers);
  EXPECT_EQ(CountServers(loaded), kMaxServers);
  for (int i = 0; i < kMaxServers; ++i) {
    SCOPED_TRACE(i);
    ExpectSameEntry(loaded[i], list[i]);
    EXPECT_EQ(loaded[i].speed, 0);
    EXPECT_EQ(loaded[i].tried, 0);
  }
  // Saving again drops it.
  ASSERT_TRUE(SaveServerList(loaded));
  // Saving rewrites [RIGHT] from the 32 loaded entries, so the extra index is gone.
  EXPECT_EQ(Text("RIGHT", "svraddr32", kServerIni), "<none>");
}

// A server needs both svraddr and company. Index 4 has no company, so loading stops there with 4
// servers, and indices 5 and 6 are never read although they are complete.
TEST_F(QuoteNetworkTest, LoadStopsAtFirstIncompleteServerAndChecksEveryValue) {
  std::string right = "[RIGHT]\r\n";
  for (int i = 0; i < 7; ++i) {
    const std::string n = std::to_string(i);
    right += "svraddr" + n + "=host" + n + "\r\n";
    if (i == 3)
      right += "company3=" + std::string(40, 'n') + "\r\n";
    else if (i != 4)
      right += "company" + n + "=name" + n + "\r\n";  // company4 empty
  }
  right += "svraddr0=" + std::string(100, 'h') + "\r\n";  // a duplicate key is not read
  // Index 0 has svrport 70000, Network 300 and GCPort 65536, all out of range, while loginport
  // 65535 is in range. Index 1 has svrport -1, Network 3 and loginport -5. Index 2 has port 0 and
  // text too long for login and GC. A second svraddr3 follows later in the file.
  right +=
      "svrport0=70000\r\nNetwork0=300\r\nloginport0=65535\r\nGCPort0=65536\r\n"
      "svrport1=-1\r\nNetwork1=3\r\nloginport1=-5\r\nGCPort1=443\r\n"
      "svrport2=0\r\nNetwork2=0\r\nlogin2=" +
      std::string(80, 'l') + "\r\nGC2=" + std::string(70, 'g') +
      "\r\n"
      "svraddr3=dup\r\n";
  tree_.Write("Zenk/bin/server.ini", right);

  ServerList list;
  // 4 is the index of the first incomplete server, which is also the count of servers loaded.
  ASSERT_EQ(LoadServerList(list), 4);
  EXPECT_EQ(CountServers(list), 4);
  EXPECT_FALSE(IsValidServer(list[4]));
  EXPECT_EQ(list[4].svraddr[0], '\0');  // the stopping entry is left zeroed

  struct Case {
    int index;
    int network, svrport, loginport, gcport;
  };
  // Each field falls back to its own default: network 1, svrport 13792, loginport and GCPort 0.
  // Index 2 shows that svrport 0 is kept rather than replaced.
  const Case cases[] = {
      {0, 1, 13792, 65535, 0},  // out of range: the defaults
      {1, 3, 13792, 0, 443},    // network 3 is kept as stored
      {2, 0, 0, 0, 0},
      {3, 1, 13792, 0, 0},  // missing: the defaults
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.index);
    EXPECT_EQ(list[c.index].network, c.network);
    EXPECT_EQ(list[c.index].svrport, c.svrport);
    EXPECT_EQ(list[c.index].loginport, c.loginport);
    EXPECT_EQ(list[c.index].GCPort, c.gcport);
  }
  EXPECT_STREQ(list[0].svraddr, "host0");
  // Index 2's 80-byte login and 70-byte GC are both cut to 63 bytes, one less than the buffer.
  EXPECT_EQ(std::string(list[2].login), std::string(63, 'l'));  // cut to size - 1
  EXPECT_EQ(std::string(list[2].GC), std::string(63, 'g'));
  EXPECT_EQ(std::string(list[3].company), std::string(31, 'n'));

  // The next save keeps only what was loaded.
  ASSERT_TRUE(SaveServerList(list));
  // The first svraddr3 in the file is the one read. Saving writes back only the 4 loaded servers.
  EXPECT_EQ(Text("RIGHT", "svraddr3", kServerIni), "host3");
  EXPECT_EQ(Text("RIGHT", "svraddr5", kServerIni), "<none>");
  // Saving writes the default, not the out-of-range 70000 that was in the file.
  EXPECT_EQ(Text("RIGHT", "svrport0", kServerIni), "13792");
}

// With neither INI file present, every reader returns its defaults.
TEST_F(QuoteNetworkTest, MissingFilesGiveTheDefaults) {
  ServerList list;
  EXPECT_EQ(LoadServerList(list), 0);
  EXPECT_EQ(GetStartServerIndex(0), 0);

  const ServerOptions o = ReadServerOptions();
  EXPECT_EQ(o.loginTimeout, 5000);
  EXPECT_EQ(o.autoChangeServer, 1);
  EXPECT_EQ(o.lastSpeedTestData, 0);
  EXPECT_EQ(o.askSpeedTest, 1);
  EXPECT_EQ(o.testIntervalDays, 30);
  EXPECT_EQ(o.testTimeout, 16);
  EXPECT_EQ(o.testInterval, 1000);
  EXPECT_EQ(o.speedTestCount, 5);

  // With no file, savePass reads as on, while the name and password are empty.
  const UserLogin login = LoadUserLogin(false);
  EXPECT_EQ(login.userName, "");
  EXPECT_EQ(login.password, "");
  EXPECT_TRUE(login.savePass);

  const ProxySettings client = LoadProxySettings(ProxyReader::Client);
  EXPECT_EQ(client.useProxy, 0);
  EXPECT_EQ(client.address, "");
  EXPECT_EQ(client.port, 0);
  EXPECT_EQ(client.certUser, 0);
  EXPECT_EQ(client.greenWay, 0);
  // The two proxy readers differ in their defaults. The editor reader gives port 1080 and certUser
  // 1, where the client reader gives 0 for both.
  const ProxySettings editor = LoadProxySettings(ProxyReader::Editor);
  EXPECT_EQ(editor.port, 1080);
  EXPECT_EQ(editor.certUser, 1);

  // Reading creates nothing.
  EXPECT_FALSE(tree_.Exists("Zenk/bin/server.ini"));
  EXPECT_FALSE(tree_.Exists("ZenkUser/Server.ini"));
}

// lastindex is used only when it lies in [0, servers). With 5 servers, 7 and 5 (equal to the
// count) fall back to 0, as do -1 and an absent key. With no servers the result is 0.
TEST_F(QuoteNetworkTest, StartSelectionAndChosenServer) {
  struct Case {
    const char *lastindex;  // null: absent
    int servers, expected;
  };
  const Case cases[] = {{"7", 5, 0},  {"4", 5, 4},     {"5", 5, 0},
                        {"-1", 5, 0}, {nullptr, 5, 0}, {"0", 0, 0}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.lastindex ? c.lastindex : "absent");
    Set("RIGHT", "lastindex", c.lastindex, kServerIni);
    EXPECT_EQ(GetStartServerIndex(c.servers), c.expected);
  }
  ASSERT_TRUE(WriteLastServerIndex(3));
  EXPECT_EQ(GetStartServerIndex(5), 3);

  const ServerEntry e = MakeEntry(1);
  // The chosen entry is index 1, so the expected port is 10000 + 1 = 10001 and the login port 8000
  // + 1 = 8001. GC is set because 1 is odd.
  ASSERT_TRUE(WriteChosenServer(e));
  // The address is read back through .\\SERVER.INI and section "server". This check passes only if
  // those spellings reach the key that WriteChosenServer wrote.
  EXPECT_EQ(Text("server", "address", ".\\SERVER.INI"), e.svraddr);
  EXPECT_EQ(Text("Server", "Port", kServerIni), "10001");
  EXPECT_EQ(Text("Server", "LoginServer", kServerIni), "10.0.0.1");
  EXPECT_EQ(Text("Server", "LoginPort", kServerIni), "8001");
  EXPECT_EQ(Text("Server", "GC", kServerIni), "gc1.example.cn");
  EXPECT_EQ(Text("Server", "GCPort", kServerIni), "443");

  // The date is stored as eight digits: year, then month and day each padded to two digits.
  // ReadServerOptions reads it back as the same integer.
  ASSERT_TRUE(WriteLastSpeedTestDate(2024, 3, 9));
  EXPECT_EQ(Text("SpeedTest", "LastSpeedTestData", kServerIni), "20240309");
  EXPECT_EQ(ReadServerOptions().lastSpeedTestData, 20240309);
}

// Speeds are read for the loaded servers only. The stray Speed4 belongs to no server, because the
// list has 4 entries.
TEST_F(QuoteNetworkTest, SpeedsAfterTheEditorsSave) {
  tree_.Write("Zenk/bin/server.ini",
              "[RIGHT]\r\nlastindex=2\r\n"
              "svraddr0=a\r\ncompany0=A\r\nSpeed0=45\r\n"
              "svraddr1=b\r\ncompany1=B\r\nSpeed1=-7\r\n"
              "svraddr2=c\r\ncompany2=C\r\nSpeed2=5000\r\n"
              "svraddr3=d\r\ncompany3=D\r\n"
              "Speed4=12\r\n");
  ServerList list;
  ASSERT_EQ(LoadServerList(list), 4);
  LoadServerSpeeds(list);
  EXPECT_EQ(list[0].speed, 45);
  EXPECT_EQ(list[1].speed, kSpeedUntested);  // negative in the file: untested
  EXPECT_EQ(list[2].speed, kSpeedFailed);    // above 2000: failed
  EXPECT_EQ(list[3].speed, 0);
  EXPECT_EQ(list[4].speed, 0);  // not a server

  // The editor's OK: the list, then the speeds of the tested servers.
  list[1].speed = kSpeedTesting;
  list[3].speed = 150;
  ASSERT_TRUE(SaveServerList(list));
  ASSERT_TRUE(SaveServerSpeeds(list));
  EXPECT_EQ(Text("RIGHT", "lastindex", kServerIni), "<none>");
  EXPECT_EQ(Text("RIGHT", "Speed0", kServerIni), "45");
  EXPECT_EQ(Text("RIGHT", "Speed1", kServerIni), "<none>");  // a running test is not saved
  // A failed speed is written as 2000, whatever value it was loaded from, here 5000.
  EXPECT_EQ(Text("RIGHT", "Speed2", kServerIni), "2000");
  EXPECT_EQ(Text("RIGHT", "Speed3", kServerIni), "150");
  EXPECT_EQ(Text("RIGHT", "Speed4", kServerIni), "<none>");
}

// Each style pads the name so that name, spaces and number end at a fixed column. LoginPanel's
// column is 27 for up to 5 servers and 25 above. For 1999 ms: 3 name columns, 20 spaces and 4
// digits make 27. SpeedTest's column is 35, or 33 with more servers.
TEST_F(QuoteNetworkTest, SpeedTexts) {
  using S = SpeedTextStyle;
  struct Case {
    S style;
    int servers;
    std::string company;
    int32_t speed;
    std::string expected;
  };
  // "ABC" is 3 columns wide, "电信1" 5 (two double-byte characters).
  const Case cases[] = {
      {S::LoginPanel, 3, "ABC", 0, "ABC"},
      {S::LoginPanel, 3, "ABC", 2000, "ABC" + Sp(24) + "测试失败"},
      {S::LoginPanel, 3, "ABC", 5000, "ABC" + Sp(24) + "测试失败"},
      {S::LoginPanel, 3, "ABC", -1, "ABC" + Sp(24) + "测试失败"},
      {S::LoginPanel, 3, "ABC", 1999, "ABC" + Sp(20) + "1999ms  较慢"},
      {S::LoginPanel, 3, "ABC", 100, "ABC" + Sp(21) + "100ms  较慢"},
      {S::LoginPanel, 3, "ABC", 99, "ABC" + Sp(22) + "99ms  一般"},
      {S::LoginPanel, 3, "ABC", 50, "ABC" + Sp(22) + "50ms  一般"},
      {S::LoginPanel, 3, "ABC", 49, "ABC" + Sp(22) + "49ms  很快"},
      {S::LoginPanel, 3, "ABC", 1, "ABC" + Sp(23) + "1ms  很快"},
      {S::LoginPanel, 6, "ABC", 49, "ABC" + Sp(20) + "49ms  很快"},  // more than 5: 2 narrower
      {S::LoginPanel, 5, "电信1", 7, "电信1" + Sp(21) + "7ms  很快"},
      {S::ServerEditor, 3, "ABC", 2000, "ABC" + Sp(23) + "测试失败"},
      {S::ServerEditor, 3, "ABC", -1, "ABC" + Sp(23) + "正在测试"},
      {S::ServerEditor, 6, "ABC", 120, "ABC" + Sp(18) + "120ms  较慢"},
      {S::SpeedTest, 3, "ABC", 2000, "ABC" + Sp(32) + "  测试失败"},
      {S::SpeedTest, 3, "ABC", -1, "ABC" + Sp(32) + "  正在测试"},
      {S::SpeedTest, 3, "ABC", 60, "ABC" + Sp(30) + "60ms    一般"},
      {S::SpeedTest, 9, "ABC", 60, "ABC" + Sp(28) + "60ms    一般"},
      // A name as wide as the column or wider is followed by the text directly.
      {S::LoginPanel, 3, std::string(27, 'n'), 2000, std::string(27, 'n') + "测试失败"},
      {S::LoginPanel, 6, std::string(31, 'n'), 75, std::string(31, 'n') + "75ms  一般"},
  };
  // Speed 0 (untested) shows just the name in LoginPanel. In ServerEditor and SpeedTest, -1 shows
  // as testing, but in LoginPanel it shows as failed.
  for (const Case &c : cases) {
    SCOPED_TRACE(c.company + " " + std::to_string(c.speed));
    EXPECT_EQ(FormatSpeedText(c.company.c_str(), c.speed, c.style, c.servers), c.expected);
  }
  // The classes are below 50 fast, 50 to 99 normal, and 100 to 1999 slow. The boundary values are
  // checked on both sides.
  EXPECT_EQ(ClassifySpeed(49, S::LoginPanel), SpeedClass::Fast);
  EXPECT_EQ(ClassifySpeed(50, S::LoginPanel), SpeedClass::Normal);
  EXPECT_EQ(ClassifySpeed(100, S::LoginPanel), SpeedClass::Slow);
  EXPECT_EQ(ClassifySpeed(-2, S::ServerEditor), SpeedClass::Failed);
  EXPECT_EQ(ClassifySpeed(0, S::SpeedTest), SpeedClass::Untested);
}

// The program file holds user keys at Version 0, and no user file exists. MoveUserKeys must copy
// the keys once, blank them in the program file, and send the passwords to the store and the
// session.
TEST_F(QuoteNetworkTest, FirstStartMovesUserKeysOnceAndNoPasswordStaysInAFile) {
  tree_.Write("Zenk/bin/server.ini",
              "[Server]\r\nVersion=0\r\nUserName=alice\r\nPassword=secret1\r\nSavePass=1\r\n"
              "Address=q.example.cn\r\n"
              "[ProxyServer]\r\nVersion=0\r\nUseProxy=1\r\nAddress=proxy.lan\r\nPort=1081\r\n"
              "CertUser=1\r\nUserName=puser\r\nPassword=psecret\r\nGreenWay=1\r\n");
  MoveUserKeys(store_);

  // The user's file took the keys, passwords excepted.
  struct Key {
    const char *section, *key, *user;
  };
  const Key keys[] = {
      {"Server", "Version", "1"},
      {"Server", "UserName", "alice"},
      {"Server", "Password", ""},
      {"Server", "SavePass", "1"},
      {"ProxyServer", "Version", "1"},
      {"ProxyServer", "UseProxy", "1"},
      {"ProxyServer", "Address", "proxy.lan"},
      {"ProxyServer", "Port", "1081"},
      {"ProxyServer", "CertUser", "1"},
      {"ProxyServer", "UserName", "puser"},
      {"ProxyServer", "Password", ""},
      {"ProxyServer", "GreenWay", "1"},
  };
  for (const Key &k : keys) {
    SCOPED_TRACE(std::string(k.section) + "/" + k.key);
    EXPECT_EQ(Text(k.section, k.key, kUserIni), k.user);
    // Version is skipped because it stays in the program file. It is what later starts compare
    // against the user file's Version.
    if (std::strcmp(k.key, "Version") != 0) {
      EXPECT_EQ(Text(k.section, k.key, kServerIni), "");
    }
  }
  EXPECT_EQ(Text("Server", "Address", kServerIni), "q.example.cn");  // not a user key
  // The passwords are remembered and are the session's.
  EXPECT_EQ(store_.Get(SecretKind::Login, "alice"), "secret1");
  EXPECT_EQ(store_.Get(SecretKind::Proxy, "puser"), "psecret");
  EXPECT_EQ(LoadUserLogin(false).password, "secret1");
  // Loading for the account library gives no password even though the session holds one.
  EXPECT_EQ(LoadUserLogin(true).password, "");  // the account library uses none
  EXPECT_EQ(LoadProxySettings(ProxyReader::Client).password, "psecret");
  EXPECT_EQ(ServerIni().find("secret"), std::string::npos);
  EXPECT_EQ(UserIni().find("secret"), std::string::npos);

  // Later starts copy nothing while the program file's version stays 0 or 1.
  for (const char *version : {"0", "1"}) {
    SCOPED_TRACE(version);
    Set("Server", "Version", version, kServerIni);
    Set("ProxyServer", "Version", version, kServerIni);
    Set("Server", "UserName", "other", kServerIni);
    Set("ProxyServer", "Address", "other", kServerIni);
    MoveUserKeys(store_);
    EXPECT_EQ(Text("Server", "UserName", kUserIni), "alice");
    EXPECT_EQ(Text("ProxyServer", "Address", kUserIni), "proxy.lan");
  }
}

// The program file's Version 2 is above the user file's 1, so its keys are copied again. The user
// file then takes Version 2, which stops a second copy.
TEST_F(QuoteNetworkTest, RaisedVersionCopiesOnceMore) {
  tree_.Write("ZenkUser/Server.ini",
              "[Server]\r\nVersion=1\r\nUserName=alice\r\nPassword=\r\nSavePass=1\r\n");
  tree_.Write("Zenk/bin/server.ini",
              "[Server]\r\nVersion=2\r\nUserName=bob\r\nPassword=bobpw\r\nSavePass=1\r\n");
  MoveUserKeys(store_);
  EXPECT_EQ(Text("Server", "UserName", kUserIni), "bob");
  EXPECT_EQ(Text("Server", "Version", kUserIni), "2");
  EXPECT_EQ(store_.Get(SecretKind::Login, "bob"), "bobpw");
  EXPECT_EQ(Text("Server", "UserName", kServerIni), "");

  // The user changes the name; the next start leaves it.
  Set("Server", "UserName", "carol", kUserIni);
  // The program file's keys were blanked by the first move, and the versions are now equal. The
  // user's own change stays.
  MoveUserKeys(store_);
  EXPECT_EQ(Text("Server", "UserName", kUserIni), "carol");
}

// An old user file holds clear passwords. They are blanked in every case. The login password is
// remembered only with a keyring and SavePass on. The proxy password is remembered whenever a
// keyring exists.
TEST_F(QuoteNetworkTest, ClearPasswordsOfAnOldUserFileMoveToTheStore) {
  struct Case {
    const char *name;
    bool keyring;
    const char *savePass;
    const char *remembered;  // what the store then holds for alice
  };
  const Case cases[] = {
      {"remember on", true, "1", "oldpw"},
      {"remember off", true, "0", "<none>"},
      {"no keyring", false, "1", "<none>"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts from an empty store and no session passwords, so one case's result cannot
    // satisfy the next.
    ForgetSessionPassword(SecretKind::Login);
    ForgetSessionPassword(SecretKind::Proxy);
    store_.items.clear();
    store_.available = c.keyring;
    tree_.Write(
        "ZenkUser/Server.ini",
        std::string("[Server]\r\nVersion=1\r\nUserName=alice\r\nPassword=oldpw\r\nSavePass=") +
            c.savePass +
            "\r\n[ProxyServer]\r\nVersion=1\r\nUseProxy=3\r\nUserName=pu\r\nPassword=oldproxy\r\n");
    MoveUserKeys(store_);
    EXPECT_EQ(Text("Server", "Password", kUserIni), "");
    EXPECT_EQ(Text("ProxyServer", "Password", kUserIni), "");
    EXPECT_EQ(Text("Server", "UserName", kUserIni), "alice");
    EXPECT_EQ(UserIni().find("old"), std::string::npos);
    // The program file may not exist in these cases. If it does, it must not have received the old
    // passwords.
    EXPECT_FALSE(tree_.Exists("Zenk/bin/server.ini") &&
                 ServerIni().find("old") != std::string::npos);
    EXPECT_EQ(store_.Get(SecretKind::Login, "alice"), c.remembered);
    EXPECT_EQ(store_.Get(SecretKind::Proxy, "pu"), c.keyring ? "oldproxy" : "<none>");
    // This session keeps the passwords either way.
    EXPECT_EQ(GetSessionPassword(SecretKind::Login), "oldpw");
    EXPECT_EQ(GetSessionPassword(SecretKind::Proxy), "oldproxy");
  }
}

// The user file holds empty passwords and the store holds the real ones. The move recalls them
// into the session, where the load functions find them.
TEST_F(QuoteNetworkTest, NextStartRecallsRememberedPasswords) {
  tree_.Write("ZenkUser/Server.ini",
              "[Server]\r\nVersion=1\r\nUserName=alice\r\nPassword=\r\nSavePass=1\r\n"
              "[ProxyServer]\r\nVersion=1\r\nUserName=pu\r\nPassword=\r\n");
  store_.items[{SecretKind::Login, "alice"}] = "kept";
  store_.items[{SecretKind::Proxy, "pu"}] = "pkept";
  MoveUserKeys(store_);
  const UserLogin login = LoadUserLogin(false);
  EXPECT_EQ(login.userName, "alice");
  EXPECT_EQ(login.password, "kept");
  EXPECT_TRUE(login.savePass);
  EXPECT_EQ(LoadProxySettings(ProxyReader::Editor).password, "pkept");

  // With remember off nothing is taken from the store.
  ForgetSessionPassword(SecretKind::Login);
  Set("Server", "SavePass", "0", kUserIni);
  MoveUserKeys(store_);
  EXPECT_FALSE(HasSessionPassword(SecretKind::Login));
  EXPECT_FALSE(LoadUserLogin(false).savePass);
}

TEST_F(QuoteNetworkTest, LoginAndProxySavesKeepPasswordsOutOfEveryFile) {
  ServerList list{};
  list[0] = MakeEntry(0);
  ASSERT_TRUE(SaveServerList(list));
  ASSERT_TRUE(WriteChosenServer(list[0]));
  ASSERT_TRUE(SaveUserLogin(store_, "alice", "topsecret", true, false));
  ProxySettings proxy{};
  proxy.useProxy = 2;
  proxy.address = "proxy.lan";
  proxy.port = 1080;
  proxy.userName = "pu";
  proxy.password = "proxypw";
  proxy.certUser = 1;
  proxy.greenWay = 1;
  ASSERT_TRUE(SaveProxySettings(store_, proxy));

  // No file anywhere in the tree holds a password; the keys are there, empty.
  for (const auto &entry : std::filesystem::recursive_directory_iterator(tree_.Path(""))) {
    if (!entry.is_regular_file()) continue;
    SCOPED_TRACE(entry.path().string());
    const std::string bytes = ReadHostFile(entry.path());
    EXPECT_EQ(bytes.find("topsecret"), std::string::npos);
    EXPECT_EQ(bytes.find("proxypw"), std::string::npos);
  }
  EXPECT_EQ(Text("Server", "Password", kUserIni), "");
  EXPECT_EQ(Text("ProxyServer", "Password", kUserIni), "");
  EXPECT_EQ(Text("Server", "SavePass", kUserIni), "1");
  EXPECT_EQ(store_.Get(SecretKind::Login, "alice"), "topsecret");
  EXPECT_EQ(store_.Get(SecretKind::Proxy, "pu"), "proxypw");
  EXPECT_EQ(GetSessionPassword(SecretKind::Login), "topsecret");

  const ProxySettings read = LoadProxySettings(ProxyReader::Client);
  EXPECT_EQ(read.useProxy, 2);
  EXPECT_EQ(read.address, "proxy.lan");
  EXPECT_EQ(read.port, 1080);
  EXPECT_EQ(read.userName, "pu");
  EXPECT_EQ(read.password, "proxypw");
  EXPECT_EQ(read.certUser, 1);
  EXPECT_EQ(read.greenWay, 1);

  // Remember off forgets; a new name forgets the old name's password.
  ASSERT_TRUE(SaveUserLogin(store_, "alice", "topsecret", false, false));
  EXPECT_EQ(store_.Get(SecretKind::Login, "alice"), "<none>");
  EXPECT_EQ(Text("Server", "SavePass", kUserIni), "0");
  EXPECT_EQ(GetSessionPassword(SecretKind::Login), "topsecret");  // still this session's
  // Saving under a new name drops the stored password of the name saved before it.
  ASSERT_TRUE(SaveUserLogin(store_, "alice", "pw1", true, false));
  ASSERT_TRUE(SaveUserLogin(store_, "bob", "pw2", true, false));
  EXPECT_EQ(store_.Get(SecretKind::Login, "alice"), "<none>");
  EXPECT_EQ(store_.Get(SecretKind::Login, "bob"), "pw2");
  // With the account library no password is kept at all.
  ASSERT_TRUE(SaveUserLogin(store_, "bob", "pw3", true, true));
  EXPECT_EQ(store_.Get(SecretKind::Login, "bob"), "<none>");
  EXPECT_EQ(GetSessionPassword(SecretKind::Login), "");
  // Name and password are cut to 31 characters.
  ASSERT_TRUE(SaveUserLogin(store_, std::string(40, 'u'), std::string(40, 'p'), true, false));
  EXPECT_EQ(LoadUserLogin(false).userName, std::string(31, 'u'));
  EXPECT_EQ(LoadUserLogin(false).password, std::string(31, 'p'));

  // Without a keyring nothing is remembered and still nothing is written.
  store_.available = false;
  store_.items.clear();
  ASSERT_TRUE(SaveUserLogin(store_, "alice", "nokeyring", true, false));
  EXPECT_TRUE(store_.items.empty());
  EXPECT_EQ(UserIni().find("nokeyring"), std::string::npos);
  EXPECT_EQ(GetSessionPassword(SecretKind::Login), "nokeyring");

  // The proxy switched off writes only UseProxy and GreenWay.
  proxy.useProxy = 0;
  proxy.greenWay = 0;
  proxy.address = "changed";
  ASSERT_TRUE(SaveProxySettings(store_, proxy));
  EXPECT_EQ(Text("ProxyServer", "UseProxy", kUserIni), "0");
  EXPECT_EQ(Text("ProxyServer", "GreenWay", kUserIni), "0");
  EXPECT_EQ(Text("ProxyServer", "Address", kUserIni), "proxy.lan");
}

// Only 0, 1 and 2 have their own proxy types. Every other value, negative ones included, gives
// HttpConnect.
TEST_F(QuoteNetworkTest, ProxyTypesAndPortRange) {
  const std::pair<int32_t, ProxyType> types[] = {
      {0, ProxyType::None},        {1, ProxyType::Socks5},      {2, ProxyType::Socks4},
      {3, ProxyType::HttpConnect}, {7, ProxyType::HttpConnect}, {-1, ProxyType::HttpConnect},
  };
  for (const auto &[value, type] : types) EXPECT_EQ(ProxyTypeOf(value), type) << value;

  // A port is kept up to 65535. Anything that does not parse as a port in range, such as 65536, -1
  // or empty text, gives 1080.
  const std::pair<const char *, int32_t> ports[] = {
      {"8080", 8080}, {"65535", 65535}, {"65536", 1080}, {"-1", 1080}, {"", 1080}};
  for (const auto &[text, port] : ports) {
    Set("ProxyServer", "Port", text, kUserIni);
    EXPECT_EQ(LoadProxySettings(ProxyReader::Editor).port, port) << text;
  }
  // A 300-character proxy address is cut to 253 characters.
  Set("ProxyServer", "Address", std::string(300, 'a').c_str(), kUserIni);
  EXPECT_EQ(LoadProxySettings(ProxyReader::Client).address, std::string(253, 'a'));
}

// A session password that is set but empty still counts as set. Get returns empty text for an
// unset kind. Login and proxy passwords are independent, so forgetting one leaves the other.
TEST(SessionPasswordsTest, SetGetForget) {
  ForgetSessionPassword(SecretKind::Login);
  ForgetSessionPassword(SecretKind::Proxy);
  EXPECT_FALSE(HasSessionPassword(SecretKind::Login));
  SetSessionPassword(SecretKind::Login, "");
  EXPECT_TRUE(HasSessionPassword(SecretKind::Login));  // an empty password is still set
  SetSessionPassword(SecretKind::Login, "a");
  SetSessionPassword(SecretKind::Proxy, "b");
  EXPECT_EQ(GetSessionPassword(SecretKind::Login), "a");
  EXPECT_EQ(GetSessionPassword(SecretKind::Proxy), "b");
  ForgetSessionPassword(SecretKind::Login);
  EXPECT_FALSE(HasSessionPassword(SecretKind::Login));
  EXPECT_EQ(GetSessionPassword(SecretKind::Login), "");
  EXPECT_EQ(GetSessionPassword(SecretKind::Proxy), "b");
  ForgetSessionPassword(SecretKind::Proxy);
}

}  // namespace
