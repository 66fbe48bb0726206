// The trading adapter library's entry points: the process-wide table
// TraderDllApi and its binding. Every call to the adapter goes through this
// table; an optional entry point is tested for null before it is called.
#pragma once

#include "adapter/AdapterRecords.h"
#include "core/base/WindowMessages.h"
#include "platform/kernel/WinTypes.h"

// The interface version the terminal speaks.
inline constexpr int kTraderDllVersion = 27;


// The table, in the fixed order of the 40 entry points. All entry points use
// the platform's C calling convention; texts are code page 936.
struct TraderDllTable {
  int (*CheckUserSendHttpReq)();                                            // 1, optional, never called
  int (*GetTraderDllVersion)();                                             // 2
  int (*GetNameOfTradeSystem)(char *name);                                  // 3
  int (*GetShortNameOfTradeSystem)(char *shortName);                        // 4, null: the kind
  unsigned (*GetServerCount)();                                             // 5
  int (*GetServerName)(int index, char *name, int size);                    // 6
  int (*TradeInitialize)(HWND window, UINT message, int server, const char *account, const char *password,
                         const char *securityCode, const char *consignPath);  // 7
  int (*TradeFinalize)();                                                     // 8
  int (*TraderDllFree)(void *p);                                              // 9
  int (*GetTradeDate)(char *date);                                            // 10
  int (*GetInvestor)(char *name, char *investorID, char *password);          // 11
  int (*QueryMoneyHistory)(const char *from, const char *to);                // 12
  int (*QuerySettlementInfo)(const char *date, int kind, int forConfirmation);  // 13
  int (*SettlementInfoConfirm)();                                               // 14
  int (*QueryContract)();                                                       // 15
  int (*QueryMaxOrderVolume)(const char *instrument, const char *exchange, double price, char direction,
                             char offset, char hedge);  // 16
  int (*OrderInsert)(const char *instrument, const char *exchange, double price, int volume, char direction,
                     char offset, char hedge, char priceType, char *orderRef, char *message);  // 17
  int (*OrderAction)(CZenkOrderField *order, const char *origin);                             // 18
  int (*QueryTradeStatistics)(const char *from, const char *to);                              // 19
  int (*QueryTradingAccount)(const char *tradeDate, int flag);                                // 20
  int (*QueryInvestorPosition)(int flag);                                                     // 21
  int (*QuerySinglePosition)(const char *instrument, char direction, char hedge, int one);    // 22
  int (*QueryTrade)(const char *from, const char *to, int flag);                              // 23
  int (*QueryOrder)(int flag);                                                                // 24
  int (*QuerySingleOrder)();                                                  // 25, never called
  int (*ChangePassword)(int kind, const char *oldPassword, const char *newPassword);  // 26
  int (*IOfundChangePassword)(const char *oldPassword, const char *newPassword);      // 27, optional
  int (*IOfundPwdValidate)(const char *password);                                     // 28, optional
  int (*ProcessCloseToday)(const char *exchange);                                     // 29
  int (*QueryInvestorPositionDetail)();                                               // 30
  int (*QueryBrokerNotice)();                                                         // 31
  int (*GetExchangeID)(int index, char *exchange);                                    // 32, optional
  int (*QueryBank)();                                                                 // 33, optional
  int (*QueryBankAccount)(CZenkTransferBankField *bank);                              // 34, optional
  int (*QueryBankBalance)(CZenkTransferBankField *bank, const char *account, const char *fundPassword,
                          const char *secondPassword);  // 35, optional
  int (*QueryBankTransferDetail)(CZenkTransferBankField *bank, const char *account);  // 36, optional
  int (*QueryFutureToBankLimit)(CZenkTransferBankField *bank, const char *account);   // 37, optional
  int (*TransferBankToFuture)(CZenkTransferBankField *bank, const char *account, const char *password,
                              const char *secondPassword, double amount);  // 38, optional
  int (*TransferFutureToBank)(CZenkTransferBankField *bank, const char *account, const char *password,
                              const char *secondPassword, double amount);  // 39, optional
  int (*QueryCFMMC)();                                                     // 40, optional
};

extern TraderDllTable TraderDllApi;

// One slot of the table: its export name, the alternative name looked up
// when the first is missing (or null), and whether binding needs it.
struct TraderDllExport {
  const char *name;
  const char *alternative;
  bool required;
};
inline constexpr int kTraderDllExportCount = 40;
// The 40 slots in table order.
extern const TraderDllExport kTraderDllExports[kTraderDllExportCount];

// The entry point of a slot as an untyped pointer (index 0-39).
void *GetTraderDllSlot(int index);

// The main window's selected trading seat (an index into the seat list) and
// the window that owns the binding's message boxes.
extern int TradeSeatIndex;
extern HWND TradeMainWindow;

// Loads VaVudovo.dll and the library of the selected seat (modules already
// loaded are reused) and binds the 40 entry points. 1 when every required
// entry point was found and the version is 27; else 0, the table (but slot
// 1) cleared, with a message box for a missing export or a wrong version.
// Neither library is ever unloaded.
int BindTraderDll();

// The same with the seat library named by the caller.
int BindTraderDllFile(const char *libraryName);

// TraderDllFree of the last library bound completely: records that arrive
// after the table was cleared are still handed back to their library.
using TraderDllFreeFn = int (*)(void *);
TraderDllFreeFn LastBoundTraderDllFree();
