// TNormalClnt: the client of the information server, the quote server that
// answers requests (login, code tables, history, files, messages), as opposed
// to the real-time server that pushes quotes.
//
// One instance exists at a time. The login thread creates it, connects and
// logs in with blocking calls (ConnectAndLogin), runs the synchronous
// downloads, and then hands it to the GUI thread (StartAsync), where it works
// on socket notices until the main window deletes it. A lost connection is
// reported once, as message 2527 to the main window.
//
// The connection goes directly to the server, through a SOCKS5, SOCKS4 or
// HTTP CONNECT proxy (the user's Server.ini, section ProxyServer), and/or
// through the relay of the chosen server (green channel: .\server.ini, GC and
// GCPort). The login itself and the proxy credentials cross the network in
// clear, as the server protocol and the proxy protocols fix it: the buffers
// that hold the user name and the passwords are never traced or logged and
// are wiped once sent.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/base/WindowMessages.h"
#include "net/info/LoginReply.h"
#include "net/info/RequestSlot.h"
#include "net/transport/EFrameSock.h"
#include "platform/kernel/WinTypes.h"


// Result codes of ConnectAndLogin and its steps.
constexpr int kLoginOk = 0;
constexpr int kLoginNoSocket = 1;
constexpr int kLoginFailed = 2;      // connection, login or relay failure
constexpr int kLoginRefused = 3;     // proxy not reached, or the server refused with a text
constexpr int kLoginAuthFailed = 4;  // proxy or relay authentication failed
constexpr int kLoginRedirected = 5;  // internal to the login steps

// Results of CheckClientUpdate.
constexpr int kUpdateNone = 0;
constexpr int kUpdateAvailable = 1;
constexpr int kUpdateFailed = 2;
constexpr int kUpdateExchangeFailed = -1;

// A file download announced by the server is refused when it is longer
// than this, whatever the file.
constexpr uint32_t kMaxDownloadLength = 64u << 20;
// A download must leave at least this much free on its disk (the start-up
// check's warning level).
constexpr uint64_t kDownloadFreeSpaceFloor = 52428800;
// Free bytes for the program on the disk that holds a folder; false when
// that cannot be learned.
using DiskFreeQuery = bool (*)(const char *folder, uint64_t *freeBytes);
bool QueryDiskFree(const char *folder, uint64_t *freeBytes);

// Redirects followed at most by one login.
constexpr int kMaxRedirects = 3;

// The program's own file version as major x 10,000,000 + minor x 10,000 +
// build, sent with the login. Set once at start-up, before any login.
extern int32_t ClientVersionNumber;

// The user's rights and session: those of the live information client,
// copied from its login by InstallNormalClient on the GUI thread (not
// locked: only the GUI thread writes and reads them). A client that is being
// logged in, or one made for a speed test, leaves them alone.
extern MarketRight MarketRights[kMaxMarketRights];
extern uint8_t InfoTypeRights[kInfoTypeRightBytes];
// Feature n (from 1) is allowed when bit (n - 1) % 8 of byte (n - 1) / 8 is
// set, bit 0 the least significant; other subsystems read the bytes.
extern uint8_t FeatureRights[kFeatureRightBytes];
// Sent by the real-time login and compared by the kick-out notice. Kept in
// memory only: ..\cfg\dsinfo.dat holds zeros in its place.
extern uint32_t SessionId;
// YYYYMMDD.
extern uint32_t AccountExpiry;

// The login's server address from the program's parameters: with at least
// two parameters (the program name not counted), the first beginning with
// "/d" and the second not empty, the second; otherwise false.
bool ServerAddressFromParameters(const std::vector<std::string> &parameters, std::string *address);

// True when text is a dotted IPv4 address as the socket layer reads one.
bool IsDottedAddress(const char *text);

class TMarketData;
class TNormalClnt;

