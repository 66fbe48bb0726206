/*
 * Writes and reads the simulated broker's files on disk. Whole files are replaced durably through
 * a temporary file and a rename, journal lines are appended with a data sync, and reads are
 * bounded by a size cap. Snapshots, journal lines and settlement statements each have their own
 * text format. A snapshot is a header line, keyword lines and a closing end line, and any line the
 * parser does not accept rejects the whole file. A journal is a header naming trade date and
 * generation, followed by tab-separated lines, and only complete lines after a matching header are
 * read. Values read back are written with ExactNumber, while statements round money to two
 * decimals.
 */
#include "adapter/SimState.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>

namespace sim {
namespace {

// Loops until all bytes are written, since write may take only part. EINTR is retried; a write of
// zero bytes counts as failure so the loop cannot spin forever.
bool WriteAll(int fd, const std::string &data) {
  size_t done = 0;
  while (done < data.size()) {
    const ssize_t n = write(fd, data.data() + done, data.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<size_t>(n);
  }
  return true;
}

// Syncs the folder so that a rename into it survives a crash. A path with no slash uses ".", and
// one whose only slash comes first uses "/". Failures are ignored.
void SyncFolderOf(const std::string &path) {
  const size_t slash = path.rfind('/');
  const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
  const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY);
  if (fd < 0) return;
  fsync(fd);
  close(fd);
}

// Keeps empty fields: "a  b" gives "a", "" and "b", and an empty line gives one empty field. The
// result is never empty, so callers may read f[0].
std::vector<std::string> Split(const std::string &line, char separator) {
  std::vector<std::string> out;
  size_t at = 0;
  for (;;) {
    const size_t next = line.find(separator, at);
    out.push_back(line.substr(at, next == std::string::npos ? std::string::npos : next - at));
    if (next == std::string::npos) return out;
    at = next + 1;
  }
}

// Accepts only digits, at most 19 of them; nineteen nines is below the uint64_t maximum, so the
// value cannot overflow. Signs and spaces are rejected.
bool ParseUnsigned(const std::string &text, uint64_t *out) {
  if (text.empty() || text.size() > 19) return false;
  uint64_t v = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    v = v * 10 + static_cast<uint64_t>(c - '0');
  }
  *out = v;
  return true;
}

// The whole text must be consumed by strtod. Trailing characters make it fail, although *out has
// already been written.
bool ParseNumber(const std::string &text, double *out) {
  if (text.empty()) return false;
  char *end = nullptr;
  *out = std::strtod(text.c_str(), &end);
  return end != nullptr && *end == '\0';
}

// A date text YYYYMMDD.
bool IsDate(const std::string &text) {
  if (text.size() != 8) return false;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

// Values within half a cent of zero print as 0.00, so -0.004 does not show as -0.00.
std::string Money(double v) {
  char text[64];
  std::snprintf(text, sizeof text, "%.2f", std::abs(v) < 0.005 ? 0.0 : v);
  return text;
}

// A contract code as the statement writes it: product letters, then the
// month digits.
std::pair<std::string, std::string> SplitCode(const std::string &code) {
  // Product letters are everything before the first digit, and the rest is the month part. For
  // example, "ab123" gives "ab" and "123"; a code with no digit gives an empty month.
  size_t n = 0;
  while (n < code.size() && !(code[n] >= '0' && code[n] <= '9')) ++n;
  return {code.substr(0, n), code.substr(n)};
}

// Any value other than the ones tested takes the last text: any direction but '0' prints "卖", and
// any offset but '0' or '3' prints "平".
const char *DirectionText(char direction) { return direction == '0' ? "买" : "卖"; }
const char *HedgeText(char hedge) { return hedge == '3' ? "保" : hedge == '2' ? "套" : "投"; }
const char *OffsetText(char offset) { return offset == '0' ? "开" : offset == '3' ? "平今" : "平"; }

}  // namespace

// Creates each prefix that ends before a slash, then the full path, with mode 0700. Starting at 1
// skips an empty prefix for an absolute path. Folders that already exist are accepted, and the
// final stat confirms the path is a folder.
bool MakeFolders(const std::string &path) {
  if (path.empty()) return false;
  for (size_t at = 1; at <= path.size(); ++at) {
    if (at < path.size() && path[at] != '/') continue;
    const std::string part = path.substr(0, at);
    if (mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) return false;
  }
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// The data is synced in a temporary file and then renamed over the target, so the target holds
// either the old or the new content in full. On failure the temporary file is removed and the
// target is left as it was.
bool WriteFileDurably(const std::string &path, const std::string &data) {
  const std::string temp = path + ".tmp";
  const int fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  const bool written = WriteAll(fd, data) && fsync(fd) == 0;
  close(fd);
  if (!written || std::rename(temp.c_str(), path.c_str()) != 0) {
    unlink(temp.c_str());
    return false;
  }
  SyncFolderOf(path);
  return true;
}

// There is no temporary file here, so a crash during an append can leave a partial last line;
// ReadJournal drops such a line.
bool AppendDurably(const std::string &path, const std::string &text) {
  const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  const bool ok = WriteAll(fd, text) && fdatasync(fd) == 0;
  close(fd);
  return ok;
}

// A file larger than cap fails with an empty result. An empty file succeeds with empty text, and a
// read error also empties the output.
bool ReadWholeFile(const std::string &path, std::string *out, size_t cap) {
  out->clear();
  FILE *file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) return false;
  char buffer[16384];
  bool ok = true;
  for (;;) {
    const size_t n = std::fread(buffer, 1, sizeof buffer, file);
    if (n == 0) break;
    if (out->size() + n > cap) {
      ok = false;
      break;
    }
    out->append(buffer, n);
  }
  if (std::ferror(file)) ok = false;
  std::fclose(file);
  if (!ok) out->clear();
  return ok;
}

// Seventeen significant digits are enough for any double to parse back to the same value.
std::string ExactNumber(double value) {
  char text[64];
  std::snprintf(text, sizeof text, "%.17g", value);
  return text;
}

// --- Snapshot --------------------------------------------------------------------

std::string FormatSnapshot(const SimSnapshot &s) {
  std::ostringstream out;
  out << "ZKSIMSTATE 1\n";
  out << "date " << s.tradeDate << "\n";
  out << "generation " << s.generation << "\n";
  out << "saved " << s.saved << "\n";
  out << "balance " << ExactNumber(s.preBalance) << "\n";
  out << "counters " << s.orderCounter << " " << s.tradeCounter << " " << s.sysCounter << "\n";
  for (const auto &[code, price] : s.settlePrices) out << "settle " << code << " " << ExactNumber(price) << "\n";
  for (const auto &[key, lots] : s.lots) {
    const auto &[code, side, hedge] = key;
    for (const SimLot &lot : lots) {
      out << "lot " << code << " " << side << " " << hedge << " " << (lot.today ? 'T' : 'E') << " " << lot.volume << " "
          << ExactNumber(lot.openPrice) << " " << ExactNumber(lot.basisPrice) << " " << lot.openDate << " "
          << lot.tradeNo << "\n";
    }
  }
  out << "end\n";
  return out.str();
}

// The file is rejected unless it starts with the header and ends with "end\n".
bool ParseSnapshot(const std::string &text, SimSnapshot *out) {
  SimSnapshot s;
  if (text.rfind("ZKSIMSTATE 1\n", 0) != 0) return false;
  if (text.size() < 4 || text.compare(text.size() - 4, 4, "end\n") != 0) return false;
  bool date = false, balance = false, generation = false;
  const std::vector<std::string> lines = Split(text, '\n');
  // The last element is the empty rest after "end\n".
  for (size_t i = 1; i + 2 < lines.size(); ++i) {
    const std::vector<std::string> f = Split(lines[i], ' ');
    const std::string &what = f[0];
    if (what == "date" && f.size() == 2 && IsDate(f[1])) {
      s.tradeDate = f[1];
      date = true;
    } else if (what == "generation" && f.size() == 2 && ParseUnsigned(f[1], &s.generation)) {
      generation = true;
    } else if (what == "saved" && f.size() == 2 && ParseUnsigned(f[1], &s.saved)) {
    } else if (what == "balance" && f.size() == 2 && ParseNumber(f[1], &s.preBalance)) {
      balance = true;
    } else if (what == "counters" && f.size() == 4 && ParseUnsigned(f[1], &s.orderCounter) &&
               ParseUnsigned(f[2], &s.tradeCounter) && ParseUnsigned(f[3], &s.sysCounter)) {
    } else if (what == "settle" && f.size() == 3 && !f[1].empty() && f[1].size() <= 31) {
      double price = 0;
      if (!ParseNumber(f[2], &price)) return false;
      s.settlePrices[f[1]] = price;
    } else if (what == "lot" && f.size() == 10 && !f[1].empty() && f[1].size() <= 31 && f[2].size() == 1 &&
               f[3].size() == 1 && (f[4] == "T" || f[4] == "E")) {
      SimLot lot;
      uint64_t volume = 0;
      // The volume is limited to 1 to 1,000,000,000 so that the cast to int below keeps it. The
      // open date is at most 8 characters and the trade number at most 20.
      if (!ParseUnsigned(f[5], &volume) || volume == 0 || volume > 1000000000 || !ParseNumber(f[6], &lot.openPrice) ||
          !ParseNumber(f[7], &lot.basisPrice) || f[8].size() > 8 || f[9].size() > 20) {
        return false;
      }
      lot.volume = static_cast<int>(volume);
      lot.today = f[4] == "T";
      lot.openDate = f[8];
      lot.tradeNo = f[9];
      s.lots[LotKey{f[1], f[2][0], f[3][0]}].push_back(lot);
    } else {
      return false;
    }
  }
  // The date, balance and generation lines are required. Lots, settle prices and counters may be
  // absent.
  if (!date || !balance || !generation) return false;
  *out = s;
  return true;
}

// --- Journal ---------------------------------------------------------------------

std::string JournalHeader(const std::string &tradeDate, uint64_t generation) {
  return "ZKSIMJOURNAL " + tradeDate + " " + std::to_string(generation) + "\n";
}

// Fields are copied, so the caller's text is not changed. Tabs and line ends become spaces, so no
// field can split the line or add a record.
std::string JournalLine(char kind, const std::vector<std::string> &fields) {
  std::string line(1, kind);
  for (std::string f : fields) {
    // Fields never hold the separators.
    for (char &c : f) {
      if (c == '\t' || c == '\n' || c == '\r') c = ' ';
    }
    line += '\t';
    line += f;
  }
  line += '\n';
  return line;
}

bool ReadJournal(const std::string &text, const std::string &tradeDate, uint64_t generation,
                 std::vector<JournalEntry> *out) {
  out->clear();
  const std::string header = JournalHeader(tradeDate, generation);
  // The header must match the date and generation exactly. A shorter text fails the comparison and
  // gives no entries.
  if (text.compare(0, header.size(), header) != 0) return false;
  size_t at = header.size();
  for (;;) {
    const size_t end = text.find('\n', at);
    // A line without its end was cut short by a crash: not taken.
    if (end == std::string::npos) break;
    const std::vector<std::string> f = Split(text.substr(at, end - at), '\t');
    at = end + 1;
    // Lines whose first field is not a single character are skipped, including empty lines.
    if (f[0].size() != 1) continue;
    JournalEntry e;
    e.kind = f[0][0];
    e.fields.assign(f.begin() + 1, f.end());
    out->push_back(std::move(e));
  }
  return true;
}

// --- Statement -------------------------------------------------------------------

std::string FormatStatement(const std::string &systemName, const std::string &accountID,
                            const std::string &accountName, const SimSettlement &s) {
  // Lines end in CRLF. Each of the three tables ends with a row giving its record count, and all
  // money goes through Money.
  std::ostringstream o;
  o << "                    " << systemName << "  交易结算单\r\n";
  o << "客户号：" << accountID << "        客户名称：" << accountName << "\r\n";
  o << "日期：" << s.date << "\r\n";
  o << "--------------------------------------------------------------------------------\r\n";
  o << "资金状况\r\n";
  o << "期初结存   " << Money(s.preBalance) << "\r\n";
  o << "出 入 金   " << Money(s.deposit) << "   期末结存   " << Money(s.balance) << "   可用资金   "
    << Money(s.available) << "\r\n";
  o << "手 续 费   " << Money(s.fees) << "   保证金占用   " << Money(s.margin) << "\r\n";
  o << "转让盈亏   " << Money(s.closeProfit) << "   质押金   0.00\r\n";
  o << "持仓盯市盈亏   " << Money(s.positionProfit) << "\r\n\r\n";

  o << "成交记录\r\n";
  o << "|成交日期|交易所|品种|合约|买/卖|投/保|成交价|手数|成交额|开平|手续费|平仓盈亏|成交序号|\r\n";
  for (const StatementTrade &t : s.trades) {
    const auto [product, month] = SplitCode(t.code);
    o << "|" << t.date << "|" << t.exchange << "|" << product << "|" << month << "|" << DirectionText(t.direction) << "|"
      << HedgeText(t.hedge) << "|" << Money(t.price) << "|" << t.volume << "|" << Money(t.amount) << "|"
      << OffsetText(t.offset) << "|" << Money(t.fee) << "|" << Money(t.closeProfit) << "|" << t.tradeNo << "|\r\n";
  }
  o << "|共 " << s.trades.size() << " 条|\r\n\r\n";

  o << "转让明细\r\n";
  o << "|转让日期|交易所|品种|合约|开仓日期|买/卖|手数|开仓价|昨结算|成交价|转让盈亏|\r\n";
  for (const StatementClose &c : s.closes) {
    const auto [product, month] = SplitCode(c.code);
    o << "|" << c.date << "|" << c.exchange << "|" << product << "|" << month << "|" << c.openDate << "|"
      << DirectionText(c.direction) << "|" << c.volume << "|" << Money(c.openPrice) << "|" << Money(c.preSettle) << "|"
      << Money(c.closePrice) << "|" << Money(c.profit) << "|\r\n";
  }
  o << "|共 " << s.closes.size() << " 条|\r\n\r\n";

  o << "持仓汇总\r\n";
  o << "|品种|合约|买持仓|买均价|卖持仓|卖均价|昨结算|今结算|持仓盯市盈亏|保证金占用|投/保|\r\n";
  for (const StatementPosition &p : s.positions) {
    auto [product, month] = SplitCode(p.code);
    if (product.size() < 4) product.resize(4, ' ');  // spaces are dropped by readers
    o << "|" << product << "|" << month << "|" << p.longVolume << "|" << Money(p.longAverage) << "|" << p.shortVolume
      << "|" << Money(p.shortAverage) << "|" << Money(p.preSettle) << "|" << Money(p.settle) << "|" << Money(p.profit)
      << "|" << Money(p.margin) << "|" << HedgeText(p.hedge) << "|\r\n";
  }
  o << "|共 " << s.positions.size() << " 条|\r\n";
  return o.str();
}

}  // namespace sim
