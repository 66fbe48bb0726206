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
// sound and time in the program; tests record the plays on a clock of their
// own.
class AlarmSoundPlayer {
 public:
  virtual ~AlarmSoundPlayer() = default;
  virtual void Beep(DWORD frequency, DWORD milliseconds) = 0;
  // Plays a WAV file to its end (or until purged).
  virtual void Play(const char *path) = 0;
  // Ends a play in progress at once, from another thread.
  virtual void Purge() = 0;
  virtual ULONGLONG Tick() = 0;
  // Waits up to ms, returning early when wake is signalled.
  virtual void Wait(ULONGLONG ms, const std::function<bool()> &wake) = 0;
  // Called on the player thread as it ends.
  virtual void ThreadEnd() = 0;
};

// Makes the player over the queue's own lock and condition, which its waits
// watch.
using AlarmSoundPlayerMaker =
    std::function<std::unique_ptr<AlarmSoundPlayer>(std::mutex &lock, std::condition_variable &changed)>;

// The platform's player: Beep, PlaySoundA synchronous, SND_PURGE, the tick
// count, a condition-variable wait, the sound layer's end of the thread.
std::unique_ptr<AlarmSoundPlayer> PlatformSoundPlayer(std::mutex &lock, std::condition_variable &changed);

class AlarmSoundQueue {
 public:
  explicit AlarmSoundQueue(const AlarmSoundPlayerMaker &makePlayer = PlatformSoundPlayer);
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
  // Clears running, ends the play in progress and joins the player. A play
  // the player had taken but not yet started when the first purge went out
  // is purged again once it runs, so the join never waits for a whole file.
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
  std::unique_ptr<AlarmSoundPlayer> player_;
  SoundEntry entries_[kSoundEntries];
  SoundEntry *rounds_[kSoundRounds][kSoundEntries] = {};
  std::atomic<int32_t> running_{0};
  // Set by the player as its loop ends, under lock_.
  bool playerEnded_ = false;
  std::thread thread_;
};
