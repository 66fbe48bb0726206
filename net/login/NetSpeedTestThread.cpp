#include "net/login/NetSpeedTestThread.h"

#include <atomic>
#include <cstdio>
#include <cstring>
#include <new>

#include "net/info/NormalClnt.h"
#include "net/info/RequestSlot.h"
#include "platform/kernel/Profile.h"
#include "platform/kernel/TimeApi.h"
#include "platform/user/Message.h"

namespace {

// The echo's reply frame type ('z') and how much of its body is read: the
// SYSTEMTIME sent, then 16 bytes that are not read.
constexpr uint8_t kEchoReplyType = 122;
constexpr int kEchoBodySize = 32;
// The wait between two echoes is cut into steps of this many ms, so that a
// closed socket ends it early.
constexpr DWORD kWaitStepMs = 50;

int FailTest(TNormalClnt &client, const char *text) {
  std::snprintf(client.messageText, sizeof client.messageText, "%s", text);
  client.Close();
  return -1;
}

bool Stopped(const std::atomic<bool> *running) { return running != nullptr && !*running; }

}  // namespace

bool EchoTimeUnits(const SYSTEMTIME &sent, const SYSTEMTIME &now, int32_t *units) {
  FILETIME a;
  FILETIME b;
  if (!SystemTimeToFileTime(&sent, &a) || !SystemTimeToFileTime(&now, &b)) return false;
  // The low halves, as the echo time is far below 2^32 units (429 s).
  *units = static_cast<int32_t>(b.dwLowDateTime - a.dwLowDateTime);
  return true;
}

int AverageEchoMs(int64_t totalUnits, int count) {
  if (count < 1) return -1;
  return static_cast<int>(totalUnits / count / 10000);
}

int SpeedTestServer(TNormalClnt &client, const char *host, int port,
                    const std::atomic<bool> *running) {
  if (!client.Create(SOCK_STREAM, 0, AF_INET)) return FailTest(client, "网络初始化失败。");
  if (Stopped(running)) return FailTest(client, "服务器连接失败。");
  const int interval = static_cast<int>(
      GetPrivateProfileIntA("SpeedTest", "TestInterval", 1000, kServerIni));
  if (client.ConnectServer(host, port, nullptr) != kLoginOk)
    return FailTest(client, "服务器连接失败。");
  int count = static_cast<int>(GetPrivateProfileIntA("SpeedTest", "SpeedTestCount", 5, kServerIni));
  // No echo at all would leave nothing to average.
  if (count < 1) count = 1;

  RequestSlot echo{};
  echo.kind = kRequestEcho;
  int64_t total = 0;
  int done = 0;
  while (done < count && !Stopped(running)) {
    if (client.SendRequest(echo) <= 0) break;
    if (!client.RecvHead() || client.RecvBody() < 0) break;
    if (client.header.type != kEchoReplyType || client.replyLength < kEchoBodySize) break;
    SYSTEMTIME sent;
    std::memcpy(&sent, client.replyBody, sizeof sent);
    SYSTEMTIME now;
    GetSystemTime(&now);
    int32_t units = 0;
    if (!EchoTimeUnits(sent, now, &units)) break;
    total += units;
    ++done;
    for (int step = 0; step < interval / static_cast<int>(kWaitStepMs); ++step) {
      if (std::atomic_ref<SOCKET>(client.socket).load() == INVALID_SOCKET || Stopped(running))
        break;
      Sleep(kWaitStepMs);
    }
  }
  return done == count ? AverageEchoMs(total, count) : -1;
}

NetSpeedTestThread::NetSpeedTestThread(HWND window, int index, const ServerEntry &entry)
    : client_(new (std::nothrow) TNormalClnt(nullptr)),
      window_(window),
      entry_(entry),
      index_(index) {}

NetSpeedTestThread::~NetSpeedTestThread() { Stop(); }

void NetSpeedTestThread::Run() {
  // The result is posted whatever happens: the dialog counts on one from
  // every thread. Running out of memory counts as a failed test.
  int ms = -1;
  try {
    if (client_ != nullptr) ms = Measure(*client_);
  } catch (const std::bad_alloc &) {
    ms = -1;
  }
  PostMessageA(window_, kMsgSpeedTestResult, static_cast<WPARAM>(ms), static_cast<LPARAM>(index_));
}

int NetSpeedTestThread::Measure(TNormalClnt &client) {
  char host[sizeof entry_.svraddr];
  std::snprintf(host, sizeof host, "%.*s", static_cast<int>(sizeof host - 1), entry_.svraddr);
  return SpeedTestServer(client, host, entry_.svrport, &m_running);
}

void NetSpeedTestThread::Cancel() {
  m_running = false;
  if (client_ != nullptr) client_->Close();
}

void NetSpeedTestThread::Stop() {
  Cancel();
  Join();
  delete client_;
  client_ = nullptr;
}
