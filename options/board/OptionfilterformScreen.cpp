// The screening's conditions and the storing of its results: month limit,
// candidates per underlying, strike levels around the money, activity and
// premium, and the user block.
#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "market/blocks/BlockGroup.h"
#include "market/store/MarketRecords.h"
#include "options/board/Optionfilterform.h"
#include "options/calc/OptionsCalculator.h"
#include "views/base/MainFrameServices.h"

namespace ofscreen {

// Passed to NotifyViews once the block's members have changed.
constexpr int32_t kBlockChangedNotice = 10;

// Gregorian rule: year 2000 is a leap year, 1900 is not.
bool IsLeapYear(uint32_t year) { return year % 400 == 0 || (year % 4 == 0 && year % 100 != 0); }

uint32_t DaysInMonth(uint32_t year, uint32_t month) {
  static constexpr uint32_t kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // The month must be 1 to 12. AddOneMonth only passes months in that range.
  return month == 2 && IsLeapYear(year) ? 29 : kDays[month - 1];
}

// A price as a fraction of its instrument's price divisor (a divisor of 0
// counts as 1), compared exactly by cross multiplication: an int32 times a
// uint32 fits an int64.
struct ScaledPrice {
  int64_t raw = 0;
  int64_t divisor = 1;
};

ScaledPrice Scaled(int32_t raw, const StkNameRecord *name) {
  const uint32_t divisor = name != nullptr && name->priceDivisor != 0 ? name->priceDivisor : 1;
  return {raw, divisor};
}

// For example, a raw value of 1500 with divisor 100 against 15 with divisor 1 gives 1500 × 1
// against 15 × 100, so the two are equal (0).
int Compare(const ScaledPrice &a, const ScaledPrice &b) {
  const int64_t left = a.raw * b.divisor;
  const int64_t right = b.raw * a.divisor;
  return left < right ? -1 : left > right ? 1 : 0;
}

struct LeveledOption {
  STKPTR option;
  ScaledPrice strike;
};

// The options sorted by strike, cut at the (levels + 1)-th distinct strike
// above the spot and at the one below it; strikes at the spot stay.
std::vector<STKPTR> KeepLevels(std::vector<LeveledOption> sorted, const ScaledPrice &spot, int64_t levels) {
  // A stable sort keeps options with equal strikes in their input order.
  std::stable_sort(sorted.begin(), sorted.end(),
                   [](const LeveledOption &a, const LeveledOption &b) { return Compare(a.strike, b.strike) < 0; });
  // For example: spot 10, strikes 8 9 10 11 11 12 13, levels 1. Above the spot, 11 counts as level
  // 1 (twice) and 12 as level 2, so the end is the index of 12. Below it, 9 counts as 1 and 8 as
  // 2, so the start is the index of 9. The result is 9 10 11 11.
  size_t end = sorted.size();
  int64_t above = 0;
  for (size_t i = 0; i < sorted.size(); ++i) {
    if (Compare(sorted[i].strike, spot) <= 0) continue;
    // sorted[i - 1] is read only once a strike above the spot has been counted, so i is at least
    // 1.
    if (above == 0 || Compare(sorted[i].strike, sorted[i - 1].strike) != 0) ++above;
    if (above > levels) {
      end = i;
      break;
    }
  }
  size_t begin = 0;
  int64_t below = 0;
  for (size_t i = end; i-- > 0;) {
    if (Compare(sorted[i].strike, spot) >= 0) continue;
    // sorted[i + 1] lies before end and has already been visited whenever below is nonzero.
    if (below == 0 || Compare(sorted[i].strike, sorted[i + 1].strike) != 0) ++below;
    if (below > levels) {
      begin = i + 1;
      break;
    }
  }
  std::vector<STKPTR> kept;
  for (size_t i = begin; i < end; ++i) kept.push_back(sorted[i].option);
  return kept;
}

}  // namespace ofscreen

PackedMinuteStamp AddOneMonth(PackedMinuteStamp stamp) {
  const uint32_t month = stamp.Month();
  // A stamp outside these ranges is returned as it is.
  if (month < 1 || month > 12 || stamp.Day() < 1 || stamp.Day() > 31 || stamp.Hour() > 23 || stamp.Minute() > 59) {
    return stamp;
  }
  const uint32_t year = month == 12 ? stamp.Year() + 1 : stamp.Year();
  const uint32_t next = month == 12 ? 1 : month + 1;
  // The day is clamped to the new month's length. For example, day 31 of month 1 in a non-leap
  // year becomes day 28 of month 2.
  const uint32_t day = std::min(stamp.Day(), ofscreen::DaysInMonth(year, next));
  return PackedMinuteStamp::Make(year, next, day, stamp.Hour(), stamp.Minute());
}

