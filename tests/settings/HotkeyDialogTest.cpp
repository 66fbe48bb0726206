// The hot-key dialogs, headless: the grid the assignment dialog fills from
// the table, the rows that come back from parsing other than typed with
// their question, No leaving the shared table and HotKey.ini as they were,
// every key through the dialog into HotKey.ini and back, the 帮助 tab, and
// the help window of the default keys.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "core/env/HotKey.h"
#include "core/env/UserFolder.h"
#include "platform/user/MessageBox.h"
#include "settings/Hotkey/Hotkeydlg.h"
#include "settings/Hotkey/SetHotkeyDlg.h"
#include "tests/controls/ControlsTestSupport.h"
#include "tests/settings/SettingsTestSupport.h"
#include "tests/support/DialogTestSupport.h"
#include "tests/support/ProgramTree.h"

namespace hotkeydialog_test {

using controls_test::Pump;

constexpr char kUserFile[] = "ZenkUser/HotKey.ini";
constexpr int kWeek = 11;         // 周线, row 11
constexpr int kReversePage = 75;  // 反向页面循环, row 64
constexpr UINT kQuestionType = MB_YESNO | MB_ICONQUESTION | MB_TOPMOST;

std::string TextOf(const HotKeyEntry &entry) {
  char text[kHotKeyTextSize];
  HotKeyToText(&entry, text);
  return text;
}

std::string TableText(int command) { return TextOf(HotKeyTable[command - 1]); }

class HotkeyDialogTest : public ::testing::Test, protected dialogtest::MessageBoxRecorder {
 protected:
  void SetUp() override {
    SetUserFolder(kDefaultUserFolder);
    LoadHotKeys();
  }
  void TearDown() override {
    Pump();
    dialog.reset();
    Pump();
    LoadHotKeys();
  }

  TSetHotkeyDlg &Open() {
    dialog = std::make_unique<TSetHotkeyDlg>(nullptr);
    dialog->Show();
    Pump();
    return *dialog;
  }
  static int RowOf(int command) { return HotKeyTable[command - 1].position; }
  std::string Cell(int col, int row) const { return dialog->StringGrid1->Cells[col][row]; }
  void Type(int command, const std::string &text) { dialog->StringGrid1->Cells[1][RowOf(command)] = text; }
  void Ok() { dialog->XPButton1Click(dialog->XPButton1); }
  std::string File() const { return tree.Read(kUserFile); }
  std::string Stored(int command) const {
    return settingstest::SectionValue(File(), "HotKey", "h" + std::to_string(command));
  }

