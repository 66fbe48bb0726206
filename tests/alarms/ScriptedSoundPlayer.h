// The price alarms' sound player as tests script it.
#pragma once

#include <functional>

#include "settings/AlarmSound/AlarmSound.h"

// A whole stand-in for the platform's player: each step is scripted
// (unscripted: nothing happens, the clock stays at 0).
class ScriptedSoundPlayer : public AlarmSoundPlayer {
 public:
  void Beep(DWORD frequency, DWORD milliseconds) override {
    if (beep) beep(frequency, milliseconds);
  }
  void Play(const char *path) override {
    if (play) play(path);
  }
  void Purge() override {
    if (purge) purge();
  }
  ULONGLONG Tick() override { return tick ? tick() : 0; }
  void Wait(ULONGLONG ms, const std::function<bool()> &wake) override {
    if (wait) wait(ms, wake);
  }
  void ThreadEnd() override {
    if (threadEnd) threadEnd();
  }

  std::function<void(DWORD, DWORD)> beep;
  std::function<void(const char *)> play;
  std::function<void()> purge;
  std::function<ULONGLONG()> tick;
  std::function<void(ULONGLONG, const std::function<bool()> &)> wait;
  std::function<void()> threadEnd;
};
