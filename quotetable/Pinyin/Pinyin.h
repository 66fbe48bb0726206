// Pinyin initials of GBK instrument names: typed letters match the names
// whose neighbouring characters start with those letters. First-level
// characters (B0A1-D7F9) are ordered by pinyin, so their initial follows
// from fixed boundaries; second-level characters get theirs from Setting.ini
// section "PYLEVEL2" (keys "A" to "Z", up to 16 characters each).
#pragma once

#include <cstdint>
#include <string_view>

// Characters of one letter in the second-level table.
inline constexpr int kPinyinLevel2PerLetter = 16;
// Units of a name the match looks at.
inline constexpr int kPinyinMaxUnits = 21;

// The configured initials of second-level characters: per letter up to 16
// GBK characters (lead byte high); unused slots are zero.
struct PinyinLevel2 {
  uint16_t chars[26][kPinyinLevel2PerLetter] = {};
  bool any = false;  // at least one character is configured

  // Takes the characters of one letter (0 = A) from text: pairs from its
  // start in steps of two bytes, a pair only when both bytes are 0xA0 or
  // above, at most 16; the rest is ignored.
  void SetLetter(int letter, std::string_view text);
  bool Holds(int letter, uint16_t character) const;
};

// Reads the table from Setting.ini (file kind 4) section "PYLEVEL2".
void LoadPinyinLevel2(PinyinLevel2 &table);

// The initial letter (0 = A) of a first-level character given as its two
// bytes big-endian, or -1 outside the first level (I, U and V have none).
int PinyinInitialOf(uint16_t character);

// Whether the typed text t matches the name by initials: false for an empty
// name or text, a text with a byte of 0x80 or above, or a text without a
// letter. The name's units (a double-byte character, an upper-cased letter,
// a digit; other bytes skipped; at most 21) are tried from every start: "."
// matches any unit, a letter matches a double-byte character of that initial
// (first level, the full-width capital, or the second-level table), any
// other character matches a unit whose first byte is its upper-case form.
bool MatchPinyin(std::string_view name, std::string_view t, const PinyinLevel2 &level2);
