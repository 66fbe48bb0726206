// The simulated bank: its state on disk, the transfer records, and the
// engine's bank-futures transfer entries (queued, answered as message
// 2566 kinds 23-27 and 36-40).
#include "adapter/SimBank.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>

#include "adapter/SimEngine.h"

namespace sim {
namespace {

std::vector<std::string> SplitTabs(const std::string &line) {
  std::vector<std::string> f;
  size_t start = 0;
  for (;;) {
    const size_t tab = line.find('\t', start);
    f.push_back(line.substr(start, tab == std::string::npos ? std::string::npos : tab - start));
    if (tab == std::string::npos) return f;
    start = tab + 1;
  }
}

bool IsNumber(const std::string &text, double *out) {
  if (text.empty()) return false;
  char *end = nullptr;
  *out = std::strtod(text.c_str(), &end);
  return end != nullptr && *end == '\0' && std::isfinite(*out);
}

std::string BankMoney(double value) {
  char text[64];
  std::snprintf(text, sizeof text, "%.2f", value);
  return text;
}

CZenkTransferBankField BankRecord(const SimBankAccount &bank, bool withAccount) {
  CZenkTransferBankField r;
  std::memset(&r, 0, sizeof r);
  PutText(r.BankID, bank.bankID);
  PutText(r.SecondCode, bank.bankID);
  PutText(r.BankName, bank.bankName);
  if (withAccount) PutText(r.Account, bank.account);
  return r;
}

}  // namespace

double SimBankState::DepositOf(const std::string &tradeDate) const {
  double sum = 0;
  for (const SimTransfer &t : transfers) {
    if (t.tradeDate == tradeDate) sum += t.toFutures ? t.amount : -t.amount;
  }
  return sum;
}

std::string FormatBankState(const SimBankState &state) {
  std::string text = "B\t" + ExactNumber(state.balance) + "\n";
  for (const SimTransfer &t : state.transfers) {
    text += "T\t" + std::to_string(t.serial) + "\t" + t.tradeDate + "\t" + t.date + "\t" + t.time + "\t" +
            (t.toFutures ? "1" : "2") +
            "\t" + ExactNumber(t.amount) + "\n";
  }
  return text;
}

bool ParseBankState(const std::string &text, SimBankState *out) {
  SimBankState state;
  bool haveBalance = false;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    const std::vector<std::string> f = SplitTabs(line);
    if (f.size() == 2 && f[0] == "B" && !haveBalance) {
      if (!IsNumber(f[1], &state.balance)) return false;
      haveBalance = true;
      continue;
    }
    SimTransfer t;
    if (f.size() != 7 || f[0] != "T" || f[2].size() != 8 || f[3].size() != 8 || f[4].size() != 8 ||
        (f[5] != "1" && f[5] != "2") || !IsNumber(f[6], &t.amount) || t.amount <= 0) {
      return false;
    }
    t.serial = std::strtoull(f[1].c_str(), nullptr, 10);
    t.tradeDate = f[2];
    t.date = f[3];
    t.time = f[4];
    t.toFutures = f[5] == "1";
    state.transfers.push_back(t);
  }
  if (!haveBalance) return false;
  *out = std::move(state);
  return true;
}

bool TransferAmount(double amount, double *out) {
  if (!std::isfinite(amount) || amount <= 0 || amount > 1e12) return false;
  const double cents = std::round(amount * 100.0);
  if (cents < 1) return false;
  *out = cents / 100.0;
  return true;
}

CZenkTransferDetailField TransferRecord(const SimTransfer &t, const std::string &account, const std::string &bankName) {
  CZenkTransferDetailField r;
  std::memset(&r, 0, sizeof r);
  PutText(r.Text0, std::to_string(t.serial));
  PutText(r.Text16, t.toFutures ? "入金" : "出金");
  PutText(r.Text24, t.toFutures ? "银转期" : "期转银");
  PutText(r.Text32, BankMoney(t.amount));
  PutText(r.Text64, "银期");
  PutText(r.Text72, "已处理");
  PutText(r.Text80, account);
  PutText(r.Text112, t.date + " " + t.time);
  PutText(r.Text132, bankName);
  return r;
}

