// The records of the trading adapter interface: what the adapter library
// hands over with message 2566 and what the terminal passes to its entry
// points. A wire format shared by the terminal and the adapter: packed,
// little-endian, code page 936 texts of fixed width, NUL-terminated. Only
// the standard library is needed, so that both sides include it as it is.
#pragma once

#include <cstddef>
#include <cstdint>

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
  double Extra;  // the margin charged for the position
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

#pragma pack(pop)
