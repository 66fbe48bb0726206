// The alarm sound queue on a player with its own clock: three rounds per
// request, the 500 ms spacing, the start delay, the pool of 20 and
// StopSounds while a sound plays.
#include <gtest/gtest.h>

#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "settings/AlarmSound/AlarmSound.h"
#include "tests/alarms/ScriptedSoundPlayer.h"

namespace alarmsoundtest {

namespace {

struct Play {
  std::string path;
  ULONGLONG start;
};

// A clock that moves only when the player sounds or waits. A file plays
// for the milliseconds its name says ("a200" 200 ms); "hold" plays until
// the test lets it go.
class ClockedPlayer {
 public:
  AlarmSoundPlayerMaker Maker() {
    return [this](std::mutex &, std::condition_variable &) -> std::unique_ptr<AlarmSoundPlayer> {
      auto p = std::make_unique<ScriptedSoundPlayer>();
      p->tick = [this] {
        std::lock_guard<std::mutex> guard(lock_);
        return now_;
      };
      p->beep = [this](DWORD, DWORD ms) { Record(kBeepMarker, ms); };
      p->play = [this](const char *path) {
        const std::string name = path;
        if (name == "hold") {
          Record(name, 0);
          std::unique_lock<std::mutex> guard(lock_);
          released_.wait(guard, [this] { return release_; });
          return;
        }
        const bool timed = name.size() > 1 && name[0] == 'a' &&
                           name.find_first_not_of("0123456789", 1) == std::string::npos;
        Record(name, timed ? std::stoul(name.substr(1)) : 0);
      };
      p->purge = [this] { Release(); };
      p->wait = [this](ULONGLONG ms, const std::function<bool()> &wake) {
        if (wake()) return;
        std::lock_guard<std::mutex> guard(lock_);
        now_ += ms;
        ++waits_;
        // An idle player must not spin the test's processor.
        if (ms >= 1000) std::this_thread::sleep_for(std::chrono::microseconds(200));
      };
      return p;
    };
  }
  std::vector<Play> Plays() {
    std::lock_guard<std::mutex> guard(lock_);
    return plays_;
  }
  // Waits (in real time) until n plays are recorded.
  bool WaitForPlays(size_t n) {
    for (int i = 0; i < 5000; ++i) {
      if (Plays().size() >= n) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
  }
  void Release() {
    std::lock_guard<std::mutex> guard(lock_);
    release_ = true;
    released_.notify_all();
  }

 private:
  void Record(const std::string &path, ULONGLONG ms) {
    std::lock_guard<std::mutex> guard(lock_);
    plays_.push_back({path, now_});
    now_ += ms;
  }
  std::mutex lock_;
  std::condition_variable released_;
  bool release_ = false;
  ULONGLONG now_ = 0;
  int waits_ = 0;
  std::vector<Play> plays_;
};

void Queue(AlarmSoundQueue &queue, const char *path) {
  std::lock_guard<std::mutex> guard(queue.Lock());
  queue.QueueSound(path);
}

}  // namespace

TEST(AlarmSoundQueueTest, RoundsSpacingAndStartDelay) {
  ClockedPlayer player;
  AlarmSoundQueue queue(player.Maker());
  Queue(queue, "a200");      // a short sound: padded to 500 ms
  Queue(queue, "BEP");       // 500 ms of tone, no pause after
  Queue(queue, "missing");   // no file: still 500 ms
  queue.StartSoundThread();
  ASSERT_TRUE(player.WaitForPlays(9));
  queue.StopSoundThread();
  const std::vector<Play> plays = player.Plays();
  ASSERT_EQ(plays.size(), 9u);
  const char *order[] = {"a200", "BEP", "missing"};
  for (size_t i = 0; i < plays.size(); ++i) {
    EXPECT_EQ(plays[i].path, order[i % 3]) << i;
    // The first play after 1000 ms, then one every 500 ms.
    EXPECT_EQ(plays[i].start, 1000 + 500 * i) << plays[i].path << " " << i;
  }
  EXPECT_EQ(queue.BusyEntries(), 0);
}

TEST(AlarmSoundQueueTest, APoolOfTwentyEntries) {
  ClockedPlayer player;
  AlarmSoundQueue queue(player.Maker());
  for (int i = 0; i < 21; ++i) Queue(queue, ("a" + std::to_string(i)).c_str());
  EXPECT_EQ(queue.BusyEntries(), 20);
  for (int round = 0; round < kSoundRounds; ++round) EXPECT_EQ(queue.QueuedIn(round), 20);
  queue.StartSoundThread();
  ASSERT_TRUE(player.WaitForPlays(60));
  for (int i = 0; i < 200 && queue.BusyEntries() != 0; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  EXPECT_EQ(queue.BusyEntries(), 0);
  for (const Play &p : player.Plays()) EXPECT_NE(p.path, "a20") << "the 21st request was dropped";
  Queue(queue, "again");
  ASSERT_TRUE(player.WaitForPlays(61));
  EXPECT_EQ(player.Plays()[60].path, "again");
  queue.StopSoundThread();
}

TEST(AlarmSoundQueueTest, StopSoundsLetsTheCurrentSoundEndAndPlaysNothingMore) {
  ClockedPlayer player;
  AlarmSoundQueue queue(player.Maker());
  Queue(queue, "hold");
  Queue(queue, "a100");
  queue.StartSoundThread();
  ASSERT_TRUE(player.WaitForPlays(1));
  queue.StopSounds();
  EXPECT_EQ(queue.BusyEntries(), 0);
  Queue(queue, "next");  // accepted at once
  EXPECT_EQ(queue.BusyEntries(), 1);
  player.Release();
  ASSERT_TRUE(player.WaitForPlays(2));
  queue.StopSoundThread();
  const std::vector<Play> plays = player.Plays();
  ASSERT_GE(plays.size(), 2u);
  EXPECT_EQ(plays[0].path, "hold");
  EXPECT_EQ(plays[1].path, "next");
  for (const Play &p : plays) EXPECT_NE(p.path, "a100");
}

TEST(AlarmSoundQueueTest, StoppingEndsAPlayInProgress) {
  ClockedPlayer player;
  AlarmSoundQueue queue(player.Maker());
  Queue(queue, "hold");
  queue.StartSoundThread();
  ASSERT_TRUE(player.WaitForPlays(1));
  queue.StopSoundThread();  // purges: the held play returns, the player ends
  EXPECT_FALSE(queue.Running());
}

}  // namespace alarmsoundtest

namespace alarmsoundtest {

// The player has taken a file and is still loading it when the stop's first
// purge goes out, so that purge finds nothing playing. The play that then
// starts is purged as well, and the stop returns: it never waits for a
// whole file.
TEST(AlarmSoundQueueTest, StoppingEndsAPlayThatStartsAfterTheFirstPurge) {
  std::mutex lock;
  std::condition_variable changed;
  bool taken = false;     // the player is in Play, loading the file
  bool mayStart = false;  // the test lets the file start
  int purges = 0;
  bool stopped = false;
  AlarmSoundPlayerMaker maker = [&](std::mutex &, std::condition_variable &) -> std::unique_ptr<AlarmSoundPlayer> {
    auto p = std::make_unique<ScriptedSoundPlayer>();
    p->play = [&](const char *) {
      std::unique_lock<std::mutex> guard(lock);
      taken = true;
      changed.notify_all();
      changed.wait(guard, [&] { return mayStart; });
      // Sounding now: only a purge from here on ends it.
      const int before = purges;
      changed.wait(guard, [&] { return purges > before; });
    };
    p->purge = [&] {
      std::lock_guard<std::mutex> guard(lock);
      ++purges;
      changed.notify_all();
    };
    return p;
  };
  AlarmSoundQueue queue(maker);
  Queue(queue, "long.wav");
  queue.StartSoundThread();
  {
    std::unique_lock<std::mutex> guard(lock);
    changed.wait(guard, [&] { return taken; });
  }
  std::thread stopper([&] {
    queue.StopSoundThread();
    std::lock_guard<std::mutex> guard(lock);
    stopped = true;
    changed.notify_all();
  });
  bool returned = false;
  {
    std::unique_lock<std::mutex> guard(lock);
    changed.wait(guard, [&] { return purges >= 1; });
    mayStart = true;
    changed.notify_all();
    // A deadline only against a hang: the stop is expected at once.
    returned = changed.wait_for(guard, std::chrono::seconds(10), [&] { return stopped; });
    if (!returned) {
      ++purges;  // end the play so that the player and the stop can end
      changed.notify_all();
    }
  }
  stopper.join();
  EXPECT_TRUE(returned);
  EXPECT_FALSE(queue.Running());
}

}  // namespace alarmsoundtest
