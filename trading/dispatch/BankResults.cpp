#include "trading/dispatch/BankResults.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace bankresults {
namespace {

template <size_t N>
std::string Text(const char (&field)[N]) {
  return std::string(field, strnlen(field, N));
}

int CompareWithoutCase(const std::string &a, const std::string &b) {
  const size_t n = std::min(a.size(), b.size());
  for (size_t i = 0; i < n; ++i) {
    char x = a[i], y = b[i];
    if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
    if (x != y) return static_cast<unsigned char>(x) < static_cast<unsigned char>(y) ? -1 : 1;
  }
  return a.size() == b.size() ? 0 : a.size() < b.size() ? -1 : 1;
}

}  // namespace

std::string BalanceText(const CZenkBankBalanceField &record) {
  char text[64];
  std::snprintf(text, sizeof text, "%.2f", record.Balance);
  return text;
}

std::vector<CZenkTransferDetailField> SortedDetails(const CZenkTransferDetailField *records, int count) {
  std::vector<CZenkTransferDetailField> sorted;
  if (records == nullptr || count <= 0) return sorted;
  sorted.assign(records, records + count);
  std::stable_sort(sorted.begin(), sorted.end(), [](const CZenkTransferDetailField &a, const CZenkTransferDetailField &b) {
    return CompareWithoutCase(Text(a.Text112), Text(b.Text112)) < 0;
  });
  return sorted;
}

DetailRow RowOf(const CZenkTransferDetailField &r) {
  DetailRow row;
  row.caption = Text(r.Text0);
  row.data = std::atoi(row.caption.c_str());
  row.columns = {Text(r.Text16), Text(r.Text24), Text(r.Text32), Text(r.Text64),
                 Text(r.Text72), Text(r.Text80), Text(r.Text112), Text(r.Text132)};
  return row;
}

std::string BankKey(const CZenkTransferBankField &bank) { return "B" + Text(bank.BankID); }

bool ApplyBankChange(EArray<CZenkTransferBankField> &banks, const CZenkTransferBankField &record,
                     const std::function<std::string(const std::string &key)> &storedName) {
  for (int i = 0; i < banks.GetCount(); ++i) {
    CZenkTransferBankField &bank = banks.GetData()[i];
    if (std::strncmp(bank.BankID, record.BankID, sizeof bank.BankID) != 0) continue;
    if (record.Account[0] != '\0') {
      std::memcpy(bank.Account, record.Account, sizeof bank.Account);
    } else {
      banks.RemoveAt(i, 1);
    }
    return true;
  }
  CZenkTransferBankField bank = record;
  const std::string name = storedName ? storedName(BankKey(record)) : std::string();
  std::memset(bank.BankName, 0, sizeof bank.BankName);
  std::memcpy(bank.BankName, name.data(), std::min(name.size(), sizeof bank.BankName - 1));
  return banks.Add(bank) >= 0;
}

}  // namespace bankresults
