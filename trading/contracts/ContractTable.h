// The contract table: the sorted array of the contracts the investor may
// trade, each joined to its quote instrument and to the investor's
// per-contract defaults, built from the adapter's stream of instruments
// through the file Contract.dat in the investor folder; and the product
// groups of the table.
#pragma once

#include <string>
#include <vector>

#include "core/containers/EArray.h"
#include "platform/kernel/WinTypes.h"
#include "trading/records/TradeRecords.h"

// The table (one allocation of exactly ContractCount records, null when
// empty) and the product groups over it; process-wide.
extern CContractInfo *ContractTable;
extern int ContractCount;
EArray<ContractNameList> &ProductGroups();

// Frees the table; count 0.
void FreeContractTable();

// The first contract whose code equals the text without regard to case.
const CContractInfo *FindContractInfo(const char *code);

// The key of a contract's settings in the investor trading file, in a
// static buffer overwritten by the next call: a code of more than 6
// characters is its own key; otherwise, with usersetting.ini
// Parameter/SelectContractTwice on, its leading characters above "9".
const char *GetContractSettingKey(const char *code);

// The product-group text of a contract (32 bytes): its code (only the
// product letters with SelectContractTwice on), then, when the quote
// instrument is known, a blank and the instrument's name; "其它" for a code
// of more than 12 characters.
void GetContractGroupKey(const CContractInfo &contract, char *key);

// Rebuilds the product groups from the table.
void RebuildProductGroups();

// The contract record of a tradable instrument: code and exchange, the
// adapter's values, the investor's defaults (DefVol, DefCloseVol,
// DefaultHeage, AutoBuyStop, AutoSellStop of investorConsign under the
// contract's setting key) and the quote instrument of the first market of
// the contract-mapping list that resolves the code. False when no market
// resolves it.
bool MakeContractInfo(const CZenkInstrumentField &field, const std::string &investorConsign, CContractInfo *out);

// One stream of kind 8 records into the table through Contract.dat.
class ContractStream {
 public:
  ContractStream() = default;
  ~ContractStream();
  ContractStream(const ContractStream &) = delete;
  ContractStream &operator=(const ContractStream &) = delete;

  bool IsOpen() const { return file_ != INVALID_HANDLE_VALUE; }
  // Creates the file (replacing an old one) when none is open. False when
  // it cannot be created.
  bool Open(const std::string &path);
  // Writes the record of a resolved contract and counts it. False when the
  // write failed or fell short.
  bool Append(const CContractInfo &contract);
  int Count() const { return count_; }

  // Ends the stream: closes the file, reads it back into a new sorted table
  // and rebuilds the product groups. Empty on success, else the failure text
  // (the table is then left as the failure leaves it). The file is deleted.
  std::string Finish();

  // Drops a stream that was broken off: closes and deletes its file, so
  // that the next stream starts from nothing.
  void Reset();

 private:
  void Close();

  HANDLE file_ = INVALID_HANDLE_VALUE;
  std::string path_;
  int count_ = 0;
};
