#include "tools/formula/FormulaTool.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>

#include "platform/kernel/Gbk.h"

namespace formulatool {
namespace {

constexpr std::string_view kBlank = " \t";

std::string_view Trim(std::string_view s) {
  const size_t b = s.find_first_not_of(kBlank);
  if (b == std::string_view::npos) {
    return {};
  }
  const size_t e = s.find_last_not_of(kBlank);
  return s.substr(b, e - b + 1);
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

bool AllDigits(std::string_view s) {
  return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return IsDigit(c); });
}

uint32_t DigitsValue(std::string_view s) {  // callers pass at most 9 digits
  uint32_t v = 0;
  for (char c : s) {
    v = v * 10 + static_cast<uint32_t>(c - '0');
  }
  return v;
}

// A field as it may be shown in a message: at most 24 bytes, bytes outside
// printable ASCII as \xNN.
std::string Shown(std::string_view field) {
  std::string out;
  const size_t n = std::min<size_t>(field.size(), 24);
  for (size_t i = 0; i < n; ++i) {
    const unsigned char c = static_cast<unsigned char>(field[i]);
    if (c >= 0x20 && c < 0x7F) {
      out += static_cast<char>(c);
    } else {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\x%02X", c);
      out += buf;
    }
  }
  if (field.size() > n) {
    out += "...";
  }
  return "'" + out + "'";
}

int64_t Pow10(int n) {
  int64_t v = 1;
  while (n-- > 0) {
    v *= 10;
  }
  return v;
}

int DecimalsOf(uint32_t divisor) {
  int d = 0;
  for (uint32_t v = divisor; v > 1 && v % 10 == 0; v /= 10) {
    ++d;
  }
  return d;
}

// A decimal number without exponent: mantissa / 10^decimals, trailing zeros
// of the fraction dropped, at most 18 significant digits.
struct Decimal {
  int64_t mantissa = 0;
  int decimals = 0;
};

bool ParseDecimal(std::string_view s, Decimal *out) {
  bool negative = false;
  if (!s.empty() && (s[0] == '-' || s[0] == '+')) {
    negative = s[0] == '-';
    s.remove_prefix(1);
  }
  const size_t dot = s.find('.');
  std::string_view whole = s.substr(0, dot);
  std::string_view fraction = dot == std::string_view::npos ? std::string_view() : s.substr(dot + 1);
  if (whole.empty() && fraction.empty()) {
    return false;
  }
  if ((!whole.empty() && !AllDigits(whole)) || (!fraction.empty() && !AllDigits(fraction))) {
    return false;
  }
  while (!fraction.empty() && fraction.back() == '0') {
    fraction.remove_suffix(1);
  }
  while (!whole.empty() && whole.front() == '0') {
    whole.remove_prefix(1);
  }
  if (whole.size() + fraction.size() > 18) {
    return false;
  }
  int64_t m = 0;
  for (char c : whole) m = m * 10 + (c - '0');
  for (char c : fraction) m = m * 10 + (c - '0');
  out->mantissa = negative ? -m : m;
  out->decimals = static_cast<int>(fraction.size());
  return true;
}

// A finite double written in decimal or exponent form.
bool ParseDouble(std::string_view s, double *out) {
  if (s.empty()) {
    return false;
  }
  double v = 0;
  const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  if (ec != std::errc() || end != s.data() + s.size() || !std::isfinite(v)) {
    return false;
  }
  *out = v;
  return true;
}

bool ParseDate(std::string_view s, uint32_t *year, uint32_t *month, uint32_t *day) {
  if (s.size() == 8 && AllDigits(s)) {
    *year = DigitsValue(s.substr(0, 4));
    *month = DigitsValue(s.substr(4, 2));
    *day = DigitsValue(s.substr(6, 2));
    return true;
  }
  const size_t a = s.find_first_of("-/");
  if (a != 4) {
    return false;
  }
  const size_t b = s.find(s[a], a + 1);
  if (b == std::string_view::npos) {
    return false;
  }
  const std::string_view y = s.substr(0, a), m = s.substr(a + 1, b - a - 1), d = s.substr(b + 1);
  if (!AllDigits(y) || !AllDigits(m) || !AllDigits(d) || m.size() > 2 || d.size() > 2) {
    return false;
  }
  *year = DigitsValue(y);
  *month = DigitsValue(m);
  *day = DigitsValue(d);
  return true;
}

bool ParseTime(std::string_view s, uint32_t *hour, uint32_t *minute) {
  uint32_t h = 0, m = 0, sec = 0;
  if (s.find(':') != std::string_view::npos) {
    const size_t a = s.find(':');
    const size_t b = s.find(':', a + 1);
    const std::string_view hs = s.substr(0, a);
    const std::string_view ms = s.substr(a + 1, b == std::string_view::npos ? std::string_view::npos : b - a - 1);
    const std::string_view ss = b == std::string_view::npos ? std::string_view("00") : s.substr(b + 1);
    if (!AllDigits(hs) || hs.size() > 2 || !AllDigits(ms) || ms.size() != 2 || !AllDigits(ss) || ss.size() != 2) {
      return false;
    }
    h = DigitsValue(hs);
    m = DigitsValue(ms);
    sec = DigitsValue(ss);
  } else if (AllDigits(s) && s.size() <= 4) {
    const uint32_t v = DigitsValue(s);
    h = v / 100;
    m = v % 100;
  } else if (AllDigits(s) && s.size() == 6) {
    const uint32_t v = DigitsValue(s);
    h = v / 10000;
    m = v / 100 % 100;
    sec = v % 100;
  } else {
    return false;
  }
  if (h > 23 || m > 59 || sec != 0) {
    return false;
  }
  *hour = h;
  *minute = m;
  return true;
}

constexpr const char *kPriceNames[4] = {"open", "high", "low", "close"};

// A line whose fields parsed; prices still decimals.
struct ParsedLine {
  size_t line;
  PackedMinuteStamp time;
  Decimal prices[4];  // open, high, low, close
  double volume;
  float amount;
  int32_t openInterest;
};

// Parses the fields of one line; an empty string on success, else the fault.
std::string ParseLine(std::string_view text, ParsedLine *out) {
  std::array<std::string_view, 10> fields;
  size_t n = 0;
  size_t from = 0;
  while (true) {
    const size_t comma = text.find(',', from);
    if (n == fields.size()) {
      return "more than 9 fields";
    }
    fields[n++] = Trim(text.substr(from, comma == std::string_view::npos ? std::string_view::npos : comma - from));
    if (comma == std::string_view::npos) {
      break;
    }
    from = comma + 1;
  }
  if (n < 8 || n > 9) {
    return std::to_string(n) + " fields where 8 or 9 are expected";
  }
  uint32_t year = 0, month = 0, day = 0, hour = 0, minute = 0;
  if (!ParseDate(fields[0], &year, &month, &day) || year == 0 || year > 4095) {
    return "date " + Shown(fields[0]) + " is not a date (YYYYMMDD)";
  }
  const PackedMinuteStamp date = PackedMinuteStamp::Make(year, month, day);
  if (!date.IsValid()) {
    return "date " + Shown(fields[0]) + " is not a real date";
  }
  if (!ParseTime(fields[1], &hour, &minute)) {
    return "time " + Shown(fields[1]) + " is not a time of day (HHMM)";
  }
  out->time = PackedMinuteStamp::Make(year, month, day, hour, minute);
  for (int i = 0; i < 4; ++i) {
    if (!ParseDecimal(fields[2 + i], &out->prices[i])) {
      return std::string(kPriceNames[i]) + " " + Shown(fields[2 + i]) + " is not a decimal price";
    }
  }
  double volume = 0;
  if (!ParseDouble(fields[6], &volume) || volume < 0) {
    return "volume " + Shown(fields[6]) + " is not a finite number >= 0";
  }
  out->volume = volume;
  double amount = 0;
  if (!ParseDouble(fields[7], &amount) || amount < 0 || amount > std::numeric_limits<float>::max()) {
    return "amount " + Shown(fields[7]) + " is not a number from 0 to the float range";
  }
  out->amount = static_cast<float>(amount);
  out->openInterest = 0;
  if (n == 9) {
    const std::string_view oi = fields[8];
    uint64_t value = 0;
    for (char c : oi) {
      value = value * 10 + static_cast<uint64_t>(c - '0');
    }
    if (!AllDigits(oi) || oi.size() > 10 || value > static_cast<uint64_t>(std::numeric_limits<int32_t>::max())) {
      return "open interest " + Shown(oi) + " is not a whole number from 0 to 2147483647";
    }
    out->openInterest = static_cast<int32_t>(value);
  }
  return {};
}

// A decimal price in units of 1 / 10^decimals; false when it has more
// decimals or falls outside int32.
bool ToUnits(const Decimal &d, int decimals, int32_t *units) {
  if (d.decimals > decimals) {
    return false;
  }
  const __int128 v = static_cast<__int128>(d.mantissa) * Pow10(decimals - d.decimals);
  if (v < std::numeric_limits<int32_t>::min() || v > std::numeric_limits<int32_t>::max()) {
    return false;
  }
  *units = static_cast<int32_t>(v);
  return true;
}

std::string FormatPrice(int32_t units, uint32_t divisor) {
  const int decimals = DecimalsOf(divisor);
  if (!IsPriceDivisor(divisor)) {
    char buf[64];
    const auto r = std::to_chars(buf, buf + sizeof buf, static_cast<double>(units) / divisor);
    return std::string(buf, r.ptr);
  }
  const int64_t v = units;
  const uint64_t a = static_cast<uint64_t>(v < 0 ? -v : v);
  std::string out = v < 0 ? "-" : "";
  out += std::to_string(a / divisor);
  if (decimals > 0) {
    std::string frac = std::to_string(a % divisor);
    out += '.';
    out.append(static_cast<size_t>(decimals) - frac.size(), '0');
    out += frac;
  }
  return out;
}

template <typename T>
std::string Shortest(T v) {
  char buf[64];
  const auto r = std::to_chars(buf, buf + sizeof buf, v);
  return std::string(buf, r.ptr);
}

std::string StampDate(PackedMinuteStamp t) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%04u%02u%02u", t.Year(), t.Month(), t.Day());
  return buf;
}

