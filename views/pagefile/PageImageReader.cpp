/*
 * Both entry points run ReadTree, which resets the contents, checks the header and walks the body.
 * ReadPageImage then converts each view's records at the offsets the walker recorded. ReadHeader
 * must run first: the version it sets chooses the pane size the walker claims and the conversion
 * UpgradePaneRecords applies.
 */
#include "views/pagefile/PageImageReader.h"

#include <cstring>
#include <vector>

#include "views/pagefile/PageBodyWalker.h"
#include "views/records/PaneRecordUpgrade.h"

namespace {

// The header's tag and length against the file's size.
PageFileStatus ReadHeader(const uint8_t *bytes, size_t size, PageFileContents *contents) {
  // The size must exceed the header: a 76-byte file has no body, not even the top node's record.
  if (bytes == nullptr || size <= kPageHeaderSize) return PageFileStatus::kDamaged;
  PageFileHeader header;
  std::memcpy(&header, bytes, sizeof header);
  // contents->version is written only for an accepted tag.
  switch (ReadPageTag(header.Tag, &contents->version)) {
    case PageTagKind::kForeign:
      return PageFileStatus::kDamaged;
    case PageTagKind::kUnknownVersion:
      return PageFileStatus::kUnknownVersion;
    case PageTagKind::kAccepted:
      break;
  }
  // A truncated or padded file fails this equality. A negative Length is rejected before the cast
  // to size_t would turn it into a huge value.
  if (header.Length < 0 || static_cast<size_t>(header.Length) != size - kPageHeaderSize) {
    return PageFileStatus::kDamaged;
  }
  std::memcpy(contents->name, header.Name, sizeof header.Name);
  // Forcing the last byte to NUL makes an unterminated 64-byte name read as 63 bytes.
  contents->name[kPageNameSize - 1] = '\0';
  return PageFileStatus::kSound;
}

// Header and tree; walker keeps where each view's records lie.
PageFileStatus ReadTree(const uint8_t *bytes, size_t size, PageFileContents *contents,
                        std::vector<size_t> *paneOffsets) {
  *contents = PageFileContents{};
  const PageFileStatus header = ReadHeader(bytes, size, contents);
  if (header != PageFileStatus::kSound) return header;
  // The walker sees only the body, so its offsets and every later pane offset count from the
  // body's first byte.
  PageBodyWalker walker(bytes + kPageHeaderSize, size - kPageHeaderSize, PaneRecordsSize(contents->version));
  if (!walker.Walk()) return PageFileStatus::kDamaged;
  contents->image.nodes = walker.Nodes();
  *paneOffsets = walker.PaneOffsets();
  return PageFileStatus::kSound;
}

}  // namespace

PageFileStatus CheckPageFile(const uint8_t *bytes, size_t size, PageFileContents *contents) {
  std::vector<size_t> paneOffsets;
  return ReadTree(bytes, size, contents, &paneOffsets);
}

PageFileStatus ReadPageImage(const uint8_t *bytes, size_t size, PageFileContents *contents) {
  std::vector<size_t> paneOffsets;
  const PageFileStatus status = ReadTree(bytes, size, contents, &paneOffsets);
  if (status != PageFileStatus::kSound) return status;
  const uint8_t *body = bytes + kPageHeaderSize;
  const size_t bodyLength = size - kPageHeaderSize;
  contents->image.panes.resize(paneOffsets.size());
  for (size_t i = 0; i < paneOffsets.size(); ++i) {
    PaneRecords &pane = contents->image.panes[i];
    // The upgrade gets every byte from the pane's offset to the body's end. One failure makes the
    // whole page damaged, and contents then holds a partly filled image.
    if (!UpgradePaneRecords(contents->version, body + paneOffsets[i], bodyLength - paneOffsets[i], pane.attr,
                            pane.data)) {
      return PageFileStatus::kDamaged;
    }
  }
  return PageFileStatus::kSound;
}
