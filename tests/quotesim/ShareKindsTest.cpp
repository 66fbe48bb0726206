// The shares of the two stock markets as the simulator serves them: the
// served user-market tree gives the program a kind block for each share
// kind, the stock markets keep finance records, the shares trade with ten
// levels each side, and the ranking replies the ranking view asks for cover
// every share of a kind.
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "market/blocks/BlockGroup.h"
#include "market/blocks/UserMarket.h"
#include "market/store/DataIO.h"
#include "market/store/MarketHooks.h"
#include "market/store/MarketLookup.h"
#include "market/store/MarketTables.h"
#include "tests/market/store/StoreTree.h"
#include "tests/quotesim/SimFixture.h"
#include "tests/support/ProgramTree.h"
#include "tools/simcore/SimRealtimeProcess.h"

// The tests in a namespace of their own: the usings below reach no other
// source compiled in the same batch.
namespace share_kinds_test {

using namespace quotesim_test;

namespace {

struct ShareKind {
  int16_t market;
  const char *kind;
  const char *blockName;  // code page 936
  size_t shares;
};

const ShareKind kShareKinds[] = {{1000, "SHSE2", "上证Ａ股", 40}, {1001, "SZSE2", "深证Ａ股", 36}};

// The kind's index in its market, or -1.
int KindIndex(const demomarket::MarketPlan &mp, const char *kind) {
  for (int k = 0; k < mp.info.kindCount; ++k) {
    if (std::string(mp.info.kinds[k].name) == kind) return k;
  }
  return -1;
}

// The instrument indices of a kind, ascending.
std::vector<uint16_t> KindMembers(const demomarket::MarketPlan &mp, int kind) {
  std::vector<uint16_t> out;
  for (size_t i = 0; i < mp.instruments.size(); ++i) {
    if (mp.instruments[i].name.kindIndex == kind) out.push_back(static_cast<uint16_t>(i));
  }
  return out;
}

}  // namespace

// The served user-market tree, loaded by the program over the demo market's
// stores: GetKindBlockId finds a kind block per share kind, named as the
// A-share commands name it, holding every share of the kind.
class ShareKindBlocks : public SimFixture {
 protected:
  void SetUp() override {
    SimFixture::SetUp();
    GetMarketLoadHooks() = MarketLoadHooks{};
    tree.Write("Zenk/cfg/Trading.ini", storetest::TradingIni());
    const demomarket::Date d = quotesim::SimContentOptions{}.date;
    std::string error;
    ASSERT_TRUE(demomarket::WriteDemoMarket("..\\cfg", "..\\data", d.year, d.month, d.day, &error)) << error;
    io = std::make_unique<TDataIO>();
    ASSERT_TRUE(io->Succeeded());
    ClearBlocks(true);
    FreeUserMarketMgr();
  }
  void TearDown() override {
    ClearBlocks(true);
    FreeUserMarketMgr();
    io.reset();
    ClearMarketTables();
    SimFixture::TearDown();
  }

