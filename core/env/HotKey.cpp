#include "core/env/HotKey.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "core/env/UserFolder.h"
#include "platform/user/VirtualKeys.h"
#include "platform/kernel/Profile.h"

HotKeyEntry HotKeyTable[kHotKeyTableSize];

namespace {

struct DefaultHotKey {
  const char *name;
  const char *key;  // default key text; "" for none
  int16_t position;
};

// Indexed by command - 1.
constexpr DefaultHotKey kDefaults[kHotKeyCommands] = {
    {"闪电图", "0+ENTER", 0},
    {"1分钟线", "1+ENTER", 2},
    {"3分钟线", "", 3},
    {"5分钟线", "2+ENTER", 4},
    {"15分钟线", "3+ENTER", 5},
    {"30分钟线", "4+ENTER", 6},
    {"60分钟线", "5+ENTER", 7},
    {"120分钟线", "", 8},
    {"240分钟线", "", 9},
    {"日线", "6+ENTER", 10},
    {"周线", "7+ENTER", 11},
    {"月线", "8+ENTER", 12},
    {"季线", "9+ENTER", 13},
    {"任意分钟", "M+ENTER", 14},
    {"任意天", "D+ENTER", 15},
    {"上证Ａ股", "1+ENTER", 16},
    {"上证Ｂ股", "2+ENTER", 17},
    {"上证国债", "5+ENTER", 18},
    {"深证Ａ股", "3+ENTER", 19},
    {"深证Ｂ股", "4+ENTER", 20},
    {"深证国债", "6+ENTER", 21},
    {"上证Ａ股涨幅", "61+ENTER", 22},
    {"上证Ｂ股涨幅", "62+ENTER", 23},
    {"上证国债涨幅", "65+ENTER", 24},
    {"深证Ａ股涨幅", "63+ENTER", 25},
    {"深证Ｂ股涨幅", "64+ENTER", 26},
    {"深证国债涨幅", "66+ENTER", 27},
    {"成交明细", "F1", 28},
    {"成交明细", "01+ENTER", 29},
    {"价量分布", "F2", 30},
    {"价量分布", "02+ENTER", 31},
    {"上证领先指标", "F3", 32},
    {"上证领先指标", "03+ENTER", 33},
    {"深证领先指标", "F4", 34},
    {"深证领先指标", "04+ENTER", 35},
    {"图形切换", "F5", 36},
    {"图形切换", "05+ENTER", 37},
    {"自选品种", "F6", 38},
    {"自选品种", "06+ENTER", 39},
    {"窗口缩放", "F7", 40},
    {"窗口缩放", "07+ENTER", 41},
    {"周期循环", "F8", 42},
    {"周期循环", "08+ENTER", 43},
    {"新闻资讯", "F9", 45},
    {"新闻资讯", "09+ENTER", 46},
    {"基本面资料", "F10", 47},
    {"基本面资料", "10+ENTER", 48},
    {"网上交易", "F12", 50},
    {"", "", 51},
    {"", "", 52},
    {"", "", 53},
    {"沪Ａ综合排名", "81+ENTER", 54},
    {"沪Ｂ综合排名", "82+ENTER", 55},
    {"沪国债综合排名", "85+ENTER", 56},
    {"深Ａ综合排名", "83+ENTER", 57},
    {"深Ｂ综合排名", "84+ENTER", 58},
    {"深国债综合排名", "86+ENTER", 59},
    {"循环报价", "-", 60},
    {"全屏", "CTRL+P", 61},
    {"关闭窗口", "CTRL+F4", 62},
    {"页面循环", "CTRL+S", 63},
    {"数据刷新", "", 65},
    {"添加板块", "CTRL+M", 66},
    {"关闭板块", "CTRL+C", 67},
    {"加入自选", "CTRL+Z", 68},
    {"信息窗口", "CTRL+L", 69},
    {"商品叠加", "CTRL+O", 70},
    {"套利分析", "CTRL+A", 71},
    {"画线工具", "ALT+F12", 72},
    {"前复权", "CTRL+V", 73},
    {"后复权", "CTRL+B", 74},
    {"指标管理", "CTRL+F", 75},
    {"坐标反转", "CTRL+R", 76},
    {"反向周期循环", "SHIFT+F8", 44},
    {"反向页面循环", "SHIFT+CTRL+S", 64},
    {"退出", "ALT+F4", 82},
    {"指标上翻", "/", 77},
    {"指标上翻", "HOME", 78},
    {"指标下翻", "*", 79},
    {"指标下翻", "END", 80},
    {"预警设置", "", 81},
    {"分时图", "", 1},
    {"第三方交易", "F11", 49},
};

// Every name fits its 16-byte field and the 83 positions are 0-82, each once.
constexpr bool DefaultsAreSound() {
  bool seen[kHotKeyCommands] = {};
  for (const DefaultHotKey &d : kDefaults) {
    if (std::char_traits<char>::length(d.name) >= sizeof(HotKeyEntry::name)) return false;
    if (d.position < 0 || d.position >= kHotKeyCommands || seen[d.position]) return false;
    seen[d.position] = true;
  }
  return true;
}
static_assert(DefaultsAreSound());

constexpr const char *kSection = "HotKey";

std::string HotKeyFile() { return std::string(UserFolder) + "HotKey.ini"; }

// Named keys a single-key entry can hold, by virtual key; 0 for none.
uint32_t NamedKeyFlag(UINT k) {
  switch (k) {
    case VK_BACK: return kHotKeyBackspace;
    case VK_TAB: return kHotKeyTab;
    case VK_RETURN: return kHotKeyEnter;
    case VK_ESCAPE: return kHotKeyEsc;
    case VK_SPACE: return kHotKeySpace;
    case VK_PRIOR: return kHotKeyPageUp;
    case VK_NEXT: return kHotKeyPageDown;
    case VK_END: return kHotKeyEnd;
    case VK_HOME: return kHotKeyHome;
    case VK_LEFT: return kHotKeyLeft;
    case VK_UP: return kHotKeyUp;
    case VK_RIGHT: return kHotKeyRight;
    case VK_DOWN: return kHotKeyDown;
    case VK_INSERT: return kHotKeyInsert;
    case VK_DELETE: return kHotKeyDelete;
    default: break;
  }
  if (k >= VK_F1 && k <= VK_F12) return HotKeyFunctionFlag(static_cast<int>(k - VK_F1) + 1);
  return 0;
}

// The key character of a digit, letter or punctuation key; 0 for none.
char KeyCharacter(UINT k) {
  if ((k >= '0' && k <= '9') || (k >= 'A' && k <= 'Z')) return static_cast<char>(k);
  switch (k) {
    case VK_MULTIPLY: return '*';
    case VK_ADD: return '+';
    case VK_SUBTRACT:
    case VK_OEM_MINUS: return '-';
    case VK_DECIMAL:
    case VK_OEM_PERIOD: return '.';
    case VK_DIVIDE:
    case VK_OEM_2: return '/';
    case VK_OEM_1: return ';';
    case VK_OEM_PLUS: return '=';
    case VK_OEM_COMMA: return ',';
    case VK_OEM_3: return '`';
    case VK_OEM_4: return '[';
    case VK_OEM_5: return '\\';
    case VK_OEM_6: return ']';
    case VK_OEM_7: return '\'';
    default: return 0;
  }
}

// With NumLock off the keypad digits are the cursor keys; 0 for keypad 5.
UINT KeypadCursorKey(UINT k) {
  static constexpr UINT kCursor[10] = {VK_INSERT, VK_END, VK_DOWN, VK_NEXT, VK_LEFT,
                                       0,         VK_RIGHT, VK_HOME, VK_UP, VK_PRIOR};
  return kCursor[k - VK_NUMPAD0];
}

// Entries of one key: no characters, or one character not ended by Enter.
bool IsSingleKey(const HotKeyCode &code) {
  size_t n = strnlen(code.keys, kHotKeyCharsSize);
  return n == 0 || (n == 1 && !(code.flags & kHotKeyEnter));
}

}  // namespace

