/*
 * Finds instruments, hot-key commands, indicators and pages for the typed text and lets the user
 * pick one. An edit box sits over an owner-drawn two-column grid whose rows_ pair a row type with
 * an index into matched_, the hot-key table, the indicator manager or the page table. Each edit
 * change searches the text, then RefillList shows rowCount_ rows, or one disabled blank row, and
 * FitColumns sizes the columns to the visible rows and widens the form leftward. Keys pressed in
 * the edit move the grid; Enter stores the current row in _op_rlt_ and closes with OK, Escape
 * closes with Cancel.
 */
#include "quotetable/Smtkb/Smtkb.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "core/env/HotKey.h"
#include "formula/compiler/ZkIndex.h"
#include "formula/store/ZkIndexManager.h"
#include "market/store/MarketLookup.h"
#include "platform/user/Message.h"
#include "platform/vcl/PlaceControl.h"
#include "views/pageindex/PageTable.h"

namespace smartkb_form {

constexpr int kStartWidth = 151;
constexpr int kStartHeight = 167;
constexpr int kEditHeight = 21;
constexpr int kRowHeight = 18;
constexpr int kCodeColumnMin = 50;
constexpr int kNameColumnMin = 101;
constexpr int kColumnGrowth = 10;
constexpr TColor kSelectedBack = static_cast<TColor>(0x808080);
constexpr TColor kSelectedText = static_cast<TColor>(0x00FFFF);
constexpr TColor kIndicatorText = static_cast<TColor>(0x008000);
constexpr char kBlank[] = "    ";

// A fixed text field as a string (it may fill the field without a NUL).
std::string FieldText(const char *field, size_t size) { return std::string(field, strnlen(field, size)); }

TColor NameColumnColour(int16_t type) {
  switch (type) {
    case kSmartKBCommand: return clRed;
    case kSmartKBInstrument: return clBlue;
    case kSmartKBIndicator: return kIndicatorText;
    default: return clBlack;
  }
}

}  // namespace smartkb_form

// Uses the process-wide page table and indicator manager; the other constructor takes them from
// the caller.
TSmartKB::TSmartKB(TComponent *AOwner) : TSmartKB(AOwner, ThePageTable(), GetZkIndexManager()) {}

TSmartKB::TSmartKB(TComponent *AOwner, PageTable &pages, CZkIndexManager &indexes)
    : TForm(AOwner), pages_(pages), indexes_(indexes) {
  BuildControls();
  ConnectHandlers();
  BuildPinyinIndex();
  // Counts are zeroed before the first draw so that no row is read from unfilled arrays.
  ClearResult();
  DrawGrid1->ColWidths[0] = smartkb_form::kCodeColumnMin;
  // Code column 50, name column 151 - 50 = 101, which is kNameColumnMin.
  DrawGrid1->ColWidths[1] = ClientWidth - smartkb_form::kCodeColumnMin;
  // Nothing to pick until the first search.
  DrawGrid1->Enabled = false;
  DoCreate();
}

TSmartKB::~TSmartKB() { DoDestroy(); }

void TSmartKB::BuildControls() {
  using namespace smartkb_form;
  Caption = "智能键盘";
  BorderStyle = bsToolWindow;
  BorderIcons = TBorderIcons{biSystemMenu};
  ClientWidth = kStartWidth;
  ClientHeight = kStartHeight;
  Edit1 = PlaceControl<TEdit>(this, this, 0, 0, kStartWidth, kEditHeight);
  // Caps the search text at 8 characters.
  Edit1->MaxLength = 8;
  Edit1->TabOrder = 0;
  DrawGrid1 = PlaceControl<TDrawGrid>(this, this, 0, kEditHeight, kStartWidth, kStartHeight - kEditHeight);
  DrawGrid1->BorderStyle = bsNone;
  DrawGrid1->ColCount = 2;
  DrawGrid1->RowCount = 1;
  DrawGrid1->FixedCols = 0;
  DrawGrid1->FixedRows = 0;
  DrawGrid1->Options = TGridOptions{goRowSelect};
  DrawGrid1->ScrollBars = ssNone;
  DrawGrid1->DefaultRowHeight = kRowHeight;
  // With default drawing off, cells appear only through DrawGrid1DrawCell.
  DrawGrid1->DefaultDrawing = false;
  ActiveControl = Edit1;
}

void TSmartKB::ConnectHandlers() {
  Edit1->OnChange = [this](TObject *Sender) { Edit1Change(Sender); };
  Edit1->OnKeyDown = [this](TObject *Sender, WORD &Key, TShiftState Shift) { Edit1KeyDown(Sender, Key, Shift); };
  DrawGrid1->OnKeyPress = [this](TObject *Sender, char &Key) { DrawGrid1KeyPress(Sender, Key); };
  DrawGrid1->OnDblClick = [this](TObject *Sender) { DrawGrid1DblClick(Sender); };
  DrawGrid1->OnTopLeftChanged = [this](TObject *Sender) { DrawGrid1TopLeftChanged(Sender); };
  DrawGrid1->OnDrawCell = [this](TObject *Sender, int ACol, int ARow, const RECT &Rect, TGridDrawState State) {
    DrawGrid1DrawCell(Sender, ACol, ARow, Rect, State);
  };
}

