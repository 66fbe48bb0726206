// Option screening: the conditions, the requests in batches and their
// answers, the time-out and the abandoned run, and the user block the
// results go to.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "options/board/ScreeningRanking.h"
#include "platform/kernel/TimeApi.h"
#include "platform/user/WindowCapture.h"
#include "tests/optionsboard/ScreeningFixture.h"
#include "tests/views/support/RecordingMainFrame.h"

namespace screentest {
namespace {

// The only message a run shows when it keeps no option, as the neither-call-nor-put case and the
// empty strike-level case expect; no block is made and the form stays open then.
const char *const kNothingFound = "筛选到的期权个数为0！";
// Expected for an empty name and for names of 16 or 17 bytes, while the 15-byte name in
// AFifteenByteNameIsKeptWhole passes.
const char *const kBadBlockName = "板块名称过长或为空！";
// The single message of a run whose request got no answer within 1000 timer ticks.
const char *const kTimedOut = "行情数据请求失败，筛选失败";

// A field of a packed record, copied out for the comparison.
template <typename T>
T Copy(T field) {
  // EXPECT_EQ takes its arguments by reference, and a reference cannot be bound to a field of a
  // packed struct, so the value is returned as a plain copy first.
  return field;
}

// Builds the success text expected after a store: the count, a line break, then the block name, so
// Stored(16, "Mine") names 16 options stored into block Mine.
std::string Stored(int n, const char *block) {
  return "筛选到" + std::to_string(n) + "个期权品种\r\n并成功存储到" + block + "板块";
}

// Adds small helpers to ScreeningFixture; each test reaches the form through Form(), and the
// fixture records requests and message boxes for the assertions.
class OptionFilterTest : public ScreeningFixture {
 protected:
  // The futures options only (one underlying key, months m1509 and m1601),
  // as most cases need.
  void FuturesOnly() {
    // Unticking the first kind box leaves only the futures-option key; the assert stops every test
    // built on this from running against both underlyings.
    Form()->XPCheckBox1->Checked = false;
    ASSERT_EQ(Form()->UnderlyingKeys().size(), 1u);
  }
  // Ticks the levels box and types n into its edit as a user would; a 0 here is refused before any
  // request, as the input test shows.
  void Levels(int n) {
    Form()->XPCheckBox7->Checked = true;
    Form()->XPEdit3->Text = std::to_string(n).c_str();
  }
  // The message boxes' texts in the order shown; tests compare the whole vector, so an extra or
  // missing box fails them.
  std::vector<std::string> Texts() const {
    std::vector<std::string> out;
    for (const Box &b : boxes) out.push_back(b.text);
    return out;
  }
  // Packs each item's market and index into one integer, so a request compares with a Packed list
  // of handles.
  static std::vector<uint32_t> Items(const Request &r) {
    std::vector<uint32_t> out;
    for (const RankingItem &i : r.items) out.push_back(H(i.market, i.index).ToInt());
    return out;
  }
  // Null when no block of that name exists, which several tests assert.
  BlockRecord *Block(const char *name) const { return FindBlockByName(name); }
  // A set drops order and duplicates, for checks where the results' order is not part of the rule.
  std::set<uint32_t> ResultSet() const {
    std::set<uint32_t> out;
    for (const STKPTR &h : form->Results()) out.insert(h.ToInt());
    return out;
  }
  // The expected side of ResultSet, packed the same way.
  static std::set<uint32_t> SetOf(std::initializer_list<STKPTR> handles) {
    std::set<uint32_t> out;
    for (const STKPTR &h : handles) out.insert(h.ToInt());
    return out;
  }
};

// ---- Controls ---------------------------------------------------------------------

TEST_F(OptionFilterTest, UnderlyingsFollowTheKindBoxesEveryOneTicked) {
  // Both kind boxes start ticked, so there are two keys and two ticked list items.
  TOptionFilterForm *f = Form();
  ASSERT_EQ(f->UnderlyingKeys().size(), 2u);  // the index options', then the futures options'
  for (int i = 0; i < 2; ++i) EXPECT_TRUE(f->XPCheckListBox1->Checked[i]);
  // Clearing one kind box drops its key and its list item together.
  f->XPCheckBox2->Checked = false;
  EXPECT_EQ(f->UnderlyingKeys().size(), 1u);
  EXPECT_EQ(f->XPCheckListBox1->Items->Count, 1);
  // With both kind boxes clear no underlying remains to screen.
  f->XPCheckBox1->Checked = false;
  EXPECT_TRUE(f->UnderlyingKeys().empty());
}

TEST_F(OptionFilterTest, ConditionEditsAreEnabledExactlyWhileTheirBoxIsTicked) {
  TOptionFilterForm *f = Form();
  struct Row {
    TCheckBox *box;
    TControl *edit;
    TControl *spin;
  };
  // Each condition box drives its own edit and spin control; the loop checks both directions for
  // all three.
  for (const Row &row : {Row{f->XPCheckBox5, f->XPEdit1, f->XPUpDown1}, Row{f->XPCheckBox6, f->XPEdit2, f->XPUpDown2},
                         Row{f->XPCheckBox7, f->XPEdit3, f->XPUpDown3}}) {
    EXPECT_FALSE(row.edit->Enabled);
    row.box->Checked = true;
    EXPECT_TRUE(row.edit->Enabled);
    EXPECT_TRUE(row.spin->Enabled);
    row.box->Checked = false;
    EXPECT_FALSE(row.spin->Enabled);
  }
  // The premium edit follows radio button 6 alone: choosing button 5 disables the edit and its
  // spin again.
  EXPECT_FALSE(f->XPEdit4->Enabled);
  f->XPRadioButton6->Checked = true;
  EXPECT_TRUE(f->XPEdit4->Enabled);
  f->XPRadioButton5->Checked = true;
  EXPECT_FALSE(f->XPEdit4->Enabled);
  EXPECT_FALSE(f->XPUpDown4->Enabled);
}

// Every control lies inside its parent and apart from its siblings; the
// picture is kept as an artifact when a folder is named.
TEST_F(OptionFilterTest, ControlsLieInsideTheirParentsWithoutOverlap) {
  TOptionFilterForm *f = Form();
  std::vector<TWinControl *> parents = {f, f->GroupBox1, f->GroupBox2, f->GroupBox3};
  // Only each parent's direct children are checked; controls inside a group box are covered when
  // that group box is the parent.
  for (TWinControl *parent : parents) {
    const RECT client = parent->ClientRect();
    for (int i = 0; i < parent->ControlCount; ++i) {
      const TControl *a = parent->Controls[i];
      SCOPED_TRACE(std::string(AnsiString(a->Name)));
      EXPECT_GE(a->Left, 0);
      EXPECT_GE(a->Top, 0);
      EXPECT_LE(a->Left + a->Width, client.right);
      EXPECT_LE(a->Top + a->Height, client.bottom);
      for (int j = i + 1; j < parent->ControlCount; ++j) {
        const TControl *b = parent->Controls[j];
        // Two rectangles are apart when one lies wholly left, right, above or below the other;
        // comparisons use <=, so shared edges count as apart.
        const bool apart = a->Left + a->Width <= b->Left || b->Left + b->Width <= a->Left ||
                           a->Top + a->Height <= b->Top || b->Top + b->Height <= a->Top;
        EXPECT_TRUE(apart) << std::string(AnsiString(b->Name));
      }
    }
  }
  // Runs only when ZK_ARTIFACT_DIR is set and not empty; the levels box is ticked first so the
  // picture shows an enabled edit, and ProcessMessages lets the form repaint before capture.
  if (const char *dir = std::getenv("ZK_ARTIFACT_DIR"); dir != nullptr && *dir != '\0') {
    std::filesystem::create_directories(dir);
    f->XPCheckBox7->Checked = true;
    Application->ProcessMessages();
    EXPECT_TRUE(CaptureWindowToPng(f->Handle, (std::filesystem::path(dir) / "option-filter.png").string()));
  }
}

// ---- Runs without requests --------------------------------------------------------

TEST_F(OptionFilterTest, NoConditionSendsNothingAndTakesEveryOptionInCandidateOrder) {
  // With no condition nothing needs a price, so no request is sent and every candidate is kept.
  Run("全部");
  EXPECT_TRUE(requests.empty());
  const TOptionFilterForm &f = *form;
  // The index first (market 0), then the two futures.
  std::vector<uint32_t> underlyings;
  std::vector<STKPTR> expected;
  // The expected results are each underlying's options concatenated in the order Candidates()
  // yields them.
  for (const auto &[underlying, options] : f.Candidates()) {
    underlyings.push_back(underlying.ToInt());
    expected.insert(expected.end(), options.begin(), options.end());
  }
  EXPECT_EQ(underlyings, Packed({Index(), Future(0), Future(1)}));
  EXPECT_EQ(Packed(f.Results()), Packed(expected));
  // Seven index options, two per m1509 strike and two of m1601; with seven strikes, say, that is 7
  // + 14 + 2 = 23.
  EXPECT_EQ(f.Results().size(), static_cast<size_t>(7 + 2 * Strikes() + 2));
  // The candidate count includes the three underlyings as well as the options.
  EXPECT_EQ(f.CandidateCount(), 3 + static_cast<int>(f.Results().size()));
  ASSERT_EQ(Texts(), std::vector<std::string>{Stored(static_cast<int>(f.Results().size()), "全部")});
  EXPECT_EQ(boxes[0].caption, "提示");
  ASSERT_NE(Block("全部"), nullptr);
  EXPECT_EQ(Members(Block("全部")), Packed(f.Results()));
  EXPECT_TRUE(f.ProgressForm()->Completed);
  // Only a stored result hides the form; every failing case below asserts it stays visible.
  EXPECT_FALSE(form->Visible) << "a stored result closes the form";
}

TEST_F(OptionFilterTest, NeitherCallNorPutFindsNothingAndStoresNothing) {
  // With both call and put unticked no option can qualify, and the run ends before asking
  // anything.
  Form()->XPCheckBox3->Checked = false;
  Form()->XPCheckBox4->Checked = false;
  Run();
  EXPECT_TRUE(requests.empty());
  EXPECT_EQ(Texts(), std::vector<std::string>{kNothingFound});
  EXPECT_EQ(Block("筛选"), nullptr);
  EXPECT_TRUE(form->Visible);
}

// Each case starts from a fresh form and expects exactly one message, no request and no progress
// form.
TEST_F(OptionFilterTest, WrongInputsAreRefusedBeforeAnyRequest) {
  struct Case {
    const char *what;
    std::function<void(TOptionFilterForm &)> set;
    const char *block;
    const char *message;
  };
  const Case cases[] = {
      {"volume below 0", [](TOptionFilterForm &f) { f.XPCheckBox5->Checked = true; f.XPEdit1->Text = "-1"; }, "b",
       "成交量比较值输入错误！"},
      {"open interest below 0", [](TOptionFilterForm &f) { f.XPCheckBox6->Checked = true; f.XPEdit2->Text = "-0.5"; },
       "b", "持仓量比较值输入错误！"},
      {"no levels", [](TOptionFilterForm &f) { f.XPCheckBox7->Checked = true; f.XPEdit3->Text = "0"; }, "b",
       "平直期权上下档位数输入错误！"},
      {"no block name", [](TOptionFilterForm &) {}, "", kBadBlockName},
      // Eight double-byte characters: 16 bytes, one more than a name holds.
      {"16-byte name", [](TOptionFilterForm &) {}, "一二三四五六七八", kBadBlockName},
      {"17-byte name", [](TOptionFilterForm &) {}, "一二三四五六七八A", kBadBlockName},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    // The form is deleted and the pointer cleared so Form() builds a new one; clearing boxes
    // leaves only this case's message to compare.
    delete form;
    form = nullptr;
    boxes.clear();
    c.set(*Form());
    Run(c.block);
    EXPECT_TRUE(requests.empty());
    EXPECT_EQ(Texts(), std::vector<std::string>{c.message});
    EXPECT_EQ(form->ProgressForm(), nullptr) << "no run started";
  }
}

TEST_F(OptionFilterTest, AFifteenByteNameIsKeptWhole) {
  // Seven double-byte characters plus one ASCII byte make 15 bytes, the longest name accepted,
  // stored without shortening.
  const char *name = "一二三四五六七A";  // 15 bytes
  FuturesOnly();
  Run(name);
  ASSERT_NE(Block(name), nullptr);
  EXPECT_EQ(std::string(Block(name)->name), name);
  EXPECT_EQ(boxes.size(), 1u);
  // Futures options only: two per m1509 strike plus the two of m1601.
  EXPECT_EQ(boxes[0].text, Stored(2 * Strikes() + 2, name));
}

// ---- Strike levels ----------------------------------------------------------------

struct LevelCase {
  const char *what;
  // How many strikes are kept on each side of the reference price.
  int levels;
  int32_t price;           // the underlying's last price the server gives
  int32_t preSettle;       // and its pre-settlement price
  int firstStrike, lastStrike;  // kept strikes of m1509 (k indices), -1 none
};

// Runs the level test once for each LevelCase given below.
class StrikeLevelTest : public OptionFilterTest, public ::testing::WithParamInterface<LevelCase> {};

TEST_P(StrikeLevelTest, KeepsTheLevelsAroundThePriceTheServerGave) {
  const LevelCase &c = GetParam();
  FuturesOnly();
  // Only the futures key is ticked, so the single request names just its two months' underlyings.
  TickOnly({form->UnderlyingKeys()[0]});
  Server(Future(0)).last = c.price;
  Server(Future(0)).preSettle = c.preSettle;
  Levels(c.levels);
  Run();
  ASSERT_EQ(requests.size(), 1u);
  // Levels need only underlying prices, so one request on column 10, which StoreScreeningValues
  // reads as last and pre-settlement price.
  EXPECT_EQ(requests[0].column, 10u);
  EXPECT_EQ(Items(requests[0]), Packed({Future(0), Future(1)})) << "each month's underlying once";
  std::vector<STKPTR> expected;
  // A firstStrike of -1 skips the loop, so the case expects no result at all.
  for (int k = c.firstStrike; k >= 0 && k <= c.lastStrike; ++k) {
    expected.push_back(M1509(k, 0));
    expected.push_back(M1509(k, 1));
  }
  std::vector<uint32_t> got = Packed(form->Results());
  std::vector<uint32_t> want = Packed(expected);
  // Both sides are sorted, as the order of the results is not part of this rule.
  std::sort(got.begin(), got.end());
  std::sort(want.begin(), want.end());
  EXPECT_EQ(got, want);
  // An empty result must also produce the nothing-found message and nothing else.
  if (expected.empty()) {
    EXPECT_EQ(Texts(), std::vector<std::string>{kNothingFound});
  }
}

// Strikes of m1509 run 2900 + 50k: 3050 is k 3, so one level keeps 2 to 4; 3025 keeps 2 and 3; a
// last of 0 falls back to 3100 (k 4), keeping 3 to 5; 9000 lies above k 6 (3200), which alone is
// kept.
INSTANTIATE_TEST_SUITE_P(
    Cases, StrikeLevelTest,
    ::testing::Values(LevelCase{"two levels around 3050: 2950 to 3150", 2, 3050, 0, 1, 5},
                      LevelCase{"one level around 3050", 1, 3050, 0, 2, 4},
                      LevelCase{"between strikes: one on each side", 1, 3025, 0, 2, 3},
                      LevelCase{"no trade: the pre-settlement price", 1, 0, 3100, 3, 5},
                      LevelCase{"above every strike: the nearest below", 1, 9000, 0, 6, 6},
                      LevelCase{"no price at all: nothing", 1, 0, 0, -1, -1}),
    [](const auto &param) { return "Case" + std::to_string(param.index); });

TEST_F(OptionFilterTest, LevelsCompareStrikeAndPriceEachInItsOwnUnits) {
  // 000300 at 3520.00 (divisor 100) against index-option strikes in tenths:
  // one level each side keeps 3500 and 3600; raw numbers would put every
  // strike below the price.
  TickOnly({Form()->UnderlyingKeys()[0]});
  // 352000 with divisor 100 is 3520.00, compared against strikes in their own units.
  Server(Index()).last = 352000;
  Levels(1);
  Run();
  std::set<uint32_t> got;
  for (const STKPTR &h : form->Results()) got.insert(h.ToInt());
  const std::set<uint32_t> want = {IndexOption(1).ToInt(), IndexOption(2).ToInt(), IndexOption(4).ToInt(),
                                   IndexOption(5).ToInt(), IndexOption(6).ToInt()};
  EXPECT_EQ(got, want);
}

// ---- Months -------------------------------------------------------------------------

TEST_F(OptionFilterTest, AddOneMonthKeepsTheTimeAndEndsAtTheMonthsLastDay) {
  using S = PackedMinuteStamp;
  // Each case pairs a stamp with its expected result one month later; invalid stamps must come
  // back unchanged.
  const struct {
    S from, to;
  } cases[] = {
      {S::Make(2016, 1, 31, 10, 30), S::Make(2016, 2, 29, 10, 30)},  // leap year
      {S::Make(2015, 1, 31, 9, 0), S::Make(2015, 2, 28, 9, 0)},
      {S::Make(2100, 1, 30), S::Make(2100, 2, 28)},  // divisible by 100
      {S::Make(2000, 1, 29), S::Make(2000, 2, 29)},  // divisible by 400
      {S::Make(2015, 12, 31, 23, 59), S::Make(2016, 1, 31, 23, 59)},
      {S::Make(2015, 3, 31), S::Make(2015, 4, 30)},
      {S::Make(2015, 13, 1), S::Make(2015, 13, 1)},  // invalid: unchanged
      {S::Make(2015, 5, 0), S::Make(2015, 5, 0)},
      {S::Make(2015, 5, 1, 24, 0), S::Make(2015, 5, 1, 24, 0)},
  };
  // On failure the input stamp is printed in hex, showing its packed fields.
  for (const auto &c : cases) EXPECT_EQ(AddOneMonth(c.from).value, c.to.value) << std::hex << c.from.value;
}

TEST_F(OptionFilterTest, NextMonthFromJanuary31stEndsOnFebruarysLastDay) {
  SYSTEMTIME start{};
  start.wYear = 2016;
  start.wMonth = 1;
  start.wDay = 31;
  start.wHour = 10;
  start.wMinute = 30;
  // The test clock is fixed at 2016-01-31 10:30, so button 2's one-month limit becomes 2016-02-29
  // 10:30.
  ASSERT_TRUE(SetLocalTimeTestClock(&start));
  FuturesOnly();
  Record(M1509(0, 0))->expiryDate = PackedMinuteStamp::Make(2016, 2, 29);
  // An expiry equal to the limit is still kept.
  Record(M1509(0, 1))->expiryDate = PackedMinuteStamp::Make(2016, 2, 29, 10, 30);  // the limit itself
  // One minute past the limit drops this option.
  Record(M1509(1, 0))->expiryDate = PackedMinuteStamp::Make(2016, 2, 29, 10, 31);
  for (int k = 1; k < Strikes(); ++k) {
    if (k > 1) Record(M1509(k, 0))->expiryDate = PackedMinuteStamp::Make(2016, 3, 1);
    Record(M1509(k, 1))->expiryDate = PackedMinuteStamp::Make(2016, 3, 1);
  }
  // An expiry before the limit keeps M1601(0) too.
  Record(M1601(0))->expiryDate = PackedMinuteStamp::Make(2016, 1, 15);
  Form()->XPRadioButton2->Checked = true;
  Run();
  // The clock is restored before the checks so a failed expectation does not leave later tests on
  // the fixed date.
  SetLocalTimeTestClock(nullptr);
  EXPECT_EQ(form->Settings().MonthLimit.value, PackedMinuteStamp::Make(2016, 2, 29, 10, 30).value);
  std::set<uint32_t> got;
  for (const STKPTR &h : form->Results()) got.insert(h.ToInt());
  EXPECT_TRUE(got.count(M1509(0, 0).ToInt()));
  EXPECT_TRUE(got.count(M1509(0, 1).ToInt()));
  EXPECT_TRUE(got.count(M1601(0).ToInt()));
  EXPECT_FALSE(got.count(M1509(1, 0).ToInt()));
  EXPECT_FALSE(got.count(M1509(2, 1).ToInt()));
}

TEST_F(OptionFilterTest, AMonthModeDropsAnOptionWithoutExpiry) {
  // Calls only; the option of a handle the store does not hold has no
  // expiry date and no sign.
  ScreeningSettings s;
  // With the limit far off only a missing expiry can drop an option; Future(1), passed as an
  // option, has no record to give one.
  s.MonthMode = 2;
  s.MonthLimit = PackedMinuteStamp::Make(2099, 1, 1);
  Record(M1509(0, 0))->expiryDate = PackedMinuteStamp::Make(2016, 2, 1);
  // Screens one underlying directly, without a run or any request.
  Form()->ScreenUnderlying(s, {M1509(0, 0), Future(1)}, Future(0));
  ASSERT_EQ(form->Candidates().size(), 1u);
  EXPECT_EQ(Packed(form->Candidates().begin()->second), Packed({M1509(0, 0)}));
}

// ---- Activity and premium ---------------------------------------------------------

TEST_F(OptionFilterTest, VolumeAboveHalfTheUnderlyingsKeeps501AndDrops500) {
  FuturesOnly();
  TickOnly({form->UnderlyingKeys()[0]});
  // Fifty percent of 1000 is 500; only volumes strictly above it, 501 and 1000, are kept.
  Server(Future(0)).volume = 1000;
  Server(M1509(0, 0)).volume = 500;
  Server(M1509(0, 1)).volume = 501;
  Server(M1509(1, 0)).volume = 1000;
  Form()->XPCheckBox5->Checked = true;
  form->XPEdit1->Text = "50";
  Run();
  ASSERT_EQ(requests.size(), 1u);
  // Volume is asked on column 7 for every underlying and option, the underlying first.
  EXPECT_EQ(requests[0].column, 7u);
  std::vector<STKPTR> asked = {Future(0), Future(1), M1601(0), M1601(1)};
  for (int k = 0; k < Strikes(); ++k) {
    asked.push_back(M1509(k, 0));
    asked.push_back(M1509(k, 1));
  }
  std::vector<uint32_t> items = Items(requests[0]);
  EXPECT_EQ(items.front(), Future(0).ToInt()) << "each underlying before its options";
  std::sort(items.begin(), items.end());
  std::vector<uint32_t> want = Packed(asked);
  std::sort(want.begin(), want.end());
  EXPECT_EQ(items, want);
  EXPECT_EQ(ResultSet(), SetOf({M1509(0, 1), M1509(1, 0)}));
}

TEST_F(OptionFilterTest, OpenInterestOfZeroPercentKeepsAnyAboveZero) {
  FuturesOnly();
  TickOnly({form->UnderlyingKeys()[0]});
  // The percentage edit is left untouched, so any open interest above zero qualifies.
  Server(Future(0)).openInt = 5000;
  Server(M1509(3, 1)).openInt = 1;
  Form()->XPCheckBox6->Checked = true;
  Run();
  ASSERT_EQ(requests.size(), 1u);
  // Open interest goes out on column 59, and the answer is written into the local quote record.
  EXPECT_EQ(requests[0].column, 59u);
  EXPECT_EQ(Packed(form->Results()), Packed({M1509(3, 1)}));
  EXPECT_EQ(Copy(Local(M1509(3, 1)).openInt), 1u);
}

TEST_F(OptionFilterTest, PremiumBelowFiveDropsWhatCannotBeFormed) {
  FuturesOnly();
  TickOnly({form->UnderlyingKeys()[0]});
  Server(Future(0)).last = 3000;
  Server(M1509(0, 0)).last = 150;  // call 2900: (2900 + 150) / 3000 - 1 = 1.67 %
  Server(M1509(2, 0)).last = 200;  // call 3000: 6.67 %
  Server(M1509(4, 1)).last = 150;  // put 3100: 1 - (3100 - 150) / 3000 = 1.67 %
  // M1509(1, 0) has no price: its rate cannot be formed.
  Form()->XPRadioButton6->Checked = true;
  // Rates below 5 percent are kept: the two 1.67 percent options stay, the 6.67 percent call and
  // the unpriced call go.
  form->XPEdit4->Text = "5";
  Run();
  // Phase 1 is not needed; phase 2 asks the prices of every candidate,
  // underlying first.
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].column, 10u);
  // Two underlyings, two options per m1509 strike and the two of m1601.
  EXPECT_EQ(requests[0].items.size(), static_cast<size_t>(2 + 2 * Strikes() + 2));
  EXPECT_EQ(ResultSet(), SetOf({M1509(0, 0), M1509(4, 1)}));
}

