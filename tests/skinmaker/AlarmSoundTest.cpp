// The sounds of the skin maker: a description's tones and silences laid as
// a 16-bit mono WAV file whose header and samples read back as described,
// and the repository's alarm.wav laid into a program folder as the run tree
// gets it.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "tests/skinmaker/SkinTestSupport.h"
#include "tests/support/ProgramTree.h"
#include "tools/skinmaker/SkinWriter.h"
#include "tools/skinmaker/SoundWriter.h"
#include "TestPaths.h"

namespace alarm_sound_test {

namespace {

const std::string kSounds = std::string(ZK_TEST_DATA) + "/../../tools/skinmaker/sounds.txt";
constexpr size_t kHeaderBytes = 44;

uint32_t U32(const std::string &b, size_t at) {
  uint32_t v = 0;
  for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<uint8_t>(b[at + static_cast<size_t>(i)]);
  return v;
}

uint16_t U16(const std::string &b, size_t at) {
  return static_cast<uint16_t>(static_cast<uint8_t>(b[at]) | (static_cast<uint8_t>(b[at + 1]) << 8));
}

std::vector<int16_t> DataOf(const std::string &wav) {
  std::vector<int16_t> samples((wav.size() - kHeaderBytes) / 2);
  std::memcpy(samples.data(), wav.data() + kHeaderBytes, samples.size() * 2);
  return samples;
}

// The frequency of a stretch of samples from its zero crossings.
double Hertz(const std::vector<int16_t> &s, size_t from, size_t to, int rate) {
  int crossings = 0;
  for (size_t i = from + 1; i < to; ++i) crossings += (s[i - 1] < 0) != (s[i] < 0) ? 1 : 0;
  return crossings / 2.0 / (static_cast<double>(to - from) / rate);
}

int Peak(const std::vector<int16_t> &s, size_t from, size_t to) {
  int peak = 0;
  for (size_t i = from; i < to; ++i) peak = std::max(peak, std::abs(static_cast<int>(s[i])));
  return peak;
}

TEST(AlarmSoundTest, TonesAndSilencesBecomeAWavFileOfTheirSamples) {
  const std::vector<skinmaker::SkinRecipe> sets =
      skintest::Parse("files .\nsound a.wav 8000\ntone 500 250 volume=20\nsilence 125\ntone 1000 500\n");
  ASSERT_EQ(sets.size(), 1u);
  ASSERT_EQ(sets[0].sounds.size(), 1u);
  const std::string wav = skinmaker::WavBytes(sets[0].sounds[0]);
  const size_t frames = 2000 + 1000 + 4000;
  ASSERT_EQ(wav.size(), kHeaderBytes + frames * 2);
  EXPECT_EQ(wav.substr(0, 4), "RIFF");
  EXPECT_EQ(U32(wav, 4), wav.size() - 8);
  EXPECT_EQ(wav.substr(8, 8), "WAVEfmt ");
  EXPECT_EQ(U32(wav, 16), 16u);
  EXPECT_EQ(U16(wav, 20), 1) << "PCM";
  EXPECT_EQ(U16(wav, 22), 1) << "mono";
  EXPECT_EQ(U32(wav, 24), 8000u);
  EXPECT_EQ(U32(wav, 28), 16000u);
  EXPECT_EQ(U16(wav, 32), 2);
  EXPECT_EQ(U16(wav, 34), 16);
  EXPECT_EQ(wav.substr(36, 4), "data");
  EXPECT_EQ(U32(wav, 40), frames * 2);
  const std::vector<int16_t> s = DataOf(wav);
  EXPECT_EQ(s, skinmaker::SoundSamples(sets[0].sounds[0]));
  struct Stretch {
    size_t from, to;
    double hertz;
    int peak;
  } stretches[] = {{0, 2000, 500, 32767 * 20 / 100}, {2000, 3000, 0, 0}, {3000, 7000, 1000, 32767 / 2}};
  for (const Stretch &st : stretches) {
    SCOPED_TRACE(st.from);
    EXPECT_NEAR(Hertz(s, st.from, st.to, 8000), st.hertz, st.hertz / 100 + 2);
    EXPECT_NEAR(Peak(s, st.from, st.to), st.peak, 2);
  }
  // Faded in and out: no step at either end of a tone.
  EXPECT_EQ(s[0], 0);
  EXPECT_LE(std::abs(s[1999]), 10);
  EXPECT_LE(std::abs(s[3000]), 10);
}

TEST(AlarmSoundTest, TheRunTreeGetsAlarmWavAsAChimeAtTheBeepsRate) {
  ProgramTree tree;
  std::string error;
  std::vector<skinmaker::SkinRecipe> sets;
  ASSERT_TRUE(skinmaker::ParseDescription(ReadHostFile(kSounds), &sets, &error)) << error;
  int written = 0;
  for (const skinmaker::SkinRecipe &s : sets)
    ASSERT_TRUE(skinmaker::WriteSkin(s, tree.Path("Zenk/bin"), false, &written, &error)) << error;
  EXPECT_EQ(written, 1);
  ASSERT_TRUE(tree.Exists("Zenk/bin/alarm.wav"));
  const std::string wav = tree.Read("Zenk/bin/alarm.wav");
  ASSERT_GT(wav.size(), kHeaderBytes);
  EXPECT_EQ(U32(wav, 24), 44100u) << "the rate of the beep, so both play unconverted";
  EXPECT_EQ(U16(wav, 34), 16);
  const std::vector<int16_t> s = DataOf(wav);
  const double seconds = static_cast<double>(s.size()) / 44100;
  EXPECT_GT(seconds, 0.5);
  EXPECT_LT(seconds, 2.0);
  // Its first note is not the beep's 597 Hz, so the two are told apart.
  const double first = Hertz(s, 0, 44100 * 150 / 1000, 44100);
  EXPECT_GT(std::abs(first - 597), 100) << first;
  // Laid once: a second run leaves it alone.
  written = 0;
  for (const skinmaker::SkinRecipe &set : sets)
    ASSERT_TRUE(skinmaker::WriteSkin(set, tree.Path("Zenk/bin"), false, &written, &error)) << error;
  EXPECT_EQ(written, 0);
}

}  // namespace

}  // namespace alarm_sound_test
