// Colours on the scenarios' screenshots: a pixel as the program's colour
// value, its text for messages, and the run tree's colour scheme 0 as the
// program reads it from clrfont.ini.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <initializer_list>
#include <string>
#include <vector>

#include "tests/integration/StartPageModel.h"
#include "tests/integration/harness/RunTree.h"
#include "tests/integration/harness/StartPageScreen.h"
#include "tests/support/TempFolder.h"

namespace harness {

constexpr int kSchemeColours = 68;

// The pixel at (x, y) as a colour value; CLR_INVALID off the picture.
inline COLORREF ColourAt(const PixelBuffer &shot, long x, long y) {
  if (x < 0 || y < 0 || x >= shot.width || y >= shot.height) return CLR_INVALID;
  return startpage::ColorAt(shot, static_cast<int>(x), static_cast<int>(y));
}

// Distinct colours in a rectangle of the picture (at most `enough`).
inline size_t ColoursIn(const PixelBuffer &shot, const RECT &r, size_t enough = 3) {
  std::vector<COLORREF> seen;
  for (long y = r.top; y < r.bottom && seen.size() < enough; ++y)
    for (long x = r.left; x < r.right && seen.size() < enough; ++x) {
      const COLORREF c = ColourAt(shot, x, y);
      if (std::find(seen.begin(), seen.end(), c) == seen.end()) seen.push_back(c);
    }
  return seen.size();
}

// Pixels of the colour in a rectangle of the picture.
inline long CountColour(const PixelBuffer &shot, const RECT &r, COLORREF colour) {
  long n = 0;
  for (long y = r.top; y < r.bottom; ++y)
    for (long x = r.left; x < r.right; ++x) n += ColourAt(shot, x, y) == colour;
  return n;
}

inline std::string Hex(COLORREF c) {
  char text[16];
  snprintf(text, sizeof text, "%06lX", static_cast<unsigned long>(c));
  return text;
}

// Colour scheme 0 of the run tree's clrfont.ini: COLOR01 .. COLOR68.
class SchemeColours {
 public:
  // "" when every colour was there, else which was not.
  std::string Read(const RunTree &tree) {
    const std::string ini = ReadHostFile(tree.Cfg() / "clrfont.ini");
    for (int n = 1; n <= kSchemeColours; ++n) {
      char key[16];
      snprintf(key, sizeof key, "COLOR%02d", n);
      const std::string value = IniValue(ini, "Color0", key);
      if (value.empty()) return std::string("clrfont.ini [Color0] lacks ") + key;
      colours_[n] = static_cast<COLORREF>(std::atol(value.c_str()));
    }
    return {};
  }
  COLORREF operator[](int n) const { return colours_[n]; }
  // "" when COLORn is none of `others`, else which it shares: a line found on
  // the screen by its colour needs a colour nothing around it has.
  std::string Apart(int n, std::initializer_list<int> others) const {
    for (const int o : others)
      if (o != n && colours_[o] == colours_[n]) {
        char text[64];
        snprintf(text, sizeof text, "COLOR%02d is COLOR%02d's %06lX", n, o, static_cast<unsigned long>(colours_[n]));
        return text;
      }
    return {};
  }

 private:
  COLORREF colours_[kSchemeColours + 1] = {};
};

}  // namespace harness
