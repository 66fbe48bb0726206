// The drawing and reference-line files: every type through a save and a
// load with other keys untouched, damaged files set aside as *.bad, counts
// never trusted beyond the bytes, the NaN end of a reference-line list, and
// saves killed part-way leaving the old or the new file whole.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstring>

#include "chart/Drawline/LineStore.h"
#include "tests/chartlines/LineFixture.h"
#include "tests/support/TempFolder.h"

namespace {

using namespace linetest;

// kKeyA and kKeyAWeek differ only in the third field, so the drawing file keeps their records
// apart, while the reference-line test below finds kKeyA's entry through kKeyAWeek.
constexpr LineFileKey kKeyA{"SH", "600000", 8};
constexpr LineFileKey kKeyAWeek{"SH", "600000", 9};
constexpr LineFileKey kKeyB{"SZ", "000001", 8};

// Each test gets a fresh temporary folder. Path and RefPath give the names handed to the code
// under test, while Bytes and Lay read and write the same files through their host paths.
class LineFilesTest : public LineTest {
 protected:
  std::string Path() const { return folder_.Win("linerec.dat"); }
  std::string RefPath() const { return folder_.Win("RefLine.dat"); }
  std::string Bytes(const char *name) const { return ReadHostFile(folder_.Host(name)); }
  void Lay(const char *name, const std::string &bytes) const { WriteHostFile(folder_.Host(name), bytes); }

  // Builds a record from a new figure of that type with two anchors 10 time units apart and fixed
  // prices. Two calls with the same arguments therefore give byte-equal records, which the
  // whole-file comparisons against Image rely on.
  static LKEEPER Record(const LineFileKey &key, uint16_t type, uint32_t time) {
    auto line = std::unique_ptr<TLine>(CreateLineByType(type));
    line->Anchors[0].Time = time;
    line->Anchors[0].Price = 12.5f;
    line->Anchors[1].Time = time + 10;
    line->Anchors[1].Price = 13.25f;
    return MakeLineRecord(*line, "MACD", key);
  }
  // Builds the expected file with the same builder the save path uses, so a test can check every
  // byte of the file, order included.
  static std::string Image(const std::vector<LKEEPER> &records) {
    const std::vector<uint8_t> bytes = BuildLineFile(records);
    return std::string(bytes.begin(), bytes.end());
  }

