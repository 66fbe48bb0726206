#include "net/info/NormalClnt.h"

#include <string.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>

#include "core/base/FileIO.h"
#include "core/config/Configure.h"
#include "market/store/MarketLookup.h"
#include "net/info/RequestRing.h"
#include "net/login/Quotenetwork.h"
#include "net/login/ServiceAccount.h"
#include "net/login/SessionPasswords.h"
#include "net/login/UserTransportRoute.h"
#include "net/transport/ServerTransport.h"
#include "platform/kernel/FileApi.h"
#include "platform/kernel/Profile.h"
#include "platform/user/Message.h"

static_assert(kTransportOk == kLoginOk && kTransportFailed == kLoginFailed &&
              kTransportRefused == kLoginRefused && kTransportAuthFailed == kLoginAuthFailed);

int32_t ClientVersionNumber = 0;
TNormalClnt *NormalClient = nullptr;

MarketRight MarketRights[kMaxMarketRights] = {};
uint8_t InfoTypeRights[kInfoTypeRightBytes] = {};
uint8_t FeatureRights[kFeatureRightBytes] = {};
uint32_t SessionId = 0;
uint32_t AccountExpiry = 0;

namespace {

constexpr const char *kServer = "Server";
constexpr const char *kLoginInfoFile = "..\\cfg\\dsinfo.dat";
constexpr uint8_t kUserSettingKind = 7;  // ..\cfg\usersetting.ini
constexpr const char *kVersionFile = ".\\version.txt";
constexpr LONG kNotices = FD_READ | FD_WRITE | FD_CLOSE;

// Host fields of .\server.ini: 254-byte buffers, at most 253 characters.
constexpr DWORD kHostBufferSize = 254;

void CopyText(char *out, size_t size, const char *text) {
  const size_t n = text != nullptr ? strnlen(text, size - 1) : 0;
  if (n > 0) std::memcpy(out, text, n);
  out[n] = '\0';
}

void Wipe(std::string &s) {
  if (!s.empty()) explicit_bzero(s.data(), s.size());
  s.clear();
}

std::string ReadServerText(const char *key, DWORD size) {
  std::string buf(size, '\0');
  const DWORD n = GetPrivateProfileStringA(kServer, key, "", buf.data(), size, kServerIni);
  buf.resize(n);
  return buf;
}

int ReadServerInt(const char *key, int def) {
  return static_cast<int>(GetPrivateProfileIntA(kServer, key, def, kServerIni));
}

void WriteServerText(const char *key, const std::string &value) {
  WritePrivateProfileStringA(kServer, key, value.c_str(), kServerIni);
}

std::string Dotted(const uint8_t (&address)[4]) {
  char text[20];
  std::snprintf(text, sizeof text, "%u.%u.%u.%u", address[0], address[1], address[2], address[3]);
  return text;
}

// The parameters the program was started with, its own name left out.
std::vector<std::string> ProgramParameters() {
  std::ifstream in("/proc/self/cmdline", std::ios::binary);
  const std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::vector<std::string> parameters;
  size_t at = 0;
  while (at < all.size()) {
    const size_t end = all.find('\0', at);
    const size_t stop = end == std::string::npos ? all.size() : end;
    parameters.push_back(all.substr(at, stop - at));
    at = stop + 1;
  }
  if (!parameters.empty()) parameters.erase(parameters.begin());
  return parameters;
}

// The login's user name: usersetting.ini's prefix (at most 4 characters)
// and the user's name, together at most 15; and the session's password, at
// most 11. Both buffers are wiped by the caller. The program holds no
// account of its own: every login is the user's.
void ReadLoginAccount(char (&user)[kLoginUserSize], char (&password)[kLoginPasswordSize]) {
  char fix[5] = {};
  GetPrivateProfileStringA("UserInfo", "fix", "", fix, sizeof fix,
                           ConfigureMgr::GetDefaultsReadPath(kUserSettingKind).c_str());
  char name[kLoginUserSize] = {};
  // After a login through the account library the service account logs in.
  const std::string service = SessionServiceUser();
  if (!service.empty())
    std::memcpy(name, service.data(), std::min(service.size(), sizeof name - 1));
  else
    GetPrivateProfileStringA(kServer, "UserName", "", name, sizeof name, UserServerIniPath().c_str());
  const size_t fixLength = strnlen(fix, sizeof fix - 1);
  const size_t nameLength = strnlen(name, sizeof name - 1);
  const size_t room = kLoginUserSize - 1 - fixLength;
  std::memcpy(user, fix, fixLength);
  std::memcpy(user + fixLength, name, nameLength < room ? nameLength : room);
  user[fixLength + (nameLength < room ? nameLength : room)] = '\0';
  explicit_bzero(name, sizeof name);

  std::string session = GetSessionPassword(SecretKind::Login);
  CopyText(password, sizeof password, session.c_str());
  Wipe(session);
}

// ..\cfg\dsinfo.dat: the record as it is, but zeros where the session id
// would be; the id stays in memory. A file that cannot be opened is skipped.
void WriteLoginInfoFile(const LoginInfo &info) {
  LoginInfo copy;
  std::memcpy(&copy, &info, sizeof copy);
  copy.sessionId = 0;
  const int32_t file = FileOpen(kLoginInfoFile, "wb", 0);
  if (file < 0) return;
  FileWrite(file, &copy, sizeof copy, 1);
  FileTruncate(file, static_cast<int32_t>(sizeof copy));
  FileClose(file);
}

}  // namespace

