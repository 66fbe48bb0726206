/*
 * Reads the news-type settings into fixed-size records and runs the two lists of the type chooser.
 * Every value comes through a NewsTypeValues callback, so the parsers work on any source.
 * ReadNewsType reads the name and then calls ReadNewsBranch for branch 1, 2 and so on until one
 * yields no keyword. NewsTypeChoice::Load splits the named types into selected and available lists
 * by the filter bits. Add and Remove move items between the lists through Move, and Filter
 * rebuilds the bits from the selected list.
 */
#include "info/NewsTypes.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "platform/kernel/Gbk.h"

namespace {

constexpr size_t kBranchValueChars = 254;
constexpr size_t kBranchTitleChars = 9;
constexpr size_t kKeywordChars = 15;
constexpr size_t kKeywords = 16;
constexpr size_t kBranches = 16;
// These asserts tie the limits to the record layout. A keyword slot holds 15 characters and a NUL.
// The title holds 9 characters, a space on each side and a NUL, which is 12 bytes.
static_assert(sizeof NewsBranch::keywords[0] == kKeywordChars + 1);
static_assert(sizeof NewsBranch::keywords / sizeof NewsBranch::keywords[0] == kKeywords);
static_assert(sizeof NewsBranch::title == kBranchTitleChars + 3);
static_assert(sizeof cls_msg_search::branches / sizeof cls_msg_search::branches[0] == kBranches);

std::string TypeKey(int n) { return "ID" + std::to_string(n); }

// The branch index b counts from 0 but the key counts from 1, so BranchKey(3, 0) is "ID3_BRANCH1".
std::string BranchKey(int n, int b) { return TypeKey(n) + "_BRANCH" + std::to_string(b + 1); }

}  // namespace

bool NewsTypeFilter::Selected(int n) const {
  if (n < 1 || n > kNewsTypeCount) return false;
  // Type 1 is bit 0 of word 0, type 33 is bit 0 of word 1, and type 128 is bit 31 of word 3.
  return (words[(n - 1) / 32] >> ((n - 1) % 32) & 1u) != 0;
}

void NewsTypeFilter::Select(int n, bool on) {
  // A number outside 1 to 128 is ignored and no bit changes.
  if (n < 1 || n > kNewsTypeCount) return;
  const uint32_t bit = 1u << ((n - 1) % 32);
  uint32_t &word = words[(n - 1) / 32];
  word = on ? (word | bit) : (word & ~bit);
}

NewsTypeFilter ParseNewsTypeFilter(const char *text) {
  NewsTypeFilter filter;
  const char *at = text;
  for (uint32_t &word : filter.words) {
    char *end = nullptr;
    // The value is parsed as a 64-bit number and cut to 32 bits, so "-1" sets all 32 bits of its
    // word. This reads back the signed decimals that WriteNewsTypeFilter writes.
    const long long value = std::strtoll(at, &end, 10);
    // When there are no digits, parsing stops and this word and the later ones stay 0.
    if (end == at) break;
    word = static_cast<uint32_t>(value);
    at = end;
    // Anything other than a comma after a number ends the parse, and any text after it is ignored.
    if (*at != ',') break;
    ++at;
  }
  return filter;
}

size_t NextCsvField(char *dest, size_t size, const char *text) {
  const char *comma = std::strchr(text, ',');
  const size_t length = comma != nullptr ? static_cast<size_t>(comma - text) : std::strlen(text);
  GbkCopyToBuffer(std::string_view(text, length), dest, size);
  // The return value includes the comma, so the caller can step past it with one addition. For
  // "ab,c" it returns 3, and for an empty field before a comma it returns 1.
  return length + (comma != nullptr ? 1 : 0);
}

