// zk_demomarket [--force] <Zenk folder>
//
// Lays the demo market into a run tree: <Zenk>/cfg (mkinfo.cfg and the
// calendar files) and <Zenk>/data (ver.id and one folder per market), for
// today's date at the exchanges (UTC+8). Files that exist are left alone
// unless --force is given.
#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>

#include "platform/kernel/Gbk.h"
#include "tools/demomarket/DemoMarket.h"

namespace {

int Usage() {
  std::fprintf(stderr, "usage: zk_demomarket [--force] <Zenk folder of a run tree>\n");
  return 2;
}

// A host path (UTF-8) in the program's form: code page 936, backslashes.
std::string ProgramPath(const char *host) {
  std::string path = Utf8ToGbk(host);
  for (char &c : path) {
    if (c == '/') c = '\\';
  }
  return path;
}

}  // namespace

int main(int argc, char **argv) {
  bool force = false;
  const char *tree = nullptr;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--force") == 0) {
      force = true;
    } else if (argv[i][0] == '-' || tree != nullptr) {
      return Usage();
    } else {
      tree = argv[i];
    }
  }
  if (tree == nullptr || tree[0] == '\0') return Usage();

  const std::time_t exchangeNow = std::time(nullptr) + 8 * 3600;
  std::tm today{};
  gmtime_r(&exchangeNow, &today);

  const std::string zenk = ProgramPath(tree);
  demomarket::WriteOptions options;
  options.replaceExisting = force;
  demomarket::WriteResult result;
  std::string error;
  if (!demomarket::WriteDemoMarket(zenk + "\\cfg", zenk + "\\data", today.tm_year + 1900, today.tm_mon + 1,
                                   today.tm_mday, &error, options, &result)) {
    std::fprintf(stderr, "zk_demomarket: %s\n", GbkToUtf8(error).c_str());
    return 1;
  }
  std::printf("zk_demomarket: %zu files written, %zu kept\n", result.written.size(), result.kept.size());
  return 0;
}