bool ServerAddressFromParameters(const std::vector<std::string> &parameters, std::string *address) {
  if (parameters.size() < 2 || parameters[0].rfind("/d", 0) != 0 || parameters[1].empty()) {
    return false;
  }
  *address = parameters[1];
  return true;
}

bool IsDottedAddress(const char *text) { return text != nullptr && inet_addr(text) != INADDR_NONE; }

bool QueryDiskFree(const char *folder, uint64_t *freeBytes) {
  ULARGE_INTEGER available{};
  if (!GetDiskFreeSpaceExA(folder, &available, nullptr, nullptr)) return false;
  *freeBytes = available.QuadPart;
  return true;
}

void InstallNormalClient(TNormalClnt *client) {
  if (NormalClient != nullptr && NormalClient != client) NormalClient->installed_ = false;
  NormalClient = client;
  if (client == nullptr) return;
  client->installed_ = true;
  const LoginInfo &login = client->login;
  std::memcpy(MarketRights, login.marketRights, sizeof MarketRights);
  std::memcpy(InfoTypeRights, login.infoTypeRights, sizeof InfoTypeRights);
  std::memcpy(FeatureRights, login.featureRights, sizeof FeatureRights);
  SessionId = login.sessionId;
  AccountExpiry = login.accountExpiry;
}

TNormalClnt::TNormalClnt(HWND window)
    : EFrameSock(FrameConnection::kInformation),
      mainWindow(window),
      asyncMode(false),
      sequence(0),
      replyBody(nullptr),
      replyLength(0),
      messageText{},
      login{},
      diskFree(QueryDiskFree),
      installed_(false) {}

TNormalClnt::~TNormalClnt() {
  // A client that was never installed is not the live one, and may die on a
  // worker thread: it leaves the process-wide pointer alone.
  if (installed_ && NormalClient == this) NormalClient = nullptr;
  OnClose(0);
  explicit_bzero(sendBuffer, sizeof sendBuffer);
  SetSocketLocking(true);
}

void TNormalClnt::CloseQuietly() {
  Close();
  ResetFraming();
  replyBody = nullptr;
  replyLength = 0;
  // The send queue may still hold the login frame.
  explicit_bzero(sendBuffer, sizeof sendBuffer);
}

bool TNormalClnt::CreateSocket() {
  if (Create(SOCK_STREAM, 0, AF_INET)) return true;
  Fail(kLoginNoSocket, "网络初始化失败。");
  return false;
}

int TNormalClnt::Fail(int code, const char *text) {
  CloseQuietly();
  CopyText(messageText, sizeof messageText, text);
  return code;
}

bool TNormalClnt::RecvExactly(uint8_t *buffer, int size) {
  int got = 0;
  while (got < size) {
    const int n = Recv(reinterpret_cast<char *>(buffer) + got, size - got, 0);
    if (n <= 0) return false;
    got += n;
  }
  return true;
}

int TNormalClnt::ConnectAndLogin(HWND window) {
  if (!CreateSocket()) return kLoginNoSocket;
  std::string address = ReadServerText("Address", kHostBufferSize);
  const int port = ReadServerInt("Port", kDefaultServerPort);
  if (window != nullptr) PostMessageA(window, kMsgLoginConnecting, 0, 0);
  std::string given;
  if (ServerAddressFromParameters(ProgramParameters(), &given)) address = given;

  LoginInfo info;
  std::memset(&info, 0, sizeof info);
  uint32_t reached = 0;
  int result = ConnectServer(address.c_str(), port, &reached);
  if (result == kLoginFailed) {
    // A host name that cannot be reached: try the address it resolved to at
    // the last successful login. An empty DirectIP is no address (a
    // connection to it would go to this host).
    const std::string direct = ReadServerText("DirectIP", 64);
    if (direct.empty() || direct == address || IsDottedAddress(address.c_str())) {
      CloseQuietly();
      return result;
    }
    if (window != nullptr) PostMessageA(window, kMsgLoginConnecting, 1, 0);
    CloseQuietly();
    if (!CreateSocket()) return kLoginNoSocket;
    reached = 0;
    result = ConnectServer(direct.c_str(), port, &reached);
    if (result != kLoginOk) {
      CloseQuietly();
      return result;
    }
    address = direct;
  } else if (result != kLoginOk) {
    CloseQuietly();
    return result;
  }
  std::memcpy(info.serverAddress, &reached, sizeof info.serverAddress);

  result = LoginWithRedirect(window, &info);
  if (result == kLoginRedirected) {
    CloseQuietly();
    return kLoginFailed;
  }
  if (result != kLoginOk) {
    CloseQuietly();
    return result;
  }

  // The rights stay with this client until it is installed as the live one.
  std::memcpy(&login, &info, sizeof login);
  WriteLoginInfoFile(info);
  RecordServerAddress(address);
  return kLoginOk;
}

