// The volumes of the order panel: the default volume by reason and layout,
// the closable volume, the closable-volume line, and the offset colours.
#include "trading/panel/OrderEntry/OrderVolumes.h"

#include <gtest/gtest.h>

#include "tests/tradepanel/OrderEntrySupport.h"
#include "trading/records/TradeVocabulary.h"
#include "trading/submit/OrderEntryForm.h"

namespace {

using ordertest::ContractScope;
using ordertest::Fill;
using ordertest::Order;
using ordertest::Position;

// ChooseCloseVolume gives the smaller of the two when both are positive. A default of 0 gives the
// closable volume, and a closable of 0 or −1 (nothing found) gives the default. So {5, 3} gives 3,
// {0, 10} gives 10, and {0, −1} gives 0.
TEST(OrderVolumesTest, TheCloseVolumeIsTheDefaultBelowWhatCanBeClosed) {
  struct Case {
    int defaultClose, closable, volume;
  } cases[] = {{5, 3, 3}, {5, 10, 5}, {5, 5, 5}, {0, 10, 10}, {5, 0, 5}, {5, -1, 5}, {0, -1, 0}};
  for (const Case &c : cases) EXPECT_EQ(ChooseCloseVolume(c.defaultClose, c.closable), c.volume);
}

// From the cases, Position takes code, direction, date kind, volume, frozen volume and hedge flag.
// Closable is volume minus frozen, so the first row gives 4 − 1 = 3. The code "Cu2701" matches
// rows in either case.
TEST(OrderVolumesTest, TheClosableVolumeIsTheFirstFittingPositions) {
  EArray<InvestorPosition_Lite> positions(8);
  Fill(positions, {Position("cu2701", '2', 1, 4, 1), Position("CU2701", '3', 2, 6, 2), Position("cu2701", '2', 2, 9),
                   Position("cu2701", '2', 0, 7, 0, '3')});
  struct Case {
    char direction;
    char hedge;
    int dateKind;
    bool match;
    int volume;
  } cases[] = {
      {'2', '1', 0, false, 3},   // the first of dates 0 and 1
      {'2', '1', 1, false, 3},
      {'2', '1', 2, false, 4},   // the first of today, of any direction
      {'2', '1', 2, true, 9},    // today's long one
      {'3', '1', 0, true, -1},   // no earlier short one
      {'2', '3', 0, false, 7},   // the hedge flag decides
      {'2', '2', 0, false, -1},
  };
  // Without the match flag, the first row that fits code, hedge and date wins. For today that is
  // the short CU2701 row with 6 − 2 = 4, even though direction '2' is asked for.
  for (const Case &c : cases)
    EXPECT_EQ(GetClosableVolume(positions, "Cu2701", c.direction, c.hedge, c.dateKind, c.match), c.volume)
        << c.direction << c.hedge << c.dateKind << c.match;
  // An unknown contract gives −1, the same as no fitting row.
  EXPECT_EQ(GetClosableVolume(positions, "al2701", '2', '1', 0, false), -1);
}

class DefaultVolumeTest : public ::testing::Test {
 protected:
  // As the cases show, the last two numbers are the default volume and the default close volume: 2
  // and 5 for cu2701, with a default close of 0 for al2701.
  DefaultVolumeTest() : scope_({{"cu2701", "SHFE", 1, 2, 5}, {"al2701", "SHFE", 1, 4, 0}}) {}

  // The input points at the fixture's positions, so a case sets its rows before calling. The
  // contract is looked up with FindContractInfo among the entries given to scope_.
  VolumeInput Input(int layout, int reason, int offsetKind, const char *code = "cu2701") {
    VolumeInput in;
    in.layout = layout;
    in.reason = reason;
    in.offsetKind = offsetKind;
    in.contract = FindContractInfo(code);
    in.positions = &positions;
    return in;
  }

