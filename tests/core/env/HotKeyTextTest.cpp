#include "core/env/HotKeyText.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

constexpr uint32_t F(int n) { return HotKeyFunctionFlag(n); }

HotKeyEntry Parse(const std::string &text) {
  HotKeyEntry entry{};
  entry.position = 7;
  entry.command = 9;
  std::strcpy(entry.name, "name");
  std::memset(entry.code.keys, 'Z', sizeof(entry.code.keys));  // cleared by the parser
  entry.code.flags = 0xFFFFFFFFu;
  char buffer[kHotKeyTextSize];
  std::snprintf(buffer, sizeof(buffer), "%s", text.c_str());
  TextToHotKey(&entry, buffer);
  return entry;
}

std::string Text(const HotKeyEntry &entry) {
  char buffer[kHotKeyTextSize];
  std::memset(buffer, 'X', sizeof(buffer));
  HotKeyToText(&entry, buffer);
  return buffer;
}

TEST(HotKeyTextTest, ParsesAndFormats) {
  struct Case {
    std::string text;
    uint32_t flags;
    const char *keys;
    const char *formatted;
  } cases[] = {
      // Modifiers with a character or a named key.
      {"CTRL+P", kHotKeyCtrl, "P", "CTRL+P"},
      {"ctrl+a", kHotKeyCtrl, "A", "CTRL+A"},
      {"Ctrl + Shift + S", kHotKeyCtrl | kHotKeyShift, "S", "CTRL+SHIFT+S"},
      {"SHIFT+CTRL+S", kHotKeyCtrl | kHotKeyShift, "S", "CTRL+SHIFT+S"},
      {"shift+alt+ctrl+x", kHotKeyModifiers, "X", "CTRL+ALT+SHIFT+X"},
      {"CTRL+F4", kHotKeyCtrl | F(4), "", "CTRL+F4"},
      {"ALT+F12", kHotKeyAlt | F(12), "", "ALT+F12"},
      {"SHIFT+F8", kHotKeyShift | F(8), "", "SHIFT+F8"},
      {"CTRL+ALT+SHIFT+BACKSPACE", kHotKeyModifiers | kHotKeyBackspace, "",
       "CTRL+ALT+SHIFT+BACKSPACE"},
      {"CTRL+AB", kHotKeyCtrl, "A", "CTRL+A"},
      {"CTRL+A+ENTER", kHotKeyCtrl, "A", "CTRL+A"},
      // Named keys alone; the longer names are tried first.
      {"F1", F(1), "", "F1"},
      {"F10", F(10), "", "F10"},
      {"f11", F(11), "", "F11"},
      {"F12", F(12), "", "F12"},
      {"  f5 ", F(5), "", "F5"},
      {"PAGEUP", kHotKeyPageUp, "", "PAGEUP"},
      {"PAGEDOWN", kHotKeyPageDown, "", "PAGEDOWN"},
      {"UP", kHotKeyUp, "", "UP"},
      {"TAB", kHotKeyTab, "", "TAB"},
      {"INSERT", kHotKeyInsert, "", "INSERT"},
      {"DELETE", kHotKeyDelete, "", "DELETE"},
      {"HOME", kHotKeyHome, "", "HOME"},
      {"END", kHotKeyEnd, "", "END"},
      {"LEFT", kHotKeyLeft, "", "LEFT"},
      {"DOWN", kHotKeyDown, "", "DOWN"},
      {"RIGHT", kHotKeyRight, "", "RIGHT"},
      {"SPACE", kHotKeySpace, "", "SPACE"},
      {"HOME+ENTER", kHotKeyHome, "", "HOME"},
      {"TABX", kHotKeyTab, "", "TAB"},
      {"X+F3", F(3), "", "F3"},  // a named key drops the characters before it
      // Characters: one alone, or a sequence ended by Enter.
      {"-", 0, "-", "-"},
      {"/", 0, "/", "/"},
      {"*", 0, "*", "*"},
      {"+", 0, "+", "+"},
      {"`-=\\[];',./*+", 0, "`", "`"},
      {"0", 0, "0", "0"},
      {"81", 0, "8", "8"},
      {"A+B", 0, "A", "A"},
      {"81+ENTER", kHotKeyEnter, "81", "81+ENTER"},
      {"a+enter", kHotKeyEnter, "A", "A+ENTER"},
      {"01234567890123456789+ENTER", kHotKeyEnter, "012345678901234", "012345678901234+ENTER"},
      {"ENTER", 0, "E", "E"},
      {"ESC", 0, "E", "E"},
      // Nothing to press: the empty code.
      {"", 0, "", ""},
      {"+ENTER", 0, "", ""},
      {"CTRL+", 0, "", ""},
      {"CTRL+ENTER", 0, "", ""},
      {"SHIFT+ENTER", 0, "", ""},
      {"ALT+ENTER", 0, "", ""},
      {"CTRL+SHIFT+ENTER", 0, "", ""},
      {"!@#$%^&()_ ", 0, "", ""},
      {"闪电图", 0, "", ""},
      // Both bytes of a double-byte character go, also a trail byte that
      // reads as a letter or a backslash.
      {"1\x81\x41" "2+ENTER", kHotKeyEnter, "12", "12+ENTER"},
      {"\x95\x5C" "Q", 0, "Q", "Q"},
      {"图F", 0, "F", "F"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.text);
    HotKeyEntry entry = Parse(c.text);
    EXPECT_EQ(entry.code.flags, c.flags);
    EXPECT_STREQ(entry.code.keys, c.keys);
    // The rest of the key buffer is cleared too.
    EXPECT_EQ(std::string(entry.code.keys, sizeof(entry.code.keys)),
              std::string(c.keys) + std::string(sizeof(entry.code.keys) - std::strlen(c.keys), '\0'));
    // Only the code changes.
    EXPECT_EQ(entry.position, 7);
    EXPECT_EQ(entry.command, 9);
    EXPECT_STREQ(entry.name, "name");
    EXPECT_EQ(Text(entry), c.formatted);
    // The formatted text parses to the same code.
    HotKeyEntry again = Parse(c.formatted);
    EXPECT_EQ(again.code.flags, c.flags);
    EXPECT_STREQ(again.code.keys, c.keys);
  }
}

