// The sounds through SDL's audio drivers: the disk driver writes what the
// device was fed, so the tone and the WAV frames can be read back; a long
// sound ends at once when the engine stops.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/display/Sound.h"
#include "tests/alarms/AlarmTestSupport.h"
#include "tests/support/TempFolder.h"

namespace alarmtest {

namespace {

// A mono 16-bit WAV of the samples.
std::string Wav(const std::vector<int16_t> &samples, uint32_t rate) {
  auto u32 = [](uint32_t v) { return std::string{char(v), char(v >> 8), char(v >> 16), char(v >> 24)}; };
  auto u16 = [](uint16_t v) { return std::string{char(v), char(v >> 8)}; };
  const uint32_t bytes = static_cast<uint32_t>(samples.size() * 2);
  std::string w = "RIFF" + u32(36 + bytes) + "WAVEfmt " + u32(16) + u16(1) + u16(1) + u32(rate) + u32(rate * 2) +
                  u16(2) + u16(16) + "data" + u32(bytes);
  w.append(reinterpret_cast<const char *>(samples.data()), bytes);
  return w;
}

std::vector<int16_t> ReadSamples(const std::filesystem::path &file) {
  std::ifstream in(file, std::ios::binary);
  std::vector<char> raw((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::vector<int16_t> samples(raw.size() / 2);
  std::memcpy(samples.data(), raw.data(), samples.size() * 2);
  return samples;
}

// SDL's audio with a chosen driver for one test, closed again after.
class AudioDriver {
 public:
  AudioDriver(const char *driver, const std::filesystem::path &file = {}) {
    ShutdownSound();
    setenv("SDL_AUDIODRIVER", driver, 1);
    if (!file.empty()) setenv("SDL_DISKAUDIOFILE", file.c_str(), 1);
  }
  ~AudioDriver() {
    ShutdownSound();
    unsetenv("SDL_AUDIODRIVER");
    unsetenv("SDL_DISKAUDIOFILE");
  }
};

}  // namespace

TEST(AlarmSoundDeviceTest, ABeepIsHalfASecondOfItsTone) {
  TempFolder folder("zkbeep");
  const std::filesystem::path file = folder.Host("out.raw");
  std::vector<int16_t> samples;
  {
    AudioDriver driver("disk", file);
    ASSERT_TRUE(Beep(597, 500));
  }
  samples = ReadSamples(file);
  // The tone: from the first to the last sample away from silence.
  size_t first = 0, last = 0;
  for (size_t i = 0; i < samples.size(); ++i) {
    if (std::abs(samples[i]) > 100) {
      if (first == 0) first = i;
      last = i;
    }
  }
  const double seconds = static_cast<double>(last - first) / 44100.0;
  EXPECT_NEAR(seconds, 0.5, 0.01);
  int crossings = 0;
  for (size_t i = first + 1; i <= last; ++i) crossings += (samples[i - 1] < 0) != (samples[i] < 0) ? 1 : 0;
  const double hertz = crossings / 2.0 / seconds;
  EXPECT_NEAR(hertz, 597.0, 597.0 * 0.01);
}

TEST(AlarmSoundDeviceTest, AWavFileReachesTheDeviceWhole) {
  TempFolder folder("zkwav");
  std::vector<int16_t> ramp(8000);
  for (size_t i = 0; i < ramp.size(); ++i) ramp[i] = static_cast<int16_t>(1000 + i);
  WriteHostFile(folder.Host("ramp.wav"), Wav(ramp, 44100));
  const std::filesystem::path file = folder.Host("out.raw");
  {
    AudioDriver driver("disk", file);
    ASSERT_TRUE(PlaySoundA(folder.Win("ramp.wav").c_str(), nullptr, SND_FILENAME | SND_SYNC));
  }
  const std::vector<int16_t> out = ReadSamples(file);
  auto at = std::search(out.begin(), out.end(), ramp.begin(), ramp.end());
  EXPECT_NE(at, out.end()) << "the file's frames in order";
}

TEST(AlarmSoundDeviceTest, TheEngineStopsWhileALongSoundPlays) {
  TempFolder folder("zklong");
  WriteHostFile(folder.Host("long.wav"), Wav(std::vector<int16_t>(10 * 8000, 500), 8000));
  AudioDriver driver("dummy");
  MessageWindow window;
  SetUserFolder((folder.Win() + "\\").c_str());
  auto engine = std::make_unique<TAlarm>(window.Handle());
  {
    std::lock_guard<std::mutex> guard(engine->Sounds()->Lock());
    engine->Sounds()->QueueSound(folder.Win("long.wav").c_str());
  }
  // The player starts after a second; wait until the sound plays.
  for (int i = 0; i < 400 && !SoundPlaying(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  ASSERT_TRUE(SoundPlaying());
  const auto start = std::chrono::steady_clock::now();
  engine.reset();
  const auto took = std::chrono::steady_clock::now() - start;
  EXPECT_LT(took, std::chrono::milliseconds(2000));
  SetUserFolder(kDefaultUserFolder);
}

}  // namespace alarmtest
