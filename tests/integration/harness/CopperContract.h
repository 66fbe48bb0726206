// The copper contract the trading scenarios trade: the first copper futures
// contract of the demo market on the quote day, as the simulator builds it.
#pragma once

#include <cstdint>
#include <string>

#include "tools/simcore/SimMarket.h"

namespace harness {

// The exchange of the copper contracts: its market in the demo market.
constexpr int32_t kDemoShfeMarket = 2000;

// The demo market of the day (YYYYMMDD), cut at `marketStart` (HHMMSS);
// false with the reason in *error.
bool BuildDemoMarket(const std::string &day, uint32_t marketStart, quotesim::SimMarket *market, std::string *error);
// The first copper futures contract ("cu" and four digits) of the market;
// "" with the reason in *error.
std::string FirstCopperContract(const quotesim::SimMarket &market, std::string *error);
// The same for the day's demo market.
std::string FirstCopperContract(const std::string &day, uint32_t marketStart, std::string *error);

}  // namespace harness
