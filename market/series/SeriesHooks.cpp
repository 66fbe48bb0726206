/*
 * Stores one process-wide host pointer, null until set; each set overwrites it.
 */
#include "market/series/SeriesHooks.h"

namespace {
SeriesRequestHost *InstalledHost = nullptr;
}  // namespace

SeriesRequestHost *GetSeriesRequestHost() { return InstalledHost; }

void SetSeriesRequestHost(SeriesRequestHost *host) { InstalledHost = host; }
