// Export files: round trips through the enciphered file, lock texts asked
// for during an export, overwrite questions, formulas that do not compile
// and damaged files on import.
#include "formula/store/IndexExport.h"

#include "formula/store/IndexExportFormat.h"
#include "tests/formula/store/ZkIndexManagerTestSupport.h"

namespace storetest {
namespace {

// Fixture store: group 趋势 holds a system indicator and two protected ones that share the lock text
// Secret, group 摆动 holds two unprotected ones, and group 空 is empty. Each test exports into
// out.zio inside a fresh temp folder.
class IndexExportTest : public ::testing::Test {
 protected:
  void SetUp() override {
    file = dir.File("out.zio");
    CZkIndexGroup *a = MakeGroup("趋势");
    a->AddIndex(MakeIndex("MA", "MA1:MA(CLOSE,N)", kIndexSystem | 2));
    a->AddIndex(MakeIndex("锁一", "X:C*N", kIndexProtected, "Secret"));
    a->AddIndex(MakeIndex("锁二", "Y:C+N", kIndexProtected, "Secret"));
    store.AddGroup(a);
    CZkIndexGroup *b = MakeGroup("摆动");
    b->AddIndex(MakeIndex("RSI", "LC:=REF(CLOSE,1);RSI1:SMA(MAX(CLOSE-LC,0),N,1)/SMA(ABS(CLOSE-LC),N,1)*100", 0));
    b->AddIndex(MakeIndex("WR", "WR1:(HHV(HIGH,N)-CLOSE)/(HHV(HIGH,N)-LLV(LOW,N))*100", 0));
    store.AddGroup(b);
    store.AddGroup(MakeGroup("空"));
  }
  // Deciphers the written file with the export key and parses the plain image, so tests compare
  // records rather than enciphered bytes.
  StoredFile ReadExport() {
    const std::vector<uint8_t> plain = Decipher(ReadBytes(file), kExportKey);
    return ParseExportImage(plain.data(), plain.size());
  }
  // Enciphers a hand-built plain image under the export key. The container's key check then
  // passes, and import reaches the damaged or odd content inside.
  void WriteExport(const std::vector<uint8_t> &plain) { WriteBytes(file, Encipher(plain, kExportKey)); }

