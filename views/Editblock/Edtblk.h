// TEdtBlk: the modal block dialog. In choose mode it lists the blocks of a
// range of block kinds and gives back the one the user picks; the caller
// shows it modally and then reads Chosen and ChosenId. In the edit modes it
// also makes, changes and deletes user blocks, writing the user block file
// at once.
#pragma once

#include <cstdint>

#include "controls/XPListBox.h"
#include "market/blocks/BlockGroup.h"
#include "views/Editblock/EdtBlkHooks.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/StdCtrls.h"

class TEdtBlk : public TForm {
 public:
  // Modes: 0 choose, 1 edit, 2 choose with the edit buttons.
  static constexpr int32_t kChooseMode = 0;
  static constexpr int32_t kEditMode = 1;
  static constexpr int32_t kChooseEditMode = 2;

  // Lists the blocks whose kind lies in minKind..maxKind (5..5 in modes 1
  // and 2) and selects the first.
  TEdtBlk(TComponent *AOwner, int32_t maxKind, int32_t minKind, int32_t mode);
  ~TEdtBlk() override;

  TXPListBox *ListBox1;
  TButton *Button3;  // "新建"
  TButton *Button4;  // "修改"
  TButton *Button5;  // "删除"
  TButton *Button1;  // "确定"
  TButton *Button2;  // "取消", hidden

  // The block id of each list item, in list order.
  uint16_t ListedIds[kMaxBlocks] = {};
  int32_t ListedCount = 0;
  int32_t EditMode = kChooseMode;
  // A block was chosen with "确定", and its id (0 when none).
  uint8_t Chosen = 0;
  uint16_t ChosenId = 0;
  int32_t MinKind = 0;
  int32_t MaxKind = 0;

  // Chooses the selected block (none without a selection) and closes with
  // mrOk.
  void Button1Click(TObject *Sender);
  // Edit mode: Button4Click; otherwise Button1Click.
  void ListBox1DblClick(TObject *Sender);
  // A new user block through the editor, appended to the user group, saved
  // and listed last (selected).
  void Button3Click(TObject *Sender);
  // The selected user block through the editor, saved; the panes are told.
  void Button4Click(TObject *Sender);
  // Deletes the selected user block after asking; saves, tells the main
  // window.
  void Button5Click(TObject *Sender);

 private:
  void BuildComponents();
  // The blocks in use of the kind range, in slot order.
  void FillList();
  bool Listed(const BlockRecord &block) const;
  // The selected user block (kind 5 and above), or null.
  BlockRecord *SelectedUserBlock() const;
  // Runs the editor hook with ModalDialogOpen set.
  bool RunEditor(int32_t n, EditedUserBlock &result);
  void RemoveListed(int index);
};
