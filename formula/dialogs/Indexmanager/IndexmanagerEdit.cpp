// The manager's changes of the store: new and deleted groups, new, changed
// and deleted indicators, and the 2125 notices of changes.
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

#include "core/base/Memory.h"
#include "core/base/WindowMessages.h"
#include "core/config/Configure.h"
#include "formula/compiler/ZkIndex.h"
#include "formula/dialogs/Indexmanager/Indexmanager.h"
#include "formula/dialogs/ModalDialogFlag.h"
#include "formula/dialogs/Inputtext/Inputtext.h"
#include "formula/store/LockText.h"
#include "formula/store/ZkIndexManager.h"
#include "platform/kernel/Gbk.h"
#include "platform/user/Message.h"
#include "platform/user/MessageBox.h"
#include "platform/user/Window.h"

namespace indexmanager_edit {

constexpr uint8_t kSettingIni = 4;
// Name of the fallback group. Deleted groups hand their indicators to it, and a new indicator goes
// into it when no group is selected.
constexpr const char *kOtherGroup = "其它";
constexpr size_t kNameSize = 16;
constexpr int kLockTextLength = 31;
constexpr int kGroupNameLength = 31;

// strnlen bounds the view to the array, so a name that fills the whole field with no terminating
// zero still reads correctly.
std::string_view NameOf(const CZkIndex &index) { return {index.name, strnlen(index.name, sizeof index.name)}; }

bool NameIs(const CZkIndex &index, const char *name) { return GbkEqualNoCase(NameOf(index), name); }

// True when the name equals any of the listed names. The fixed-name checks in Button4Click and
// DeleteIndex go through this function.
bool NameIsOneOf(const CZkIndex &index, std::initializer_list<const char *> names) {
  for (const char *name : names) {
    if (NameIs(index, name)) return true;
  }
  return false;
}

void ShowBox(HWND owner, const char *text, const char *title, UINT icon) {
  MessageBoxA(owner, text, title, icon | MB_TOPMOST);
}

bool AskYes(HWND owner, const char *text) {
  return MessageBoxA(owner, text, "确认", MB_ICONQUESTION | MB_YESNO | MB_TOPMOST) == IDYES;
}

// "<text with %s>" filled with the indicator's name.
std::string WithName(const char *format, std::string_view name) {
  // Output is cut to 255 bytes plus the terminator. The name is first copied into a std::string
  // because a string_view need not end in a zero.
  char text[256];
  std::snprintf(text, sizeof text, format, std::string(name).c_str());
  return text;
}

// A null chain gives null, which MoveIndexes takes to mean that the target group is empty.
CZkIndex *LastOf(CZkIndex *first) {
  while (first != nullptr && first->next != nullptr) first = first->next;
  return first;
}

int CountOf(const CZkIndex *first) {
  int n = 0;
  for (; first != nullptr; first = first->next) ++n;
  return n;
}

// An input box shown over the manager, with the nested-dialog flag raised
// meanwhile; the flag then goes back to what the manager's caller left.
int ShowNested(TInputTextDlg *input) {
  ModalDialogFlagScope flag;
  return input->ShowModal();
}

}  // namespace indexmanager_edit

// A convenience gate only: Setting.ini is the user's to edit, so nothing
// that must stay protected may depend on it.
bool IndexAdminMode() {
  // Only the value 1 turns the mode on; a missing key reads as 0.
  return ConfigureMgr::Instance()->GetInt(indexmanager_edit::kSettingIni, "Parameter", "IndexAdmin", 0) == 1;
}

