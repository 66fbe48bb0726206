/*
 * Runs the simulated broker behind the terminal's entry points. Each entry point either answers at
 * once under mutex_ or queues a command that the single engine thread (Run) executes, and each
 * command posts its answers to the session's window as messages whose wParam carries the kind in
 * its low 16 bits and the code in its high bits. Records are heap copies that are tracked in
 * outstanding_ until the terminal hands them back through Free. EnsureLoaded loads the
 * configuration, the market and the price source on first use. The clock is the anchor's market
 * clock, a fixed test time or the system clock read eight hours ahead of UTC. Initialize starts
 * the thread and queues the login, and Finalize stops it.
 */
#include "adapter/SimEngine.h"

#include <dlfcn.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>


namespace sim {
namespace {

using PostMessageFn = BOOL (*)(HWND, UINT, WPARAM, LPARAM);

// The terminal's thread-safe PostMessageA, found in the program that loaded
// the library.
PostMessageFn PostFunction() {
  // Looked up once per process among the images already loaded; it stays null when the host
  // exports no such function, and Initialize refuses then.
  static PostMessageFn post = reinterpret_cast<PostMessageFn>(dlsym(RTLD_DEFAULT, "PostMessageA"));
  return post;
}

// The market clock of an anchor at a wall-clock instant (Unix seconds): the
// anchor's market time on its quote day at step 0, moving with the wall
// clock.
ExchangeTime MarketClock(const quotesim::SimAnchor &a, int64_t utc) {
  const CivilDate day{static_cast<int>(a.quoteDay / 10000), static_cast<int>(a.quoteDay / 100 % 100),
                      static_cast<int>(a.quoteDay % 100)};
  // Taking MarketSecondsAtStart as seconds from the quote day's midnight: a start of 32400
  // (09:00:00) with the wall clock 100 s past wallStart gives 32500, which is 09:01:40 on the
  // quote day.
  const int64_t seconds = a.MarketSecondsAtStart() + (utc - a.wallStart);
  // Floor division, so a negative offset falls on an earlier day: -1 s gives days -1 and inDay
  // 86399, which is 23:59:59 of the day before. Days are held to ±3650, and inDay is held inside
  // the day for when that limit cuts in.
  const int64_t days = std::clamp<int64_t>(seconds >= 0 ? seconds / 86400 : -((-seconds + 86399) / 86400), -3650, 3650);
  const int64_t inDay = std::clamp<int64_t>(seconds - days * 86400, 0, 86399);
  ExchangeTime t;
  t.date = AddDays(day, static_cast<int>(days));
  t.hour = static_cast<int>(inDay / 3600);
  t.minute = static_cast<int>(inDay / 60 % 60);
  t.second = static_cast<int>(inDay % 60);
  return t;
}

// The library's own folder (host path), where its configuration lies.
std::string LibraryFolder() {
  Dl_info info;
  // dladdr on a function of this library names the file it was loaded from; "." is used when that
  // is unknown or the name has no slash.
  if (dladdr(reinterpret_cast<void *>(&LibraryFolder), &info) == 0 || info.dli_fname == nullptr) return ".";
  std::string path = info.dli_fname;
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string(".") : path.substr(0, slash);
}

// A host path in the terminal's form: backslashes. The folders used are
// ASCII, so no conversion of the text is needed.
std::string WinPath(std::string host) {
  for (char &c : host) {
    if (c == '/') c = '\\';
  }
  return host;
}

bool IsAscii(const std::string &s) {
  for (char c : s) {
    // Used for TMPDIR, so that the temporary folder stays ASCII and WinPath needs no conversion.
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  }
  return true;
}

template <size_t N>
void Put(char (&field)[N], const std::string &text) {
  // Zero-fills the field and copies at most N-1 bytes, so the field always ends in a zero byte; a
  // longer text is cut.
  std::memset(field, 0, N);
  std::memcpy(field, text.data(), text.size() < N - 1 ? text.size() : N - 1);
}

std::string Money(double v) {
  char text[64];
  // Two decimals, for the funds text.
  std::snprintf(text, sizeof text, "%.2f", v);
  return text;
}

}  // namespace

Engine &Engine::Instance() {
  // Created once, in a thread-safe way, on first use and never deleted, so it lives on through
  // static destruction.
  static Engine *engine = new Engine();
  return *engine;
}

void Engine::EnsureLoaded() {
  // Callers hold mutex_. loaded_ is set only after all the steps, and ControlConfig clears it to
  // force a reload.
  if (loaded_) return;
  if (configPath_.empty()) configPath_ = LibraryFolder() + "/ZavaVudozu.ini";
  config_.Load(configPath_);
  market_.Load(BuiltInMarketDescription());
  SetUpPrices();
  loaded_ = true;
}

void Engine::SetUpPrices() {
  quotesim::SimAnchor anchor;
  if (config_.PriceAnchor(&anchor)) {
    // The same anchor keeps the process already made.
    if (livePrices_ == nullptr || quotesim::FormatAnchor(livePrices_->Anchor()) != quotesim::FormatAnchor(anchor)) {
      livePrices_ = std::make_unique<LivePriceSource>(anchor, demoPrices_);
    }
    prices_.SetBehind(*livePrices_);
  } else {
    prices_.SetBehind(demoPrices_);
    // Without an anchor the live source is dropped, which also returns Now to the system clock.
    livePrices_.reset();
  }
}

ExchangeTime Engine::Now() {
  // A fixed test clock wins over the anchor's market clock.
  const int64_t utc = fixedClock_ ? fixedSeconds_ : static_cast<int64_t>(std::time(nullptr));
  // On live prices the clock is the anchor's market clock: its market time
  // on its quote day at step 0, running with the wall clock from there. A
  // fixed clock is set in exchange time in either case.
  if (livePrices_ != nullptr && !fixedClock_) return MarketClock(livePrices_->Anchor(), utc);
  const time_t local = static_cast<time_t>(utc + 8 * 3600);
  struct tm parts;
  // Shifts by eight hours and reads the result with gmtime_r, so the host's time zone plays no
  // part.
  gmtime_r(&local, &parts);
  ExchangeTime t;
  t.date = CivilDate{parts.tm_year + 1900, parts.tm_mon + 1, parts.tm_mday};
  t.hour = parts.tm_hour;
  t.minute = parts.tm_min;
  t.second = parts.tm_sec;
  return t;
}

// The night session (from 18:00 on) belongs to the next trading day.
CivilDate Engine::TradeDay(const ExchangeTime &now) {
  // At 20:00 on a trading day, or at any hour of a day without trading, the trade day is the next
  // trading day.
  if (now.hour < 18 && market_.IsTradingDay(now.date)) return now.date;
  return market_.NextTradingDay(now.date);
}

std::string Engine::TempFolder() {
  if (tempFolder_.empty()) {
    const char *tmp = std::getenv("TMPDIR");
    // TMPDIR is used only when set, non-empty and ASCII; otherwise /tmp. Trailing slashes are
    // trimmed, but a single "/" is kept.
    std::string base = tmp != nullptr && *tmp != '\0' && IsAscii(tmp) ? tmp : "/tmp";
    while (base.size() > 1 && base.back() == '/') base.pop_back();
    tempFolder_ = base + "/zksim-" + std::to_string(static_cast<long>(getpid()));
    // The folder is named after the process id; when it already exists, mkdir fails and the
    // existing folder is used as it is.
    mkdir(tempFolder_.c_str(), 0700);
  }
  return tempFolder_;
}

std::string Engine::WinTempFolder() { return WinPath(TempFolder()); }

// --- Entry points ---------------------------------------------------------------

std::string Engine::FullName() {
  // Each entry point takes mutex_ itself and loads the configuration on demand.
  std::lock_guard<std::mutex> lock(mutex_);
  EnsureLoaded();
  return config_.FullName();
}

std::string Engine::ShortName() {
  std::lock_guard<std::mutex> lock(mutex_);
  EnsureLoaded();
  return config_.ShortName();
}

std::vector<std::string> Engine::Servers() {
  std::lock_guard<std::mutex> lock(mutex_);
  EnsureLoaded();
  return config_.Servers();
}

int Engine::Initialize(HWND window, UINT message, int server, const char *account, const char *password,
                       const char *, const char *) {
  // Null credentials are refused before any session state changes.
  if (account == nullptr || password == nullptr) return 0x7FFFFFFD;
  if (PostFunction() == nullptr) return 0x7FFFFFFB;
  // Stops and joins any earlier session's thread before the new session's state is set.
  Finalize();
  {
    std::lock_guard<std::mutex> lock(mutex_);
    EnsureLoaded();
    session_ = Session{};
    session_.active = true;
    session_.window = window;
    session_.message = message;
    session_.server = server;
    linkState_ = 1;
    stop_ = false;
    // Started inside the lock, so Run's first wait already sees the new session and stop_ cleared.
    thread_ = std::thread(&Engine::Run, this);
  }
  // Credentials are checked on the engine thread; the answer is kind 9.
  Queue([this, a = std::string(account), p = SecretText(password)]() mutable { DoLogin(std::move(a), std::move(p)); });
  return 0;
}

void Engine::Finalize() { StopThread(); }

void Engine::StopThread() {
  std::thread thread;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stop_ = true;
    // The pending commands are dropped and the session is reset under the lock, so PostInteger
    // sends nothing more once the session has ended.
    queue_.clear();
    thread.swap(thread_);
    session_ = Session{};
  }
  wake_.notify_all();
  // Joined outside the lock, because Run needs mutex_ to see stop_.
  if (thread.joinable()) thread.join();
  // Wakes ControlIdle waiters, whose predicate now holds because the session is inactive.
  idle_.notify_all();
}

