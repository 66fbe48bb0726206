// The input of the multi-day trend layout target, shared by the target and
// its seed writer: a head with the chart and the series' counts, four
// markets with their kinds, name and quote records, then minute records.
// Little-endian, packed; the sizes are fixed.
#pragma once

#include <cstddef>
#include <cstdint>

namespace trendfuzz {

inline constexpr int kMarkets = 4;
inline constexpr int kKinds = 3;
inline constexpr int kInstruments = 3;
inline constexpr int kHistoryDays = 3;
inline constexpr int kOverlays = 7;

// Market codes and instrument codes the bytes choose from: the stock
// markets with their index codes (the basis index among them), the index
// futures markets, and other futures markets.
inline constexpr int16_t kMarketCodes[] = {1000, 1001, 2200, 2300, 21004, 2400, 2500, 3000};
inline constexpr const char *kCodes[] = {"000001", "000300", "399001", "600000", "IF1509", "cu1509", "au1512", ""};

#pragma pack(push, 1)

struct KindBytes {
  uint8_t type;
  uint8_t sessionCount;  // the store keeps at most 4
  int16_t open[4];       // minutes of day, 1440 and above after midnight
  int16_t close[4];
  uint8_t rawTotal;      // odd: totalMinutes as given, not from the sessions
  int16_t totalMinutes;
};
static_assert(sizeof(KindBytes) == 21);

struct InstrumentBytes {
  uint8_t kindIndex;
  uint8_t decimals;
  uint8_t code;  // into kCodes, modulo
  uint32_t priceDivisor;
  uint16_t volumeUnit;  // contract multiplier
  uint16_t tradeUnit;   // volume counting unit
  int32_t last, preClose, preSettle, high, low;
};
static_assert(sizeof(InstrumentBytes) == 31);

struct MarketBytes {
  uint8_t code;  // into kMarketCodes, modulo
  uint8_t type;
  int16_t timeZone;
  int16_t dayClose;  // 1440 and above: the market runs past midnight
  uint8_t kindCount;
  uint8_t instrumentCount;
  int32_t year, month, day, hour, minute;  // the market clock
  KindBytes kinds[kKinds];
  InstrumentBytes instruments[kInstruments];
};
static_assert(sizeof(MarketBytes) == 28 + 3 * 21 + 3 * 31);

struct SeriesBytes {
  int16_t count;  // handed to the set as it is; the records cycle through the given ones
  uint8_t market, index;
};
static_assert(sizeof(SeriesBytes) == 4);

struct OverlayBytes {
  SeriesBytes series;
  int8_t slot;   // -1 to 7 reach the set
  uint8_t late;  // odd: handed over after the history days
};
static_assert(sizeof(OverlayBytes) == 6);

struct HistoryBytes {
  int16_t count;
  int32_t refPrice;
  int32_t year, month, day;
};
static_assert(sizeof(HistoryBytes) == 18);

struct LayoutHead {
  uint8_t mainMarket, mainIndex;
  uint8_t marketCount;  // 1-4 stores, modulo
  uint8_t historyDays;  // modulo 4
  uint8_t averageMode;  // modulo 4
  uint8_t removeOverlays;  // odd: the owner clears the overlays when a day gives them up
  uint8_t ratio;           // in 1/100, 255 a NaN
  uint8_t todayLast;       // odd: today's minutes come after the history days
  uint8_t dayEdit;         // modulo 4: none, the first day removed, the last day kept, all days removed
  int32_t property;
  int16_t left, top, right, bottom;
  uint8_t leftMargin, rightMargin, topMargin, labelWidth, bottomMargin;
  // The history files: a trend header's references and a day bar's range.
  uint8_t withHeader, withBar;
  int32_t prevClose, prevSettle, barLow, barHigh;
  int16_t cursorX, cursorY;
  SeriesBytes today;
  HistoryBytes history[kHistoryDays];
  OverlayBytes overlays[kOverlays];
};
static_assert(sizeof(LayoutHead) == 148);

#pragma pack(pop)

// The input: the head, kMarkets markets, then 56-byte minute records (a cut
// record at the end is dropped). The series draw from them in turn (today,
// the history days, the overlays), cycling through them; without any, the
// records are zero.
inline constexpr size_t kFixedBytes = sizeof(LayoutHead) + kMarkets * sizeof(MarketBytes);

}  // namespace trendfuzz
