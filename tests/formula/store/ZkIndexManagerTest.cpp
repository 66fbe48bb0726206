// The formula store: files written and read back byte for byte, the keeping
// of files that cannot be read, strict reading of damaged files, saves that
// replace files whole and run one after another.
#include <signal.h>
#include <sys/wait.h>

#include "formula/store/FormulaKeys.h"
#include "formula/store/ZkIndexManagerFormat.h"
#include "tests/formula/store/ZkIndexManagerTestSupport.h"

namespace storetest {
namespace {

// Each test gets a fresh temporary folder holding the system file ZkIndexS.dat and the user file
// zkindexu.dat. The settings tree supplies the keys the files are enciphered with.
class ZkIndexManagerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    sys = dir.File("ZkIndexS.dat");
    usr = dir.File("zkindexu.dat");
  }
  // Two groups (the second empty) with system and user indicators.
  void Fill(CZkIndexManager &m) {
    // The paths are set first, so any later Save writes into this test's folder.
    m.SetFilePaths(sys.c_str(), usr.c_str());
    CZkIndexGroup *trend = MakeGroup("趋势指标");
    // The low bits 2 give MA kind 2, which is read back later through kIndexKindMask. kIndexSystem
    // places MA and MACD in the system file, while the locked indicator goes to the user file.
    trend->AddIndex(MakeIndex("MA", "MA1:MA(CLOSE,N);MA2:MA(CLOSE,N*2)", kIndexSystem | 2));
    trend->AddIndex(MakeIndex("我的均线", "M:EMA(C,N),COLORRED", 0, "lock"));
    trend->AddIndex(MakeIndex("MACD", "DIF:EMA(C,12)-EMA(C,26);DEA:EMA(DIF,9);MACD:(DIF-DEA)*2,COLORSTICK",
                              kIndexSystem));
    m.AddGroup(trend);
    m.AddGroup(MakeGroup("空分组"));
  }
  // Deciphers a saved file with the store key, giving the plain image that ParseStoreImage reads.
  std::vector<uint8_t> Plain(const std::string &path) { return Decipher(ReadBytes(path), kStoreKey); }

  SettingsTree settings;  // the keys
  TempFolder dir;
  std::string sys, usr;
};

TEST_F(ZkIndexManagerTest, WrittenAndReadBackGivesTheSameBytes) {
  BoxRecorder boxes;
  CZkIndexManager first;
  Fill(first);
  // Both files are written, then loaded by a second manager and saved again. The bytes must come
  // out identical, so a round trip loses and reorders nothing.
  ASSERT_TRUE(first.Save());
  const std::vector<uint8_t> sysBytes = ReadBytes(sys), usrBytes = ReadBytes(usr);
  ASSERT_FALSE(sysBytes.empty());

  CZkIndexManager second;
  second.SetFilePaths(sys.c_str(), usr.c_str());
  ASSERT_TRUE(second.Load());
  // A clean load shows no message box.
  EXPECT_TRUE(boxes.boxes.empty());
  ASSERT_TRUE(second.Save());
  EXPECT_EQ(ReadBytes(sys), sysBytes);
  EXPECT_EQ(ReadBytes(usr), usrBytes);

  // Both files carry both groups; each holds only its own indicators.
  const StoredFile s = ParseStoreImage(Plain(sys).data(), Plain(sys).size());
  const StoredFile u = ParseStoreImage(Plain(usr).data(), Plain(usr).size());
  ASSERT_EQ(s.groups.size(), 2u);
  ASSERT_EQ(u.groups.size(), 2u);
  // The system file's first group holds MA and MACD, and the user file's holds only the locked
  // indicator with its password. The empty group appears in both.
  EXPECT_EQ(s.groups[0].indexes.size(), 2u);
  ASSERT_EQ(u.groups[0].indexes.size(), 1u);
  EXPECT_STREQ(u.groups[0].indexes[0].password, "lock");
  EXPECT_EQ(s.groups[1].indexes.size(), 0u);

  // The user indicator joins its system group again; store order is kept.
  EXPECT_EQ(second.groups->count, 3);
  EXPECT_STREQ(second.GetIndexAt(0)->name, "MA");
  EXPECT_STREQ(second.GetIndexAt(2)->name, "我的均线");
  EXPECT_EQ(second.GetIndexAt(3), nullptr);
  const CZkIndex *mine = second.FindIndex("我的均线");
  ASSERT_NE(mine, nullptr);
  EXPECT_EQ(mine->paramCount, 1u);
  EXPECT_STREQ(mine->usage, "用法: 参数 N");
  EXPECT_STREQ(mine->description, "我的均线的说明");
  // FindIndex ignores ASCII case, so ma finds MA.
  EXPECT_EQ(second.FindIndex("ma")->flags & kIndexKindMask, 2u);
  EXPECT_NE(second.FindGroup("空分组"), nullptr);

  CZkIndex copy;
  EXPECT_EQ(second.CopyIndex("macd", &copy), 1);
  EXPECT_NE(copy.variables, nullptr);
  // A failed copy returns 0 and leaves an error text in the target.
  EXPECT_EQ(second.CopyIndex("NOSUCH", &copy), 0);
  EXPECT_STREQ(copy.errorText, "指标未定义");
}

