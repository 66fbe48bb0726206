// Writes the seeds of the bank_results target: write_bank_seeds <folder>
// makes <folder>/bank_results/ with a balance, transfer records, changed
// banks and margin-centre login records laid out by hand, one file each.
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "adapter/AdapterRecords.h"

namespace {

// Produces one kind byte followed by the records' raw memory. For kind 1 with three details that
// is 1 + 3 * sizeof(CZenkTransferDetailField) bytes, padding included, and the memset calls have
// zeroed that padding.
template <class Record>
std::string Bytes(uint8_t kind, const Record *records, size_t count) {
  std::string out(1, static_cast<char>(kind));
  out.append(reinterpret_cast<const char *>(records), count * sizeof(Record));
  return out;
}

bool Write(const std::filesystem::path &path, const std::string &bytes) {
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  // Writing the whole std::string keeps the embedded zero bytes that pad the fields.
  file << bytes;
  return static_cast<bool>(file);
}

}  // namespace

int main(int argc, char **argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: write_bank_seeds <folder>\n");
    return 2;
  }
  const std::filesystem::path folder = std::filesystem::path(argv[1]) / "bank_results";
  std::filesystem::create_directories(folder);
  bool ok = true;

  CZenkBankBalanceField balance;
  std::memset(&balance, 0, sizeof balance);
  balance.Balance = 50000.25;
  // Write comes before && ok, so every file is still attempted after an earlier one fails. ok
  // stays false once any write fails.
  ok = Write(folder / "balance", Bytes(0, &balance, 1)) && ok;

  CZenkTransferDetailField details[3];
  std::memset(details, 0, sizeof details);
  // The times are out of order: the second is earlier than the first on the same day.
  const char *times[3] = {"20261214 20:30:00", "20261214 09:15:00", "20261213 21:00:00"};
  for (int i = 0; i < 3; ++i) {
    std::snprintf(details[i].Text0, sizeof details[i].Text0, "%d", i + 1);
    // Copies only the letters with no terminator, and relies on the memset for the zeros after
    // them.
    std::memcpy(details[i].Text16, i % 2 == 0 ? "in" : "out", i % 2 == 0 ? 2 : 3);
    std::snprintf(details[i].Text32, sizeof details[i].Text32, "%d.00", (i + 1) * 100);
    std::memcpy(details[i].Text112, times[i], std::strlen(times[i]));
  }
  // Fills Text132 completely with no zero byte, so a reader that expects a terminated text runs to
  // the field's end.
  std::memset(details[2].Text132, 'x', sizeof details[2].Text132);
  ok = Write(folder / "records", Bytes(1, details, 3)) && ok;

  CZenkTransferBankField banks[3];
  std::memset(banks, 0, sizeof banks);
  std::memcpy(banks[0].BankID, "1", 1);
  std::memcpy(banks[0].Account, "6222000012345678", 16);
  std::memcpy(banks[1].BankID, "9", 1);
  std::memcpy(banks[1].Account, "123456789", 9);
  // The third bank has an ID but an empty account.
  std::memcpy(banks[2].BankID, "9", 1);
  ok = Write(folder / "banks", Bytes(2, banks, 3)) && ok;

  // Login records: one with short texts, one filled to every field's end.
  uint8_t logins[2][52];
  // The logins are raw 52-byte rows written at fixed offsets 0, 11, 24 and 28, not taken from a
  // declared record type.
  std::memset(logins, 0, sizeof logins);
  std::memcpy(logins[0], "0001", 4);
  std::memcpy(logins[0] + 11, "8001", 4);
  logins[0][24] = 7;
  std::memcpy(logins[0] + 28, "a&b=c%d+e", 9);
  std::memset(logins[1], 'Z', sizeof logins[1]);
  // Here Record is uint8_t and count is sizeof logins, 104, so the file is the kind byte 3
  // followed by both rows.
  ok = Write(folder / "logins", Bytes(3, &logins[0][0], sizeof logins)) && ok;
  return ok ? 0 : 1;
}
