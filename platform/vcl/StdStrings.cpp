/*
 * Implements the string-list behaviour on two levels. TStrings builds the compound operations
 * (adding with objects, moving, exchanging, name=value access, text and comma-text conversion,
 * loading and saving files) from a few virtual primitives. TStringList supplies those primitives
 * over a vector of string/object pairs, with optional sorting. Bulk operations bracket their
 * primitive calls in BeginUpdate/EndUpdate. TStringList raises OnChanging/OnChange around a change
 * only while no bracket is open, so a bulk operation reports one OnChange at its end. Sorted lists
 * route insertion through Find so the vector stays ordered under CompareStrings.
 */
#include "platform/vcl/StdStrings.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "platform/kernel/PathMap.h"

namespace {

const char kSortedListError[] = "Operation not allowed on sorted list";
const char kDuplicateError[] = "String list does not allow duplicates";

// Bytes 1 to 32 count as blanks, but 0 does not: at() below returns 0 past the end, and a 0 stops
// comma-text parsing.
bool IsBlank(unsigned char c) { return c >= 1 && c <= ' '; }

// A string needs quotes in CommaText when it holds a byte 0-32, '"' or ','
// outside a double-byte character.
bool NeedsQuotes(const AnsiString &s) {
  // Steps a whole character at a time, so the trail byte of a double-byte character is never
  // tested; an empty string needs no quotes.
  for (size_t i = 0; i < s.size(); i += GbkCharLength(s, i)) {
    if (GbkCharLength(s, i) != 1) continue;
    const auto c = static_cast<unsigned char>(s[i]);
    if (c <= ' ' || c == '"' || c == ',') return true;
  }
  return false;
}

// Doubles each single-byte '"' so SetCommaText reads it back as one; for example a"b becomes
// "a""b".
AnsiString Quoted(const AnsiString &s) {
  AnsiString out = "\"";
  for (size_t i = 0; i < s.size();) {
    const size_t n = GbkCharLength(s, i);
    if (n == 1 && s[i] == '"') out += '"';
    out.append(s, i, n);
    i += n;
  }
  out += '"';
  return out;
}

}  // namespace

// --- TStrings ---------------------------------------------------------------------------------

void TStrings::IndexError(int Index) {
  throw EStringListError(Format("List index out of bounds (%d)", Index));
}

// The object is fetched before Delete drops it and is given back with the new string; the bracket
// makes the delete and insert report as one change.
void TStrings::Put(int Index, const AnsiString &S) {
  TObject *object = GetObject(Index);
  BeginUpdate();
  Delete(Index);
  InsertObject(Index, S, object);
  EndUpdate();
}

TObject *TStrings::GetObject(int) const { return nullptr; }

void TStrings::PutObject(int, TObject *) {}

int TStrings::Add(const AnsiString &S) {
  const int index = GetCount();
  Insert(index, S);
  return index;
}

// The object goes to whatever index Add reports, so it stays beside its string even when Add does
// not append.
int TStrings::AddObject(const AnsiString &S, TObject *AObject) {
  const int index = Add(S);
  PutObject(index, AObject);
  return index;
}

void TStrings::AddStrings(const TStrings *Source) {
  if (!Source) return;
  BeginUpdate();
  const int n = Source->GetCount();
  // Goes through AddObject, so a sorted destination files the strings in its own order and applies
  // its duplicate rule.
  for (int i = 0; i < n; ++i) AddObject(Source->Get(i), Source->GetObject(i));
  EndUpdate();
}

void TStrings::InsertObject(int Index, const AnsiString &S, TObject *AObject) {
  Insert(Index, S);
  PutObject(Index, AObject);
}

void TStrings::Exchange(int Index1, int Index2) {
  // The first string and object are saved before Index1 is overwritten; the bracket folds the four
  // writes into one notification.
  const AnsiString s1 = Get(Index1);
  TObject *o1 = GetObject(Index1);
  BeginUpdate();
  Put(Index1, Get(Index2));
  PutObject(Index1, GetObject(Index2));
  Put(Index2, s1);
  PutObject(Index2, o1);
  EndUpdate();
}

void TStrings::Move(int CurIndex, int NewIndex) {
  if (CurIndex == NewIndex) return;
  const AnsiString s = Get(CurIndex);
  TObject *object = GetObject(CurIndex);
  BeginUpdate();
  // Deletes before inserting, so NewIndex counts positions in the list without the moved string:
  // moving 0 to 2 in [a, b, c] gives [b, c, a].
  Delete(CurIndex);
  InsertObject(NewIndex, s, object);
  EndUpdate();
}

int TStrings::CompareStrings(const AnsiString &S1, const AnsiString &S2) const {
  return CompareText(S1, S2);
}

