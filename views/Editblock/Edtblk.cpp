/*
 * A modal dialog that lists block records from the global BlockTable whose kind falls in a range,
 * returns the one picked, and in the edit modes also creates, changes and deletes user blocks. The
 * constructor builds the controls, then FillList fills the list box together with ListedIds, where
 * entry i holds the id looked up for list item i; Button3Click and RemoveListed keep the two in
 * step. The block editor is reached only through the installed EdtBlkHost via RunEditor, so
 * without a host new and modify do nothing. Every change is written at once with SaveUserBlocks,
 * and the host's menu is rebuilt or notified afterwards.
 */
#include "views/Editblock/Edtblk.h"

#include <string.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "core/base/WindowMessages.h"
#include "platform/user/Message.h"
#include "platform/user/MessageBox.h"
#include "platform/vcl/PlaceControl.h"
#include "views/helpers/ViewFlags.h"

namespace edtblk_form {

constexpr int kClientWidth = 485;
constexpr int kClientHeight = 323;
constexpr int kMargin = 8;
constexpr int kButtonWidth = 75;
constexpr int kButtonHeight = 25;
constexpr int kButtonStep = 83;
// Top of the button row: 323 - 8 - 25 = 290.
constexpr int kButtonTop = kClientHeight - kMargin - kButtonHeight;
constexpr int kListColumns = 4;
constexpr int kListItemHeight = 14;

// A button on the bottom row: slots count from the left edge, negative
// slots from the right edge (-1 the rightmost).
TButton *AddButton(TForm *form, int slot, const char *caption) {
  // Worked slots: 0 gives 8, 1 gives 8 + 83 = 91, -1 gives 485 - 8 - 75 = 402, and -2 gives 402 -
  // 83 = 319.
  const int left = slot >= 0 ? kMargin + slot * kButtonStep
                             : kClientWidth - kMargin - kButtonWidth + (slot + 1) * kButtonStep;
  TButton *button = PlaceControl<TButton>(form, form, left, kButtonTop, kButtonWidth, kButtonHeight);
  button->Caption = caption;
  return button;
}

// The name as listed: at most the buffer's bytes, a leading "^" dropped.
std::string ShownName(const BlockRecord &block) {
  // strnlen bounds the copy by the array size, so a name that fills the buffer without a
  // terminator is still read safely.
  std::string name(block.name, strnlen(block.name, sizeof block.name));
  if (!name.empty() && name[0] == '^') name.erase(0, 1);
  return name;
}

constexpr const char *kTooManyBlocks = "自定义板块个数达到上限，无法添加。   ";
constexpr const char *kDeleteQuestion = "确实要删除选中的板块吗？  ";

// Copies the editor's name and members (holder fields cleared) into the
// block; a new block also takes the kind.
void StoreEdited(BlockRecord &block, const EditedUserBlock &edited, bool fresh) {
  SetBlockName(block.name, edited.name);
  if (fresh) block.blockKind = edited.blockKind;
  // Members beyond kMaxBlockMembers are dropped without notice.
  const size_t count = std::min<size_t>(edited.members.size(), kMaxBlockMembers);
  // The copy is skipped for an empty member list, so data() of an empty vector is never used.
  if (count > 0) std::memcpy(block.members, edited.members.data(), count * sizeof(BLKSTKPTR));
  for (size_t i = 0; i < count; ++i) {
    block.members[i].ChangeTick = 0;
    block.members[i].ChangeMask = 0;
  }
  block.count = static_cast<uint16_t>(count);
}

// Removes the first occurrence of the id from the group; later ids move up.
void RemoveFirst(BlockGroupRecord &group, uint16_t id) {
  for (uint16_t i = 0; i < group.count && i < kMaxBlocks; ++i) {
    if (group.blocks[i] != id) continue;
    // Shifts the later ids left by one, keeping their order; only the first match is removed.
    for (uint16_t j = i; j + 1 < group.count; ++j) group.blocks[j] = group.blocks[j + 1];
    --group.count;
    return;
  }
}

}  // namespace edtblk_form

TEdtBlk::TEdtBlk(TComponent *AOwner, int32_t maxKind, int32_t minKind, int32_t mode) : TForm(AOwner) {
  BuildComponents();
  EditMode = mode;
  // Outside choose mode both bounds are kUserBlock, so only user blocks are listed and the
  // caller's range is ignored.
  MinKind = mode == kChooseMode ? minKind : kUserBlock;
  MaxKind = mode == kChooseMode ? maxKind : kUserBlock;
  FillList();
  // The new, modify and delete buttons appear in both edit modes, including choose-with-edit.
  const bool editButtons = mode != kChooseMode;
  Button3->Visible = editButtons;
  Button4->Visible = editButtons;
  Button5->Visible = editButtons;
  // The other modes keep the caption set in BuildComponents.
  if (mode == kChooseMode) Caption = "选择板块";
}

