// The news types: arbitrary NEWSTYPE.INI values (the input's lines: the
// filter, the type's name, then its branch values) read by ReadNewsType, the
// chooser's lists and the CSV field reader over every line.
//
// Besides memory errors the target checks: every name, title and keyword
// fits its field, NUL-terminated; a branch that is listed has a title in
// spaces and at least one keyword, and its keywords end at the first empty
// one; each field step moves forward and stays inside the text.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "info/NewsTypes.h"

namespace {

void Check(bool holds) {
  if (!holds) std::abort();
}

std::vector<std::string> Lines(const std::string &text) {
  std::vector<std::string> lines;
  size_t at = 0;
  while (at <= text.size() && lines.size() < 40) {
    const size_t end = text.find('\n', at);
    lines.push_back(text.substr(at, end == std::string::npos ? std::string::npos : end - at));
    if (end == std::string::npos) break;
    at = end + 1;
  }
  return lines;
}

void CheckBranches(const cls_msg_search &record) {
  Check(strnlen(record.name, sizeof record.name) < sizeof record.name);
  bool ended = false;
  for (const NewsBranch &branch : record.branches) {
    const size_t title = strnlen(branch.title, sizeof branch.title);
    Check(title < sizeof branch.title);
    if (title == 0) ended = true;
    if (ended) continue;
    Check(title >= 2 && branch.title[0] == ' ' && branch.title[title - 1] == ' ');
    Check(branch.keywords[0][0] != '\0');
    bool keywordsEnded = false;
    for (const auto &keyword : branch.keywords) {
      Check(strnlen(keyword, sizeof keyword) < sizeof keyword);
      if (keyword[0] == '\0') keywordsEnded = true;
      Check(!keywordsEnded || keyword[0] == '\0');
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  const std::string text(reinterpret_cast<const char *>(data), size);
  const std::vector<std::string> lines = Lines(text.c_str());  // cut at the first NUL
  std::map<std::string, std::string> values;
  if (!lines.empty()) values["NEWSTYPE/Filter"] = lines[0];
  if (lines.size() > 1) {
    values["NEWSTYPE/ID7"] = lines[1];
    values["OEMNEWS/ID7"] = lines[1];
  }
  for (size_t i = 2; i < lines.size(); ++i) values["NEWSTYPE/ID7_BRANCH" + std::to_string(i - 1)] = lines[i];
  const NewsTypeValues source = [&values](const char *section, const char *key, size_t maxChars) {
    const auto found = values.find(std::string(section) + "/" + key);
    return found == values.end() ? std::string() : found->second.substr(0, maxChars);
  };

  cls_msg_search record;
  if (ReadNewsType(&record, 7, source)) {
    Check(record.id == 7);
    Check(record.name[0] != '\0');
    CheckBranches(record);
  }

  NewsTypeChoice choice;
  choice.Load(source);
  Check(choice.Selected().size() + choice.Available().size() <= 2);
  const NewsTypeFilter filter = choice.Filter();
  for (int n = 1; n <= kNewsTypeCount; ++n) Check(!filter.Selected(n) || n == 7);

  char field[4];
  for (const std::string &line : lines) {
    const char *at = line.c_str();
    const char *end = at + std::strlen(at);
    while (at < end) {
      const size_t consumed = NextCsvField(field, sizeof field, at);
      Check(strnlen(field, sizeof field) < sizeof field);
      Check(consumed <= static_cast<size_t>(end - at));
      if (consumed == 0) break;
      at += consumed;
    }
  }
  return 0;
}
