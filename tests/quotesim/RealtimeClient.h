// A bare blocking client of the simulator's real-time server for the tests:
// it logs in on the information side for a session id, sends the real-time
// login and subscriptions as the real-time client builds them, reads frames
// (marker '#' allowed, bodies decoded by LZW or zlib as the flags and the
// signature say) and splits bodies into sub-records.
#pragma once

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/compress/LCompressLite.h"
#include "market/store/MarketRecords.h"
#include "net/transport/FrameHeader.h"
#include "tests/quotesim/RawClient.h"
#include "tools/quotesim/SimRealtimeRecords.h"
#include "tools/quotesim/Simulator.h"

namespace quotesim_test {

enum class BodyCoding { Plain, Lzw, Zlib };

struct RtFrame {
  FrameHeader header{};
  BodyCoding coding = BodyCoding::Plain;
  std::vector<uint8_t> wire;  // the header and the body as received
  std::vector<uint8_t> body;  // decoded
};

struct SubRecord {
  uint8_t kind = 0;
  std::vector<uint8_t> body;

  template <typename T>
  T As() const {
    T value{};
    std::memcpy(&value, body.data(), std::min(sizeof value, body.size()));
    return value;
  }
  std::vector<uint8_t> Bytes() const {
    const uint16_t word = static_cast<uint16_t>(kind | (body.size() << 6));
    std::vector<uint8_t> out(2);
    std::memcpy(out.data(), &word, 2);
    out.insert(out.end(), body.begin(), body.end());
    return out;
  }
};

// Splits a body into sub-records; false when a length runs past the end.
inline bool SplitRecords(const std::vector<uint8_t> &body, std::vector<SubRecord> *out) {
  size_t at = 0;
  while (at < body.size()) {
    if (body.size() - at < 2) return false;
    uint16_t word = 0;
    std::memcpy(&word, body.data() + at, 2);
    const size_t length = word >> 6;
    if (body.size() - at - 2 < length) return false;
    out->push_back({static_cast<uint8_t>(word & 0x3F),
                    std::vector<uint8_t>(body.begin() + static_cast<std::ptrdiff_t>(at + 2),
                                         body.begin() + static_cast<std::ptrdiff_t>(at + 2 + length))});
    at += 2 + length;
  }
  return true;
}

inline std::string CodeOf(const char *field) { return std::string(field, strnlen(field, kCodeSize)); }

inline std::vector<uint8_t> RtLoginFrame(uint32_t sessionId, const std::string &user = "demo") {
  quotesim::RtLoginBody body{};
  body.one = 1;
  body.sessionId = sessionId;
  std::memcpy(body.user, user.data(), std::min<size_t>(user.size(), 15));
  std::vector<uint8_t> bytes(sizeof body);
  std::memcpy(bytes.data(), &body, sizeof body);
  return MakeFrame(quotesim::kRtLoginType, bytes);
}

inline std::vector<uint8_t> SubscriptionBody(const std::vector<std::pair<int32_t, int>> &items, int leading) {
  quotesim::RtSubscriptionBody body{};
  for (size_t i = 0; i < items.size() && i < quotesim::kRtMaxItems; ++i) {
    body.items[i] = {static_cast<uint16_t>(items[i].first), static_cast<uint16_t>(items[i].second)};
  }
  body.count = static_cast<uint16_t>(items.size());
  body.leading = static_cast<int16_t>(leading);
  std::vector<uint8_t> bytes(sizeof body);
  std::memcpy(bytes.data(), &body, sizeof body);
  return bytes;
}

inline std::vector<uint8_t> SubscriptionFrame(const std::vector<std::pair<int32_t, int>> &items, int leading) {
  return MakeFrame(quotesim::kRtSubscriptionType, SubscriptionBody(items, leading));
}

// Logs in on the information side and returns the session id issued.
inline uint32_t InfoSession(quotesim::Simulator &sim) {
  RawClient info;
  if (!info.Connect(sim.Port())) return 0;
  if (!info.Send(LoginFrame("demo", "secret"))) return 0;
  Frame reply;
  if (!info.ReadFrame(&reply) || reply.header.type != 3 || reply.body.size() < 13) return 0;
  return U32At(reply.body, 9);
}

// The quote records a client builds from the pushed sub-records, field by
// field as the real-time client merges them (no masks), starting from
// cleared records: what the server's process says a client holds.
class QuoteMirror {
 public:
  // False for a record of a kind the mirror does not merge or of the wrong
  // size.
  bool Apply(const SubRecord &r) {
    if (r.body.size() != quotesim::RtRecordSize(r.kind) && r.kind != quotesim::kRtOptionFields) return false;
    const int n = quotesim::RtQuoteLevels(r.kind);
    if (n > 0) {
      const bool settle = r.kind == quotesim::kRtQuoteSettle1 || r.kind == quotesim::kRtQuoteSettle5;
      size_t levels = 0;
      if (settle) {
        const auto h = r.As<quotesim::RtQuoteSettleHead>();
        StkQuoteRecord &t = records_[Key(h.marketCode, h.code)];
        t.high = h.high;
        t.low = h.low;
        t.last = h.last;
        t.settle = h.settle;
        t.volume = h.volume;
        t.openInt = h.openInt;
        t.amount = h.amount;
        t.curVolume = h.curVolume;
        t.avgPrice = h.avgPrice;
        levels = sizeof h;
        std::memcpy(t.bid, r.body.data() + levels, 8 * static_cast<size_t>(n));
        std::memcpy(t.ask, r.body.data() + levels + 8 * static_cast<size_t>(n), 8 * static_cast<size_t>(n));
      } else {
        const auto h = r.As<quotesim::RtQuoteHead>();
        StkQuoteRecord &t = records_[Key(h.marketCode, h.code)];
        t.high = h.high;
        t.low = h.low;
        t.last = h.last;
        t.volume = h.volume;
        t.openInt = h.openInt;
        t.amount = h.amount;
        t.curVolume = h.curVolume;
        t.avgPrice = h.avgPrice;
        levels = sizeof h;
        std::memcpy(t.bid, r.body.data() + levels, 8 * static_cast<size_t>(n));
        std::memcpy(t.ask, r.body.data() + levels + 8 * static_cast<size_t>(n), 8 * static_cast<size_t>(n));
      }
      return true;
    }
    switch (r.kind) {
      case quotesim::kRtIndexQuote: {
        const auto h = r.As<quotesim::RtIndexQuote>();
        StkQuoteRecord &t = records_[Key(h.marketCode, h.code)];
        const double oldVolume = t.volume;
        const int32_t oldLast = t.last;
        const bool trade = h.volume > oldVolume || h.last != oldLast;  // an index trades without volume too
        double diff = h.volume - oldVolume;
        if (diff < -0.000001 || oldVolume == 0) diff = 0;
        t.high = h.high;
        t.low = h.low;
        t.last = h.last;
        t.volume = h.volume;
        if (trade && static_cast<float>(diff) != t.curVolume) t.curVolume = static_cast<float>(diff);
        t.amount = h.amount;
        t.counter1 = h.counter1;
        t.counter2 = h.counter2;
        t.counter3 = h.counter3;
        return true;
      }
      case quotesim::kRtStaticPart: {
        const auto h = r.As<quotesim::RtStaticPart>();
        StkQuoteRecord &t = records_[Key(h.marketCode, h.code)];
        std::memcpy(static_cast<void *>(&t), r.body.data() + 2, 32);
        if (t.preSettle == 0) t.preSettle = t.preClose;
        t.avgVolume = h.avgVolume;
        return true;
      }
      case quotesim::kRtOptionFields: {
        if (r.body.size() < sizeof(quotesim::RtOptionHead)) return false;
        const auto h = r.As<quotesim::RtOptionHead>();
        std::vector<quotesim::RtOptionItem> items((r.body.size() - sizeof h) / sizeof(quotesim::RtOptionItem));
        std::memcpy(items.data(), r.body.data() + sizeof h, items.size() * sizeof(quotesim::RtOptionItem));
        options_[Key(h.marketCode, h.code)] = items;
        return true;
      }
      default:
        return false;
    }
  }

