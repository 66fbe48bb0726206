/*
 * Reads and writes the quote-server list and options in .\server.ini and the user's login and
 * proxy settings in the user folder's Server.ini. The list is stored as keys such as svraddrN and
 * companyN in section RIGHT, where N is the entry's index, and it ends at the first entry without
 * an address or a company. Passwords are kept out of both files: they live in the session and,
 * when remembered, in a secret store. LoadUserLogin and LoadProxySettings take passwords only from
 * the session, which MoveUserKeys and the Save functions fill.
 */
#include "net/login/Quotenetwork.h"

#include <cstdio>
#include <cstring>
#include <iterator>
#include <string_view>
#include <vector>

#include "core/env/UserFolder.h"
#include "net/login/SessionPasswords.h"
#include "platform/kernel/Profile.h"

namespace {

// RIGHT holds the server list in .\server.ini; Server and ProxyServer are the login and proxy
// sections of either file.
constexpr const char *kRight = "RIGHT";
constexpr const char *kServer = "Server";
constexpr const char *kProxy = "ProxyServer";

// Longest name or password the login panel and the editor keep.
constexpr size_t kNameChars = 31;

// The name followed by the decimal index, e.g. ("svrport", 3) gives "svrport3"; snprintf cuts
// anything past 31 characters.
std::string IndexedKey(const char *name, int index) {
  char key[32];
  std::snprintf(key, sizeof key, "%s%d", name, index);
  return key;
}

std::string Number(int32_t value) { return std::to_string(value); }

// Value of a key, at most size - 1 characters.
std::string ReadText(const char *section, const char *key, const char *def, size_t size,
                     const std::string &file) {
  // The API returns the count of characters copied without the NUL and truncates to size - 1, so
  // the string is built from n.
  std::vector<char> buf(size);
  const DWORD n = GetPrivateProfileStringA(section, key, def, buf.data(), static_cast<DWORD>(size),
                                           file.c_str());
  return std::string(buf.data(), n);
}

// Whole value of a key, however long.
std::string ReadWholeText(const char *section, const char *key, const char *def,
                          const std::string &file) {
  std::vector<char> buf(256);
  for (;;) {
    const DWORD n = GetPrivateProfileStringA(section, key, def, buf.data(),
                                             static_cast<DWORD>(buf.size()), file.c_str());
    // A value that fills the buffer comes back as size - 1 characters, so n + 1 < size proves it
    // was not cut. Example: a 300-character value returns 255 in 256 bytes, fails the test, and
    // the retry with 512 bytes returns 300.
    if (n + 1 < buf.size()) return std::string(buf.data(), n);
    buf.resize(buf.size() * 2);
  }
}

int32_t ReadInt(const char *section, const char *key, int32_t def, const std::string &file) {
  return static_cast<int32_t>(GetPrivateProfileIntA(section, key, def, file.c_str()));
}

// A number that must lie in [lo, hi]; def when it does not.
int32_t ReadRanged(const char *section, const char *key, int32_t def, int32_t lo, int32_t hi,
                   const std::string &file) {
  const int32_t v = ReadInt(section, key, def, file);
  // The default replaces an out-of-range value instead of clipping it, e.g. Port=70000 with [0,
  // 65535] gives def.
  return (v < lo || v > hi) ? def : v;
}

bool Write(const char *section, const char *key, const std::string &value,
           const std::string &file) {
  return WritePrivateProfileStringA(section, key, value.c_str(), file.c_str()) != FALSE;
}

// Reads a key into a fixed buffer: at most N - 1 characters.
template <size_t N>
void ReadField(char (&field)[N], const std::string &key) {
  // Always the RIGHT section of .\server.ini with an empty default; the API NUL-terminates within
  // N.
  GetPrivateProfileStringA(kRight, key.c_str(), "", field, N, kServerIni);
}

// A fixed buffer's text, never beyond its last byte.
template <size_t N>
std::string_view FieldText(const char (&field)[N]) {
  // strnlen stops at N - 1, so a char[32] with no NUL yields 31 characters.
  return std::string_view(field, strnlen(field, N - 1));
}

// Counts bytes: Cut("abcdef", 4) is "abcd", and a shorter string comes back whole.
std::string Cut(const std::string &s, size_t chars) { return s.substr(0, chars); }

// Moves a clear password of the user's file into the session and, when it
// is to be remembered, into the store; its key is left empty.
void MoveClearPassword(SecretStore &store, SecretKind kind, const std::string &userFile) {
  const char *section = kind == SecretKind::Login ? kServer : kProxy;
  const std::string password = ReadWholeText(section, "Password", "", userFile);
  // With no Password key there is nothing to move, and the file is left as it is.
  if (password.empty()) return;
  const std::string account = ReadWholeText(section, "UserName", "", userFile);
  SetSessionPassword(kind, password);
  // The proxy password is always remembered; the login password only while SavePass (default 1) is
  // nonzero.
  const bool remember = kind == SecretKind::Proxy || ReadInt(kServer, "SavePass", 1, userFile) != 0;
  if (remember) store.Store(kind, account, password);
  // The key is emptied only after the session and the store have the password.
  Write(section, "Password", "", userFile);
}

struct CopiedKey {
  const char *key;
  const char *def;
};

// Copies the keys of one section from .\server.ini into the user's file when
// the user's "Version" is 0 or below the program file's; the program file's
// keys are emptied. "Password" is not copied: the user's key is left empty,
// the password goes to the session and, when it is to be remembered, to the
// store. The version is written after the copy, so that an interrupted move
// is done again, and as the program file's, so that it is done only once.
void MoveSection(SecretStore &store, SecretKind kind, const CopiedKey *keys, size_t count,
                 const std::string &userFile) {
  const char *section = kind == SecretKind::Login ? kServer : kProxy;
  const int32_t programVersion = ReadInt(section, "Version", 0, kServerIni);
  const int32_t userVersion = ReadInt(section, "Version", 0, userFile);
  // Example: program Version 3 with user 2 moves, user 3 does not, and user 0 moves even when the
  // program file also has 0.
  if (!(userVersion < programVersion || userVersion == 0)) return;

  std::string password;
  for (size_t i = 0; i < count; ++i) {
    // The value comes from the program file, with the key's default when the key is missing there.
    const std::string value = ReadWholeText(section, keys[i].key, keys[i].def, kServerIni);
    const bool isPassword = std::strcmp(keys[i].key, "Password") == 0;
    if (isPassword) password = value;
    // The user's Password key is written empty; the value goes on only in password.
    Write(section, keys[i].key, isPassword ? "" : value, userFile);
  }
  // The program file's password replaces the user's.
  if (password.empty()) {
    // An empty program password also drops the session's, so no older session password survives
    // the move.
    ForgetSessionPassword(kind);
  } else {
    SetSessionPassword(kind, password);
    const bool remember =
        kind == SecretKind::Proxy || ReadInt(kServer, "SavePass", 1, userFile) != 0;
    if (remember) store.Store(kind, ReadWholeText(section, "UserName", "", userFile), password);
  }
  // A program Version of 0 or below is written as 1, so the next run finds user 1, fails both 1 <
  // 0 and 1 == 0, and does not repeat the move.
  Write(section, "Version", Number(programVersion > 1 ? programVersion : 1), userFile);
  // The program file's keys are emptied only after the user's copy is complete; its Version key
  // stays.
  for (size_t i = 0; i < count; ++i) Write(section, keys[i].key, "", kServerIni);
}

// The session takes the remembered password when it has none yet.
void Recall(SecretStore &store, SecretKind kind, const std::string &account) {
  // A password already in the session, e.g. one MoveSection just set, wins over the stored one; an
  // account the store lacks changes nothing.
  if (HasSessionPassword(kind)) return;
  if (std::optional<std::string> password = store.Lookup(kind, account))
    SetSessionPassword(kind, *password);
}

}  // namespace

