// zk_formula: compiles an indicator formula and prints its outputs over a
// series of bars as CSV, or the compile error with its position.
//
//   zk_formula (-e FORMULA | -f FILE) (--csv FILE | --bars FILE)
//              [-p NAME=VALUE]... [--divisor N] [--code CODE]
//
// The formula (argument or file) is UTF-8. --csv reads
// date,time,open,high,low,close,volume,amount[,openInterest] lines; --bars a
// file of raw bar records. --divisor is the price divisor, a power of ten
// (default: from the CSV's decimals; 100 for a bar file). Exit status 0 when
// the outputs were printed, 1 for a compile error, 2 for a usage or input
// error. Lines of the bar input that were left out are listed on stderr.
#include <cstdio>
#include <cstring>
#include <iostream>
#include <string>
#include <vector>

#include "formula/compiler/ZkIndex.h"
#include "formula/functions/BuiltinTable.h"
#include "tools/formula/FormulaTool.h"

namespace {

constexpr const char *kUsage =
    "usage: zk_formula (-e FORMULA | -f FILE) (--csv FILE | --bars FILE)\n"
    "                  [-p NAME=VALUE]... [--divisor N] [--code CODE]\n";

int Fail(const std::string &message) {
  std::cerr << "zk_formula: " << message << "\n";
  return 2;
}

bool ReadWholeFile(const std::string &path, std::string *out) {
  std::FILE *f = std::fopen(path.c_str(), "rb");
  if (f == nullptr) {
    return false;
  }
  out->clear();
  char buffer[65536];
  size_t n = 0;
  while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) {
    out->append(buffer, n);
  }
  const bool ok = std::ferror(f) == 0;  // a folder fails here
  std::fclose(f);
  return ok;
}

bool ParseDivisor(const char *text, uint32_t *out) {
  char *end = nullptr;
  const unsigned long long v = std::strtoull(text, &end, 10);
  if (end == text || *end != '\0' || text[0] == '-' || !formulatool::IsPriceDivisor(v)) {
    return false;
  }
  *out = static_cast<uint32_t>(v);
  return true;
}

}  // namespace

int main(int argc, char **argv) {
  std::string formulaArg, formulaFile, csvFile, barsFile, code;
  std::vector<std::string> params;
  uint32_t divisor = 0;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    const bool hasValue = i + 1 < argc;
    if (a == "-h" || a == "--help") {
      std::cout << kUsage;
      return 0;
    }
    if (!hasValue) {
      return Fail("option " + a + " needs a value\n" + kUsage);
    }
    const char *value = argv[++i];
    if (a == "-e") {
      formulaArg = value;
    } else if (a == "-f") {
      formulaFile = value;
    } else if (a == "--csv") {
      csvFile = value;
    } else if (a == "--bars") {
      barsFile = value;
    } else if (a == "-p") {
      params.push_back(value);
    } else if (a == "--divisor") {
      if (!ParseDivisor(value, &divisor)) {
        return Fail("the divisor must be a power of ten from 1 to 1000000000");
      }
    } else if (a == "--code") {
      code = value;
    } else {
      return Fail("unknown option " + a + "\n" + kUsage);
    }
  }
  if (formulaArg.empty() == formulaFile.empty() || csvFile.empty() == barsFile.empty()) {
    return Fail(std::string("give one formula and one bar input\n") + kUsage);
  }

  std::string utf8 = formulaArg;
  if (!formulaFile.empty() && !ReadWholeFile(formulaFile, &utf8)) {
    return Fail("cannot read " + formulaFile);
  }
  std::string gbk, error;
  if (!formulatool::FormulaTextFromUtf8(utf8, &gbk, &error)) {
    return Fail(error);
  }

  CreateBuiltinPools();
  CZkIndex index;
  for (const std::string &p : params) {
    CZkIndexParam param;
    if (!formulatool::ParseParamArgument(p, &param, &error)) {
      return Fail(error);
    }
    if (!index.AddParam(param)) {
      return Fail("parameter " + p + " repeats a name or is more than " + std::to_string(kMaxIndexParams));
    }
  }
  if (!index.Compile(gbk.c_str(), true)) {
    std::cerr << formulatool::RenderCompileError(index, gbk);
    return 1;
  }

  const std::string &input = csvFile.empty() ? barsFile : csvFile;
  std::string bytes;
  if (!ReadWholeFile(input, &bytes)) {
    return Fail("cannot read " + input);
  }
  formulatool::BarSeries series;
  const bool read = csvFile.empty() ? formulatool::ReadRawBars(bytes, divisor != 0 ? divisor : 100, &series, &error)
                                    : formulatool::ReadCsvBars(bytes, divisor, &series, &error);
  if (!read) {
    return Fail(input + ": " + error);
  }
  const char *unit = csvFile.empty() ? "record" : "line";
  for (const formulatool::BadLine &b : series.bad) {
    std::cerr << input << ": " << unit << ' ' << b.line << ": " << b.message << " (left out)\n";
  }

  const StkNameRecord record = formulatool::ToolNameRecord(code.c_str(), series.priceDivisor);
  formulatool::CalculateOverBars(index, series.bars, record);
  std::cout << formulatool::FormatOutputs(index, series.bars);
  std::cout.flush();
  index.Clear();
  DestroyBuiltinPools();
  return std::cout ? 0 : 2;
}
