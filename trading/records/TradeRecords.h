// The trading records: what the adapter library hands over with message 2566
// (a wire format: packed, little-endian, code page 936 texts of fixed width,
// NUL-terminated), the contract record of Contract.dat, and the records kept
// in the trading lists.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <type_traits>

#include "core/containers/EArray.h"
#include "market/store/STKPTR.h"

// Character codes of the records.
namespace tradecode {
// Order direction.
inline constexpr char kBuy = '0';
inline constexpr char kSell = '1';
// Position direction.
inline constexpr char kLong = '2';
inline constexpr char kShort = '3';
// Offset flag.
inline constexpr char kOpen = '0';
inline constexpr char kClose = '1';
inline constexpr char kForceClose = '2';
inline constexpr char kCloseToday = '3';
inline constexpr char kCloseYesterday = '4';
inline constexpr char kCloseOlderFirst = '5';
inline constexpr char kCloseTodayFirst = '6';
inline constexpr char kCloseNamed = '7';
// Hedge flag (passed through, compared for equality only).
inline constexpr char kSpeculation = '1';
inline constexpr char kArbitrage = '2';
inline constexpr char kHedge = '3';
// Order status.
inline constexpr char kAllTraded = '0';
inline constexpr char kPartQueueing = '1';
inline constexpr char kPartNotQueueing = '2';
inline constexpr char kNoTradeQueueing = '3';
inline constexpr char kNoTradeNotQueueing = '4';
inline constexpr char kCanceled = '5';
inline constexpr char kUnknown = 'a';
inline constexpr char kKeptLocally = 'p';
// Submit status.
inline constexpr char kInsertSubmitted = '0';
inline constexpr char kCancelSubmitted = '1';
inline constexpr char kModifySubmitted = '2';
inline constexpr char kAccepted = '3';
inline constexpr char kInsertRejected = '4';
inline constexpr char kCancelRejected = '5';
inline constexpr char kModifyRejected = '6';
// Price kind.
inline constexpr char kMarketPrice = '1';
inline constexpr char kLimitPrice = '2';
inline constexpr char kBestPrice = '3';
}  // namespace tradecode

#pragma pack(push, 1)

// One order: the record OrderAction receives, the element of the order list
// and the record of Pending.dat.
struct CZenkOrderField {
  char ExchangeID[8];
  char InstrumentID[32];
  char CarriedA[8];   // stored and copied, never interpreted
  char CarriedB[16];  // stored and copied, never interpreted
  char StatusMsg[64];
  char OrderNo[32];  // key of the order list (numeric order, matched without case)
  char Direction;
  char OffsetFlag;
  char HedgeFlag;
  char SecondRef[32];
  char SubmitStatus;
  char OrderStatus;
  char PriceKind;
  char Reserved1[2];
  double LimitPrice;  // 0 for a market order
  int32_t VolumeOrdered;
  int32_t VolumeTraded;
  int32_t VolumeOpen;  // incremental returns only; 0 in the list
  uint32_t TickStamp;
  int32_t CarriedValue;
  char InsertTime[9];  // HH:MM:SS
  char SecondTime[9];  // HH:MM:SS
  char TradeNo[32];
  char CarriedC[10];
};
static_assert(sizeof(CZenkOrderField) == 288);
static_assert(offsetof(CZenkOrderField, InstrumentID) == 8);
static_assert(offsetof(CZenkOrderField, CarriedA) == 40);
static_assert(offsetof(CZenkOrderField, CarriedB) == 48);
static_assert(offsetof(CZenkOrderField, StatusMsg) == 64);
static_assert(offsetof(CZenkOrderField, OrderNo) == 128);
static_assert(offsetof(CZenkOrderField, Direction) == 160);
static_assert(offsetof(CZenkOrderField, OffsetFlag) == 161);
static_assert(offsetof(CZenkOrderField, HedgeFlag) == 162);
static_assert(offsetof(CZenkOrderField, SecondRef) == 163);
static_assert(offsetof(CZenkOrderField, SubmitStatus) == 195);
static_assert(offsetof(CZenkOrderField, OrderStatus) == 196);
static_assert(offsetof(CZenkOrderField, PriceKind) == 197);
static_assert(offsetof(CZenkOrderField, LimitPrice) == 200);
static_assert(offsetof(CZenkOrderField, VolumeOrdered) == 208);
static_assert(offsetof(CZenkOrderField, VolumeTraded) == 212);
static_assert(offsetof(CZenkOrderField, VolumeOpen) == 216);
static_assert(offsetof(CZenkOrderField, TickStamp) == 220);
static_assert(offsetof(CZenkOrderField, CarriedValue) == 224);
static_assert(offsetof(CZenkOrderField, InsertTime) == 228);
static_assert(offsetof(CZenkOrderField, SecondTime) == 237);
static_assert(offsetof(CZenkOrderField, TradeNo) == 246);
static_assert(offsetof(CZenkOrderField, CarriedC) == 278);

