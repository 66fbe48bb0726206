// Byte layouts of the market records: sizes and the field offsets given for
// the files, checked on the bytes as they would be written.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "market/store/MarketRecords.h"
#include "market/store/STKPTR.h"

namespace {

// Copies the object's raw bytes, padding included, so the offsets checked below are those of the
// bytes as they would be written.
template <typename T>
std::string BytesOf(const T &record) {
  return std::string(reinterpret_cast<const char *>(&record), sizeof record);
}

// Assembles four bytes least significant first, whatever the host byte order; each byte goes
// through uint8_t so a negative char is not sign-extended. For example, bytes 04 03 02 01 give
// 0x01020304.
uint32_t U32At(const std::string &bytes, size_t offset) {
  return static_cast<uint32_t>(static_cast<uint8_t>(bytes[offset])) |
         static_cast<uint32_t>(static_cast<uint8_t>(bytes[offset + 1])) << 8 |
         static_cast<uint32_t>(static_cast<uint8_t>(bytes[offset + 2])) << 16 |
         static_cast<uint32_t>(static_cast<uint8_t>(bytes[offset + 3])) << 24;
}

// The two-byte form of U32At: the byte at offset is the low byte.
uint16_t U16At(const std::string &bytes, size_t offset) {
  return static_cast<uint16_t>(static_cast<uint8_t>(bytes[offset]) |
                               static_cast<uint8_t>(bytes[offset + 1]) << 8);
}

// A 16-bit field read at offset 53 of the name record and at odd offsets of the market record only
// holds if the records carry no padding.
TEST(MarketRecordsTest, SizesOfFileRecords) {
  EXPECT_EQ(sizeof(StkNameRecord), 55u);
  EXPECT_EQ(sizeof(StkQuoteRecord), 254u);
  EXPECT_EQ(sizeof(StkFinanceRecord), 36u);
  EXPECT_EQ(sizeof(MappedCodeRecord), 21u);
  EXPECT_EQ(sizeof(RecentTradesRecord), 60u);
  EXPECT_EQ(sizeof(BondInfoRecord), 173u);
  EXPECT_EQ(sizeof(BondValueRecord), 59u);
  EXPECT_EQ(sizeof(MarketKindRecord), 53u);
  EXPECT_EQ(sizeof(MarketInfoRecord), 1743u);
  EXPECT_EQ(kMarketInfoFileSize, 223114);
  // Market, kind and a 16-bit index, as HandleIntegerForm packs them.
  EXPECT_EQ(sizeof(STKPTR), 4u);
}

TEST(MarketRecordsTest, NameRecordFieldsLittleEndianAtTheirOffsets) {
  StkNameRecord r{};
  r.kindIndex = 7;
  r.nameFlags = 0xA5;
  std::strcpy(r.code, "cu1509");
  std::strcpy(r.name, "铜");
  r.priceDivisor = 0x01020304;
  r.volumeUnit = 0x0506;
  r.tradeUnit = 0x0708;
  r.market = 9;
  r.index = 0x0A0B;
  const std::string b = BytesOf(r);
  EXPECT_EQ(b[0], 7);
  EXPECT_EQ(static_cast<uint8_t>(b[1]), 0xA5);
  // Seven bytes take the terminating zero too, so the code starts at byte 2 and ends with a zero.
  EXPECT_EQ(b.substr(2, 7), std::string("cu1509", 7));
  // The name starts at byte 23, so the code field spans bytes 2 to 22.
  EXPECT_EQ(b.substr(23, 2), std::string("铜"));
  EXPECT_EQ(U32At(b, 44), 0x01020304u);
  EXPECT_EQ(U16At(b, 48), 0x0506u);
  EXPECT_EQ(U16At(b, 50), 0x0708u);
  EXPECT_EQ(b[52], 9);
  EXPECT_EQ(U16At(b, 53), 0x0A0Bu);
}

TEST(MarketRecordsTest, QuoteRecordFieldsAtTheirOffsets) {
  StkQuoteRecord q;
  // Every byte, not only the named fields, starts at zero, so fields not set below read as zero.
  std::memset(static_cast<void *>(&q), 0, sizeof q);
  q.preClose = 0x11;
  q.preSettle = 0x22;
  q.counter3 = 0x3344;
  q.high = 0x55;
  q.last = 0x66;
  q.volume = 1.5;
  q.openInt = 0x77;
  q.time = PackedSecondStamp(0x01020304);
  q.bid[0].price = 0x88;
  q.bid[9].volume = 0x99;
  q.ask[0].price = 0xAA;
  q.avgPrice = 0xBB;
  q.avgVolume = 2.5;
  const std::string b = BytesOf(q);
  EXPECT_EQ(U32At(b, 0), 0x11u);
  EXPECT_EQ(U32At(b, 4), 0x22u);
  EXPECT_EQ(U16At(b, 36), 0x3344u);
  EXPECT_EQ(U32At(b, 38), 0x55u);
  EXPECT_EQ(U32At(b, 46), 0x66u);
  double volume;
  std::memcpy(&volume, b.data() + 50, 8);
  EXPECT_EQ(volume, 1.5);
  EXPECT_EQ(U32At(b, 58), 0x77u);
  EXPECT_EQ(U32At(b, 78), 0x01020304u);
  EXPECT_EQ(U32At(b, 82), 0x88u);
  // Each level takes 8 bytes, price then volume; this is the tenth bid's volume.
  EXPECT_EQ(U32At(b, 82 + 9 * 8 + 4), 0x99u);
  // The asks start right after ten bid levels: 82 + 10 * 8 = 162.
  EXPECT_EQ(U32At(b, 162), 0xAAu);
  // The average price follows the ten ask levels: 162 + 80 = 242.
  EXPECT_EQ(U32At(b, 242), 0xBBu);
  double avgVolume;
  std::memcpy(&avgVolume, b.data() + 246, 8);
  EXPECT_EQ(avgVolume, 2.5);
}

TEST(MarketRecordsTest, MarketRecordAndKindRecordOffsets) {
  MarketInfoRecord r;
  std::memset(static_cast<void *>(&r), 0, sizeof r);
  r.code = 2200;
  r.type = 1;
  std::strcpy(r.folder, "SHFE");
  r.timeZone = -24;
  r.capacity = 500;
  r.kindCount = 2;
  r.dayOpen = 2100;
  r.dayClose = 2630;
  r.kinds[1].type = 100;
  std::strcpy(r.kinds[1].name, "FUT");
  r.kinds[1].sessionCount = 3;
  r.kinds[1].sessionOpen[2] = 1330;
  r.kinds[1].sessionClose[0] = 1015;
  r.kinds[1].totalMinutes = 225;
  std::strcpy(r.ext, "zk");
  const std::string b = BytesOf(r);
  EXPECT_EQ(U16At(b, 0), 2200u);
  EXPECT_EQ(b[2], 1);
  EXPECT_EQ(b.substr(24, 5), std::string("SHFE", 5));
  // The zone is read back as a signed 16-bit value, so -24 survives the round trip.
  EXPECT_EQ(static_cast<int16_t>(U16At(b, 33)), -24);
  EXPECT_EQ(U16At(b, 35), 500u);
  EXPECT_EQ(U16At(b, 37), 2u);
  EXPECT_EQ(U16At(b, 39), 2100u);
  EXPECT_EQ(U16At(b, 41), 2630u);
  // The kinds array starts at byte 43 and each kind record is 53 bytes, so this is the second
  // kind.
  const size_t kind1 = 43 + 53;
  EXPECT_EQ(b[kind1], 100);
  EXPECT_EQ(b.substr(kind1 + 22, 4), std::string("FUT", 4));
  EXPECT_EQ(b[kind1 + 31], 3);
  // Open times start at kind + 32, two bytes each, so index 2 sits at + 36; closes start at + 40,
  // which leaves room for four opens.
  EXPECT_EQ(U16At(b, kind1 + 32 + 4), 1330u);
  EXPECT_EQ(U16At(b, kind1 + 40), 1015u);
  EXPECT_EQ(U16At(b, kind1 + 51), 225u);
  // Three bytes take the terminator too; the record's last byte is 1742.
  EXPECT_EQ(b.substr(1739, 3), std::string("zk", 3));
}

TEST(MarketRecordsTest, HandleIntegerForm) {
  STKPTR h;
  h.market = 3;
  h.kind = 5;
  h.index = 0x1234;
  // Market in the low byte, kind in the next, index in the top 16 bits: 3 | 5 << 8 | 0x1234 << 16.
  EXPECT_EQ(h.ToInt(), 0x12340503u);
}

// The subscription item of a handle keeps market and instrument and drops
// the kind code.
TEST(MarketRecordsTest, SubscriptionItemFromHandle) {
  STKPTR h;
  h.market = 3;
  h.kind = 7;
  h.index = 250;
  const STKMS item(h);
  EXPECT_EQ(item.market, 3);
  EXPECT_EQ(item.index, 250);
  STKPTR other = h;
  other.kind = 9;
  // Items compare by market and index only, while handles also compare the kind.
  EXPECT_TRUE(STKMS(other).Equals(item));
  EXPECT_FALSE(other == h);
  h.market = 200;  // widened without sign
  h.index = 0xFFF0;
  EXPECT_EQ(STKMS(h).market, 200);
  EXPECT_EQ(STKMS(h).index, 0xFFF0);
  EXPECT_FALSE(STKMS(h).Equals(item));
}

}  // namespace