TEST_F(ZkIndexManagerTest, NoUserFileLoadsTheSystemIndicatorsSilently) {
  {
    CZkIndexManager m;
    Fill(m);
    // SaveFile(true) writes only the system file, which leaves the user file missing.
    ASSERT_EQ(m.SaveFile(true), kZkSaveOk);
  }
  BoxRecorder boxes;
  CZkIndexManager m;
  m.SetFilePaths(sys.c_str(), usr.c_str());
  // Load returns false for the missing user file, yet it still loads the system indicators without
  // a box.
  EXPECT_FALSE(m.Load());
  EXPECT_TRUE(boxes.boxes.empty());
  EXPECT_NE(m.FindIndex("MACD"), nullptr);
  EXPECT_EQ(m.UserFileState(), StoreFileState::kMissing);
  EXPECT_TRUE(m.Save());  // a first save creates the user file
  EXPECT_FALSE(ReadBytes(usr).empty());
}

TEST_F(ZkIndexManagerTest, UnreadableSystemFileIsReportedAndNeitherFileIsWritten) {
  {
    CZkIndexManager m;
    Fill(m);
    ASSERT_TRUE(m.Save());
  }
  const std::vector<uint8_t> userBefore = ReadBytes(usr);
  // Three bytes cannot form a store image.
  WriteBytes(sys, {1, 2, 3});
  BoxRecorder boxes;
  CZkIndexManager m;
  m.SetFilePaths(sys.c_str(), usr.c_str());
  EXPECT_FALSE(m.Load());
  ASSERT_EQ(boxes.boxes.size(), 1u);
  EXPECT_EQ(boxes.boxes[0].text, "读取系统指标配置文件时出现错误，请重新安装本软件。  ");
  // Once the system file fails, nothing is loaded at all.
  EXPECT_EQ(m.groups, nullptr);
  m.AddGroup(MakeGroup("新"));
  // Save reports true but writes neither file: the damaged system file and the user file keep
  // their bytes.
  EXPECT_TRUE(m.Save());
  EXPECT_EQ(ReadBytes(sys), std::vector<uint8_t>({1, 2, 3}));
  EXPECT_EQ(ReadBytes(usr), userBefore);
}

// Plain images for the table below: a valid store with one group holding
// the user indicators A and B, with one length of B's record broken.
std::vector<uint8_t> UserImage(int brokenField, uint32_t value) {
  StoredGroupRecord g;
  std::strcpy(g.name, "趋势指标");
  for (const char *name : {"A", "B"}) {
    StoredIndexRecord r;
    std::strcpy(r.name, name);
    r.formula = "X:CLOSE";
    g.indexes.push_back(r);
  }
  std::vector<uint8_t> image = BuildStoreImage({g});
  if (brokenField < 0) return image;
  // Offsets in B's record: header 11, group name 32, A's record 1+16+32+4+4+4+7+4+4 = 76.
  const size_t b = 11 + 32 + 76 + 1 + 16 + 32;
  const size_t fieldOffset[] = {b, b + 4, b + 8, b + 8 + 4 + 7};  // D, P, F, U
  const size_t at = fieldOffset[brokenField];
  // The value is written little-endian, low byte first, so 512 becomes 00 02 00 00.
  for (int i = 0; i < 4; ++i) image[at + i] = static_cast<uint8_t>(value >> (8 * i));
  return image;
}

