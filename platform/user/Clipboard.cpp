/*
 * Hands text to the presenter's desktop clipboard in UTF-8. It falls back to a locally kept code
 * page 936 string when there is no presenter or the presenter refuses. Reads try the presenter
 * first in the same way.
 */
#include "platform/user/Clipboard.h"

#include <cstring>
#include <mutex>

#include "platform/kernel/Gbk.h"
#include "platform/user/Presenter.h"

namespace {

std::mutex &ClipboardLock() {
  static std::mutex lock;
  return lock;
}

std::string &LocalText() {
  static std::string text;
  return text;
}

}  // namespace

BOOL SetClipboardTextA(const char *text, size_t length) {
  std::string value;
  // strnlen stops at a NUL before length, so a null text, or a text starting with a NUL, stores an
  // empty string.
  if (text != nullptr) value.assign(text, strnlen(text, length));
  if (Presenter *p = GetPresenter(); p != nullptr && p->SetClipboardText(GbkToUtf8(value))) return TRUE;
  std::lock_guard<std::mutex> guard(ClipboardLock());
  LocalText() = std::move(value);
  return TRUE;
}

std::string GetClipboardTextA() {
  std::string utf8;
  if (Presenter *p = GetPresenter(); p != nullptr && p->GetClipboardText(&utf8)) return Utf8ToGbk(utf8);
  std::lock_guard<std::mutex> guard(ClipboardLock());
  return LocalText();
}

BOOL IsClipboardFormatAvailable(UINT format) {
  return format == CF_TEXT && !GetClipboardTextA().empty();
}
