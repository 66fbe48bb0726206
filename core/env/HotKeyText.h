// Hot-key codes and their text form ("CTRL+P", "F1", "61+ENTER"), as typed
// in the hot-key dialog and stored in HotKey.ini.
#pragma once

#include <cstddef>
#include <cstdint>

// Flag bits of a hot-key code.
constexpr uint32_t kHotKeyCtrl = 1u << 0;
constexpr uint32_t kHotKeyShift = 1u << 1;
constexpr uint32_t kHotKeyAlt = 1u << 2;
constexpr uint32_t kHotKeyEnter = 1u << 3;  // the key characters end with Enter
constexpr uint32_t kHotKeyTab = 1u << 4;
constexpr uint32_t kHotKeyBackspace = 1u << 5;
constexpr uint32_t kHotKeyInsert = 1u << 6;
constexpr uint32_t kHotKeyDelete = 1u << 7;
constexpr uint32_t kHotKeyHome = 1u << 8;
constexpr uint32_t kHotKeyEnd = 1u << 9;
constexpr uint32_t kHotKeyPageUp = 1u << 10;
constexpr uint32_t kHotKeyPageDown = 1u << 11;
constexpr uint32_t kHotKeyUp = 1u << 12;
constexpr uint32_t kHotKeyLeft = 1u << 13;
constexpr uint32_t kHotKeyDown = 1u << 14;
constexpr uint32_t kHotKeyRight = 1u << 15;
constexpr uint32_t kHotKeySpace = 1u << 16;
// F1-F12 are bits 17-28.
constexpr uint32_t HotKeyFunctionFlag(int n) { return 1u << (16 + n); }
constexpr uint32_t kHotKeyEsc = 1u << 29;

constexpr uint32_t kHotKeyModifiers = kHotKeyCtrl | kHotKeyShift | kHotKeyAlt;
// Bits 4-29: the named keys.
constexpr uint32_t kHotKeyNamedKeys = 0x3FFFFFF0u;

// Room for the key characters: at most 15 and a NUL.
constexpr size_t kHotKeyCharsSize = 16;
// Size of the text buffers callers pass to HotKeyToText; the longest text
// has 30 characters.
constexpr size_t kHotKeyTextSize = 256;

// The key of one entry: modifiers with a named key or one character, one or
// more characters ended by Enter, or one character or named key alone.
// Empty when flags are 0 and keys are empty.
struct HotKeyCode {
  uint32_t flags;
  char keys[kHotKeyCharsSize];  // upper case, NUL-terminated
};

// One entry of the hot-key table.
struct HotKeyEntry {
  int16_t position;  // place in the hot-key list, 0-82
  int16_t command;   // command code, 1-83; 0 ends the used part of a table
  HotKeyCode code;
  char name[16];  // command name, NUL-terminated
};

// Writes the text of the entry's code into text, which holds kHotKeyTextSize
// bytes. An empty code gives an empty text.
void HotKeyToText(const HotKeyEntry *entry, char *text);

// Parses text into the entry's code; only the code changes. text is changed
// in place: upper-cased, characters outside the key alphabet removed. A null
// or empty text gives the empty code. Never fails: what is not understood
// becomes key characters or is dropped.
void TextToHotKey(HotKeyEntry *entry, char *text);
