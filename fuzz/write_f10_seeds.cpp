// Writes the seeds of the f10_document target: write_f10_seeds <folder>
// makes <folder>/f10_document/ with a few title indexes and pages, one file
// each.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

int main(int argc, char **argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: write_f10_seeds <folder>\n");
    return 2;
  }
  // The seeds go under <folder>/f10_document, and create_directories also makes <folder> itself
  // when it is missing, so the writer can be pointed at a fresh corpus root.
  const std::filesystem::path folder = std::filesystem::path(argv[1]) / "f10_document";
  std::filesystem::create_directories(folder);
  // The four documents cover an XML declaration with a non-ASCII UTF-8 title and an empty Index
  // element, entity, numeric and CDATA content, both attribute quote styles with nested and empty
  // elements, and a DOCTYPE that declares an internal entity.
  const std::string documents[] = {
      std::string("<?xml version=\"1.0\" encoding=\"UTF-8\"?><Indexes><Index ID=\"1\"><Title>\xE5\x85\xAC\xE5\x8F\xB8"
      "</Title></Index><Index ID=\"2\"><Title>B</Title></Index><Index/></Indexes>"),
      "<News><Head>h</Head><Content>line &amp; one\nline &#x4E2D; two<![CDATA[<x>]]></Content></News>",
      "<a x=\"1\" y='2'><b><c>t</c></b><b/>text<d>u</d></a>",
      "<!DOCTYPE a [<!ENTITY e \"x\">]><a>&e;</a>",
  };
  int k = 0;
  for (const std::string &document : documents) {
    // Files are named seed0 to seed3 by array position, and trunc makes a rerun overwrite the
    // earlier seeds.
    std::ofstream file(folder / ("seed" + std::to_string(k++)), std::ios::binary | std::ios::trunc);
    file << document;
    // A failed open or write stops the loop with status 1, and the seeds already written stay on
    // disk.
    if (!file) return 1;
  }
  return 0;
}
