// The trading parameter dialog's shortcut page (page 7: contract shortcut
// codes, saved after every change) and the fifteen quick-order key edits,
// loaded when the dialog opens and stored by 确定.
#include <cstring>
#include <string>

#include "platform/user/MessageBox.h"
#include "settings/Option/Optiondlg.h"
#include "trading/contracts/TradableContracts.h"
#include "trading/records/TradingFiles.h"

namespace {

// Flags of the information boxes shown by the shortcut page and the key rules.
constexpr UINT kInfoBox = MB_OK | MB_ICONINFORMATION | MB_TOPMOST;

// Fixed-size fields can be full with no terminator, so the length is bounded by the field size.
std::string CodeOf(const ShortContractName &e) { return std::string(e.Shortcut, strnlen(e.Shortcut, sizeof e.Shortcut)); }
std::string TargetOf(const ShortContractName &e) { return std::string(e.Code, strnlen(e.Code, sizeof e.Code)); }

// A key of 0 means none and shows as an empty edit.
std::string KeyText(char key) { return key != 0 ? std::string(1, key) : std::string(); }

}  // namespace

// ---- Page 7: contract shortcut codes ---------------------------------------------

void TOptionDlg::EnterShortcutPage() {
  // Rebuilds the list from the shortcut array in array order, so a row index is the array index;
  // XPListBox1Click and XPButton35Click rely on that.
  for (TControl *c : std::initializer_list<TControl *>{Label44, Label45, XPEdit17, XPEdit18, XPButton35, XPButton34})
    c->Visible = true;
  for (TControl *c : std::initializer_list<TControl *>{Label36, XPEdit16, XPUpDown8, XPComboBox9, XPButton5})
    c->Visible = false;
  XPButton34->Left = 262;
  ApplyShortcutCaption();
  XPListBox1->Items->Clear();
  const EArray<ShortContractName> &list = ContractShortcuts();
  for (int i = 0; i < list.GetCount(); ++i) {
    const ShortContractName &e = list.GetData()[i];
    XPListBox1->Items->AddObject(CodeOf(e) + " = " + TargetOf(e), nullptr);
  }
}

void TOptionDlg::ApplyShortcutCaption() {
  // The lookup ignores case, so "ab" finds "AB"; a found code makes the button read 修改, otherwise
  // 添加.
  const bool known = tradeoptions::FindShortcut(ContractShortcuts(), XPEdit17->Text) >= 0;
  XPButton34->Caption = known ? "修改" : "添加";
}

void TOptionDlg::XPEdit17Change(TObject *) {
  if (CurrentPage() == 7) ApplyShortcutCaption();
}

void TOptionDlg::ChangeShortcut() {
  const std::string code = XPEdit17->Text;
  // The target is cleaned before the empty check, so a target made only of control characters
  // counts as empty.
  const std::string target = tradeoptions::CleanShortcutTarget(XPEdit18->Text);
  if (code.empty()) {
    MessageBoxA(Handle, "请输入快捷键。  ", "确认", kInfoBox);
    return;
  }
  if (target.empty()) {
    MessageBoxA(Handle, "请输入被代表的字符串。  ", "确认", kInfoBox);
    return;
  }
  if (!tradeoptions::IsShortcutCode(code)) {
    MessageBoxA(Handle, "快捷键只能为字母或数字。  ", "提示", kInfoBox);
    return;
  }
  EArray<ShortContractName> &list = ContractShortcuts();
  const std::string file = InvestorFile();
  // An existing code keeps its row and the edits; only its target is replaced before the list is
  // rebuilt and saved.
  if (tradeoptions::FindShortcut(list, code) >= 0) {
    tradeoptions::PutShortcut(list, code, target);
    EnterShortcutPage();
    if (!file.empty()) SaveContractShortcuts(file);
    return;
  }
  // A negative index from PutShortcut means the entry was not added, and nothing is saved.
  if (tradeoptions::PutShortcut(list, code, target) < 0) {
    MessageBoxA(Handle, "内存不足，无法添加快捷键。  ", "错误", MB_OK | MB_ICONWARNING | MB_TOPMOST);
    return;
  }
  if (!file.empty()) SaveContractShortcuts(file);
  // After adding, the edits are cleared, so EnterShortcutPage's caption offers adding again.
  XPEdit17->Text = "";
  XPEdit18->Text = "";
  EnterShortcutPage();
}

void TOptionDlg::XPButton35Click(TObject *) {
  if (CurrentPage() != 7) return;
  const int row = XPListBox1->ItemIndex;
  EArray<ShortContractName> &list = ContractShortcuts();
  if (row < 0 || row >= list.GetCount()) return;
  if (MessageBoxA(Handle, "删除选中的快捷键?  ", "确认", MB_YESNO | MB_ICONQUESTION | MB_TOPMOST) != IDYES) return;
  // If the deleted entry is the one being edited, its edits are cleared so the caption does not
  // offer changing a removed code.
  if (tradeoptions::FindShortcut(list, XPEdit17->Text) == row) {
    XPEdit17->Text = "";
    XPEdit18->Text = "";
    ApplyShortcutCaption();
  }
  // The array changes first, then the file, then the list row, which keeps row and array indexes
  // aligned.
  list.RemoveAt(row, 1);
  if (const std::string file = InvestorFile(); !file.empty()) SaveContractShortcuts(file);
  XPListBox1->Items->Delete(row);
  ApplyShortcutCaption();
}

