/*
 * Builds a two-list chooser over a NewsTypeChoice, with the chosen items on the left and the rest
 * on the right. Each move copies the clicked list's selection into the choice as its current item,
 * lets the choice move it, and rebuilds both lists from the choice. The lists therefore hold no
 * state of their own, and SelectedIds reads the choice after the dialog closes.
 */
#include "info/SelNewsTypes.h"

#include "platform/vcl/PlaceControl.h"

namespace {

constexpr int kListWidth = 150;
constexpr int kListHeight = 180;
constexpr int kButtonWidth = 75;
constexpr int kButtonHeight = 25;

}  // namespace

TSelNewsTypes::TSelNewsTypes(TComponent *AOwner, const NewsTypeValues &values) : TForm(AOwner) {
  // The list boxes must exist before Refill fills them, and the choice must be loaded before that
  // first fill, hence this order.
  BuildControls();
  choice_.Load(values);
  Refill();
  ListBox1->OnDblClick = [this](TObject *Sender) { ListBox1DblClick(Sender); };
  ListBox2->OnDblClick = [this](TObject *Sender) { ListBox2DblClick(Sender); };
  // The buttons reuse the double-click handlers: the add button acts on the right list's
  // selection, the remove button on the left's.
  Button1->OnClick = [this](TObject *Sender) { ListBox2DblClick(Sender); };
  Button2->OnClick = [this](TObject *Sender) { ListBox1DblClick(Sender); };
  DoCreate();
}

TSelNewsTypes::~TSelNewsTypes() { DoDestroy(); }

void TSelNewsTypes::BuildControls() {
  Caption = "选择新闻类型";
  BorderStyle = bsSingle;
  BorderIcons = TBorderIcons{biSystemMenu};
  Position = poScreenCenter;
  // The client area is 415 wide: two 150-wide lists, the 75-wide buttons and 40 of gaps; the right
  // list runs from 255 to 405.
  ClientWidth = 2 * kListWidth + kButtonWidth + 40;
  ClientHeight = kListHeight + 80;
  Font->Name = "宋体";
  Font->Height = -12;
  Label1 = PlaceControl<TLabel>(this, this, 10, 10, kListWidth, 14);
  Label1->Caption = "已选择的类型:";
  ListBox1 = PlaceControl<TXPListBox>(this, this, 10, 28, kListWidth, kListHeight);
  const int middle = 20 + kListWidth;
  Button1 = PlaceControl<TXPButton>(this, this, middle, 70, kButtonWidth, kButtonHeight);
  Button1->Caption = "添加 <-";
  Button2 = PlaceControl<TXPButton>(this, this, middle, 110, kButtonWidth, kButtonHeight);
  Button2->Caption = "删除 ->";
  const int right = middle + kButtonWidth + 10;
  Label2 = PlaceControl<TLabel>(this, this, right, 10, kListWidth, 14);
  Label2->Caption = "可供选择的类型:";
  ListBox2 = PlaceControl<TXPListBox>(this, this, right, 28, kListWidth, kListHeight);
  const int bottom = 28 + kListHeight + 14;
  // Button3 sits at 170, under the middle buttons; Button4 at 330 ends at 405, where the right
  // list ends.
  Button3 = PlaceControl<TXPButton>(this, this, right - kButtonWidth - 10, bottom, kButtonWidth, kButtonHeight);
  Button3->Caption = "确定";
  Button3->Default = true;
  Button3->ModalResult = mrOk;
  Button4 = PlaceControl<TXPButton>(this, this, right + kListWidth - kButtonWidth, bottom, kButtonWidth,
                                    kButtonHeight);
  Button4->Caption = "取消";
  Button4->Cancel = true;
  Button4->ModalResult = mrCancel;
}

void TSelNewsTypes::Fill(TXPListBox *list, const std::vector<NewsTypeChoice::Item> &items, int current) {
  list->Items->Clear();
  for (const NewsTypeChoice::Item &item : items) list->Items->Add(item.name);
  // An empty list gets no item index.
  if (!items.empty()) list->ItemIndex = current;
}

void TSelNewsTypes::Refill() {
  Fill(ListBox1, choice_.Selected(), choice_.SelectedCurrent());
  Fill(ListBox2, choice_.Available(), choice_.AvailableCurrent());
}

void TSelNewsTypes::ListBox1DblClick(TObject *) {
  // Without a selection (index -1) the choice keeps the current item it already had.
  if (ListBox1->ItemIndex >= 0) choice_.SetSelectedCurrent(ListBox1->ItemIndex);
  choice_.Remove();
  Refill();
}

void TSelNewsTypes::ListBox2DblClick(TObject *) {
  if (ListBox2->ItemIndex >= 0) choice_.SetAvailableCurrent(ListBox2->ItemIndex);
  choice_.Add();
  Refill();
}

std::vector<uint8_t> TSelNewsTypes::SelectedIds() const {
  std::vector<uint8_t> ids;
  for (const NewsTypeChoice::Item &item : choice_.Selected()) ids.push_back(item.id);
  return ids;
}