  SettingsTree settings;  // the keys
  TempFolder dir;
  std::string file;
  CZkIndexManager store;
};

// The selection order WR, MA, RSI is not kept. The file lists groups and indexes in store order,
// and a group with nothing selected is left out, which gives 2 groups here.
TEST_F(IndexExportTest, ExportFollowsStoreOrderAndImportsIntoAnotherStore) {
  BoxRecorder boxes;
  IndexExportSelection sel;
  sel.indexes = {store.FindIndex("WR"), store.FindIndex("MA"), store.FindIndex("RSI")};
  EXPECT_EQ(ExportIndexes(store, sel, file.c_str(), nullptr, nullptr), 3);
  ASSERT_EQ(boxes.boxes.size(), 1u);
  EXPECT_EQ(boxes.boxes[0].text, "共导出 3 个指标。  ");
  const StoredFile f = ReadExport();
  ASSERT_EQ(f.status, StoredFileStatus::kOk);
  ASSERT_EQ(f.groups.size(), 2u);
  EXPECT_STREQ(f.groups[0].name, "趋势");
  ASSERT_EQ(f.groups[1].indexes.size(), 2u);
  EXPECT_STREQ(f.groups[1].indexes[0].name, "RSI");
  EXPECT_STREQ(f.groups[1].indexes[1].name, "WR");

  // Imported elsewhere: the groups are made, texts and flags arrive.
  CZkIndexManager other;
  other.AddGroup(MakeGroup("趋势"));
  // The target already has 趋势, so import reuses that group (count 1) and makes 摆动 for the other
  // two indicators.
  const IndexImportResult r = ImportIndexes(other, file.c_str(), nullptr);
  EXPECT_EQ(r.imported, 3);
  EXPECT_EQ(boxes.boxes.back().text, "共导入 3 个指标。  ");
  EXPECT_EQ(boxes.boxes.back().caption, "导入完毕");
  EXPECT_EQ(other.FindGroup("趋势")->count, 1);  // found, not made again
  ASSERT_NE(other.FindGroup("摆动"), nullptr);
  EXPECT_EQ(other.FindGroup("摆动")->count, 2);
  // Lowercase ma finds MA, so the lookup ignores case.
  const CZkIndex *ma = other.FindIndex("ma");
  ASSERT_NE(ma, nullptr);
  EXPECT_EQ(ma->flags, kIndexSystem | 2);
  EXPECT_STREQ(ma->description, "MA的说明");
  EXPECT_STREQ(ma->usage, "用法: 参数 N");
  EXPECT_EQ(ma->paramCount, 1u);
  EXPECT_STREQ(ma->FormulaText(), store.FindIndex("MA")->FormulaText());

  // Exported again from there, the same records come out byte for byte.
  const std::string again = dir.File("again.zio");
  // Selects both groups whole instead of single indexes. The deciphered bytes must equal the first
  // export, so the import kept every field that export writes.
  EXPECT_EQ(ExportIndexes(other, {{other.FindGroup("趋势"), other.FindGroup("摆动")}, {}}, again.c_str(), nullptr,
                          nullptr),
            3);
  EXPECT_EQ(Decipher(ReadBytes(again), kExportKey),
            Decipher(ReadBytes(file), kExportKey));
}

// An empty group exports nothing: the count is 0, one box is shown, and out.zio is never created.
TEST_F(IndexExportTest, AnEmptyGroupExportsNothingAndWritesNoFile) {
  BoxRecorder boxes;
  EXPECT_EQ(ExportIndexes(store, {{store.FindGroup("空")}, {}}, file.c_str(), nullptr, nullptr), 0);
  ASSERT_EQ(boxes.boxes.size(), 1u);
  EXPECT_EQ(boxes.boxes[0].text, "没有导出任何指标。  ");
  EXPECT_FALSE(std::filesystem::exists(file));
}

// Both settings texts, one empty and one whose ExportKey is blank, make export fail with the
// write-error box and leave the earlier file byte for byte. Import is then refused and adds no
// group.
TEST_F(IndexExportTest, WithoutAnExportKeyExportAndImportFail) {
  BoxRecorder boxes;
  IndexExportSelection sel;
  sel.indexes = {store.FindIndex("RSI")};
  ASSERT_EQ(ExportIndexes(store, sel, file.c_str(), nullptr, nullptr), 1);
  const std::vector<uint8_t> written = ReadBytes(file);
  for (const char *section : {"", "[Formula]\r\nStoreKey=ZK7Q4M2XH9C1RT5W\r\nExportKey=\r\n"}) {
    SCOPED_TRACE(section);
    settings.WriteSettings(section);
    boxes.boxes.clear();
    EXPECT_EQ(ExportIndexes(store, sel, file.c_str(), nullptr, nullptr), 0);
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].text, "导出指标时出现错误：写入文件失败。  ");
    EXPECT_EQ(ReadBytes(file), written);

    CZkIndexManager other;
    const IndexImportResult r = ImportIndexes(other, file.c_str(), nullptr);
    EXPECT_TRUE(r.refused);
    EXPECT_EQ(r.imported, 0);
    EXPECT_EQ(other.groups, nullptr);
    ASSERT_EQ(boxes.boxes.size(), 2u);
    EXPECT_EQ(boxes.boxes[1].text, "导入时出现错误，可能是文件格式不正确。  ");
  }
}

