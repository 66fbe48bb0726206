/*
 * Tests binding the logger library with BindLoggerDllFile, which fills the LoggerDllApi function
 * table, and tests what the bound library does. Open with mode 1 returns a handle, and Log and
 * Logs append one tab-separated line per record, stamped with local time, with control characters
 * and '%' escaped. Log paths in the program's form map onto folders that already exist, failures
 * give an error text, and libraries of another interface are refused. The fixture binds the built
 * library before each test and binds null after it, and each test writes into its own temporary
 * folder. Tests skip when the build gave no library folders.
 */
#include "core/logger/LoggerDll.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/kernel/Module.h"
#include "platform/kernel/PathMap.h"
#include "tests/support/TempFolder.h"
#include "tests/support/MissingPeer.h"
#include "TestPaths.h"

namespace logger_dll_test {

namespace {

// Where the build put the logger library and its stand-ins (host paths).
#if defined(ZK_LOGGER_DIR) && defined(ZK_LOGGER_FIXTURE_DIR)
constexpr bool kBuiltWithLibraries = true;
// The folders come from the build as host paths; without them every fixture test skips in SetUp.
const char *const kLoggerDir = ZK_LOGGER_DIR;
const char *const kFixtureDir = ZK_LOGGER_FIXTURE_DIR;
#else
constexpr bool kBuiltWithLibraries = false;
const char *const kLoggerDir = nullptr;
const char *const kFixtureDir = nullptr;
#endif

// The library is named in the program's .dll form. The copy test below shows that such a name
// binds libzudivaze.so in the same folder.
std::string RealLibrary() { return std::string(kLoggerDir) + "/zudivaze.dll"; }
std::string Fixture(const char *name) { return std::string(kFixtureDir) + "/" + name + "/zudivaze.dll"; }

// A refused or failed bind must leave all six entries null, never a mix of old and new ones.
bool TableIsEmpty() {
  return LoggerDllApi.GetDllVersion == nullptr && LoggerDllApi.Open == nullptr && LoggerDllApi.Close == nullptr &&
         LoggerDllApi.GetErrorMsg == nullptr && LoggerDllApi.Log == nullptr && LoggerDllApi.Logs == nullptr;
}

// The local time as the library stamps records.
std::string Stamp() {
  // The stamp has the fixed width "YYYY-MM-DD HH:MM:SS.mmm", so plain string comparison orders
  // stamps in time; milliseconds are tv_nsec / 10^6.
  struct timespec now;
  clock_gettime(CLOCK_REALTIME, &now);
  struct tm local;
  localtime_r(&now.tv_sec, &local);
  char text[96];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d.%03ld", local.tm_year + 1900, local.tm_mon + 1,
                local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec, now.tv_nsec / 1000000);
  return text;
}

// One parsed line: its time stamp, its record code, then its texts in order.
struct Record {
  std::string stamp;
  std::string code;
  std::vector<std::string> texts;
};

// The records of a log: one a line, fields apart at tabs.
std::vector<Record> ReadRecords(const std::filesystem::path &file) {
  const std::string content = ReadHostFile(file);
  std::vector<Record> records;
  size_t start = 0;
  while (start < content.size()) {
    // A record ends at '\n'. A missing final line end is reported, yet the rest of the content is
    // still parsed as the last record.
    size_t end = content.find('\n', start);
    EXPECT_NE(end, std::string::npos) << "the last record has no line end";
    if (end == std::string::npos) end = content.size();
    std::vector<std::string> fields;
    size_t from = start;
    for (;;) {
      const size_t tab = content.find('\t', from);
      // A tab past the line end belongs to a later record, so the field runs only to the end of
      // this line.
      if (tab == std::string::npos || tab > end) {
        fields.push_back(content.substr(from, end - from));
        break;
      }
      fields.push_back(content.substr(from, tab - from));
      from = tab + 1;
    }
    Record r;
    r.stamp = fields[0];
    if (fields.size() > 1) r.code = fields[1];
    // The texts begin after the code, so "stamp\t3005\t" gives one empty text, while "stamp\t3015"
    // gives none.
    r.texts.assign(fields.begin() + (fields.size() > 1 ? 2 : 1), fields.end());
    records.push_back(r);
    start = end + 1;
  }
  return records;
}

// Every test starts with our library bound and a fresh folder for its logs.
class LoggerDllTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!kBuiltWithLibraries) {
      ZK_SKIP_MISSING() << "built without ZK_LOGGER_DIR and ZK_LOGGER_FIXTURE_DIR";
    }
    // A return of 1 means the library was bound and its table filled.
    ASSERT_EQ(BindLoggerDllFile(RealLibrary().c_str()), 1);
  }
  // Binding null returns 0, as a later test checks; the next SetUp binds again.
  void TearDown() override { BindLoggerDllFile(nullptr); }

  int OpenLog(const std::string &winPath) {
    int handle = 0;
    // Mode 1 is the only mode these tests expect to open a log; a result of 0 means success and
    // must come with a nonzero handle.
    EXPECT_EQ(LoggerDllApi.Open(winPath.c_str(), 1, &handle), 0) << winPath;
    EXPECT_NE(handle, 0);
    return handle;
  }

  // This member is built anew for each test, giving every test an empty folder for its logs.
  TempFolder temp_{"zk_logger"};
};

