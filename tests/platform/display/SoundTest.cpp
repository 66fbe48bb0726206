// PlaySoundA over SDL audio. SDL's dummy audio driver stands in for a sound
// card (it consumes the samples in real time and plays nothing), so the
// tests run the same with or without sound hardware; an unknown driver
// stands for a machine without any audio device.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "platform/display/Sound.h"
#include "tests/support/EnvVar.h"
#include "tests/support/TempFolder.h"

namespace {

void Put16(std::string *s, uint16_t v) {
  s->push_back(static_cast<char>(v & 0xFF));
  s->push_back(static_cast<char>(v >> 8));
}
void Put32(std::string *s, uint32_t v) {
  Put16(s, static_cast<uint16_t>(v & 0xFFFF));
  Put16(s, static_cast<uint16_t>(v >> 16));
}

// A mono 16-bit PCM WAV of `samples` samples at 8000 Hz (a square wave).
std::string Wav(uint32_t samples) {
  std::string data;
  for (uint32_t i = 0; i < samples; ++i) Put16(&data, (i / 8) % 2 ? 0x2000 : 0xE000);
  std::string s = "RIFF";
  Put32(&s, static_cast<uint32_t>(36 + data.size()));
  s += "WAVEfmt ";
  Put32(&s, 16);
  Put16(&s, 1);      // PCM
  Put16(&s, 1);      // mono
  Put32(&s, 8000);   // samples per second
  Put32(&s, 16000);  // bytes per second
  Put16(&s, 2);      // block align
  Put16(&s, 16);     // bits per sample
  s += "data";
  Put32(&s, static_cast<uint32_t>(data.size()));
  return s + data;
}

class SoundTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ShutdownSound();
    WriteHostFile(dir_.Host("beep.wav"), Wav(400));
    WriteHostFile(dir_.Host("not.wav"), "RIFF, but not a wave at all");
  }
  void TearDown() override { ShutdownSound(); }

  TempFolder dir_{"zk_sound"};
  EnvVar driver_{"SDL_AUDIODRIVER", "dummy"};
};

// A WAV file above the size limit is refused unread; one just at it plays.
TEST_F(SoundTest, FilesAboveTheLimitAreRefused) {
  const uint32_t atLimit = static_cast<uint32_t>((kMaxSoundFileBytes - 44) / 2);
  WriteHostFile(dir_.Host("limit.wav"), Wav(atLimit));
  std::string over = Wav(atLimit);
  over += "xx";  // past the data chunk, still a valid file
  WriteHostFile(dir_.Host("over.wav"), over);
  EXPECT_FALSE(PlaySoundA(dir_.Win("over.wav").c_str(), nullptr, SND_FILENAME | SND_ASYNC));
  EXPECT_TRUE(PlaySoundA(dir_.Win("limit.wav").c_str(), nullptr, SND_FILENAME | SND_ASYNC));
  PlaySoundA(nullptr, nullptr, 0);
}

TEST_F(SoundTest, SynchronousPlayReturnsWhenTheSoundHasEnded) {
  EXPECT_TRUE(PlaySoundA(dir_.Win("beep.wav").c_str(), nullptr, SND_FILENAME | SND_SYNC));
  EXPECT_FALSE(SoundPlaying());
  // The name is a file name without SND_FILENAME as well, found without
  // regard to case as every Windows-form path.
  EXPECT_TRUE(PlaySoundA(dir_.Win("BEEP.WAV").c_str(), nullptr, SND_SYNC | SND_NODEFAULT));
}

TEST_F(SoundTest, LoopingSoundPlaysUntilStopped) {
  ASSERT_TRUE(PlaySoundA(dir_.Win("beep.wav").c_str(), nullptr,
                         SND_FILENAME | SND_ASYNC | SND_LOOP));
  EXPECT_TRUE(SoundPlaying());
  // SND_NOSTOP refuses to interrupt it.
  EXPECT_FALSE(PlaySoundA(dir_.Win("beep.wav").c_str(), nullptr,
                          SND_FILENAME | SND_ASYNC | SND_NOSTOP));
  EXPECT_TRUE(SoundPlaying());
  EXPECT_TRUE(PlaySoundA(nullptr, nullptr, 0));
  EXPECT_FALSE(SoundPlaying());

  ASSERT_TRUE(PlaySoundA(dir_.Win("beep.wav").c_str(), nullptr,
                         SND_FILENAME | SND_ASYNC | SND_LOOP));
  EXPECT_TRUE(PlaySoundA(nullptr, nullptr, SND_PURGE));
  EXPECT_FALSE(SoundPlaying());
}

TEST_F(SoundTest, ANewSoundReplacesThePlayingOne) {
  ASSERT_TRUE(PlaySoundA(dir_.Win("beep.wav").c_str(), nullptr,
                         SND_FILENAME | SND_ASYNC | SND_LOOP));
  EXPECT_TRUE(PlaySoundA(dir_.Win("beep.wav").c_str(), nullptr, SND_FILENAME | SND_SYNC));
  // The loop was stopped for it and the second sound has ended.
  EXPECT_FALSE(SoundPlaying());
}

TEST_F(SoundTest, FilesThatCannotBePlayedFailAtOnce) {
  EXPECT_FALSE(PlaySoundA(dir_.Win("missing.wav").c_str(), nullptr, SND_FILENAME | SND_SYNC));
  EXPECT_FALSE(PlaySoundA(dir_.Win("missing.wav").c_str(), nullptr,
                          SND_FILENAME | SND_SYNC | SND_NODEFAULT));
  EXPECT_FALSE(PlaySoundA(dir_.Win("not.wav").c_str(), nullptr, SND_FILENAME | SND_ASYNC));
  EXPECT_FALSE(PlaySoundA("SystemAsterisk", nullptr, SND_ALIAS | SND_ASYNC));
  EXPECT_FALSE(SoundPlaying());
}

TEST_F(SoundTest, WithoutAnAudioDevicePlayingFailsQuietly) {
  ShutdownSound();
  EnvVar none("SDL_AUDIODRIVER", "zk-no-such-driver");
  EXPECT_FALSE(PlaySoundA(dir_.Win("beep.wav").c_str(), nullptr, SND_FILENAME | SND_SYNC));
  EXPECT_FALSE(PlaySoundA(dir_.Win("beep.wav").c_str(), nullptr,
                          SND_FILENAME | SND_ASYNC | SND_LOOP));
  EXPECT_FALSE(SoundPlaying());
  // Stopping is always possible.
  EXPECT_TRUE(PlaySoundA(nullptr, nullptr, SND_PURGE));
}

}  // namespace
