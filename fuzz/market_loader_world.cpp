// The world of the market loader target. Real: the market tables, stores,
// calendar, lookups, history files and the generator that writes the demo
// market. Stood in, each as the real one behaves without settings files:
//  - ConfigureMgr: every setting its default, nothing kept;
//  - MaxDataRecords (2000, a value Setting.ini may give) and the bar scratch
//    buffer of the history reader;
//  - the generator's built-in description: the small one below.
#include "fuzz/market_loader_world.h"
#include "fuzz/TemporaryFolder.h"

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

#include <unistd.h>

#include "core/base/Directory.h"
#include "core/base/Memory.h"
#include "core/base/SplitString.h"
#include "core/config/Configure.h"
#include "core/env/UtilData.h"
#include "market/calendar/ReferMgr.h"
#include "market/calendar/WorkdayMgr.h"
#include "market/series/HistoryFiles.h"
#include "market/series/StoreFiles.h"
#include "market/store/MarketData.h"
#include "market/store/MarketTables.h"
#include "market/store/STKPTR.h"
#include "platform/kernel/PathMap.h"
#include "tools/demomarket/DemoMarket.h"

// --- Stood in ------------------------------------------------------------------

ConfigureMgr *ConfigureMgr::Instance() {
  static ConfigureMgr *instance = new ConfigureMgr;
  return instance;
}
int32_t ConfigureMgr::GetInt(uint8_t, const char *, const char *, int32_t def, bool) { return def; }
void ConfigureMgr::SetInt(uint8_t, const char *, const char *, int32_t) {}
std::string ConfigureMgr::GetCachedString(uint8_t, const char *, const char *, const char *def) {
  return def != nullptr ? def : "";
}
bool ConfigureMgr::IsInIntList(uint8_t, const char *, const char *, const char *def, int32_t value,
                               const char *separators) {
  std::vector<std::string> items;
  SplitString(def != nullptr ? def : "", separators, items);
  for (const std::string &item : items) {
    if (!item.empty() && std::atol(item.c_str()) == value) return true;
  }
  return false;
}
void ConfigureMgr::GetSectionNames(const std::string &, std::vector<std::string> &out) { out.clear(); }
// The shared settings files are read where the program keeps them; the
// world finds none of them damaged.
std::string ConfigureMgr::GetDefaultsReadPath(uint8_t kind) {
  return kind == 7 ? "..\\cfg\\usersetting.ini" : "..\\cfg\\Setting.ini";
}

int32_t MaxDataRecords = 2000;

void *GetKLineScratchBuffer(size_t *capacity) {
  static void *scratch = nullptr;
  static size_t size = 0;
  const size_t needed = static_cast<size_t>(MaxDataRecords) * 48 + 100;
  if (scratch == nullptr || needed > size) {
    if (void *p = MemAlloc(needed)) {
      MemFree(scratch);
      scratch = p;
      size = needed;
    }
  }
  if (capacity != nullptr) *capacity = scratch != nullptr ? size : 0;
  return scratch;
}

namespace demomarket {
std::string BuiltInDescription() {
  return R"(zone 8 北京时间
zone 0 伦敦 dst=eu
holiday default 0101 0501-0502 1001-1003
holiday 2024 0101 0209-0217 0404-0406 0501-0505
market 1000 0 SHSE 股票指数 0930 1500
kind 10 指数 0930-1130,1300-1500
kind 20 SHSE2 0930-1130,1300-1500
index 指数 000001 上证指数 div=100 unit=100 price=3900.00 vol=450000000 amount=5500
share SHSE2 609001 云帆电气 div=100 unit=100 price=18.60 limit=10 vol=250000
market 2000 1 SHFE 上海期货交易所 2100 3900 codes=shfe
kind 100 夜盘0100 2100-2500,3300-3415,3430-3530,3730-3900
future 夜盘0100 cu 沪铜 tick=10 div=1 unit=5 price=86000 limit=8 months=2 vol=150000 oi=220000
market 2001 1 SHFEOPT 上期所期权 2100 3900 codes=shfe
kind 110 夜盘0100 2100-2500,3300-3415,3430-3530,3730-3900
option 夜盘0100 cu 沪铜 of=cu tick=1 div=1 unit=5 strikes=2 step=1000 iv=18 months=1 vol=6000 oi=20000
)";
}
}  // namespace demomarket

