// A throw-away program tree for tests: <tmp>/Zenk/bin (made the current
// folder), <tmp>/Zenk/cfg, <tmp>/Zenk/data and the user folder <tmp>/ZenkUser.
// Like a run tree, it starts with the formula keys in Zenk/cfg/Setting.ini.
// The previous current folder comes back and the tree is removed at the end.
#pragma once

#include <filesystem>
#include <string>

#include "tests/support/FormulaKeySettings.h"
#include "tests/support/TempFolder.h"

class ProgramTree {
 public:
  ProgramTree() : bin_(MakeFolders(root_)) {}
  ProgramTree(const ProgramTree &) = delete;
  ProgramTree &operator=(const ProgramTree &) = delete;

  // Host path of a file given relative to the tree's root ("Zenk/cfg/x.ini").
  std::filesystem::path Path(const std::string &relative) const { return root_.Host(relative); }

  void Write(const std::string &relative, const std::string &content) const {
    std::filesystem::create_directories(Path(relative).parent_path());
    WriteHostFile(Path(relative), content);
  }
  std::string Read(const std::string &relative) const { return ReadHostFile(Path(relative)); }
  bool Exists(const std::string &relative) const { return std::filesystem::exists(Path(relative)); }

 private:
  // Makes the tree's folders; returns bin, the folder the program runs in.
  static std::filesystem::path MakeFolders(const TempFolder &root) {
    for (const char *d : {"Zenk/bin", "Zenk/cfg", "Zenk/data", "ZenkUser"}) {
      std::filesystem::create_directories(root.Host(d));
    }
    WriteHostFile(root.Host("Zenk/cfg/Setting.ini"), formulakeys::kSection);
    return root.Host("Zenk/bin");
  }

  TempFolder root_{"zktree"};  // declared first: removed after bin_ lets go
  CurrentFolder bin_;
};
