/*
 * Delivers an event to a page's views from last to first, skipping views that are not ready or are
 * empty.
 */
#include "views/base/ViewFanOut.h"

#include "views/base/Mvchild.h"
#include "views/base/ViewPage.h"

bool TakesEvents(const TMultiViewChild &view) { return view.Ready && view.Attr.Kind != 0; }

void NotifyReadyViews(ViewPage &page, int32_t code, STKPTR instrument, int32_t param, int32_t data) {
  for (int i = page.ViewCount() - 1; i >= 0; --i) {
    // A handler may remove views, so the index is checked against the current count on every step
    // instead of reading past a shrunk list.
    if (i >= page.ViewCount()) continue;
    TMultiViewChild *view = page.ViewAt(i);
    if (view != nullptr && TakesEvents(*view)) view->NotifyEvent(code, instrument, param, data);
  }
}