TEST_F(OptionFilterTest, InTheMoneyAsksTheUnderlyingPricesFirst) {
  FuturesOnly();
  TickOnly({form->UnderlyingKeys()[0]});
  Server(Future(0)).last = 3020;
  // At 3020 the calls at 2900, 2950 and 3000 are in the money, and the puts from 3050 to 3200.
  Form()->XPRadioButton5->Checked = true;
  Run();
  ASSERT_EQ(requests.size(), 1u);
  std::set<uint32_t> got;
  for (const STKPTR &h : form->Results()) got.insert(h.ToInt());
  const std::set<uint32_t> want = {M1509(0, 0).ToInt(), M1509(1, 0).ToInt(), M1509(2, 0).ToInt(),
                                   M1509(3, 1).ToInt(), M1509(4, 1).ToInt(), M1509(5, 1).ToInt(),
                                   M1509(6, 1).ToInt()};
  EXPECT_EQ(got, want);
}

// ---- The block --------------------------------------------------------------------

TEST_F(OptionFilterTest, AnExistingBlockTakesOnlyMembersItLacks) {
  // The block already holds M1509(0, 0) and Future(1), which must not be added a second time.
  const BLKSTKPTR held[] = {{kOptionMarket, M1509(0, 0).kind, M1509(0, 0).index, 0, 0, 0},
                            {kFuturesMarket, Future(1).kind, 1, 1, 0, 0}};
  BlockRecord *block = AddUserBlock("Mine", held, 2);
  ASSERT_NE(block, nullptr);
  FuturesOnly();
  TickOnly({form->UnderlyingKeys()[0]});
  form->FormShow(nullptr);
  ASSERT_EQ(form->XPComboBox1->Items->Count, 1);
  EXPECT_EQ(std::string(form->XPComboBox1->Text), "Mine");
  // Matching by name ignores case, so MINE finds the existing block Mine.
  Run("MINE");  // the item is found without regard to case
  EXPECT_EQ(FindUserBlockGroup()->count, 1) << "no second block";
  std::vector<uint32_t> members = Members(block);
  // All m1509 options, both m1601 options and the held Future(1): 2 * Strikes() + 3 members.
  ASSERT_EQ(members.size(), static_cast<size_t>(2 * Strikes() + 3));
  EXPECT_EQ(members[0], M1509(0, 0).ToInt());
  EXPECT_EQ(members[1], Future(1).ToInt());
  std::set<uint32_t> want;
  for (int k = 0; k < Strikes(); ++k) want.insert({M1509(k, 0).ToInt(), M1509(k, 1).ToInt()});
  want.insert({Future(1).ToInt(), M1601(0).ToInt(), M1601(1).ToInt()});
  EXPECT_EQ(std::set<uint32_t>(members.begin(), members.end()), want) << "no member twice";
  // Member positions run 0 to count - 1 with no gap.
  for (int i = 0; i < block->count; ++i) EXPECT_EQ(Copy(block->members[i].position), i);
}

