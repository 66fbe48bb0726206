#include "core/containers/STKMS.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

TEST(STKMSTest, HoldsMarketAndInstrumentIndexInFourBytes) {
  struct Case {
    short market, instrument;
    int16_t wantMarket;
    uint16_t wantInstrument;
  } cases[] = {{3, 250, 3, 250}, {0, 0, 0, 0}, {-1, -1, -1, 65535}, {12, static_cast<short>(40000), 12, 40000}};
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << c.market << "," << c.instrument);
    const STKMS item(c.market, c.instrument);
    EXPECT_EQ(item.market, c.wantMarket);
    EXPECT_EQ(item.index, c.wantInstrument);
    uint8_t bytes[4];
    std::memcpy(bytes, &item, 4);
    EXPECT_EQ(bytes[0] | bytes[1] << 8, static_cast<uint16_t>(c.wantMarket));
    EXPECT_EQ(bytes[2] | bytes[3] << 8, c.wantInstrument);
  }
}

TEST(STKMSTest, EqualsComparesBothFields) {
  EXPECT_TRUE(STKMS(3, 250).Equals(STKMS(3, 250)));
  EXPECT_FALSE(STKMS(3, 250).Equals(STKMS(4, 250)));
  EXPECT_FALSE(STKMS(3, 250).Equals(STKMS(3, 251)));
  EXPECT_FALSE(STKMS(1, 0).Equals(STKMS(0, 1)));
}

}  // namespace