// ---- Candidates -------------------------------------------------------------------

void TOptionFilterForm::BuildCandidates() {
  // The candidates only add up here; XPButton1Click clears them before a run. Several months with
  // the same underlying share one map entry.
  const OptionsCalculator *calc = GetOptionsCalculator();
  if (calc != nullptr) {
    for (int item : TickedUnderlyings()) {
      const std::string &key = underlyingKeys_[static_cast<size_t>(item)];
      for (const std::string &month : calc->GetMonthKeys(key)) {
        const StkNameRecord *underlying = calc->GetMonthUnderlying(key, month);
        if (underlying == nullptr) continue;
        ScreenUnderlying(settings_, calc->GetOptionsOfMonth(key, month), STKPTR(underlying));
      }
    }
  }
  // The count is underlyings plus options: for example, two underlyings with 3 and 4 options give
  // 9, which is the length of EnumeratedCandidates.
  candidateCount_ = static_cast<int32_t>(candidates_.size());
  for (const auto &entry : candidates_) candidateCount_ += static_cast<int32_t>(entry.second.size());
}

void TOptionFilterForm::ScreenUnderlying(const ScreeningSettings &settings, std::vector<STKPTR> options,
                                         STKPTR underlying) {
  const StkQuoteRecord *quote = underlying.GetQuote();
  if (quote == nullptr) return;
  // When there is no last price, the previous settlement price is used.
  const int32_t price = quote->last != 0 ? quote->last : quote->preSettle;
  // Without a price, an underlying is dropped only when a condition needs that price.
  if ((settings.LevelsSet() || settings.ValueMode == 1) && price == 0) return;
  if (settings.LevelsSet() && !KeepByStrikeLevels(options, underlying, price, settings.StrikeLevels)) return;
  std::vector<STKPTR> selection;
  for (const STKPTR &option : options) {
    // Mode 3 keeps nothing, so the underlying gets no entry.
    if (settings.CallPutMode == 3) break;
    if (KeepOption(settings, option)) selection.push_back(option);
  }
  // An underlying with no kept option never enters the map, so its data is never requested.
  if (selection.empty()) return;
  std::vector<STKPTR> &entry = candidates_[underlying];
  entry.insert(entry.end(), selection.begin(), selection.end());
}

// Keeps the options of the N strike levels nearest to the underlying's price
// on each side and those at it. Strike and price are compared after each is
// divided by its own instrument's price divisor. False when nothing is left.
bool TOptionFilterForm::KeepByStrikeLevels(std::vector<STKPTR> &options, STKPTR underlying, int32_t price,
                                           int32_t levels) const {
  const OptionsCalculator *calc = GetOptionsCalculator();
  // With no calculator, KeepByStrikeLevels returns false and the underlying is dropped.
  if (calc == nullptr) return false;
  std::vector<ofscreen::LeveledOption> leveled;
  for (const STKPTR &option : options) {
    leveled.push_back({option, ofscreen::Scaled(calc->GetStrike(option), option.GetNameRecord())});
  }
  options = ofscreen::KeepLevels(std::move(leveled), ofscreen::Scaled(price, underlying.GetNameRecord()), levels);
  return !options.empty();
}

// The month, call/put and in-the-money conditions of one option.
bool TOptionFilterForm::KeepOption(const ScreeningSettings &settings, STKPTR option) const {
  const OptionsCalculator *calc = GetOptionsCalculator();
  if (calc == nullptr) return false;
  if (settings.MonthMode == 1 || settings.MonthMode == 2) {
    PackedMinuteStamp expiry;
    // Expiries are compared by their packed values. An option whose expiry cannot be read is
    // dropped.
    if (!calc->GetExpiryDate(option, expiry) || expiry.value > settings.MonthLimit.value) return false;
  }
  const int32_t sign = calc->GetCallPutSign(option);
  // Mode 1 keeps only a negative sign and mode 2 only a positive one. A sign of 0 fails in both
  // modes.
  if (settings.CallPutMode == 1 && sign >= 0) return false;
  if (settings.CallPutMode == 2 && sign <= 0) return false;
  if (settings.ValueMode == 1) {
    int32_t moneyness = 0;
    // An unknown moneyness drops the option, as does moneyness of 0 or less.
    if (!calc->GetMoneyness(option, moneyness) || moneyness <= 0) return false;
  }
  return true;
}