TEST_F(OptionFilterTest, ANewBlockIsMadeSavedAndAnnounced) {
  // The recording frame logs each NotifyViews call as text, checked below.
  viewtest::RecordingMainFrame frame;
  FuturesOnly();
  Run("新板块");
  BlockRecord *block = Block("新板块");
  ASSERT_NE(block, nullptr);
  EXPECT_EQ(block->blockKind, kUserBlock);
  EXPECT_EQ(block->market, kOptionMarket) << "the first result's market";
  const BlockGroupRecord *group = FindUserBlockGroup();
  ASSERT_EQ(group->count, 1);
  EXPECT_EQ(group->blocks[0], block->blockId);
  EXPECT_GE(menuBuilds, 1);
  const std::string notice = "NotifyViews(10," + std::to_string(STKPTR(uint8_t{0}, uint16_t{0}).ToInt()) + "," +
                             std::to_string(block->blockId) + ",0)";
  EXPECT_NE(std::find(frame.calls.begin(), frame.calls.end(), notice), frame.calls.end());
  // The new block is written to the user blocks file as well as held in memory.
  EXPECT_NE(tree.Read("ZenkUser/blocks.ini").find("新板块"), std::string::npos);
  // Shown again, the form offers it.
  form->Show();
  EXPECT_EQ(form->XPComboBox1->Items->IndexOf("新板块"), 0);
}

