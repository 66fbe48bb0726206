#include "platform/display/Sound.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cmath>
#include <condition_variable>
#include <cstring>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>

#include "platform/kernel/PathMap.h"

namespace {

// One sound on its own audio device. The device's callback feeds it from the
// decoded WAV data; after the last byte it plays silence and marks the end.
struct Voice {
  SDL_AudioDeviceID device = 0;
  SDL_AudioSpec format{};
  Uint8 *data = nullptr;
  Uint32 length = 0;
  Uint32 position = 0;  // touched only by the callback once playing
  bool loop = false;

  std::mutex lock;
  std::condition_variable changed;
  bool ended = false;  // the last byte went to the device, or it was stopped

  ~Voice() {
    if (device != 0) SDL_CloseAudioDevice(device);
    if (data != nullptr) SDL_FreeWAV(data);
  }

  void MarkEnded() {
    std::lock_guard<std::mutex> guard(lock);
    ended = true;
    changed.notify_all();
  }
  bool Ended() {
    std::lock_guard<std::mutex> guard(lock);
    return ended;
  }
};

void Feed(void *userdata, Uint8 *stream, int len) {
  Voice *v = static_cast<Voice *>(userdata);
  Uint32 want = static_cast<Uint32>(len);
  Uint32 done = 0;
  while (done < want && v->length > 0) {
    if (v->position >= v->length) {
      if (!v->loop) break;
      v->position = 0;
    }
    Uint32 n = std::min(want - done, v->length - v->position);
    std::memcpy(stream + done, v->data + v->position, n);
    v->position += n;
    done += n;
  }
  if (done < want) {
    std::memset(stream + done, v->format.silence, want - done);
    v->MarkEnded();
  }
}

std::mutex g_lock;  // guards what follows
bool g_audioOpen = false;
std::shared_ptr<Voice> g_voice;

// Stops the current sound; the device is closed outside the lock's users'
// way (closing waits for the callback to return).
void StopLocked() {
  if (g_voice == nullptr) return;
  std::shared_ptr<Voice> v = std::move(g_voice);
  g_voice.reset();
  if (v->device != 0) {
    SDL_CloseAudioDevice(v->device);
    v->device = 0;
  }
  v->MarkEnded();
}

bool OpenAudioLocked() {
  if (g_audioOpen) return true;
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
  g_audioOpen = true;
  return true;
}

// Opens a device in the voice's own format (SDL converts when the hardware
// differs) and starts it as the current sound.
bool StartLocked(const std::shared_ptr<Voice> &v, Uint16 samples) {
  SDL_AudioSpec want = v->format;
  want.samples = samples;
  want.callback = Feed;
  want.userdata = v.get();
  v->device = SDL_OpenAudioDevice(nullptr, 0, &want, nullptr, 0);
  if (v->device == 0) return false;
  v->format = want;
  if (v->length == 0) v->MarkEnded();
  SDL_PauseAudioDevice(v->device, 0);
  g_voice = v;
  return true;
}

// Waits for the end of a synchronous sound (or for another thread stopping
// it) without holding the lock, then lets the device play out its last
// buffer.
void WaitForEnd(const std::shared_ptr<Voice> &voice) {
  {
    std::unique_lock<std::mutex> wait(voice->lock);
    voice->changed.wait(wait, [&] { return voice->ended; });
  }
  int freq = voice->format.freq > 0 ? voice->format.freq : 44100;
  SDL_Delay(static_cast<Uint32>(voice->format.samples) * 1000u / static_cast<Uint32>(freq) + 1);
  std::lock_guard<std::mutex> guard(g_lock);
  if (g_voice == voice) StopLocked();
}

// A sine tone of the frequency and duration, signed 16-bit mono, in memory
// freed as WAV data is.
std::shared_ptr<Voice> MakeTone(DWORD frequency, DWORD milliseconds) {
  constexpr int kRate = 44100;
  constexpr double kAmplitude = 8000.0;
  const uint64_t frames = static_cast<uint64_t>(kRate) * std::min<DWORD>(milliseconds, kMaxBeepMs) / 1000;
  auto v = std::make_shared<Voice>();
  v->length = static_cast<Uint32>(frames * sizeof(int16_t));
  v->data = static_cast<Uint8 *>(SDL_malloc(std::max<Uint32>(v->length, 1)));
  if (v->data == nullptr) return nullptr;
  auto *samples = reinterpret_cast<int16_t *>(v->data);
  const double step = 2.0 * M_PI * static_cast<double>(frequency) / kRate;
  for (uint64_t i = 0; i < frames; ++i)
    samples[i] = static_cast<int16_t>(std::lround(kAmplitude * std::sin(step * static_cast<double>(i))));
  v->format.freq = kRate;
  v->format.format = AUDIO_S16SYS;
  v->format.channels = 1;
  v->format.silence = 0;
  return v;
}

}  // namespace

