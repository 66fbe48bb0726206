// The simulated broker's configuration: an INI text file (code page 936)
// beside the library, ZavaVudozu.ini unless a test names another:
//
//   [System]       Name (full name, at most 63 bytes), ShortName (at most 11
//                  letters and digits), StateFolder (where the accounts'
//                  state is kept; relative to the configuration's folder;
//                  default ZavaVudozu.state beside it), SettleTime (HHMMSS:
//                  the trading day is settled when the clock reaches it;
//                  none by default: then at the first login of a later day
//                  or by the control command)
//   [Servers]      Server1, Server2, ...: display names of the trade servers
//   [CloseToday]   <exchange id>=1 for exchanges that settle close-today
//                  positions separately (default SHFE)
//   [Account.<id>] Name, Hash and FundHash (the trade and the fund
//                  password's Argon2id hashes in libsodium's encoded form;
//                  any other form is refused), Confirm (1: the settlement must be
//                  confirmed each trading day), Confirmed (the trading day
//                  last confirmed), Balance, Position1, Position2, ...
//                  ("code,exchange,direction 2|3,hedge,volume,price":
//                  positions of earlier days, valued from that price);
//                  the account's bank: BankAccount (none without it),
//                  BankID (at most 3 characters, default 1), BankName,
//                  BankBalance (the balance before any transfer),
//                  BankHash and TransferHash (the bank password's and the
//                  transfer password's hashes, as Hash), WithdrawFloor
//                  (yuan the withdrawable funds keep after a withdrawal
//                  while an exchange trades; 0 none)
//                  TransferRecords=1 (or in [System], for every account):
//                  the transfer list is answered as records, else as a
//                  text file
//   [Trading]      defaults of the keys below for every contract
//   [Product.<x>]  per product (cu) or contract (cu2701, which wins):
//                  Margin (ratio of both sides), MarginLong, MarginShort,
//                  OpenFee, CloseFee, CloseTodayFee (per lot, or ratios of
//                  the amount price x multiple x volume when FeeByAmount=1),
//                  MaxVolume (per order, default 1000). A contract for which
//                  no section names a margin key pays a margin of 10 % of the
//                  amount; one for which none names a fee key pays fees of
//                  the amount: 1 per 10,000 to open and to close, 3 per
//                  10,000 to close today's lots. Keys left out beside ones
//                  named are 0.
//   [Prices]       QuoteDay (YYYYMMDD), MarketTime (HHMMSS), WallStart (Unix
//                  seconds), SecondsPerStep (default 1): the anchor the
//                  quote simulator runs its price process on
//                  (tools/simcore/SimAnchor.h). With it the broker's quotes
//                  are the simulator's live ones and its clock is the
//                  anchor's market clock; without it (or when it is not
//                  valid) the demo market's quotes of the day and the
//                  system clock.
//
// Passwords themselves are never written anywhere.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "adapter/SimPasswords.h"
#include "tools/simcore/SimAnchor.h"

namespace sim {

// INI text with sections and keys in file order; names compare without
// regard to ASCII case.
class IniFile {
 public:
  // A missing file reads as an empty one.
  void Load(const std::string &hostPath);
  // Writes the whole file (a temporary file renamed over it).
  bool Save(const std::string &hostPath) const;

  std::string Get(const std::string &section, const std::string &key, const std::string &def = "") const;
  void Set(const std::string &section, const std::string &key, const std::string &value);
  std::vector<std::pair<std::string, std::string>> Entries(const std::string &section) const;
  std::vector<std::string> Sections() const;

 private:
  struct Section {
    std::string name;
    std::vector<std::pair<std::string, std::string>> entries;
  };
  std::vector<Section> sections_;
};

// The bank an account transfers with.
struct SimBankAccount {
  std::string bankID;
  std::string bankName;
  std::string account;
  double balance = 0;
  int withdrawFloor = 0;
};

// Keys of the bank's password hashes.
inline constexpr const char *kBankHashKey = "BankHash";
inline constexpr const char *kTransferHashKey = "TransferHash";

struct SimPosition {
  std::string code;
  std::string exchange;
  char direction = '2';
  char hedge = '1';
  int volume = 0;
  double price = 0;
};

struct SimAccount {
  std::string id;
  std::string name;
  bool confirmRequired = true;
  std::string confirmedDate;
  double balance = 0;
  std::vector<SimPosition> positions;
};

// Margin and fee rates of one contract.
struct SimFees {
  double marginLong = 0;
  double marginShort = 0;
  double openFee = 0;
  double closeFee = 0;
  double closeTodayFee = 0;
  bool byAmount = false;
  int maxVolume = 1000;

  double Margin(char positionDirection) const { return positionDirection == '3' ? marginShort : marginLong; }
  // The fee of a fill: rate per lot, or ratio of the amount.
  double Fee(double rate, double price, int multiple, int volume) const {
    return byAmount ? rate * price * multiple * volume : rate * volume;
  }
};

// True when an account id is 1 to 15 characters of A-Z a-z 0-9 _ -.
bool IsValidAccountID(const std::string &id);

class SimConfig {
 public:
  void Load(const std::string &hostPath);

  const std::string &FullName() const { return fullName_; }
  const std::string &ShortName() const { return shortName_; }
  const std::vector<std::string> &Servers() const { return servers_; }
  bool SettlesCloseToday(const std::string &exchange) const;
  // The folder of the accounts' state (host path).
  std::string StateFolder() const;
  // The daily settlement time as HHMMSS; -1 when none is configured.
  int SettleTime() const;
  // The rates of a contract of a product.
  SimFees Fees(const std::string &product, const std::string &code) const;
  // The anchor of the live prices; false when none is configured.
  bool PriceAnchor(quotesim::SimAnchor *out) const;

  // The ids of the accounts, in file order.
  std::vector<std::string> AccountIDs() const;
  // The account, or false when none has the id.
  bool FindAccount(const std::string &id, SimAccount *out) const;
  // Whether the password matches the account's trade (fund) password.
  bool CheckPassword(const std::string &id, std::string_view password, bool fund) const;
  // Stores a new hash of the password; false for an unknown account, when
  // no hash could be made or when the file cannot be written.
  bool SetPassword(const std::string &id, std::string_view password, bool fund);
  bool SetConfirmed(const std::string &id, const std::string &tradeDate);
  // The account's bank; false when it has none.
  bool FindBank(const std::string &id, SimBankAccount *out) const;
  // The bank and transfer passwords (kBankHashKey, kTransferHashKey):
  // checked against, and replaced by a new hash of, the password.
  bool CheckSecret(const std::string &id, const char *key, std::string_view password) const;
  bool SetSecret(const std::string &id, const char *key, std::string_view password);
  // Writes the account's bank (its account, balance, floor and name).
  bool SetBank(const std::string &id, const SimBankAccount &bank);
  // Whether the account's transfer list goes out as records.
  bool TransferRecords(const std::string &id) const;
  // Adds (or replaces) an account with a trade and fund password.
  bool AddAccount(const std::string &id, std::string_view password, const std::string &name, bool confirm);
  // The cost of the hashes made from now on (interactive unless a test
  // lowers it); loading a file keeps it.
  void SetPasswordCost(const PasswordCost &cost) { cost_ = cost; }

 private:
  static std::string Section(const std::string &id) { return "Account." + id; }

  std::string path_;
  IniFile ini_;
  std::string fullName_;
  std::string shortName_;
  std::vector<std::string> servers_;
  PasswordCost cost_ = InteractiveCost();
};

}  // namespace sim