TEdtBlk::~TEdtBlk() = default;

void TEdtBlk::BuildComponents() {
  namespace ef = edtblk_form;
  Caption = "编辑板块";
  BorderStyle = bsDialog;
  BorderIcons = TBorderIcons{biSystemMenu};
  Position = poScreenCenter;
  ClientWidth = ef::kClientWidth;
  ClientHeight = ef::kClientHeight;
  Font()->Name = "Tahoma";
  Font()->Height = -12;

  // The list fills the area above the buttons: 485 - 16 = 469 wide and 290 - 16 = 274 high.
  ListBox1 = PlaceControl<TXPListBox>(this, this, ef::kMargin, ef::kMargin, ef::kClientWidth - 2 * ef::kMargin,
                                      ef::kButtonTop - 2 * ef::kMargin);
  ListBox1->Columns = ef::kListColumns;
  ListBox1->ItemHeight = ef::kListItemHeight;
  ListBox1->OnDblClick = [this](TObject *Sender) { ListBox1DblClick(Sender); };

  Button3 = ef::AddButton(this, 0, "新建");
  Button4 = ef::AddButton(this, 1, "修改");
  Button5 = ef::AddButton(this, 2, "删除");
  Button3->OnClick = [this](TObject *Sender) { Button3Click(Sender); };
  Button4->OnClick = [this](TObject *Sender) { Button4Click(Sender); };
  Button5->OnClick = [this](TObject *Sender) { Button5Click(Sender); };
  Button1 = ef::AddButton(this, -1, "确定");
  Button1->Default = true;
  Button1->ModalResult = mrOk;
  Button1->OnClick = [this](TObject *Sender) { Button1Click(Sender); };
  Button2 = ef::AddButton(this, -2, "取消");
  Button2->Cancel = true;
  Button2->ModalResult = mrCancel;
  Button2->Visible = false;
}

bool TEdtBlk::Listed(const BlockRecord &block) const {
  // A system-file block stays hidden even when its kind lies in the range, as do records that are
  // not in use or not valid.
  return block.blockKind >= MinKind && block.blockKind <= MaxKind && block.blockKind != kSystemFileBlock &&
         block.inUse != 0 && block.valid != 0;
}

void TEdtBlk::FillList() {
  ListedCount = 0;
  Chosen = 0;
  ChosenId = 0;
  ListBox1->Items()->Clear();
  // The scan is clamped to kMaxBlocks, so ListedIds cannot be written past its end.
  const int32_t used = BlockTableCount < kMaxBlocks ? BlockTableCount : kMaxBlocks;
  for (int32_t slot = 0; slot < used; ++slot) {
    const BlockRecord &block = BlockTable[slot];
    if (!Listed(block)) continue;
    ListBox1->Items()->Add(edtblk_form::ShownName(block));
    ListedIds[ListedCount++] = static_cast<uint16_t>(slot);
  }
  if (ListedCount > 0) ListBox1->ItemIndex = 0;
}

void TEdtBlk::Button1Click(TObject *) {
  const int selected = ListBox1->ItemIndex;
  // With no valid selection the dialog still closes with mrOk, but Chosen and ChosenId are both 0.
  Chosen = selected >= 0 && selected < ListedCount ? 1 : 0;
  ChosenId = Chosen != 0 ? ListedIds[selected] : 0;
  ModalResult = mrOk;
}

void TEdtBlk::ListBox1DblClick(TObject *Sender) {
  // In choose-with-edit mode a double-click chooses the block rather than editing it.
  if (EditMode == kEditMode) {
    Button4Click(Sender);
  } else {
    Button1Click(Sender);
  }
}

namespace {
// Shared by every dialog; it stays null until SetEdtBlkHost installs a host.
EdtBlkHost *InstalledHost = nullptr;
}  // namespace

EdtBlkHost *GetEdtBlkHost() { return InstalledHost; }

void SetEdtBlkHost(EdtBlkHost *host) { InstalledHost = host; }