  ProgramTree tree;
  std::unique_ptr<TDataIO> io;
};

TEST_F(ShareKindBlocks, EachShareKindBecomesAKindBlockOfItsShares) {
  const quotesim::SimFile *file = Market().FindFile("usrmkt.dat");
  ASSERT_NE(file, nullptr);
  tree.Write("Zenk/cfg/usrmkt.dat", std::string(file->bytes.begin(), file->bytes.end()));
  ASSERT_TRUE(GetUserMarketMgr()->Load("..\\cfg\\usrmkt.dat"));
  GetUserMarketMgr()->BuildBlocks();

  for (const ShareKind &c : kShareKinds) {
    SCOPED_TRACE(c.kind);
    const int32_t id = GetKindBlockId(c.market, c.kind);
    ASSERT_GE(id, 0);
    const BlockRecord *block = FindBlockById(id);
    ASSERT_NE(block, nullptr);
    EXPECT_STREQ(block->name, c.blockName);
    const uint8_t market = FindMarketIndex(c.market);
    ASSERT_NE(market, kNoMarket);
    ASSERT_EQ(block->count, c.shares);
    std::set<uint16_t> members;
    for (uint16_t i = 0; i < block->count; ++i) {
      const BLKSTKPTR m = block->members[i];  // a copy: the records are packed
      EXPECT_EQ(m.market, market);
      const StkNameRecord &name = GetMarketData(market)->names[m.index];
      EXPECT_EQ(TMarketData::GetKindRecord(&name)->type, 20) << name.code;
      members.insert(+m.index);
    }
    EXPECT_EQ(members.size(), c.shares) << "every share once";
  }
  // The other exchange kinds the commands name are not in the demo market.
  for (const char *kind : {"SHSE3", "SHSE8"}) EXPECT_EQ(GetKindBlockId(1000, kind), -1) << kind;
  for (const char *kind : {"SZSE3", "SZSE10"}) EXPECT_EQ(GetKindBlockId(1001, kind), -1) << kind;
}

class ShareQuotes : public SimFixture {};

// Both stock markets keep finance records, one per instrument.
TEST_F(ShareQuotes, BothStockMarketsKeepFinanceRecords) {
  for (const ShareKind &c : kShareKinds) {
    SCOPED_TRACE(c.market);
    const demomarket::MarketPlan *mp = Market().FindMarket(c.market);
    ASSERT_NE(mp, nullptr);
    EXPECT_TRUE(mp->keepsFinance);
    const std::vector<quotesim::FinanceWire> records = Market().Finance(c.market);
    ASSERT_EQ(records.size(), mp->instruments.size());
    for (const quotesim::FinanceWire &r : records) EXPECT_GT(V(r.values[4]), 0.0f) << V(r.index);
  }
}

// A share starts with ten priced levels each side, around its last price
// inside its limits, and keeps ten through trades and book changes.
TEST_F(ShareQuotes, SharesTradeWithTenLevelsEachSide) {
  quotesim::RealtimeProcess process(Market(), {});
  auto checkBook = [](const quotesim::RtInstrument &r) {
    const StkQuoteRecord &q = r.quote;
    for (int i = 0; i < 10; ++i) {
      const int32_t bid = q.bid[i].price;
      const int32_t ask = q.ask[i].price;
      if (q.last - i * r.tick >= r.floor) {
        EXPECT_EQ(bid, q.last - i * r.tick) << r.code << " bid " << i;
        EXPECT_GT(V(q.bid[i].volume), 0u) << r.code << " bid " << i;
      }
      if (q.last + (i + 1) * r.tick <= r.ceiling) {
        EXPECT_EQ(ask, q.last + (i + 1) * r.tick) << r.code << " ask " << i;
        EXPECT_GT(V(q.ask[i].volume), 0u) << r.code << " ask " << i;
      }
    }
  };
  for (int step = 0; step < 2; ++step) {
    for (const ShareKind &c : kShareKinds) {
      const demomarket::MarketPlan &mp = *Market().FindMarket(c.market);
      const std::vector<uint16_t> members = KindMembers(mp, KindIndex(mp, c.kind));
      ASSERT_EQ(members.size(), c.shares);
      for (const uint16_t index : members) {
        const quotesim::RtInstrument *r = process.Instrument(c.market, index);
        ASSERT_NE(r, nullptr);
        EXPECT_EQ(r->pushKind, kRecQuote10) << r->code;
        checkBook(*r);
      }
    }
    process.Advance(30);
  }
}

// The block rankings of the ranking view (fields 15, 25, 18, 13, 16, 6 by
// market code and kind): one record per share of the kind, by instrument
// index, of the field's size.
TEST_F(ShareQuotes, RankingRepliesCoverEveryShareOfAKind) {
  struct Field {
    uint8_t field;
    size_t size;
  };
  const Field fields[] = {{15, 12}, {25, 12}, {18, 20}, {13, 16}, {16, 20}, {6, 12}};
  for (const ShareKind &c : kShareKinds) {
    const demomarket::MarketPlan &mp = *Market().FindMarket(c.market);
    const int kind = KindIndex(mp, c.kind);
    ASSERT_GE(kind, 0) << c.kind;
    const std::vector<uint16_t> members = KindMembers(mp, kind);
    for (const Field &f : fields) {
      SCOPED_TRACE(std::string(c.kind) + " field " + std::to_string(f.field));
      ReplyFrames reply;
      ASSERT_TRUE(Ask(client_, 101, RankBlockBody(f.field, static_cast<uint16_t>(c.market), static_cast<int16_t>(kind)),
                      &reply));
      ASSERT_EQ(reply.type, 101);
      std::vector<uint16_t> got;
      bool valued = false;
      for (const auto &packet : reply.bodies) {
        ASSERT_FALSE(packet.empty());
        EXPECT_EQ(packet[0], f.field);
        ASSERT_EQ((packet.size() - 1) % f.size, 0u);
        for (size_t at = 1; at + f.size <= packet.size(); at += f.size) {
          EXPECT_EQ(At<int16_t>(packet, at), c.market);
          got.push_back(At<uint16_t>(packet, at + 2));
          for (size_t b = at + 4; b < at + f.size; ++b) valued |= packet[b] != 0;
        }
      }
      EXPECT_EQ(got, members);
      EXPECT_TRUE(valued) << "records without values";
    }
  }
}

}  // namespace share_kinds_test
