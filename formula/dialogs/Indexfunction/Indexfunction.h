// TIndexFunctionDlg: the function browser 指标函数 that the formula editor's
// 插入函数 opens. Its first list names the categories, its second the
// built-in functions and the language's other words of the chosen category,
// sorted, and its memo the whole help text of the chosen entry. After OK the
// caller reads SelectedFunction.
#pragma once

#include "controls/XPListBox.h"
#include "controls/XPMemo.h"
#include "controls/Xpbutton.h"
#include "formula/functions/BuiltinTable.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/StdCtrls.h"

class TIndexFunctionDlg : public TForm {
 public:
  // Selects category 0 (全部) and fills its list.
  explicit TIndexFunctionDlg(TComponent *AOwner);
  ~TIndexFunctionDlg() override;

  TLabel *Label1;         // "函数类型:"
  TXPListBox *ListBox1;   // the categories; the position is the category code
  TLabel *Label2;         // "函数列表:"
  TXPListBox *ListBox2;   // the entries of the category, sorted
  TXPMemo *Memo1;         // help text of the chosen entry
  TXPButton *Button1;     // 确定
  TXPButton *Button2;     // 取消

  // The chosen entry's row (all zero when nothing is chosen).
  BuiltinFunctionRow SelectedFunction;

  void ListBox1Click(TObject *Sender);
  void ListBox2Click(TObject *Sender);
  // Lists the entries of a category (0 all, 1-10); nothing when it is the
  // current one.
  void FillFunctionList(int category);
  // Shows the help of the selected entry; nothing when it is the current one.
  void ShowFunctionHelp();

 private:
  void CreateControls();
  void AddEntries(int category);
  void AddEntry(const BuiltinFunctionRow &row);

  int currentCategory_ = -1;
  int currentEntry_ = -1;
};

// An entry of the function list: the name padded with blanks to 16
// characters and the help's first line, at most 63 bytes, never cutting a
// double-byte character.
AnsiString FunctionListEntry(const BuiltinFunctionRow &row);
// The name an entry starts with: its first 15 bytes up to the first blank.
AnsiString FunctionEntryName(const AnsiString &entry);