// An order as every adapter but a "TSYS1" one sends it (kinds 13 and 21).
// 245 bytes of data; adapters allocate 248.
struct CZenkCompactOrderField {
  char ExchangeID[8];
  char InstrumentID[32];
  char CarriedA[8];
  char CarriedB[16];
  char StatusMsg[64];
  char OrderNo[13];
  char Direction;
  char OffsetFlag;
  char HedgeFlag;
  char SecondRef[21];
  char SubmitStatus;
  char OrderStatus;
  char PriceKind;
  double LimitPrice;
  int32_t VolumeOrdered;
  int32_t VolumeTraded;
  int32_t VolumeOpen;
  int32_t TickStamp;
  int32_t CarriedValue;
  char InsertTime[9];
  char SecondTime[9];
  char TradeNo[21];
  char CarriedC[10];
  char Reserved[3];
};
static_assert(sizeof(CZenkCompactOrderField) == 248);
static_assert(offsetof(CZenkCompactOrderField, OrderNo) == 128);
static_assert(offsetof(CZenkCompactOrderField, Direction) == 141);
static_assert(offsetof(CZenkCompactOrderField, OffsetFlag) == 142);
static_assert(offsetof(CZenkCompactOrderField, HedgeFlag) == 143);
static_assert(offsetof(CZenkCompactOrderField, SecondRef) == 144);
static_assert(offsetof(CZenkCompactOrderField, SubmitStatus) == 165);
static_assert(offsetof(CZenkCompactOrderField, OrderStatus) == 166);
static_assert(offsetof(CZenkCompactOrderField, PriceKind) == 167);
static_assert(offsetof(CZenkCompactOrderField, LimitPrice) == 168);
static_assert(offsetof(CZenkCompactOrderField, VolumeOrdered) == 176);
static_assert(offsetof(CZenkCompactOrderField, VolumeTraded) == 180);
static_assert(offsetof(CZenkCompactOrderField, VolumeOpen) == 184);
static_assert(offsetof(CZenkCompactOrderField, TickStamp) == 188);
static_assert(offsetof(CZenkCompactOrderField, CarriedValue) == 192);
static_assert(offsetof(CZenkCompactOrderField, InsertTime) == 196);
static_assert(offsetof(CZenkCompactOrderField, SecondTime) == 205);
static_assert(offsetof(CZenkCompactOrderField, TradeNo) == 214);
static_assert(offsetof(CZenkCompactOrderField, CarriedC) == 235);
static_assert(offsetof(CZenkCompactOrderField, Reserved) == 245);

// One trade as a "TSYS1" adapter sends it, and the form compact trades and
// incremental order returns become.
struct CZenkTradeField {
  char InstrumentID[32];
  char OrderNo[32];
  char TradeNo[32];
  char Direction;
  char SecondRef[32];
  char OffsetFlag;
  char HedgeFlag;
  char Reserved1[5];
  double Price;
  int32_t Volume;
  char TradeTime[9];  // HH:MM:SS
  char Reserved2[3];
};
static_assert(sizeof(CZenkTradeField) == 160);
static_assert(offsetof(CZenkTradeField, OrderNo) == 32);
static_assert(offsetof(CZenkTradeField, TradeNo) == 64);
static_assert(offsetof(CZenkTradeField, Direction) == 96);
static_assert(offsetof(CZenkTradeField, SecondRef) == 97);
static_assert(offsetof(CZenkTradeField, OffsetFlag) == 129);
static_assert(offsetof(CZenkTradeField, HedgeFlag) == 130);
static_assert(offsetof(CZenkTradeField, Price) == 136);
static_assert(offsetof(CZenkTradeField, Volume) == 144);
static_assert(offsetof(CZenkTradeField, TradeTime) == 148);

