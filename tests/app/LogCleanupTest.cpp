/*
 * Writes log files with varied names into a temporary folder, runs CleanOldLogs there with the
 * current folder set to it, and checks which files were deleted. This is done for two days, one
 * apart. Only names with the expected prefix, a real eight-digit date and the .klg extension go,
 * compared without regard to case, and only when the date is more than 30 days old. A folder with
 * a log-like name stays. The test also checks the strict date parser and the 30-day edge.
 */
#include "app/startup/LogCleanup.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/support/TempFolder.h"

namespace {

TEST(LogCleanupTest, LogsOlderThanThirtyDaysGo) {
  struct Case {
    const char *name;
    bool goneOnMay2;  // 2015-05-02
    bool goneOnMay1;
  };
  const Case cases[] = {
      {"VAVedazU2Z20150401.klg", true, false},  // + 30 days = 1 May
      {"vavedazu2z20150331.KLG", true, true},
      {"VAVedazU2Z20150402.klg", false, false},
      {"VAVedazU2Z20141231.klg", true, true},
      // Not a valid date: left alone.
      {"VAVedazU2Z20151301.klg", false, false},
      {"VAVedazU2Z20150230.klg", false, false},
      {"VAVedazU2Z20150400.klg", false, false},
      {"VAVedazU2Z00000101.klg", false, false},
      {"VAVedazU2Z2015041.klg", false, false},
      {"VAVedazU2Z201504011.klg", false, false},
      {"VAVedazU2Zabcdefgh.klg", false, false},
      {"VAVedazU2Z+2015040.klg", false, false},
      {"VAVedazU2Z.klg", false, false},
      {"VAVedazU2Z20150401.log", false, false},
      {"other20150101.klg", false, false},
  };
  // The same files are judged on two days one apart; the first row sits on the edge, kept on the
  // earlier day and removed on the later one.
  for (const CTime64 today : {CTime64(2015, 5, 2), CTime64(2015, 5, 1)}) {
    TempFolder dir("zk_logs");
    for (const Case &c : cases) WriteHostFile(dir.Host(c.name), "log");
    MakeHostDir(dir.Host("VAVedazU2Z20100101.klg"));  // a folder stays
    {
      // CleanOldLogs works on the current folder; the scope restores the previous folder before
      // the checks.
      CurrentFolder here(dir.Host());
      CleanOldLogs(today);
    }
    for (const Case &c : cases) {
      const bool gone = today.Day() == 2 ? c.goneOnMay2 : c.goneOnMay1;
      EXPECT_EQ(!HostExists(dir.Host(c.name)), gone) << c.name << " day " << today.Day();
    }
    EXPECT_TRUE(HostExists(dir.Host("VAVedazU2Z20100101.klg")));
  }
}

TEST(LogCleanupTest, DatesAreReadStrictly) {
  CTime64 date;
  ASSERT_TRUE(ParseLogDate("VAVedazU2Z20160229.klg", &date));
  EXPECT_EQ(date, CTime64(2016, 2, 29));
  EXPECT_FALSE(ParseLogDate("VAVedazU2Z20150229.klg", &date));  // not a leap year
  // A log 31 days old is expired; one 30 days old is not.
  EXPECT_TRUE(IsLogExpired(CTime64(2015, 12, 1), CTime64(2016, 1, 1)));
  EXPECT_FALSE(IsLogExpired(CTime64(2015, 12, 2), CTime64(2016, 1, 1)));
}

}  // namespace
