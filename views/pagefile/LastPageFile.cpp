/*
 * Passes the last-page field through the page-path rules, so only the default page name or a
 * handled page path comes back.
 */
#include "views/pagefile/LastPageFile.h"

#include "views/pagefile/PagePaths.h"

std::string ReadLastPage() {
  std::string page = ReadLastPageField("已改用默认页面");
  if (page == kDefaultPageName) return page;
  return ClassifyPagePath(page) == PagePathKind::kOutside ? std::string() : page;
}

bool WriteLastPage(std::string_view pageName) { return WriteLastPageField(pageName); }