  ProgramTree tree;
  std::unique_ptr<TSetHotkeyDlg> dialog;
};

// Every entry's name and text in its row; the default SHIFT+CTRL+S of
// entry 75 shows as it formats.
TEST_F(HotkeyDialogTest, GridShowsEveryEntryInItsRow) {
  TSetHotkeyDlg &d = Open();
  EXPECT_EQ(std::string(d.Caption), "设置快捷键");
  EXPECT_EQ(d.ClientWidth, 466);
  EXPECT_EQ(d.ClientHeight, 422);
  TXPStringGrid *grid = d.StringGrid1;
  EXPECT_EQ(grid->ColCount, 2);
  EXPECT_EQ(grid->RowCount, 83);
  EXPECT_EQ(grid->FixedRows, 0);
  EXPECT_EQ(grid->ColWidths[0], 100);
  EXPECT_EQ(grid->ColWidths[1], 280);
  EXPECT_EQ(grid->DefaultRowHeight, 18);
  EXPECT_TRUE(TGridOptions(grid->Options).Contains(goEditing));
  EXPECT_TRUE(TGridOptions(grid->Options).Contains(goAlwaysShowEditor));
  const struct {
    int row;
    const char *name;
    const char *text;
  } rows[] = {{0, "闪电图", "0+ENTER"},         {1, "分时图", ""},
              {11, "周线", "7+ENTER"},          {44, "反向周期循环", "SHIFT+F8"},
              {45, "新闻资讯", "F9"},           {49, "第三方交易", "F11"},
              {51, "", ""},                     {64, "反向页面循环", "CTRL+SHIFT+S"},
              {65, "数据刷新", ""},             {82, "退出", "ALT+F4"}};
  for (const auto &r : rows) {
    SCOPED_TRACE(r.row);
    EXPECT_EQ(Cell(0, r.row), r.name);
    EXPECT_EQ(Cell(1, r.row), r.text);
  }
}

// Each typed text of the edge list in the row of 周线, answered Yes where
// asked: the question's text, the cell and the table afterwards.
TEST_F(HotkeyDialogTest, RowsThatDoNotComeBackAsTypedAreAskedAbout) {
  const std::string twenty = "12345678901234567890";
  const struct {
    std::string typed;
    std::string made;
    bool asked;
  } cases[] = {
      {"ctrl+a", "CTRL+A", false},
      {"Ctrl + Shift + S", "CTRL+SHIFT+S", true},
      {"81", "8", true},
      {"81+ENTER", "81+ENTER", false},
      {"ENTER", "E", true},
      {"+ENTER", "", true},
      {"CTRL+", "", true},
      {"CTRL+ENTER", "", true},
      {"SHIFT+ENTER", "", true},
      {"ALT+ENTER", "", true},
      {"F10", "F10", false},
      {"PAGEUP", "PAGEUP", false},
      {"HOME+ENTER", "HOME", true},
      {"CTRL+A+ENTER", "CTRL+A", true},
      {"A+ENTER", "A+ENTER", false},
      {twenty + "+ENTER", twenty.substr(0, 15) + "+ENTER", true},
      {"周F5", "F5", true},
      {"周线", "", true},
  };
  answer = IDYES;
  for (const auto &c : cases) {
    SCOPED_TRACE(c.typed);
    boxes.clear();
    TSetHotkeyDlg &d = Open();
    Type(kWeek, c.typed);
    Ok();
    EXPECT_EQ(d.ModalResult, mrOk);
    EXPECT_EQ(TableText(kWeek), c.made);
    EXPECT_EQ(Stored(kWeek), c.made);
    if (!c.asked) {
      EXPECT_TRUE(boxes.empty());
      EXPECT_EQ(Cell(1, RowOf(kWeek)), c.typed);
      continue;
    }
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "“周线”的快捷键“" + c.typed + "”格式不正确。点击“是”将其设置为“" + c.made +
                                 "”，点击“否”手工修改。");
    EXPECT_EQ(boxes[0].caption, "错误");
    EXPECT_EQ(boxes[0].type, kQuestionType);
    EXPECT_EQ(Cell(1, RowOf(kWeek)), c.made);
  }
}

// No on a later row: the dialog stays open, the rows answered Yes before
// it show their new texts, but the shared table and HotKey.ini stay as they
// were; 取消 then leaves them so. Correcting the row and 确定 commits all.
TEST_F(HotkeyDialogTest, NoLeavesTheSharedTableAsItWas) {
  HotKeyEntry before[kHotKeyTableSize];
  std::memcpy(before, HotKeyTable, sizeof before);
  TSetHotkeyDlg &d = Open();
  Type(2, "ctrl+Q");          // passes silently
  Type(kWeek, "Ctrl + W");    // asked first: Yes
  Type(kReversePage, "81");   // asked second: No
  std::vector<int> answers = {IDYES, IDNO};
  SetMessageBoxSink([&](HWND, const char *text, const char *caption, UINT type) {
    boxes.push_back({text, caption, type});
    const int a = answers.front();
    answers.erase(answers.begin());
    return a;
  });
  Ok();
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[1].text, "“反向页面循环”的快捷键“81”格式不正确。点击“是”将其设置为“8”，点击“否”手工修改。");
  EXPECT_EQ(d.ModalResult, mrNone);
  EXPECT_EQ(Cell(1, RowOf(kWeek)), "CTRL+W");
  EXPECT_EQ(Cell(1, RowOf(kReversePage)), "81");
  EXPECT_EQ(std::memcmp(before, HotKeyTable, sizeof before), 0);
  EXPECT_FALSE(tree.Exists(kUserFile));

  // 取消 closes with 2 and writes nothing.
  dialogtest::LaterActions later(WM_APP + 71);
  dialog->Hide();
  later.Post(dialog->Handle, [&] { dialog->XPButton2->Click(); });
  EXPECT_EQ(dialog->ShowModal(), mrCancel);
  EXPECT_EQ(std::memcmp(before, HotKeyTable, sizeof before), 0);
  EXPECT_FALSE(tree.Exists(kUserFile));

  answer = IDYES;
  SetMessageBoxSink([this](HWND, const char *text, const char *caption, UINT type) {
    boxes.push_back({text, caption, type});
    return answer;
  });
  Type(kReversePage, "81+enter");
  Ok();
  EXPECT_EQ(d.ModalResult, mrOk);
  EXPECT_EQ(TableText(2), "CTRL+Q");
  EXPECT_EQ(TableText(kWeek), "CTRL+W");
  EXPECT_EQ(TableText(kReversePage), "81+ENTER");
  EXPECT_EQ(Stored(kWeek), "CTRL+W");
  EXPECT_EQ(Stored(kReversePage), "81+ENTER");
}

