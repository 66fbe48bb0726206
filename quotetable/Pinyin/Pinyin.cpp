#include "quotetable/Pinyin/Pinyin.h"

#include <array>
#include <string>

#include "core/config/Configure.h"

namespace pinyin_match {

constexpr uint8_t kSettingIni = 4;
constexpr uint16_t kFirstLevelStart = 0xB0A1;
// Lower bounds of the letters A-Z and the end mark.
constexpr std::array<uint16_t, 27> kLowerBounds = {
    0xB0A1, 0xB0C5, 0xB2C1, 0xB4EE, 0xB6EA, 0xB7A2, 0xB8C1, 0xB9FE, 0xBBF7, 0xBBF7, 0xBFA6, 0xC0AC, 0xC2E8, 0xC4C3,
    0xC5B6, 0xC5BE, 0xC6DA, 0xC8BB, 0xC8F6, 0xCBFA, 0xCDDA, 0xCDDA, 0xCDDA, 0xCEF4, 0xD1B9, 0xD4D1, 0xD7F9};
constexpr uint8_t kFullWidthLead = 0xA3;
constexpr uint8_t kFullWidthCapitalA = 0xC1;

bool IsHigh(uint8_t byte) { return byte >= 0xA0; }
bool IsUpper(char c) { return c >= 'A' && c <= 'Z'; }
bool IsLower(char c) { return c >= 'a' && c <= 'z'; }
bool IsLetter(char c) { return IsUpper(c) || IsLower(c); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
char Upper(char c) { return IsLower(c) ? static_cast<char>(c - 'a' + 'A') : c; }

// The initial of every first-level character, filled once: a table lookup
// per character keeps the scan of many names cheap.
struct InitialTable {
  std::array<int8_t, 0xD7F9 - kFirstLevelStart> letter{};
  InitialTable() {
    letter.fill(-1);
    for (int l = 0; l < 26; ++l)
      for (uint32_t c = kLowerBounds[l]; c < kLowerBounds[l + 1]; ++c) letter[c - kFirstLevelStart] = static_cast<int8_t>(l);
  }
};

const InitialTable &Initials() {
  static const InitialTable table;
  return table;
}

// One unit of a name: a double-byte character (lead byte high) or an
// upper-cased letter or digit in the low byte.
struct Units {
  std::array<uint16_t, kPinyinMaxUnits> unit{};
  int count = 0;
};

void SplitName(std::string_view name, Units &out) {
  for (size_t i = 0; i < name.size() && out.count < kPinyinMaxUnits; ++i) {
    const auto byte = static_cast<uint8_t>(name[i]);
    if (IsHigh(byte)) {
      const uint8_t trail = i + 1 < name.size() ? static_cast<uint8_t>(name[i + 1]) : 0;
      out.unit[out.count++] = static_cast<uint16_t>(byte << 8 | trail);
      ++i;
    } else if (IsLetter(name[i]) || IsDigit(name[i])) {
      out.unit[out.count++] = static_cast<uint8_t>(Upper(name[i]));
    }
  }
}

bool LetterMatchesCharacter(char typed, uint16_t unit, const PinyinLevel2 &level2) {
  const int letter = Upper(typed) - 'A';
  if (PinyinInitialOf(unit) == letter) return true;
  if (unit == (kFullWidthLead << 8 | (kFullWidthCapitalA + letter))) return true;
  return level2.any && level2.Holds(letter, unit);
}

bool CharMatchesUnit(char typed, uint16_t unit, const PinyinLevel2 &level2) {
  if (typed == '.') return true;
  const bool doubleByte = IsHigh(static_cast<uint8_t>(unit >> 8));
  if (doubleByte && IsLetter(typed)) return LetterMatchesCharacter(typed, unit, level2);
  const auto first = static_cast<uint8_t>(doubleByte ? unit >> 8 : unit);
  return static_cast<uint8_t>(Upper(typed)) == first;
}

// The text may take part: no high byte and at least one letter.
bool UsableText(std::string_view t) {
  bool letter = false;
  for (char c : t) {
    if (static_cast<uint8_t>(c) >= 0x80) return false;
    letter = letter || IsLetter(c);
  }
  return letter;
}

}  // namespace pinyin_match

void PinyinLevel2::SetLetter(int letter, std::string_view text) {
  if (letter < 0 || letter >= 26) return;
  int taken = 0;
  for (size_t i = 0; i + 1 < text.size() && taken < kPinyinLevel2PerLetter; i += 2) {
    const auto lead = static_cast<uint8_t>(text[i]);
    const auto trail = static_cast<uint8_t>(text[i + 1]);
    if (!pinyin_match::IsHigh(lead) || !pinyin_match::IsHigh(trail)) continue;
    chars[letter][taken++] = static_cast<uint16_t>(lead << 8 | trail);
  }
  any = any || taken > 0;
}

bool PinyinLevel2::Holds(int letter, uint16_t character) const {
  if (letter < 0 || letter >= 26) return false;
  for (uint16_t c : chars[letter])
    if (c != 0 && c == character) return true;
  return false;
}

void LoadPinyinLevel2(PinyinLevel2 &table) {
  table = PinyinLevel2{};
  ConfigureMgr *cfg = ConfigureMgr::Instance();
  for (int letter = 0; letter < 26; ++letter) {
    const char key[2] = {static_cast<char>('A' + letter), '\0'};
    table.SetLetter(letter, cfg->GetString(pinyin_match::kSettingIni, "PYLEVEL2", key, ""));
  }
}

int PinyinInitialOf(uint16_t character) {
  if (character < pinyin_match::kFirstLevelStart || character >= pinyin_match::kLowerBounds.back()) return -1;
  return pinyin_match::Initials().letter[character - pinyin_match::kFirstLevelStart];
}

bool MatchPinyin(std::string_view name, std::string_view t, const PinyinLevel2 &level2) {
  using namespace pinyin_match;
  if (name.empty() || t.empty() || !UsableText(t)) return false;
  Units units;
  SplitName(name, units);
  const int n = static_cast<int>(t.size());
  for (int s = 0; s + n <= units.count; ++s) {
    int k = 0;
    while (k < n && CharMatchesUnit(t[static_cast<size_t>(k)], units.unit[static_cast<size_t>(s + k)], level2)) ++k;
    if (k == n) return true;
  }
  return false;
}
