// The colour and font scheme of the current theme, read once into plain
// tables that painters index on every repaint. Both come from clrfont.ini
// (configuration kind 2): section "Color<n>" keys COLOR01-COLOR68 and
// section "Font<n>" keys FONT01-FONT17, n being the theme index.
#pragma once

#include <cstdint>

constexpr int kColorCount = 68;
constexpr int kFontCount = 17;
constexpr int kFontFaceSize = 15;  // at most 14 bytes and a NUL

// Price colours in ColorTable.
constexpr int kColorFall = 18;
constexpr int kColorLevel = 19;
constexpr int kColorRise = 20;

struct FontRecord {
  uint8_t style;              // bit 0 bold, 1 italic, 2 underline, 3 strike-out
  char face[kFontFaceSize];   // NUL-terminated face name
  int32_t height;             // pixels; fonts are created with -height
};

// Whether a background colour counts as dark (light glyphs and labels go
// on it): 299 r + 587 g + 114 b below 127001.
inline bool IsDarkBackground(uint32_t c) {
  return 299 * (c & 0xFF) + 587 * ((c >> 8) & 0xFF) + 114 * ((c >> 16) & 0xFF) < 127001;
}

// Index i holds COLORi+1 (a COLORREF).
extern int32_t ColorTable[kColorCount];
// The dark scheme as the program ships it (clrfont.ini section Color0).
extern const int32_t ShippedColorTable[kColorCount];
// Index i holds FONTi+1.
extern FontRecord FontTable[kFontCount];

constexpr const char *kDefaultFontValue = "0,12,宋体";

// Fills ColorTable from section "Color<n>"; a colour that neither the file
// nor its backup holds comes from ShippedColorTable.
void LoadColorScheme(int32_t n);
// Fills FontTable from section "Font<n>"; a missing key gives
// kDefaultFontValue.
void LoadFontScheme(int32_t n);

// Parses "style,height,face" into font. The value is first cut to 39 bytes;
// the face is the rest of the value after the second comma (leading and
// trailing blanks dropped, inner blanks kept), cut to 14 bytes without
// splitting a double-byte character. Fields that do not parse stay 0 (the
// face empty).
void ParseFontValue(const char *value, FontRecord *font);
