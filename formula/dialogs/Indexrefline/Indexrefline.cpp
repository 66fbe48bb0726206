/*
 * Edits an indicator's reference lines in two side-by-side grids whose line numbers run on from
 * each other. The constructor builds both grids inside a panel and fills them from the indicator's
 * refLines. On 确定 the cell editors are closed, the line list is emptied, and each cell that holds
 * a number is parsed and added back in grid order. Enter and Escape pressed inside a grid are
 * handed on to the dialog.
 */
#include "formula/dialogs/Indexrefline/Indexrefline.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>

#include "formula/compiler/ZkIndex.h"
#include "platform/user/Message.h"
#include "platform/vcl/PlaceControl.h"

namespace indexrefline {

constexpr int kClientWidth = 315;
constexpr int kClientHeight = 230;
constexpr int kRows = 9;
constexpr int kRowHeight = 18;
constexpr int kNumberWidth = 40;
constexpr int kValueWidth = 100;
constexpr int kGridWidth = kNumberWidth + kValueWidth + 6;
// Nine rows of 18 pixels plus one grid line each, plus 4: 9*19 + 4 = 175.
constexpr int kGridHeight = kRows * (kRowHeight + 1) + 4;
constexpr int kMargin = 6;
constexpr int kButtonWidth = 75;
constexpr int kButtonHeight = 25;
constexpr size_t kCellBytes = 63;
constexpr WORD kEnter = 13;
constexpr WORD kEscape = 27;

bool NumberByte(char c) { return std::isdigit(static_cast<unsigned char>(c)) || c == '+' || c == '-' || c == '.'; }

}  // namespace indexrefline

// Takes the first run that looks like a number: optional leading sign, digits and at most one
// point, with decimals counting the digits after the point. Example: "ab-12.50x" gives -12.5 with
// 2 decimals, and "1.2.3" gives 1.2 with 1. A cell with no digit, sign or point gives nullopt.
std::optional<RefLineNumber> ReadRefLineNumber(const std::string &cell) {
  namespace rl = indexrefline;
  const std::string text = cell.substr(0, rl::kCellBytes);
  size_t start = 0;
  while (start < text.size() && !rl::NumberByte(text[start])) ++start;
  if (start >= text.size()) return std::nullopt;
  size_t end = start;
  bool point = false;
  int32_t decimals = 0;
  for (; end < text.size(); ++end) {
    const char c = text[end];
    if ((c == '+' || c == '-') && end == start) continue;
    if (c == '.' && !point) {
      point = true;
      continue;
    }
    if (!std::isdigit(static_cast<unsigned char>(c))) break;
    if (point) ++decimals;
  }
  const std::string run = text.substr(start, end - start);
  RefLineNumber number;
  number.value = std::strtod(run.c_str(), nullptr);
  number.decimals = decimals;
  return number;
}

TIndexRefLineDlg::TIndexRefLineDlg(CZkIndex *index, TComponent *AOwner) : TForm(AOwner), index_(index) {
  namespace rl = indexrefline;
  Caption = "参考线";
  BorderStyle = bsDialog;
  Position = poScreenCenter;
  Font->Name = "Tahoma";
  Font->Height = -12;
  ClientWidth = rl::kClientWidth;
  ClientHeight = rl::kClientHeight;
  Panel1 = PlaceNamed<TPanel>(this, this, "Panel1", rl::kMargin, rl::kMargin, rl::kClientWidth - 2 * rl::kMargin,
                              rl::kGridHeight + 2 * rl::kMargin);
  Panel1->BevelOuter = bvNone;
  StringGrid1 = BuildGrid("StringGrid1", rl::kMargin, 1, false);
  // The second grid sits at the right, has scroll bars and numbers its rows from 1 +
  // kLinesPerGrid.
  StringGrid2 = BuildGrid("StringGrid2", rl::kClientWidth - 3 * rl::kMargin - rl::kGridWidth, 1 + kLinesPerGrid, true);
  const int buttonTop = Panel1->Top + Panel1->Height + 8;
  const int right = rl::kClientWidth - rl::kMargin;
  Button1 = PlaceCaptioned<TXPButton>(this, this, "Button1", "确定", right - 2 * rl::kButtonWidth - 6, buttonTop,
                                      rl::kButtonWidth, rl::kButtonHeight);
  Button1->Default = true;
  Button1->OnClick = [this](TObject *s) { Button1Click(s); };
  Button2 = PlaceCaptioned<TXPButton>(this, this, "Button2", "取消", right - rl::kButtonWidth, buttonTop,
                                      rl::kButtonWidth, rl::kButtonHeight);
  Button2->Cancel = true;
  Button2->ModalResult = mrCancel;
  FillGrids();
  DoCreate();
}

