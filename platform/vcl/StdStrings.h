// String lists: TStrings (the interface the list controls' Items and Lines
// implement) and TStringList (strings with objects, sorting, duplicates).
//
// Text is code page 936 bytes; comparisons without regard to case fold
// ASCII letters only and compare double-byte characters as they are.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/vcl/Classes.h"
#include "platform/vcl/SysUtils.h"

using TNotifyEvent = std::function<void(TObject *Sender)>;

// A bad index, an operation a sorted list forbids, a refused duplicate.
class EStringListError : public Exception {
 public:
  using Exception::Exception;
};
// A file that cannot be opened for reading / created for writing.
class EFOpenError : public Exception {
 public:
  using Exception::Exception;
};
class EFCreateError : public Exception {
 public:
  using Exception::Exception;
};

// `List->Strings[i]`, `List->Values["key"]`: an indexed member that reads
// through a getter and writes through a setter.
template <class C, class K, class T, T (C::*Getter)(K) const, void (C::*Setter)(K, T)>
class TIndexedProperty {
 public:
  class Ref {
   public:
    Ref(C *self, K key) : self_(self), key_(std::move(key)) {}
    operator T() const { return (self_->*Getter)(key_); }
    T operator()() const { return (self_->*Getter)(key_); }
    Ref &operator=(T value) {
      (self_->*Setter)(key_, std::move(value));
      return *this;
    }
    Ref &operator=(const Ref &other) { return *this = static_cast<T>(other); }
    friend bool operator==(const Ref &a, const T &b) { return static_cast<T>(a) == b; }
    friend bool operator!=(const Ref &a, const T &b) { return static_cast<T>(a) != b; }

   private:
    C *self_;
    K key_;
  };

  explicit TIndexedProperty(C *self) : self_(self) {}
  TIndexedProperty(const TIndexedProperty &) = delete;
  TIndexedProperty &operator=(const TIndexedProperty &) = delete;
  Ref operator[](K key) const { return Ref(self_, std::move(key)); }

 private:
  C *self_;
};

class TStrings : public TPersistent {
  int GetCountP() const { return GetCount(); }
  AnsiString GetP(int index) const { return Get(index); }
  void PutP(int index, AnsiString s) { Put(index, s); }
  TObject *GetObjectP(int index) const { return GetObject(index); }
  void PutObjectP(int index, TObject *object) { PutObject(index, object); }
  AnsiString GetName(int index) const;
  AnsiString GetValue(AnsiString name) const;
  void SetValue(AnsiString name, AnsiString value);
  AnsiString GetTextP() const { return GetText(); }
  void SetTextP(AnsiString text) { SetText(text); }
  AnsiString GetCommaText() const;
  void SetCommaText(AnsiString text);

 public:
  TStrings() = default;

  TReadProperty<TStrings, int, &TStrings::GetCountP> Count{this};
  TIndexedProperty<TStrings, int, AnsiString, &TStrings::GetP, &TStrings::PutP> Strings{this};
  TIndexedProperty<TStrings, int, TObject *, &TStrings::GetObjectP, &TStrings::PutObjectP>
      Objects{this};
  // Every string followed by CR LF. Setting splits at CR LF, CR or LF (a
  // final line end adds no empty string; a NUL ends the text).
  TProperty<TStrings, AnsiString, &TStrings::GetTextP, &TStrings::SetTextP> Text{this};
  // The strings joined by ',': a string holding a byte 0-32, '"' or ',' is
  // quoted ('"' doubled inside); a lone empty string is "\"\"". Setting
  // splits at ',' and at blanks outside quotes; a quoted part may hold them;
  // a final ',' adds an empty string.
  TProperty<TStrings, AnsiString, &TStrings::GetCommaText, &TStrings::SetCommaText> CommaText{
      this};
  // The part of string i before its first '=' ("" when it has none).
  TIndexedReadProperty<TStrings, AnsiString, &TStrings::GetName> Names{this};
  // The part after "name=" of the first string with that name ("" when none).
  // Setting replaces that string's value or adds "name=value"; setting ""
  // deletes the string.
  TIndexedProperty<TStrings, AnsiString, AnsiString, &TStrings::GetValue, &TStrings::SetValue>
      Values{this};

