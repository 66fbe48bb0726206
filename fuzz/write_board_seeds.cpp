// Seeds of the quote board's value rules: write_board_seeds <folder> makes
// <folder>/board_format/ with a stock, a future and a bond laid out in the
// order board_format.cpp takes its input, each followed by a forfur.ini
// value and a forex.ini rate.
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "market/store/MarketRecords.h"

namespace {

// Collects bytes in the exact order of the Put and Text calls, then writes them to one file.
class Seed {
 public:
  template <typename T>
  void Put(const T &v) {
    // Copies the value's object bytes as they sit in memory. Put(i.marketCode) adds 2 bytes,
    // Put(0.5) adds 8 bytes as a double, and Put(uint8_t{1}) adds 1 byte. Struct padding is copied
    // too, which is why the records come from Zeroed.
    bytes_.append(reinterpret_cast<const char *>(&v), sizeof v);
  }
  // Appends the characters with no length and no terminator, so the reader must learn the size
  // from an earlier byte.
  void Text(const std::string &s) { bytes_ += s; }
  void Write(const std::filesystem::path &file) const {
    // Does not check whether the file opened or was written.
    std::ofstream(file, std::ios::binary).write(bytes_.data(), static_cast<std::streamsize>(bytes_.size()));
  }

 private:
  std::string bytes_;
};

template <typename T>
T Zeroed() {
  T v;
  // Zeroes every byte, padding included, so the only nonzero fields are the ones Make sets
  // afterwards.
  std::memset(static_cast<void *>(&v), 0, sizeof v);
  return v;
}

struct Instrument {
  uint8_t marketType;
  int16_t marketCode;
  const char *folder;
  uint8_t kindType;
  const char *code;
  uint32_t divisor;
  int32_t last;
  int32_t reference;
  const char *forfur;
};

// Lays out, in order: the name record, the quote, the market type, the market code, a 9-byte
// folder, the kind, the finance and bond records, three presence flags, the reference, and the
// optional values. The forfur text comes last.
Seed Make(const Instrument &i) {
  Seed s;
  auto name = Zeroed<StkNameRecord>();
  name.nameFlags = 2;
  std::strncpy(name.code, i.code, sizeof name.code - 1);
  name.priceDivisor = i.divisor;
  name.tradeUnit = 1;
  s.Put(name);
  auto quote = Zeroed<StkQuoteRecord>();
  quote.preClose = quote.preSettle = i.reference;
  quote.last = quote.open = quote.high = quote.low = i.last;
  quote.settle = i.last + 56;
  quote.volume = 12345;
  quote.amount = 123456789;
  quote.openInt = 900;
  quote.preOpenInt = 800;
  for (int level = 0; level < 5; ++level) {
    // With last 1010, the bids run from 1009 down to 1005 with volumes 10 to 14, and the asks from
    // 1011 up to 1015 with volumes 20 to 24.
    quote.bid[level] = {i.last - level - 1, static_cast<uint32_t>(10 + level)};
    quote.ask[level] = {i.last + level + 1, static_cast<uint32_t>(20 + level)};
  }
  s.Put(quote);
  s.Put(i.marketType);
  s.Put(i.marketCode);
  char folder[9] = {};
  // The folder takes at most 8 characters, so its ninth byte stays zero.
  std::strncpy(folder, i.folder, sizeof folder - 1);
  s.Put(folder);
  auto kind = Zeroed<MarketKindRecord>();
  kind.type = i.kindType;
  kind.totalMinutes = 240;
  kind.currentMinuteIndex = 120;
  s.Put(kind);
  auto finance = Zeroed<StkFinanceRecord>();
  finance.netAssetsPerShare = 2;
  finance.estimatedEarnings = 0.5f;
  finance.floatShares = 1000;
  s.Put(finance);
  auto bond = Zeroed<BondInfoRecord>();
  // The code goes in at byte offset 2 of the bond bytes, with up to 20 characters copied.
  std::strncpy(reinterpret_cast<char *>(bond.bytes + 2), i.code, 20);
  s.Put(bond);
  for (uint8_t flag : {1, 1, 1}) s.Put(flag);        // kind, finance, bond
  s.Put(i.reference);
  s.Put(uint8_t{1});                                 // unit on
  s.Put(0.5);                                        // unit rate
  s.Put(int32_t{3});                                 // unit decimals
  s.Put(uint8_t{1});                                 // trend agent
  for (double v : {3795.5, 250.0, 120.0, -100.0}) s.Put(v);  // average, outer, inner, open-interest change
  s.Put(uint8_t{1});                                 // volume ratio
  s.Put(1.25);                                       // volume ratio
  s.Put(0.75);                                       // accrued interest
  s.Put(uint8_t{1});                                 // yields
  s.Put(-0.0001);                                    // yield per price
  s.Put(uint8_t{23});                                // text size
  s.Text(i.forfur);
  return s;
}

}  // namespace

int main(int argc, char **argv) {
  if (argc != 2) return 2;
  const std::filesystem::path dir = std::filesystem::path(argv[1]) / "board_format";
  std::filesystem::create_directories(dir);
  // Each row becomes one seed file. The fields run in the order of Instrument's members: market
  // type, market code, folder, kind type, code, divisor, last, reference, forfur text.
  const Instrument seeds[] = {
      {0, 1000, "SH", 1, "600000", 100, 1010, 1000, ""},
      {1, 2300, "TFX", 100, "040101", 1000, 123500, 123000, ""},
      {1, 2301, "ZJS", 102, "TF1509", 1000, 101000, 100000, ""},
      {4, 4100, "FORF", 100, "GC1512", 100, 50200, 50000, "0.5|oz|g|2|USD\n6.5"},
      {5, 3100, "SPOT", 204, "AG", 1, 4000, 4100, "2 | t | kg | 1 | CNY"},
      {8, 5000, "BOND", 202, "010303", 100, 9900, 10000, ""},
      {0, 1000, "SH", 10, "000001", 100, 301000, 300000, ""},
  };
  // Numbers the files seed0 to seed6 in the array's order.
  int n = 0;
  for (const Instrument &i : seeds) {
    Make(i).Write(dir / ("seed" + std::to_string(n++)));
  }
  return 0;
}
