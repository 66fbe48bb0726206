#include "core/env/HotKey.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/env/UserFolder.h"
#include "platform/user/VirtualKeys.h"
#include "platform/kernel/Profile.h"
#include "tests/support/ProgramTree.h"

namespace {

constexpr uint32_t kNone = 0;
constexpr uint32_t kCtrl = kHotKeyCtrl;
constexpr uint32_t kShift = kHotKeyShift;
constexpr uint32_t kAlt = kHotKeyAlt;

class HotKeyTest : public ::testing::Test {
 protected:
  void SetUp() override { SetUserFolder("..\\..\\ZenkUser\\"); }

  static std::string TextOf(int command) {
    char text[kHotKeyTextSize];
    HotKeyToText(&HotKeyTable[command - 1], text);
    return text;
  }
  static void SetKey(int command, const char *text) {
    char buffer[kHotKeyTextSize];
    std::snprintf(buffer, sizeof(buffer), "%s", text);
    TextToHotKey(&HotKeyTable[command - 1], buffer);
  }
  // The "key=value" entries of section HotKey, in file order.
  static std::vector<std::string> FileEntries() {
    std::vector<char> buffer(65536);
    GetPrivateProfileSectionA("HotKey", buffer.data(), static_cast<DWORD>(buffer.size()),
                              "..\\..\\ZenkUser\\HotKey.ini");
    std::vector<std::string> entries;
    for (const char *p = buffer.data(); *p != '\0'; p += std::strlen(p) + 1) entries.push_back(p);
    return entries;
  }

