// Saving a page as a new page, once the page manager has given its name:
// the new file under the smallest free number, the table and the index, and
// the last-page file naming the new page.
#pragma once

#include <string>
#include <string_view>

#include "platform/user/UserTypes.h"
#include "views/pagefile/PageImage.h"
#include "views/pageindex/PageTable.h"

struct NewPage {
  std::string path;   // the new page file; the page's name from now on
  int position = -1;  // its table index after the table was reloaded
};

// Writes the page as "%szkpage<n>.ppg" with `name` in its header, appends
// it to the table, writes the index and the last-page file, and reloads the
// table. False with nothing changed when the table or the numbers are
// exhausted (after the limit message, owned by owner) or the file could not
// be written.
bool SavePageAs(std::string_view name, const PageImage &image, HWND owner, NewPage *saved,
                PageTable &table = ThePageTable());
