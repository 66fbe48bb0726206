// The hot-key texts of the menu captions.
#include "views/helpers/ShortcutText.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

HotKeyCode Code(uint32_t flags, const char *keys = "") {
  HotKeyCode code{};
  code.flags = flags;
  std::strncpy(code.keys, keys, sizeof code.keys);
  return code;
}

constexpr uint32_t kCtrl = kHotKeyCtrl;
constexpr uint32_t kShift = kHotKeyShift;
constexpr uint32_t kAlt = kHotKeyAlt;
constexpr uint32_t kEnter = kHotKeyEnter;

TEST(ShortcutTextTest, Table) {
  struct Case {
    uint32_t flags;
    const char *keys;
    const char *text;
  } cases[] = {
      // Enter with modifiers: the modifiers alone.
      {kCtrl | kShift | kAlt | kEnter, "A", "CTRL+ALT+SHIFT"},
      {kCtrl | kAlt | kEnter, "A", "CTRL+ALT"},
      {kCtrl | kShift | kEnter, "", "CTRL+SHIFT"},
      {kShift | kAlt | kEnter, "", "ALT+SHIFT"},
      {kCtrl | kEnter, "61", "CTRL"},
      {kAlt | kEnter, "61", "ALT"},
      {kShift | kEnter | HotKeyFunctionFlag(3), "", "SHIFT"},
      // Modifiers in the order CTRL, ALT, SHIFT, then the lowest named key.
      {kCtrl | HotKeyFunctionFlag(4), "", "CTRL+F4"},
      {kCtrl | kShift | kAlt | kHotKeyDelete, "", "CTRL+ALT+SHIFT+DELETE"},
      {kShift | kHotKeyPageUp | kHotKeyPageDown, "", "SHIFT+PAGEUP"},
      {kHotKeyTab | HotKeyFunctionFlag(1), "", "TAB"},
      {HotKeyFunctionFlag(7), "", "F7"},
      {HotKeyFunctionFlag(12), "", "F12"},
      {kHotKeyEsc, "", "ESC"},
      {kHotKeySpace | kHotKeyEsc, "", "SPACE"},
      {kAlt | kHotKeyRight, "Q", "ALT+RIGHT"},
      // No named key: the typed characters; Enter only when nothing else.
      {kCtrl, "P", "CTRL+P"},
      {kShift, "61", "SHIFT+61"},
      {kEnter, "61", "61"},
      {kEnter, "", "ENTER"},
      {0, "A", "A"},
      {0, "", ""},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(ShortcutText(Code(c.flags, c.keys)), c.text);
  }
}

TEST(ShortcutTextTest, TypedCharactersStopAtTheRecordsEnd) {
  HotKeyCode code{};
  std::memset(code.keys, 'A', sizeof code.keys);  // no NUL
  EXPECT_EQ(ShortcutText(code), std::string(sizeof code.keys, 'A'));
}

}  // namespace
