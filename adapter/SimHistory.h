// The dated queries of the simulated broker: trades, trade statistics and
// deposits over a range of earlier days, each answered as one GBK text
// (a file handed over as a statement result) made from the account's
// stored statements of those days. Days from the current trading day on
// have no statement: a range that starts there is refused.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace sim {

enum class HistoryKind { kTrades, kTradeStatistics, kMoneyHistory };

// One stored statement: its date (YYYYMMDD) and its text.
using DatedStatement = std::pair<std::string, std::string>;

// The text of a query over the statements of the range (already chosen).
std::string HistoryText(HistoryKind kind, const std::string &accountID, const std::string &from,
                        const std::string &to, const std::vector<DatedStatement> &statements);

// A range the query takes: two dates of eight digits (or empty, for the
// first or the last stored day), from not after to. The dates used,
// from an empty start to the day before the trading day; false when the
// range is not one or starts on or after the trading day.
bool HistoryRange(const char *from, const char *to, const std::string &tradeDate, std::string *first,
                  std::string *last);

}  // namespace sim
