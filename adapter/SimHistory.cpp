/*
 * Builds the text of the three dated queries from stored statements. HistoryText picks a title and
 * one of three table builders, and each builder walks the statements in the order given. The trade
 * and statistics tables both take the rows that HistoryTradeRows finds under each statement's
 * trade section, and HistoryRowFields splits those rows into fields. The money table reads two
 * labelled figures from each statement's funds lines. HistoryRange checks a requested range and
 * trims it against the current trading day before statements are chosen.
 */
#include "adapter/SimHistory.h"

#include <cstdio>
#include <cstdlib>
#include <map>
#include <sstream>

namespace sim {

namespace {

// Only checks for eight ASCII digits read as YYYYMMDD; there is no calendar check, so 20241399
// passes.
bool IsHistoryDate(const std::string &text) {
  return text.size() == 8 && text.find_first_not_of("0123456789") == std::string::npos;
}

// The fields of a framed row "|a|b|c|".
std::vector<std::string> HistoryRowFields(const std::string &line) {
  std::vector<std::string> fields;
  // Starts past the leading '|'. Text after the last '|' is dropped, so "|a|b|" gives a and b, and
  // a row without its closing '|' loses its last field.
  size_t at = 1;
  while (at < line.size()) {
    const size_t end = line.find('|', at);
    if (end == std::string::npos) break;
    fields.push_back(line.substr(at, end - at));
    at = end + 1;
  }
  return fields;
}

// Splits on '\n' and drops a trailing '\r', so statements stored with CRLF endings match the same
// prefixes as LF ones.
std::vector<std::string> HistoryLines(const std::string &text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

// The trade rows of a statement: the rows under "成交记录" up to "|共".
std::vector<std::string> HistoryTradeRows(const std::string &statement) {
  std::vector<std::string> rows;
  bool inTrades = false;
  for (const std::string &line : HistoryLines(statement)) {
    if (line.rfind("成交记录", 0) == 0) {
      inTrades = true;
    } else if (inTrades && line.rfind("|共", 0) == 0) {
      break;
    } else if (inTrades && line.rfind("|", 0) == 0 && line.find("成交日期") == std::string::npos) {
      rows.push_back(line);
    }
  }
  return rows;
}

// The number after a label in the statement's funds lines; 0 when absent.
double HistoryFundsValue(const std::string &statement, const char *label) {
  const size_t at = statement.find(label);
  if (at == std::string::npos) return 0;
  // strtod skips whitespace after the label; any other text there, such as a separator, gives 0.
  // Only the first place the label appears in the whole statement is read.
  return std::strtod(statement.c_str() + at + std::string(label).size(), nullptr);
}

std::string HistoryMoney(double v) {
  char text[64];
  std::snprintf(text, sizeof text, "%.2f", v);
  return text;
}

std::string HistoryTitle(const char *what, const std::string &accountID, const std::string &from, const std::string &to) {
  return std::string(what) + "  客户号：" + accountID + "  起止日期：" + from + "-" + to + "\r\n";
}

std::string HistoryTradesText(const std::vector<DatedStatement> &statements) {
  std::string text = "|成交日期|交易所|品种|合约|买/卖|投/保|成交价|手数|成交额|开平|手续费|平仓盈亏|成交序号|\r\n";
  // Rows are copied unchanged, statement after statement, and the footer's count is the number of
  // rows copied.
  size_t count = 0;
  for (const auto &statement : statements) {
    for (const std::string &row : HistoryTradeRows(statement.second)) {
      text += row + "\r\n";
      ++count;
    }
  }
  return text + "|共 " + std::to_string(count) + " 条|\r\n";
}

// Running sums for one contract or for the whole range.
struct HistoryFigures {
  int buyVolume = 0;
  int sellVolume = 0;
  double amount = 0;
  double fees = 0;
  double closeProfit = 0;
};

std::string HistoryStatisticsText(const std::vector<DatedStatement> &statements) {
  std::vector<std::string> order;
  std::map<std::string, HistoryFigures> figures;
  HistoryFigures total;
  for (const auto &statement : statements) {
    for (const std::string &row : HistoryTradeRows(statement.second)) {
      const std::vector<std::string> f = HistoryRowFields(row);
      // Field 7 is the lot count, 8 the turnover, 10 the fee and 11 the close profit, as in the
      // trade table's columns; shorter rows add nothing.
      if (f.size() < 12) continue;
      // The key joins the product and contract columns.
      const std::string contract = f[2] + f[3];
      // The map sorts its keys, so this list keeps the contracts in the order they were first
      // traded for the output rows.
      if (figures.find(contract) == figures.end()) order.push_back(contract);
      HistoryFigures &c = figures[contract];
      const int volume = std::atoi(f[7].c_str());
      // Any side text containing "买" counts as a buy, and every other row counts as a sell.
      const bool buy = f[4].find("买") != std::string::npos;
      // Each row adds into both its contract and the total, so the 合计 row is the sum of the rows
      // above it.
      for (HistoryFigures *to : {&c, &total}) {
        (buy ? to->buyVolume : to->sellVolume) += volume;
        to->amount += std::strtod(f[8].c_str(), nullptr);
        to->fees += std::strtod(f[10].c_str(), nullptr);
        to->closeProfit += std::strtod(f[11].c_str(), nullptr);
      }
    }
  }
  auto row = [](const std::string &name, const HistoryFigures &c) {
    return "|" + name + "|" + std::to_string(c.buyVolume) + "|" + std::to_string(c.sellVolume) + "|" +
           HistoryMoney(c.amount) + "|" + HistoryMoney(c.fees) + "|" + HistoryMoney(c.closeProfit) + "|\r\n";
  };
  std::string text = "|合约|买成交手数|卖成交手数|成交额|手续费|平仓盈亏|\r\n";
  for (const std::string &contract : order) text += row(contract, figures[contract]);
  return text + row("合计", total);
}

std::string HistoryMoneyText(const std::vector<DatedStatement> &statements) {
  std::string text = "|日期|入金|出金|期末结存|\r\n";
  size_t count = 0;
  double in = 0, out = 0;
  for (const auto &[date, statement] : statements) {
    const double amount = HistoryFundsValue(statement, "出 入 金");
    // A day whose net funds movement is 0, or that has no such line, gives no row. A positive
    // figure is a deposit and a negative one a withdrawal: -5000 lists 0.00 in and 5000.00 out.
    if (amount == 0) continue;
    const double deposit = amount > 0 ? amount : 0;
    const double withdrawal = amount < 0 ? -amount : 0;
    in += deposit;
    out += withdrawal;
    text += "|" + date + "|" + HistoryMoney(deposit) + "|" + HistoryMoney(withdrawal) + "|" + HistoryMoney(HistoryFundsValue(statement, "期末结存")) +
            "|\r\n";
    ++count;
  }
  // The total row sums only deposits and withdrawals, and leaves the closing balance column empty.
  return text + "|合计|" + HistoryMoney(in) + "|" + HistoryMoney(out) + "||\r\n|共 " + std::to_string(count) + " 条|\r\n";
}

}  // namespace

std::string HistoryText(HistoryKind kind, const std::string &accountID, const std::string &from,
                        const std::string &to, const std::vector<DatedStatement> &statements) {
  switch (kind) {
    case HistoryKind::kTrades:
      return HistoryTitle("历史成交", accountID, from, to) + HistoryTradesText(statements);
    case HistoryKind::kTradeStatistics:
      return HistoryTitle("交易统计", accountID, from, to) + HistoryStatisticsText(statements);
    case HistoryKind::kMoneyHistory:
      return HistoryTitle("出入金查询", accountID, from, to) + HistoryMoneyText(statements);
  }
  // Reached only for a kind value outside the three named ones; the result then has no title
  // either.
  return std::string();
}

bool HistoryRange(const char *from, const char *to, const std::string &tradeDate, std::string *first,
                  std::string *last) {
  const std::string start = from != nullptr ? from : "";
  const std::string end = to != nullptr ? to : "";
  // A null pointer counts as an empty, open end.
  if ((!start.empty() && !IsHistoryDate(start)) || (!end.empty() && !IsHistoryDate(end))) return false;
  // Digit strings of equal length compare like the dates they spell, so plain string order works.
  if (!start.empty() && !end.empty() && end < start) return false;
  // Example with trading day 20240520: from 20240501 to 20240530 gives first 20240501 and an empty
  // last, because the end reaches the trading day. A start of 20240520 is refused.
  if (!start.empty() && start >= tradeDate) return false;
  *first = start;
  *last = end.empty() || end >= tradeDate ? std::string() : end;
  return true;
}

}  // namespace sim
