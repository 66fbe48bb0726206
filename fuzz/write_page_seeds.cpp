// Writes the seed corpus of the page reader: write_page_seeds <folder>
// makes <folder>/page_reader with pages the writer makes (one view, two
// views side by side, a deeper tree, an empty page) and, for every older
// version the reader accepts, a page of two views in that version's
// layouts, built from the same field tables as the tests.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/views/pagefile/PageFileFixtures.h"
#include "views/pagefile/PageImageWriter.h"

namespace {

using pagefixture::Bytes;

bool Put(const std::filesystem::path &dir, const std::string &name, const Bytes &bytes) {
  std::filesystem::create_directories(dir);
  std::ofstream out(dir / name, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char *>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(out);
}

PageImage Deeper() {
  PageImage image;
  image.nodes = {PageImageNode{0, 0, 1, 2, -1}, PageImageNode{3, 0.4f, -1, -1, 0},
                 PageImageNode{4, 0.6f, 3, 4, -1}, PageImageNode{1, 0.25f, -1, -1, 1},
                 PageImageNode{2, 0.75f, -1, -1, 2}};
  image.panes = {pagefixture::Pane(8193), pagefixture::Pane(4097, 2), pagefixture::Pane(4098, 4)};
  return image;
}

}  // namespace

int main(int argc, char **argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: write_page_seeds <folder>\n");
    return 2;
  }
  const std::filesystem::path dir = std::filesystem::path(argv[1]) / "page_reader";
  bool ok = true;
  ok &= Put(dir, "one_view", EncodePageFile(pagefixture::OnePane(), "one"));
  ok &= Put(dir, "two_views", EncodePageFile(pagefixture::TwoPanes(), "two"));
  ok &= Put(dir, "deeper", EncodePageFile(Deeper(), "deeper"));
  ok &= Put(dir, "empty", EncodePageFile(PageImage{}, ""));
  for (int version : pagefixture::kAcceptedVersions) {
    const pagefixture::Body body =
        pagefixture::SideBySideBody(pagefixture::StoredPane(version), pagefixture::StoredPane(version, {8193, 1, 8, 0}));
    ok &= Put(dir, "version_" + std::to_string(version), pagefixture::File(pagefixture::TagOf(version), body.Get()));
  }
  return ok ? 0 : 1;
}