BOOL PlaySoundA(LPCSTR pszSound, HMODULE, DWORD fdwSound) {
  std::shared_ptr<Voice> voice;
  {
    std::lock_guard<std::mutex> guard(g_lock);
    if (pszSound == nullptr || (fdwSound & SND_PURGE)) {
      StopLocked();
      return TRUE;
    }
    if ((fdwSound & SND_NOSTOP) && g_voice != nullptr && !g_voice->Ended()) return FALSE;
    StopLocked();
    // Only files: there are no named system sounds, resources or images.
    if ((fdwSound & (SND_ALIAS | SND_MEMORY)) || (fdwSound & SND_RESOURCE) == SND_RESOURCE)
      return FALSE;
    if (!OpenAudioLocked()) return FALSE;

    std::string path = MapPathToHost(pszSound);
    // A sound file is small: a larger one is not read at all.
    std::error_code error;
    const std::uintmax_t bytes = std::filesystem::file_size(path, error);
    if (error || bytes > kMaxSoundFileBytes) return FALSE;
    auto v = std::make_shared<Voice>();
    if (SDL_LoadWAV(path.c_str(), &v->format, &v->data, &v->length) == nullptr) return FALSE;
    v->loop = (fdwSound & SND_LOOP) && (fdwSound & SND_ASYNC);
    // Buffers of about 20 ms: a sound starts and a stop takes effect at
    // once, and a synchronous call returns soon after the end.
    Uint16 samples = 256;
    while (samples < 4096 && samples * 50 < v->format.freq) samples *= 2;
    if (!StartLocked(v, samples)) return FALSE;
    if (fdwSound & SND_ASYNC) return TRUE;
    voice = v;
  }
  WaitForEnd(voice);
  return TRUE;
}

BOOL Beep(DWORD dwFreq, DWORD dwDuration) {
  if (dwFreq < kMinBeepFrequency || dwFreq > kMaxBeepFrequency) return FALSE;
  std::shared_ptr<Voice> voice;
  {
    std::lock_guard<std::mutex> guard(g_lock);
    StopLocked();
    if (!OpenAudioLocked()) return FALSE;
    voice = MakeTone(dwFreq, dwDuration);
    if (voice == nullptr || !StartLocked(voice, 512)) return FALSE;
  }
  WaitForEnd(voice);
  return TRUE;
}

void PlayDefaultBeep(UINT) {
  constexpr int kRate = 22050;
  constexpr Uint32 kLength = kRate / 8;
  constexpr Uint32 kHalfWave = kRate / 880 / 2;
  std::lock_guard<std::mutex> guard(g_lock);
  StopLocked();
  if (!OpenAudioLocked()) return;
  auto v = std::make_shared<Voice>();
  v->data = static_cast<Uint8 *>(SDL_malloc(kLength));  // freed as WAV data is
  if (v->data == nullptr) return;
  for (Uint32 i = 0; i < kLength; ++i) v->data[i] = (i / kHalfWave) % 2 != 0 ? 0xA0 : 0x60;
  v->length = kLength;
  v->format.freq = kRate;
  v->format.format = AUDIO_U8;
  v->format.channels = 1;
  v->format.silence = 0x80;
  StartLocked(v, 512);
}

void EndSoundThread() { SDL_TLSCleanup(); }

bool SoundPlaying() {
  std::lock_guard<std::mutex> guard(g_lock);
  return g_voice != nullptr && !g_voice->Ended();
}

void ShutdownSound() {
  std::lock_guard<std::mutex> guard(g_lock);
  StopLocked();
  if (g_audioOpen) {
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    g_audioOpen = false;
  }
}
