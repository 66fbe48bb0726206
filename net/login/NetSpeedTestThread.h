// The speed test of one quote server: a worker thread that connects to the
// server the way the information client does (directly, through the proxy
// and/or the relay of the user's settings) and times a few echo requests.
// The server editor and the speed-test dialog run one per server, all at
// once, and take the results from message 2732.
#pragma once

#include <atomic>
#include <cstdint>

#include "core/base/WindowMessages.h"
#include "core/thread/MyThread.h"
#include "net/login/Quotenetwork.h"
#include "platform/kernel/WinTypes.h"

class TNormalClnt;


// Times SpeedTestCount echoes (section SpeedTest of .\server.ini, default 5;
// below 1 counts as 1, so that there is something to average) over client's
// socket, TestInterval ms apart (default 1000): the average
// echo time in ms, or -1 when the socket cannot be made (messageText
// "网络初始化失败。"), the server cannot be reached ("服务器连接失败。") or an
// echo does not come back. Blocking; the socket stays open, and closing it
// from another thread ends the test at once. running (may be null) is read
// after the socket is made and between the echoes: once it is false the
// test ends with -1 (a stop that came before the socket existed).
int SpeedTestServer(TNormalClnt &client, const char *host, int port,
                    const std::atomic<bool> *running = nullptr);

// The echo time of one echo in 100-ns units: the difference of the low
// 32-bit halves of the two times as FILETIMEs. False when either time is not
// a valid date and time.
bool EchoTimeUnits(const SYSTEMTIME &sent, const SYSTEMTIME &now, int32_t *units);
// The average echo time in ms of count echoes (integer division); -1 when
// count is below 1.
int AverageEchoMs(int64_t totalUnits, int count);

class NetSpeedTestThread : public MyThread {
 public:
  // window receives 2732 with index as lParam; entry is copied. When the
  // client cannot be allocated the thread reports a failure.
  NetSpeedTestThread(HWND window, int index, const ServerEntry &entry);
  // Stops the thread when it still runs.
  ~NetSpeedTestThread() override;

  // Tests the entry's svraddr and svrport and posts the result (-1 as well
  // when there is no client or memory runs out).
  void Run() override;
  // Clears the running flag, closes the client's socket (a blocking call
  // fails at once), waits for the thread and deletes the client. The thread
  // still posts its result (-1 when it was cut short).
  void Stop() override;
  // The first half of Stop, without waiting: clears the running flag and
  // closes the client's socket. Lets an owner end many threads together.
  void Cancel();

  int Index() const { return index_; }
  const ServerEntry &Entry() const { return entry_; }

 protected:
  // The measurement itself, on the thread: SpeedTestServer with the entry's
  // address over client. Tests replace it.
  virtual int Measure(TNormalClnt &client);

 private:
  TNormalClnt *client_;
  HWND window_;
  ServerEntry entry_;
  int index_;
};