TEST_F(OptionFilterTest, AFailedSaveIsReportedAndTheFormStays) {
  // The group's file points to a folder that does not exist, so saving fails after screening.
  std::strcpy(FindUserBlockGroup()->file, "..\\..\\NoSuchFolder\\blocks.ini");
  FuturesOnly();
  Run("失败");
  const int n = 2 * Strikes() + 2;
  EXPECT_EQ(Texts(), std::vector<std::string>{"筛选到" + std::to_string(n) + "个期权品种\r\n添加到失败板块失败！"});
  EXPECT_TRUE(form->Visible);
}

TEST_F(OptionFilterTest, NoUserGroupMeansNoBlock) {
  // ClearBlocks(true) leaves no user group to add a block to.
  ClearBlocks(true);
  FuturesOnly();
  Run("失败");
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_NE(boxes[0].text.find("添加到失败板块失败！"), std::string::npos);
}

// ---- Batches and answers ----------------------------------------------------------

class ManyStrikesTest : public OptionFilterTest {
 protected:
  // 600 strikes give 1,200 m1509 options.
  int Strikes() const override { return 600; }
};

TEST_F(ManyStrikesTest, OverAThousandCandidatesGoInThreeBatchesPerColumn) {
  FuturesOnly();
  TickOnly({form->UnderlyingKeys()[0]});
  Form()->XPCheckBox5->Checked = true;
  form->XPCheckBox6->Checked = true;
  Run();
  // m1509: the underlying and 1,200 options; m1601: the underlying and 2.
  ASSERT_EQ(form->CandidateCount(), 1204);
  ASSERT_EQ(requests.size(), 6u);
  // Batches hold at most 500 items: 1,204 becomes 500, 500 and 204 per column, first volume (7),
  // then open interest (59).
  const size_t sizes[] = {500, 500, 204};
  std::vector<uint32_t> all;
  for (size_t i = 0; i < 6; ++i) {
    EXPECT_EQ(requests[i].column, i < 3 ? 7u : 59u);
    EXPECT_EQ(requests[i].items.size(), sizes[i % 3]);
    if (i < 3) {
      const std::vector<uint32_t> items = Items(requests[i]);
      all.insert(all.end(), items.begin(), items.end());
    }
  }
  EXPECT_EQ(all.front(), Future(0).ToInt());
  EXPECT_EQ(std::set<uint32_t>(all.begin(), all.end()).size(), 1204u) << "every candidate once";
  // Sequence numbers rise across every batch and column.
  for (size_t i = 1; i < requests.size(); ++i) EXPECT_GT(requests[i].seq, requests[i - 1].seq);
  EXPECT_EQ(Texts(), std::vector<std::string>{kNothingFound});
}