// --- The world -------------------------------------------------------------------

namespace marketfuzz {
namespace {

struct GeneratorFile {
  std::string path;
  std::string bytes;
};

std::vector<GeneratorFile> &Files() {
  static std::vector<GeneratorFile> files;
  return files;
}

std::string ReadBytes(const std::string &winPath) {
  std::ifstream in(MapPathToHost(winPath.c_str()), std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TMarketData *HistoryStore() {
  TMarketData *store = GetMarketData(kHistoryMarket);
  return store != nullptr && store->names != nullptr && store->instrumentCount > 0 ? store : nullptr;
}

}  // namespace

bool WriteFileBytes(const std::string &winPath, const std::string &bytes) {
  const size_t slash = winPath.rfind('\\');
  if (slash != std::string::npos) CreateDirectoryPath(winPath.substr(0, slash).c_str());
  std::ofstream out(MapPathToHost(winPath.c_str()), std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(out);
}

bool LayWorld(std::string *error) {
  std::string root = TemporaryFolder("market_loader");
  if (root.empty()) {
    *error = "no temporary folder";
    return false;
  }
  const std::string bin = root + "/bin";
  if (!CreateDirectoryPath(bin.c_str()) || chdir(bin.c_str()) != 0) {
    *error = "no program folder";
    return false;
  }
  demomarket::WriteOptions options;
  options.replaceExisting = true;
  demomarket::WriteResult result;
  if (!demomarket::WriteDemoMarket("..\\cfg", "..\\data", kYear, kMonth, kDay, error, options, &result)) return false;
  for (const std::string &path : result.written) Files().push_back({path, ReadBytes(path)});
  return true;
}

size_t GeneratorFileCount() { return Files().size(); }
size_t SlotCount() { return Files().size() + kHistorySlots; }
const std::string &GeneratorPath(size_t slot) { return Files()[slot].path; }
const std::string &GeneratorBytes(size_t slot) { return Files()[slot].bytes; }

void RestoreGeneratorFiles() {
  for (const GeneratorFile &f : Files()) WriteFileBytes(f.path, f.bytes);
}

bool LoadMarkets() {
  ClearMarketTables();
  CReferMgr::Instance()->Load();
  CWorkdayMgr::Instance()->LoadFiles("..\\cfg\\holiday.ini", "..\\cfg\\exwkday.ini", "..\\cfg\\FridayEx.ini");
  if (!LoadMarketInfo()) return false;
  DateTimeRecord now{};
  now.Set(kYear, kMonth, kDay, 10, 0, 0);
  for (uint32_t i = 0; i < GetMarketCount(); ++i) {
    TMarketData *store = TMarketData::Create(*GetMarketInfo(i), i);
    if (store == nullptr) return false;
    market_tables::SetStore(static_cast<uint8_t>(i), store);
    store->InitMarketTime();
    store->SetMarketTime(now);
    store->ComputeTradeDate();
    if (store->errorCode != kStoreAllocError) store->Load(true, false);
  }
  return true;
}

std::string HistoryPath(int slot) {
  const TMarketData *store = HistoryStore();
  if (store == nullptr) return {};
  char text[sizeof store->names[0].code + 1] = {};
  std::memcpy(text, store->names[0].code, sizeof store->names[0].code);
  const char *code = text;
  switch (slot) {
    case kDayBars: return BarFilePath(*store, code, kBarFileDay);
    case kMin1Bars: return BarFilePath(*store, code, kBarFileMin1);
    case kMin5Bars: return BarFilePath(*store, code, kBarFileMin5);
    case kMin60Bars: return BarFilePath(*store, code, kBarFileMin60);
    case kTicks: return InstrumentFilePath(*store, "tick", code, ".tk1");
    case kRecentTicks: return InstrumentFilePath(*store, "tick", code, ".nt2");
    case kTrend: return InstrumentFilePath(*store, "trend", code, ".tr4");
    case kHistoryTrend: return InstrumentFilePath(*store, "htrend", code, ".ot4");
    case kReceivedDay: return HistoryDayFilePath(*store, code, kReceivedDate);
    default: return {};
  }
}

int32_t HistoryPoints() {
  const TMarketData *store = HistoryStore();
  return store != nullptr ? HistoryPointsPerDay(*store, 0) : 0;
}

void UnloadMarkets() { ClearMarketTables(); }

}  // namespace marketfuzz