void TNormalClnt::RecordServerAddress(const std::string &address) {
  const hostent *found = nullptr;
  if (!address.empty() && !IsDottedAddress(address.c_str())) {
    found = gethostbyname(address.c_str());
    if (found != nullptr && (found->h_length != 4 || found->h_addr_list == nullptr ||
                             found->h_addr_list[0] == nullptr)) {
      found = nullptr;
    }
  }
  if (found != nullptr) {
    uint8_t first[4];
    std::memcpy(first, found->h_addr_list[0], sizeof first);
    const std::string dotted = Dotted(first);
    WriteServerText("DirectIP", dotted);
    WriteServerText("dsAddr", dotted);
    return;
  }
  if (ReadServerText("DirectIP", 64) != address) WriteServerText("DirectIP", "");
  WriteServerText("dsAddr", address);
}

int TNormalClnt::ConnectServer(const char *address, int port, uint32_t *outAddress) {
  const char *failure = nullptr;
  const int result = OpenServerTransport(*this, UserTransportRoute(), address, port, outAddress, &failure);
  return failure != nullptr ? Fail(result, failure) : result;
}

int TNormalClnt::ConnectThroughProxy(const char *target, int port, int32_t proxyKind) {
  const char *failure = nullptr;
  const int result = OpenProxyTunnel(*this, UserTransportRoute(), target, port, proxyKind, &failure);
  return failure != nullptr ? Fail(result, failure) : result;
}

int TNormalClnt::LoginWithRedirect(HWND window, LoginInfo *info) {
  int result = SendLogin(info);
  int redirects = 0;
  while (result == kLoginRedirected && redirects < kMaxRedirects) {
    const std::string address = Dotted(info->serverAddress);
    CloseQuietly();
    if (!CreateSocket()) return kLoginNoSocket;
    if (window != nullptr) PostMessageA(window, kMsgLoginRedirect, 0, 0);
    const int connected =
        ConnectServer(address.c_str(), ReadServerInt("Port", kDefaultServerPort), nullptr);
    if (connected != kLoginOk) {
      CloseQuietly();
      return connected;
    }
    ++redirects;
    result = SendLogin(info);
  }
  return result;
}

int TNormalClnt::SendLogin(LoginInfo *info) {
  // A new connection never answers requests queued for the old one.
  ResetRequestQueue();
  CopyText(messageText, sizeof messageText, "网络连接发生错误。");
  char user[kLoginUserSize];
  char password[kLoginPasswordSize];
  ReadLoginAccount(user, password);
  uint8_t body[kLoginBodySize];
  BuildLoginBody(user, password, ClientVersionNumber, body);
  explicit_bzero(user, sizeof user);
  explicit_bzero(password, sizeof password);
  const int sent = SendRequestFrame(kLoginRequestType, body, sizeof body);
  explicit_bzero(body, sizeof body);
  // Blocking: a frame not sent whole is a failed send.
  if (sent < 0 || sendCount != 0) {
    CopyText(messageText, sizeof messageText, "发送登录请求失败。");
    return kLoginFailed;
  }
  if (!RecvHead() || RecvBody() < 0) {
    CopyText(messageText, sizeof messageText, "接收登录请求回应失败。");
    return kLoginFailed;
  }
  const LoginReply reply = ParseLoginReply(header.type, replyBody, replyLength, info);
  switch (reply.kind) {
    case LoginReplyKind::kRefused:
      CopyText(messageText, sizeof messageText, reply.refusalText);
      return kLoginRefused;
    case LoginReplyKind::kUnknownType:
      CopyText(messageText, sizeof messageText, "未知错误。");
      return kLoginFailed;
    case LoginReplyKind::kMalformed:
      // The reply ends before the fields or lists it announces.
      CopyText(messageText, sizeof messageText, "接收登录请求回应失败。");
      return kLoginFailed;
    case LoginReplyKind::kRedirected:
      messageText[0] = '\0';
      return kLoginRedirected;
    case LoginReplyKind::kAccepted:
      break;
  }
  messageText[0] = '\0';
  WriteServerText("dsActual", Dotted(info->serverAddress));
  return kLoginOk;
}

