// The news types of ..\CFG\NEWSTYPE.INI: their names, the branches of an
// ordinary type (a title and title keywords), the OEM types and the user's
// type filter (four 32-bit words, one bit per type 1 to 128); the
// process-wide list of the selected types the news view filters with; and
// the lists of the type chooser.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

constexpr const char *kNewsTypeIni = "..\\CFG\\NEWSTYPE.INI";
constexpr int kNewsTypeCount = 128;

// One branch of a type: the title with a space on each side, as its tab
// shows it, and up to 16 keywords; the first empty keyword ends the list.
struct NewsBranch {
  char title[12];
  char keywords[16][16];
};

// A selected type: its number, name and branches; the first branch with an
// empty title ends the list.
struct cls_msg_search {
  uint8_t id;
  char name[12];
  NewsBranch branches[16];
};

// The four filter words; type n (1 to 128) is bit (n - 1) % 32 of word
// (n - 1) / 32.
struct NewsTypeFilter {
  uint32_t words[4] = {};
  bool Selected(int n) const;
  void Select(int n, bool on);
};

// The filter of a "%d,%d,%d,%d" text; a missing or broken number and those
// after it read as 0.
NewsTypeFilter ParseNewsTypeFilter(const char *text);

// Reads NEWSTYPE Filter ("%d,%d,%d,%d", default "0,0,0,0"); a missing or
// broken number reads as 0. Writes it back as four signed decimals.
NewsTypeFilter ReadNewsTypeFilter();
bool WriteNewsTypeFilter(const NewsTypeFilter &filter);

// Where the values of a type come from: (section, key, most characters) ->
// the value cut to that many characters. The file's reader by default.
using NewsTypeValues = std::function<std::string(const char *section, const char *key, size_t maxChars)>;
std::string ReadNewsTypeValue(const char *section, const char *key, size_t maxChars);

// Copies the characters of text up to the next ',' or its end into dest,
// cut to size - 1 bytes without splitting a double-byte character, and
// NUL-terminates it; returns the field's whole length plus 1 when a comma
// follows it.
size_t NextCsvField(char *dest, size_t size, const char *text);

// Reads branch b + 1 of type n (NEWSTYPE "ID<n>_BRANCH<b+1>", at most 254
// characters): the first field, cut to 9 characters, becomes the title;
// then up to 16 keywords, each cut to 15 characters, until the text ends
// or an empty field comes. False when no keyword was stored.
bool ReadNewsBranch(NewsBranch *branch, int n, int b, const NewsTypeValues &values = ReadNewsTypeValue);

// Reads type n into record: its name (NEWSTYPE "ID<n>", at most 11
// characters) and its branches up to the first that fails (at most 16).
// False when the type has no name.
bool ReadNewsType(cls_msg_search *record, int n, const NewsTypeValues &values = ReadNewsTypeValue);

// The selected types that have a name, in ascending number: rebuilt from
// the file by LoadSelectedNewsTypes, read by the news view.
const std::vector<cls_msg_search> &SelectedNewsTypes();
void LoadSelectedNewsTypes();

// The two lists of the type chooser: the selected types and the others,
// each as names with their type numbers. The OEM types come first, then
// the ordinary ones; a number named in both sections is listed twice.
class NewsTypeChoice {
 public:
  struct Item {
    uint8_t id;
    std::string name;
  };

  // Fills both lists from the file (filter and names).
  void Load(const NewsTypeValues &values = ReadNewsTypeValue);

  // Moves the current item of one list to the end of the other; the source's
  // current item becomes the one before (0 at the top). Nothing happens when
  // the source is empty.
  void Add() { Move(available_, availableCurrent_, selected_); }      // available -> selected
  void Remove() { Move(selected_, selectedCurrent_, available_); }    // selected -> available

  // The filter with exactly the bits of the selected items.
  NewsTypeFilter Filter() const;

  const std::vector<Item> &Selected() const { return selected_; }
  const std::vector<Item> &Available() const { return available_; }
  int SelectedCurrent() const { return selectedCurrent_; }
  int AvailableCurrent() const { return availableCurrent_; }
  void SetSelectedCurrent(int i) { selectedCurrent_ = i; }
  void SetAvailableCurrent(int i) { availableCurrent_ = i; }
  bool Changed() const { return changed_; }

 private:
  void Move(std::vector<Item> &from, int &current, std::vector<Item> &to);

  std::vector<Item> selected_;
  std::vector<Item> available_;
  int selectedCurrent_ = 0;
  int availableCurrent_ = 0;
  bool changed_ = false;
};
