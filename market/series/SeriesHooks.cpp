#include "market/series/SeriesHooks.h"

SeriesRequestHooks &GetSeriesRequestHooks() {
  static SeriesRequestHooks hooks;
  return hooks;
}
