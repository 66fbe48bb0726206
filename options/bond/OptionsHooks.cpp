#include "options/bond/OptionsHooks.h"

#include "market/store/MarketHooks.h"
#include "options/bond/BondTables.h"

void RegisterOptionsHooks() {
  MarketLoadHooks &hooks = GetMarketLoadHooks();
  hooks.loadTFContractCodes = [] { LoadTFContractCodes(); };
  hooks.loadBondsInfo = [] { LoadBondsInfo(); };
  hooks.loadBondValues = [] { LoadBondValues(); };
}
