// The exports of the simulated broker: the trading adapter interface of
// version 27 (the terminal binds them by name) and one control entry for
// tests. The margin-monitoring center is not offered, so the terminal hides
// it.
#include <cstring>
#include <string>
#include <string_view>

#include "adapter/AdapterRecords.h"
#include "adapter/SimEngine.h"

#define ZK_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

void CopyOut(char *out, size_t size, std::string_view text) {
  if (out == nullptr || size == 0) return;
  const size_t n = text.size() < size - 1 ? text.size() : size - 1;
  std::memcpy(out, text.data(), n);
  out[n] = '\0';
}

// Buffers whose size the interface does not pass: the sizes the terminal
// uses for them.
constexpr size_t kNameSize = 64;
constexpr size_t kShortNameSize = 12;
constexpr size_t kDateSize = 9;
constexpr size_t kInvestorIDSize = 16;
constexpr size_t kPasswordSize = 32;
constexpr size_t kExchangeSize = 8;
constexpr size_t kMessageSize = 256;

sim::Engine &engine() { return sim::Engine::Instance(); }

}  // namespace

ZK_EXPORT int CheckUserSendHttpReq() { return 0; }

ZK_EXPORT int GetTraderDllVersion() { return 27; }

ZK_EXPORT int GetNameOfTradeSystem(char *name) {
  CopyOut(name, kNameSize, engine().FullName());
  return 0;
}

// With a buffer: the short name; without: the kind of the trade system (0:
// framed statements, accounts at byte 4 of the bank record).
ZK_EXPORT int GetShortNameOfTradeSystem(char *shortName) {
  if (shortName != nullptr) CopyOut(shortName, kShortNameSize, engine().ShortName());
  return 0;
}

ZK_EXPORT unsigned GetServerCount() { return static_cast<unsigned>(engine().Servers().size()); }

ZK_EXPORT int GetServerName(int index, char *name, int size) {
  if (name == nullptr || size <= 0) return -1;
  const std::vector<std::string> servers = engine().Servers();
  CopyOut(name, static_cast<size_t>(size), index >= 0 && index < static_cast<int>(servers.size())
                                               ? servers[static_cast<size_t>(index)]
                                               : std::string());
  return 0;
}

ZK_EXPORT int TradeInitialize(HWND window, UINT message, int server, const char *account, const char *password,
                              const char *securityCode, const char *consignPath) {
  return engine().Initialize(window, message, server, account, password, securityCode, consignPath);
}

ZK_EXPORT int TradeFinalize() {
  engine().Finalize();
  return 0;
}

ZK_EXPORT int TraderDllFree(void *p) {
  engine().Free(p);
  return 0;
}

ZK_EXPORT int GetTradeDate(char *date) {
  CopyOut(date, kDateSize, engine().TradeDate());
  return 0;
}

ZK_EXPORT int GetInvestor(char *name, char *investorID, char *password) {
  std::string n, id;
  sim::SecretText p;
  engine().Investor(&n, &id, &p);
  CopyOut(name, kNameSize, n);
  CopyOut(investorID, kInvestorIDSize, id);
  CopyOut(password, kPasswordSize, p.View());
  return 0;
}

// Earlier days only, as a text (kind 4); today's: code 2.
ZK_EXPORT int QueryMoneyHistory(const char *from, const char *to) {
  return engine().QueryHistory(sim::HistoryKind::kMoneyHistory, from, to);
}
ZK_EXPORT int QueryTradeStatistics(const char *from, const char *to) {
  return engine().QueryHistory(sim::HistoryKind::kTradeStatistics, from, to);
}

ZK_EXPORT int QuerySettlementInfo(const char *date, int kind, int forConfirmation) {
  return engine().QuerySettlement(date, kind, forConfirmation);
}

ZK_EXPORT int SettlementInfoConfirm() { return engine().ConfirmSettlement(); }

ZK_EXPORT int QueryContract() { return engine().QueryContracts(); }

// The answer arrives as kind 15.
ZK_EXPORT int QueryMaxOrderVolume(const char *code, const char *exchange, double price, char direction, char offset,
                                  char hedge) {
  return engine().QueryMaxOrderVolume(code, exchange, price, direction, offset, hedge);
}

