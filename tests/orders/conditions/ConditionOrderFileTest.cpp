// The stored form of condition orders: the 128-byte record's layout, the
// images of DEALLIST.SET and Dealed.dat read back byte for byte, damaged and
// truncated images, the checks a record passes before it is acted on, and
// the choice of the newest fired records when the fired file is trimmed.
#include "orders/conditions/ConditionOrderFile.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

namespace {

// Fills a record that passes every check: code, buy to open, volume as given, expiry 20261214,
// trigger price 3500.5. `strcpy` has no bound, so each code passed here must fit in InstrumentID.
ConditionOrder_Save_14 Record(const char *code, int volume, uint8_t trigger = conditiontrigger::kPriceAtLeast) {
  ConditionOrder_Save_14 r;
  // Zeroing the whole record first gives padding and unset fields fixed values. The byte-for-byte
  // image comparisons below depend on this.
  std::memset(&r, 0, sizeof r);
  std::strcpy(r.InstrumentID, code);
  r.Direction = '0';
  r.OffsetFlag = '0';
  r.HedgeFlag = '1';
  r.PriceWord = conditionprice::kLast;
  r.TickCount = 3;
  r.TriggerKind = trigger;
  r.PriceKind = 1;
  r.Volume = volume;
  r.TimeOut = 5;
  r.TriggerPrice = 3500.5;
  r.StopLoss = 3400;
  r.ExpireDate = 20261214;
  r.ReInput = 1;
  // The SYSTEMTIME fields are year, month, day of week, day, hour, minute, second and
  // milliseconds. So this is 2026-12-14 09:30:15.250 with a day of week of 1, and the minute lands
  // at record offset 112 + 5 × 2 = 122.
  r.TimeStamp = SYSTEMTIME{2026, 12, 1, 14, 9, 30, 15, 250};
  return r;
}

// Copies the text's bytes as they are. The second overload appends `zeros` NUL bytes, so
// Bytes("ZKDL29", 128) is a 6-byte magic followed by one record-sized block, 134 bytes in all.
std::vector<uint8_t> Bytes(const std::string &text) { return std::vector<uint8_t>(text.begin(), text.end()); }
std::vector<uint8_t> Bytes(const std::string &text, size_t zeros) {
  std::vector<uint8_t> bytes = Bytes(text);
  bytes.resize(bytes.size() + zeros);
  return bytes;
}

// Fixes the offsets inside the 128-byte record, counted without the file's 6-byte magic: code at
// 0, Direction at 32, TickCount at 36, Volume at 40, TriggerPrice at 56, ExpireDate at 96, ReInput
// at 104 and TimeStamp from 112. Values are read with memcpy so no read relies on the pointer's
// alignment.
TEST(ConditionOrderFileTest, TheRecordKeepsItsStoredOffsets) {
  ConditionOrder_Save_14 r = Record("cu2701", 7);
  const auto *b = reinterpret_cast<const uint8_t *>(&r);
  EXPECT_EQ(std::string(reinterpret_cast<const char *>(b), 6), "cu2701");
  EXPECT_EQ(b[32], '0');
  EXPECT_EQ(b[36], 3);
  int32_t volume = 0;
  std::memcpy(&volume, b + 40, 4);
  EXPECT_EQ(volume, 7);
  double trigger = 0;
  std::memcpy(&trigger, b + 56, 8);
  EXPECT_EQ(trigger, 3500.5);
  int32_t expiry = 0;
  std::memcpy(&expiry, b + 96, 4);
  EXPECT_EQ(expiry, 20261214);
  EXPECT_EQ(b[104], 1);
  uint16_t year = 0, minute = 0;
  std::memcpy(&year, b + 112, 2);
  std::memcpy(&minute, b + 122, 2);
  EXPECT_EQ(year, 2026);
  EXPECT_EQ(minute, 30);

  // A time trigger shares the trigger bytes: its CTime32 in the first four.
  SYSTEMTIME at{2026, 12, 1, 14, 9, 0, 30, 0};
  // `at` is 09:00:30, so ConditionTimeOfDay reads it back as hhmmss: 9 × 10000 + 0 × 100 + 30 =
  // 90030.
  r.TriggerTime = CTime32(at).value;
  EXPECT_EQ(ConditionTimeOfDay(r), 90030u);
}

// For either magic, an image is 6 magic bytes plus 128 per record, so 390 bytes here. Parsing it
// and writing it again must give the same bytes, which shows no field is dropped or changed on the
// way.
TEST(ConditionOrderFileTest, BothImagesReadBackByteForByte) {
  const std::vector<ConditionOrder_Save_14> records = {Record("cu2701", 1), Record("m2705", 20),
                                                       Record("IF2612", 3, conditiontrigger::kByHand)};
  // The loop runs over the addresses of the two magic arrays, so `*magic` can go both to
  // ConditionFileBytes and to a 6-byte memcmp.
  for (const auto *magic : {&kConditionListMagic, &kFiredOrdersMagic}) {
    const std::vector<uint8_t> bytes = ConditionFileBytes(*magic, records.data(), records.size());
    ASSERT_EQ(bytes.size(), 6u + 3 * 128);
    EXPECT_EQ(std::memcmp(bytes.data(), *magic, 6), 0);
    const ConditionFileImage image = ParseConditionFile(bytes.data(), bytes.size(), *magic);
    ASSERT_EQ(image.status, ConditionFileStatus::kOk);
    ASSERT_EQ(image.records.size(), 3u);
    EXPECT_EQ(ConditionFileBytes(*magic, image.records.data(), image.records.size()), bytes);
  }
  // An empty list is the magic alone.
  EXPECT_EQ(ConditionFileBytes(kConditionListMagic, nullptr, 0), Bytes("ZKDL30"));
}

TEST(ConditionOrderFileTest, DamagedAndTruncatedImages) {
  const ConditionOrder_Save_14 one = Record("cu2701", 2);
  const std::vector<uint8_t> whole = ConditionFileBytes(kConditionListMagic, &one, 1);
  // Built as one whole record image, then a second copy of the record, then the first 64 bytes of
  // a third (offsets 6 to 70 of `whole`). The result is 6 + 128 + 128 + 64 = 326 bytes.
  std::vector<uint8_t> twoAndAHalf = ConditionFileBytes(kConditionListMagic, &one, 1);
  twoAndAHalf.insert(twoAndAHalf.end(), whole.begin() + 6, whole.end());
  twoAndAHalf.insert(twoAndAHalf.end(), whole.begin() + 6, whole.begin() + 70);
  struct Case {
    const char *name;
    std::vector<uint8_t> bytes;
    ConditionFileStatus status;
    size_t records;
  };
  // An image whose first six bytes differ from the list magic gives kBadMagic and no records, even
  // when it is the fired file's magic. A tail shorter than 128 bytes is dropped without an error:
  // 133 bytes give kOk with zero records, and 326 bytes give two.
  const Case cases[] = {
      {"empty", {}, ConditionFileStatus::kBadMagic, 0},
      {"part of the magic", Bytes("ZKD"), ConditionFileStatus::kBadMagic, 0},
      {"an older magic", Bytes("ZKDL29", 128), ConditionFileStatus::kBadMagic, 0},
      {"the fired file's magic", ConditionFileBytes(kFiredOrdersMagic, &one, 1), ConditionFileStatus::kBadMagic, 0},
      {"the magic alone", Bytes("ZKDL30"), ConditionFileStatus::kOk, 0},
      {"a record cut short", std::vector<uint8_t>(whole.begin(), whole.end() - 1), ConditionFileStatus::kOk, 0},
      {"one whole record", whole, ConditionFileStatus::kOk, 1},
      {"two records and a torn third", twoAndAHalf, ConditionFileStatus::kOk, 2},
  };
  for (const Case &c : cases) {
    const ConditionFileImage image = ParseConditionFile(c.bytes.data(), c.bytes.size(), kConditionListMagic);
    EXPECT_EQ(image.status, c.status) << c.name;
    EXPECT_EQ(image.records.size(), c.records) << c.name;
  }
  // A null pointer with length zero is treated like the empty image.
  EXPECT_EQ(ParseConditionFile(nullptr, 0, kConditionListMagic).status, ConditionFileStatus::kBadMagic);

  // A code that fills its field without a NUL ends inside it.
  std::vector<uint8_t> unterminated = whole;
  // Overwrites all 32 bytes of the code field, which starts right after the 6-byte magic. The
  // parsed record must still hold a NUL inside the field, so at most 31 characters are kept.
  std::memset(unterminated.data() + 6, 'x', 32);
  const ConditionFileImage image = ParseConditionFile(unterminated.data(), unterminated.size(), kConditionListMagic);
  ASSERT_EQ(image.records.size(), 1u);
  EXPECT_EQ(std::strlen(image.records[0].InstrumentID), 31u);
}

// A record is used only if its code is not empty, Direction is '0' or '1', Volume is 1 to 9999,
// PriceKind is at most 6 and each price double is finite. The one exception is TriggerPrice when
// TriggerKind is kAtTime, because those bytes then hold a time rather than a price.
TEST(ConditionOrderFileTest, OnlyUsableRecordsAreActedOn) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  struct Case {
    const char *name;
    void (*change)(ConditionOrder_Save_14 &);
    bool usable;
  };
  // Static so that the captureless lambdas, stored as plain function pointers, can read it. The
  // outer loop sets it to NaN and then to infinity before each run through the cases.
  static double bad;  // set per case below
  const Case cases[] = {
      {"as made", [](ConditionOrder_Save_14 &) {}, true},
      {"sell", [](ConditionOrder_Save_14 &r) { r.Direction = '1'; }, true},
      {"no code", [](ConditionOrder_Save_14 &r) { r.InstrumentID[0] = '\0'; }, false},
      {"direction '2'", [](ConditionOrder_Save_14 &r) { r.Direction = '2'; }, false},
      {"volume 0", [](ConditionOrder_Save_14 &r) { r.Volume = 0; }, false},
      {"volume -3", [](ConditionOrder_Save_14 &r) { r.Volume = -3; }, false},
      {"volume 9999", [](ConditionOrder_Save_14 &r) { r.Volume = 9999; }, true},
      {"volume 10000", [](ConditionOrder_Save_14 &r) { r.Volume = 10000; }, false},
      {"price kind 6", [](ConditionOrder_Save_14 &r) { r.PriceKind = 6; }, true},
      {"price kind 7", [](ConditionOrder_Save_14 &r) { r.PriceKind = 7; }, false},
      {"trigger price not a number", [](ConditionOrder_Save_14 &r) { r.TriggerPrice = bad; }, false},
      {"a time in the trigger bytes",
       [](ConditionOrder_Save_14 &r) {
         r.TriggerPrice = bad;
         r.TriggerKind = conditiontrigger::kAtTime;
       },
       true},
      {"order price not a number", [](ConditionOrder_Save_14 &r) { r.OrderPrice = bad; }, false},
      {"stop loss not a number", [](ConditionOrder_Save_14 &r) { r.StopLoss = bad; }, false},
      {"trailing not a number", [](ConditionOrder_Save_14 &r) { r.Trailing = bad; }, false},
      {"take profit not a number", [](ConditionOrder_Save_14 &r) { r.TakeProfit = bad; }, false},
  };
  // Every case runs once with NaN and once with infinity, so both kinds of non-finite value must
  // be refused.
  for (const double value : {nan, inf}) {
    bad = value;
    for (const Case &c : cases) {
      ConditionOrder_Save_14 r = Record("cu2701", 2);
      c.change(r);
      EXPECT_EQ(IsUsableConditionRecord(r), c.usable) << c.name << " " << value;
    }
  }
}

