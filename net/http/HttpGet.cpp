#include "net/http/HttpGet.h"

#include <string.h>

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/config/Configure.h"
#include "net/http/HttpAnswer.h"
#include "net/login/UserTransportRoute.h"
#include "net/transport/ProxyHandshake.h"
#include "net/transport/ServerTransport.h"
#include "platform/kernel/FileApi.h"
#include "platform/kernel/Handles.h"
#include "platform/kernel/Module.h"
#include "platform/kernel/Profile.h"
#include "platform/kernel/ThreadApi.h"
#include "platform/kernel/TimeApi.h"
#include "platform/net/WinSock.h"

namespace {

constexpr const char *kNewsList = "..\\cfg\\webnews.ini";
constexpr uint8_t kSettingKind = 4;  // ..\cfg\Setting.ini
constexpr const char *kServerIniFile = ".\\server.ini";

// Keeps the news address in the shared Setting.ini, except in a run that
// found that file damaged: a write would make it look whole at the next start
// and cost the user the settings it lost.
void StoreNewsAddress(const char *host) {
  if (ConfigureMgr::DefaultsDamaged(kSettingKind)) return;
  WritePrivateProfileStringA("News", "URL", host, ConfigureMgr::GetDefaultPath(kSettingKind).c_str());
}

// A news list larger than this is no list; the probe fetches no more.
constexpr DWORD kMaxListFile = 64u << 10;
constexpr size_t kMaxHostChars = 253;
// The proxy's answers during a SOCKS or HTTP CONNECT handshake.
constexpr int kProxyAnswerSize = 1024;

std::atomic<int> ServerPort{80};
std::atomic<unsigned> TempCounter{0};

std::string Lower(std::string s) {
  for (char &c : s) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return s;
}

// A host name or dotted address: letters, digits, '.', '-' and '_' only, so
// nothing of it can end or extend the request line or a header.
bool ValidHost(const char *host) {
  if (host == nullptr || host[0] == '\0') return false;
  size_t n = 0;
  for (const char *p = host; *p != '\0'; ++p, ++n) {
    const char c = *p;
    const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                    c == '.' || c == '-' || c == '_';
    if (!ok || n >= kMaxHostChars) return false;
  }
  return true;
}

// Unreserved characters (and '/' when keepSlash) stay; every other byte
// becomes %XX.
std::string Encode(std::string_view text, bool keepSlash) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (const char ch : text) {
    const unsigned char c = static_cast<unsigned char>(ch);
    const bool keep = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                      c == '-' || c == '.' || c == '_' || c == '~' || (keepSlash && c == '/');
    if (keep) {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 15];
    }
  }
  return out;
}

// The path with its leading '/' dropped, encoded.
std::string EncodePath(const char *path) {
  if (path == nullptr) return {};
  if (path[0] == '/') ++path;
  return Encode(path, true);
}

// A query key: letters, digits, '_' and '-'.
bool ValidQueryKey(const std::string &key) {
  if (key.empty()) return false;
  for (const char c : key) {
    const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                    c == '_' || c == '-';
    if (!ok) return false;
  }
  return true;
}

void Wipe(std::string &s) {
  if (!s.empty()) explicit_bzero(s.data(), s.size());
  s.clear();
}

// "host" on port 80, "host:port" otherwise (the Host header and the
// absolute address).
std::string Authority(const std::string &host, int port) {
  std::string a = host;
  if (port != 80) a += ":" + std::to_string(port);
  return a;
}

// A host with an optional ":port" (1-65535, at most 5 digits) after it;
// without one the port is defaultPort. False when the host is not valid or
// the port text is not a port.
bool SplitHostPort(const std::string &text, int defaultPort, std::string *host, int *port) {
  const size_t colon = text.find(':');
  *host = text.substr(0, colon);
  *port = defaultPort;
  if (colon != std::string::npos) {
    const std::string digits = text.substr(colon + 1);
    if (digits.empty() || digits.size() > 5) return false;
    int value = 0;
    for (const char c : digits) {
      if (c < '0' || c > '9') return false;
      value = value * 10 + (c - '0');
    }
    if (value < 1 || value > 65535) return false;
    *port = value;
  }
  return ValidHost(host->c_str());
}

