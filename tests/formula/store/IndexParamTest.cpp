/*
 * Tests the per-period parameter file iparam.dat, which starts with a 4-byte header whose first
 * byte is the version 1. One fixed-size record follows per indicator, holding a 16-byte name and a
 * table of doubles with one row per parameter and one column per period slot. Each test builds
 * indicators with MakeIndex and loads or saves them through the fixture's Load and Save, which
 * pass the file path and a lookup onto the store's own MA. It then checks the raw bytes with
 * Value. A missing file makes Load take the store's values, and a file of another version or too
 * short is kept by Load but replaced by the next Save.
 */
#include "formula/store/IndexParam.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "core/env/UserFolder.h"
#include "formula/compiler/ZkIndex.h"
#include "tests/support/TempFolder.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Fills an indicator for a test. The name is zero-padded to its field, so a name as long as the
// field has no NUL. Each parameter gets range 1..100, default 10 and the given value. The count is
// raised before the name is printed, so the first parameter is named P1.
void MakeIndex(CZkIndex &index, const char *name, std::initializer_list<double> values) {
  std::memset(index.name, 0, sizeof index.name);
  std::memcpy(index.name, name, strnlen(name, sizeof index.name));
  index.paramCount = 0;
  for (double v : values) {
    CZkIndexParam &p = index.params[index.paramCount++];
    std::snprintf(p.name, sizeof p.name, "P%u", index.paramCount);
    p.min = 1;
    p.max = 100;
    p.defaultValue = 10;
    p.value = v;
  }
}

// A parameter's current value (the record is packed: no reference to it).
double V(const CZkIndex &index, int p) { return index.params[p].value; }

Bytes ReadBytes(const TempFolder &folder) {
  const std::string s = ReadHostFile(folder.Host("iparam.dat"));
  return Bytes(s.begin(), s.end());
}

// Reads the double of parameter p in period slot s of the record at the 0-based position record,
// with records counted from just after the header.
double Value(const Bytes &file, size_t record, int p, int s) {
  return IndexParamValue(file.data() + kIndexParamHeaderSize + record * kIndexParamRecordSize, p, s);
}

class IndexParamTest : public ::testing::Test {
 protected:
  IndexParamTest() {
    MakeIndex(storeMa_, "MA", {5, 10, 20});
    // Only the exact spellings MA and ma reach the store's MA; matching file records regardless of
    // ASCII case is left to the loader.
    lookup_ = [this](const char *name) -> const CZkIndex * {
      return std::strcmp(name, "MA") == 0 || std::strcmp(name, "ma") == 0 ? &storeMa_ : nullptr;
    };
  }
  void Load(CZkIndex &index, int slot) { LoadIndexParamsFrom(path_.c_str(), &index, slot, lookup_); }
  void Save(const CZkIndex &index, int slot) { SaveIndexParamsTo(path_.c_str(), &index, slot, lookup_); }

  TempFolder folder_{"zk_iparam"};
  std::string path_ = folder_.Win("iparam.dat");
  CZkIndex storeMa_;
  IndexParamLookup lookup_;
};

TEST_F(IndexParamTest, NoFileLoadsStoreValuesAndFirstSaveCreatesIt) {
  CZkIndex ma;
  MakeIndex(ma, "MA", {7, 8, 9});
  // There is no file, so Load replaces 7, 8, 9 with the store's 5, 10, 20 and creates nothing.
  Load(ma, 3);
  EXPECT_EQ(V(ma, 0), 5);
  EXPECT_EQ(V(ma, 2), 20);
  EXPECT_FALSE(HostExists(folder_.Host("iparam.dat")));

  ma.params[0].value = 6;
  // The first save writes one record: slot 3 gets ma's 6, 10, 20 and every other slot gets the
  // store's 5, 10, 20.
  Save(ma, 3);
  const Bytes file = ReadBytes(folder_);
  ASSERT_EQ(file.size(), 4 + kIndexParamRecordSize);
  EXPECT_EQ(file[0], 1);
  EXPECT_EQ(std::string(reinterpret_cast<const char *>(file.data() + 4)), "MA");
  for (int s = 0; s < kIndexParamSlots; ++s) {
    EXPECT_EQ(Value(file, 0, 0, s), s == 3 ? 6 : 5) << s;
    EXPECT_EQ(Value(file, 0, 2, s), 20) << s;
    EXPECT_EQ(Value(file, 0, 3, s), 0) << s;  // rows beyond the count
  }
  CZkIndex copy;
  MakeIndex(copy, "ma", {1, 1, 1});  // matched without regard to case
  Load(copy, 3);
  EXPECT_EQ(V(copy, 0), 6);
  // Slot 4 was filled from the store, so it reads 5.
  Load(copy, 4);
  EXPECT_EQ(V(copy, 0), 5);
}