// Decides whether an edit must be announced. A differing formula (compared case-insensitively),
// parameter count, raw parameter bytes or kind all count, and for kind 1 so does a flipped
// kIndexRelative. Fields not checked here, such as the name, do not count.
bool IndexChangeMatters(const CZkIndex &before, const CZkIndex &after) {
  if (!GbkEqualNoCase(before.FormulaText(), after.FormulaText())) return true;
  if (before.paramCount != after.paramCount) return true;
  // The counts are equal by this point; the clamp keeps memcmp inside the params arrays if a count
  // exceeds kMaxIndexParams.
  const uint32_t count = std::min<uint32_t>(before.paramCount, kMaxIndexParams);
  if (std::memcmp(before.params, after.params, count * sizeof(CZkIndexParam)) != 0) return true;
  const uint32_t kind = before.flags & kIndexKindMask;
  if (kind != (after.flags & kIndexKindMask)) return true;
  // Example: both are kind 1, one relative and one not, so the result is true. If both are kind 2,
  // the relative bit is ignored and the result is false.
  return kind == 1 && (before.flags & kIndexRelative) != (after.flags & kIndexRelative);
}

// ------------------------------------------------------------------ groups

TTreeNode *TIndexManagerDlg::GroupNode(const CZkIndexGroup *group) const {
  // Only top-level siblings are scanned, because groups sit at level 0 with the group pointer as
  // Data.
  for (TTreeNode *node = TreeView1->Items->GetFirstNode(); node != nullptr; node = node->getNextSibling()) {
    if (node->Data == group) return node;
  }
  return nullptr;
}

// The group is linked into store_, and a new top-level node carrying it as Data shows the name as
// SetName kept it.
CZkIndexGroup *TIndexManagerDlg::AppendGroup(const char *name, TTreeNode *&node) {
  auto *group = new CZkIndexGroup;
  group->SetName(name);
  store_.AddGroup(group);
  node = TreeView1->Items->AddObject(nullptr, group->name, group);
  return group;
}

// Finds or creates 其它 and its node. It returns null when the store has 其它 but the tree shows no
// node for it, and callers then abandon their change.
CZkIndexGroup *TIndexManagerDlg::OtherGroup(TTreeNode *&node) {
  namespace ie = indexmanager_edit;
  CZkIndexGroup *other = store_.FindGroup(ie::kOtherGroup);
  if (other == nullptr) return AppendGroup(ie::kOtherGroup, node);
  node = GroupNode(other);
  return node != nullptr ? other : nullptr;
}

void TIndexManagerDlg::C1Click(TObject *) {
  namespace ie = indexmanager_edit;
  TabControl1->TabIndex = 0;
  TabControl1Change(nullptr);
  TInputTextDlg *input = InputDialog();
  input->Prepare("新建指标分组", "请输入指标分组名称:", nullptr, TInputTextDlg::kPlainText, ie::kGroupNameLength);
  for (;;) {
    // Cancelling at any round abandons the new group. A duplicate name shows a warning and asks
    // again.
    if (ie::ShowNested(input) != mrOk) return;
    CZkIndexGroup probe;  // the name as a group keeps it: at most 31 bytes
    probe.SetName(input->Text().c_str());
    // The probe's stored form is compared, so two names that differ only past the kept length
    // count as the same.
    if (store_.FindGroup(probe.name) == nullptr) break;
    ie::ShowBox(Handle, "同名的指标分组已经存在。  ", "错误", MB_ICONWARNING);
  }
  TTreeNode *node = nullptr;
  AppendGroup(input->Text().c_str(), node);
  TreeView1->Selected = node;
  if (TreeView1->Showing()) TreeView1->SetFocus();
  FModified = true;
}

