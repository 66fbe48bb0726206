/*
 * Reads and writes the page index, a flat file of one int32 format number followed by fixed-width
 * path fields, and rebuilds the page table from it. LoadPageIndex clears the table and appends
 * each listed path whose page file checks out. It then tops the table up with the shipped and user
 * page paths it still lacks, and rewrites the index only when that top-up added something.
 * SavePageIndex writes the table's path fields in table order. The table's Full limit stops every
 * append step.
 */
#include "views/pageindex/PageIndex.h"

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "core/base/SafeFiles.h"
#include "core/env/UserFolder.h"
#include "views/pagefile/PageFileStore.h"
#include "views/pagefile/PagePaths.h"

namespace {

constexpr int32_t kIndexFormat = 1;
// The record width of the index follows the table's path field, so resizing CPageData::path
// changes the file format.
constexpr size_t kPathField = sizeof(CPageData::path);
// The size limit handed to ReadFileWhole: the format number plus 4096 path fields.
constexpr size_t kMaxIndexSize = sizeof(int32_t) + kPathField * 4096;

std::string IndexPath() { return std::string(UserFolder) + "zkpage.idx"; }

// Appends the page at path when it is sound; true when it was appended.
bool AppendWhenSound(PageTable &table, const std::string &path) {
  // A full table or an outside path is refused before the disk is touched.
  if (table.Full() || ClassifyPagePath(path) == PagePathKind::kOutside) return false;
  PageFileContents contents;
  // Only a file that CheckPageFileOnDisk reports as kLoaded is appended, and its name comes from
  // the file, not from the index.
  if (CheckPageFileOnDisk(path.c_str(), &contents) != PageLoadResult::kLoaded) return false;
  return table.Append(contents.name, path);
}

// The paths the index lists, in its order; none when it is missing or not
// of format 1. A path field without a NUL is left empty.
std::vector<std::string> ReadIndexPaths() {
  std::vector<uint8_t> bytes;
  if (ReadFileWhole(IndexPath().c_str(), kMaxIndexSize, &bytes) != WholeFileRead::kRead) return {};
  int32_t format = 0;
  // A file shorter than four bytes has no format number and yields no paths.
  if (bytes.size() < sizeof format) return {};
  std::memcpy(&format, bytes.data(), sizeof format);
  if (format != kIndexFormat) return {};
  std::vector<std::string> paths;
  // Only whole fields count. With 4 + 2*260 + 10 bytes, at takes the values 4 and 264; at 524 only
  // 10 bytes remain, so the loop stops. at never passes size, so the subtraction cannot wrap.
  for (size_t at = sizeof format; bytes.size() - at >= kPathField; at += kPathField) {
    const char *field = reinterpret_cast<const char *>(bytes.data() + at);
    const size_t length = strnlen(field, kPathField);
    // strnlen returns kPathField only when the field has no NUL.
    paths.emplace_back(length < kPathField ? std::string(field, length) : std::string());
  }
  return paths;
}

// The numbered pages the table lacks; true when any was appended.
bool AppendMissing(PageTable &table, const std::vector<std::string> &paths) {
  bool added = false;
  for (const std::string &path : paths) {
    if (table.Full()) break;
    // The call sits before || added so it runs even after an earlier append succeeded.
    if (table.FindPath(path) < 0) added = AppendWhenSound(table, path) || added;
  }
  return added;
}

std::vector<std::string> ShippedPagePaths() {
  std::vector<std::string> paths = {kStartPagePath};
  for (int n = 0; n < kPageFileNumbers; ++n) paths.push_back(SystemPagePath(n));
  return paths;
}

std::vector<std::string> UserPagePaths() {
  std::vector<std::string> paths;
  for (int n = 0; n < kPageFileNumbers; ++n) paths.push_back(UserPagePath(n));
  return paths;
}

}  // namespace

void LoadPageIndex(PageTable &table) {
  table.Clear();
  // Listed paths are not checked for duplicates here.
  for (const std::string &path : ReadIndexPaths()) {
    if (table.Full()) break;
    AppendWhenSound(table, path);
  }
  bool added = AppendMissing(table, ShippedPagePaths());
  added = AppendMissing(table, UserPagePaths()) || added;
  // A load that adds nothing leaves the index file untouched; the save result is ignored.
  if (added) SavePageIndex(table);
}

bool SavePageIndex(const PageTable &table) {
  // The buffer is zero-filled and sized 4 + 260 * Count, so an empty table writes only the format
  // number.
  std::vector<uint8_t> bytes(sizeof kIndexFormat + kPathField * static_cast<size_t>(table.Count()), 0);
  std::memcpy(bytes.data(), &kIndexFormat, sizeof kIndexFormat);
  for (int i = 0; i < table.Count(); ++i) {
    // The whole 260-byte field is copied, including the zero bytes Append left after the NUL.
    std::memcpy(bytes.data() + sizeof kIndexFormat + kPathField * static_cast<size_t>(i), table[i].path, kPathField);
  }
  return WriteFileReplacing(IndexPath().c_str(), bytes.data(), bytes.size());
}
