// The screening form's controls and the handlers that only change controls.
#include "options/board/Optionfilterform.h"

#include <cstring>
#include <string>
#include <utility>

#include "market/blocks/BlockGroup.h"
#include "options/calc/OptionsCalculator.h"
#include "platform/vcl/PlaceControl.h"

// The form clears this pointer in its destructor when it points to itself.
TOptionFilterForm *OptionFilterForm = nullptr;

namespace ofform {

// The kind numbers passed to GetStringsOfKind for each of the two kind boxes.
constexpr int kIndexOptionKind = 112;
constexpr int kFuturesOptionKind = 110;
constexpr int kGroupWidth = 404;
// The column of every condition edit; its spin sits 60 to the right and its unit label 82 to the
// right.
constexpr int kEditLeft = 190;

}  // namespace ofform

TOptionFilterForm::TOptionFilterForm(TComponent *AOwner) : TForm(AOwner) {
  Caption = "期权筛选";
  BorderStyle = bsDialog;
  BorderIcons = TBorderIcons{biSystemMenu};
  FormStyle = fsStayOnTop;
  Position = poScreenCenter;
  ClientWidth = 420;
  ClientHeight = 430;
  Font()->Name = "宋体";
  Font()->Height = -12;
  // The groups come first: ConnectHandlers and FillUnderlyings read the boxes they create.
  CreateInterestGroup();
  CreateActivityGroup();
  CreateValueGroup();
  CreateBlockRow();
  Timer1 = new TTimer(this);
  Timer1->Enabled = false;
  // Created disabled, with a 10 ms interval.
  Timer1->Interval = 10;
  ConnectHandlers();
  FillUnderlyings();
  DoCreate();
}

TOptionFilterForm::~TOptionFilterForm() {
  DoDestroy();
  if (OptionFilterForm == this) OptionFilterForm = nullptr;
}

void TOptionFilterForm::CreateInterestGroup() {
  GroupBox1 = PlaceCaptioned<TGroupBox>(this, this, "GroupBox1", "关注的品种", 8, 8, ofform::kGroupWidth, 176);
  XPCheckBox1 = PlaceCaptioned<TXPCheckBox>(this, GroupBox1, "XPCheckBox1", "指数", 16, 20, 56, 18);
  XPCheckBox2 = PlaceCaptioned<TXPCheckBox>(this, GroupBox1, "XPCheckBox2", "期货", 80, 20, 56, 18);
  // Both kinds start ticked, so the first fill lists the keys of both.
  XPCheckBox1->Checked = true;
  XPCheckBox2->Checked = true;
  XPRadioButton1 = PlaceCaptioned<TXPRadioButton>(this, GroupBox1, "XPRadioButton1", "所有月份", 160, 20, 80, 18);
  XPRadioButton2 = PlaceCaptioned<TXPRadioButton>(this, GroupBox1, "XPRadioButton2", "近一月", 244, 20, 72, 18);
  XPRadioButton3 = PlaceCaptioned<TXPRadioButton>(this, GroupBox1, "XPRadioButton3", "近三月", 320, 20, 72, 18);
  XPRadioButton1->Checked = true;
  XPCheckBox3 = PlaceCaptioned<TXPCheckBox>(this, GroupBox1, "XPCheckBox3", "看涨", 16, 46, 56, 18);
  XPCheckBox4 = PlaceCaptioned<TXPCheckBox>(this, GroupBox1, "XPCheckBox4", "看跌", 80, 46, 56, 18);
  XPCheckBox3->Checked = true;
  XPCheckBox4->Checked = true;
  Label1 = PlaceLabel(this, GroupBox1, "Label1", "标的", 16, 74);
  XPCheckListBox1 = PlaceNamed<TXPCheckListBox>(this, GroupBox1, "XPCheckListBox1", 16, 92, 372, 74);
  // Keys are laid out in four columns.
  XPCheckListBox1->Columns = 4;
}

TXPEdit *TOptionFilterForm::ConditionEdit(TWinControl *parent, const char *name, int y) {
  TXPEdit *edit = PlaceNamed<TXPEdit>(this, parent, name, ofform::kEditLeft, y, 60, 20);
  // Each condition starts at 0 and disabled until its check box or radio button turns it on.
  edit->Text = "0";
  edit->Enabled = false;
  return edit;
}

