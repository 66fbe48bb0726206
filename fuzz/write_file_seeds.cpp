// Writes the seed corpus of the formula compiler and INI targets from the
// repository's text seeds: write_file_seeds <folder> <repository> copies
// the run tree's system indicators (tools/runtree/formulas/*.txt) into
// <folder>/formula_compiler/ and its shipped INI files
// (tools/runtree/seeds/*/*.ini) into <folder>/profile_reader/, and adds a
// few formulas with what the system indicators do not use.
#include <filesystem>
#include <fstream>
#include <string>

namespace {

namespace fs = std::filesystem;

void Put(const fs::path &dir, const std::string &name, const std::string &text) {
  fs::create_directories(dir);
  std::ofstream out(dir / name, std::ios::binary | std::ios::trunc);
  out << text;
}

// Copies the files of folder with the extension; false when there is none.
bool CopyAll(const fs::path &folder, const std::string &extension, const fs::path &to, const std::string &prefix) {
  fs::create_directories(to);
  bool any = false;
  for (const auto &entry : fs::directory_iterator(folder)) {
    if (!entry.is_regular_file() || entry.path().extension() != extension) continue;
    fs::copy_file(entry.path(), to / (prefix + entry.path().filename().string()), fs::copy_options::overwrite_existing);
    any = true;
  }
  return any;
}

}  // namespace

int main(int argc, char **argv) {
  if (argc != 3) return 2;
  const fs::path corpus = argv[1];
  const fs::path repository = argv[2];
  const fs::path formulas = corpus / "formula_compiler";
  if (!CopyAll(repository / "tools/runtree/formulas", ".txt", formulas, "")) return 1;
  Put(formulas, "drawings",
      "param: N 1 100 5\nformula:\nA:MA(C,N),COLORSTICK;\nDRAWTEXT(C>O,H,'UP');\n"
      "STICKLINE(C>O,O,C,0.8,0),COLORRED;\nDRAWNUMBER(C>O,L,C,2);\nREFLINE:10,20;\n");
  Put(formulas, "references", "formula:\nX:CU1009$CLOSE-C;\nY:=REF(X,1);\nZ:IF(X>Y,X,Y),LINETHICK2;\n");
  Put(formulas, "bare", "A:=C+O;B:SUM(A,0)/BARSCOUNT(C);\n");
  const fs::path profiles = corpus / "profile_reader";
  bool any = false;
  for (const char *folder : {"cfg", "bin"}) {
    any = CopyAll(repository / "tools/runtree/seeds" / folder, ".ini", profiles, std::string(folder) + "-") || any;
  }
  return any ? 0 : 1;
}