  ContractScope scope_;
  EArray<InvestorPosition_Lite> positions{8};
};

// Reasons kOffset and kContract with a closing kind take the smaller of 5 and the closable volume.
// Close-today counts today's rows only, so the case with 10 earlier and 1 today gives 1. An open
// kind, or kCloseTodayFirst, gives the default volume of 2.
TEST_F(DefaultVolumeTest, AClosingOffsetTakesTheDefaultCloseVolumeAgainstWhatIsClosable) {
  using namespace volumereason;
  using namespace offsetkind;
  // D 2, DC 5.
  struct Case {
    int closableEarlier, closableToday;
    int reason, kind;
    int volume;
  } cases[] = {
      {3, 0, kOffset, kClose, 3},          // 3 closable: 3
      {10, 0, kOffset, kClose, 5},         // 10 closable: the default 5
      {10, 0, kContract, kClose, 5},
      {10, 1, kOffset, kCloseToday, 1},    // close today counts today's only
      {0, 0, kOffset, kCloseToday, 5},     // nothing closable: DC
      {10, 0, kOffset, kOpen, 2},          // open: D
      {10, 0, kOffset, kCloseTodayFirst, 2},  // reasons 1 and 2 know only close and close today
  };
  for (const Case &c : cases) {
    // Clearing first keeps one case's rows out of the next.
    positions.Clear();
    if (c.closableEarlier > 0) positions.Add(Position("cu2701", '2', 1, c.closableEarlier));
    if (c.closableToday > 0) positions.Add(Position("cu2701", '3', 2, c.closableToday));
    EXPECT_EQ(DefaultOrderVolume(Input(panellayout::kSimple, c.reason, c.kind)), c.volume)
        << c.closableEarlier << " " << c.closableToday << " " << c.kind;
  }
}

TEST_F(DefaultVolumeTest, SelectedRowsGiveTheirVolumeForTheirOwnContract) {
  using namespace volumereason;
  using namespace offsetkind;
  // A volume of 7 with 4 frozen leaves 3. The upper-case code still counts as the selected
  // contract.
  const InvestorPosition_Lite row = Position("CU2701", '2', 1, 7, 4);  // 3 available
  const InvestorPosition_Lite other = Position("al2701", '2', 1, 7);
  // Today's long row leaves 4 − 1 = 3 closable and the earlier one leaves 20. An order row gives
  // 3, so it picked today's row.
  Fill(positions, {Position("cu2701", '2', 2, 4, 1), Position("cu2701", '2', 1, 20, 0)});
  const CZenkOrderField tradedBuy = Order("cu2701", "12", '0', '0', 3, 3);
  const CZenkOrderField cancelledPart = Order("cu2701", "13", '0', '5', 3, 1);
  const CZenkOrderField cancelledNone = Order("cu2701", "14", '0', '5', 3, 0);
  const CZenkOrderField working = Order("cu2701", "15", '0', '3', 3, 0);
  // Order takes code, an id, two flag characters, volume and traded volume. This one also has a
  // different trailing flag, and it falls back to the default close volume of 5.
  const CZenkOrderField rejected = Order("cu2701", "16", '0', '0', 3, 3, 0, '4');

  struct Case {
    int layout, reason, kind;
    const InvestorPosition_Lite *position;
    const CZenkOrderField *order;
    bool clickToClose;
    int volume;
    const char *what;
  } cases[] = {
      {panellayout::kSimple, kPositionRow, kClose, &row, nullptr, true, 3, "position row"},
      {panellayout::kSimple, kPositionRow, kCloseYesterday, &row, nullptr, true, 3, "close yesterday"},
      {panellayout::kSimple, kPositionRow, kClose, &other, nullptr, true, 5, "another contract: DC"},
      {panellayout::kSimple, kPositionRow, kClose, nullptr, nullptr, true, 5, "no row: DC"},
      {panellayout::kSimple, kPositionRow, kOpen, &row, nullptr, true, 2, "open: D"},
      {panellayout::kSimple, kOrderRow, kClose, nullptr, &tradedBuy, true, 3, "today's long: 3 closable"},
      {panellayout::kSimple, kOrderRow, kClose, nullptr, &cancelledPart, true, 3, "cancelled after a fill"},
      {panellayout::kSimple, kOrderRow, kClose, nullptr, &cancelledNone, true, 5, "never filled: DC"},
      {panellayout::kSimple, kOrderRow, kClose, nullptr, &working, true, 5, "working: DC"},
      {panellayout::kSimple, kOrderRow, kClose, nullptr, &rejected, true, 5, "not an accepted insert: DC"},
      {panellayout::kSimple, kOrderRow, kOpen, nullptr, &tradedBuy, true, 2, "open: D"},
      {panellayout::kNormal, kOffset, kClose, nullptr, nullptr, true, 2, "normal layout: D"},
      {panellayout::kNormal, kPositionRow, kOpen, &row, nullptr, true, 3, "normal layout row"},
      {panellayout::kNormal, kPositionRow, kOpen, &other, nullptr, true, 5, "normal, another contract: DC"},
      {panellayout::kNormal, kPositionRow, kOpen, nullptr, nullptr, true, 2, "normal, no row: D"},
      {panellayout::kNormal, kOrderRow, kOpen, nullptr, &tradedBuy, false, 2, "click-to-close off: D"},
      {panellayout::kNormal, kOrderRow, kOpen, nullptr, &tradedBuy, true, 3, "normal, traded order"},
      {panellayout::kKeyboard, kContract, kOpen, nullptr, nullptr, true, 1, "keyboard page"},
  };
  // In the normal layout a position row decides even for an open kind, while reason kOffset
  // ignores the closing kind and gives 2. The keyboard page gives 1 rather than the contract's 2.
  for (const Case &c : cases) {
    VolumeInput in = Input(c.layout, c.reason, c.kind);
    in.selectedPosition = c.position;
    in.selectedOrder = c.order;
    in.clickOrderToClose = c.clickToClose;
    EXPECT_EQ(DefaultOrderVolume(in), c.volume) << c.what;
  }

  // An order row finds today's position of its side first, the earlier one
  // when there is none today; the volume closable there decides.
  Fill(positions, {Position("cu2701", '3', 2, 9), Position("cu2701", '2', 1, 2)});
  VolumeInput in = Input(panellayout::kSimple, kOrderRow, kClose);
  in.selectedOrder = &tradedBuy;
  // Today's short row of 9 is skipped for a buy order, and the earlier long row's 2 is below 5, so
  // 2 results.
  EXPECT_EQ(DefaultOrderVolume(in), 2);
}

TEST_F(DefaultVolumeTest, NoContractOrNothingToCloseGivesOne) {
  VolumeInput in = Input(panellayout::kSimple, volumereason::kContract, offsetkind::kClose, "al2701");
  // The default close volume of 0 and nothing closable would give 0, but the result is raised to
  // 1. A null contract gives 1 too.
  EXPECT_EQ(DefaultOrderVolume(in), 1);  // DC 0, nothing closable
  in.contract = nullptr;
  EXPECT_EQ(DefaultOrderVolume(in), 1);
  in = Input(panellayout::kArbitrage, volumereason::kContract, offsetkind::kOpen);
  EXPECT_EQ(DefaultOrderVolume(in), 2);  // the arbitrage layout uses the simple layout's rules
}

class ClosableLineTest : public ::testing::Test {
 protected:
  // OffsetWordingSwitch is global and the cases set it, so it is reset here to keep later tests
  // from seeing a leftover true.
  ~ClosableLineTest() override { OffsetWordingSwitch = false; }
  EArray<InvestorPosition_Lite> positions{8};
};

TEST_F(ClosableLineTest, TheLineCountsByTheOffsetWordAndTheExchange) {
  // The hedge-'3' row is never counted because the line asks for hedge '1'. The al2701 row is
  // never counted because of its code.
  Fill(positions, {
                      Position("cu2701", '3', 2, 4, 1),   // short today: 3
                      Position("cu2701", '3', 1, 5),      // short earlier: 5
                      Position("CU2701", '2', 2, 2),      // long today: 2
                      Position("cu2701", '2', 1, 7, 7),   // long earlier, all frozen
                      Position("cu2701", '2', 1, 6, 0, '3'),  // another hedge flag
                      Position("al2701", '3', 2, 9),
                  });
  struct Case {
    const char *word;
    bool closeTodayExchange;
    bool wording;
    const char *line;
  } cases[] = {
      {"转今", true, false, "可买转今: 3  可卖转今: 2"},
      {"转今", false, false, "可买平: 8  可卖平: 2"},
      {"转让", true, false, "可买平: 5  可卖平: 0"},
      {"转今优先", true, false, "可买平: 5  可卖平: 0"},
      {"平今", true, true, "可买平今: 3  可卖平今: 2"},
      {"订立", true, false, ""},
      {"开仓", true, true, ""},
  };
  for (const Case &c : cases) {
    OffsetWordingSwitch = c.wording;
    EXPECT_EQ(ClosableVolumeLine(positions, "cu2701", '1', c.word, c.closeTodayExchange), c.line) << c.word;
  }
}

// Kind 0 is white, and kinds 1 to 3 share one colour. Kinds 1 and 2 switch to 0xD8E9EC when
// transfer is set. Kind 4 has that colour regardless of transfer, and unknown kinds give −1.
TEST(OrderButtonsTest, ThePanelColourAndTheChartsButtonFollowTheOffsetKind) {
  struct Case {
    int kind;
    bool transfer;
    int32_t colour;
  } cases[] = {
      {0, false, 0xFFFFFF}, {1, false, 0xFCECDF}, {1, true, 0xD8E9EC}, {2, true, 0xD8E9EC},
      {2, false, 0xFCECDF}, {3, false, 0xFCECDF}, {4, false, 0xD8E9EC}, {-1, false, -1},
  };
  for (const Case &c : cases) EXPECT_EQ(OffsetPanelColour(c.kind, c.transfer), c.colour) << c.kind << c.transfer;
  EXPECT_EQ(OffsetItemColour(2), 0xD200D2u);
  EXPECT_EQ(OffsetItemColour(4), 0x008000u);

  struct Pick {
    int kind;
    bool buy, sell;
    PickedButton button;
  } picks[] = {
      {offsetkind::kClose, true, true, PickedButton::kNone},  {offsetkind::kClose, true, false, PickedButton::kBuy},
      {offsetkind::kClose, false, true, PickedButton::kSell},
      {offsetkind::kCloseYesterday, false, false, PickedButton::kSell},
      {offsetkind::kOpen, true, false, PickedButton::kNone},  {-1, false, true, PickedButton::kNone},
  };
  // For the close kind, exactly one flag picks that button, and both flags pick none.
  // Close-yesterday with neither flag gives kSell, while open and unknown kinds give none.
  for (const Pick &p : picks) EXPECT_EQ(PickOrderButtonChoice(p.kind, p.buy, p.sell), p.button) << p.kind;
}

}  // namespace
