// The one writer of page files: a plain page image to the bytes of a
// version-16 page file. The records lie depth-first: a node's record, then
// its view's records or its first subtree, then its second subtree, so every
// record lies behind the one that points to it.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "views/pagefile/PageImage.h"

// The file's bytes with `name` (cut to 63 bytes, never inside a double-byte
// character) in the header; an image without nodes writes a top node that
// holds nothing. Empty when the image is not a tree of at most
// kMaxPageDepth levels (an index out of range, a node reached twice).
std::vector<uint8_t> EncodePageFile(const PageImage &image, std::string_view name);

// The same with the 64-byte name field taken as it is.
std::vector<uint8_t> EncodePageFileWithNameField(const PageImage &image, const char (&nameField)[64]);
