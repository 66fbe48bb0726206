#include "chart/services/ChartServices.h"

#include "chart/services/ChartBondServices.h"
#include "chart/services/ChartSeriesSource.h"

void InstallChartServices() {
  // Never destroyed: indicators destroyed late in the exit still detach
  // their agents through the source.
  static ChartSeriesSource *const seriesSource = new ChartSeriesSource;
  static ChartBondServices *const bondServices = new ChartBondServices;
  SetZkIndexSeriesSource(seriesSource);
  SetZkIndexBondServices(bondServices);
}
