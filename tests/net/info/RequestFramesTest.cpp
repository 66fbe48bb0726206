// The request frames of the information client as the server receives them:
// the frame type and every byte of the body of each request kind, read from
// the server's end of a loopback connection.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/base/Memory.h"
#include "market/store/MarketData.h"
#include "market/store/MarketTables.h"
#include "net/info/NormalClnt.h"
#include "net/info/RequestRing.h"
#include "net/login/SessionPasswords.h"
#include "platform/kernel/Profile.h"
#include "tests/net/info/RequestTestSupport.h"

namespace requesttest {
namespace {

// kEnd falls the day before kStart; the case with both stamps still expects a frame that carries
// each stamp as given, so the client does not reorder them.
constexpr uint32_t kStart = PackedMinuteStamp::Make(2024, 3, 15, 9, 31).value;
constexpr uint32_t kEnd = PackedMinuteStamp::Make(2024, 3, 14, 23, 59).value;

// One request and the frame it must produce: the name labels failures, the slot goes to
// SendRequest, and type and body are compared with the header and body read at the server's end.
struct FrameCase {
  const char *name;
  RequestSlot slot;
  uint8_t type;
  Bytes body;
};

// Takes the slot by value, lets the setter change that copy and returns it, so a table entry can
// adjust fields inline; the captureless lambdas of the table convert to this function pointer.
RequestSlot With(RequestSlot s, void (*set)(RequestSlot &)) {
  set(s);
  return s;
}

using RequestFramesTest = RequestTest;

// Every kind whose body comes from the slot alone, one frame each, in the
// order sent; the sequence numbers count up from 0.
TEST_F(RequestFramesTest, BodiesOfTheSlotKinds) {
  // The second argument of Slot is a market index, while the bodies carry the market's code: index
  // 0 goes out as 1000, 1 as 2200, 2 as 3000 and 3 as 4000. The bond-values entry with subKind 1
  // passes 2200 itself and gets 2200 back, while subKind 2 passes index 2 and gets 3000; both
  // bodies start with 1.
  const std::vector<FrameCase> cases = {
      {"market information", With(Slot(kRequestMarketInfo, 0, ""), [](RequestSlot &s) {
         // Market information sends longArg1 then longArg2 as two 32-bit values, an 8-byte body of
         // type 60.
         s.longArg1 = 0x11223344;
         s.longArg2 = 0x55667788;
       }),
       60, Expect().U32(0x11223344).U32(0x55667788).bytes()},
      {"market states", Slot(kRequestMarketStates, 0, ""), 61, Bytes{}},
      {"code table", With(Slot(kRequestCodeTable, 1, ""), [](RequestSlot &s) {
         // The code table body is longArg3, shortArg1, the market code 2200 of index 1, then
         // shortArg2, shortArg3 and shortArg4 in that order: 4 + 5 × 2 = 14 bytes.
         s.longArg3 = 0xA1A2A3A4;
         s.shortArg1 = 0x0102;
         s.shortArg2 = 3;
         s.shortArg3 = 6;
         s.shortArg4 = 9;
       }),
       51, Expect().U32(0xA1A2A3A4).U16(0x0102).U16(2200).U16(3).U16(6).U16(9).bytes()},
      {"K-line forward: 500 bars", With(Slot(kRequestKLine, 0, "600000"), [](RequestSlot &s) {
         // param becomes the first byte; with only the start stamp set the count field is 500.
         // Each stamp follows a 16-bit zero, so a K-line body is 1 + 2 + 21 + 4 + 2 + 4 + 2 + 4 =
         // 40 bytes.
         s.param = 1;
         s.longArg1 = kStart;
       }),
       12, Expect().U8(1).U16(1000).Text("600000", 21).U32(500).U16(0).U32(kStart).U16(0).U32(0).bytes()},
      {"K-line backward: 200 bars", With(Slot(kRequestKLine, 1, "cu1509"), [](RequestSlot &s) {
         // With only the end stamp set the count is 200 and the start field stays zero.
         s.param = 8;
         s.longArg2 = kEnd;
       }),
       12, Expect().U8(8).U16(2200).Text("cu1509", 21).U32(200).U16(0).U32(0).U16(0).U32(kEnd).bytes()},
      {"K-line latest: 200 bars", With(Slot(kRequestKLine, 1, "cu1509"), [](RequestSlot &s) { s.param = 7; }),
       12, Expect().U8(7).U16(2200).Text("cu1509", 21).U32(200).Zeros(12).bytes()},
      {"K-line with both stamps: 200 bars", With(Slot(kRequestKLine, 1, "cu1509"), [](RequestSlot &s) {
         // Both stamps set also give 200, as do no stamps (the latest case, whose last 12 bytes
         // are zero); only a start without an end asks for 500.
         s.param = 4;
         s.longArg1 = kStart;
         s.longArg2 = kEnd;
       }),
       12, Expect().U8(4).U16(2200).Text("cu1509", 21).U32(200).U16(0).U32(kStart).U16(0).U32(kEnd).bytes()},
      // A code of 20 characters keeps its NUL inside the 21 bytes.
      {"trend", With(Slot(kRequestTrend, 2, "ABCDEFGHIJKLMNOPQRSTUVW"), [](RequestSlot &s) { s.shortArg2 = 0x1234; }),
       10, Expect().U16(3000).Text("ABCDEFGHIJKLMNOPQRST", 21).U16(0x1234).U8(0).bytes()},
      {"recent ticks", With(Slot(kRequestRecentTicks, 0, "600519"), [](RequestSlot &s) { s.longArg1 = 50; }),
       11, Expect().U16(1000).Text("600519", 21).U32(50).bytes()},
      {"weight", Slot(kRequestWeight, 0, "600519"), 18, Expect().U16(1000).U32(0).Text("600519", 21).bytes()},
      {"ticks", With(Slot(kRequestTicks, 1, "AB1509"), [](RequestSlot &s) { s.longArg1 = 77; }),
       20, Expect().U16(2200).Text("AB1509", 21).U32(77).U16(2000).Zeros(4).bytes()},
      {"version", Slot(kRequestVersion, 0, ""), 70, Expect().Zeros(4).bytes()},
      {"file", With(Slot(kRequestFile, 0, ""), [](RequestSlot &s) {
         // The file request puts the name in a 32-byte field, then longArg1, longArg3 and param,
         // and closes with 32768, which no slot field supplies.
         std::strcpy(s.fileName, "sysdnlst.ini");
         s.longArg1 = 1234;
         s.longArg3 = 2024031510;
         s.param = 4096;
       }),
       206, Expect().Text("sysdnlst.ini", 32).U32(1234).U32(2024031510).U32(4096).U32(32768).bytes()},
      {"history trend", With(Slot(kRequestHistoryTrend, 3, "K10"), [](RequestSlot &s) {
         // Make without hour and minute gives a day stamp; the history trend body ends in one zero
         // byte after it.
         s.longArg1 = PackedMinuteStamp::Make(2024, 3, 1).value;
       }),
       31, Expect().U16(4000).Text("K10", 21).U32(PackedMinuteStamp::Make(2024, 3, 1).value).U8(0).bytes()},
      {"name table", Slot(kRequestNameTable, 1, ""), 34, Expect().U16(2200).Zeros(4).bytes()},
      {"bond information", With(Slot(kRequestBondsInfo, 0, ""), [](RequestSlot &s) {
         // Bond information carries subKind as its first byte, then longArg1 and 23 zero bytes;
         // the market index 0 does not appear in the body.
         s.subKind = 3;
         s.longArg1 = 0x01020304;
       }),
       121, Expect().U8(3).U32(0x01020304).Zeros(23).bytes()},
      {"bond values by market code", With(Slot(kRequestBondValues, 2200, ""), [](RequestSlot &s) { s.subKind = 1; }),
       123, Expect().U8(1).U16(2200).Zeros(21).bytes()},
      {"bond values by market index", With(Slot(kRequestBondValues, 2, ""), [](RequestSlot &s) { s.subKind = 2; }),
       123, Expect().U8(1).U16(3000).Zeros(21).bytes()},
  };
  // A positive return means the frame was written; the case name is streamed so a failed send
  // names its entry.
  for (const FrameCase &c : cases) {
    EXPECT_GT(client->SendRequest(c.slot), 0) << c.name;
  }
  // The heartbeat that ends the read is a frame of its own, sequence 0.
  const std::vector<ReadFrame> frames = Sent();
  ASSERT_EQ(frames.size(), cases.size());
  for (size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(cases[i].name);
    const FrameHeader &h = frames[i].header;
    // Each request frame is a single packet: marker '&', packet count 1, index 0, flags 0; only
    // type, sequence and body differ between kinds.
    EXPECT_EQ(h.marker, '&');
    EXPECT_EQ(h.type, cases[i].type);
    EXPECT_EQ(h.packetCount, 1);
    EXPECT_EQ(h.packetIndex, 0);
    // The sequence is the position in the table, so a refused or extra frame would shift every
    // later check.
    EXPECT_EQ(h.sequence, i);
    EXPECT_EQ(h.flags, 0);
    EXPECT_EQ(frames[i].body, cases[i].body);
  }
}

TEST_F(RequestFramesTest, RefusedKindsSendNothing) {
  // The login body is built by the login itself; kinds 0, 1, 99 do not
  // exist.
  for (uint8_t kind : {0, 1, 15, 99, 255}) {
    // SendRequest returns -1 and IsRequestBuildable false for the same slots, so the two checks
    // must agree on each refused kind.
    EXPECT_EQ(client->SendRequest(Slot(kind, 0, "600000")), -1) << int(kind);
    EXPECT_FALSE(IsRequestBuildable(Slot(kind, 0, "600000")));
  }
  // No bytes reached the peer for any refused kind.
  EXPECT_TRUE(Sent().empty());
  // A refusal leaves the connection open, unlike a heartbeat that finds no room, which closes it.
  EXPECT_NE(client->socket, INVALID_SOCKET);
}

// The finance request carries the market's clock, the echo the sender's
// UTC time.
TEST_F(RequestFramesTest, FinanceAndEchoCarryTheTime) {
  // The market clock is set to 10:42:07; the finance body holds it at minute resolution, so the
  // seconds are dropped.
  DateTimeRecord t{};
  t.Set(2024, 3, 15, 10, 42, 7);
  GetMarketData(0)->SetMarketTime(t);
  ASSERT_GT(client->SendRequest(Slot(kRequestFinance, 0, "")), 0);
  ASSERT_GT(client->SendRequest(Slot(kRequestEcho, 0, "")), 0);
  const std::vector<ReadFrame> frames = Sent();
  ASSERT_EQ(frames.size(), 2u);
  // Finance body: a 1 byte, market code 1000 for index 0, the minute stamp, then a 16-bit zero.
  EXPECT_EQ(frames[0].header.type, 14);
  EXPECT_EQ(frames[0].body,
            Expect().U8(1).U16(1000).U32(PackedMinuteStamp::Make(2024, 3, 15, 10, 42).value).U16(0).bytes());

  EXPECT_EQ(frames[1].header.type, 122);
  // The echo body is 32 bytes: a SYSTEMTIME of eight 16-bit fields, 16 bytes, then 16 zero bytes.
  ASSERT_EQ(frames[1].body.size(), 32u);
  SYSTEMTIME sent;
  std::memcpy(&sent, frames[1].body.data(), sizeof sent);
  SYSTEMTIME now;
  // The sent time comes from the system clock at send time, so only the year and a valid month are
  // compared, not the exact moment.
  GetSystemTime(&now);
  EXPECT_EQ(sent.wYear, now.wYear);
  EXPECT_GE(sent.wMonth, 1);
  EXPECT_LE(sent.wMonth, 12);
  EXPECT_EQ(Bytes(frames[1].body.begin() + 16, frames[1].body.end()), Bytes(16, 0));
}

// Block types and block index carry the head of their local files.
TEST_F(RequestFramesTest, BlockRequestsCarryTheHeadsOfTheLocalFiles) {
  // param selects the index file: 7 reads Block7.idx and 9 reads Block9.idx under Zenk/cfg/Block.
  RequestSlot index7 = Slot(kRequestBlockIndex, 0, "");
  index7.param = 7;
  RequestSlot index9 = index7;
  index9.param = 9;
  // Missing files: zeros, and the block type with three zeros.
  ASSERT_GT(client->SendRequest(Slot(kRequestBlockTypes, 0, "")), 0);
  ASSERT_GT(client->SendRequest(index7), 0);
  // Only the first four bytes of each file go out: the 'rest' after 05 06 07 08 stays behind, as
  // does the fifth byte of Block7.idx.
  tree.Write("Zenk/cfg/Block/BlockType.idx", std::string("\x05\x06\x07\x08rest", 8));
  tree.Write("Zenk/cfg/Block/Block7.idx", std::string("\x01\x02\x03\x04\x05", 5));
  tree.Write("Zenk/cfg/Block/Block9.idx", std::string("\x0A\x0B", 2));  // short: zeros follow
  ASSERT_GT(client->SendRequest(Slot(kRequestBlockTypes, 0, "")), 0);
  ASSERT_GT(client->SendRequest(index7), 0);
  ASSERT_GT(client->SendRequest(index9), 0);

  // Two items of 7 bytes each; shortArg3 holds the length in bytes, 14, and the body repeats the
  // items unchanged.
  uint8_t items[14] = {4, 1, 0, 0, 0, 0, 0, 4, 2, 0, 0, 0, 0, 0};
  RequestSlot contents = Slot(kRequestBlockContents, 0, "");
  contents.blockItems = items;
  contents.shortArg3 = sizeof items;
  ASSERT_GT(client->SendRequest(contents), 0);

  const std::vector<ReadFrame> frames = Sent();
  ASSERT_EQ(frames.size(), 6u);
  // Expected frames in send order; the two sends made before the files existed come first.
  const struct {
    uint8_t type;
    Bytes body;
  } want[] = {
      {113, Bytes{0, 0, 0, 0}},          {114, Bytes{7, 0, 0, 0}},     {113, Bytes{5, 6, 7, 8}},
      {114, Bytes{1, 2, 3, 4}},          {114, Bytes{0x0A, 0x0B, 0, 0}}, {111, Bytes(items, items + 14)},
  };
  for (size_t i = 0; i < frames.size(); ++i) {
    EXPECT_EQ(frames[i].header.type, want[i].type) << i;
    EXPECT_EQ(frames[i].body, want[i].body) << i;
  }

  // Contents of no whole items, or of more than 10, are refused.
  for (uint16_t length : {0, 6, 8, 77}) {
    // 77 bytes are 11 items, one more than 10; 6 and 8 are not multiples of 7; 0 holds no item.
    uint8_t many[77] = {};
    contents.blockItems = many;
    contents.shortArg3 = length;
    EXPECT_EQ(client->SendRequest(contents), -1) << length;
  }
  // A null item pointer is refused even with a whole item's length of 7.
  contents.blockItems = nullptr;
  contents.shortArg3 = 7;
  EXPECT_EQ(client->SendRequest(contents), -1);
  // None of the refused contents reached the peer.
  EXPECT_TRUE(Sent().empty());
}

// Messages: the mode and the last id are taken when the request is sent.
TEST_F(RequestFramesTest, MessageRequestsTakeModeAndIdFromTheMessageFile) {
  // A 234-byte message record whose first four bytes hold the id in host byte order; the rest is
  // filler.
  auto record = [](uint32_t id) {
    std::string r(234, 'x');
    std::memcpy(r.data(), &id, 4);
    return r;
  };
  // Class 2 takes mode and id from the file: mode 1 goes out as 1 with id 0 whatever the file
  // holds; modes 0 and 2 become 2 with the id read from the records (9 for records 5 and 9, 11 for
  // 5 and 11) when the file holds whole records, and fall back to 1 with id 0 when it is missing,
  // empty or ends in a partial record. Classes 1 and 3 send mode 0 and id 0 even when mode 2 and a
  // file are given.
  const struct Case {
    const char *name;
    uint16_t messageClass;
    uint16_t mode;
    const char *file;  // null: no .\RTMSG.TMP
    std::string content;
    uint16_t sentMode;
    uint32_t sentId;
  } cases[] = {
      {"system list", 1, 0, nullptr, "", 0, 0},
      {"slow network notice", 3, 2, "RTMSG.TMP", record(5), 0, 0},
      {"all real-time messages", 2, 1, "RTMSG.TMP", record(5) + record(9), 1, 0},
      {"after the newest held", 2, 2, "RTMSG.TMP", record(5) + record(9), 2, 9},
      {"mode 0 too", 2, 0, "RTMSG.TMP", record(5) + record(11), 2, 11},
      {"no file", 2, 2, nullptr, "", 1, 0},
      {"empty file", 2, 2, "RTMSG.TMP", "", 1, 0},
      {"not whole records", 2, 2, "RTMSG.TMP", record(5) + "abc", 1, 0},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    // The file is removed before each case so one case's records cannot reach the next.
    std::filesystem::remove(tree.Path("Zenk/bin/RTMSG.TMP"));
    if (c.file != nullptr) tree.Write(std::string("Zenk/bin/") + c.file, c.content);
    RequestSlot s = Slot(kRequestMessages, c.mode, "");
    s.subKind = c.messageClass;
    ASSERT_GT(client->SendRequest(s), 0);
    const std::vector<ReadFrame> frames = Sent();
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames[0].header.type, 120);
    // Body: the class, the mode decided, the id, then four zero bytes.
    EXPECT_EQ(frames[0].body, Expect().U16(c.messageClass).U16(c.sentMode).U32(c.sentId).Zeros(4).bytes());
  }
}

// The password change takes the user name of the user's settings and the
// session's password; neither is kept in the send queue.
TEST_F(RequestFramesTest, PasswordChangeCarriesUserAndSessionPassword) {
  // The user name has 17 characters but goes out in a 16-byte field as its first 15 and a NUL; the
  // old password of 13 becomes 11 in 12 bytes; the new one of 11 fits exactly.
  WritePrivateProfileStringA("Server", "UserName", "trader01234567890", "..\\..\\ZenkUser\\Server.ini");
  SetSessionPassword(SecretKind::Login, "old4567890123");
  RequestSlot s = Slot(kRequestPassword, 0, "new45678901");
  ASSERT_GT(client->SendRequest(s), 0);
  // The frame went out before the password was forgotten, so the body read next still carries it.
  ForgetSessionPassword(SecretKind::Login);
  const std::vector<ReadFrame> frames = Sent();
  ASSERT_EQ(frames.size(), 1u);
  EXPECT_EQ(frames[0].header.type, 30);
  EXPECT_EQ(frames[0].body,
            Expect().Text("trader012345678", 16).Text("old45678901", 12).Text("new45678901", 12).bytes());
  // The whole buffer becomes a string including its NULs, so find searches past zero bytes for the
  // old password.
  const std::string queue(reinterpret_cast<const char *>(client->sendBuffer), sizeof client->sendBuffer);
  EXPECT_EQ(queue.find("old456"), std::string::npos);
}

// Rankings: the sort field of the column, a block on the server or a list
// whose market indexes become market codes.
TEST_F(RequestFramesTest, RankingBodies) {
  // Both blocks are built for market index 1, so their bodies carry market code 2200; the user
  // block from NewBlock is refused further down.
  const int32_t marketBlock = AddMarketBlock("SHFE", 1);
  const int32_t kindBlock = AddKindBlock("Options", 1, 1);
  BlockRecord *user = NewBlock();
  ASSERT_GE(marketBlock, 0);
  ASSERT_GE(kindBlock, 0);
  ASSERT_NE(user, nullptr);

  // param holds the column, shortArg3 either the block id or the list's item count, and
  // rankingList the list, or null for a block.
  auto ranking = [](uint32_t column, uint16_t blockOrCount, RankingItem *list) {
    RequestSlot s = Slot(kRequestRanking, 0, "");
    s.param = column;
    s.shortArg3 = blockOrCount;
    s.rankingList = list;
    return s;
  };
  // Each item is a market index and a value; in the body the index becomes the market code: {0, 2}
  // gives 1000, 2; {1, 1} gives 2200, 1; {3, 18} gives 4000, 18.
  RankingItem list[3] = {{0, 2}, {1, 1}, {3, 18}};
  ASSERT_GT(client->SendRequest(ranking(11, static_cast<uint16_t>(marketBlock), nullptr)), 0);
  ASSERT_GT(client->SendRequest(ranking(89, static_cast<uint16_t>(kindBlock), nullptr)), 0);
  ASSERT_GT(client->SendRequest(ranking(45, 3, list)), 0);
  const std::vector<ReadFrame> frames = Sent();
  ASSERT_EQ(frames.size(), 3u);
  for (const ReadFrame &f : frames) EXPECT_EQ(f.header.type, 101);
  // Column 11 sorts on field 15 and column 89 on field 21. Block bodies carry 1 where the list
  // body carries 0, then the market code, then 0xFFFF for the market block and 1 for the kind
  // block.
  EXPECT_EQ(frames[0].body, Expect().U8(15).U32(1).U16(2200).U16(0xFFFF).bytes());
  EXPECT_EQ(frames[1].body, Expect().U8(21).U32(1).U16(2200).U16(1).bytes());
  // Column 45 is field 0; after the field byte, a 32-bit 0, the count 3 and a 16-bit zero come the
  // three code and value pairs.
  EXPECT_EQ(frames[2].body,
            Expect().U8(0).U32(0).U16(3).U16(0).U16(1000).U16(2).U16(2200).U16(1).U16(4000).U16(18).bytes());

  // Refused: columns that are not sorted on the server, a block that does
  // not exist or is of another kind, a list too long for the send buffer.
  std::vector<RankingItem> long_list(600, RankingItem{0, 1});
  // 600 items would make a body of 9 + 4 × 600 = 2409 bytes.
  const struct {
    const char *name;
    RequestSlot slot;
  } refused[] = {
      {"column 9, the code", ranking(9, static_cast<uint16_t>(marketBlock), nullptr)},
      {"column 1, the name", ranking(1, 3, list)},
      {"column 0", ranking(0, 3, list)},
      {"column 74", ranking(74, 3, list)},
      {"missing block", ranking(11, 999, nullptr)},
      {"user block", ranking(11, user->blockId, nullptr)},
      {"600 items", ranking(11, 600, long_list.data())},
  };
  // Each refused slot must also be reported unbuildable, so both checks agree.
  for (const auto &r : refused) {
    EXPECT_EQ(client->SendRequest(r.slot), -1) << r.name;
    EXPECT_FALSE(IsRequestBuildable(r.slot)) << r.name;
  }
  // 320 items, the most the quote table sends, fit.
  std::vector<RankingItem> table(320, RankingItem{1, 2});
  // 320 items make a body of 9 + 4 × 320 = 1289 bytes.
  EXPECT_TRUE(IsRequestBuildable(ranking(28, 320, table.data())));
  ASSERT_GT(client->SendRequest(ranking(28, 320, table.data())), 0);
  const std::vector<ReadFrame> more = Sent();
  ASSERT_EQ(more.size(), 1u);
  EXPECT_EQ(more[0].body.size(), 9u + 4 * 320);
  // Column 28 translates to field 10.
  EXPECT_EQ(more[0].body[0], 10);
  // Neither the refusals nor the long list closed the connection.
  EXPECT_NE(client->socket, INVALID_SOCKET);
}

// The column translation, whole.
TEST_F(RequestFramesTest, RankingColumnTable) {
  // -1 marks a column that must be refused; each other entry is the field byte the body must start
  // with.
  std::vector<int> field(100, -1);
  const int pairs[][2] = {{2, 23},  {3, 1},   {4, 2},   {5, 3},   {6, 4},   {88, 4},  {7, 5},   {8, 6},
                          {10, 14}, {62, 14}, {75, 14}, {82, 14}, {83, 14}, {11, 15}, {12, 13}, {13, 16},
                          {14, 17}, {20, 18}, {21, 25}, {24, 7},  {25, 8},  {26, 9},  {27, 21}, {89, 21},
                          {28, 10}, {29, 11}, {30, 26}, {45, 0},  {59, 22}, {60, 12}, {61, 24}, {84, 30},
                          {85, 31}, {86, 32}, {87, 37}};
  for (const auto &p : pairs) field[p[0]] = p[1];
  // Columns 64 to 73 all share field 14, as do 10, 62, 75, 82 and 83.
  for (int c = 64; c <= 73; ++c) field[c] = 14;
  RankingItem item{0, 1};
  // Each of the 100 columns is sent once with the same one-item list, so a refusal can only come
  // from the column.
  for (int column = 0; column < 100; ++column) {
    RequestSlot s = Slot(kRequestRanking, 0, "");
    s.param = static_cast<uint32_t>(column);
    s.shortArg3 = 1;
    s.rankingList = &item;
    const int sent = client->SendRequest(s);
    if (field[column] < 0) {
      EXPECT_EQ(sent, -1) << column;
      continue;
    }
    ASSERT_GT(sent, 0) << column;
    const std::vector<ReadFrame> frames = Sent();
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames[0].body[0], field[column]) << column;
  }
}

