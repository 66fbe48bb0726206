// Helpers of the quote table's view and drop tests: a recording main
// window, a table whose rows and grid are laid out by hand (one header row,
// 20-pixel rows, no grid lines), the cells painted, and message draining.
#pragma once

#include <utility>
#include <vector>

#include "platform/user/Message.h"
#include "platform/user/MessageLoop.h"
#include "tests/quotetable/ReportFixture.h"
#include "tests/views/support/RecordingMainFrame.h"

namespace reporttest {

class ReportViewFixture : public ReportFixture {
 protected:
  static constexpr int kRowHeight = 20;

  // A table showing `rows` rows of the given instruments (repeated), with
  // `columns` grid columns (the first fixed) whose ids are 6, 21, 7, ...
  TReport *TableWithRows(int rows, std::vector<STKPTR> instruments = {}, int columns = 4) {
    TReport *report = MakeReport(PaneData({shfe}));
    if (instruments.empty()) instruments = {H(0, 0), H(0, 1), H(0, 2), H(1, 0), H(2, 0), H(3, 0)};
    for (int i = 0; i < rows; ++i) {
      const STKPTR &h = instruments[static_cast<size_t>(i) % instruments.size()];
      report->Rows[i] = BLKSTKPTR{h.market, h.kind, h.index, static_cast<uint16_t>(i), 0, 0};
    }
    report->RowCount = rows;
    LayOutGrid(report, columns);
    return report;
  }

  static void LayOutGrid(TReport *report, int columns) {
    static const uint8_t kIds[] = {6, 21, 7, 24, 25, 26, 28, 29};
    TMsgDrawGrid *grid = report->DrawGrid1;
    grid->GridLineWidth = 0;
    grid->ScrollBars = ssNone;
    grid->ColCount = columns;
    grid->FixedCols = 1;
    grid->FixedRows = 1;
    grid->DefaultRowHeight = kRowHeight;
    grid->DefaultColWidth = 80;
    grid->RowCount = std::max(report->RowCount + 1, 2);
    report->Attr.ColumnCount = columns;
    for (int c = 0; c < columns; ++c) report->Attr.Columns[c] = kIds[c % 8];
  }

  // Records each cell the table paints as (column, row).
  void RecordPaints(TReport *report) {
    report->DrawGrid1->OnDrawCell = [this](TObject *, int col, int row, const RECT &, TGridDrawState) {
      painted.emplace_back(col, row);
    };
  }
  std::vector<int> PaintedRows() const {
    std::vector<int> rows;
    for (const auto &[col, row] : painted) {
      if (rows.empty() || rows.back() != row) rows.push_back(row);
    }
    return rows;
  }

  // Dispatches what is queued; the messages for `window` are returned
  // instead of dispatched.
  static std::vector<MSG> Drain(HWND window = nullptr) {
    std::vector<MSG> kept;
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
      if (window != nullptr && msg.hwnd == window) {
        kept.push_back(msg);
        continue;
      }
      DispatchMessageA(&msg);
    }
    return kept;
  }

  viewtest::RecordingMainFrame frame;
  std::vector<std::pair<int, int>> painted;
};

}  // namespace reporttest
