/*
 * Writes each described page whose file is missing relative to the current folder, building its
 * image from the recipe and encoding it with the page's name. Existing files are left untouched
 * and counted as kept, and counts is added to, never reset. The first page that cannot be built or
 * written stops the run with a message.
 */
#include "tools/pagemaker/PageFiles.h"

#include "core/base/SafeFiles.h"
#include "platform/kernel/FileApi.h"
#include "tools/pagemaker/PageBuilder.h"
#include "views/pagefile/PageImageWriter.h"

namespace pagemaker {

// Any attributes at all, whether of a file or a folder, count as the page existing.
bool PageFileExists(const PageRecipe &page) { return GetFileAttributesA(page.path.c_str()) != INVALID_FILE_ATTRIBUTES; }

bool WriteMissingPages(const std::vector<PageRecipe> &pages, WriteCounts *counts, std::string *error) {
  for (const PageRecipe &page : pages) {
    if (PageFileExists(page)) {
      ++counts->kept;
      continue;
    }
    PageImage image;
    if (!BuildPageImage(page, &image, error)) return false;
    const std::vector<uint8_t> bytes = EncodePageFile(image, page.name);
    // An empty encoding is treated as a write failure.
    if (bytes.empty() || !WriteFileReplacing(page.path.c_str(), bytes.data(), bytes.size())) {
      *error = "cannot write " + page.path;
      return false;
    }
    ++counts->written;
  }
  return true;
}

}  // namespace pagemaker
