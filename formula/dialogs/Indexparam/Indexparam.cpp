/*
 * Builds the parameter dialog for one indicator at one chart period. The constructor creates
 * sixteen label and edit pairs on a two-column grid. ShowParams then fills the used pairs from the
 * indicator, aligns the edits to the widest label, hides the rest, and places the check box, usage
 * memo and buttons below the last used row. With no parameters it instead shrinks the form to one
 * message and a centred 确定. 恢复默认值 refills the edits with defaults; 确定 checks each value against
 * its range and lets the user correct it or have it clamped before closing with OK.
 */
#include "formula/dialogs/Indexparam/Indexparam.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "formula/compiler/ZkIndex.h"
#include "formula/dialogs/ParamText.h"
#include "platform/user/MessageBox.h"
#include "platform/vcl/PlaceControl.h"
#include "views/records/KLinePeriod.h"

namespace indexparam {

constexpr int kClientWidth = 324;
constexpr int kClientHeight = 412;
constexpr int kFirstRowTop = 12;
constexpr int kRowStep = 28;
constexpr int kLeftLabel = 14;
constexpr int kLeftEdit = 74;
constexpr int kRightLabel = 182;
constexpr int kRightEdit = 242;
constexpr int kEditWidth = 70;
constexpr int kEditHeight = 21;
constexpr int kLabelDrop = 3;  // a label's top below its edit's
constexpr int kEditMaxLength = 63;
constexpr int kLabelGap = 3;   // from the widest label to the edits
constexpr int kCheckGap = 11;  // from the last row's edit bottom to the check box
constexpr int kMemoGap = 27;   // from the check box's top to the memo's
constexpr int kMemoHeight = 90;
constexpr int kButtonGap = 8;
constexpr int kButtonWidth = 75;
constexpr int kWideButtonWidth = 90;
constexpr int kButtonHeight = 25;
constexpr int kFormBottom = 40;  // from 确定's bottom to the form's

// Pairs fill rows two at a time, left then right. For example, pair 5 sits in row 2, whose top is
// 12 + 2*28 = 68.
int RowTop(int pair) { return kFirstRowTop + (pair / 2) * kRowStep; }

std::string NameText(const char *text, size_t size) { return std::string(text, strnlen(text, size)); }

}  // namespace indexparam

TIndexParamDlg::TIndexParamDlg(const CZkIndex *index, TComponent *AOwner, int period)
    : TForm(AOwner), index_(index), period_(period) {
  namespace ip = indexparam;
  BorderStyle = bsDialog;
  Position = poScreenCenter;
  Font->Name = "Tahoma";
  Font->Height = -12;
  ClientWidth = ip::kClientWidth;
  ClientHeight = ip::kClientHeight;
  // Pairs are built before ShowParams moves and hides them. The controls placed next start at top
  // 0 and get their real tops from PlaceBelowRows or ShowNoParams.
  BuildPairs();
  CheckBox1 = PlaceCaptioned<TXPCheckBox>(this, this, "CheckBox1", "应用到所有周期", ip::kLeftLabel, 0, 200, 17);
  Memo1 = PlaceNamed<TXPMemo>(this, this, "Memo1", ip::kLeftLabel, 0, ip::kClientWidth - 2 * ip::kLeftLabel,
                              ip::kMemoHeight);
  Memo1->ReadOnly = true;
  Memo1->ScrollBars = ssVertical;
  Button3 = PlaceCaptioned<TXPButton>(this, this, "Button3", "恢复默认值", ip::kLeftLabel, 0, ip::kWideButtonWidth,
                                      ip::kButtonHeight);
  Button3->OnClick = [this](TObject *s) { Button3Click(s); };
  const int right = ip::kClientWidth - ip::kLeftLabel;
  // With right = 310, 确定 sits at 154 and 取消 at 235, six pixels apart.
  Button1 = PlaceCaptioned<TXPButton>(this, this, "Button1", "确定", right - 2 * ip::kButtonWidth - 6, 0,
                                      ip::kButtonWidth, ip::kButtonHeight);
  Button1->Default = true;
  Button1->OnClick = [this](TObject *s) { Button1Click(s); };
  Button2 = PlaceCaptioned<TXPButton>(this, this, "Button2", "取消", right - ip::kButtonWidth, 0, ip::kButtonWidth,
                                      ip::kButtonHeight);
  Button2->Cancel = true;
  Button2->ModalResult = mrCancel;
  ShowParams();
  DoCreate();
}

TIndexParamDlg::~TIndexParamDlg() { DoDestroy(); }

void TIndexParamDlg::BuildPairs() {
  namespace ip = indexparam;
  for (int k = 0; k < kPairs; ++k) {
    const bool left = k % 2 == 0;
    const int top = ip::RowTop(k);
    const std::string labelName = "Label" + std::to_string(k + 1);
    const std::string caption = "P" + std::to_string(k + 1) + ":";
    Label[k] = PlaceLabel(this, this, labelName.c_str(), caption.c_str(), left ? ip::kLeftLabel : ip::kRightLabel,
                          top + ip::kLabelDrop);
    const std::string editName = "Edit" + std::to_string(k + 1);
    Edit[k] = PlaceNamed<TXPEdit>(this, this, editName.c_str(), left ? ip::kLeftEdit : ip::kRightEdit, top,
                                  ip::kEditWidth, ip::kEditHeight);
    Edit[k]->MaxLength = ip::kEditMaxLength;
  }
}