void Engine::Free(void *p) {
  std::lock_guard<std::mutex> lock(recordsMutex_);
  // Only what was posted, and only once.
  if (outstanding_.erase(p) == 0) return;
  std::free(p);
  ++freed_;
}

std::string Engine::TradeDate() {
  std::lock_guard<std::mutex> lock(mutex_);
  EnsureLoaded();
  char text[16];
  // The trade day as zero-padded YYYYMMDD.
  std::snprintf(text, sizeof text, "%08d", TradeDay(Now()).Ymd());
  return text;
}

void Engine::Investor(std::string *name, std::string *id, SecretText *password) {
  std::lock_guard<std::mutex> lock(mutex_);
  const bool in = session_.loggedIn;
  *name = in ? session_.account.name : "";
  *id = in ? session_.account.id : "";
  *password = in ? session_.password : SecretText();
}

bool Engine::SettlesCloseToday(const char *exchange) {
  std::lock_guard<std::mutex> lock(mutex_);
  EnsureLoaded();
  return exchange != nullptr && config_.SettlesCloseToday(exchange);
}

bool Engine::ExchangeID(int index, std::string *id) {
  std::lock_guard<std::mutex> lock(mutex_);
  EnsureLoaded();
  if (index < 0 || index >= static_cast<int>(market_.Exchanges().size())) return false;
  *id = market_.Exchanges()[static_cast<size_t>(index)].substr(0, 7);
  return true;
}