bool TEdtBlk::RunEditor(int32_t n, EditedUserBlock &result) {
  // The editor is the main window's; a dialog shown without one edits nothing.
  EdtBlkHost *host = GetEdtBlkHost();
  if (host == nullptr) return false;
  // The previous flag is restored rather than cleared, so an editor opened from inside another
  // modal dialog leaves that dialog's state intact.
  const bool wasOpen = ModalDialogOpen;
  ModalDialogOpen = true;
  const bool confirmed = host->EditBlock(this, n, result);
  ModalDialogOpen = wasOpen;
  return confirmed;
}

void TEdtBlk::Button3Click(TObject *) {
  // The limit is checked before the editor opens, so the user does not edit a block that could not
  // be stored.
  if (BlockTableCount >= kMaxBlocks) {
    MessageBoxA(Handle, edtblk_form::kTooManyBlocks, "错误", MB_OK | MB_ICONERROR | MB_TOPMOST);
    return;
  }
  BlockGroupRecord *group = FindUserBlockGroup();
  if (group == nullptr) return;
  EditedUserBlock edited;
  if (!RunEditor(-1, edited)) return;
  // The record is taken only after the editor confirms, so cancelling allocates nothing.
  BlockRecord *block = NewBlock();
  if (block == nullptr) return;
  edtblk_form::StoreEdited(*block, edited, true);
  block->groupId = static_cast<uint16_t>(group->groupId);
  // The position is the group's count before the append, which places the block last.
  block->position = group->count;
  if (!AppendBlockToGroup(group, block->blockId)) {
    // When the append fails, clearing inUse hands the record back; nothing is saved or listed.
    block->inUse = 0;
    return;
  }
  SaveUserBlocks();
  ListBox1->Items()->Add(edtblk_form::ShownName(*block));
  ListedIds[ListedCount++] = block->blockId;
  ListBox1->ItemIndex = ListedCount - 1;
  if (EdtBlkHost *host = GetEdtBlkHost()) host->BuildUserBlockMenu();
}

BlockRecord *TEdtBlk::SelectedUserBlock() const {
  const int selected = ListBox1->ItemIndex;
  if (selected < 0 || selected >= ListedCount) return nullptr;
  BlockRecord *block = FindBlockById(ListedIds[selected]);
  // Kinds below kUserBlock are rejected, so modify and delete act only on user blocks.
  return block != nullptr && block->blockKind >= kUserBlock ? block : nullptr;
}

void TEdtBlk::Button4Click(TObject *) {
  BlockRecord *block = SelectedUserBlock();
  if (block == nullptr) return;
  // The row is captured before the editor runs, so the same list item is renamed afterwards.
  const int selected = ListBox1->ItemIndex;
  EditedUserBlock edited;
  if (!RunEditor(block->blockId, edited)) return;
  edtblk_form::StoreEdited(*block, edited, false);
  SaveUserBlocks();
  ListBox1->Items()->Strings[selected] = edtblk_form::ShownName(*block);
  if (EdtBlkHost *host = GetEdtBlkHost()) host->BlockChanged(block->blockId);
}

void TEdtBlk::RemoveListed(int index) {
  ListBox1->Items()->Delete(index);
  for (int i = index; i + 1 < ListedCount; ++i) ListedIds[i] = ListedIds[i + 1];
  --ListedCount;
  // After a removal the selection goes back to the first item, or to -1 when the list is empty.
  ListBox1->ItemIndex = ListedCount > 0 ? 0 : -1;
}

void TEdtBlk::Button5Click(TObject *) {
  BlockRecord *block = SelectedUserBlock();
  if (block == nullptr) return;
  if (MessageBoxA(Handle, edtblk_form::kDeleteQuestion, "确认", MB_YESNO | MB_ICONWARNING | MB_TOPMOST) != IDYES)
    return;
  // The id is kept before the record is released so that the group and the host can still be given
  // it.
  const uint16_t id = block->blockId;
  RemoveListed(ListBox1->ItemIndex);
  // Clearing inUse releases the record; Listed then skips it on the next fill.
  block->inUse = 0;
  if (BlockGroupRecord *group = FindUserBlockGroup()) edtblk_form::RemoveFirst(*group, id);
  SaveUserBlocks();
  // Without the main window (the host) there is no menu and no one to tell.
  if (EdtBlkHost *host = GetEdtBlkHost()) {
    host->BuildUserBlockMenu();
    // Sent synchronously with the deleted id in wParam, after the file has been saved.
    SendMessageA(host->MainWindow(), kMsgBlockDeleted, id, 0);
  }
}
