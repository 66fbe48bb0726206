// Writes the seed corpus of the page reader: write_page_seeds <folder>
// makes <folder>/page_reader with pages the writer makes (one view, two
// views side by side, a deeper tree, an empty page) and, for every older
// version the reader accepts, a page of two views side by side in that
// version's layouts, each view's kind and pane counts set.
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "views/pagefile/PageFileFormat.h"
#include "views/pagefile/PageImageWriter.h"
#include "views/records/MvcDataLayouts.h"
#include "views/records/ViewAttrLayouts.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Creates the folder if needed and truncates any existing file; the result is the stream state
// after the raw write.
bool Put(const std::filesystem::path &dir, const std::string &name, const Bytes &bytes) {
  std::filesystem::create_directories(dir);
  std::ofstream out(dir / name, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char *>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(out);
}

// Copies the record's object representation byte for byte, including any padding, so each layout
// appears as it lies in memory.
template <typename T>
void Append(Bytes &out, const T &record) {
  const auto *b = reinterpret_cast<const uint8_t *>(&record);
  out.insert(out.end(), b, b + sizeof record);
}

// Zeroed records of the two layouts; set() fills in the fields.
template <typename Attr, typename Data, typename Set>
Bytes Records(Set set) {
  // Both records pass through ZeroRecord before set runs, so set only touches the fields a seed
  // needs; the attribute bytes come first, then the data bytes.
  Attr attr;
  ZeroRecord(attr);
  Data data;
  ZeroRecord(data);
  set(attr, data);
  Bytes out;
  Append(out, attr);
  Append(out, data);
  return out;
}

// Sets the kind and the pane count in the attribute part, the same pane count in the data part,
// Period to 8 and Linked to 1.
template <typename A, typename D>
void Fill(A &attr, D &data, uint16_t kind, int32_t panes) {
  attr.Kind = kind;
  attr.PaneCount = panes;
  attr.Period = 8;
  data.PaneCount = panes;
  data.Linked = 1;
}

// Newer layouts nest older ones, so each lambda reaches down to the part holding these fields; for
// example, version 10 fills a.V8.Attr.V5 and d.V8.V7.V5. Versions 8 and 9 share one case, versions
// 11 to 14 all use MVCDATA_12, and any version without a case, such as 15, takes the version-15
// layouts.
Bytes StoredPane(int version, uint16_t kind, int32_t panes) {
  switch (version) {
    case 5:
      return Records<VIEW_ATTR_5, MVCDATA_5>([&](auto &a, auto &d) { Fill(a, d, kind, panes); });
    case 7:
      return Records<VIEW_ATTR_FILE_VERSION_7, MVCDATA_7>([&](auto &a, auto &d) { Fill(a.Attr, d.V5, kind, panes); });
    case 8:
    case 9:
      return Records<VIEW_ATTR_FILE_VERSION_8, MVCDATA_8>(
          [&](auto &a, auto &d) { Fill(a.Attr.V5, d.V7.V5, kind, panes); });
    case 10:
      return Records<VIEW_ATTR_FILE_VERSION_10, MVCDATA_10>(
          [&](auto &a, auto &d) { Fill(a.V8.Attr.V5, d.V8.V7.V5, kind, panes); });
    case 11:
      return Records<VIEW_ATTR_FILE_VERSION_11, MVCDATA_12>([&](auto &a, auto &d) { Fill(a.Attr, d.V11, kind, panes); });
    case 12:
      return Records<VIEW_ATTR_FILE_VERSION_12, MVCDATA_12>(
          [&](auto &a, auto &d) { Fill(a.Attr.V11, d.V11, kind, panes); });
    case 13:
      return Records<VIEW_ATTR_FILE_VERSION_13, MVCDATA_12>(
          [&](auto &a, auto &d) { Fill(a.Attr.V12.V11, d.V11, kind, panes); });
    case 14:
      return Records<VIEW_ATTR_FILE_VERSION_14, MVCDATA_12>(
          [&](auto &a, auto &d) { Fill(a.Stored.Attr.V12.V11, d.V11, kind, panes); });
    default:
      return Records<VIEW_ATTR_FILE_VERSION_15, MVCDATA_15>([&](auto &a, auto &d) { Fill(a.Attr, d, kind, panes); });
  }
}

// A split node at 0 with two views side by side, under a header of the
// version's tag.
Bytes SideBySide(int version) {
  const Bytes left = StoredPane(version, 4098, 3);
  const Bytes right = StoredPane(version, 8193, 1);
  // The body is laid out as root record, left leaf record, left pane bytes, right leaf record,
  // right pane bytes, so the right leaf starts at 2 * kPageNodeSize + left.size().
  const int32_t second = static_cast<int32_t>(2 * kPageNodeSize + left.size());
  Bytes body;
  // The root's first two fields hold the offsets of the two leaf records within the body; the two
  // leaves differ only in their fourth field, 1 or 2, and each carries 0.5f.
  Append(body, PageNodeRecord{static_cast<int32_t>(kPageNodeSize), second, 0, 0, 0});
  Append(body, PageNodeRecord{0, 0, 1, 1, 0.5f});
  body.insert(body.end(), left.begin(), left.end());
  Append(body, PageNodeRecord{0, 0, 1, 2, 0.5f});
  body.insert(body.end(), right.begin(), right.end());
  // The header starts zeroed; for version 7 the tag is "zkpage07", 8 characters, and snprintf
  // needs the ninth byte for its NUL.
  PageFileHeader header{};
  char tag[9];
  std::snprintf(tag, sizeof tag, "zkpage%02d", version);
  std::memcpy(header.Tag, tag, sizeof header.Tag);  // the tag has no terminator
  std::strcpy(header.Name, "old");
  // Length counts the body only, not the header.
  header.Length = static_cast<int32_t>(body.size());
  Bytes file;
  Append(file, header);
  file.insert(file.end(), body.begin(), body.end());
  return file;
}

// Only the kind and the pane counts are set; every other field keeps PaneRecords' defaults.
PaneRecords Pane(uint16_t kind, int32_t panes) {
  PaneRecords pane;
  pane.attr.Attr.Kind = kind;
  pane.attr.Attr.PaneCount = panes;
  pane.data.PaneCount = panes;
  return pane;
}

// Nodes 0 and 2 hold 1, 2 and 3, 4 in their third and fourth fields. Nodes 1, 3 and 4 hold -1
// there and 0, 1, 2 in their last field, one for each entry of panes.
PageImage Deeper() {
  PageImage image;
  image.nodes = {PageImageNode{0, 0, 1, 2, -1}, PageImageNode{3, 0.4f, -1, -1, 0},
                 PageImageNode{4, 0.6f, 3, 4, -1}, PageImageNode{1, 0.25f, -1, -1, 1},
                 PageImageNode{2, 0.75f, -1, -1, 2}};
  image.panes = {Pane(8193, 1), Pane(4097, 2), Pane(4098, 4)};
  return image;
}

PageImage OneView() {
  PageImage image;
  image.nodes = {PageImageNode{1, 1.0f, -1, -1, 0}};
  image.panes = {Pane(8193, 1)};
  return image;
}

}  // namespace

// Because ok &= keeps going after a failure, every file is attempted; the exit code is 2 on wrong
// usage, 1 if any write failed and 0 otherwise.
int main(int argc, char **argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: write_page_seeds <folder>\n");
    return 2;
  }
  const std::filesystem::path dir = std::filesystem::path(argv[1]) / "page_reader";
  bool ok = true;
  ok &= Put(dir, "one_view", EncodePageFile(OneView(), "one"));
  ok &= Put(dir, "deeper", EncodePageFile(Deeper(), "deeper"));
  // A page with no nodes, no panes and an empty name.
  ok &= Put(dir, "empty", EncodePageFile(PageImage{}, ""));
  // Version 6 is not in the list; each listed version except 15 has its own case in StoredPane.
  for (int version : {5, 7, 8, 9, 10, 11, 12, 13, 14, 15}) {
    ok &= Put(dir, "version_" + std::to_string(version), SideBySide(version));
  }
  return ok ? 0 : 1;
}
