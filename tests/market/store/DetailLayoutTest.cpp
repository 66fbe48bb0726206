// Detail-panel layouts chosen by kind type and market type, and the item
// lists read from and written to defui.ini.
#include "market/store/DetailLayout.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/market/store/StoreTree.h"

namespace storetest {
namespace {

// Kind types of every test market, one instrument per kind.
const std::vector<uint8_t> kLayoutKinds = {1, 100, 102, 201, 202, 204};

class DetailLayoutTest : public StoreTest {
 protected:
  void SetUp() override {
    StoreTest::SetUp();
    markets.clear();
    for (uint8_t type = 0; type <= 6; ++type) {
      std::vector<KindDef> kinds;
      std::vector<StkNameRecord> names;
      for (size_t k = 0; k < kLayoutKinds.size(); ++k) {
        kinds.push_back({kLayoutKinds[k], "k", kStockHours});
        names.push_back(MakeName(static_cast<uint8_t>(k), ("C" + std::to_string(k)).c_str(), "n"));
      }
      const std::string folder = "M" + std::to_string(type);
      markets.push_back(MakeMarket(static_cast<int16_t>(5000 + type), type, folder.c_str(), 8, 930, 1500, kinds));
      WriteTable(type, "nametbl", Bytes(names));
    }
    ASSERT_TRUE(Load());
  }

  // The instrument of market type m whose kind has type code t.
  static STKPTR Instrument(uint8_t m, uint8_t t) {
    for (size_t k = 0; k < kLayoutKinds.size(); ++k) {
      if (kLayoutKinds[k] == t) return STKPTR(m, static_cast<uint16_t>(k));
    }
    ADD_FAILURE() << "no kind " << int(t);
    return STKPTR();
  }

  static std::vector<int> Items(const uint8_t *items) { return std::vector<int>(items, items + kDetailItemCount); }
  static std::vector<int> List(std::vector<int> head) {
    head.resize(kDetailItemCount);
    return head;
  }
};

TEST_F(DetailLayoutTest, LayoutByKindTypeAndMarketType) {
  struct Case {
    uint8_t market;  // market index = market type
    uint8_t kind;    // kind type code
    int32_t layout;
  } cases[] = {
      // Kind types 202, 102 and 204 decide whatever the market.
      {0, 202, 7}, {3, 202, 7}, {6, 202, 7}, {0, 102, 8}, {4, 102, 8}, {6, 102, 8},
      {0, 204, 6}, {2, 204, 6}, {6, 204, 6},
      // Then market type 6.
      {6, 1, 4}, {6, 201, 4}, {6, 100, 4},
      // Market type 0, except kind types 100 and 201.
      {0, 1, 1}, {0, 100, 0}, {0, 201, 2},
      {1, 201, 2}, {5, 201, 2}, {2, 1, 2}, {2, 100, 2},
      {3, 1, 3}, {3, 100, 3}, {4, 1, 5}, {4, 100, 5},
      {1, 1, 0}, {1, 100, 0}, {5, 1, 0},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << int(c.market) << "/" << int(c.kind));
    const STKPTR h = Instrument(c.market, c.kind);
    ASSERT_TRUE(h.IsValid());
    EXPECT_EQ(GetDetailLayout(h), c.layout);
  }
  // A handle whose kind does not resolve counts as kind type 0.
  EXPECT_EQ(GetDetailLayout(STKPTR(0, 99)), 1);
  EXPECT_EQ(GetDetailLayout(STKPTR(3, 99)), 3);
  EXPECT_EQ(GetDetailLayout(STKPTR(1, 99)), 0);
  // No such market.
  EXPECT_EQ(GetDetailLayout(STKPTR(7, 0)), 0);
  EXPECT_EQ(GetDetailLayout(STKPTR()), 0);
}

TEST_F(DetailLayoutTest, ReadingItemLists) {
  const std::vector<int> defaults = List({31, 30, 29, 28, 27, 17, 18, 19, 20, 21, 1, 2, 3, 4, 5, 6, 7,
                                          8, 9, 10, 37, 38, 11, 12, 13, 14});
  uint8_t items[kDetailItemCount];
  std::memset(items, 0xEE, sizeof items);
  LoadDetailItems(0, items, false);
  EXPECT_EQ(Items(items), defaults);

  std::string many;
  for (int i = 1; i <= 200; ++i) many += std::to_string(i) + ",";
  tree.Write("Zenk/cfg/defui.ini", "[UI]\r\nDetailItem33=1,2,3\r\nDetailItem34=300, 5,,7,abc,-1\r\nDetailItem35=" +
                                       many + "\r\n");
  tree.Write("ZenkUser/defui.ini", "[ui]\r\ndetailitem33=9,8\r\n");
  LoadDetailItems(3, items, false);
  EXPECT_EQ(Items(items), List({9, 8}));
  LoadDetailItems(3, items, true);
  EXPECT_EQ(Items(items), List({1, 2, 3}));
  // Ids keep their low 8 bits; empty items are skipped; text reads as 0.
  LoadDetailItems(4, items, false);
  EXPECT_EQ(Items(items), List({44, 5, 7, 0, 255}));
  // At most 128 ids.
  LoadDetailItems(5, items, false);
  std::vector<int> first128;
  for (int i = 1; i <= 128; ++i) first128.push_back(i);
  EXPECT_EQ(Items(items), first128);
  // The instrument's own layout: market type 3 uses layout 3.
  LoadDetailItems(Instrument(3, 1), items, false);
  EXPECT_EQ(Items(items), List({9, 8}));
}

TEST_F(DetailLayoutTest, WritingItemLists) {
  tree.Write("Zenk/cfg/defui.ini", "[UI]\r\nDetailItem32=1,2,3\r\n");
  uint8_t items[kDetailItemCount] = {5, 6, 200, 0, 7};
  SaveDetailItems(2, items);
  uint8_t back[kDetailItemCount];
  LoadDetailItems(2, back, false);
  EXPECT_EQ(Items(back), List({5, 6, 200}));
  EXPECT_NE(tree.Read("ZenkUser/defui.ini").find("DetailItem32=5,6,200\r\n"), std::string::npos);

  // A full list of 128 ids, none 0.
  for (int i = 0; i < kDetailItemCount; ++i) items[i] = static_cast<uint8_t>(i + 1);
  SaveDetailItems(Instrument(2, 1), items);
  LoadDetailItems(2, back, false);
  EXPECT_EQ(Items(back), Items(items));

  // The list of the default file keeps no user override.
  uint8_t shipped[kDetailItemCount] = {1, 2, 3};
  SaveDetailItems(2, shipped);
  EXPECT_EQ(tree.Read("ZenkUser/defui.ini").find("DetailItem32"), std::string::npos);
  LoadDetailItems(2, back, false);
  EXPECT_EQ(Items(back), List({1, 2, 3}));

  // An empty list stays empty: the store would take an empty value for a
  // missing key and give the built-in list.
  const uint8_t none[kDetailItemCount] = {};
  SaveDetailItems(5, none);
  LoadDetailItems(5, back, false);
  EXPECT_EQ(Items(back), List({}));
}

}  // namespace
}  // namespace storetest
