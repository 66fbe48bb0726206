/*
 * A dialog over a PageTable. The constructor builds the controls, fills the list so that list row
 * i is table entry i, and binds the click handlers; the caller then picks a mode. Button1Click
 * chooses by caption: "删除" deletes, anything else checks the typed name into Result. Deleting and
 * moving change the table and the list together and set Changed; writing the index is left to the
 * caller.
 */
#include "views/pageindex/Pagemanager.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/kernel/FileApi.h"
#include "platform/kernel/Gbk.h"
#include "platform/user/MessageBox.h"
#include "platform/vcl/PlaceControl.h"
#include "views/pagefile/PagePaths.h"

namespace {

constexpr int kButtonWidth = 65;
constexpr int kButtonHeight = 25;

}  // namespace

// table_ is a reference, so the table must outlive the dialog.
TPageMngr::TPageMngr(TComponent *AOwner, PageTable &table) : TForm(AOwner), table_(table) {
  // Zeroing gives an empty Result name and path and an empty CurrentPath until a mode sets them.
  std::memset(&Result, 0, sizeof Result);
  std::memset(CurrentPath, 0, sizeof CurrentPath);
  BuildControls();
  // DeleteSelected and MoveSelected use the list index directly as the table index, so both must
  // stay in the same order.
  for (int i = 0; i < table_.Count(); ++i) ListBox1->Items->Add(table_[i].name);
  ListBox1->OnClick = [this](TObject *Sender) { ListBox1Click(Sender); };
  Button1->OnClick = [this](TObject *Sender) { Button1Click(Sender); };
  XPButton1->OnClick = [this](TObject *Sender) { XPButton1Click(Sender); };
  XPButton2->OnClick = [this](TObject *Sender) { XPButton2Click(Sender); };
  DoCreate();
}

TPageMngr::~TPageMngr() { DoDestroy(); }

void TPageMngr::BuildControls() {
  Caption = "页面管理";
  BorderStyle = bsDialog;
  BorderIcons = TBorderIcons{biSystemMenu};
  Position = poScreenCenter;
  ClientWidth = 307;
  ClientHeight = 225;
  Font->Name = "Tahoma";
  Font->Height = -12;
  Label2 = PlaceControl<TLabel>(this, this, 8, 14, 56, 14);
  Label2->Caption = "页面名称:";
  Edit1 = PlaceControl<TXPEdit>(this, this, 66, 10, 233, 21);
  // Limits the typed name; Result.name itself has 64 bytes.
  Edit1->MaxLength = 10;
  Edit1->TabOrder = 0;
  Label1 = PlaceControl<TLabel>(this, this, 8, 42, 84, 14);
  Label1->Caption = "已保存的页面:";
  ListBox1 = PlaceControl<TXPListBox>(this, this, 8, 60, 291, 125);
  ListBox1->ItemHeight = 14;
  XPButton1 = PlaceControl<TXPButton>(this, this, 7, 192, kButtonWidth, kButtonHeight);
  XPButton1->Caption = "上移";
  XPButton2 = PlaceControl<TXPButton>(this, this, 76, 192, kButtonWidth, kButtonHeight);
  XPButton2->Caption = "下移";
  Button1 = PlaceControl<TXPButton>(this, this, 166, 192, kButtonWidth, kButtonHeight);
  Button1->Caption = "确定";
  Button1->Default = true;
  // Clicking sets the form's mrOk, which AcceptName can cancel through RefuseName.
  Button1->ModalResult = mrOk;
  Button2 = PlaceControl<TXPButton>(this, this, 234, 192, kButtonWidth, kButtonHeight);
  Button2->Caption = "取消";
  Button2->Cancel = true;
  Button2->ModalResult = mrCancel;
}

void TPageMngr::PrepareSaveMode() {
  XPButton1->Visible = false;
  XPButton2->Visible = false;
}

void TPageMngr::PrepareManagementMode(std::string_view currentPath) {
  Button1->Left = 144;
  Button1->Caption = "删除";
  Button1->Default = false;
  // Without a modal result the dialog stays open after a delete.
  Button1->ModalResult = mrNone;
  Button2->Caption = "关闭";
  Button2->Default = true;
  Edit1->Enabled = false;
  // Clearing first leaves the bytes past the copied path zero.
  std::memset(CurrentPath, 0, sizeof CurrentPath);
  GbkCopyToBuffer(currentPath, CurrentPath, sizeof CurrentPath);
}

