// Text seeds of the run tree's cfg folder (tools/runtree/seeds/cfg) as the
// run-tree script lays them: code page 936 with CR LF line ends.
#pragma once

#include <fstream>
#include <iterator>
#include <string>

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

}  // namespace bench