  bool Has(int32_t market, const std::string &code) const {
    return records_.count({static_cast<int16_t>(market), code}) != 0;
  }
  const StkQuoteRecord &Quote(int32_t market, const std::string &code) {
    return records_[{static_cast<int16_t>(market), code}];
  }
  const std::vector<quotesim::RtOptionItem> &Options(int32_t market, const std::string &code) {
    return options_[{static_cast<int16_t>(market), code}];
  }

 private:
  static std::pair<int16_t, std::string> Key(int16_t market, const char *code) { return {market, CodeOf(code)}; }

  std::map<std::pair<int16_t, std::string>, StkQuoteRecord> records_;
  std::map<std::pair<int16_t, std::string>, std::vector<quotesim::RtOptionItem>> options_;
};

// Byte-wise equality of two quote records, with the first differing offset.
inline ::testing::AssertionResult SameQuote(const StkQuoteRecord &a, const StkQuoteRecord &b) {
  const auto *pa = reinterpret_cast<const uint8_t *>(&a);
  const auto *pb = reinterpret_cast<const uint8_t *>(&b);
  for (size_t i = 0; i < sizeof a; ++i) {
    if (pa[i] != pb[i]) return ::testing::AssertionFailure() << "quote records differ at byte " << i;
  }
  return ::testing::AssertionSuccess();
}

class RtClient {
 public:
  RtClient() : lzw_(std::make_unique<LCompressLite>()) {}
  ~RtClient() { Close(); }
  RtClient(const RtClient &) = delete;
  RtClient &operator=(const RtClient &) = delete;

