// zk_pagemaker <pages description> <Zenk folder>
//
// Writes the pages that come with the program (the start page, the default
// page and the system pages, described in tools/runtree/pages.txt) into a
// run tree's cfg folder, each where the tree lacks its file. The panes take
// their kinds' defaults from the tree's settings, markets and blocks, so
// the tree's demo market and formula store are laid down first.
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "core/env/UtilData.h"
#include "formula/functions/BuiltinTable.h"
#include "formula/store/ZkIndexManager.h"
#include "market/blocks/BlockGroup.h"
#include "market/blocks/UserMarket.h"
#include "market/store/DataIO.h"
#include "tools/pagemaker/PageFiles.h"

namespace {

int Usage() {
  std::fprintf(stderr, "usage: zk_pagemaker <pages description> <Zenk folder of a run tree>\n");
  return 2;
}

bool ReadText(const char *path, std::string *text) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::stringstream all;
  all << in.rdbuf();
  *text = all.str();
  return true;
}

bool AllPagesExist(const std::vector<pagemaker::PageRecipe> &pages) {
  for (const pagemaker::PageRecipe &page : pages)
    if (!pagemaker::PageFileExists(page)) return false;
  return true;
}

// The blocks the pages' defaults name: the market tree's and the system
// block files'. The block lists kept as .ini files are not loaded: loading
// one that is missing would write it.
void LoadSystemBlockTables() {
  ClearBlocks(true);
  GetUserMarketMgr()->LoadDefault();
  GetUserMarketMgr()->BuildBlocks();
  LoadSystemBlocks();
}

void FreeBlockTables() {
  ClearBlocks(true);
  FreeUserMarketMgr();
}

// The tree's settings, formulas, markets and blocks loaded, the pages the
// tree lacks written.
int WritePages(const std::vector<pagemaker::PageRecipe> &pages) {
  ResolveUserFolder();
  CreateBuiltinPools();
  GetZkIndexManager().Load();
  int status = 0;
  {
    TDataIO markets;
    if (!markets.Succeeded()) {
      std::fprintf(stderr, "zk_pagemaker: the tree's markets cannot be loaded\n");
      status = 1;
    } else {
      LoadSystemBlockTables();
      pagemaker::WriteCounts counts;
      std::string error;
      if (!pagemaker::WriteMissingPages(pages, &counts, &error)) {
        std::fprintf(stderr, "zk_pagemaker: %s\n", error.c_str());
        status = 1;
      } else {
        std::printf("zk_pagemaker: %d pages written, %d kept\n", counts.written, counts.kept);
      }
      FreeBlockTables();
    }
  }
  GetZkIndexManager().Clear();
  DestroyBuiltinPools();
  return status;
}

}  // namespace

int main(int argc, char **argv) {
  if (argc != 3 || argv[1][0] == '\0' || argv[2][0] == '\0') return Usage();
  std::string text;
  if (!ReadText(argv[1], &text)) {
    std::fprintf(stderr, "zk_pagemaker: cannot read %s\n", argv[1]);
    return 1;
  }
  std::vector<pagemaker::PageRecipe> pages;
  std::string error;
  if (!pagemaker::ParseDescription(text, &pages, &error)) {
    std::fprintf(stderr, "zk_pagemaker: %s\n", error.c_str());
    return 1;
  }
  const std::string bin = std::string(argv[2]) + "/bin";
  if (chdir(bin.c_str()) != 0) {
    std::fprintf(stderr, "zk_pagemaker: %s is not a folder\n", bin.c_str());
    return 1;
  }
  if (AllPagesExist(pages)) {
    std::printf("zk_pagemaker: %zu pages kept\n", pages.size());
    return 0;
  }
  return WritePages(pages);
}
