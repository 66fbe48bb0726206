// ShellExecuteA "open" through the safe opener (a sink stands for the
// desktop): what is handed on, what is refused with which result, one line
// on stderr per refusal; OLE's start and end.
#include "platform/user/ShellApi.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/user/Ole.h"

namespace {

class ShellApiTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The sink records each target it is handed and reports starts_ as whether the open started.
    SetShellOpenSink([this](const std::string &target) {
      opened_.push_back(target);
      return starts_;
    });
  }
  void TearDown() override { SetShellOpenSink(nullptr); }

  static INT_PTR Open(LPCSTR verb, LPCSTR file, LPCSTR params = nullptr) {
    // The HINSTANCE ShellExecuteA returns is read as a number; the last argument is the show
    // command.
    return reinterpret_cast<INT_PTR>(ShellExecuteA(nullptr, verb, file, params, nullptr, 10));
  }

  std::vector<std::string> opened_;
  bool starts_ = true;
};

TEST_F(ShellApiTest, AddressesAndDocumentsGoToTheOpenerAndTheRestIsRefused) {
  // The document is made next to the running test binary, found through /proc/self/exe.
  const std::filesystem::path exe = std::filesystem::canonical("/proc/self/exe");
  const std::string doc = (exe.parent_path() / "ZkShellApiTest.txt").string();
  std::ofstream(doc) << "x";
  struct Case {
    const char *name;
    const char *verb;
    std::string file;
    const char *params;
    INT_PTR result;
  } cases[] = {
      {"address", "open", "https://example.com/x?y=1", nullptr, 42},
      {"verb in capitals", "OPEN", "http://example.com", nullptr, 42},
      {"no verb", nullptr, "http://example.com", nullptr, 42},
      {"document in the program folder", "open", doc, nullptr, 42},
      {"other verb", "edit", "http://example.com", nullptr, SE_ERR_ACCESSDENIED},
      {"print", "print", doc, nullptr, SE_ERR_ACCESSDENIED},
      {"parameters", "open", "http://example.com", "--new-window", SE_ERR_ACCESSDENIED},
      {"browser by name", "open", "IEXPLORE.EXE", "http://example.com", SE_ERR_ACCESSDENIED},
      {"the program itself", "open", exe.string(), nullptr, SE_ERR_ACCESSDENIED},
      {"missing document", "open", "no-such-file.txt", nullptr, SE_ERR_FNF},
      {"script address", "open", "javascript:alert(1)", nullptr, SE_ERR_ACCESSDENIED},
      {"address with a space", "open", "http://a b", nullptr, SE_ERR_ACCESSDENIED},
      {"a system file", "open", "/etc/hostname", nullptr, SE_ERR_ACCESSDENIED},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    opened_.clear();
    testing::internal::CaptureStderr();
    INT_PTR result = Open(c.verb, c.file.c_str(), c.params);
    std::string log = testing::internal::GetCapturedStderr();
    EXPECT_EQ(result, c.result);
    // Results above 32 are successes: the target goes to the sink once, unchanged, with nothing
    // logged; a refusal hands nothing on and writes exactly one line starting "ShellExecute: ".
    if (c.result > 32) {
      EXPECT_EQ(opened_.size(), 1u);
      EXPECT_EQ(opened_[0], c.file);
      EXPECT_EQ(log, "");
    } else {
      EXPECT_TRUE(opened_.empty());
      EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1) << log;
      EXPECT_EQ(log.rfind("ShellExecute: ", 0), 0u) << log;
    }
  }
  std::filesystem::remove(doc);
}

TEST_F(ShellApiTest, AnOpenerThatDoesNotStartIsAFailure) {
  starts_ = false;
  testing::internal::CaptureStderr();
  // The sink is still reached once, but its not starting turns into SE_ERR_FNF and a logged line.
  EXPECT_EQ(Open("open", "http://example.com"), SE_ERR_FNF);
  EXPECT_NE(testing::internal::GetCapturedStderr(), "");
  EXPECT_EQ(opened_.size(), 1u);
}

TEST_F(ShellApiTest, TheLogLineShowsControlCharactersAsQuestionMarks) {
  testing::internal::CaptureStderr();
  Open("open", "http://a\nb\x1b[2J");
  std::string log = testing::internal::GetCapturedStderr();
  EXPECT_EQ(log.find('\x1b'), std::string::npos);
  // The newline and the escape character each become '?', which keeps the entry on one line and
  // keeps the escape sequence out of the log.
  EXPECT_NE(log.find("http://a?b?[2J"), std::string::npos) << log;
  EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1);
}

TEST(OleTest, StartAndEndSucceed) {
  EXPECT_EQ(OleInitialize(nullptr), S_OK);
  OleUninitialize();
  // A second start after an end must again return S_OK.
  EXPECT_EQ(OleInitialize(nullptr), S_OK);
  OleUninitialize();
}

}  // namespace
