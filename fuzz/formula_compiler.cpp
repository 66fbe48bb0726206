// The formula compiler on arbitrary formula text and parameter lists, and
// the evaluator over a fixed bar series on what it accepted.
//
// The input is laid out as the system indicators are kept as text: lines
// "param: <name> <smallest> <largest> <default>" (other header lines are
// skipped), then a line "formula:" and the formula text after it; an input
// without that line is formula text as a whole.
//
// Besides memory errors the target checks: a refused formula leaves an
// error text and a position inside the text, and nothing compiled; an
// accepted one leaves no error text, and its stored (upper-cased) text
// compiles again to as many statements. What was accepted is then
// calculated over 48 day bars, and again incrementally with one more bar.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "formula/compiler/ZkIndex.h"
#include "formula/eval/ZkIndexDraw.h"
#include "formula/eval/ZkIndexVariable.h"
#include "formula/functions/BuiltinTable.h"

namespace {

void Check(bool holds) {
  if (!holds) std::abort();
}

struct Input {
  std::vector<CZkIndexParam> params;
  std::string formula;
};

// A parameter line's fields; false when they are not all there.
bool ReadParam(const std::string &fields, CZkIndexParam *param) {
  std::istringstream in(fields);
  std::string name;
  CZkIndexParam p{};
  if (!(in >> name >> p.min >> p.max >> p.defaultValue) || name.size() >= sizeof p.name) return false;
  std::memcpy(p.name, name.data(), name.size());
  p.reserved = 1.0;
  p.value = p.defaultValue;
  *param = p;
  return true;
}

Input Split(const uint8_t *data, size_t size) {
  const std::string_view text(reinterpret_cast<const char *>(data), size);
  Input input;
  const size_t marker = text.find("formula:");
  if (marker == std::string_view::npos || (marker != 0 && text[marker - 1] != '\n')) {
    input.formula.assign(text);
    return input;
  }
  size_t body = text.find('\n', marker);
  body = body == std::string_view::npos ? text.size() : body + 1;
  input.formula.assign(text.substr(body));
  size_t at = 0;
  while (at < marker) {
    size_t end = text.find('\n', at);
    if (end == std::string_view::npos || end > marker) end = marker;
    const std::string_view line = text.substr(at, end - at);
    CZkIndexParam p;
    if (line.substr(0, 6) == "param:" && ReadParam(std::string(line.substr(6)), &p)) input.params.push_back(p);
    at = end + 1;
  }
  return input;
}

int Count(const CZkIndexVariable *v) {
  int n = 0;
  for (; v != nullptr; v = v->next) ++n;
  return n;
}

int Count(const CZkIndexDraw *d) {
  int n = 0;
  for (; d != nullptr; d = d->next) ++n;
  return n;
}

std::unique_ptr<CZkIndex> Compiled(const Input &input, const char *text, bool skipInstrumentCheck, bool *ok) {
  auto index = std::make_unique<CZkIndex>();
  for (const CZkIndexParam &p : input.params) index->AddParam(p);
  *ok = index->Compile(text, skipInstrumentCheck);
  return index;
}

const std::vector<KLineRecord> &Bars() {
  static const std::vector<KLineRecord> bars = [] {
    std::vector<KLineRecord> out(49);
    PackedMinuteStamp t = PackedMinuteStamp::Make(2024, 3, 1);
    int32_t close = 4000;
    for (size_t i = 0; i < out.size(); ++i) {
      KLineRecord &b = out[i];
      std::memset(static_cast<void *>(&b), 0, sizeof b);
      b.time = t;
      b.open = close;
      close += static_cast<int32_t>(i % 7) * 13 - 35;
      b.close = close;
      b.high = (b.open > b.close ? b.open : b.close) + 20;
      b.low = (b.open < b.close ? b.open : b.close) - 20;
      b.settle = b.close;
      b.volume = 1000.0 + static_cast<double>(i % 5) * 250.0;
      b.amount = static_cast<float>(b.volume * 40);
      b.openInt = static_cast<int32_t>(20000 + i * 10);
      t.NextDay();
    }
    return out;
  }();
  return bars;
}

StkNameRecord NameRecord() {
  StkNameRecord r;
  std::memset(static_cast<void *>(&r), 0, sizeof r);
  std::strcpy(r.code, "CU1009");
  r.priceDivisor = 100;
  r.market = 200;  // no such market: instrument facts stay neutral
  return r;
}

void Calculate(CZkIndex &index) {
  const std::vector<KLineRecord> &bars = Bars();
  const StkNameRecord record = NameRecord();
  const uint32_t count = static_cast<uint32_t>(bars.size()) - 1;
  index.Calculate(nullptr, record.code, 6, 1, &record, bars.data(), count, false, false);
  index.Calculate(nullptr, record.code, 6, 1, &record, bars.data(), count + 1, false, true);
  Check(index.barCount <= count + 1);
  double sum = 0;
  for (const CZkIndexVariable *v = index.variables; v != nullptr; v = v->next) {
    for (uint32_t i = 0; i < index.barCount; ++i) sum += v->GetValue(i);
  }
  (void)sum;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
  CreateBuiltinPools();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  const Input input = Split(data, size);
  bool ok = false;
  std::unique_ptr<CZkIndex> index = Compiled(input, input.formula.c_str(), true, &ok);
  const size_t length = std::strlen(input.formula.c_str());
  Check(strnlen(index->errorText, sizeof index->errorText) < sizeof index->errorText);
  if (!ok) {
    Check(index->errorText[0] != '\0');
    Check(index->errorPos >= 0 && static_cast<size_t>(index->errorPos) <= length && index->errorLen >= 0);
    Check(index->variables == nullptr && index->drawings == nullptr);
    return 0;
  }
  Check(index->errorText[0] == '\0');
  const std::string stored = index->FormulaText();
  bool again = false;
  std::unique_ptr<CZkIndex> second = Compiled(input, stored.c_str(), true, &again);
  Check(again);
  Check(Count(second->variables) == Count(index->variables) && Count(second->drawings) == Count(index->drawings));
  bool checked = false;
  Compiled(input, stored.c_str(), false, &checked);
  Calculate(*index);
  return 0;
}
