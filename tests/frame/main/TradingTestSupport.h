// The trading side of the main window as a test meets it: the adapter's
// initialisation entry bound (the panel's toggle needs it) and the
// contract table the adapter would give, each taken back at the end.
#pragma once

#include <cstring>
#include <new>

#include "core/base/Memory.h"
#include "market/store/STKPTR.h"
#include "trading/contracts/ContractTable.h"
#include "trading/link/TraderDllApi.h"
#include "trading/records/TradeRecords.h"

namespace tradingtest {

inline int FakeTradeInitialize(HWND, UINT, int, const char *, const char *, const char *, const char *) { return 0; }

struct BoundAdapter {
  BoundAdapter() { TraderDllApi.TradeInitialize = FakeTradeInitialize; }
  ~BoundAdapter() { TraderDllApi.TradeInitialize = nullptr; }
  BoundAdapter(const BoundAdapter &) = delete;
  BoundAdapter &operator=(const BoundAdapter &) = delete;
};

// One tradable contract for the instrument.
struct OneContract {
  OneContract(const char *code, STKPTR instrument, double priceTick) {
    FreeContractTable();
    ContractTable = new (MemAlloc(sizeof(CContractInfo))) CContractInfo{};
    std::strncpy(ContractTable->InstrumentID, code, sizeof ContractTable->InstrumentID - 1);
    ContractTable->Instrument = instrument;
    ContractTable->PriceTick = priceTick;
    ContractCount = 1;
  }
  ~OneContract() { FreeContractTable(); }
  OneContract(const OneContract &) = delete;
  OneContract &operator=(const OneContract &) = delete;
};

}  // namespace tradingtest
