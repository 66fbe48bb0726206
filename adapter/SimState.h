// What the simulated broker keeps on disk, per account, so that it survives
// its own restarts:
//
//   <state folder>/<account>/snapshot    the day's starting point: balance,
//                                        lots, settlement prices, counters
//   <state folder>/<account>/journal     the day's orders and trades, one
//                                        line per event, appended
//   <state folder>/<account>/settle/<YYYYMMDD>.txt   a statement per date
//
// The snapshot and statements are replaced whole (temporary file, flushed
// to disk, renamed, folder flushed): a writer killed at any point leaves
// the old file or the new one. The journal starts with the trading day and
// the generation of the snapshot it continues; a journal of another
// snapshot is ignored, as is a last line cut short.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "adapter/SimBook.h"

namespace sim {

// Creates a folder and its missing parents.
bool MakeFolders(const std::string &path);
// Replaces a file durably (see above).
bool WriteFileDurably(const std::string &path, const std::string &data);
// Appends text to a file and flushes it to disk.
bool AppendDurably(const std::string &path, const std::string &text);
// Reads a file of at most cap bytes; false when missing or larger.
bool ReadWholeFile(const std::string &path, std::string *out, size_t cap = 64u << 20);

struct SimSnapshot {
  std::string tradeDate;
  uint64_t generation = 0;
  uint64_t saved = 0;  // how often this generation was written
  double preBalance = 0;
  uint64_t orderCounter = 0;
  uint64_t tradeCounter = 0;
  uint64_t sysCounter = 0;
  std::map<std::string, double> settlePrices;
  std::map<LotKey, std::vector<SimLot>> lots;
};

std::string FormatSnapshot(const SimSnapshot &snapshot);
// False unless the text is one whole snapshot.
bool ParseSnapshot(const std::string &text, SimSnapshot *out);

// Journal lines: a kind letter and tab-separated fields.
//   N orderNo code direction offset hedge priceKind price volume freezePrice insertTime   (order accepted)
//   F orderNo tradeNo volume price time                                                  (fill)
//   S orderNo status submit matchedOnce sysID cancelTime message                         (order state)
struct JournalEntry {
  char kind = 0;
  std::vector<std::string> fields;
};
std::string JournalHeader(const std::string &tradeDate, uint64_t generation);
std::string JournalLine(char kind, const std::vector<std::string> &fields);
// The entries of a journal that continues the snapshot of the day and
// generation given; false (nothing) for a journal of another snapshot.
bool ReadJournal(const std::string &text, const std::string &tradeDate, uint64_t generation,
                 std::vector<JournalEntry> *out);

// The statement of a settled day in the framed layout.
std::string FormatStatement(const std::string &systemName, const std::string &accountID,
                            const std::string &accountName, const SimSettlement &settlement);

// Number texts of the journal and snapshot: exact round trip.
std::string ExactNumber(double value);

}  // namespace sim
