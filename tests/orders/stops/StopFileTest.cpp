// The .sto format: both magics, whole records only, expiry of day items,
// dropped dead items, the link field, and the written form.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "orders/stops/StopRecords.h"

namespace stop_file_test {

namespace {

StopOrder Item(int volume, double stop, double target, int32_t validity) {
  StopOrder o;
  // Zeroing the whole record, padding included, keeps the bytes Bytes copies and the memcmp round
  // trip below repeatable.
  std::memset(static_cast<void *>(&o), 0, sizeof o);
  o.Volume = volume;
  o.StopPrice = stop;
  o.TakeProfit = target;
  o.Validity = validity;
  o.Trailing = 5;
  o.Reference = 3500;
  o.Reserved = 7;  // copied unchanged
  // A non-zero pattern here lets the tests see the reader zero the link field instead of keeping
  // it.
  o.Link = 0xDEADBEEF;  // ignored
  return o;
}

// Lays out a file as the 8-byte magic followed by the first recordSize bytes of each item; passing
// sizeof(StopOrder_1) gives the shorter version-one records.
std::vector<uint8_t> Bytes(const char *magic, const std::vector<StopOrder> &items, size_t recordSize) {
  std::vector<uint8_t> b(magic, magic + 8);
  for (const StopOrder &o : items) {
    const uint8_t *p = reinterpret_cast<const uint8_t *>(&o);
    b.insert(b.end(), p, p + recordSize);
  }
  return b;
}

TEST(StopFileTest, VersionTwoKeepsLiveItemsOfTheDay) {
  // The no-price item (volume 3) and the zero-volume item are dropped in every case. The earlier
  // day item lives only through its own day, and the later one through its own day, so each later
  // case loses one more.
  const std::vector<StopOrder> items = {Item(2, 3500, 0, 0), Item(1, 0, 3600, 20150511), Item(3, 0, 0, 0),
                                        Item(0, 3500, 0, 0), Item(4, 3400, 3700, 20150512)};
  const std::vector<uint8_t> bytes = Bytes(kStopMagic2, items, sizeof(StopOrder));
  struct Case {
    int32_t date;
    std::vector<int> volumes;
  };
  for (const Case &c : {Case{20150511, {2, 1, 4}}, Case{20150512, {2, 4}}, Case{20150513, {2}}}) {
    std::vector<StopOrder> read;
    ASSERT_EQ(ParseStopFile(bytes.data(), bytes.size(), c.date, &read), StopFileKind::kVersion2);
    std::vector<int> volumes;
    for (const StopOrder &o : read) {
      volumes.push_back(o.Volume);
      EXPECT_EQ(o.Link, 0u);
      EXPECT_EQ(o.Reserved, 7u);
    }
    EXPECT_EQ(volumes, c.volumes) << c.date;
  }
}

TEST(StopFileTest, VersionOneItemsArePermanent) {
  // The 48-byte layout: validity bytes are not in the file.
  const std::vector<StopOrder> items = {Item(2, 3500, 0, 0), Item(1, 0, 3600, 0)};
  std::vector<uint8_t> bytes = Bytes(kStopMagic1, items, sizeof(StopOrder_1));
  // 8 magic bytes plus two 48-byte records gives 104.
  ASSERT_EQ(bytes.size(), 8u + 2 * 48);
  std::vector<StopOrder> read;
  // A far-future date still keeps both items, since version-one records carry no validity and read
  // back as permanent (0).
  ASSERT_EQ(ParseStopFile(bytes.data(), bytes.size(), 29991231, &read), StopFileKind::kVersion1);
  ASSERT_EQ(read.size(), 2u);
  EXPECT_EQ(read[1].TakeProfit, 3600);
  EXPECT_EQ(read[1].Validity, 0);
  EXPECT_EQ(read[0].Reference, 3500);
}

TEST(StopFileTest, DamagedFilesYieldWhatIsWhole) {
  const std::vector<StopOrder> items = {Item(2, 3500, 0, 0), Item(3, 3490, 0, 0)};
  std::vector<uint8_t> bytes = Bytes(kStopMagic2, items, sizeof(StopOrder));
  std::vector<StopOrder> read;
  // Cut inside the second record.
  ASSERT_EQ(ParseStopFile(bytes.data(), bytes.size() - 1, 0, &read), StopFileKind::kVersion2);
  // 8 + 56 + 55 bytes leaves one whole record. The partial one is skipped rather than failing the
  // file, so the kind is still reported.
  EXPECT_EQ(read.size(), 1u);
  // Magic only; shorter than a magic; another magic; no zero after it.
  EXPECT_EQ(ParseStopFile(bytes.data(), 8, 0, &read), StopFileKind::kVersion2);
  EXPECT_TRUE(read.empty());
  // Seven bytes cannot hold a magic, so the kind is unknown.
  EXPECT_EQ(ParseStopFile(bytes.data(), 7, 0, &read), StopFileKind::kUnknown);
  // Altering byte 6 makes the eight bytes match neither magic.
  bytes[6] = '3';
  EXPECT_EQ(ParseStopFile(bytes.data(), bytes.size(), 0, &read), StopFileKind::kUnknown);
  bytes[6] = '2';
  // With byte 6 restored, byte 7 no longer holds the terminating zero, and that is refused too.
  bytes[7] = 'x';
  EXPECT_EQ(ParseStopFile(bytes.data(), bytes.size(), 0, &read), StopFileKind::kUnknown);
  EXPECT_TRUE(read.empty());
}

TEST(StopFileTest, WritesVersionTwoThatReadsTheSame) {
  const std::vector<StopOrder> items = {Item(2, 3500, 0, 0), Item(1, 0, 3600, 20261214)};
  const std::vector<uint8_t> bytes = EncodeStopFile(items);
  // The encoder writes 56-byte version-two records here: 8 + 2 × 56 = 120 bytes.
  ASSERT_EQ(bytes.size(), 8u + 2 * 56);
  EXPECT_EQ(std::memcmp(bytes.data(), "zkstop2\0", 8), 0);
  // Starts at 1, so reading 0 proves the encoder wrote zeros at bytes 12 to 15 of the first
  // record.
  uint32_t link = 1;
  std::memcpy(&link, bytes.data() + 8 + 12, 4);
  EXPECT_EQ(link, 0u);
  std::vector<StopOrder> read;
  ASSERT_EQ(ParseStopFile(bytes.data(), bytes.size(), 20261214, &read), StopFileKind::kVersion2);
  ASSERT_EQ(read.size(), 2u);
  StopOrder expected = items[1];
  expected.Link = 0;
  // Everything but the link survives the round trip, compared byte for byte thanks to Item's
  // zeroed padding.
  EXPECT_EQ(std::memcmp(&read[1], &expected, sizeof expected), 0);
  // An empty list still yields the bare magic.
  EXPECT_EQ(EncodeStopFile({}).size(), 8u);
}

}  // namespace

}  // namespace stop_file_test
