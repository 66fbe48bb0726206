// The texts, colours and labels of the quote board's value types, formed
// from records and figures already looked up: no market store, agent or
// analytics is reached from here (BoardFormat.h does the looking up).
#pragma once

#include <cstddef>
#include <cstdint>

#include "market/store/MarketRecords.h"

// Value types 0-51; quote-board item id n shows type n - 1.
inline constexpr int kBoardValueTypeCount = 52;

// Colour index of neutral values and volumes (COLOR33); the price colours
// are kColorFall, kColorLevel and kColorRise of core/env/ColorFont.h.
inline constexpr int kBoardNeutralColour = 32;

// Decimals of a price are kept within this (a count from a file may be
// anything).
inline constexpr int kBoardMaxDecimals = 10;

// Yield of a bond at a price per its face value (a fraction per year); with
// notional the 5-year notional bond of a treasury-futures contract, for
// which record may be null.
using BoardYieldFunction = double (*)(const BondInfoRecord *record, double price, bool notional);

// Everything one value is formed from.
struct BoardInputs {
  const StkNameRecord *name = nullptr;       // required
  const StkQuoteRecord *quote = nullptr;     // required
  const MarketInfoRecord *market = nullptr;  // required: type, code, folder
  const MarketKindRecord *kind = nullptr;    // null: the kind is unknown
  const StkFinanceRecord *finance = nullptr;  // null: the market keeps none
  const BondInfoRecord *bond = nullptr;      // null: no valid bond record
  int32_t reference = 0;                     // reference price as stored

  // The view's price unit.
  bool altUnitOn = false;
  double altUnitRate = 1.0;
  int32_t altUnitDecimals = 0;

  // The trend agent, when the view has one.
  bool hasTrendAgent = false;
  double agentAveragePrice = 0;  // in the exchange's unit
  double outerVolume = 0;        // active-buy volume of the day
  double innerVolume = 0;        // active-sell volume of the day

  // The open-interest change (markets with open interest) and the volume
  // ratio (the others, when the kind is known).
  double openInterestChange = 0;
  bool hasVolumeRatio = false;
  double volumeRatio = 0;

  // Bond figures: accrued interest of the bond record, and the yield
  // function (null: no yields).
  double accruedInterest = 0;
  BoardYieldFunction yield = nullptr;
};

// Text and colour index of value type `type`. The text starts as "---" and
// the colour as 19; a type outside 0-51 (or inputs without name, quote or
// market) leaves them so. The text is cut to size - 1 bytes, never inside a
// double-byte character, and always ends with a NUL; a null text or a size
// of 0 takes no text, a null colour no colour.
void FormatBoardInputs(const BoardInputs &in, int type, char *text, size_t size, int *colour);

// Label of value type `type`: the label table with the overrides of kind
// class 204, of the settlement of domestic futures and of open interest.
// Empty for a type outside 0-51 or a type without a label.
const char *BoardLabelOf(const BoardInputs &in, int type);
