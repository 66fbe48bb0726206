#include "views/Editblock/Edtblk.h"

#include <string.h>

#include <string>

#include "platform/vcl/PlaceControl.h"

namespace edtblk_form {

constexpr int kClientWidth = 485;
constexpr int kClientHeight = 323;
constexpr int kMargin = 8;
constexpr int kButtonWidth = 75;
constexpr int kButtonHeight = 25;
constexpr int kButtonStep = 83;
constexpr int kButtonTop = kClientHeight - kMargin - kButtonHeight;
constexpr int kListColumns = 4;
constexpr int kListItemHeight = 14;

// A button on the bottom row: slots count from the left edge, negative
// slots from the right edge (-1 the rightmost).
TButton *AddButton(TForm *form, int slot, const char *caption) {
  const int left = slot >= 0 ? kMargin + slot * kButtonStep
                             : kClientWidth - kMargin - kButtonWidth + (slot + 1) * kButtonStep;
  TButton *button = PlaceControl<TButton>(form, form, left, kButtonTop, kButtonWidth, kButtonHeight);
  button->Caption = caption;
  return button;
}

// The name as listed: at most the buffer's bytes, a leading "^" dropped.
std::string ShownName(const BlockRecord &block) {
  std::string name(block.name, strnlen(block.name, sizeof block.name));
  if (!name.empty() && name[0] == '^') name.erase(0, 1);
  return name;
}

}  // namespace edtblk_form

TEdtBlk::TEdtBlk(TComponent *AOwner, int32_t maxKind, int32_t minKind, int32_t mode) : TForm(AOwner) {
  BuildComponents();
  EditMode = mode;
  MinKind = mode == kChooseMode ? minKind : kUserBlock;
  MaxKind = mode == kChooseMode ? maxKind : kUserBlock;
  FillList();
  const bool editButtons = mode != kChooseMode;
  Button3->Visible = editButtons;
  Button4->Visible = editButtons;
  Button5->Visible = editButtons;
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

  ListBox1 = PlaceControl<TXPListBox>(this, this, ef::kMargin, ef::kMargin, ef::kClientWidth - 2 * ef::kMargin,
                                      ef::kButtonTop - 2 * ef::kMargin);
  ListBox1->Columns = ef::kListColumns;
  ListBox1->ItemHeight = ef::kListItemHeight;
  ListBox1->OnDblClick = [this](TObject *Sender) { ListBox1DblClick(Sender); };

  Button3 = ef::AddButton(this, 0, "新建");
  Button4 = ef::AddButton(this, 1, "修改");
  Button5 = ef::AddButton(this, 2, "删除");
  // The edit modes are not offered yet.
  for (TButton *edit : {Button3, Button4, Button5}) edit->Enabled = false;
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
  return block.blockKind >= MinKind && block.blockKind <= MaxKind && block.blockKind != kSystemFileBlock &&
         block.inUse != 0 && block.valid != 0;
}

void TEdtBlk::FillList() {
  ListedCount = 0;
  Chosen = 0;
  ChosenId = 0;
  ListBox1->Items()->Clear();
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
  Chosen = selected >= 0 && selected < ListedCount ? 1 : 0;
  ChosenId = Chosen != 0 ? ListedIds[selected] : 0;
  ModalResult = mrOk;
}

void TEdtBlk::ListBox1DblClick(TObject *Sender) {
  if (EditMode == kEditMode) return;
  Button1Click(Sender);
}
