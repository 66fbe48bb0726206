// The sound queue of the price alarms and its player thread. Fired alarms
// queue WAV paths or the beep marker "BEP"; the player plays each request
// three times, at least 500 ms a play, always serving the first non-empty
// round queue: requests queued together play in order, then the same
// sequence a second and a third time. The player keeps the normal
// priority: it sleeps nearly all the time, and at the lowest priority a busy
// machine left it waiting for seconds, the sound late and a stop too.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

#include "platform/kernel/WinTypes.h"

inline constexpr int kSoundEntries = 20;
inline constexpr int kSoundRounds = 3;
inline constexpr size_t kSoundPathSize = 260;
inline constexpr char kBeepMarker[] = "BEP";

struct SoundEntry {
  int32_t playsLeft = 0;  // free at 0 or below
  char path[kSoundPathSize] = {};
};

// What the player thread does with a request, and its clock: the platform's
// sound and time by default; tests record the plays on a clock of their own.
struct AlarmSoundPlayer {
  std::function<void(DWORD frequency, DWORD milliseconds)> beep;
  // Plays a WAV file to its end (or until purged).
  std::function<void(const char *path)> play;
  // Ends a play in progress at once, from another thread.
  std::function<void()> purge;
  std::function<ULONGLONG()> tick;
  // Waits up to ms, returning early when wake is signalled.
  std::function<void(ULONGLONG ms, const std::function<bool()> &wake)> wait;
  // Called on the player thread as it ends; may be empty.
  std::function<void()> threadEnd;
};

// The platform's player: Beep, PlaySoundA synchronous, SND_PURGE, the tick
// count, a condition-variable wait.
AlarmSoundPlayer PlatformSoundPlayer(std::mutex &lock, std::condition_variable &changed);

class AlarmSoundQueue {
 public:
  // The player is made over the queue's own lock and condition, which its
  // waits watch.
  explicit AlarmSoundQueue(std::function<AlarmSoundPlayer(std::mutex &, std::condition_variable &)> makePlayer =
                               PlatformSoundPlayer);
  ~AlarmSoundQueue();
  AlarmSoundQueue(const AlarmSoundQueue &) = delete;
  AlarmSoundQueue &operator=(const AlarmSoundQueue &) = delete;

  // The lock that QueueSound's callers hold.
  std::mutex &Lock() { return lock_; }
  // Takes the free entry with the lowest index for three plays and appends
  // it to each round queue; dropped when no entry is free. The caller holds
  // Lock().
  void QueueSound(const char *path);
  // Frees every entry and empties the queues; a sound playing plays on.
  void StopSounds();

  void StartSoundThread();
  // Clears running, ends the play in progress and joins the player.
  void StopSoundThread();
  bool Running() const { return thread_.joinable(); }

  // Busy entries and the slots used in a round queue. For tests.
  int BusyEntries();
  int QueuedIn(int round);

 private:
  // The player's loop.
  void AlarmSoundThread();
  // Takes the head of the first non-empty round queue: its path copied,
  // its plays decremented. False when every queue is empty.
  bool TakeNext(char (&path)[kSoundPathSize]);
  void PlayOne(const char (&path)[kSoundPathSize]);

  std::mutex lock_;
  std::condition_variable changed_;
  AlarmSoundPlayer player_;
  SoundEntry entries_[kSoundEntries];
  SoundEntry *rounds_[kSoundRounds][kSoundEntries] = {};
  std::atomic<int32_t> running_{0};
  std::thread thread_;
};
