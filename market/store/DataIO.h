// The market-store loader: reads ..\cfg\mkinfo.cfg, builds one store per
// market in the market table, fills each store's name table (from the local
// file or by download) and, offline, its last quotes, and reports progress
// to a window by posted messages.
#pragma once

#include <cstdint>

#include "core/base/WindowMessages.h"
#include "platform/kernel/WinTypes.h"


// Version of the local data folders written to ..\data\ver.id.
inline constexpr int32_t kDataVersion = 2;

class TDataIO {
 public:
  // Clears the market tables and loads them; progressWindow (or none)
  // receives the progress messages. The load status is -1 when it failed.
  explicit TDataIO(HWND progressWindow = nullptr);
  // Deletes every store (each writes its quotes back) and clears the slots;
  // a loader replaced by a later one leaves the later one's stores alone.
  ~TDataIO();
  TDataIO(const TDataIO &) = delete;
  TDataIO &operator=(const TDataIO &) = delete;

  bool Succeeded() const { return succeeded_; }

 private:
  bool Load();
  bool Post(UINT message, WPARAM wParam, LPARAM lParam) const;
  void PostFailureText() const;

  HWND window_;
  uint32_t generation_;  // which load of the process this loader ran
  bool succeeded_ = false;
};
