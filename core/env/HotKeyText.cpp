#include "core/env/HotKeyText.h"

#include <cstring>
#include <string_view>

namespace {

struct NamedKey {
  uint32_t flag;
  const char *text;
};

// In the order the parser tries them: F12, F11 and F10 come before F1 so
// that "F10" is not read as F1 followed by 0; PAGEUP comes before UP.
constexpr NamedKey kNamedKeys[] = {
    {kHotKeyTab, "TAB"},
    {kHotKeyBackspace, "BACKSPACE"},
    {kHotKeyInsert, "INSERT"},
    {kHotKeyDelete, "DELETE"},
    {kHotKeyHome, "HOME"},
    {kHotKeyEnd, "END"},
    {kHotKeyPageUp, "PAGEUP"},
    {kHotKeyPageDown, "PAGEDOWN"},
    {kHotKeyUp, "UP"},
    {kHotKeyLeft, "LEFT"},
    {kHotKeyDown, "DOWN"},
    {kHotKeyRight, "RIGHT"},
    {kHotKeySpace, "SPACE"},
    {HotKeyFunctionFlag(12), "F12"},
    {HotKeyFunctionFlag(11), "F11"},
    {HotKeyFunctionFlag(10), "F10"},
    {HotKeyFunctionFlag(1), "F1"},
    {HotKeyFunctionFlag(2), "F2"},
    {HotKeyFunctionFlag(3), "F3"},
    {HotKeyFunctionFlag(4), "F4"},
    {HotKeyFunctionFlag(5), "F5"},
    {HotKeyFunctionFlag(6), "F6"},
    {HotKeyFunctionFlag(7), "F7"},
    {HotKeyFunctionFlag(8), "F8"},
    {HotKeyFunctionFlag(9), "F9"},
};

// Text of named-key bits 4-28, indexed by bit number - 4.
constexpr const char *kBitTexts[] = {
    "TAB", "BACKSPACE", "INSERT", "DELETE", "HOME", "END",  "PAGEUP", "PAGEDOWN", "UP",
    "LEFT", "DOWN",     "RIGHT",  "SPACE",  "F1",   "F2",   "F3",     "F4",       "F5",
    "F6",  "F7",        "F8",     "F9",     "F10",  "F11",  "F12",
};
static_assert(sizeof(kBitTexts) / sizeof(kBitTexts[0]) == 25);

bool IsKeyCharacter(char c) {
  if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return true;
  return c != '\0' && std::strchr("`-=\\[];',./*+", c) != nullptr;
}

// Upper-cases a-z and removes every other byte outside the key alphabet.
// Both bytes of a double-byte character go, even a trail byte that looks
// like a letter or a backslash.
void Normalise(char *text) {
  char *out = text;
  for (const char *p = text; *p != '\0'; ++p) {
    unsigned char b = static_cast<unsigned char>(*p);
    if (b >= 0x81 && b <= 0xFE) {
      if (p[1] != '\0') ++p;
      continue;
    }
    char c = *p;
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    if (IsKeyCharacter(c)) *out++ = c;
  }
  *out = '\0';
}

void Append(char *text, size_t &length, const char *part) {
  size_t n = std::strlen(part);
  if (length + n >= kHotKeyTextSize) n = kHotKeyTextSize - 1 - length;
  std::memcpy(text + length, part, n);
  length += n;
  text[length] = '\0';
}

}  // namespace

