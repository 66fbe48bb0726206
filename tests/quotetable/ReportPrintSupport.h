// Helpers of the printing, font and subscription tests of the quote table:
// a main-window stand-in that also records the quote-table button, rows
// set straight into a table, market rights, and a print dialog answered
// with a chosen file.
#pragma once

#include <cstring>
#include <string>

#include "net/info/NormalClnt.h"
#include "platform/print/PrintDialog.h"
#include "quotetable/Reptform/Reptform.h"
#include "tests/views/support/RecordingMainFrame.h"

namespace reportprint {

class ToolRecordingFrame : public viewtest::RecordingMainFrame {
 public:
  int quoteToolPresses = 0;
  void PressQuoteTableTool() override {
    ++quoteToolPresses;
    calls.push_back("PressQuoteTableTool()");
  }
};

// The table shows `count` rows of (market, kind, first + i); the grid gets
// one row per table row and a header row.
inline void SetRows(TReport &report, int count, uint16_t market, uint8_t kind, uint16_t first = 0) {
  for (int i = 0; i < count; ++i) {
    BLKSTKPTR &row = report.Rows[i];
    row = BLKSTKPTR{};
    row.market = market;
    row.kind = kind;
    row.index = static_cast<uint16_t>(first + i);
  }
  report.RowCount = count;
  report.DrawGrid1->RowCount = count + 1;
}

// Rights to every kind of the markets with these codes, none to others.
inline void GrantMarkets(std::initializer_list<int16_t> codes) {
  std::memset(MarketRights, 0, sizeof MarketRights);
  int i = 0;
  for (int16_t code : codes) MarketRights[i++] = MarketRight{code, 0xFFFFFFFFu};
}

// Answers the print dialog with a file and an orientation while it lives;
// counts the questions.
class PrintAnswer {
 public:
  PrintAnswer(std::string file, TPrinterOrientation orientation, bool ok = true) {
    previous_ = SetPrintDialogSink([this, file, orientation, ok](TPrintChoice &choice) {
      ++asked;
      choice.FileName = file;
      choice.Orientation = orientation;
      return ok;
    });
  }
  ~PrintAnswer() { SetPrintDialogSink(previous_); }
  PrintAnswer(const PrintAnswer &) = delete;
  PrintAnswer &operator=(const PrintAnswer &) = delete;
  int asked = 0;

 private:
  TPrintDialogSink previous_;
};

}  // namespace reportprint