std::string StampTime(PackedMinuteStamp t) {
  char buf[8];
  std::snprintf(buf, sizeof buf, "%02u%02u", t.Hour(), t.Minute());
  return buf;
}

void SortBad(std::vector<BadLine> &bad) {
  std::stable_sort(bad.begin(), bad.end(), [](const BadLine &a, const BadLine &b) { return a.line < b.line; });
}

}  // namespace

bool IsPriceDivisor(uint64_t divisor) {
  for (int d = 0; d <= kMaxDecimals; ++d) {
    if (divisor == static_cast<uint64_t>(Pow10(d))) {
      return true;
    }
  }
  return false;
}

bool ReadCsvBars(std::string_view text, uint32_t divisor, BarSeries *out, std::string *error) {
  *out = BarSeries{};
  if (divisor != 0 && !IsPriceDivisor(divisor)) {
    *error = "the price divisor must be a power of ten from 1 to 1000000000";
    return false;
  }
  if (text.substr(0, 3) == "\xEF\xBB\xBF") {
    text.remove_prefix(3);  // UTF-8 byte order mark
  }
  std::vector<ParsedLine> parsed;
  size_t lineNo = 0;
  size_t from = 0;
  while (from < text.size()) {
    const size_t nl = text.find('\n', from);
    std::string_view line = text.substr(from, nl == std::string_view::npos ? std::string_view::npos : nl - from);
    from = nl == std::string_view::npos ? text.size() : nl + 1;
    ++lineNo;
    if (!line.empty() && line.back() == '\r') {
      line.remove_suffix(1);
    }
    const std::string_view trimmed = Trim(line);
    if (trimmed.empty()) {
      continue;
    }
    if (lineNo == 1 && !IsDigit(trimmed[0])) {
      continue;  // header
    }
    if (parsed.size() == kMaxBars) {
      *error = "more than " + std::to_string(kMaxBars) + " bars";
      return false;
    }
    ParsedLine p{};
    p.line = lineNo;
    const std::string fault = ParseLine(line, &p);
    if (!fault.empty()) {
      out->bad.push_back({lineNo, fault});
      continue;
    }
    parsed.push_back(p);
  }

  int decimals = 0;
  if (divisor != 0) {
    decimals = DecimalsOf(divisor);
  } else {
    for (const ParsedLine &p : parsed) {
      for (const Decimal &d : p.prices) {
        decimals = std::max(decimals, std::min(d.decimals, kMaxAutoDecimals));
      }
    }
  }
  out->priceDivisor = static_cast<uint32_t>(Pow10(decimals));

  bool havePrevious = false;
  PackedMinuteStamp previous;
  out->bars.reserve(parsed.size());
  for (const ParsedLine &p : parsed) {
    int32_t units[4] = {};
    std::string fault;
    for (int i = 0; i < 4 && fault.empty(); ++i) {
      if (!ToUnits(p.prices[i], decimals, &units[i])) {
        fault = std::string(kPriceNames[i]) + " price has more decimals than the divisor " +
                std::to_string(out->priceDivisor) + " holds or is out of range";
      }
    }
    const int32_t open = units[0], high = units[1], low = units[2], close = units[3];
    if (fault.empty() && !(low <= open && low <= close && open <= high && close <= high)) {
      fault = "prices are not consistent (low <= open, close <= high)";
    }
    if (fault.empty() && havePrevious && !(p.time > previous)) {
      fault = "time is not later than the bar before";
    }
    if (!fault.empty()) {
      out->bad.push_back({p.line, fault});
      continue;
    }
    KLineRecord b;
    std::memset(static_cast<void *>(&b), 0, sizeof b);
    b.time = p.time;
    b.open = open;
    b.high = high;
    b.low = low;
    b.close = close;
    b.settle = close;
    b.volume = p.volume;
    b.amount = p.amount;
    b.openInt = p.openInterest;
    b.sideVolume = 0;
    b.otherVolume = static_cast<float>(p.volume);  // the whole volume: no side part known
    out->bars.push_back(b);
    previous = p.time;
    havePrevious = true;
  }
  SortBad(out->bad);
  return true;
}