std::string TransferListText(const std::vector<SimTransfer> &transfers, const std::string &account,
                             const std::string &bankName, double bankBalance) {
  std::ostringstream s;
  s << "转帐记录\r\n资金帐号：" << account << "  银行：" << bankName << "\r\n";
  s << "序号  日期      时间      类型        金额\r\n";
  for (const SimTransfer &t : transfers) {
    s << t.serial << "  " << t.date << "  " << t.time << "  " << (t.toFutures ? "银行转期货" : "期货转银行") << "  "
      << BankMoney(t.amount) << "\r\n";
  }
  if (transfers.empty()) s << "无转帐记录\r\n";
  s << "银行余额：" << BankMoney(bankBalance) << "\r\n";
  return s.str();
}

// --- Engine: entry points ------------------------------------------------------------

int Engine::QueryBank() { return Queue([this] { DoBanks(); }) ? 0 : 1; }

int Engine::QueryBankAccount(const CZenkTransferBankField *bank) {
  if (bank == nullptr) return 2;
  return Queue([this, id = std::string(bank->BankID, strnlen(bank->BankID, sizeof bank->BankID))] {
           DoBankAccount(id);
         })
             ? 0
             : 1;
}

int Engine::QueryBankBalance(const CZenkTransferBankField *bank, const char *fundPassword, const char *bankPassword) {
  if (bank == nullptr || fundPassword == nullptr || bankPassword == nullptr) return 2;
  return Queue([this, id = std::string(bank->BankID, strnlen(bank->BankID, sizeof bank->BankID)),
                f = SecretText(fundPassword), b = SecretText(bankPassword)] { DoBankBalance(id, f, b); })
             ? 0
             : 1;
}

int Engine::QueryTransferDetail(const CZenkTransferBankField *bank) {
  if (bank == nullptr) return 2;
  return Queue([this, id = std::string(bank->BankID, strnlen(bank->BankID, sizeof bank->BankID))] {
           DoTransferDetail(id);
         })
             ? 0
             : 1;
}

int Engine::QueryTransferLimit(const CZenkTransferBankField *bank) {
  if (bank == nullptr) return 2;
  return Queue([this] { DoTransferLimit(); }) ? 0 : 1;
}

int Engine::Transfer(bool toFutures, const CZenkTransferBankField *bank, const char *fundPassword,
                     const char *bankPassword, double amount) {
  double cents = 0;
  if (bank == nullptr || fundPassword == nullptr || bankPassword == nullptr) return 2;
  if (!TransferAmount(amount, &cents)) return 3;
  return Queue([this, toFutures, id = std::string(bank->BankID, strnlen(bank->BankID, sizeof bank->BankID)),
                f = SecretText(fundPassword), b = SecretText(bankPassword), cents] {
           DoTransfer(toFutures, id, f, b, cents);
         })
             ? 0
             : 1;
}

int Engine::ChangeTransferPassword(const char *oldPassword, const char *newPassword) {
  if (oldPassword == nullptr || newPassword == nullptr) return 2;
  return Queue([this, o = SecretText(oldPassword), n = SecretText(newPassword)] { DoChangeTransferPassword(o, n); })
             ? 0
             : 1;
}

int Engine::CheckTransferPassword(const char *password) {
  if (password == nullptr) return 2;
  return Queue([this, p = SecretText(password)] { DoCheckTransferPassword(p); }) ? 0 : 1;
}

// --- Engine: state (mutex_ held) ----------------------------------------------------

bool Engine::SessionBank(SimBankAccount *out) {
  return session_.loggedIn && config_.FindBank(session_.account.id, out);
}