// ---- Quick-order keys ---------------------------------------------------------------

int TOptionDlg::KeyEditId(TObject *sender) const {
  // Returns -1 for a sender that is not one of the quick-key edits.
  for (int id = 0; id < tradeoptions::kQuickKeyCount; ++id)
    if (QuickKeyEdits[static_cast<size_t>(id)] == sender) return id;
  return -1;
}

// Setting a text runs the change rules, as typing does.
void TOptionDlg::LoadQuickKeys() {
  for (int id = 0; id < tradeoptions::kQuickKeyCount; ++id) {
    char key = 0;
    // Only the key is read here; the stored value is read again when storing.
    FindOptionShortcut(id, &key, nullptr);
    QuickKeyEdits[static_cast<size_t>(id)]->Text = KeyText(key);
  }
}

// The change rule of one key edit, then the conflict check of its group
// for an accepted key.
void TOptionDlg::ApplyKeyRule(int id) {
  TXPEdit *edit = QuickKeyEdits[static_cast<size_t>(id)];
  // FKeys holds the last accepted key of each edit, which the conflict checks read.
  char &remembered = FKeys[static_cast<size_t>(id)];
  const tradeoptions::KeyEdit result = tradeoptions::ApplyKeyEdit(edit->Text, remembered);
  if (result.outcome == tradeoptions::KeyEdit::kNothing) return;
  // FInKeyRule stops the change handlers from re-entering this rule while the text is written
  // back.
  FInKeyRule = true;
  if (result.outcome == tradeoptions::KeyEdit::kAccepted) remembered = result.key;
  // An accepted key is written in, and a refused one puts the previous key back; either way the
  // edit ends with at most one character.
  edit->Text = KeyText(remembered);
  FInKeyRule = false;
  if (result.outcome == tradeoptions::KeyEdit::kRefused) {
    MessageBoxA(Handle, "快捷键只能为字母或数字。  ", "提示", kInfoBox);
    return;
  }
  // Ids 0 to 4 and ids 5 upward are checked as separate groups, so a key may repeat across the
  // groups.
  if (id < 5) {
    KeyConflictLow(id);
  } else {
    KeyConflictHigh(id);
  }
}

void TOptionDlg::ForgetKey(int id) {
  FKeys[static_cast<size_t>(id)] = 0;
  FInKeyRule = true;
  QuickKeyEdits[static_cast<size_t>(id)]->Text = "";
  FInKeyRule = false;
}

// Every key from id 5 up must differ from all others in that range; a clash clears the edit just
// set.
bool TOptionDlg::KeyConflictHigh(int id) {
  const char key = FKeys[static_cast<size_t>(id)];
  for (int other = 5; other < tradeoptions::kQuickKeyCount; ++other) {
    if (other == id || FKeys[static_cast<size_t>(other)] != key) continue;
    MessageBoxA(Handle, "指定的快捷键与其它快捷键冲突，请重新指定。  ", "提示", kInfoBox);
    ForgetKey(id);
    return true;
  }
  return false;
}

bool TOptionDlg::KeyConflictLow(int id) {
  const char key = FKeys[static_cast<size_t>(id)];
  // Ids 0 and 1 only need to differ from each other. Ids 2 to 4 are checked among themselves, and
  // the message names the edit clashed with.
  if (id <= 1) {
    if (FKeys[0] != FKeys[1]) return false;
    MessageBoxA(Handle, "买入、卖出快捷键冲突。  ", "提示", kInfoBox);
    ForgetKey(id);
    return true;
  }
  static const char *const kTexts[] = {"指定的快捷键与开仓快捷键有冲突。  ", "指定的快捷键与转让快捷键有冲突。  ",
                                       "指定的快捷键与转今快捷键有冲突。  "};
  for (int other = 2; other <= 4; ++other) {
    if (other == id || FKeys[static_cast<size_t>(other)] != key) continue;
    MessageBoxA(Handle, kTexts[other - 2], "提示", kInfoBox);
    ForgetKey(id);
    return true;
  }
  return false;
}

void TOptionDlg::XPEditF24Change(TObject *Sender) {
  const int id = KeyEditId(Sender);
  if (FInKeyRule || id < 0) return;
  ApplyKeyRule(id);
}

void TOptionDlg::XPEditF5Change(TObject *Sender) {
  const int id = KeyEditId(Sender);
  if (FInKeyRule || id < 0) return;
  ApplyKeyRule(id);
}

void TOptionDlg::StoreQuickKeys() {
  for (int id = 0; id < tradeoptions::kQuickKeyCount; ++id) {
    const std::string text = QuickKeyEdits[static_cast<size_t>(id)]->Text;
    int32_t stored = 0;
    FindOptionShortcut(id, nullptr, &stored);
    // Only the first character is stored, and an empty edit stores 0; the value stored beside it
    // comes from QuickKeyValue.
    SetOptionShortcut(id, text.empty() ? 0 : text[0], tradeoptions::QuickKeyValue(id, stored), FContext.investorID);
  }
}