std::string WriteCsvBars(const std::vector<KLineRecord> &bars, uint32_t divisor) {
  std::string out = "date,time,open,high,low,close,volume,amount,openInterest\n";
  for (const KLineRecord &b : bars) {
    const double volume = b.volume;
    const float amount = b.amount;
    out += StampDate(b.time) + ',' + StampTime(b.time) + ',' + FormatPrice(b.open, divisor) + ',' +
           FormatPrice(b.high, divisor) + ',' + FormatPrice(b.low, divisor) + ',' + FormatPrice(b.close, divisor) +
           ',' + Shortest(volume) + ',' + Shortest(amount) + ',' + std::to_string(b.openInt) + '\n';
  }
  return out;
}

bool ReadRawBars(std::string_view bytes, uint32_t divisor, BarSeries *out, std::string *error) {
  *out = BarSeries{};
  if (!IsPriceDivisor(divisor)) {
    *error = "the price divisor must be a power of ten from 1 to 1000000000";
    return false;
  }
  if (bytes.size() % sizeof(KLineRecord) != 0) {
    *error = "the file length " + std::to_string(bytes.size()) + " is not a whole number of " +
             std::to_string(sizeof(KLineRecord)) + "-byte bar records";
    return false;
  }
  const size_t count = bytes.size() / sizeof(KLineRecord);
  if (count > kMaxBars) {
    *error = "more than " + std::to_string(kMaxBars) + " bars";
    return false;
  }
  out->priceDivisor = divisor;
  out->bars.reserve(count);
  bool havePrevious = false;
  PackedMinuteStamp previous;
  for (size_t i = 0; i < count; ++i) {
    KLineRecord b;
    std::memcpy(static_cast<void *>(&b), bytes.data() + i * sizeof b, sizeof b);
    if (!b.time.IsValid() || b.time.Year() == 0) {
      out->bad.push_back({i + 1, "time " + std::to_string(b.time.value) + " is not a date and time"});
      continue;
    }
    if (havePrevious && !(b.time > previous)) {
      out->bad.push_back({i + 1, "time is not later than the record before"});
      continue;
    }
    out->bars.push_back(b);
    previous = b.time;
    havePrevious = true;
  }
  return true;
}

