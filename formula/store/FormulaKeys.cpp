#include "formula/store/FormulaKeys.h"

#include "core/config/Configure.h"

namespace {

constexpr uint8_t kSharedSettings = 4;  // Setting.ini
constexpr const char *kSection = "Formula";

}  // namespace

// Read on every use (no cache), so a changed setting takes effect at the next
// load or save.
std::string FormulaStoreKey() { return ConfigureMgr::Instance()->GetString(kSharedSettings, kSection, "StoreKey", ""); }

std::string FormulaExportKey() {
  return ConfigureMgr::Instance()->GetString(kSharedSettings, kSection, "ExportKey", "");
}
