// The messages of the tick chart and the price distribution when memory
// runs out: nobody to tell under the fuzzer.
#include "trend/DistributePrice/DistributePrice.h"
#include "trend/Tick/Tick.h"

void ReportTickMemoryFailure() {}
void ReportDistributeMemoryFailure() {}