void TPageMngr::ListBox1Click(TObject *) {
  const int index = ListBox1->ItemIndex;
  if (index < 0) return;
  Edit1->Text = ListBox1->Items->Strings[index];
  Edit1->SetFocus();
}

void TPageMngr::Button1Click(TObject *) {
  const std::string caption = Button1->Caption;
  // The mode is known only from the caption that PrepareManagementMode set.
  if (caption.starts_with("删除")) {
    DeleteSelected();
  } else {
    AcceptName();
  }
}

void TPageMngr::DeleteSelected() {
  const int index = ListBox1->ItemIndex;
  // The index is also checked against the table, not only the list.
  if (index < 0 || index >= table_.Count()) return;
  const CPageData &entry = table_[index];
  // Shipped pages are refused before the current-page check.
  if (IsShippedPagePath(entry.path)) {
    MessageBoxA(Handle, "不允许删除系统页面。  ", "提示", MB_TOPMOST | MB_ICONINFORMATION);
    return;
  }
  // Compared without case, like PageTable::FindPath.
  if (GbkEqualNoCase(entry.path, CurrentPath)) {
    MessageBoxA(Handle, "您不能删除当前正在使用的页面。  ", "提示", MB_TOPMOST | MB_ICONINFORMATION);
    return;
  }
  char question[160];
  std::snprintf(question, sizeof question, "确定删除页面 %s 吗？  ", entry.name);
  if (MessageBoxA(Handle, question, "确认", MB_TOPMOST | MB_ICONQUESTION | MB_YESNO) != IDYES) return;
  // Only a user page file is deleted from disk; any other kind that reaches here only leaves the
  // table.
  if (ClassifyPagePath(entry.path) == PagePathKind::kUser) DeleteFileA(entry.path);
  table_.Remove(index);
  ListBox1->Items->Delete(index);
  Changed = true;
}

void TPageMngr::AcceptName() {
  const AnsiString name = Edit1->Text;
  // RefuseName resets ModalResult, so the empty name does not close the dialog.
  if (name.empty()) {
    RefuseName("请指定页面文件的名称。  ", "未命名", MB_ICONWARNING);
    return;
  }
  std::memset(Result.name, 0, sizeof Result.name);
  GbkCopyToBuffer(name, Result.name, sizeof Result.name);
  // The name is checked after it was cut to the 64-byte field, against every list row.
  if (ListHolds(Result.name)) RefuseName("同名页面已存在，请使用其它名称。  ", "提示", MB_ICONINFORMATION);
}

void TPageMngr::RefuseName(const char *text, const char *caption, UINT icon) {
  MessageBoxA(Handle, text, caption, MB_TOPMOST | icon);
  // Overrides the mrOk that Button1 set, so ShowModal does not return yet.
  ModalResult = mrNone;
  Edit1->SetFocus();
}

bool TPageMngr::ListHolds(const AnsiString &name) const {
  for (int i = 0; i < ListBox1->Items->Count; ++i) {
    if (ListBox1->Items->Strings[i] == name) return true;
  }
  return false;
}

void TPageMngr::XPButton1Click(TObject *) {
  // The first row cannot move up.
  if (ListBox1->ItemIndex >= 1) MoveSelected(-1);
}

void TPageMngr::XPButton2Click(TObject *) {
  const int index = ListBox1->ItemIndex;
  if (index >= 0 && index + 1 < ListBox1->Items->Count) MoveSelected(1);
}

void TPageMngr::MoveSelected(int step) {
  const int from = ListBox1->ItemIndex;
  const int to = from + step;
  // The list texts are rewritten from the swapped table, and the selection follows the moved
  // entry.
  table_.Swap(from, to);
  ListBox1->Items->Strings[from] = table_[from].name;
  ListBox1->Items->Strings[to] = table_[to].name;
  ListBox1->ItemIndex = to;
  Changed = true;
}
