/*
 * Counts every beep and keeps its kind in atomics, so any thread may beep or read them; the
 * installed player, if any, is called after recording.
 */
#include "platform/user/Beep.h"

#include <atomic>

namespace {

std::atomic<BeepPlayer> player{nullptr};
std::atomic<size_t> beeps{0};
std::atomic<UINT> lastType{0};

}  // namespace

BOOL MessageBeep(UINT uType) {
  beeps.fetch_add(1);
  lastType.store(uType);
  if (BeepPlayer play = player.load()) play(uType);
  return TRUE;
}

void SetBeepPlayer(BeepPlayer beepPlayer) { player.store(beepPlayer); }

size_t RecordedBeepCount() { return beeps.load(); }

UINT LastBeepType() { return lastType.load(); }

void ClearRecordedBeeps() {
  beeps.store(0);
  lastType.store(0);
}