// The address of host: a dotted one directly, a name looked up at most 3
// times with 500 ms between lookups. INADDR_NONE when none.
ULONG Resolve(const char *host) {
  const ULONG dotted = inet_addr(host);
  if (dotted != INADDR_NONE) return dotted;
  for (int attempt = 0; attempt < 3; ++attempt) {
    if (attempt > 0) Sleep(500);
    const hostent *entry = gethostbyname(host);
    if (entry != nullptr && entry->h_addr_list != nullptr && entry->h_addr_list[0] != nullptr) {
      ULONG address;
      std::memcpy(&address, entry->h_addr_list[0], sizeof address);
      return address;
    }
  }
  return INADDR_NONE;
}

bool SendAll(SOCKET s, const std::string &data) {
  size_t at = 0;
  while (at < data.size()) {
    const int n = send(s, data.data() + at, static_cast<int>(data.size() - at), 0);
    if (n <= 0) return false;
    at += static_cast<size_t>(n);
  }
  return true;
}

// A temporary file of its own in the current folder, created exclusively.
HANDLE CreateTempFile(std::string *name) {
  for (int attempt = 0; attempt < 100; ++attempt) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "http%08lx_%u.tmp", static_cast<unsigned long>(GetCurrentThreadId()),
                  TempCounter.fetch_add(1));
    const HANDLE h = CreateFileA(buf, GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL,
                                 nullptr);
    if (h != INVALID_HANDLE_VALUE) {
      *name = buf;
      return h;
    }
    const DWORD error = GetLastError();
    if (error != ERROR_FILE_EXISTS && error != ERROR_ALREADY_EXISTS) break;
  }
  return INVALID_HANDLE_VALUE;
}

bool WriteAll(HANDLE file, const char *data, size_t size) {
  DWORD written = 0;
  return size == 0 ||
         (WriteFile(file, data, static_cast<DWORD>(size), &written, nullptr) && written == size);
}

// The web page socket as a proxy handshake stream.
class SocketChannel : public ProxyChannel {
 public:
  explicit SocketChannel(SOCKET s) : s_(s) {}
  bool Connect(const char *host, int port) override {
    if (port < 1 || port > 65535 || !ValidHost(host)) return false;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<USHORT>(port));
    address.sin_addr.s_addr = Resolve(host);
    return address.sin_addr.s_addr != INADDR_NONE &&
           connect(s_, reinterpret_cast<const sockaddr *>(&address), sizeof address) == 0;
  }
  int Send(const char *data, int length) override { return send(s_, data, length, 0); }
  int Recv(char *buffer, int size) override { return recv(s_, buffer, size, 0); }

 private:
  SOCKET s_;
};

// The body of an accepted answer into a temporary file of its own,
// created when the header has been accepted.
class TempFileSink : public HttpBodySink {
 public:
  bool Open() override {
    file = CreateTempFile(&name);
    return file != INVALID_HANDLE_VALUE;
  }
  bool Write(const char *data, size_t size) override { return WriteAll(file, data, size); }

  std::string name;
  HANDLE file = INVALID_HANDLE_VALUE;
};

const char *const kUserAgent = "User-Agent: Mozilla/4.0 (compatible; MSIE 6.0; Windows NT 5.0)\r\n";

// The request to the server itself (directly or through a tunnel).
std::string OriginRequest(const std::string &encoded, const std::string &authority) {
  return "GET /" + encoded + " HTTP/1.0\r\nAccept: */*\r\nAccept-Language: zh-cn\r\n" + kUserAgent +
         "Host: " + authority + "\r\nConnection: Keep-Alive\r\n\r\n";
}

