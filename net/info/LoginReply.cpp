#include "net/info/LoginReply.h"

#include <cstring>

namespace {

// Copies at most size - 1 bytes of text and a NUL.
void CopyText(char *out, size_t size, const char *text) {
  const size_t n = text != nullptr ? strnlen(text, size - 1) : 0;
  if (n > 0) std::memcpy(out, text, n);
  out[n] = '\0';
}

struct ListLayout {
  uint8_t flag;
  size_t itemSize;
  size_t maxItems;
  size_t offset;  // in LoginInfo
};

constexpr ListLayout kLists[] = {
    {kListMarketRights, sizeof(MarketRight), kMaxMarketRights, offsetof(LoginInfo, marketRights)},
    {kListInfoTypeRights, 1, kInfoTypeRightBytes, offsetof(LoginInfo, infoTypeRights)},
    {kListValues32, 4, kReplyValueCount, offsetof(LoginInfo, replyValues32)},
    {kListValues16, 2, kReplyValueCount, offsetof(LoginInfo, replyValues16)},
    {kListFeatureRights, 1, kFeatureRightBytes, offsetof(LoginInfo, featureRights)},
};

uint32_t ReadU32(const uint8_t *p) {
  uint32_t v;
  std::memcpy(&v, p, sizeof v);
  return v;
}

}  // namespace

void BuildLoginBody(const char *userName, const char *password, int32_t version,
                    uint8_t (&body)[kLoginBodySize]) {
  std::memset(body, 0, sizeof body);
  CopyText(reinterpret_cast<char *>(body), kLoginUserSize, userName);
  CopyText(reinterpret_cast<char *>(body + 16), kLoginPasswordSize, password);
  const uint16_t one = 1;
  std::memcpy(body + 28, &one, sizeof one);
  std::memcpy(body + 30, &version, sizeof version);
  CopyText(reinterpret_cast<char *>(body + 34), kLoginClientNameSize, kLoginClientName);
}

LoginReply ParseLoginReply(uint8_t frameType, const uint8_t *body, int length, LoginInfo *info) {
  LoginReply reply;
  const size_t size = (body != nullptr && length > 0) ? static_cast<size_t>(length) : 0;

  if (frameType == kServerNoticeType) {
    reply.kind = LoginReplyKind::kRefused;
    if (size > 2) reply.refusalCode = body[2];
    if (size > 3) {
      const size_t room = size - 3 < kMessageTextSize - 1 ? size - 3 : kMessageTextSize - 1;
      const size_t n = strnlen(reinterpret_cast<const char *>(body + 3), room);
      std::memcpy(reply.refusalText, body + 3, n);
      reply.refusalText[n] = '\0';
    }
    return reply;
  }
  if (frameType != kLoginRequestType) {
    reply.kind = LoginReplyKind::kUnknownType;
    return reply;
  }

  if (size < 1) return reply;
  if (body[kReplyRedirectFlag] != 0) {
    if (size < kReplyRedirectAddress + 4) return reply;
    std::memcpy(info->serverAddress, body + kReplyRedirectAddress, 4);
    reply.kind = LoginReplyKind::kRedirected;
    return reply;
  }
  if (size < kReplyListFlags + 1) return reply;

  // Read into a copy: a reply that turns out malformed changes nothing.
  LoginInfo out;
  std::memcpy(&out, info, sizeof out);
  uint8_t *record = reinterpret_cast<uint8_t *>(&out);
  std::memcpy(record + offsetof(LoginInfo, replyValue), body + kReplyValueOffset, 4);
  std::memcpy(record + offsetof(LoginInfo, sessionId), body + kReplySessionId, 4);
  std::memcpy(record + offsetof(LoginInfo, replyValue16), body + kReplyValue16Offset, 2);
  std::memcpy(record + offsetof(LoginInfo, accountExpiry), body + kReplyExpiry, 4);

  const uint8_t flags = body[kReplyListFlags];
  size_t at = kReplyListsStart;
  for (const ListLayout &list : kLists) {
    if ((flags & list.flag) == 0) continue;
    if (at > size || size - at < 4) return reply;
    const uint64_t count = ReadU32(body + at);
    at += 4;
    // 64-bit: a count near 2^32 times the item size must not wrap.
    const uint64_t bytes = count * list.itemSize;
    if (bytes > size - at) return reply;
    const size_t kept = count < list.maxItems ? static_cast<size_t>(count) : list.maxItems;
    std::memcpy(record + list.offset, body + at, kept * list.itemSize);
    at += static_cast<size_t>(bytes);
  }
  std::memcpy(info, &out, sizeof out);
  reply.kind = LoginReplyKind::kAccepted;
  return reply;
}
