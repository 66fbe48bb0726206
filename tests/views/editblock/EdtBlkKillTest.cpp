// The user block file killed in the middle of the block dialog's saves (a
// changed block confirmed in the editor, a deleted block): the file left
// behind is byte for byte its old or its new content.
// - any moment: a child saves two versions of a block in turn, without end,
//   and is killed with SIGKILL at many moments;
// - every cut: a child saves once with its file size limited to k bytes, so
//   that the write passing byte k kills it (SIGXFSZ) as a crash there would.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "tests/support/DialogTestSupport.h"
#include "tests/views/editblock/ScriptedEdtBlkHost.h"
#include "tests/views/helpers/HelperBlockTree.h"
#include "views/Editblock/Edtblk.h"

namespace edtblkkilltest {
namespace {

class EdtBlkKillTest : public helpertest::HelperBlockTest, protected dialogtest::MessageBoxRecorder {
 protected:
  void SetUp() override {
    HelperBlockTest::SetUp();
    answer = IDYES;
    host_ = std::make_unique<ScriptedEdtBlkHost>();
    host_->editBlock = [this](TComponent *, int32_t, EditedUserBlock &result) {
      result = edit;
      return true;
    };
  }
  void TearDown() override {
    dialog_.reset();
    host_.reset();
    HelperBlockTest::TearDown();
  }

  std::string File() const { return tree.Read(helpertest::kUserBlockFile); }

  // Opens the dialog in edit mode on list item `item` ("Alpha" 0, "Single"
  // 1, "Empty" 2) after reloading the blocks from the file.
  TEdtBlk &OpenOn(int item) {
    dialog_.reset();
    ReloadBlocks();
    dialog_ = std::make_unique<TEdtBlk>(nullptr, 5, 5, TEdtBlk::kEditMode);
    dialog_->ListBox1->ItemIndex = item;
    return *dialog_;
  }
  // Alpha changed through the editor: a long or a short member list.
  void Modify(bool longVersion) {
    edit.name = longVersion ? "AlphaLong" : "A";
    edit.members.clear();
    const int n = longVersion ? 3 : 1;
    for (int i = 0; i < n; ++i) {
      const STKPTR s = Sh(static_cast<uint16_t>(i));
      BLKSTKPTR m{};
      m.market = s.market;
      m.kind = s.kind;
      m.index = s.index;
      m.position = static_cast<uint16_t>(i);
      edit.members.push_back(m);
    }
    dialog_->ListBox1->ItemIndex = 0;
    dialog_->Button4Click(nullptr);
  }

  // True when the child was stopped by the size limit.
  static bool RunCut(const std::function<void()> &write, size_t limit) {
    const pid_t child = fork();
    if (child == 0) {
      rlimit core{0, 0};
      setrlimit(RLIMIT_CORE, &core);
      rlimit size{static_cast<rlim_t>(limit), static_cast<rlim_t>(limit)};
      setrlimit(RLIMIT_FSIZE, &size);
      write();
      _exit(0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    return WIFSIGNALED(status) && WTERMSIG(status) == SIGXFSZ;
  }

  // Lays `before`, runs `write` (which makes `after`) in a child at each cut
  // point, and checks what is left each time.
  void CutEverywhere(const std::string &before, const std::string &after, const std::function<void()> &write) {
    std::vector<size_t> limits;
    for (size_t limit = 0; limit < 100; limit += 9) limits.push_back(limit);
    for (size_t part = 1; part < 12; ++part) limits.push_back(after.size() * part / 12);
    limits.push_back(after.size() - 1);
    int kills = 0;
    for (const size_t limit : limits) {
      tree.Write(helpertest::kUserBlockFile, before);
      kills += RunCut(write, limit);
      const std::string now = File();
      ASSERT_TRUE(now == before || now == after) << "cut at " << limit << " size " << now.size();
    }
    EXPECT_GT(kills, 0);
  }

  std::unique_ptr<TEdtBlk> dialog_;
  std::unique_ptr<ScriptedEdtBlkHost> host_;
  EditedUserBlock edit;
};

TEST_F(EdtBlkKillTest, SavingAChangedBlock) {
  OpenOn(0);
  Modify(true);
  const std::string longFile = File();
  OpenOn(0);
  Modify(false);
  const std::string shortFile = File();
  ASSERT_NE(longFile, shortFile);

  int olds = 0;
  int news = 0;
  for (int round = 0; round < 24; ++round) {
    tree.Write(helpertest::kUserBlockFile, shortFile);
    OpenOn(0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      for (unsigned k = 0;; ++k) Modify(k % 2 == 0);
    }
    usleep(static_cast<useconds_t>(300 + round * 131 % 4000));
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status));
    const std::string now = File();
    ASSERT_TRUE(now == shortFile || now == longFile) << "round " << round << " size " << now.size();
    (now == shortFile ? olds : news)++;
  }
  EXPECT_GT(olds + news, 0);

  tree.Write(helpertest::kUserBlockFile, shortFile);
  OpenOn(0);
  CutEverywhere(shortFile, longFile, [this] { Modify(true); });
}

TEST_F(EdtBlkKillTest, SavingAfterADelete) {
  OpenOn(0);
  Modify(true);
  const std::string before = File();
  OpenOn(1);
  dialog_->Button5Click(nullptr);
  const std::string after = File();
  ASSERT_NE(before, after);
  tree.Write(helpertest::kUserBlockFile, before);
  OpenOn(1);
  CutEverywhere(before, after, [this] { dialog_->Button5Click(nullptr); });
}

}  // namespace
}  // namespace edtblkkilltest