TEST_F(OptionFilterTest, AFileOfTheWrongSizeIsDeletedUnread) {
  FuturesOnly();
  TickOnly({form->UnderlyingKeys()[0]});
  Levels(1);
  int file = -1;
  onRequest = [&](const Request &r, HWND window) {
    // A valid price record for Future(0) plus one stray byte, so the size fits no whole count of
    // records.
    std::string bytes = boardtest::RecordBytes(kCodes[kFuturesMarket], 0).I32(3050).I32(3000);
    file = Reply(window, r.seq, bytes + "x");
    return true;
  };
  Run();
  ASSERT_GE(file, 0);
  EXPECT_FALSE(std::filesystem::exists(HostPath(file)));
  EXPECT_EQ(Copy(Local(Future(0)).last), 0);
  EXPECT_EQ(Texts(), std::vector<std::string>{kNothingFound});
}

TEST_F(OptionFilterTest, RecordsOutsideTheLoadedMarketsAreSkipped) {
  FuturesOnly();
  TickOnly({form->UnderlyingKeys()[0]});
  Levels(1);
  onRequest = [&](const Request &r, HWND window) {
    // Index 2 lies past the futures market's count; the following records name index 0xFFFF and an
    // unknown market.
    std::string bytes = boardtest::RecordBytes(kCodes[kFuturesMarket], 2).I32(1).I32(1);  // past the count
    bytes += boardtest::RecordBytes(kCodes[kFuturesMarket], 0xFFFF).I32(1).I32(1);
    bytes += boardtest::RecordBytes(9999, 0).I32(1).I32(1);  // no such market
    bytes += boardtest::RecordBytes(kCodes[kFuturesMarket], 0).I32(3050).I32(0);
    Reply(window, r.seq, bytes);
    return true;
  };
  Run();
  EXPECT_EQ(Copy(Local(Future(0)).last), 3050);
  EXPECT_EQ(Copy(Local(Future(0)).preSettle), 0) << "a 0 leaves the field alone";
  EXPECT_EQ(Copy(Local(Future(1)).last), 0);
  // One level around 3050 keeps strikes 2 to 4, a call and a put each: six options.
  EXPECT_EQ(form->Results().size(), 6u);
}

