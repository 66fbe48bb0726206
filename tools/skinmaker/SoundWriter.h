// The sounds of a set of bitmaps as WAV files: 16-bit mono PCM of the
// sound's steps in order.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/skinmaker/SkinDescription.h"

namespace skinmaker {

// The samples of a sound, its steps one after the other: a tone is a sine
// of its volume, faded in and out over 5 ms so that it starts and ends
// without a click; silence is zeros.
std::vector<int16_t> SoundSamples(const SoundRecipe &sound);

// The whole WAV file: the RIFF header, the format chunk (PCM, one channel,
// 16 bits, the sound's rate) and the data chunk, little-endian.
std::string WavBytes(const SoundRecipe &sound);

}  // namespace skinmaker