bool FormulaTextFromUtf8(std::string_view utf8, std::string *gbk, std::string *error) {
  if (utf8.substr(0, 3) == "\xEF\xBB\xBF") {
    utf8.remove_prefix(3);
  }
  if (utf8.find('\0') != std::string_view::npos) {
    *error = "the formula text holds a NUL byte";
    return false;
  }
  std::string converted = Utf8ToGbk(utf8);
  if (GbkToUtf8(converted) != utf8) {
    *error = "the formula text is not UTF-8 or holds a character without a GBK form";
    return false;
  }
  *gbk = std::move(converted);
  return true;
}

bool ParseParamArgument(std::string_view utf8, CZkIndexParam *param, std::string *error) {
  const size_t eq = utf8.find('=');
  if (eq == std::string_view::npos) {
    *error = "a parameter is NAME=VALUE";
    return false;
  }
  std::string name;
  if (!FormulaTextFromUtf8(Trim(utf8.substr(0, eq)), &name, error)) {
    return false;
  }
  if (name.empty() || name.size() >= sizeof param->name) {
    *error = "a parameter name has 1 to 31 bytes";
    return false;
  }
  double value = 0;
  if (!ParseDouble(Trim(utf8.substr(eq + 1)), &value)) {
    *error = "the value of parameter " + std::string(Trim(utf8.substr(0, eq))) + " is not a finite number";
    return false;
  }
  *param = CZkIndexParam{};
  std::memcpy(param->name, name.data(), name.size());
  param->min = value;
  param->max = value;
  param->defaultValue = value;
  param->reserved = 1;
  param->value = value;
  return true;
}

