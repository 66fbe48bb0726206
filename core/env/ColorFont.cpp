#include "core/env/ColorFont.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "core/config/Configure.h"

int32_t ColorTable[kColorCount];
FontRecord FontTable[kFontCount];

namespace {

constexpr uint8_t kSchemeKind = 2;  // clrfont.ini
constexpr size_t kFontValueMax = 39;

bool IsBlank(char c) {
  const unsigned char u = static_cast<unsigned char>(c);
  return (u >= 1 && u <= 32) || u == 127;
}

// A decimal number as "%d" reads it: blanks, an optional sign, digits. The
// value is clamped to the int32 range. False when no digit follows.
bool ReadNumber(const char *&p, long *out) {
  char *end = nullptr;
  long v = strtol(p, &end, 10);
  if (end == p) return false;
  if (v > INT32_MAX) v = INT32_MAX;
  if (v < INT32_MIN) v = INT32_MIN;
  *out = v;
  p = end;
  return true;
}

}  // namespace

void ParseFontValue(const char *value, FontRecord *font) {
  std::memset(font, 0, sizeof *font);
  if (value == nullptr) return;
  const std::string text(value, strnlen(value, kFontValueMax));
  const char *p = text.c_str();

  long style = 0, height = 0;
  if (!ReadNumber(p, &style)) return;
  font->style = static_cast<uint8_t>(style);
  if (*p++ != ',') return;
  if (!ReadNumber(p, &height)) return;
  font->height = static_cast<int32_t>(height);
  if (*p++ != ',') return;

  // The face runs to the end of the value: a face such as "Courier New"
  // keeps its inner blank.
  while (IsBlank(*p)) ++p;
  size_t end = std::strlen(p);
  while (end > 0 && IsBlank(p[end - 1])) --end;
  size_t n = 0;
  while (n < end) {
    const unsigned char c = static_cast<unsigned char>(p[n]);
    const bool lead = c >= 0x81 && c <= 0xFE;
    // A lead byte without its trail byte (cut off above) is dropped.
    const size_t step = lead ? 2 : 1;
    if (n + step > end || n + step > kFontFaceSize - 1) break;
    n += step;
  }
  std::memcpy(font->face, p, n);
  font->face[n] = '\0';
}

void LoadColorScheme(int32_t n) {
  ConfigureMgr &cfg = *ConfigureMgr::Instance();
  char section[24];
  snprintf(section, sizeof section, "Color%d", n);
  for (int i = 1; i <= kColorCount; ++i) {
    char key[16];
    snprintf(key, sizeof key, "COLOR%02d", i);
    ColorTable[i - 1] = cfg.GetInt(kSchemeKind, section, key, 0);
  }
}

void LoadFontScheme(int32_t n) {
  ConfigureMgr &cfg = *ConfigureMgr::Instance();
  char section[24];
  snprintf(section, sizeof section, "Font%d", n);
  for (int i = 1; i <= kFontCount; ++i) {
    char key[16];
    snprintf(key, sizeof key, "FONT%02d", i);
    const std::string value = cfg.GetString(kSchemeKind, section, key, kDefaultFontValue);
    ParseFontValue(value.c_str(), &FontTable[i - 1]);
  }
}
