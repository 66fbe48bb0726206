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
#include "market/store/QuoteMerge.h"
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
  RtLoginBody body{};
  body.one = 1;
  body.sessionId = sessionId;
  std::memcpy(body.userName, user.data(), std::min<size_t>(user.size(), 15));
  std::vector<uint8_t> bytes(sizeof body);
  std::memcpy(bytes.data(), &body, sizeof body);
  return MakeFrame(kRtLoginType, bytes);
}

inline std::vector<uint8_t> SubscriptionBody(const std::vector<std::pair<int32_t, int>> &items, int leading) {
  RtSubscriptionBody body{};
  for (size_t i = 0; i < items.size() && i < kMaxSubscriptionItems; ++i) {
    body.items[i] = {static_cast<uint16_t>(items[i].first), static_cast<uint16_t>(items[i].second)};
  }
  body.count = static_cast<uint16_t>(items.size());
  body.leadingCount = static_cast<int16_t>(leading);
  std::vector<uint8_t> bytes(sizeof body);
  std::memcpy(bytes.data(), &body, sizeof body);
  return bytes;
}

inline std::vector<uint8_t> SubscriptionFrame(const std::vector<std::pair<int32_t, int>> &items, int leading) {
  return MakeFrame(kRtSubscribeType, SubscriptionBody(items, leading));
}

// Logs in on the information side listening on `port` and returns the
// session id issued; 0 when there was none.
inline uint32_t InfoSessionAt(uint16_t port) {
  RawClient info;
  if (!info.Connect(port)) return 0;
  if (!info.Send(LoginFrame("demo", "secret"))) return 0;
  Frame reply;
  if (!info.ReadFrame(&reply) || reply.header.type != 3 || reply.body.size() < 13) return 0;
  return U32At(reply.body, 9);
}

inline uint32_t InfoSession(quotesim::Simulator &sim) { return InfoSessionAt(sim.Port()); }

// The quote records a client builds from the pushed sub-records, merged by
// the market model's rule as the real-time client merges them (no masks),
// starting from cleared records: what the server's process says a client
// holds.
class QuoteMirror {
 public:
  // False for a record of a kind the mirror does not merge or of the wrong
  // size.
  bool Apply(const SubRecord &r) {
    if (r.body.size() != quotesim::RtRecordSize(r.kind) && r.kind != kRecOptionFields) return false;
    const int n = quotesim::RtQuoteLevels(r.kind);
    if (n > 0) {
      const bool settle = r.kind == kRecSettleQuote1 || r.kind == kRecSettleQuote5;
      return settle ? ApplyQuote<RtSettleQuoteHead>(r, n) : ApplyQuote<RtQuoteHead>(r, n);
    }
    switch (r.kind) {
      case kRecIndexQuote: {
        const auto h = r.As<RtIndexQuote>();
        IndexQuoteUpdate u;
        u.time = h.time;
        u.high = h.high;
        u.low = h.low;
        u.last = h.last;
        u.volume = h.volume;
        u.amount = h.amount;
        u.counter1 = h.counter1;
        u.counter2 = h.counter2;
        u.counter3 = h.counter3;
        // An index kind trades without volume too.
        MergeIndexQuoteRecord(records_[Key(h.marketCode, h.code)], nullptr, u, {true, true});
        return true;
      }
      case kRecStaticPart: {
        const auto h = r.As<RtStaticPart>();
        StaticQuoteUpdate u;
        u.preClose = h.preClose;
        u.preSettle = h.preSettle;
        u.preOpenInt = h.preOpenInt;
        u.open = h.open;
        u.staticReserved = h.staticReserved;
        u.settle = h.settle;
        u.limitUp = h.limitUp;
        u.limitDown = h.limitDown;
        u.avgVolume = h.avgVolume;
        MergeStaticQuoteRecord(records_[Key(h.marketCode, h.code)], u);
        return true;
      }
      case kRecOptionFields: {
        if (r.body.size() < sizeof(RtOptionHead)) return false;
        const auto h = r.As<RtOptionHead>();
        std::vector<RtOptionItem> items((r.body.size() - sizeof h) / sizeof(RtOptionItem));
        std::memcpy(items.data(), r.body.data() + sizeof h, items.size() * sizeof(RtOptionItem));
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
  const std::vector<RtOptionItem> &Options(int32_t market, const std::string &code) {
    return options_[{static_cast<int16_t>(market), code}];
  }

 private:
  static std::pair<int16_t, std::string> Key(int16_t market, const char *code) { return {market, CodeOf(code)}; }

  // A quote of kinds 1-6 (Head: with or without the settlement) with n
  // levels of each side.
  template <typename Head>
  bool ApplyQuote(const SubRecord &r, int n) {
    const auto h = r.As<Head>();
    QuoteUpdate u;
    u.time = h.time;
    u.high = h.high;
    u.low = h.low;
    u.last = h.last;
    if constexpr (requires { h.settle; }) {
      u.hasSettle = true;
      u.settle = h.settle;
    }
    u.volume = h.volume;
    u.openInt = h.openInt;
    u.amount = h.amount;
    u.curVolume = h.curVolume;
    u.avgPrice = h.avgPrice;
    u.levels = n;
    const size_t side = sizeof(QuoteLevel) * static_cast<size_t>(n);
    std::memcpy(u.bids, r.body.data() + sizeof h, side);
    std::memcpy(u.asks, r.body.data() + sizeof h + side, side);
    MergeQuoteRecord(records_[Key(h.marketCode, h.code)], nullptr, u, {});
    return true;
  }

  std::map<std::pair<int16_t, std::string>, StkQuoteRecord> records_;
  std::map<std::pair<int16_t, std::string>, std::vector<RtOptionItem>> options_;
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
