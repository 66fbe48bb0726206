// zk_demomarket [--force] <Zenk folder>
// zk_demomarket --latest-workday
//
// Lays the demo market into a run tree: <Zenk>/cfg (mkinfo.cfg and the
// calendar files) and <Zenk>/data (ver.id and one folder per market), for
// today's date at the exchanges (UTC+8). Files that exist are left alone
// unless --force is given. --latest-workday prints the latest trading day
// of the demo calendar on or before today (YYYYMMDD), for the simulator's
// --date, so that weekends and holidays still show a trading market.
#include <array>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>

#include "platform/kernel/Gbk.h"
#include "platform/kernel/Profile.h"
#include "tools/demomarket/DemoMarket.h"

namespace {

int Usage() {
  std::fprintf(stderr,
               "usage: zk_demomarket [--force] <Zenk folder of a run tree>\n"
               "       zk_demomarket --latest-workday\n");
  return 2;
}

// A host path (UTF-8) in the program's form: code page 936, backslashes.
std::string ProgramPath(const char *host) {
  std::string path = Utf8ToGbk(host);
  for (char &c : path) {
    if (c == '/') c = '\\';
  }
  return path;
}

// Today at the exchanges (UTC+8).
demomarket::Date ExchangeToday() {
  const std::time_t exchangeNow = std::time(nullptr) + 8 * 3600;
  std::tm today{};
  gmtime_r(&exchangeNow, &today);
  return demomarket::Date{today.tm_year + 1900, today.tm_mon + 1, today.tm_mday};
}

// The latest trading day on or before today; the calendar never closes
// for a month, so 31 steps back always find one.
int PrintLatestWorkday() {
  demomarket::Description description;
  std::string error;
  if (!demomarket::ParseDescription(demomarket::BuiltInDescription(),
                                    &description, &error)) {
    std::fprintf(stderr, "zk_demomarket: %s\n", GbkToUtf8(error).c_str());
    return 1;
  }
  const demomarket::Date today = ExchangeToday();
  std::tm day{};
  day.tm_year = today.year - 1900;
  day.tm_mon = today.month - 1;
  day.tm_mday = today.day;
  day.tm_hour = 12;
  std::time_t t = timegm(&day);
  for (int back = 0; back <= 31; ++back, t -= 86400) {
    std::tm d{};
    gmtime_r(&t, &d);
    const demomarket::Date date{d.tm_year + 1900, d.tm_mon + 1, d.tm_mday};
    if (demomarket::IsTradingDay(description, date)) {
      std::printf("%04d%02d%02d\n", date.year, date.month, date.day);
      return 0;
    }
  }
  std::fprintf(stderr, "zk_demomarket: no trading day in the last month\n");
  return 1;
}

// Writes the four contract keys of [Flexibility] into the tree's Setting.ini.
bool WriteTFContracts(const std::string &cfgFolder, const demomarket::Date &today, std::string *error) {
  demomarket::Description description;
  demomarket::DemoPlan plan;
  if (!demomarket::ParseDescription(demomarket::BuiltInDescription(), &description, error) ||
      !demomarket::BuildDemoPlan(description, today, &plan, error)) {
    return false;
  }
  static constexpr const char *kKeys[] = {"TF03", "TF06", "TF09", "TF12"};
  const std::array<std::string, 4> codes = demomarket::QuarterContracts(plan, demomarket::kTreasuryFuturesMarket, demomarket::kTreasuryFuturesProduct);
  const std::string ini = cfgFolder + "\\Setting.ini";
  for (size_t slot = 0; slot < codes.size(); ++slot) {
    if (!WritePrivateProfileStringA("Flexibility", kKeys[slot], codes[slot].c_str(), ini.c_str())) {
      *error = "cannot write " + ini;
      return false;
    }
  }
  return true;
}

} // namespace

int main(int argc, char **argv) {
  if (argc == 2 && std::strcmp(argv[1], "--latest-workday") == 0)
    return PrintLatestWorkday();
  bool force = false;
  const char *tree = nullptr;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--force") == 0) {
      force = true;
    } else if (argv[i][0] == '-' || tree != nullptr) {
      return Usage();
    } else {
      tree = argv[i];
    }
  }
  if (tree == nullptr || tree[0] == '\0') return Usage();

  const demomarket::Date today = ExchangeToday();

  const std::string zenk = ProgramPath(tree);
  demomarket::WriteOptions options;
  options.replaceExisting = force;
  demomarket::WriteResult result;
  std::string error;
  if (!demomarket::WriteDemoMarket(zenk + "\\cfg", zenk + "\\data", today.year, today.month, today.day, &error,
                                   options, &result)) {
    std::fprintf(stderr, "zk_demomarket: %s\n", GbkToUtf8(error).c_str());
    return 1;
  }
  if (!WriteTFContracts(zenk + "\\cfg", today, &error)) {
    std::fprintf(stderr, "zk_demomarket: %s\n", GbkToUtf8(error).c_str());
    return 1;
  }
  std::printf("zk_demomarket: %zu files written, %zu kept\n", result.written.size(), result.kept.size());
  return 0;
}