// The process-wide information client: owned by the main window, replaced by
// the login and re-login steps; null while there is none. The request ring
// sends through it.
extern TNormalClnt *NormalClient;

// On the GUI thread: makes client the process-wide information client. Its
// login's rights, SessionId and AccountExpiry become the process-wide ones
// (a client that never logged in brings none: all clear); null leaves them
// as they are. The client replaced is not deleted.
void InstallNormalClient(TNormalClnt *client);

class TNormalClnt : public EFrameSock {
 public:
  // mainWindow receives 2527 when the connection is lost (may be null).
  // Touches no process-wide state: any thread may make one.
  explicit TNormalClnt(HWND mainWindow);
  // Runs OnClose (an open connection is closed and reported) and switches
  // the socket layer's locking back on for the next blocking login. Only an
  // installed client (InstallNormalClient) clears NormalClient when it is
  // still the live one.
  ~TNormalClnt() override;

  // The whole blocking login; window (may be null) is the login panel, which
  // gets 2728 and 2729. kLoginOk, or an error code with the reason in
  // messageText; a failure leaves the socket closed. On success `login`
  // holds the rights and session (they become the process-wide ones when the
  // client is installed), ..\cfg\dsinfo.dat is written and .\server.ini
  // [Server] DirectIP, dsAddr and dsActual record the addresses.
  int ConnectAndLogin(HWND window);

  // Opens the transport to one server (directly, through the proxy, then
  // through the relay when one is used): 0, 2, 3 or 4. outAddress (may be
  // null) receives the IPv4 address (network order) that a direct connection
  // reached; through a proxy or the relay, the address given when it is a
  // dotted one, else 0.
  int ConnectServer(const char *address, int port, uint32_t *outAddress);
  // Connects to the proxy of the user's settings and asks it for target and
  // port: proxyKind 1 SOCKS5, 2 SOCKS4, any other HTTP CONNECT. 0, 2, 3 or 4;
  // every failure closes the socket.
  int ConnectThroughProxy(const char *target, int port, int32_t proxyKind);

  // Sends the login and follows at most 3 redirects: kLoginRedirected when
  // the answer after the third still redirects.
  int LoginWithRedirect(HWND window, LoginInfo *info);
  // One login exchange: 0, 2, 3 (refused; the server's text is in
  // messageText) or 5 (redirected; info's server address is the new one).
  int SendLogin(LoginInfo *info);

  // Blocking reads of one frame: RecvHead reads the 10 header bytes and
  // validates them (marker '&' only); RecvBody reads the body and decodes a
  // compressed one into unpackBuffer: its length, or -1. replyBody and
  // replyLength then describe it.
  bool RecvHead();
  int RecvBody();

  // Builds a request frame of the given type around body, numbered with
  // `sequence` (which then goes up by one), appends it to sendBuffer and sends
  // what waits: the bytes sent, 0 when the send would block, -1 on failure or
  // when the frame does not fit. In notice mode it re-arms the notices.
  int SendRequestFrame(uint8_t type, const void *body, int length);

  // Switches to socket notices on the GUI thread: the socket layer's locking
  // off, then read, write and close notices. On failure runs OnClose.
  bool StartAsync();

  // Nothing when the socket is closed already; otherwise closes it, drops
  // the framing state and posts 2527 (0, 0) to the main window. So a lost
  // connection is reported once.
  void OnClose(int error) override;

  // Replies after the login: hands every decoded body with `header` to
  // DispatchReply.
  int ParseRecords(const uint8_t *body, int length) override;

  // --- Requests (NormalClntRequests.cpp) ---
  // Builds the frame of the slot's kind and sends it with SendRequestFrame:
  // the bytes sent, 0 when the send would block, -1 on failure or for a
  // refused kind or a frame that does not fit.
  int SendRequest(const RequestSlot &slot);
  // A header-only frame of type 1; false after closing the connection when
  // the send buffer is full or the send failed.
  bool SendHeartbeat();