// Queries are refused (code 1) while nobody is logged in.
int Engine::QuerySettlement(const char *date, int, int) {
  // Queue's refusal becomes code 1; the logged-in check happens later, inside the command.
  return Queue([this, d = std::string(date != nullptr ? date : "")] { DoSettlement(d); }) ? 0 : 1;
}
int Engine::ConfirmSettlement() { return Queue([this] { DoConfirm(); }) ? 0 : 1; }
int Engine::QueryContracts() { return Queue([this] { DoContracts(); }) ? 0 : 1; }
int Engine::QueryTradingAccount() { return Queue([this] { DoTradingAccount(); }) ? 0 : 1; }
int Engine::QueryPositions(bool byLot) { return Queue([this, byLot] { DoPositions(byLot); }) ? 0 : 1; }
int Engine::QuerySinglePosition(const char *code, char direction, char hedge) {
  return Queue([this, c = std::string(code != nullptr ? code : ""), direction, hedge] {
           DoSinglePosition(c, direction, hedge);
         })
             ? 0
             : 1;
}
int Engine::QueryTrades(const char *from, const char *to) {
  // Dated: earlier days' trades as a text, never as trade records.
  if ((from != nullptr && *from != '\0') || (to != nullptr && *to != '\0')) {
    return QueryHistory(HistoryKind::kTrades, from, to);
  }
  return Queue([this] { DoTrades(); }) ? 0 : 1;
}
int Engine::QueryHistory(HistoryKind kind, const char *from, const char *to) {
  const bool dated = (from != nullptr && *from != '\0') || (to != nullptr && *to != '\0');
  std::string first, last;
  // Gives 2 for an undated range or one HistoryRange rejects. TradeDate locks mutex_, so this
  // entry point must run without the lock held.
  if (!dated || !HistoryRange(from, to, TradeDate(), &first, &last)) return 2;
  return Queue([this, kind, first, last, f = std::string(from != nullptr ? from : ""),
                t = std::string(to != nullptr ? to : "")] { DoHistory(kind, first, last, f, t); })
             ? 0
             : 1;
}
int Engine::QueryOrders() { return Queue([this] { DoOrders(); }) ? 0 : 1; }
int Engine::ChangePassword(int kind, const char *oldPassword, const char *newPassword) {
  // Null passwords give 2 before anything is queued.
  if (oldPassword == nullptr || newPassword == nullptr) return 2;
  return Queue([this, kind, o = SecretText(oldPassword), n = SecretText(newPassword)] {
           DoChangePassword(kind, o, n);
         })
             ? 0
             : 1;
}