TEST(ScreeningRankingTest, StoresEachColumnsFieldIntoTheRecordTheHeadNames) {
  StkQuoteRecord quotes[3] = {};
  // Two markets share one array: code 2100 owns quotes 0 and 1, code 2101 owns quote 2.
  const std::vector<ScreeningMarket> markets = {{2100, quotes, 2}, {2101, quotes + 2, 1}};
  const std::string price = boardtest::RecordBytes(2101, 0).I32(12).I32(11);
  const std::string volume = boardtest::RecordBytes(2100, 1).F64(7.5);
  const std::string interest = boardtest::RecordBytes(2100, 0).I32(42);
  const std::string outside = boardtest::RecordBytes(2101, 1).I32(5);  // past the count: into no record
  const auto store = [&](int column, const std::string &bytes) {
    return StoreScreeningValues(column, reinterpret_cast<const uint8_t *>(bytes.data()), bytes.size(), markets);
  };
  // The return value counts the records stored: one here.
  EXPECT_EQ(store(10, price), 1);
  EXPECT_EQ(Copy(quotes[2].last), 12);
  EXPECT_EQ(Copy(quotes[2].preSettle), 11);
  EXPECT_EQ(store(7, volume), 1);
  EXPECT_EQ(Copy(quotes[1].volume), 7.5);
  // The record past 2101's count of 1 is skipped, so only one is stored.
  EXPECT_EQ(store(59, interest + outside), 1);
  EXPECT_EQ(Copy(quotes[0].openInt), 42u);
  EXPECT_EQ(Copy(quotes[2].openInt), 0u);
  EXPECT_EQ(store(59, interest + "abc"), -1);
  // A column 10 record holds two 32-bit values after its head; a single value leaves a size that
  // does not fit.
  EXPECT_EQ(store(10, interest), -1) << "8 bytes are no record of column 10";
  // Column 14 is none of the three handled, so -1.
  EXPECT_EQ(store(14, price), -1);
  // An empty answer stores nothing and returns 0.
  EXPECT_EQ(store(7, ""), 0);
}