  // --- Replies after the login (NormalClntReplies.cpp) ---
  // One decoded reply frame: 0 when handled, -1 to end the connection.
  int DispatchReply(const FrameHeader &header, const uint8_t *body, int length);

  // --- Blocking downloads of the login phase (NormalClntDownloads.cpp) ---
  // 0, or 2 with messageText "市场信息下载失败".
  int DownloadMarketInfo(HWND window);
  // The market count, 0 when the local file is current, or -1.
  int DownloadMarketInfoFile();
  // True when the exchange completed (the file may be unchanged).
  bool DownloadConfigFile(HWND window, const char *name, int step);
  // Refused (false, the local file kept) when the server announces more than
  // kMaxDownloadLength bytes, or when what is still to come would leave less
  // than kDownloadFreeSpaceFloor free on the temporary file's disk (checked
  // before the first byte and before every further packet), or the finished
  // file less than that on the target folder's disk.
  bool DownloadFile(const char *name, const char *folder);
  void DownloadListedFiles(HWND window, const char *listFile, int stepBase);
  bool UpdateBlockFiles();
  bool DownloadBondsInfo();
  bool DownloadBondValues(int16_t marketCode);
  // Number of market records, or -1.
  int QueryMarketStates(bool compare);
  // Instruments loaded, or -1.
  int DownloadCodeTable(TMarketData &market);
  // 0 or -1.
  int DownloadFinanceData(TMarketData &market);

  // False when marketIndex >= 128 or kind >= 32; otherwise bit (31 - kind)
  // of the first MarketRights entry with the market's code; false when none
  // has it.
  static bool HasMarketRight(uint32_t marketIndex, uint32_t kind);
  // False unless 1 <= type <= 128; otherwise bit 7 - (type - 1) % 8 of
  // InfoTypeRights byte (type - 1) / 8.
  static bool HasInfoTypeRight(int type);

  // Asks the server for the current client version (kind 18) and compares it
  // with .\version.txt: kUpdateNone when the local version is at least the
  // server's or the answer is not a version, kUpdateAvailable when the
  // server's is newer, kUpdateExchangeFailed when the exchange failed. No
  // updater is ever started here: the caller shows that an update exists.
  int CheckClientUpdate(HWND window);

  // The window told about a lost connection.
  HWND mainWindow;
  // True once StartAsync succeeded.
  bool asyncMode;
  // Sequence number of the next request frame.
  uint16_t sequence;
  // The body of the frame RecvBody read last (in recvBuffer or unpackBuffer).
  const uint8_t *replyBody;
  int32_t replyLength;
  // The text of the last failure or server notice, NUL-terminated.
  char messageText[kMessageTextSize];
  // What this client's login learned: zero until ConnectAndLogin succeeds.
  LoginInfo login;
  // Asked by DownloadFile for the free space of its disks (QueryDiskFree).
  DiskFreeQuery diskFree;

 protected:
  // A receive would block: re-arms through StartAsync.
  void RearmAfterWouldBlock() override;

 private:
  // Closes the socket during the blocking phase (nothing is reported) and
  // drops whatever the buffers hold.
  void CloseQuietly();
  // Creates the socket; false with "网络初始化失败。" and the socket closed.
  bool CreateSocket();
  // Fails a step: closes quietly, sets messageText, returns code.
  int Fail(int code, const char *text);
  // Exactly size bytes into buffer with blocking receives.
  bool RecvExactly(uint8_t *buffer, int size);
  // Sends what waits in sendBuffer, drops (and wipes) what went out and, in
  // notice mode, re-arms the notices: the bytes sent, 0 when the send would
  // block, -1 on failure.
  int SendWaiting();
  // Records the addresses of a successful login in .\server.ini.
  void RecordServerAddress(const std::string &address);

  friend void InstallNormalClient(TNormalClnt *client);
  // Set on the GUI thread when the client becomes the live one.
  bool installed_;
};
