// The steps of the dispatcher's bank results that work on the adapter's
// records alone: the balance text (kind 24), the transfer records sorted
// and cut into the list's columns (kind 25) and a changed bank applied to
// the bank list (kind 38). Every text field is read within its width: the
// adapter may fill one to the end without a terminator.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "core/containers/EArray.h"
#include "trading/records/TradeRecords.h"

namespace bankresults {

// "%.2f" of the balance.
std::string BalanceText(const CZenkBankBalanceField &record);

// The records in the order of their time text (at byte 112), compared
// without case; equal times keep their order.
std::vector<CZenkTransferDetailField> SortedDetails(const CZenkTransferDetailField *records, int count);

// The list row of a record: the caption (the text at 0) and the eight
// columns (the texts at 16, 24, 32, 64, 72, 80, 112 and 132); the row's data
// is the caption's number.
struct DetailRow {
  std::string caption;
  int data = 0;
  std::vector<std::string> columns;
};
DetailRow RowOf(const CZenkTransferDetailField &record);

// The key of a bank's name in the investor's consign.ini: "B" and its code.
std::string BankKey(const CZenkTransferBankField &bank);

// A changed bank: a bank of the list with the same code takes a non-empty
// account, or leaves the list when the account is empty; a bank not in the
// list joins it with the name storedName gives for its key (cut to the
// name's field). False when the list could not grow.
bool ApplyBankChange(EArray<CZenkTransferBankField> &banks, const CZenkTransferBankField &record,
                     const std::function<std::string(const std::string &key)> &storedName);

}  // namespace bankresults