void TSmartKB::DoShow() {
  TForm::DoShow();
  // The keyboard comes here at once, so that what is typed next reaches
  // the edit.
  ActiveControl = Edit1;
}

void TSmartKB::BuildPinyinIndex() { LoadPinyinLevel2(level2_); }

void TSmartKB::ClearResult() {
  rowCount_ = 0;
  matchedCount_ = 0;
  exactCount_ = 0;
  chosen_ = false;
}

// ------------------------------------------------------------------ the list

void TSmartKB::Edit1Change(TObject * /*Sender*/) {
  SearchAll(std::string(Edit1->Text));
  RefillList();
}

void TSmartKB::RefillList() {
  if (rowCount_ > 0) {
    if (!DrawGrid1->Enabled) DrawGrid1->Enabled = true;
    DrawGrid1->RowCount = rowCount_;
    FitColumns();
    DrawGrid1->Invalidate();
  } else {
    ShowBlankRow();
  }
  // Row 0 is current after either path, so Enter takes the first match.
  DrawGrid1->Row = 0;
}

void TSmartKB::ShowBlankRow() {
  // A placeholder of instrument type pointing at matched_[0] gives the grid one row to draw; since
  // the grid ends disabled, Enter cannot choose it.
  rows_[0] = {kSmartKBInstrument, 0};
  rowCount_ = 1;
  // The fields are zeroed first so that the four blanks are their only text.
  std::memset(matched_[0].code, 0, sizeof matched_[0].code);
  std::memset(matched_[0].name, 0, sizeof matched_[0].name);
  std::memcpy(matched_[0].code, smartkb_form::kBlank, 4);
  std::memcpy(matched_[0].name, smartkb_form::kBlank, 4);
  DrawGrid1->RowCount = 1;
  FitColumns();
  DrawGrid1->Invalidate();
  // The focus returns to the edit before the grid is disabled.
  if (Enabled && Visible && Edit1->CanFocus()) Edit1->SetFocus();
  DrawGrid1->Enabled = false;
}

std::string TSmartKB::CellText(int column, int row) const {
  using smartkb_form::FieldText;
  // Rows outside rowCount_, such as painted rows past the end, get no text.
  if (row < 0 || row >= rowCount_) return {};
  const SmartKBRow &r = rows_[row];
  switch (r.type) {
    case kSmartKBCommand: {
      const HotKeyEntry &e = HotKeyTable[r.index];
      return column == 0 ? FieldText(e.code.keys, sizeof e.code.keys) : FieldText(e.name, sizeof e.name);
    }
    case kSmartKBInstrument: {
      const StkNameRecord &m = matched_[r.index];
      return column == 0 ? FieldText(m.code, sizeof m.code) : FieldText(m.name, sizeof m.name);
    }
    case kSmartKBIndicator: {
      const CZkIndex *index = indexes_.GetIndexAt(r.index);
      if (index == nullptr) return {};
      return column == 0 ? FieldText(index->name, sizeof index->name)
                         : FieldText(index->description, sizeof index->description);
    }
    default: {
      if (r.index >= pages_.Count()) return {};
      char text[96];
      if (column == 0) {
        // A page shows as its index after a dot, for example ".5".
        std::snprintf(text, sizeof text, ".%d", r.index);
        return text;
      }
      return "页面:" + FieldText(pages_[r.index].name, sizeof pages_[r.index].name);
    }
  }
}

int TSmartKB::ColumnTextWidth(int column) const {
  const int top = DrawGrid1->TopRow;
  // Only visible rows are measured: TopRow 10, VisibleRowCount 8 and 14 rows give rows 10 to 13;
  // at least one row is measured.
  const int end = std::min<int>(rowCount_, top + std::max<int>(DrawGrid1->VisibleRowCount, 1));
  int widest = 0;
  for (int row = top; row < end; ++row) widest = std::max(widest, Canvas->TextWidth(CellText(column, row)));
  return widest;
}

