#include "views/helpers/ShortcutText.h"

#include <cstdint>
#include <cstring>

namespace {

// Named keys from bit 4 (Tab) to bit 29 (Esc).
constexpr const char *kKeyNames[] = {
    "TAB",  "BACKSPACE", "INSERT", "DELETE", "HOME", "END", "PAGEUP", "PAGEDOWN", "UP",
    "LEFT", "DOWN",      "RIGHT",  "SPACE",  "F1",   "F2",  "F3",     "F4",       "F5",
    "F6",   "F7",        "F8",     "F9",     "F10",  "F11", "F12",    "ESC",
};
constexpr int kFirstKeyBit = 4;
static_assert(sizeof(kKeyNames) / sizeof(kKeyNames[0]) == 26);

bool Has(uint32_t flags, uint32_t bits) { return (flags & bits) == bits; }

// The combinations of modifiers that Enter turns into a text of their own.
const char *EnterCombination(uint32_t flags) {
  struct Combination {
    uint32_t bits;
    const char *text;
  };
  static constexpr Combination kCombinations[] = {
      {kHotKeyCtrl | kHotKeyShift | kHotKeyAlt | kHotKeyEnter, "CTRL+ALT+SHIFT"},
      {kHotKeyCtrl | kHotKeyAlt | kHotKeyEnter, "CTRL+ALT"},
      {kHotKeyCtrl | kHotKeyShift | kHotKeyEnter, "CTRL+SHIFT"},
      {kHotKeyShift | kHotKeyAlt | kHotKeyEnter, "ALT+SHIFT"},
      {kHotKeyCtrl | kHotKeyEnter, "CTRL"},
  };
  for (const Combination &c : kCombinations) {
    if (Has(flags, c.bits)) return c.text;
  }
  return nullptr;
}

// The name of the lowest named key, or null when none is set.
const char *KeyName(uint32_t flags) {
  for (int bit = kFirstKeyBit; bit < kFirstKeyBit + 26; ++bit) {
    if ((flags & (1u << bit)) != 0) return kKeyNames[bit - kFirstKeyBit];
  }
  return nullptr;
}

// The typed characters, at most the record's room.
std::string TypedCharacters(const HotKeyCode &code) {
  return std::string(code.keys, strnlen(code.keys, sizeof code.keys));
}

}  // namespace

std::string ShortcutText(const HotKeyCode &code) {
  const uint32_t flags = code.flags;
  if (const char *text = EnterCombination(flags)) return text;
  const bool enter = (flags & kHotKeyEnter) != 0;
  std::string text;
  if ((flags & kHotKeyCtrl) != 0) text += "CTRL+";
  if ((flags & kHotKeyAlt) != 0) {
    if (enter) return text + "ALT";
    text += "ALT+";
  }
  if ((flags & kHotKeyShift) != 0) {
    if (enter) return text + "SHIFT";
    text += "SHIFT+";
  }
  if (const char *name = KeyName(flags)) return text + name;
  text += TypedCharacters(code);
  if (enter && text.empty()) text = "ENTER";
  return text;
}
