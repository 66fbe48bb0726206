// 导出 and 导入 of the manager: the selection, the file dialogs, the lock
// questions and the store's export and import.
#include <cstdio>
#include <string>

#include "formula/compiler/ZkIndex.h"
#include "formula/dialogs/Indexmanager/Indexmanager.h"
#include "formula/dialogs/ModalDialogFlag.h"
#include "formula/dialogs/Inputtext/Inputtext.h"
#include "formula/store/IndexExport.h"
#include "formula/store/LockText.h"
#include "formula/store/ZkIndexManager.h"
#include "platform/kernel/FileApi.h"
#include "platform/user/MessageBox.h"
#include "platform/vcl/FileDialogs.h"

namespace indexmanager_transfer {

constexpr const char *kFilter = "指标导出文件(*.zio)|*.zio";
constexpr const char *kProgramFolder = ".\\";
constexpr int kLockTextLength = 31;

bool Protected(const CZkIndex *index) { return (index->flags & kIndexProtected) != 0; }

// True if any whole selected group has a protected indicator in its chain, or if any singly
// selected indicator is protected.
bool HoldsProtected(const IndexExportSelection &selection) {
  for (const CZkIndexGroup *group : selection.groups) {
    for (const CZkIndex *index = group->indexes; index != nullptr; index = index->next) {
      if (Protected(index)) return true;
    }
  }
  for (const CZkIndex *index : selection.indexes) {
    if (Protected(index)) return true;
  }
  return false;
}

// Sets the shared settings; each caller then replaces Options to add the check its own dialog
// needs.
void PrepareFileDialog(TOpenDialog &dialog, const char *title) {
  dialog.Title = title;
  dialog.Filter = kFilter;
  dialog.InitialDir = kProgramFolder;
  dialog.Options = TOpenOptions{ofHideReadOnly, ofNoChangeDir};
}

// Any attributes at all, including a folder's, count as existing.
bool FileExists(const std::string &path) { return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

}  // namespace indexmanager_transfer

// Returns false on cancel. If the file exists, answering No reopens the dialog, so only a new path
// or a confirmed overwrite returns true.
bool TIndexManagerDlg::ChooseExportPath(std::string &path) {
  namespace it = indexmanager_transfer;
  TSaveDialog dialog(nullptr);
  it::PrepareFileDialog(dialog, "指标导出");
  dialog.Options = TOpenOptions{ofHideReadOnly, ofNoChangeDir, ofPathMustExist};
  for (;;) {
    if (!dialog.Execute()) return false;
    // The existence check and the question use the path after WithZioExtension, not the raw dialog
    // name.
    path = WithZioExtension(static_cast<std::string>(dialog.FileName));
    if (!it::FileExists(path)) return true;
    char question[600];
    std::snprintf(question, sizeof question, "文件 %s 已存在，覆盖吗？  ", path.c_str());
    if (MessageBoxA(Handle, question, "确认", MB_ICONQUESTION | MB_YESNO | MB_TOPMOST) == IDYES) return true;
  }
}

void TIndexManagerDlg::O1Click(TObject *) {
  namespace it = indexmanager_transfer;
  IndexExportSelection selection;
  if (TabControl1->TabIndex == 0) {
    TTreeNode *node = TreeView1->Selected;
    if (node == nullptr) {
      MessageBoxA(Handle, "请先选中要导出的分组或指标。  ", "提示", MB_ICONINFORMATION | MB_TOPMOST);
      return;
    }
    // Level-0 nodes carry a group and level-1 nodes an indicator.
    if (node->Level == 0) {
      selection.groups.push_back(static_cast<const CZkIndexGroup *>(node->Data));
    } else {
      selection.indexes.push_back(static_cast<const CZkIndex *>(node->Data));
    }
  } else if (TXPListBox *list = TabList()) {
    for (int i = 0; i < list->Items->Count; ++i) {
      if (list->Selected[i]) selection.indexes.push_back(ListIndex(list, i));
    }
    if (selection.indexes.empty()) {
      MessageBoxA(Handle, "请先选中要导出的指标。  ", "提示", MB_ICONINFORMATION | MB_TOPMOST);
      return;
    }
  }
  // The lock texts travel in the file: the user decides once.
  if (it::HoldsProtected(selection) &&
      MessageBoxA(Handle, "加密指标的密码将随文件一同导出。是否继续？  ", "确认",
                  MB_ICONQUESTION | MB_YESNO | MB_TOPMOST) != IDYES)
    return;
  std::string path;
  if (!ChooseExportPath(path)) return;
  TInputTextDlg *input = nullptr;  // made at the first question, gone with the export
  // ExportIndexes calls this for protected indicators; the box is built on first use and reused.
  // The check box is seeded from applyToAll and written back to it, and the text is read before
  // ClearText empties the box.
  IndexPasswordPrompt prompt = [&](const char *name, std::string *typed, bool *applyToAll) {
    if (input == nullptr) input = new TInputTextDlg(this);
    char text[96];
    std::snprintf(text, sizeof text, "请输入指标 %s 的密码:", name);
    input->Prepare("输入密码", text, "所有加密指标均使用此密码", TInputTextDlg::kPassword, it::kLockTextLength);
    input->CheckBox1->Checked = *applyToAll;
    bool ok = false;
    {
      ModalDialogFlagScope flag;  // nested over the manager
      ok = input->ShowModal() == mrOk;
    }
    *typed = input->Text();
    *applyToAll = input->CheckBox1->Checked;
    input->ClearText();
    return ok;
  };
  ExportIndexes(store_, selection, path.c_str(), prompt, Handle);
  // When no password was asked for, input is still null and the delete does nothing.
  delete input;
}

void TIndexManagerDlg::I1Click(TObject *) {
  TOpenDialog dialog(nullptr);
  indexmanager_transfer::PrepareFileDialog(dialog, "指标导入");
  dialog.Options = TOpenOptions{ofHideReadOnly, ofNoChangeDir, ofFileMustExist};
  if (!dialog.Execute()) return;
  const IndexImportResult result = ImportIndexes(store_, static_cast<std::string>(dialog.FileName).c_str(), Handle);
  // A refused import changes nothing here. Any other result marks the store modified and rebuilds
  // the lists and the memo.
  if (result.refused) return;
  FModified = true;
  FillLists();
  UpdateMemo();
}