void TSmartKB::FitColumns() {
  using namespace smartkb_form;
  int code = std::max(ColumnTextWidth(0), kCodeColumnMin);
  int name = std::max(ColumnTextWidth(1), kNameColumnMin);
  if (code > 40) code += kColumnGrowth;
  // Text widths 30 and 120 give code max(30, 50) + 10 = 60 and name 120 + 10 = 130; a name width
  // of exactly 101 stays at 101.
  if (name > kNameColumnMin) name += kColumnGrowth;
  DrawGrid1->ColWidths[0] = code;
  DrawGrid1->ColWidths[1] = name;
  const int width = code + name;
  DrawGrid1->ClientWidth = width;
  Edit1->Width = DrawGrid1->Width;
  const int right = Left + Width;
  ClientWidth = DrawGrid1->Width;
  // The right edge is kept: at right 800, a form growing from 160 to 200 wide moves to Left 600.
  Left = right - Width;
}

// Scrolling brings other rows into view, so the widths are fitted again.
void TSmartKB::DrawGrid1TopLeftChanged(TObject * /*Sender*/) { FitColumns(); }

void TSmartKB::DrawGrid1DrawCell(TObject * /*Sender*/, int ACol, int ARow, const RECT &Rect, TGridDrawState State) {
  using namespace smartkb_form;
  TCanvas *canvas = DrawGrid1->Canvas;
  const bool selected = State.Contains(gdSelected) || State.Contains(gdFocused);
  canvas->Brush->Color = selected ? kSelectedBack : clWhite;
  canvas->FillRect(Rect);
  if (selected) {
    canvas->Font->Color = kSelectedText;
  } else {
    // The code column and rows past the end stay black; name cells take their row type's colour.
    canvas->Font->Color = ACol == 0 || ARow >= rowCount_ ? clBlack : NameColumnColour(rows_[ARow].type);
  }
  // A clear brush keeps the text from repainting the background filled above.
  canvas->Brush->Style = bsClear;
  canvas->TextOut(Rect.left + 1, Rect.top + 1, CellText(ACol, ARow));
}

// ------------------------------------------------------------------ keys

void TSmartKB::Edit1KeyDown(TObject * /*Sender*/, WORD &Key, TShiftState /*Shift*/) {
  switch (Key) {
    case VK_RETURN:
      // Only an enabled grid, one with real results, is chosen from; the result is stored before
      // clearing the text starts a new search and replaces the rows.
      if (DrawGrid1->Enabled && rowCount_ > 0) ChooseRow(DrawGrid1->Row);
      Edit1->Text = "";
      Key = 0;
      break;
    case VK_ESCAPE:
      chosen_ = false;
      ModalResult = mrCancel;
      Key = 0;
      break;
    case VK_UP:
    case VK_DOWN:
      ForwardToGrid(Key);
      // After the grid moves, End puts the caret back at the end of the search text.
      SendMessageA(Edit1->Handle, WM_KEYDOWN, VK_END, 0);
      Key = 0;
      break;
    case VK_PRIOR:
    case VK_NEXT:
      ForwardToGrid(Key);
      Key = 0;
      break;
    default: break;
  }
}

void TSmartKB::ForwardToGrid(WORD key) { SendMessageA(DrawGrid1->Handle, WM_KEYDOWN, key, 0); }

// Typing goes on in the edit while the list has the focus.
void TSmartKB::DrawGrid1KeyPress(TObject * /*Sender*/, char &Key) {
  // The character is posted so that it reaches the edit after this handler returns; the cast keeps
  // characters above 127 from being sign-extended.
  PostMessageA(Edit1->Handle, WM_CHAR, static_cast<uint8_t>(Key), 0);
  Key = 0;
}

void TSmartKB::DrawGrid1DblClick(TObject * /*Sender*/) {
  // The double click goes through Enter in Edit1KeyDown, so it chooses the grid's current row.
  if (DrawGrid1->Enabled) PostMessageA(Edit1->Handle, WM_KEYDOWN, VK_RETURN, 0);
}

void TSmartKB::ChooseRow(int row) {
  if (row < 0 || row >= rowCount_) return;
  const SmartKBRow &r = rows_[row];
  _op_rlt_.rowType = r.type;
  switch (r.type) {
    case kSmartKBCommand:
      _op_rlt_.kind = 3;
      _op_rlt_.index = r.index;
      break;
    case kSmartKBIndicator: {
      _op_rlt_.kind = 1;
      // The name is zeroed first so that a missing indicator leaves an empty name.
      std::memset(_op_rlt_.attr.PaneIndicators[0], 0, kIndicatorNameSize);
      if (const CZkIndex *index = indexes_.GetIndexAt(r.index))
        std::memcpy(_op_rlt_.attr.PaneIndicators[0], index->name, kIndicatorNameSize);
      break;
    }
    case kSmartKBPage:
      _op_rlt_.kind = 2;
      _op_rlt_.index = r.index;
      PendingPage = r.index;
      break;
    // Instruments, and any type not listed above, copy the matched name record into the result.
    default:
      _op_rlt_.kind = 1;
      _op_rlt_.attr.Instrument = STKPTR(&matched_[r.index]);
      break;
  }
  chosen_ = true;
  ModalResult = mrOk;
}
