/*
 * Builds the text lines for the hot-key dialogs as byte strings. KeyLine, RangeLine and
 * FunctionKeyLine each produce one comma-separated line of the key alphabet for HotkeyHelpLines.
 * DefaultHotkeyLines pads each default key to a fixed byte column, and HotkeyFormatQuestion puts
 * an entry's name, its typed text and its reformatted text into one question.
 */
#include "settings/Hotkey/HotkeyTexts.h"

#include <initializer_list>
#include <utility>

namespace hotkeytexts {

// One line of the key alphabet: a space, then each key in double quotes
// with its note, separated by ", ", with a final comma when asked.
std::string KeyLine(std::initializer_list<std::pair<std::string, const char *>> keys, bool finalComma) {
  std::string line = " ";
  bool first = true;
  for (const auto &[key, note] : keys) {
    if (!first) line += ", ";
    first = false;
    // For example, KeyLine({{"UP", "（上）"}}, true) gives ` "UP"（上）,`.
    line += "\"" + key + "\"" + note;
  }
  return finalComma ? line + "," : line;
}

// Keys without notes, from `first` to `last` of one character each.
std::string RangeLine(char first, char last) {
  std::string line = " ";
  // RangeLine('0', '9') gives ` "0", "1", … "9",`, with a comma but no space after the last key.
  for (char c = first; c <= last; ++c) {
    line += "\"";
    line += c;
    line += "\"";
    line += c == last ? "," : ", ";
  }
  return line;
}

std::string FunctionKeyLine() {
  std::string line = " ";
  // This covers F1 to F11 only; F12 gets its own line in HotkeyHelpLines.
  for (int n = 1; n <= 11; ++n) line += "\"F" + std::to_string(n) + "\"" + (n == 11 ? "," : ", ");
  return line;
}

// The key text padded so that the description starts at byte 19.
constexpr int kDescriptionColumn = 18;

struct DefaultKey {
  const char *key;
  const char *description;
};

constexpr DefaultKey kDefaultKeys[] = {
    {"ESC", "后退"},
    {"F1 或 01", "成交明细列表"},
    {"F2 或 02", "价量分布图"},
    {"F3 或 03", "上证领先指标"},
    {"F4 或 04", "深证领先指标"},
    {"F5 或 05", "切换走势图与技术分析图"},
    {"F6 或 06", "自选品种"},
    {"F7 或 07", "窗口放大、还原"},
    {"F8 或 08", "技术分析图周期循环"},
    {"F9 或 09", "新闻"},
    {"F10 或 10", "背景资料"},
    {"F12", "网上交易"},
    {"0", "闪电图"},
    {"1 至 9、M、D", "技术分析图周期切换"},
    {".0 至 .64", "切换自定义页面"},
    {"← 和 →", "报价窗口切换板块，走势图技术分析图查价"},
    {"Ctrl  + ← 和 →", "闪电图、技术分析图向左、右移动整屏"},
    {"Shift + ← 和 →", "闪电图、技术分析图向左、右移动半屏"},
    {"/ 和 *", "技术分析指标循环"},
    {"-", "循环报价"},
    {"↑ 和 ↓", "闪电图技术分析图放大、缩小，走势图历史回忆"},
    {"Del", "技术分析图删除选中的指标或自画线"},
    {"Ctrl+S", "页面循环"},
    {"Shift+Ctrl+S", "反向页面循环"},
    {"Ctrl+Z", "设为自选"},
    {"Ctrl+L", "走势图、技术分析图显隐信息窗口"},
    {"Ctrl+O", "技术分析图商品叠加"},
    {"Ctrl+A", "技术分析图套利"},
    {"Ctrl+R", "技术分析图坐标反转"},
    {"Ctrl+F", "技术分析图指标管理"},
    {"Alt+F12", "技术分析图画线"},
    {"Ctrl+M", "报价窗口添加板块"},
    {"Ctrl+C", "报价窗口关闭板块"},
    {"Ctrl+F4", "关闭窗口"},
    {"Ctrl+P", "全屏显示"},
};

}  // namespace hotkeytexts

std::vector<std::string> HotkeyHelpLines() {
  using namespace hotkeytexts;
  return {
      "",
      " 设置快捷键时，可以使用以下按键（请输入引号内的字符）:",
      "",
      KeyLine({{"CTRL", ""}, {"ALT", ""}, {"SHIFT", ""}, {"ENTER", "（回车）"}, {"TAB", ""}, {"BACKSPACE", "（退格）"}},
              true),
      KeyLine({{"INSERT", ""}, {"DELETE", ""}, {"HOME", ""}, {"END", ""}, {"PAGEUP", ""}, {"PAGEDOWN", ""},
               {"UP", "（上）"}},
              true),
      KeyLine({{"LEFT", "（左）"}, {"DOWN", "（下）"}, {"RIGHT", "（右）"}, {"SPACE", "（空格）"}}, true),
      FunctionKeyLine(),
      KeyLine({{"F12", ""}}, true),
      RangeLine('A', 'M'),
      RangeLine('N', 'Z'),
      RangeLine('0', '9'),
      KeyLine({{"`", ""}, {"-", ""}, {"=", ""}, {"\\", ""}, {"[", ""}, {"]", ""}, {";", ""}, {"'", ""}, {",", ""},
               {".", ""}, {"/", ""}, {"*", ""}, {"+", ""}},
              false),
      "",
      "",
      " 其中，\"CTRL\"、\"ALT\"、\"SHIFT\"、\"ENTER\"必须与其它按键配合使用，并以",
      " \"+\"连接。",
      "",
      " 举例：",
      " \"CTRL+A\"    同时按下\"CTRL\"和\"A\"键；",
      " \"81+ENTER\"  依次按下\"8\"、\"1\"、\"回车\"三个键；",
      " \"0\"         按下\"0\"键。",
  };
}

std::vector<std::string> DefaultHotkeyLines() {
  using namespace hotkeytexts;
  std::vector<std::string> lines = {"系统默认快捷键", ""};
  for (const DefaultKey &k : kDefaultKeys) {
    std::string line = k.key;
    // Padding counts bytes, not characters, so multi-byte text takes more bytes than it shows. For
    // example, "ESC" gets 15 spaces. A key of 18 bytes or more gets none, and its description
    // follows it directly.
    if (line.size() < kDescriptionColumn) line.append(kDescriptionColumn - line.size(), ' ');
    lines.push_back(line + k.description);
  }
  return lines;
}

std::string HotkeyFormatQuestion(const std::string &name, const std::string &typed, const std::string &made) {
  return "“" + name + "”的快捷键“" + typed + "”格式不正确。点击“是”将其设置为“" + made + "”，点击“否”手工修改。";
}
