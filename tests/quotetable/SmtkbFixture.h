// Markets, commands, indicators and pages for the keyboard wizard's tests:
//  0  1000 "SH"    type 0: 600123, 600600, 601000
//  1  1001 "SZ"    type 0: 000123, 000600
//  2  2200 "SHFE"  type 1 with mapped codes: CU09 (cu1509), AL09 (al1509),
//                  123 (exact for "123"), cu1601 (cu1601)
//  3  2300 "DCE"   type 1: 123, 1234
//  4  5000 "OTHER" type 0: 沪深300, 123, 螺纹钢
// The local clock stands in 2015 unless a test moves it.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "core/env/HotKey.h"
#include "formula/compiler/ZkIndex.h"
#include "formula/store/ZkIndexManager.h"
#include "platform/kernel/TimeApi.h"
#include "quotetable/Smtkb/Smtkb.h"
#include "tests/market/store/StoreTree.h"
#include "views/pageindex/PageTable.h"

namespace smtkbtest {

// The fixture writes the markets' tables for each test and keeps HotKeyTable, the local test
// clock, the page table, the index groups and the wizard form, so tests can add commands and
// indicators before calling Make.
class SmtkbFixture : public storetest::StoreTest {
 protected:
  void SetUp() override {
    storetest::StoreTest::SetUp();
    // The shared hot key table is copied before it is zeroed and is restored in TearDown, so no
    // test's commands reach another. Zeroing it also ends every name and key string that
    // SetCommand copies.
    std::memcpy(savedHotKeys_, HotKeyTable, sizeof savedHotKeys_);
    std::memset(HotKeyTable, 0, sizeof HotKeyTable);
    SetYear(2015);
    using storetest::MakeMarket;
    using storetest::MakeName;
    const auto &stock = storetest::kStockHours;
    const auto &fut = storetest::kFuturesHours;
    markets = {
        MakeMarket(1000, 0, "SH", 16, 930, 1500, {{1, "Shares", stock}}),
        MakeMarket(1001, 0, "SZ", 16, 930, 1500, {{1, "Shares", stock}}),
        MakeMarket(2200, 1, "SHFE", 16, 900, 1500, {{100, "Futures", fut}}),
        MakeMarket(2300, 1, "DCE", 16, 900, 1500, {{100, "Futures", fut}}),
        MakeMarket(5000, 0, "OTHER", 700, 930, 1500, {{1, "Misc", stock}}),
    };
    WriteNames(0, {MakeName(0, "600123", "浦发"), MakeName(0, "600600", "啤酒"), MakeName(0, "601000", "港口")});
    WriteNames(1, {MakeName(0, "000123", "深甲"), MakeName(0, "000600", "深乙")});
    WriteNames(2, {MakeName(0, "CU09", "沪铜"), MakeName(0, "AL09", "沪铝"), MakeName(0, "123", "甲"),
                   MakeName(0, "cu1601", "铜连")});
    // The mapped codes are stored in the same order as market 2's names. The empty third entry
    // belongs to "123", which keeps its own code.
    WriteTable(2, "nametble",
               storetest::Bytes(std::vector<MappedCodeRecord>{storetest::MakeMapped("cu1509"), storetest::MakeMapped("al1509"),
                                                              storetest::MakeMapped(""), storetest::MakeMapped("cu1601")}));
    WriteNames(3, {MakeName(0, "123", "乙"), MakeName(0, "1234", "丙")});
    WriteNames(4, otherNames);
  }

  void TearDown() override {
    // The form is destroyed before the index groups it was given are cleared.
    form.reset();
    indexes.Clear();
    std::memcpy(HotKeyTable, savedHotKeys_, sizeof savedHotKeys_);
    SetLocalTimeTestClock(nullptr);
    storetest::StoreTest::TearDown();
  }

  void WriteNames(int market, const std::vector<StkNameRecord> &names) {
    WriteTable(market, "nametbl", storetest::Bytes(names));
  }

  static void SetYear(int year) {
    // Only the year changes between tests; the day is 15 June at 10:00.
    SYSTEMTIME t{static_cast<WORD>(year), 6, 0, 15, 10, 0, 0, 0};
    SetLocalTimeTestClock(&t);
  }

  // Loads the markets and makes the wizard.
  TSmartKB &Make() {
    // The markets are loaded only once per test; calling Make again only replaces the form.
    if (!loaded_) {
      EXPECT_TRUE(Load());
      loaded_ = true;
    }
    form = std::make_unique<TSmartKB>(nullptr, pages, indexes);
    return *form;
  }

  static void SetCommand(int entry, const char *keys, uint32_t flags = kHotKeyEnter, const char *name = "cmd") {
    HotKeyEntry &e = HotKeyTable[entry];
    // Entry n gets command n + 1, so command 0 is never used.
    e.command = static_cast<int16_t>(entry + 1);
    e.code.flags = flags;
    // strncpy copies at most size - 1 bytes, and the last byte remains 0 from the zeroing in
    // SetUp.
    std::strncpy(e.code.keys, keys, sizeof e.code.keys - 1);
    std::strncpy(e.name, name, sizeof e.name - 1);
  }

  // Each name becomes an indicator with the description "about <name>". All of them go into one
  // new group, which is added to `indexes`.
  void AddIndicators(const std::vector<std::string> &names, const char *group = "g") {
    auto *g = new CZkIndexGroup;
    g->SetName(group);
    for (const std::string &n : names) {
      auto *index = new CZkIndex;
      std::strncpy(index->name, n.c_str(), sizeof index->name - 1);
      std::strncpy(index->description, ("about " + n).c_str(), sizeof index->description - 1);
      g->AddIndex(index);
    }
    indexes.AddGroup(g);
  }

  // The instrument rows' codes, in list order.
  std::vector<std::string> Codes() const {
    std::vector<std::string> out;
    for (int i = 0; i < form->RowCount(); ++i)
      if (form->Row(i).type == kSmartKBInstrument) out.push_back(form->CellText(0, i));
    return out;
  }
  // Every row as "type:text".
  std::vector<std::string> Rows() const {
    std::vector<std::string> out;
    // The type is written as its number, so rows read like "<type>:<text>".
    for (int i = 0; i < form->RowCount(); ++i) out.push_back(std::to_string(form->Row(i).type) + ":" + form->CellText(0, i));
    return out;
  }

  std::vector<StkNameRecord> otherNames = {storetest::MakeName(0, "000300", "沪深300"), storetest::MakeName(0, "123", "丁"),
                                           storetest::MakeName(0, "RB", "螺纹钢")};
  PageTable pages;
  CZkIndexManager indexes;
  std::unique_ptr<TSmartKB> form;

 private:
  HotKeyEntry savedHotKeys_[kHotKeyTableSize];
  bool loaded_ = false;
};

}  // namespace smtkbtest