// The request to an HTTP proxy: the absolute address, and Basic
// authorisation when the proxy needs user name and password.
std::string ProxyRequest(const std::string &encoded, const std::string &authority,
                         const ProxyEndpoint &proxy) {
  std::string request = "GET http://" + authority + "/" + encoded + " HTTP/1.0\r\nHost: " +
                        authority + "\r\n" + kUserAgent +
                        "Accept: */*\r\nAccept-Language: zh-cn\r\nProxy-Connection: Keep-Alive\r\n";
  if (proxy.certUser) {
    std::string pair = proxy.userName + ":" + proxy.password;
    char base64[256];
    const int n = Base64Encode(reinterpret_cast<const uint8_t *>(pair.data()), pair.size(), base64,
                               sizeof base64);
    if (n > 0) request += "Proxy-Authorization: Basic " + std::string(base64, static_cast<size_t>(n)) + "\r\n";
    explicit_bzero(base64, sizeof base64);
    Wipe(pair);
  }
  request += "\r\n";
  return request;
}

// Opens the way to host:port over s as the user's settings say and builds
// the request for it: directly without a proxy; to an HTTP proxy with the
// absolute address; through a SOCKS tunnel otherwise. A proxy that is set
// but cannot be used fails: the GET then never goes direct.
bool OpenWay(SOCKET s, const std::string &host, int port, const std::string &encoded,
             std::string *request) {
  const std::string authority = Authority(host, port);
  SocketChannel channel(s);
  const UserTransportRoute route;
  const int32_t kind = route.ProxyKind();
  if (ProxyTypeOf(kind) == ProxyType::None) {
    *request = OriginRequest(encoded, authority);
    return channel.Connect(host.c_str(), port);
  }
  ProxyEndpoint proxy = route.Proxy();
  bool open = false;
  if (ProxyTypeOf(kind) == ProxyType::HttpConnect) {
    *request = ProxyRequest(encoded, authority, proxy);
    open = channel.Connect(proxy.address.c_str(), proxy.port);
    Wipe(proxy.password);
    Wipe(proxy.userName);
  } else {
    *request = OriginRequest(encoded, authority);
    uint8_t answer[kProxyAnswerSize];
    open = OpenProxyTunnelOver(channel, std::move(proxy), kind, host.c_str(), port, answer,
                               sizeof answer, nullptr) == kTransportOk;
  }
  return open;
}

// The exchange once WinSock is started; see HttpGetExchange.
HttpGetOutcome Exchange(const char *hostText, const char *path, const std::string &query,
                        const char *targetFile, int timeoutMs, int verify, uint64_t maxBody) {
  std::string host;
  int port = 0;
  if (hostText == nullptr || !SplitHostPort(hostText, ServerPort.load(), &host, &port) ||
      targetFile == nullptr || targetFile[0] == '\0') {
    return HttpGetOutcome::kFailed;
  }
  const uint64_t limit = maxBody < kHttpBodyCeiling ? maxBody : kHttpBodyCeiling;
  const std::string encoded = EncodePath(path) + (query.empty() ? "" : "?" + query);

  const SOCKET s = socket(AF_INET, SOCK_STREAM, 0);
  if (s == INVALID_SOCKET) return HttpGetOutcome::kFailed;
  const DWORD timeout = timeoutMs > 0 ? static_cast<DWORD>(timeoutMs) : 0;
  setsockopt(s, SOL_SOCKET, SO_SNDTIMEO, reinterpret_cast<const char *>(&timeout), sizeof timeout);
  setsockopt(s, SOL_SOCKET, SO_RCVTIMEO, reinterpret_cast<const char *>(&timeout), sizeof timeout);

  std::string request;
  std::string tempName;
  HANDLE file = INVALID_HANDLE_VALUE;
  bool complete = false;
  if (OpenWay(s, host, port, encoded, &request) && SendAll(s, request)) {
    SocketChannel channel(s);
    TempFileSink sink;
    complete = ReceiveHttpAnswer(channel, limit, sink);
    tempName = sink.name;
    file = sink.file;
  }
  Wipe(request);
  closesocket(s);
  HttpGetOutcome outcome = HttpGetOutcome::kFailed;
  if (file != INVALID_HANDLE_VALUE) {
    complete = CloseHandle(file) && complete;
    if (complete) {
      outcome = HttpGetOutcome::kAnswered;
      if ((verify == 0 || VerifyWebNewsList(tempName.c_str(), hostText)) &&
          CopyFileA(tempName.c_str(), targetFile, FALSE)) {
        outcome = HttpGetOutcome::kStored;
      }
    }
    DeleteFileA(tempName.c_str());
  }
  return outcome;
}

