// The module start-up: once per process, current stamp from the UTC clock,
// the user environment built in the program tree.
#include "market/store/CoreGlobals.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "core/env/UserFolder.h"
#include "core/env/UtilData.h"
#include "market/store/MarketHooks.h"
#include "platform/kernel/PathMap.h"
#include "platform/kernel/TimeApi.h"
#include "platform/user/MessageBox.h"
#include "tests/support/ProgramTree.h"

namespace {

std::string g_exePath;

DWORD FakeProgramPath(HMODULE, LPSTR buffer, DWORD size) {
  if (g_exePath.size() >= size) return 0;
  std::memcpy(buffer, g_exePath.c_str(), g_exePath.size() + 1);
  return static_cast<DWORD>(g_exePath.size());
}

PackedMinuteStamp UtcNow() {
  SYSTEMTIME st{};
  GetSystemTime(&st);
  return PackedMinuteStamp::Make(st.wYear, st.wMonth, st.wDay, st.wHour, st.wMinute);
}

TEST(CoreGlobalsTest, StartsOncePerProcess) {
  ProgramTree tree;
  g_exePath = HostPathToWin(tree.Path("Zenk/bin").string()) + "\\zenk";
  GetUtilDataHooks() = UtilDataHooks{};
  GetUtilDataHooks().programPath = FakeProgramPath;
  GetMarketCalendarHooks() = MarketCalendarHooks{};
  SetMessageBoxSink([](HWND, const char *, const char *, UINT) { return IDOK; });

  CurrentStamp = PackedMinuteStamp(0xFFFFFFFFu);
  const PackedMinuteStamp before = UtcNow();
  InitCoreGlobals();
  const PackedMinuteStamp after = UtcNow();
  EXPECT_TRUE(CurrentStamp.IsValid());
  EXPECT_LE(before, CurrentStamp);
  EXPECT_LE(CurrentStamp, after);
  EXPECT_STREQ(UserFolder, "..\\..\\ZenkUser\\");
  EXPECT_TRUE(tree.Exists("ZenkUser/blocks.ini"));
  // The market stores' clock starts from the current stamp.
  ASSERT_TRUE(static_cast<bool>(GetMarketCalendarHooks().currentStamp));
  CurrentStamp = PackedMinuteStamp::Make(2015, 9, 1, 9, 30);
  EXPECT_EQ(GetMarketCalendarHooks().currentStamp(), CurrentStamp);

  // A second start does nothing.
  std::filesystem::remove(tree.Path("ZenkUser/blocks.ini"));
  InitCoreGlobals();
  EXPECT_EQ(CurrentStamp, PackedMinuteStamp::Make(2015, 9, 1, 9, 30));
  EXPECT_FALSE(tree.Exists("ZenkUser/blocks.ini"));

  ResetCurrentStampToUtc();
  EXPECT_LE(after, CurrentStamp);

  ExitCoreGlobals();
  ExitCoreGlobals();  // nothing left to destroy
  SetMessageBoxSink(nullptr);
  GetUtilDataHooks() = UtilDataHooks{};
  GetMarketCalendarHooks() = MarketCalendarHooks{};
  SetUserFolder(kDefaultUserFolder);
}

}  // namespace
