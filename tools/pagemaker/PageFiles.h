// Writes the described pages into a run tree, each where the tree lacks its
// file; a file that exists, in any letter case, is left alone.
#pragma once

#include <string>
#include <vector>

#include "tools/pagemaker/PageDescription.h"

namespace pagemaker {

// Whether the tree (seen from the program folder, the current folder)
// already has the page's file.
bool PageFileExists(const PageRecipe &page);

struct WriteCounts {
  int written = 0;
  int kept = 0;
};

// Writes every page the tree lacks, each file replaced whole (temporary
// file and rename). Stops with a message at the first page that cannot be
// built or written.
bool WriteMissingPages(const std::vector<PageRecipe> &pages, WriteCounts *counts, std::string *error);

}  // namespace pagemaker
