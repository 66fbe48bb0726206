#include "views/pagefile/LastPageFile.h"

#include <cstring>

#include "core/base/FileIO.h"
#include "core/base/SafeFiles.h"
#include "core/env/UserFolder.h"
#include "platform/kernel/Gbk.h"
#include "views/pagefile/PagePaths.h"

namespace {

std::string LastPageFilePath() { return std::string(UserFolder) + "LP3.DAT"; }

// The text of the field up to its NUL; empty when the file is shorter than
// the field or the field has no NUL.
std::string ReadField() {
  char field[kLastPageFieldSize];
  const int32_t file = FileOpen(LastPageFilePath().c_str(), "rb", 0);
  if (file == -1) return {};
  const int32_t got = FileRead(file, field, 1, sizeof field);
  FileClose(file);
  if (got != static_cast<int32_t>(sizeof field)) return {};
  const size_t length = strnlen(field, sizeof field);
  return length < sizeof field ? std::string(field, length) : std::string();
}

}  // namespace

std::string ReadLastPage() {
  std::string page = ReadField();
  if (page == kDefaultPageName) return page;
  return ClassifyPagePath(page) == PagePathKind::kOutside ? std::string() : page;
}

bool WriteLastPage(std::string_view pageName) {
  char field[kLastPageFieldSize] = {};
  GbkCopyToBuffer(pageName, field, sizeof field);
  return WriteFileReplacing(LastPageFilePath().c_str(), field, sizeof field);
}
