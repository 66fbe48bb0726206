// TBigAmount: the modal dialog of the tick list's big-order threshold, and
// the run that shows it and stores its answer.
#pragma once

#include <cstdint>

#include "controls/XPCheckBox.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/vcl/UpDowns.h"

class TBigAmount : public TForm {
 public:
  // Checks XPCheckBox1 when the stored setting keeps the threshold on.
  explicit TBigAmount(TComponent *AOwner);
  ~TBigAmount() override;

  TLabel *Label1;             // "现手大于等于以下标准时才在明细中显示:"
  TLabel *Label2;             // "大单标准:"
  TEdit *Edit1;
  TUpDown *UpDown1;           // 0 to 32767
  TXPCheckBox *XPCheckBox1;   // "大单提取功能始终有效"
  TButton *Button1;           // "确定"

  // The number in Edit1 limited to UpDown1's range; text that is no number
  // counts as 0.
  int32_t Threshold() const;
};

// Shows the dialog over the threshold with KeyRouterPaused and
// ModalDialogOpen set meanwhile. On OK the threshold takes the dialog's
// and both it and the check box are stored (defui.ini UI, BigVol and
// BVEnabled). True on OK.
bool RunBigAmountDialog(TComponent *owner, int32_t &threshold);
