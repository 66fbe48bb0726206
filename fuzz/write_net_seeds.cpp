// Writes the seed corpus of the network and trading targets:
// write_net_seeds <folder> makes <folder>/info_replies/,
// <folder>/realtime_records/, <folder>/http_answers/ and
// <folder>/trade_session/ with replies, pushes, answers and adapter results
// laid out in the program's own wire and adapter records, for the
// instruments of the targets' world (net_world.h).
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "adapter/AdapterRecords.h"
#include "fuzz/net_world.h"
#include "market/series/HistoryRecords.h"
#include "market/store/MarketRecords.h"
#include "net/info/InfoReplies.h"
#include "net/info/RequestSlot.h"
#include "net/realtime/RealtimeWire.h"
#include "tools/simcore/SimRecords.h"

namespace {

using Bytes = std::vector<uint8_t>;
using namespace quotesim;

template <class T>
void Put(Bytes &b, const T &v) {
  // Put appends v's raw bytes in host layout and byte order, padding included, so every record
  // below reaches the target exactly as it sits in memory.
  const auto *p = reinterpret_cast<const uint8_t *>(&v);
  b.insert(b.end(), p, p + sizeof v);
}

void PutCode(Bytes &b, const char *code) {
  // The field is zero-filled and strncpy copies at most kCodeSize - 1 characters, so a longer code
  // is cut and the field always ends in at least one zero byte.
  char field[kCodeSize] = {};
  std::strncpy(field, code, sizeof field - 1);
  Put(b, field);
}

// Pad sets the total length, not an added count. Instrument bytes followed by Pad(b, 25) give
// exactly 25 bytes, and a size below the current length would shrink b.
void Pad(Bytes &b, size_t size) { b.resize(size, 0); }

bool Write(const std::filesystem::path &folder, const std::string &name, const Bytes &bytes) {
  std::ofstream out(folder / name, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char *>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  // A failed open or a short write returns false, and callers fold this into their ok result.
  return static_cast<bool>(out);
}

// --- Information replies ------------------------------------------------------------

// The selectors of the target's reply types (info_replies.cpp, kTypes).
enum Selector : uint8_t {
  // The values follow declaration order from 0, so inserting or moving a name shifts every later
  // selector.
  kSelNotice = 0, kSelTrend, kSelRecentTicks, kSelKLine, kSelWeight, kSelTicks, kSelPassword,
  kSelHistoryTrend, kSelNameTable, kSelCodeTable, kSelKickOut, kSelRanking, kSelMessages,
  kSelBondsInfo, kSelBondValues
};

// Each frame has a five-byte head: selector, part index, part count, then the body length as low
// byte and high byte, followed by the body. Bodies longer than 65535 bytes lose the upper bits of
// their length. The defaults 0 and 1 describe a reply sent in a single part.
void Frame(Bytes &out, uint8_t selector, const Bytes &body, uint8_t index = 0, uint8_t count = 1) {
  out.push_back(selector);
  out.push_back(index);
  out.push_back(count);
  out.push_back(static_cast<uint8_t>(body.size()));
  out.push_back(static_cast<uint8_t>(body.size() >> 8));
  out.insert(out.end(), body.begin(), body.end());
}

// The input's head: outstanding requests, each {kind selector, instrument}.
Bytes Outstanding(std::initializer_list<std::pair<uint8_t, uint8_t>> requests) {
  // The first byte is the request count, so more than 255 requests would wrap. Each request then
  // adds two bytes, its kind and its instrument.
  Bytes b{static_cast<uint8_t>(requests.size())};
  for (const auto &[kind, instrument] : requests) {
    b.push_back(kind);
    b.push_back(instrument);
  }
  return b;
}

// The market and code indexes go straight into the world tables without a check. The result is the
// market code followed by a kCodeSize code field.
Bytes Instrument(int market, int code) {
  Bytes b;
  Put(b, netfuzz::kWorldMarketCodes[market]);
  PutCode(b, netfuzz::kWorldCodes[market][code]);
  return b;
}

::WireBar Bar(int i) {
  ::WireBar w{};
  // Bar i is stamped minute 30 + i of hour 9. For i = 1 the open is 380010, the high 380060, the
  // low 379970 and the close 380030.
  w.time = PackedMinuteStamp::Make(2015, 9, 1, 9, 30 + i);
  w.open = 380000 + i * 10;
  w.high = w.open + 50;
  w.low = w.open - 40;
  w.close = w.open + 20;
  w.volume = 1000.0 + i;
  w.openInt = 50000;
  w.amount = 1.5e6f;
  return w;
}

// The body is the period byte, the instrument for market 1 code 0, a uint32 of 500, and then
// `bars` bars.
Bytes KLine(uint8_t period, int bars) {
  Bytes b{period};
  const Bytes who = Instrument(1, 0);
  b.insert(b.end(), who.begin(), who.end());
  Put(b, uint32_t{500});
  for (int i = 0; i < bars; ++i) Put(b, Bar(i));
  return b;
}

// The instrument for market 0 code 1 is padded to 25 bytes, and the layout byte follows at offset
// 25. Only the first part of a reply carries the header tail, and points are priced from 1051
// upward.
Bytes Trend(bool first, uint8_t layout, int points) {
  Bytes b = Instrument(0, 1);
  Pad(b, 25);
  b.push_back(layout);
  if (first) {
    TrendHeaderTail tail{};
    tail.preClose = 1050;
    tail.preSettle = 1050;
    tail.volume = 300;
    Put(b, tail);
  }
  for (int i = 0; i < points; ++i) {
    WireTrendPoint p{};
    p.price = 1051 + i;
    p.volume = 100.0 * (i + 1);
    Put(b, p);
  }
  return b;
}

TickRecord Tick(int i) {
  TickRecord t{};
  t.direction = static_cast<uint8_t>(1 + i % 2);
  t.price = 380000 + i;
  t.volume = 100.0 * (i + 1);
  return t;
}

// headerSize is the total header length, counted from the start of the instrument. Only the
// 33-byte header gets the total, at offsets 29 to 32, so the 27-byte header carries none.
Bytes Ticks(int headerSize, int count, uint32_t total) {
  Bytes b = Instrument(1, 0);
  Pad(b, static_cast<size_t>(headerSize));
  if (headerSize == 33) std::memcpy(b.data() + 29, &total, sizeof total);
  for (int i = 0; i < count; ++i) Put(b, Tick(i));
  return b;
}

// The instrument is padded to 23 bytes, followed by a stamp and the layout byte. A first part adds
// kHistoryTrendTailSize zero bytes. Layout 2 writes WireHistoryTrendPoint, and any other layout
// writes WireHistoryTrendPointB.
Bytes HistoryTrend(bool first, uint8_t layout, int points) {
  Bytes b = Instrument(1, 0);
  Pad(b, 23);
  Put(b, PackedMinuteStamp::Make(2015, 8, 31, 0, 0));
  b.push_back(layout);
  if (first) Pad(b, b.size() + kHistoryTrendTailSize);
  for (int i = 0; i < points; ++i) {
    if (layout == 2) {
      WireHistoryTrendPoint p{};
      p.price = 380000 + i;
      p.volume = 10.0 + i;
      Put(b, p);
    } else {
      WireHistoryTrendPointB p{};
      p.price = 380000 + i;
      p.volume = 10.0 + i;
      Put(b, p);
    }
  }
  return b;
}

Bytes CodeTable(int market, uint16_t first, uint16_t count, uint16_t total) {
  CodeTableHeader h{};
  h.version = 7;
  h.marketCode = netfuzz::kWorldMarketCodes[market];
  h.first = first;
  h.count = count;
  h.total = total;
  Bytes b;
  Put(b, h);
  for (uint16_t i = 0; i < count; ++i) {
    StkNameRecord r{};
    // Codes and names count from `first`, so CodeTable(1, 2, 2, 4) writes NEW02 / "new 2" and
    // NEW03 / "new 3".
    std::snprintf(r.code, sizeof r.code, "NEW%02u", static_cast<unsigned>(first + i));
    std::snprintf(r.name, sizeof r.name, "new %u", static_cast<unsigned>(first + i));
    r.kindIndex = 1;
    r.priceDivisor = 100;
    const auto *p = reinterpret_cast<const uint8_t *>(&r);
    // Each code-table record takes exactly the first 52 bytes of StkNameRecord rather than its
    // sizeof.
    b.insert(b.end(), p, p + 52);
  }
  return b;
}

// Market 1's code is padded to 6 bytes. Two pairs of code fields follow, each pairing a world code
// with a replacement code.
Bytes NameTable() {
  Bytes b;
  Put(b, netfuzz::kWorldMarketCodes[1]);
  Pad(b, 6);
  for (int i = 0; i < 2; ++i) {
    PutCode(b, netfuzz::kWorldCodes[1][i]);
    PutCode(b, i == 0 ? "CU1509" : "AB1509");
  }
  return b;
}

// The message class is padded to 8 bytes and followed by a uint32 count. Each record has an id
// from 100 upward, a title and a page path.
Bytes Messages(uint16_t messageClass, int count) {
  Bytes b;
  Put(b, messageClass);
  Pad(b, 8);
  Put(b, static_cast<uint32_t>(count));
  for (int i = 0; i < count; ++i) {
    MessageRecord m{};
    m.id = static_cast<uint32_t>(100 + i);
    std::snprintf(m.title, sizeof m.title, "notice %d", i);
    std::snprintf(m.page, sizeof m.page, "news/%d.html", i);
    Put(b, m);
  }
  return b;
}

// A leading byte of 1 comes first. Three entries follow, each holding a market code, a uint16
// position and two int32 prices.
Bytes Ranking() {
  Bytes b{1};
  for (int i = 0; i < 3; ++i) {
    Put(b, netfuzz::kWorldMarketCodes[1]);
    Put(b, static_cast<uint16_t>(i));
    Put(b, int32_t{380000 + i});
    Put(b, int32_t{379000});
  }
  return b;
}

// A zero byte and market 0's code are padded to headerSize. Each record holds a uint16 market code
// and one of market 0's first three codes, chosen in turn by i % 3, padded to recordSize.
Bytes Keyed(size_t headerSize, size_t recordSize, int count) {
  Bytes b{0};
  Put(b, netfuzz::kWorldMarketCodes[0]);
  Pad(b, headerSize);
  for (int i = 0; i < count; ++i) {
    Bytes r;
    Put(r, static_cast<uint16_t>(netfuzz::kWorldMarketCodes[0]));
    PutCode(r, netfuzz::kWorldCodes[0][i % 3]);
    Pad(r, recordSize);
    b.insert(b.end(), r.begin(), r.end());
  }
  return b;
}

bool InfoSeeds(const std::filesystem::path &folder) {
  bool ok = true;
  Bytes kline = Outstanding({{1, 0x10}});
  // Two frames with index 0 and 1 of count 2 make one reply that arrives split into two parts.
  Frame(kline, kSelKLine, KLine(8, 3), 0, 2);
  Frame(kline, kSelKLine, KLine(8, 2), 1, 2);
  ok &= Write(folder, "kline", kline);
  Bytes trend = Outstanding({{2, 0x01}});
  Frame(trend, kSelTrend, Trend(true, 2, 3), 0, 2);
  Frame(trend, kSelTrend, Trend(false, 2, 2), 1, 2);
  ok &= Write(folder, "trend", trend);
  // This seed has no outstanding requests and a single frame using trend layout 1.
  Bytes trendB = Outstanding({});
  Frame(trendB, kSelTrend, Trend(true, 1, 2));
  ok &= Write(folder, "trend_b", trendB);
  Bytes ticks = Outstanding({{5, 0x18}});
  // The full tick reply announces a total of 10 but carries only 4 ticks. The recent-tick reply
  // uses the shorter 27-byte header.
  Frame(ticks, kSelTicks, Ticks(33, 4, 10));
  Frame(ticks, kSelRecentTicks, Ticks(27, 3, 0));
  ok &= Write(folder, "ticks", ticks);
  Bytes history = Outstanding({{8, 0x10}});
  Frame(history, kSelHistoryTrend, HistoryTrend(true, 2, 3), 0, 2);
  Frame(history, kSelHistoryTrend, HistoryTrend(false, 2, 2), 1, 2);
  // A single-part layout-1 reply follows the two-part layout-2 reply in the same input.
  Frame(history, kSelHistoryTrend, HistoryTrend(true, 1, 3));
  ok &= Write(folder, "history_trend", history);
  Bytes weight = Outstanding({{4, 0x00}});
  // The weight reply: market code, 4 bytes, the code, then the records.
  Bytes w = Instrument(0, 1);
  // The resize leaves room for 2 zeroed WeightRecords after the 27-byte head.
  w.resize(27 + 2 * sizeof(WeightRecord));
  // Instrument put the code right after a 2-byte market code. memmove moves it to offset 6 because
  // the source and destination overlap, and the four bytes at offset 2 are then zeroed.
  std::memmove(w.data() + 6, w.data() + 2, kCodeSize);
  std::memset(w.data() + 2, 0, 4);
  Frame(weight, kSelWeight, w);
  ok &= Write(folder, "weight", weight);
  Bytes tables = Outstanding({{0, 0x10}, {9, 0x10}});
  // Two parts starting at 0 and 2, with two records each, together cover the announced total of 4.
  Frame(tables, kSelCodeTable, CodeTable(1, 0, 2, 4));
  Frame(tables, kSelCodeTable, CodeTable(1, 2, 2, 4));
  Frame(tables, kSelNameTable, NameTable());
  ok &= Write(folder, "tables", tables);
  Bytes messages = Outstanding({{6, 0x01}});
  Frame(messages, kSelMessages, Messages(1, 2));
  // Two message frames carry different classes and counts, 2 records and then 3.
  Frame(messages, kSelMessages, Messages(2, 3));
  ok &= Write(folder, "messages", messages);
  Bytes ranking = Outstanding({{7, 0x19}});
  Frame(ranking, kSelRanking, Ranking());
  ok &= Write(folder, "ranking", ranking);
  Bytes bonds = Outstanding({{10, 0x00}});
  // Bond values use a 24-byte header with 59-byte records, and bonds info uses a 28-byte header
  // with 117-byte records, two records each.
  Frame(bonds, kSelBondValues, Keyed(24, 59, 2));
  Frame(bonds, kSelBondsInfo, Keyed(28, 117, 2));
  ok &= Write(folder, "bonds", bonds);
  Bytes notices = Outstanding({});
  // Three lead bytes 0, 0, 20 are followed by the text, and sizeof said includes its terminating
  // zero.
  Bytes text{0, 0, 20};
  const char said[] = "server going down";
  text.insert(text.end(), said, said + sizeof said);
  Frame(notices, kSelNotice, text);
  Frame(notices, kSelPassword, Bytes{0});
  Bytes kick;
  Put(kick, uint32_t{0x5A5A0001});
  // The kick-out body is the uint32 followed by zeros up to 148 bytes in total.
  Pad(kick, 148);
  Frame(notices, kSelKickOut, kick);
  ok &= Write(folder, "notices", notices);
  return ok;
}

// --- Real-time pushes -------------------------------------------------------------------

void Sub(Bytes &out, uint8_t kind, const Bytes &body) {
  // The uint16 head holds the kind in its low 6 bits and the body size above them. For example,
  // kind 3 with a 40-byte body gives 3 | 2560 = 2563. Kinds must stay below 64, and sizes of 1024
  // or more lose their top bits.
  Put(out, static_cast<uint16_t>(kind | body.size() << 6));
  out.insert(out.end(), body.begin(), body.end());
}

// Head takes the same fixed values for both quote kinds. Then `levels` levels are written for each
// side: side 0 is priced 380500 - i, side 1 is priced 380500 + i, and volumes are 10 + i.
template <class Head>
Bytes Quote(int market, int code, int levels) {
  Head h{};
  h.marketCode = netfuzz::kWorldMarketCodes[market];
  h.time = 103001;
  h.high = 381000;
  h.low = 379000;
  h.last = 380500;
  h.volume = 12345;
  h.openInt = 50000;
  h.amount = 4.7e9;
  h.curVolume = 12;
  std::strncpy(h.code, netfuzz::kWorldCodes[market][code], sizeof h.code - 1);
  h.avgPrice = 380200;
  Bytes b;
  Put(b, h);
  for (int side = 0; side < 2; ++side) {
    for (int i = 0; i < levels; ++i) Put(b, QuoteLevel{380500 + (side ? i : -i), 10u + i});
  }
  return b;
}

bool RealtimeSeeds(const std::filesystem::path &folder) {
  bool ok = true;
  // A zero lead byte comes before the sub-records. Depth seeds with 1, 5, 10 and 3 levels and two
  // settle-quote seeds follow.
  Bytes quotes{0};
  Sub(quotes, kRecQuote1, Quote<RtQuoteHead>(1, 0, 1));
  Sub(quotes, kRecQuote5, Quote<RtQuoteHead>(1, 1, 5));
  Sub(quotes, kRecQuote10, Quote<RtQuoteHead>(0, 1, 10));
  Sub(quotes, kRecQuote3, Quote<RtQuoteHead>(2, 0, 3));
  Sub(quotes, kRecSettleQuote1, Quote<RtSettleQuoteHead>(1, 0, 1));
  Sub(quotes, kRecSettleQuote5, Quote<RtSettleQuoteHead>(1, 2, 5));
  ok &= Write(folder, "quotes", quotes);

  Bytes parts{0};
  // The parts seed holds an index quote, a static part, option fields and an empty new-messages
  // record. b is cleared before each reuse, so no record carries leftover bytes.
  RtIndexQuote index{};
  index.marketCode = netfuzz::kWorldMarketCodes[0];
  index.time = 103002;
  index.last = 325000;
  index.counter1 = 800;
  std::strncpy(index.code, netfuzz::kWorldCodes[0][0], sizeof index.code - 1);
  Bytes b;
  Put(b, index);
  Sub(parts, kRecIndexQuote, b);
  RtStaticPart part{};
  part.marketCode = netfuzz::kWorldMarketCodes[1];
  part.preClose = 379000;
  part.limitUp = 400000;
  part.limitDown = 360000;
  std::strncpy(part.code, netfuzz::kWorldCodes[1][0], sizeof part.code - 1);
  b.clear();
  Put(b, part);
  Sub(parts, kRecStaticPart, b);
  RtOptionHead option{};
  option.marketCode = netfuzz::kWorldMarketCodes[1];
  std::strncpy(option.code, netfuzz::kWorldCodes[1][2], sizeof option.code - 1);
  b.clear();
  Put(b, option);
  Put(b, RtOptionItem{kOptionExpiryDate, 20150915});
  Put(b, RtOptionItem{kOptionDelta, 0.45});
  // The third option item uses kind 1 rather than a named constant.
  Put(b, RtOptionItem{1, 7});
  Sub(parts, kRecOptionFields, b);
  // An empty body writes a two-byte head with size 0 and nothing after it.
  Sub(parts, kRecNewMessages, {});
  ok &= Write(folder, "parts", parts);

  Bytes clock{0};
  b.clear();
  Put(b, RtMarketTime{netfuzz::kWorldMarketCodes[1], 20150901, 103000});
  Sub(clock, kRecMarketTime, b);
  b.clear();
  Put(b, RtMarketState{netfuzz::kWorldMarketCodes[0], 2, 20150902, 93000});
  Sub(clock, kRecMarketState, b);
  b.clear();
  // This market state has every field zero.
  Put(b, RtMarketState{netfuzz::kWorldMarketCodes[2], 0, 0, 0});
  Sub(clock, kRecMarketState, b);
  b.clear();
  Put(b, RtServerCommand{kServerCommandRestart});
  Sub(clock, kRecServerCommand, b);
  ok &= Write(folder, "clock", clock);

  // The kick-out seed starts with 0xFF where the other seeds start with 0.
  Bytes kick{0xFF};
  Put(kick, uint32_t{0x5A5A0001});
  // The total is 1 + sizeof(RtKickOutBody), so the uint32 already written counts toward the body
  // and only the rest is zero-filled.
  Pad(kick, 1 + sizeof(RtKickOutBody));
  ok &= Write(folder, "kick_out", kick);
  return ok;
}

// --- Web answers and proxy handshakes ---------------------------------------------------

Bytes Text(uint8_t scene, uint8_t limit, const std::string &s) {
  // The scene and limit bytes are followed by the text, with no terminating zero.
  Bytes b{scene, limit};
  b.insert(b.end(), s.begin(), s.end());
  return b;
}

bool HttpSeeds(const std::filesystem::path &folder) {
  bool ok = true;
  // Content-Length 12 covers fewer bytes than follow the blank line, so extra data trails the
  // declared body.
  ok &= Write(folder, "web_200", Text(0x00, 3, "HTTP/1.1 200 OK\r\nContent-Type: text/html\r\n"
                                               "Content-Length: 12\r\n\r\n<html></html>extra"));
  // The header name is lower case, and the value has a tab before it and a trailing space after
  // it.
  ok &= Write(folder, "web_chunks", Text(0x30, 0, "HTTP/1.0 200 OK\r\ncontent-length:\t5 \r\n\r\nabcde"));
  ok &= Write(folder, "web_chunked",
              Text(0x00, 0, "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n5\r\nabcde\r\n0\r\n\r\n"));
  ok &= Write(folder, "web_404", Text(0x00, 0, "HTTP/1.1 404 Not Found\r\nContent-Length: 3\r\n\r\nno!"));
  // The declared length of 900 exceeds the 5 bytes that follow.
  ok &= Write(folder, "web_short", Text(0x10, 0, "HTTP/1.0 200 OK\r\nContent-Length: 900\r\n\r\nshort"));
  // The proxy seeds are raw byte sequences whose first two bytes take the place of Text's scene
  // and limit bytes.
  ok &= Write(folder, "socks5", Bytes{0x01, 0, 5, 0, 5, 0, 0, 1, 127, 0, 0, 1, 0x36, 0x51});
  ok &= Write(folder, "socks5_auth", Bytes{0x05, 0, 5, 2, 1, 0, 5, 0, 0, 3, 4, 'h', 'o', 's', 't', 0, 80});
  ok &= Write(folder, "socks5_name", Bytes{0x09, 0, 5, 0, 5, 0, 0, 1, 10, 0, 0, 7, 0x36, 0x51});
  ok &= Write(folder, "socks4", Bytes{0x02, 0, 0, 90, 0x36, 0x51, 10, 0, 0, 7});
  ok &= Write(folder, "connect", Text(0x03, 0, "HTTP/1.1 200 Connection established\r\n\r\n"));
  ok &= Write(folder, "connect_auth",
              Text(0x07, 0, "HTTP/1.0 407 Proxy Authentication Required\r\nProxy-Authenticate: Basic\r\n\r\n"));
  return ok;
}

// --- Adapter results ----------------------------------------------------------------

// The selectors of the target's kinds and login states (trade_session.cpp,
// kKinds and kStates).
enum Kind : uint8_t {
  // Kinds run 0 to 31 in declaration order, so the order must match the target's table.
  kLinkState = 0, kServerChosen, kSettlement, kConfirmed, kInsertFailed, kCancelFailed, kContract,
  kInvestor, kTradingAccount, kPosition, kTrade, kOrder, kPasswordChanged, kMaxVolume,
  kPositionDetail, kPositionNoSplit, kOrderReturn, kTradeReturn, kBank, kBankBalance,
  kTransferRecord, kBankToFuture, kFutureToBank, kBrokerNotice, kSystemNotice, kExchangeState,
  kCfmmc, kTransferLimit, kBankAccount, kBankChanged, kFundPasswordChanged, kFundPasswordChecked
};
// Only these three login states are named, with explicit values 0, 9 and 10.
enum State : uint8_t { kLoggedOut = 0, kTrading = 9, kQueriesPage = 10 };
// The flags' trade systems.
enum System : uint8_t { kTsys1 = 0, kTsys2 = 1 };

// A result has the same head as Frame without the part index and count: kind, code, then a
// little-endian 16-bit length, followed by the bytes.
void Result(Bytes &out, uint8_t kind, uint8_t code, const Bytes &bytes) {
  out.push_back(kind);
  out.push_back(code);
  out.push_back(static_cast<uint8_t>(bytes.size()));
  out.push_back(static_cast<uint8_t>(bytes.size() >> 8));
  out.insert(out.end(), bytes.begin(), bytes.end());
}

template <class T>
Bytes Record(const T &record) {
  Bytes b;
  Put(b, record);
  return b;
}

// The text goes in without a terminating zero, and callers add one where they need it.
Bytes Words(const std::string &text) { return Bytes(text.begin(), text.end()); }

Bytes Value(int32_t v) {
  Bytes b;
  Put(b, v);
  return b;
}

template <size_t N>
void Copy(char (&field)[N], const char *text) {
  // strncpy copies at most N bytes, so a text of N characters or more leaves the field with no
  // terminating zero, and a shorter text has the rest zero-filled.
  std::strncpy(field, text, N);
}

CZenkInstrumentField Contract(const char *code, double tick) {
  // Only the code and tick vary between contracts. au1512 is given a tick of 0.
  CZenkInstrumentField f{};
  Copy(f.InstrumentID, code);
  Copy(f.ExchangeID, "SHFE");
  f.VolumeMultiple = 5;
  f.PriceTick = tick;
  f.Tradable = 1;
  return f;
}

CZenkOrderField Order(const char *number, char status) {
  CZenkOrderField o{};
  Copy(o.ExchangeID, "SHFE");
  Copy(o.InstrumentID, "cu1509");
  Copy(o.OrderNo, number);
  o.Direction = '0';
  o.OffsetFlag = '0';
  o.HedgeFlag = '1';
  o.OrderStatus = status;
  o.LimitPrice = 38050;
  o.VolumeOrdered = 3;
  Copy(o.InsertTime, "10:30:01");
  return o;
}

CZenkCompactOrderField CompactOrder(const char *number, char status, int traded) {
  CZenkCompactOrderField o{};
  Copy(o.ExchangeID, "SHFE");
  Copy(o.InstrumentID, "cu1509");
  Copy(o.OrderNo, number);
  o.Direction = '1';
  o.OffsetFlag = '1';
  o.HedgeFlag = '1';
  o.OrderStatus = status;
  o.LimitPrice = 38010;
  o.VolumeOrdered = 2;
  o.VolumeTraded = traded;
  Copy(o.InsertTime, "10:31:00");
  return o;
}

CZenkTradeField Trade(const char *order, const char *number) {
  CZenkTradeField t{};
  Copy(t.InstrumentID, "cu1509");
  Copy(t.OrderNo, order);
  Copy(t.TradeNo, number);
  t.Direction = '0';
  t.OffsetFlag = '0';
  t.HedgeFlag = '1';
  t.Price = 38050;
  t.Volume = 1;
  Copy(t.TradeTime, "10:30:02");
  return t;
}

CZenkCompactTradeField CompactTrade(const char *order, const char *number) {
  CZenkCompactTradeField t{};
  Copy(t.InstrumentID, "cu1509");
  Copy(t.OrderNo, order);
  Copy(t.TradeNo, number);
  t.Direction = '1';
  t.OffsetFlag = '1';
  t.HedgeFlag = '1';
  t.Price = 38010;
  t.Volume = 2;
  Copy(t.TradeTime, "10:31:01");
  t.Extra1 = 12.5;
  return t;
}

CZenkInvestorPositionField Position(char direction, uint8_t form) {
  CZenkInvestorPositionField p{};
  Copy(p.InstrumentID, "cu1509");
  p.Direction = direction;
  p.HedgeFlag = '1';
  p.PriceForm = form;
  p.Volume = 4;
  p.OpenPrice = 37900;
  p.HoldPrice = 38000;
  p.RefPrice = 38000;
  return p;
}

CZenkTransferBankField Bank(const char *id, const char *name, const char *account) {
  CZenkTransferBankField b{};
  Copy(b.BankID, id);
  Copy(b.SecondCode, "0001");
  Copy(b.BankName, name);
  Copy(b.Account, account);
  return b;
}

bool TradeSeeds(const std::filesystem::path &folder) {
  bool ok = true;
  // A login from the investor to the end of the bank steps.
  Bytes login{kLoggedOut, kTsys1};
  CZenkInvestorInfoField investor{};
  investor.ConfirmDigit1 = '0';
  investor.ConfirmDigit2 = '0';
  Result(login, kInvestor, 0, Record(investor));
  Result(login, kContract, 0, Record(Contract("cu1509", 10)));
  Result(login, kContract, 0, Record(Contract("au1512", 0)));
  // Each list of records is followed by an empty result of the same kind.
  Result(login, kContract, 0, {});
  Result(login, kOrder, 0, Record(Order("101", '3')));
  Result(login, kOrder, 0, {});
  Result(login, kTrade, 0, Record(Trade("101", "9001")));
  Result(login, kTrade, 0, {});
  Result(login, kPosition, 0, Record(Position('2', 0)));
  Result(login, kPosition, 0, {});
  Result(login, kBank, 0, Record(Bank("1", "bank one", "")));
  Result(login, kBank, 0, {});
  Result(login, kBankAccount, 0, Record(Bank("1", "", "6222000011112222")));
  Result(login, kBankAccount, 0, {});
  Result(login, kTransferLimit, 0, Value(50000));
  ok &= Write(folder, "login", login);

  // Trading: returns, the link and the exchanges.
  Bytes trading{kTrading, kTsys2};
  Result(trading, kOrderReturn, 0, Record(CompactOrder("202", '3', 0)));
  Result(trading, kTradeReturn, 0, Record(CompactTrade("202", "9101")));
  Result(trading, kOrderReturn, 0, Record(CompactOrder("202", '0', 2)));
  Result(trading, kPositionDetail, 0, Record(Position('3', 1)));
  Result(trading, kLinkState, 0, Value(-1));
  Result(trading, kLinkState, 0, Value(1));
  Result(trading, kExchangeState, 0, Value(0x10001));
  Result(trading, kExchangeState, 0, Value(3));
  CZenkMaxOrderVolumeField volume{};
  Copy(volume.InstrumentID, "cu1509");
  volume.Direction = '0';
  volume.OffsetFlag = '0';
  volume.MaxVolume = 12;
  Result(trading, kMaxVolume, 0, Record(volume));
  // The account body is a path, a zero byte, two raw doubles, and then a rate text with no
  // terminator.
  Bytes account = Words("C:\\temp\\funds.txt");
  account.push_back(0);
  Put(account, 125000.5);
  Put(account, 100000.0);
  const Bytes rate = Words("87.5%");
  account.insert(account.end(), rate.begin(), rate.end());
  Result(trading, kTradingAccount, 0, account);
  ok &= Write(folder, "trading", trading);

  // Failures and texts.
  Bytes failures{kTrading, kTsys1 | 4 | 8};
  CZenkCancelErrorField cancel{};
  cancel.ErrorCode = 26;
  Copy(cancel.OrderNo, "101");
  Copy(cancel.ErrorText, "order already traded");
  Result(failures, kCancelFailed, 1, Record(cancel));
  // Failure results carry a non-zero code and plain text rather than a record.
  Result(failures, kInsertFailed, 3, Words("over the closable volume Server message: 30"));
  Result(failures, kSystemNotice, 0, Words("system maintenance at 16:00"));
  Result(failures, kPasswordChanged, 2, Words("old password wrong"));
  Result(failures, kFundPasswordChecked, 0, Value(1));
  Result(failures, kSettlement, 0, Words("statement not published"));
  CZenkCfmmcField cfmmc{};
  Copy(cfmmc.CompanyID, "0001");
  Copy(cfmmc.UserID, "80001");
  cfmmc.KeyID = 7;
  Result(failures, kCfmmc, 0, Record(cfmmc));
  Result(failures, kTrade, 4, Words("query failed"));
  ok &= Write(folder, "failures", failures);

  // The transfer page.
  Bytes bank{kQueriesPage, kTsys2 | 16};
  CZenkBankBalanceField balance{};
  balance.Balance = 8800.25;
  Result(bank, kBankBalance, 0, Record(balance));
  Result(bank, kTransferRecord, 0, Words("C:\\temp\\transfers.txt"));
  Result(bank, kBankToFuture, 0, Words("done"));
  Result(bank, kFutureToBank, 5, Words("limit exceeded"));
  Result(bank, kBankChanged, 0, Record(Bank("2", "bank two", "6222")));
  Result(bank, kTrade, 0, Record(CompactTrade("303", "9201")));
  Result(bank, kTrade, 0, {});
  Result(bank, kServerChosen, 1, {});
  ok &= Write(folder, "bank", bank);
  return ok;
}

}  // namespace

int main(int argc, char **argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: write_net_seeds <folder>\n");
    return 2;
  }
  const std::filesystem::path root = argv[1];
  const std::filesystem::path info = root / "info_replies";
  const std::filesystem::path realtime = root / "realtime_records";
  const std::filesystem::path http = root / "http_answers";
  const std::filesystem::path trade = root / "trade_session";
  // All four folders are created up front because Write does not create folders.
  for (const auto &folder : {info, realtime, http, trade}) std::filesystem::create_directories(folder);
  // &= lets every writer run even after an earlier one fails, and any failure gives exit status 1.
  bool ok = InfoSeeds(info);
  ok &= RealtimeSeeds(realtime);
  ok &= HttpSeeds(http);
  ok &= TradeSeeds(trade);
  return ok ? 0 : 1;
}
