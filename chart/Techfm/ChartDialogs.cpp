/*
 * Keeps the installed dialog host in a file-local pointer, and sets both views' modal flags for
 * the lifetime of a scope object.
 */
#include "chart/Techfm/ChartDialogs.h"

#include "views/helpers/ViewFlags.h"

namespace {
ChartDialogHost *InstalledHost = nullptr;
}  // namespace

ChartDialogHost *GetChartDialogHost() { return InstalledHost; }

void SetChartDialogHost(ChartDialogHost *host) { InstalledHost = host; }

ChartModalScope::ChartModalScope() {
  KeyRouterPaused = true;
  ModalDialogOpen = true;
}

ChartModalScope::~ChartModalScope() {
  KeyRouterPaused = false;
  ModalDialogOpen = false;
}
