/*
 * Decides and performs page saves. ChoosePageSave maps a save mode and page name to an action, an
 * in-place save keeps the existing file's name field, and a new page takes the lowest free user
 * number. Every write goes through WriteBytes, so an image that encodes to nothing writes nothing.
 */
#include "views/pagefile/PageSaving.h"

#include <cstdint>
#include <cstring>
#include <vector>

#include "core/base/FileIO.h"
#include "core/base/SafeFiles.h"
#include "platform/kernel/FileApi.h"
#include "platform/user/MessageBox.h"
#include "views/pagefile/PageFileFormat.h"
#include "views/pagefile/PageImageWriter.h"
#include "views/pagefile/PagePaths.h"

namespace {

bool FileExists(const std::string &path) { return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

// The name field of the file at path; zeros when it has none.
void ReadNameField(const std::string &path, char (&field)[64]) {
  std::memset(field, 0, sizeof field);
  const int32_t file = FileOpen(path.c_str(), "rb", 0);
  if (file == -1) return;
  PageFileHeader header;
  // Only the tag and name, the first 72 bytes, are read; a shorter file leaves the field zeroed.
  if (FileRead(file, &header, 1, offsetof(PageFileHeader, Length)) == offsetof(PageFileHeader, Length)) {
    std::memcpy(field, header.Name, sizeof field);
    field[sizeof field - 1] = '\0';
  }
  FileClose(file);
}

bool WriteBytes(const std::string &path, const std::vector<uint8_t> &bytes) {
  return !bytes.empty() && WriteFileReplacing(path.c_str(), bytes.data(), bytes.size());
}

}  // namespace

PageSaveAction ChoosePageSave(int mode, std::string_view pageName) {
  // Mode 0 or 2 with a name saves in place when the path is writable and otherwise does nothing,
  // so the name "Default" is never written. Mode 1 is always save as; mode 0 with no name saves
  // as, and mode 2 with no name does nothing.
  if (mode != 1 && !pageName.empty()) {
    return IsWritablePagePath(pageName) ? PageSaveAction::kInPlace : PageSaveAction::kNothing;
  }
  return mode == 2 ? PageSaveAction::kNothing : PageSaveAction::kSaveAs;
}

bool IsWritablePagePath(std::string_view path) {
  const PagePathKind kind = ClassifyPagePath(path);
  return kind == PagePathKind::kUser || kind == PagePathKind::kStart;
}

bool SavePageInPlace(const std::string &path, const PageImage &image) {
  // The path is checked again here, so a call made without ChoosePageSave still writes only user
  // pages or the start page.
  if (!IsWritablePagePath(path)) return false;
  char name[64];
  ReadNameField(path, name);
  return WriteBytes(path, EncodePageFileWithNameField(image, name));
}

int TakeNewPageNumber(int tableCount, HWND owner) {
  // Both limits apply: a full table shows the message even when numbers are free.
  if (tableCount < kMaxPages) {
    for (int n = 0; n < kPageFileNumbers; ++n) {
      // Any existing entry of that name counts as taken, and the gap a deleted page leaves is
      // reused before higher numbers.
      if (!FileExists(UserPagePath(n))) return n;
    }
  }
  MessageBoxA(owner, "页面文件的数目已经达到上限，无法创建新页面。  ", "提示", MB_TOPMOST | MB_ICONERROR);
  return -1;
}

bool WriteNewPageFile(const std::string &path, std::string_view name, const PageImage &image) {
  return WriteBytes(path, EncodePageFile(image, name));
}