TEST_F(LoggerDllTest, BindsOurLibraryAndWritesRecordsOfOneAndOfSeveralTexts) {
  ASSERT_EQ(LoggerDllApi.GetDllVersion(), kLoggerDllVersion);
  MakeHostDir(temp_.Host("tradelog"));
  const std::string before = Stamp();
  const int handle = OpenLog(temp_.Win("tradelog\\20240102.phl"));
  LoggerDllApi.Log(handle, 3011, "IF2401|2|0|1|3500.000|1|手动", 0, 0);
  const char *result[2] = {"0|", "       12"};
  LoggerDllApi.Logs(handle, 3012, result, 2, 0, 0);
  // An empty text still writes one empty field, while the Logs call below with no texts writes
  // none.
  LoggerDllApi.Log(handle, 3005, "", 0, 0);
  LoggerDllApi.Logs(handle, 3015, nullptr, 0, 0, 0);
  LoggerDllApi.Close(handle);
  const std::string after = Stamp();

  const std::filesystem::path file = temp_.Host("tradelog/20240102.phl");
  struct stat st;
  ASSERT_EQ(stat(file.c_str(), &st), 0);
  // Only the owner may read and write the file, so permission bits 0600 are expected whatever the
  // umask.
  EXPECT_EQ(st.st_mode & 0777, 0600u) << "a trade log is the user's own";
  const std::vector<Record> records = ReadRecords(file);
  const std::vector<std::pair<std::string, std::vector<std::string>>> expected = {
      {"3011", {"IF2401|2|0|1|3500.000|1|手动"}},
      {"3012", {"0|", "       12"}},
      {"3005", {""}},
      {"3015", {}},
  };
  ASSERT_EQ(records.size(), expected.size());
  for (size_t i = 0; i < records.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(records[i].code, expected[i].first);
    EXPECT_EQ(records[i].texts, expected[i].second);
    // Each stamp has Stamp()'s width and lies between the times taken before opening and after
    // closing.
    EXPECT_EQ(records[i].stamp.size(), before.size());
    EXPECT_GE(records[i].stamp, before);
    EXPECT_LE(records[i].stamp, after);
  }
}

