// Writes the seeds of the link_targets target: write_link_seeds <folder>
// makes <folder>/link_targets/ with a few configured addresses and web item
// values, one file each (GBK bytes written as escapes).
#include <filesystem>
#include <fstream>
#include <string>

int main(int argc, char **argv) {
  if (argc != 2) return 2;
  const std::filesystem::path folder = std::filesystem::path(argv[1]) / "link_targets";
  std::filesystem::create_directories(folder);
  const std::string seeds[] = {
      "http://example.com/",
      "https://www.example.com/faqlist.asp?col=\xb3\xa3\xbc\xfb\xce\xca\xcc\xe2&col2=x",
      "mailto:support@example.com?subject=\xd2\xe2\xbc\xfb",
      "\xca\xd7\xd2\xb3:http://example.com:8080/a b",
      "file:///etc/passwd",
      "http://example.com/100%",
  };
  int n = 0;
  for (const std::string &seed : seeds) {
    std::ofstream file(folder / ("seed" + std::to_string(n++)), std::ios::binary | std::ios::trunc);
    file << seed;
    if (!file) return 1;
  }
  return 0;
}
