// The quote servers and how to reach them.
//
// Two INI files hold them. The program folder's .\server.ini, shared by all
// users of the installation: the server list (section RIGHT, at most 32
// servers), the server chosen for the current login (section Server), the
// login panel's options (Option) and the speed-test settings (SpeedTest).
// The user's Server.ini in UserFolder: the login name, the remember flag and
// the proxy settings.
//
// Passwords are never written to either file. Their keys stay, always empty;
// the password of the running session is held in memory (SessionPasswords.h)
// and a password the user asks to remember goes to the secret store.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "net/login/SecretStore.h"
#include "net/transport/TransportRoute.h"

constexpr int kMaxServers = 32;
constexpr const char *kServerIni = ".\\server.ini";

// Information server port when none is given.
constexpr int32_t kDefaultServerPort = 13792;

// ServerEntry::network
constexpr uint8_t kNetworkTelecom = 1;  // 电信
constexpr uint8_t kNetworkNetcom = 2;   // 网通

// ServerEntry::speed: 0 untested, 1-1999 echo time in ms, 2000 failed or
// timed out, -1 while a test runs.
constexpr int32_t kSpeedUntested = 0;
constexpr int32_t kSpeedFailed = 2000;
constexpr int32_t kSpeedTesting = -1;

// One quote server of the list.
struct ServerEntry {
  uint8_t network;     // kNetworkTelecom, kNetworkNetcom; other values are kept
  uint16_t svrport;    // information server port
  char svraddr[64];    // host name or dotted address
  char company[32];    // display name
  char login[64];      // account-verification server
  uint16_t loginport;  // its port
  char GC[64];         // relay (green channel) host
  uint16_t GCPort;     // relay port
  int32_t speed;       // see kSpeed...
  int32_t tried;       // already tried in the current cycle of server changes
};

// A server list: its valid entries are the leading ones whose svraddr and
// company are both non-empty.
using ServerList = std::array<ServerEntry, kMaxServers>;

bool IsValidServer(const ServerEntry &entry);
// Number of leading valid entries.
int CountServers(const ServerList &list);

// Zeroes the list and reads the servers of section RIGHT, stopping at the
// first index whose svraddr or company is empty. Numbers outside their
// range read as their defaults. Returns the number of servers.
int LoadServerList(ServerList &list);
// Reads Speed%d of every valid entry (default 0); a value below 0 reads as
// untested, one above 2000 as failed.
void LoadServerSpeeds(ServerList &list);
// Replaces section RIGHT with the valid entries, in one write of the file:
// an interrupted save leaves the old list whole. "lastindex" and the speeds
// go with the old section.
bool SaveServerList(const ServerList &list);
// Writes Speed%d for every valid entry whose speed is not negative.
bool SaveServerSpeeds(const ServerList &list);
// Writes the chosen server to section Server (Address, Port, LoginServer,
// LoginPort, GC, GCPort), where the quote clients read it.
bool WriteChosenServer(const ServerEntry &entry);

// The start selection: "lastindex" of RIGHT, 0 when it is not a loaded server.
int GetStartServerIndex(int serverCount);
bool WriteLastServerIndex(int index);

// Sections Option and SpeedTest of .\server.ini, with their defaults.
struct ServerOptions {
  int32_t loginTimeout;       // ms allowed for connecting, 5000
  int32_t autoChangeServer;   // 1: after a failed login try the next server without asking
  int32_t lastSpeedTestData;  // YYYYMMDD of the last confirmed speed test, 0
  int32_t askSpeedTest;       // 0 with a recorded date: no automatic speed test, 1
  int32_t testIntervalDays;   // automatic speed test when the last is older, 30
  int32_t testTimeout;        // seconds for a whole speed test, 16
  int32_t testInterval;       // ms between the echo rounds of one server, 1000
  int32_t speedTestCount;     // echo rounds per server, 5
};
ServerOptions ReadServerOptions();
// Records a confirmed speed test ("LastSpeedTestData", "%04d%02d%02d").
bool WriteLastSpeedTestDate(int year, int month, int day);

// Speed texts of the server lines of the three dialogs that show them.
enum class SpeedTextStyle { LoginPanel, ServerEditor, SpeedTest };
enum class SpeedClass { Untested, Fast, Normal, Slow, Failed, Testing };

// 1-49 fast, 50-99 normal, 100-1999 slow, 0 untested, above 1999 failed;
// -1 is "testing" in the editor and the speed test, any other negative
// value failed.
SpeedClass ClassifySpeed(int32_t speed, SpeedTextStyle style);
// Column width of a server line: 27, 26 or 35, 2 less with more than 5 servers.
int SpeedColumnWidth(SpeedTextStyle style, int serverCount);
// The list line of a server: the company, then the speed right-aligned up to
// the column width and its word; the bare company when untested.
std::string FormatSpeedText(const char *company, int32_t speed, SpeedTextStyle style,
                            int serverCount);

// The user's Server.ini: UserFolder + "Server.ini".
std::string UserServerIniPath();

// Moves the per-user keys out of .\server.ini into the user's file (once,
// and again when the program file's "Version" rises above the user's), then
// the clear passwords out of both files: a clear password becomes the
// session's password and, when it is to be remembered, goes to the secret
// store; its keys are left empty. Finally the session takes the remembered
// passwords from the store where it has none yet. Run when the login panel
// starts, before anything reads the keys.
void MoveUserKeys(SecretStore &store);

// What the login panel shows: the saved name (at most 31 characters), the
// session's password (at most 31; empty with the account library) and the
// remember flag ("SavePass", default 1).
struct UserLogin {
  std::string userName;
  std::string password;
  bool savePass;
};
UserLogin LoadUserLogin(bool accountLibrary);
// At each login: writes SavePass, UserName and an empty Password; the
// password (empty with the account library) becomes the session's and, with
// remember on, the remembered one; otherwise the name's remembered password
// is forgotten. Name and password are cut to 31 characters.
bool SaveUserLogin(SecretStore &store, const std::string &userName, const std::string &password,
                   bool remember, bool accountLibrary);

// The defaults differ between the quote clients (Port 0, CertUser 0) and the
// server editor (Port 1080, CertUser 1).
enum class ProxyReader { Client, Editor };
struct ProxySettings {
  int32_t useProxy;
  std::string address;   // at most 253 characters
  int32_t port;          // 0-65535
  std::string userName;  // at most 31 characters
  std::string password;  // the session's proxy password, at most 31 characters
  int32_t certUser;      // non-zero: the proxy needs user name and password
  int32_t greenWay;      // non-zero: use the chosen server's relay when it has one
};
ProxySettings LoadProxySettings(ProxyReader reader);
// The server editor's OK: GreenWay; with the proxy off only UseProxy = 0,
// otherwise UseProxy, Address, UserName, an empty Password, Port and
// CertUser. The password becomes the session's and the remembered one.
bool SaveProxySettings(SecretStore &store, const ProxySettings &settings);