// Both the address and the company must be nonempty; other fields alone do not make an entry.
bool IsValidServer(const ServerEntry &entry) { return entry.svraddr[0] && entry.company[0]; }

int CountServers(const ServerList &list) {
  int n = 0;
  while (n < kMaxServers && IsValidServer(list[n])) ++n;
  return n;
}

int LoadServerList(ServerList &list) {
  // Each entry starts zeroed, so everything past the list's end is empty.
  list.fill(ServerEntry{});
  int count = 0;
  for (int i = 0; i < kMaxServers; ++i) {
    ServerEntry &e = list[i];
    ReadField(e.svraddr, IndexedKey("svraddr", i));
    ReadField(e.company, IndexedKey("company", i));
    // The first entry without an address or a company is cleared and ends the list, so the list
    // has no gaps.
    if (!IsValidServer(e)) {
      e = ServerEntry{};
      break;
    }
    // Out-of-range numbers fall back to the default, e.g. svrport=70000 becomes
    // kDefaultServerPort.
    e.network = static_cast<uint8_t>(
        ReadRanged(kRight, IndexedKey("Network", i).c_str(), kNetworkTelecom, 0, 255, kServerIni));
    e.svrport = static_cast<uint16_t>(ReadRanged(kRight, IndexedKey("svrport", i).c_str(),
                                                 kDefaultServerPort, 0, 65535, kServerIni));
    ReadField(e.login, IndexedKey("login", i));
    e.loginport = static_cast<uint16_t>(
        ReadRanged(kRight, IndexedKey("loginport", i).c_str(), 0, 0, 65535, kServerIni));
    ReadField(e.GC, IndexedKey("GC", i));
    e.GCPort = static_cast<uint16_t>(
        ReadRanged(kRight, IndexedKey("GCPort", i).c_str(), 0, 0, 65535, kServerIni));
    ++count;
  }
  return count;
}

