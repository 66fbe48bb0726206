/*
 * Turns a dropped "folder,code" string into the NUL-separated hand-over form and reads that form
 * back into its two fields.
 */
#include "views/DropHandOver/DropText.h"

#include <cstring>

size_t MakeDropText(const char *text, size_t size, char (&out)[kDropTextMaxBytes]) {
  if (text == nullptr) return 0;
  // The NUL must fall within the first kDropTextMaxBytes bytes, so length is at most
  // kDropTextMaxBytes and fits out; e.g. "SH,600000" gives length 10 and out "SH\0600000\0".
  const size_t reach = size < kDropTextMaxBytes ? size : kDropTextMaxBytes;
  const void *end = std::memchr(text, '\0', reach);
  if (end == nullptr) return 0;
  const size_t length = static_cast<size_t>(static_cast<const char *>(end) - text) + 1;
  const void *comma = std::memchr(text, ',', length);
  if (comma == nullptr) return 0;
  std::memcpy(out, text, length);
  out[static_cast<const char *>(comma) - text] = '\0';
  return length;
}

bool ParseDropText(const char *bytes, size_t size, DroppedInstrumentText &out) {
  out = DroppedInstrumentText{};
  if (bytes == nullptr || size == 0 || size > kDropTextMaxBytes) return false;
  // One byte more than the maximum leaves room for the forced NUL even when size equals
  // kDropTextMaxBytes.
  char text[kDropTextMaxBytes + 1];
  std::memcpy(text, bytes, size);
  text[size] = '\0';
  const size_t folderLength = std::strlen(text);
  // The folder's NUL must be one of the text's own bytes: the forced one
  // ends the last field only.
  if (folderLength == 0 || folderLength >= size) return false;
  const char *code = text + folderLength + 1;
  const size_t codeLength = std::strlen(code);
  if (codeLength == 0) return false;
  out.folder.assign(text, folderLength);
  out.code.assign(code, codeLength);
  return true;
}
