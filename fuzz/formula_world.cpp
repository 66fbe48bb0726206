// The world the formula compiler and evaluator run in while fuzzing: one
// market holding one instrument, CU1009, that references by code find, but
// no market store, no series of other instruments, no windows and nobody to
// answer a message box. Formulas naming other codes then fail the instrument
// check as on a machine without that instrument.
#include <cstring>

#include "core/env/ColorFont.h"
#include "market/store/MarketData.h"
#include "market/store/MarketLookup.h"
#include "market/store/MarketTables.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/user/MessageBox.h"
#include "platform/user/Window.h"

int32_t ColorTable[kColorCount] = {};

namespace {

StkNameRecord &KnownInstrument() {
  static StkNameRecord record = [] {
    StkNameRecord r;
    std::memset(static_cast<void *>(&r), 0, sizeof r);
    std::strcpy(r.code, "CU1009");
    r.priceDivisor = 100;
    r.market = 0;
    r.index = 0;
    return r;
  }();
  return record;
}

StkNameRecord *Known(const char *code) {
  return code != nullptr && std::strcmp(code, KnownInstrument().code) == 0 ? &KnownInstrument() : nullptr;
}

}  // namespace

StkNameRecord *FindInstrumentByCode(const char *code, uint32_t marketIndex) {
  return marketIndex == 0 ? Known(code) : nullptr;
}

StkNameRecord *FindInstrumentInAllMarkets(const char *code, uint8_t &marketIndex) {
  if (marketIndex != 0) return nullptr;
  return Known(code);
}

StkNameRecord *FindInstrumentByCodeEx(const char *code, uint8_t &marketIndex, bool searchOthers) {
  if (marketIndex == 0 || searchOthers) {
    StkNameRecord *found = Known(code);
    if (found != nullptr) marketIndex = 0;
    return found;
  }
  return nullptr;
}

// No market: GetMarketData (inline) finds no store.
namespace market_tables {
StoreSlots g_storeSlots;
}  // namespace market_tables
const MarketKindRecord *TMarketData::GetKindRecord(const StkNameRecord *) { return nullptr; }
uint8_t TMarketData::GetKindIndex(uint32_t) const { return 0; }

BOOL DeleteObject(HGDIOBJ) { return TRUE; }
int GetWindowTextA(HWND, LPSTR text, int size) {
  if (text != nullptr && size > 0) text[0] = '\0';
  return 0;
}
int GetWindowTextLengthA(HWND) { return 0; }
int MessageBoxA(HWND, LPCSTR, LPCSTR, UINT) { return IDOK; }
