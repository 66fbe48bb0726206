/*
 * PageEncoder appends the header with Length zero, writes the tree depth-first from node 0, then
 * patches Length. A child's offset is patched into its parent's record just before the child is
 * appended, so it equals the child's body position. reached_ marks visited nodes, so a shared or
 * cyclic index fails instead of looping. Any failure makes both public functions return an empty
 * vector.
 */
#include "views/pagefile/PageImageWriter.h"

#include <cstddef>
#include <cstring>
#include <utility>

#include "platform/kernel/Gbk.h"
#include "views/pagefile/PageFileFormat.h"

namespace {

class PageEncoder {
 public:
  explicit PageEncoder(const PageImage &image) : image_(image), reached_(image.nodes.size(), false) {}

  bool Encode(const char (&nameField)[64]) {
    PageFileHeader header{};
    std::memcpy(header.Tag, kPageFileTag, sizeof header.Tag);
    std::memcpy(header.Name, nameField, sizeof header.Name);
    Append(&header, sizeof header);
    // An empty image gives one all-zero record, which the walker reads as a top node with no view,
    // no children and no side.
    const bool ok = image_.nodes.empty() ? AppendEmptyTop() : WriteNode(0, 0);
    if (!ok) return false;
    // Length is the body size: the header plus one 20-byte top node gives 20.
    const int32_t length = static_cast<int32_t>(bytes_.size() - kPageHeaderSize);
    std::memcpy(bytes_.data() + offsetof(PageFileHeader, Length), &length, sizeof length);
    return true;
  }

  std::vector<uint8_t> &Bytes() { return bytes_; }

 private:
  bool AppendEmptyTop() {
    const PageNodeRecord record{};
    Append(&record, sizeof record);
    return true;
  }

  // The node's record at the end, then its view's records or its subtrees;
  // the record's child offsets are filled in as the children are written.
  bool WriteNode(int index, int depth) {
    if (index < 0 || static_cast<size_t>(index) >= image_.nodes.size() || reached_[static_cast<size_t>(index)] ||
        depth >= kMaxPageDepth) {
      return false;
    }
    reached_[static_cast<size_t>(index)] = true;
    const PageImageNode &node = image_.nodes[static_cast<size_t>(index)];
    const size_t at = bytes_.size();
    // Child offsets start at 0 (none) and are overwritten only for children that exist.
    const PageNodeRecord record{0, 0, node.pane >= 0 ? 1 : 0, node.side, node.ratio};
    Append(&record, sizeof record);
    if (node.pane >= 0) return WritePane(node.pane);
    return WriteChild(node.first, at + offsetof(PageNodeRecord, First), depth) &&
           WriteChild(node.second, at + offsetof(PageNodeRecord, Second), depth);
  }

  bool WriteChild(int child, size_t field, int depth) {
    if (child < 0) return true;
    // Taken before the child is appended, size minus the header is where the child's record will
    // start in the body. For example, a viewless top node's first child lies at 20.
    const int32_t offset = static_cast<int32_t>(bytes_.size() - kPageHeaderSize);
    std::memcpy(bytes_.data() + field, &offset, sizeof offset);
    return WriteNode(child, depth + 1);
  }

  bool WritePane(int pane) {
    // pane is never negative here, because WriteNode calls this only for pane >= 0.
    if (static_cast<size_t>(pane) >= image_.panes.size()) return false;
    const PaneRecords &records = image_.panes[static_cast<size_t>(pane)];
    Append(&records.attr, sizeof records.attr);
    Append(&records.data, sizeof records.data);
    return true;
  }

  void Append(const void *data, size_t size) {
    const auto *p = static_cast<const uint8_t *>(data);
    bytes_.insert(bytes_.end(), p, p + size);
  }

  const PageImage &image_;
  std::vector<bool> reached_;
  std::vector<uint8_t> bytes_;
};

}  // namespace

std::vector<uint8_t> EncodePageFileWithNameField(const PageImage &image, const char (&nameField)[64]) {
  PageEncoder encoder(image);
  if (!encoder.Encode(nameField)) return {};
  return std::move(encoder.Bytes());
}

std::vector<uint8_t> EncodePageFile(const PageImage &image, std::string_view name) {
  char field[64] = {};
  // The field starts zeroed, so the bytes after the copied name are zero padding.
  GbkCopyToBuffer(name, field, sizeof field);
  return EncodePageFileWithNameField(image, field);
}
