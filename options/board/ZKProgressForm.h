// TZKProgressForm: the small modal dialog "当前进度" that shows how far an
// option screening has got. The screening form shows it modally while its
// steps run inside the modal loop, moves the bar and closes it at the end;
// afterwards Completed tells whether the bar reached its maximum or the
// user stopped waiting with "取消" (or Esc).
#pragma once

#include "controls/Xpbutton.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/ProgressBars.h"

class TZKProgressForm : public TForm {
 public:
  static constexpr int kMaxProgress = 1000;

  explicit TZKProgressForm(TComponent *AOwner);
  ~TZKProgressForm() override;

  TProgressBar *ProgressBar1 = nullptr;
  TXPButton *XPButton1 = nullptr;  // "取消", the cancel button

  // Bar at 0, Completed cleared; the bar repainted at once.
  void Reset();
  // Moves the bar; reaching the maximum sets Completed. The bar is repainted
  // at once: the caller's work runs inside the modal loop.
  void SetProgress(int position);
  // Closes the form, which ends its modal loop with a cancel result.
  void XPButton1Click(TObject *Sender);

  bool Completed = false;
};