// ---- Time-out and abandon ---------------------------------------------------------

TEST_F(OptionFilterTest, NoAnswerFor1000TicksFailsTheRunAndTheLateAnswerIsIgnored) {
  FuturesOnly();
  TickOnly({form->UnderlyingKeys()[0]});
  Levels(1);
  Request asked{};
  HWND target = nullptr;
  bool openAt999 = false;
  onRequest = [&](const Request &r, HWND window) {
    asked = r;
    target = window;
    // Ticks run inside the request callback, so no answer can arrive in between; after 999 the
    // progress form is still open and the 1000th fails the run.
    for (int i = 0; i < 999; ++i) form->Timer1Timer(nullptr);
    openAt999 = form->ProgressForm()->Visible;
    form->Timer1Timer(nullptr);
    return true;
  };
  Run();
  EXPECT_TRUE(openAt999);
  EXPECT_EQ(Texts(), std::vector<std::string>{kTimedOut});
  EXPECT_FALSE(form->ProgressForm()->Completed);
  Server(Future(0)).last = 3050;
  // The late answer's file is removed without being read, and no second request or box follows.
  const int file = Reply(target, asked.seq, Records(asked));
  Application->ProcessMessages();
  EXPECT_EQ(Copy(Local(Future(0)).last), 0) << "the late answer is not read";
  EXPECT_FALSE(std::filesystem::exists(HostPath(file)));
  EXPECT_EQ(requests.size(), 1u);
  EXPECT_EQ(boxes.size(), 1u);
  // After the failure the timer is back to idle, ready for a new run.
  EXPECT_EQ(form->Timer1->Tag, TOptionFilterForm::kIdle);
}