// The complete-address test of the list check: parses as an address, and
// the same text with ".1" appended does not (short forms such as 10.1 are
// refused).
bool CompleteDotted(const std::string &value, ULONG *address) {
  const ULONG a = inet_addr(value.c_str());
  if (a == INADDR_NONE) return false;
  if (inet_addr((value + ".1").c_str()) != INADDR_NONE) return false;
  *address = a;
  return true;
}

std::string ProfileText(const char *section, const char *key, DWORD size, const char *file) {
  std::string buf(size, '\0');
  const DWORD n = GetPrivateProfileStringA(section, key, "", buf.data(), size, file);
  buf.resize(n);
  return buf;
}

std::string Key(int i) { return "s" + std::to_string(i); }
std::string Group(int g) { return "Group" + std::to_string(g); }

// Servers of a group of the news list: keys s1, s2, ... up to the first
// missing or empty one.
int CountServers(const std::string &section) {
  int n = 0;
  while (!ProfileText(section.c_str(), Key(n + 1).c_str(), 256, kNewsList).empty()) ++n;
  return n;
}

// A list value as a host: lower case, without a leading "http://" and from
// the first '/' on; a ":port" after the host stays.
std::string HostOf(const std::string &value) {
  std::string host = Lower(value);
  if (host.rfind("http://", 0) == 0) host.erase(0, 7);
  const size_t slash = host.find('/');
  if (slash != std::string::npos) host.resize(slash);
  return host;
}

// Tries the group's servers from a random start round to the one before it;
// true when one answered (it is then the news address).
bool TryGroup(int group, const std::function<unsigned()> &random) {
  const std::string section = Group(group);
  const int n = CountServers(section);
  if (n == 0) return false;
  const int start = static_cast<int>(random() % static_cast<unsigned>(n));
  for (int k = 0; k < n; ++k) {
    const int i = (start + k) % n;
    const std::string host = HostOf(ProfileText(section.c_str(), Key(i + 1).c_str(), 256, kNewsList));
    if (HttpGetExchange(host.c_str(), "webnews.html", kNewsList, 10000, 1, kMaxListFile) !=
        HttpGetOutcome::kFailed) {
      StoreNewsAddress(host.c_str());
      return true;
    }
  }
  return false;
}

DWORD ProbeThread(LPVOID) {
  WebNewsProbe();
  return 0;
}

}  // namespace

HttpGetOutcome HttpGetExchange(const char *host, const char *path, const char *targetFile,
                               int timeoutMs, int verify, uint64_t maxBody) {
  WSADATA data;
  if (WSAStartup(0x0202, &data) != 0) return HttpGetOutcome::kFailed;
  const HttpGetOutcome outcome = Exchange(host, path, std::string(), targetFile, timeoutMs, verify, maxBody);
  WSACleanup();
  return outcome;
}

int HttpGetQueryFile(const char *host, const char *path, const std::vector<HttpQueryPair> &query,
                     const char *targetFile, int timeoutMs, uint64_t maxBody) {
  std::string encoded;
  for (const HttpQueryPair &pair : query) {
    if (!ValidQueryKey(pair.key)) return 0;
    if (!encoded.empty()) encoded += '&';
    encoded += pair.key + "=" + Encode(pair.value, false);
  }
  WSADATA data;
  if (WSAStartup(0x0202, &data) != 0) return 0;
  const HttpGetOutcome outcome = Exchange(host, path, encoded, targetFile, timeoutMs, 0, maxBody);
  WSACleanup();
  return outcome == HttpGetOutcome::kStored ? 1 : 0;
}