void TIndexManagerDlg::D1Click(TObject *) {
  namespace ie = indexmanager_edit;
  // Only the tree tab holds groups; on other tabs nothing counts as selected.
  TTreeNode *node = TabControl1->TabIndex == 0 ? static_cast<TTreeNode *>(TreeView1->Selected) : nullptr;
  if (node == nullptr) {
    ie::ShowBox(Handle, "请先选中要删除的指标组。  ", "提示", MB_ICONINFORMATION);
    return;
  }
  while (node->Parent != nullptr) node = node->Parent;
  auto *group = static_cast<CZkIndexGroup *>(node->Data);
  // Exact byte comparison, unlike the case-ignoring name checks used for indicators.
  const bool isOther = std::strcmp(group->name, ie::kOtherGroup) == 0;
  if (isOther && !IndexAdminMode()) {
    ie::ShowBox(Handle, "分组“其它”不可删除。  ", "错误", MB_ICONERROR);
    return;
  }
  char question[256];
  std::snprintf(question, sizeof question, "确定要删除指标组“%s”吗？\r\n\r\n删除后，其中的指标将被移至“其它”组中。",
                group->name);
  if (!ie::AskYes(Handle, question)) return;
  // An empty group is removed without looking for 其它.
  if (group->indexes != nullptr) {
    TTreeNode *otherNode = nullptr;
    // Deleting "其它" itself: its indicators go to a new "其它" at the end.
    CZkIndexGroup *other = isOther ? AppendGroup(ie::kOtherGroup, otherNode) : OtherGroup(otherNode);
    // When the tree has no 其它 node, the delete is abandoned and the group is left untouched.
    if (other == nullptr) return;
    MoveIndexes(group, other, otherNode);
  }
  // The group is unlinked before it is freed so the store's chain never reaches freed memory. Its
  // tree node, whose Data is the group, goes last.
  UnlinkGroup(group);
  delete group;
  FModified = true;
  node->Delete();
  if (TreeView1->Showing()) TreeView1->SetFocus();
}

// The whole chain of `from`, in order, to the end of `to`, each with a node
// (name alone) under toNode.
void TIndexManagerDlg::MoveIndexes(CZkIndexGroup *from, CZkIndexGroup *to, TTreeNode *toNode) {
  // from is emptied and its count zeroed, and its chain is attached to to, so each indicator stays
  // in exactly one group. Example: to holds A→B (count 2) and from holds C→D; to becomes A→B→C→D
  // with count 4, and nodes C and D are added under toNode.
  CZkIndex *moved = from->indexes;
  from->indexes = nullptr;
  from->count = 0;
  if (CZkIndex *last = indexmanager_edit::LastOf(to->indexes)) {
    last->next = moved;
  } else {
    to->indexes = moved;
  }
  to->count += indexmanager_edit::CountOf(moved);
  for (CZkIndex *index = moved; index != nullptr; index = index->next) {
    TreeView1->Items->AddChildObject(toNode, std::string(indexmanager_edit::NameOf(*index)).c_str(), index);
  }
}

void TIndexManagerDlg::UnlinkGroup(CZkIndexGroup *group) {
  // The walk goes through pointers to links, so removing the first group needs no special case. A
  // group that is not found leaves the store unchanged.
  for (CZkIndexGroup **link = &store_.groups; *link != nullptr; link = &(*link)->next) {
    if (*link != group) continue;
    *link = group->next;
    group->next = nullptr;
    return;
  }
}

// ------------------------------------------------------------------ indicators

void TIndexManagerDlg::AddIndexItems(CZkIndex *index, TTreeNode *groupNode) {
  const std::string name(indexmanager_edit::NameOf(*index));
  TreeView1->Items->AddChildObject(groupNode, name.c_str(), index);
  ListBox1->Items->AddObject(name.c_str(), reinterpret_cast<TObject *>(index));
  // Every indicator appears in the tree and ListBox1; ListBox2 only gets those without
  // kIndexSystem.
  if ((index->flags & kIndexSystem) == 0) ListBox2->Items->AddObject(name.c_str(), reinterpret_cast<TObject *>(index));
}