TXPUpDown *TOptionFilterForm::ConditionSpin(TWinControl *parent, const char *name, int y, int min, int max,
                                            TXPEdit *edit) {
  TXPUpDown *spin = PlaceNamed<TXPUpDown>(this, parent, name, ofform::kEditLeft + 60, y, 16, 20);
  spin->Min = min;
  spin->Max = max;
  spin->Position = 0;
  // The spin is linked to its edit and starts at 0, in the range given by each caller.
  spin->Associate = edit;
  spin->Enabled = false;
  return spin;
}

void TOptionFilterForm::CreateActivityGroup() {
  GroupBox2 = PlaceCaptioned<TGroupBox>(this, this, "GroupBox2", "活跃度", 8, 190, ofform::kGroupWidth, 96);
  XPCheckBox5 =
      PlaceCaptioned<TXPCheckBox>(this, GroupBox2, "XPCheckBox5", "成交量大于标的成交量的", 16, 20, 170, 18);
  XPEdit1 = ConditionEdit(GroupBox2, "XPEdit1", 19);
  XPUpDown1 = ConditionSpin(GroupBox2, "XPUpDown1", 19, 0, 30000, XPEdit1);
  Label4 = PlaceLabel(this, GroupBox2, "Label4", "%", ofform::kEditLeft + 82, 22);
  XPCheckBox6 =
      PlaceCaptioned<TXPCheckBox>(this, GroupBox2, "XPCheckBox6", "持仓量大于标的持仓量的", 16, 44, 170, 18);
  XPEdit2 = ConditionEdit(GroupBox2, "XPEdit2", 43);
  XPUpDown2 = ConditionSpin(GroupBox2, "XPUpDown2", 43, 0, 30000, XPEdit2);
  Label5 = PlaceLabel(this, GroupBox2, "Label5", "%", ofform::kEditLeft + 82, 46);
  XPCheckBox7 = PlaceCaptioned<TXPCheckBox>(this, GroupBox2, "XPCheckBox7", "只选择平值期权上下", 16, 68, 170, 18);
  XPEdit3 = ConditionEdit(GroupBox2, "XPEdit3", 67);
  XPUpDown3 = ConditionSpin(GroupBox2, "XPUpDown3", 67, 0, 1000, XPEdit3);
  Label6 = PlaceLabel(this, GroupBox2, "Label6", "档", ofform::kEditLeft + 82, 70);
}

void TOptionFilterForm::CreateValueGroup() {
  GroupBox3 = PlaceCaptioned<TGroupBox>(this, this, "GroupBox3", "价值", 8, 292, ofform::kGroupWidth, 74);
  XPRadioButton4 = PlaceCaptioned<TXPRadioButton>(this, GroupBox3, "XPRadioButton4", "所有", 16, 20, 60, 18);
  XPRadioButton5 =
      PlaceCaptioned<TXPRadioButton>(this, GroupBox3, "XPRadioButton5", "只选择实值期权", 96, 20, 130, 18);
  XPRadioButton4->Checked = true;
  XPRadioButton6 = PlaceCaptioned<TXPRadioButton>(this, GroupBox3, "XPRadioButton6", "溢价率小于", 16, 46, 170, 18);
  XPEdit4 = ConditionEdit(GroupBox3, "XPEdit4", 45);
  // This spin alone allows negative values, from -100 to 100.
  XPUpDown4 = ConditionSpin(GroupBox3, "XPUpDown4", 45, -100, 100, XPEdit4);
  Label7 = PlaceLabel(this, GroupBox3, "Label7", "% 的期权", ofform::kEditLeft + 82, 48);
}

void TOptionFilterForm::CreateBlockRow() {
  Label2 = PlaceLabel(this, this, "Label2", "筛选结果存储到", 12, 380);
  XPComboBox1 = PlaceNamed<TXPComboBox>(this, this, "XPComboBox1", 104, 376, 150, 20);
  Label3 = PlaceLabel(this, this, "Label3", "板块", 260, 380);
  XPButton1 = PlaceCaptioned<TXPButton>(this, this, "XPButton1", "执行筛选", 250, 400, 75, 25);
  XPButton2 = PlaceCaptioned<TXPButton>(this, this, "XPButton2", "放弃", 337, 400, 75, 25);
  XPButton2->Cancel = true;
}

