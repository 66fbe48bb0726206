// The dispatcher's bank and margin-centre results on arbitrary records: the
// first byte picks the kind (24 bank balance, 25 transfer records, 38 a
// changed bank, 35 the margin-monitoring centre's login record), the rest
// is cut into whole records of that kind (the last one padded with zeros).
// Text fields may fill their width without a terminator.
//
// Besides memory errors the target checks: every text read stays within its
// field; sorting keeps the records and orders them by their time text
// without case; a changed bank leaves at most one more bank in the list,
// never two with the code it changed, and names a new bank only from the
// stored name, cut to the field; a login record copied as the dispatcher
// copies it gives texts within their fields and a post body of its seven
// fields, each value only unreserved characters and %XX escapes.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "orders/forms/Cfmmcform/CfmmcPost.h"
#include "trading/dispatch/BankResults.h"

namespace {

void Check(bool holds) {
  if (!holds) std::abort();
}

template <class Record>
std::vector<Record> Records(const uint8_t *data, size_t size) {
  std::vector<Record> out((size + sizeof(Record) - 1) / sizeof(Record));
  if (!out.empty()) {
    std::memset(out.data(), 0, out.size() * sizeof(Record));
    std::memcpy(out.data(), data, size);
  }
  return out;
}

std::string Lower(std::string text) {
  for (char &c : text) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return text;
}

void Balance(const uint8_t *data, size_t size) {
  for (const CZenkBankBalanceField &r : Records<CZenkBankBalanceField>(data, size)) {
    Check(!bankresults::BalanceText(r).empty());
  }
}

void Details(const uint8_t *data, size_t size) {
  const std::vector<CZenkTransferDetailField> records = Records<CZenkTransferDetailField>(data, size);
  const std::vector<CZenkTransferDetailField> sorted =
      bankresults::SortedDetails(records.data(), static_cast<int>(records.size()));
  Check(sorted.size() == records.size());
  std::string before;
  for (const CZenkTransferDetailField &r : sorted) {
    const bankresults::DetailRow row = bankresults::RowOf(r);
    Check(row.caption.size() < sizeof r.Text0 + 1 && row.columns.size() == 8);
    Check(row.columns[6].size() <= sizeof r.Text112 && row.columns[7].size() <= sizeof r.Text132);
    const std::string time = Lower(row.columns[6]);
    Check(before <= time);
    before = time;
  }
}

void BankChanged(const uint8_t *data, size_t size) {
  EArray<CZenkTransferBankField> banks(4);
  CZenkTransferBankField first;
  std::memset(&first, 0, sizeof first);
  std::memcpy(first.BankID, "1", 1);
  std::memcpy(first.Account, "X", 1);
  banks.Add(first);
  std::string stored;
  for (const CZenkTransferBankField &r : Records<CZenkTransferBankField>(data, size)) {
    const int count = banks.GetCount();
    stored.assign(reinterpret_cast<const char *>(r.BankName), sizeof r.BankName);  // no terminator either
    Check(bankresults::ApplyBankChange(banks, r, [&stored](const std::string &key) {
      Check(key.size() >= 1 && key.size() <= 5 && key[0] == 'B');
      return stored;
    }));
    Check(banks.GetCount() >= count - 1 && banks.GetCount() <= count + 1);
    int same = 0;
    for (int i = 0; i < banks.GetCount(); ++i) {
      const CZenkTransferBankField &b = banks.GetData()[i];
      Check(b.BankName[sizeof b.BankName - 1] == '\0');
      same += std::strncmp(b.BankID, r.BankID, sizeof b.BankID) == 0;
    }
    Check(same <= 1);
  }
}

// The 52 bytes of a kind-35 result.
struct MarginCenterRecord {
  int32_t values[kCfmmcValueCount];
};

bool IsEncodedByte(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
         c == '_' || c == '~' || c == '%';
}

void MarginCenter(const uint8_t *data, size_t size) {
  for (const MarginCenterRecord &r : Records<MarginCenterRecord>(data, size)) {
    // The dispatcher keeps a copy of the values until the form shows.
    int32_t values[kCfmmcValueCount];
    std::memcpy(values, r.values, sizeof values);
    const CfmmcLogin login = CfmmcLoginFromValues(values);
    Check(login.brokerID.size() <= 11 && login.userID.size() <= 13 && login.password.size() <= 24);
    for (const std::string *text : {&login.brokerID, &login.userID, &login.password}) {
      Check(text->find('\0') == std::string::npos);
    }
    const std::string body = CfmmcPostBody(CfmmcFields(login, 50000022));
    size_t pairs = 1, equals = 0;
    for (const char c : body) {
      pairs += c == '&';
      equals += c == '=';
      Check(c == '&' || c == '=' || IsEncodedByte(c));
    }
    Check(pairs == 7 && equals == 7);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  if (size == 0) return 0;
  const uint8_t kind = data[0];
  ++data;
  --size;
  switch (kind % 4) {
    case 0:
      Balance(data, size);
      break;
    case 1:
      Details(data, size);
      break;
    case 2:
      BankChanged(data, size);
      break;
    default:
      MarginCenter(data, size);
      break;
  }
  return 0;
}
