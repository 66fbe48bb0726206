/*
 * Builds and runs the indicator editor form. The constructor lays out every control in code, wires
 * their events as lambdas and sets the starting state of the password box and the tabs. LoadIndex
 * copies a stored indicator into WorkIndex and into the controls, and keeps its flags in
 * loadedFlags_. Test and OK run the same chain: the parameter rows are read back into WorkIndex,
 * then the formula is compiled from the rich edit. Only after the name check and both tests pass
 * does OK copy the shown fields, flags and usage text into WorkIndex; any failure keeps the dialog
 * open.
 */
#include "formula/dialogs/Indexeditor/Indexeditor.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>

#include "formula/dialogs/Indexeditor/FunctionTemplates.h"
#include "formula/dialogs/Indexeditor/ParamGridRules.h"
#include "formula/dialogs/Indexeditor/SlowWindowCheck.h"
#include "formula/dialogs/Indexfunction/Indexfunction.h"
#include "formula/dialogs/ModalDialogFlag.h"
#include "formula/store/ZkIndexManager.h"
#include "platform/kernel/Gbk.h"
#include "platform/kernel/SafeOpener.h"
#include "platform/user/Clipboard.h"
#include "platform/user/MessageBox.h"
#include "platform/vcl/PlaceControl.h"

namespace index_editor_form {

constexpr int kClientWidth = 650;
constexpr int kClientHeight = 459;
constexpr int kGridColumns = 5;
constexpr int kGridRows = 17;
// One grid row per parameter, numbered 1 to 16 below the heading row, which is why kGridRows is
// one more.
constexpr int kParamRows = 16;
// These byte limits are also the edit boxes' MaxLength values, and CopyField uses them to bound
// what is stored in the indicator's fixed fields.
constexpr int kNameBytes = 15;
constexpr int kPasswordBytes = 31;
constexpr int kDescriptionBytes = 511;
const int kColumnWidths[kGridColumns] = {35, 48, 48, 48, 48};
const char *const kHeadings[kGridColumns] = {" 参数", " 名称", " 最小值", " 最大值", " 缺省值"};

// The flags the dialog shows: the kind, the password box and the relative
// overlay. The compiler derives the whole-series flag.
constexpr uint32_t kShownFlags = kIndexKindMask | kIndexProtected | kIndexRelative;

// Copies at most `limit` bytes of a control's text into a fixed field,
// zero-filled, never cutting a double-byte character.
void CopyField(char *field, size_t size, const AnsiString &text, size_t limit) {
  std::memset(field, 0, size);
  // Taking min(limit, size - 1) keeps at least the last byte of the field zero even when limit is
  // as large as the field, so the stored text always ends in a zero.
  const size_t n = GbkCutLength(text, std::min(limit, size - 1));
  std::memcpy(field, text.data(), n);
}

}  // namespace index_editor_form

// Store starts at the process's store, so CheckNewName has one even when the opener sets none.
// Calling the two handlers by hand puts the password box and the visible text control into the
// states their controls start in.
TIndexEditorDlg::TIndexEditorDlg(TComponent *AOwner) : TForm(AOwner), Store(&GetZkIndexManager()) {
  CreateControls();
  CheckBox1Click(CheckBox1);
  TabControl1Change(TabControl1);
  DoCreate();
}

TIndexEditorDlg::~TIndexEditorDlg() { DoDestroy(); }

void TIndexEditorDlg::CreateControls() {
  namespace f = index_editor_form;
  Caption = "指标编辑器";
  BorderStyle = bsSingle;
  BorderIcons = TBorderIcons{biSystemMenu, biMaximize};
  Position = poScreenCenter;
  ClientWidth = f::kClientWidth;
  ClientHeight = f::kClientHeight;
  Font()->Name = "宋体";
  Font()->Height = -12;
  OnResize = [this](TObject *sender) { FormResize(sender); };
  // The order matters here. CreateTexts must run before CreateMenu, because CreateMenu attaches
  // the popup menu to RichEdit1.
  CreateHeader();
  CreateKindButtons();
  CreateParamGrid();
  CreateTexts();
  CreateButtons();
  CreateMenu();
  ColorDialog1 = new TColorDialog(this);
}

