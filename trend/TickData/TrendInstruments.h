// Instrument facts the intraday chart's parts share: the contract
// multiplier of a name record (its volume counting unit is in
// TrendPoints.h), the index-futures kinds and the index their basis is
// taken against, and the kind tests of the average and open-interest lines.
#pragma once

#include <cstdint>

#include "market/store/MarketRecords.h"
#include "market/store/STKPTR.h"
#include "trend/TickData/TrendPoints.h"

// The contract multiplier of amounts; 0 (or no record) counts as 1.
uint32_t TrendContractMultiplier(const StkNameRecord *record);

// An index future: kind index 0 of a market with code 2300 or 21004.
bool IsIndexFuturesInstrument(STKPTR instrument);
// The index the basis of an index future is taken against: code "000300"
// in the market with code 1000; an unset handle when there is none.
STKPTR BasisIndexInstrument();

// The kind type code of the instrument; -1 without a kind record.
int32_t KindTypeOf(STKPTR instrument);
// Whether the instrument's code is one of its market's index codes.
bool HasIndexCode(STKPTR instrument);
// Futures markets (type 1 or 5) whose kind is not an index kind: these
// show open interest in the volume pane.
bool ShowsOpenInterest(STKPTR instrument);
// The market type of the instrument's market; -1 without a market record.
int32_t MarketTypeOf(STKPTR instrument);
