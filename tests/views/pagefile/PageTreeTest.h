// A fixture for the tests of page files on disk: a fresh program tree with
// the user folder at ..\..\ZenkUser\, message boxes recorded and answered,
// and host-side access to the shipped pages (Zenk/cfg) and the user's.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "core/env/UserFolder.h"
#include "tests/support/DialogTestSupport.h"
#include "tests/support/ProgramTree.h"
#include "tests/views/pagefile/PageFileFixtures.h"
#include "views/pagefile/PageImageWriter.h"

namespace pagefixture {

inline constexpr const char *kUserFolder = "..\\..\\ZenkUser\\";

class PageTreeTest : public ::testing::Test, protected dialogtest::MessageBoxRecorder {
 protected:
  void SetUp() override {
    saved_ = UserFolder;
    SetUserFolder(kUserFolder);
  }
  void TearDown() override { SetUserFolder(saved_.c_str()); }

  // Host paths relative to the tree's root of a user page and a shipped one.
  static std::string UserFile(const std::string &name) { return "ZenkUser/" + name; }
  static std::string CfgFile(const std::string &name) { return "Zenk/cfg/" + name; }
  // The program's paths of the same files.
  static std::string UserPath(const std::string &name) { return std::string(kUserFolder) + name; }
  static std::string CfgPath(const std::string &name) { return "..\\cfg\\" + name; }

  void Put(const std::string &relative, const Bytes &bytes) { tree.Write(relative, AsString(bytes)); }
  // A sound one-view page named `name`.
  void PutPage(const std::string &relative, const char *name, uint16_t kind = 8193) {
    Put(relative, EncodePageFile(OnePane(kind), name));
  }

  ProgramTree tree;

 private:
  std::string saved_;
};

}  // namespace pagefixture
