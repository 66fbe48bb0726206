/*
 * Implements the alarm sound queue and its player thread. QueueSound fills a free entry and links
 * that entry into each of the three round queues. The thread takes the head of the first non-empty
 * round, plays it, and sleeps when nothing is queued. lock_ guards the entries, the round queues
 * and playerEnded_, while changed_ wakes both the player's waits and the stopper's purge loop.
 * StopSoundThread, which the destructor also runs, clears running_, purges until the thread
 * reports its end, then joins.
 */
#include "settings/AlarmSound/AlarmSound.h"

#include <cstring>

#include "platform/display/Sound.h"
#include "platform/kernel/TimeApi.h"

namespace {

constexpr ULONGLONG kStartDelayMs = 1000;
constexpr ULONGLONG kIdleSleepMs = 1000;
// A play shorter than this is padded with a wait, so sounds queued back to back are spaced at
// least this far apart.
constexpr ULONGLONG kMinPlayMs = 500;
constexpr DWORD kBeepFrequency = 597;
constexpr DWORD kBeepMs = 500;
// While stopping, the purge is sent again this often until the player has
// ended: a play it started after the first purge ends at the next.
constexpr auto kPurgeAgain = std::chrono::milliseconds(20);

}  // namespace

namespace {

// Wait uses the queue's own mutex and condition, so a notify on changed_ rechecks wake and ends
// the wait early once wake is true.
class PlatformPlayer : public AlarmSoundPlayer {
 public:
  PlatformPlayer(std::mutex &lock, std::condition_variable &changed) : lock_(lock), changed_(changed) {}
  void Beep(DWORD frequency, DWORD milliseconds) override { ::Beep(frequency, milliseconds); }
  void Play(const char *path) override { PlaySoundA(path, nullptr, SND_FILENAME | SND_SYNC); }
  void Purge() override { PlaySoundA(nullptr, nullptr, SND_PURGE); }
  ULONGLONG Tick() override { return GetTickCount64(); }
  void Wait(ULONGLONG ms, const std::function<bool()> &wake) override {
    std::unique_lock<std::mutex> guard(lock_);
    changed_.wait_for(guard, std::chrono::milliseconds(ms), wake);
  }
  void ThreadEnd() override { EndSoundThread(); }

 private:
  std::mutex &lock_;
  std::condition_variable &changed_;
};

}  // namespace

std::unique_ptr<AlarmSoundPlayer> PlatformSoundPlayer(std::mutex &lock, std::condition_variable &changed) {
  return std::make_unique<PlatformPlayer>(lock, changed);
}

AlarmSoundQueue::AlarmSoundQueue(const AlarmSoundPlayerMaker &makePlayer) : player_(makePlayer(lock_, changed_)) {}

AlarmSoundQueue::~AlarmSoundQueue() { StopSoundThread(); }

void AlarmSoundQueue::QueueSound(const char *path) {
  // Only the lowest free entry is used, and a request finding no free entry is dropped silently.
  for (SoundEntry &entry : entries_) {
    if (entry.playsLeft > 0) continue;
    std::memset(entry.path, 0, sizeof entry.path);
    const char *text = path != nullptr ? path : "";
    // The copy is at most kSoundPathSize - 1 bytes into a zeroed buffer, so the path is always
    // NUL-terminated. A null path becomes empty; the player takes it but plays nothing.
    std::memcpy(entry.path, text, strnlen(text, sizeof entry.path - 1));
    entry.playsLeft = kSoundRounds;
    // The same entry goes into the first empty slot of every round, so its three plays fall one
    // per round. TakeNext's decrements free it after the third.
    for (auto &round : rounds_) {
      for (SoundEntry *&slot : round) {
        if (slot == nullptr) {
          slot = &entry;
          break;
        }
      }
    }
    return;
  }
}

