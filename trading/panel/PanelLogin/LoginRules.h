// The login page's rules that need no form: the rights a UI mode asks for,
// the soft keyboard's keys, and which links may be opened.
#pragma once

#include <cstdint>
#include <string>

// The user-rights bits of the quote-server login that the UI modes need.
namespace loginright {
inline constexpr uint32_t kQuickOrder = 0x10;  // 鹰速单
inline constexpr uint32_t kArbitrage = 0x20;   // 套利
}  // namespace loginright

// The refusal of a UI mode without its right; null when the login may go on.
// uiMode: 0 普通, 1 键盘下单, 2 鹰速单, 3 套利.
const char *LoginRightRefusal(int uiMode, uint32_t rights);

// The password after a soft-keyboard key: a key whose caption starts with a
// digit appends it while the password holds at most 62 characters;
// "←退格" removes the last character; any other key changes nothing.
std::string TypeSoftKey(const std::string &password, const std::string &caption);

// An http:// or https:// address (scheme in any case) with something after
// the scheme and no blank or control character: the only links the panel
// opens.
bool IsWebAddress(const std::string &text);

// What a left press on a link of the statement area does.
enum class LinkAction {
  kOpen,      // hand it to the safe opener
  kTooLong,   // "链接地址太长。  "
  kRefused,   // "无法启动浏览器。  "
};
// rangeLength: the link's character range; 512 or more is too long.
LinkAction StatementLinkAction(long rangeLength, const std::string &text);
