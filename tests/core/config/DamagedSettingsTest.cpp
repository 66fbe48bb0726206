// Shared settings files in ..\cfg\ that do not read back whole (cut short,
// random bytes, empty): the user's overrides and the backup survive, the
// user is told once, the run reads the backup, and once the good file is back
// every setting of the user is still there.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "core/base/DamagedFiles.h"
#include "core/config/Configure.h"
#include "core/env/ColorFont.h"
#include "core/env/UserFolder.h"
#include "tests/support/ProgramTree.h"

namespace {

struct SharedFile {
  const char *name;
  uint8_t kind;
};

const SharedFile kFiles[] = {{"Setting.ini", 4},     {"usersetting.ini", 7}, {"clrfont.ini", 2},
                             {"defui.ini", 6},       {"Trading.ini", 8},     {"F10Info.ini", 9},
                             {"TraderSeat.ini", 10}};

enum class Damage { kCutToHalf, kRandomBytes, kEmpty };

const char *NameOf(Damage d) {
  switch (d) {
    case Damage::kCutToHalf:
      return "CutToHalf";
    case Damage::kRandomBytes:
      return "RandomBytes";
    case Damage::kEmpty:
      return "Empty";
  }
  return "";
}

// A good shared file: a few settings, a colour scheme, more settings at the end.
std::string GoodFile() {
  std::string text = "; shared settings\r\n[Parameter]\r\nSortTime=30\r\nPageTime=15\r\nName=默认\r\n[Color0]\r\n";
  for (int i = 1; i <= kColorCount; ++i) {
    char line[32];
    std::snprintf(line, sizeof line, "COLOR%02d=%d\r\n", i, 1000 * i + 7);
    text += line;
  }
  return text + "[Late]\r\nTail=shipped\r\nOther=x\r\n";
}

// The user's overrides: one before the middle of the file, two past it, and
// one of the user's own.
const std::string kUserFile =
    "[Parameter]\r\nSortTime=10\r\n[Color0]\r\nCOLOR50=255\r\n[Late]\r\nTail=mine\r\nOwn=1\r\n";

std::string Damaged(const std::string &good, Damage d, unsigned seed) {
  switch (d) {
    case Damage::kCutToHalf:
      return good.substr(0, good.size() / 2);
    case Damage::kRandomBytes: {
      std::mt19937 random(seed);
      std::string bytes(good.size(), '\0');
      for (char &c : bytes) c = static_cast<char>(random() & 0xFF);
      return bytes;
    }
    case Damage::kEmpty:
      return std::string();
  }
  return good;
}

class SharedSettingsFixture {
 protected:
  SharedSettingsFixture() {
    SetUserFolder("..\\..\\ZenkUser\\");
    cfg.CreateDirectories();
  }
  ~SharedSettingsFixture() {
    // Later tests of the process start from whole files and no notice.
    for (const SharedFile &f : kFiles) std::remove(tree.Path(std::string("Zenk/cfg/") + f.name).c_str());
    cfg.SyncFiles();
    TakeDamagedFileNotices();
  }

  static std::string Cfg(const SharedFile &f) { return std::string("Zenk/cfg/") + f.name; }
  static std::string Backup(const SharedFile &f) { return std::string("Zenk/cfg/backup/") + f.name; }
  static std::string User(const SharedFile &f) { return std::string("ZenkUser/") + f.name; }
  static std::string Notice(const std::string &path, const char *usedInstead) {
    return "文件 " + path + " 已损坏，" + usedInstead + "。";
  }