TEST(HotKeyTextTest, TextIsNormalisedInPlace) {
  HotKeyEntry entry{};
  char text[] = "Ctrl + 图a";
  TextToHotKey(&entry, text);
  EXPECT_STREQ(text, "CTRL+A");

  entry.code.flags = kHotKeyCtrl;
  entry.code.keys[0] = 'Q';
  TextToHotKey(&entry, nullptr);
  EXPECT_EQ(entry.code.flags, 0u);
  EXPECT_STREQ(entry.code.keys, "");
}

// Codes the parser never makes still have a text.
TEST(HotKeyTextTest, FormatsEveryFlagCombination) {
  struct Case {
    uint32_t flags;
    const char *keys;
    const char *text;
  } cases[] = {
      {kHotKeyModifiers | kHotKeyEnter, "A", "CTRL+ALT+SHIFT+ENTER"},
      {kHotKeyCtrl | kHotKeyAlt | kHotKeyEnter | F(2), "A", "CTRL+ALT+ENTER"},
      {kHotKeyCtrl | kHotKeyShift | kHotKeyEnter, "", "CTRL+SHIFT+ENTER"},
      {kHotKeyAlt | kHotKeyShift | kHotKeyEnter, "", "ALT+SHIFT+ENTER"},
      {kHotKeyCtrl | kHotKeyEnter, "12", "CTRL+ENTER"},
      {kHotKeyAlt | kHotKeyEnter, "", "ALT+ENTER"},
      {kHotKeyShift | kHotKeyEnter, "B", "SHIFT+ENTER"},
      {kHotKeyEnter, "", "ENTER"},
      {kHotKeyEsc, "", "ESC"},
      {kHotKeyCtrl | kHotKeyEsc, "X", "CTRL+ESC"},
      {kHotKeyTab | F(12), "", "TAB"},
      {F(11) | F(12), "", "F11"},
      {kHotKeySpace | kHotKeyEsc, "", "SPACE"},
      {kHotKeyAlt | kHotKeyShift | kHotKeyRight, "X", "ALT+SHIFT+RIGHT"},
      {kHotKeyCtrl, "", "CTRL+"},
      {0, "", ""},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.text);
    HotKeyEntry entry{};
    entry.code.flags = c.flags;
    std::strcpy(entry.code.keys, c.keys);
    EXPECT_EQ(Text(entry), c.text);
  }

  // Sixteen characters without a NUL: only the first 15 are read.
  HotKeyEntry full{};
  std::memset(full.code.keys, 'K', sizeof(full.code.keys));
  full.code.flags = kHotKeyEnter;
  EXPECT_EQ(Text(full), std::string(15, 'K') + "+ENTER");
}

}  // namespace