// Each case scripts the prompt's answers and the apply-to-all state it leaves. MA is exported
// without a prompt, hence 1 + exported. In the first case the lowercase answer secret unlocks both
// indexes, so the lock text is matched without regard to case.
TEST_F(IndexExportTest, LockTextsAreAskedForAndRememberedOnlyWhenTicked) {
  struct Case {
    const char *what;
    std::vector<std::pair<std::string, bool>> answers;  // typed, OK pressed
    bool applyToAll;                                  // box state the prompt leaves
    int prompts;
    int exported;  // of the two protected ones
  };
  const std::vector<Case> cases = {
      {"one answer serves both", {{"secret", true}}, true, 1, 2},
      {"box cleared: asked again", {{"SECRET", true}, {"Secret", true}}, false, 2, 2},
      {"wrong then closed: skipped", {{"nope", true}, {"nope", false}, {"Secret", false}}, true, 3, 1},
      {"both cancelled", {{"", false}, {"", false}}, true, 2, 0},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    BoxRecorder boxes;
    size_t next = 0;
    int prompts = 0;
    // When the answers run out, the prompt returns false, and the EXPECT_LT reports the extra
    // prompt.
    IndexPasswordPrompt prompt = [&](const char *, std::string *typed, bool *applyToAll) {
      ++prompts;
      EXPECT_LT(next, c.answers.size());
      if (next >= c.answers.size()) return false;
      *typed = c.answers[next].first;
      *applyToAll = c.applyToAll;
      return c.answers[next++].second;
    };
    const int n = ExportIndexes(store, {{store.FindGroup("趋势")}, {}}, file.c_str(), prompt, nullptr);
    EXPECT_EQ(n, 1 + c.exported);
    EXPECT_EQ(prompts, c.prompts);
    // No message box may show the lock text.
    for (const ShownBox &box : boxes.boxes) EXPECT_EQ(box.text.find("ecret"), std::string::npos);
  }
}

// The target already holds rsi and wr in 别处. IDYES overwrites an index where it stands, IDNO skips
// it, and IDCANCEL stops the import before the second name.
TEST_F(IndexExportTest, ExistingNamesAreOverwrittenInPlaceSkippedOrStopTheImport) {
  BoxRecorder boxes;
  ASSERT_EQ(ExportIndexes(store, {{store.FindGroup("摆动")}, {}}, file.c_str(), nullptr, nullptr), 2);
  struct Case {
    const char *what;
    std::vector<int> answers;
    int imported;
  };
  const std::vector<Case> cases = {
      {"yes to both", {IDYES, IDYES}, 2}, {"no to both", {IDNO, IDNO}, 0}, {"yes then cancel", {IDYES, IDCANCEL}, 1}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    CZkIndexManager target;
    CZkIndexGroup *g = MakeGroup("别处");
    g->AddIndex(MakeIndex("rsi", "Z:C", 0));
    g->AddIndex(MakeIndex("wr", "Z:O", 0));
    target.AddGroup(g);
    boxes.answers = c.answers;
    boxes.boxes.clear();
    EXPECT_EQ(ImportIndexes(target, file.c_str(), nullptr).imported, c.imported);
    EXPECT_EQ(boxes.boxes[0].text, "指标 RSI 已存在，是否覆盖？  ");
    EXPECT_EQ(target.FindGroup("别处")->count, 2);  // overwritten ones stay where they were
    // 摆动 is made in every case, even when nothing is imported into it, so the dereference is
    // sound.
    EXPECT_EQ(target.FindGroup("摆动")->count, 0);
    // Only an overwritten RSI carries the exported formula, which contains SMA. The kept one is
    // Z:C.
    EXPECT_EQ(std::string(target.FindIndex("RSI")->FormulaText()).find("SMA") != std::string::npos, c.imported >= 1);
  }
}

// Export images made by hand for the import table.
std::vector<uint8_t> ImageOf(const std::vector<std::pair<const char *, const char *>> &indexes) {
  // One group record 导入, then one index record per pair with only the name and formula filled in.
  IndexExportImage image;
  image.AddGroup("导入");
  for (const auto &[name, formula] : indexes) {
    StoredIndexRecord r;
    std::strcpy(r.name, name);
    r.formula = formula;
    image.AddIndex(r);
  }
  return image.Bytes();
}

