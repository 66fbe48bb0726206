// Runs a program of the build (or a script) with its arguments through the
// shell, each argument quoted, optionally with a text on its standard
// input; gives its exit status and what it wrote to stdout and stderr.
#pragma once

#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/support/TempFolder.h"

namespace runcommand {

struct Result {
  int status = -1;  // the exit status; -1 when it did not exit normally
  std::string output;
};

inline std::string Quoted(const std::string &word) {
  std::string out = "'";
  for (char c : word) {
    if (c == '\'') {
      out += "'\\''";
    } else {
      out += c;
    }
  }
  return out + "'";
}

inline Result Run(const std::vector<std::string> &words, const std::string &input = "") {
  TempFolder folder("zk_runcommand");
  const std::filesystem::path in = folder.Host("stdin");
  std::ofstream(in, std::ios::binary) << input;
  std::string command;
  for (const std::string &word : words) command += Quoted(word) + " ";
  command += "<" + Quoted(in.string()) + " 2>&1";
  Result r;
  FILE *pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return r;
  char buffer[4096];
  for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) r.output.append(buffer, n);
  const int status = pclose(pipe);
  r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return r;
}

}  // namespace runcommand