// Expiry 0 means permanent. A positive expiry is kept while it is not before the trading date, and
// a negative expiry is expired. With trading date 0, a past expiry is still kept. Expiry is
// checked before damage, so a record with volume 0 that has also expired reports kExpired.
TEST(ConditionOrderFileTest, WhatLoadingKeeps) {
  struct Case {
    const char *name;
    int32_t expiry;
    int volume;
    int tradeDate;
    ConditionLoadCheck check;
  };
  const Case cases[] = {
      {"permanent", 0, 2, 20261214, ConditionLoadCheck::kKeep},
      {"for today", 20261214, 2, 20261214, ConditionLoadCheck::kKeep},
      {"for a later day", 20261215, 2, 20261214, ConditionLoadCheck::kKeep},
      {"for yesterday", 20261213, 2, 20261214, ConditionLoadCheck::kExpired},
      {"for today, loaded on the next trading day", 20261214, 2, 20261215, ConditionLoadCheck::kExpired},
      {"no trading date known", 20261213, 2, 0, ConditionLoadCheck::kKeep},
      {"a negative expiry", -1, 2, 20261214, ConditionLoadCheck::kExpired},
      {"damaged", 0, 0, 20261214, ConditionLoadCheck::kDamaged},
      {"damaged and expired", 20261213, 0, 20261214, ConditionLoadCheck::kExpired},
  };
  for (const Case &c : cases) {
    ConditionOrder_Save_14 r = Record("cu2701", c.volume);
    r.ExpireDate = c.expiry;
    EXPECT_EQ(CheckStoredCondition(r, c.tradeDate), c.check) << c.name;
  }
}