  ConfigureMgr &cfg = *ConfigureMgr::Instance();
  ProgramTree tree;
};

class DamagedSharedFileTest : public SharedSettingsFixture,
                              public ::testing::TestWithParam<std::tuple<SharedFile, Damage>> {};

TEST_P(DamagedSharedFileTest, UserSettingsSurvive) {
  const auto [file, damage] = GetParam();
  const std::string good = GoodFile();
  tree.Write(Cfg(file), Damaged(good, damage, file.kind));
  tree.Write(Backup(file), good);
  tree.Write(User(file), kUserFile);
  TakeDamagedFileNotices();

  cfg.SyncFiles();

  EXPECT_EQ(tree.Read(User(file)), kUserFile);
  EXPECT_EQ(tree.Read(Backup(file)), good);
  EXPECT_TRUE(tree.Exists(Cfg(file)));  // a shared file stays where it is
  EXPECT_EQ(TakeDamagedFileNotices(),
            std::vector<std::string>{Notice("..\\cfg\\" + std::string(file.name), "改用备份的设置")});
  // The run reads the backup where the user has no value of their own.
  EXPECT_EQ(cfg.GetString(file.kind, "Late", "Other", ""), "x");
  EXPECT_EQ(cfg.GetString(file.kind, "Parameter", "Name", ""), "默认");
  EXPECT_EQ(cfg.GetInt(file.kind, "Late", "Own", 0), 1);
  EXPECT_EQ(cfg.GetString(file.kind, "Late", "Tail", ""), "mine");
  if (file.kind == 2) {
    LoadColorScheme(0);
    for (int i = 0; i < kColorCount; ++i) EXPECT_EQ(ColorTable[i], i == 49 ? 255 : 1000 * (i + 1) + 7) << i;
  }

  // The good file back: every setting of the user is still there.
  tree.Write(Cfg(file), good);
  cfg.SyncFiles();
  EXPECT_EQ(cfg.GetInt(file.kind, "Parameter", "SortTime", 0), 10);
  EXPECT_EQ(cfg.GetInt(file.kind, "Color0", "COLOR50", 0), 255);
  EXPECT_EQ(cfg.GetString(file.kind, "Late", "Tail", ""), "mine");
  EXPECT_EQ(cfg.GetDefaultsReadPath(file.kind), ConfigureMgr::GetDefaultPath(file.kind));
  EXPECT_TRUE(TakeDamagedFileNotices().empty());
}

std::string CaseName(const ::testing::TestParamInfo<std::tuple<SharedFile, Damage>> &info) {
  std::string name = std::get<0>(info.param).name;
  name = name.substr(0, name.find('.'));
  return name + NameOf(std::get<1>(info.param));
}

INSTANTIATE_TEST_SUITE_P(EachSharedFile, DamagedSharedFileTest,
                         ::testing::Combine(::testing::ValuesIn(kFiles),
                                            ::testing::Values(Damage::kCutToHalf, Damage::kRandomBytes,
                                                              Damage::kEmpty)),
                         CaseName);

// No backup yet (a first start): a damaged file is not made the backup, so
// the good file, once back, drops none of the user's overrides.
class DamagedFirstStartTest : public SharedSettingsFixture,
                              public ::testing::TestWithParam<std::tuple<SharedFile, Damage>> {};

TEST_P(DamagedFirstStartTest, DamagedFileIsNotMadeTheBackup) {
  const auto [file, damage] = GetParam();
  const std::string good = GoodFile();
  tree.Write(Cfg(file), Damaged(good, damage, file.kind));
  tree.Write(User(file), kUserFile);
  TakeDamagedFileNotices();

  cfg.SyncFiles();

  EXPECT_FALSE(tree.Exists(Backup(file)));
  EXPECT_EQ(tree.Read(User(file)), kUserFile);
  EXPECT_EQ(TakeDamagedFileNotices(),
            std::vector<std::string>{Notice("..\\cfg\\" + std::string(file.name),
                                            "其中读不出的设置改用程序的默认值")});
  if (file.kind == 2) {  // colours the user did not set come from the shipped scheme
    LoadColorScheme(0);
    for (int i = 0; i < kColorCount; ++i)
      EXPECT_EQ(ColorTable[i], i == 49 ? 255 : ShippedColorTable[i]) << i;
  }

  tree.Write(Cfg(file), good);
  cfg.SyncFiles();
  EXPECT_EQ(tree.Read(Backup(file)), good);
  EXPECT_EQ(cfg.GetInt(file.kind, "Color0", "COLOR50", 0), 255);
  EXPECT_EQ(cfg.GetString(file.kind, "Late", "Tail", ""), "mine");
  cfg.SyncFiles();  // a later start still keeps them
  EXPECT_EQ(cfg.GetString(file.kind, "Late", "Tail", ""), "mine");
  EXPECT_TRUE(TakeDamagedFileNotices().empty());
}

INSTANTIATE_TEST_SUITE_P(EachSharedFile, DamagedFirstStartTest,
                         ::testing::Combine(::testing::ValuesIn(kFiles),
                                            ::testing::Values(Damage::kRandomBytes, Damage::kEmpty)),
                         CaseName);

// A damaged backup judges no user key: it is set aside and written anew
// from the shared file.
class DamagedBackupTest : public SharedSettingsFixture,
                          public ::testing::TestWithParam<std::tuple<SharedFile, Damage>> {};

TEST_P(DamagedBackupTest, BackupIsSetAsideAndRewritten) {
  const auto [file, damage] = GetParam();
  const std::string good = GoodFile();
  const std::string damaged = Damaged(good, damage, file.kind + 100u);
  tree.Write(Cfg(file), good);
  tree.Write(Backup(file), damaged);
  tree.Write(User(file), kUserFile);
  TakeDamagedFileNotices();

  cfg.SyncFiles();

  EXPECT_EQ(tree.Read(Backup(file)), good);
  EXPECT_EQ(tree.Read(Backup(file) + ".bad"), damaged);
  EXPECT_EQ(tree.Read(User(file)), kUserFile);
  const std::string backup = "..\\cfg\\backup\\" + std::string(file.name);
  EXPECT_EQ(TakeDamagedFileNotices(),
            std::vector<std::string>{"文件 " + backup + " 已损坏，已另存为 " + backup +
                                     ".bad，备份按共享的设置重写。"});
}

INSTANTIATE_TEST_SUITE_P(EachSharedFile, DamagedBackupTest,
                         ::testing::Combine(::testing::ValuesIn(kFiles),
                                            ::testing::Values(Damage::kRandomBytes, Damage::kEmpty)),
                         CaseName);

}  // namespace