void TIndexEditorDlg::CreateHeader() {
  Label1 = PlaceLabel(this, this, "Label1", "名称:", 10, 14);
  Edit1 = PlaceNamed<TXPEdit>(this, this, "Edit1", 46, 10, 112, 21);
  Edit1->MaxLength = index_editor_form::kNameBytes;
  CheckBox1 = PlaceCaptioned<TXPCheckBox>(this, this, "CheckBox1", "密码:", 172, 12, 52, 17);
  CheckBox1->OnClick = [this](TObject *sender) { CheckBox1Click(sender); };
  Edit3 = PlaceNamed<TXPEdit>(this, this, "Edit3", 226, 10, 112, 21);
  Edit3->MaxLength = index_editor_form::kPasswordBytes;
  Edit3->PasswordChar = '*';
  // Disabled until the password check box is ticked. CheckBox1Click keeps the two in step from
  // then on.
  Edit3->Enabled = false;
  Label3 = PlaceLabel(this, this, "Label3", "仅为编辑锁，不加密", 226, 35);
  Label2 = PlaceLabel(this, this, "Label2", "描述:", 10, 58);
  Edit2 = PlaceNamed<TXPEdit>(this, this, "Edit2", 46, 54, 292, 21);
  Edit2->MaxLength = index_editor_form::kDescriptionBytes;
}

void TIndexEditorDlg::CreateKindButtons() {
  RadioButton1 = PlaceCaptioned<TXPRadioButton>(this, this, "RadioButton1", "副图", 46, 84, 56, 17);
  RadioButton2 = PlaceCaptioned<TXPRadioButton>(this, this, "RadioButton2", "主图叠加", 106, 84, 80, 17);
  RadioButton3 = PlaceCaptioned<TXPRadioButton>(this, this, "RadioButton3", "主图", 190, 84, 56, 17);
  TXPRadioButton *buttons[] = {RadioButton1, RadioButton2, RadioButton3};
  // Tags 0, 1 and 2 are the kind values that CopyShownFields writes. All three buttons share one
  // handler, which tells the overlay button apart by Tag 1.
  for (int tag = 0; tag < 3; ++tag) {
    buttons[tag]->Tag = tag;
    buttons[tag]->OnClick = [this](TObject *sender) { RadioButton1Click(sender); };
  }
  CheckBox2 = PlaceCaptioned<TXPCheckBox>(this, this, "CheckBox2", "以相对坐标叠加", 46, 106, 120, 17);
  // Shown only while the overlay kind is selected.
  CheckBox2->Visible = false;
  RadioButton1->Checked = true;
  StaticText1 = PlaceNamed<TStaticText>(this, this, "StaticText1", 37, 126, 301, 31);
  StaticText1->AutoSize = false;
  StaticText1->Caption = "";
}

void TIndexEditorDlg::CreateParamGrid() {
  namespace f = index_editor_form;
  StringGrid1 = PlaceNamed<TXPStringGrid>(this, this, "StringGrid1", 388, 10, 252, 147);
  StringGrid1->ColCount = f::kGridColumns;
  StringGrid1->RowCount = f::kGridRows;
  StringGrid1->FixedCols = 1;
  StringGrid1->FixedRows = 1;
  StringGrid1->DefaultRowHeight = 18;
  StringGrid1->ScrollBars = ssVertical;
  // Tab moves from cell to cell, so that a parameter is typed in one go.
  StringGrid1->Options = TGridOptions{goFixedVertLine, goFixedHorzLine, goVertLine, goHorzLine,
                                      goEditing,       goTabs,          goAlwaysShowEditor};
  for (int c = 0; c < f::kGridColumns; ++c) {
    StringGrid1->ColWidths[c] = f::kColumnWidths[c];
    StringGrid1->Cells[c][0] = f::kHeadings[c];
  }
  // Row numbers are right-aligned in four characters in the fixed first column.
  for (int r = 1; r <= f::kParamRows; ++r) {
    char number[8];
    std::snprintf(number, sizeof number, "%4d", r);
    StringGrid1->Cells[0][r] = number;
  }
}