  TempFolder folder_{"zk_lines"};
};

TEST_F(LineFilesTest, EveryTypeComesBackWithOtherKeysUntouched) {
  // These records sit under other keys first, so the test can show that saving kKeyA leaves them
  // alone.
  const std::vector<LKEEPER> others = {Record(kKeyB, 1, 500), Record(kKeyAWeek, 2, 600)};
  ASSERT_TRUE(SaveLineFile(Path().c_str(), kKeyB, {others[0]}));
  ASSERT_TRUE(SaveLineFile(Path().c_str(), kKeyAWeek, {others[1]}));
  std::vector<LKEEPER> own;
  // The factory returns null for the gaps in the type range; 26 is the number of types it makes.
  for (int type = 0; type < kLineToolCount; ++type) {
    std::unique_ptr<TLine> line(CreateLineByType(type));
    if (line == nullptr) continue;
    // Times and prices depend on the type, so records that come back out of order or mixed up fail
    // the memcmp below.
    line->Anchors[0] = LinePoint{0, 0, 1000u + static_cast<uint32_t>(type), 10.5f + type, 1};
    line->Anchors[1] = LinePoint{0, 0, 2000u + static_cast<uint32_t>(type), 20.25f, 1};
    line->Color = 0x123456u + static_cast<uint32_t>(type);
    if (type == kLineText) {
      std::memcpy(line->Text, "note", 5);
      line->FontStyle = 3;  // bold italic
      line->FontHeight = 20;
    }
    own.push_back(MakeLineRecord(*line, type % 2 == 0 ? "MACD" : "VOL", kKeyA));
  }
  ASSERT_EQ(own.size(), 26u);
  ASSERT_TRUE(SaveLineFile(Path().c_str(), kKeyA, own));

  std::vector<LKEEPER> loaded;
  // The market is given in lower case here and the load is still expected to find kKeyA's records.
  ASSERT_EQ(LoadLineFile(Path().c_str(), LineFileKey{"sh", "600000", 8}, &loaded), LineFileLoad::kLoaded);
  ASSERT_EQ(loaded.size(), own.size());
  for (size_t i = 0; i < own.size(); ++i) {
    EXPECT_EQ(std::memcmp(&loaded[i], &own[i], sizeof(LKEEPER)), 0) << i;
    std::unique_ptr<TLine> line(LineFromRecord(loaded[i]));
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->TypeCode, own[i].TypeCode);
    EXPECT_EQ(line->State, 1);
    EXPECT_EQ(line->Color, own[i].Color);
    EXPECT_EQ(line->Anchors[0].Time, own[i].Times[0]);
    EXPECT_FLOAT_EQ(line->Anchors[0].Price, own[i].Prices[0]);
    EXPECT_EQ(line->Anchors[0].Mark, 1);
    if (line->AnchorCount == 2) {
      EXPECT_EQ(line->Anchors[1].Time, own[i].Times[1]);
    }
    if (line->TypeCode == kLineText) {
      EXPECT_STREQ(line->Text, "note");
      EXPECT_EQ(line->FontStyle, 3);
      // The extent is expected to equal plain text measured at the saved height and face, even
      // though the saved style is bold italic.
      const SIZE regular = MeasureLineText("note", 20, "Tahoma");
      EXPECT_EQ(line->TextExtent.cx, regular.cx);
      EXPECT_EQ(line->TextExtent.cy, regular.cy);
      EXPECT_GT(regular.cx, 0);
    }
  }
  for (const LineFileKey &key : {kKeyB, kKeyAWeek}) {
    std::vector<LKEEPER> theirs;
    LoadLineFile(Path().c_str(), key, &theirs);
    ASSERT_EQ(theirs.size(), 1u);
  }
  // Saving the key with no figures removes its records and nothing else.
  ASSERT_TRUE(SaveLineFile(Path().c_str(), kKeyA, {}));
  // With kKeyA emptied, the file must be exactly the other two records in their saved order.
  EXPECT_EQ(Bytes("linerec.dat"), Image(others));
}

TEST_F(LineFilesTest, AnUnknownTypeIsNotMadeIntoAFigure) {
  LKEEPER r = Record(kKeyA, 1, 100);
  // These are the same codes the factory rejects, ending at the largest 16-bit value.
  for (const uint16_t type : {0, 18, 28, 30, 65535}) {
    r.TypeCode = type;
    EXPECT_EQ(LineFromRecord(r), nullptr) << type;
  }
}

