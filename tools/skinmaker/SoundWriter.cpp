/*
 * Turns a sound recipe into 16-bit samples and wraps them in a WAV file: SoundSamples appends each
 * step's frames in turn, and WavBytes writes the 44-byte header before them.
 */
#include "tools/skinmaker/SoundWriter.h"

#include <algorithm>
#include <cmath>

namespace skinmaker {
namespace {

constexpr double kFullScale = 32767.0;
constexpr int kFadeMs = 5;

void AppendTone(const SoundRecipe &sound, const ToneStep &step, std::vector<int16_t> &out) {
  // Frames are truncated: 44100 Hz for 250 ms gives 11025; 64-bit arithmetic keeps the product
  // from overflowing.
  const int64_t frames = static_cast<int64_t>(sound.rate) * step.milliseconds / 1000;
  if (step.frequency == 0) {
    out.insert(out.end(), static_cast<size_t>(frames), 0);
    return;
  }
  const double amplitude = kFullScale * step.volume / 100.0;
  const double radians = 2.0 * M_PI * step.frequency / sound.rate;
  // The fade is 5 ms of frames, 220 at 44100 Hz, but at most half the tone and at least one frame;
  // the gain rises from 0 at either end to 1 at that distance.
  const double fade = std::max<int64_t>(1, std::min<int64_t>(sound.rate * kFadeMs / 1000, frames / 2));
  for (int64_t i = 0; i < frames; ++i) {
    const double edge = static_cast<double>(std::min(i, frames - 1 - i));
    const double gain = std::min(1.0, edge / fade);
    out.push_back(static_cast<int16_t>(std::lround(amplitude * gain * std::sin(radians * static_cast<double>(i)))));
  }
}

void PutU32(std::string &out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

void PutU16(std::string &out, uint16_t v) {
  out.push_back(static_cast<char>(v & 0xFF));
  out.push_back(static_cast<char>(v >> 8));
}

}  // namespace

std::vector<int16_t> SoundSamples(const SoundRecipe &sound) {
  std::vector<int16_t> samples;
  for (const ToneStep &step : sound.steps) AppendTone(sound, step, samples);
  return samples;
}

std::string WavBytes(const SoundRecipe &sound) {
  const std::vector<int16_t> samples = SoundSamples(sound);
  constexpr uint16_t kPcm = 1;
  constexpr uint16_t kChannels = 1;
  constexpr uint16_t kBits = 16;
  constexpr uint16_t kFrameBytes = kChannels * kBits / 8;
  const auto dataBytes = static_cast<uint32_t>(samples.size() * kFrameBytes);
  std::string out = "RIFF";
  // The RIFF size counts everything after its own field: the 36 header bytes that follow plus the
  // data.
  PutU32(out, 36 + dataBytes);
  out += "WAVEfmt ";
  PutU32(out, 16);
  PutU16(out, kPcm);
  PutU16(out, kChannels);
  PutU32(out, static_cast<uint32_t>(sound.rate));
  PutU32(out, static_cast<uint32_t>(sound.rate) * kFrameBytes);
  PutU16(out, kFrameBytes);
  PutU16(out, kBits);
  out += "data";
  PutU32(out, dataBytes);
  for (int16_t s : samples) PutU16(out, static_cast<uint16_t>(s));
  return out;
}

}  // namespace skinmaker
