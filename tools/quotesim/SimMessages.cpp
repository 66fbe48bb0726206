/*
 * Keeps the three message lists and the last id handed out under one mutex. Replies of type 120
 * are built from a copy taken under that mutex, so building a reply never holds the lock while the
 * control thread adds.
 */
#include "tools/quotesim/SimMessages.h"

#include <algorithm>
#include <cstring>

#include "tools/simcore/SimMarket.h"

namespace quotesim {

namespace simmessages {

bool KnownClass(uint16_t messageClass) { return messageClass >= kMessageSystem && messageClass <= kMessageSlowNetwork; }

uint32_t HighestId(const std::vector<MessageRecord> &messages) {
  uint32_t highest = 0;
  for (const MessageRecord &m : messages) {
    const uint32_t id = m.id;  // the record is packed: read by value
    if (id > highest) highest = id;
  }
  return highest;
}

}  // namespace simmessages

SimMessages::SimMessages(const SimMarket &market) {
  for (uint16_t c = kMessageSystem; c <= kMessageSlowNetwork; ++c) {
    // Classes 1-3 map to slots 0-2; lastId_ ends as the highest id across all classes, so the
    // first added message follows every preloaded one.
    byClass_[c - 1] = market.Messages(c);
    lastId_ = std::max(lastId_, simmessages::HighestId(byClass_[c - 1]));
  }
}

std::string SimMessages::Add(uint16_t messageClass, std::string_view title, std::string_view page, uint32_t *id) {
  if (!simmessages::KnownClass(messageClass)) return "not a message class (1-3): " + std::to_string(messageClass);
  if (title.empty()) return "the message needs a title";
  // The record is zero-filled, so a shorter title keeps a terminating NUL: with the 102-byte field
  // a 101-byte title fits and a 102-byte one is refused.
  if (title.size() >= sizeof MessageRecord::title) {
    return "the title is longer than " + std::to_string(sizeof MessageRecord::title - 1) + " bytes";
  }
  if (page.empty()) return "the message needs a page";
  if (page.size() >= sizeof MessageRecord::page) {
    return "the page is longer than " + std::to_string(sizeof MessageRecord::page - 1) + " bytes";
  }
  // An embedded NUL would cut the text short in its NUL-terminated field.
  if (title.find('\0') != std::string_view::npos || page.find('\0') != std::string_view::npos) {
    return "the title or page holds a NUL";
  }
  std::lock_guard<std::mutex> lock(mutex_);
  std::vector<MessageRecord> &list = byClass_[messageClass - 1];
  if (list.size() >= kMaxMessagesPerClass) return "class " + std::to_string(messageClass) + " holds enough messages";
  // Refused rather than wrapping to 0, which would break the rising order of ids.
  if (lastId_ == UINT32_MAX) return "no message id is left";
  MessageRecord r{};
  r.id = ++lastId_;
  std::memcpy(r.title, title.data(), title.size());
  std::memcpy(r.page, page.data(), page.size());
  list.push_back(r);
  if (id != nullptr) *id = r.id;
  return {};
}

std::vector<MessageRecord> SimMessages::List(uint16_t messageClass) const {
  if (!simmessages::KnownClass(messageClass)) return {};
  std::lock_guard<std::mutex> lock(mutex_);
  // A copy is returned, so the caller reads it without the lock while additions go on.
  return byClass_[messageClass - 1];
}

Reply MessagesReply(const uint8_t *body, const SimMessages &messages) {
  uint16_t messageClass = 0;
  uint16_t mode = 0;
  uint32_t after = 0;
  // The request's 8 bytes are read with memcpy because the body may be unaligned; an unknown class
  // yields an empty list.
  std::memcpy(&messageClass, body, 2);
  std::memcpy(&mode, body + 2, 2);
  std::memcpy(&after, body + 4, 4);
  std::vector<MessageRecord> list = messages.List(messageClass);
  if (messageClass == kMessageRealTime && mode == 2) {
    // In mode 2, class 2 is asked for incrementally: only ids above the last id the client
    // reported are sent.
    std::erase_if(list, [after](const MessageRecord &m) { return m.id <= after; });
  }
  Reply reply;
  reply.type = 120;
  size_t first = 0;
  // One header-only packet when there is nothing to send.
  do {
    // With kMessagesPerPacket records a packet, 2*kMessagesPerPacket+1 messages give three
    // packets, the last holding one record; each packet echoes the 8 request bytes, then the count
    // in host byte order.
    const size_t count = std::min(kMessagesPerPacket, list.size() - first);
    std::vector<uint8_t> packet(body, body + 8);
    const uint32_t count32 = static_cast<uint32_t>(count);
    const auto *countBytes = reinterpret_cast<const uint8_t *>(&count32);
    packet.insert(packet.end(), countBytes, countBytes + 4);
    const auto *records = reinterpret_cast<const uint8_t *>(list.data() + first);
    packet.insert(packet.end(), records, records + count * sizeof(MessageRecord));
    reply.packets.push_back(std::move(packet));
    first += count;
  } while (first < list.size());
  return reply;
}

}  // namespace quotesim
