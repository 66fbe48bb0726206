// A firing is recorded in DEALLIST.SET before its order can reach the
// adapter. When that save fails the order is not sent, stays armed and the
// user is told once; a restart then sends it once. A child process killed at
// each step of a firing, from the start of the save to the send, leaves an
// order that is sent at most once, counting the firing after a restart.
#include <poll.h>
#include <signal.h>
#include <strings.h>
#include <sys/inotify.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>

#include "tests/orders/conditions/ConditionTestSupport.h"

namespace {

using conditiontest::ConditionTest;
using conditiontest::Inserts;
using conditiontest::Order;
using conditiontest::TimeOfDay;

constexpr int kTradeDate = 20261214;

class ConditionFiringSaveTest : public ConditionTest {
 protected:
  // A folder where the list's temporary file would be made: the save fails
  // (root included) while the file itself stays as it was.
  void BlockListSave() {
    std::filesystem::create_directory(File("DEALLIST.SET.~new"));
    WriteHostFile(File("DEALLIST.SET.~new") / "x", "x");
  }
  void UnblockListSave() { std::filesystem::remove_all(File("DEALLIST.SET.~new")); }

  STKPTR Cu() const { return FindContractInfo("cu1509")->Instrument; }
};

struct FiringWay {
  const char *name;
  ConditionOrder order;
  std::function<void(ConditionOrders &, OrderScriptEngine &, STKPTR)> fire;
};

std::vector<FiringWay> FiringWays() {
  ConditionOrder timed = Order("cu1509", conditiontrigger::kAtTime);
  // The host's clock stands at 10:15:42.
  timed.TriggerTime = TimeOfDay(10, 15, 0);
  return {
      {"price", Order("cu1509", conditiontrigger::kPriceAtLeast, 3500, 1),
       [](ConditionOrders &c, OrderScriptEngine &, STKPTR cu) { c.CheckConditionPrices(cu); }},
      {"opening", Order("cu1509", conditiontrigger::kAtOpening),
       [](ConditionOrders &c, OrderScriptEngine &, STKPTR) { c.FireConditionOrdersAtOpen("SHFE"); }},
      {"time", timed, [](ConditionOrders &c, OrderScriptEngine &, STKPTR) { c.FireConditionOrdersByTime(); }},
      {"by hand", Order("cu1509", conditiontrigger::kByHand),
       [](ConditionOrders &c, OrderScriptEngine &tasks, STKPTR) {
         // As the condition-order page does: fire, then start the tasks.
         c.FireConditionOrder(0, nullptr);
         tasks.StartOrderScripts();
       }},
  };
}

TEST_F(ConditionFiringSaveTest, AFiringThatCannotBeSavedIsNotSentAndIsSentOnceAfterARestart) {
  for (const FiringWay &way : FiringWays()) {
    SCOPED_TRACE(way.name);
    Restart();
    Inserts().clear();
    boxes.clear();
    std::filesystem::remove(File("Dealed.dat"));
    Arm({way.order});
    host.logs.clear();
    Tick("cu1509", 3510, 3500, 3520);

    // Twice while the save fails: nothing queued or sent, the order armed in
    // memory and on disk, no record of a firing, one box.
    BlockListSave();
    way.fire(*conditions, *engine, Cu());
    way.fire(*conditions, *engine, Cu());
    EXPECT_TRUE(Inserts().empty());
    EXPECT_EQ(engine->Tasks().GetCount(), 0);
    EXPECT_EQ(ListedCodes(), (std::vector<std::string>{"cu1509"}));
    EXPECT_EQ(FileBytes("DEALLIST.SET"), Stored({way.order}));
    EXPECT_FALSE(std::filesystem::exists(File("Dealed.dat")));
    EXPECT_EQ(boxes, (std::vector<std::string>{"错误: 写文件失败，条件单无法保存。  "}));
    EXPECT_EQ(host.LogsOf(tradelog::kMessage),
              (std::vector<std::string>{"2|写文件失败，条件单cu1509未能触发", "2|写文件失败，条件单无法保存"}));
    EXPECT_TRUE(host.LogsOf(tradelog::kConditionChannel).empty());
    EXPECT_TRUE(host.LogsOf(tradelog::kQuoteSnapshot).empty());

    // After a restart with the disk writable again it is sent once; a
    // further restart finds it gone.
    Restart();
    conditions->LoadConditionOrders(kTradeDate);
    UnblockListSave();
    way.fire(*conditions, *engine, Cu());
    EXPECT_EQ(Inserts().size(), 1u);
    EXPECT_EQ(ConditionOrderList().GetCount(), 0);
    EXPECT_EQ(FileBytes("DEALLIST.SET"), Stored({}));
    EXPECT_EQ(host.LogsOf(tradelog::kConditionChannel).size(), 1u);
    Restart();
    conditions->LoadConditionOrders(kTradeDate);
    way.fire(*conditions, *engine, Cu());
    EXPECT_EQ(Inserts().size(), 1u);
    EXPECT_EQ(boxes.size(), 1u);
  }
}

TEST_F(ConditionFiringSaveTest, ASaveThatWorksAgainTellsOfTheNextFailure) {
  Arm({Order("cu1509", conditiontrigger::kPriceAtLeast, 3500, 1)});
  Tick("cu1509", 3510, 3500, 3520);
  BlockListSave();
  conditions->CheckConditionPrices(Cu());
  UnblockListSave();
  ASSERT_TRUE(conditions->SaveConditionOrders());
  BlockListSave();
  conditions->CheckConditionPrices(Cu());
  EXPECT_EQ(boxes.size(), 2u);
  EXPECT_TRUE(Inserts().empty());
  UnblockListSave();
}

// The child's adapter: one byte down the pipe for every order that reaches
// it (a pipe keeps what was written when the writer is killed).
int sentPipe = -1;
int PipeInsert(const char *, const char *, double, int, char, char, char, char, char *orderRef, char *) {
  const char one = 1;
  if (write(sentPipe, &one, 1) != 1) _exit(3);
  std::snprintf(orderRef, 16, "%s", "801");
  return 0;
}

// Where the child is killed: when an event of `mask` names `file` in the
// investor folder, or (no file) when the order reached the adapter.
struct KillPoint {
  const char *name;
  uint32_t mask;
  const char *file;
};

// Waits up to ten seconds for the kill point; false when it never came.
bool AwaitKillPoint(int watch, int sent, const KillPoint &point) {
  alignas(inotify_event) char buffer[4096];
  for (int waited = 0; waited < 10000; waited += 10) {
    pollfd p{point.file != nullptr ? watch : sent, POLLIN, 0};
    if (poll(&p, 1, 10) <= 0) continue;
    if (point.file == nullptr) return true;
    const ssize_t got = read(watch, buffer, sizeof buffer);
    for (ssize_t at = 0; at < got;) {
      const auto *event = reinterpret_cast<const inotify_event *>(buffer + at);
      if ((event->mask & point.mask) != 0 && event->len > 0 && strcasecmp(event->name, point.file) == 0) return true;
      at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
    }
  }
  return false;
}

TEST_F(ConditionFiringSaveTest, AFiringKilledAtAnyStepIsNeverSentTwice) {
  Tick("cu1509", 3510, 3500, 3520);
  const KillPoint points[] = {
      {"the save begins", IN_CREATE, "DEALLIST.SET.~new"},
      {"the list is replaced", IN_MOVED_TO, "DEALLIST.SET"},
      {"the fired record is written", IN_CREATE, "Dealed.dat.~new"},
      {"the fired record is in place", IN_MOVED_TO, "Dealed.dat"},
      {"the order is sent", 0, nullptr},
  };
  for (const KillPoint &point : points) {
    for (const int delay : {0, 1000}) {
      SCOPED_TRACE(std::string(point.name) + " +" + std::to_string(delay) + "us");
      Restart();
      Inserts().clear();
      std::filesystem::remove(File("Dealed.dat"));
      Arm({Order("cu1509", conditiontrigger::kPriceAtLeast, 3500, 1)});
      int sent[2];
      ASSERT_EQ(pipe(sent), 0);
      const int watch = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
      ASSERT_GE(watch, 0);
      ASSERT_GE(inotify_add_watch(watch, File("").c_str(), IN_CREATE | IN_MOVED_TO), 0);
      const pid_t child = fork();
      ASSERT_GE(child, 0);
      if (child == 0) {
        close(sent[0]);
        sentPipe = sent[1];
        TraderDllApi.OrderInsert = PipeInsert;
        conditions->CheckConditionPrices(Cu());
        for (;;) pause();
      }
      close(sent[1]);
      const bool reached = AwaitKillPoint(watch, sent[0], point);
      if (delay > 0) usleep(static_cast<useconds_t>(delay));
      kill(child, SIGKILL);
      waitpid(child, nullptr, 0);
      close(watch);
      char bytes[8];
      const ssize_t childSent = read(sent[0], bytes, sizeof bytes);
      close(sent[0]);
      ASSERT_TRUE(reached);

      // The next start of the program fires what the file still holds.
      Restart();
      conditions->LoadConditionOrders(kTradeDate);
      conditions->CheckConditionPrices(Cu());
      const size_t total = static_cast<size_t>(childSent) + Inserts().size();
      EXPECT_LE(total, 1u);
      if (point.file == nullptr) {
        EXPECT_EQ(childSent, 1);
      }
      EXPECT_TRUE(boxes.empty());
    }
  }
}

}  // namespace
