// Page files on disk: reading one whole, with what happens to a file that
// cannot be read. A file of an unknown version stays as it is (a newer
// release may have written it); a damaged user page is renamed to
// "<path>.bad", out of the way of the numbering but not lost; a page that
// comes with the program, or any file outside the user's numbered pages, is
// never renamed or deleted.
#pragma once

#include "views/pagefile/PageImageReader.h"

enum class PageLoadResult {
  kLoaded,          // contents holds the page
  kMissing,         // no such file, or it cannot be opened
  kUnknownVersion,  // left in place
  kDamaged,         // renamed when it is a user page
  kUnreadable,      // larger than any page, or a read error; left in place
};

// Page files are a few kilobytes a view; a larger file is not read.
inline constexpr size_t kMaxPageFileSize = 16u << 20;

// Reads the page, converting every view's records.
PageLoadResult LoadPageFileImage(const char *path, PageFileContents *contents);

// Checks the page's header and tree, as the page index does for every file
// it lists; contents->name holds the page's name when it is kLoaded.
PageLoadResult CheckPageFileOnDisk(const char *path, PageFileContents *contents);
