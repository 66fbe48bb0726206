/*
 * Builds the function browser and fills it from two sources: the built-in function table and the
 * editor's symbol table. A category click refills the sorted entry list through FillFunctionList.
 * An entry click shows its help through ShowFunctionHelp, which recovers the name from the entry
 * text with FunctionEntryName and looks it up again to fill SelectedFunction. currentCategory_ and
 * currentEntry_ remember what is shown, so repeated clicks do nothing, and each change of category
 * or entry zeroes SelectedFunction first.
 */
#include "formula/dialogs/Indexfunction/Indexfunction.h"

#include <cstring>
#include <string_view>

#include "formula/dialogs/Indexeditor/EditorSymbolTable.h"
#include "platform/kernel/Gbk.h"
#include "platform/vcl/PlaceControl.h"

namespace index_function_form {

constexpr int kClientWidth = 437;
constexpr int kClientHeight = 357;
constexpr size_t kEntryBytes = 63;
constexpr size_t kNameColumn = 16;
constexpr size_t kNameBytes = 15;

const char *const kCategories[] = {"全部", "行情", "算术", "数学", "绘图", "时间",
                                   "逻辑", "统计", "引用", "运算符", "其它"};

}  // namespace index_function_form

AnsiString FunctionListEntry(const BuiltinFunctionRow &row) {
  namespace f = index_function_form;
  AnsiString entry(row.name, strnlen(row.name, sizeof row.name));
  // Example: a 2-byte name gets 14 blanks, leaving 63 - 16 = 47 bytes for the help's first line; a
  // name of 16 bytes or more gets no padding and less room, none from 63 bytes on.
  if (entry.size() < f::kNameColumn) entry.append(f::kNameColumn - entry.size(), ' ');
  const size_t helpLength = strnlen(row.help, sizeof row.help);
  const char *lineEnd = static_cast<const char *>(std::memchr(row.help, '\n', helpLength));
  const size_t firstLine = lineEnd != nullptr ? static_cast<size_t>(lineEnd - row.help) : helpLength;
  const size_t room = entry.size() < f::kEntryBytes ? f::kEntryBytes - entry.size() : 0;
  // The help is taken only up to its first line break and cut to the room without splitting a
  // double-byte character.
  entry.append(row.help, GbkCutLength(std::string_view(row.help, firstLine), room));
  return entry;
}

AnsiString FunctionEntryName(const AnsiString &entry) {
  AnsiString name = entry.substr(0, index_function_form::kNameBytes);
  const size_t blank = name.find(' ');
  // An entry with no blank in its first 15 bytes yields all 15 bytes as the name.
  return blank == AnsiString::npos ? name : name.substr(0, blank);
}

TIndexFunctionDlg::TIndexFunctionDlg(TComponent *AOwner) : TForm(AOwner) {
  // Zeroed before the controls exist, so SelectedFunction reads as nothing chosen until an entry's
  // lookup succeeds.
  std::memset(&SelectedFunction, 0, sizeof SelectedFunction);
  CreateControls();
  ListBox1->ItemIndex = 0;
  // currentCategory_ starts at -1, so this first fill is never skipped.
  FillFunctionList(0);
  DoCreate();
}

TIndexFunctionDlg::~TIndexFunctionDlg() { DoDestroy(); }

