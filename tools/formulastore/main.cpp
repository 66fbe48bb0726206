// zk_formulastore: compiles the system indicators kept as text in the
// repository (tools/runtree/formulas/*.txt, layout in its README.md) and
// writes the system formula file of a run tree through the formula store.
//
//   zk_formulastore <formulas folder> <program folder>
//
// The file is written as "..\cfg\ZkIndexS.dat" seen from the program
// folder, under the store key of "..\cfg\Setting.ini" (the run-tree script
// lays that down first). Any file that cannot be read or any formula that does not
// compile fails the run (exit 1) and nothing is written.
#include <unistd.h>

#include <filesystem>
#include <iostream>
#include <string>

#include "formula/functions/BuiltinTable.h"
#include "formula/store/FormulaKeys.h"
#include "formula/store/ZkIndexManager.h"
#include "tools/formulastore/FormulaSeeds.h"

int main(int argc, char **argv) {
  if (argc != 3) {
    std::cerr << "usage: zk_formulastore <formulas folder> <program folder>\n";
    return 2;
  }
  std::error_code ec;
  const std::filesystem::path folder = std::filesystem::absolute(argv[1], ec);
  CreateBuiltinPools();
  int status = 0;
  {
    CZkIndexManager store;
    std::string errors;
    if (ec || !LoadSeedFolder(folder, store, &errors)) {
      std::cerr << errors;
      status = 1;
    }
    if (status == 0) {
      if (chdir(argv[2]) != 0) {
        std::cerr << argv[2] << ": not a folder\n";
        status = 1;
      } else if (FormulaStoreKey().empty()) {
        std::cerr << "no [Formula] StoreKey in ..\\cfg\\Setting.ini: nothing written\n";
        status = 1;
      } else if (store.SaveFile(true) != kZkSaveOk) {
        std::cerr << "cannot write " << store.SystemFilePath() << "\n";
        status = 1;
      } else {
        int count = 0;
        while (store.GetIndexAt(count) != nullptr) ++count;
        std::cout << "zk_formulastore: " << count << " system indicators written\n";
      }
    }
  }
  DestroyBuiltinPools();
  return status;
}