void TIndexManagerDlg::Button3Click(TObject *) {
  const IndexManagerHooks &hooks = GetIndexManagerHooks();
  if (!hooks.editIndex) return;
  CZkIndex edited;
  if (!hooks.editIndex(this, nullptr, edited)) return;
  auto *index = new CZkIndex;
  index->Assign(edited);
  TTreeNode *groupNode = TabControl1->TabIndex == 0 ? static_cast<TTreeNode *>(TreeView1->Selected) : nullptr;
  while (groupNode != nullptr && groupNode->Parent != nullptr) groupNode = groupNode->Parent;
  // OtherGroup also fills groupNode, so AddIndexItems gets a node either way.
  CZkIndexGroup *group =
      groupNode != nullptr ? static_cast<CZkIndexGroup *>(groupNode->Data) : OtherGroup(groupNode);
  if (group == nullptr) {
    // The heap copy is freed when no group could be found.
    delete index;
    return;
  }
  group->AddIndex(index);
  // In admin mode the new indicator becomes a system one and loses its lock flag.
  if (IndexAdminMode()) index->flags = (index->flags & ~kIndexProtected) | kIndexSystem;
  AddIndexItems(index, groupNode);
  FModified = true;
}

// Asks for the password until it matches (true) or the box is cancelled (false); a wrong entry
// just asks again.
bool TIndexManagerDlg::UnlockIndex(const CZkIndex &index) {
  TInputTextDlg *input = InputDialog();
  for (;;) {
    input->Prepare("输入密码", "请输入指标公式的密码:", nullptr, TInputTextDlg::kPassword,
                   indexmanager_edit::kLockTextLength);
    const bool ok = indexmanager_edit::ShowNested(input) == mrOk;
    std::string typed = input->Text();
    input->ClearText();
    // The lengths include the terminating zero. After a cancel no comparison is made, and the
    // typed text is still wiped.
    const bool matched = ok && LockTextMatches(typed.c_str(), typed.size() + 1, index.password, sizeof index.password);
    WipeLockText(typed);
    if (!ok) return false;
    if (matched) return true;
  }
}

void TIndexManagerDlg::Button4Click(TObject *) {
  namespace ie = indexmanager_edit;
  CZkIndex *stored = CurrentIndex();
  if (stored == nullptr) return;
  const std::string_view name = ie::NameOf(*stored);
  // These four are refused whatever the mode.
  if (ie::NameIsOneOf(*stored, {"K", "TWR", "BAR", "OX"})) {
    ie::ShowBox(Handle, ie::WithName("指标 %s 不可修改。  ", name).c_str(), "提示", MB_ICONWARNING);
    return;
  }
  const IndexManagerHooks &hooks = GetIndexManagerHooks();
  // A convenience gate on the login's answer, not a protection.
  if (ie::NameIsOneOf(*stored, {"JZBD", "JZGZ", "JZSP"}) && !(hooks.hasIndexRight && hooks.hasIndexRight())) {
    ie::ShowBox(Handle, "您没有使用此指标的权限。  ", "警告", MB_ICONWARNING);
    return;
  }
  if ((stored->flags & kIndexSystem) != 0 &&
      !ie::AskYes(Handle, "确定要修改系统指标吗？指标修改后不可恢复，并且修改的内容有可能在软件更新时被覆盖。  "))
    return;
  if ((stored->flags & kIndexProtected) != 0 && !UnlockIndex(*stored)) return;
  if (!hooks.editIndex) return;
  CZkIndex edited;
  // The editor works on a copy; the stored indicator changes only if the hook returns true.
  edited.Assign(*stored);
  if (!hooks.editIndex(this, stored, edited)) return;
  // Compared before the copy overwrites stored, since afterwards the two would be equal.
  const bool matters = IndexChangeMatters(*stored, edited);
  // next is saved and put back around Assign, so the group chain keeps its link whatever edited
  // holds there.
  CZkIndex *next = stored->next;
  stored->Assign(edited);
  stored->next = next;
  if (matters) Announce(*stored, false);
  FModified = true;
}

