// The chart's period: switching, the counts of any minutes and any days,
// and the main window's period controls.
#include <climits>
#include <string>
#include <vector>

#include "chart/Techfm/ChartDialogs.h"
#include "tests/support/ScriptedChartDialogs.h"
#include "chart/Techfm/PeriodCount.h"
#include "core/config/Configure.h"
#include "formula/store/IndexParam.h"
#include "tests/chart/techfm/TechFormFixture.h"

namespace techfmtest {

// The period-button calls among what the chart asked of the main window.
std::vector<std::string> ToolCalls(const std::vector<std::string> &calls) {
  // Keeps the recorded order and drops every other call; rfind with position 0 matches only
  // entries that begin with the prefix, so "PressPeriodTool(5)" is kept and a call that merely
  // contains the name further in is not.
  std::vector<std::string> out;
  for (const std::string &c : calls)
    if (c.rfind("ReleasePeriodTools", 0) == 0 || c.rfind("PressPeriodTool", 0) == 0) out.push_back(c);
  return out;
}
namespace {

// The main window's stand-in that also records the pressed period.
class PeriodHost : public viewtest::RecordingMainFrame {
 public:
  // Writes the period in the same text form the tests compare against, so period 5 is recorded as
  // "PressPeriodTool(5)" next to the other calls in calls.
  void PressPeriodTool(int32_t period) override { calls.push_back("PressPeriodTool(" + std::to_string(period) + ")"); }
};

// The host is made after the base fixture is set up and released before the base fixture is torn
// down.
class PeriodTest : public TechFormTest {
 protected:
  void SetUp() override {
    TechFormTest::SetUp();
    periodHost = std::make_unique<PeriodHost>();
  }
  void TearDown() override {
    periodHost.reset();
    TechFormTest::TearDown();
  }

  // The input box answers with the texts in turn ("" for Cancel) and keeps
  // what it was asked.
  void Answer(std::vector<std::string> texts) {
    answers_ = std::move(texts);
    // asked is cleared so the next request is numbered 0 and takes texts[0].
    asked.clear();
    dialogs.inputText = [this](const ChartTextRequest &request, std::string &text) {
      asked.push_back(request);
      // The request's position in asked picks the answer: the first request gets texts[0], the
      // second texts[1], and any request past the end gets an empty text, which returns false as
      // Cancel does.
      const size_t n = asked.size() - 1;
      text = n < answers_.size() ? answers_[n] : std::string();
      return !text.empty();
    };
  }

  std::unique_ptr<PeriodHost> periodHost;
  // Every request the input box got since the last Answer, in order; the tests read its caption,
  // prompt, initial text, maxLength and password.
  std::vector<ChartTextRequest> asked;
  // Its inputText is set only by Answer; a test that never calls Answer leaves it as the fixture
  // made it.
  ScriptedChartDialogs dialogs;

