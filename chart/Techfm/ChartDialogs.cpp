#include "chart/Techfm/ChartDialogs.h"

#include "views/helpers/ViewFlags.h"

ChartDialogProvider &GetChartDialogs() {
  static ChartDialogProvider provider;
  return provider;
}

ChartModalScope::ChartModalScope() {
  KeyRouterPaused = true;
  ModalDialogOpen = true;
}

ChartModalScope::~ChartModalScope() {
  KeyRouterPaused = false;
  ModalDialogOpen = false;
}
