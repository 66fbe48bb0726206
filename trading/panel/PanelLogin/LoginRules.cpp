/*
 * Holds the login page's checks: the refusal for a UI mode the rights lack, the soft keyboard's
 * effect on the password, and whether a statement link may be opened.
 */
#include "trading/panel/PanelLogin/LoginRules.h"

#include <cctype>

const char *LoginRightRefusal(int uiMode, uint32_t rights) {
  // Only modes 2 and 3 need a rights bit; any other mode is never refused here.
  if (uiMode == 2 && (rights & loginright::kQuickOrder) == 0) return "登录失败，您没有使用“鹰速单”的权限。";
  if (uiMode == 3 && (rights & loginright::kArbitrage) == 0) return "登录失败，您没有使用“套利”的权限。";
  return nullptr;
}

std::string TypeSoftKey(const std::string &password, const std::string &caption) {
  if (caption == "←退格") return password.empty() ? password : password.substr(0, password.size() - 1);
  if (caption.empty() || caption[0] < '0' || caption[0] > '9') return password;
  // A digit is added only while the password has at most 62 characters, so it stops at 63; only
  // the caption's first character counts.
  if (password.size() > 62) return password;
  return password + caption[0];
}

namespace {

bool StartsWithNoCase(const std::string &text, const char *prefix) {
  size_t i = 0;
  for (; prefix[i] != '\0'; ++i) {
    if (i >= text.size()) return false;
    if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i]) return false;
  }
  return true;
}

}  // namespace

bool IsWebAddress(const std::string &text) {
  size_t scheme = 0;
  if (StartsWithNoCase(text, "https://")) {
    scheme = 8;
  } else if (StartsWithNoCase(text, "http://")) {
    scheme = 7;
  } else {
    return false;
  }
  if (text.size() == scheme) return false;
  // Every byte, the scheme included, must be above space and must not be DEL, so any space or
  // control character refuses the link.
  for (unsigned char c : text) {
    if (c <= ' ' || c == 0x7F) return false;
  }
  return true;
}

LinkAction StatementLinkAction(long rangeLength, const std::string &text) {
  // A range of 512 or more is too long, whatever the text.
  if (rangeLength >= 512) return LinkAction::kTooLong;
  return IsWebAddress(text) ? LinkAction::kOpen : LinkAction::kRefused;
}
