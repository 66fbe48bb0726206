// Page files for the tests, built from field tables: pane records of every
// stored layout with a few fields set that each layout keeps in another
// place, node records laid out at chosen body offsets, whole files with a
// chosen tag and length, and page images.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/TempFolder.h"
#include "views/pagefile/PageFileFormat.h"
#include "views/pagefile/PageImage.h"
#include "views/records/MvcDataLayouts.h"
#include "views/records/ViewAttrLayouts.h"

namespace pagefixture {

using Bytes = std::vector<uint8_t>;

// The fields every layout carries, by their meaning.
struct Probe {
  uint16_t kind = 4098;
  int32_t paneCount = 3;
  uint8_t period = 9;
  uint8_t linked = 1;
};

template <typename Attr>
void SetAttr(Attr &attr, const Probe &p) {
  attr.Kind = p.kind;
  attr.PaneCount = p.paneCount;
  attr.Period = p.period;
}
template <typename Data>
void SetData(Data &data, const Probe &p) {
  data.PaneCount = p.paneCount;
  data.Linked = p.linked;
}

template <typename T>
void AppendRecord(Bytes &out, const T &record) {
  const auto *b = reinterpret_cast<const uint8_t *>(&record);
  out.insert(out.end(), b, b + sizeof record);
}

template <typename Attr, typename Data, typename FillAttr, typename FillData>
Bytes Records(FillAttr fillAttr, FillData fillData) {
  Attr attr;
  ZeroRecord(attr);
  fillAttr(attr);
  Data data;
  ZeroRecord(data);
  fillData(data);
  Bytes out;
  AppendRecord(out, attr);
  AppendRecord(out, data);
  return out;
}

// One view's stored records as a file of that version holds them.
inline Bytes StoredPane(int version, const Probe &p = {}) {
  switch (version) {
    case 5:
      return Records<VIEW_ATTR_5, MVCDATA_5>([&](auto &a) { SetAttr(a, p); }, [&](auto &d) { SetData(d, p); });
    case 7:
      return Records<VIEW_ATTR_FILE_VERSION_7, MVCDATA_7>([&](auto &a) { SetAttr(a.Attr, p); },
                                                          [&](auto &d) { SetData(d.V5, p); });
    case 8:
    case 9:
      return Records<VIEW_ATTR_FILE_VERSION_8, MVCDATA_8>([&](auto &a) { SetAttr(a.Attr.V5, p); },
                                                          [&](auto &d) { SetData(d.V7.V5, p); });
    case 10:
      return Records<VIEW_ATTR_FILE_VERSION_10, MVCDATA_10>([&](auto &a) { SetAttr(a.V8.Attr.V5, p); },
                                                            [&](auto &d) { SetData(d.V8.V7.V5, p); });
    case 11:
      return Records<VIEW_ATTR_FILE_VERSION_11, MVCDATA_12>([&](auto &a) { SetAttr(a.Attr, p); },
                                                            [&](auto &d) { SetData(d.V11, p); });
    case 12:
      return Records<VIEW_ATTR_FILE_VERSION_12, MVCDATA_12>([&](auto &a) { SetAttr(a.Attr.V11, p); },
                                                            [&](auto &d) { SetData(d.V11, p); });
    case 13:
      return Records<VIEW_ATTR_FILE_VERSION_13, MVCDATA_12>([&](auto &a) { SetAttr(a.Attr.V12.V11, p); },
                                                            [&](auto &d) { SetData(d.V11, p); });
    case 14:
      // Only the version-13 record inside is read: the outer one says otherwise.
      return Records<VIEW_ATTR_FILE_VERSION_14, MVCDATA_12>(
          [&](auto &a) {
            SetAttr(a.Stored.Attr.V12.V11, p);
            a.Attr.V13.V12.V11.Kind = 8193;
          },
          [&](auto &d) { SetData(d.V11, p); });
    case 15:
      return Records<VIEW_ATTR_FILE_VERSION_15, MVCDATA_15>([&](auto &a) { SetAttr(a.Attr, p); },
                                                            [&](auto &d) { SetData(d, p); });
    default:
      return Records<VIEW_ATTR_FILE_VERSION_15, MVCDATA_16>([&](auto &a) { SetAttr(a.Attr, p); },
                                                            [&](auto &d) { SetData(d, p); });
  }
}

inline constexpr int kAcceptedVersions[] = {5, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};

inline std::string TagOf(int version) {
  char tag[9];
  std::snprintf(tag, sizeof tag, "zkpage%02d", version);
  return std::string(tag, 8);
}

// A body laid out record by record.
class Body {
 public:
  // Appends a node record; returns its body offset.
  size_t Node(int32_t first, int32_t second, int32_t hasView, int32_t side = 0, float ratio = 0) {
    const size_t at = bytes_.size();
    const PageNodeRecord record{first, second, hasView, side, ratio};
    AppendRecord(bytes_, record);
    return at;
  }
  void Append(const Bytes &bytes) { bytes_.insert(bytes_.end(), bytes.begin(), bytes.end()); }
  // Sets the first or second child offset of the record at `at`.
  void Link(size_t at, bool second, int32_t child) {
    std::memcpy(bytes_.data() + at + (second ? 4 : 0), &child, sizeof child);
  }
  size_t Size() const { return bytes_.size(); }
  const Bytes &Get() const { return bytes_; }

