/*
 * Turns library results and relay answers into PasswordNotice boxes. ParsePasswordRelayReply reads
 * pipe-separated fields with NextPipeField: it skips the first, reads the code from the second and
 * the message from the third.
 */
#include "frame/password/PasswordReply.h"

#include <climits>
#include <cstdlib>

#include "core/base/PipeField.h"
#include "platform/user/MessageBox.h"

PasswordNotice PasswordOutcome(int result, const char *message) {
  const char *text = message != nullptr ? message : "";
  // A failure shows the library's text, and a positive result shows its message; only 0 gets the
  // fixed text.
  if (result < 0) return {text, "修改密码失败", MB_ICONERROR | MB_TOPMOST};
  if (result == 0) return {"修改密码成功，下次登录请使用新密码。  ", "提示", MB_ICONINFORMATION | MB_TOPMOST};
  return {text, "修改密码成功", MB_ICONINFORMATION | MB_TOPMOST};
}

PasswordRelayReply ParsePasswordRelayReply(const char *reply) {
  char field[kPasswordReplyFieldSize] = {};
  const char *at = NextPipeField(reply, field, sizeof field);
  at = NextPipeField(at, field, sizeof field);
  PasswordRelayReply out;
  // Decimal; no number is 0, and a number beyond int keeps its sign.
  const long code = std::strtol(field, nullptr, 10);
  // For example, with a 64-bit long, "99999999999" clamps to INT_MAX.
  out.code = code < INT_MIN ? INT_MIN : code > INT_MAX ? INT_MAX : static_cast<int>(code);
  NextPipeField(at, field, sizeof field);
  out.message = field;
  return out;
}
