/*
 * Tests the latency data log: turning a local time and four quote values into a unit, formatting a
 * unit as a CSV line, naming the day's file, finding the command-line switch, and saving pending
 * units. The file tests run inside a temporary current folder, so the relative name
 * `.\Lt<date>.csv` lands there. The pending log and the logging flag outlive a single test, so
 * each file test clears the log before it starts and again when it ends.
 */
#include "core/latency/Datalog.h"

#include <string>

#include <gtest/gtest.h>

#include "platform/kernel/TimeApi.h"
#include "tests/support/TempFolder.h"

namespace {

// Only the fields given here are set; the day of the week and every other field stay zero.
SYSTEMTIME LocalAt(WORD year, WORD month, WORD day, WORD hour, WORD minute, WORD second, WORD ms) {
  SYSTEMTIME t{};
  t.wYear = year;
  t.wMonth = month;
  t.wDay = day;
  t.wHour = hour;
  t.wMinute = minute;
  t.wSecond = second;
  t.wMilliseconds = ms;
  return t;
}

// Today's file name relative to the current folder, as a host path.
std::string TodaysHostName() {
  // The clock is read here, not taken from a unit, because the saved file is named after today's
  // date even when the units carry another day's time.
  SYSTEMTIME now{};
  GetLocalTime(&now);
  return LatencyLogFileName(now).substr(2);  // drop ".\"
}

}  // namespace

TEST(DatalogTest, UnitsAndLinesCarryBothTimesSplitIntoFields) {
  struct Case {
    SYSTEMTIME local;
    int32_t bidPrice, bidVolume, askPrice;
    uint32_t askVolume;
    uint32_t serverTime, localTime;
    const char *line;
  } cases[] = {
      {LocalAt(2024, 1, 5, 9, 5, 7, 8), 3521, 12, 100002, 45, 100002045u, 90507008u,
       "09, 05, 07, 008, 3521, 0012, 10, 00, 02, 045\r\n"},
      {LocalAt(2024, 1, 5, 23, 59, 59, 999), 7, 123456, 235959, 999, 235959999u, 235959999u,
       "23, 59, 59, 999, 0007, 123456, 23, 59, 59, 999\r\n"},
      {LocalAt(2024, 1, 5, 0, 0, 0, 0), 0, -5, 0, 0, 0u, 0u, "00, 00, 00, 000, 0000, -005, 00, 00, 00, 000\r\n"},
  };
  for (const Case &c : cases) {
    // In the first case the server time is askPrice times 1000 plus askVolume: 100002*1000+45 =
    // 100002045. The local time is hhmmss times 1000 plus milliseconds: 090507*1000+8 = 90507008.
    // The line then gives local h, m, s, ms, then bid price and bid volume padded to four
    // characters (-5 becomes "-005", and 123456 is left whole), then the server time split the
    // same way.
    const DataLogUnit unit = MakeDataLogUnit(c.local, c.bidPrice, c.bidVolume, c.askPrice, c.askVolume);
    EXPECT_EQ(unit.serverTime, c.serverTime);
    EXPECT_EQ(unit.localTime, c.localTime);
    EXPECT_EQ(unit.bidPrice, c.bidPrice);
    EXPECT_EQ(unit.bidVolume, c.bidVolume);
    EXPECT_EQ(FormatLatencyLine(unit), c.line);
  }
  // The name is `.\Lt` followed by the year, month and day as eight digits, then `.csv`.
  EXPECT_EQ(LatencyLogFileName(LocalAt(2024, 1, 5, 10, 0, 0, 0)), ".\\Lt20240105.csv");
  EXPECT_EQ(LatencyLogFileName(LocalAt(2025, 12, 31, 0, 0, 0, 0)), ".\\Lt20251231.csv");
}

TEST(DatalogTest, LatencySwitchIsLookedForInTheParametersOnly) {
  struct Case {
    std::vector<const char *> argv;
    bool on;
  } cases[] = {
      {{"zk", "/latency"}, true},
      {{"zk", "/d", "127.0.0.1", "/latency"}, true},
      {{"zk", "x/latencyy"}, true},           // contained, as the command line is searched
      {{"zk", "/LATENCY"}, false},            // case matters
      {{"zk", "/d", "127.0.0.1"}, false},
      {{"/home/u/latency/zk"}, false},        // the program's own path is no parameter
      {{"zk"}, false},
  };
  for (const Case &c : cases) {
    // Only the parameters after argv[0] are searched, and the last argument is printed so a
    // failure shows its case.
    EXPECT_EQ(HasLatencySwitch(static_cast<int>(c.argv.size()), c.argv.data()), c.on) << c.argv.back();
  }
  // Logging starts off; the flag is set back to false at the end so that later tests see the
  // default.
  EXPECT_FALSE(LatencyLogging());
  SetLatencyLogging(true);
  EXPECT_TRUE(LatencyLogging());
  SetLatencyLogging(false);
  EXPECT_FALSE(LatencyLogging());
}

