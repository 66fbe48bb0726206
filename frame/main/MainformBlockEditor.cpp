// The block dialog's edit modes reach the user-block editor, the user-block
// menu and the panes through the host the main window installs here.
#include <cstring>
#include <memory>

#include "frame/main/Mainform.h"
#include "quotetable/Modifybk/Modifybk.h"
#include "views/Editblock/Edtblk.h"
#include "views/Editblock/EdtBlkHooks.h"

namespace {

// Shows the editor on block n modally and copies its result when confirmed.
bool EditUserBlock(TComponent *owner, int32_t n, EditedUserBlock &result) {
  auto editor = std::make_unique<TModiBk>(owner);
  editor->LoadBlock(n);
  editor->ShowModal();
  if (!editor->Accepted) return false;
  result.name = std::string(editor->BlockName, strnlen(editor->BlockName, sizeof editor->BlockName));
  result.blockKind = editor->BlockKind;
  result.members.assign(editor->FinalMembers, editor->FinalMembers + editor->FinalCount);
  for (size_t i = 0; i < result.members.size(); ++i) result.members[i].position = static_cast<uint16_t>(i);
  return true;
}

}  // namespace

class TMFrame::BlockEditorHost : public EdtBlkHost {
 public:
  explicit BlockEditorHost(TMFrame &frame) : frame_(frame) {}
  bool EditBlock(TComponent *owner, int32_t n, EditedUserBlock &result) override {
    return EditUserBlock(owner, n, result);
  }
  void BuildUserBlockMenu() override { frame_.BuildUserBlockMenu(); }
  void BlockChanged(int32_t blockId) override { frame_.NotifyViews(10, STKPTR{}, blockId, 0); }
  HWND MainWindow() override { return frame_.window_; }

 private:
  TMFrame &frame_;
};

void TMFrame::ConnectBlockEditor() {
  delete blockEditor_;
  blockEditor_ = new BlockEditorHost(*this);
  SetEdtBlkHost(blockEditor_);
  if (MenuItem144 != nullptr) {
    MenuItem144->OnClick = [this](TObject *sender) { MenuItem144Click(sender); };
    MenuItem144->Enabled = true;
  }
}

// 板块设置: the block dialog over the user blocks in edit mode; the user-block
// menu is rebuilt afterwards whatever the dialog did.
void TMFrame::MenuItem144Click(TObject *) {
  {
    TEdtBlk dialog(this, 5, 5, TEdtBlk::kEditMode);
    KeyRouterPaused = true;
    ModalDialogOpen = true;
    dialog.ShowModal();
    KeyRouterPaused = false;
    ModalDialogOpen = false;
  }
  BuildUserBlockMenu();
}

void TMFrame::DisconnectBlockEditor() {
  if (GetEdtBlkHost() == blockEditor_) SetEdtBlkHost(nullptr);
  delete blockEditor_;
  blockEditor_ = nullptr;
}