 private:
  Bytes bytes_;
};

// A split node at 0 with two views side by side (sides 1 and 2).
inline Body SideBySideBody(const Bytes &paneA, const Bytes &paneB) {
  Body body;
  body.Node(0, 0, 0);
  body.Link(0, false, static_cast<int32_t>(body.Node(0, 0, 1, 1, 0.5f)));
  body.Append(paneA);
  body.Link(0, true, static_cast<int32_t>(body.Node(0, 0, 1, 2, 0.5f)));
  body.Append(paneB);
  return body;
}

// A whole file: tag, name, length (the body's plus lengthDelta), body.
inline Bytes File(const std::string &tag, const Bytes &body, int32_t lengthDelta = 0, const char *name = "page") {
  PageFileHeader header{};
  std::memcpy(header.Tag, tag.data(), std::min<size_t>(tag.size(), 8));
  std::strncpy(header.Name, name, sizeof header.Name - 1);
  header.Length = static_cast<int32_t>(body.size()) + lengthDelta;
  Bytes out;
  AppendRecord(out, header);
  out.insert(out.end(), body.begin(), body.end());
  return out;
}

// A view's current records, told apart by kind and pane count.
inline PaneRecords Pane(uint16_t kind, int32_t paneCount = 1) {
  PaneRecords pane;
  pane.attr.Attr.Kind = kind;
  pane.attr.Attr.PaneCount = paneCount;
  pane.data.PaneCount = paneCount;
  std::snprintf(pane.attr.InstrumentText, sizeof pane.attr.InstrumentText, "SHFE cu%d", paneCount);
  return pane;
}

// One view filling the page.
inline PageImage OnePane(uint16_t kind = 8193) {
  PageImage image;
  image.nodes.push_back(PageImageNode{1, 1.0f, -1, -1, 0});
  image.panes.push_back(Pane(kind));
  return image;
}

// Two views side by side.
inline PageImage TwoPanes() {
  PageImage image;
  image.nodes = {PageImageNode{0, 0, 1, 2, -1}, PageImageNode{1, 0.5f, -1, -1, 0},
                 PageImageNode{2, 0.5f, -1, -1, 1}};
  image.panes = {Pane(4097, 2), Pane(4098, 3)};
  return image;
}

inline std::string AsString(const Bytes &bytes) { return std::string(bytes.begin(), bytes.end()); }

inline void WriteHostBytes(const std::filesystem::path &path, const Bytes &bytes) {
  WriteHostFile(path, AsString(bytes));
}

}  // namespace pagefixture