TEST_F(IndexParamTest, SavesForOnePeriodAndForAll) {
  CZkIndex ma, kdj;
  MakeIndex(ma, "MA", {11, 12, 13});
  MakeIndex(kdj, "KDJ", {9, 3});
  // Slot 0 stands for all periods, so on a new record parameter 1 reads 12 in every column.
  Save(ma, 0);
  Save(kdj, 2);  // not in the store: the other periods take its own values
  Bytes file = ReadBytes(folder_);
  ASSERT_EQ(file.size(), 4 + 2 * kIndexParamRecordSize);
  for (int s = 0; s < kIndexParamSlots; ++s) {
    EXPECT_EQ(Value(file, 0, 1, s), 12);
    EXPECT_EQ(Value(file, 1, 0, s), 9);
  }

  // One period over an existing record: only that slot changes.
  const Bytes before = file;
  ma.params[1].value = 50;
  Save(ma, 5);
  file = ReadBytes(folder_);
  ASSERT_EQ(file.size(), before.size());
  EXPECT_EQ(Value(file, 0, 1, 5), 50);
  // Parameter 1, slot 5 of record 0 lies past 4 header bytes and 16 name bytes, then (1 row × 16
  // slots + 5) doubles of 8 bytes: offset 188. Only those 8 bytes may differ.
  const size_t changed = 4 + 16 + (1 * 16 + 5) * 8;
  for (size_t i = 0; i < file.size(); ++i)
    if (i < changed || i >= changed + 8) {
      ASSERT_EQ(file[i], before[i]) << i;
    }

  // All periods over an existing record: every slot.
  ma.params[0].value = 30;
  // Saving at slot 0 over an existing record rewrites every slot with the current values, so
  // parameter 1 now reads 50 everywhere and not only in slot 5.
  Save(ma, 0);
  file = ReadBytes(folder_);
  ASSERT_EQ(file.size(), before.size());
  for (int s = 0; s < kIndexParamSlots; ++s) {
    EXPECT_EQ(Value(file, 0, 0, s), 30);
    EXPECT_EQ(Value(file, 0, 1, s), 50);
  }
}

TEST_F(IndexParamTest, LoadedValuesAreKeptInRange) {
  CZkIndex ma;
  MakeIndex(ma, "MA", {1, 1, 1, 1, 1, 1});
  const double inf = std::numeric_limits<double>::infinity();
  const double values[6] = {500, -3, std::nan(""), inf, -inf, 42};
  // Load clamps into 1..100 and turns NaN or an infinity into the default 10: 500 gives 100, -3
  // gives 1, and 42 stays.
  const double expected[6] = {100, 1, 10, 10, 10, 42};
  for (int p = 0; p < 6; ++p) ma.params[p].value = values[p];
  Save(ma, 7);
  CZkIndex loaded;
  MakeIndex(loaded, "MA", {2, 2, 2, 2, 2, 2});
  Load(loaded, 7);
  for (int p = 0; p < 6; ++p) EXPECT_EQ(V(loaded, p), expected[p]) << p;
}

TEST_F(IndexParamTest, OtherVersionOrShortFileIsKeptByLoadAndRewrittenBySave) {
  // The first file has the version field 2 followed by filler bytes. The second is shorter than
  // the 4-byte header.
  const std::string kinds[] = {std::string("\x02\x00\x00\x00", 4) + std::string(2064, 'x'), std::string("\x01\x00", 2)};
  for (const std::string &content : kinds) {
    WriteHostFile(folder_.Host("iparam.dat"), content);
    CZkIndex ma;
    MakeIndex(ma, "MA", {7, 8, 9});
    Load(ma, 1);
    // Unlike a missing file, an unreadable one leaves the indicator's own 7 rather than the
    // store's 5.
    EXPECT_EQ(V(ma, 0), 7);
    EXPECT_EQ(ReadHostFile(folder_.Host("iparam.dat")), content);
    // Save drops the old content and writes a fresh version-1 file with one record.
    Save(ma, 1);
    const Bytes file = ReadBytes(folder_);
    ASSERT_EQ(file.size(), 4 + kIndexParamRecordSize);
    EXPECT_EQ(file[0], 1);
    EXPECT_EQ(Value(file, 0, 0, 1), 7);
  }
}

TEST_F(IndexParamTest, PartialTrailingRecordIsIgnoredAndReplaced) {
  CZkIndex ma, kdj;
  MakeIndex(ma, "MA", {11, 12, 13});
  MakeIndex(kdj, "KDJ", {9, 3});
  Save(ma, 0);
  // A cut record of KDJ: found by nobody, overwritten by the next record.
  std::string content = ReadHostFile(folder_.Host("iparam.dat"));
  // 1000 bytes are less than a record, so this tail named KDJ is never matched as a record.
  std::string cut(1000, '\0');
  std::memcpy(cut.data(), "KDJ", 3);
  WriteHostFile(folder_.Host("iparam.dat"), content + cut);
  CZkIndex probe;
  MakeIndex(probe, "KDJ", {4, 4});
  Load(probe, 1);
  // KDJ is not in the store and its only record is cut, so the probe keeps its own 4.
  EXPECT_EQ(V(probe, 0), 4);
  // The new KDJ record goes right after the last whole record, over the cut tail, so the file is
  // exactly two records long.
  Save(kdj, 0);
  const Bytes file = ReadBytes(folder_);
  ASSERT_EQ(file.size(), 4 + 2 * kIndexParamRecordSize);
  EXPECT_EQ(Value(file, 1, 0, 3), 9);
  // Every cut of a whole file is read without going past it.
  for (size_t size = 0; size < file.size(); size += 97) {
    const Bytes part(file.begin(), file.begin() + static_cast<ptrdiff_t>(size));
    const ptrdiff_t at = FindIndexParamRecord(part.data(), part.size(), "KDJ");
    EXPECT_EQ(at, size >= 4 + 2 * kIndexParamRecordSize ? 4 + static_cast<ptrdiff_t>(kIndexParamRecordSize) : -1);
  }
}

