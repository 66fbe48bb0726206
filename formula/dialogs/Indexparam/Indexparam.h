// TIndexParamDlg: the parameters of one indicator for one chart period, one
// label and edit per parameter in two columns, with 应用到所有周期, the usage
// text and 恢复默认值. 确定 checks every value against its parameter's range
// (offering to correct it); the caller reads the edits after OK. The dialog
// changes no parameter itself.
#pragma once

#include <string>

#include "controls/XPCheckBox.h"
#include "controls/XPMemo.h"
#include "controls/Xpbutton.h"
#include "controls/Xpedit.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/StdCtrls.h"

class CZkIndex;

class TIndexParamDlg : public TForm {
 public:
  static constexpr int kPairs = 16;

  // Built for the indicator (not owned; it must outlive the dialog) and the
  // chart period id 0-14.
  TIndexParamDlg(const CZkIndex *index, TComponent *AOwner, int period);
  ~TIndexParamDlg() override;

  // Pair k (Label[k - 1], Edit[k - 1]) belongs to parameter k.
  TLabel *Label[kPairs];
  TXPEdit *Edit[kPairs];
  TXPCheckBox *CheckBox1;  // 应用到所有周期
  TXPMemo *Memo1;          // usage text
  TXPButton *Button3;      // 恢复默认值
  TXPButton *Button1;      // 确定
  TXPButton *Button2;      // 取消

  // 确定: closes with OK when every value is given and within its range.
  void Button1Click(TObject *Sender);
  // 恢复默认值: every used edit shows its parameter's default.
  void Button3Click(TObject *Sender);

  const CZkIndex *Index() const { return index_; }
  int Period() const { return period_; }

 private:
  void BuildPairs();
  void ShowParams();
  void PlaceBelowRows(int usedCount);
  void ShowNoParams();

  const CZkIndex *index_;
  int period_;
};

