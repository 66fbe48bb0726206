// The socket plumbing both simulator servers share: a non-blocking listening
// socket with a wake pipe and the serving thread, and the connection I/O
// steps (accepting, receiving, sending what is queued).
#pragma once

#include <poll.h>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace quotesim {

// Stores `text` in *error when error is not null.
void SetError(std::string *error, const std::string &text);

class SimListener {
 public:
  SimListener() = default;
  ~SimListener();  // stops
  SimListener(const SimListener &) = delete;
  SimListener &operator=(const SimListener &) = delete;

  // Binds bindAddress:port (port 0: a free one), listens and opens the wake
  // pipe. False with a reason in *error (may be null), nothing left open.
  bool Open(const std::string &bindAddress, uint16_t port, std::string *error);
  // Closes what Open opened (when the thread was never started).
  void Close();
  // Publishes the bound port and runs `serve` on the serving thread.
  void Run(std::function<void()> serve);
  // Asks the thread to stop, wakes it, waits for it and closes everything.
  void Stop();
  bool Running() const { return running_; }

  // Makes the serving thread's poll return (nothing when not open).
  void Wake();
  // The first two poll entries: the wake pipe, and the listening socket
  // (ignored unless `listening`).
  void PollHead(std::vector<pollfd> &fds, bool listening) const;
  // Empties the wake pipe; true when the thread is to stop.
  bool DrainWake();

  int ListenFd() const { return listenFd_; }
  // The port listened on; 0 before the first Run.
  uint16_t Port() const { return port_; }

 private:
  bool running_ = false;
  int listenFd_ = -1;
  int wakeRead_ = -1;
  int wakeWrite_ = -1;
  uint16_t boundPort_ = 0;
  std::thread thread_;
  std::atomic<uint16_t> port_{0};
  std::atomic<bool> stopping_{false};
};

// Accepts one waiting connection, non-blocking with TCP_NODELAY: its
// descriptor, kNoneWaiting when nothing (more) waits or accepting failed for
// this connection only, kOutOfDescriptors when the process is out of them.
constexpr int kNoneWaiting = -1;
constexpr int kOutOfDescriptors = -2;
int AcceptConnection(int listenFd);

// Receives once into buffer[*count, capacity): false when the peer closed or
// the socket failed; true (with *count moved on by what arrived) otherwise.
bool ReceiveInto(int fd, uint8_t *buffer, size_t capacity, size_t *count);

// Sends out[*sent, end) as far as the socket takes it; `out` is cleared once
// all of it is sent. False when the socket failed.
bool SendQueued(int fd, std::vector<uint8_t> &out, size_t *sent);

}  // namespace quotesim
