/*
 * Keeps one process-wide dialog function in a function-local static; SetNewsUrlDialog swaps it,
 * and RunNewsUrlDialog calls it.
 */
#include "views/page/NewsUrlDialog.h"

#include <utility>

namespace {

NewsUrlDialog &Dialog() {
  static NewsUrlDialog dialog;
  return dialog;
}

}  // namespace

NewsUrlDialog SetNewsUrlDialog(NewsUrlDialog dialog) { return std::exchange(Dialog(), std::move(dialog)); }

bool RunNewsUrlDialog(TComponent *owner, std::string *url) {
  if (!Dialog()) return false;
  return Dialog()(owner, url);
}