void TIndexEditorDlg::CreateTexts() {
  TabControl1 = PlaceNamed<TXPTabControl>(this, this, "TabControl1", 10, 164, 630, 248);
  TabControl1->Tabs()->Add("指标公式");
  TabControl1->Tabs()->Add("用法说明");
  TabControl1->TabIndex = 0;
  TabControl1->OnChange = [this](TObject *sender) { TabControl1Change(sender); };
  // Both text controls are children of the tab control and fill it. TabControl1Change makes
  // exactly one of them visible.
  RichEdit1 = PlaceNamed<TXPRichEdit>(this, TabControl1, "RichEdit1", 0, 0, 0, 0);
  RichEdit1->Align = alClient;
  RichEdit1->PlainText = true;
  RichEdit1->ScrollBars = ssVertical;
  // Keeps a selection visible while focus is elsewhere, so the error span that TestCompile selects
  // stays marked.
  RichEdit1->HideSelection = false;
  RichEdit1->WantReturns = true;
  Memo1 = PlaceNamed<TXPMemo>(this, TabControl1, "Memo1", 0, 0, 0, 0);
  Memo1->Align = alClient;
  Memo1->ScrollBars = ssVertical;
  Memo1->WantReturns = true;
  Memo1->Visible = false;
}

void TIndexEditorDlg::CreateButtons() {
  Button3 = PlaceCaptioned<TXPButton>(this, this, "Button3", "测试(&T)", 10, 424, 80, 25);
  Button3->OnClick = [this](TObject *sender) { Button3Click(sender); };
  Button4 = PlaceCaptioned<TXPButton>(this, this, "Button4", "插入函数(&F)", 96, 424, 92, 25);
  Button4->OnClick = [this](TObject *sender) { Button4Click(sender); };
  Button5 = PlaceCaptioned<TXPButton>(this, this, "Button5", "插入颜色(&C)", 194, 424, 92, 25);
  Button5->OnClick = [this](TObject *sender) { Button5Click(sender); };
  Button6 = PlaceCaptioned<TXPButton>(this, this, "Button6", "帮助(&H)", 292, 424, 80, 25);
  Button6->OnClick = [this](TObject *sender) { Button6Click(sender); };
  Button1 = PlaceCaptioned<TXPButton>(this, this, "Button1", "确定", 484, 424, 75, 25);
  Button1->Default = true;
  // Clicking Button1 closes the dialog with OK unless Button1Click resets the form's ModalResult
  // to mrNone.
  Button1->ModalResult = mrOk;
  Button1->OnClick = [this](TObject *sender) { Button1Click(sender); };
  Button2 = PlaceCaptioned<TXPButton>(this, this, "Button2", "取消", 565, 424, 75, 25);
  Button2->Cancel = true;
  // Cancel needs no handler: it closes the dialog without copying anything into WorkIndex.
  Button2->ModalResult = mrCancel;
}

void TIndexEditorDlg::CreateMenu() {
  PopupMenu1 = new TPopupMenu(this);
  PopupMenu1->OnPopup = [this](TObject *sender) { PopupMenu1Popup(sender); };
  // A null handler gives an item with no click event, which the "-" captions use for separators.
  // Items are added in call order, so the menu lists them in the order below.
  auto item = [this](const char *caption, void (TIndexEditorDlg::*handler)(TObject *)) {
    auto *m = new TMenuItem(this);
    m->Caption = caption;
    if (handler != nullptr) m->OnClick = [this, handler](TObject *sender) { (this->*handler)(sender); };
    PopupMenu1->Items()->Add(m);
    return m;
  };
  N4 = item("撤销(&U)", &TIndexEditorDlg::N4Click);
  item("-", nullptr);
  N1 = item("剪切(&T)", &TIndexEditorDlg::N1Click);
  N3 = item("复制(&C)", &TIndexEditorDlg::N3Click);
  N5 = item("粘贴(&P)", &TIndexEditorDlg::N5Click);
  N6 = item("删除(&D)", &TIndexEditorDlg::N6Click);
  item("-", nullptr);
  N8 = item("全选(&A)", &TIndexEditorDlg::N8Click);
  RichEdit1->PopupMenu = PopupMenu1;
}

// --- Loading -----------------------------------------------------------------