TEST(ConditionOrderFileTest, TheFiredListKeepsTheNewestHundred) {
  struct Case {
    size_t stored;
    size_t shown;
    bool trim;
  };
  const Case cases[] = {{0, 0, false},     {1, 1, false},     {100, 100, false}, {101, 100, false},
                        {150, 100, false}, {151, 100, true},  {152, 100, true},  {400, 100, true}};
  for (const Case &c : cases) {
    std::vector<ConditionOrder_Save_14> all;
    for (size_t i = 0; i < c.stored; ++i) all.push_back(Record("cu2701", static_cast<int>(i + 1)));
    // Starts from the opposite of the expected flag, so each case proves that NewestFiredOrders
    // writes the flag itself.
    bool trim = !c.trim;
    const std::vector<ConditionOrder_Save_14> shown = NewestFiredOrders(all, &trim);
    EXPECT_EQ(trim, c.trim) << c.stored;
    ASSERT_EQ(shown.size(), c.shown) << c.stored;
    if (c.shown == 0) continue;
    // Oldest first, ending with the newest.
    EXPECT_EQ(shown.front().Volume, static_cast<int>(c.stored - c.shown + 1)) << c.stored;
    EXPECT_EQ(shown.back().Volume, static_cast<int>(c.stored)) << c.stored;
  }
}

}  // namespace
