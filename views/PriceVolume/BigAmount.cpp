/*
 * Builds a fixed-size modal dialog with an edit tied to an up-down control, a check box and an OK
 * button, and sets the check box from the stored setting. RunBigAmountDialog raises two global
 * flags for as long as the dialog lives. It fills the dialog from the caller's threshold and shows
 * it modally. On OK it returns the clamped threshold and stores it together with the check box
 * state.
 */
#include "views/PriceVolume/BigAmount.h"

#include <algorithm>
#include <memory>

#include "core/config/Configure.h"
#include "platform/vcl/PlaceControl.h"
#include "platform/vcl/SysUtils.h"
#include "views/PriceVolume/DialogNumber.h"
#include "views/helpers/ViewFlags.h"

namespace big_amount_form {

constexpr uint8_t kDefUiFile = 6;  // defui.ini
constexpr int kClientWidth = 268;
constexpr int kClientHeight = 132;
constexpr int kMaxThreshold = 32767;

// Both flags raised while the dialog is up, lowered however it ends.
class ModalFlags {
 public:
  ModalFlags() { KeyRouterPaused = ModalDialogOpen = true; }
  ~ModalFlags() { KeyRouterPaused = ModalDialogOpen = false; }
  ModalFlags(const ModalFlags &) = delete;
  ModalFlags &operator=(const ModalFlags &) = delete;
};

}  // namespace big_amount_form

TBigAmount::TBigAmount(TComponent *AOwner) : TForm(AOwner) {
  namespace f = big_amount_form;
  Caption = "大单提取";
  BorderStyle = bsDialog;
  BorderIcons = TBorderIcons{biSystemMenu};
  Position = poScreenCenter;
  ClientWidth = f::kClientWidth;
  ClientHeight = f::kClientHeight;
  Font()->Name = "宋体";
  Font()->Height = -12;

  Label1 = PlaceControl<TLabel>(this, this, 12, 12, 0, 0);
  Label1->Caption = "现手大于等于以下标准时才在明细中显示:";
  Label2 = PlaceControl<TLabel>(this, this, 12, 42, 0, 0);
  Label2->Caption = "大单标准:";
  Edit1 = PlaceControl<TEdit>(this, this, 76, 38, 80, 21);
  UpDown1 = PlaceControl<TUpDown>(this, this, 156, 38, 15, 21);
  UpDown1->Min = 0;
  UpDown1->Max = f::kMaxThreshold;
  UpDown1->Thousands = false;
  UpDown1->Associate = Edit1;
  XPCheckBox1 = PlaceControl<TXPCheckBox>(this, this, 12, 70, 180, 17);
  XPCheckBox1->Caption = "大单提取功能始终有效";
  // Centred horizontally: (268 - 75) / 2 = 96.
  Button1 = PlaceControl<TButton>(this, this, (f::kClientWidth - 75) / 2, 98, 75, 25);
  Button1->Caption = "确定";
  Button1->Default = true;
  // Clicking closes the modal dialog with mrOk, which RunBigAmountDialog takes as confirmation;
  // Default lets Enter do the same.
  Button1->ModalResult = mrOk;

  // An absent setting reads 0, which leaves the box unchecked.
  XPCheckBox1->Checked = ConfigureMgr::Instance()->GetInt(f::kDefUiFile, "UI", "BVEnabled", 0) != 0;
  DoCreate();
}

TBigAmount::~TBigAmount() { DoDestroy(); }

int32_t TBigAmount::Threshold() const {
  const int64_t number = DialogNumber(Edit1->Text);
  // A number outside the up-down range is pulled into it: 50000 gives 32767, and -5 gives 0.
  return static_cast<int32_t>(std::clamp<int64_t>(number, UpDown1->Min(), UpDown1->Max()));
}

bool RunBigAmountDialog(TComponent *owner, int32_t &threshold) {
  namespace f = big_amount_form;
  bool confirmed = false;
  {
    // Declared before the dialog, so the dialog is destroyed first and the flags are lowered last,
    // also when ShowModal throws.
    f::ModalFlags flags;
    auto dialog = std::make_unique<TBigAmount>(owner);
    dialog->Edit1->Text = IntToStr(threshold);
    // The up-down position takes only the low 16 bits of the threshold, while the edit shows the
    // full number.
    dialog->UpDown1->Position = threshold & 0xFFFF;
    confirmed = dialog->ShowModal() == mrOk;
    if (confirmed) {
      threshold = dialog->Threshold();
      ConfigureMgr *config = ConfigureMgr::Instance();
      // Only an OK answer writes the settings; a cancelled dialog leaves the threshold and both
      // stored values unchanged.
      config->SetInt(f::kDefUiFile, "UI", "BigVol", threshold);
      config->SetInt(f::kDefUiFile, "UI", "BVEnabled", dialog->XPCheckBox1->Checked ? 1 : 0);
    }
  }
  return confirmed;
}