void TIndexEditorDlg::LoadIndex(const CZkIndex &index) {
  // WorkIndex becomes a full copy, so fields the dialog never shows reach OK unchanged.
  // loadedFlags_ keeps the original flags for CopyShownFields.
  WorkIndex.Assign(index);
  loadedFlags_ = index.flags;
  Edit1->Text = AnsiString(WorkIndex.name, strnlen(WorkIndex.name, sizeof WorkIndex.name));
  Edit3->Text = AnsiString(WorkIndex.password, strnlen(WorkIndex.password, sizeof WorkIndex.password));
  Edit2->Text = AnsiString(WorkIndex.description, strnlen(WorkIndex.description, sizeof WorkIndex.description));
  // A stored indicator keeps its name. CheckNewName treats a disabled Edit1 as already checked.
  Edit1->Enabled = false;
  Edit1->Color = clBtnFace;
  CheckBox1->Checked = (WorkIndex.flags & kIndexProtected) != 0;
  // Called directly so that the password box follows the loaded protected flag.
  CheckBox1Click(CheckBox1);
  // Kind 0 selects the sub-chart button and kind 2 the main-chart button. Any other value under
  // the mask selects the overlay, which is the only kind whose relative flag the dialog shows.
  switch (WorkIndex.flags & kIndexKindMask) {
    case 0:
      RadioButton1->Checked = true;
      break;
    case 2:
      RadioButton3->Checked = true;
      break;
    default:
      RadioButton2->Checked = true;
      CheckBox2->Checked = (WorkIndex.flags & kIndexRelative) != 0;
      break;
  }
  // Passes the checked button to the shared handler. For the overlay, the Tag-1 branch returns
  // before clearing, so the relative tick set above survives. For the other kinds, the handler
  // clears and hides CheckBox2.
  RadioButton1Click(RadioButton1->Checked() ? RadioButton1 : RadioButton3->Checked() ? RadioButton3 : RadioButton2);
  FillParamGrid();
  RichEdit1->Text = WorkIndex.FormulaText();
  Memo1->Text = WorkIndex.usage != nullptr ? WorkIndex.usage : "";
}

void TIndexEditorDlg::FillParamGrid() {
  for (int r = 1; r <= index_editor_form::kParamRows; ++r) {
    // Row r shows parameter r - 1. When GetParam returns null, the row is blanked, which clears
    // anything left over from earlier rows.
    const CZkIndexParam *p = WorkIndex.GetParam(static_cast<uint32_t>(r - 1));
    StringGrid1->Cells[1][r] = p != nullptr ? AnsiString(p->name, strnlen(p->name, sizeof p->name)) : "";
    StringGrid1->Cells[2][r] = p != nullptr ? ParamValueText(p->min) : "";
    StringGrid1->Cells[3][r] = p != nullptr ? ParamValueText(p->max) : "";
    StringGrid1->Cells[4][r] = p != nullptr ? ParamValueText(p->defaultValue) : "";
  }
}

// --- Test ----------------------------------------------------------------------

void TIndexEditorDlg::ShowStatus(const std::string &text) { StaticText1->Caption = text; }

bool TIndexEditorDlg::TestParams() {
  // Resetting the count first means WorkIndex ends with exactly the accepted rows, in grid order.
  // Blank rows are skipped, so a parameter typed on row 4 under a blank row 3 becomes the third
  // parameter.
  WorkIndex.paramCount = 0;
  for (int r = 1; r <= index_editor_form::kParamRows; ++r) {
    CZkIndexParam param;
    const ParamRowVerdict verdict =
        ReadParamRow(WorkIndex, StringGrid1->Cells[1][r], StringGrid1->Cells[2][r], StringGrid1->Cells[3][r],
                     StringGrid1->Cells[4][r], &param);
    if (verdict == ParamRowVerdict::kEmpty) continue;
    // The first rejected row stops the read and shows its message. WorkIndex then keeps only the
    // rows before that one.
    if (verdict != ParamRowVerdict::kAccepted) {
      ShowStatus(ParamRowMessage(verdict, r));
      return false;
    }
    WorkIndex.AddParam(param);
  }
  // Refilling the grid shows the accepted parameters moved up with no gaps, as FillParamGrid
  // formats them.
  FillParamGrid();
  return true;
}

bool TIndexEditorDlg::TestCompile() {
  // Clears any old selection, so a passing test leaves the caret at the start.
  RichEdit1->SelStart = 0;
  RichEdit1->SelLength = 0;
  // An empty formula is refused before the compiler runs, with the caret placed in the formula.
  if (AnsiString(RichEdit1->Text).empty()) {
    ShowStatus("指标公式不能为空。");
    if (RichEdit1->CanFocus()) RichEdit1->SetFocus();
    return false;
  }
  ShowStatus("");
  const bool passed = WorkIndex.CompileFromWindow(RichEdit1->Handle, false);
  if (passed) {
    std::string status = "测试通过。";
    SlowWindowCall slow;
    // A formula that passes can still get a warning appended to the status text, from
    // FindSlowWindowCall.
    if (FindSlowWindowCall(WorkIndex, &slow)) status += SlowWindowWarning(slow);
    ShowStatus(status);
  } else {
    // The buffer is the same size as errorText, and strnlen bounds the message even if it fills
    // the whole buffer.
    char error[sizeof WorkIndex.errorText];
    int32_t position = 0, length = 0;
    WorkIndex.GetError(error, &position, &length);
    ShowStatus(std::string(error, strnlen(error, sizeof error)));
    // Selects the span the compiler reported, so the user sees where the error is.
    RichEdit1->SelStart = position;
    RichEdit1->SelLength = length;
  }
  if (RichEdit1->CanFocus()) RichEdit1->SetFocus();
  return passed;
}

