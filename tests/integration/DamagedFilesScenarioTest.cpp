// The real program meets files of the user's that do not read back: the
// alarm list torn and the last-page file cut. It sets each aside as .bad,
// goes on with what could be read, and says so once in a box over the
// main window after the login; the next start finds nothing to say.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "tests/integration/harness/Login.h"
#include "tests/integration/harness/Session.h"
#include "tests/support/MissingPeer.h"
#include "tests/support/TempFolder.h"

namespace damagedfiles_scenario {

namespace fs = std::filesystem;

using harness::DumpWindow;
using harness::HidesWindow;
using harness::ShowsWindow;
using harness::StateDump;

class DamagedFilesScenarioTest : public ::testing::Test {
 protected:
  bool Open() {
    harness::SessionOptions options;
    options.ownTree = true;
    session_ = harness::Session::ForScenario(&skipWhy_, options);
    return session_ != nullptr;
  }

  const harness::XDisplay &Screen() const { return session_->Display(); }

  harness::Session *session_ = nullptr;
  std::string skipWhy_;
};

TEST_F(DamagedFilesScenarioTest, TornUserFilesAreSetAsideAndTheUserIsToldOnce) {
  if (!Open()) {
    if (!skipWhy_.empty()) ZK_SKIP_MISSING() << skipWhy_;
    return;
  }
  const fs::path alarms = session_->Tree().User() / "ALARM.SET";
  const fs::path lastPage = session_->Tree().User() / "LP3.DAT";
  const std::string tornAlarms = "not an alarm list";
  const std::string cutPage = "..\\cfg\\";
  WriteHostFile(alarms, tornAlarms);
  WriteHostFile(lastPage, cutPage);

  std::unique_ptr<harness::Terminal> terminal = session_->StartTerminal("damaged");
  ASSERT_TRUE(terminal->Started());
  StateDump dump;
  DumpWindow box;
  ASSERT_EQ(harness::LogIn(Screen(), *terminal, &dump, ShowsWindow("提示", &box)), "");
  EXPECT_EQ(terminal->AwaitLog(5000, U8(u8"ALARM.SET 已损坏，已另存为 ")), "") << terminal->Log();
  EXPECT_EQ(terminal->AwaitLog(5000, U8(u8"LP3.DAT 已损坏，已另存为 ")), "") << terminal->Log();
  EXPECT_EQ(Screen().AwaitScreen("damaged-notice", 5000, [](const PixelBuffer &) { return std::string(); }), "");
  ASSERT_EQ(Screen().Keys({"Return"}), "");
  ASSERT_EQ(terminal->AwaitDump(10000, HidesWindow("提示")), "") << terminal->Log();
  // The originals are kept aside, byte for byte.
  EXPECT_EQ(ReadHostFile(session_->Tree().User() / "ALARM.SET.bad"), tornAlarms);
  EXPECT_EQ(ReadHostFile(session_->Tree().User() / "LP3.DAT.bad"), cutPage);
  ASSERT_EQ(harness::Quit(Screen(), *terminal), "");
  const std::string log = terminal->Log();
  // One box, once.
  EXPECT_EQ(log.find(U8(u8"ALARM.SET 已损坏")), log.rfind(U8(u8"ALARM.SET 已损坏"))) << log;

  // The files the program wrote at the quit read back: the next start says
  // nothing, and the aside copies stay.
  std::unique_ptr<harness::Terminal> again = session_->StartTerminal("damaged-again");
  ASSERT_TRUE(again->Started());
  ASSERT_EQ(harness::LogIn(Screen(), *again, &dump), "");
  EXPECT_NE(again->AwaitDump(3000, ShowsWindow("提示")), "") << "a notice at the second start";
  EXPECT_EQ(again->Log().find(U8(u8"已损坏")), std::string::npos) << again->Log();
  EXPECT_EQ(ReadHostFile(session_->Tree().User() / "ALARM.SET.bad"), tornAlarms);
  ASSERT_EQ(harness::Quit(Screen(), *again), "");
}

}  // namespace damagedfiles_scenario
