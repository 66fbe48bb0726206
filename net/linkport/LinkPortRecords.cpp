#include "net/linkport/LinkPortRecords.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// Copies text into a fixed field, cut so that a NUL always follows it.
template <size_t N>
void PutText(char (&field)[N], std::string_view text) {
  std::memset(field, 0, N);
  std::memcpy(field, text.data(), std::min(text.size(), N - 1));
}

// A cumulative volume as a whole number: plus 0.1 against the double's
// rounding, truncated; beyond int32 it saturates instead of wrapping.
int32_t WholeVolume(double volume) {
  double v = volume + 0.1;
  if (!(v > 0)) return 0;
  if (v >= 2147483647.0) return INT32_MAX;
  return static_cast<int32_t>(v);
}

// A turnover as a whole number, kept as a double: plus 0.1, truncated. The
// field is a double, so amounts beyond 32 bits keep their value.
double WholeAmount(double amount) {
  double v = amount + 0.1;
  if (!(v > 0)) return 0;
  return std::trunc(v);
}

}  // namespace

std::string LinkPortShortCode(int32_t marketCode, std::string_view code) {
  if ((marketCode != 2200 && marketCode != 2201) || code.size() != 6) return {};
  std::string s(code.substr(0, 2));
  s += code.substr(3);
  return s;
}

LinkPortContractRecord MakeLinkPortContract(std::string_view code, std::string_view shortCode,
                                            uint8_t flag, uint8_t zero, double price) {
  LinkPortContractRecord r;
  std::memset(static_cast<void *>(&r), 0, sizeof r);
  PutText(r.code, code);
  PutText(r.shortCode, shortCode);
  r.flag = flag;
  r.zero = zero;
  r.price = price;
  return r;
}

LinkPortQuoteRecord MakeLinkPortQuote(std::string_view mappedCode, const StkQuoteRecord &q) {
  LinkPortQuoteRecord r;
  std::memset(static_cast<void *>(&r), 0, sizeof r);
  r.one = 1;
  r.three = 3;
  PutText(r.code, mappedCode);
  r.preClose = q.preClose;
  r.preSettle = q.preSettle;
  r.open = q.open;
  r.high = q.high;
  r.low = q.low;
  r.last = q.last;
  r.limitUp = q.limitUp;
  r.limitDown = q.limitDown;
  r.avgPrice = q.avgPrice;
  r.avgPrice2 = q.avgPrice;
  r.volume = WholeVolume(q.volume);
  r.openInt = q.openInt;
  r.preOpenInt = q.preOpenInt;
  r.amount = WholeAmount(q.amount);
  for (int i = 0; i < 5; ++i) {
    r.bid[i] = {q.bid[i].price, static_cast<int32_t>(q.bid[i].volume)};
    r.ask[i] = {q.ask[i].price, static_cast<int32_t>(q.ask[i].volume)};
  }
  r.end = -4096;
  return r;
}