bool ReadNewsBranch(NewsBranch *branch, int n, int b, const NewsTypeValues &values) {
  const std::string value = values("NEWSTYPE", BranchKey(n, b).c_str(), kBranchValueChars);
  std::memset(branch->keywords, 0, sizeof branch->keywords);
  char field[kBranchTitleChars + 1];
  const char *at = value.c_str();
  const char *end = at + std::strlen(at);
  size_t consumed = NextCsvField(field, sizeof field, at);
  at += consumed;
  std::memset(branch->title, 0, sizeof branch->title);
  // The title is framed by spaces, for example "Tab" becomes " Tab ".
  std::snprintf(branch->title, sizeof branch->title, " %s ", field);
  size_t stored = 0;
  // An empty field before a comma consumes only 1, so consumed > 1 fails and the list ends there.
  // With "Tab,a,,b" only "a" is kept.
  while (stored < kKeywords && at < end && consumed > 1) {
    consumed = NextCsvField(branch->keywords[stored], sizeof branch->keywords[stored], at);
    at += consumed;
    if (branch->keywords[stored][0] != '\0') {
      ++stored;
    }
  }
  // A field read into a slot but not kept leaves no trace.
  if (stored < kKeywords) std::memset(branch->keywords[stored], 0, sizeof branch->keywords[stored]);
  // A branch that has a title but no keyword still fails.
  return stored > 0;
}

bool ReadNewsType(cls_msg_search *record, int n, const NewsTypeValues &values) {
  // The id is set before the name is checked, so it is written even when the function returns
  // false.
  record->id = static_cast<uint8_t>(n);
  std::memset(record->name, 0, sizeof record->name);
  GbkCopyToBuffer(values("NEWSTYPE", TypeKey(n).c_str(), 255), record->name, sizeof record->name);
  if (record->name[0] == '\0') return false;
  std::memset(record->branches, 0, sizeof record->branches);
  size_t b = 0;
  while (b < kBranches && ReadNewsBranch(&record->branches[b], n, static_cast<int>(b), values)) ++b;
  // The branch that failed has already had its title written by ReadNewsBranch. Clearing it keeps
  // the rule that the first branch with an empty title ends the list.
  if (b < kBranches) std::memset(&record->branches[b], 0, sizeof record->branches[b]);
  return true;
}

void NewsTypeChoice::Load(const NewsTypeValues &values) {
  selected_.clear();
  available_.clear();
  selectedCurrent_ = 0;
  availableCurrent_ = 0;
  changed_ = false;
  const NewsTypeFilter filter = ParseNewsTypeFilter(values("NEWSTYPE", "Filter", 255).c_str());
  // OEM types are listed before the ordinary ones. Both sections are sorted by the same filter
  // bits.
  for (const char *section : {"OEMNEWS", "NEWSTYPE"}) {
    for (int n = 1; n <= kNewsTypeCount; ++n) {
      const std::string name = values(section, TypeKey(n).c_str(), 255);
      if (name.empty()) continue;
      (filter.Selected(n) ? selected_ : available_).push_back({static_cast<uint8_t>(n), name});
    }
  }
}

void NewsTypeChoice::Move(std::vector<Item> &from, int &current, std::vector<Item> &to) {
  if (from.empty()) return;
  // The current index is clamped into range first, so a current of 7 in a list of 3 moves item 2.
  const int i = current < 0 ? 0 : (current >= static_cast<int>(from.size()) ? static_cast<int>(from.size()) - 1 : current);
  to.push_back(from[static_cast<size_t>(i)]);
  from.erase(from.begin() + i);
  // After a move the current index becomes the item before the moved one, but never less than 0.
  // From 2 it becomes 1, and from 1 or 0 it becomes 0.
  current = i - 1 > 0 ? i - 1 : 0;
  changed_ = true;
}

NewsTypeFilter NewsTypeChoice::Filter() const {
  NewsTypeFilter filter;
  // The filter starts at zero, so only the selected items set bits. A number listed twice sets the
  // same bit twice.
  for (const Item &item : selected_) filter.Select(item.id, true);
  return filter;
}
