/*
 * Checks the body of each request kind before a reply is built, and maps request kinds to frame
 * types and back. CheckRequest switches on the kind, tests the exact body size first and then the
 * fields in order through a Checker. The Checker keeps only the first failure, so every later
 * check returns false without replacing it. CheckRequest returns an empty string when all checks
 * pass, otherwise that first reason. Markets, instrument counts and files are looked up on the
 * SimMarket passed in.
 */
#include "tools/quotesim/SimRequests.h"

#include <algorithm>
#include <cstring>
#include <string_view>

#include "market/calendar/PackedTime.h"
#include "tools/simcore/SimMarket.h"

namespace quotesim {

namespace {

// Request kind and frame type; every reply has the frame type of its request.
constexpr std::pair<uint8_t, uint8_t> kKindTypes[] = {
    {kKindMarketInfo, 60},     {kKindMarketStates, 61}, {kKindCodeTable, 51},   {kKindKLine, 12},
    {kKindTrend, 10},          {kKindRecentTicks, 11},  {kKindWeight, 18},      {kKindTicks, 20},
    {kKindLogin, 3},           {kKindVersion, 70},      {kKindMessages, 120},   {kKindRanking, 101},
    {kKindPassword, 30},       {kKindFile, 206},        {kKindBlockTypes, 113}, {kKindBlockIndex, 114},
    {kKindBlockContents, 111}, {kKindHistoryTrend, 31}, {kKindNameTable, 34},   {kKindFinance, 14},
    {kKindEcho, 122},          {kKindBondsInfo, 121},   {kKindBondValues, 123},
};

// The server's sort fields a ranking may ask for.
constexpr uint8_t kSortFields[] = {0,  1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14,
                                   15, 16, 17, 18, 21, 22, 23, 24, 25, 26, 30, 31, 32, 37};

// memcpy reads at any offset, such as 23 or 27, without an unaligned access; the value is in host
// byte order.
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

// Failure text for a size mismatch: Length(10, 14) gives "body of 10 bytes, not 14".
std::string Length(size_t length, size_t expected) {
  return "body of " + std::to_string(length) + " bytes, not " + std::to_string(expected);
}

// True for n == 0, since all_of over an empty range holds.
bool AllZero(const uint8_t *p, size_t n) {
  return std::all_of(p, p + n, [](uint8_t b) { return b == 0; });
}

// Collects the first failure of a request's checks.
class Checker {
 public:
  // Stores the body pointer and length without copying the bytes, so the body must outlive the
  // Checker.
  Checker(const uint8_t *body, size_t length, const SimMarket &market)
      : body_(body), length_(length), market_(market) {}

  // True until the first Fail.
  bool Ok() const { return reason_.empty(); }
  std::string Reason() const { return reason_; }

  // Always returns false, so it can end an `a || Fail(...)` chain; a second failure keeps the
  // first reason.
  bool Fail(const std::string &reason) {
    if (reason_.empty()) reason_ = reason;
    return false;
  }

  // Every case calls Size before any offset check, because the field checks read at fixed offsets
  // and do no bounds checks of their own.
  bool Size(size_t expected) { return length_ == expected || Fail(Length(length_, expected)); }

  // Once a check has failed, this returns false without adding a reason, so chained checks stop.
  bool Zero(size_t at, size_t n, const char *what) {
    if (!Ok()) return false;
    return AllZero(body_ + at, n) || Fail(std::string(what) + " not zero");
  }

  // A text NUL-terminated within its field; `filled`: zero behind the NUL.
  bool Text(size_t at, size_t size, const char *what, bool nonEmpty, bool filled) {
    // memchr searches only the field's `size` bytes, and a NUL at the field's start counts as
    // empty. Example: the 21-byte code "600000" has its NUL at 6, and `filled` then requires the
    // 15 bytes from the NUL on to be zero.
    if (!Ok()) return false;
    const uint8_t *field = body_ + at;
    const auto *nul = static_cast<const uint8_t *>(std::memchr(field, 0, size));
    if (nul == nullptr)
      return Fail(std::string(what) + " not NUL-terminated within its " + std::to_string(size) + " bytes");
    if (nonEmpty && nul == field) return Fail(std::string(what) + " empty");
    if (filled && !AllZero(nul, size - static_cast<size_t>(nul - field))) {
      return Fail(std::string(what) + " not zero-filled behind its NUL");
    }
    return true;
  }