void TOptionFilterForm::ConnectHandlers() {
  OnShow = [this](TObject *sender) { FormShow(sender); };
  XPCheckBox1->OnClick = [this](TObject *sender) { XPCheckBox1Click(sender); };
  // Both kind boxes share one handler, which refills the keys.
  XPCheckBox2->OnClick = [this](TObject *sender) { XPCheckBox1Click(sender); };
  XPCheckBox5->OnClick = [this](TObject *sender) { XPCheckBox5Click(sender); };
  XPCheckBox6->OnClick = [this](TObject *sender) { XPCheckBox6Click(sender); };
  XPCheckBox7->OnClick = [this](TObject *sender) { XPCheckBox7Click(sender); };
  for (TXPRadioButton *radio : {XPRadioButton4, XPRadioButton5, XPRadioButton6}) {
    // All three value buttons share the handler, because a click on any of them changes whether
    // XPRadioButton6 is checked.
    radio->OnClick = [this](TObject *sender) { XPRadioButton6Click(sender); };
  }
  XPButton1->OnClick = [this](TObject *sender) { XPButton1Click(sender); };
  XPButton2->OnClick = [this](TObject *sender) { XPButton2Click(sender); };
  Timer1->OnTimer = [this](TObject *sender) { Timer1Timer(sender); };
}

// ---- Handlers that change controls ------------------------------------------------

// The keys of the index options, then those of the futures options, as the
// boxes say, every one ticked.
void TOptionFilterForm::FillUnderlyings() {
  underlyingKeys_.clear();
  const OptionsCalculator *calc = GetOptionsCalculator();
  // Without a calculator the key list, and so the check list, stays empty.
  if (calc != nullptr) {
    const std::pair<TXPCheckBox *, int> kinds[] = {{XPCheckBox1, ofform::kIndexOptionKind},
                                                   {XPCheckBox2, ofform::kFuturesOptionKind}};
    for (const auto &[box, kind] : kinds) {
      if (!box->Checked) continue;
      for (std::string &key : calc->GetStringsOfKind(kind)) underlyingKeys_.push_back(std::move(key));
    }
  }
  XPCheckListBox1->Items->Clear();
  // Item i of the check list is underlyingKeys_[i]; every refill ticks each item again, so earlier
  // unticks are lost.
  for (size_t i = 0; i < underlyingKeys_.size(); ++i) {
    XPCheckListBox1->Items->Add(underlyingKeys_[i].c_str());
    XPCheckListBox1->Checked[static_cast<int>(i)] = true;
  }
}

// The user blocks in use, in slot order, each with its id as the object.
void TOptionFilterForm::FormShow(TObject *) {
  XPComboBox1->Items->Clear();
  // Bounded by both the table count and kMaxBlocks.
  for (int32_t i = 0; i < BlockTableCount && i < kMaxBlocks; ++i) {
    const BlockRecord &block = BlockTable[i];
    if (block.blockKind != kUserBlock || block.inUse == 0) continue;
    // strnlen also reads a name that fills its field with no terminator.
    const std::string name(block.name, strnlen(block.name, sizeof block.name));
    // The block id travels as the item's object pointer, through intptr_t, to be read back as an
    // integer.
    XPComboBox1->Items->AddObject(name.c_str(), reinterpret_cast<TObject *>(static_cast<intptr_t>(block.blockId)));
  }
  // The first block is preselected; with no user blocks there is no selection.
  if (XPComboBox1->Items->Count > 0) XPComboBox1->ItemIndex = 0;
}

void TOptionFilterForm::XPCheckBox1Click(TObject *) { FillUnderlyings(); }

void TOptionFilterForm::XPCheckBox5Click(TObject *) {
  // The edit and spin follow the check box; unticking keeps their value but disables it.
  XPEdit1->Enabled = XPCheckBox5->Checked;
  XPUpDown1->Enabled = XPCheckBox5->Checked;
}

void TOptionFilterForm::XPCheckBox6Click(TObject *) {
  XPEdit2->Enabled = XPCheckBox6->Checked;
  XPUpDown2->Enabled = XPCheckBox6->Checked;
}

void TOptionFilterForm::XPCheckBox7Click(TObject *) {
  XPEdit3->Enabled = XPCheckBox7->Checked;
  XPUpDown3->Enabled = XPCheckBox7->Checked;
}

void TOptionFilterForm::XPRadioButton6Click(TObject *) {
  // Only the third value option enables its edit; choosing either of the others disables it again.
  XPEdit4->Enabled = XPRadioButton6->Checked;
  XPUpDown4->Enabled = XPRadioButton6->Checked;
}

// Close hides the form without running the screening.
void TOptionFilterForm::XPButton2Click(TObject *) { Close(); }
