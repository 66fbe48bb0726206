#include "platform/display/Sound.h"

#include <SDL2/SDL.h>

#include <algorithm>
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
    SDL_AudioSpec want = v->format;
    // Buffers of about 20 ms: a sound starts and a stop takes effect at
    // once, and a synchronous call returns soon after the end.
    want.samples = 256;
    while (want.samples < 4096 && want.samples * 50 < want.freq) want.samples *= 2;
    want.callback = Feed;
    want.userdata = v.get();
    // The device takes the file's format; SDL converts when the hardware
    // differs.
    v->device = SDL_OpenAudioDevice(nullptr, 0, &want, nullptr, 0);
    if (v->device == 0) return FALSE;
    v->format = want;
    if (v->length == 0) v->MarkEnded();
    SDL_PauseAudioDevice(v->device, 0);
    g_voice = v;
    if (fdwSound & SND_ASYNC) return TRUE;
    voice = v;
  }
  // Synchronous: wait for the end (or for another thread stopping the sound)
  // without holding the lock, then let the device play out its last buffer.
  {
    std::unique_lock<std::mutex> wait(voice->lock);
    voice->changed.wait(wait, [&] { return voice->ended; });
  }
  int freq = voice->format.freq > 0 ? voice->format.freq : 44100;
  SDL_Delay(static_cast<Uint32>(voice->format.samples) * 1000u / static_cast<Uint32>(freq) + 1);
  std::lock_guard<std::mutex> guard(g_lock);
  if (g_voice == voice) StopLocked();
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
  SDL_AudioSpec want{};
  want.freq = kRate;
  want.format = AUDIO_U8;
  want.channels = 1;
  want.silence = 0x80;
  want.samples = 512;
  want.callback = Feed;
  want.userdata = v.get();
  v->device = SDL_OpenAudioDevice(nullptr, 0, &want, nullptr, 0);
  if (v->device == 0) return;
  v->format = want;
  SDL_PauseAudioDevice(v->device, 0);
  g_voice = v;
}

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
