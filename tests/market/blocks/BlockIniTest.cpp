// The INI block files: the current format and the old one (converted on
// load), their round trips through SaveBlockGroup, and the limits.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "core/base/DamagedFiles.h"
#include "platform/kernel/Profile.h"
#include "tests/market/blocks/BlockTree.h"
#include "tests/support/DamagedFileCases.h"
#include "tests/support/Unprivileged.h"

namespace blocktest {
namespace {

constexpr const char *kUserFile = "ZenkUser/blocks.ini";

class BlockIniTest : public BlockTest {
 protected:
  void SetUp() override {
    BlockTest::SetUp();
    ASSERT_TRUE(Load());
  }

  // The user group's blocks as name -> members.
  static std::vector<std::pair<std::string, std::vector<std::string>>> UserBlocks() {
    std::vector<std::pair<std::string, std::vector<std::string>>> out;
    for (const BlockRecord *b : GroupBlocks(FindUserBlockGroup())) {
      EXPECT_EQ(b->blockKind, kUserBlock);
      out.emplace_back(b->name, Members(b));
    }
    return out;
  }
};

using Blocks = std::vector<std::pair<std::string, std::vector<std::string>>>;

TEST_F(BlockIniTest, CurrentFormatLoadsSavesAndReloadsTheSame) {
  tree.Write(kUserFile,
             "[FileInfo]\r\nVersion=1\r\n"
             "[Alpha]\r\nI1=SH 600000\r\nI2=SH NOPE99\r\nI3=shfe CU1509\r\n"
             "[ABCDEFGHIJKLMNOPQRST]\r\ni1 = HK HSI\r\nI3=HK HSI1509\r\n"  // the gap at I2 ends the block
             "[自选]\r\n");
  ReloadBlocks();
  const Blocks expected = {{"Alpha", {"SH 600000", "SHFE cu1509"}}, {"ABCDEFGHIJKLMNO", {"HK HSI"}}, {"自选", {}}};
  EXPECT_EQ(UserBlocks(), expected);
  const BlockGroupRecord *user = FindUserBlockGroup();
  EXPECT_STREQ(user->name, "用户板块");
  EXPECT_STREQ(user->file, "..\\..\\ZenkUser\\blocks.ini");
  for (uint16_t i = 0; i < user->count; ++i) EXPECT_EQ(FindBlockById(user->blocks[i])->position, i);

  // A current file is not rewritten on load; a save writes the members that
  // resolve, numbered without gaps.
  ASSERT_TRUE(SaveUserBlocks());
  const std::string saved =
      "[FileInfo]\r\nVersion=1\r\n"
      "[Alpha]\r\nI1=SH 600000\r\nI2=SHFE cu1509\r\n"
      "[ABCDEFGHIJKLMNO]\r\nI1=HK HSI\r\n"
      "[自选]\r\n";
  EXPECT_EQ(tree.Read(kUserFile), saved);
  ReloadBlocks();
  EXPECT_EQ(UserBlocks(), expected);
  ASSERT_TRUE(SaveUserBlocks());
  EXPECT_EQ(tree.Read(kUserFile), saved);

  // The shared file was missing: its conversion created it with FileInfo.
  EXPECT_EQ(tree.Read("Zenk/cfg/blocks.ini"), "[FileInfo]\r\nVersion=1\r\n");
  const BlockGroupRecord *shared = &BlockGroupTable[0];
  EXPECT_EQ(shared->groupType, kIniGroup);
  EXPECT_STREQ(shared->name, "系统板块");
  EXPECT_EQ(shared->count, 0);
}

TEST_F(BlockIniTest, OldFormatIsConvertedOnLoad) {
  tree.Write(kUserFile,
             "[自选]\r\n"
             "SH 600000\r\n"
             "01  CU1509\r\n"         // legacy: market index 1, code from the fifth character
             "zz  nothing\r\n"        // neither a folder nor a mapped code
             "SHFE cu1509C50000\r\n"
             "SH 999999\r\n"
             "[Second]\n"
             "  hk   HSI1509  \n");
  tree.Write("Zenk/cfg/blocks.ini", "[Shared]\r\nKIND K204\r\n");
  ReloadBlocks();
  const Blocks expected = {{"自选", {"SH 600000", "SHFE cu1509", "SHFE cu1509C50000"}}, {"Second", {"HK HSI1509"}}};
  EXPECT_EQ(UserBlocks(), expected);
  EXPECT_EQ(tree.Read(kUserFile),
            "[FileInfo]\r\nVersion=1\r\n"
            "[自选]\r\nI1=SH 600000\r\nI2=SHFE cu1509\r\nI3=SHFE cu1509C50000\r\n"
            "[Second]\r\nI1=HK HSI1509\r\n");
  EXPECT_EQ(tree.Read("Zenk/cfg/blocks.ini"), "[FileInfo]\r\nVersion=1\r\n[Shared]\r\nI1=KIND K204\r\n");
  const std::vector<const BlockRecord *> shared = GroupBlocks(&BlockGroupTable[0]);
  ASSERT_EQ(shared.size(), 1u);
  EXPECT_EQ(shared[0]->blockKind, kIniBlock);

  // The converted file reads back the same.
  ReloadBlocks();
  EXPECT_EQ(UserBlocks(), expected);
}

TEST_F(BlockIniTest, RoundTripOfNewBlocks) {
  tree.Write(kUserFile, "[FileInfo]\r\nVersion=1\r\n");
  ReloadBlocks();
  ASSERT_EQ(FindUserBlockGroup()->count, 0);
  auto member = [](uint16_t market, uint16_t index) {
    BLKSTKPTR m{};
    m.market = market;
    m.index = index;
    m.kind = GetMarketData(market)->names[index].kindIndex;
    return m;
  };
  BLKSTKPTR gone = member(0, 0);
  gone.index = 99;  // no longer in the market
  const BLKSTKPTR first[] = {member(2, 1), gone, member(0, 2), member(3, 18)};
  ASSERT_NE(AddUserBlock("我的板块", first, 4), nullptr);
  ASSERT_NE(AddUserBlock("Second", first, 1), nullptr);
  ASSERT_TRUE(SaveUserBlocks());
  ReloadBlocks();
  const Blocks expected = {{"我的板块", {"HK HSI", "SH 600519", "KIND K99"}}, {"Second", {"HK HSI"}}};
  EXPECT_EQ(UserBlocks(), expected);
}

TEST_F(BlockIniTest, SavedTextIsWhatSectionAndKeyWritesGive) {
  tree.Write(kUserFile, "[FileInfo]\r\nVersion=1\r\n");
  ReloadBlocks();
  BLKSTKPTR a[2] = {};
  a[0].market = 0, a[0].index = 0, a[1].market = 0, a[1].index = 1, a[1].kind = 1;
  BLKSTKPTR b{};
  b.market = 2, b.index = 1, b.kind = 1;
  AddUserBlock("Same", a, 2);
  AddUserBlock(" 我的 ", a, 1);
  AddUserBlock("SAME", &b, 1);     // one section with "Same": the last one's members stay
  AddUserBlock("fileinfo", &b, 1);  // never written: it could not be read back
  ASSERT_TRUE(SaveUserBlocks());
  const std::string saved = tree.Read(kUserFile);
  EXPECT_EQ(saved, "[FileInfo]\r\nVersion=1\r\n[Same]\r\nI1=HK HSI\r\n[我的]\r\nI1=SH 000001\r\n");

  // The same content written through the profile functions, section by
  // section and key by key, gives the same bytes.
  const char *reference = "..\\..\\ZenkUser\\reference.ini";
  WritePrivateProfileStringA("FileInfo", "Version", "1", reference);
  for (const BlockRecord *block : GroupBlocks(FindUserBlockGroup())) {
    if (std::string(block->name) == "fileinfo") continue;
    WritePrivateProfileSectionA(block->name, "", reference);
    for (uint16_t i = 0; i < block->count; ++i) {
      const BLKSTKPTR &m = block->members[i];
      const TMarketData *store = GetMarketData(m.market);
      const std::string value = MarketFolderName(store->info) + " " + store->names[m.index].code;
      WritePrivateProfileStringA(block->name, ("I" + std::to_string(i + 1)).c_str(), value.c_str(), reference);
    }
  }
  EXPECT_EQ(tree.Read("ZenkUser/reference.ini"), saved);
}

TEST_F(BlockIniTest, A7169thEntryIsNotLoaded) {
  std::string text = "[FileInfo]\r\nVersion=1\r\n[Full]\r\n";
  for (int n = 1; n <= kMaxBlockMembers + 1; ++n) {
    text += "I" + std::to_string(n) + (n == kMaxBlockMembers + 1 ? "=HK HSI\r\n" : "=SH 600000\r\n");
  }
  tree.Write(kUserFile, text);
  ReloadBlocks();
  const BlockRecord *b = FindBlockByName("Full");
  ASSERT_NE(b, nullptr);
  ASSERT_EQ(b->count, kMaxBlockMembers);
  EXPECT_EQ(static_cast<int>(b->members[kMaxBlockMembers - 1].market), 0);
}

// A damaged user blocks.ini (cut to half, random bytes, empty) is kept as
// blocks.ini.bad with one notice; of a cut file the lines it holds whole are
// loaded and stay in blocks.ini, other damage gives no blocks.
TEST_F(BlockIniTest, ADamagedFileIsSetAsideAndItsWholeLinesKept) {
  const std::string good =
      "[FileInfo]\r\nVersion=1\r\n"
      "[我的板块]\r\nI1=SH 600000\r\nI2=SHFE cu1509\r\nI3=HK HSI\r\n"
      "[Second]\r\nI1=HK HSI1509\r\nI2=SH 600519\r\n";
  // Half of it ends inside the line of I2.
  const std::string wholeLines = "[FileInfo]\r\nVersion=1\r\n[我的板块]\r\nI1=SH 600000\r\n";
  ASSERT_EQ(zktest::Damaged(good, zktest::Damage::kCutToHalf).rfind('\n') + 1, wholeLines.size());
  for (const zktest::Damage damage : zktest::kEveryDamage) {
    SCOPED_TRACE(zktest::DamageName(damage));
    const std::string damaged = zktest::Damaged(good, damage);
    const bool cut = damage == zktest::Damage::kCutToHalf;
    std::filesystem::remove(tree.Path("ZenkUser/blocks.ini.bad"));
    tree.Write(kUserFile, damaged);
    ReloadBlocks();
    EXPECT_TRUE(zktest::OneNoticeOf(TakeDamagedFileNotices(), "..\\..\\ZenkUser\\blocks.ini"));
    EXPECT_EQ(tree.Read("ZenkUser/blocks.ini.bad"), damaged);
    const Blocks expected = cut ? Blocks{{"我的板块", {"SH 600000"}}} : Blocks{};
    EXPECT_EQ(UserBlocks(), expected);
    EXPECT_EQ(tree.Read(kUserFile), cut ? wholeLines : "[FileInfo]\r\nVersion=1\r\n");
    // What is left reads back whole: no second notice, the same blocks.
    ReloadBlocks();
    EXPECT_TRUE(TakeDamagedFileNotices().empty());
    EXPECT_EQ(UserBlocks(), expected);
    EXPECT_EQ(tree.Read("ZenkUser/blocks.ini.bad"), damaged);
  }
}

// File modes do not bind root: the load runs as an unprivileged user.
TEST_F(BlockIniTest, AnUnreadableFileIsNeitherLoadedNorRewritten) {
  const std::string text = "[Keep]\r\nSH 600000\r\n";  // old format: would be converted
  tree.Write(kUserFile, text);
  zktest::RunUnprivileged(tree.Path(""), [&] {
    std::filesystem::permissions(tree.Path(kUserFile), std::filesystem::perms::none);
    ReloadBlocks();
    std::filesystem::permissions(tree.Path(kUserFile), std::filesystem::perms::owner_all);
    ASSERT_NE(FindUserBlockGroup(), nullptr);
    EXPECT_EQ(FindUserBlockGroup()->count, 0);
    EXPECT_EQ(tree.Read(kUserFile), text);
  });
}

TEST_F(BlockIniTest, AFailedSaveReportsFalse) {
  tree.Write(kUserFile, "[FileInfo]\r\nVersion=1\r\n[Keep]\r\nI1=SH 600000\r\n");
  ReloadBlocks();
  BlockGroupRecord *user = FindUserBlockGroup();
  std::snprintf(user->file, sizeof user->file, "%s", "..\\..\\ZenkUser\\missing\\blocks.ini");
  EXPECT_FALSE(SaveUserBlocks());
  user->file[0] = '\0';
  EXPECT_FALSE(SaveUserBlocks());
  EXPECT_EQ(tree.Read(kUserFile), "[FileInfo]\r\nVersion=1\r\n[Keep]\r\nI1=SH 600000\r\n");
}

}  // namespace
}  // namespace blocktest
