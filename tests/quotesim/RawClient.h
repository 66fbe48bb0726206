// A bare blocking TCP client for the simulator tests: sends bytes as they
// are given and reads frames by their header, decoding compressed bodies
// with the program's own decoder.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "core/compress/LCompressLite.h"
#include "net/transport/FrameHeader.h"

namespace quotesim_test {

struct Frame {
  FrameHeader header{};
  std::vector<uint8_t> body;  // decoded when the header says compressed
};

class RawClient {
 public:
  RawClient() = default;
  ~RawClient() { Close(); }
  RawClient(const RawClient &) = delete;
  RawClient &operator=(const RawClient &) = delete;

  bool Connect(uint16_t port, const char *address = "127.0.0.1") {
    Close();
    fd_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd_ < 0) return false;
    // Guards the test against a simulator that never answers; no assertion
    // depends on it.
    timeval limit{20, 0};
    setsockopt(fd_, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
    const int one = 1;
    setsockopt(fd_, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    sockaddr_in target{};
    target.sin_family = AF_INET;
    target.sin_port = htons(port);
    inet_pton(AF_INET, address, &target.sin_addr);
    return connect(fd_, reinterpret_cast<sockaddr *>(&target), sizeof target) == 0;
  }

  void Close() {
    if (fd_ >= 0) close(fd_);
    fd_ = -1;
  }

  bool Send(const std::vector<uint8_t> &bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
      const ssize_t n = send(fd_, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
      if (n <= 0) return false;
      done += static_cast<size_t>(n);
    }
    return true;
  }

  // Reads one frame; false on a close, an error, an invalid header or a body
  // the decoder refuses.
  bool ReadFrame(Frame *frame) {
    uint8_t raw[kFrameHeaderSize];
    if (!ReadExactly(raw, sizeof raw)) return false;
    std::memcpy(&frame->header, raw, sizeof raw);
    if (!IsValidFrameHeader(frame->header, false)) return false;
    std::vector<uint8_t> wire(frame->header.length);
    if (!ReadExactly(wire.data(), wire.size())) return false;
    if ((frame->header.flags & kFrameCompressed) == 0) {
      frame->body = std::move(wire);
      return true;
    }
    auto decoder = std::make_unique<LCompressLite>();
    frame->body.assign(kUnpackBufferSize, 0);
    int decoded = 0;
    if (decoder->Decompress(wire.data(), static_cast<int>(wire.size()), frame->body.data(), kUnpackBufferSize,
                            &decoded) != kLzwOk) {
      return false;
    }
    frame->body.resize(static_cast<size_t>(decoded));
    return true;
  }

  // True when bytes are waiting to be read (checked without waiting).
  bool HasPendingBytes() const {
    pollfd p{fd_, POLLIN, 0};
    return poll(&p, 1, 0) > 0;
  }

  // True when the peer closed the connection (orderly or by reset) before
  // sending anything more.
  bool PeerClosed() {
    uint8_t byte = 0;
    for (;;) {
      const ssize_t n = recv(fd_, &byte, 1, 0);
      if (n == 0) return true;
      if (n > 0) return false;
      if (errno == EINTR) continue;
      return errno == ECONNRESET;
    }
  }

 private:
  bool ReadExactly(uint8_t *out, size_t size) {
    size_t done = 0;
    while (done < size) {
      const ssize_t n = recv(fd_, out + done, size - done, 0);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) return false;
      done += static_cast<size_t>(n);
    }
    return true;
  }

  int fd_ = -1;
};

inline std::vector<uint8_t> MakeFrame(uint8_t type, const std::vector<uint8_t> &body, uint16_t sequence = 0) {
  const FrameHeader header = MakeFrameHeader(type, static_cast<uint16_t>(body.size()), sequence);
  std::vector<uint8_t> frame(sizeof header);
  std::memcpy(frame.data(), &header, sizeof header);
  frame.insert(frame.end(), body.begin(), body.end());
  return frame;
}

// The 46-byte login request body as the information client builds it.
inline std::vector<uint8_t> LoginBody(const std::string &user, const std::string &password) {
  std::vector<uint8_t> body(46, 0);
  std::memcpy(body.data(), user.data(), std::min<size_t>(user.size(), 15));
  std::memcpy(body.data() + 16, password.data(), std::min<size_t>(password.size(), 11));
  body[28] = 1;
  const uint32_t version = 10000000u * 6 + 10000u * 2 + 15;
  std::memcpy(body.data() + 30, &version, 4);
  std::memcpy(body.data() + 34, "ZenkClient", 10);
  return body;
}

inline std::vector<uint8_t> LoginFrame(const std::string &user, const std::string &password,
                                       uint16_t sequence = 0) {
  return MakeFrame(3, LoginBody(user, password), sequence);
}

inline uint32_t U32At(const std::vector<uint8_t> &body, size_t at) {
  uint32_t value = 0;
  std::memcpy(&value, body.data() + at, 4);
  return value;
}

inline uint16_t U16At(const std::vector<uint8_t> &body, size_t at) {
  uint16_t value = 0;
  std::memcpy(&value, body.data() + at, 2);
  return value;
}

// The text of a type-2 body (from offset 3 to its NUL); empty when the body
// holds no terminated text.
inline std::string NoticeText(const std::vector<uint8_t> &body) {
  if (body.size() < 4) return {};
  const auto begin = body.begin() + 3;
  const auto nul = std::find(begin, body.end(), uint8_t{0});
  if (nul == body.end()) return {};
  return std::string(begin, nul);
}

}  // namespace quotesim_test
