// The trading records: those of the adapter interface (the adapter's own
// header, included here so that every user of the records has them), the
// contract record of Contract.dat, and the records kept in the trading
// lists.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <type_traits>

#include "adapter/AdapterRecords.h"
#include "core/containers/EArray.h"
#include "market/store/STKPTR.h"

#pragma pack(push, 1)

// One contract of the contract table and of Contract.dat.
struct CContractInfo {
  char InstrumentID[32];  // 31 characters at most
  char ExchangeID[8];     // 7 characters at most
  int32_t VolumeMultiple;
  int32_t DefaultVolume;
  int32_t DefaultCloseVolume;
  int32_t DefaultHedgeItem;
  double PriceTick;
  uint32_t StopLossLong;  // ticks; 0 = no automatic stop
  uint32_t StopLossShort;
  uint32_t TakeProfitLong;
  uint32_t TakeProfitShort;
  uint32_t TrailingLong;  // 0 whenever the stop-loss distance is 0
  uint32_t TrailingShort;
  STKPTR Instrument;
  uint32_t Reserved;  // written as 0
};
static_assert(sizeof(CContractInfo) == 96);
static_assert(offsetof(CContractInfo, ExchangeID) == 32);
static_assert(offsetof(CContractInfo, VolumeMultiple) == 40);
static_assert(offsetof(CContractInfo, DefaultVolume) == 44);
static_assert(offsetof(CContractInfo, DefaultCloseVolume) == 48);
static_assert(offsetof(CContractInfo, DefaultHedgeItem) == 52);
static_assert(offsetof(CContractInfo, PriceTick) == 56);
static_assert(offsetof(CContractInfo, StopLossLong) == 64);
static_assert(offsetof(CContractInfo, StopLossShort) == 68);
static_assert(offsetof(CContractInfo, TakeProfitLong) == 72);
static_assert(offsetof(CContractInfo, TakeProfitShort) == 76);
static_assert(offsetof(CContractInfo, TrailingLong) == 80);
static_assert(offsetof(CContractInfo, TrailingShort) == 84);
static_assert(offsetof(CContractInfo, Instrument) == 88);
static_assert(offsetof(CContractInfo, Reserved) == 92);

// The product groups of the sorted contract table.
struct ContractNameList {
  char Key[32];
  int32_t First;
  int32_t Last;
};
static_assert(sizeof(ContractNameList) == 40);
static_assert(offsetof(ContractNameList, First) == 32);
static_assert(offsetof(ContractNameList, Last) == 36);

#pragma pack(pop)

// One trade of the trade list (memory only).
struct Trade_Lite {
  char InstrumentID[32];
  char Direction;
  char OffsetFlag;
  char HedgeFlag;
  char OrderNo[32];
  char SecondRef[32];
  char TradeNo[32];  // its number breaks ties in the trade order
  char TradeTime[9];
  double Price;
  int32_t Volume;
  double Extra1;  // "TSYS2" only, else 0
  double Extra2;
};

// The shared stop-order list of a position (kept by the stop-loss engine).
struct StopOrderPointer;

// One position of the position list (memory only).
struct InvestorPosition_Lite {
  char InstrumentID[32];  // first: the record is passed to QuerySinglePosition
  char Direction;
  char HedgeFlag;
  uint8_t PositionDate;  // 0 whole, 1 earlier days, 2 today
  uint8_t RequeryA;
  int32_t Volume;
  int32_t FrozenVolume;
  int32_t StopOrderVolume;
  double OpenAvgPrice;
  double HoldAvgPrice;
  double OpenAvgPriceEarlier;
  double HoldAvgPriceEarlier;
  StopOrderPointer *Stops;  // null when none
  STKPTR Instrument;
  double Extra;  // the margin the broker charges for the position
  uint8_t RequeryB;
  char Text1[32];
  char Text2[32];
};
static_assert(std::is_trivially_copyable_v<InvestorPosition_Lite>);

// The trading-account block of kind 10: a path, then (unaligned) two
// doubles and a safety-rate text.
struct TradingAccountBlock {
  std::string path;
  double available = 0;
  double withdrawable = 0;
  std::string safetyRate;
};

// --- Conversions ---------------------------------------------------------------

// Copies a text field of the source into a field of the target: up to the
// source's NUL or its size, always NUL-terminated in the target.
void CopyTextField(char *target, size_t targetSize, const char *source, size_t sourceSize);
template <size_t N, size_t M>
void CopyText(char (&target)[N], const char (&source)[M]) {
  CopyTextField(target, N, source, M);
}

// A compact order as a full one (texts up to their NUL, numbers as they are).
CZenkOrderField ConvertCompactOrder(const CZenkCompactOrderField &compact);
// A compact trade as a full one; the two extra values are dropped (they are
// taken into Trade_Lite from the compact record by MakeTradeLite).
CZenkTradeField ConvertCompactTrade(const CZenkCompactTradeField &compact);
// A list trade from a full trade; extras 0.
Trade_Lite MakeTradeLite(const CZenkTradeField &trade);
// The same from a compact trade; the extra values only for "TSYS2".
Trade_Lite MakeTradeLite(const CZenkCompactTradeField &trade, bool tsys2);

// The order merge rule: source S into target T.
void MergeOrder(CZenkOrderField &target, const CZenkOrderField &source);

// A list position from the adapter's record; the instrument is looked up by
// code in every quote market in turn (the first hit). Extra: the margin.
InvestorPosition_Lite MakePositionLite(const CZenkInvestorPositionField &field);

// Reads a kind 10 block of at most maxSize bytes. False when the path or the
// rate text does not end inside it.
bool ParseTradingAccountBlock(const char *block, size_t maxSize, TradingAccountBlock *out);

// --- Lists ----------------------------------------------------------------------

// Appends a cleared element and merges the order into it; the new index or -1.
int AddConverted(EArray<CZenkOrderField> &orders, const CZenkOrderField &order);

// Initial capacities of the lists the main window owns.
inline constexpr int kOrderListCapacity = 128;
inline constexpr int kTradeListCapacity = 256;
inline constexpr int kBankListCapacity = 4;
inline constexpr int kTransferDetailCapacity = 128;
inline constexpr int kPositionListCapacity = 16;
inline constexpr int kProductListCapacity = 64;