 private:
  std::vector<std::string> answers_;
};

// Leading blanks and tabs are skipped, then digits are read up to the first non-digit: "7min"
// gives 7, "x1" and " x" give 0, "0009" gives 9, and any value above INT32_MAX stays at INT32_MAX.
TEST(PeriodCountTest, TheCountIsTheLeadingNumberSaturated) {
  struct Case {
    const char *text;
    int32_t count;
  };
  const Case cases[] = {
      {"45", 45}, {"7min", 7}, {"", 0}, {"x1", 0}, {" 5", 5}, {"\t 12", 12}, {"   ", 0}, {" x", 0}, {"0009", 9}, {"2147483647", INT32_MAX},
      {"9999999999", INT32_MAX}, {"99999999999999999999", INT32_MAX},
  };
  for (const Case &c : cases) EXPECT_EQ(ParsePeriodCount(c.text), c.count) << c.text;
  // Period 3 allows up to 9999 and period 12 up to 999; the range test below rejects one more than
  // each.
  EXPECT_EQ(MaxPeriodCount(3), 9999);
  EXPECT_EQ(MaxPeriodCount(12), 999);
}

// The chart starts on period 8, so SetPeriod(8) returns before any button call or question;
// periods 3 and 12 ask again even when already chosen, so two calls give two questions.
TEST_F(PeriodTest, TheSamePeriodDoesNothingButTheCountPeriodsAskAgain) {
  TTechForm *chart = Make(Record(1));
  periodHost->calls.clear();
  ASSERT_EQ(chart->Attr.Period, 8);
  Answer({"30"});
  chart->SetPeriod(8);
  EXPECT_TRUE(ToolCalls(periodHost->calls).empty());
  EXPECT_TRUE(asked.empty());
  chart->SetPeriod(3);
  chart->SetPeriod(3);
  EXPECT_EQ(asked.size(), 2u);
}

TEST_F(PeriodTest, CountsOutsideTheirRangeKeepThePeriod) {
  struct Case {
    int32_t period;
    const char *typed;  // "" for Cancel
    bool taken;
    int32_t count;
  };
  // A count is taken only when it parses to at least 1 and at most MaxPeriodCount of its period:
  // 10000 for 3, 1000 for 12, 0, text with no leading number and Cancel all keep period 8.
  const Case cases[] = {
      {3, "45", true, 45},     {3, "9999", true, 9999},        {3, "10000", false, 0}, {3, "9999999999", false, 0},
      {3, "0", false, 0},      {3, "abc", false, 0},           {3, "", false, 0},      {12, "999", true, 999},
      {12, "1000", false, 0},  {12, "5days", true, 5},       {3, " 30", true, 30},   {12, " 2", true, 2},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(std::string(c.typed) + " for " + std::to_string(c.period));
    TTechForm *chart = Make(Record(1));
    // 77 is a marker: a refused count must leave TopRowOrN at it.
    chart->Attr.TopRowOrN = 77;
    Answer({c.typed});
    periodHost->calls.clear();
    chart->SetPeriod(c.period);
    ASSERT_EQ(asked.size(), 1u);
    // Each question allows at most 10 characters and is not a password box.
    EXPECT_EQ(asked[0].maxLength, 10);
    EXPECT_FALSE(asked[0].password);
    EXPECT_EQ(chart->Attr.Period, c.taken ? c.period : 8);
    EXPECT_EQ(chart->Attr.TopRowOrN, c.taken ? c.count : 77);
    // Either way the period buttons follow the chart again.
    const std::vector<std::string> tools = ToolCalls(periodHost->calls);
    ASSERT_GE(tools.size(), 2u);
    EXPECT_EQ(tools[0], "ReleasePeriodTools()");
    // A refused count still re-presses the button of the kept period 8.
    EXPECT_EQ(tools[1], "PressPeriodTool(" + std::to_string(c.taken ? c.period : 8) + ")");
  }
}

TEST_F(PeriodTest, TheLastCountIsOfferedAndStoredPerPeriod) {
  ConfigureMgr *config = ConfigureMgr::Instance();
  // The last counts are kept in config 4, section Parameter, under LastAnyMin for minutes and
  // LastAnyDay for days, and offered as the initial text.
  config->SetInt(4, "Parameter", "LastAnyMin", 15);
  config->SetInt(4, "Parameter", "LastAnyDay", 3);
  TTechForm *chart = Make(Record(1));
  // The first answer, 7, goes to period 3 and the second, 20, to period 12.
  Answer({"7", "20"});
  chart->SetPeriod(3);
  chart->SetPeriod(12);
  ASSERT_EQ(asked.size(), 2u);
  EXPECT_EQ(asked[0].initial, "15");
  EXPECT_STREQ(asked[0].caption, "任意分钟技术分析");
  EXPECT_STREQ(asked[0].prompt, "请输入分钟数:");
  EXPECT_EQ(asked[1].initial, "3");
  EXPECT_STREQ(asked[1].caption, "任意天技术分析");
  EXPECT_STREQ(asked[1].prompt, "请输入天数:");
  // From 7 minutes to 20 days: the count is replaced.
  EXPECT_EQ(chart->Attr.Period, 12);
  EXPECT_EQ(chart->Attr.TopRowOrN, 20);
  EXPECT_EQ(config->GetInt(4, "Parameter", "LastAnyMin", 1), 7);
  EXPECT_EQ(config->GetInt(4, "Parameter", "LastAnyDay", 1), 20);
}

TEST_F(PeriodTest, WithoutTheDialogsTheCountPeriodsAreCancelled) {
  TTechForm *chart = Make(Record(1));
  // No Answer is made here, so the chart gets no count: it stays on 8 and its button is pressed
  // again.
  periodHost->calls.clear();
  chart->SetPeriod(12);
  EXPECT_EQ(chart->Attr.Period, 8);
  EXPECT_EQ(ToolCalls(periodHost->calls), (std::vector<std::string>{"ReleasePeriodTools()", "PressPeriodTool(8)"}));
}

TEST_F(PeriodTest, APeriodItemSwitchesAndIsChecked) {
  TTechForm *chart = Make(Record(1));
  periodHost->calls.clear();
  // N12Click is handed N151 as sender; the period follows the sender: 5, with N151 checked and N12
  // cleared.
  chart->N12Click(chart->N151);
  EXPECT_EQ(chart->Attr.Period, 5);
  EXPECT_TRUE(chart->N151->Checked);
  EXPECT_FALSE(chart->N12->Checked);
  EXPECT_EQ(ToolCalls(periodHost->calls), (std::vector<std::string>{"ReleasePeriodTools()", "PressPeriodTool(5)"}));
}

TEST_F(PeriodTest, ANewPeriodLoadsTheParametersOfThatPeriod) {
  TTechForm *chart = Make(Record(2, {"K", "MACD"}));
  CZkIndex *macd = chart->PaneIndex[1];
  CZkIndexParam p = macd->params[0];
  p.value = 30;
  macd->SetParam(0, p);
  // Period 5 gets a saved MACD parameter of 30 while the live value is set to 12; switching to 5
  // loads 30, and switching back to 8 shows 12 again.
  SaveIndexParams(macd, 5);
  p.value = 12;
  macd->SetParam(0, p);
  chart->SetPeriod(5);
  EXPECT_DOUBLE_EQ(chart->PaneIndex[1]->params[0].value, 30);
  chart->SetPeriod(8);
  EXPECT_DOUBLE_EQ(chart->PaneIndex[1]->params[0].value, 12);
}

}  // namespace
}  // namespace techfmtest