// --- Queue -------------------------------------------------------------------------

bool Engine::Queue(Command command) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // Nothing is asked while the link is down.
    if (!session_.active || linkState_ != 1) return false;
    queue_.push_back(std::move(command));
  }
  wake_.notify_one();
  return true;
}

void Engine::Run() {
  for (;;) {
    Command command;
    {
      std::unique_lock<std::mutex> lock(mutex_);
      // busy_ is cleared and idle_ notified before each wait, so ControlIdle can see the queue
      // drained between commands.
      busy_ = false;
      idle_.notify_all();
      // Once a second without commands the exchanges' sessions are looked
      // at, so that openings and closes are told on the system clock too.
      if (!wake_.wait_for(lock, std::chrono::seconds(1), [this] { return stop_ || !queue_.empty(); })) {
        // A timeout runs CheckSessionsLocked with the lock held.
        CheckSessionsLocked();
        continue;
      }
      // stop_ is checked before popping, so no command runs after StopThread.
      if (stop_) return;
      command = std::move(queue_.front());
      queue_.pop_front();
      busy_ = true;
    }
    // Runs without mutex_; each Do method takes the lock itself.
    command();
  }
}

// --- Posting ------------------------------------------------------------------------

bool Engine::PostInteger(int kind, int code, LPARAM value) {
  PostMessageFn post = PostFunction();
  // Nothing goes out once the session has ended.
  return post != nullptr && session_.active && session_.window != nullptr &&
         post(session_.window, session_.message,
              static_cast<WPARAM>(static_cast<uint32_t>(code) << 16 | static_cast<uint32_t>(kind)), value) != 0;
}

bool Engine::PostRecord(int kind, int code, const void *data, size_t size) {
  // The copy is registered in outstanding_ before it is posted, so a Free that arrives at once
  // still finds it.
  void *record = std::calloc(1, size);
  if (record == nullptr) return false;
  std::memcpy(record, data, size);
  {
    std::lock_guard<std::mutex> lock(recordsMutex_);
    outstanding_.insert(record);
    ++posted_;
  }
  if (PostInteger(kind, code, reinterpret_cast<LPARAM>(record))) return true;
  // The window is gone: nobody will hand the record back.
  Free(record);
  return false;
}

bool Engine::PostText(int kind, int code, const std::string &text) {
  // The terminating zero byte is included in the record.
  return PostRecord(kind, code, text.c_str(), text.size() + 1);
}

bool Engine::PostEnd(int kind) { return PostInteger(kind, 0, 0); }

