#include "market/store/CoreGlobals.h"

#include "market/calendar/ReferMgr.h"
#include "market/calendar/WorkdayMgr.h"

#include "core/env/UtilData.h"
#include "market/store/MarketHooks.h"
#include "platform/kernel/TimeApi.h"

PackedMinuteStamp CurrentStamp;

namespace {

bool g_stampReset = false;
bool g_referMgrBuilt = false;
bool g_workdayMgrBuilt = false;
bool g_utilDataBuilt = false;
TUtilData *g_utilData = nullptr;

}  // namespace

void ResetCurrentStampToUtc() {
  SYSTEMTIME st{};
  GetSystemTime(&st);
  CurrentStamp = PackedMinuteStamp::Make(st.wYear, st.wMonth, st.wDay, st.wHour, st.wMinute);
}

void InitCoreGlobals() {
  if (!g_stampReset) {
    CurrentStamp = PackedMinuteStamp();
    g_stampReset = true;
  }
  if (!g_referMgrBuilt) {
    CReferMgr::Instance();  // only its default reference until a market load
    g_referMgrBuilt = true;
  }
  if (!g_workdayMgrBuilt) {
    CWorkdayMgr::Instance();  // no days before a market load
    g_workdayMgrBuilt = true;
  }
  if (!g_utilDataBuilt) {
    UtilDataHooks &hooks = GetUtilDataHooks();
    hooks.resetCurrentStamp = ResetCurrentStampToUtc;
    hooks.loadHolidayTables = LoadHolidayTables;
    MarketCalendarHooks &calendar = GetMarketCalendarHooks();
    if (!calendar.currentStamp) calendar.currentStamp = [] { return CurrentStamp; };
    g_utilDataBuilt = true;
    g_utilData = new TUtilData();
  }
}

void ExitCoreGlobals() {
  delete g_utilData;
  g_utilData = nullptr;
  // The calendars are process-lifetime singletons, released with the process.
}