void TIndexParamDlg::ShowParams() {
  namespace ip = indexparam;
  // A period id outside 0 to kPeriodCount-1 falls back to 0 for the caption.
  const int period = period_ >= 0 && period_ < kPeriodCount ? period_ : 0;
  const std::string name = index_ != nullptr ? ip::NameText(index_->name, sizeof index_->name) : "";
  const std::string periodLabel = ip::NameText(KLinePeriod[period], kPeriodLabelSize);
  Caption = (name + " 指标参数（" + periodLabel + "）").c_str();
  // At most kPairs parameters are shown, even if the indicator has more.
  const int count = index_ != nullptr ? static_cast<int>(std::min<uint32_t>(index_->paramCount, kPairs)) : 0;
  int widest = 0;
  for (int k = 0; k < count; ++k) {
    const CZkIndexParam &param = index_->params[k];
    Label[k]->Caption = (ip::NameText(param.name, sizeof param.name) + ":").c_str();
    widest = std::max(widest, static_cast<int>(Label[k]->Width));
    Edit[k]->Text = ParamValueText(param.value).c_str();
  }
  // The used edits move left to sit kLabelGap past the widest used label, and widen by the same
  // amount so their right edges stay put. Example: edit at 74, label at 14, widest label 40 gives
  // shift 17, so the edit sits at 57 and is 87 wide. The right column shifts by the same 17
  // because its label-to-edit distance is also 60.
  const int shift = Edit[0]->Left - Label[0]->Left - widest - ip::kLabelGap;
  for (int k = 0; k < count; ++k) {
    Edit[k]->SetBounds(Edit[k]->Left - shift, Edit[k]->Top, Edit[k]->Width + shift, Edit[k]->Height);
  }
  // Unused pairs are hidden. With no parameters this includes pair 0, which ShowNoParams shows
  // again.
  for (int k = count; k < kPairs; ++k) {
    Label[k]->Visible = false;
    Edit[k]->Visible = false;
  }
  if (count > 0) {
    if (index_->usage != nullptr) Memo1->Text = index_->usage;
    PlaceBelowRows(count);
  } else {
    ShowNoParams();
  }
  // Height comes from the final position of 确定, so the form fits whichever layout was chosen.
  Height = Button1->Top + Button1->Height + ip::kFormBottom;
}

// The check box, the memo and the buttons below the last used row.
void TIndexParamDlg::PlaceBelowRows(int usedCount) {
  namespace ip = indexparam;
  // Index of the left pair of the last used row: 5 used gives (4/2)*2 = 4, and 6 used also gives
  // 4. usedCount must be at least 1, which ShowParams ensures.
  const int lastRowPair = ((usedCount - 1) / 2) * 2;
  CheckBox1->Top = Edit[lastRowPair]->Top + Edit[lastRowPair]->Height + ip::kCheckGap;
  Memo1->Top = CheckBox1->Top + ip::kMemoGap;
  const int buttonTop = Memo1->Top + Memo1->Height + ip::kButtonGap;
  for (TXPButton *button : {Button1, Button2, Button3}) button->Top = buttonTop;
}

void TIndexParamDlg::ShowNoParams() {
  namespace ip = indexparam;
  Label[0]->Visible = true;
  Label[0]->Caption = "此指标无需设置参数。";
  CheckBox1->Visible = false;
  Memo1->Visible = false;
  Button2->Visible = false;
  Button3->Visible = false;
  // Only 确定 remains, centred under the message and first in the tab order.
  Button1->Top = Label[0]->Top + Label[0]->Height + ip::kButtonGap;
  Button1->Left = (ClientWidth - Button1->Width) / 2;
  Button1->TabOrder = 0;
}

void TIndexParamDlg::Button3Click(TObject *) {
  const int count = index_ != nullptr ? static_cast<int>(std::min<uint32_t>(index_->paramCount, kPairs)) : 0;
  for (int k = 0; k < count; ++k) Edit[k]->Text = ParamValueText(index_->params[k].defaultValue).c_str();
}

void TIndexParamDlg::Button1Click(TObject *) {
  const int count = index_ != nullptr ? static_cast<int>(std::min<uint32_t>(index_->paramCount, kPairs)) : 0;
  for (int k = 0; k < count; ++k) {
    const std::string text = static_cast<std::string>(Edit[k]->Text);
    if (text.empty()) {
      MessageBoxA(Handle, "参数值不能留空。  ", "错误", MB_ICONERROR | MB_TOPMOST);
      Edit[k]->SetFocus();
      return;
    }
    const CZkIndexParam &param = index_->params[k];
    const double value = ReadParamValue(text);
    // The bounds are inclusive. Out of range, Yes returns to the edit and No clamps to the nearer
    // bound and moves on: with min 1, max 100 and 250 typed, the edit shows 100.
    if (value <= param.max && value >= param.min) continue;
    char question[160];
    std::snprintf(question, sizeof question,
                  "参数 %d 超出了允许的取值范围，是否进行修改？如果点击“否”程序将自动修正。", k + 1);
    if (MessageBoxA(Handle, question, "警告", MB_ICONWARNING | MB_YESNO | MB_TOPMOST) == IDYES) {
      Edit[k]->SetFocus();
      return;
    }
    Edit[k]->Text = ParamValueText(value < param.min ? param.min : param.max).c_str();
  }
  // Reached only when every used edit holds a value within its range.
  ModalResult = mrOk;
}
