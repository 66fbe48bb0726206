// The trading statistics report's run, without its form: the range of
// dates, one settlement statement per trading day from the investor's store
// or from the adapter, the store of fetched statements, the parse of each
// into the statistics tables, and the end of the run that computes the
// statistics and writes the report. The form (radio buttons, date pickers,
// the button, the browser) and the report's own sections are the host's.
//
// A run empties every statistics table and the section states when it
// starts, so that a run that failed half way adds nothing to the next one.
// A statement request that the adapter does not send ends the run: the
// user is told and the button is usable again.
// Statements read back from the store are parsed from memory; the file the
// adapter named is only read, and it is deleted afterwards only when it
// lies inside the temporary folder.
//
// GUI thread only.
#pragma once

#include <cstdint>
#include <deque>
#include <string>

#include "core/base/WindowMessages.h"
#include "market/calendar/PackedTime.h"
#include "orders/statements/StatementParsers.h"
#include "orders/statements/StatementTables.h"
#include "platform/kernel/WinTypes.h"
#include "trading/dispatch/StatementDialogLink.h"


// Range modes (the radio buttons).
inline constexpr int32_t kRangeLastWeek = 2;
inline constexpr int32_t kRangeLastMonth = 3;
inline constexpr int32_t kRangePickers = 4;

class TongJiFlow;

// What the run needs of the dialog, the adapter and the market calendar.
class TongJiHost {
 public:
  virtual ~TongJiHost() = default;

  // The adapter: the investor id (GetInvestor), the statement layout kind
  // (GetShortNameOfTradeSystem with a zeroed 12-byte buffer) and the
  // statement query of one date (nonzero: not sent).
  virtual std::string InvestorID() = 0;
  virtual int StatementLayoutKind() = 0;
  virtual int QuerySettlementInfo(const char *date) = 0;

  // The calendar: today's local date; the current trading day of the first
  // market of type 1 (false when there is none); whether a date is a
  // trading day of the market with code 2000.
  virtual DateTimeRecord Today() = 0;
  virtual bool CurrentTradeDay(DateTimeRecord *day) = 0;
  virtual bool IsTradeDay(const DateTimeRecord &day) = 0;

  // The dialog: whether its window still exists, a message posted to it,
  // the button's waiting state ("查询中，请稍候..." disabled, or "生成报告"
  // enabled) and a message box (owned: by the dialog, else by no window).
  virtual bool DialogAlive() = 0;
  virtual void PostToDialog(UINT message, WPARAM wParam, LPARAM lParam) = 0;
  virtual void SetButtonWaiting(bool waiting) = 0;
  virtual void ShowMessage(const char *text, const char *title, UINT type, bool owned) = 0;

  // The report: the balance curve image, the report's markup (appended to
  // *report), and showing the page at a path.
  virtual void DrawFundsCurve(const TongJiFlow &flow) = 0;
  virtual void WriteReport(const TongJiFlow &flow, std::string *report) = 0;
  virtual void ShowReport(const std::string &htmlPath) = 0;
};

class TongJiFlow : public StatementDialogLink {
 public:
  // The tables and the date walk are the program's unless a test gives its
  // own.
  explicit TongJiFlow(TongJiHost &host, StatementState &state = ProgramStatementState());

  // The form's state: the range mode and the two pickers' dates.
  void SetRangeMode(int32_t mode) { RangeMode = mode; }
  void SetPickers(const DateTimeRecord &from, const DateTimeRecord &to);

  // The button: starts a run.
  void GenerateReport();

  // StatementDialogLink: a statement result from the dispatcher.
  void AddSettlementStatement(const char *path) override;
  void StatementQueryFailed(const char *text) override;

  // The dialog's messages 3524 and 3525; false for any other message.
  bool HandleMessage(UINT message, WPARAM wParam, LPARAM lParam);

  // Advances the 16-character buffer to the next date to fetch; false, with
  // the buffer emptied, when the range is exhausted.
  bool NextStatementDate(char *buffer);
  // Sets CurrentTradeDay (time cleared) when a futures market is known.
  void LoadCurrentTradeDay();

  const StatementState &State() const { return state_; }
  StatementState &State() { return state_; }
  // The layout kind read at the last parse or report.
  int LayoutKind() const { return layoutKind_; }

  StatementCustomer Customer{};
  char EndDateText[16] = {};
  char StartDateText[16] = {};
  int32_t RangeMode = kRangeLastWeek;
  int32_t DayCount = 0;
  DateTimeRecord CurrentTradeDay{};
  DateTimeRecord PickerStart{};
  DateTimeRecord PickerEnd{};

 private:
  // Parses (and stores) one statement and walks on through the stored
  // ones; ends by posting 3524 or by querying the next date. False when
  // that query was not sent (the run is over, the user told).
  bool TakeStatements(std::string text, bool fromAdapter);
  // Queries the statement of StatementDateText; when the query is not
  // sent, says so and makes the button usable again (false).
  bool SendQuery();
  void OnStatementsDone();
  void OnQueryFailed();

  TongJiHost &host_;
  StatementState &state_;
  int layoutKind_ = 0;
  std::deque<std::string> failures_;  // texts of posted 3525 messages
};

// Whether a path the adapter named lies inside the temporary folder, both
// with their links resolved: only such files are deleted after use.
bool IsInsideTempFolder(const char *path);
