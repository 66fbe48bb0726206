// An overlaid instrument: its record at the start, the instrument and bar
// agent it takes, the release of a chain's agents, the colours of its
// outputs by its place in the chain, and the chain's limit of eight.
#include "chart/Overlappedstock/Overlappedstock.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/env/ColorFont.h"
#include "formula/compiler/ZkIndex.h"
#include "tests/formula/FormulaTestSupport.h"
#include "tests/market/series/AgentTree.h"

namespace overlay_test {

// Agents of -1 mean none held; with no agent, AgentRecords returns nullptr and sets the count to 0
// even though it came in as 7.
TEST(OverlappedStock, AFreshRecord) {
  COverlappedStock o;
  EXPECT_STREQ(o.Code, "");
  EXPECT_EQ(o.NameRecord, nullptr);
  EXPECT_FALSE(o.Stock.IsValid());
  EXPECT_EQ(o.Index, nullptr);
  EXPECT_EQ(o.Relative, 1);
  EXPECT_EQ(o.RangeMin, 0);
  EXPECT_EQ(o.RangeMax, 0);
  EXPECT_EQ(o.PriceField, 0);
  EXPECT_EQ(o.TitleRect.left | o.TitleRect.top | o.TitleRect.right | o.TitleRect.bottom, 0);
  EXPECT_EQ(o.KLineAgent, -1);
  EXPECT_EQ(o.TrendAgent, -1);
  EXPECT_EQ(o.Next, nullptr);
  uint32_t count = 7;
  EXPECT_EQ(o.AgentRecords(count), nullptr);
  EXPECT_EQ(count, 0u);
}

TEST(OverlappedStock, ALongChainGoesWithItsHead) {
  // Each record owns the next and its indicator; deleting the head frees
  // them all (the leak check of the sanitizer build would see a miss).
  auto head = std::make_unique<COverlappedStock>();
  COverlappedStock *tail = head.get();
  for (int i = 0; i < 200000; ++i) {
    tail->Next = new COverlappedStock;
    tail = tail->Next;
    // Only every 50000th record gets an indicator, so the chain mixes records with and without
    // one.
    if (i % 50000 == 0) tail->Index = new CZkIndex;
  }
  // 200000 added records plus the head.
  EXPECT_EQ(CountOverlays(head.get()), 200001);
  head.reset();
}

// Links are appended through a pointer to the last Next field; CanAddOverlay is true before each
// of the eight additions, false once there are eight, and true for an empty chain.
TEST(OverlappedStock, EightOverlaysAtMost) {
  COverlappedStock *first = nullptr;
  COverlappedStock **link = &first;
  for (int n = 0; n < kMaxOverlays; ++n) {
    EXPECT_TRUE(CanAddOverlay(first)) << n;
    *link = new COverlappedStock;
    (*link)->Stock = STKPTR();
    (*link)->Stock.market = 1;
    (*link)->Stock.index = static_cast<uint16_t>(n);
    link = &(*link)->Next;
  }
  EXPECT_EQ(CountOverlays(first), 8);
  EXPECT_FALSE(CanAddOverlay(first));
  EXPECT_TRUE(CanAddOverlay(nullptr));
  // Found by market and instrument index, whatever the kind byte says.
  STKPTR wanted;
  wanted.market = 1;
  wanted.index = 5;
  wanted.kind = 3;
  ASSERT_NE(FindOverlay(first, wanted), nullptr);
  EXPECT_EQ(FindOverlay(first, wanted)->Stock.index, 5);
  wanted.market = 2;
  EXPECT_EQ(FindOverlay(first, wanted), nullptr);
  // Deleting the head frees the whole chain.
  delete first;
}

// ColorTable is filled with distinguishable values (0x010101 times the entry) and restored at the
// end.
TEST(OverlappedStock, OverlayColoursRepeatAfterSeven) {
  int32_t saved[kColorCount];
  std::memcpy(saved, ColorTable, sizeof saved);
  for (int n = 0; n < kColorCount; ++n) ColorTable[n] = 0x010101 * n;

  struct Case {
    int k;
    int entry;  // COLORnn
  };
  // The entry is 5 plus k modulo 7: k 0 gives COLOR05, k 6 gives COLOR11, k 7 wraps to COLOR05;
  // entries are 1-based, hence entry - 1 below.
  const Case cases[] = {{0, 5}, {1, 6}, {6, 11}, {7, 5}, {8, 6}, {13, 11}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.k);
    COverlappedStock o;
    // One assignment (X) and two outputs (A and B): only the outputs may receive a colour.
    o.Index = formulatest::Compiled("X:=C;A:C;B:MA(C,5);").release();
    ASSERT_STREQ(o.Index->errorText, "");
    o.ApplyOverlayColour(c.k);
    int outputs = 0;
    for (const CZkIndexVariable *v = o.Index->variables; v != nullptr; v = v->next) {
      if ((v->flags & kVarOutput) == 0) {
        EXPECT_EQ(v->flags & kVarHasColor, 0u) << v->name;
        continue;
      }
      ++outputs;
      EXPECT_NE(v->flags & kVarHasColor, 0u) << v->name;
      EXPECT_EQ(v->GetColor(), static_cast<uint32_t>(ColorTable[c.entry - 1])) << v->name;
    }
    EXPECT_EQ(outputs, 2);
  }
  COverlappedStock leg;  // the leg of an arbitrage chart has no indicator
  // With no Index, the call only has to complete.
  leg.ApplyOverlayColour(3);
  std::memcpy(ColorTable, saved, sizeof saved);
}

