/*
 * Looks up the first copper futures contract in a simulated demo market. The market is built from
 * a YYYYMMDD day and a start time, and its SHFE market's instrument plans are scanned in order.
 * The two-argument lookup works on a market the caller already built. The three-argument form
 * builds a throwaway market and then calls it. Every failure returns an empty code, with the
 * reason in *error.
 */
#include "tests/integration/harness/CopperContract.h"

#include <cctype>
#include <cstdlib>
#include <cstring>

#include "tools/demomarket/DemoMarket.h"

namespace harness {

bool BuildDemoMarket(const std::string &day, uint32_t marketStart, quotesim::SimMarket *market, std::string *error) {
  quotesim::SimContentOptions content;
  // Characters 0-3, 4-5 and 6-7 give year, month and day; a part that is not digits becomes 0
  // through atoi.
  content.date = {std::atoi(day.substr(0, 4).c_str()), std::atoi(day.substr(4, 2).c_str()),
                  std::atoi(day.substr(6, 2).c_str())};
  content.cutTime = marketStart;
  return market->Build(content, error);
}

std::string FirstCopperContract(const quotesim::SimMarket &market, std::string *error) {
  const demomarket::MarketPlan *shfe = market.FindMarket(kDemoShfeMarket);
  if (shfe == nullptr) {
    *error = "no SHFE market in the demo market";
    return {};
  }
  for (const demomarket::InstrumentPlan &plan : shfe->instruments) {
    // The code array need not end in a NUL, so strnlen keeps the copy within the field's size.
    const std::string code(plan.name.code, strnlen(plan.name.code, sizeof plan.name.code));
    // Only the character after "cu" is tested for a digit, so "cu2701" passes and "cuX701" or a
    // seven-character code does not; the first match in plan order wins.
    if (code.size() == 6 && code.compare(0, 2, "cu") == 0 && std::isdigit(static_cast<unsigned char>(code[2])))
      return code;
  }
  *error = "no copper contract in the demo market";
  return {};
}

std::string FirstCopperContract(const std::string &day, uint32_t marketStart, std::string *error) {
  quotesim::SimMarket market;
  if (!BuildDemoMarket(day, marketStart, &market, error)) return {};
  return FirstCopperContract(market, error);
}

}  // namespace harness