bool TNormalClnt::RecvHead() {
  if (!RecvExactly(reinterpret_cast<uint8_t *>(&header), kFrameHeaderSize)) return false;
  return IsValidFrameHeader(header, false);
}

int TNormalClnt::RecvBody() {
  replyBody = nullptr;
  replyLength = 0;
  const int length = header.length;
  if (length > kMaxFrameBody || !RecvExactly(recvBuffer, length)) return -1;
  const uint8_t *decoded = nullptr;
  int decodedLength = 0;
  if (!DecodeBody(header, recvBuffer, &decoded, &decodedLength)) return -1;
  replyBody = decoded;
  replyLength = decodedLength;
  return decodedLength;
}

int TNormalClnt::SendRequestFrame(uint8_t type, const void *body, int length) {
  const uint16_t number = sequence++;
  if (length < 0 || (length > 0 && body == nullptr) || kFrameHeaderSize + length > kMaxFrameBody ||
      kFrameHeaderSize + length > kSendBufferSize - sendCount) {
    return -1;
  }
  const FrameHeader h = MakeFrameHeader(type, static_cast<uint16_t>(length), number);
  std::memcpy(sendBuffer + sendCount, &h, kFrameHeaderSize);
  if (length > 0) std::memcpy(sendBuffer + sendCount + kFrameHeaderSize, body, length);
  sendCount += kFrameHeaderSize + length;
  return SendWaiting();
}

int TNormalClnt::SendWaiting() {
  const int sent = Send(reinterpret_cast<const char *>(sendBuffer), sendCount, 0);
  const int error = sent < 0 ? LastError() : 0;
  if (sent > 0) {
    const int n = sent < sendCount ? sent : sendCount;
    std::memmove(sendBuffer, sendBuffer + n, static_cast<size_t>(sendCount - n));
    // What moved forward leaves no copy behind (the login frame and a
    // password change hold passwords).
    explicit_bzero(sendBuffer + sendCount - n, static_cast<size_t>(n));
    sendCount -= n;
  }
  if (asyncMode) StartAsync();
  if (sent < 0) return error == WSAEWOULDBLOCK ? 0 : -1;
  return sent;
}

bool TNormalClnt::StartAsync() {
  SetSocketLocking(false);
  if (!AsyncSelect(kNotices)) {
    OnClose(0);
    return false;
  }
  asyncMode = true;
  return true;
}

void TNormalClnt::RearmAfterWouldBlock() { StartAsync(); }

void TNormalClnt::OnClose(int /*error*/) {
  if (socket == INVALID_SOCKET) return;
  Close();
  ResetFraming();
  replyBody = nullptr;
  replyLength = 0;
  if (mainWindow != nullptr) PostMessageA(mainWindow, kMsgConnectionLost, 0, 0);
}

int TNormalClnt::ParseRecords(const uint8_t *body, int length) {
  if (DispatchReply(header, body, length) < 0) return -1;
  return length > 0 ? length : 0;
}

bool TNormalClnt::HasMarketRight(uint32_t marketIndex, uint32_t kind) {
  if (marketIndex >= 128 || kind >= 32) return false;
  const int16_t code = GetMarketCode(marketIndex);
  for (const MarketRight &right : MarketRights) {
    if (right.marketCode == code) return ((right.kindMask >> (31 - kind)) & 1) != 0;
  }
  return false;
}

bool TNormalClnt::HasInfoTypeRight(int type) {
  if (type < 1 || type > 128) return false;
  return ((InfoTypeRights[(type - 1) / 8] >> (7 - (type - 1) % 8)) & 1) != 0;
}

int TNormalClnt::CheckClientUpdate(HWND /*window*/) {
  const uint8_t zeros[4] = {};
  const int sent = SendRequestFrame(kVersionRequestType, zeros, sizeof zeros);
  if (sent < 0 || (!asyncMode && sendCount != 0)) return kUpdateExchangeFailed;
  if (!RecvHead() || RecvBody() < 0) return kUpdateExchangeFailed;
  if (header.type != kVersionRequestType) return kUpdateNone;
  // A version answer too short for its number is no version.
  if (replyLength < 4) return kUpdateNone;
  uint32_t serverVersion;
  std::memcpy(&serverVersion, replyBody, sizeof serverVersion);

  char text[12] = {};
  const int32_t file = FileOpen(kVersionFile, "rb", 0);
  if (file >= 0) {
    FileRead(file, text, 1, 11);
    FileClose(file);
  }
  const long long local = std::strtoll(text, nullptr, 10);
  if (local >= static_cast<long long>(serverVersion)) return kUpdateNone;
  // A newer client exists. No updater is started: the caller shows the
  // notice.
  return kUpdateAvailable;
}