class OverlayAgentTest : public agenttest::AgentTest {};

// AttachInstrument fills Code, NameRecord and Stock and takes a bar agent with the given type and
// period; it takes no trend agent.
TEST_F(OverlayAgentTest, TheInstrumentAndItsBarAgent) {
  HWND window = NewWindow();
  struct Case {
    const char *what;
    uint16_t index;
    const char *code;
  };
  const Case cases[] = {
      {"the mapped code", seriestest::kCopper, "CU1509"},
      {"an empty mapped code: the name code, upper case", 2, "CU1509C50000"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    COverlappedStock o;
    const STKPTR instrument(seriestest::kFutures, c.index);
    ASSERT_TRUE(o.AttachInstrument(instrument, 7, 1, window));
    EXPECT_STREQ(o.Code, c.code);
    EXPECT_EQ(o.NameRecord, instrument.GetNameRecord());
    EXPECT_EQ(o.Stock, instrument);
    ASSERT_NE(o.KLineAgent, -1);
    const CDataAgent *agent = GetDataAgent(o.KLineAgent);
    ASSERT_NE(agent, nullptr);
    EXPECT_EQ(agent->handle, instrument);
    EXPECT_EQ(agent->type, 7);
    EXPECT_EQ(agent->period, 1u);
    EXPECT_EQ(o.TrendAgent, -1);
    o.ReleaseAgents(window);
    EXPECT_EQ(o.KLineAgent, -1);
  }
  COverlappedStock none;
  // An empty STKPTR fails without taking an agent; after every case has released its agents, none
  // are active.
  EXPECT_FALSE(none.AttachInstrument(STKPTR(), 7, 1, window));
  EXPECT_EQ(none.KLineAgent, -1);
  EXPECT_EQ(none.NameRecord, nullptr);
  EXPECT_TRUE(ActiveAgents().empty());
}

TEST_F(OverlayAgentTest, ReleasingAChainLeavesThePoolAsBefore) {
  HWND window = NewWindow();
  const std::vector<int32_t> before = ActiveAgents();
  // Three overlays and a trend agent held by the second, as the intraday
  // chart holds them.
  auto head = std::make_unique<COverlappedStock>();
  ASSERT_TRUE(head->AttachInstrument(STKPTR(seriestest::kFutures, 0), 6, 5, window));
  head->Next = new COverlappedStock;
  ASSERT_TRUE(head->Next->AttachInstrument(copper, 6, 5, window));
  // The trend agent is attached directly, so ReleaseAgents has to free TrendAgent as well as
  // KLineAgent on every record in the chain.
  head->Next->TrendAgent = AttachDataAgent(copper, kSeriesTrend, 0, reinterpret_cast<intptr_t>(window), 0);
  head->Next->Next = new COverlappedStock;
  ASSERT_TRUE(head->Next->Next->AttachInstrument(copper, 9, 1, window));
  EXPECT_NE(ActiveAgents(), before);

  head->ReleaseAgents(window);
  for (const COverlappedStock *o = head.get(); o != nullptr; o = o->Next) {
    EXPECT_EQ(o->KLineAgent, -1);
    EXPECT_EQ(o->TrendAgent, -1);
  }
  EXPECT_EQ(ActiveAgents(), before);
  head->ReleaseAgents(window);  // twice: nothing more to release
  EXPECT_EQ(ActiveAgents(), before);
}

TEST_F(OverlayAgentTest, TheBarsOfItsAgent) {
  HWND window = NewWindow();
  // Six day bars from 4 May 2015 are written to the file; DrainQueue lets the agent process its
  // queued work before its records are read.
  WriteBars(File("day", "cu1509.da2"), seriestest::DayBars(seriestest::Day(2015, 5, 4), 6, 1000));
  COverlappedStock o;
  ASSERT_TRUE(o.AttachInstrument(copper, kSeriesDayBars, 1, window));
  DrainQueue();
  uint32_t count = 0;
  const KLineRecord *bars = o.AgentRecords(count);
  ASSERT_NE(bars, nullptr);
  ASSERT_GE(count, 6u);
  EXPECT_EQ(bars[0].time, seriestest::Day(2015, 5, 4));
  EXPECT_EQ(bars[0].close, 1000);
  o.ReleaseAgents(window);
  // After release, the record has no agent records and the count is reset to 0.
  EXPECT_EQ(o.AgentRecords(count), nullptr);
  EXPECT_EQ(count, 0u);
}

}  // namespace overlay_test
