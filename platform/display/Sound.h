// PlaySoundA: WAV files played through SDL audio, one sound at a time for
// the process, as the system plays them.
#pragma once

#include "platform/kernel/WinTypes.h"

constexpr DWORD SND_SYNC = 0x0000;
constexpr DWORD SND_ASYNC = 0x0001;
constexpr DWORD SND_NODEFAULT = 0x0002;
constexpr DWORD SND_MEMORY = 0x0004;
constexpr DWORD SND_LOOP = 0x0008;
constexpr DWORD SND_NOSTOP = 0x0010;
constexpr DWORD SND_PURGE = 0x0040;
constexpr DWORD SND_APPLICATION = 0x0080;
constexpr DWORD SND_NOWAIT = 0x00002000;
constexpr DWORD SND_ALIAS = 0x00010000;
constexpr DWORD SND_FILENAME = 0x00020000;
constexpr DWORD SND_RESOURCE = 0x00040004;

// Plays the WAV file pszSound (a path in the program's Windows form; the
// name is taken as a file name with or without SND_FILENAME). Any sound
// still playing stops first, except with SND_NOSTOP, which then fails
// instead. SND_SYNC returns when the sound has ended; SND_ASYNC at once,
// and with SND_LOOP the sound repeats until the next call (SND_LOOP without
// SND_ASYNC plays once). A null pszSound or SND_PURGE stops the sound and
// returns TRUE. FALSE, at once and silently, when the file is missing or
// not a WAV file, when there is no audio device (a run without sound
// hardware), for a file larger than kMaxSoundFileBytes, or for sounds by
// alias, resource or memory image: there are no system sounds to fall back
// on.
inline constexpr unsigned long long kMaxSoundFileBytes = 16ull * 1024 * 1024;
BOOL PlaySoundA(LPCSTR pszSound, HMODULE hmod, DWORD fdwSound);
#define PlaySound PlaySoundA

// A tone of dwFreq hertz for dwDuration milliseconds, synchronous: returns
// when it has played, or at once when another thread purges the sound
// (PlaySoundA with a null sound or SND_PURGE). Any sound playing stops
// first. FALSE for a frequency outside 37 to 32,767 Hz or without an audio
// device. Durations are capped at a minute.
inline constexpr DWORD kMinBeepFrequency = 37;
inline constexpr DWORD kMaxBeepFrequency = 32767;
inline constexpr DWORD kMaxBeepMs = 60000;
BOOL Beep(DWORD dwFreq, DWORD dwDuration);

// The default beep (MessageBeep's player once the display is open): an
// eighth of a second of a plain tone, played asynchronously as a sound
// file is (it stops the sound playing). Nothing without an audio device.
void PlayDefaultBeep(UINT uType);

// Frees what the audio layer keeps for the calling thread; a thread other
// than the GUI thread that played sounds calls it before it ends.
void EndSoundThread();

// Whether a sound is playing (an asynchronous one not yet ended). For tests.
bool SoundPlaying();
// Stops the sound and closes SDL audio; the next PlaySoundA opens it again
// (so that tests can choose the audio driver).
void ShutdownSound();