int HttpGetFile(const char *host, const char *path, const char *targetFile, int timeoutMs,
                int verify, uint64_t maxBody) {
  return HttpGetExchange(host, path, targetFile, timeoutMs, verify, maxBody) == HttpGetOutcome::kStored
             ? 1
             : 0;
}

bool VerifyWebNewsList(const char *file, const char *host) {
  if (file == nullptr || file[0] == '\0' || host == nullptr) return false;
  std::string text;
  {
    const HANDLE h = CreateFileA(file, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                 FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) return false;
    DWORD high = 0;
    const DWORD size = GetFileSize(h, &high);
    bool ok = high == 0 && size != INVALID_FILE_SIZE && size > 9 && size <= kMaxListFile;
    if (ok) {
      text.resize(size);
      DWORD read = 0;
      ok = ReadFile(h, text.data(), size, &read, nullptr) && read == size;
    }
    CloseHandle(h);
    if (!ok) return false;
  }
  // The profile functions read the file through its full path.
  std::string full = file;
  if (file[0] != '\\' && file[0] != '/') {
    char folder[1024];
    const DWORD n = GetCurrentDirectoryA(sizeof folder, folder);
    if (n == 0 || n >= sizeof folder) return false;
    full = std::string(folder, n) + "\\" + file;
  }
  // Address and port of each entry; an entry without a port has the
  // default one, as the host has.
  const int defaultPort = ServerPort.load();
  std::vector<std::pair<ULONG, int>> servers;
  for (int group = 1; group <= 2; ++group) {
    if (text.find("[" + Group(group) + "]") == std::string::npos) continue;
    const std::string section = Group(group);
    int count = 0;
    for (int i = 1;; ++i) {
      const std::string value = ProfileText(section.c_str(), Key(i).c_str(), 100, full.c_str());
      if (value.empty()) break;
      std::string dotted;
      int port = 0;
      ULONG address;
      if (!SplitHostPort(value, defaultPort, &dotted, &port) || !CompleteDotted(dotted, &address)) {
        return false;
      }
      servers.emplace_back(address, port);
      ++count;
    }
    if (count == 0) return false;
  }
  std::string dotted;
  int port = 0;
  ULONG wanted;
  if (!SplitHostPort(host, defaultPort, &dotted, &port) || !CompleteDotted(dotted, &wanted)) {
    return false;
  }
  for (const auto &server : servers) {
    if (server.first == wanted && server.second == port) return true;
  }
  return false;
}

void RunWebNewsProbe(const std::function<unsigned()> &random) {
  StoreNewsAddress("");
  const int last = static_cast<int>(GetPrivateProfileIntA("RIGHT", "lastindex", 0, kServerIniFile));
  const int group = static_cast<int>(
      GetPrivateProfileIntA("RIGHT", ("Network" + std::to_string(last)).c_str(), 1, kServerIniFile));
  if (CountServers(Group(group)) == 0) return;
  if (TryGroup(group, random)) return;
  TryGroup(group == 1 ? 2 : 1, random);
}

void WebNewsProbe() {
  // The C library's generator, per probe: seeded with the tick count.
  uint32_t state = GetTickCount();
  RunWebNewsProbe([&state]() -> unsigned {
    state = state * 214013u + 2531011u;
    return (state >> 16) & 0x7FFFu;
  });
}

bool StartWebNewsProbe() {
  DWORD id = 0;
  const HANDLE thread = CreateThread(nullptr, 0, ProbeThread, nullptr, 0, &id);
  if (thread == nullptr) return false;
  CloseHandle(thread);
  return true;
}

void SetHttpServerPort(int port) { ServerPort.store(port); }
int HttpServerPort() { return ServerPort.load(); }