// Each plain image is enciphered to the file and imported into an empty store. The result flags
// and the text of the single box are checked.
TEST_F(IndexExportTest, ImportSkipsWhatDoesNotCompileAndStopsAtDamage) {
  struct Case {
    const char *what;
    std::vector<uint8_t> plain;
    int imported;
    std::vector<std::string> notCompiled;
    bool damaged;
    bool refused;
    std::string message;  // contained in the last box
  };
  std::vector<uint8_t> hugeD = ImageOf({{"P", "X:C"}, {"Q", "X:O"}});
  // q is the second record's offset. Bytes q+49 and q+50 form the little-endian description
  // length, set here to 4096, which is past the 511 limit, so the import stops after P.
  const size_t q = 12 + 33 + 76;  // Q's marker
  hugeD[q + 49] = 0x00;
  hugeD[q + 50] = 0x10;  // D = 4096
  std::vector<uint8_t> cut = ImageOf({{"P", "X:C"}, {"Q", "X:O"}});
  // Dropping the last two bytes damages record Q, so P is imported and the box names the second
  // indicator.
  cut.resize(cut.size() - 2);
  std::vector<uint8_t> version2 = ImageOf({{"P", "X:C"}});
  // Byte 8 holds the version. Both 2 and 0 are refused with the same version message.
  version2[8] = 2;
  std::vector<uint8_t> version0 = version2;
  version0[8] = 0;
  std::vector<uint8_t> magic = ImageOf({{"P", "X:C"}});
  magic[0] = 'z';
  std::vector<uint8_t> indicatorFirst = ImageOf({{"P", "X:C"}});
  // Byte 12 set to 1 makes the first record an indicator before any group. This is neither damaged
  // nor refused, and the import reports 0.
  indicatorFirst[12] = 1;
  const std::vector<Case> cases = {
      {"bad formula skipped and named", ImageOf({{"GOOD", "X:C"}, {"BAD", "X:NOFUNC(C)"}, {"EMPTY", ""}}), 1,
       {"BAD", "EMPTY"}, false, false, "以下指标的公式不能通过编译，未导入：BAD、EMPTY"},
      {"description over 511 stops", hugeD, 1, {}, true, false, "文件在第 2 个指标处损坏"},
      {"cut short stops", cut, 1, {}, true, false, "文件在第 2 个指标处损坏"},
      {"version 2", version2, 0, {}, false, true, "指标导出文件版本太新"},
      {"version 0", version0, 0, {}, false, true, "指标导出文件版本太新"},
      {"wrong magic", magic, 0, {}, false, true, "指标导出文件格式不正确。  "},
      {"indicator record first", indicatorFirst, 0, {}, false, false, "共导入 0 个指标。  "},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    WriteExport(c.plain);
    BoxRecorder boxes;
    CZkIndexManager target;
    const IndexImportResult r = ImportIndexes(target, file.c_str(), nullptr);
    EXPECT_EQ(r.imported, c.imported);
    EXPECT_EQ(r.notCompiled, c.notCompiled);
    EXPECT_EQ(r.damaged, c.damaged);
    EXPECT_EQ(r.refused, c.refused);
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_NE(boxes.boxes[0].text.find(c.message), std::string::npos) << boxes.boxes[0].text;
    int named = 0;
    // Walks GetIndexAt until it returns nullptr, counting only indicators with a non-empty name.
    for (int i = 0; target.GetIndexAt(i) != nullptr; ++i) named += target.GetIndexAt(i)->name[0] != '\0';
    EXPECT_EQ(named, c.imported);  // no unnamed indicator is ever added
  }
  // A file that is not a container at all.
  WriteBytes(file, {1, 2, 3});
  BoxRecorder boxes;
  CZkIndexManager target;
  EXPECT_TRUE(ImportIndexes(target, file.c_str(), nullptr).refused);
  EXPECT_EQ(boxes.boxes.at(0).text, "导入时出现错误，可能是文件格式不正确。  ");
}

TEST(IndexExportPath, ZioIsAppendedUnlessPresent) {
  EXPECT_EQ(WithZioExtension("a"), "a.zio");
  EXPECT_EQ(WithZioExtension("a.ZIO"), "a.ZIO");
  EXPECT_EQ(WithZioExtension("a.zio.txt"), "a.zio.txt.zio");
}

}  // namespace
}  // namespace storetest