// The && short-circuits, so the formula is compiled only after every parameter row is accepted,
// against the parameters just read.
bool TIndexEditorDlg::TestFormula() { return TestParams() && TestCompile(); }

// --- OK --------------------------------------------------------------------------

bool TIndexEditorDlg::CheckNewName() {
  if (!Edit1->Enabled()) return true;
  const AnsiString name = AnsiString(Edit1->Text).substr(0, index_editor_form::kNameBytes);
  const char *problem = nullptr;
  if (name.empty()) {
    problem = "请指定指标的名称。  ";
  } else if (Store != nullptr && Store->FindIndex(name.c_str()) != nullptr) {
    problem = "指标名称已被占用，请使用其它名称。  ";
  }
  if (problem == nullptr) return true;
  MessageBoxA(Handle, problem, "错误", MB_OK | MB_ICONWARNING | MB_TOPMOST);
  if (Edit1->CanFocus()) Edit1->SetFocus();
  return false;
}

void TIndexEditorDlg::CopyShownFields() {
  namespace f = index_editor_form;
  f::CopyField(WorkIndex.name, sizeof WorkIndex.name, Edit1->Text, f::kNameBytes);
  f::CopyField(WorkIndex.description, sizeof WorkIndex.description, Edit2->Text, f::kDescriptionBytes);
  // An unticked box stores an empty password, whatever Edit3 still holds.
  f::CopyField(WorkIndex.password, sizeof WorkIndex.password, CheckBox1->Checked() ? Edit3->Text : AnsiString(),
            f::kPasswordBytes);
  const uint32_t kind = RadioButton1->Checked() ? 0u : RadioButton2->Checked() ? 1u : 2u;
  uint32_t shown = kind | (CheckBox1->Checked() ? kIndexProtected : 0u);
  // The relative flag is the check box's for an overlay and stays as
  // loaded for the other kinds.
  if (kind == 1) {
    shown |= CheckBox2->Checked() ? kIndexRelative : 0u;
  } else {
    shown |= loadedFlags_ & kIndexRelative;
  }
  // The rest (the system flag and any other) as loaded; the whole-series
  // flag also as the compile set it.
  WorkIndex.flags = (loadedFlags_ & ~f::kShownFlags) | shown | (WorkIndex.flags & kIndexWholeSeries);
  if (AnsiString(Memo1->Text).empty()) {
    // An emptied usage text truncates the existing buffer in place rather than replacing it.
    if (WorkIndex.usage != nullptr) WorkIndex.usage[0] = '\0';
  } else {
    WorkIndex.SetUsageTextFromWindow(Memo1->Handle);
  }
}

void TIndexEditorDlg::Button1Click(TObject *) {
  // The name is checked first, so a bad name shows its message without compiling. Setting mrNone
  // undoes the close that Button1's ModalResult would cause.
  if (!CheckNewName() || !TestFormula()) {
    ModalResult = mrNone;
    return;
  }
  // This runs after the compile, so the whole-series bit the compile set is merged into the flags.
  CopyShownFields();
}

void TIndexEditorDlg::Button3Click(TObject *) { TestFormula(); }

// --- Typing help -------------------------------------------------------------------

bool TIndexEditorDlg::FormulaShown() const { return TabControl1->TabIndex == 0; }

// Replaces the selection with text, then moves the caret caretBack characters back from the end of
// the inserted text. For example, with start 10, text "MA(,)" and caretBack 2, the caret lands at
// 13, just after the parenthesis.
void TIndexEditorDlg::InsertText(const std::string &text, int caretBack) {
  if (RichEdit1->CanFocus()) RichEdit1->SetFocus();
  const int start = RichEdit1->SelStart;
  RichEdit1->SelText = text;
  RichEdit1->SelStart = start + static_cast<int>(text.size()) - caretBack;
  RichEdit1->SelLength = 0;
}

