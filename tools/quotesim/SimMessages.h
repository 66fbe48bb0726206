// The simulator's messages (classes 1 system, 2 real-time, 3 slow network):
// the demo market's fixed ones to begin with, then those added on demand,
// each with the next id of the server (one past the highest id of any
// class, so ids increase with every new message whatever its class).
// Added from the control thread, read by the serving thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "tools/quotesim/SimReplies.h"
#include "tools/simcore/SimRecords.h"

namespace quotesim {

class SimMarket;

// Messages held per class; an addition beyond it is refused.
constexpr size_t kMaxMessagesPerClass = 10000;

class SimMessages {
 public:
  // Starts from the market's messages of each class.
  explicit SimMessages(const SimMarket &market);

  // Adds a message of class 1-3 with the next id: `title` (code page 936)
  // NUL-terminated within the 102-byte title field, `page` within the
  // 128-byte page field. Empty with the id in *id (may be null), or the
  // reason it was refused (nothing added).
  std::string Add(uint16_t messageClass, std::string_view title, std::string_view page, uint32_t *id);
  // The messages of a class, ids ascending; empty for other classes.
  std::vector<MessageRecord> List(uint16_t messageClass) const;

 private:
  mutable std::mutex mutex_;
  std::vector<MessageRecord> byClass_[3];
  uint32_t lastId_ = 0;
};

// The reply (type 120) to a checked message request (kind 20) from the
// messages held: the 8 bytes of the request {class, mode, last id} and the
// record count, then the records, kMessagesPerPacket a packet; real-time
// messages in mode 2 only those after the id asked for.
Reply MessagesReply(const uint8_t *body, const SimMessages &messages);

}  // namespace quotesim