TEST_F(LoggerDllTest, ReopeningAppendsAndHandlesNotOpenWriteNothing) {
  const std::string path = temp_.Win("20240103.phl");
  const int first = OpenLog(path);
  LoggerDllApi.Log(first, 1, "first", 0, 0);
  LoggerDllApi.Close(first);
  const int second = OpenLog(path);
  // Handles are not reused, so the handle closed first cannot reach the log opened second.
  EXPECT_NE(second, first) << "a closed handle must not name the new log";
  // Handle 0 (no log open) and the closed handle are ignored.
  EXPECT_NE(LoggerDllApi.Log(0, 2, "none", 0, 0), 0);
  EXPECT_NE(LoggerDllApi.Log(first, 3, "closed", 0, 0), 0);
  const char *texts[2] = {"x", "y"};
  EXPECT_NE(LoggerDllApi.Logs(first, 4, texts, 2, 0, 0), 0);
  // Closing handle 0, or closing a handle twice, must have no effect on the open log.
  LoggerDllApi.Close(0);
  LoggerDllApi.Close(first);
  EXPECT_EQ(LoggerDllApi.Log(second, 5, "second", 0, 0), 0);
  LoggerDllApi.Close(second);

  // The second open appended to the file instead of truncating it, so both records are there.
  const std::vector<Record> records = ReadRecords(temp_.Host("20240103.phl"));
  ASSERT_EQ(records.size(), 2u);
  EXPECT_EQ(records[0].code, "1");
  EXPECT_EQ(records[0].texts, std::vector<std::string>{"first"});
  EXPECT_EQ(records[1].code, "5");
  EXPECT_EQ(records[1].texts, std::vector<std::string>{"second"});
}

TEST_F(LoggerDllTest, EveryRecordStaysOnOneLineWithItsTextsApart) {
  struct Case {
    const char *text;
    const char *written;
  };
  // 乗 ends in byte 0x5C and 億 in 0x7C: GBK characters pass unchanged.
  const Case cases[] = {
      {"a\nb", "a%0Ab"},  {"\r\n", "%0D%0A"},       {"a\tb", "a%09b"},        {"50%", "50%25"},
      {"%0A", "%250A"},   {"\x7f\x01", "%7F%01"},  {"乗\\億|x", "乗\\億|x"},  {"", ""},
  };
  const int handle = OpenLog(temp_.Win("escape.phl"));
  int code = 0;
  // The code counts up, so record i carries code i and can be matched to its case.
  for (const Case &c : cases) LoggerDllApi.Log(handle, code++, c.text, 0, 0);
  const char *two[2] = {"1\t2", "3\n4"};
  // Logs escapes each text on its own, so the tab inside "1\t2" cannot split it into two texts.
  LoggerDllApi.Logs(handle, code, two, 2, 0, 0);
  LoggerDllApi.Close(handle);

  const std::vector<Record> records = ReadRecords(temp_.Host("escape.phl"));
  ASSERT_EQ(records.size(), std::size(cases) + 1);
  for (size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(cases[i].written);
    // "%" becomes "%25", so a written "%0A" always means a line end and a literal "%0A" appears as
    // "%250A".
    EXPECT_EQ(records[i].code, std::to_string(i));
    EXPECT_EQ(records[i].texts, std::vector<std::string>{cases[i].written});
  }
  EXPECT_EQ(records.back().texts, (std::vector<std::string>{"1%092", "3%0A4"}));
}

TEST_F(LoggerDllTest, LogPathsInTheProgramsFormMapToTheFolderThatExists) {
  // The folders exist in another letter case; the investor folder has a
  // Chinese name (UTF-8 on disk, GBK in the program).
  MakeHostDir(temp_.Host(U8(u8"用户A")));
  MakeHostDir(temp_.Host(U8(u8"用户A") + "/TradeLog"));
  // The path differs in letter case from the folders on disk; the record must land in the existing
  // folders.
  const int handle = OpenLog(temp_.Win("用户a\\TRADELOG\\20240104.phl"));
  LoggerDllApi.Log(handle, 0, "0|ok", 0, 0);
  LoggerDllApi.Close(handle);

  const std::vector<Record> records = ReadRecords(temp_.Host(U8(u8"用户A") + "/TradeLog/20240104.phl"));
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0].texts, std::vector<std::string>{"0|ok"});
  // Opening did not create a second folder in the other letter case.
  EXPECT_FALSE(HostExists(temp_.Host(U8(u8"用户A") + "/TRADELOG")));
}