  // An instrument code is a 21-byte field, non-empty and zero-filled behind its NUL.
  bool Code(size_t at) { return Text(at, 21, "instrument code", true, true); }

  // A market code of a known market.
  bool Market(size_t at) {
    // Reads the u16 at `at`; CheckRequest later looks the market up again and dereferences the
    // result only after this check has passed.
    if (!Ok()) return false;
    const uint16_t code = U16(body_ + at);
    return market_.FindMarket(code) != nullptr || Fail("unknown market code " + std::to_string(code));
  }

  // A request stamp: u16 0, then a minute stamp that is 0 or a real time.
  bool Stamp(size_t at, const char *what) {
    // The stamp takes 6 bytes: a u16 that must be 0, then the PackedMinuteStamp at at + 2, where 0
    // means no stamp.
    if (!Ok()) return false;
    if (U16(body_ + at) != 0) return Fail(std::string(what) + " stamp: leading u16 not zero");
    const PackedMinuteStamp stamp(U32(body_ + at + 2));
    return stamp.value == 0 || stamp.IsValid() != 0 || Fail(std::string(what) + " stamp not a valid time");
  }

  const uint8_t *body_;
  size_t length_;
  const SimMarket &market_;

 private:
  std::string reason_;
};

// Reads eight u16 fields from 16 bytes: year, month, weekday, day, hour, minute, second and
// milliseconds. Each is range-checked on its own, so a day is not checked against its month
// (February 31 passes).
bool SaneSystemTime(const uint8_t *p) {
  const uint16_t year = U16(p);
  const uint16_t month = U16(p + 2);
  const uint16_t weekday = U16(p + 4);
  const uint16_t day = U16(p + 6);
  const uint16_t hour = U16(p + 8);
  const uint16_t minute = U16(p + 10);
  const uint16_t second = U16(p + 12);
  const uint16_t ms = U16(p + 14);
  return year >= 1601 && year <= 30827 && month >= 1 && month <= 12 && weekday <= 6 && day >= 1 && day <= 31 &&
         hour <= 23 && minute <= 59 && second <= 59 && ms <= 999;
}

}  // namespace

// Linear search of kKindTypes; returns 0 for a kind not in the table.
uint8_t FrameTypeOfKind(uint8_t kind) {
  for (const auto &[k, type] : kKindTypes) {
    if (k == kind) return type;
  }
  return 0;
}

// Reverse lookup over the same table, where each frame type appears once; returns 0 for an unknown
// type.
uint8_t KindOfFrameType(uint8_t frameType) {
  for (const auto &[k, type] : kKindTypes) {
    if (type == frameType) return k;
  }
  return 0;
}

std::string CheckRequest(uint8_t kind, const uint8_t *body, size_t length, const SimMarket &market) {
  Checker c(body, length, market);
  switch (kind) {
    case kKindMarketInfo:
      c.Size(8);
      break;
    case kKindMarketStates:
      c.Size(0);
      break;
    // The market is at 6, the first record at 8, the capacity at 10 and the total at 12. From
    // record 0 any total passes. A continuation must state the table's own count and start below
    // it: with 500 instruments, first 200 and total 500 pass, but first 500 fails.
    case kKindCodeTable:
      if (c.Size(14) && c.Market(6)) {
        const uint16_t first = U16(body + 8);
        const uint16_t capacity = U16(body + 10);
        const uint16_t total = U16(body + 12);
        // Not null, because Market(6) has passed.
        const auto *mp = market.FindMarket(U16(body + 6));
        if (capacity == 0) {
          c.Fail("table capacity 0");
        } else if (first > 0 && total != market.InstrumentCount(mp->info.code)) {
          c.Fail("continuation with total " + std::to_string(total) + ", the table holds " +
                 std::to_string(market.InstrumentCount(mp->info.code)));
        } else if (first > 0 && first >= total) {
          c.Fail("first record " + std::to_string(first) + " not below the total " + std::to_string(total));
        }
      }
      break;
    case kKindKLine:
      if (c.Size(40)) {
        const uint8_t period = body[0];
        if (period != 1 && period != 4 && period != 7 && period != 8) {
          c.Fail("period " + std::to_string(period) + " not 1, 4, 7 or 8");
          break;
        }
        c.Market(1);
        c.Code(3);
        c.Stamp(28, "start");
        c.Stamp(34, "end");
        if (c.Ok()) {
          // The u32 values at 30 and 36 are the minute parts of the start and end stamps. A set
          // start with no end asks for bars forward, which needs kKLineForwardCount; any other mix
          // needs kKLineCount.
          const bool forward = U32(body + 30) != 0 && U32(body + 36) == 0;
          const uint32_t expected = forward ? kKLineForwardCount : kKLineCount;
          const uint32_t count = U32(body + 24);
          if (count != expected) {
            c.Fail("bar count " + std::to_string(count) + ", not " + std::to_string(expected));
          }
        }
      }
      break;
    case kKindTrend:
      // Bytes 23-24 are not checked; byte 25 must be zero.
      if (c.Size(26) && c.Market(0) && c.Code(2)) c.Zero(25, 1, "byte 25");
      break;
    case kKindRecentTicks:
      if (c.Size(27) && c.Market(0) && c.Code(2)) {
        // The u32 count at 23 must be within 1 to kMaxRecentTicks.
        const uint32_t count = U32(body + 23);
        if (count == 0 || count > kMaxRecentTicks) {
          c.Fail("tick count " + std::to_string(count) + " not within 1-" + std::to_string(kMaxRecentTicks));
        }
      }
      break;
    case kKindWeight:
      if (c.Size(27) && c.Market(0) && c.Zero(2, 4, "bytes 2-5")) c.Code(6);
      break;
    case kKindTicks:
      if (c.Size(33) && c.Market(0) && c.Code(2)) {
        // The u16 batch at 27 must equal kTickBatch; the u32 at 23-26 is not checked.
        if (U16(body + 27) != kTickBatch) {
          c.Fail("batch " + std::to_string(U16(body + 27)) + ", not " + std::to_string(kTickBatch));
        } else {
          c.Zero(29, 4, "bytes 29-32");
        }
      }
      break;
    case kKindVersion:
      if (c.Size(4)) c.Zero(0, 4, "body");
      break;
    case kKindMessages:
      // Classes run from 1 to 3. Any class other than real-time needs mode 0 and id 0. Real-time
      // needs mode 1 with id 0, or mode 2 with any id.
      if (c.Size(12)) {
        const uint16_t messageClass = U16(body);
        const uint16_t mode = U16(body + 2);
        const uint32_t id = U32(body + 4);
        if (messageClass < 1 || messageClass > 3) {
          c.Fail("message class " + std::to_string(messageClass));
        } else if (messageClass != kMessageRealTime && (mode != 0 || id != 0)) {
          c.Fail("class " + std::to_string(messageClass) + " with mode " + std::to_string(mode) + " and id " +
                 std::to_string(id));
        } else if (messageClass == kMessageRealTime && mode != 1 && mode != 2) {
          c.Fail("real-time messages in mode " + std::to_string(mode));
        } else if (messageClass == kMessageRealTime && mode == 1 && id != 0) {
          c.Fail("all real-time messages asked for after id " + std::to_string(id));
        } else {
          c.Zero(8, 4, "bytes 8-11");
        }
      }
      break;
    case kKindRanking: {
      // The length is checked before body[0] and the u32 at 1 are read.
      if (length < 9) {
        c.Fail("body of " + std::to_string(length) + " bytes, below 9");
        break;
      }
      if (std::find(std::begin(kSortFields), std::end(kSortFields), body[0]) == std::end(kSortFields)) {
        c.Fail("sort field " + std::to_string(body[0]));
        break;
      }
      // 1 asks for a market at 5 with an i16 kind at 7, where -1 or 0 to kindCount - 1 pass. 0
      // asks for a list: u16 n at 5, zero bytes 7-8, then n items of 4 bytes {market, index}; for
      // example, n = 3 needs 9 + 12 = 21 bytes.
      const uint32_t whole = U32(body + 1);
      if (whole == 1) {
        if (c.Size(9) && c.Market(5)) {
          const int16_t kindIndex = static_cast<int16_t>(U16(body + 7));
          const auto *mp = market.FindMarket(U16(body + 5));
          if (kindIndex != -1 && (kindIndex < 0 || kindIndex >= mp->info.kindCount)) {
            c.Fail("kind " + std::to_string(kindIndex) + " of market " + std::to_string(mp->info.code));
          }
        }
      } else if (whole == 0) {
        const uint16_t n = U16(body + 5);
        if (n == 0) {
          c.Fail("empty instrument list");
        } else if (c.Size(9 + 4 * static_cast<size_t>(n)) && c.Zero(7, 2, "bytes 7-8")) {
          // The loop ends at the first failing item, and the Market check comes before the lookup
          // that is dereferenced.
          for (uint16_t i = 0; i < n && c.Ok(); ++i) {
            const size_t at = 9 + 4 * static_cast<size_t>(i);
            if (!c.Market(at)) break;
            const auto *mp = market.FindMarket(U16(body + at));
            const uint16_t index = U16(body + at + 2);
            if (index >= market.InstrumentCount(mp->info.code)) {
              c.Fail("item " + std::to_string(i) + ": instrument index " + std::to_string(index) + " beyond market " +
                     std::to_string(mp->info.code));
            }
          }
        }
      } else {
        c.Fail("bytes 1-4 " + std::to_string(whole) + ", not 0 or 1");
      }
      break;
    }
    case kKindPassword:
      // The texts need a NUL within their fields but need no zero fill; the current password may
      // be empty.
      if (c.Size(40)) {
        c.Text(0, 16, "user name", true, false);
        c.Text(16, 12, "current password", false, false);
        c.Text(28, 12, "new password", true, false);
      }
      break;
    case kKindFile:
      // The Text check puts a NUL within the 32-byte name before FindFile reads the body as a C
      // string. An unknown file counts as 0 bytes, so only offset 0 passes for it, and an offset
      // equal to the size passes.
      if (c.Size(48) && c.Text(0, 32, "file name", true, false)) {
        const uint32_t chunk = U32(body + 44);
        const uint32_t offset = U32(body + 40);
        const SimFile *file = market.FindFile(reinterpret_cast<const char *>(body));
        const size_t total = file != nullptr ? file->bytes.size() : 0;
        if (chunk != kFileChunk) {
          c.Fail("chunk " + std::to_string(chunk) + ", not " + std::to_string(kFileChunk));
        } else if (offset > total) {
          c.Fail("offset " + std::to_string(offset) + " beyond the file's " + std::to_string(total) + " bytes");
        }
      }
      break;
    case kKindBlockTypes:
    case kKindBlockIndex:
      c.Size(4);
      break;
    case kKindBlockContents:
      // The body holds 7-byte items, from 1 to kMaxBlockItems of them, and bytes 5-6 of each must
      // be zero. For example, 14 bytes make 2 items, which checks bytes 5-6 and 12-13.
      if (length == 0 || length % 7 != 0 || length / 7 > kMaxBlockItems) {
        c.Fail("body of " + std::to_string(length) + " bytes, not 1 to " + std::to_string(kMaxBlockItems) +
               " items of 7");
      } else {
        for (size_t i = 0; i < length / 7 && c.Ok(); ++i) c.Zero(7 * i + 5, 2, "item u16");
      }
      break;
    case kKindHistoryTrend:
      if (c.Size(28) && c.Market(0) && c.Code(2) && c.Zero(27, 1, "byte 27")) {
        // The u32 at 23 must be a valid stamp at 00:00, meaning a whole day.
        const PackedMinuteStamp day(U32(body + 23));
        if (day.IsValid() == 0 || day.Hour() != 0 || day.Minute() != 0) c.Fail("day stamp not a date");
      }
      break;
    case kKindNameTable:
      if (c.Size(6) && c.Market(0)) c.Zero(2, 4, "bytes 2-5");
      break;
    case kKindFinance:
      if (c.Size(9)) {
        if (body[0] != 1) {
          c.Fail("byte 0 not 1");
        } else if (c.Market(1)) {
          c.Zero(7, 2, "bytes 7-8");
        }
      }
      break;
    case kKindEcho:
      if (c.Size(32)) {
        // The first 16 bytes must pass SaneSystemTime, and the other 16 must be zero.
        if (!SaneSystemTime(body)) {
          c.Fail("not a SYSTEMTIME");
        } else {
          c.Zero(16, 16, "bytes 16-31");
        }
      }
      break;
    case kKindBondsInfo:
      if (c.Size(28)) c.Zero(5, 23, "bytes 5-27");
      break;
    case kKindBondValues:
      if (c.Size(24)) {
        if (body[0] != 1) {
          c.Fail("byte 0 not 1");
        } else if (c.Market(1)) {
          c.Zero(3, 21, "bytes 3-23");
        }
      }
      break;
    // Kinds without a case here, kKindLogin among them, fail.
    default:
      c.Fail("not a request kind the server answers");
      break;
  }
  // The result is empty when every check passed.
  return c.Reason();
}

}  // namespace quotesim