void AlarmSoundQueue::StopSounds() {
  std::lock_guard<std::mutex> guard(lock_);
  // Everything is reset under the lock, so the player can take nothing more. A path it has already
  // copied still plays.
  for (SoundEntry &entry : entries_) entry = SoundEntry{};
  for (auto &round : rounds_)
    for (SoundEntry *&slot : round) slot = nullptr;
}

void AlarmSoundQueue::StartSoundThread() {
  // A second start while the thread exists does nothing.
  if (thread_.joinable()) return;
  running_ = 1;
  playerEnded_ = false;
  thread_ = std::thread([this] { AlarmSoundThread(); });
}

void AlarmSoundQueue::StopSoundThread() {
  if (!thread_.joinable()) return;
  {
    std::lock_guard<std::mutex> guard(lock_);
    running_ = 0;
  }
  changed_.notify_all();
  // A play in progress ends at once, so the join is short; one the player
  // starts after a purge is ended by the next.
  std::unique_lock<std::mutex> guard(lock_);
  // Purge runs with the lock released so the player thread can take lock_ to set playerEnded_.
  // Each 20 ms wait ends early once it is set; otherwise the purge is sent again.
  while (!playerEnded_) {
    guard.unlock();
    player_->Purge();
    guard.lock();
    changed_.wait_for(guard, kPurgeAgain, [this] { return playerEnded_; });
  }
  guard.unlock();
  thread_.join();
}

int AlarmSoundQueue::BusyEntries() {
  std::lock_guard<std::mutex> guard(lock_);
  int busy = 0;
  for (const SoundEntry &entry : entries_) busy += entry.playsLeft > 0 ? 1 : 0;
  return busy;
}

int AlarmSoundQueue::QueuedIn(int round) {
  std::lock_guard<std::mutex> guard(lock_);
  int used = 0;
  for (SoundEntry *slot : rounds_[round]) used += slot != nullptr ? 1 : 0;
  return used;
}

bool AlarmSoundQueue::TakeNext(char (&path)[kSoundPathSize]) {
  std::lock_guard<std::mutex> guard(lock_);
  for (auto &round : rounds_) {
    SoundEntry *head = round[0];
    if (head == nullptr) continue;
    // Shifts the round down one slot, so slot 0 holds the next request. For A then B queued, round
    // 0 yields A, B, then round 1 yields A, B, then round 2.
    for (int i = 0; i + 1 < kSoundEntries; ++i) round[i] = round[i + 1];
    round[kSoundEntries - 1] = nullptr;
    std::memcpy(path, head->path, sizeof path);
    path[kSoundPathSize - 1] = '\0';
    --head->playsLeft;
    return true;
  }
  return false;
}

void AlarmSoundQueue::PlayOne(const char (&path)[kSoundPathSize]) {
  if (std::strcmp(path, kBeepMarker) == 0) {
    player_->Beep(kBeepFrequency, kBeepMs);
    return;
  }
  const ULONGLONG start = player_->Tick();
  player_->Play(path);
  const ULONGLONG spent = player_->Tick() - start;
  // For example, a 120 ms file is followed by a 380 ms wait, which is cut short when running_
  // clears.
  if (spent < kMinPlayMs) player_->Wait(kMinPlayMs - spent, [this] { return running_ == 0; });
}

void AlarmSoundQueue::AlarmSoundThread() {
  auto stopping = [this] { return running_ == 0; };
  // running_ is atomic, so this loop sees StopSoundThread's clear without taking the lock.
  player_->Wait(kStartDelayMs, stopping);
  while (running_ != 0) {
    char path[kSoundPathSize];
    if (!TakeNext(path) || path[0] == '\0') {
      player_->Wait(kIdleSleepMs, stopping);
      continue;
    }
    PlayOne(path);
  }
  // playerEnded_ is set only after ThreadEnd returns, so StopSoundThread keeps purging until the
  // sound layer has finished with the thread.
  player_->ThreadEnd();
  {
    std::lock_guard<std::mutex> guard(lock_);
    playerEnded_ = true;
  }
  changed_.notify_all();
}