TEST_F(LoggerDllTest, OpenFailuresGiveAnErrorTextAndNoHandle) {
  MakeHostDir(temp_.Host("folder"));
  // A text for a made-up code; each real failure must give a text other than this one.
  const std::string unknown = LoggerDllApi.GetErrorMsg(-12345);
  struct Case {
    const char *name;
    std::string path;
    int mode;
    bool nullPath;
  };
  std::vector<Case> cases = {
      {"folder missing", temp_.Win("missing\\tradelog\\1.phl"), 1, false},
      {"path is a folder", temp_.Win("folder"), 1, false},
      {"path ends in a separator", temp_.Win("new\\"), 1, false},
      {"other mode", temp_.Win("mode.phl"), 0, false},
      {"empty path", "", 1, false},
      {"null path", "", 1, true},
  };
  // Root ignores folder permissions, so the unwritable-folder case is only added for other users.
  if (geteuid() != 0) {
    MakeHostDir(temp_.Host("locked"));
    chmod(temp_.Host("locked").c_str(), 0500);
    cases.push_back({"folder not writable", temp_.Win("locked\\1.phl"), 1, false});
  }
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    // The handle is preset to a nonzero value to show that a failed Open sets it to 0.
    int handle = 99;
    const int result = LoggerDllApi.Open(c.nullPath ? nullptr : c.path.c_str(), c.mode, &handle);
    EXPECT_NE(result, 0);
    EXPECT_EQ(handle, 0);
    const char *text = LoggerDllApi.GetErrorMsg(result);
    ASSERT_NE(text, nullptr);
    EXPECT_NE(std::string(text), "");
    EXPECT_NE(std::string(text), unknown);
  }
  // Neither folders nor files were made by the failures.
  EXPECT_FALSE(HostExists(temp_.Host("missing")));
  EXPECT_FALSE(HostExists(temp_.Host("new")));
  EXPECT_FALSE(HostExists(temp_.Host("mode.phl")));
  int handle = 0;
  // The missing-folder failure gives its own fixed message.
  EXPECT_STREQ(LoggerDllApi.GetErrorMsg(LoggerDllApi.Open(cases[0].path.c_str(), 1, &handle)), "日志目录不存在");
  // A null address for the handle is refused before any file is created.
  EXPECT_NE(LoggerDllApi.Open(temp_.Win("x.phl").c_str(), 1, nullptr), 0) << "no address for the handle";
  EXPECT_FALSE(HostExists(temp_.Host("x.phl")));
}

TEST_F(LoggerDllTest, LogsRefusesABadCountAndTakesANullTextAsEmpty) {
  const int handle = OpenLog(temp_.Win("count.phl"));
  const char *texts[17] = {};
  for (const char *&t : texts) t = "t";
  // A count of -1 or 17, or a null array with a count of 2, is refused and writes nothing, while
  // 16 texts are accepted. Only three records reach the file.
  EXPECT_NE(LoggerDllApi.Logs(handle, 1, texts, -1, 0, 0), 0);
  EXPECT_NE(LoggerDllApi.Logs(handle, 2, texts, 17, 0, 0), 0);
  EXPECT_NE(LoggerDllApi.Logs(handle, 3, nullptr, 2, 0, 0), 0);
  EXPECT_EQ(LoggerDllApi.Logs(handle, 4, texts, 16, 0, 0), 0);
  const char *withNull[3] = {"a", nullptr, "c"};
  // A null entry in the array is written as an empty text, and so is a null text given to Log.
  EXPECT_EQ(LoggerDllApi.Logs(handle, 5, withNull, 3, 0, 0), 0);
  EXPECT_EQ(LoggerDllApi.Log(handle, 6, nullptr, 0, 0), 0);
  LoggerDllApi.Close(handle);

  const std::vector<Record> records = ReadRecords(temp_.Host("count.phl"));
  ASSERT_EQ(records.size(), 3u);
  EXPECT_EQ(records[0].code, "4");
  EXPECT_EQ(records[0].texts, std::vector<std::string>(16, "t"));
  EXPECT_EQ(records[1].texts, (std::vector<std::string>{"a", "", "c"}));
  EXPECT_EQ(records[2].texts, std::vector<std::string>{""});
}