int TStrings::IndexOf(const AnsiString &S) const {
  const int n = GetCount();
  for (int i = 0; i < n; ++i)
    if (CompareStrings(Get(i), S) == 0) return i;
  return -1;
}

int TStrings::IndexOfName(const AnsiString &Name) const {
  const int n = GetCount();
  for (int i = 0; i < n; ++i) {
    const AnsiString s = Get(i);
    // Lines without '=' are skipped. AnsiPos is 1-based, so "k=v" gives p 2 and the name "k",
    // compared by the list's CompareStrings.
    const int p = AnsiPos("=", s);
    if (p != 0 && CompareStrings(s.substr(0, static_cast<size_t>(p) - 1), Name) == 0) return i;
  }
  return -1;
}

int TStrings::IndexOfObject(const TObject *AObject) const {
  const int n = GetCount();
  for (int i = 0; i < n; ++i)
    if (GetObject(i) == AObject) return i;
  return -1;
}

AnsiString TStrings::GetName(int index) const {
  const AnsiString s = Get(index);
  const int p = AnsiPos("=", s);
  return p == 0 ? AnsiString() : s.substr(0, static_cast<size_t>(p) - 1);
}

AnsiString TStrings::GetValue(AnsiString name) const {
  const int i = IndexOfName(name);
  if (i < 0) return AnsiString();
  const AnsiString s = Get(i);
  // The 1-based position used as a 0-based start skips the '=': for "k=v" it is 2, and substr(2)
  // is "v".
  return s.substr(static_cast<size_t>(AnsiPos("=", s)));
}

void TStrings::SetValue(AnsiString name, AnsiString value) {
  const int i = IndexOfName(name);
  // An empty value deletes the line, so this setter never stores "k=".
  if (value.empty()) {
    if (i >= 0) Delete(i);
    return;
  }
  const AnsiString line = name + "=" + value;
  // An unsorted list edits the line in place. A sorted list forbids Put, so the old line is
  // deleted and the new one added, which lets Add file it in order.
  if (i >= 0 && !IsSorted()) {
    Put(i, line);
    return;
  }
  BeginUpdate();
  if (i >= 0) Delete(i);
  Add(line);
  EndUpdate();
}

void TStrings::Assign(const TStrings *Source) {
  // Assigning a list to itself would clear the source before copying it.
  if (Source == this) return;
  BeginUpdate();
  Clear();
  AddStrings(Source);
  EndUpdate();
}

bool TStrings::Equals(const TStrings *Other) const {
  if (!Other) return false;
  const int n = GetCount();
  if (n != Other->GetCount()) return false;
  for (int i = 0; i < n; ++i)
    if (Get(i) != Other->Get(i)) return false;
  return true;
}

void TStrings::BeginUpdate() {
  // Nested brackets share one counter; only the outermost BeginUpdate and EndUpdate reach
  // SetUpdateState.
  if (updateCount_++ == 0) SetUpdateState(true);
}

void TStrings::EndUpdate() {
  if (updateCount_ <= 0) return;
  // The counter is already zero when SetUpdateState(false) runs, so TStringList's Changed sees no
  // open bracket and fires OnChange.
  if (--updateCount_ == 0) SetUpdateState(false);
}

void TStrings::SetUpdateState(bool) {}

AnsiString TStrings::GetText() const {
  AnsiString out;
  const int n = GetCount();
  for (int i = 0; i < n; ++i) {
    out += Get(i);
    // The last string also gets CR LF; an empty list gives an empty text.
    out += "\r\n";
  }
  return out;
}

void TStrings::SetText(const AnsiString &Value) {
  BeginUpdate();
  Clear();
  // Reading through c_str stops at the first NUL, so text after one is dropped.
  const char *p = Value.c_str();
  while (*p) {
    const char *start = p;
    while (*p && *p != '\r' && *p != '\n') ++p;
    Add(AnsiString(start, static_cast<size_t>(p - start)));
    // CR LF, a lone CR and a lone LF each end one line: "a\r\n\r\nb" gives a, "" and b.
    if (*p == '\r') ++p;
    if (*p == '\n') ++p;
  }
  EndUpdate();
}

AnsiString TStrings::GetCommaText() const {
  const int n = GetCount();
  // A lone empty string is quoted because an empty comma text reads back as no strings at all.
  if (n == 1 && Get(0).empty()) return "\"\"";
  AnsiString out;
  for (int i = 0; i < n; ++i) {
    const AnsiString s = Get(i);
    if (i > 0) out += ',';
    // Other empty strings stay bare: ["a", ""] becomes "a,", which the trailing-comma rule of
    // SetCommaText reads back.
    out += NeedsQuotes(s) ? Quoted(s) : s;
  }
  return out;
}