void LoadServerSpeeds(ServerList &list) {
  const int count = CountServers(list);
  for (int i = 0; i < count; ++i) {
    const int32_t speed = ReadInt(kRight, IndexedKey("Speed", i).c_str(), 0, kServerIni);
    // A negative value reads as kSpeedUntested, and anything above kSpeedFailed is clamped to
    // kSpeedFailed.
    list[i].speed = speed < 0 ? kSpeedUntested : speed > kSpeedFailed ? kSpeedFailed : speed;
  }
}

// WritePrivateProfileSectionA replaces the whole RIGHT section with these keys, so other keys
// there, such as lastindex or SpeedN, are removed. SaveServerSpeeds and WriteLastServerIndex must
// therefore run after it.
bool SaveServerList(const ServerList &list) {
  std::string entries;
  const auto add = [&entries](const char *name, int i, std::string_view value) {
    // Appends one NUL-terminated pair, e.g. "svrport2=8001\0".
    entries.append(IndexedKey(name, i)).append("=").append(value).push_back('\0');
  };
  const int count = CountServers(list);
  for (int i = 0; i < count; ++i) {
    const ServerEntry &e = list[i];
    add("svraddr", i, FieldText(e.svraddr));
    add("company", i, FieldText(e.company));
    add("Network", i, Number(e.network));
    add("svrport", i, Number(e.svrport));
    add("login", i, FieldText(e.login));
    add("loginport", i, Number(e.loginport));
    add("GC", i, FieldText(e.GC));
    add("GCPort", i, Number(e.GCPort));
  }
  // The extra NUL ends the block that the section API expects.
  entries.push_back('\0');
  return WritePrivateProfileSectionA(kRight, entries.c_str(), kServerIni) != FALSE;
}

bool SaveServerSpeeds(const ServerList &list) {
  bool ok = true;
  const int count = CountServers(list);
  for (int i = 0; i < count; ++i) {
    // Negative speeds are skipped, which leaves any earlier SpeedN key in the file.
    if (list[i].speed < 0) continue;
    // A failed write makes the result false, but the later keys are still written.
    ok &= Write(kRight, IndexedKey("Speed", i).c_str(), Number(list[i].speed), kServerIni);
  }
  return ok;
}

bool WriteChosenServer(const ServerEntry &entry) {
  // Copies the entry into the Server section of .\server.ini; the company and network are not
  // written.
  bool ok = Write(kServer, "Address", std::string(FieldText(entry.svraddr)), kServerIni);
  ok &= Write(kServer, "Port", Number(entry.svrport), kServerIni);
  ok &= Write(kServer, "LoginServer", std::string(FieldText(entry.login)), kServerIni);
  ok &= Write(kServer, "LoginPort", Number(entry.loginport), kServerIni);
  ok &= Write(kServer, "GC", std::string(FieldText(entry.GC)), kServerIni);
  ok &= Write(kServer, "GCPort", Number(entry.GCPort), kServerIni);
  return ok;
}

int GetStartServerIndex(int serverCount) {
  const int32_t index = ReadInt(kRight, "lastindex", 0, kServerIni);
  // An index outside the current list, e.g. lastindex=7 with 5 servers, starts at 0.
  return (index < 0 || index >= serverCount) ? 0 : index;
}

bool WriteLastServerIndex(int index) {
  return Write(kRight, "lastindex", Number(index), kServerIni);
}

ServerOptions ReadServerOptions() {
  ServerOptions o;
  o.loginTimeout = ReadInt("Option", "LoginTimeout", 5000, kServerIni);
  o.autoChangeServer = ReadInt("Option", "AutoChangeServer", 1, kServerIni);
  o.lastSpeedTestData = ReadInt("SpeedTest", "LastSpeedTestData", 0, kServerIni);
  o.askSpeedTest = ReadInt("SpeedTest", "AskSpeedTest", 1, kServerIni);
  o.testIntervalDays = ReadInt("SpeedTest", "TestIntervalDays", 30, kServerIni);
  o.testTimeout = ReadInt("SpeedTest", "TestTimeout", 16, kServerIni);
  o.testInterval = ReadInt("SpeedTest", "TestInterval", 1000, kServerIni);
  o.speedTestCount = ReadInt("SpeedTest", "SpeedTestCount", 5, kServerIni);
  return o;
}