// Checked at once: 0 with the order number, else a code and the text in
// message. The message buffer may arrive holding binary data: it is only
// ever overwritten, with at most 256 bytes.
ZK_EXPORT int OrderInsert(const char *code, const char *exchange, double price, int volume, char direction,
                          char offset, char hedge, char priceType, char *orderRef, char *message) {
  return engine().OrderInsert(code, exchange, price, volume, direction, offset, hedge, priceType, orderRef, message,
                              kMessageSize);
}

// The origin text ("手工撤单", "自动撤单") is not kept.
ZK_EXPORT int OrderAction(CZenkOrderField *order, const char *) { return engine().OrderAction(order); }

ZK_EXPORT int QueryTradingAccount(const char *, int) { return engine().QueryTradingAccount(); }

ZK_EXPORT int QueryInvestorPosition(int) { return engine().QueryPositions(false); }

ZK_EXPORT int QuerySinglePosition(const char *code, char direction, char hedge, int) {
  return engine().QuerySinglePosition(code, direction, hedge);
}

ZK_EXPORT int QueryTrade(const char *from, const char *to, int) { return engine().QueryTrades(from, to); }

ZK_EXPORT int QueryOrder(int) { return engine().QueryOrders(); }

ZK_EXPORT int QuerySingleOrder() { return 2; }

ZK_EXPORT int ChangePassword(int kind, const char *oldPassword, const char *newPassword) {
  return engine().ChangePassword(kind, oldPassword, newPassword);
}

ZK_EXPORT int ProcessCloseToday(const char *exchange) { return engine().SettlesCloseToday(exchange) ? 1 : 0; }

ZK_EXPORT int QueryInvestorPositionDetail() { return engine().QueryPositions(true); }

// No broker notice: the terminal goes on to the settlement statement.
ZK_EXPORT int QueryBrokerNotice() { return 1; }

ZK_EXPORT int GetExchangeID(int index, char *exchange) {
  std::string id;
  if (!engine().ExchangeID(index, &id)) {
    CopyOut(exchange, kExchangeSize, "");
    return 1;
  }
  CopyOut(exchange, kExchangeSize, id);
  return 0;
}

// The bank-futures transfer with the account's bank (SimBank.cpp). The
// account argument is not needed: each account has one bank.
ZK_EXPORT int QueryBank() { return engine().QueryBank(); }
ZK_EXPORT int QueryBankAccount(CZenkTransferBankField *bank) { return engine().QueryBankAccount(bank); }
ZK_EXPORT int QueryBankBalance(CZenkTransferBankField *bank, const char *, const char *fundPassword,
                               const char *bankPassword) {
  return engine().QueryBankBalance(bank, fundPassword, bankPassword);
}
ZK_EXPORT int QueryBankTransferDetail(CZenkTransferBankField *bank, const char *) {
  return engine().QueryTransferDetail(bank);
}
ZK_EXPORT int QueryFutureToBankLimit(CZenkTransferBankField *bank, const char *) {
  return engine().QueryTransferLimit(bank);
}
ZK_EXPORT int TransferBankToFuture(CZenkTransferBankField *bank, const char *, const char *fundPassword,
                                   const char *bankPassword, double amount) {
  return engine().Transfer(true, bank, fundPassword, bankPassword, amount);
}
ZK_EXPORT int TransferFutureToBank(CZenkTransferBankField *bank, const char *, const char *fundPassword,
                                   const char *bankPassword, double amount) {
  return engine().Transfer(false, bank, fundPassword, bankPassword, amount);
}
ZK_EXPORT int IOfundChangePassword(const char *oldPassword, const char *newPassword) {
  return engine().ChangeTransferPassword(oldPassword, newPassword);
}
ZK_EXPORT int IOfundPwdValidate(const char *password) { return engine().CheckTransferPassword(password); }

// Test control (not part of the interface): see sim::Engine::Control. The
// answer text goes into out (size bytes); the result is 0 on success.
ZK_EXPORT int ZkSimControl(const char *command, const char *argument, char *out, int size) {
  int result = 0;
  const std::string answer =
      engine().Control(command != nullptr ? command : "", argument != nullptr ? argument : "", &result);
  if (out != nullptr && size > 0) CopyOut(out, static_cast<size_t>(size), answer);
  return result;
}

#undef ZK_EXPORT