SimBankState &Engine::BankState(const std::string &id, const SimBankAccount &bank) {
  const auto found = bankStates_.find(id);
  if (found != bankStates_.end()) return found->second;
  SimBankState &state = bankStates_[id];
  std::string text;
  if (!ReadWholeFile(AccountFolder(id) + "/bank", &text, 16u << 20) || !ParseBankState(text, &state)) {
    state = SimBankState{};
    state.balance = bank.balance;
  }
  return state;
}

bool Engine::SaveBankState(const std::string &id, const SimBankState &state) {
  const std::string folder = AccountFolder(id);
  return MakeFolders(folder) && WriteFileDurably(folder + "/bank", FormatBankState(state));
}

void Engine::SyncDeposit(const std::string &id, SimBook &book) {
  SimBankAccount bank;
  if (!config_.FindBank(id, &bank)) return;
  book.SetDeposit(BankState(id, bank).DepositOf(book.tradeDate));
}

bool Engine::AnyExchangeTrading() {
  const ExchangeTime now = Now();
  for (const std::string &exchange : market_.Exchanges()) {
    if (market_.ExchangeInSession(exchange, now.date, now.hour, now.minute)) return true;
  }
  return false;
}

// --- Engine: commands (engine thread) --------------------------------------------------

void Engine::DoBanks() {
  std::lock_guard<std::mutex> lock(mutex_);
  if (!session_.loggedIn) return;
  SimBankAccount bank;
  if (SessionBank(&bank)) {
    const CZenkTransferBankField record = BankRecord(bank, false);
    PostRecord(23, 0, &record, sizeof record);
  }
  PostEnd(23);
}

void Engine::DoBankAccount(std::string bankID) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (!session_.loggedIn) return;
  SimBankAccount bank;
  if (SessionBank(&bank) && bank.bankID == bankID) {
    const CZenkTransferBankField record = BankRecord(bank, true);
    PostRecord(37, 0, &record, sizeof record);
  }
  PostEnd(37);
}

void Engine::DoBankBalance(std::string bankID, SecretText fundPassword, SecretText bankPassword) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (!session_.loggedIn) return;
  SimBankAccount bank;
  if (!SessionBank(&bank) || bank.bankID != bankID) {
    PostText(24, 2, "未签约该银行。");
    return;
  }
  const std::string &id = session_.account.id;
  if (!config_.CheckPassword(id, fundPassword.View(), true)) {
    PostText(24, 3, "资金密码错误。");
    return;
  }
  if (!config_.CheckSecret(id, kBankHashKey, bankPassword.View())) {
    PostText(24, 4, "银行密码错误。");
    return;
  }
  CZenkBankBalanceField record;
  std::memset(&record, 0, sizeof record);
  PutText(record.Reserved, bank.bankID);
  record.Balance = BankState(id, bank).balance;
  PostRecord(24, 0, &record, sizeof record);
}

void Engine::DoTransferDetail(std::string bankID) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (!session_.loggedIn) return;
  SimBankAccount bank;
  if (!SessionBank(&bank) || bank.bankID != bankID) {
    PostText(25, 2, "未签约该银行。");
    return;
  }
  const std::string &id = session_.account.id;
  const SimBankState &state = BankState(id, bank);
  if (config_.TransferRecords(id)) {
    for (const SimTransfer &t : state.transfers) {
      const CZenkTransferDetailField record = TransferRecord(t, id, bank.bankName);
      PostRecord(25, 0, &record, sizeof record);
    }
    PostEnd(25);
    return;
  }
  const std::string path = WriteTextFile("transfers", TransferListText(state.transfers, id, bank.bankName, state.balance));
  if (path.empty()) {
    PostText(25, 3, "查询转帐记录失败。");
    return;
  }
  PostText(25, 0, path);
}

void Engine::DoTransferLimit() {
  std::lock_guard<std::mutex> lock(mutex_);
  if (!session_.loggedIn) return;
  SimBankAccount bank;
  if (!SessionBank(&bank)) {
    PostText(36, 2, "未签约银行。");
    return;
  }
  const CZenkTransferLimitField record{bank.withdrawFloor};
  PostRecord(36, 0, &record, sizeof record);
}

