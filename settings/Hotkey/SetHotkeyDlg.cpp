/*
 * Edits the hot-key table in a dialog. Each entry of HotKeyTable whose command is not 0 and whose
 * position is a valid grid row puts its name and key text into that row. The tab control switches
 * between the grid and the read-only help memo. On OK, every row's text is parsed into a copy of
 * the table. A row whose text does not format back the same prompts a question, and the shared
 * table is written and saved only when every row passes.
 */
#include "settings/Hotkey/SetHotkeyDlg.h"

#include <cstring>
#include <string>

#include "platform/kernel/Gbk.h"
#include "platform/user/MessageBox.h"
#include "platform/vcl/PlaceControl.h"
#include "settings/Hotkey/HotkeyTexts.h"

namespace sethotkeydlg {

constexpr int kClientWidth = 466;
constexpr int kClientHeight = 422;
constexpr int kRowHeight = 18;
constexpr int kNameWidth = 100;
constexpr int kKeyWidth = 280;
constexpr int kKeyColumn = 1;
// The page on the tab control's body.
constexpr int kPageLeft = 6, kPageTop = 28, kPageWidth = 438, kPageHeight = 336;
// Bytes of a row's text that are parsed.
constexpr size_t kTypedMax = 255;

// The grid row of an entry; -1 when it has none.
int RowOf(const HotKeyEntry &entry) {
  // A position outside 0 to kHotKeyCommands - 1 gives -1, and the entry is then skipped both in
  // filling and in parsing.
  return entry.position >= 0 && entry.position < kHotKeyCommands ? entry.position : -1;
}

// strnlen stops at the end of the array, so a name with no terminator is still cut to the array's
// length.
std::string NameOf(const HotKeyEntry &entry) { return std::string(entry.name, strnlen(entry.name, sizeof entry.name)); }

std::string TextOf(const HotKeyEntry &entry) {
  char text[kHotKeyTextSize];
  HotKeyToText(&entry, text);
  return text;
}

}  // namespace sethotkeydlg

TSetHotkeyDlg::TSetHotkeyDlg(TComponent *AOwner) : TForm(AOwner) {
  BuildForm();
  FillGrid();
  DoCreate();
}

TSetHotkeyDlg::~TSetHotkeyDlg() { DoDestroy(); }

void TSetHotkeyDlg::BuildForm() {
  using namespace sethotkeydlg;
  Caption = "设置快捷键";
  BorderStyle = bsDialog;
  BorderIcons = TBorderIcons{biSystemMenu};
  Position = poScreenCenter;
  ClientWidth = kClientWidth;
  ClientHeight = kClientHeight;
  Font->Name = "宋体";
  Font->Height = -12;

  XPTabControl1 = PlaceControl<TXPTabControl>(this, this, 8, 8, kClientWidth - 16, 376);
  XPTabControl1->Tabs->Add("快捷键");
  XPTabControl1->Tabs->Add("帮助");
  XPTabControl1->TabIndex = 0;
  XPTabControl1->OnChange = [this](TObject *s) { XPTabControl1Change(s); };

  // The grid and the memo share one rectangle on the tab control. XPTabControl1Change keeps
  // exactly one of them visible.
  StringGrid1 = PlaceControl<TXPStringGrid>(this, XPTabControl1, kPageLeft, kPageTop, kPageWidth, kPageHeight);
  StringGrid1->ColCount = 2;
  StringGrid1->RowCount = kHotKeyCommands;
  StringGrid1->FixedCols = 0;
  StringGrid1->FixedRows = 0;
  StringGrid1->DefaultRowHeight = kRowHeight;
  StringGrid1->ColWidths[0] = kNameWidth;
  StringGrid1->ColWidths[kKeyColumn] = kKeyWidth;
  // The control set's grid paints a line under every row: the grid lays its
  // rows out with that line too, so the editor and the mouse meet the rows
  // where they are drawn.
  StringGrid1->Options = TGridOptions{goFixedVertLine, goVertLine, goHorzLine, goEditing, goAlwaysShowEditor};
  StringGrid1->ScrollBars = ssVertical;
  // The editor opens on the key column of the first row, since only key texts are meant to be
  // typed.
  StringGrid1->Col = kKeyColumn;
  StringGrid1->Row = 0;

  Memo1 = PlaceControl<TXPMemo>(this, XPTabControl1, kPageLeft, kPageTop, kPageWidth, kPageHeight);
  Memo1->ReadOnly = true;
  for (const std::string &line : HotkeyHelpLines()) Memo1->Lines->Add(line.c_str());
  Memo1->Visible = false;

  XPButton1 = PlaceControl<TXPButton>(this, this, kClientWidth - 168, kClientHeight - 32, 75, 25);
  XPButton1->Caption = "确定";
  XPButton1->Default = true;
  XPButton1->OnClick = [this](TObject *s) { XPButton1Click(s); };
  XPButton2 = PlaceControl<TXPButton>(this, this, kClientWidth - 83, kClientHeight - 32, 75, 25);
  XPButton2->Caption = "取消";
  XPButton2->Cancel = true;
  XPButton2->ModalResult = mrCancel;
  ActiveControl = StringGrid1;
}

