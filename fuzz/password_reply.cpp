// The password change's reading of the login server's relay reply on an
// arbitrary line, and the field reader under it walking the whole line.
//
// Besides memory errors the target checks: every field fits its buffer and
// has no blanks at its ends; each step moves forward and stays inside the
// text; the outcome's caption is one of the three and a code of 0 shows the
// fixed text.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "core/base/PipeField.h"
#include "frame/password/PasswordReply.h"

namespace {

void Check(bool holds) {
  if (!holds) std::abort();
}

bool Blank(char c) { return c >= 1 && c <= 32; }

void CheckTrimmed(const std::string &field) {
  if (field.empty()) return;
  Check(!Blank(field.front()) && !Blank(field.back()));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  const std::string text(reinterpret_cast<const char *>(data), size);  // cut at the first NUL below
  const char *line = text.c_str();
  const char *end = line + std::strlen(line);

  const PasswordRelayReply reply = ParsePasswordRelayReply(line);
  Check(reply.message.size() <= kPasswordReplyFieldSize - 1);
  CheckTrimmed(reply.message);
  const PasswordNotice notice = PasswordOutcome(reply.code, reply.message.c_str());
  Check(notice.caption == "修改密码失败" || notice.caption == "提示" || notice.caption == "修改密码成功");
  if (reply.code == 0) Check(notice.caption == "提示");

  // A small buffer makes the cut common.
  char field[8];
  const char *at = line;
  while (at < end) {
    const char *next = NextPipeField(at, field, sizeof field);
    Check(next > at && next <= end);
    Check(std::strlen(field) <= sizeof field - 1);
    CheckTrimmed(field);
    at = next;
  }
  return 0;
}