// ---- Activity and premium -----------------------------------------------------------

void TOptionFilterForm::ApplyActivityFilter() {
  results_.clear();
  for (const auto &[underlying, options] : candidates_) {
    const StkQuoteRecord *quote = underlying.GetQuote();
    // An underlying with no quote takes all its options out of the result.
    if (quote == nullptr) continue;
    for (const STKPTR &option : options) {
      if (PassesActivity(*quote, option)) results_.push_back(option);
    }
  }
}

bool TOptionFilterForm::PassesActivity(const StkQuoteRecord &underlying, STKPTR option) const {
  const StkQuoteRecord *quote = option.GetQuote();
  if (quote == nullptr) return false;
  // The comparison is strict. For example, a ratio of 0.5 against an underlying volume of 1000
  // needs a volume above 500, and a ratio of 0 needs any volume above 0.
  if (settings_.VolumeSet() && !(quote->volume > settings_.VolumeRatio * underlying.volume)) return false;
  if (settings_.OpenInterestSet() &&
      !(static_cast<double>(quote->openInt) > settings_.OpenInterestRatio * static_cast<double>(underlying.openInt))) {
    return false;
  }
  if (settings_.ValueMode == 2) {
    const OptionsCalculator *calc = GetOptionsCalculator();
    double rate = 0;
    // The rate must be known and strictly below the bound, which is in percent as typed.
    if (calc == nullptr || !calc->GetPremiumRate(option, rate) || !(rate < settings_.PremiumBound)) return false;
  }
  return true;
}

// ---- The block ------------------------------------------------------------------------

// The block of the combo box's item with that text (letter case aside), or
// a new user block of that name, shown in the box and the menu at once.
BlockRecord *TOptionFilterForm::TargetBlock() {
  const AnsiString name = XPComboBox1->Text;
  // When the name is found, the item's object holds the block's id, stored by AddObject below.
  const int item = XPComboBox1->Items->IndexOf(name);
  if (item >= 0) {
    TObject *id = XPComboBox1->Items->Objects[item];
    return FindBlockById(static_cast<int32_t>(reinterpret_cast<intptr_t>(id)));
  }
  BlockGroupRecord *group = FindUserBlockGroup();
  if (group == nullptr) return nullptr;
  BlockRecord *block = NewBlock();
  if (block == nullptr) return nullptr;
  SetBlockName(block->name, name.c_str());
  block->blockKind = kUserBlock;
  block->count = 0;
  block->inUse = 1;
  block->valid = 1;
  block->groupId = static_cast<uint16_t>(group->groupId);
  block->position = group->count;
  // If the group refuses the block, it is marked unused, which frees the record that NewBlock
  // handed out.
  if (!AppendBlockToGroup(group, block->blockId)) {
    block->inUse = 0;
    return nullptr;
  }
  XPComboBox1->Items->AddObject(name, reinterpret_cast<TObject *>(static_cast<intptr_t>(block->blockId)));
  if (BuildUserBlockMenu) BuildUserBlockMenu();
  return FindBlockById(block->blockId);
}

bool TOptionFilterForm::SaveResultToBlock() {
  if (results_.empty()) return false;
  BlockRecord *block = TargetBlock();
  if (block == nullptr || block->members == nullptr) return false;
  // An empty block takes its market and kind from the first result.
  if (block->count == 0) {
    block->market = results_.front().market;
    block->kind = results_.front().kind;
  }
  for (const STKPTR &result : results_) {
    // Adding stops at the member limit, and the remaining results are left out silently.
    if (block->count >= kMaxBlockMembers) break;
    BLKSTKPTR *end = block->members + block->count;
    // Membership is tested by market and index against the members added so far, so repeats within
    // the results are also added once.
    const bool held = std::any_of(block->members, end, [&](const BLKSTKPTR &m) {
      return m.market == result.market && m.index == result.index;
    });
    if (held) continue;
    // The member's position is its slot number.
    block->members[block->count] = BLKSTKPTR{result.market, result.kind, result.index, block->count, 0, 0};
    ++block->count;
  }
  const bool saved = SaveUserBlocks();
  // The menu and the views are refreshed even when saving failed; only the return value reports
  // the failure.
  if (BuildUserBlockMenu) BuildUserBlockMenu();
  if (MainFrameServices *frame = GetMainFrameServices()) {
    frame->NotifyViews(ofscreen::kBlockChangedNotice, STKPTR(uint8_t{0}, uint16_t{0}), block->blockId, 0);
  }
  return saved;
}