// The untouched grid passes without a question and writes all 83 keys.
TEST_F(HotkeyDialogTest, DefaultsPassAndAreAllWritten) {
  Open();
  Ok();
  EXPECT_TRUE(boxes.empty());
  EXPECT_EQ(dialog->ModalResult, mrOk);
  EXPECT_EQ(settingstest::SectionKeys(File(), "HotKey").size(), 83u);
  EXPECT_EQ(Stored(75), "CTRL+SHIFT+S");
  EXPECT_EQ(Stored(3), "");
}

// One key of every shape for every entry, typed as it formats: through 确定
// into HotKey.ini, loaded again, and shown again by a new dialog.
TEST_F(HotkeyDialogTest, EveryKeyRoundTripsThroughTheFile) {
  const std::vector<std::string> prefixes = {"",          "CTRL+",       "ALT+",           "SHIFT+",
                                             "CTRL+ALT+", "CTRL+SHIFT+", "ALT+SHIFT+",     "CTRL+ALT+SHIFT+"};
  const std::vector<std::string> named = {"TAB", "BACKSPACE", "INSERT", "DELETE", "HOME", "END", "PAGEUP",
                                          "PAGEDOWN", "UP", "LEFT", "DOWN", "RIGHT", "SPACE", "F1", "F2", "F3",
                                          "F4", "F5", "F6", "F7", "F8", "F9", "F10", "F11", "F12"};
  const std::string characters = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789`-=\\[];',./*+";
  std::vector<std::string> keys;
  for (size_t i = 0; i < named.size(); ++i) keys.push_back(prefixes[i % prefixes.size()] + named[i]);
  for (size_t i = 0; keys.size() < 70; ++i) keys.push_back(prefixes[(i + 1) % prefixes.size()] + characters[i]);
  for (size_t i = 0; keys.size() < 80; ++i) keys.push_back(std::to_string(100 + i * 7919) + "+ENTER");
  keys.push_back("");
  keys.push_back("123456789012345+ENTER");
  keys.push_back("9+ENTER");
  ASSERT_EQ(keys.size(), 83u);

  Open();
  for (int command = 1; command <= kHotKeyCommands; ++command) Type(command, keys[command - 1]);
  Ok();
  EXPECT_TRUE(boxes.empty()) << boxes.front().text;
  ASSERT_EQ(dialog->ModalResult, mrOk);
  std::memset(HotKeyTable, 0, sizeof HotKeyTable);
  LoadHotKeys();
  Open();
  for (int command = 1; command <= kHotKeyCommands; ++command) {
    SCOPED_TRACE(command);
    EXPECT_EQ(Stored(command), keys[command - 1]);
    EXPECT_EQ(TableText(command), keys[command - 1]);
    EXPECT_EQ(Cell(1, RowOf(command)), keys[command - 1]);
  }
}

// 帮助 hides the grid and shows the key alphabet; 快捷键 brings it back.
TEST_F(HotkeyDialogTest, HelpTabShowsTheKeyAlphabet) {
  TSetHotkeyDlg &d = Open();
  EXPECT_TRUE(d.StringGrid1->Visible);
  EXPECT_FALSE(d.Memo1->Visible);
  d.XPTabControl1->TabIndex = 1;
  d.XPTabControl1Change(d.XPTabControl1);
  EXPECT_FALSE(d.StringGrid1->Visible);
  EXPECT_TRUE(d.Memo1->Visible);
  EXPECT_TRUE(d.Memo1->ReadOnly);
  TStrings *lines = d.Memo1->Lines;
  ASSERT_EQ(lines->Count, 21);
  const struct {
    int line;
    const char *text;
  } expected[] = {
      {0, ""},
      {1, " 设置快捷键时，可以使用以下按键（请输入引号内的字符）:"},
      {3, " \"CTRL\", \"ALT\", \"SHIFT\", \"ENTER\"（回车）, \"TAB\", \"BACKSPACE\"（退格）,"},
      {4, " \"INSERT\", \"DELETE\", \"HOME\", \"END\", \"PAGEUP\", \"PAGEDOWN\", \"UP\"（上）,"},
      {5, " \"LEFT\"（左）, \"DOWN\"（下）, \"RIGHT\"（右）, \"SPACE\"（空格）,"},
      {6, " \"F1\", \"F2\", \"F3\", \"F4\", \"F5\", \"F6\", \"F7\", \"F8\", \"F9\", \"F10\", \"F11\","},
      {7, " \"F12\","},
      {8, " \"A\", \"B\", \"C\", \"D\", \"E\", \"F\", \"G\", \"H\", \"I\", \"J\", \"K\", \"L\", \"M\","},
      {10, " \"0\", \"1\", \"2\", \"3\", \"4\", \"5\", \"6\", \"7\", \"8\", \"9\","},
      {11, " \"`\", \"-\", \"=\", \"\\\", \"[\", \"]\", \";\", \"'\", \",\", \".\", \"/\", \"*\", \"+\""},
      {12, ""},
      {14, " 其中，\"CTRL\"、\"ALT\"、\"SHIFT\"、\"ENTER\"必须与其它按键配合使用，并以"},
      {15, " \"+\"连接。"},
      {17, " 举例："},
      {18, " \"CTRL+A\"    同时按下\"CTRL\"和\"A\"键；"},
      {19, " \"81+ENTER\"  依次按下\"8\"、\"1\"、\"回车\"三个键；"},
      {20, " \"0\"         按下\"0\"键。"},
  };
  for (const auto &e : expected) EXPECT_EQ(std::string(lines->Strings[e.line]), e.text) << e.line;
  d.XPTabControl1->TabIndex = 0;
  d.XPTabControl1Change(d.XPTabControl1);
  EXPECT_TRUE(d.StringGrid1->Visible);
  EXPECT_FALSE(d.Memo1->Visible);
}

