// The statistics dialog over its run: the form's make-up, the radio buttons
// and pickers feeding the range, the button's waiting state, a run that
// finds no trading day, and a run whose statements are all missing ending in
// the written report: toji.html beside toji.txt, the curve picture, and the
// page's path in the browser area.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/env/UserFolder.h"
#include "orders/forms/Tojidlg/Tojidlg.h"
#include "platform/user/MessageBox.h"
#include "tests/support/TempFolder.h"

namespace {

// Splits an eight-digit yyyymmdd by integer division: 20261214 gives year 2026, month 20261214 /
// 100 % 100 = 12 and day 14.
DateTimeRecord DialogDate(int ymd) {
  DateTimeRecord d{};
  d.SetDate(ymd / 10000, ymd / 100 % 100, ymd % 100);
  return d;
}

// Lives in the fixture rather than in the fake, so the test can still read it while the dialog
// owns the FakeSources; queries keeps each requested date in order.
struct SourcesSeen {
  std::vector<std::string> queries;
  bool tradeDays = true;
};

// Its query only records the date and returns 0, with no answer sent back, so each test supplies
// the statements itself through Link().
class FakeSources : public TongJiSources {
 public:
  explicit FakeSources(SourcesSeen &seen) : seen_(seen) {}
  std::string InvestorID() override { return "8501"; }
  int StatementLayoutKind() override { return 1; }
  int QuerySettlementInfo(const char *date) override {
    seen_.queries.push_back(date);
    return 0;
  }
  // Today and the current trade day are both Monday 14 December 2026, which fixes every range the
  // tests expect.
  DateTimeRecord Today() override { return DialogDate(20261214); }  // a Monday
  bool CurrentTradeDay(DateTimeRecord *day) override {
    *day = DialogDate(20261214);
    return true;
  }
  // Only weekdays count as trading days, and none at all once tradeDays is cleared.
  bool IsTradeDay(const DateTimeRecord &day) override { return seen_.tradeDays && !day.IsWeekend(); }

 private:
  SourcesSeen &seen_;
};

class TongJiDialogTest : public ::testing::Test {
 protected:
  // The user folder and the box sink are set before the dialog is built. Every box text, with null
  // read as empty, lands in boxes and is answered with IDOK, so no run waits on a box.
  void SetUp() override {
    user_ = folder_.Win() + "\\";
    SetUserFolder(user_.c_str());
    previous_ = SetMessageBoxSink([this](HWND, const char *text, const char *, UINT) {
      boxes.push_back(text != nullptr ? text : "");
      return IDOK;
    });
    // The run's picture is saved as images/Report_05.bmp, so the folder has to exist first.
    MakeHostDir(folder_.Host("images"));
    dialog = std::make_unique<TTongJiDlg>(nullptr, std::make_unique<FakeSources>(seen), state_);
    dialog->HandleNeeded();  // as when it shows: the run goes on while its window exists
  }
  // The dialog is destroyed while its sink and user folder are still in place; only then are they
  // put back.
  void TearDown() override {
    dialog.reset();
    SetMessageBoxSink(previous_);
    SetUserFolder(nullptr);
  }
  std::string Caption(const TControl *c) { return AnsiString(c->Caption).c_str(); }