std::string RenderCompileError(const CZkIndex &index, std::string_view gbkText) {
  const std::string message = GbkToUtf8(std::string_view(index.errorText, strnlen(index.errorText, sizeof index.errorText)));
  const size_t pos = static_cast<size_t>(std::clamp<int64_t>(index.errorPos, 0, static_cast<int64_t>(gbkText.size())));
  const size_t len = static_cast<size_t>(std::max<int32_t>(index.errorLen, 0));
  const size_t lineStart = pos == 0 ? 0 : (gbkText.rfind('\n', pos - 1) == std::string_view::npos
                                               ? 0
                                               : gbkText.rfind('\n', pos - 1) + 1);
  size_t lineEnd = gbkText.find('\n', pos);
  if (lineEnd == std::string_view::npos) {
    lineEnd = gbkText.size();
  }
  const size_t lineNo = static_cast<size_t>(std::count(gbkText.begin(), gbkText.begin() + static_cast<ptrdiff_t>(lineStart), '\n')) + 1;
  std::string_view line = gbkText.substr(lineStart, lineEnd - lineStart);
  if (!line.empty() && line.back() == '\r') {
    line.remove_suffix(1);
  }
  const size_t shownEnd = lineStart + line.size();

  // Characters before the position, and the marker's indent: a double-byte
  // character takes two columns, a tab stays a tab.
  std::string marker;
  size_t column = 1;
  size_t i = lineStart;
  auto charLength = [&](size_t at) -> size_t {
    return IsDBCSLeadByte(static_cast<BYTE>(gbkText[at])) && at + 1 < shownEnd ? 2 : 1;
  };
  while (i < pos && i < shownEnd) {
    const size_t n = charLength(i);
    marker += gbkText[i] == '\t' ? "\t" : std::string(n, ' ');
    i += n;
    ++column;
  }
  size_t width = 0;
  for (size_t j = i; j < std::min(pos + len, shownEnd); j += charLength(j)) {
    width += charLength(j);
  }
  marker += '^';
  if (width > 1) {
    marker.append(width - 1, '~');
  }

  std::string out = message + "\n";
  out += "line " + std::to_string(lineNo) + ", column " + std::to_string(column) + " (byte " + std::to_string(pos) +
         ", length " + std::to_string(len) + "):\n";
  out += "  " + GbkToUtf8(line) + "\n";
  out += "  " + marker + "\n";
  return out;
}

