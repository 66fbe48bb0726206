// The tabs of the queries page: the item of a caption, the calendar steps
// back from the trading day, and the set-up of each item (read-only funds
// date, the margin-center button).
#include "orders/queries/QueryTabs.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// FindQueryItem returns a 1-based position, so captions[0] gives 1 and captions[6] gives 7. The
// duplicate "资金" at index 3 is never reached because the first match wins. 0 means no item: for an
// empty caption, for one not in the list, and for an empty list.
TEST(QueryTabsTest, ItemOfACaption) {
  const std::vector<std::string> captions = {"资金", "", "持仓明细", "资金", "交易统计", "出入金", "银期"};
  EXPECT_EQ(FindQueryItem(captions, "资金"), 1);  // the first that matches
  EXPECT_EQ(FindQueryItem(captions, "持仓明细"), 3);
  EXPECT_EQ(FindQueryItem(captions, "银期"), 7);
  EXPECT_EQ(FindQueryItem(captions, ""), 0);  // an empty item matches nothing
  EXPECT_EQ(FindQueryItem(captions, "结算单"), 0);
  EXPECT_EQ(FindQueryItem({}, "资金"), 0);
}

// One case: a YYYYMMDD date, the calendar days to step back, and the expected date. An empty
// expected string means the input is rejected.
struct DaysBack {
  const char *date;
  int days;
  const char *expected;
};

class DateDaysBeforeCases : public ::testing::TestWithParam<DaysBack> {};

TEST_P(DateDaysBeforeCases, CalendarDays) {
  EXPECT_EQ(DateDaysBefore(GetParam().date, GetParam().days), GetParam().expected);
}

// Worked cases: 20260105 minus 6 crosses the year to 20251230. 20240301 minus 1 lands on the leap
// day 20240229, while 2026 gives 20260228. 20260330 minus 30 gives 20260228. 0 days returns the
// date unchanged. Empty input, seven digits, month 13, 30 February and a non-digit all give "".
INSTANTIATE_TEST_SUITE_P(Dates, DateDaysBeforeCases,
                         ::testing::Values(DaysBack{"20261214", 6, "20261208"}, DaysBack{"20261214", 30, "20261114"},
                                           DaysBack{"20260105", 6, "20251230"}, DaysBack{"20240301", 1, "20240229"},
                                           DaysBack{"20260301", 1, "20260228"}, DaysBack{"20260330", 30, "20260228"},
                                           DaysBack{"20261214", 0, "20261214"}, DaysBack{"", 6, ""},
                                           DaysBack{"2026121", 6, ""}, DaysBack{"20261314", 6, ""},
                                           DaysBack{"20260230", 6, ""}, DaysBack{"2026121x", 6, ""}));

// The third argument decides whether the funds date field can be edited. The field is read-only
// only when that argument is false.
TEST(QueryTabsTest, FundsDateReadOnlyWhenQueryDateIsOff) {
  const QueryTabSetup editable = MakeQueryTabSetup(queryitem::kFunds, "20261214", true, false);
  const QueryTabSetup fixed = MakeQueryTabSetup(queryitem::kFunds, "20261214", false, false);
  EXPECT_FALSE(editable.start.readOnly);
  EXPECT_TRUE(fixed.start.readOnly);
}

TEST(QueryTabsTest, MarginCenterOnlyOnTheStatementWhenOffered) {
  // Checks every item from 0 through kCount. The button is visible only for kSettlement, and only
  // when the last argument offers it; with false it is hidden for every item. Streaming item makes
  // a failure name the item.
  for (int item = 0; item <= queryitem::kCount; ++item) {
    EXPECT_EQ(MakeQueryTabSetup(item, "20261214", true, true).marginCenterVisible, item == queryitem::kSettlement)
        << item;
    EXPECT_FALSE(MakeQueryTabSetup(item, "20261214", true, false).marginCenterVisible) << item;
  }
}

// kNone yields a setup with no date field, no radios, no other page and no hint.
TEST(QueryTabsTest, UnknownItemSetsNothingUp) {
  const QueryTabSetup s = MakeQueryTabSetup(queryitem::kNone, "20261214", true, true);
  EXPECT_FALSE(s.start.visible || s.end.visible || s.radiosVisible || s.showOtherPage);
  EXPECT_FALSE(s.hint.has_value());
}

// DateNumber reads the digit string as an integer, so YYYYMMDD dates order correctly as numbers.
// Empty gives 0, and a six-digit month string reads as 202612 rather than being rejected.
TEST(QueryTabsTest, DatesCompareAsNumbers) {
  EXPECT_EQ(DateNumber("20261214"), 20261214);
  EXPECT_EQ(DateNumber(""), 0);
  EXPECT_EQ(DateNumber("202612"), 202612);
}

}  // namespace