  TempFolder folder_{"zk_tojidlg"};
  // Declared after folder_, so it is built from a folder that already exists.
  CurrentFolder here_{folder_.Host()};
  std::string user_;
  MessageBoxSink previous_;
  StatementState state_;
  SourcesSeen seen;
  std::vector<std::string> boxes;
  std::unique_ptr<TTongJiDlg> dialog;
};

TEST_F(TongJiDialogTest, FormMakeUp) {
  EXPECT_EQ(Caption(dialog.get()), "交易及账户报告");
  EXPECT_EQ(static_cast<int>(dialog->Width), 840);
  EXPECT_EQ(static_cast<int>(dialog->Height), 660);
  EXPECT_EQ(static_cast<int>(dialog->Panel1->Height), 77);
  EXPECT_TRUE(dialog->XPRadioButton2->Checked);
  EXPECT_FALSE(dialog->XPRadioButton3->Checked);
  EXPECT_EQ(Caption(dialog->XPButton1), "生成报告");
  EXPECT_TRUE(dialog->XPButton1->Default);
  EXPECT_EQ(dialog->CppWebBrowser1->Align, alClient);
  // The pickers: today and 30 days before.
  EXPECT_EQ(DateTimeToDateRecord(dialog->DateTimePicker2->Date).day, 14);
  const DateTimeRecord start = DateTimeToDateRecord(dialog->DateTimePicker1->Date);
  EXPECT_EQ(start.year * 10000 + start.month * 100 + start.day, 20261114);
  // The default range mode is the last week, which matches XPRadioButton2 starting checked.
  EXPECT_EQ(dialog->Flow().RangeMode, kRangeLastWeek);
}

TEST_F(TongJiDialogTest, DateConversionsRoundTrip) {
  for (const int ymd : {18991230, 19700101, 20000229, 20261214, 20281231}) {
    const DateTimeRecord d = DateTimeToDateRecord(DateRecordToDateTime(DialogDate(ymd)));
    EXPECT_EQ(d.year * 10000 + d.month * 100 + d.day, ymd);
  }
  // Day 0 is 30 December 1899, so 1 January 1970 falls 25569 days later.
  EXPECT_EQ(DateRecordToDateTime(DialogDate(18991230)), 0.0);
  EXPECT_EQ(DateRecordToDateTime(DialogDate(19700101)), 25569.0);
}

TEST_F(TongJiDialogTest, RadiosAndPickersChooseTheRange) {
  // After XPRadioButton4Click the pickers give the range. A start on the 9th after an end on the
  // 8th is refused with a box, before any query is made.
  dialog->XPRadioButton4Click(nullptr);
  dialog->DateTimePicker1->Date = DateRecordToDateTime(DialogDate(20261209));
  dialog->DateTimePicker2->Date = DateRecordToDateTime(DialogDate(20261208));
  dialog->XPButton1Click(nullptr);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0], "开始日期必须早于结束日期。  ");
  EXPECT_TRUE(seen.queries.empty());

  // With an end on the 10th the run starts by querying its start date, and the button shows its
  // waiting caption and stays disabled.
  dialog->DateTimePicker2->Date = DateRecordToDateTime(DialogDate(20261210));
  dialog->XPButton1Click(nullptr);
  EXPECT_EQ(seen.queries, std::vector<std::string>{"20261209"});
  EXPECT_EQ(Caption(dialog->XPButton1), "查询中，请稍候...");
  EXPECT_FALSE(dialog->XPButton1->Enabled);

  dialog->XPRadioButton3Click(nullptr);
  EXPECT_EQ(dialog->Flow().RangeMode, kRangeLastMonth);
  dialog->XPRadioButton2Click(nullptr);
  EXPECT_EQ(dialog->Flow().RangeMode, kRangeLastWeek);
}

// Without a trading day the run stops at once: one box appears, and the button gets its caption
// back and is enabled again.
TEST_F(TongJiDialogTest, NoTradingDayInTheRange) {
  seen.tradeDays = false;
  dialog->XPButton1Click(nullptr);
  EXPECT_EQ(boxes, std::vector<std::string>{"当前日期区间内没有结算信息"});
  EXPECT_EQ(Caption(dialog->XPButton1), "生成报告");
  EXPECT_TRUE(dialog->XPButton1->Enabled);
}

TEST_F(TongJiDialogTest, RunWithoutStatementsEndsInTheReport) {
  dialog->XPButton1Click(nullptr);  // the last week: Monday 7th to Sunday 13th
  ASSERT_EQ(seen.queries, std::vector<std::string>{"20261207"});
  // Each missing statement moves the run on to the next weekday's query, so Saturday and Sunday
  // are never asked for.
  for (const char *date : {"20261208", "20261209", "20261210", "20261211"}) {
    dialog->Link().AddSettlementStatement("结算单未生成");
    EXPECT_EQ(seen.queries.back(), date);
  }
  dialog->Link().AddSettlementStatement("结算单未生成");
  // The fifth answer, for Friday the 11th, ends the queries, but the page is written only when the
  // dialog handles kMsgStatementsDone.
  EXPECT_FALSE(HostExists(folder_.Host("toji.html")));
  // What the last statement posts to the dialog.
  dialog->Perform(kMsgStatementsDone, 0, 0);
  EXPECT_TRUE(boxes.empty());
  const std::string page = ReadHostFile(folder_.Host("toji.html"));
  EXPECT_EQ(page, ReadHostFile(folder_.Host("toji.txt")));
  // The range printed is the whole week through Sunday the 13th, not just the days that were
  // queried.
  EXPECT_NE(page.find("统计区间: 20261207-20261213"), std::string::npos);
  EXPECT_TRUE(HostExists(folder_.Host("images/Report_05.bmp")));
  const std::string shown = dialog->CppWebBrowser1->LocationURL().c_str();
  // The browser is shown the Windows path of the page in the user folder.
  EXPECT_EQ(shown, folder_.Win() + "\\toji.html");
  EXPECT_EQ(Caption(dialog->XPButton1), "生成报告");
  EXPECT_TRUE(dialog->XPButton1->Enabled);
}

}  // namespace
