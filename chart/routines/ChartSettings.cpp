/*
 * Reads the chart settings from the configuration store into the process-wide globals, passing
 * each default to the store. Until LoadChartSettings runs, the globals keep their initial values.
 */
#include "chart/routines/ChartSettings.h"

#include "core/config/Configure.h"

namespace {
constexpr uint8_t kSettingFile = 0;    // Setting.ini of the configuration store
constexpr uint8_t kColorFontFile = 2;  // clrfont.ini
constexpr int32_t kDefaultCalcTimeLimit = 1000;
}  // namespace

int32_t KLineMode = 0;
int32_t AntiAlias = 1;
uint32_t CalcTimeLimit = kDefaultCalcTimeLimit;

void LoadChartSettings() {
  ConfigureMgr *settings = ConfigureMgr::Instance();
  KLineMode = settings->GetInt(kColorFontFile, "Parameter", "KLineMode", 0);
  AntiAlias = settings->GetInt(kColorFontFile, "Parameter", "AntiAlias", 1);
  const int32_t limit = settings->GetInt(kSettingFile, "Parameter", "CalcTimeLimit", kDefaultCalcTimeLimit);
  // A zero or negative limit becomes 0, meaning no limit: -5 gives 0 rather than wrapping to a
  // huge unsigned value.
  CalcTimeLimit = limit > 0 ? static_cast<uint32_t>(limit) : 0;
}