void HotKeyToText(const HotKeyEntry *entry, char *text) {
  const uint32_t f = entry->code.flags;
  auto has = [f](uint32_t bits) { return (f & bits) == bits; };
  size_t length = 0;
  text[0] = '\0';

  if (has(kHotKeyCtrl | kHotKeyShift | kHotKeyAlt | kHotKeyEnter)) {
    Append(text, length, "CTRL+ALT+SHIFT+ENTER");
    return;
  }
  if (has(kHotKeyCtrl | kHotKeyAlt | kHotKeyEnter)) {
    Append(text, length, "CTRL+ALT+ENTER");
    return;
  }
  if (has(kHotKeyCtrl | kHotKeyShift | kHotKeyEnter)) {
    Append(text, length, "CTRL+SHIFT+ENTER");
    return;
  }
  if (has(kHotKeyShift | kHotKeyAlt | kHotKeyEnter)) {
    Append(text, length, "ALT+SHIFT+ENTER");
    return;
  }
  if (has(kHotKeyCtrl | kHotKeyEnter)) {
    Append(text, length, "CTRL+ENTER");
    return;
  }
  if (has(kHotKeyCtrl)) Append(text, length, "CTRL+");
  if (has(kHotKeyAlt | kHotKeyEnter)) {
    Append(text, length, "ALT+ENTER");
    return;
  }
  if (has(kHotKeyAlt)) Append(text, length, "ALT+");
  if (has(kHotKeyShift | kHotKeyEnter)) {
    Append(text, length, "SHIFT+ENTER");
    return;
  }
  if (has(kHotKeyShift)) Append(text, length, "SHIFT+");

  for (int bit = 4; bit <= 28; ++bit) {
    if (f & (1u << bit)) {
      Append(text, length, kBitTexts[bit - 4]);
      return;
    }
  }
  if (has(kHotKeyEsc)) {
    Append(text, length, "ESC");
    return;
  }
  // The characters are bounded by their buffer even without a NUL.
  char keys[kHotKeyCharsSize];
  size_t n = strnlen(entry->code.keys, kHotKeyCharsSize - 1);
  std::memcpy(keys, entry->code.keys, n);
  keys[n] = '\0';
  Append(text, length, keys);
  if (has(kHotKeyEnter)) Append(text, length, length != 0 ? "+ENTER" : "ENTER");
}

void TextToHotKey(HotKeyEntry *entry, char *text) {
  HotKeyCode &code = entry->code;
  code.flags = 0;
  std::memset(code.keys, 0, sizeof(code.keys));
  if (text == nullptr || *text == '\0') return;

  Normalise(text);
  std::string_view rest(text);
  size_t count = 0;
  auto take = [&rest](std::string_view prefix) {
    if (!rest.starts_with(prefix)) return false;
    rest.remove_prefix(prefix.size());
    return true;
  };
  while (!rest.empty()) {
    if (take("CTRL+ENTER")) {
      code.flags |= kHotKeyCtrl | kHotKeyEnter;
      break;
    }
    if (take("CTRL+")) {
      code.flags |= kHotKeyCtrl;
      continue;
    }
    if (take("SHIFT+ENTER")) {
      code.flags |= kHotKeyShift | kHotKeyEnter;
      break;
    }
    if (take("SHIFT+")) {
      code.flags |= kHotKeyShift;
      continue;
    }
    if (take("ALT+ENTER")) {
      code.flags |= kHotKeyAlt | kHotKeyEnter;
      break;
    }
    if (take("ALT+")) {
      code.flags |= kHotKeyAlt;
      continue;
    }
    if (take("+ENTER")) {
      if (code.flags != 0 || count != 0) code.flags |= kHotKeyEnter;
      break;
    }
    bool named = false;
    for (const NamedKey &key : kNamedKeys) {
      if (rest.starts_with(key.text)) {
        code.flags |= key.flag;
        named = true;
        break;
      }
    }
    if (named) break;
    if (count < kHotKeyCharsSize - 1) code.keys[count++] = rest.front();
    rest.remove_prefix(1);
  }

  // A named key stands alone: no characters, no Enter.
  if (code.flags & kHotKeyNamedKeys) {
    std::memset(code.keys, 0, sizeof(code.keys));
    count = 0;
    code.flags &= ~kHotKeyEnter;
  }
  // Enter only ends a sequence typed without modifiers.
  if (count != 0 && (code.flags & kHotKeyModifiers) && (code.flags & kHotKeyEnter)) {
    code.flags &= ~kHotKeyEnter;
  }
  // Without Enter only one character is a key.
  if (count > 1 && !(code.flags & kHotKeyEnter)) {
    std::memset(code.keys + 1, 0, sizeof(code.keys) - 1);
    count = 1;
  }
  if (!(code.flags & kHotKeyNamedKeys) && count == 0) code.flags = 0;
}