TEST_F(LineFilesTest, DamagedFilesAreSetAsideAndCountsNeverTrusted) {
  const std::string two = Image({Record(kKeyA, 1, 100), Record(kKeyA, 2, 200)});
  std::string huge = two;
  // Bytes 4 to 7 hold the record count; the load must stop at the bytes actually present, so this
  // image still yields its two records.
  huge[4] = huge[5] = huge[6] = huge[7] = '\xFF';
  std::string foreign = two;
  foreign[3] = '7';
  struct Row {
    const char *what;
    std::string bytes;
    LineFileLoad load;
    size_t records;
  };
  // A short trailing record is dropped, not treated as damage. A wrong tag, a header cut before
  // its whole count, or an empty file sends the file aside.
  const Row rows[] = {
      {"sound", two, LineFileLoad::kLoaded, 2},
      {"count 0xFFFFFFFF", huge, LineFileLoad::kLoaded, 2},
      {"cut inside the second record", two.substr(0, two.size() - 1), LineFileLoad::kLoaded, 1},
      {"header only", two.substr(0, 8), LineFileLoad::kLoaded, 0},
      {"foreign tag", foreign, LineFileLoad::kSetAside, 0},
      {"no whole count", two.substr(0, 6), LineFileLoad::kSetAside, 0},
      {"empty", "", LineFileLoad::kSetAside, 0},
  };
  for (const Row &r : rows) {
    // A .bad file left by an earlier row would spoil this row's check, so it is removed first.
    std::filesystem::remove(folder_.Host("linerec.dat.bad"));
    Lay("linerec.dat", r.bytes);
    std::vector<LKEEPER> loaded;
    // When a file is set aside, the original name must be gone and its bytes must sit unchanged
    // under .bad.
    EXPECT_EQ(LoadLineFile(Path().c_str(), kKeyA, &loaded), r.load) << r.what;
    EXPECT_EQ(loaded.size(), r.records) << r.what;
    const bool aside = r.load == LineFileLoad::kSetAside;
    EXPECT_EQ(HostExists(folder_.Host("linerec.dat.bad")), aside) << r.what;
    EXPECT_EQ(HostExists(folder_.Host("linerec.dat")), !aside) << r.what;
    if (aside) {
      EXPECT_EQ(Bytes("linerec.dat.bad"), r.bytes) << r.what;
    }
  }
  // A save after a damaged file starts a fresh one; the damaged bytes stay aside.
  Lay("linerec.dat", foreign);
  // Nothing is kept from the damaged file: the new file holds only kKeyB's record.
  ASSERT_TRUE(SaveLineFile(Path().c_str(), kKeyB, {Record(kKeyB, 8, 300)}));
  EXPECT_EQ(Bytes("linerec.dat"), Image({Record(kKeyB, 8, 300)}));
  EXPECT_EQ(Bytes("linerec.dat.bad"), foreign);
  // Fixed strings without a NUL come back ended within their field.
  LKEEPER unterminated = Record(kKeyA, 1, 100);
  // Both fields are filled to the end with no terminator.
  std::memset(unterminated.Code, 'A', sizeof unterminated.Code);
  std::memset(unterminated.FontFace, 'F', sizeof unterminated.FontFace);
  Lay("linerec.dat", Image({unterminated}));
  std::vector<LKEEPER> records;
  const std::string bytes = Bytes("linerec.dat");
  // Parses an image in memory, with no file access and no setting aside.
  ParseLineFile(reinterpret_cast<const uint8_t *>(bytes.data()), bytes.size(), &records);
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(strnlen(records[0].Code, sizeof records[0].Code), 20u);
  EXPECT_EQ(strnlen(records[0].FontFace, sizeof records[0].FontFace), 31u);
}

TEST_F(LineFilesTest, StringsAreCutAtACharacterBoundary) {
  char field[5];
  // A 5-byte field holds 4 bytes plus the terminator. "ab" plus one 2-byte character fills exactly
  // 4, while "a" plus two such characters would need 5, so the second one is left out whole rather
  // than split.
  CopyRecordString(field, sizeof field, "ab\xD6\xD0\xCE\xC4");  // two double-byte characters after "ab"
  EXPECT_STREQ(field, "ab\xD6\xD0");
  CopyRecordString(field, sizeof field, "a\xD6\xD0\xCE\xC4");
  EXPECT_STREQ(field, "a\xD6\xD0");
  CopyRecordString(field, sizeof field, "abcdefg");
  EXPECT_STREQ(field, "abcd");
}