TEST_F(ZkIndexManagerTest, UnreadableUserFilesAreSetAsideToldOnceAndNeverOverwritten) {
  struct Case {
    const char *what;
    std::vector<uint8_t> container;
    bool loadResult;
    bool keepsA;  // A, read before the damage, stays loaded
  };
  const char *key = kStoreKey;
  std::vector<uint8_t> truncated = UserImage(-1, 0);
  truncated.resize(truncated.size() - 3);
  std::vector<uint8_t> wrongTag = UserImage(-1, 0);
  wrongTag[0] = 'X';
  // The first three cases cannot be read as a store at all, so Load fails and nothing from the
  // user file stays. The others parse until B's bad field and keep A.
  const std::vector<Case> cases = {
      {"not a container", {9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9}, false, false},
      {"enciphered under another key", Encipher(UserImage(-1, 0), kExportKey), false, false},
      {"wrong tag", Encipher(wrongTag, key), false, false},
      {"cut short", Encipher(truncated, key), true, true},
      {"description over 511", Encipher(UserImage(0, 512), key), true, true},
      {"17 parameters", Encipher(UserImage(1, 17), key), true, true},
      {"formula over 1 MiB", Encipher(UserImage(2, 1024 * 1024 + 1), key), true, true},
      {"formula longer than the file", Encipher(UserImage(2, 4000), key), true, true},
      {"usage length 0xFFFFFFFF", Encipher(UserImage(3, 0xFFFFFFFFu), key), true, true},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    // The folder is emptied each round, so no .bak from an earlier case is left.
    std::filesystem::remove_all(dir.path);
    std::filesystem::create_directories(dir.path);
    {
      CZkIndexManager m;
      Fill(m);
      ASSERT_EQ(m.SaveFile(true), kZkSaveOk);
    }
    WriteBytes(usr, c.container);
    BoxRecorder boxes;
    CZkIndexManager m;
    m.SetFilePaths(sys.c_str(), usr.c_str());
    EXPECT_EQ(m.Load(), c.loadResult);
    EXPECT_EQ(m.FindIndex("A") != nullptr, c.keepsA);
    EXPECT_EQ(m.FindIndex("B"), nullptr);
    EXPECT_NE(m.FindIndex("MA"), nullptr);
    ASSERT_EQ(boxes.boxes.size(), 1u);
    // The single box names the backup that now holds the unreadable file.
    EXPECT_NE(boxes.boxes[0].text.find("zkindexu.dat.bak"), std::string::npos);
    EXPECT_EQ(m.UserFileState(), StoreFileState::kSetAside);
    EXPECT_EQ(m.UserBackupPath(), usr + ".bak");
    // Save writes a new user file, while the backup keeps the damaged bytes unchanged.
    ASSERT_TRUE(m.Save());
    EXPECT_EQ(ReadBytes(usr + ".bak"), c.container);
    // A second start reads the new file without a word.
    BoxRecorder again;
    CZkIndexManager n;
    n.SetFilePaths(sys.c_str(), usr.c_str());
    // A fresh manager reads the new file without any box, and A is there only where it was kept.
    EXPECT_TRUE(n.Load());
    EXPECT_TRUE(again.boxes.empty());
    EXPECT_EQ(n.FindIndex("A") != nullptr, c.keepsA);
  }
}

