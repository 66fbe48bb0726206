// An adapter table made of functions of the test program: every entry point
// is set, queries answer with a configurable code, and TraderDllFree counts
// what it is handed. Installing it saves the process-wide table; the
// destructor puts it back.
#pragma once

#include <cstring>
#include <map>
#include <string>

#include "trading/link/TraderDllApi.h"

namespace tradingtest {

struct FakeAdapterState {
  std::map<void *, int> freed;  // pointer -> times handed back
  int queryResult = 1;          // result of every query entry point
  int initializeResult = 0;
  int initializeCalls = 0;
  int finalizeCalls = 0;
  std::string investorID = "inv1";
  std::string tradeDate = "20261214";
  std::string shortName = "FAKE";
  int kind = 0;  // GetShortNameOfTradeSystem(null)
  std::map<std::string, int> calls;
};

inline FakeAdapterState &Fake() {
  static FakeAdapterState state;
  return state;
}

namespace fake {
inline int Query() { return Fake().queryResult; }
inline int Count(const char *name) {
  ++Fake().calls[name];
  return Fake().queryResult;
}
inline int Version() { return 27; }
inline int Name(char *out) {
  std::strcpy(out, "Fake");
  return 0;
}
inline int ShortName(char *out) {
  if (out == nullptr) return Fake().kind;
  std::strcpy(out, Fake().shortName.c_str());
  return 0;
}
inline unsigned ServerCount() { return 1; }
inline int ServerName(int, char *out, int) {
  std::strcpy(out, "S");
  return 0;
}
inline int Initialize(HWND, UINT, int, const char *, const char *, const char *, const char *) {
  ++Fake().initializeCalls;
  return Fake().initializeResult;
}
inline int Finalize() {
  ++Fake().finalizeCalls;
  return 0;
}
inline int Free(void *p) {
  ++Fake().freed[p];
  return 0;
}
inline int TradeDate(char *out) {
  std::strcpy(out, Fake().tradeDate.c_str());
  return 0;
}
inline int Investor(char *name, char *id, char *password) {
  if (name != nullptr) std::strcpy(name, "Name");
  if (id != nullptr) std::strcpy(id, Fake().investorID.c_str());
  if (password != nullptr) std::strcpy(password, "");
  return 0;
}
inline int TwoTexts(const char *, const char *) { return Query(); }
inline int Settlement(const char *, int, int) { return Count("QuerySettlementInfo"); }
inline int Confirm() { return Count("SettlementInfoConfirm"); }
inline int Contract() { return Count("QueryContract"); }
inline int MaxVolume(const char *, const char *, double, char, char, char) { return Query(); }
inline int Insert(const char *, const char *, double, int, char, char, char, char, char *, char *) { return Query(); }
inline int Action(CZenkOrderField *, const char *) { return Query(); }
inline int Account(const char *, int) { return Query(); }
inline int Position(int) { return Count("QueryInvestorPosition"); }
inline int SinglePosition(const char *, char, char, int) { return Query(); }
inline int Trade(const char *, const char *, int) { return Count("QueryTrade"); }
inline int Order(int) { return Count("QueryOrder"); }
inline int ChangePassword(int, const char *, const char *) { return Query(); }
inline int OneText(const char *) { return Query(); }
inline int Notice() { return 1; }
inline int ExchangeID(int, char *out) {
  std::strcpy(out, "SHFE");
  return 0;
}
inline int Bank(CZenkTransferBankField *) { return Query(); }
inline int BankBalance(CZenkTransferBankField *, const char *, const char *, const char *) { return Query(); }
inline int BankText(CZenkTransferBankField *, const char *) { return Query(); }
inline int Transfer(CZenkTransferBankField *, const char *, const char *, const char *, double) { return Query(); }
}  // namespace fake

class FakeAdapter {
 public:
  FakeAdapter() : saved_(TraderDllApi) {
    Fake() = FakeAdapterState{};
    TraderDllTable &t = TraderDllApi;
    t.CheckUserSendHttpReq = fake::Query;
    t.GetTraderDllVersion = fake::Version;
    t.GetNameOfTradeSystem = fake::Name;
    t.GetShortNameOfTradeSystem = fake::ShortName;
    t.GetServerCount = fake::ServerCount;
    t.GetServerName = fake::ServerName;
    t.TradeInitialize = fake::Initialize;
    t.TradeFinalize = fake::Finalize;
    t.TraderDllFree = fake::Free;
    t.GetTradeDate = fake::TradeDate;
    t.GetInvestor = fake::Investor;
    t.QueryMoneyHistory = fake::TwoTexts;
    t.QuerySettlementInfo = fake::Settlement;
    t.SettlementInfoConfirm = fake::Confirm;
    t.QueryContract = fake::Contract;
    t.QueryMaxOrderVolume = fake::MaxVolume;
    t.OrderInsert = fake::Insert;
    t.OrderAction = fake::Action;
    t.QueryTradeStatistics = fake::TwoTexts;
    t.QueryTradingAccount = fake::Account;
    t.QueryInvestorPosition = fake::Position;
    t.QuerySinglePosition = fake::SinglePosition;
    t.QueryTrade = fake::Trade;
    t.QueryOrder = fake::Order;
    t.QuerySingleOrder = fake::Query;
    t.ChangePassword = fake::ChangePassword;
    t.IOfundChangePassword = fake::TwoTexts;
    t.IOfundPwdValidate = fake::OneText;
    t.ProcessCloseToday = fake::OneText;
    t.QueryInvestorPositionDetail = fake::Query;
    t.QueryBrokerNotice = fake::Notice;
    t.GetExchangeID = fake::ExchangeID;
    t.QueryBank = nullptr;  // the bank functions are absent
    t.QueryBankAccount = nullptr;
    t.QueryBankBalance = nullptr;
    t.QueryBankTransferDetail = nullptr;
    t.QueryFutureToBankLimit = nullptr;
    t.TransferBankToFuture = nullptr;
    t.TransferFutureToBank = nullptr;
    t.QueryCFMMC = nullptr;
  }
  ~FakeAdapter() { TraderDllApi = saved_; }
  FakeAdapter(const FakeAdapter &) = delete;
  FakeAdapter &operator=(const FakeAdapter &) = delete;

 private:
  TraderDllTable saved_;
};

}  // namespace tradingtest