  bool Connect(uint16_t port) {
    Close();
    fd_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd_ < 0) return false;
    // Guards the test against a server that never sends; no assertion
    // depends on it.
    timeval limit{20, 0};
    setsockopt(fd_, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
    const int one = 1;
    setsockopt(fd_, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    sockaddr_in target{};
    target.sin_family = AF_INET;
    target.sin_port = htons(port);
    inet_pton(AF_INET, "127.0.0.1", &target.sin_addr);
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

  // True when the peer closed (orderly or by reset) before sending more.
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

  // Reads what arrives up to the close; false when the wait timed out.
  bool ReadToClose(std::vector<uint8_t> *bytes) {
    uint8_t chunk[4096];
    for (;;) {
      const ssize_t n = recv(fd_, chunk, sizeof chunk, 0);
      if (n == 0) return true;
      if (n < 0) {
        if (errno == EINTR) continue;
        return errno == ECONNRESET;
      }
      bytes->insert(bytes->end(), chunk, chunk + n);
    }
  }

  // True when bytes are waiting to be read (checked without waiting).
  bool HasPendingBytes() const {
    pollfd p{fd_, POLLIN, 0};
    return poll(&p, 1, 0) > 0;
  }

  // Reads one frame; false on a close, an invalid header or a body neither
  // decoder accepts.
  bool ReadFrame(RtFrame *frame) {
    uint8_t head[kFrameHeaderSize];
    if (!ReadExactly(head, sizeof head)) return false;
    std::memcpy(&frame->header, head, sizeof head);
    if (!IsValidFrameHeader(frame->header, true)) return false;
    frame->wire.assign(head, head + sizeof head);
    std::vector<uint8_t> body(frame->header.length);
    if (!ReadExactly(body.data(), body.size())) return false;
    frame->wire.insert(frame->wire.end(), body.begin(), body.end());
    frame->coding = BodyCoding::Plain;
    if ((frame->header.flags & kFrameCompressed) == 0) {
      frame->body = std::move(body);
      return true;
    }
    frame->body.assign(kUnpackBufferSize, 0);
    if (body.size() >= 5 && std::memcmp(body.data(), "WMC15", 5) == 0) {
      int decoded = 0;
      if (lzw_->Decompress(body.data(), static_cast<int>(body.size()), frame->body.data(), kUnpackBufferSize,
                           &decoded) != kLzwOk) {
        return false;
      }
      frame->body.resize(static_cast<size_t>(decoded));
      frame->coding = BodyCoding::Lzw;
      return true;
    }
    uLongf decoded = kUnpackBufferSize;
    if (uncompress(frame->body.data(), &decoded, body.data(), static_cast<uLong>(body.size())) != Z_OK) return false;
    frame->body.resize(decoded);
    frame->coding = BodyCoding::Zlib;
    return true;
  }

  // Reads the frames of one batch (packet indexes 0 .. count - 1 in order).
  bool ReadBatch(std::vector<RtFrame> *frames) {
    frames->clear();
    for (;;) {
      RtFrame frame;
      if (!ReadFrame(&frame)) return false;
      if (frame.header.packetIndex != frames->size()) return false;
      const bool last = frame.header.packetIndex + 1 == frame.header.packetCount;
      frames->push_back(std::move(frame));
      if (last) return true;
    }
  }

  // Reads one batch and splits its bodies; false on any fault.
  bool ReadRecords(std::vector<SubRecord> *records, uint8_t *type = nullptr) {
    std::vector<RtFrame> frames;
    if (!ReadBatch(&frames)) return false;
    records->clear();
    for (const RtFrame &f : frames) {
      if (type != nullptr) *type = f.header.type;
      if (!SplitRecords(f.body, records)) return false;
    }
    return true;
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
  std::unique_ptr<LCompressLite> lzw_;
};

}  // namespace quotesim_test
