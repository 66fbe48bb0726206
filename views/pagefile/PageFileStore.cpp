/*
 * Both public functions share ReadWith, which reads the file whole up to the size cap and hands
 * the bytes to a reader that touches no files. Only a damaged result leads to a file action.
 * Missing, unreadable and unknown-version files map straight to results and are left in place.
 */
#include "views/pagefile/PageFileStore.h"

#include <cstdint>
#include <string>
#include <vector>

#include "core/base/DamagedFiles.h"
#include "core/base/SafeFiles.h"
#include "platform/kernel/FileApi.h"
#include "views/pagefile/PagePaths.h"

namespace {

using Reader = PageFileStatus (*)(const uint8_t *, size_t, PageFileContents *);

// A damaged user page goes out of the way; nothing else is touched.
void SetDamagedPageAside(const char *path) {
  // The path's classification, not the file's contents, decides whether the file may be moved
  // aside.
  if (ClassifyPagePath(path) != PagePathKind::kUser) return;
  SetDamagedFileAside(path, "该页面未能打开");
}

PageLoadResult ReadWith(Reader read, const char *path, PageFileContents *contents) {
  std::vector<uint8_t> bytes;
  switch (ReadFileWhole(path, kMaxPageFileSize, &bytes)) {
    case WholeFileRead::kUnopenable:
      return PageLoadResult::kMissing;
    case WholeFileRead::kFailed:
      return PageLoadResult::kUnreadable;
    case WholeFileRead::kRead:
      break;
  }
  switch (read(bytes.data(), bytes.size(), contents)) {
    case PageFileStatus::kSound:
      return PageLoadResult::kLoaded;
    case PageFileStatus::kUnknownVersion:
      return PageLoadResult::kUnknownVersion;
    case PageFileStatus::kDamaged:
      break;
  }
  // Reached only for kDamaged; the result reports damage whether or not the file was moved.
  SetDamagedPageAside(path);
  return PageLoadResult::kDamaged;
}

}  // namespace

PageLoadResult LoadPageFileImage(const char *path, PageFileContents *contents) {
  return ReadWith(ReadPageImage, path, contents);
}

PageLoadResult CheckPageFileOnDisk(const char *path, PageFileContents *contents) {
  return ReadWith(CheckPageFile, path, contents);
}
