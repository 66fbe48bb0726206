#include "core/config/SettingsText.h"

#include <algorithm>
#include <cstddef>

namespace {

bool IsTextByte(uint8_t c) { return (c >= 0x20 && c != 0x7F) || c == '\t' || c == '\r' || c == '\n'; }

// The bytes after the last line feed: the last line when it has no line end.
size_t UnterminatedLineStart(const std::vector<uint8_t> &text) {
  const auto lastFeed = std::find(text.rbegin(), text.rend(), uint8_t{'\n'});
  return static_cast<size_t>(text.rend() - lastFeed);
}

bool BeginsWith(const std::vector<uint8_t> &text, size_t at, const uint8_t *prefix, size_t n) {
  return text.size() - at >= n && std::equal(prefix, prefix + n, text.begin() + static_cast<std::ptrdiff_t>(at));
}

// True when a line of `backup` that more text follows begins with the n bytes
// at `line` and is longer (its line end counted).
bool StartsLongerInnerLine(const std::vector<uint8_t> &backup, const uint8_t *line, size_t n) {
  size_t begin = 0;
  while (begin < backup.size()) {
    const auto feed = std::find(backup.begin() + static_cast<std::ptrdiff_t>(begin), backup.end(), uint8_t{'\n'});
    const size_t end = feed == backup.end() ? backup.size() : static_cast<size_t>(feed - backup.begin()) + 1;
    if (end >= backup.size()) return false;  // the backup's last line: nothing follows it
    if (end - begin > n && BeginsWith(backup, begin, line, n)) return true;
    begin = end;
  }
  return false;
}

// True when the backup holds more than a line end after its first n bytes.
bool HoldsMoreThanLineEnd(const std::vector<uint8_t> &backup, size_t n) {
  return std::any_of(backup.begin() + static_cast<std::ptrdiff_t>(n), backup.end(),
                     [](uint8_t c) { return c != '\r' && c != '\n'; });
}

}  // namespace

bool HoldsOnlyTextBytes(const std::vector<uint8_t> &text) {
  return std::all_of(text.begin(), text.end(), IsTextByte);
}

bool IsCutShortOf(const std::vector<uint8_t> &defaults, const std::vector<uint8_t> &backup) {
  if (BeginsWith(backup, 0, defaults.data(), defaults.size()) &&
      HoldsMoreThanLineEnd(backup, defaults.size()))
    return true;
  const size_t last = UnterminatedLineStart(defaults);
  if (last == defaults.size()) return false;  // ends with a line end
  return StartsLongerInnerLine(backup, defaults.data() + last, defaults.size() - last);
}