void TIndexEditorDlg::InsertFunction(const BuiltinFunctionRow &row) {
  const TemplateInsertion insertion = FunctionTemplate(row);
  InsertText(insertion.text, insertion.caretBack);
}

void TIndexEditorDlg::InsertColor(COLORREF color) { InsertText(ColorAttribute(color), 0); }

void TIndexEditorDlg::Button4Click(TObject *) {
  // A template belongs in the formula: nothing while the usage text shows.
  if (!FormulaShown()) return;
  auto browser = std::make_unique<TIndexFunctionDlg>(this);
  int result;
  {
    ModalDialogFlagScope flag;
    result = browser->ShowModal();
  }
  // Nothing is inserted after Cancel, or when the browser returned a row with an empty name.
  if (result != mrOk || browser->SelectedFunction.name[0] == '\0') return;
  InsertFunction(browser->SelectedFunction);
}

void TIndexEditorDlg::Button5Click(TObject *) {
  if (!FormulaShown()) return;
  bool chosen;
  {
    ModalDialogFlagScope flag;
    chosen = ColorDialog1->Execute();
  }
  if (!chosen) {
    // A cancelled colour choice only puts focus back on the formula.
    if (RichEdit1->CanFocus()) RichEdit1->SetFocus();
    return;
  }
  InsertColor(static_cast<COLORREF>(ColorDialog1->Color));
}

void TIndexEditorDlg::Button6Click(TObject *) {
  // Opens the formula help address. The error box appears only when the opener fails to start.
  if (StartSafeOpener(kFormulaHelpAddress)) return;
  MessageBoxA(Handle, "无法启动浏览器。  ", "错误", MB_OK | MB_ICONERROR | MB_TOPMOST);
}

// --- Controls ------------------------------------------------------------------------

void TIndexEditorDlg::CheckBox1Click(TObject *) {
  Edit3->Enabled = CheckBox1->Checked();
  Edit3->Color = CheckBox1->Checked() ? clWindow : clBtnFace;
}

// Shared by the three kind buttons and told apart by Tag. A sender that is not a radio button
// falls through to the hiding branch. Leaving the overlay clears CheckBox2, so the hidden box
// never carries a relative choice.
void TIndexEditorDlg::RadioButton1Click(TObject *Sender) {
  const auto *button = dynamic_cast<TXPRadioButton *>(Sender);
  if (button != nullptr && button->Tag == 1) {
    CheckBox2->Visible = true;
    return;
  }
  CheckBox2->Checked = false;
  CheckBox2->Visible = false;
}

void TIndexEditorDlg::TabControl1Change(TObject *) {
  RichEdit1->Visible = FormulaShown();
  Memo1->Visible = !FormulaShown();
}

void TIndexEditorDlg::PopupMenu1Popup(TObject *) {
  const int length = static_cast<int>(AnsiString(RichEdit1->Text).size());
  const int selected = RichEdit1->SelLength;
  // Undo is offered only when the rich edit reports something to undo.
  N4->Enabled = SendMessageA(RichEdit1->Handle, EM_CANUNDO, 0, 0) != 0;
  N1->Enabled = N3->Enabled = N6->Enabled = selected > 0;
  N5->Enabled = IsClipboardFormatAvailable(CF_TEXT) != FALSE;
  // Select All is offered only when there is text and part of it is unselected. For example, 10
  // characters with all 10 selected disables it.
  N8->Enabled = length > 0 && selected < length;
}

void TIndexEditorDlg::N4Click(TObject *) { RichEdit1->Undo(); }
void TIndexEditorDlg::N1Click(TObject *) { RichEdit1->CutToClipboard(); }
void TIndexEditorDlg::N3Click(TObject *) { RichEdit1->CopyToClipboard(); }
void TIndexEditorDlg::N5Click(TObject *) { RichEdit1->PasteFromClipboard(); }
void TIndexEditorDlg::N6Click(TObject *) { RichEdit1->ClearSelection(); }
void TIndexEditorDlg::N8Click(TObject *) { RichEdit1->SelectAll(); }

// Repaints the formula text after the form is resized.
void TIndexEditorDlg::FormResize(TObject *) { RichEdit1->Invalidate(); }
