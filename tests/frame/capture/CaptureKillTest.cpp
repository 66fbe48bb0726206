// The capture's file killed in the middle of a save: a child saves over an
// existing file with its file size limited to k bytes, so that the write
// passing byte k kills it (SIGXFSZ) as a crash there would. The file left
// behind is byte for byte the old one or the new one.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "frame/capture/CaptureFile.h"
#include "tests/frame/capture/CaptureFixture.h"

namespace capturetest {
namespace {

class CaptureKillTest : public CaptureTest {
 protected:
  // Saves the selection as `name` of type `filter` (answering Yes to the
  // overwrite question).
  void SaveAs(const std::string &name, int filter) {
    answers.clear();
    Answer(folder.Win(name), filter);
    answer = IDYES;
    TCaptureDlg &d = Open();
    Drag({40, 30}, {200, 150});
    d.FormDblClick(&d);
  }
  // True when the child was stopped by the size limit.
  bool SaveCut(const std::string &name, int filter, size_t limit) {
    const pid_t child = fork();
    if (child == 0) {
      rlimit core{0, 0};
      setrlimit(RLIMIT_CORE, &core);
      rlimit size{static_cast<rlim_t>(limit), static_cast<rlim_t>(limit)};
      setrlimit(RLIMIT_FSIZE, &size);
      SaveAs(name, filter);
      _exit(0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    return WIFSIGNALED(status) && WTERMSIG(status) == SIGXFSZ;
  }
};

TEST_F(CaptureKillTest, TheFileIsTheOldOrTheNewOneWhereverTheSaveIsCut) {
  const struct {
    const char *name;
    int filter;
  } cases[] = {{"cut.bmp", capture::kBmpFilter}, {"cut.png", capture::kPngFilter}};
  for (const auto &c : cases) {
    const std::string before = "the picture saved before";
    SaveAs(c.name, c.filter);
    const std::string after = ReadHostFile(folder.Host(c.name));
    ASSERT_GT(after.size(), before.size());
    std::vector<size_t> limits{0, 1, 14, 54};
    for (size_t part = 1; part < 12; ++part) limits.push_back(after.size() * part / 12);
    limits.push_back(after.size() - 1);
    int kills = 0;
    for (const size_t limit : limits) {
      WriteHostFile(folder.Host(c.name), before);
      kills += SaveCut(c.name, c.filter, limit);
      const std::string now = ReadHostFile(folder.Host(c.name));
      ASSERT_TRUE(now == before || now == after) << c.name << " cut at " << limit << " size " << now.size();
    }
    EXPECT_GT(kills, 0) << c.name;
  }
}

}  // namespace
}  // namespace capturetest
