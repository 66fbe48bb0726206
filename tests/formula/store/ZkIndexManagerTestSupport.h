// Helpers of the formula store tests: a private folder, a message box sink
// that records what was shown, and indicators made from formula texts.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/env/UserFolder.h"
#include "formula/compiler/ZkIndex.h"
#include "formula/store/DesEnc.h"
#include "formula/store/ZkIndexManager.h"
#include "platform/user/MessageBox.h"
#include "tests/support/FormulaKeySettings.h"

namespace storetest {

struct ShownBox {
  std::string text;
  std::string caption;
  UINT type;
};

// Records every box and answers from a script (then IDOK / IDNO).
class BoxRecorder {
 public:
  BoxRecorder() {
    previous_ = SetMessageBoxSink([this](HWND, const char *text, const char *caption, UINT type) {
      boxes.push_back({text, caption, type});
      if (!answers.empty()) {
        const int a = answers.front();
        answers.erase(answers.begin());
        return a;
      }
      return (type & MB_TYPEMASK) == MB_OK ? IDOK : IDNO;
    });
  }
  ~BoxRecorder() { SetMessageBoxSink(previous_); }
  std::vector<ShownBox> boxes;
  std::vector<int> answers;

 private:
  MessageBoxSink previous_;
};

class TempFolder {
 public:
  TempFolder() {
    char pattern[] = "/tmp/zkstoreXXXXXX";
    path = mkdtemp(pattern);
  }
  ~TempFolder() { std::filesystem::remove_all(path); }
  std::string File(const char *name) const { return path + "/" + name; }
  std::string path;
};

// The keys the shipped settings hold (tools/runtree/seeds/cfg/Setting.ini).
inline constexpr const char *kStoreKey = formulakeys::kStoreKey;
inline constexpr const char *kExportKey = formulakeys::kExportKey;
inline constexpr const char *kKeySettings = formulakeys::kSection;

// A program tree in a private folder for the shared settings the store
// reads its keys from: <tree>/bin becomes the current folder (so
// ..\cfg\Setting.ini is <tree>/cfg/Setting.ini) and <tree>/user the user
// folder. The current folder and the user folder are put back on
// destruction.
class SettingsTree {
 public:
  explicit SettingsTree(const std::string &formulaSection = kKeySettings) {
    std::filesystem::create_directories(dir.path + "/bin");
    std::filesystem::create_directories(dir.path + "/cfg");
    std::filesystem::create_directories(dir.path + "/user");
    previousFolder_ = std::filesystem::current_path();
    previousUser_ = UserFolder;
    std::filesystem::current_path(dir.path + "/bin");
    SetUserFolder("..\\user\\");
    WriteSettings(formulaSection);
  }
  ~SettingsTree() {
    std::filesystem::current_path(previousFolder_);
    SetUserFolder(previousUser_.c_str());
  }
  SettingsTree(const SettingsTree &) = delete;
  SettingsTree &operator=(const SettingsTree &) = delete;

  // Replaces Setting.ini: a [Parameter] section, then formulaSection.
  void WriteSettings(const std::string &formulaSection) const {
    std::ofstream out(dir.path + "/cfg/Setting.ini", std::ios::binary | std::ios::trunc);
    out << "[Parameter]\r\nSortTime=30\r\n" << formulaSection;
  }

  TempFolder dir;

 private:
  std::filesystem::path previousFolder_;
  std::string previousUser_;
};

inline std::vector<uint8_t> ReadBytes(const std::string &path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

inline void WriteBytes(const std::string &path, const std::vector<uint8_t> &bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char *>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

inline std::vector<uint8_t> Encipher(const std::vector<uint8_t> &plain, const char *key) {
  std::vector<uint8_t> out;
  CDesEnc(key).EncryptBuffer(plain.data(), plain.size(), &out);
  return out;
}

inline std::vector<uint8_t> Decipher(const std::vector<uint8_t> &container, const char *key) {
  std::vector<uint8_t> out;
  CDesEnc(key).DecryptBuffer(container.data(), container.size(), &out);
  return out;
}

// A compiled indicator with one parameter N.
inline CZkIndex *MakeIndex(const char *name, const char *formula, uint32_t flags, const char *password = "") {
  auto *index = new CZkIndex;
  std::strncpy(index->name, name, sizeof index->name - 1);
  std::strncpy(index->password, password, sizeof index->password - 1);
  std::snprintf(index->description, sizeof index->description, "%s的说明", name);
  CZkIndexParam p{};
  std::strcpy(p.name, "N");
  p.min = 1;
  p.max = 100;
  p.defaultValue = 5;
  p.reserved = 1;
  p.value = 5;
  index->AddParam(p);
  EXPECT_TRUE(index->Compile(formula, true)) << name << ": " << index->errorText;
  index->SetUsageText("用法: 参数 N");
  index->flags |= flags;
  return index;
}

inline CZkIndexGroup *MakeGroup(const char *name) {
  auto *group = new CZkIndexGroup;
  group->SetName(name);
  return group;
}

}  // namespace storetest