int Engine::TakeFailure(const std::string &stream) {
  // A failure is one-shot: taking it removes it.
  auto it = failures_.find(stream);
  if (it == failures_.end()) return 0;
  const int code = it->second;
  failures_.erase(it);
  return code;
}

std::string Engine::WriteTextFile(const std::string &stem, const std::string &text, std::string *hostPath) {
  // The counter makes each name unique within the process, as stem-N.txt; it advances even when
  // the write fails.
  const std::string path = TempFolder() + "/" + stem + "-" + std::to_string(++fileCounter_) + ".txt";
  // hostPath is set before writing, even when the write then fails.
  if (hostPath != nullptr) *hostPath = path;
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file << text;
  file.close();
  // An empty result means the file could not be written; callers test for that.
  return file ? WinPath(path) : std::string();
}

bool Engine::QuoteOf(const std::string &code, SimQuote *out) { return prices_.Quote(code, Now(), out); }

double Engine::PositionProfit(const SimPosition &position) {
  SimQuote q;
  // No quote, or a last price that is not positive, gives no profit.
  if (!QuoteOf(position.code, &q) || q.last <= 0) return 0;
  int multiple = 1;
  for (const SimContract &c : market_.Contracts(Now().date)) {
    // The multiple defaults to 1 when the contract is not listed on today's date.
    if (c.code == position.code) multiple = c.multiple;
  }
  const double sign = position.direction == '2' ? 1.0 : -1.0;
  // Long 2 lots at 100 with the last at 105 and multiple 10 gives (105-100)×2×10 = 100; the same
  // short position gives -100.
  return sign * (q.last - position.price) * position.volume * multiple;
}

// --- Commands --------------------------------------------------------------------

void Engine::DoLogin(std::string account, SecretText password) {
  std::lock_guard<std::mutex> lock(mutex_);
  // Connected is posted before any check. The login answer is kind 9: code 2 for a server index
  // out of range, an armed investor failure's code, or 1 for an unknown account or a wrong
  // password.
  PostInteger(2, 0, 1);  // connected
  if (session_.server < 0 || session_.server >= static_cast<int>(config_.Servers().size())) {
    PostText(9, 2, "登录失败：交易服务器不存在。");
    return;
  }
  if (const int code = TakeFailure("investor")) {
    PostText(9, code, "登录失败：模拟交易系统故障。");
    return;
  }
  SimAccount found;
  if (!config_.FindAccount(account, &found) || !config_.CheckPassword(account, password.View(), false)) {
    PostText(9, 1, "登录失败：客户号或密码错误。");
    return;
  }
  session_.loggedIn = true;
  session_.account = found;
  session_.password = std::move(password);
  const std::string today = std::to_string(TradeDay(Now()).Ymd());
  SimBook &book = OpenBook(found, today);
  // A day left unsettled (the broker was not running at its end) is
  // settled now, at its own prices.
  if (SettlementDue(book, true)) {
    ExchangeTime end;
    const int ymd = std::atoi(book.tradeDate.c_str());
    end.date = CivilDate{ymd / 10000, ymd / 100 % 100, ymd % 100};
    end.hour = 15;
    SettleBook(found.id, found.name, book, {}, end, false);
  }
  // Both are YYYYMMDD strings of the same length, so comparing the strings compares the dates.
  session_.tradeDate = book.tradeDate > today ? book.tradeDate : today;
  exchangeOpen_.assign(market_.Exchanges().size(), -1);
  // The entries are set to -1 first and then filled with the current states, so only later
  // openings and closes are told.
  CheckSessionsLocked();  // the states as they are now; only later changes are told
  CZenkInvestorInfoField info;
  std::memset(&info, 0, sizeof info);
  // A confirmation is pending when one is required and the confirmed date differs from the
  // session's trade date.
  const bool pending = found.confirmRequired && found.confirmedDate != session_.tradeDate;
  info.ConfirmDigit1 = pending ? '1' : '0';
  info.ConfirmDigit2 = '0';
  // While a confirmation is pending, the first page shows the statement of
  // the day before to read and confirm; a statement that is missing (or
  // made to fail) names no file.
  // The file of an earlier login that was never taken goes first.
  if (!investorFile_.empty()) std::remove(investorFile_.c_str());
  investorFile_.clear();
  std::string text;
  // An armed settlement failure is only looked at here, not taken, so it still fails the next
  // statement query.
  if (pending && failures_.count("settlement") == 0 && LastStatementText(found, &text)) {
    const std::string statement = WriteTextFile("investor", text, &investorFile_);
    // The path is copied only when it fits with a zero byte after it; otherwise the field stays
    // empty.
    if (statement.size() < sizeof info.StatementPath) {
      std::memcpy(info.StatementPath, statement.data(), statement.size());
    }
  }
  PostRecord(9, 0, &info, sizeof info);
}

