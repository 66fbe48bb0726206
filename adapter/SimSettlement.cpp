// The simulated broker's end of day and memory: the settlement of an
// account's trading day with its statement, the state kept on disk across
// restarts (snapshot and journal, SimState.h), and the control commands of
// settlement, persistence and link faults.
#include <dirent.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <sstream>

#include "adapter/SimEngine.h"

namespace sim {
namespace {

// Reads the leading decimal digits of a text as an unsigned number. A text with no leading number
// gives 0, so the std::max calls that raise the counters from journal fields then leave those
// counters as they were.
uint64_t NumberOf(const std::string &text) { return std::strtoull(text.c_str(), nullptr, 10); }

// Splits a YYYYMMDD text by division: the year is ymd / 10000, the month is the next two digits
// and the day is the last two. A text atoi cannot read gives all zeros.
CivilDate DateOf(const std::string &ymdText) {
  const int ymd = std::atoi(ymdText.c_str());
  return CivilDate{ymd / 10000, ymd / 100 % 100, ymd % 100};
}

}  // namespace

// --- State on disk (mutex_ held) ---------------------------------------------------

std::string Engine::AccountFolder(const std::string &id) { return config_.StateFolder() + "/" + id; }

// A book already in memory is returned whatever its trade date, so a caller that needs a
// particular day compares book.tradeDate itself (SeedWeek does). Otherwise the book comes from the
// stored snapshot and journal. Only when those cannot be read is it started from the configured
// account.
SimBook &Engine::OpenBook(const SimAccount &account, const std::string &tradeDay) {
  const auto found = books_.find(account.id);
  if (found != books_.end()) return found->second;
  SimBook &book = books_[account.id];
  if (LoadBook(account.id, &book)) {
    SyncDeposit(account.id, book);
    return book;
  }
  // The first day: the configured balance and positions.
  std::vector<SimPosition> positions = account.positions;
  std::vector<SimInstrument> instruments;
  // Each configured position takes the code the instrument lookup returns. A position whose code
  // finds no instrument is kept with its code as written, but no instrument is remembered for it.
  for (SimPosition &p : positions) {
    SimInstrument in;
    if (!InstrumentFor(p.code, &in)) continue;
    p.code = in.code;
    instruments.push_back(in);
  }
  book.tradeDate = tradeDay;
  // The book starts from the configured balance and positions, and gets the trading day before
  // tradeDay as YYYYMMDD text.
  book.Start(account.balance, positions, std::to_string(market_.PreviousTradingDay(DateOf(tradeDay)).Ymd()));
  for (const SimInstrument &in : instruments) book.Remember(in);
  // Written at once, so that after a restart LoadBook finds this snapshot and the configured
  // balance is not applied a second time.
  SaveSnapshot(account.id, book);
  SyncDeposit(account.id, book);
  return book;
}

// Returns false only when the snapshot cannot be read or parsed. A missing or unmatched journal
// still leaves the book at the snapshot's state, and the call returns true.
bool Engine::LoadBook(const std::string &id, SimBook *book) {
  std::string text;
  SimSnapshot snapshot;
  if (!ReadWholeFile(AccountFolder(id) + "/snapshot", &text) || !ParseSnapshot(text, &snapshot)) return false;
  book->tradeDate = snapshot.tradeDate;
  book->Restore(snapshot.preBalance, snapshot.lots, snapshot.settlePrices);
  book->orderCounter = snapshot.orderCounter;
  book->tradeCounter = snapshot.tradeCounter;
  book->sysCounter = snapshot.sysCounter;
  // Instruments are remembered only for lot codes that still resolve.
  for (const auto &entry : snapshot.lots) {
    SimInstrument in;
    if (InstrumentFor(std::get<0>(entry.first), &in)) book->Remember(in);
  }
  // The cached snapshot gives SaveSnapshot its next generation and gives save-state the state to
  // rewrite.
  snapshots_[id] = snapshot;
  // The day's orders and trades, in the order they happened.
  std::vector<JournalEntry> entries;
  // The journal is taken only when its header names the snapshot's own date and generation. This
  // keeps lines written after an older snapshot from being replayed onto a newer one.
  if (!ReadWholeFile(AccountFolder(id) + "/journal", &text) ||
      !ReadJournal(text, snapshot.tradeDate, snapshot.generation, &entries)) {
    return true;
  }
  // Entries are replayed in file order: 'N' recreates an order, 'F' fills it and 'S' sets its
  // status. A fill or status line for an order not yet recreated is skipped.
  for (const JournalEntry &e : entries) {
    const std::vector<std::string> &f = e.fields;
    // The field checks mirror JournalNew's ten fields, where fields 2 to 5 are single characters.
    // Lines with unknown instruments or duplicate order numbers are dropped.
    if (e.kind == 'N' && f.size() == 10 && f[2].size() == 1 && f[3].size() == 1 && f[4].size() == 1 &&
        f[5].size() == 1) {
      SimOrder o;
      if (!InstrumentFor(f[1], &o.instrument) || book->FindOrder(f[0]) != nullptr) continue;
      o.orderNo = f[0];
      o.direction = f[2][0];
      o.offset = f[3][0];
      o.hedge = f[4][0];
      o.priceKind = f[5][0];
      o.price = std::atof(f[6].c_str());
      o.volume = std::atoi(f[7].c_str());
      if (o.volume < 1) continue;
      o.insertTime = f[9];
      o.message = "已报入";
      // Field 8 is the freeze price JournalNew recorded, so the replayed order reserves what it
      // reserved when first placed. The result of Reserve is not checked here.
      book->Reserve(&o, std::atof(f[8].c_str()));
      book->Orders().push_back(o);
      // Raising the counter to the highest replayed number keeps orders placed after a restart
      // from reusing a number.
      book->orderCounter = std::max(book->orderCounter, NumberOf(o.orderNo));
    } else if (e.kind == 'F' && f.size() == 5) {
      SimOrder *o = book->FindOrder(f[0]);
      const int volume = std::atoi(f[2].c_str());
      // A fill is applied only to a known order and only for 1 up to the order's open volume. An
      // oversized fill line is skipped whole rather than cut down.
      if (o == nullptr || volume < 1 || volume > o->Open()) continue;
      book->Fill(o, volume, std::atof(f[3].c_str()), f[1], f[4], book->tradeDate);
      book->tradeCounter = std::max(book->tradeCounter, NumberOf(f[1]));
    } else if (e.kind == 'S' && f.size() == 7 && f[1].size() == 1 && f[2].size() == 1) {
      SimOrder *o = book->FindOrder(f[0]);
      if (o == nullptr) continue;
      o->status = f[1][0];
      o->submit = f[2][0];
      o->matchedOnce = f[3] == "1";
      o->sysID = f[4];
      o->cancelTime = f[5];
      o->message = f[6];
      // An order that is no longer working gives back what it reserved.
      if (!o->Working()) book->Release(o);
      book->sysCounter = std::max(book->sysCounter, NumberOf(o->sysID));
    }
  }
  return true;
}

// The generation is one above the cached snapshot's, raised to one above the stored file's when
// that is higher. For example, cached 3 and stored 5 give 6.
void Engine::SaveSnapshot(const std::string &id, const SimBook &book) {
  SimSnapshot s;
  const auto before = snapshots_.find(id);
  s.generation = before != snapshots_.end() ? before->second.generation + 1 : 1;
  // A state left on disk by an earlier run: a newer generation than it.
  std::string text;
  SimSnapshot stored;
  if (ReadWholeFile(AccountFolder(id) + "/snapshot", &text) && ParseSnapshot(text, &stored)) {
    s.generation = std::max(s.generation, stored.generation + 1);
  }
  // The saved count restarts at 1 for each generation, and save-state increments it.
  s.saved = 1;
  s.tradeDate = book.tradeDate;
  s.preBalance = book.PreBalance();
  s.orderCounter = book.orderCounter;
  s.tradeCounter = book.tradeCounter;
  s.sysCounter = book.sysCounter;
  s.settlePrices = book.SettlePrices();
  s.lots = book.Lots();
  const std::string folder = AccountFolder(id);
  // The cache moves to the new generation even when the folder or the files cannot be written.
  snapshots_[id] = s;
  if (!MakeFolders(folder)) return;
  // The snapshot first: a journal that does not continue it is ignored.
  if (WriteFileDurably(folder + "/snapshot", FormatSnapshot(s))) {
    WriteFileDurably(folder + "/journal", JournalHeader(s.tradeDate, s.generation));
  }
}

// Nothing is journaled while no one is logged in. Lines go to the logged-in account's journal, and
// a failed append is not reported.
void Engine::Journal(const std::string &line) {
  if (!session_.loggedIn) return;
  AppendDurably(AccountFolder(session_.account.id) + "/journal", line);
}

// Field order must match LoadBook's 'N' parsing. Prices use ExactNumber so that they read back as
// the same double.
void Engine::JournalNew(const SimOrder &o, double freezePrice) {
  Journal(JournalLine('N', {o.orderNo, o.instrument.code, std::string(1, o.direction), std::string(1, o.offset),
                            std::string(1, o.hedge), std::string(1, o.priceKind), ExactNumber(o.price),
                            std::to_string(o.volume), ExactNumber(freezePrice), o.insertTime}));
}

// These five fields are what LoadBook's 'F' branch expects: order number, trade number, volume,
// price and time.
void Engine::JournalFill(const SimTrade &t) {
  Journal(JournalLine('F', {t.orderNo, t.tradeNo, std::to_string(t.volume), ExactNumber(t.price), t.time}));
}

// These seven fields are what LoadBook's 'S' branch expects. matchedOnce is written as "1" or "0".
void Engine::JournalOrder(const SimOrder &o) {
  Journal(JournalLine('S', {o.orderNo, std::string(1, o.status), std::string(1, o.submit), o.matchedOnce ? "1" : "0",
                            o.sysID, o.cancelTime, o.message}));
}

// Only names of eight digits followed by ".txt" count. find_first_not_of returning 8 proves the
// first eight characters are digits. Sorting equal-length digit texts puts the dates in calendar
// order. A missing folder gives an empty list.
std::vector<std::string> Engine::StoredStatements(const std::string &id) {
  std::vector<std::string> dates;
  DIR *dir = opendir((AccountFolder(id) + "/settle").c_str());
  if (dir == nullptr) return dates;
  while (const dirent *e = readdir(dir)) {
    const std::string name = e->d_name;
    if (name.size() == 12 && name.compare(8, 4, ".txt") == 0 &&
        name.find_first_not_of("0123456789") == 8) {
      dates.push_back(name.substr(0, 8));
    }
  }
  closedir(dir);
  std::sort(dates.begin(), dates.end());
  return dates;
}

// --- Settlement (mutex_ held) ---------------------------------------------------------

bool Engine::SettlementDue(const SimBook &book, bool dayRoll) {
  // With dayRoll, a book whose date is before the current trade day is due at once; equal-length
  // YYYYMMDD texts compare in date order. Otherwise the settle time is added to the book's date in
  // the same YYYYMMDDhhmmss form as the clock. For example, a settle time of 151500 makes the book
  // due from 15:15:00 on its own date and at any time on a later date. A negative settle time
  // turns off this timed check.
  const ExchangeTime now = Now();
  if (dayRoll && book.tradeDate < std::to_string(TradeDay(now).Ymd())) return true;
  const int settleTime = config_.SettleTime();
  if (settleTime < 0) return false;
  const long long clock = static_cast<long long>(now.date.Ymd()) * 1000000 + now.hour * 10000 + now.minute * 100 +
                          now.second;
  return clock >= std::atoll(book.tradeDate.c_str()) * 1000000 + settleTime;
}

// Cancels every working order, or only those of one exchange when it is named. Each order's
// reservation is released and its new status journaled. Updates are pushed, then flushed, only
// when push is set.
void Engine::CloseOrders(SimBook &book, const std::string &exchange, bool push) {
  for (SimOrder &o : book.Orders()) {
    if (!o.Working() || (!exchange.empty() && o.instrument.exchange != exchange)) continue;
    book.Release(&o);
    o.status = '5';
    o.message = "收盘撤单";
    o.cancelTime = ClockText();
    JournalOrder(o);
    if (push) PushOrder(o);
  }
  if (push) FlushHeld();
}

SimSettlement Engine::SettleBook(const std::string &id, const std::string &name, SimBook &book,
                                 const std::map<std::string, double> &given, const ExchangeTime &at, bool push) {
  // Order updates are pushed only for the logged-in account. Other accounts are settled without
  // pushing.
  const bool current = session_.loggedIn && session_.account.id == id;
  CloseOrders(book, "", push && current);
  // Settlement prices: those given, else the contract's last price then.
  std::map<std::string, double> prices;
  // Each lot code is priced once. A given price matches the code without regard to case; when
  // several match, the last in map order wins. Without one, the quote's last price at the given
  // time is used. Codes with no positive price are left out.
  for (const auto &entry : book.Lots()) {
    const std::string &code = std::get<0>(entry.first);
    if (prices.count(code) != 0) continue;
    double price = 0;
    for (const auto &[named, value] : given) {
      if (named.size() == code.size() && std::equal(named.begin(), named.end(), code.begin(), [](char a, char b) {
            return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
          })) {
        price = value;
      }
    }
    SimQuote q;
    if (!(price > 0) && prices_.Quote(code, at, &q) && q.last > 0) price = q.last;
    if (price > 0) prices[code] = price;
  }
  const std::string today = std::to_string(TradeDay(Now()).Ymd());
  // The next date is the trading day after the book's date, but never earlier than today's trade
  // day. For example, a book two trading days behind moves straight to today's trade day.
  std::string next = std::to_string(market_.NextTradingDay(DateOf(book.tradeDate)).Ymd());
  if (next < today) next = today;
  // After this call, book.tradeDate holds the next trade day; the settle command reports it as
  // next.
  const SimSettlement s = book.Settle(prices, next);
  const std::string folder = AccountFolder(id);
  if (MakeFolders(folder + "/settle")) {
    // The statement is named by the settlement date, which is what StoredStatements lists. A
    // failed write is not reported.
    WriteFileDurably(folder + "/settle/" + s.date + ".txt", FormatStatement(config_.FullName(), id, name, s));
  }
  // Saving after settlement starts a new generation, so the settled day's journal is replaced and
  // will not be replayed.
  SaveSnapshot(id, book);
  // The session trade date becomes the later of the book's date and today's trade day.
  if (current) session_.tradeDate = book.tradeDate > today ? book.tradeDate : today;
  return s;
}

// Only the logged-in account's book is checked. Only the timed settle is tested here (dayRoll
// false), and prices come from quotes alone.
void Engine::CheckSettlementLocked() {
  SimBook *book = Book();
  if (book == nullptr || config_.SettleTime() < 0 || !SettlementDue(*book, false)) return;
  SettleBook(session_.account.id, session_.account.name, *book, {}, Now(), true);
}

// --- Control ---------------------------------------------------------------------------

std::string Engine::SettleControl(const std::string &command, const std::string &argument, int *result) {
  std::istringstream in(argument);
  std::vector<std::string> words;
  for (std::string w; in >> w;) words.push_back(w);
  // The account named, else the logged-in one.
  auto accountOf = [&](const std::string &named, SimAccount *out) {
    if (!named.empty()) return config_.FindAccount(named, out);
    if (!session_.loggedIn) return false;
    *out = session_.account;
    return true;
  };
  auto fail = [&](const std::string &text) {
    *result = 1;
    return text;
  };
  // State is loaded before any command, so every branch below sees the stored books.
  EnsureLoaded();
  if (command == "seed-week") return SeedWeek(words, result);
  if (command == "settle") {
    std::string named;
    std::map<std::string, double> given;
    // A word without '=' names the account, and the last such word wins. A code=price word needs a
    // non-empty code and a positive price, or the whole command fails.
    for (const std::string &w : words) {
      const size_t eq = w.find('=');
      if (eq == std::string::npos) {
        named = w;
        continue;
      }
      const double price = std::atof(w.c_str() + eq + 1);
      if (eq == 0 || !(price > 0)) return fail("usage: [<account>] [<code>=<price> ...]");
      given[w.substr(0, eq)] = price;
    }
    SimAccount account;
    if (!accountOf(named, &account)) return fail("no such account or not logged in");
    // The book is opened for today's trade day, but a book already in memory is settled at its own
    // date.
    SimBook &book = OpenBook(account, std::to_string(TradeDay(Now()).Ymd()));
    const SimSettlement s = SettleBook(account.id, account.name, book, given, Now(), true);
    char text[512];
    std::snprintf(text, sizeof text,
                  "date=%s next=%s prebalance=%.2f closeprofit=%.2f positionprofit=%.2f fees=%.2f margin=%.2f "
                  "balance=%.2f available=%.2f",
                  s.date.c_str(), book.tradeDate.c_str(), s.preBalance, s.closeProfit, s.positionProfit, s.fees,
                  s.margin, s.balance, s.available);
    return text;
  }
  if (command == "statements" || command == "statement" || command == "save-state") {
    const bool one = command == "statement";
    if (one && words.empty()) return fail("usage: <date> [<account>]");
    const std::string named = words.size() > (one ? 1u : 0u) ? words[one ? 1 : 0] : "";
    SimAccount account;
    if (!accountOf(named, &account)) return fail("no such account or not logged in");
    if (command == "save-state") {
      const auto book = books_.find(account.id);
      const auto snapshot = snapshots_.find(account.id);
      if (book == books_.end() || snapshot == snapshots_.end()) return fail("no book");
      // The day's snapshot again: the journal still continues it.
      ++snapshot->second.saved;
      const std::string folder = AccountFolder(account.id);
      if (!MakeFolders(folder) || !WriteFileDurably(folder + "/snapshot", FormatSnapshot(snapshot->second))) {
        return fail("not written");
      }
      return "saved=" + std::to_string(snapshot->second.saved);
    }
    const std::vector<std::string> dates = StoredStatements(account.id);
    if (!one) {
      std::string text;
      for (const std::string &d : dates) text += (text.empty() ? "" : " ") + d;
      return text;
    }
    // The date is matched as given against the stored names. A date with no statement gives "未生成".
    if (std::find(dates.begin(), dates.end(), words[0]) == dates.end()) return fail("未生成");
    return AccountFolder(account.id) + "/settle/" + words[0] + ".txt";
  }
  // These commands need a login. link-up accepts a value from 1 to 65535, default 1. linkState_
  // becomes 1 for up, -1 for down and 0 for lost; login-elsewhere posts without changing it.
  if (command == "link-down" || command == "link-up" || command == "link-lost" || command == "login-elsewhere") {
    if (!session_.loggedIn) return fail("not logged in");
    if (command == "link-down") {
      linkState_ = -1;
      PostInteger(2, 0, static_cast<LPARAM>(-1));
    } else if (command == "link-up") {
      const long value = words.empty() ? 1 : std::atol(words[0].c_str());
      if (value <= 0 || value > 0xFFFF) return fail("usage: [<value above 0>]");
      linkState_ = 1;
      PostInteger(2, 0, static_cast<LPARAM>(value));
    } else if (command == "link-lost") {
      linkState_ = 0;
      PostInteger(30, 0, 0);
    } else {
      PostInteger(30, 0, 3);
    }
    return "";
  }
  if (command == "link") return linkState_ == 1 ? "up" : linkState_ < 0 ? "down" : "lost";
  return fail("unknown command");
}

}  // namespace sim