  ProgramTree tree;
};

TEST_F(HotKeyTest, MissingFileGivesDefaults) {
  std::memset(HotKeyTable, 0x5A, sizeof(HotKeyTable));
  LoadHotKeys();
  struct Case {
    int command;
    int position;
    const char *name;
    const char *text;
  } cases[] = {
      {1, 0, "闪电图", "0+ENTER"},     {2, 2, "1分钟线", "1+ENTER"},
      {3, 3, "3分钟线", ""},           {14, 14, "任意分钟", "M+ENTER"},
      {22, 22, "上证Ａ股涨幅", "61+ENTER"}, {28, 28, "成交明细", "F1"},
      {44, 45, "新闻资讯", "F9"},       {46, 47, "基本面资料", "F10"},
      {48, 50, "网上交易", "F12"},      {49, 51, "", ""},
      {51, 53, "", ""},                {54, 56, "沪国债综合排名", "85+ENTER"},
      {58, 60, "循环报价", "-"},        {59, 61, "全屏", "CTRL+P"},
      {60, 62, "关闭窗口", "CTRL+F4"},  {62, 65, "数据刷新", ""},
      {69, 72, "画线工具", "ALT+F12"},  {74, 44, "反向周期循环", "SHIFT+F8"},
      {75, 64, "反向页面循环", "CTRL+SHIFT+S"}, {76, 82, "退出", "ALT+F4"},
      {77, 77, "指标上翻", "/"},        {78, 78, "指标上翻", "HOME"},
      {79, 79, "指标下翻", "*"},        {82, 1, "分时图", ""},
      {83, 49, "第三方交易", "F11"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.command);
    const HotKeyEntry &entry = HotKeyTable[c.command - 1];
    EXPECT_EQ(entry.command, c.command);
    EXPECT_EQ(entry.position, c.position);
    EXPECT_STREQ(entry.name, c.name);
    EXPECT_EQ(TextOf(c.command), c.text);
  }
  // Everything after the 83 commands is cleared.
  for (int i = kHotKeyCommands; i < kHotKeyTableSize; ++i) {
    EXPECT_EQ(HotKeyTable[i].command, 0);
    EXPECT_EQ(HotKeyTable[i].code.flags, 0u);
    EXPECT_EQ(HotKeyTable[i].name[0], '\0');
  }
  EXPECT_EQ(MatchHotKey(VK_F1, kNone, true), 28);
  EXPECT_EQ(MatchHotKey('P', kCtrl, true), 59);
}

TEST_F(HotKeyTest, SaveWritesEveryCommand) {
  LoadHotKeys();
  SaveHotKeys();
  std::vector<std::string> entries = FileEntries();
  ASSERT_EQ(entries.size(), 83u);
  for (int c = 1; c <= kHotKeyCommands; ++c) {
    EXPECT_EQ(entries[c - 1], "h" + std::to_string(c) + "=" + TextOf(c));
  }
  EXPECT_EQ(entries[2], "h3=");
  EXPECT_EQ(entries[74], "h75=CTRL+SHIFT+S");
  EXPECT_EQ(entries[82], "h83=F11");
}

TEST_F(HotKeyTest, FileRoundTrip) {
  tree.Write("ZenkUser/HotKey.ini",
             "[HotKey]\r\n"
             "h28=\r\n"              // F1 removed from command 28
             "h49=ctrl+q\r\n"        // a command without a default
             "h59=Alt + P\r\n"
             "h3=  f6 \r\n"
             "h1=闪电\r\n"           // nothing usable: no key
             "h83=99999+ENTER\r\n");
  LoadHotKeys();
  EXPECT_EQ(TextOf(28), "");
  EXPECT_EQ(TextOf(49), "CTRL+Q");
  EXPECT_EQ(TextOf(59), "ALT+P");
  EXPECT_EQ(TextOf(3), "F6");
  EXPECT_EQ(TextOf(1), "");
  EXPECT_EQ(TextOf(83), "99999+ENTER");
  EXPECT_EQ(TextOf(30), "F2");  // missing from the file: the default
  EXPECT_STREQ(HotKeyTable[48].name, "");
  EXPECT_EQ(HotKeyTable[48].position, 51);

  EXPECT_EQ(MatchHotKey(VK_F1, kNone, true), 0);
  EXPECT_EQ(MatchHotKey('Q', kCtrl, true), 49);
  EXPECT_EQ(MatchHotKey('P', kAlt, true), 59);
  EXPECT_EQ(MatchHotKey('P', kCtrl, true), 0);

  SetKey(50, "SHIFT+INSERT");
  SetKey(49, "");
  SaveHotKeys();
  std::memset(HotKeyTable, 0, sizeof(HotKeyTable));
  LoadHotKeys();
  EXPECT_EQ(TextOf(49), "");
  EXPECT_EQ(TextOf(50), "SHIFT+INSERT");
  EXPECT_EQ(TextOf(28), "");
  EXPECT_EQ(TextOf(3), "F6");
  EXPECT_EQ(TextOf(83), "99999+ENTER");
  EXPECT_EQ(MatchHotKey(VK_INSERT, kShift, true), 50);
  EXPECT_EQ(MatchHotKey('Q', kCtrl, true), 0);
  EXPECT_EQ(FileEntries().size(), 83u);
}

TEST_F(HotKeyTest, MatchesDefaultKeys) {
  LoadHotKeys();
  struct Case {
    UINT key;
    uint32_t modifiers;
    bool numLock;
    int command;
  } cases[] = {
      // Named keys and their modifiers, matched exactly.
      {VK_F1, kNone, true, 28},       {VK_F2, kNone, true, 30},     {VK_F4, kNone, true, 34},
      {VK_F10, kNone, true, 46},      {VK_F11, kNone, true, 83},    {VK_F12, kNone, true, 48},
      {VK_F8, kNone, true, 42},       {VK_F8, kShift, true, 74},    {VK_F9, kShift, true, 0},
      {VK_F12, kAlt, true, 69},       {VK_F4, kCtrl, true, 60},     {VK_F4, kAlt, true, 76},
      {VK_F1, kCtrl, true, 0},        {VK_HOME, kNone, true, 78},   {VK_END, kNone, false, 80},
      // Letters with modifiers.
      {'P', kCtrl, true, 59},         {'P', kNone, true, 0},        {'P', kCtrl | kShift, true, 0},
      {'S', kCtrl, true, 61},         {'S', kCtrl | kShift, true, 75}, {'S', kShift, true, 0},
      {'Z', kCtrl, true, 65},
      // Single characters on both keyboards.
      {VK_OEM_MINUS, kNone, true, 58}, {VK_SUBTRACT, kNone, false, 58}, {VK_DIVIDE, kNone, true, 77},
      {VK_OEM_2, kNone, true, 77},    {VK_MULTIPLY, kNone, true, 79}, {VK_OEM_MINUS, kCtrl, true, 0},
      // The keypad: digits with NumLock, cursor keys without.
      {VK_NUMPAD7, kNone, false, 78}, {VK_NUMPAD1, kNone, false, 80}, {VK_NUMPAD5, kNone, false, 0},
      {VK_NUMPAD8, kNone, true, 0},   {VK_NUMPAD7, kNone, true, 0},
      // Typed sequences ("0+ENTER", "M+ENTER") are not single keys.
      {'0', kNone, true, 0},          {'M', kNone, true, 0},        {VK_RETURN, kNone, true, 0},
      // Keys a hot key cannot hold.
      {0x5B, kNone, true, 0},         {VK_F12 + 1, kNone, true, 0}, {0, kNone, true, 0},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(::testing::Message() << "key " << c.key << " modifiers " << c.modifiers
                                      << " numLock " << c.numLock);
    EXPECT_EQ(MatchHotKey(c.key, c.modifiers, c.numLock), c.command);
  }
}

TEST_F(HotKeyTest, MatchesAssignedKeys) {
  struct Case {
    const char *text;  // assigned to command 3 (list position 3)
    UINT key;
    uint32_t modifiers;
    bool numLock;
    bool matches;
  } cases[] = {
      {"UP", VK_UP, kNone, true, true},
      {"UP", VK_NUMPAD8, kNone, false, true},
      {"UP", VK_NUMPAD8, kNone, true, false},
      {"PAGEUP", VK_NUMPAD9, kNone, false, true},
      {"PAGEDOWN", VK_NUMPAD3, kNone, false, true},
      {"INSERT", VK_NUMPAD0, kNone, false, true},
      {"LEFT", VK_NUMPAD4, kNone, false, true},
      {"RIGHT", VK_NUMPAD6, kNone, false, true},
      {"DOWN", VK_NUMPAD2, kNone, false, true},
      {"5", VK_NUMPAD5, kNone, true, true},
      {"5", '5', kNone, true, true},
      {"5", VK_NUMPAD5, kNone, false, false},
      {"TAB", VK_TAB, kNone, true, true},
      {"BACKSPACE", VK_BACK, kNone, true, true},
      {"SPACE", VK_SPACE, kNone, true, true},
      {"CTRL+ALT+SHIFT+DELETE", VK_DELETE, kCtrl | kAlt | kShift, true, true},
      {"CTRL+ALT+SHIFT+DELETE", VK_DELETE, kCtrl | kAlt, true, false},
      {"CTRL+ALT+SHIFT+DELETE", VK_DELETE, kNone, true, false},
      {"SHIFT+F3", VK_F3, kShift, true, true},
      {"Q", 'Q', kNone, true, true},
      {"Q", 'Q', kAlt, true, false},
      {"Q+ENTER", 'Q', kNone, true, false},
      {"QW+ENTER", 'Q', kNone, true, false},
      {"ALT+7", '7', kAlt, true, true},
      {"+", VK_ADD, kNone, true, true},
      {".", VK_DECIMAL, kNone, true, true},
      {".", VK_OEM_PERIOD, kNone, true, true},
      {";", VK_OEM_1, kNone, true, true},
      {"=", VK_OEM_PLUS, kNone, true, true},
      {",", VK_OEM_COMMA, kNone, true, true},
      {"`", VK_OEM_3, kNone, true, true},
      {"[", VK_OEM_4, kNone, true, true},
      {"\\", VK_OEM_5, kNone, true, true},
      {"]", VK_OEM_6, kNone, true, true},
      {"'", VK_OEM_7, kNone, true, true},
      {"'", VK_OEM_4, kNone, true, false},
      {"", 'A', kNone, true, false},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(::testing::Message() << c.text << " key " << c.key);
    LoadHotKeys();
    SetKey(3, c.text);
    EXPECT_EQ(MatchHotKey(c.key, c.modifiers, c.numLock), c.matches ? 3 : 0);
  }
}

TEST_F(HotKeyTest, ListOrderDecidesAndOnlyUsedEntriesCount) {
  LoadHotKeys();
  // Command 82 sits at list position 1, before command 2 at position 2.
  SetKey(2, "X");
  SetKey(82, "X");
  EXPECT_EQ(MatchHotKey('X', kNone, true), 82);
  SetKey(82, "SHIFT+X");
  EXPECT_EQ(MatchHotKey('X', kNone, true), 2);
  EXPECT_EQ(MatchHotKey('X', kShift, true), 82);

  // Enter and Esc cannot be typed as keys, but an entry holding them matches.
  HotKeyTable[2].code = HotKeyCode{kHotKeyEnter, {}};
  HotKeyTable[7].code = HotKeyCode{kHotKeyEsc, {}};
  EXPECT_EQ(MatchHotKey(VK_RETURN, kNone, true), 3);
  EXPECT_EQ(MatchHotKey(VK_ESCAPE, kNone, true), 8);

  // An entry after the end of the used part is never tried.
  HotKeyTable[84] = HotKeyEntry{-1, 99, HotKeyCode{0, "Y"}, ""};
  EXPECT_EQ(MatchHotKey('Y', kNone, true), 0);
  HotKeyTable[83] = HotKeyEntry{90, 84, HotKeyCode{0, "Y"}, ""};
  EXPECT_EQ(MatchHotKey('Y', kNone, true), 99);
}

}  // namespace
