// Text seeds of the run tree's cfg folder (tools/runtree/seeds/cfg) as the
// run-tree script lays them: code page 936 with CR LF line ends.
#pragma once

#include <fstream>
#include <iterator>
#include <string>

#include "bench/support/BenchSupport.h"
#include "platform/kernel/Gbk.h"

namespace bench {

// The seed named name under the seed folder.
inline std::string SeedText(const std::string &seedFolder, const char *name) {
  std::ifstream in(seedFolder + "/" + name, std::ios::binary);
  const std::string gbk = Utf8ToGbk(std::string(std::istreambuf_iterator<char>(in), {}));
  std::string crlf;
  for (char c : gbk) {
    if (c == '\n') crlf += '\r';
    crlf += c;
  }
  return crlf;
}

// The settings a chart reads, as the run tree has them (Setting.ini and the
// colour scheme) with the side panel hidden (defui.ini), into the tree's cfg.
inline void WriteChartSettings(ProgramTree &tree, const std::string &seedFolder) {
  tree.Write("Zenk/cfg/Setting.ini", SeedText(seedFolder, "Setting.ini"));
  tree.Write("Zenk/cfg/clrfont.ini", SeedText(seedFolder, "clrfont.ini"));
  tree.Write("Zenk/cfg/defui.ini", "[UI]\r\nProperty=0\r\nInfoVisible=0\r\n");
}

}  // namespace bench
