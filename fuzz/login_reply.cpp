// The login-reply parser on an arbitrary answer.
//
// Byte 0 picks the frame type: 2 (refusal) and 3 (login reply) most of the
// time, any other value as it is. The rest is the decoded body.
//
// Besides memory errors the target checks what must hold after every parse:
// the refusal text ends with a NUL inside its buffer, and the record changes
// only as the answer's kind allows (nothing for a refusal, an unknown type
// or a malformed reply; only the server address for a redirect; never the
// server address for an accepted login).
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "net/info/LoginReply.h"

namespace {

void Check(bool holds) {
  if (!holds) std::abort();
}

bool SameBytes(const LoginInfo &a, const LoginInfo &b, size_t from, size_t to) {
  return std::memcmp(reinterpret_cast<const uint8_t *>(&a) + from,
                     reinterpret_cast<const uint8_t *>(&b) + from, to - from) == 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  if (size < 1 || size > 65536) return 0;
  const uint8_t pick = data[0];
  const uint8_t type = pick < 0x80 ? 3 : pick < 0xC0 ? 2 : pick;
  // The body in a buffer of its own exact size, so that any read past it is
  // seen.
  std::vector<uint8_t> body(data + 1, data + size);

  LoginInfo before;
  std::memset(&before, 0xA5, sizeof before);
  LoginInfo info = before;
  const LoginReply reply = ParseLoginReply(type, body.empty() ? nullptr : body.data(),
                                           static_cast<int>(body.size()), &info);

  Check(std::memchr(reply.refusalText, 0, sizeof reply.refusalText) != nullptr);
  constexpr size_t address = offsetof(LoginInfo, serverAddress);
  switch (reply.kind) {
    case LoginReplyKind::kAccepted:
      Check(type == kLoginRequestType);
      Check(SameBytes(info, before, address, address + 4));
      break;
    case LoginReplyKind::kRedirected:
      Check(type == kLoginRequestType);
      Check(SameBytes(info, before, 0, address));
      Check(SameBytes(info, before, address + 4, sizeof info));
      break;
    case LoginReplyKind::kRefused:
      Check(type == kServerNoticeType);
      Check(SameBytes(info, before, 0, sizeof info));
      Check(std::strlen(reply.refusalText) < kMessageTextSize);
      break;
    case LoginReplyKind::kUnknownType:
      Check(type != kLoginRequestType && type != kServerNoticeType);
      Check(SameBytes(info, before, 0, sizeof info));
      break;
    case LoginReplyKind::kMalformed:
      Check(type == kLoginRequestType);
      Check(SameBytes(info, before, 0, sizeof info));
      break;
  }
  return 0;
}
