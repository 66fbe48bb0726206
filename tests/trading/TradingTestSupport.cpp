#include "tests/trading/TradingTestSupport.h"

#include "TestPaths.h"

namespace tradingtest {

std::string AdapterFile(const char *name) { return std::string(ZK_ADAPTER_DIR) + "/" + name; }

}  // namespace tradingtest