// A trade as every adapter but a "TSYS1" one sends it (kinds 12 and 22).
struct CZenkCompactTradeField {
  char InstrumentID[32];
  char OrderNo[13];
  char TradeNo[21];
  char Direction;
  char SecondRef[21];
  char OffsetFlag;
  char HedgeFlag;
  char Reserved1[6];
  double Price;
  int32_t Volume;
  char TradeTime[9];
  char Reserved2[3];
  double Extra1;  // taken only from a "TSYS2" adapter
  double Extra2;
};
static_assert(sizeof(CZenkCompactTradeField) == 136);
static_assert(offsetof(CZenkCompactTradeField, OrderNo) == 32);
static_assert(offsetof(CZenkCompactTradeField, TradeNo) == 45);
static_assert(offsetof(CZenkCompactTradeField, Direction) == 66);
static_assert(offsetof(CZenkCompactTradeField, SecondRef) == 67);
static_assert(offsetof(CZenkCompactTradeField, OffsetFlag) == 88);
static_assert(offsetof(CZenkCompactTradeField, HedgeFlag) == 89);
static_assert(offsetof(CZenkCompactTradeField, Price) == 96);
static_assert(offsetof(CZenkCompactTradeField, Volume) == 104);
static_assert(offsetof(CZenkCompactTradeField, TradeTime) == 108);
static_assert(offsetof(CZenkCompactTradeField, Extra1) == 120);
static_assert(offsetof(CZenkCompactTradeField, Extra2) == 128);

// One position from the adapter (kinds 11, 16 and 17).
struct CZenkInvestorPositionField {
  char InstrumentID[32];
  char Direction;  // '2' long, '3' short
  char HedgeFlag;
  uint8_t PriceForm;  // 0 prices; 1 both amounts; 2 holding amount against RefPrice
  uint8_t Reserved;
  int32_t Volume;
  double OpenPrice;
  double HoldPrice;
  double RefPrice;
  char Text1[32];
  char Text2[32];
  double Extra;  // taken only from a "TSYS2" adapter
};
static_assert(sizeof(CZenkInvestorPositionField) == 136);
static_assert(offsetof(CZenkInvestorPositionField, Direction) == 32);
static_assert(offsetof(CZenkInvestorPositionField, HedgeFlag) == 33);
static_assert(offsetof(CZenkInvestorPositionField, PriceForm) == 34);
static_assert(offsetof(CZenkInvestorPositionField, Volume) == 36);
static_assert(offsetof(CZenkInvestorPositionField, OpenPrice) == 40);
static_assert(offsetof(CZenkInvestorPositionField, HoldPrice) == 48);
static_assert(offsetof(CZenkInvestorPositionField, RefPrice) == 56);
static_assert(offsetof(CZenkInvestorPositionField, Text1) == 64);
static_assert(offsetof(CZenkInvestorPositionField, Text2) == 96);
static_assert(offsetof(CZenkInvestorPositionField, Extra) == 128);

// One tradable instrument (kind 8).
struct CZenkInstrumentField {
  char InstrumentID[32];
  char ExchangeID[8];
  char Unused1[32];
  int32_t VolumeMultiple;
  char Unused2[4];
  double PriceTick;
  int32_t Tradable;  // 0: the record is ignored
  char Unused3[4];
};
static_assert(sizeof(CZenkInstrumentField) == 96);
static_assert(offsetof(CZenkInstrumentField, ExchangeID) == 32);
static_assert(offsetof(CZenkInstrumentField, VolumeMultiple) == 72);
static_assert(offsetof(CZenkInstrumentField, PriceTick) == 80);
static_assert(offsetof(CZenkInstrumentField, Tradable) == 88);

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

