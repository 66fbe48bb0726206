// TIndexEditorDlg: the modal editor 指标编辑器 of one indicator: name,
// password (an edit lock, not a secret), description, kind, up to 16
// parameters, formula and usage text. It tests the formula with the
// compiler, helps typing it (function browser, colour, the edit commands)
// and opens the formula language's help page. It works on its own copy,
// WorkIndex, which the caller copies out after OK; the formula store is only
// read, for the name check of a new indicator.
#pragma once

#include <cstdint>

#include "controls/XPCheckBox.h"
#include "controls/XPMemo.h"
#include "controls/XPRadioButton.h"
#include "controls/XPRichEdit.h"
#include "controls/XPStringGrid.h"
#include "controls/XPTabControl.h"
#include "controls/Xpbutton.h"
#include "controls/Xpedit.h"
#include "formula/compiler/ZkIndex.h"
#include "formula/functions/BuiltinTable.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Menus.h"
#include "platform/vcl/StdCtrls.h"

class CZkIndexManager;

// The address of the formula language's help page.
inline constexpr const char *kFormulaHelpAddress = "https://example.com/help/formula.htm";

class TIndexEditorDlg : public TForm {
 public:
  // An editor of a new, empty indicator (the name can be typed); checks the
  // name against the process's formula store.
  explicit TIndexEditorDlg(TComponent *AOwner);
  ~TIndexEditorDlg() override;

  // Shows an existing indicator; its name can then not be changed.
  void LoadIndex(const CZkIndex &index);

  TLabel *Label1;               // "名称:"
  TXPEdit *Edit1;               // name
  TXPCheckBox *CheckBox1;       // "密码:"
  TXPEdit *Edit3;               // password (shown as '*')
  TLabel *Label3;               // "仅为编辑锁，不加密"
  TLabel *Label2;               // "描述:"
  TXPEdit *Edit2;               // description
  TXPRadioButton *RadioButton1; // "副图" (tag 0)
  TXPRadioButton *RadioButton2; // "主图叠加" (tag 1)
  TXPRadioButton *RadioButton3; // "主图" (tag 2)
  TXPCheckBox *CheckBox2;       // "以相对坐标叠加"
  TStaticText *StaticText1;     // status line of the tests
  TXPStringGrid *StringGrid1;   // parameters: name, minimum, maximum, default
  TXPTabControl *TabControl1;   // "指标公式", "用法说明"
  TXPRichEdit *RichEdit1;       // formula text
  TXPMemo *Memo1;               // usage text
  TXPButton *Button3;           // "测试(&T)"
  TXPButton *Button4;           // "插入函数(&F)"
  TXPButton *Button5;           // "插入颜色(&C)"
  TXPButton *Button6;           // "帮助(&H)"
  TXPButton *Button1;           // "确定"
  TXPButton *Button2;           // "取消"
  TPopupMenu *PopupMenu1;
  TMenuItem *N4;                // "撤销(&U)"
  TMenuItem *N1;                // "剪切(&T)"
  TMenuItem *N3;                // "复制(&C)"
  TMenuItem *N5;                // "粘贴(&P)"
  TMenuItem *N6;                // "删除(&D)"
  TMenuItem *N8;                // "全选(&A)"
  TColorDialog *ColorDialog1;   // owned by the form; a test may put another in its place

  // The indicator being edited; complete after OK.
  CZkIndex WorkIndex;
  // The store a new indicator's name is checked against.
  const CZkIndexManager *Store;

  void Button1Click(TObject *Sender);
  void Button3Click(TObject *Sender);
  void Button4Click(TObject *Sender);
  void Button5Click(TObject *Sender);
  void Button6Click(TObject *Sender);
  void CheckBox1Click(TObject *Sender);
  void RadioButton1Click(TObject *Sender);
  void TabControl1Change(TObject *Sender);
  void PopupMenu1Popup(TObject *Sender);
  void N4Click(TObject *Sender);
  void N1Click(TObject *Sender);
  void N3Click(TObject *Sender);
  void N5Click(TObject *Sender);
  void N6Click(TObject *Sender);
  void N8Click(TObject *Sender);
  void FormResize(TObject *Sender);

  // Rebuilds the parameters from the grid and compiles the formula; every
  // result goes to the status line.
  bool TestFormula();
  // The parameters of WorkIndex in rows 1 on, the other rows emptied.
  void FillParamGrid();
  // Puts a browser row's call template (or the colour attribute) into the
  // formula in place of its selection, the caret where the template wants
  // it, and focuses the formula.
  void InsertFunction(const BuiltinFunctionRow &row);
  void InsertColor(COLORREF color);

 private:
  void CreateControls();
  void CreateHeader();
  void CreateKindButtons();
  void CreateParamGrid();
  void CreateTexts();
  void CreateButtons();
  void CreateMenu();
  void InsertText(const std::string &text, int caretBack);
  bool CheckNewName();
  bool TestParams();
  bool TestCompile();
  void CopyShownFields();
  void ShowStatus(const std::string &text);
  bool FormulaShown() const;

  // The flags of the loaded indicator: those the dialog does not show are
  // put back at OK, whatever a failed test emptied.
  uint32_t loadedFlags_ = 0;
};
