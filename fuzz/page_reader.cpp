// The page reader's first stage on an arbitrary file.
//
// Besides memory errors the target checks: the structure check and the
// full read agree; a sound page is a tree (children behind their parent in
// pre-order, every node and every view reached once, views without
// children, at most kMaxPageDepth levels, ratios that are shares); and what
// was read, written back, reads the same.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "views/pagefile/PageImageReader.h"
#include "views/pagefile/PageImageWriter.h"

namespace {

void Check(bool holds) {
  if (!holds) std::abort();
}

// The depth of the subtree at index; checks its shape on the way.
int Depth(const PageImage &image, int index, std::vector<bool> &reached, std::vector<bool> &panes) {
  Check(index >= 0 && static_cast<size_t>(index) < image.nodes.size() && !reached[static_cast<size_t>(index)]);
  reached[static_cast<size_t>(index)] = true;
  const PageImageNode &node = image.nodes[static_cast<size_t>(index)];
  Check(node.side >= 0 && node.side <= 4 && node.ratio >= 0.0f && node.ratio <= 1.0f);
  if (node.pane >= 0) {
    Check(node.first < 0 && node.second < 0);
    Check(static_cast<size_t>(node.pane) < image.panes.size() && !panes[static_cast<size_t>(node.pane)]);
    panes[static_cast<size_t>(node.pane)] = true;
    return 1;
  }
  int deepest = 0;
  for (int child : {node.first, node.second}) {
    if (child < 0) continue;
    Check(child > index);
    const int d = Depth(image, child, reached, panes);
    deepest = d > deepest ? d : deepest;
  }
  return deepest + 1;
}

void CheckTree(const PageImage &image) {
  Check(!image.nodes.empty());
  std::vector<bool> reached(image.nodes.size(), false);
  std::vector<bool> panes(image.panes.size(), false);
  Check(Depth(image, 0, reached, panes) <= kMaxPageDepth);
  for (bool r : reached) Check(r);
  for (bool p : panes) Check(p);
}

bool SameImage(const PageImage &a, const PageImage &b) {
  if (a.nodes.size() != b.nodes.size() || a.panes.size() != b.panes.size()) return false;
  for (size_t i = 0; i < a.nodes.size(); ++i) {
    const PageImageNode &x = a.nodes[i];
    const PageImageNode &y = b.nodes[i];
    if (x.side != y.side || x.ratio != y.ratio || x.first != y.first || x.second != y.second || x.pane != y.pane) {
      return false;
    }
  }
  for (size_t i = 0; i < a.panes.size(); ++i) {
    if (std::memcmp(&a.panes[i], &b.panes[i], sizeof a.panes[i]) != 0) return false;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  PageFileContents checked;
  const PageFileStatus structure = CheckPageFile(data, size, &checked);
  PageFileContents contents;
  const PageFileStatus status = ReadPageImage(data, size, &contents);
  Check(status == structure);
  if (status != PageFileStatus::kSound) return 0;
  Check(size > kPageHeaderSize);
  Check(contents.name[kPageNameSize - 1] == '\0');
  CheckTree(contents.image);
  Check(checked.image.nodes.size() == contents.image.nodes.size());

  const std::vector<uint8_t> bytes = EncodePageFile(contents.image, contents.name);
  Check(!bytes.empty());
  PageFileContents again;
  Check(ReadPageImage(bytes.data(), bytes.size(), &again) == PageFileStatus::kSound);
  Check(again.version == kPageFileVersion);
  Check(std::strcmp(again.name, contents.name) == 0);
  Check(SameImage(again.image, contents.image));
  return 0;
}