bool WriteLastSpeedTestDate(int year, int month, int day) {
  char date[40];
  // The year is zero-padded to 4 digits, the month and day to 2 each; 40 bytes hold any int
  // values.
  std::snprintf(date, sizeof date, "%04d%02d%02d", year, month, day);
  return Write("SpeedTest", "LastSpeedTestData", date, kServerIni);
}

SpeedClass ClassifySpeed(int32_t speed, SpeedTextStyle style) {
  // Only outside the login panel is the testing marker special; the panel sends it through the
  // checks below.
  if (speed == kSpeedTesting && style != SpeedTextStyle::LoginPanel) return SpeedClass::Testing;
  // Example: 0 is Untested, 49 Fast, 50 Normal, 100 to 1999 Slow, and 2000 or any negative value
  // Failed.
  if (speed < 0 || speed > 1999) return SpeedClass::Failed;
  if (speed == 0) return SpeedClass::Untested;
  if (speed >= 100) return SpeedClass::Slow;
  if (speed >= 50) return SpeedClass::Normal;
  return SpeedClass::Fast;
}

int SpeedColumnWidth(SpeedTextStyle style, int serverCount) {
  const int width = style == SpeedTextStyle::LoginPanel     ? 27
                    : style == SpeedTextStyle::ServerEditor ? 26
                                                            : 35;
  // With more than 5 servers the column is 2 narrower, e.g. the login panel's 27 becomes 25.
  return serverCount > 5 ? width - 2 : width;
}

// The company, then text right-aligned in the columns left up to the width.
// A company wider than the column is followed by the text directly.
std::string FormatSpeedText(const char *company, int32_t speed, SpeedTextStyle style,
                            int serverCount) {
  const std::string name = company ? company : "";
  const SpeedClass cls = ClassifySpeed(speed, style);
  // An untested server shows only its company.
  if (cls == SpeedClass::Untested) return name;
  const bool wide = style == SpeedTextStyle::SpeedTest;
  // pad counts bytes of the name and goes negative for a long company; spaces is clamped to 0
  // below.
  const int pad = SpeedColumnWidth(style, serverCount) - static_cast<int>(name.size());
  std::string field;  // the part that is right-aligned in pad columns
  const char *tail = "";
  switch (cls) {
    case SpeedClass::Failed:
      tail = wide ? "  测试失败" : "测试失败";
      break;
    case SpeedClass::Testing:
      tail = wide ? "  正在测试" : "正在测试";
      break;
    case SpeedClass::Slow:
      field = Number(speed);
      tail = wide ? "ms    较慢" : "ms  较慢";
      break;
    case SpeedClass::Normal:
      field = Number(speed);
      tail = wide ? "ms    一般" : "ms  一般";
      break;
    case SpeedClass::Fast:
      field = Number(speed);
      tail = wide ? "ms    很快" : "ms  很快";
      break;
    case SpeedClass::Untested:
      break;
  }
  // Example: company "AB", speed 42, login panel, 3 servers gives width 27, pad 25, field "42" and
  // 23 spaces, then "42ms  很快".
  const int spaces = pad - static_cast<int>(field.size());
  return name + std::string(spaces > 0 ? static_cast<size_t>(spaces) : 0, ' ') + field + tail;
}

// UserFolder's text has Server.ini appended directly, with no separator added.
std::string UserServerIniPath() { return std::string(UserFolder) + "Server.ini"; }

void MoveUserKeys(SecretStore &store) {
  const std::string userFile = UserServerIniPath();
  // Clear passwords that an older user file holds.
  MoveClearPassword(store, SecretKind::Login, userFile);
  MoveClearPassword(store, SecretKind::Proxy, userFile);

  static const CopiedKey kServerKeys[] = {{"UserName", ""}, {"Password", ""}, {"SavePass", "1"}};
  // The clear passwords are moved first, so a newer program-file password then replaces them in
  // the session and the store.
  MoveSection(store, SecretKind::Login, kServerKeys, std::size(kServerKeys), userFile);
  // A missing proxy password is no password (not "0").
  static const CopiedKey kProxyKeys[] = {{"UseProxy", "0"}, {"Address", ""},  {"Port", "0"},
                                         {"CertUser", "0"}, {"UserName", ""}, {"Password", ""},
                                         {"GreenWay", "0"}};
  MoveSection(store, SecretKind::Proxy, kProxyKeys, std::size(kProxyKeys), userFile);

  // The login password is recalled only while SavePass is nonzero; the proxy password always is.
  if (ReadInt(kServer, "SavePass", 1, userFile) != 0)
    Recall(store, SecretKind::Login, ReadWholeText(kServer, "UserName", "", userFile));
  Recall(store, SecretKind::Proxy, ReadWholeText(kProxy, "UserName", "", userFile));
}

