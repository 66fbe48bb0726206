// The information client's reply dispatcher on arbitrary replies, in the
// world of net_world.cpp: three markets with their instruments, their data
// folders and the request ring.
//
// The input: byte 0 is the number of requests outstanding before the first
// reply (low 3 bits); each is two bytes, the request kind (taken from the
// ring's kinds) and the instrument (market in the high nibble, code in the
// low one). Then the replies, each a 5-byte head (type selector, packet
// index, packet count, u16 body length) and its body; the selector picks
// one of the handled reply types below 0xF0, the byte as it is above.
//
// Besides memory errors the target checks what must hold after every
// reply: the result is 0, or -1 for a type no handler takes and for the
// kick-out notice; the client's message text stays NUL-terminated within
// its buffer; a reply never changes a market's instrument count beyond its
// capacity.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "fuzz/net_world.h"
#include "market/store/MarketData.h"
#include "market/store/MarketTables.h"
#include "net/info/InfoReplies.h"
#include "net/info/NormalClnt.h"
#include "net/info/RequestRing.h"

namespace {

void Check(bool holds) {
  if (!holds) std::abort();
}

constexpr uint8_t kTypes[] = {kReplyServerNotice, kReplyTrend,        kReplyRecentTicks,
                              kReplyKLine,        kReplyWeight,       kReplyTicks,
                              kReplyPassword,     kReplyHistoryTrend, kReplyNameTable,
                              kReplyCodeTable,    kReplyKickOut,      kReplyRanking,
                              kReplyMessages,     kReplyBondsInfo,    kReplyBondValues};
constexpr uint8_t kKinds[] = {kRequestCodeTable, kRequestKLine,   kRequestTrend,
                              kRequestRecentTicks, kRequestWeight, kRequestTicks,
                              kRequestMessages,  kRequestRanking, kRequestHistoryTrend,
                              kRequestNameTable, kRequestBondValues};

void QueueOutstanding(uint8_t kind, uint8_t instrument) {
  RequestSlot slot{};
  slot.kind = kKinds[kind % sizeof kKinds];
  const int market = (instrument >> 4) % netfuzz::kWorldMarkets;
  slot.market = static_cast<uint16_t>(market);
  std::strncpy(slot.code, netfuzz::kWorldCodes[market][(instrument & 15) % 3], sizeof slot.code - 1);
  slot.subKind = static_cast<uint16_t>(instrument & 3);
  slot.replyWindow = (instrument & 8) != 0 ? netfuzz::MainWindow() : nullptr;
  QueueRequest(slot);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  if (size < 1 || size > 65536) return 0;
  const netfuzz::WorldScope world;
  static TNormalClnt *client = new TNormalClnt(netfuzz::MainWindow());
  std::memset(client->messageText, 0x5A, sizeof client->messageText);
  client->messageText[sizeof client->messageText - 1] = '\0';

  size_t at = 1;
  for (int n = data[0] & 7; n > 0 && at + 2 <= size; --n, at += 2) {
    QueueOutstanding(data[at], data[at + 1]);
  }
  while (at + 5 <= size) {
    const uint8_t pick = data[at];
    FrameHeader h{};
    h.marker = '&';
    h.type = pick < 0xF0 ? kTypes[pick % sizeof kTypes] : pick;
    h.packetIndex = data[at + 1];
    h.packetCount = data[at + 2];
    const size_t announced = static_cast<size_t>(data[at + 3] | data[at + 4] << 8);
    at += 5;
    const size_t length = std::min(announced, size - at);
    h.length = static_cast<uint16_t>(length);
    // The body in a buffer of its own exact size, so that any read past it
    // is seen.
    std::vector<uint8_t> body(data + at, data + at + length);
    at += length;
    const int result =
        client->DispatchReply(h, body.empty() ? nullptr : body.data(), static_cast<int>(length));
    const bool handled = std::find(std::begin(kTypes), std::end(kTypes), h.type) != std::end(kTypes);
    Check(result == 0 || (result == -1 && (!handled || h.type == kReplyKickOut)));
    Check(std::memchr(client->messageText, 0, sizeof client->messageText) != nullptr);
    for (int m = 0; m < netfuzz::kWorldMarkets; ++m) {
      const TMarketData *store = GetMarketData(m);
      Check(store->instrumentCount <= store->capacity);
    }
  }
  return 0;
}
