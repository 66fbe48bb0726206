// zk_skinmaker [--force] <description file> <program folder>
//
// Lays what the description file describes into the program folder: the
// menu bar's skins (skins.txt beside this tool) into
// <program folder>/skin/<layout>/<index>/ as skin.ini and bitmaps, sets of
// bitmaps (login.txt: the login panel's pictures) into their own folders,
// with the sounds such a set describes (sounds.txt: bin/alarm.wav).
// Files that exist are left alone unless --force is given.
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tools/skinmaker/SkinDescription.h"
#include "tools/skinmaker/SkinWriter.h"

namespace {

int Usage() {
  std::fprintf(stderr, "usage: zk_skinmaker [--force] <description file> <program folder>\n");
  return 2;
}

}  // namespace

int main(int argc, char **argv) {
  bool force = false;
  std::vector<const char *> args;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--force") == 0) {
      force = true;
    } else if (argv[i][0] == '-' || args.size() == 2) {
      return Usage();
    } else {
      args.push_back(argv[i]);
    }
  }
  if (args.size() != 2 || args[0][0] == '\0' || args[1][0] == '\0') return Usage();

  std::ifstream in(args[0], std::ios::binary);
  if (!in) {
    std::fprintf(stderr, "zk_skinmaker: cannot read %s\n", args[0]);
    return 1;
  }
  std::stringstream text;
  text << in.rdbuf();

  std::vector<skinmaker::SkinRecipe> skins;
  std::string error;
  if (!skinmaker::ParseDescription(text.str(), &skins, &error)) {
    std::fprintf(stderr, "zk_skinmaker: %s\n", error.c_str());
    return 1;
  }
  int written = 0;
  for (const skinmaker::SkinRecipe &skin : skins) {
    if (!skinmaker::WriteSkin(skin, args[1], force, &written, &error)) {
      std::fprintf(stderr, "zk_skinmaker: %s\n", error.c_str());
      return 1;
    }
  }
  std::printf("zk_skinmaker: %zu skins and sets of bitmaps, %d files written under %s\n", skins.size(),
              written, args[1]);
  return 0;
}