void Engine::DoHistory(HistoryKind kind, std::string first, std::string last, std::string from, std::string to) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (!session_.loggedIn) return;
  const SimAccount &a = session_.account;
  std::vector<DatedStatement> statements;
  for (const std::string &d : StoredStatements(a.id)) {
    // Takes only statements from before the session's trade date and inside [first, last], where
    // an empty bound is open; a file that cannot be read is skipped.
    if (d >= session_.tradeDate || (!first.empty() && d < first) || (!last.empty() && d > last)) continue;
    std::string text;
    if (ReadWholeFile(AccountFolder(a.id) + "/settle/" + d + ".txt", &text)) statements.emplace_back(d, text);
  }
  const std::string path = WriteTextFile("history", HistoryText(kind, a.id, from, to, statements));
  if (path.empty()) {
    PostText(4, 3, "查询失败：结果未能写出。");
    return;
  }
  PostText(4, 0, path);
}

void Engine::DoSettlement(std::string date) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (!session_.loggedIn) return;
  if (const int code = TakeFailure("settlement")) {
    PostText(4, code, "查询结算单失败：结算单未生成。");
    return;
  }
  const SimAccount &a = session_.account;
  // The date is cut to 8 characters. An empty date asks for the last statement; any other date
  // must be 8 digits with a stored file.
  std::string wanted = date.substr(0, std::min<size_t>(date.size(), 8));
  std::string text;
  if (wanted.empty()) {
    // Without a date: the last statement before the trading day.
    if (!LastStatementText(a, &text)) {
      PostText(4, 1, "查询结算单失败：结算单未生成。");
      return;
    }
  } else {
    bool valid = wanted.size() == 8 && wanted.find_first_not_of("0123456789") == std::string::npos;
    if (!valid || !ReadWholeFile(AccountFolder(a.id) + "/settle/" + wanted + ".txt", &text)) {
      // A date that is not valid is left out of the error text.
      PostText(4, 1, "查询结算单失败：" + (valid ? wanted : std::string()) + "结算单未生成。");
      return;
    }
  }
  const std::string path = WriteTextFile("settle", text);
  if (path.empty()) {
    PostText(4, 3, "查询结算单失败：结算单未生成。");
    return;
  }
  PostText(4, 0, path);
}

bool Engine::LastStatementText(const SimAccount &a, std::string *text) {
  std::string last;
  for (const std::string &d : StoredStatements(a.id)) {
    // The last date in StoredStatements' order that falls before the session's trade date.
    if (d < session_.tradeDate) last = d;
  }
  if (!last.empty()) return ReadWholeFile(AccountFolder(a.id) + "/settle/" + last + ".txt", text);
  // None stored yet: the account as configured, on the day before.
  SimSettlement opening;
  opening.date = std::to_string(market_.PreviousTradingDay(TradeDay(Now())).Ymd());
  // With nothing stored, the statement shows the configured balance and positions on the previous
  // trading day. A position without a quote is priced at its own price, and this branch always
  // succeeds.
  opening.preBalance = opening.balance = opening.available = a.balance;
  for (const SimPosition &p : a.positions) {
    SimQuote q;
    if (!QuoteOf(p.code, &q)) q.preSettle = q.last = p.price;
    StatementPosition row;
    row.code = p.code;
    row.hedge = p.hedge;
    (p.direction == '2' ? row.longVolume : row.shortVolume) = p.volume;
    (p.direction == '2' ? row.longAverage : row.shortAverage) = p.price;
    row.preSettle = q.preSettle;
    row.settle = q.last;
    row.profit = PositionProfit(p);
    opening.positionProfit += row.profit;
    opening.positions.push_back(row);
  }
  *text = FormatStatement(config_.FullName(), a.id, a.name, opening);
  return true;
}