// The help window: on top, the default keys with every description at
// byte 19; 确定 hides it, 自定义快捷键 runs the hot-key command.
TEST_F(HotkeyDialogTest, HelpWindowListsTheDefaultKeys) {
  Thotkeydlg help(nullptr);
  EXPECT_EQ(std::string(help.Caption), "快捷键说明");
  EXPECT_EQ(help.FormStyle, fsStayOnTop);
  EXPECT_EQ(help.ClientWidth, 402);
  EXPECT_EQ(help.ClientHeight, 336);
  EXPECT_FALSE(help.Memo1->WordWrap);
  EXPECT_EQ(help.Memo1->ScrollBars, ssBoth);
  EXPECT_TRUE(help.Memo1->ReadOnly);
  TStrings *lines = help.Memo1->Lines;
  ASSERT_EQ(lines->Count, 37);
  EXPECT_EQ(std::string(lines->Strings[0]), "系统默认快捷键");
  EXPECT_EQ(std::string(lines->Strings[1]), "");
  const struct {
    int line;
    const char *key;
    const char *description;
  } rows[] = {{2, "ESC", "后退"},
              {3, "F1 或 01", "成交明细列表"},
              {15, "1 至 9、M、D", "技术分析图周期切换"},
              {17, "← 和 →", "报价窗口切换板块，走势图技术分析图查价"},
              {18, "Ctrl  + ← 和 →", "闪电图、技术分析图向左、右移动整屏"},
              {19, "Shift + ← 和 →", "闪电图、技术分析图向左、右移动半屏"},
              {25, "Shift+Ctrl+S", "反向页面循环"},
              {36, "Ctrl+P", "全屏显示"}};
  for (const auto &r : rows) {
    SCOPED_TRACE(r.line);
    const std::string line = lines->Strings[r.line];
    ASSERT_GT(line.size(), 18u);
    EXPECT_EQ(line.substr(18), r.description);
    std::string key = line.substr(0, 18);
    key.erase(key.find_last_not_of(' ') + 1);
    EXPECT_EQ(key, r.key);
  }
  int customized = 0;
  help.customizeKeys = [&] { ++customized; };
  help.Show();
  Pump();
  help.XPButton1Click(help.XPButton1);
  EXPECT_EQ(customized, 1);
  EXPECT_TRUE(help.Visible);
  help.Button1Click(help.Button1);
  Pump();
  EXPECT_FALSE(help.Visible);
}

}  // namespace hotkeydialog_test
