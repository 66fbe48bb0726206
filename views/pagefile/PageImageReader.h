// The reader's first stage: a page file's bytes to a plain page image, with
// every view's records carried up to the current layouts. Nothing here
// touches files or windows, so it can be run on any bytes.
#pragma once

#include <cstddef>
#include <cstdint>

#include "views/pagefile/PageFileFormat.h"
#include "views/pagefile/PageImage.h"

enum class PageFileStatus {
  kSound,           // read
  kUnknownVersion,  // a page file of a version this program does not read
  kDamaged,         // too short, a foreign tag, a wrong length or a damaged body
};

struct PageFileContents {
  int version = 0;
  char name[kPageNameSize] = {};  // always NUL-terminated
  PageImage image;
};

// Header and node tree only; the views' records are not converted (the
// image's nodes are set, its panes left empty).
PageFileStatus CheckPageFile(const uint8_t *bytes, size_t size, PageFileContents *contents);

// Header, node tree and every view's records; contents holds the page when
// the result is kSound.
PageFileStatus ReadPageImage(const uint8_t *bytes, size_t size, PageFileContents *contents);
