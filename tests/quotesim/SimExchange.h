// Request bodies as the information client builds them, and a reader of one
// whole (multi-packet) reply, for the simulator tests.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "market/calendar/PackedTime.h"
#include "tests/quotesim/RawClient.h"

namespace quotesim_test {

// The packets of one reply, in order.
struct ReplyFrames {
  // The type of the last packet read; it stays 0 until a packet arrives.
  uint8_t type = 0;
  // Parallel to bodies: entry i of each belongs to the same packet.
  std::vector<FrameHeader> headers;
  std::vector<std::vector<uint8_t>> bodies;

  // Concatenates the bodies in packet order, for replies whose data spans several packets.
  std::vector<uint8_t> Joined() const {
    std::vector<uint8_t> all;
    for (const auto &b : bodies) all.insert(all.end(), b.begin(), b.end());
    return all;
  }
};

// Reads frames up to the last packet of a reply, checking that the packets
// share type, count and sequence, come in index order and are not empty.
inline ::testing::AssertionResult ReadReply(RawClient &client, ReplyFrames *reply) {
  *reply = ReplyFrames{};
  // Each pass reads one frame. The first packet becomes the reference that later packets must
  // match. Success comes when packetIndex + 1 equals packetCount; for example, a count of 3
  // returns after index 2.
  for (;;) {
    Frame frame;
    if (!client.ReadFrame(&frame)) return ::testing::AssertionFailure() << "no frame";
    const FrameHeader &h = frame.header;
    if (!reply->headers.empty()) {
      const FrameHeader &first = reply->headers.front();
      if (h.type != first.type || h.packetCount != first.packetCount || h.sequence != first.sequence) {
        return ::testing::AssertionFailure() << "packet " << int(h.packetIndex) << " of type " << int(h.type)
                                             << " does not belong to the reply of type " << int(first.type);
      }
    }
    // Indices must run 0, 1, 2 without gaps. A reply that begins at index 1 fails at once.
    if (h.packetIndex != reply->headers.size()) {
      return ::testing::AssertionFailure()
             << "packet index " << int(h.packetIndex) << ", expected " << reply->headers.size();
    }
    // An empty body fails the read, even for a single-packet reply.
    if (frame.body.empty()) return ::testing::AssertionFailure() << "empty reply body";
    reply->type = h.type;
    reply->headers.push_back(h);
    reply->bodies.push_back(std::move(frame.body));
    if (h.packetIndex + 1 == h.packetCount) return ::testing::AssertionSuccess();
  }
}

// Sends one request and reads its whole reply.
inline ::testing::AssertionResult Ask(RawClient &client, uint8_t type, const std::vector<uint8_t> &body,
                                      ReplyFrames *reply, uint16_t sequence = 7) {
  // The reply's sequence is compared only across its own packets, not against this request's
  // sequence.
  if (!client.Send(MakeFrame(type, body, sequence))) return ::testing::AssertionFailure() << "send failed";
  return ReadReply(client, reply);
}

// Waits (up to about 20 s) until `done` holds; false when it never did.
inline bool WaitFor(const std::function<bool()> &done) {
  // 4000 polls 5 ms apart come to about 20 s. The final check after the loop counts a condition
  // that became true during the last sleep.
  for (int i = 0; i < 4000; ++i) {
    if (done()) return true;
    usleep(5000);
  }
  return done();
}

// A copy of a value, so that a field of a packed record can go into a check
// that takes its arguments by reference.
template <typename T>
T V(T value) {
  return value;
}

// --- Little-endian writers and readers -----------------------------------------

inline void PutU16(std::vector<uint8_t> &b, size_t at, uint16_t v) { std::memcpy(b.data() + at, &v, 2); }
// These copy bytes in host order through memcpy, so odd offsets such as 1 or 23 work. There is no
// bounds check: b must already be sized to hold at plus the width.
inline void PutU32(std::vector<uint8_t> &b, size_t at, uint32_t v) { std::memcpy(b.data() + at, &v, 4); }
inline void PutText(std::vector<uint8_t> &b, size_t at, const std::string &text) {
  std::memcpy(b.data() + at, text.data(), text.size());
}

template <typename T>
T At(const std::vector<uint8_t> &b, size_t at) {
  // Reads sizeof(T) bytes through memcpy, so the offset needs no alignment.
  T v;
  std::memcpy(&v, b.data() + at, sizeof v);
  return v;
}

inline std::string TextAt(const std::vector<uint8_t> &b, size_t at, size_t size) {
  // Stops at the first zero byte within size. A zero-padded "alice" gives "alice", and a field
  // with no zero gives all size bytes.
  return std::string(reinterpret_cast<const char *>(b.data() + at),
                     strnlen(reinterpret_cast<const char *>(b.data() + at), size));
}

template <typename T>
std::vector<T> Records(const std::vector<uint8_t> &b, size_t from) {
  // The count is (size - from) / sizeof(T), rounded down. A trailing partial record is dropped,
  // and a from at or past the end gives an empty vector.
  std::vector<T> out(b.size() > from ? (b.size() - from) / sizeof(T) : 0);
  if (!out.empty()) std::memcpy(out.data(), b.data() + from, out.size() * sizeof(T));
  return out;
}

// --- Request bodies (frame types in the comments) ------------------------------

inline std::vector<uint8_t> CodeTableBody(uint16_t market, uint32_t version, uint16_t sub, uint16_t first,
                                          uint16_t capacity, uint16_t total) {  // 51
  // All request bodies start zeroed, so fields the helper does not set are sent as zero.
  std::vector<uint8_t> b(14, 0);
  PutU32(b, 0, version);
  PutU16(b, 4, sub);
  PutU16(b, 6, market);
  PutU16(b, 8, first);
  PutU16(b, 10, capacity);
  PutU16(b, 12, total);
  return b;
}

inline std::vector<uint8_t> KLineBody(uint8_t period, uint16_t market, const std::string &code, uint32_t start,
                                      uint32_t end) {  // 12
  std::vector<uint8_t> b(40, 0);
  b[0] = period;
  PutU16(b, 1, market);
  PutText(b, 3, code);
  // Asks for 500 records when only a start is given, and 200 otherwise.
  PutU32(b, 24, start != 0 && end == 0 ? 500 : 200);
  PutU32(b, 30, start);
  PutU32(b, 36, end);
  return b;
}

inline std::vector<uint8_t> TrendBody(uint16_t market, const std::string &code, uint16_t lastHeld) {  // 10
  std::vector<uint8_t> b(26, 0);
  PutU16(b, 0, market);
  PutText(b, 2, code);
  // The code field runs from offset 2 up to 23, so a code fits in 21 bytes.
  PutU16(b, 23, lastHeld);
  return b;
}

inline std::vector<uint8_t> RecentTicksBody(uint16_t market, const std::string &code, uint32_t count) {  // 11
  std::vector<uint8_t> b(27, 0);
  PutU16(b, 0, market);
  PutText(b, 2, code);
  PutU32(b, 23, count);
  return b;
}

inline std::vector<uint8_t> WeightBody(uint16_t market, const std::string &code) {  // 18
  std::vector<uint8_t> b(27, 0);
  PutU16(b, 0, market);
  // Here the code starts at offset 6; bytes 2 to 5 stay zero.
  PutText(b, 6, code);
  return b;
}

inline std::vector<uint8_t> TicksBody(uint16_t market, const std::string &code, uint32_t held) {  // 20
  std::vector<uint8_t> b(33, 0);
  PutU16(b, 0, market);
  PutText(b, 2, code);
  PutU32(b, 23, held);
  PutU16(b, 27, 2000);
  return b;
}

inline std::vector<uint8_t> HistoryTrendBody(uint16_t market, const std::string &code, PackedMinuteStamp day) {  // 31
  std::vector<uint8_t> b(28, 0);
  PutU16(b, 0, market);
  PutText(b, 2, code);
  PutU32(b, 23, day.value);
  return b;
}

inline std::vector<uint8_t> MessagesBody(uint16_t messageClass, uint16_t mode, uint32_t lastId) {  // 120
  std::vector<uint8_t> b(12, 0);
  PutU16(b, 0, messageClass);
  PutU16(b, 2, mode);
  PutU32(b, 4, lastId);
  return b;
}

// A ranking of a whole market (kind -1) or of one of its kinds.
inline std::vector<uint8_t> RankBlockBody(uint8_t field, uint16_t market, int16_t kind) {  // 101
  std::vector<uint8_t> b(9, 0);
  b[0] = field;
  PutU32(b, 1, 1);
  PutU16(b, 5, market);
  // Kind -1 goes on the wire as 0xFFFF.
  PutU16(b, 7, static_cast<uint16_t>(kind));
  return b;
}

inline std::vector<uint8_t> RankListBody(uint8_t field, const std::vector<std::pair<uint16_t, uint16_t>> &items) {
  // A 9-byte head followed by 4 bytes per item, holding the pair's first then its second value.
  // The item count goes at offset 5 and bytes 1 to 4 stay zero.
  std::vector<uint8_t> b(9 + 4 * items.size(), 0);
  b[0] = field;
  PutU16(b, 5, static_cast<uint16_t>(items.size()));
  for (size_t i = 0; i < items.size(); ++i) {
    PutU16(b, 9 + 4 * i, items[i].first);
    PutU16(b, 11 + 4 * i, items[i].second);
  }
  return b;
}

inline std::vector<uint8_t> PasswordBody(const std::string &user, const std::string &current,
                                         const std::string &next) {  // 30
  // The texts must fit their fields: 16 bytes for the user, and 12 each for the current and new
  // passwords.
  std::vector<uint8_t> b(40, 0);
  PutText(b, 0, user);
  PutText(b, 16, current);
  PutText(b, 28, next);
  return b;
}

inline std::vector<uint8_t> FileBody(const std::string &name, uint32_t size, uint32_t date, uint32_t offset) {  // 206
  std::vector<uint8_t> b(48, 0);
  PutText(b, 0, name);
  PutU32(b, 32, size);
  PutU32(b, 36, date);
  PutU32(b, 40, offset);
  // The last word is always 32768.
  PutU32(b, 44, 32768);
  return b;
}

inline std::vector<uint8_t> BlockItems(const std::vector<std::pair<uint8_t, uint32_t>> &items) {  // 111
  // Each item takes 7 bytes: a one-byte value followed by a 32-bit one.
  std::vector<uint8_t> b(7 * items.size(), 0);
  for (size_t i = 0; i < items.size(); ++i) {
    b[7 * i] = items[i].first;
    PutU32(b, 7 * i + 1, items[i].second);
  }
  return b;
}

inline std::vector<uint8_t> NameTableBody(uint16_t market) {  // 34
  std::vector<uint8_t> b(6, 0);
  PutU16(b, 0, market);
  return b;
}

inline std::vector<uint8_t> FinanceBody(uint16_t market, uint32_t stamp) {  // 14
  std::vector<uint8_t> b(9, 0);
  b[0] = 1;
  PutU16(b, 1, market);
  PutU32(b, 3, stamp);
  return b;
}

inline std::vector<uint8_t> BondsInfoBody(uint8_t selector, uint32_t arg) {  // 121
  std::vector<uint8_t> b(28, 0);
  b[0] = selector;
  PutU32(b, 1, arg);
  return b;
}

inline std::vector<uint8_t> BondValuesBody(uint16_t market) {  // 123
  std::vector<uint8_t> b(24, 0);
  b[0] = 1;
  PutU16(b, 1, market);
  return b;
}

inline std::vector<uint8_t> EchoBody() {  // 122
  std::vector<uint8_t> b(32, 0);
  // Eight 16-bit values fill the first 16 bytes and the rest stays zero. The fixed content makes
  // the type-122 echo comparable byte for byte.
  const uint16_t time[8] = {2025, 6, 1, 16, 7, 30, 15, 250};
  std::memcpy(b.data(), time, sizeof time);
  return b;
}

}  // namespace quotesim_test
