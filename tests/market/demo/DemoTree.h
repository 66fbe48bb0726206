// The demo market laid into a throw-away program tree, and an independent
// reading of the description's counts (from the text itself, not through the
// generator's reader).
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "market/store/DataIO.h"
#include "market/store/MarketHooks.h"
#include "market/store/MarketTables.h"
#include "tests/market/store/StoreTree.h"
#include "tests/support/ProgramTree.h"
#include "tools/demomarket/DemoMarket.h"

namespace demotest {

// The fixed date of most tests: Saturday 12 December 2026 (quotes of Friday
// the 11th; the December index futures still trade, the December bond
// futures expired on the 11th).
inline const demomarket::Date kDate{2026, 12, 12};

// Instruments per market code, counted from the description text: a future
// lists months + quarterly contracts, an index or a bond one, an option 2 * strikes
// per month, its months being the serial (and, on an index, quarterly) ones.
inline std::map<int, size_t> CountInstruments(const std::string &text) {
  std::map<int, size_t> counts;
  std::istringstream in(text);
  std::string line;
  int market = -1;
  while (std::getline(in, line)) {
    line = line.substr(0, line.find('#'));
    std::istringstream words(line);
    std::string word;
    words >> word;
    std::map<std::string, int> keys;
    std::vector<std::string> fields;
    for (std::string w; words >> w;) {
      const size_t eq = w.find('=');
      if (eq == std::string::npos) {
        fields.push_back(w);
      } else {
        keys[w.substr(0, eq)] = std::atoi(w.substr(eq + 1).c_str());
      }
    }
    if (word == "market") {
      market = std::stoi(fields.at(0));
      counts[market] = 0;
    } else if (word == "index" || word == "bond" || word == "share") {
      counts[market] += 1;
    } else if (word == "future") {
      counts[market] += keys["months"] + keys["quarterly"];
    } else if (word == "option") {
      counts[market] += static_cast<size_t>(2 * keys["strikes"] * (keys["months"] + keys["quarterly"]));
    }
  }
  return counts;
}

// A program tree with the demo market of kDate written into it.
class DemoTest : public ::testing::Test {
 protected:
  void SetUp() override {
    GetMarketLoadHooks() = MarketLoadHooks{};
    // The configuration store caches the code-mapping settings for the whole
    // run: every tree of the test program carries the same Trading.ini.
    tree.Write("Zenk/cfg/Trading.ini", storetest::TradingIni());
    std::string error;
    ASSERT_TRUE(demomarket::WriteDemoMarket("..\\cfg", "..\\data", kDate.year, kDate.month, kDate.day, &error))
        << error;
    ASSERT_TRUE(demomarket::ParseDescription(demomarket::BuiltInDescription(), &description, &error)) << error;
    ASSERT_TRUE(demomarket::BuildDemoPlan(description, kDate, &plan, &error)) << error;
  }

  void TearDown() override {
    io.reset();
    ClearMarketTables();
  }

  bool Load() {
    io.reset();
    io = std::make_unique<TDataIO>();
    return io->Succeeded();
  }

  std::string TablePath(const MarketInfoRecord &info, const char *base) const {
    return "Zenk/data/" + MarketFolderName(info) + "/" + base + "." + MarketFileExtension(info);
  }

  ProgramTree tree;
  demomarket::Description description;
  demomarket::DemoPlan plan;
  std::unique_ptr<TDataIO> io;
};

}  // namespace demotest
