// The quote board's value rules on arbitrary name, quote, kind, market,
// finance and bond records (option and index kinds among them, as the kind
// byte falls), any unit, agent and analytics figures, and any forfur.ini
// and forex.ini values.
//
// Besides memory errors the target checks: every text ends with a NUL
// inside its buffer (a buffer of a size the input chooses, 0 to 47, and
// one of 64, each its own heap block); a buffer of size 0 is not written; every colour index is one of
// 18, 19, 20 and 32; every label is a text; the fields of an alternative
// unit end inside their buffers.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "views/BoardFormat/AltUnit.h"
#include "views/BoardFormat/BoardValueText.h"

namespace {

void Check(bool holds) {
  if (!holds) std::abort();
}

// Takes the input's bytes in turn; zeros once they run out.
class Bytes {
 public:
  Bytes(const uint8_t *data, size_t size) : data_(data), size_(size) {}

  void Fill(void *out, size_t n) {
    std::memset(out, 0, n);
    const size_t take = n < size_ - at_ ? n : size_ - at_;
    if (take != 0) std::memcpy(out, data_ + at_, take);
    at_ += take;
  }
  template <typename T>
  T Take() {
    T v;
    Fill(&v, sizeof v);
    return v;
  }
  bool Flag() { return (Take<uint8_t>() & 1) != 0; }
  // The rest as a NUL-terminated text.
  std::string Rest() {
    std::string s(reinterpret_cast<const char *>(data_ + at_), size_ - at_);
    at_ = size_;
    return s.substr(0, s.find('\0'));
  }

 private:
  const uint8_t *data_;
  size_t size_;
  size_t at_ = 0;
};

// Yields scale with the price by a factor the input chose (NaN and
// infinities included).
double g_yieldScale = 0;
double Yield(const BondInfoRecord *record, double price, bool notional) {
  const double base = record != nullptr ? record->bytes[0] : (notional ? 3 : 0);
  return base + price * g_yieldScale;
}

// The text buffer is a heap block of exactly size bytes (one byte, left
// alone, for size 0).
void CheckValue(const BoardInputs &in, int type, size_t size) {
  const size_t block = size != 0 ? size : 1;
  std::unique_ptr<char[]> text(new char[block]);
  std::memset(text.get(), 'x', block);
  int colour = -1;
  FormatBoardInputs(in, type, text.get(), size, &colour);
  Check(colour == 18 || colour == 19 || colour == 20 || colour == 32);
  Check(size != 0 ? std::memchr(text.get(), '\0', size) != nullptr : text[0] == 'x');
}

void CheckUnit(const AltUnit &u) {
  Check(std::memchr(u.unitName, '\0', sizeof u.unitName) != nullptr);
  Check(std::memchr(u.altUnitName, '\0', sizeof u.altUnitName) != nullptr);
  Check(std::memchr(u.currency, '\0', sizeof u.currency) != nullptr);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  Bytes bytes(data, size);
  const auto name = bytes.Take<StkNameRecord>();
  const auto quote = bytes.Take<StkQuoteRecord>();
  MarketInfoRecord market;
  std::memset(static_cast<void *>(&market), 0, sizeof market);
  market.type = bytes.Take<uint8_t>() % 10;
  market.code = bytes.Take<int16_t>();
  bytes.Fill(market.folder, sizeof market.folder);
  const auto kind = bytes.Take<MarketKindRecord>();
  const auto finance = bytes.Take<StkFinanceRecord>();
  const auto bond = bytes.Take<BondInfoRecord>();

  BoardInputs in;
  in.name = &name;
  in.quote = &quote;
  in.market = &market;
  in.kind = bytes.Flag() ? &kind : nullptr;
  in.finance = bytes.Flag() ? &finance : nullptr;
  in.bond = bytes.Flag() ? &bond : nullptr;
  in.reference = bytes.Take<int32_t>();
  in.altUnitOn = bytes.Flag();
  in.altUnitRate = bytes.Take<double>();
  in.altUnitDecimals = bytes.Take<int32_t>();
  in.hasTrendAgent = bytes.Flag();
  in.agentAveragePrice = bytes.Take<double>();
  in.outerVolume = bytes.Take<double>();
  in.innerVolume = bytes.Take<double>();
  in.openInterestChange = bytes.Take<double>();
  in.hasVolumeRatio = bytes.Flag();
  in.volumeRatio = bytes.Take<double>();
  in.accruedInterest = bytes.Take<double>();
  in.yield = bytes.Flag() ? Yield : nullptr;
  g_yieldScale = bytes.Take<double>();
  const size_t textSize = bytes.Take<uint8_t>() % 48;

  for (int type = -1; type <= kBoardValueTypeCount; ++type) {
    CheckValue(in, type, textSize);
    CheckValue(in, type, 64);
    Check(BoardLabelOf(in, type) != nullptr);
  }

  const std::string forfur = bytes.Rest();
  const size_t cut = forfur.find('\n');
  AltUnit unit = ParseAltUnit(forfur.substr(0, cut).c_str());
  CheckUnit(unit);
  ApplyForexRate(unit, cut != std::string::npos ? forfur.c_str() + cut + 1 : nullptr);
  CheckUnit(unit);
  return 0;
}