TEST_F(OptionFilterTest, CancelInPhaseThreeEndsTheRunSilently) {
  FuturesOnly();
  Form()->XPCheckBox5->Checked = true;
  Server(M1509(0, 0)).volume = 5;
  Request asked{};
  HWND target = nullptr;
  onRequest = [&](const Request &r, HWND window) {
    asked = r;
    target = window;
    // Volume alone is needed, so the request goes out in phase 3 with the bar at 500.
    EXPECT_EQ(form->Phase(), 3u);
    EXPECT_EQ(static_cast<int>(form->ProgressForm()->ProgressBar1->Position), 500);
    // The user presses 取消 while the answer is on its way.
    PostMessageA(form->ProgressForm()->XPButton1->Handle, BM_CLICK, 0, 0);
    return true;
  };
  Run();
  EXPECT_TRUE(boxes.empty());
  EXPECT_FALSE(form->ProgressForm()->Completed);
  EXPECT_EQ(Block("筛选"), nullptr);
  Reply(target, asked.seq, Records(asked));
  Application->ProcessMessages();
  EXPECT_EQ(Copy(Local(M1509(0, 0)).volume), 0) << "the answer came too late";
  EXPECT_TRUE(form->Results().empty());
  EXPECT_EQ(Block("筛选"), nullptr);
  // The next run starts afresh.
  onRequest = nullptr;
  Run();
  EXPECT_EQ(Packed(form->Results()), Packed({M1509(0, 0)}));
}

TEST_F(OptionFilterTest, WithoutAnInformationClientTheRunWaitsForTheUser) {
  // With no sender the run stays in phase 1 and the timer stays idle until the user cancels.
  TOptionFilterForm::SendRankingRequest = nullptr;
  FuturesOnly();
  Levels(1);
  // The user gives up; nothing was sent and nothing is shown.
  bool waited = false;
  // The replaced timer handler records the waiting state and cancels once the progress form shows.
  Form()->Timer1->OnTimer = [&](TObject *) {
    if (!form->ProgressForm()->Visible) return;
    waited = form->Phase() == 1 && form->Timer1->Tag == TOptionFilterForm::kIdle;
    form->ProgressForm()->XPButton1Click(nullptr);
  };
  Run();
  EXPECT_TRUE(waited);
  EXPECT_TRUE(boxes.empty());
}

}  // namespace
}  // namespace screentest