// Refused when the frame does not fit behind what waits in the send queue.
TEST_F(RequestFramesTest, AFrameThatDoesNotFitIsRefused) {
  client->sendCount = kSendBufferSize - 40;  // 40 bytes free: a K-line frame needs 50
  // The K-line frame's 10-byte header and 40-byte body exceed the 40 bytes free; the refusal
  // returns -1 and the connection stays usable for the next send.
  EXPECT_EQ(client->SendRequest(Slot(kRequestKLine, 0, "600000")), -1);
  EXPECT_GT(client->SendRequest(Slot(kRequestWeight, 0, "600000")), 0);  // 37 bytes fit
  // What waited went out first.
  const std::vector<ReadFrame> frames = [&] {
    // The bytes that stood in the queue are read off first; the weight frame follows them, so
    // queued bytes keep their place ahead of a new frame.
    infotest::RecvN(peer, kSendBufferSize - 40);
    return Sent();
  }();
  ASSERT_EQ(frames.size(), 1u);
  EXPECT_EQ(frames[0].header.type, 18);
}

// The heartbeat: a bare header of type 1; with fewer than 10 bytes free the
// connection is closed and reported.
TEST_F(RequestFramesTest, Heartbeat) {
  ASSERT_TRUE(client->SendHeartbeat());
  // The heartbeat is the 10-byte header alone: marker '&', type 1, a 1, and seven zero bytes.
  EXPECT_EQ(infotest::RecvN(peer, 10), (Bytes{'&', 1, 1, 0, 0, 0, 0, 0, 0, 0}));
  // Nine bytes free is one short of the 10 the heartbeat needs.
  client->sendCount = kSendBufferSize - 9;
  EXPECT_FALSE(client->SendHeartbeat());
  // A heartbeat that cannot be queued closes the socket, where a refused request only returns -1.
  EXPECT_EQ(client->socket, INVALID_SOCKET);
  MSG msg;
  // The loss is posted to mainWindow as kMsgConnectionLost; PM_REMOVE takes the message off the
  // queue so it does not linger into later tests.
  EXPECT_TRUE(PeekMessageA(&msg, mainWindow, kMsgConnectionLost, kMsgConnectionLost, PM_REMOVE));
}

}  // namespace
}  // namespace requesttest
