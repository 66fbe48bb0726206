// The engine's test control: one handler per command, looked up in a table.
// The commands are listed with sim::Engine::Control.
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <sstream>

#include "adapter/SecretText.h"
#include "adapter/SimEngine.h"

namespace sim {
namespace {

// Marks the command as failed by setting *result to 1, and returns the text as the answer; the
// handlers here report their errors through it.
std::string Usage(int *result, const char *text) {
  *result = 1;
  return text;
}

}  // namespace

// Handlers marked locked run with mutex_ held; the others take what they
// need themselves. Commands not listed are those of settlement, persistence
// and link faults.
const Engine::ControlCommand Engine::kControlCommands[] = {
    {"restart", &Engine::ControlRestart, false},
    {"idle", &Engine::ControlIdle, false},
    {"stats", &Engine::ControlStats, false},
    {"config", &Engine::ControlConfig, true},
    {"clock", &Engine::ControlClock, true},
    {"fail", &Engine::ControlFail, true},
    {"password-cost", &Engine::ControlPasswordCost, true},
    {"add-account", &Engine::ControlAddAccount, true},
    {"temp", &Engine::ControlTemp, true},
    {"price", &Engine::ControlPrice, true},
    {"set-price", &Engine::ControlSetPrice, true},
    {"reset-prices", &Engine::ControlResetPrices, true},
    {"match", &Engine::ControlMatch, true},
    {"partial", &Engine::ControlPartial, true},
    {"refuse-next", &Engine::ControlRefuseNext, true},
    {"reject-next", &Engine::ControlRejectNext, true},
    {"duplicate-next", &Engine::ControlDuplicateNext, true},
    {"reorder-next", &Engine::ControlReorderNext, true},
    {"sessions", &Engine::ControlSessions, true},
    {"funds", &Engine::ControlFunds, true},
    {"lots", &Engine::ControlLots, true},
    {"accounts", &Engine::ControlAccounts, true},
    {"now", &Engine::ControlNow, true},
    {"set-bank", &Engine::ControlSetBank, true},
};

// Looks the command up by exact, case-sensitive name in kControlCommands and runs the first match.
// A locked entry runs with mutex_ held; an unlocked one runs without it, so it can take the lock
// or wait by itself. A name missing from the table goes to SettleControl under the lock. *result
// is set to 0 first, so a handler only has to set it when it fails.
std::string Engine::Control(const std::string &command, const std::string &argument, int *result) {
  *result = 0;
  for (const ControlCommand &c : kControlCommands) {
    if (command != c.name) continue;
    // Unlocked handlers must not run with mutex_ held: ControlRestart calls StopThread, which
    // locks the non-recursive mutex_ and joins the engine thread, and ControlIdle waits on idle_
    // with a lock of its own.
    if (!c.locked) return (this->*c.handler)(argument, result);
    std::lock_guard<std::mutex> lock(mutex_);
    return (this->*c.handler)(argument, result);
  }
  std::lock_guard<std::mutex> lock(mutex_);
  return SettleControl(command, argument, result);
}

// Disarms every one-shot fault hook at once: no partial fill volume, no refused or rejected
// insert, and both push hooks back to -1.
void Engine::DropHooks() {
  partialNext_ = 0;
  refuseNext_ = rejectNext_ = false;
  duplicateNext_ = reorderNext_ = -1;
}

std::string Engine::ControlRestart(const std::string &, int *) {
  // As a new process: the session ends silently and the books are read
  // back from their stored state at the next login.
  StopThread();
  std::lock_guard<std::mutex> lock(mutex_);
  books_.clear();
  snapshots_.clear();
  bankStates_.clear();
  exchangeOpen_.clear();
  // Puts the link back to state 1, so that Queue accepts commands again once the next Initialize
  // starts a session.
  linkState_ = 1;
  DropHooks();
  holding_ = false;
  held_.clear();
  return "";
}

std::string Engine::ControlIdle(const std::string &, int *) {
  std::unique_lock<std::mutex> lock(mutex_);
  // Returns once the queue is empty and either no command is running or the session has ended. Run
  // notifies idle_ each time it goes back to waiting, and StopThread notifies it after the join,
  // so a stopped session releases the waiter too.
  idle_.wait(lock, [this] { return queue_.empty() && (!busy_ || !session_.active); });
  return "";
}

std::string Engine::ControlStats(const std::string &, int *) {
  // Counts under recordsMutex_, the lock PostRecord and Free use; outstanding is the number of
  // posted records not yet handed back.
  std::lock_guard<std::mutex> lock(recordsMutex_);
  return "posted=" + std::to_string(posted_) + " freed=" + std::to_string(freed_) +
         " outstanding=" + std::to_string(outstanding_.size());
}

// The argument becomes the configuration path. Clearing loaded_ makes EnsureLoaded read the file
// and the market again and set up the prices again; an empty argument makes it choose the default
// file beside the library.
std::string Engine::ControlConfig(const std::string &argument, int *) {
  configPath_ = argument;
  loaded_ = false;
  EnsureLoaded();
  // A new configuration is a new broker: the books start again from it at
  // the next login, without any hook left over.
  books_.clear();
  snapshots_.clear();
  bankStates_.clear();
  DropHooks();
  return "";
}

std::string Engine::ControlClock(const std::string &argument, int *result) {
  // An empty argument returns to the running clock.
  if (argument.empty()) {
    fixedClock_ = false;
    return "";
  }
  int ymd = 0, hms = 0;
  if (std::sscanf(argument.c_str(), "%d %d", &ymd, &hms) != 2) return Usage(result, "usage: YYYYMMDD HHMMSS");
  // The date and time are split by decimal digits: HHMMSS 93000 gives hour 9, minute 30 and second
  // 0, and YYYYMMDD splits the same way into year, month and day.
  struct tm parts {};
  parts.tm_year = ymd / 10000 - 1900;
  parts.tm_mon = ymd / 100 % 100 - 1;
  parts.tm_mday = ymd % 100;
  parts.tm_hour = hms / 10000;
  parts.tm_min = hms / 100 % 100;
  parts.tm_sec = hms % 100;
  // timegm reads the fields as UTC; taking away eight hours makes the given time an exchange time
  // eight hours ahead of UTC, and Now adds those hours back.
  fixedSeconds_ = static_cast<int64_t>(timegm(&parts)) - 8 * 3600;
  fixedClock_ = true;
  // Exchanges that opened or closed at the new time are told.
  if (session_.loggedIn) QueueLocked([this] { DoCheckSessions(); });
  return "";
}

std::string Engine::ControlFail(const std::string &argument, int *result) {
  std::istringstream in(argument);
  std::string stream;
  int code = 0;
  // Code 0 is refused because TakeFailure returns 0 to mean that no failure is armed. A later fail
  // for the same stream overwrites the earlier code.
  if (!(in >> stream >> code) || code == 0) return Usage(result, "usage: <stream> <nonzero code>");
  failures_[stream] = code;
  return "";
}

std::string Engine::ControlPasswordCost(const std::string &argument, int *result) {
  if (argument == "minimal") {
    // Only hashes made after this call use the new cost; stored hashes keep theirs.
    config_.SetPasswordCost(MinimalCost());
  } else if (argument.empty() || argument == "interactive") {
    config_.SetPasswordCost(InteractiveCost());
  } else {
    return Usage(result, "usage: [interactive|minimal]");
  }
  return "";
}

std::string Engine::ControlAddAccount(const std::string &argument, int *result) {
  EnsureLoaded();
  std::vector<std::string> f;
  std::stringstream in(argument);
  // The argument is "id,password[,name[,confirm]]", split at every comma, so a password cannot
  // contain one; a fourth field of "1" requires confirmation.
  for (std::string item; std::getline(in, item, ',');) f.push_back(item);
  if (f.size() < 2) return Usage(result, "account not added");
  // The password is copied into a SecretText and the vector's copy is wiped at once.
  const SecretText password(f[1]);
  WipeText(f[1]);
  if (!config_.AddAccount(f[0], password.View(), f.size() > 2 ? f[2] : "", f.size() > 3 && f[3] == "1")) {
    return Usage(result, "account not added");
  }
  // A replaced account starts afresh.
  std::error_code ignored;
  // The error_code overload reports failure instead of throwing, so a folder that does not exist
  // is not an error here.
  std::filesystem::remove_all(AccountFolder(f[0]), ignored);
  books_.erase(f[0]);
  snapshots_.erase(f[0]);
  // Reads the file back, so the loaded configuration includes the account just written.
  config_.Load(configPath_);
  return "";
}

// The per-process temporary folder in the terminal's form; it is created on the first call.
std::string Engine::ControlTemp(const std::string &, int *) { return WinTempFolder(); }

std::string Engine::ControlPrice(const std::string &argument, int *result) {
  EnsureLoaded();
  SimQuote q;
  if (!QuoteOf(argument, &q)) return Usage(result, "no quote");
  char text[256];
  // The quote as prices_ give it at the current clock, each value to six decimals.
  std::snprintf(text, sizeof text, "last=%.6f bid=%.6f ask=%.6f upper=%.6f lower=%.6f presettle=%.6f", q.last, q.bid,
                q.ask, q.upper, q.lower, q.preSettle);
  return text;
}

std::string Engine::ControlSetPrice(const std::string &argument, int *result) {
  EnsureLoaded();
  std::istringstream in(argument);
  std::string code;
  double v[5] = {};
  int n = 0;
  if (in >> code) {
    while (n < 5 && in >> v[n]) ++n;
  }
  std::string rest;
  // Clears the fail state left by the extraction that stopped the loop, so that the following `in
  // >> rest` can detect any text left over.
  in.clear();
  // Exactly one or five positive-led numbers are accepted: "cu2701 100 99" reads n = 2 and is
  // refused, and a sixth token leaves rest non-empty and is refused too.
  if (code.empty() || (n != 1 && n != 5) || v[0] <= 0 || (in >> rest)) {
    return Usage(result, "usage: <code> <last> [<bid> <ask> <upper> <lower>]");
  }
  SimQuote q;
  prices_.Behind().Quote(code, Now(), &q);  // limits and previous settlement, when listed
  q.last = v[0];
  // With only a last price, the bid and the ask are both set to it.
  q.bid = n == 5 ? v[1] : v[0];
  q.ask = n == 5 ? v[2] : v[0];
  if (n == 5) {
    q.upper = v[3];
    q.lower = v[4];
  }
  prices_.Set(code, q);
  // Resting orders are matched against the new price at once when someone is logged in.
  if (session_.loggedIn) QueueLocked([this] { DoMatch(); });
  return "";
}

std::string Engine::ControlResetPrices(const std::string &, int *) {
  // Drops every price that was set by hand, so quotes come from the source behind again.
  prices_.Clear();
  if (session_.loggedIn) QueueLocked([this] { DoMatch(); });
  return "";
}

std::string Engine::ControlMatch(const std::string &, int *result) {
  // Fails both when nobody is logged in and when Queue refuses the command.
  if (!session_.loggedIn || !QueueLocked([this] { DoMatch(); })) return Usage(result, "not logged in");
  return "";
}

std::string Engine::ControlPartial(const std::string &argument, int *result) {
  const int n = std::atoi(argument.c_str());
  // atoi gives 0 for text that is not a number, so such text is refused.
  if (n < 1) return Usage(result, "usage: <volume of the next fill, 1 or more>");
  partialNext_ = n;
  return "";
}

std::string Engine::ControlRefuseNext(const std::string &argument, int *result) {
  return SetInsertHook(refuseNext_, refuseText_, argument, result);
}

std::string Engine::ControlRejectNext(const std::string &argument, int *result) {
  return SetInsertHook(rejectNext_, rejectText_, argument, result);
}

// Shared by refuse-next and reject-next: arms the given flag and stores the text; an empty text is
// refused.
std::string Engine::SetInsertHook(bool &armed, std::string &text, const std::string &argument, int *result) {
  if (argument.empty()) return Usage(result, "usage: <text>");
  armed = true;
  text = argument;
  return "";
}

std::string Engine::ControlDuplicateNext(const std::string &argument, int *result) {
  return SetPushHook(duplicateNext_, argument, result);
}

std::string Engine::ControlReorderNext(const std::string &argument, int *result) {
  return SetPushHook(reorderNext_, argument, result);
}

std::string Engine::SetPushHook(int &hook, const std::string &argument, int *result) {
  // An empty argument stores 0. Otherwise only 21 and 22 are taken, and text that is not a number
  // reads as 0 through atoi and is stored as 0.
  const int kind = argument.empty() ? 0 : std::atoi(argument.c_str());
  if (kind != 0 && kind != 21 && kind != 22) return Usage(result, "usage: [21|22]");
  hook = kind;
  return "";
}

std::string Engine::ControlSessions(const std::string &, int *) {
  EnsureLoaded();
  const ExchangeTime now = Now();
  std::string text;
  for (const std::string &e : market_.Exchanges()) {
    if (!text.empty()) text += ' ';
    // Each pair is "<exchange>=1|0", in the market's exchange order, judged at the current date,
    // hour and minute.
    text += e + "=" + (market_.ExchangeInSession(e, now.date, now.hour, now.minute) ? "1" : "0");
  }
  return text;
}

std::string Engine::ControlFunds(const std::string &, int *result) {
  SimBook *book = Book();
  if (book == nullptr) return Usage(result, "not logged in");
  // The funds of the logged-in account's book, valued at LastPrices.
  const SimFunds f = book->Funds(LastPrices(*book));
  char text[512];
  std::snprintf(text, sizeof text,
                "balance=%.2f available=%.2f withdrawable=%.2f margin=%.2f frozenmargin=%.2f frozenfee=%.2f "
                "fees=%.2f closeprofit=%.2f positionprofit=%.2f",
                f.balance, f.available, f.withdrawable, f.margin, f.frozenMargin, f.frozenFee, f.fees, f.closeProfit,
                f.positionProfit);
  return text;
}

std::string Engine::ControlLots(const std::string &argument, int *result) {
  SimBook *book = Book();
  if (book == nullptr) return Usage(result, "not logged in");
  std::string text;
  for (const auto &[key, lots] : book->Lots()) {
    // The argument is a contract code; keys of other codes are skipped.
    if (std::get<0>(key) != argument) continue;
    for (const SimLot &lot : lots) {
      char item[160];
      // One item per lot: direction and hedge, T for today's lot or E for an earlier one,
      // volume@open/basis price, then the trade number. An item is cut at 159 bytes, and the text
      // is empty when the code has no lots.
      std::snprintf(item, sizeof item, "%c%c %c %d@%g/%g #%s;", std::get<1>(key), std::get<2>(key),
                    lot.today ? 'T' : 'E', lot.volume, lot.openPrice, lot.basisPrice, lot.tradeNo.c_str());
      text += item;
    }
  }
  return text;
}

std::string Engine::ControlAccounts(const std::string &, int *) {
  EnsureLoaded();
  std::string text;
  // Ids are separated by single spaces, in file order.
  for (const std::string &id : config_.AccountIDs()) text += (text.empty() ? "" : " ") + id;
  return text;
}

std::string Engine::ControlNow(const std::string &, int *) {
  EnsureLoaded();
  const ExchangeTime t = Now();
  const CivilDate day = TradeDay(t);
  char text[160];
  // Gives the current date and time, the trade day and the trading day before it, followed by the
  // price source: live with its anchor, or demo.
  std::snprintf(text, sizeof text, "%08d %02d%02d%02d trade-day=%d previous=%d prices=", t.date.Ymd(), t.hour, t.minute,
                t.second, day.Ymd(), market_.PreviousTradingDay(day).Ymd());
  return text + (livePrices_ != nullptr ? "live " + quotesim::FormatAnchor(livePrices_->Anchor()) : std::string("demo"));
}

}  // namespace sim
