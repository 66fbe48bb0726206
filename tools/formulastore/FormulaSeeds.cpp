#include "tools/formulastore/FormulaSeeds.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <sstream>
#include <vector>

#include "formula/compiler/ZkIndex.h"
#include "formula/store/ZkIndexManager.h"
#include "platform/kernel/Gbk.h"

namespace formula_seeds {

std::string Trim(const std::string &s) {
  const size_t a = s.find_first_not_of(" \t\r");
  const size_t b = s.find_last_not_of(" \t\r");
  return a == std::string::npos ? std::string() : s.substr(a, b - a + 1);
}

bool SetText(char *field, size_t size, const std::string &utf8) {
  const std::string gbk = Utf8ToGbk(utf8);
  if (gbk.size() >= size) return false;
  std::memset(field, 0, size);
  std::memcpy(field, gbk.data(), gbk.size());
  return true;
}

}  // namespace formula_seeds

CZkIndex *ReadSeedIndicator(const std::filesystem::path &file, std::string *group, std::string *error) {
  using formula_seeds::Trim;
  const std::string where = file.filename().string();
  auto fail = [&](const std::string &why) -> CZkIndex * {
    if (error != nullptr) *error = where + ": " + why;
    return nullptr;
  };
  std::ifstream in(file);
  if (!in) return fail("cannot be read");
  auto index = std::make_unique<CZkIndex>();
  std::string line, formula, usage;
  bool inFormula = false;
  uint32_t kind = 0;
  group->clear();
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
      if (!formula_seeds::SetText(index->name, sizeof index->name, value)) return fail("name too long");
    } else if (key == "group") {
      *group = Utf8ToGbk(value);
      if (group->empty() || group->size() > 31) return fail("group name empty or too long");
    } else if (key == "kind") {
      kind = static_cast<uint32_t>(std::atoi(value.c_str()));
      if (kind > 2) return fail("kind is 0, 1 or 2");
    } else if (key == "description") {
      if (!formula_seeds::SetText(index->description, sizeof index->description, value))
        return fail("description too long");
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

bool LoadSeedFolder(const std::filesystem::path &folder, CZkIndexManager &store, std::string *errors) {
  auto note = [&](const std::string &line) {
    if (errors != nullptr) *errors += line + "\n";
  };
  std::error_code ec;
  std::vector<std::filesystem::path> files;
  for (const auto &entry : std::filesystem::directory_iterator(folder, ec)) {
    if (entry.is_regular_file() && entry.path().extension() == ".txt") files.push_back(entry.path());
  }
  if (ec || files.empty()) {
    note(folder.string() + ": no formula files");
    return false;
  }
  std::sort(files.begin(), files.end());
  bool ok = true;
  for (const auto &file : files) {
    std::string groupName, error;
    CZkIndex *index = ReadSeedIndicator(file, &groupName, &error);
    if (index == nullptr) {
      note(error);
      ok = false;
      continue;
    }
    if (store.FindIndex(index->name) != nullptr) {
      note(file.filename().string() + ": the name is used twice");
      delete index;
      ok = false;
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
  return ok;
}
