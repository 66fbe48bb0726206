// MessageBeep: the system's beep. Every beep is recorded, so that a run
// without sound (headless, tests) still shows it was asked for; a player
// that the display layer installs sounds it.
#pragma once

#include <cstddef>

#include "platform/kernel/WinTypes.h"

constexpr UINT MB_SIMPLEBEEP = 0xFFFFFFFFu;

// Records the beep and hands it to the player, when there is one. The
// kinds (MB_OK, MB_ICONHAND ... or MB_SIMPLEBEEP) all sound the default
// beep. TRUE.
BOOL MessageBeep(UINT uType);

// The player of the default beep; null: beeps are only recorded.
using BeepPlayer = void (*)(UINT uType);
void SetBeepPlayer(BeepPlayer player);

// The beeps recorded since the last clear, and the kind of the last one
// (0 when there was none). For tests.
size_t RecordedBeepCount();
UINT LastBeepType();
void ClearRecordedBeeps();
