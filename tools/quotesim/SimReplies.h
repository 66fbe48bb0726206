// The information server's replies, built from the simulator's content.
//
// Every reply is one or more packets of one frame type; each packet body is
// at most 8192 bytes before compression and never empty. Record replies
// repeat their header in every packet (the finance reply carries it in the
// first packet only), so each packet can be read on its own.
//
// Replies per kind (request kind: reply type, what it holds):
// - 3: 60, the market information (see SimMarket::MarketInfoStream), cut
//   into packets of 8192 bytes; a type-2 notice when the request carries the
//   simulator's version ("current").
// - 4: 61, one 19-byte record per market.
// - 5: 51, the 14-byte header {version, sub-version, market code, first
//   record of the packet, records of the packet, total} and 52-byte name
//   records, at most `codeRecordsPerRequest` records per request from the
//   first one asked for; only the header, with count 0, when the request
//   asks from record 0 with the table's own version (unchanged).
// - 8: 12, the 28-byte header {period, market code, code, count as asked}
//   and at most `count` WireBars: the latest bars without stamps, the first
//   bars from the start stamp on, or the latest bars up to the end stamp.
//   1-minute bars run on with the live process's minutes (liveDay), as do
//   the quote day's trend (9) and trades (10, 13). While the market's quote
//   day trades (SimMarket::QuoteDayTrading at `clock`), day, 5-minute and
//   60-minute bars end before it: its day bar and its partial groups are
//   made by the client from the quote and the trend, and a copy served here
//   would stand in for them (the day bar) or be shown beside them. (The
//   client drops the trend's minutes that 1-minute bars served have stamped
//   already, so those run on.)
// - 9: 10, the 26-byte header {market code, code, u16 first point of the
//   packet, layout}; packet 0 then carries the 24-byte TrendHeaderTail;
//   the points from the one the request names (the last held) on: 44-byte
//   points of layout A (2) for index instruments, of layout B (1) for the
//   others (SimRecords.h).
// - 10: 11, the 27-byte header {market code, code, u32 count asked} and the
//   latest trades of the day.
// - 12: 18, the 27-byte header {market code, u32 0, code} and the weight data.
// - 13: 20, the 33-byte header {market code, code, u32 first trade of the
//   packet, u16 trades of the packet, u32 the day's total at 29} and at most
//   2000 trades from the number held on.
// - 18: 70, the u32 server version.
// - 20: 120, the 12-byte header {class, mode, u32 last id, u32 count} and
//   exactly count messages; in mode 2 those after the id asked for
//   (MessagesReply, over the simulator's message list).
// - 22: 101, byte 0 the sort field, then the ranking records of the field
//   (SimRanking.h), whole records in each packet.
// - 26: 206, 48-byte echoes {name, total at 32, date at 36, offset of the
//   packet's data at 40, its length at 44}, each with up to 8144 bytes of
//   the file, at most 32768 bytes per request; total 0 and no data for an
//   unknown or empty file, no data when size and date match from offset 0.
// - 27: 113, BlockType.idx whole; a type-2 notice when the request carries
//   its first 4 bytes.
// - 28: 114, Block%u.idx of the type in byte 0 of the request.
// - 29: 111, the %u.dat files of the items joined, cut into packets of at
//   least 7 bytes.
// - 30: 31, the 28-byte header {market code, code, u32 day, layout}; packet
//   0 then carries 20 bytes of the day's TrendHeaderTail; 28-byte points of
//   layout A (2) for index instruments, 36-byte points of layout B (1) for
//   the others. A type-2 notice ("no data") for a day or instrument without
//   history.
// - 31: 34, the 6-byte header {market code, u16 first, u16 count} and
//   42-byte {code, mapped code} records.
// - 32: 14, the 9-byte request echoed in the first packet, then 34-byte
//   finance records.
// - 33: 122, the 32-byte request echoed.
// - 34: 121, the 28-byte request echoed and 117-byte bond records.
// - 35: 123, the 24-byte header {1, market code} and 59-byte bond values.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <string_view>
#include <vector>

#include "tools/quotesim/SimRanking.h"
#include "tools/simcore/SimLiveDay.h"

namespace quotesim {

class SimMarket;

struct Reply {
  uint8_t type = 0;
  std::vector<std::vector<uint8_t>> packets;
};

struct ReplySettings {
  uint32_t serverVersion = 0;            // kind 18
  uint8_t marketState = 2;               // kind 4: 0 dormant, 1 initialising, 2 running
  std::map<int32_t, uint8_t> marketStates;  // kind 4: states of single markets, over marketState
  uint32_t marketTime = 153000;          // kind 4: HHMMSS
  uint16_t codeRecordsPerRequest = 200;  // kind 5
  RankingSource ranking;                 // kind 22
  // Kinds 8 (1-minute bars), 9, 10 and 13: what the live process added to
  // an instrument's quote day (market code, index); unset: nothing.
  std::function<LiveDay(int32_t, int)> liveDay;
  // Kind 8: the time of the quote day now (HHMMSS), which decides whether
  // the quote day is still trading; unset: marketTime.
  std::function<uint32_t()> clock;
};

// Records per packet.
constexpr size_t kBarsPerPacket = 170;
constexpr size_t kTicksPerPacket = 380;
constexpr size_t kTrendPointsPerPacket = 180;
constexpr size_t kHistoryPointsPerPacket = 280;  // 28-byte points
constexpr size_t kHistoryPointsBPerPacket = 220;  // 36-byte points
constexpr size_t kCodeRecordsPerPacket = 150;
constexpr size_t kMappedCodesPerPacket = 190;
constexpr size_t kFinancePerPacket = 240;
constexpr size_t kBondInfoPerPacket = 69;
constexpr size_t kBondValuesPerPacket = 138;
constexpr size_t kMessagesPerPacket = 34;
constexpr size_t kFileBytesPerPacket = 8192 - 48;
constexpr size_t kStreamBytesPerPacket = 8192;

// The reply to a well-formed request of `kind` (not the login, the
// password change or the messages, which the simulator answers itself).
Reply BuildReply(uint8_t kind, const uint8_t *body, size_t length, const SimMarket &market,
                 const ReplySettings &settings);

// A type-2 notice: code at byte 2, the text from 3 with a NUL.
Reply NoticeReply(uint8_t code, std::string_view text);

}  // namespace quotesim
