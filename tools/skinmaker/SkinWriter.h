// Lays skins into a program folder: <folder>/skin/<layout>/<index>/skin.ini
// (code page 936, CRLF) and the bitmaps as 24-bit BMP files; a set of
// bitmaps goes to its own folder under the program folder, without skin.ini,
// with its sounds as WAV files.
// The hot spots of a set's cursor pictures go to hotspot.ini beside them: a
// section per picture (its file name without .bmp) with HotX and HotY.
#pragma once

#include <filesystem>
#include <string>

#include "tools/skinmaker/SkinDescription.h"

namespace skinmaker {

// The text of skin.ini in code page 936 with CRLF line ends: the sections
// in the order they first appear, each key once.
std::string SkinIniText(const SkinRecipe &skin);

// The text of a set's hotspot.ini (as skin.ini is written); empty when no
// picture of the set has a hot spot.
std::string HotSpotIniText(const SkinRecipe &set);

// Writes one skin or set of bitmaps. Files that exist are left alone unless `force`; `written`
// counts the files written. False with a message on the first failure.
bool WriteSkin(const SkinRecipe &skin, const std::filesystem::path &programFolder, bool force,
               int *written, std::string *error);

}  // namespace skinmaker