void Engine::DoTransfer(bool toFutures, std::string bankID, SecretText fundPassword, SecretText bankPassword,
                        double amount) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (!session_.loggedIn) return;
  const int kind = toFutures ? 26 : 27;
  SimBankAccount bank;
  SimBook *book = Book();
  if (book == nullptr || !SessionBank(&bank) || bank.bankID != bankID) {
    PostText(kind, 2, "未签约该银行。");
    return;
  }
  const std::string &id = session_.account.id;
  if (!config_.CheckPassword(id, fundPassword.View(), true)) {
    PostText(kind, 3, "资金密码错误。");
    return;
  }
  if (!config_.CheckSecret(id, kBankHashKey, bankPassword.View())) {
    PostText(kind, 4, "银行密码错误。");
    return;
  }
  SimBankState &state = BankState(id, bank);
  if (toFutures && amount > state.balance + 1e-9) {
    PostText(kind, 5, "银行余额不足。");
    return;
  }
  if (!toFutures) {
    const double withdrawable = book->Funds(LastPrices(*book)).withdrawable;
    const double floor = AnyExchangeTrading() ? bank.withdrawFloor : 0;
    if (amount > withdrawable - floor + 1e-9) {
      char text[128];
      std::snprintf(text, sizeof text, "可取资金不足，可取%.2f元。", std::max(0.0, withdrawable - floor));
      PostText(kind, 6, text);
      return;
    }
  }
  SimBankState next = state;
  next.balance += toFutures ? -amount : amount;
  next.transfers.push_back(SimTransfer{state.transfers.size() + 1, book->tradeDate, std::to_string(Now().date.Ymd()),
                                       ClockText(), toFutures, amount});
  if (!SaveBankState(id, next)) {
    PostText(kind, 7, "转帐失败，无法保存。");
    return;
  }
  state = std::move(next);
  book->SetDeposit(state.DepositOf(book->tradeDate));
  PostText(kind, 0, toFutures ? "转帐（银行转期货）成功。" : "转帐（期货转银行）成功。");
}

void Engine::DoChangeTransferPassword(SecretText oldPassword, SecretText newPassword) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (!session_.loggedIn) return;
  const std::string &id = session_.account.id;
  if (!config_.CheckSecret(id, kTransferHashKey, oldPassword.View())) {
    PostText(39, 1, "原密码错误。");
    return;
  }
  if (newPassword.Empty() || !config_.SetSecret(id, kTransferHashKey, newPassword.View())) {
    PostText(39, 2, "修改出入金密码失败。");
    return;
  }
  PostInteger(39, 0, 0);
}

void Engine::DoCheckTransferPassword(SecretText password) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (!session_.loggedIn) return;
  if (!config_.CheckSecret(session_.account.id, kTransferHashKey, password.View())) {
    PostText(40, 1, "出入金密码错误。");
    return;
  }
  PostInteger(40, 0, 0);
}

// --- Control ----------------------------------------------------------------------------

std::string Engine::ControlSetBank(const std::string &argument, int *result) {
  EnsureLoaded();
  std::vector<std::string> f;
  std::stringstream in(argument);
  for (std::string item; std::getline(in, item, ',');) f.push_back(item);
  bool ok = (f.size() == 3 || f.size() == 7) && config_.SetSecret(f[0], kBankHashKey, f[1]) &&
            config_.SetSecret(f[0], kTransferHashKey, f[2]);
  if (ok && f.size() == 7) {
    SimBankAccount bank;
    bank.account = f[3].substr(0, 31);
    bank.balance = std::atof(f[4].c_str());
    bank.withdrawFloor = std::max(0, std::atoi(f[5].c_str()));
    bank.bankName = f[6].substr(0, 47);
    ok = config_.SetBank(f[0], bank);
  }
  for (std::string &item : f) WipeText(item);
  if (!ok) {
    *result = 2;
    return "bank passwords not set";
  }
  return "";
}

}  // namespace sim
