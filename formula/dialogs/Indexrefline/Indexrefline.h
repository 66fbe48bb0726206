// TIndexRefLineDlg: the up to 16 reference lines of one indicator in two
// small grids (lines 1-8 left, 9-16 right). 确定 replaces the indicator's
// lines by the numbers found in the cells; 取消 leaves them as they were.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "controls/XPStringGrid.h"
#include "controls/Xpbutton.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Forms.h"

class CZkIndex;

class TIndexRefLineDlg : public TForm {
 public:
  static constexpr int kLinesPerGrid = 8;

  // Fills the grids from the indicator (not owned; it must outlive the
  // dialog).
  TIndexRefLineDlg(CZkIndex *index, TComponent *AOwner);
  ~TIndexRefLineDlg() override;

  TPanel *Panel1;
  TXPStringGrid *StringGrid1;  // lines 1-8
  TXPStringGrid *StringGrid2;  // lines 9-16
  TXPButton *Button1;          // 确定
  TXPButton *Button2;          // 取消

  // 确定: the lines from the cells, then OK.
  void Button1Click(TObject *Sender);
  // Enter and Esc in a cell work as 确定 and 取消.
  void StringGrid1KeyDown(TObject *Sender, WORD &Key, TShiftState Shift);

 private:
  TXPStringGrid *BuildGrid(const char *name, int left, int firstLine, bool scrollBars);
  void FillGrids();
  void TakeLines(TXPStringGrid *grid);

  CZkIndex *index_;
};

// A number found in a reference-line cell: its value and the digits after
// its point.
struct RefLineNumber {
  double value = 0;
  int32_t decimals = 0;
};
// The first run of a sign, digits and one point in the text (at most 63
// bytes are looked at), or nothing when the text holds none of them.
std::optional<RefLineNumber> ReadRefLineNumber(const std::string &text);