void LoadHotKeys() {
  std::memset(HotKeyTable, 0, sizeof(HotKeyTable));
  const std::string file = HotKeyFile();
  for (int command = 1; command <= kHotKeyCommands; ++command) {
    const DefaultHotKey &d = kDefaults[command - 1];
    char key[16];
    std::snprintf(key, sizeof(key), "h%u", static_cast<unsigned>(command));
    char text[kHotKeyTextSize];
    GetPrivateProfileStringA(kSection, key, d.key, text, sizeof(text), file.c_str());
    HotKeyEntry &entry = HotKeyTable[command - 1];
    entry.position = d.position;
    entry.command = static_cast<int16_t>(command);
    TextToHotKey(&entry, text);
    std::strncpy(entry.name, d.name, sizeof(entry.name) - 1);
  }
}

void SaveHotKeys() {
  const std::string file = HotKeyFile();
  for (int i = 0; i < kHotKeyTableSize && HotKeyTable[i].command != 0; ++i) {
    char key[16];
    std::snprintf(key, sizeof(key), "h%u", static_cast<unsigned>(HotKeyTable[i].command));
    char text[kHotKeyTextSize];
    HotKeyToText(&HotKeyTable[i], text);
    WritePrivateProfileStringA(kSection, key, text, file.c_str());
  }
}

int MatchHotKey(UINT virtualKey, uint32_t modifiers, bool numLock) {
  UINT k = virtualKey;
  if (k >= VK_NUMPAD0 && k <= VK_NUMPAD9) {
    k = numLock ? k - VK_NUMPAD0 + '0' : KeypadCursorKey(k);
    if (k == 0) return 0;
  }
  const uint32_t flag = NamedKeyFlag(k);
  const char character = flag != 0 ? 0 : KeyCharacter(k);
  if (flag == 0 && character == 0) return 0;

  // The used entries in list order.
  int order[kHotKeyTableSize];
  int used = 0;
  while (used < kHotKeyTableSize && HotKeyTable[used].command != 0) {
    order[used] = used;
    ++used;
  }
  std::stable_sort(order, order + used,
                   [](int a, int b) { return HotKeyTable[a].position < HotKeyTable[b].position; });

  for (int i = 0; i < used; ++i) {
    const HotKeyEntry &entry = HotKeyTable[order[i]];
    const HotKeyCode &code = entry.code;
    if (!IsSingleKey(code)) continue;
    const bool matches = flag != 0 ? (code.flags & flag) != 0 : code.keys[0] == character;
    if (!matches) continue;
    if ((code.flags & kHotKeyModifiers) != (modifiers & kHotKeyModifiers)) continue;
    return entry.command;
  }
  return 0;
}