TEST_F(IndexParamTest, NamesMatchWithoutAsciiCaseOnly) {
  CZkIndex a, b;
  MakeIndex(a, "\xB0\x41X", {20});  // a double-byte character whose trail byte looks like 'A'
  MakeIndex(b, "\xB0\x61x", {30});
  // The two names differ only inside the double-byte character, so they make two records.
  Save(a, 0);
  Save(b, 0);
  EXPECT_EQ(ReadBytes(folder_).size(), 4 + 2 * kIndexParamRecordSize);
  CZkIndex probe;
  MakeIndex(probe, "\xB0\x41x", {1});
  // The probe differs from a only in the case of its final ASCII letter, which is folded, so it
  // finds a's 20.
  Load(probe, 2);
  EXPECT_EQ(V(probe, 0), 20);
}

TEST_F(IndexParamTest, LongNameIsCutAtACharacterBoundary) {
  CZkIndex index;
  index.paramCount = 1;
  index.params[0] = {"N", 1, 100, 10, 1, 33};
  std::memcpy(index.name, "ABCDEFGHIJKLMN\xB0\xA1", 16);  // no NUL, a character across bytes 15-16
  Save(index, 0);
  const Bytes file = ReadBytes(folder_);
  ASSERT_EQ(file.size(), 4 + kIndexParamRecordSize);
  // The character that spans the field's end is dropped, and the stored name is the 14 letters
  // followed by two zero bytes.
  EXPECT_EQ(std::string(reinterpret_cast<const char *>(file.data() + 4), 16), std::string("ABCDEFGHIJKLMN\0\0", 16));
}

TEST_F(IndexParamTest, ChainNamelessAndBadSlots) {
  CZkIndex ma;
  MakeIndex(ma, "MA", {7, 8, 9});
  CZkIndex *chained = new CZkIndex;  // owned by ma
  MakeIndex(*chained, "MA", {1, 2, 3});
  ma.next = chained;
  // Load follows next, so the chained indicator gets the store's 10 for parameter 1, just as ma
  // does.
  Load(ma, 2);
  EXPECT_EQ(V(*chained, 1), 10);
  EXPECT_EQ(V(ma, 1), 10);

  CZkIndex nameless, none;
  MakeIndex(nameless, "", {4});
  MakeIndex(none, "MA", {});
  // An empty name, zero parameters, and the slots -1 and 16 are each refused by Save, so no file
  // appears.
  Save(nameless, 0);
  Save(none, 0);
  Save(ma, -1);
  Save(ma, 16);
  EXPECT_FALSE(HostExists(folder_.Host("iparam.dat")));
  // A load at an invalid slot still takes the store's values.
  Load(ma, 16);
  EXPECT_EQ(V(ma, 0), 5);
}

TEST_F(IndexParamTest, UnopenableFileIsNotOverwritten) {
  MakeHostDir(folder_.Host("iparam.dat"));
  CZkIndex ma;
  MakeIndex(ma, "MA", {7, 8, 9});
  Load(ma, 1);  // cannot be opened: the store's values
  EXPECT_EQ(V(ma, 0), 5);
  // Save leaves the directory in place.
  Save(ma, 1);
  EXPECT_TRUE(std::filesystem::is_directory(folder_.Host("iparam.dat")));
}

TEST_F(IndexParamTest, UserFolderFileAndInstalledLookup) {
  char saved[kUserFolderSize];
  std::memcpy(saved, UserFolder, sizeof saved);
  // LoadIndexParams and SaveIndexParams use iparam.dat in the user folder and the lookup installed
  // here. Both globals are restored at the end.
  SetUserFolder(folder_.Win().c_str());
  SetIndexParamStoreLookup(lookup_);
  CZkIndex ma;
  MakeIndex(ma, "MA", {1, 1, 1});
  LoadIndexParams(&ma, 4);
  EXPECT_EQ(V(ma, 2), 20);
  ma.params[2].value = 21;
  SaveIndexParams(&ma, 4);
  EXPECT_EQ(Value(ReadBytes(folder_), 0, 2, 4), 21);
  SetIndexParamStoreLookup(nullptr);
  std::memcpy(UserFolder, saved, sizeof saved);
}

}  // namespace
