/*
 * Writes skins and sets of bitmaps to disk. WriteSkin picks the target folder, then writes
 * skin.ini for a skin, the painted bitmaps, the sounds and last hotspot.ini, each through
 * WriteFile so a file appears only whole. An existing file is skipped unless forced, and the first
 * failure stops the run with the files written so far already counted.
 */
#include "tools/skinmaker/SkinWriter.h"

#include <fstream>
#include <system_error>
#include <vector>

#include "platform/gdi/BmpFile.h"
#include "platform/kernel/Gbk.h"
#include "tools/skinmaker/SkinPainter.h"
#include "tools/skinmaker/SoundWriter.h"

namespace skinmaker {
namespace {

// Writes through a temporary file beside the target, so that a failed run
// leaves no half-written file.
bool WriteFile(const std::filesystem::path &path, const std::string &bytes, std::string *error) {
  std::filesystem::path temp = path;
  // The suffix goes on the full file name: skin.ini becomes skin.ini.tmp.
  temp += ".tmp";
  {
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Closing before the check makes a failed flush count as a failed write.
    out.close();
    if (!out) {
      if (error != nullptr) *error = "cannot write " + temp.string();
      std::error_code ignored;
      std::filesystem::remove(temp, ignored);
      return false;
    }
  }
  std::error_code ec;
  // rename replaces an existing target, which a forced run depends on.
  std::filesystem::rename(temp, path, ec);
  if (ec) {
    if (error != nullptr) *error = "cannot write " + path.string() + ": " + ec.message();
    std::filesystem::remove(temp, ec);
    return false;
  }
  return true;
}

}  // namespace

std::string SkinIniText(const SkinRecipe &skin) {
  std::vector<std::string> sections;
  for (const IniEntry &e : skin.ini) {
    bool seen = false;
    // Sections are kept in the order they first appear in the entries.
    for (const std::string &s : sections) seen = seen || s == e.section;
    if (!seen) sections.push_back(e.section);
  }
  std::string text;
  for (const std::string &section : sections) {
    if (!text.empty()) text += "\r\n";
    text += "[" + section + "]\r\n";
    // Entries of a section are gathered from the whole list, so a section split across the
    // description still comes out as one block.
    for (const IniEntry &e : skin.ini) {
      if (e.section == section) text += e.key + "=" + e.value + "\r\n";
    }
  }
  // The conversion covers the whole text, section names and values included.
  return Utf8ToGbk(text);
}

std::string HotSpotIniText(const SkinRecipe &set) {
  SkinRecipe spots;
  for (const BitmapRecipe &b : set.bitmaps) {
    if (!b.hasHotSpot) continue;
    // Drops the last four characters, the .bmp: hand.bmp with hot spot 3, 5 gives [hand] HotX=3
    // HotY=5.
    const std::string name = b.file.substr(0, b.file.size() - 4);
    spots.ini.push_back(IniEntry{name, "HotX", std::to_string(b.hotX)});
    spots.ini.push_back(IniEntry{name, "HotY", std::to_string(b.hotY)});
  }
  return spots.ini.empty() ? std::string() : SkinIniText(spots);
}

bool WriteSkin(const SkinRecipe &skin, const std::filesystem::path &programFolder, bool force,
               int *written, std::string *error) {
  const bool isSkin = skin.folder.empty();
  // Layout 1 and index 2 give <program>/skin/1/2; a set's folder "." is the program folder itself.
  const std::filesystem::path folder =
      isSkin ? programFolder / "skin" / std::to_string(skin.layout) / std::to_string(skin.index)
             : (skin.folder == "." ? programFolder : programFolder / skin.folder);
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  if (ec) {
    if (error != nullptr) *error = "cannot make " + folder.string() + ": " + ec.message();
    return false;
  }
  const std::filesystem::path ini = folder / "skin.ini";
  if (isSkin && (force || !std::filesystem::exists(ini))) {
    if (!WriteFile(ini, SkinIniText(skin), error)) return false;
    if (written != nullptr) ++*written;
  }
  for (const BitmapRecipe &b : skin.bitmaps) {
    const std::filesystem::path path = folder / b.file;
    if (!force && std::filesystem::exists(path)) continue;
    std::shared_ptr<PixelBuffer> pixels = PaintBitmap(b, error);
    std::vector<uint8_t> bytes;
    if (!pixels || !EncodeBmp(*pixels, 24, &bytes)) {
      // PaintBitmap has already filled the message when it returned null, so only an encoding
      // failure writes one here; the 32-bit picture is stored as a 24-bit BMP.
      if (error != nullptr && pixels) *error = "cannot encode " + path.string();
      return false;
    }
    if (!WriteFile(path, std::string(bytes.begin(), bytes.end()), error)) return false;
    if (written != nullptr) ++*written;
  }
  for (const SoundRecipe &sound : skin.sounds) {
    const std::filesystem::path path = folder / sound.file;
    if (!force && std::filesystem::exists(path)) continue;
    if (!WriteFile(path, WavBytes(sound), error)) return false;
    if (written != nullptr) ++*written;
  }
  const std::string spots = HotSpotIniText(skin);
  const std::filesystem::path spotsIni = folder / "hotspot.ini";
  if (!spots.empty() && (force || !std::filesystem::exists(spotsIni))) {
    if (!WriteFile(spotsIni, spots, error)) return false;
    if (written != nullptr) ++*written;
  }
  return true;
}

}  // namespace skinmaker