// When send is true, SendMessageA returns after the receiver has handled the notice. Otherwise the
// notice is posted, and if posting fails the copy is freed here because no one will receive it.
void TIndexManagerDlg::Announce(const CZkIndex &index, bool send) {
  const IndexManagerHooks &hooks = GetIndexManagerHooks();
  HWND target = hooks.notifyWindow ? hooks.notifyWindow() : nullptr;
  if (target == nullptr || !IsWindow(target)) return;
  // Each notice carries its own copy of the name; the receiver frees it.
  auto *owned = static_cast<char *>(MemAlloc(indexmanager_edit::kNameSize));
  if (owned == nullptr) return;
  std::memcpy(owned, index.name, indexmanager_edit::kNameSize);
  const auto wParam = reinterpret_cast<WPARAM>(owned);
  if (send) {
    SendMessageA(target, kMsgIndexFormulaChanged, wParam, 0);
  } else if (!PostMessageA(target, kMsgIndexFormulaChanged, wParam, 0)) {
    MemFree(owned);
  }
}

void TIndexManagerDlg::Button5Click(TObject *) {
  namespace ie = indexmanager_edit;
  if (TabControl1->TabIndex == 0) {
    TTreeNode *node = TreeView1->Selected;
    // Level 1 is an indicator under a group. A selected group falls through to the "select first"
    // message.
    if (node != nullptr && node->Level == 1) {
      auto *index = static_cast<CZkIndex *>(node->Data);
      if (ie::AskYes(Handle, ie::WithName("确实要删除指标 %s 吗？  ", ie::NameOf(*index)).c_str())) {
        DeleteIndex(index);
        TreeView1->Selected = nullptr;
      }
      return;
    }
  } else if (TXPListBox *list = TabList(); list != nullptr && list->SelCount > 0) {
    if (!ie::AskYes(Handle, "确实要删除选中的指标吗？  ")) return;
    // Example: items A, B and C, with A and B selected. A goes, B moves to 0 and goes, then C at 0
    // is unselected and i becomes 1. An item DeleteIndex refuses (K, VOL) is stepped over.
    for (int i = 0; i < list->Items->Count;) {
      // A deleted item has left the list: the same place is looked at again.
      if (list->Selected[i] && DeleteIndex(ListIndex(list, i))) continue;
      ++i;
    }
    list->ItemIndex = -1;
    UpdateMemo();
    return;
  }
  ie::ShowBox(Handle, "请先选中要删除的指标。  ", "提示", MB_ICONINFORMATION);
}

void TIndexManagerDlg::RemoveIndexItems(const CZkIndex *index) {
  // GetNext walks the whole tree depth-first; only a level-1 node can be an indicator, and the
  // first match is removed.
  for (TTreeNode *node = TreeView1->Items->GetFirstNode(); node != nullptr; node = node->GetNext()) {
    if (node->Level == 1 && node->Data == index) {
      node->Delete();
      break;
    }
  }
  // An indicator absent from a list, as system ones are from ListBox2, gives -1 and is skipped.
  for (TXPListBox *list : {ListBox1, ListBox2}) {
    const int at = list->Items->IndexOfObject(reinterpret_cast<const TObject *>(index));
    if (at >= 0) list->Items->Delete(at);
  }
}

// Returns false only for K and VOL. Otherwise it clears the controls, sends the notice, then
// unlinks and frees the indicator.
bool TIndexManagerDlg::DeleteIndex(CZkIndex *index) {
  namespace ie = indexmanager_edit;
  if (ie::NameIsOneOf(*index, {"K", "VOL"})) {
    ie::ShowBox(Handle, ie::WithName("指标 %s 不可删除。  ", ie::NameOf(*index)).c_str(), "提示", MB_ICONWARNING);
    return false;
  }
  RemoveIndexItems(index);
  FModified = true;
  Announce(*index, true);  // handled before the indicator goes
  for (CZkIndexGroup *group = store_.groups; group != nullptr; group = group->next) {
    for (CZkIndex **link = &group->indexes; *link != nullptr; link = &(*link)->next) {
      if (*link != index) continue;
      *link = index->next;
      index->next = nullptr;
      // The count is recomputed from the chain after unlinking.
      group->count = ie::CountOf(group->indexes);
      delete index;
      return true;
    }
  }
  // Not in any group (cannot happen while the lists follow the store).
  return true;
}
