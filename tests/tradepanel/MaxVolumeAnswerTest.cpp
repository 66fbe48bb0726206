// The max-order-volume answer on the panel and the funds after it.
#include "trading/panel/OrderEntry/MaxVolumeAnswer.h"

#include <gtest/gtest.h>

#include <cstring>

#include "trading/records/TradeVocabulary.h"
#include "trading/submit/OrderEntryForm.h"

namespace {

// Builds a max-volume answer record. The record is zeroed first, so any field not set here is 0.
// The code is copied only up to the field's size, so a code as long as the field leaves no
// terminating NUL, which the within-field test relies on.
CZenkMaxOrderVolumeField Record(const char *code, char direction, char offset, char hedge, int volume) {
  CZenkMaxOrderVolumeField r;
  std::memset(&r, 0, sizeof r);
  std::memcpy(r.InstrumentID, code, strnlen(code, sizeof r.InstrumentID));
  r.Direction = direction;
  r.OffsetFlag = offset;
  r.HedgeFlag = hedge;
  r.MaxVolume = volume;
  return r;
}

// Builds the panel state an answer is checked against: both layouts' contract boxes hold cu2701,
// the hedge is '1', and label is the line's current text, which a written answer either replaces
// or extends.
MaxVolumeAnswerInput Panel(int layout, const char *offsetWord, const char *label = "") {
  MaxVolumeAnswerInput in;
  in.layout = layout;
  in.simpleContract = "cu2701";
  in.normalContract = "cu2701";
  in.offsetWord = offsetWord;
  in.hedge = '1';
  in.label = label;
  return in;
}

// Cases the test expects. The code matches without regard to case (CU2701). A hedge of '3' or the
// contract al2701 writes nothing. An open record needs 订立, and a close needs 转让 or 转今优先. A buy
// answer is followed by kSellSide and a sell answer by kTradingAccount. A sell answer after a buy
// line joins it ("可买开:7 可卖开:4"), and the keyboard layout never writes.
TEST(MaxVolumeAnswerTest, TheAnswerIsWrittenOnlyWhenItFitsThePanel) {
  using panellayout::kKeyboard;
  using panellayout::kNormal;
  using panellayout::kSimple;
  struct Case {
    CZenkMaxOrderVolumeField record;
    MaxVolumeAnswerInput panel;
    bool write;
    const char *text;
    VolumeFollowUp next;
  } cases[] = {
      {Record("CU2701", '0', '0', '1', 7), Panel(kSimple, "订立", "old"), true, "可买开:7", VolumeFollowUp::kSellSide},
      {Record("cu2701", '1', '0', '1', 4), Panel(kSimple, "订立", "可买开:7"), true, "可买开:7 可卖开:4",
       VolumeFollowUp::kTradingAccount},
      {Record("cu2701", '0', '0', '3', 7), Panel(kSimple, "订立"), false, "", VolumeFollowUp::kSellSide},
      {Record("al2701", '0', '0', '1', 7), Panel(kSimple, "订立"), false, "", VolumeFollowUp::kSellSide},
      {Record("cu2701", '0', '0', '1', 7), Panel(kSimple, "转让"), false, "", VolumeFollowUp::kSellSide},
      {Record("cu2701", '0', '1', '1', 3), Panel(kSimple, "转让"), true, "可平: 3", VolumeFollowUp::kTradingAccount},
      {Record("cu2701", '0', '6', '1', 2), Panel(kSimple, "转今优先"), true, "可平: 2", VolumeFollowUp::kTradingAccount},
      {Record("cu2701", '0', '3', '1', 2), Panel(kSimple, "转今"), false, "", VolumeFollowUp::kTradingAccount},
      {Record("cu2701", '0', '0', '1', 9), Panel(panellayout::kArbitrage, "订立"), true, "可买开:9",
       VolumeFollowUp::kSellSide},
      {Record("cu2701", '0', '0', '1', 5), Panel(kNormal, "转让", "可 开: "), true, "可买开:5",
       VolumeFollowUp::kSellSide},
      {Record("cu2701", '1', '0', '1', 6), Panel(kNormal, "", "可买开:5"), true, "可买开:5 可卖开:6",
       VolumeFollowUp::kTradingAccount},
      {Record("cu2701", '0', '1', '1', 5), Panel(kNormal, "转让"), false, "", VolumeFollowUp::kTradingAccount},
      {Record("cu2701", '0', '0', '1', 5), Panel(kKeyboard, "订立"), false, "", VolumeFollowUp::kSellSide},
  };
  for (const Case &c : cases) {
    const MaxVolumeAnswer a = AnswerMaxOrderVolume(c.record, c.panel);
    // The expected text goes into the failure message because cases that write nothing have an
    // empty text.
    EXPECT_EQ(a.write, c.write) << c.text << " " << c.panel.layout;
    // The text is compared only when a write is expected; an unwritten answer's text is not
    // checked.
    if (c.write) {
      EXPECT_EQ(a.text, c.text);
    }
    // The follow-up is checked even when nothing is written. For example, a buy-open record with
    // hedge '3' still expects kSellSide.
    EXPECT_EQ(a.next, c.next) << c.text;
  }
}

TEST(MaxVolumeAnswerTest, TheCodeIsReadWithinItsField) {
  // Filling InstrumentID with 'A' leaves no NUL, and the test expects the code to be read only
  // within its own field.
  CZenkMaxOrderVolumeField r = Record("", '0', '0', '1', 1);
  std::memset(r.InstrumentID, 'A', sizeof r.InstrumentID);  // no NUL: the direction byte follows
  MaxVolumeAnswerInput in = Panel(panellayout::kSimple, "订立");
  in.simpleContract = std::string(40, 'A');  // the panel asks with 31 characters
  EXPECT_FALSE(AnswerMaxOrderVolume(r, in).write);
  // With a NUL at index 31, the record's code becomes 31 'A's. The test expects this to match the
  // 40-character panel contract.
  r.InstrumentID[31] = '\0';
  EXPECT_TRUE(AnswerMaxOrderVolume(r, in).write);
}

TEST(MaxVolumeAnswerTest, TheCloseWordFollowsTheCloseYesterdaySwitch) {
  // CloseYesterdaySwitch is a process-wide setting. It is set back to false at the end, and that
  // reset still runs after a failed EXPECT, so later tests see it off.
  CloseYesterdaySwitch = true;
  EXPECT_TRUE(AnswerMaxOrderVolume(Record("cu2701", '0', '1', '1', 3), Panel(panellayout::kSimple, "转昨")).write);
  EXPECT_FALSE(AnswerMaxOrderVolume(Record("cu2701", '0', '1', '1', 3), Panel(panellayout::kSimple, "转让")).write);
  CloseYesterdaySwitch = false;
}

// SimpleFundsLine appends the funds to a two-side volume line and replaces an earlier funds part.
// With the safety switch on, it shows the ratio instead. A close line such as "可平: 3" is replaced
// by the funds alone.
TEST(MaxVolumeAnswerTest, TheFundsJoinTheVolumesOrReplaceTheLine) {
  struct Case {
    const char *label;
    bool safety;
    const char *line;
  } cases[] = {
      {"可买开:7 可卖开:4", false, "可买开:7 可卖开:4 资金: 1234.50"},
      {"可买开:7 可卖开:4 资金: 99.00", false, "可买开:7 可卖开:4 资金: 1234.50"},
      {"可买开:7 可卖开:4", true, "可买开:7 可卖开:4 资金安全率: 85.2%"},
      {"可平: 3", false, "资金: 1234.50"},
      {"", true, " 资金安全率: 85.2%"},
  };
  for (const Case &c : cases) EXPECT_EQ(SimpleFundsLine(c.label, 1234.5, "85.2%", c.safety), c.line) << c.label;
  // 1e6/3 is 333333.333…, and the test expects it rounded to two decimals.
  EXPECT_EQ(FundsFieldText(1e6 / 3), "333333.33");
}

}  // namespace