TEST_F(LineFilesTest, ReferenceLinesEndWithAnAllOnesValue) {
  std::vector<RefLineEntry> three = {{10.5, 1}, {20, 2}, {30, 0x83}};
  std::vector<RefLineEntry> sixteen;
  for (int i = 0; i < 16; ++i) sixteen.push_back(RefLineEntry{i * 1.5, static_cast<uint8_t>(i)});
  const RefLineRecord a = MakeRefLineRecord(kKeyA, three);
  const RefLineRecord b = MakeRefLineRecord(kKeyB, sixteen);
  ASSERT_TRUE(SaveRefLineFile(RefPath().c_str(), kKeyA, &a));
  ASSERT_TRUE(SaveRefLineFile(RefPath().c_str(), kKeyB, &b));
  const std::string bytes = Bytes("RefLine.dat");
  // The file is an 8-byte header followed by 176 bytes for each record.
  ASSERT_EQ(bytes.size(), 8u + 2 * 176u);
  EXPECT_EQ(bytes.substr(0, 4), "PSR1");
  // Offset 8 + 48 + 3 × 8 = 80 is the slot after the first record's three 8-byte values, and it
  // must be all ones. With sixteen values, 48 + 16 × 8 fills all 176 bytes, and the list still
  // comes back whole.
  EXPECT_EQ(bytes.substr(8 + 48 + 3 * 8, 8), std::string(8, '\xFF'));

  RefLineRecord found{};
  bool have = false;
  // The key is the instrument: any period finds it.
  ASSERT_EQ(LoadRefLineFile(RefPath().c_str(), kKeyAWeek, &found, &have), LineFileLoad::kLoaded);
  ASSERT_TRUE(have);
  const std::vector<RefLineEntry> back = RefLineEntries(found);
  ASSERT_EQ(back.size(), 3u);
  EXPECT_EQ(back[2].value, 30);
  EXPECT_EQ(back[2].attribute, 0x83);
  LoadRefLineFile(RefPath().c_str(), kKeyB, &found, &have);
  EXPECT_EQ(RefLineEntries(found).size(), 16u);
  // A different code under the same market is not found, and have reports it.
  LoadRefLineFile(RefPath().c_str(), LineFileKey{"SH", "600001", 8}, &found, &have);
  EXPECT_FALSE(have);

  // Replacing A's lines rewrites its record only; removing drops it.
  const RefLineRecord a2 = MakeRefLineRecord(kKeyA, {{7, 0}});
  // Saving a key that already has a record replaces that record in place.
  ASSERT_TRUE(SaveRefLineFile(RefPath().c_str(), kKeyA, &a2));
  LoadRefLineFile(RefPath().c_str(), kKeyA, &found, &have);
  EXPECT_EQ(RefLineEntries(found).size(), 1u);
  // A null record removes the key, and the file shrinks back to one record.
  ASSERT_TRUE(SaveRefLineFile(RefPath().c_str(), kKeyA, nullptr));
  EXPECT_EQ(Bytes("RefLine.dat").size(), 8u + 176u);

  // A foreign tag goes aside.
  Lay("RefLine.dat", "PSR2\1\0\0\0");
  // Only the tag differs from the saved format, and that alone is enough to set the file aside.
  EXPECT_EQ(LoadRefLineFile(RefPath().c_str(), kKeyA, &found, &have), LineFileLoad::kSetAside);
  EXPECT_TRUE(HostExists(folder_.Host("RefLine.dat.bad")));
}

TEST_F(LineFilesTest, AKilledSaveLeavesTheOldOrTheNewFile) {
  std::vector<LKEEPER> small = {Record(kKeyB, 1, 10)};
  std::vector<LKEEPER> many;
  // 3000 records make each save long enough to be killed part-way through.
  for (uint32_t i = 0; i < 3000; ++i) many.push_back(Record(kKeyA, 1, i));
  ASSERT_TRUE(SaveLineFile(Path().c_str(), kKeyB, small));
  const std::string before = Bytes("linerec.dat");
  std::vector<LKEEPER> all = small;
  all.insert(all.end(), many.begin(), many.end());
  // The expected new file has kKeyB's existing record first, followed by kKeyA's records appended
  // after it.
  const std::string after = Image(all);
  int olds = 0, news = 0;
  for (int round = 0; round < 16; ++round) {
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      // The child never returns from this loop. It alternates between saving all of kKeyA and
      // removing it, so the file swings between before and after until the child is killed.
      for (int i = 0;; ++i) SaveLineFile(Path().c_str(), kKeyA, i % 2 == 0 ? many : std::vector<LKEEPER>{});
    }
    // The delay varies by round; for example, round 1 waits 2000 + 1733 = 3733 µs and round 12
    // waits 2000 + 20796 % 20000 = 2796 µs.
    usleep(static_cast<useconds_t>(2000 + round * 1733 % 20000));
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    const std::string now = Bytes("linerec.dat");
    // Whatever moment the kill lands, the file must match one of the two images exactly, never a
    // partial write.
    ASSERT_TRUE(now == before || now == after) << "round " << round << ": " << now.size() << " bytes";
    (now == before ? olds : news)++;
  }
  EXPECT_EQ(olds + news, 16);
}

}  // namespace
