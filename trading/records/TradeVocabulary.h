// The words of the trading codes, the text helpers of the trading pages and
// the comparison functions by which the trading lists are sorted.
#pragma once

#include <string>

#include "trading/records/TradeRecords.h"

// The offset-flag wording switch: on for a "TSYS1" trade system, whose words
// are 开仓, 平今 and 平昨 instead of 订立, 转今 and 转昨. The close-yesterday
// switch: on when the offered offset flags hold 转昨 or 平昨; the plain close
// flag then reads as close-yesterday. Both start off and are only switched on.
extern bool OffsetWordingSwitch;
extern bool CloseYesterdaySwitch;

// The word of an offset flag in the current wording.
const char *OffsetFlagName(char flag);
// A word in the current wording: with the wording switch on 订立, 转今 and
// 转昨 become 开仓, 平今 and 平昨; every other text is returned unchanged.
std::string MapOffsetFlagText(const std::string &text);
// 0 订立, 1 转今, 2 转让, 3 转今优先, 4 转昨 (each in the current wording);
// -1 for any other text.
int OffsetFlagIndex(const std::string &text);

// '2' 套利, '3' 保值, else 投机; the short forms "  套", "  保" and "投".
const char *HedgeFlagName(char flag);
const char *HedgeFlagShortName(char flag);

// The status text of an order, copied into text (at least 32 bytes).
void GetOrderStatusText(const CZenkOrderField &order, char *text);
// False for orders all traded, cancelled, or refused at insertion.
bool IsOrderCancellable(const CZenkOrderField &order);

// Shortens a price text in place: "12.000" → "12", "12.500" → "12.5",
// "0.50" → "0.5", "-0.00" → "0".
void TrimPriceText(char *text);

// True when the adapter's ProcessCloseToday says the exchange settles
// close-today positions separately (false while it is not bound).
bool IsCloseTodayExchange(const char *exchangeID);

// A copy of the text without blanks, in one static buffer of 1024 bytes that
// the next call overwrites.
const char *RemoveBlanks(const char *text);

// Sort orders of the trading lists: negative, zero or positive.
int CompareContracts(const CContractInfo &a, const CContractInfo &b);
int CompareOrdersByNumber(const CZenkOrderField &a, const CZenkOrderField &b);
int CompareTransferDetails(const CZenkTransferDetailField &a, const CZenkTransferDetailField &b);
int CompareTradesByTime(const Trade_Lite &a, const Trade_Lite &b);
int ComparePositions(const InvestorPosition_Lite &a, const InvestorPosition_Lite &b);