void TStrings::SetCommaText(AnsiString text) {
  BeginUpdate();
  Clear();
  const size_t n = text.size();
  size_t i = 0;
  // Reads past the end as 0, so an overrun looks like the end of the text.
  auto at = [&](size_t k) -> unsigned char {
    return k < n ? static_cast<unsigned char>(text[k]) : 0;
  };
  while (IsBlank(at(i))) ++i;
  while (at(i) != 0) {
    AnsiString item;
    if (at(i) == '"') {
      // Up to the closing quote ("" inside is one quote), or to the end.
      ++i;
      while (i < n) {
        const size_t len = GbkCharLength(text, i);
        if (len == 1 && text[i] == '"') {
          if (at(i + 1) == '"') {
            item += '"';
            i += 2;
            continue;
          }
          ++i;
          break;
        }
        // A NUL inside quotes ends the item.
        if (len == 1 && text[i] == '\0') break;
        item.append(text, i, len);
        i += len;
      }
    } else {
      const size_t start = i;
      while (i < n && at(i) > ' ' && at(i) != ',') i += GbkCharLength(text, i);
      item = text.substr(start, i - start);
    }
    Add(item);
    while (IsBlank(at(i))) ++i;
    if (at(i) == ',') {
      // A comma with nothing after it adds one more empty item: "a," gives a and "", and ",a"
      // gives "" (an empty unquoted item) and a.
      if (at(i + 1) == 0) Add(AnsiString());
      do {
        ++i;
      } while (IsBlank(at(i)));
    }
  }
  EndUpdate();
}

void TStrings::LoadFromFile(const AnsiString &FileName) {
  FILE *f = std::fopen(MapPathToHost(FileName.c_str()).c_str(), "rb");
  if (!f) throw EFOpenError("Cannot open file \"" + FileName + "\"");
  AnsiString data;
  // The whole file is read in 64 KiB chunks in binary mode, so CR LF pairs reach SetText
  // unchanged.
  char buffer[65536];
  size_t got;
  while ((got = std::fread(buffer, 1, sizeof buffer, f)) > 0) data.append(buffer, got);
  // The error flag is read before fclose, and the file is closed before any throw; on failure the
  // list is left as it was.
  const bool failed = std::ferror(f) != 0;
  std::fclose(f);
  if (failed) throw EFOpenError("Cannot read file \"" + FileName + "\"");
  SetText(data);
}

void TStrings::SaveToFile(const AnsiString &FileName) const {
  FILE *f = std::fopen(MapPathToHost(FileName.c_str()).c_str(), "wb");
  if (!f) throw EFCreateError("Cannot create file \"" + FileName + "\"");
  const AnsiString text = GetText();
  const bool written = std::fwrite(text.data(), 1, text.size(), f) == text.size();
  // fclose can fail while flushing buffered data, so its result counts as a write failure, as a
  // short fwrite does.
  if (std::fclose(f) != 0 || !written)
    throw EFCreateError("Cannot write file \"" + FileName + "\"");
}

// --- TStringList ------------------------------------------------------------------------------

void TStringList::CheckIndex(int Index) const {
  // Valid indices run from 0 to Count - 1.
  if (Index < 0 || Index >= GetCount()) IndexError(Index);
}

void TStringList::Changed() {
  // Inside a bracket, single changes stay silent.
  if (UpdateCount() == 0 && OnChange) OnChange(this);
}

void TStringList::Changing() {
  if (UpdateCount() == 0 && OnChanging) OnChanging(this);
}

void TStringList::SetUpdateState(bool Updating) {
  if (Updating)
    Changing();
  else
    Changed();
}

int TStringList::CompareStrings(const AnsiString &S1, const AnsiString &S2) const {
  if (caseSensitive_) return S1.compare(S2) < 0 ? -1 : (S1 == S2 ? 0 : 1);
  return CompareText(S1, S2);
}

AnsiString TStringList::Get(int Index) const {
  CheckIndex(Index);
  return items_[static_cast<size_t>(Index)].string;
}

TObject *TStringList::GetObject(int Index) const {
  CheckIndex(Index);
  return items_[static_cast<size_t>(Index)].object;
}

void TStringList::Put(int Index, const AnsiString &S) {
  if (sorted_) throw EStringListError(kSortedListError);
  CheckIndex(Index);
  Changing();
  items_[static_cast<size_t>(Index)].string = S;
  Changed();
}

void TStringList::PutObject(int Index, TObject *AObject) {
  CheckIndex(Index);
  Changing();
  items_[static_cast<size_t>(Index)].object = AObject;
  Changed();
}

