// Test data for the market stores: market records, name tables and quote
// files built through the same record structs the loader reads, written into
// a throw-away program tree, and a fixture that loads them with TDataIO.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/base/Memory.h"
#include "market/store/DataIO.h"
#include "market/store/MarketData.h"
#include "market/store/MarketHooks.h"
#include "market/store/MarketRecords.h"
#include "market/store/MarketTables.h"
#include "tests/support/ProgramTree.h"

namespace storetest {

struct Session {
  int16_t open;   // HHMM
  int16_t close;  // HHMM
};

struct KindDef {
  uint8_t type;
  const char *name;
  std::vector<Session> sessions;
};

inline void CopyText(char *field, size_t size, const char *text) {
  std::memset(field, 0, size);
  std::memcpy(field, text, std::min(std::strlen(text), size));
}

// A market record as the information client writes it (hours in HHMM).
inline MarketInfoRecord MakeMarket(int16_t code, uint8_t type, const char *folder, uint16_t capacity,
                                   int16_t dayOpen, int16_t dayClose, const std::vector<KindDef> &kinds,
                                   const char *ext = "zk") {
  MarketInfoRecord r;
  std::memset(static_cast<void *>(&r), 0, sizeof r);
  r.code = code;
  r.type = type;
  CopyText(r.name, sizeof r.name, folder);
  CopyText(r.folder, sizeof r.folder, folder);
  r.timeZone = 8;
  r.capacity = capacity;
  r.kindCount = static_cast<uint16_t>(kinds.size());
  r.dayOpen = dayOpen;
  r.dayClose = dayClose;
  for (size_t k = 0; k < kinds.size() && k < kMaxKindsPerMarket; ++k) {
    MarketKindRecord &kind = r.kinds[k];
    kind.type = kinds[k].type;
    CopyText(kind.name, sizeof kind.name, kinds[k].name);
    kind.sessionCount = static_cast<uint8_t>(kinds[k].sessions.size());
    for (size_t s = 0; s < kinds[k].sessions.size() && s < kMaxSessionsPerKind; ++s) {
      kind.sessionOpen[s] = kinds[k].sessions[s].open;
      kind.sessionClose[s] = kinds[k].sessions[s].close;
    }
  }
  CopyText(r.ext, sizeof r.ext, ext);
  return r;
}

inline StkNameRecord MakeName(uint8_t kind, const char *code, const char *name, uint32_t divisor = 100) {
  StkNameRecord r;
  std::memset(static_cast<void *>(&r), 0, sizeof r);
  r.kindIndex = kind;
  CopyText(r.code, sizeof r.code, code);
  CopyText(r.name, sizeof r.name, name);
  r.priceDivisor = divisor;
  r.volumeUnit = 100;
  r.tradeUnit = 1;
  r.market = 0xEE;  // set by the loader
  r.index = 0xEEEE;
  return r;
}

inline MappedCodeRecord MakeMapped(const char *code) {
  MappedCodeRecord r;
  CopyText(r.code, sizeof r.code, code);
  return r;
}

template <typename T>
std::string Bytes(const std::vector<T> &records) {
  return std::string(reinterpret_cast<const char *>(records.data()), records.size() * sizeof(T));
}

template <typename T>
std::vector<T> Records(const std::string &bytes) {
  std::vector<T> out(bytes.size() / sizeof(T));
  std::memcpy(static_cast<void *>(out.data()), bytes.data(), out.size() * sizeof(T));
  return out;
}

// The whole mkinfo.cfg: header, the records, zero slots up to 128.
inline std::string MarketInfoFile(const std::vector<MarketInfoRecord> &markets, int countField = -1) {
  MarketInfoFileHeader header{};
  std::memcpy(header.versionStamp, "STAMP_01", 8);
  header.marketCount = static_cast<uint16_t>(countField >= 0 ? countField : static_cast<int>(markets.size()));
  std::string file(reinterpret_cast<const char *>(&header), sizeof header);
  std::vector<MarketInfoRecord> slots(kMaxMarkets);
  std::memset(static_cast<void *>(slots.data()), 0, slots.size() * sizeof(MarketInfoRecord));
  for (size_t i = 0; i < markets.size() && i < slots.size(); ++i) {
    slots[i] = markets[i];
  }
  return file + Bytes(slots);
}

inline std::string Int32Bytes(int32_t v) { return std::string(reinterpret_cast<const char *>(&v), 4); }

// Hours shared by the test markets.
inline const std::vector<Session> kStockHours = {{930, 1130}, {1300, 1500}};
inline const std::vector<Session> kFuturesHours = {{900, 1015}, {1030, 1130}, {1330, 1500}};

// The standard markets:
//  0  1000 "SH"   type 0, stock market: index kind and share kind
//  1  2200 "SHFE" type 1, futures and options (keeps mapped codes)
//  2  3000 "HK"   type 5, listed in ContractMapPriority, own codes mapped
//  3  4000 "KIND" type 0, one kind per type code for the kind tests
inline const std::vector<uint8_t> kKindTypes = {1, 10, 40, 120, 130, 131, 200, 201, 110, 111,
                                                112, 211, 102, 202, 100, 101, 199, 204, 99};

inline std::vector<MarketInfoRecord> StandardMarkets() {
  std::vector<KindDef> many;
  for (uint8_t t : kKindTypes) {
    many.push_back({t, "k", kStockHours});
  }
  return {
      MakeMarket(1000, 0, "SH", 8, 930, 1500, {{10, "Index", kStockHours}, {1, "Shares", kStockHours}}),
      MakeMarket(2200, 1, "SHFE", 6, 900, 1500,
                 {{100, "Futures", kFuturesHours}, {110, "Options", kFuturesHours}}),
      MakeMarket(3000, 5, "HK", 4, 915, 1610, {{204, "Fut", {{915, 1200}, {1300, 1610}}}, {10, "Idx", {{930, 1600}}}}),
      MakeMarket(4000, 0, "KIND", 32, 930, 1500, many),
  };
}

inline std::vector<StkNameRecord> StandardNames(int market) {
  switch (market) {
    case 0:
      return {MakeName(0, "000001", "Index A"), MakeName(1, "600000", "Bank  "), MakeName(1, "600519 ", "Spirits")};
    case 1:
      return {MakeName(0, "AB1509", "ab"), MakeName(0, "cu1509", "copper"), MakeName(1, "cu1509C50000", "call")};
    case 2:
      return {MakeName(0, "HSI1509", "hsi fut"), MakeName(1, "HSI", "hsi")};
    default: {
      std::vector<StkNameRecord> names;
      for (size_t k = 0; k < kKindTypes.size(); ++k) {
        names.push_back(MakeName(static_cast<uint8_t>(k), ("K" + std::to_string(kKindTypes[k])).c_str(), "kind"));
      }
      return names;
    }
  }
}

inline std::vector<MappedCodeRecord> StandardMapped(int market) {
  if (market == 1) {
    return {MakeMapped("AB1509"), MakeMapped("CU1509"), MakeMapped("")};
  }
  if (market == 2) {
    return {MakeMapped("HSIU5"), MakeMapped("")};
  }
  return {};
}

// Trading.ini of every test tree. The mapping settings are cached by the
// configuration store for the whole run, so every tree carries the same ones;
// only ContractMapPriority (read directly each load) may differ.
inline std::string TradingIni(const std::string &priority = "3000,9999,2200") {
  return "[Option]\r\nContractMapPriority=" + priority +
         "\r\nContractMapByZKCode=3000\r\n"
         "[MarketCodeMapRule]\r\n3000=2,7\r\n"
         "[CodeMapping]\r\nXCU=cu1509\r\n";
}

// A program tree with the standard markets and helpers to load them.
class StoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    GetMarketLoadHooks() = MarketLoadHooks{};
    GetMarketCalendarHooks() = MarketCalendarHooks{};
    GetMarketLoadHooks().postMessage = [this](HWND, UINT message, WPARAM wParam, LPARAM lParam) {
      posted.push_back({message, wParam, lParam});
      return true;
    };
    markets = StandardMarkets();
    tree.Write("Zenk/cfg/Trading.ini", TradingIni());
    tree.Write("Zenk/data/ver.id", Int32Bytes(2));
    for (int m = 0; m < static_cast<int>(markets.size()); ++m) {
      WriteTable(m, "nametbl", Bytes(StandardNames(m)));
      if (!StandardMapped(m).empty()) {
        WriteTable(m, "nametble", Bytes(StandardMapped(m)));
      }
    }
  }

  void TearDown() override {
    io.reset();
    ClearMarketTables();
    for (const Posted &p : posted) {
      if (p.message == kMsgMarketLoadFailed && p.wParam != 0) {
        MemFree(reinterpret_cast<void *>(p.wParam));
      }
    }
    GetMarketLoadHooks() = MarketLoadHooks{};
    GetMarketCalendarHooks() = MarketCalendarHooks{};
  }

  std::string TablePath(int market, const char *base) const {
    return "Zenk/data/" + MarketFolderName(markets[market]) + "/" + base + "." + MarketFileExtension(markets[market]);
  }
  void WriteTable(int market, const char *base, const std::string &bytes) const {
    tree.Write(TablePath(market, base), bytes);
  }

  // Writes mkinfo.cfg from markets and loads with a progress window.
  bool Load(int countField = -1) {
    tree.Write("Zenk/cfg/mkinfo.cfg", MarketInfoFile(markets, countField));
    return LoadExisting();
  }

  // Loads with a progress window from the mkinfo.cfg already in the tree.
  bool LoadExisting() {
    io.reset();
    io = std::make_unique<TDataIO>(reinterpret_cast<HWND>(0x1234));
    return io->Succeeded();
  }

  struct Posted {
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
  };

  ProgramTree tree;
  std::vector<MarketInfoRecord> markets;
  std::vector<Posted> posted;
  std::unique_ptr<TDataIO> io;
};

}  // namespace storetest
