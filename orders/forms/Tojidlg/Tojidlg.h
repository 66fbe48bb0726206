// TTongJiDlg: the trading statistics report dialog 交易及账户报告. The
// user picks a range (the last week, the last month, or the two pickers)
// and presses 生成报告; the run (TongJiFlow) fetches one settlement
// statement per trading day, from the investor's store or the adapter, and
// ends in the report: the balance curve, the page .\toji.txt copied to
// toji.html in the program folder, shown in the browser area by its path
// and handed to the desktop browser.
//
// While the dialog is open the dispatcher hands it the statement results
// through Link(). GUI thread only.
#pragma once

#include <memory>
#include <string>

#include "controls/XPRadioButton.h"
#include "controls/Xpbutton.h"
#include "orders/statements/TongJiFlow.h"
#include "platform/vcl/DateTimePickers.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/vcl/WebBrowser.h"

// The report's files, relative to the program folder.
inline constexpr const char *kCurveTemplate = ".\\images\\Sample.bmp";
inline constexpr const char *kCurvePicture = ".\\images\\Report_05.bmp";

// The calendar and the adapter as the run sees them: the investor, the
// statement layout, the statement query, today, the current trading day
// and the trading days. The dialog's own side (messages, the button, the
// boxes and the report) is the dialog's. Tests give their own.
class TongJiSources {
 public:
  virtual ~TongJiSources() = default;
  virtual std::string InvestorID() = 0;
  virtual int StatementLayoutKind() = 0;
  virtual int QuerySettlementInfo(const char *date) = 0;
  virtual DateTimeRecord Today() = 0;
  virtual bool CurrentTradeDay(DateTimeRecord *day) = 0;
  virtual bool IsTradeDay(const DateTimeRecord &day) = 0;
};

// The program's: the bound adapter, the local clock, the first futures
// market's trading day and the calendar of the market with code 2000.
std::unique_ptr<TongJiSources> MakeProgramTongJiSources();

class TTongJiDlg : public TForm, private TongJiHost {
 public:
  TTongJiDlg(TComponent *AOwner, std::unique_ptr<TongJiSources> sources,
             StatementState &state = ProgramStatementState());
  ~TTongJiDlg() override;

  TPanel *Panel1;
  TLabel *Label1;                   // "时间范围:"
  TXPRadioButton *XPRadioButton2;   // "最近一周", checked
  TXPRadioButton *XPRadioButton3;   // "最近一月"
  TXPRadioButton *XPRadioButton4;   // "从"
  TDateTimePicker *DateTimePicker1;
  TLabel *Label3;                   // "到"
  TDateTimePicker *DateTimePicker2;
  TXPButton *XPButton1;             // "生成报告", the default button
  TCppWebBrowser *CppWebBrowser1;   // the rest of the form

  void XPRadioButton2Click(TObject *Sender);
  void XPRadioButton3Click(TObject *Sender);
  void XPRadioButton4Click(TObject *Sender);
  // Starts a run over the chosen range.
  void XPButton1Click(TObject *Sender);

  // What the dispatcher hands the statement results to.
  StatementDialogLink &Link() { return flow_; }
  TongJiFlow &Flow() { return flow_; }

  void WndProc(TMessage &Message) override;

 private:
  // TongJiHost
  std::string InvestorID() override;
  int StatementLayoutKind() override;
  int QuerySettlementInfo(const char *date) override;
  DateTimeRecord Today() override;
  bool CurrentTradeDay(DateTimeRecord *day) override;
  bool IsTradeDay(const DateTimeRecord &day) override;
  bool DialogAlive() override;
  void PostToDialog(UINT message, WPARAM wParam, LPARAM lParam) override;
  void SetButtonWaiting(bool waiting) override;
  void ShowMessage(const char *text, const char *title, UINT type, bool owned) override;
  void DrawFundsCurve(const TongJiFlow &flow) override;
  void WriteReport(const TongJiFlow &flow, std::string *report) override;
  void ShowReport(const std::string &htmlPath) override;

  void CreateControls();

  std::unique_ptr<TongJiSources> sources_;
  TongJiFlow flow_;
};

// Days since 1899-12-30 of a date, and the date of such a day count.
TDateTime DateRecordToDateTime(const DateTimeRecord &date);
DateTimeRecord DateTimeToDateRecord(TDateTime value);
