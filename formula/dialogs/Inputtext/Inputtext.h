// TInputTextDlg: a small modal box that asks for one line of text, plain
// or shown as '*', optionally with a check box. The caller prepares it
// before each ShowModal and reads Edit1 (and CheckBox1) after OK; the box
// judges nothing itself.
#pragma once

#include <string>

#include "controls/XPCheckBox.h"
#include "controls/Xpbutton.h"
#include "controls/Xpedit.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/StdCtrls.h"

class TInputTextDlg : public TForm {
 public:
  static constexpr int kPlainText = 0;
  static constexpr int kPassword = 1;

  // Mode 0 (plain text); the check box hidden, captioned "全部" and ticked.
  explicit TInputTextDlg(TComponent *AOwner);
  ~TInputTextDlg() override;

  TLabel *Label1;        // the prompt
  TXPEdit *Edit1;        // the text
  TXPButton *Button1;    // 确定, default
  TXPButton *Button2;    // 取消, cancel
  TXPCheckBox *CheckBox1;

  int Mode = kPlainText;

  // Caption and prompt; the check box shows only with a caption (its ticked
  // state is kept); the edit is emptied; mode 1 shows '*'; a negative
  // maximum length counts as 0, no limit.
  void Prepare(const char *caption, const char *prompt, const char *checkCaption, int mode, int maxLength);
  // The edit takes the focus.
  void FormShow(TObject *Sender);

  // The typed text.
  std::string Text() const;
  // Empties the edit, so that a typed lock text does not stay in it.
  void ClearText();
};