// Every entry's name and key text in its row.
void TSetHotkeyDlg::FillGrid() {
  using namespace sethotkeydlg;
  for (int i = 0; i < kHotKeyCommands; ++i) {
    const HotKeyEntry &entry = HotKeyTable[i];
    const int row = RowOf(entry);
    if (entry.command == 0 || row < 0) continue;
    StringGrid1->Cells[0][row] = NameOf(entry).c_str();
    StringGrid1->Cells[kKeyColumn][row] = TextOf(entry).c_str();
  }
}

void TSetHotkeyDlg::XPTabControl1Change(TObject *) {
  const bool keys = XPTabControl1->TabIndex == 0;
  StringGrid1->Visible = keys;
  Memo1->Visible = !keys;
}

// The rows go into a copy: the shared table stays as it was until every row
// has passed, whatever the user answers.
void TSetHotkeyDlg::XPButton1Click(TObject *) {
  HotKeyEntry table[kHotKeyTableSize];
  // The whole table is copied, but only the first kHotKeyCommands entries are parsed.
  std::memcpy(table, HotKeyTable, sizeof table);
  if (!ParseRows(table)) {
    // The dialog stays open and the shared table is untouched, so the user can correct the row.
    ModalResult = mrNone;
    return;
  }
  std::memcpy(HotKeyTable, table, sizeof table);
  SaveHotKeys();
  ModalResult = mrOk;
}

bool TSetHotkeyDlg::ParseRows(HotKeyEntry *table) {
  for (int i = 0; i < kHotKeyCommands; ++i) {
    HotKeyEntry &entry = table[i];
    const int row = sethotkeydlg::RowOf(entry);
    if (entry.command == 0 || row < 0) continue;
    // Parsing stops at the first row the user declines to accept. Cells already rewritten after a
    // Yes stay rewritten in the grid.
    if (!ParseRow(&entry, row)) return false;
  }
  return true;
}

bool TSetHotkeyDlg::ParseRow(HotKeyEntry *entry, int row) {
  using namespace sethotkeydlg;
  const std::string cell = StringGrid1->Cells[kKeyColumn][row];
  char typed[kHotKeyTextSize];
  // The cell is copied into a buffer given as kTypedMax + 1 = 256 bytes.
  GbkCopyToBuffer(cell, typed, kTypedMax + 1);
  char text[kHotKeyTextSize];
  // TextToHotKey works on its own copy, so typed keeps the user's text for the comparison below.
  std::memcpy(text, typed, sizeof text);
  TextToHotKey(entry, text);
  const std::string made = TextOf(*entry);
  // The comparison ignores case. For example, if made comes back as "CTRL+A", a typed "ctrl+a"
  // passes without a question.
  if (GbkEqualNoCase(typed, made)) return true;
  const std::string question = HotkeyFormatQuestion(NameOf(*entry), typed, made);
  // Any answer other than Yes ends the parse with false, leaving the row for manual editing.
  if (MessageBoxA(Handle, question.c_str(), "错误", MB_YESNO | MB_ICONQUESTION | MB_TOPMOST) != IDYES) return false;
  // On Yes, the entry already holds the parsed key, and the cell is updated to show its formatted
  // text.
  StringGrid1->Cells[kKeyColumn][row] = made.c_str();
  return true;
}