  // The index the string got (a sorted list: see TStringList).
  virtual int Add(const AnsiString &S);
  virtual int AddObject(const AnsiString &S, TObject *AObject);
  void Append(const AnsiString &S) { Add(S); }
  void AddStrings(const TStrings *Source);
  virtual void Insert(int Index, const AnsiString &S) = 0;
  void InsertObject(int Index, const AnsiString &S, TObject *AObject);
  virtual void Delete(int Index) = 0;
  virtual void Clear() = 0;
  virtual void Exchange(int Index1, int Index2);
  void Move(int CurIndex, int NewIndex);
  // -1 when not found; compares as the list does (CompareStrings).
  virtual int IndexOf(const AnsiString &S) const;
  int IndexOfName(const AnsiString &Name) const;
  int IndexOfObject(const TObject *AObject) const;
  // Replaces the strings and objects with the source's.
  void Assign(const TStrings *Source);
  bool Equals(const TStrings *Other) const;

  // Changes between them notify once, at the last EndUpdate.
  void BeginUpdate();
  void EndUpdate();

  // Windows-form file names; the file holds Text. Throw EFOpenError /
  // EFCreateError.
  void LoadFromFile(const AnsiString &FileName);
  void SaveToFile(const AnsiString &FileName) const;

 protected:
  virtual AnsiString Get(int Index) const = 0;
  virtual void Put(int Index, const AnsiString &S);
  virtual TObject *GetObject(int Index) const;
  virtual void PutObject(int Index, TObject *AObject);
  virtual int GetCount() const = 0;
  virtual AnsiString GetText() const;
  virtual void SetText(const AnsiString &Value);
  // Called with true when the first BeginUpdate starts and false when the
  // last EndUpdate ends.
  virtual void SetUpdateState(bool Updating);
  // Without regard to ASCII case here.
  virtual int CompareStrings(const AnsiString &S1, const AnsiString &S2) const;
  // A list that keeps its strings in order: Values puts a changed string in
  // its place rather than where the old one was.
  virtual bool IsSorted() const { return false; }
  int UpdateCount() const { return updateCount_; }
  [[noreturn]] static void IndexError(int Index);

 private:
  int updateCount_ = 0;
};

enum TDuplicates { dupIgnore, dupAccept, dupError };

class TStringList;
using TStringListSortCompare = std::function<int(TStringList *List, int Index1, int Index2)>;

// Strings with objects (not owned). A sorted list keeps its strings in
// order: Add puts a string in its place (a string equal to one there is
// ignored, added before the equal ones or refused, as Duplicates says),
// and Insert, Strings[i] = and Exchange on it throw EStringListError.
class TStringList : public TStrings {
  bool GetSorted() const { return sorted_; }
  void SetSorted(bool sorted);
  TDuplicates GetDuplicates() const { return duplicates_; }
  void SetDuplicates(TDuplicates duplicates) { duplicates_ = duplicates; }
  bool GetCaseSensitive() const { return caseSensitive_; }
  void SetCaseSensitive(bool caseSensitive);

 public:
  TStringList() = default;
  ~TStringList() override = default;

  TProperty<TStringList, bool, &TStringList::GetSorted, &TStringList::SetSorted> Sorted{this};
  TProperty<TStringList, TDuplicates, &TStringList::GetDuplicates, &TStringList::SetDuplicates>
      Duplicates{this};
  // False (the default): ASCII letters compare without regard to case.
  TProperty<TStringList, bool, &TStringList::GetCaseSensitive, &TStringList::SetCaseSensitive>
      CaseSensitive{this};

  int Add(const AnsiString &S) override { return AddObject(S, nullptr); }
  int AddObject(const AnsiString &S, TObject *AObject) override;
  void Insert(int Index, const AnsiString &S) override;
  void Delete(int Index) override;
  void Clear() override;
  void Exchange(int Index1, int Index2) override;
  int IndexOf(const AnsiString &S) const override;
  // Binary search of a sorted list: true when found; Index is where S is or
  // would go (the first of equal strings).
  bool Find(const AnsiString &S, int &Index) const;
  // Sorts by CompareStrings (equal strings keep their order).
  void Sort();
  void CustomSort(const TStringListSortCompare &Compare);

  TNotifyEvent OnChange;
  TNotifyEvent OnChanging;

 protected:
  AnsiString Get(int Index) const override;
  void Put(int Index, const AnsiString &S) override;
  TObject *GetObject(int Index) const override;
  void PutObject(int Index, TObject *AObject) override;
  int GetCount() const override { return static_cast<int>(items_.size()); }
  void SetUpdateState(bool Updating) override;
  int CompareStrings(const AnsiString &S1, const AnsiString &S2) const override;
  bool IsSorted() const override { return sorted_; }
  void Changed();
  void Changing();

 private:
  struct Item {
    AnsiString string;
    TObject *object = nullptr;
  };
  void InsertItem(int Index, const AnsiString &S, TObject *AObject);
  void CheckIndex(int Index) const;

  std::vector<Item> items_;
  bool sorted_ = false;
  TDuplicates duplicates_ = dupIgnore;
  bool caseSensitive_ = false;
};
