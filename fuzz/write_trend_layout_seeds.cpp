// Seeds of the multi-day trend layout: a futures day, an index with its
// members' counts and two overlays, an index future with its basis index, a
// night market with a day market overlaid, history days with their files
// and overlays, a single chosen day with and without its files, a kind
// without trading minutes, charts too low for their margins, and a
// whole-day market whose overlays pass a day's length.
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "fuzz/trend_layout_input.h"
#include "market/series/HistoryRecords.h"

namespace {

using namespace trendfuzz;

// Indexes into kMarketCodes and kCodes.
enum MarketCode : uint8_t { kSh = 0, kSz = 1, kDce = 2, kCffex = 3, kNight = 5, kWhole = 6 };
// Values are positions in kCodes, and several seeds point at the same code.
enum Code : uint8_t { kIndex = 0, kBasis = 1, kShare = 3, kIndexFuture = 4, kCopper = 5, kGold = 6 };

// Serialised as the head's raw bytes, then all kMarkets market blocks, then the minutes packed
// back to back. No count of minutes is written; it follows from the bytes that remain.
struct Seed {
  LayoutHead head{};
  MarketBytes markets[kMarkets]{};
  std::vector<TrendPoint> minutes;

  std::string Bytes() const {
    std::string s(reinterpret_cast<const char *>(&head), sizeof head);
    s.append(reinterpret_cast<const char *>(markets), sizeof markets);
    s.append(reinterpret_cast<const char *>(minutes.data()), minutes.size() * sizeof(TrendPoint));
    return s;
  }
};

// sessionCount takes the full vector size cast to uint8_t, while only the first four pairs are
// copied as open and close. An empty vector gives a kind with no sessions.
KindBytes Kind(uint8_t type, std::vector<std::pair<int16_t, int16_t>> sessions) {
  KindBytes kind{};
  kind.type = type;
  kind.sessionCount = static_cast<uint8_t>(sessions.size());
  for (size_t s = 0; s < sessions.size() && s < 4; ++s) {
    kind.open[s] = sessions[s].first;
    kind.close[s] = sessions[s].second;
  }
  return kind;
}

// The other prices derive from price. For 35000: last 35350, high 35700, low 34300, and previous
// close and settlement 35000.
InstrumentBytes Instrument(uint8_t kind, Code code, uint32_t divisor, uint8_t decimals, int32_t price) {
  InstrumentBytes i{};
  i.kindIndex = kind;
  i.decimals = decimals;
  i.code = code;
  i.priceDivisor = divisor;
  i.volumeUnit = 10;
  i.tradeUnit = 1;
  i.last = price + price / 100;
  i.preClose = price;
  i.preSettle = price;
  i.high = price + price / 50;
  i.low = price - price / 50;
  return i;
}

// Every market gets the same time zone 8 and the same date and time. Kinds and instruments beyond
// kKinds and kInstruments are not copied, although their counts still record the full sizes.
MarketBytes Market(MarketCode code, uint8_t type, int16_t dayClose, std::vector<KindBytes> kinds,
                   std::vector<InstrumentBytes> instruments) {
  MarketBytes m{};
  m.code = code;
  m.type = type;
  m.timeZone = 8;
  m.dayClose = dayClose;
  m.kindCount = static_cast<uint8_t>(kinds.size());
  m.instrumentCount = static_cast<uint8_t>(instruments.size());
  m.year = 2015;
  m.month = 9;
  m.day = 14;
  m.hour = 10;
  m.minute = 5;
  for (size_t k = 0; k < kinds.size() && k < kKinds; ++k) m.kinds[k] = kinds[k];
  for (size_t i = 0; i < instruments.size() && i < kInstruments; ++i) m.instruments[i] = instruments[i];
  return m;
}

// count minutes around price with cumulative volumes and amounts, open
// interest and the members' counts.
std::vector<TrendPoint> Minutes(int count, int32_t price) {
  // The price swings by price/1000 + 1 per step, times (i*7 % 23 - 11), which lies in -11..11. At
  // 35000 the step is 36: minute 0 is 35000 - 396 = 34604 and minute 1 is 35000 - 4*36 = 34856.
  // The volume accumulates 10, then 21, and so on, and amount is the running volume times price.
  std::vector<TrendPoint> minutes(static_cast<size_t>(count));
  double volume = 0;
  for (int i = 0; i < count; ++i) {
    TrendPoint &m = minutes[static_cast<size_t>(i)];
    // Fields not set below stay zero.
    std::memset(static_cast<void *>(&m), 0, sizeof m);
    m.price = price + (i * 7 % 23 - 11) * (price / 1000 + 1);
    volume += 10 + i % 13;
    m.volume = volume;
    m.amount = volume * price;
    m.openInt = 20000 + i % 17 * 3;
    m.counter1 = i % 9 - 4;
    m.counter2 = static_cast<int16_t>(300 + i % 50);
    m.counter3 = static_cast<int16_t>(280 + i % 40);
    m.avgPrice = price;
  }
  return minutes;
}

// The plot runs from y 18 to 18 + height, with the cursor at a third of the width and half the
// height.
void Chart(LayoutHead &h, int16_t width, int16_t height, uint8_t ratio) {
  h.left = 0;
  h.top = 18;
  h.right = width;
  h.bottom = static_cast<int16_t>(18 + height);
  h.leftMargin = 60;
  h.rightMargin = 60;
  h.topMargin = 16;
  h.labelWidth = 40;
  h.bottomMargin = 20;
  h.ratio = ratio;
  h.cursorX = static_cast<int16_t>(width / 3);
  h.cursorY = static_cast<int16_t>(height / 2);
  h.marketCount = 3;  // four stores
}

// slot is stored one above its argument: slot 6 is stored as 7 and slot 0 as 1. series is count,
// market, instrument.
void Overlay(LayoutHead &h, int n, int16_t count, uint8_t market, uint8_t index, int8_t slot, bool late) {
  h.overlays[n].series = {count, market, index};
  h.overlays[n].slot = static_cast<int8_t>(slot + 1);
  h.overlays[n].late = late ? 1 : 0;
}

// Pairs are read as open and close, one pair per session.
const std::vector<std::pair<int16_t, int16_t>> kStockDay = {{570, 690}, {780, 900}};
const std::vector<std::pair<int16_t, int16_t>> kFuturesDay = {{540, 690}, {810, 900}};

// The markets most seeds share: shares, futures, index futures, night.
void CommonMarkets(Seed &s) {
  // Market 0 holds the index and the basis instrument under kind 0 and the share under kind 1. The
  // overlays refer to these by position: instrument 1 is the basis and instrument 2 is the share.
  s.markets[0] = Market(kSh, 0, 900, {Kind(10, kStockDay), Kind(1, kStockDay)},
                        {Instrument(0, kIndex, 100, 2, 310000), Instrument(0, kBasis, 100, 2, 350000),
                         Instrument(1, kShare, 100, 2, 1250)});
  // Kind 1 has no sessions. Instrument 1 uses it, and NoTradingMinutes charts that instrument.
  s.markets[1] = Market(kDce, 1, 900, {Kind(100, kFuturesDay), Kind(100, {})},
                        {Instrument(0, kCopper, 1, 0, 35000), Instrument(1, kCopper, 100, 2, 35000)});
  s.markets[2] = Market(kCffex, 1, 900, {Kind(100, kStockDay)}, {Instrument(0, kIndexFuture, 10, 1, 35000)});
  s.markets[3] = Market(kNight, 1, 1590, {Kind(100, {{1260, 1590}})}, {Instrument(0, kGold, 100, 2, 24000)});
}

Seed FuturesDay() {
  Seed s;
  CommonMarkets(s);
  Chart(s.head, 800, 500, 70);
  s.head.mainMarket = 1;
  // today is filled in the same order as an overlay's series: 225 points of market 1, instrument
  // 0.
  s.head.today = {225, 1, 0};
  s.minutes = Minutes(225, 35000);
  return s;
}

Seed IndexWithOverlays() {
  Seed s;
  CommonMarkets(s);
  Chart(s.head, 900, 600, 60);
  s.head.averageMode = 1;
  s.head.today = {240, 0, 0};
  // Overlays of the share (market 0, instrument 2) and of the copper future (market 1, instrument
  // 0).
  Overlay(s.head, 0, 240, 0, 2, 0, false);
  Overlay(s.head, 1, 120, 1, 0, 1, false);
  s.minutes = Minutes(240, 310000);
  return s;
}

Seed IndexFutureWithBasis() {
  Seed s;
  CommonMarkets(s);
  Chart(s.head, 800, 500, 70);
  s.head.mainMarket = 2;
  s.head.today = {200, 2, 0};
  // The index future overlaid by market 0's instrument 1, the basis index.
  Overlay(s.head, 0, 200, 0, 1, 0, false);
  s.minutes = Minutes(200, 35000);
  return s;
}

Seed NightWithDayOverlay() {
  Seed s;
  CommonMarkets(s);
  Chart(s.head, 1000, 500, 70);
  s.head.mainMarket = 3;
  s.head.averageMode = 2;
  s.head.today = {330, 3, 0};
  // The night chart overlays the day copper future and the share.
  Overlay(s.head, 0, 225, 1, 0, 0, false);
  Overlay(s.head, 1, 100, 0, 2, 2, false);
  s.minutes = Minutes(330, 24000);
  return s;
}

Seed HistoryDays() {
  Seed s;
  CommonMarkets(s);
  Chart(s.head, 1200, 500, 70);
  s.head.mainMarket = 1;
  s.head.historyDays = 3;
  s.head.dayEdit = 1;
  s.head.withHeader = 1;
  s.head.withBar = 1;
  s.head.prevClose = 34900;
  s.head.prevSettle = 34950;
  s.head.barLow = 34000;
  s.head.barHigh = 36000;
  s.head.today = {225, 1, 0};
  // All kHistoryDays entries are filled even though historyDays is 3. Day d=2 becomes 225 points
  // at 34800, dated 2015-9-12.
  for (int d = 0; d < kHistoryDays; ++d) s.head.history[d] = {225, 35000 - d * 100, 2015, 9, 10 + d};
  // Both overlays are marked late.
  Overlay(s.head, 0, 225, 1, 1, 0, true);
  Overlay(s.head, 1, 330, 3, 0, 1, true);
  s.minutes = Minutes(225, 35000);
  return s;
}

Seed SingleHistoryDay() {
  // Starts from HistoryDays and clears only the first overlay, so the night-market overlay stays.
  Seed s = HistoryDays();
  s.head.historyDays = 1;
  s.head.todayLast = 1;  // a chosen date: today only follows the instrument
  s.head.overlays[0] = {};
  s.head.property = 0x08;  // centred on the range
  return s;
}

Seed SingleHistoryDayWithoutFiles() {
  // Builds on SingleHistoryDay, then drops the header, the bar and the property bits.
  Seed s = SingleHistoryDay();
  s.head.withHeader = 0;
  s.head.withBar = 0;
  s.head.property = 0;
  s.head.dayEdit = 2;
  return s;
}

Seed NoTradingMinutes() {
  Seed s;
  CommonMarkets(s);
  Chart(s.head, 800, 500, 70);
  s.head.mainMarket = 1;
  s.head.mainIndex = 1;
  // Market 1's instrument 1, whose kind has no sessions.
  s.head.today = {30, 1, 1};
  s.minutes = Minutes(30, 35000);
  return s;
}

Seed LowChart() {
  Seed s = FuturesDay();
  // topMargin 16 plus bottomMargin 20 leaves 4 of the 40 rows for plotting.
  Chart(s.head, 300, 40, 95);
  s.head.property = 0x2000;  // open interest over the whole volume pane
  return s;
}

// The volume pane too low for its margins at the highest split that still
// keeps it.
Seed LowVolumePane() {
  Seed s = IndexWithOverlays();
  // Keeps the index seed's overlays at 100 rows and ratio 90.
  Chart(s.head, 700, 100, 90);
  return s;
}

Seed WholeDayOverlays() {
  Seed s;
  // The three kinds cover the whole day, its first half and its second half. Market 2's session
  // opens at -30, and market 3 is the night market moved to time zone 9.
  s.markets[0] = Market(kWhole, 1, 1440, {Kind(100, {{0, 1440}}), Kind(100, {{0, 720}}), Kind(100, {{720, 1440}})},
                        {Instrument(0, kGold, 100, 2, 24000), Instrument(1, kGold, 100, 2, 24000),
                         Instrument(2, kGold, 100, 2, 24000)});
  s.markets[1] = Market(kNight, 1, 1590, {Kind(100, {{1260, 1590}})}, {Instrument(0, kGold, 100, 2, 24000)});
  s.markets[2] = Market(kSz, 0, 900, {Kind(1, {{-30, 200}})}, {Instrument(0, kShare, 1000, 3, 1250)});
  s.markets[3] = s.markets[1];
  s.markets[3].timeZone = 9;
  Chart(s.head, 1600, 700, 70);
  s.head.removeOverlays = 1;
  // The head claims 1600 points while only 64 minutes follow, and one overlay is given 1440
  // points.
  s.head.today = {1600, 0, 0};
  Overlay(s.head, 0, 1440, 1, 0, 0, false);
  Overlay(s.head, 1, 700, 2, 0, 1, false);
  Overlay(s.head, 2, 300, 3, 0, 6, false);
  s.minutes = Minutes(64, 24000);
  return s;
}

}  // namespace

int main(int argc, char **argv) {
  // The only check is for the missing argument. create_directories throws on failure here, since
  // no error_code is passed.
  if (argc < 2) return 1;
  const std::filesystem::path dir = std::filesystem::path(argv[1]) / "trend_layout";
  std::filesystem::create_directories(dir);
  const std::vector<Seed> seeds = {FuturesDay(),       IndexWithOverlays(), IndexFutureWithBasis(),
                                   NightWithDayOverlay(), HistoryDays(),    SingleHistoryDay(),
                                   SingleHistoryDayWithoutFiles(), NoTradingMinutes(), LowChart(),
                                   LowVolumePane(), WholeDayOverlays()};
  // Files are named seed0, seed1 and so on in list order. An ofstream opened for output truncates
  // by default, so reruns replace them.
  for (size_t i = 0; i < seeds.size(); ++i) {
    const std::string bytes = seeds[i].Bytes();
    std::ofstream out(dir / ("seed" + std::to_string(i)), std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  }
  return 0;
}