void SeriesKindOf(const std::vector<KLineRecord> &bars, uint8_t *seriesType, int32_t *period) {
  const bool days = std::all_of(bars.begin(), bars.end(),
                                [](const KLineRecord &b) { return b.time.Hour() == 0 && b.time.Minute() == 0; });
  *seriesType = days ? 7 : 6;
  *period = 1;
}

StkNameRecord ToolNameRecord(const char *code, uint32_t priceDivisor) {
  StkNameRecord r;
  std::memset(static_cast<void *>(&r), 0, sizeof r);
  if (code != nullptr) {
    std::strncpy(r.code, code, sizeof r.code - 1);
  }
  r.priceDivisor = priceDivisor;
  r.market = 200;  // no market table has it
  return r;
}

void CalculateOverBars(CZkIndex &index, const std::vector<KLineRecord> &bars, const StkNameRecord &record) {
  uint8_t seriesType = 0;
  int32_t period = 0;
  SeriesKindOf(bars, &seriesType, &period);
  index.Calculate(nullptr, record.code, seriesType, period, &record, bars.data(), static_cast<uint32_t>(bars.size()),
                  false, false);
}

std::string FormatOutputs(const CZkIndex &index, const std::vector<KLineRecord> &bars) {
  std::vector<const CZkIndexVariable *> outputs;
  std::string out = "date,time";
  int position = 0;
  for (const CZkIndexVariable *v = index.variables; v != nullptr; v = v->next, ++position) {
    if ((v->flags & kVarOutput) == 0) {
      continue;
    }
    outputs.push_back(v);
    const std::string name = GbkToUtf8(std::string_view(v->name, strnlen(v->name, sizeof v->name)));
    out += ',';
    if (name.empty()) {
      out += '#';
      out += std::to_string(position);
    } else {
      out += name;
    }
  }
  out += '\n';
  const size_t count = std::min<size_t>(index.barCount, bars.size());
  for (size_t n = 0; n < count; ++n) {
    out += StampDate(bars[n].time) + ',' + StampTime(bars[n].time);
    for (const CZkIndexVariable *v : outputs) {
      out += ',';
      if (StyleElementSize(v->style) != sizeof(double)) {
        continue;
      }
      char buf[400];
      const int precision = static_cast<int>(std::min<uint32_t>(v->precision, 17));
      std::snprintf(buf, sizeof buf, "%.*f", precision, v->GetValue(static_cast<uint32_t>(n)));
      out += buf;
    }
    out += '\n';
  }
  return out;
}

}  // namespace formulatool