void Engine::DoConfirm() {
  std::lock_guard<std::mutex> lock(mutex_);
  if (!session_.loggedIn) return;
  if (const int code = TakeFailure("confirm")) {
    PostText(5, code, "确认结算单失败：模拟交易系统故障。");
    return;
  }
  // The date is written to the configuration, and the session's copy is updated so that later
  // checks see it.
  config_.SetConfirmed(session_.account.id, session_.tradeDate);
  session_.account.confirmedDate = session_.tradeDate;
  PostInteger(5, 0, 0);
}

void Engine::DoContracts() {
  std::lock_guard<std::mutex> lock(mutex_);
  if (!session_.loggedIn) return;
  if (const int code = TakeFailure("contract")) {
    PostText(8, code, "查询商品失败：模拟交易系统故障。");
    return;
  }
  // One record per contract listed on today's date, each marked tradable, then an end marker.
  for (const SimContract &c : market_.Contracts(Now().date)) {
    CZenkInstrumentField f;
    std::memset(&f, 0, sizeof f);
    Put(f.InstrumentID, c.code);
    Put(f.ExchangeID, c.exchange);
    f.VolumeMultiple = c.multiple;
    f.PriceTick = c.tick;
    f.Tradable = 1;
    PostRecord(8, 0, &f, sizeof f);
  }
  PostEnd(8);
}

void Engine::DoTradingAccount() {
  std::lock_guard<std::mutex> lock(mutex_);
  SimBook *book = Book();
  if (book == nullptr) return;
  const SimFunds f = book->Funds(LastPrices(*book));
  std::ostringstream s;
  s << "资金状况\r\n静态权益：" << Money(f.preBalance) << "\r\n平仓盈亏：" << Money(f.closeProfit)
    << "\r\n持仓盯市盈亏：" << Money(f.positionProfit) << "\r\n手续费：" << Money(f.fees) << "\r\n动态权益："
    << Money(f.balance) << "\r\n保证金占用：" << Money(f.margin) << "\r\n冻结保证金：" << Money(f.frozenMargin)
    << "\r\n冻结手续费：" << Money(f.frozenFee) << "\r\n可用资金：" << Money(f.available) << "\r\n可取资金："
    << Money(f.withdrawable) << "\r\n资金安全率：" << f.SafetyRate() << "\r\n";
  const std::string path = WriteTextFile("funds", s.str());
  if (path.empty()) {
    PostText(10, 3, "查询资金状况失败。");
    return;
  }
  // The block is the path and a zero byte, then the raw bytes of available and of withdrawable,
  // then SafetyRate's text and a zero byte.
  std::string block = path;
  block.push_back('\0');
  block.append(reinterpret_cast<const char *>(&f.available), sizeof f.available);
  block.append(reinterpret_cast<const char *>(&f.withdrawable), sizeof f.withdrawable);
  block += f.SafetyRate();
  block.push_back('\0');
  PostRecord(10, 0, block.data(), block.size());
}

namespace {

// One position record of a key's lots: total volume, average open price,
// average price the lots are marked from (price form 0) and the margin the
// book charges for them.
CZenkInvestorPositionField PositionRecord(const SimBook &book, const std::string &code, char direction, char hedge,
                                          const std::vector<SimLot> &lots) {
  CZenkInvestorPositionField f;
  std::memset(&f, 0, sizeof f);
  Put(f.InstrumentID, code);
  f.Direction = direction;
  f.HedgeFlag = hedge;
  double open = 0, basis = 0;
  for (const SimLot &lot : lots) {
    f.Volume += lot.volume;
    open += lot.openPrice * lot.volume;
    basis += lot.basisPrice * lot.volume;
  }
  // Volume-weighted averages: lots of 2 at 100 and 1 at 103 give an OpenPrice of 303/3 = 101. With
  // no volume, both prices stay 0.
  if (f.Volume > 0) {
    f.OpenPrice = open / f.Volume;
    f.HoldPrice = basis / f.Volume;
  }
  f.Extra = book.LotsMargin(code, direction, lots);
  return f;
}

}  // namespace

