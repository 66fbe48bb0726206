// Writes the seed corpus of the market loader target into
// <folder>/market_loader/: one seed per file the demo-market generator
// writes (its slot, then the bytes as written) and one per history file of
// the history instrument, laid out record by record for the demo day.
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "fuzz/market_loader_world.h"
#include "market/series/HistoryRecords.h"
#include "market/series/KLineRecord.h"

namespace {

namespace fs = std::filesystem;
using namespace marketfuzz;

// Append adds the record's raw bytes in host layout and byte order, padding included, which is how
// the loader's files are laid out record by record.
template <typename T>
void Append(std::string &bytes, const T &record) {
  bytes.append(reinterpret_cast<const char *>(&record), sizeof record);
}

// Every price is derived from close. For example, close 86000 gives open 85980, high 86040, low
// 85940 and settle 86000.
KLineRecord Bar(PackedMinuteStamp time, int32_t close) {
  KLineRecord b{};
  b.time = time;
  b.open = close - 20;
  b.close = close;
  b.high = close + 40;
  b.low = close - 60;
  b.settle = close;
  b.volume = 1200;
  b.openInt = 30000;
  b.amount = 5.2e8f;
  b.sideVolume = 500;
  b.otherVolume = 700;
  return b;
}

// Twenty daily bars start from day 1 of month 2 of kYear, and NextDay advances the stamp after
// each bar, so the closes run 86000, 86030, ... up to 86570.
std::string DayBars() {
  std::string bytes;
  PackedMinuteStamp t = PackedMinuteStamp::Make(kYear, 2, 1);
  for (int i = 0; i < 20; ++i, t.NextDay()) Append(bytes, Bar(t, 86000 + i * 30));
  return bytes;
}

// Minute bars of the demo day's night and day sessions, one every step.
std::string MinuteBars(uint32_t step) {
  std::string bytes;
  // Steps under 15 give 24 bars, and other steps fill six hours. So MinuteBars(1) and
  // MinuteBars(5) give 24 bars each, and MinuteBars(60) gives 6 bars.
  const uint32_t count = step < 15 ? 24 : 6 * 60 / step;
  for (uint32_t m = 0; m < count; ++m) {
    // Bars start at 9:00. For step 60 and m = 5, minutes is 840, which gives 14:00, and the % 24
    // keeps the hour in range past midnight.
    const uint32_t minutes = 9 * 60 + m * step;
    Append(bytes, Bar(PackedMinuteStamp::Make(kYear, kMonth, kDay, minutes / 60 % 24, minutes % 60), 86000 + 10 * m));
  }
  return bytes;
}

DateTimeRecord DemoTime(int hour, int minute) {
  DateTimeRecord t{};
  t.Set(kYear, kMonth, kDay, hour, minute, 0);
  return t;
}

// The header is stamped 9:00 on the demo day, followed by five ticks at 9:30:05 through 9:34:05
// with directions alternating 1, 2. Ticks(5) and Ticks(0) differ only in header.announced.
std::string Ticks(int32_t announced) {
  std::string bytes;
  TickFileHeader header{};
  header.created = DemoTime(9, 0);
  header.announced = announced;
  Append(bytes, header);
  for (uint32_t i = 0; i < 5; ++i) {
    TickRecord tick{};
    tick.time = PackedSecondStamp::Make(kMonth, kDay, 9, 30 + i, 5);
    tick.direction = static_cast<uint8_t>(1 + i % 2);
    tick.price = 86000 + static_cast<int32_t>(i) * 10;
    tick.volume = 100.0 * (i + 1);
    tick.secondQuantity = 10.0f * static_cast<float>(i);
    Append(bytes, tick);
  }
  return bytes;
}

TrendHeader Header(const DateTimeRecord &time) {
  TrendHeader h{};
  h.time = time;
  h.pointFormat = 2;
  h.prevClose = 85900;
  h.prevSettle = 85950;
  h.prevOpenInt = 220000;
  return h;
}

// A header at 10:00 is followed by 30 points priced 86000 to 86029 with volumes 50, 100, ... 1500,
// and open, high and low equal the price.
std::string Trend() {
  std::string bytes;
  Append(bytes, Header(DemoTime(10, 0)));
  for (int i = 0; i < 30; ++i) {
    TrendPoint p{};
    p.price = 86000 + i;
    p.volume = 50.0 * (i + 1);
    // The amount is volume × 86000 × 5. For the first point that is 50 × 86000 × 5 = 21,500,000.
    p.amount = p.volume * 86000 * 5;
    p.open = p.high = p.low = p.price;
    p.counter2 = static_cast<int16_t>(i);
    p.avgPrice = 86000;
    Append(bytes, p);
  }
  return bytes;
}

// A date-only header is followed by `points` history points. Prices cycle through 86000 to 86049
// every 50 points, and the other and side volumes each take half the volume.
void AppendDay(std::string &bytes, int month, int day, int32_t points) {
  DateTimeRecord date{};
  date.SetDate(kYear, month, day);
  Append(bytes, Header(date));
  for (int32_t i = 0; i < points; ++i) {
    HistoryTrendPoint p{};
    p.price = 86000 + i % 50;
    p.avgPrice = 86000;
    p.openInt = 220000;
    p.volume = 10.0 * (i + 1);
    p.amount = p.volume * 86000 * 5;
    p.otherVolume = p.volume / 2;
    p.sideVolume = p.volume / 2;
    Append(bytes, p);
  }
}

// Each seed's first byte is the slot it stands for, and the file's bytes follow it. The slot is
// cast to char, so it must be below 256.
void Put(const fs::path &dir, const std::string &name, size_t slot, const std::string &bytes) {
  std::ofstream out(dir / name, std::ios::binary | std::ios::trunc);
  out.put(static_cast<char>(slot));
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

}  // namespace

int main(int argc, char **argv) {
  if (argc != 2) return 2;
  const fs::path dir = fs::absolute(argv[1]) / "market_loader";
  fs::create_directories(dir);
  std::string error;
  // Nothing is written unless the demo world is laid out, the markets load, the history has points
  // and the slot count is at most 256, since Put stores each slot in a single byte.
  if (!LayWorld(&error) || !LoadMarkets() || HistoryPoints() <= 0 || SlotCount() > 256) {
    std::fprintf(stderr, "write_market_seeds: no demo market %s\n", error.c_str());
    return 1;
  }
  // Generator files take slots 0 through GeneratorFileCount() - 1, in the generator's order.
  for (size_t i = 0; i < GeneratorFileCount(); ++i) Put(dir, "file" + std::to_string(i), i, GeneratorBytes(i));
  const size_t first = GeneratorFileCount();
  const int32_t points = HistoryPoints();
  std::string multiDay;
  // The multi-day history starts with the point count as a raw int32 before its one day. The
  // received-day seed holds a day with no leading count.
  Append(multiDay, points);
  AppendDay(multiDay, 2, 27, points);
  std::string received;
  AppendDay(received, 2, 28, points);
  const std::vector<std::pair<int, std::string>> history = {
      {kDayBars, DayBars()},       {kMin1Bars, MinuteBars(1)},  {kMin5Bars, MinuteBars(5)},
      {kMin60Bars, MinuteBars(60)}, {kTicks, Ticks(5)},          {kRecentTicks, Ticks(0)},
      {kTrend, Trend()},           {kHistoryTrend, multiDay},   {kReceivedDay, received}};
  // History seeds store first + slot as their slot byte so that they follow the generator files.
  // Their names keep the unshifted slot.
  for (const auto &[slot, bytes] : history) Put(dir, "history" + std::to_string(slot), first + slot, bytes);
  // The markets loaded above are released before a normal exit. The failure path returns without
  // this call.
  UnloadMarkets();
  return 0;
}
