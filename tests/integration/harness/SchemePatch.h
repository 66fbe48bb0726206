// One colour of the run tree's scheme 0 set for a scenario, put back when
// the patch goes (declare it before the terminal, so that it goes after the
// terminal has ended). Scheme 0 paints some lines in the background's own
// colour; a scenario that looks for them gives them a colour of their own.
#pragma once

#include <cstdio>
#include <filesystem>
#include <string>

#include "tests/integration/harness/RunTree.h"
#include "tests/support/TempFolder.h"

namespace harness {

class SchemeColourPatch {
 public:
  SchemeColourPatch() = default;
  SchemeColourPatch(const SchemeColourPatch &) = delete;
  SchemeColourPatch &operator=(const SchemeColourPatch &) = delete;
  ~SchemeColourPatch() {
    if (applied_) WriteHostFile(path_, original_);
  }

  // Sets COLORnn of [Color0] in clrfont.ini; "" or why not. Once only.
  std::string Apply(const RunTree &tree, int colour, unsigned long value) {
    if (applied_) return "the patch is applied already";
    path_ = tree.Cfg() / "clrfont.ini";
    original_ = ReadHostFile(path_);
    char key[16];
    std::snprintf(key, sizeof key, "COLOR%02d=", colour);
    const size_t section = original_.find("[Color0]");
    const size_t at = section == std::string::npos ? section : original_.find(key, section);
    const size_t end = at == std::string::npos ? at : original_.find_first_of("\r\n", at);
    if (end == std::string::npos) return std::string("clrfont.ini [Color0] lacks ") + key;
    std::string patched = original_;
    patched.replace(at, end - at, key + std::to_string(value));
    WriteHostFile(path_, patched);
    applied_ = true;
    return {};
  }

 private:
  std::filesystem::path path_;
  std::string original_;
  bool applied_ = false;
};

}  // namespace harness
