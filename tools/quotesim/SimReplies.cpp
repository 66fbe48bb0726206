/*
 * Builds the information side's replies. BuildReply sends each request kind to a builder that
 * reads the request body at fixed offsets, looks up SimMarket and returns one reply type with its
 * packets. Most builders echo the leading request bytes as each packet's head. They then cut
 * records into packets with RecordPackets (whole records, at least one packet) or cut a byte
 * stream with StreamPackets. Live data enters through ReplySettings: liveDay joins the real-time
 * process's day to the served minute bars, trend points and trades, and clock decides which of the
 * quote day's bars are held back. Unknown kinds, and several requests the client already has
 * current or that name nothing known, get a notice of code 0.
 */
#include "tools/quotesim/SimReplies.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>

#include "tools/quotesim/InfoLogin.h"
#include "tools/quotesim/SimRanking.h"
#include "tools/quotesim/SimRequests.h"
#include "tools/simcore/SimMarket.h"

namespace quotesim {

namespace {

// Unaligned read in host byte order; U32 below does the same.
uint16_t U16(const uint8_t *p) {
  uint16_t v;
  std::memcpy(&v, p, 2);
  return v;
}

uint32_t U32(const uint8_t *p) {
  uint32_t v;
  std::memcpy(&v, p, 4);
  return v;
}

template <typename T>
void Put(std::vector<uint8_t> &out, const T &value) {
  const auto *p = reinterpret_cast<const uint8_t *>(&value);
  out.insert(out.end(), p, p + sizeof value);
}

void PutBytes(std::vector<uint8_t> &out, const uint8_t *p, size_t n) { out.insert(out.end(), p, p + n); }

// Packets of records behind a header made per packet from the packet's first
// record and its record count; one header-only packet when there are none.
template <typename T>
Reply RecordPackets(uint8_t type, const std::vector<T> &records, size_t perPacket,
                    const std::function<std::vector<uint8_t>(size_t first, size_t count)> &header) {
  // The do-while makes an empty record list still give one header-only packet. The header gets
  // each packet's first index and count. Example: 250 records at 100 per packet give packets with
  // first 0, 100 and 200 and counts 100, 100 and 50.
  Reply reply;
  reply.type = type;
  size_t first = 0;
  do {
    const size_t count = std::min(perPacket, records.size() - first);
    std::vector<uint8_t> body = header(first, count);
    PutBytes(body, reinterpret_cast<const uint8_t *>(records.data() + first), count * sizeof(T));
    reply.packets.push_back(std::move(body));
    first += count;
  } while (first < records.size());
  return reply;
}

// A byte stream cut into packets of at most `size` bytes, none below
// `minimum` bytes.
Reply StreamPackets(uint8_t type, const std::vector<uint8_t> &stream, size_t size, size_t minimum) {
  Reply reply;
  reply.type = type;
  size_t at = 0;
  while (at < stream.size()) {
    size_t n = std::min(size, stream.size() - at);
    const size_t rest = stream.size() - at - n;
    // When the rest after this packet would fall below `minimum`, this packet gives up bytes so
    // the last packet reaches it. Example: 1010 bytes, size 1000 and minimum 20 give packets of
    // 990 and 20. An empty stream gives no packets at all.
    if (rest > 0 && rest < minimum) n -= minimum - rest;
    reply.packets.emplace_back(stream.begin() + static_cast<std::ptrdiff_t>(at),
                               stream.begin() + static_cast<std::ptrdiff_t>(at + n));
    at += n;
  }
  return reply;
}

std::string CodeAt(const uint8_t *body, size_t at) {
  // The code field is read up to its first NUL, at most 21 bytes.
  return std::string(reinterpret_cast<const char *>(body + at), strnlen(reinterpret_cast<const char *>(body + at), 21));
}

// The instrument a request names: market code and index, -1 when the market
// does not hold the code.
int InstrumentOf(const SimMarket &market, uint16_t marketCode, const std::string &code) {
  // An unknown market gives -1 without looking for the code.
  const demomarket::MarketPlan *mp = market.FindMarket(marketCode);
  return mp == nullptr ? -1 : market.FindInstrument(*mp, code);
}

Reply MarketInfo(const uint8_t *body, const SimMarket &market) {
  // The body's leading bytes are compared with the market's version; when they match, the client
  // is current and gets a notice instead of the stream.
  if (std::equal(market.MarketInfoVersion().begin(), market.MarketInfoVersion().end(), body)) {
    return NoticeReply(0, {});
  }
  return StreamPackets(60, market.MarketInfoStream(), kStreamBytesPerPacket, 1);
}

Reply MarketStates(const SimMarket &market, const ReplySettings &settings) {
  std::vector<MarketStateRecord> states = market.MarketStates(settings.marketState, settings.marketTime);
  // Per-market entries in settings.marketStates override the state worked out from the common
  // marketState and marketTime.
  for (MarketStateRecord &r : states) {
    const auto set = settings.marketStates.find(r.marketCode);
    if (set != settings.marketStates.end()) r.state = set->second;
  }
  // 400 states per packet, with no header.
  return RecordPackets<MarketStateRecord>(61, states, 400, [](size_t, size_t) { return std::vector<uint8_t>{}; });
}

Reply CodeTable(const uint8_t *body, const SimMarket &market, const ReplySettings &settings) {
  const uint16_t marketCode = U16(body + 6);
  const uint16_t first = U16(body + 8);
  const size_t total = market.InstrumentCount(marketCode);
  demomarket::NameTableFileHeader head{};
  head.version = market.TableVersion();
  head.subVersion = market.TableSubVersion(marketCode);
  head.marketCode = marketCode;
  head.totalRecords = static_cast<uint16_t>(total);
  // The table counts as unchanged only when the client asks from record 0 with both version and
  // subversion equal. Then end equals first, no records are read, and the loop below sends one
  // header-only packet with count 0.
  const bool unchanged = first == 0 && U32(body) == head.version && U16(body + 4) == head.subVersion;
  const size_t end =
      unchanged ? first : std::min<size_t>(total, first + std::max<size_t>(1, settings.codeRecordsPerRequest));
  std::vector<uint8_t> records;
  demomarket::InstrumentPlan ip;
  // The loop also stops at the first index InstrumentAt cannot supply. Each record is the 52 bytes
  // starting at the plan's name field.
  for (size_t i = first; i < end && market.InstrumentAt(marketCode, static_cast<int>(i), &ip); ++i) {
    PutBytes(records, reinterpret_cast<const uint8_t *>(&ip.name), 52);
  }
  Reply reply;
  reply.type = 51;
  size_t at = first;
  do {
    // The guard covers a first record past the table, where end falls below at: one packet goes
    // out with firstRecord at the asked index and count 0.
    const size_t count = std::min(kCodeRecordsPerPacket, end > at ? end - at : 0);
    head.firstRecord = static_cast<uint16_t>(at);
    head.recordCount = static_cast<uint16_t>(count);
    std::vector<uint8_t> packet;
    Put(packet, head);
    PutBytes(packet, records.data() + (at - first) * 52, count * 52);
    reply.packets.push_back(std::move(packet));
    at += count;
  } while (at < end);
  return reply;
}

// The first stamp of the quote day's bars of a period that are kept back
// while the day trades (see SimReplies.h), or 0 when all are served.
uint32_t HeldBackFrom(const SimMarket &market, uint16_t marketCode, int index, uint8_t period,
                      const ReplySettings &settings) {
  // One-minute bars are never held back; KLine joins the live day to them instead.
  if (period == kPeriodMinute1) return 0;
  // The clock, when set, overrides the fixed market time.
  const uint32_t now = settings.clock ? settings.clock() : settings.marketTime;
  if (!market.QuoteDayTrading(marketCode, now)) return 0;
  const demomarket::Date q = market.QuoteDate();
  const PackedMinuteStamp day = PackedMinuteStamp::Make(static_cast<uint32_t>(q.year), static_cast<uint32_t>(q.month),
                                                        static_cast<uint32_t>(q.day));
  // Day bars are held back from the quote day's own stamp. Other periods are held back from its
  // first minute bar, or from the day stamp when the history has no minute bars.
  if (period == kPeriodDay) return day.value;
  // Minute bars of the quote day begin with the end of its first minute (on
  // the evening before in a market with night hours).
  const InstrumentHistory *history = market.History(marketCode, index);
  const std::vector<MinuteSlot> minutes = history != nullptr ? history->QuoteDayMinutes() : std::vector<MinuteSlot>{};
  return minutes.empty() ? day.value : minutes.front().barTime.value;
}

Reply KLine(const uint8_t *body, const SimMarket &market, const ReplySettings &settings) {
  const uint8_t period = body[0];
  const uint16_t marketCode = U16(body + 1);
  const uint32_t count = U32(body + 24);
  const uint32_t start = U32(body + 30);
  const uint32_t end = U32(body + 36);
  const int index = InstrumentOf(market, marketCode, CodeAt(body, 3));
  std::vector<WireBar> bars;
  if (index >= 0) {
    const std::vector<KLineRecord> &served = market.Bars(marketCode, index, period);
    std::vector<KLineRecord> joined;
    // Live data is joined only into one-minute bars. The join works on a copy, so the market's
    // served vector stays as it is.
    const LiveDay live = period == kPeriodMinute1 && settings.liveDay ? settings.liveDay(marketCode, index) : LiveDay{};
    if (live.Holds()) {
      joined = served;
      live.JoinBars(joined);
    }
    const std::vector<KLineRecord> &all = live.Holds() ? joined : served;
    // The range asked for within the bars served now, then the first
    // `count` of it going forward or the last `count` otherwise.
    auto before = [](const KLineRecord &bar, uint32_t stamp) { return bar.time.value < stamp; };
    const uint32_t heldBack = HeldBackFrom(market, marketCode, index, period, settings);
    // lower_bound assumes the bars are sorted by time; servedEnd is the first bar at or after the
    // held-back stamp.
    const auto servedEnd = heldBack == 0 ? all.end() : std::lower_bound(all.begin(), all.end(), heldBack, before);
    auto from = all.begin();
    auto to = servedEnd;
    if (start != 0) from = std::lower_bound(all.begin(), all.end(), start, before);
    if (end != 0) {
      to = std::upper_bound(all.begin(), servedEnd, end,
                            [](uint32_t stamp, const KLineRecord &bar) { return stamp < bar.time.value; });
    }
    // A range that is empty or inverted, such as a start after the end, gives no bars.
    if (to < from) to = from;
    const size_t n = std::min<size_t>(count, static_cast<size_t>(to - from));
    // With a start and no end the first `count` bars from the start go out; otherwise the last
    // `count` bars before `to` do. Example: with bars stamped 1 to 10 and count 4, start 3 and end
    // 0 give stamps 3 to 6, and start 0 and end 7 give stamps 4 to 7.
    if (start != 0 && end == 0) {
      to = from + static_cast<std::ptrdiff_t>(n);
    } else {
      from = to - static_cast<std::ptrdiff_t>(n);
    }
    for (auto it = from; it != to; ++it) {
      WireBar w{};
      w.time = it->time;
      // The 40 bytes from close onward are copied as one block, so the record and the wire bar
      // must lay those fields out alike.
      std::memcpy(&w.close, &it->close, 40);
      bars.push_back(w);
    }
  }
  return RecordPackets<WireBar>(12, bars, kBarsPerPacket, [body](size_t, size_t) {
    // Each packet head echoes the request's first 28 bytes.
    std::vector<uint8_t> head(body, body + 28);  // period, market, code, count as asked
    return head;
  });
}

// Records behind a header, as RecordPackets lays them out, from points
// converted to one wire form.
template <typename Wire>
Reply TrendPackets(uint8_t type, const std::vector<SimTrendPoint> &points, Wire (*convert)(const SimTrendPoint &),
                   size_t perPacket, const std::function<std::vector<uint8_t>(size_t first, size_t count)> &header) {
  std::vector<Wire> wire;
  wire.reserve(points.size());
  for (const SimTrendPoint &p : points) wire.push_back(convert(p));
  return RecordPackets<Wire>(type, wire, perPacket, header);
}

Reply Trend(const uint8_t *body, const SimMarket &market, const ReplySettings &settings) {
  const uint16_t marketCode = U16(body);
  // The number of trend points the client already holds.
  const uint16_t held = U16(body + 23);
  const int index = InstrumentOf(market, marketCode, CodeAt(body, 2));
  std::vector<SimTrendPoint> points;
  TrendHeaderTail tail{};
  size_t from = 0;
  bool layoutA = false;
  if (index >= 0) {
    const InstrumentHistory *history = market.History(marketCode, index);
    // The trend is taken from the history's last day.
    const size_t today = history->Days().size() - 1;
    points = history->TrendPoints(today);
    tail = history->TrendTail(today);
    if (settings.liveDay) {
      const LiveDay live = settings.liveDay(marketCode, index);
      live.JoinPoints(points);
      // The live day adds its points and the latest tail values to the served day.
      live.JoinTail(tail);
    }
    layoutA = history->IsIndex();
    // From the last point held on: the client overwrites it with the resent one.
    from = points.empty() ? 0 : std::min<size_t>(held, points.size() - 1);
    points.erase(points.begin(), points.begin() + static_cast<std::ptrdiff_t>(from));
  }
  auto header = [&](size_t first, size_t) {
    std::vector<uint8_t> head(body, body + 23);
    // Each packet states the position of its first point within the day.
    Put(head, static_cast<uint16_t>(from + first));
    head.push_back(layoutA ? kTrendLayoutA : kTrendLayoutB);
    // Only the first packet carries the tail.
    if (first == 0) Put(head, tail);
    return head;
  };
  return layoutA ? TrendPackets(10, points, &TrendPointA, kTrendPointsPerPacket, header)
                 : TrendPackets(10, points, &TrendPointB, kTrendPointsPerPacket, header);
}

// The quote day's trades as served, followed by the live process's.
std::vector<WireTick> DayTicks(const SimMarket &market, const ReplySettings &settings, int32_t marketCode, int index) {
  std::vector<WireTick> ticks = market.Ticks(marketCode, index);
  // Live trades follow the served ones.
  if (settings.liveDay) settings.liveDay(marketCode, index).JoinTicks(ticks);
  return ticks;
}

Reply RecentTicks(const uint8_t *body, const SimMarket &market, const ReplySettings &settings) {
  const uint16_t marketCode = U16(body);
  const uint32_t wanted = U32(body + 23);
  const int index = InstrumentOf(market, marketCode, CodeAt(body, 2));
  std::vector<WireTick> ticks;
  if (index >= 0) {
    const std::vector<WireTick> all = DayTicks(market, settings, marketCode, index);
    // The last `wanted` trades go out: all of them when fewer exist, none for 0.
    ticks.assign(all.end() - static_cast<std::ptrdiff_t>(std::min<size_t>(wanted, all.size())), all.end());
  }
  return RecordPackets<WireTick>(11, ticks, kTicksPerPacket,
                                 [body](size_t, size_t) { return std::vector<uint8_t>(body, body + 27); });
}

Reply Weight(const uint8_t *body, const SimMarket &market) {
  const uint16_t marketCode = U16(body);
  // This request carries its code at offset 6, not at offset 2 as the others do.
  const int index = InstrumentOf(market, marketCode, CodeAt(body, 6));
  Reply reply;
  reply.type = 18;
  std::vector<uint8_t> packet(body, body + 27);
  if (index >= 0) {
    const std::vector<uint8_t> data = market.Weight(marketCode, index);
    // An unknown instrument still gets the 27 echoed bytes, with no data after them.
    packet.insert(packet.end(), data.begin(), data.end());
  }
  reply.packets.push_back(std::move(packet));
  return reply;
}

Reply Ticks(const uint8_t *body, const SimMarket &market, const ReplySettings &settings) {
  const uint16_t marketCode = U16(body);
  const uint32_t held = U32(body + 23);
  const int index = InstrumentOf(market, marketCode, CodeAt(body, 2));
  std::vector<WireTick> ticks;
  uint32_t total = 0;
  if (index >= 0) {
    const std::vector<WireTick> all = DayTicks(market, settings, marketCode, index);
    total = static_cast<uint32_t>(all.size());
    // Trades are paged from the count the client holds, at most kTickBatch per request. A count at
    // or past the total gives one header-only packet with count 0 that still states the total.
    if (held < all.size()) {
      const size_t n = std::min<size_t>(kTickBatch, all.size() - held);
      ticks.assign(all.begin() + held, all.begin() + static_cast<std::ptrdiff_t>(held + n));
    }
  }
  return RecordPackets<WireTick>(20, ticks, kTicksPerPacket, [&](size_t first, size_t count) {
    std::vector<uint8_t> head(body, body + 23);
    // Each packet head holds the echo, its first trade's position, its count and the day's total.
    Put(head, static_cast<uint32_t>(held + first));
    Put(head, static_cast<uint16_t>(count));
    Put(head, total);
    return head;
  });
}

// Whole records per packet, each packet led by the sort field.
Reply Ranking(const uint8_t *body, size_t length, const SimMarket &market, const RankingSource &source) {
  const uint8_t field = body[0];
  std::vector<std::pair<int32_t, int>> instruments;
  // A leading value of 1 asks for a whole market, by the market code at byte 5 and the value at
  // byte 7. Otherwise the body lists 4-byte (market, index) pairs from byte 9, and a trailing
  // partial pair is ignored.
  if (U32(body + 1) == 1) {
    instruments = market.MarketInstruments(U16(body + 5), static_cast<int16_t>(U16(body + 7)));
  } else {
    for (size_t at = 9; at + 4 <= length; at += 4) instruments.emplace_back(U16(body + at), U16(body + at + 2));
  }
  const std::vector<uint8_t> records = RankingRecords(field, instruments, market, source);
  const size_t size = RankingRecordSize(field);
  Reply reply;
  reply.type = 101;
  // Each packet gets the largest whole number of records that fits beside the one-byte field; were
  // that limit 1000 bytes with 30-byte records, it would be 999 / 30 * 30 = 990 bytes. A size of 0
  // puts everything in one packet.
  const size_t perPacket = size == 0 ? records.size() + 1 : (kStreamBytesPerPacket - 1) / size * size;
  size_t at = 0;
  do {
    const size_t n = std::min(perPacket, records.size() - at);
    std::vector<uint8_t> packet{field};
    PutBytes(packet, records.data() + at, n);
    reply.packets.push_back(std::move(packet));
    at += n;
  } while (at < records.size());
  return reply;
}

Reply File(const uint8_t *body, const SimMarket &market) {
  // The body starts with the file name, followed by the size, date and offset the client holds.
  const SimFile *file = market.FindFile(reinterpret_cast<const char *>(body));
  const uint32_t size = U32(body + 32);
  const uint32_t date = U32(body + 36);
  const uint32_t offset = U32(body + 40);
  const uint32_t total = file != nullptr ? static_cast<uint32_t>(file->bytes.size()) : 0;
  const uint32_t fileDate = total != 0 ? market.FileDate() : 0;
  auto echo = [&](uint32_t at, uint32_t n) {
    std::vector<uint8_t> head(body, body + 32);
    Put(head, total);
    Put(head, fileDate);
    Put(head, at);
    Put(head, n);
    return head;
  };
  Reply reply;
  reply.type = 206;
  // The client is current when it asks from offset 0 with the size and date the server has. That
  // case, an unknown file and an offset past the end each get one echo packet carrying 0 bytes.
  const bool current = offset == 0 && size == total && date == fileDate;
  if (total == 0 || current || offset >= total) {
    reply.packets.push_back(echo(offset, 0));
    return reply;
  }
  // At most kFileChunk bytes are sent from the offset per request, in packets of
  // kFileBytesPerPacket; the rest is left for a request at a later offset.
  const uint32_t end = std::min(total, offset + kFileChunk);
  for (uint32_t at = offset; at < end;) {
    const uint32_t n = std::min<uint32_t>(kFileBytesPerPacket, end - at);
    std::vector<uint8_t> packet = echo(at, n);
    PutBytes(packet, file->bytes.data() + at, n);
    reply.packets.push_back(std::move(packet));
    at += n;
  }
  return reply;
}

Reply BlockTypes(const uint8_t *body, const SimMarket &market) {
  const std::vector<uint8_t> &types = market.BlockTypes();
  // The first four bytes of the market's block types are compared with the request; they match
  // when the client's copy is current.
  if (std::equal(types.begin(), types.begin() + 4, body)) return NoticeReply(0, {});
  return Reply{113, {types}};
}

Reply BlockContents(const uint8_t *body, size_t length, const SimMarket &market) {
  std::vector<uint8_t> joined;
  // Entries are 7 bytes each: a type byte and a 32-bit value; trailing bytes that do not make a
  // whole entry are ignored.
  for (size_t at = 0; at + 7 <= length; at += 7) {
    const std::vector<uint8_t> file = market.BlockFile(body[at], U32(body + at + 1));
    joined.insert(joined.end(), file.begin(), file.end());
  }
  // The minimum keeps any packet from being shorter than one block file head.
  return StreamPackets(111, joined, kStreamBytesPerPacket, sizeof(BlockFileHead));
}

Reply HistoryTrend(const uint8_t *body, const SimMarket &market) {
  const uint16_t marketCode = U16(body);
  const PackedMinuteStamp day(U32(body + 23));
  const int index = InstrumentOf(market, marketCode, CodeAt(body, 2));
  // The packed stamp of the requested day is turned into a YYYYMMDD number for DayIndex.
  const int dayIndex = market.DayIndex(day.Year() * 10000 + day.Month() * 100 + day.Day());
  // An unknown instrument, or a day the market does not hold, gets a notice.
  if (index < 0 || dayIndex < 0) return NoticeReply(0, {});
  const InstrumentHistory *history = market.History(marketCode, index);
  const TrendHeaderTail tail = history->TrendTail(static_cast<size_t>(dayIndex));
  const std::vector<SimTrendPoint> points = history->TrendPoints(static_cast<size_t>(dayIndex));
  const bool layoutA = history->IsIndex();
  auto header = [&](size_t first, size_t) {
    std::vector<uint8_t> head(body, body + 27);
    head.push_back(layoutA ? kTrendLayoutA : kTrendLayoutB);
    // Only the first packet carries the tail, and only its first kHistoryTrendTailSize bytes.
    if (first == 0) PutBytes(head, reinterpret_cast<const uint8_t *>(&tail), kHistoryTrendTailSize);
    return head;
  };
  return layoutA ? TrendPackets(31, points, &HistoryPointA, kHistoryPointsPerPacket, header)
                 : TrendPackets(31, points, &HistoryPointB, kHistoryPointsBPerPacket, header);
}

Reply NameTable(const uint8_t *body, const SimMarket &market) {
  const uint16_t marketCode = U16(body);
  const std::vector<MappedCodeWire> codes = market.MappedCodes(marketCode);
  // Each packet head holds the market code, the packet's first index and its count.
  return RecordPackets<MappedCodeWire>(34, codes, kMappedCodesPerPacket, [marketCode](size_t first, size_t count) {
    std::vector<uint8_t> head;
    Put(head, marketCode);
    Put(head, static_cast<uint16_t>(first));
    Put(head, static_cast<uint16_t>(count));
    return head;
  });
}

Reply Finance(const uint8_t *body, const SimMarket &market) {
  const std::vector<FinanceWire> records = market.Finance(U16(body + 1));
  return RecordPackets<FinanceWire>(14, records, kFinancePerPacket, [body](size_t first, size_t) {
    // Only the first packet carries the 9 echoed bytes; the records are those of the market code
    // at byte 1.
    return first == 0 ? std::vector<uint8_t>(body, body + 9) : std::vector<uint8_t>{};
  });
}

Reply BondsInfo(const uint8_t *body, const SimMarket &market) {
  return RecordPackets<BondInfoWire>(121, market.BondInfo(), kBondInfoPerPacket,
                                     [body](size_t, size_t) { return std::vector<uint8_t>(body, body + 28); });
}

Reply BondValues(const uint8_t *body, const SimMarket &market) {
  const uint16_t marketCode = U16(body + 1);
  return RecordPackets<BondValueWire>(123, market.BondValues(marketCode), kBondValuesPerPacket,
                                      [marketCode](size_t, size_t) {
                                        // The head is 24 bytes: byte 0 set to 1 and the market
                                        // code at bytes 1 to 2, with the rest zero.
                                        std::vector<uint8_t> head(24, 0);
                                        head[0] = 1;
                                        std::memcpy(head.data() + 1, &marketCode, 2);
                                        return head;
                                      });
}

}  // namespace

// Notices go out as reply type 2.
Reply NoticeReply(uint8_t code, std::string_view text) { return Reply{2, {BuildNotice(code, text)}}; }

Reply BuildReply(uint8_t kind, const uint8_t *body, size_t length, const SimMarket &market,
                 const ReplySettings &settings) {
  switch (kind) {
    case kKindMarketInfo:
      return MarketInfo(body, market);
    case kKindMarketStates:
      return MarketStates(market, settings);
    case kKindCodeTable:
      return CodeTable(body, market, settings);
    case kKindKLine:
      return KLine(body, market, settings);
    case kKindTrend:
      return Trend(body, market, settings);
    case kKindRecentTicks:
      return RecentTicks(body, market, settings);
    case kKindWeight:
      return Weight(body, market);
    case kKindTicks:
      return Ticks(body, market, settings);
    case kKindVersion: {
      std::vector<uint8_t> version;
      // The version reply holds only the bytes of serverVersion.
      Put(version, settings.serverVersion);
      return Reply{70, {version}};
    }
    case kKindRanking:
      return Ranking(body, length, market, settings.ranking);
    case kKindFile:
      return File(body, market);
    case kKindBlockTypes:
      return BlockTypes(body, market);
    case kKindBlockIndex:
      // The block index is chosen by the request's first byte.
      return Reply{114, {market.BlockIndex(body[0])}};
    case kKindBlockContents:
      return BlockContents(body, length, market);
    case kKindHistoryTrend:
      return HistoryTrend(body, market);
    case kKindNameTable:
      return NameTable(body, market);
    case kKindFinance:
      return Finance(body, market);
    case kKindEcho:
      // The body goes back unchanged as type 122.
      return Reply{122, {std::vector<uint8_t>(body, body + length)}};
    case kKindBondsInfo:
      return BondsInfo(body, market);
    case kKindBondValues:
      return BondValues(body, market);
    default:
      // Any kind not listed gets a notice of code 0.
      return NoticeReply(0, {});
  }
}

}  // namespace quotesim