// One bank of the bank-futures transfer (kinds 23, 37, 38); stride 89.
struct CZenkTransferBankField {
  char BankID[4];
  char SecondCode[5];  // account argument of the transfer calls unless the kind is 1
  char BankName[48];
  char Account[32];  // "X" while its query runs; the account argument for kind 1
};
static_assert(sizeof(CZenkTransferBankField) == 89);
static_assert(offsetof(CZenkTransferBankField, SecondCode) == 4);
static_assert(offsetof(CZenkTransferBankField, BankName) == 9);
static_assert(offsetof(CZenkTransferBankField, Account) == 57);

// One transfer record (kind 25, transfer platform 2): only the texts at the
// offsets below are read.
struct CZenkTransferDetailField {
  char Text0[16];  // list caption; its number is the row's data
  char Text16[8];
  char Text24[8];
  char Text32[32];
  char Text64[8];
  char Text72[8];
  char Text80[32];
  char Text112[20];  // sort key, compared without case
  char Text132[32];
};
static_assert(sizeof(CZenkTransferDetailField) == 164);
static_assert(offsetof(CZenkTransferDetailField, Text16) == 16);
static_assert(offsetof(CZenkTransferDetailField, Text24) == 24);
static_assert(offsetof(CZenkTransferDetailField, Text32) == 32);
static_assert(offsetof(CZenkTransferDetailField, Text64) == 64);
static_assert(offsetof(CZenkTransferDetailField, Text72) == 72);
static_assert(offsetof(CZenkTransferDetailField, Text80) == 80);
static_assert(offsetof(CZenkTransferDetailField, Text112) == 112);
static_assert(offsetof(CZenkTransferDetailField, Text132) == 132);

// Kind 15: the maximum volume of an order.
struct CZenkMaxOrderVolumeField {
  char InstrumentID[32];
  char Direction;
  char OffsetFlag;
  char HedgeFlag;
  char Reserved;
  int32_t MaxVolume;
};
static_assert(sizeof(CZenkMaxOrderVolumeField) == 40);
static_assert(offsetof(CZenkMaxOrderVolumeField, Direction) == 32);
static_assert(offsetof(CZenkMaxOrderVolumeField, OffsetFlag) == 33);
static_assert(offsetof(CZenkMaxOrderVolumeField, HedgeFlag) == 34);
static_assert(offsetof(CZenkMaxOrderVolumeField, MaxVolume) == 36);

// Kind 7: a cancellation that failed. Only the texts at 4 and 32 are read.
struct CZenkCancelErrorField {
  int32_t ErrorCode;
  char OrderNo[28];
  char ErrorText[256];
};
static_assert(sizeof(CZenkCancelErrorField) == 288);
static_assert(offsetof(CZenkCancelErrorField, OrderNo) == 4);
static_assert(offsetof(CZenkCancelErrorField, ErrorText) == 32);

// Kind 9: the investor is known. Digit 1: settlement confirmation required
// when '1'; the statement path may be empty.
struct CZenkInvestorInfoField {
  char ConfirmDigit1;
  char ConfirmDigit2;
  char Reserved[30];
  char StatementPath[260];
};
static_assert(sizeof(CZenkInvestorInfoField) == 292);
static_assert(offsetof(CZenkInvestorInfoField, StatementPath) == 32);

// Kind 24: the bank balance.
struct CZenkBankBalanceField {
  char Reserved[16];
  double Balance;
};
static_assert(sizeof(CZenkBankBalanceField) == 24);
static_assert(offsetof(CZenkBankBalanceField, Balance) == 16);

// Kind 36: the futures-to-bank limit.
struct CZenkTransferLimitField {
  int32_t Limit;
};
static_assert(sizeof(CZenkTransferLimitField) == 4);

// Kind 35: the margin-monitoring-center login, thirteen int32 values.
struct CZenkCfmmcField {
  char CompanyID[11];
  char UserID[13];
  int32_t KeyID;
  char OneTimePassword[24];
};
static_assert(sizeof(CZenkCfmmcField) == 52);
static_assert(offsetof(CZenkCfmmcField, UserID) == 11);
static_assert(offsetof(CZenkCfmmcField, KeyID) == 24);
static_assert(offsetof(CZenkCfmmcField, OneTimePassword) == 28);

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
  double Extra;  // "TSYS2" only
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
// code in every quote market in turn (the first hit). Extra only for "TSYS2".
InvestorPosition_Lite MakePositionLite(const CZenkInvestorPositionField &field, bool tsys2);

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
