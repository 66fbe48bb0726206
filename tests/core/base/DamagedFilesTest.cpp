#include "core/base/DamagedFiles.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/TempFolder.h"

namespace {

TEST(DamagedFilesTest, TheFileGoesAsideAndTheUserIsToldOnce) {
  TempFolder folder;
  WriteHostFile(folder.Host("ALARM.SET"), "torn");
  WriteHostFile(folder.Host("ALARM.SET.bad"), "older damage");
  TakeDamagedFileNotices();

  EXPECT_TRUE(SetDamagedFileAside(folder.Win("ALARM.SET").c_str(), "预警列表为空"));
  EXPECT_FALSE(HostExists(folder.Host("ALARM.SET")));
  EXPECT_EQ(ReadHostFile(folder.Host("ALARM.SET.bad")), "torn");
  // Found damaged again before the user saw it: still one notice.
  WriteHostFile(folder.Host("ALARM.SET"), "torn");
  SetDamagedFileAside(folder.Win("ALARM.SET").c_str(), "预警列表为空");

  const std::vector<std::string> notices = TakeDamagedFileNotices();
  ASSERT_EQ(notices.size(), 1u);
  EXPECT_EQ(notices[0], "文件 " + folder.Win("ALARM.SET") + " 已损坏，已另存为 " + folder.Win("ALARM.SET.bad") +
                            "，预警列表为空。");
  EXPECT_TRUE(TakeDamagedFileNotices().empty());
}

TEST(DamagedFilesTest, AFileThatCannotMoveIsStillTold) {
  TempFolder folder;
  TakeDamagedFileNotices();
  EXPECT_FALSE(SetDamagedFileAside(folder.Win("gone.ini").c_str(), "改用默认设置"));
  NoteDamagedFile(folder.Win("clrfont.ini").c_str(), "改用程序自带的配色");
  const std::vector<std::string> notices = TakeDamagedFileNotices();
  ASSERT_EQ(notices.size(), 2u);
  EXPECT_EQ(notices[0], "文件 " + folder.Win("gone.ini") + " 已损坏，改用默认设置。");
  EXPECT_EQ(notices[1], "文件 " + folder.Win("clrfont.ini") + " 已损坏，改用程序自带的配色。");
}

}  // namespace
