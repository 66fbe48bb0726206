// The records the terminal sends: the short code, the quote record at its
// wire offsets, and "QTE|" for an instrument of the test markets.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "market/store/STKPTR.h"
#include "net/linkport/LinkPort.h"
#include "net/linkport/LinkPortRecords.h"
#include "tests/market/store/StoreTree.h"
#include "tests/net/linkport/LinkPortTestSupport.h"

namespace link_port_records_test {

namespace {

using namespace linktest;

// Copies sizeof(T) bytes at a byte offset with memcpy, so odd offsets such as 44 or 96 are read
// without any alignment demand.
template <class T>
T At(const std::string &d, size_t offset) {
  T v;
  std::memcpy(&v, d.data() + offset, sizeof v);
  return v;
}

TEST(LinkPortRecords, ShortCode) {
  struct Case {
    int32_t market;
    const char *code;
    const char *expected;
  };
  // Markets 2200 and 2201 turn a six-character code into five by dropping its third character
  // ("CU1509" gives "CU509"); a code of five or seven characters, or market 1000 or 2202, gives
  // the empty string.
  const Case cases[] = {
      {2200, "CU1509", "CU509"}, {2201, "ab1601", "ab601"}, {2200, "CU159", ""},
      {2200, "CU15090", ""},     {1000, "600000", ""},      {2202, "CU1509", ""},
  };
  for (const Case &c : cases) {
    EXPECT_EQ(LinkPortShortCode(c.market, c.code), c.expected) << c.market << " " << c.code;
  }
}

TEST(LinkPortRecords, ContractCutsItsFields) {
  // The 40-character code is cut to 31 bytes plus a NUL in its 32-byte field, and "123456789" to 7
  // plus a NUL in its 8-byte field.
  LinkPortContractRecord r = MakeLinkPortContract(std::string(40, 'C'), "123456789", 3, 0, 2.5);
  EXPECT_EQ(std::string(r.code, 32), std::string(31, 'C') + '\0');
  EXPECT_EQ(std::string(r.shortCode, 8), std::string("1234567") + '\0');
  EXPECT_EQ(+r.flag, 3);
  EXPECT_EQ(+r.price, 2.5);
}

StkQuoteRecord SampleQuote() {
  StkQuoteRecord q;
  // Zeroes every byte, padding included, so any field not set below reaches the wire as zero.
  std::memset(static_cast<void *>(&q), 0, sizeof q);
  q.preClose = 101;
  q.preSettle = 102;
  q.open = 103;
  q.high = 104;
  q.low = 105;
  q.last = 106;
  q.limitUp = 107;
  q.limitDown = 108;
  q.avgPrice = 109;
  q.volume = 1234.95;  // 1235 after + 0.1 and truncation
  q.openInt = 77;
  q.preOpenInt = 66;
  q.amount = 6e9 + 0.95;  // beyond 32 bits: the whole number (plus 0.1) is kept
  for (int i = 0; i < 10; ++i) {
    q.bid[i] = {200 + i, static_cast<uint32_t>(10 + i)};
    q.ask[i] = {300 + i, static_cast<uint32_t>(20 + i)};
  }
  return q;
}

// The datagram as the peer reads it: tag, then the record (offsets from the
// start of the datagram).
void CheckQuoteDatagram(const std::string &d, const char *code) {
  ASSERT_EQ(d.size(), 188u);
  EXPECT_EQ(d.substr(0, 4), "QTE|");
  EXPECT_EQ(d[4], 1);
  EXPECT_EQ(d[5], 3);
  EXPECT_EQ(d.substr(6, 2), std::string(2, '\0'));
  EXPECT_STREQ(d.c_str() + 8, code);
  // The ninth and tenth four-byte slots, at offsets 76 and 80, both hold 109, the average price.
  const int32_t prices[] = {101, 102, 103, 104, 105, 106, 107, 108, 109, 109};
  // The record follows the 4-byte tag: two flag bytes, two zero bytes, the code from offset 8,
  // then the ten prices from offset 44.
  for (int i = 0; i < 10; ++i) EXPECT_EQ(At<int32_t>(d, 44 + 4 * i), prices[i]) << i;
  EXPECT_EQ(At<int32_t>(d, 84), 1235);
  EXPECT_EQ(At<uint32_t>(d, 88), 77u);
  EXPECT_EQ(At<uint32_t>(d, 92), 66u);
  EXPECT_EQ(At<double>(d, 96), 6000000001.0);
  // Only the first five of the ten levels go out: bids at 104 to 143 and asks at 144 to 183, each
  // as a price then its volume.
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(At<int32_t>(d, 104 + 8 * i), 200 + i);
    EXPECT_EQ(At<int32_t>(d, 108 + 8 * i), 10 + i);
    EXPECT_EQ(At<int32_t>(d, 144 + 8 * i), 300 + i);
    EXPECT_EQ(At<int32_t>(d, 148 + 8 * i), 20 + i);
  }
  EXPECT_EQ(At<uint32_t>(d, 184), 0xFFFFF000u);
}

TEST(LinkPortRecords, QuoteAtItsWireOffsets) {
  LinkPortQuoteRecord r = MakeLinkPortQuote("AB1509", SampleQuote());
  // The tag is prefixed to the raw record bytes, so the record must be 184 bytes for the 188-byte
  // check to pass.
  std::string d = "QTE|" + std::string(reinterpret_cast<const char *>(&r), sizeof r);
  CheckQuoteDatagram(d, "AB1509");
}

TEST(LinkPortRecords, VolumeSaturatesAndNegativeAmountIsZero) {
  StkQuoteRecord q = SampleQuote();
  q.volume = 1e12;
  q.amount = -5;
  LinkPortQuoteRecord r = MakeLinkPortQuote("X", q);
  // 1e12 does not fit in 32 bits, so the volume is held at INT32_MAX.
  EXPECT_EQ(+r.volume, INT32_MAX);
  EXPECT_EQ(+r.amount, 0.0);
}

class LinkPortQuoteTest : public storetest::StoreTest {};

TEST_F(LinkPortQuoteTest, QuoteGoesOnlyForInstrumentsWithAMappedCode) {
  ASSERT_TRUE(Load());
  Rig rig;
  ASSERT_TRUE(rig.Start());
  Peer peer;
  const StkQuoteRecord q = SampleQuote();
  LinkPortSendQuote(STKPTR(1, 0), &q);  // no peer yet: nothing
  ASSERT_TRUE(peer.Login(3));
  LinkPortSendQuote(STKPTR(1, 2), &q);  // empty mapped code
  LinkPortSendQuote(STKPTR(0, 0), &q);  // market without mapped codes
  // A null quote sends nothing either, so the next datagram the peer reads is the one for
  // STKPTR(1, 1).
  LinkPortSendQuote(STKPTR(1, 1), nullptr);
  LinkPortSendQuote(STKPTR(1, 1), &q);
  // Probes ("CHK|") can arrive between the quotes, so they are skipped.
  CheckQuoteDatagram(peer.ReceiveSkipping("CHK|"), "CU1509");
  LinkPortSendQuote(STKPTR(1, 0), &q);
  CheckQuoteDatagram(peer.ReceiveSkipping("CHK|"), "AB1509");
}

}  // namespace

}  // namespace link_port_records_test