TIndexRefLineDlg::~TIndexRefLineDlg() { DoDestroy(); }

TXPStringGrid *TIndexRefLineDlg::BuildGrid(const char *name, int left, int firstLine, bool scrollBars) {
  namespace rl = indexrefline;
  auto *grid = PlaceNamed<TXPStringGrid>(this, Panel1, name, left, rl::kMargin, rl::kGridWidth, rl::kGridHeight);
  grid->ColCount = 2;
  grid->RowCount = rl::kRows;
  grid->FixedCols = 1;
  grid->FixedRows = 1;
  grid->DefaultRowHeight = rl::kRowHeight;
  grid->ColWidths[0] = rl::kNumberWidth;
  grid->ColWidths[1] = rl::kValueWidth;
  grid->ScrollBars = scrollBars ? ssBoth : ssNone;
  grid->Options = TGridOptions{goFixedVertLine, goFixedHorzLine, goVertLine, goHorzLine, goEditing,
                               goAlwaysShowEditor};
  grid->Cells[0][0] = " 序号";
  grid->Cells[1][0] = " 值";
  for (int row = 1; row < rl::kRows; ++row) {
    char number[16];
    // Row r shows line number firstLine + r - 1, right-aligned in four places.
    std::snprintf(number, sizeof number, "%4d", firstLine + row - 1);
    grid->Cells[0][row] = number;
  }
  // Both grids share this handler.
  grid->OnKeyDown = [this](TObject *s, WORD &key, TShiftState shift) { StringGrid1KeyDown(s, key, shift); };
  return grid;
}

void TIndexRefLineDlg::FillGrids() {
  if (index_ == nullptr) return;
  // Line n goes to grid 1 when n < kLinesPerGrid, else to grid 2, at row n % kLinesPerGrid + 1.
  // Lines beyond 2*kLinesPerGrid are not shown.
  for (uint32_t n = 0; n < index_->refLineCount && n < 2 * kLinesPerGrid; ++n) {
    TXPStringGrid *grid = n < kLinesPerGrid ? StringGrid1 : StringGrid2;
    char text[64];
    std::snprintf(text, sizeof text, "%.15g", index_->refLines[n].value);
    grid->Cells[1][static_cast<int>(n % kLinesPerGrid) + 1] = text;
  }
}

void TIndexRefLineDlg::TakeLines(TXPStringGrid *grid) {
  for (int row = 1; row <= kLinesPerGrid; ++row) {
    const std::optional<RefLineNumber> number = ReadRefLineNumber(static_cast<std::string>(grid->Cells[1][row]));
    if (number) index_->AddRefLine(number->value, number->decimals);
  }
}

void TIndexRefLineDlg::Button1Click(TObject *) {
  if (index_ != nullptr) {
    // What the editors hold goes into their cells first.
    for (TXPStringGrid *grid : {StringGrid1, StringGrid2}) {
      if (grid->EditorMode) grid->EditorMode = false;
    }
    // The count is reset so AddRefLine rebuilds the list, and grid 1 is read before grid 2 to keep
    // the line order.
    index_->refLineCount = 0;
    TakeLines(StringGrid1);
    TakeLines(StringGrid2);
  }
  ModalResult = mrOk;
}

void TIndexRefLineDlg::StringGrid1KeyDown(TObject *, WORD &Key, TShiftState) {
  namespace rl = indexrefline;
  if (Key != rl::kEnter && Key != rl::kEscape) return;
  // Again as a key of the dialog, after the cell's editor is done with it.
  PostMessageA(Handle, WM_KEYDOWN, Key, 0);
  // Zeroing Key keeps the grid from acting on the key itself.
  Key = 0;
}
