/*
 * Builds the report dialog's controls and connects them to a TongJiFlow, which runs the report
 * with the dialog as its host. The radio buttons set the flow's range mode. The generate button
 * first hands the flow both pickers' dates and then starts the run. Every window message passes
 * through the flow before the form's own handling. Host calls that concern the adapter and the
 * calendar are forwarded to the TongJiSources the dialog owns. ProgramSources, the program's
 * version, reads the bound adapter functions, the local clock and the market tables, and gives an
 * empty string, 0 or -1 when an adapter function is not bound.
 */
#include "orders/forms/Tojidlg/Tojidlg.h"

#include <cmath>
#include <ctime>

#include "market/calendar/WorkdayMgr.h"
#include "market/store/MarketData.h"
#include "market/store/MarketLookup.h"
#include "market/store/MarketTables.h"
#include "orders/forms/Tojidlg/FundsCurve.h"
#include "orders/forms/Tojidlg/TongJiReport.h"
#include "platform/user/Message.h"
#include "platform/user/MessageBox.h"
#include "platform/user/Window.h"
#include "platform/vcl/PlaceControl.h"
#include "trading/link/TraderDllApi.h"

namespace {

constexpr int kTongJiFormWidth = 840;
constexpr int kTongJiFormHeight = 660;
constexpr int kTongJiTopHeight = 77;
// The market whose calendar says which days have statements.
constexpr int32_t kStatementMarketCode = 2000;
// The market type CurrentTradeDay looks for.
constexpr int kMarketTypeFutures = 1;

class ProgramSources : public TongJiSources {
 public:
  std::string InvestorID() override {
    if (TraderDllApi.GetInvestor == nullptr) return std::string();
    // The buffer starts zeroed and its last byte is forced to NUL, so the returned string stops
    // within the 64 bytes even when the adapter leaves no terminator.
    char id[64] = {};
    TraderDllApi.GetInvestor(nullptr, id, nullptr);
    id[sizeof id - 1] = '\0';
    return id;
  }
  int StatementLayoutKind() override {
    if (TraderDllApi.GetShortNameOfTradeSystem == nullptr) return 0;
    char name[12] = {};
    // The kind is the function's return value; the name it writes into the buffer is not used.
    return TraderDllApi.GetShortNameOfTradeSystem(name);
  }
  int QuerySettlementInfo(const char *date) override {
    if (TraderDllApi.QuerySettlementInfo == nullptr) return -1;
    // The date goes out with the fixed arguments 1 and 0; the result is the adapter's own, or -1
    // when the function is unbound.
    return TraderDllApi.QuerySettlementInfo(date, 1, 0);
  }
  DateTimeRecord Today() override {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    // tm_year counts from 1900 and tm_mon from 0, hence the two offsets below; the time of day is
    // dropped.
    localtime_r(&now, &local);
    DateTimeRecord today{};
    today.SetDate(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
    return today;
  }
  bool CurrentTradeDay(DateTimeRecord *day) override {
    // Takes the lowest market index whose info and data both exist and whose type is futures; when
    // none qualifies the result is false and day is left untouched.
    for (uint32_t i = 0; i < static_cast<uint32_t>(kMaxMarkets); ++i) {
      const MarketInfoRecord *info = GetMarketInfo(i);
      TMarketData *market = GetMarketData(i);
      if (info == nullptr || market == nullptr || info->type != kMarketTypeFutures) continue;
      *day = market->GetTradeDayOfTime();
      return true;
    }
    return false;
  }
  bool IsTradeDay(const DateTimeRecord &day) override {
    // The code is turned into a market index before the workday manager is asked about that
    // market's calendar.
    const uint8_t market = FindMarketIndex(kStatementMarketCode);
    return CWorkdayMgr::Instance()->IsTradeDay(market, day);
  }
};

}  // namespace

std::unique_ptr<TongJiSources> MakeProgramTongJiSources() { return std::make_unique<ProgramSources>(); }

TDateTime DateRecordToDateTime(const DateTimeRecord &date) {
  TDateTime value = 0;
  // The result starts at 0 and is returned whatever TryEncodeDateTime reports.
  TryEncodeDateTime(date.year, date.month, date.day, 0, 0, 0, value);
  return value;
}

DateTimeRecord DateTimeToDateRecord(TDateTime value) {
  int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
  // The time of day is decoded but only the date part is kept.
  DecodeDateTime(value, year, month, day, hour, minute, second);
  DateTimeRecord date{};
  date.SetDate(year, month, day);
  return date;
}

TTongJiDlg::TTongJiDlg(TComponent *AOwner, std::unique_ptr<TongJiSources> sources, StatementState &state)
    : TForm(AOwner), sources_(std::move(sources)), flow_(*this, state) {
  Caption = "交易及账户报告";
  Position = poScreenCenter;
  BorderIcons = TBorderIcons{biSystemMenu, biMaximize};
  Width = kTongJiFormWidth;
  Height = kTongJiFormHeight;
  Color = clWhite;
  Font()->Name = "宋体";
  Font()->Height = -12;
  CreateControls();
  DoCreate();
}

TTongJiDlg::~TTongJiDlg() { DoDestroy(); }

// The panel takes the top 77 pixels and the browser, aligned to the client area, fills the rest of
// the form.
void TTongJiDlg::CreateControls() {
  Panel1 = new TPanel(this);
  Panel1->Parent = this;
  Panel1->Align = alTop;
  Panel1->Height = kTongJiTopHeight;
  Panel1->BevelOuter = bvNone;
  Panel1->Color = clWhite;

  Label1 = PlaceControl<TLabel>(this, Panel1, 16, 30, 64, 16);
  Label1->Caption = "时间范围:";
  XPRadioButton2 = PlaceControl<TXPRadioButton>(this, Panel1, 84, 28, 80, 20);
  XPRadioButton2->Caption = "最近一周";
  XPRadioButton2->Checked = true;
  XPRadioButton2->OnClick = [this](TObject *s) { XPRadioButton2Click(s); };
  XPRadioButton3 = PlaceControl<TXPRadioButton>(this, Panel1, 168, 28, 80, 20);
  XPRadioButton3->Caption = "最近一月";
  XPRadioButton3->OnClick = [this](TObject *s) { XPRadioButton3Click(s); };
  XPRadioButton4 = PlaceControl<TXPRadioButton>(this, Panel1, 252, 28, 36, 20);
  XPRadioButton4->Caption = "从";
  XPRadioButton4->OnClick = [this](TObject *s) { XPRadioButton4Click(s); };
  DateTimePicker1 = PlaceControl<TDateTimePicker>(this, Panel1, 292, 26, 130, 22);
  DateTimePicker1->DateFormat = dfLong;
  DateTimePicker1->DateMode = dmComboBox;
  Label3 = PlaceControl<TLabel>(this, Panel1, 428, 30, 16, 16);
  Label3->Caption = "到";
  DateTimePicker2 = PlaceControl<TDateTimePicker>(this, Panel1, 448, 26, 130, 22);
  DateTimePicker2->DateFormat = dfLong;
  DateTimePicker2->DateMode = dmComboBox;
  XPButton1 = PlaceControl<TXPButton>(this, Panel1, 600, 24, 120, 26);
  XPButton1->Caption = "生成报告";
  XPButton1->Default = true;
  XPButton1->OnClick = [this](TObject *s) { XPButton1Click(s); };

  CppWebBrowser1 = new TCppWebBrowser(this);
  CppWebBrowser1->Parent = this;
  CppWebBrowser1->Align = alClient;

  // The pickers open on the flow's current range, but the flow only learns their values when the
  // generate button is pressed.
  DateTimePicker2->Date = DateRecordToDateTime(flow_.PickerEnd);
  DateTimePicker1->Date = DateRecordToDateTime(flow_.PickerStart);
}

void TTongJiDlg::XPRadioButton2Click(TObject *) { flow_.SetRangeMode(kRangeLastWeek); }
void TTongJiDlg::XPRadioButton3Click(TObject *) { flow_.SetRangeMode(kRangeLastMonth); }
void TTongJiDlg::XPRadioButton4Click(TObject *) { flow_.SetRangeMode(kRangePickers); }

void TTongJiDlg::XPButton1Click(TObject *) {
  // Both pickers are read on every press, whatever the range mode, and handed over before
  // GenerateReport so the run sees the dates shown.
  flow_.SetPickers(DateTimeToDateRecord(DateTimePicker1->Date), DateTimeToDateRecord(DateTimePicker2->Date));
  flow_.GenerateReport();
}

void TTongJiDlg::WndProc(TMessage &Message) {
  // The flow sees each message first; the form's own handling always follows, so the flow cannot
  // withhold a message.
  flow_.HandleMessage(Message.Msg, Message.WParam, Message.LParam);
  TForm::WndProc(Message);
}

std::string TTongJiDlg::InvestorID() { return sources_->InvestorID(); }
int TTongJiDlg::StatementLayoutKind() { return sources_->StatementLayoutKind(); }
int TTongJiDlg::QuerySettlementInfo(const char *date) { return sources_->QuerySettlementInfo(date); }
DateTimeRecord TTongJiDlg::Today() { return sources_->Today(); }
bool TTongJiDlg::CurrentTradeDay(DateTimeRecord *day) { return sources_->CurrentTradeDay(day); }
bool TTongJiDlg::IsTradeDay(const DateTimeRecord &day) { return sources_->IsTradeDay(day); }

// HandleAllocated is checked first because reading Handle would otherwise create a window; the
// second test asks whether the system still knows that handle.
bool TTongJiDlg::DialogAlive() { return HandleAllocated() && IsWindow(Handle); }

void TTongJiDlg::PostToDialog(UINT message, WPARAM wParam, LPARAM lParam) {
  // Posted rather than sent, so the message is handled later in this dialog's message loop and
  // reaches the flow through WndProc.
  PostMessageA(Handle, message, wParam, lParam);
}

void TTongJiDlg::SetButtonWaiting(bool waiting) {
  XPButton1->Caption = waiting ? "查询中，请稍候..." : "生成报告";
  XPButton1->Enabled = !waiting;
}

void TTongJiDlg::ShowMessage(const char *text, const char *title, UINT type, bool owned) {
  // The box gets the dialog as owner only when owned is set and the handle exists; otherwise it
  // has no owner window.
  MessageBoxA(owned && HandleAllocated() ? static_cast<HWND>(Handle) : nullptr, text, title, type);
}

void TTongJiDlg::DrawFundsCurve(const TongJiFlow &flow) {
  ::DrawFundsCurve(flow.State().tables.PriceBegin, kCurveTemplate, kCurvePicture);
}

void TTongJiDlg::WriteReport(const TongJiFlow &flow, std::string *report) { *report = WriteWholeReport(flow); }

void TTongJiDlg::ShowReport(const std::string &htmlPath) {
  // The page is shown in the browser area first and then handed to the desktop browser.
  CppWebBrowser1->Navigate(htmlPath.c_str());
  CppWebBrowser1->OpenInBrowser();
}
