#include "core/env/ColorFont.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "core/config/Configure.h"
#include "platform/kernel/Profile.h"

int32_t ColorTable[kColorCount];
FontRecord FontTable[kFontCount];

const int32_t ShippedColorTable[kColorCount] = {
    0, 51200, 3947775, 16777215, 65535, 16744640, 16776960, 16744448,
    33023, 8421504, 128, 160, 16777215, 176, 65535, 4210752,
    0, 12632256, 56320, 15132390, 4737279, 12632256, 65535, 16777215,
    10485760, 4210752, 16777215, 0, 8421504, 65535, 12632256, 15132390,
    65535, 3676184, 16777215, 6356832, 16777215, 9474303, 10551295, 0,
    8421504, 16777215, 65535, 16776960, 16711935, 8421504, 5570559, 65535,
    16776960, 65535, 16777215, 65535, 0, 16776960, 16777215, 33023,
    0, 12632256, 4210752, 0, 65535, 16776960, 1052688, 6305848,
    5251104, 0, 1842204, 0,
};

namespace {

constexpr uint8_t kSchemeKind = 2;  // clrfont.ini
constexpr size_t kFontValueMax = 39;
constexpr int32_t kNoColor = -1;  // no COLORREF: the key is missing

// A colour of the scheme: the user's, else the shared file's (its backup when
// the shared file is damaged), else the backup's (the shipped file as it was
// at the last start), else the shipped dark scheme's, never a missing 0.
int32_t SchemeColor(const char *section, const char *key, int index) {
  int32_t c = ConfigureMgr::Instance()->GetInt(kSchemeKind, section, key, kNoColor);
  if (c == kNoColor)
    c = static_cast<int32_t>(GetPrivateProfileIntA(
        section, key, kNoColor, ConfigureMgr::GetBackupPath(kSchemeKind).c_str()));
  return c == kNoColor ? ShippedColorTable[index] : c;
}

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
  char section[24];
  snprintf(section, sizeof section, "Color%d", n);
  for (int i = 1; i <= kColorCount; ++i) {
    char key[16];
    snprintf(key, sizeof key, "COLOR%02d", i);
    ColorTable[i - 1] = SchemeColor(section, key, i - 1);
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