void Engine::DoPositions(bool byLot) {
  std::lock_guard<std::mutex> lock(mutex_);
  SimBook *book = Book();
  if (book == nullptr) return;
  if (const int code = TakeFailure("position")) {
    PostText(11, code, "查询持仓失败：模拟交易系统故障。");
    return;
  }
  for (const auto &[key, lots] : book->Lots()) {
    const auto &[code, direction, hedge] = key;
    if (!byLot) {
      const CZenkInvestorPositionField f = PositionRecord(*book, code, direction, hedge, lots);
      // Aggregated records skip keys whose lots add up to no volume.
      if (f.Volume > 0) PostRecord(11, 0, &f, sizeof f);
      continue;
    }
    // By open trade: one record per lot, its open date and trade number.
    for (const SimLot &lot : lots) {
      CZenkInvestorPositionField f = PositionRecord(*book, code, direction, hedge, {lot});
      Put(f.Text1, lot.openDate);
      Put(f.Text2, lot.tradeNo);
      PostRecord(11, 0, &f, sizeof f);
    }
  }
  PostEnd(11);
}

void Engine::DoSinglePosition(std::string code, char direction, char hedge) {
  std::lock_guard<std::mutex> lock(mutex_);
  SimBook *book = Book();
  if (book == nullptr) return;
  SimInstrument in;
  // The code is resolved through InstrumentFor when possible. A record is posted even when there
  // are no lots (volume 0), as kind 16 and without an end marker.
  if (InstrumentFor(code, &in)) code = in.code;
  std::vector<SimLot> none;
  const auto it = book->Lots().find(LotKey{code, direction, hedge});
  const CZenkInvestorPositionField f =
      PositionRecord(*book, code, direction, hedge, it != book->Lots().end() ? it->second : none);
  PostRecord(16, 0, &f, sizeof f);
}

void Engine::DoTrades() {
  std::lock_guard<std::mutex> lock(mutex_);
  SimBook *book = Book();
  if (book == nullptr) return;
  if (const int code = TakeFailure("trade")) {
    PostText(12, code, "查询当日成交失败：模拟交易系统故障。");
    return;
  }
  // Today's trades of the book, each as a compact record, then an end marker.
  for (const SimTrade &t : book->Trades()) {
    const CZenkCompactTradeField f = CompactTrade(t);
    PostRecord(12, 0, &f, sizeof f);
  }
  PostEnd(12);
}

void Engine::DoOrders() {
  std::lock_guard<std::mutex> lock(mutex_);
  SimBook *book = Book();
  if (book == nullptr) return;
  if (const int code = TakeFailure("order")) {
    PostText(13, code, "查询当日委托失败：模拟交易系统故障。");
    return;
  }
  // Today's orders of the book, each as a compact record, then an end marker.
  for (const SimOrder &o : book->Orders()) {
    const CZenkCompactOrderField f = CompactOrder(o);
    PostRecord(13, 0, &f, sizeof f);
  }
  PostEnd(13);
}

void Engine::DoChangePassword(int kind, SecretText oldPassword, SecretText newPassword) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (!session_.loggedIn) return;
  // Kind 1 is the fund password; any other kind is the trade password. An empty new password is
  // refused.
  const bool fund = kind == 1;
  const std::string &id = session_.account.id;
  if (!config_.CheckPassword(id, oldPassword.View(), fund)) {
    PostText(14, 1, "原密码错误。");
    return;
  }
  if (newPassword.Empty() || !config_.SetPassword(id, newPassword.View(), fund)) {
    PostText(14, 2, "修改密码失败。");
    return;
  }
  // Only a new trade password replaces the session's copy, which Investor returns; the answer's
  // value is 1 for a fund password and 0 for a trade password.
  if (!fund) session_.password = std::move(newPassword);
  PostInteger(14, 0, fund ? 1 : 0);
}

}  // namespace sim