UserLogin LoadUserLogin(bool accountLibrary) {
  const std::string userFile = UserServerIniPath();
  UserLogin login;
  // kNameChars + 1 bytes holds at most 31 characters.
  login.userName = ReadText(kServer, "UserName", "", kNameChars + 1, userFile);
  // With the account library the panel gets no password.
  login.password = accountLibrary ? "" : Cut(GetSessionPassword(SecretKind::Login), kNameChars);
  login.savePass = ReadInt(kServer, "SavePass", 1, userFile) != 0;
  return login;
}

bool SaveUserLogin(SecretStore &store, const std::string &userName, const std::string &password,
                   bool remember, bool accountLibrary) {
  const std::string userFile = UserServerIniPath();
  const std::string name = Cut(userName, kNameChars);
  // The file would have held no password with the account library.
  const std::string kept = accountLibrary ? "" : Cut(password, kNameChars);
  // The old name is read before it is overwritten, so the stored password of the previous account
  // can be cleared.
  const std::string oldName = ReadWholeText(kServer, "UserName", "", userFile);

  bool ok = Write(kServer, "SavePass", remember ? "1" : "0", userFile);
  ok &= Write(kServer, "UserName", name, userFile);
  // The file's Password key is always left empty; the password goes to the session and the store.
  ok &= Write(kServer, "Password", "", userFile);

  SetSessionPassword(SecretKind::Login, kept);
  if (oldName != name) store.Clear(SecretKind::Login, oldName);
  // It is stored only when remembered and nonempty; otherwise any stored one for this name is
  // cleared.
  if (remember && !kept.empty())
    store.Store(SecretKind::Login, name, kept);
  else
    store.Clear(SecretKind::Login, name);
  return ok;
}

ProxySettings LoadProxySettings(ProxyReader reader) {
  const std::string userFile = UserServerIniPath();
  const bool editor = reader == ProxyReader::Editor;
  ProxySettings s;
  s.useProxy = ReadInt(kProxy, "UseProxy", 0, userFile);
  s.address = ReadText(kProxy, "Address", "", 254, userFile);
  // The editor defaults to port 1080 and CertUser 1, other readers to 0 for both.
  const int32_t defaultPort = editor ? 1080 : 0;
  s.port = ReadRanged(kProxy, "Port", defaultPort, 0, 65535, userFile);
  s.userName = ReadText(kProxy, "UserName", "", kNameChars + 1, userFile);
  s.password = Cut(GetSessionPassword(SecretKind::Proxy), kNameChars);
  s.certUser = ReadInt(kProxy, "CertUser", editor ? 1 : 0, userFile);
  s.greenWay = ReadInt(kProxy, "GreenWay", 0, userFile);
  return s;
}

bool SaveProxySettings(SecretStore &store, const ProxySettings &settings) {
  const std::string userFile = UserServerIniPath();
  bool ok = Write(kProxy, "GreenWay", settings.greenWay ? "1" : "0", userFile);
  // With the proxy off, only GreenWay and UseProxy=0 are written, and the address, name, session
  // password and store keep their values; if the GreenWay write failed, && skips UseProxy.
  if (settings.useProxy == 0) return ok && Write(kProxy, "UseProxy", "0", userFile);

  const std::string oldName = ReadWholeText(kProxy, "UserName", "", userFile);
  ok &= Write(kProxy, "UseProxy", Number(settings.useProxy), userFile);
  ok &= Write(kProxy, "Address", settings.address, userFile);
  ok &= Write(kProxy, "UserName", settings.userName, userFile);
  ok &= Write(kProxy, "Password", "", userFile);
  ok &= Write(kProxy, "Port", Number(settings.port), userFile);
  ok &= Write(kProxy, "CertUser", settings.certUser ? "1" : "0", userFile);

  // The session takes the new password even when it is empty.
  SetSessionPassword(SecretKind::Proxy, settings.password);
  if (oldName != settings.userName) store.Clear(SecretKind::Proxy, oldName);
  // The proxy password is always remembered when present; an empty one clears the store entry for
  // this name.
  if (!settings.password.empty())
    store.Store(SecretKind::Proxy, settings.userName, settings.password);
  else
    store.Clear(SecretKind::Proxy, settings.userName);
  return ok;
}