TEST_F(ZkIndexManagerTest, WithoutAStoreKeyBothFilesAreKeptUntouched) {
  {
    CZkIndexManager m;
    Fill(m);
    ASSERT_TRUE(m.Save());
  }
  const std::vector<uint8_t> sysBytes = ReadBytes(sys), usrBytes = ReadBytes(usr);
  ASSERT_FALSE(usrBytes.empty());
  const struct {
    const char *what;
    const char *section;
  } cases[] = {
      {"no section", ""},
      {"no key", "[Formula]\r\nExportKey=X3E8PN6VB0JD2LKS\r\n"},
      {"empty key", "[Formula]\r\nStoreKey=\r\n"},
      {"key longer than 16", "[Formula]\r\nStoreKey=ZK7Q4M2XH9C1RT5WX\r\n"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    // Each case replaces the settings before a manager exists, so the manager sees a missing,
    // empty or too long store key.
    settings.WriteSettings(c.section);
    BoxRecorder boxes;
    {
      CZkIndexManager m;
      m.SetFilePaths(sys.c_str(), usr.c_str());
      EXPECT_FALSE(m.Load());
      // Without a usable key nothing is read, so even the system indicators are absent and both
      // files are marked kept.
      EXPECT_EQ(m.GetIndexAt(0), nullptr);
      EXPECT_EQ(m.SystemFileState(), StoreFileState::kKept);
      EXPECT_EQ(m.UserFileState(), StoreFileState::kKept);
      EXPECT_TRUE(m.UserBackupPath().empty());
      // The one message says why: the key is not set.
      ASSERT_EQ(boxes.boxes.size(), 1u);
      EXPECT_EQ(boxes.boxes[0].text, "公式文件的密钥未设置，指标公式将不能读写。");
      EXPECT_EQ(boxes.boxes[0].caption, "提示");
      // Edits are never saved over the files, neither by Save nor directly.
      CZkIndexGroup *g = MakeGroup("新分组");
      g->AddIndex(MakeIndex("NEW", "X:C", 0));
      m.AddGroup(g);
      // Save reports true but writes nothing, and SaveFile fails to open with either argument.
      EXPECT_TRUE(m.Save());
      EXPECT_EQ(m.SaveFile(false), kZkSaveOpenFailed);
      EXPECT_EQ(m.SaveFile(true), kZkSaveOpenFailed);
    }
    EXPECT_EQ(ReadBytes(usr), usrBytes);
    EXPECT_EQ(ReadBytes(sys), sysBytes);
    EXPECT_FALSE(std::filesystem::exists(usr + ".bak"));
    EXPECT_FALSE(std::filesystem::exists(sys + ".bak"));
  }
  // With the key back the files read as before.
  settings.WriteSettings(kKeySettings);
  BoxRecorder boxes;
  CZkIndexManager m;
  m.SetFilePaths(sys.c_str(), usr.c_str());
  EXPECT_TRUE(m.Load());
  EXPECT_TRUE(boxes.boxes.empty());
  EXPECT_NE(m.FindIndex("我的均线"), nullptr);
  EXPECT_EQ(FormulaStoreKey(), kStoreKey);
  EXPECT_EQ(FormulaExportKey(), kExportKey);
  settings.WriteSettings("");
  EXPECT_EQ(FormulaStoreKey(), "");
  EXPECT_EQ(FormulaExportKey(), "");
}

TEST_F(ZkIndexManagerTest, AFormulaThatNoLongerCompilesIsDroppedWithOneWarning) {
  {
    CZkIndexManager m;
    Fill(m);
    ASSERT_EQ(m.SaveFile(true), kZkSaveOk);
  }
  StoredGroupRecord g;
  std::strcpy(g.name, "新分组");
  // Three user records: one calls a function the compiler does not know, one is valid, and one has
  // a syntax error.
  for (const char *formula : {"X:NEWFUNC(C)", "Y:CLOSE", "Z:+*"}) {
    StoredIndexRecord r;
    std::snprintf(r.name, sizeof r.name, "I%c", formula[0]);
    r.formula = formula;
    g.indexes.push_back(r);
  }
  WriteBytes(usr, Encipher(BuildStoreImage({g}), kStoreKey));
  BoxRecorder boxes;
  CZkIndexManager m;
  m.SetFilePaths(sys.c_str(), usr.c_str());
  EXPECT_TRUE(m.Load());
  // Both failing records are dropped with one shared warning, so the group keeps only IY.
  ASSERT_EQ(boxes.boxes.size(), 1u);
  EXPECT_EQ(boxes.boxes[0].text, "部分技术分析指标未能导入，这些指标可能是由较新版本的软件所生成。  ");
  ASSERT_NE(m.FindGroup("新分组"), nullptr);
  EXPECT_EQ(m.FindGroup("新分组")->count, 1);
  EXPECT_NE(m.FindIndex("IY"), nullptr);
}

TEST_F(ZkIndexManagerTest, AKilledSaveLeavesAReadableStore) {
  CZkIndexManager m;
  Fill(m);
  ASSERT_TRUE(m.Save());
  // Each of 24 rounds forks a child that saves endlessly and kills it at a different moment, from
  // 500 microseconds in round 0 to 39600 in round 23. A fresh manager must then load both files
  // without a box.
  for (int round = 0; round < 24; ++round) {
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    // The child works on its own copy of m and never leaves the loop, so only SIGKILL ends it.
    if (child == 0) {
      // Saves in a loop, growing the store so that the files change.
      for (int i = 0;; ++i) {
        char name[16];
        // Names repeat after U499, and the alternating flags put every other new indicator in the
        // system file, so both files change as the loop runs.
        std::snprintf(name, sizeof name, "U%d", i % 500);
        m.groups->AddIndex(MakeIndex(name, "X:MA(C,N)", (i & 1) != 0 ? kIndexSystem : 0));
        m.Save();
      }
    }
    usleep(static_cast<useconds_t>(500 + round * 1700));
    kill(child, SIGKILL);
    int status = 0;
    // Reaping the child lets the next round start with no process left behind.
    waitpid(child, &status, 0);
    BoxRecorder boxes;
    CZkIndexManager back;
    back.SetFilePaths(sys.c_str(), usr.c_str());
    EXPECT_TRUE(back.Load()) << "round " << round;
    EXPECT_TRUE(boxes.boxes.empty()) << "round " << round;
    EXPECT_NE(back.FindIndex("MACD"), nullptr);
    EXPECT_NE(back.FindIndex("我的均线"), nullptr);
  }
}

TEST_F(ZkIndexManagerTest, BackgroundSavesRunOneAfterAnotherAndAreWaitedFor) {
  CZkIndexManager m;
  Fill(m);
  std::atomic<int> results{0};
  std::atomic<int> failures{0};
  m.SetSaveResultHook([&](int r) {
    ++results;
    if (r != kZkSaveOk) ++failures;
  });
  m.Lock();  // as a dialog holds it: the saves wait
  // Each SaveAsync is accepted while the lock is held. The system file is still empty because no
  // save could run yet.
  for (int i = 0; i < 5; ++i) EXPECT_TRUE(m.SaveAsync());
  EXPECT_TRUE(ReadBytes(sys).empty());
  m.Unlock();
  // WaitForSave returns once the queued work is done, so the counts below are final.
  m.WaitForSave();
  EXPECT_GE(results.load(), 1);
  EXPECT_LE(results.load(), 2);  // the queued requests fold into one more save
  EXPECT_EQ(failures.load(), 0);
  CZkIndexManager back;
  back.SetFilePaths(sys.c_str(), usr.c_str());
  EXPECT_TRUE(back.Load());

  // Without a hook a failure waits for the GUI thread, which shows it.
  m.SetSaveResultHook(nullptr);
  // A path inside a folder that does not exist makes the write fail.
  m.SetFilePaths(dir.File("missing/ZkIndexS.dat").c_str(), usr.c_str());
  EXPECT_TRUE(m.SaveAsync());
  m.WaitForSave();
  // TakeSaveResult hands out the stored result once, and the next call returns -1.
  const int result = m.TakeSaveResult();
  EXPECT_EQ(result, kZkSaveWriteFailed);
  EXPECT_EQ(m.TakeSaveResult(), -1);
  BoxRecorder boxes;
  // ShowSaveResult turns the code into its single message box.
  CZkIndexManager::ShowSaveResult(nullptr, result);
  ASSERT_EQ(boxes.boxes.size(), 1u);
  EXPECT_EQ(boxes.boxes[0].text, "保存指标时出现错误：无法写入文件。  ");
}

TEST(ZkIndexStoreFormat, ReadingStopsAtTheFirstBadRecord) {
  // A store image with one group and indicators A, B, C; each case breaks
  // one thing. Offsets: header 11, group name 32, records of 76 bytes.
  StoredGroupRecord g;
  std::strcpy(g.name, "G");
  for (const char *name : {"A", "B", "C"}) {
    StoredIndexRecord r;
    std::strcpy(r.name, name);
    r.formula = "X:CLOSE";
    g.indexes.push_back(r);
  }
  const std::vector<uint8_t> good = BuildStoreImage({g});
  // Three 76-byte records plus one final byte, the end marker, make 272 bytes.
  ASSERT_EQ(good.size(), 11u + 32 + 3 * 76 + 1);
  struct Case {
    const char *what;
    size_t at;      // where to write value (SIZE_MAX: cut the image to `value` bytes)
    uint32_t value;
    StoredFileStatus status;
    size_t indexes;  // read before the stop
    size_t badRecord;
  };
  const size_t b = 11 + 32 + 76;  // B's marker
  // badRecord counts records from 1: damage in B stops at 2, a missing end marker after C at 4,
  // and a cut group name at 1. An intact or unparsable image gives 0. In the formula cut, b + 57 +
  // 10 is 186 bytes; B's formula starts at 180, so 6 of its 7 bytes remain.
  const std::vector<Case> cases = {
      {"intact", 0, 0, StoredFileStatus::kOk, 3, 0},
      {"D 512", b + 49, 512, StoredFileStatus::kDamaged, 1, 2},
      {"P 17", b + 53, 17, StoredFileStatus::kDamaged, 1, 2},
      {"cut inside a formula", SIZE_MAX, static_cast<uint32_t>(b + 57 + 10), StoredFileStatus::kDamaged, 1, 2},
      {"F over the cap", b + 57, kStoredMaxText + 1, StoredFileStatus::kDamaged, 1, 2},
      {"F past the bytes left", b + 57, 0x7FFFFFFF, StoredFileStatus::kDamaged, 1, 2},
      {"no end marker", SIZE_MAX, static_cast<uint32_t>(good.size() - 1), StoredFileStatus::kDamaged, 3, 4},
      {"short group name", SIZE_MAX, 11 + 20, StoredFileStatus::kDamaged, 0, 1},
      {"version 2", 7, 2, StoredFileStatus::kBadVersion, 0, 0},
      {"empty", SIZE_MAX, 0, StoredFileStatus::kBadHeader, 0, 0},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<uint8_t> image = good;
    // An at of SIZE_MAX cuts the image to value bytes, and 0 leaves it intact. Any other position
    // gets value written little-endian.
    if (c.at == SIZE_MAX) {
      image.resize(c.value);
    } else if (c.at > 0) {
      for (int i = 0; i < 4; ++i) image[c.at + i] = static_cast<uint8_t>(c.value >> (8 * i));
    }
    const StoredFile f = ParseStoreImage(image.data(), image.size());
    EXPECT_EQ(f.status, c.status);
    size_t n = 0;
    for (const StoredGroupRecord &gr : f.groups) n += gr.indexes.size();
    EXPECT_EQ(n, c.indexes);
    EXPECT_EQ(f.badRecord, c.badRecord);
  }
}

TEST(ZkIndexStoreFormat, TextsAreCutAtCharacterBoundariesAndEndInNul) {
  struct Case {
    const char *what;
    std::string in;
    size_t size;
    std::string out;
  };
  const std::string han = "指";  // two bytes
  const std::vector<Case> cases = {
      {"fits", "ABC", 16, "ABC"},
      {"ASCII cut", std::string(20, 'A'), 16, std::string(15, 'A')},
      {"lead byte at the cut", "A" + han + han + han + han + han + han + han + han, 16,
       "A" + han + han + han + han + han + han + han},
      {"double bytes end exactly", han + han + han + han + han + han + han + "B", 16,
       han + han + han + han + han + han + han + "B"},
      {"lone lead byte at the end", std::string("AB\xD6"), 16, "AB"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    char buf[64];
    std::memset(buf, 'x', sizeof buf);
    // CopyStoredText keeps at most size - 1 bytes and never splits a double-byte character. For
    // example, A plus eight such characters (17 bytes) into 16 keeps A and seven of them, 15
    // bytes.
    CopyStoredText(buf, c.size, c.in.data(), c.in.size());
    EXPECT_EQ(std::string(buf), c.out);
    // Every byte from the end of the text up to size must be NUL; bytes past size keep their x.
    for (size_t i = c.out.size(); i < c.size; ++i) EXPECT_EQ(buf[i], '\0');
  }
  // A group name read from a file with a split character at byte 31.
  CZkIndexGroup group;
  std::string name = "AB";
  for (int i = 0; i < 15; ++i) name += han;
  group.SetName(name.c_str());
  // AB plus 15 two-byte characters is 32 bytes. With 31 usable, the 15th character would end at
  // byte 32, so it is dropped, leaving 30.
  EXPECT_EQ(std::strlen(group.name), 30u);
}

}  // namespace
}  // namespace storetest
