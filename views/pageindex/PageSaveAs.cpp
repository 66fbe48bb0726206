#include "views/pageindex/PageSaveAs.h"

#include "views/pagefile/LastPageFile.h"
#include "views/pagefile/PagePaths.h"
#include "views/pagefile/PageSaving.h"
#include "views/pageindex/PageIndex.h"

bool SavePageAs(std::string_view name, const PageImage &image, HWND owner, NewPage *saved, PageTable &table) {
  const int number = TakeNewPageNumber(table.Count(), owner);
  if (number < 0) return false;
  const std::string path = UserPagePath(number);
  // The file first: a save that fails leaves the table and the index alone.
  if (!WriteNewPageFile(path, name, image)) return false;
  table.Append(name, path);
  SavePageIndex(table);
  WriteLastPage(path);
  LoadPageIndex(table);
  saved->path = path;
  saved->position = table.FindPath(path);
  return true;
}