// The day's file also holds the lines the quote handlers appended: saving the
// log adds to it, and a second save adds only what was logged since.
TEST(DatalogTest, SavingTheLogAppendsToTheDaysFile) {
  TempFolder tmp("zk_latency");
  CurrentFolder cwd(tmp.Host());
  const std::string name = TodaysHostName();
  const SYSTEMTIME t = LocalAt(2024, 1, 5, 10, 0, 0, 0);
  const DataLogUnit direct = MakeDataLogUnit(t, 1, 2, 95959, 500);
  DataLogUnit units[4];
  for (int i = 0; i < 4; ++i) units[i] = MakeDataLogUnit(t, 100 + i, i, 100000, static_cast<uint32_t>(i));

  // Clearing first removes units left by earlier tests, which would otherwise be written here too.
  ClearLatencyLog();
  // AppendLatencyLine writes straight to the file and does not enter the log; the log holds only
  // the three units added below. The direct lines therefore come before them in the file.
  AppendLatencyLine(direct);
  AppendLatencyLine(direct);
  for (int i = 0; i < 3; ++i) AddLatencyLog(units[i]);
  EXPECT_EQ(LatencyLog().size(), 3u);
  WriteLatencyLog();
  std::string want = FormatLatencyLine(direct) + FormatLatencyLine(direct) + FormatLatencyLine(units[0]) +
                     FormatLatencyLine(units[1]) + FormatLatencyLine(units[2]);
  EXPECT_EQ(ReadHostFile(name), want);

  // The save remembers how many units it has written, so a second save with nothing new leaves the
  // file unchanged.
  WriteLatencyLog();  // nothing new
  EXPECT_EQ(ReadHostFile(name), want);
  EXPECT_EQ(LatencyLog().size(), 3u) << "saving keeps the log";

  AddLatencyLog(units[3]);
  WriteLatencyLog();
  want += FormatLatencyLine(units[3]);
  EXPECT_EQ(ReadHostFile(name), want);

  // Once the log is cleared, the next save writes only units added after the clear, so the count
  // of saved units starts again from zero.
  ClearLatencyLog();
  EXPECT_TRUE(LatencyLog().empty());
  AddLatencyLog(units[0]);
  WriteLatencyLog();
  want += FormatLatencyLine(units[0]);
  EXPECT_EQ(ReadHostFile(name), want);
  ClearLatencyLog();

  // This check comes last: if midnight passed, today's name differs and the lines may have gone to
  // two files.
  if (TodaysHostName() != name) GTEST_SKIP() << "the date changed during the test";
}

TEST(DatalogTest, UnitsStayPendingWhileTheFileCannotBeOpened) {
  TempFolder tmp("zk_latency");
  CurrentFolder cwd(tmp.Host());
  const std::string name = TodaysHostName();
  const SYSTEMTIME t = LocalAt(2024, 1, 5, 11, 30, 0, 250);
  const DataLogUnit a = MakeDataLogUnit(t, 10, 1, 113000, 100);
  const DataLogUnit b = MakeDataLogUnit(t, 20, 2, 113000, 200);

  ClearLatencyLog();
  // A folder with the file's name makes opening the file fail. The direct line is dropped, while
  // the unit stays pending in the log.
  MakeHostDir(name);  // a folder in the file's place
  AppendLatencyLine(a);  // ignored
  AddLatencyLog(a);
  WriteLatencyLog();
  // With the folder gone, the next save writes the unit that failed before, followed by the new
  // one.
  std::filesystem::remove(name);
  AddLatencyLog(b);
  WriteLatencyLog();
  EXPECT_EQ(ReadHostFile(name), FormatLatencyLine(a) + FormatLatencyLine(b));
  ClearLatencyLog();

  if (TodaysHostName() != name) GTEST_SKIP() << "the date changed during the test";
}