void TIndexFunctionDlg::CreateControls() {
  namespace f = index_function_form;
  Caption = "指标函数";
  BorderStyle = bsDialog;
  Position = poScreenCenter;
  ClientWidth = f::kClientWidth;
  ClientHeight = f::kClientHeight;
  Font()->Name = "宋体";
  Font()->Height = -12;

  Label1 = PlaceLabel(this, this, "Label1", "函数类型:", 8, 8);
  ListBox1 = PlaceNamed<TXPListBox>(this, this, "ListBox1", 8, 26, 104, 290);
  for (const char *c : f::kCategories) ListBox1->Items()->Add(c);
  ListBox1->OnClick = [this](TObject *sender) { ListBox1Click(sender); };

  Label2 = PlaceLabel(this, this, "Label2", "函数列表:", 120, 8);
  ListBox2 = PlaceNamed<TXPListBox>(this, this, "ListBox2", 120, 26, 309, 160);
  ListBox2->Sorted = true;
  ListBox2->OnClick = [this](TObject *sender) { ListBox2Click(sender); };

  Memo1 = PlaceNamed<TXPMemo>(this, this, "Memo1", 120, 192, 309, 124);
  Memo1->ReadOnly = true;
  Memo1->ScrollBars = ssVertical;
  Memo1->WordWrap = true;

  Button1 = PlaceCaptioned<TXPButton>(this, this, "Button1", "确定", 268, 326, 75, 25);
  Button1->Default = true;
  Button1->ModalResult = mrOk;
  Button2 = PlaceCaptioned<TXPButton>(this, this, "Button2", "取消", 354, 326, 75, 25);
  Button2->Cancel = true;
  Button2->ModalResult = mrCancel;
}

void TIndexFunctionDlg::ListBox1Click(TObject *) { FillFunctionList(ListBox1->ItemIndex); }

void TIndexFunctionDlg::ListBox2Click(TObject *) { ShowFunctionHelp(); }

void TIndexFunctionDlg::AddEntry(const BuiltinFunctionRow &row) { ListBox2->Items()->Add(FunctionListEntry(row)); }

void TIndexFunctionDlg::AddEntries(int category) {
  BuiltinFunctionRow row;
  for (int i = 0; i < GetBuiltinFunctionCount(); ++i) {
    if (GetBuiltinFunction(i, &row) && (category == 0 || row.category == category)) AddEntry(row);
  }
  // Built-ins are added before the editor symbols; the sorted list orders both kinds together.
  for (int i = 0; i < kEditorSymbolCount; ++i) {
    if (GetEditorSymbol(i, &row) && (category == 0 || row.category == category)) AddEntry(row);
  }
}

void TIndexFunctionDlg::FillFunctionList(int category) {
  if (category == currentCategory_) return;
  currentCategory_ = category;
  ListBox2->Items()->Clear();
  Memo1->Clear();
  currentEntry_ = -1;
  std::memset(&SelectedFunction, 0, sizeof SelectedFunction);
  // A negative category leaves the list, the memo and SelectedFunction empty.
  if (category < 0) return;
  AddEntries(category);
  if (ListBox2->Count > 0) {
    // The list is sorted, so the entry shown first is the first of the category in sort order.
    ListBox2->ItemIndex = 0;
    ShowFunctionHelp();
  }
}

void TIndexFunctionDlg::ShowFunctionHelp() {
  const int entry = ListBox2->ItemIndex;
  if (entry == currentEntry_) return;
  currentEntry_ = entry;
  std::memset(&SelectedFunction, 0, sizeof SelectedFunction);
  Memo1->Clear();
  if (entry < 0) return;
  const AnsiString name = FunctionEntryName(ListBox2->Items()->Strings[entry]);
  // Built-ins are searched before editor symbols; when neither knows the name, SelectedFunction is
  // zeroed again and the memo stays empty.
  if (!FindBuiltinFunction(name.c_str(), &SelectedFunction) && !FindEditorSymbol(name.c_str(), &SelectedFunction)) {
    std::memset(&SelectedFunction, 0, sizeof SelectedFunction);
    return;
  }
  // The memo breaks lines at CR LF.
  AnsiString help;
  // The loop also stops at the end of the help field, for a text that fills the field without a
  // terminator.
  for (const char *p = SelectedFunction.help; *p != '\0' && p < SelectedFunction.help + sizeof SelectedFunction.help;
       ++p) {
    if (*p == '\n') help += '\r';
    help += *p;
  }
  Memo1->Text = help;
}
