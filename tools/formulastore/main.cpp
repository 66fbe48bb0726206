// zk_formulastore: compiles the system indicators kept as text in the
// repository (tools/runtree/formulas/*.txt, layout in its README.md) and
// writes the system formula file of a run tree through the formula store.
//
//   zk_formulastore <formulas folder> <program folder>
//
// The file is written as "..\cfg\ZkIndexS.dat" seen from the program
// folder, under the store key of "..\cfg\Setting.ini" (the run-tree script
// lays that down first). Any file that cannot be read or any formula that does not
// compile fails the run (exit 1) and nothing is written.
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "formula/compiler/ZkIndex.h"
#include "formula/functions/BuiltinTable.h"
#include "formula/store/FormulaKeys.h"
#include "formula/store/ZkIndexManager.h"
#include "platform/kernel/Gbk.h"

namespace {

std::string Trim(const std::string &s) {
  const size_t a = s.find_first_not_of(" \t\r");
  const size_t b = s.find_last_not_of(" \t\r");
  return a == std::string::npos ? std::string() : s.substr(a, b - a + 1);
}

// Reads one file into a new system indicator; its group name in *group.
// Null with a message on stderr when something is wrong.
CZkIndex *ReadIndicator(const std::filesystem::path &file, std::string *group) {
  std::ifstream in(file);
  if (!in) {
    std::cerr << file << ": cannot be read\n";
    return nullptr;
  }
  auto index = std::make_unique<CZkIndex>();
  std::string line, formula, usage;
  bool inFormula = false;
  uint32_t kind = 0;
  const std::string where = file.filename().string();
  auto fail = [&](const std::string &why) {
    std::cerr << where << ": " << why << "\n";
    return nullptr;
  };
  auto setText = [](char *field, size_t size, const std::string &utf8) {
    const std::string gbk = Utf8ToGbk(utf8);
    if (gbk.size() >= size) return false;
    std::memset(field, 0, size);
    std::memcpy(field, gbk.data(), gbk.size());
    return true;
  };
  while (std::getline(in, line)) {
    if (inFormula) {
      formula += (formula.empty() ? "" : "\r\n") + Trim(line);
      continue;
    }
    const std::string t = Trim(line);
    if (t.empty() || t[0] == '#') continue;
    const size_t colon = t.find(':');
    if (colon == std::string::npos) return fail("line without a key: " + t);
    const std::string key = t.substr(0, colon);
    const std::string value = Trim(t.substr(colon + 1));
    if (key == "formula") {
      inFormula = true;
    } else if (key == "name") {
      if (!setText(index->name, sizeof index->name, value)) return fail("name too long");
    } else if (key == "group") {
      *group = Utf8ToGbk(value);
      if (group->empty() || group->size() > 31) return fail("group name empty or too long");
    } else if (key == "kind") {
      kind = static_cast<uint32_t>(std::atoi(value.c_str()));
      if (kind > 2) return fail("kind is 0, 1 or 2");
    } else if (key == "description") {
      if (!setText(index->description, sizeof index->description, value)) return fail("description too long");
    } else if (key == "usage") {
      usage += (usage.empty() ? "" : "\r\n") + Utf8ToGbk(value);
    } else if (key == "param") {
      std::istringstream fields(value);
      std::string name;
      CZkIndexParam p{};
      if (!(fields >> name >> p.min >> p.max >> p.defaultValue) || name.size() > 31) return fail("bad param: " + value);
      std::strcpy(p.name, name.c_str());
      p.reserved = 1.0;
      p.value = p.defaultValue;
      if (!index->AddParam(p)) return fail("parameter refused: " + name);
    } else {
      return fail("unknown key: " + key);
    }
  }
  if (index->name[0] == '\0' || group->empty()) return fail("name and group are required");
  const std::string gbkFormula = Utf8ToGbk(formula);
  if (!index->Compile(gbkFormula.c_str(), true)) {
    return fail("formula does not compile at byte " + std::to_string(index->errorPos) + ": " +
                GbkToUtf8(index->errorText));
  }
  index->SetUsageText(usage.c_str());
  index->flags = (index->flags & kIndexWholeSeries) | kind | kIndexSystem;
  return index.release();
}

}  // namespace

int main(int argc, char **argv) {
  if (argc != 3) {
    std::cerr << "usage: zk_formulastore <formulas folder> <program folder>\n";
    return 2;
  }
  std::error_code ec;
  const std::filesystem::path folder = std::filesystem::absolute(argv[1], ec);
  std::vector<std::filesystem::path> files;
  for (const auto &entry : std::filesystem::directory_iterator(folder, ec)) {
    if (entry.is_regular_file() && entry.path().extension() == ".txt") files.push_back(entry.path());
  }
  if (ec || files.empty()) {
    std::cerr << argv[1] << ": no formula files\n";
    return 1;
  }
  std::sort(files.begin(), files.end());
  CreateBuiltinPools();
  int status = 0;
  {
    CZkIndexManager store;
    for (const auto &file : files) {
      std::string groupName;
      CZkIndex *index = ReadIndicator(file, &groupName);
      if (index == nullptr) {
        status = 1;
        continue;
      }
      if (store.FindIndex(index->name) != nullptr) {
        std::cerr << file.filename().string() << ": the name is used twice\n";
        delete index;
        status = 1;
        continue;
      }
      CZkIndexGroup *group = store.FindGroup(groupName.c_str());
      if (group == nullptr) {
        group = new CZkIndexGroup;
        group->SetName(groupName.c_str());
        store.AddGroup(group);
      }
      group->AddIndex(index);
    }
    if (status == 0) {
      if (chdir(argv[2]) != 0) {
        std::cerr << argv[2] << ": not a folder\n";
        status = 1;
      } else if (FormulaStoreKey().empty()) {
        std::cerr << "no [Formula] StoreKey in ..\\cfg\\Setting.ini: nothing written\n";
        status = 1;
      } else if (store.SaveFile(true) != kZkSaveOk) {
        std::cerr << "cannot write " << store.SystemFilePath() << "\n";
        status = 1;
      } else {
        int count = 0;
        while (store.GetIndexAt(count) != nullptr) ++count;
        std::cout << "zk_formulastore: " << count << " system indicators written\n";
      }
    }
  }
  DestroyBuiltinPools();
  return status;
}
