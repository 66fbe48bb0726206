// The main window as the program makes it (the start-up's wiring, then its
// start-up sequence up to the login dialog, which is quit) leaves none of
// the hooks the program relies on empty. Every std::function member that
// frame/main/*.h declares has a row in one table: required (filled by the
// program's own wiring) or optional by design, with the reason. A member
// without a row fails the test, so does an empty required one, by name.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "TestPaths.h"
#include "app/startup/MainWindowHost.h"
#include "frame/main/Mainform.h"
#include "frame/main/StatusPanel.h"
#include "net/ui/ClientRight.h"
#include "platform/user/Message.h"
#include "platform/user/MessageBox.h"
#include "platform/vcl/Forms.h"
#include "tests/support/DialogTestSupport.h"
#include "tests/support/ProgramTree.h"
#include "views/helpers/ViewFlags.h"

namespace mainwindowhooks {
namespace {

enum class Need {
  kRequired,  // the program relies on it: filled by its own wiring
  kOptional,  // may stay empty by design (the reason is in the row)
};

struct HookRow {
  const char *name;  // as the header declares it (the last name is the member)
  std::function<bool(TMFrame &)> filled;
  Need need;
  const char *reason;  // why an optional hook may stay empty
};

// The table: one row per std::function member of frame/main/*.h.
const std::vector<HookRow> &HookTable() {
  static const std::vector<HookRow> rows = {
      // The status panels' background slices: each panel's own, given by
      // the window when it connects the panels.
      {"PaintBackground",
       [](TMFrame &f) {
         for (TPanel *panel : {f.StatusBar, f.Panel1, f.Panel2, f.Panel3, f.Panel5, f.Panel6}) {
           auto *status = dynamic_cast<TSkinStatusPanel *>(panel);
           if (status == nullptr || !status->PaintBackground) return false;
         }
         return true;
       },
       Need::kRequired, ""},
  };
  return rows;
}

// The dialogs the menus open through the openers their subsystems register.
constexpr const char *kDialogOpeners[] = {"TQuoteOptionDlg", "TSetHotkeyDlg",   "TAlartfm",         "TAlarmWin",
                                          "TIndexManagerDlg", "TInputTextDlg", "TOptionFilterForm"};

// The member names of the std::function members the headers declare.
std::set<std::string> DeclaredHooks() {
  std::set<std::string> names;
  const std::regex member(R"(std::function<.*>\s+([A-Za-z_][A-Za-z0-9_]*)\s*;)");
  for (const auto &entry : std::filesystem::directory_iterator(std::string(ZK_SOURCE_ROOT) + "/frame/main")) {
    if (entry.path().extension() != ".h") continue;
    std::ifstream in(entry.path());
    std::string line;
    while (std::getline(in, line)) {
      const size_t text = line.find_first_not_of(' ');
      if (text == std::string::npos || line.compare(text, 2, "//") == 0 || line.find("using ") != std::string::npos)
        continue;
      std::smatch m;
      if (std::regex_search(line, m, member)) names.insert(m[1]);
    }
  }
  return names;
}

std::string MemberOf(const char *name) {
  const std::string text = name;
  const size_t dot = text.rfind('.');
  return dot == std::string::npos ? text : text.substr(dot + 1);
}

class MainWindowHooks : public ::testing::Test {
 protected:
  void SetUp() override {
    previousSink_ = SetMessageBoxSink([](HWND, const char *, const char *, UINT) { return IDNO; });
  }
  void TearDown() override {
    SetMessageBoxSink(previousSink_);
    KeyRouterPaused = false;
    ModalDialogOpen = false;
  }
  ProgramTree tree;

 private:
  MessageBoxSink previousSink_;
};

TEST_F(MainWindowHooks, EveryDeclaredHookHasItsRow) {
  std::set<std::string> rows;
  for (const HookRow &row : HookTable()) rows.insert(MemberOf(row.name));
  for (const std::string &name : DeclaredHooks()) EXPECT_EQ(rows.count(name), 1u) << "no row for the hook " << name;
  EXPECT_FALSE(DeclaredHooks().empty());
}

// The program's wiring, then the start-up up to the login dialog (quit):
// every required hook is filled, the menu host is there and every dialog
// opener of the menus is registered.
TEST_F(MainWindowHooks, TheProgramsWiringFillsEveryHookItReliesOn) {
  TMFrame *frame = CreateMainWindow();
  ASSERT_NE(frame, nullptr);
  ASSERT_EQ(MFrame, frame);
  EXPECT_NO_THROW(frame->MenuHost());
  {
    // The login dialog of the program comes up; it is quit.
    dialogtest::LaterActions later(WM_APP + 0x2B1);
    later.Post(frame->Handle, [] {
      auto *login = dynamic_cast<TClientRight *>(static_cast<TCustomForm *>(Screen->ActiveForm));
      ASSERT_NE(login, nullptr) << "the program's login dialog";
      login->ModalResult = 2;
    });
    frame->FormCreate(frame);
  }
  EXPECT_TRUE(frame->QuitRequested);
  for (const HookRow &row : HookTable()) {
    switch (row.need) {
      case Need::kRequired: EXPECT_TRUE(row.filled(*frame)) << "the hook " << row.name << " is empty"; break;
      case Need::kOptional: EXPECT_STRNE(row.reason, "") << row.name << ": optional without a reason"; break;
    }
  }
  for (const char *dialog : kDialogOpeners) EXPECT_TRUE(frame->HasDialogOpener(dialog)) << dialog;
  delete frame;
  MSG msg;
  while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
  }
}

}  // namespace
}  // namespace mainwindowhooks