void TStringList::InsertItem(int Index, const AnsiString &S, TObject *AObject) {
  Changing();
  items_.insert(items_.begin() + Index, Item{S, AObject});
  Changed();
}

int TStringList::AddObject(const AnsiString &S, TObject *AObject) {
  int index = GetCount();
  // In a sorted list, Find moves index to where S belongs, before any equal strings. dupAccept
  // falls through and inserts there; dupIgnore returns the existing string's index. An unsorted
  // list keeps Count and appends.
  if (sorted_ && Find(S, index)) {
    if (duplicates_ == dupIgnore) return index;
    if (duplicates_ == dupError) throw EStringListError(kDuplicateError);
  }
  InsertItem(index, S, AObject);
  return index;
}

void TStringList::Insert(int Index, const AnsiString &S) {
  if (sorted_) throw EStringListError(kSortedListError);
  // Index may equal Count, which appends.
  if (Index < 0 || Index > GetCount()) IndexError(Index);
  InsertItem(Index, S, nullptr);
}

void TStringList::Delete(int Index) {
  CheckIndex(Index);
  Changing();
  items_.erase(items_.begin() + Index);
  Changed();
}

void TStringList::Clear() {
  // Clearing an empty list sends no notification.
  if (items_.empty()) return;
  Changing();
  items_.clear();
  Changed();
}

void TStringList::Exchange(int Index1, int Index2) {
  if (sorted_) throw EStringListError(kSortedListError);
  CheckIndex(Index1);
  CheckIndex(Index2);
  Changing();
  std::swap(items_[static_cast<size_t>(Index1)], items_[static_cast<size_t>(Index2)]);
  Changed();
}

bool TStringList::Find(const AnsiString &S, int &Index) const {
  // Lower-bound search: for [a, b, b, c] and "b", mid 2 and then mid 1 move hi to 1, and mid 0
  // moves lo to 1. Index is 1, and the string there matches.
  int lo = 0, hi = GetCount();
  while (lo < hi) {
    const int mid = lo + (hi - lo) / 2;
    if (CompareStrings(items_[static_cast<size_t>(mid)].string, S) < 0)
      lo = mid + 1;
    else
      hi = mid;
  }
  Index = lo;
  return lo < GetCount() && CompareStrings(items_[static_cast<size_t>(lo)].string, S) == 0;
}

int TStringList::IndexOf(const AnsiString &S) const {
  // An unsorted list has no order to search, so the linear scan is used.
  if (!sorted_) return TStrings::IndexOf(S);
  int index;
  return Find(S, index) ? index : -1;
}

void TStringList::Sort() {
  if (items_.size() < 2) return;
  Changing();
  // stable_sort keeps equal strings in their present order.
  std::stable_sort(items_.begin(), items_.end(), [this](const Item &a, const Item &b) {
    return CompareStrings(a.string, b.string) < 0;
  });
  Changed();
}

void TStringList::CustomSort(const TStringListSortCompare &Compare) {
  // A sorted list keeps the CompareStrings order, so a custom order is ignored, as it is without a
  // comparer or with fewer than two strings.
  if (sorted_ || items_.size() < 2 || !Compare) return;
  Changing();
  // Quicksort over positions: Compare sees the list as it is being sorted.
  std::function<void(int, int)> sort = [&](int l, int r) {
    while (l < r) {
      // Compare is given indices, not strings, so the pivot is followed by position: when a swap
      // moves the pivot item, p moves to its new index.
      int i = l, j = r, p = l + (r - l) / 2;
      while (i <= j) {
        while (i < r && Compare(this, i, p) < 0) ++i;
        while (j > l && Compare(this, j, p) > 0) --j;
        if (i <= j) {
          std::swap(items_[static_cast<size_t>(i)], items_[static_cast<size_t>(j)]);
          if (p == i)
            p = j;
          else if (p == j)
            p = i;
          ++i;
          --j;
        }
      }
      // The left part is sorted by recursion and the right part [i, r] by the loop.
      if (l < j) sort(l, j);
      l = i;
    }
  };
  sort(0, GetCount() - 1);
  Changed();
}

void TStringList::SetSorted(bool sorted) {
  if (sorted == sorted_) return;
  // Turning sorting on orders the strings already present; turning it off leaves them as they are.
  if (sorted) Sort();
  sorted_ = sorted;
}

void TStringList::SetCaseSensitive(bool caseSensitive) {
  if (caseSensitive == caseSensitive_) return;
  caseSensitive_ = caseSensitive;
  // The order depends on the comparison, so a sorted list is sorted again under the new rule.
  if (sorted_) Sort();
}
