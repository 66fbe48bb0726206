#include "options/bond/OptionsHooks.h"

#include "market/store/MarketHooks.h"
#include "options/bond/BondTables.h"

namespace {

class BondTableLoads : public MarketBondTables {
 public:
  void LoadTFContractCodes() override { ::LoadTFContractCodes(); }
  void LoadBondsInfo() override { ::LoadBondsInfo(); }
  void LoadBondValues() override { ::LoadBondValues(); }
};

}  // namespace

void RegisterOptionsHooks() {
  static BondTableLoads loads;
  GetMarketLoadHooks().bonds = &loads;
}
