// The simulated bank of an account: its balance and the transfers between
// it and the futures account, kept on disk beside the account's state as
//
//   <state folder>/<account>/bank   "B<TAB>balance", then one line a transfer:
//                                   "T<TAB>serial<TAB>trading day<TAB>date
//                                   <TAB>time<TAB>1 in | 2 out<TAB>amount"
//
// replaced whole (SimState.h), so that a transfer and the bank balance it
// changed are written in one step. The day's transfers are the futures
// account's deposit of that trading day.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "adapter/AdapterRecords.h"

namespace sim {

struct SimTransfer {
  uint64_t serial = 0;
  std::string tradeDate;  // YYYYMMDD: the day whose deposit it is
  std::string date;       // YYYYMMDD: when it was made (a night session's
                          // calendar day is before its trading day)
  std::string time;       // HH:MM:SS
  bool toFutures = true;  // bank to futures (入金), else futures to bank
  double amount = 0;
};

struct SimBankState {
  double balance = 0;
  std::vector<SimTransfer> transfers;

  // Money in less money out on a trading day.
  double DepositOf(const std::string &tradeDate) const;
};

std::string FormatBankState(const SimBankState &state);
// False unless the text is a whole bank state.
bool ParseBankState(const std::string &text, SimBankState *out);

// An amount of a transfer: above 0, at most a trillion, whole cents; the
// amount in cents rounded, or false.
bool TransferAmount(double amount, double *out);

// One transfer as a record of the transfer list, and the list as text.
CZenkTransferDetailField TransferRecord(const SimTransfer &transfer, const std::string &account,
                                        const std::string &bankName);
std::string TransferListText(const std::vector<SimTransfer> &transfers, const std::string &account,
                             const std::string &bankName, double bankBalance);

}  // namespace sim
