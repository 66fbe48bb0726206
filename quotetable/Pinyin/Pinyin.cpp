/*
 * Matches typed text against GBK instrument names by pinyin initials. SplitName turns a name into
 * units, each with a one-byte key: single bytes give an upper-cased letter or digit, and
 * double-byte characters give a flag bit plus an initial. That initial comes from a compile-time
 * table over the first level or from the full-width capitals. CharMatchesUnit compares one typed
 * character with one unit and can also consult the PinyinLevel2 table that LoadPinyinLevel2 fills
 * from configuration. MatchPinyin slides the text over the units; with an empty table,
 * second-level characters match only '.'.
 */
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

// The initial of every first-level character, built at compile time: a
// table lookup per character keeps the scan of many names cheap.
constexpr std::array<int8_t, 0xD7F9 - kFirstLevelStart> BuildInitials() {
  std::array<int8_t, 0xD7F9 - kFirstLevelStart> letter{};
  // Starting every entry at -1 leaves characters outside all letter ranges without an initial;
  // where two neighbouring bounds are equal the inner loop runs zero times, so that letter owns no
  // characters.
  for (auto &l : letter) l = -1;
  for (int l = 0; l < 26; ++l)
    for (uint32_t c = kLowerBounds[l]; c < kLowerBounds[l + 1]; ++c) letter[c - kFirstLevelStart] = static_cast<int8_t>(l);
  return letter;
}
constexpr auto kInitials = BuildInitials();

// A double-byte unit's key: this bit and its initial letter (0-25), or the
// bit alone when it has none; a single-byte unit's key is its upper-case
// form.
constexpr uint8_t kDoubleByte = 0x80;
constexpr uint8_t kNoInitial = 0x7F;

// The units of a name: a key each, and the character of a double-byte one
// (for the second-level table).
struct Units {
  std::array<uint8_t, kPinyinMaxUnits> key{};
  std::array<uint16_t, kPinyinMaxUnits> character{};
  int count = 0;
};

int InitialOf(uint16_t character) {
  // The last bound is the end mark, so anything below the first bound or at or past the mark
  // returns -1 before the index could leave the table.
  if (character < kFirstLevelStart || character >= kLowerBounds.back()) return -1;
  return kInitials[character - kFirstLevelStart];
}

uint8_t DoubleByteKey(uint16_t character) {
  int letter = InitialOf(character);
  // Only characters without a first-level initial are tried as full-width capitals: a lead byte of
  // kFullWidthLead and a trail byte 0 to 25 past kFullWidthCapitalA give that letter.
  if (letter < 0 && character >> 8 == kFullWidthLead) {
    const int capital = (character & 0xFF) - kFullWidthCapitalA;
    if (capital >= 0 && capital < 26) letter = capital;
  }
  return static_cast<uint8_t>(kDoubleByte | (letter >= 0 ? letter : kNoInitial));
}

void SplitName(std::string_view name, Units &out) {
  // Stops at kPinyinMaxUnits units, so longer names are matched only on their start; spaces and
  // punctuation produce no unit and so do not break a run of matched units.
  for (size_t i = 0; i < name.size() && out.count < kPinyinMaxUnits; ++i) {
    const auto byte = static_cast<uint8_t>(name[i]);
    const auto at = static_cast<size_t>(out.count);
    if (IsHigh(byte)) {
      // A high byte at the very end gets a trail of 0, and the extra ++i then ends the loop.
      const uint8_t trail = i + 1 < name.size() ? static_cast<uint8_t>(name[i + 1]) : 0;
      out.character[at] = static_cast<uint16_t>(byte << 8 | trail);
      out.key[at] = DoubleByteKey(out.character[at]);
      ++out.count;
      ++i;
    } else if (IsLetter(name[i]) || IsDigit(name[i])) {
      out.key[at] = static_cast<uint8_t>(Upper(name[i]));
      ++out.count;
    }
  }
}

bool CharMatchesUnit(char typed, const Units &units, size_t u, const PinyinLevel2 &level2) {
  if (typed == '.') return true;
  const uint8_t key = units.key[u];
  // A single-byte unit needs equal upper-case forms, so a typed 'a' matches a unit 'A' and '5'
  // matches '5'.
  if ((key & kDoubleByte) == 0) return static_cast<uint8_t>(Upper(typed)) == key;
  if (!IsLetter(typed)) return false;
  const int letter = Upper(typed) - 'A';
  // A key without an initial holds kNoInitial under the flag, which no letter 0-25 equals, so such
  // characters can match a letter only through the second-level table.
  if ((key & ~kDoubleByte) == letter) return true;
  return level2.any && level2.Holds(letter, units.character[u]);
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
  // Empty slots are zero and skipped, so character 0 never counts as held.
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

int PinyinInitialOf(uint16_t character) { return pinyin_match::InitialOf(character); }

bool MatchPinyin(std::string_view name, std::string_view t, const PinyinLevel2 &level2) {
  using namespace pinyin_match;
  if (name.empty() || t.empty() || !UsableText(t)) return false;
  Units units;
  SplitName(name, units);
  const int n = static_cast<int>(t.size());
  // Tries every window of n consecutive units: with 4 units and text "ab" the starts are 0, 1 and
  // 2, and a text longer than the units tries none.
  for (int s = 0; s + n <= units.count; ++s) {
    int k = 0;
    while (k < n && CharMatchesUnit(t[static_cast<size_t>(k)], units, static_cast<size_t>(s + k), level2)) ++k;
    if (k == n) return true;
  }
  return false;
}
