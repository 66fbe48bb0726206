// Writes the seeds of the password_reply target: write_password_reply_seeds
// <folder> makes <folder>/password_reply/ with a few reply lines, one file
// each.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

int main(int argc, char **argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: write_password_reply_seeds <folder>\n");
    return 2;
  }
  const std::filesystem::path folder = std::filesystem::path(argv[1]) / "password_reply";
  std::filesystem::create_directories(folder);
  const char *const lines[] = {
      "S|0|done\n", "S|-1|old password wrong\n", "S| 2 |  notice  \n", "S|x|y|z\n", "no fields\n", "||\n",
  };
  int k = 0;
  for (const char *line : lines) {
    std::ofstream file(folder / ("seed" + std::to_string(k++)), std::ios::binary | std::ios::trunc);
    file << line;
    if (!file) return 1;
  }
  return 0;
}