TEST_F(LoggerDllTest, ALibraryOfAnotherVersionOrWithoutAnEntryPointIsRefused) {
  // Each stand-in has the real library's name in another folder, so a
  // refusal also shows that the loaded library of that name is not reused.
  const struct {
    const char *fixture;
    const char *why;
  } refused[] = {{"version2", "interface version 2"}, {"nologs", "no Logs entry point"}};
  for (const auto &r : refused) {
    SCOPED_TRACE(r.why);
    // The real library is bound again on each pass, so each refusal happens while a working table
    // is in place and must still empty it.
    ASSERT_EQ(BindLoggerDllFile(RealLibrary().c_str()), 1);
    EXPECT_EQ(BindLoggerDllFile(Fixture(r.fixture).c_str()), 0);
    EXPECT_TRUE(TableIsEmpty());
  }
  // Our library binds again and works.
  ASSERT_EQ(BindLoggerDllFile(RealLibrary().c_str()), 1);
  const int handle = OpenLog(temp_.Win("again.phl"));
  EXPECT_EQ(LoggerDllApi.Log(handle, 1, "x", 0, 0), 0);
  LoggerDllApi.Close(handle);
}

TEST_F(LoggerDllTest, BindingTheSameLibraryAgainKeepsItsOpenLogs) {
  const int handle = OpenLog(temp_.Win("kept.phl"));
  // Binding the library that is already loaded keeps its state, so a handle opened before is still
  // valid.
  ASSERT_EQ(BindLoggerDllFile(RealLibrary().c_str()), 1);
  EXPECT_EQ(LoggerDllApi.Log(handle, 1, "still open", 0, 0), 0);
  LoggerDllApi.Close(handle);
  EXPECT_EQ(ReadRecords(temp_.Host("kept.phl")).size(), 1u);
}

TEST_F(LoggerDllTest, OnlyAFullPathIsLoadedNeverTheCurrentFolder) {
  // A working copy of the library in the current folder.
  std::filesystem::copy_file(std::string(kLoggerDir) + "/libzudivaze.so", temp_.Host("libzudivaze.so"));
  CurrentFolder here(temp_.Host());
  // Bare names, a path relative to the current folder and an empty name are all refused.
  const char *refused[] = {"zudivaze.dll", ".\\zudivaze.dll", "zudivaze", ""};
  for (const char *name : refused) {
    SCOPED_TRACE(name);
    EXPECT_EQ(BindLoggerDllFile(name), 0);
    EXPECT_TRUE(TableIsEmpty());
  }
  EXPECT_EQ(BindLoggerDllFile(nullptr), 0);
  // The program folder holds no library: the copy here is not taken.
  const std::string programLibrary = MapPathToHost(LoggerDllPath().c_str());
  const std::string folder = programLibrary.substr(0, programLibrary.rfind('/'));
  // BindLoggerDll is only checked to fail when no library sits in the program folder under either
  // host name.
  if (!HostExists(folder + "/libzudivaze.so") && !HostExists(folder + "/zudivaze.so")) {
    EXPECT_EQ(BindLoggerDll(), 0);
    EXPECT_TRUE(TableIsEmpty());
  }
  // The copy itself is sound: by its full path it binds.
  EXPECT_EQ(BindLoggerDllFile(temp_.Win("zudivaze.dll").c_str()), 1);
}

TEST(LoggerDllBindingTest, AMissingLibraryFailsCleanly) {
  TempFolder temp("zk_logger");
  // A missing file in an existing folder and a path through a missing folder must both fail and
  // leave the table empty.
  const std::string paths[] = {temp.Win("zudivaze.dll"), temp.Win("nowhere\\zudivaze.dll")};
  for (const std::string &path : paths) {
    SCOPED_TRACE(path);
    EXPECT_EQ(BindLoggerDllFile(path.c_str()), 0);
    EXPECT_TRUE(TableIsEmpty());
  }
}

TEST(LoggerDllBindingTest, TheLibraryIsLookedForInTheProgramFolder) {
  char program[4096];
  const DWORD n = GetModuleFileNameA(nullptr, program, sizeof program);
  ASSERT_GT(n, 0u);
  ASSERT_LT(n, sizeof program);
  std::string folder(program, n);
  // Everything from the last separator of either kind is cut off, which leaves the folder of the
  // running program.
  folder.erase(folder.find_last_of("\\/"));
  EXPECT_EQ(LoggerDllPath(), folder + "\\zudivaze.dll");
}

}  // namespace

}  // namespace logger_dll_test
