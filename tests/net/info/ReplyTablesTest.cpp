// Replies that fill the market tables and the shared table files: code
// tables in several requests, mapped codes, bond values and bond
// information merged by key, and the system and real-time messages.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/base/Memory.h"
#include "tests/net/info/ReplyTestSupport.h"

namespace {

using replytest::At;
using replytest::Bytes;
using replytest::kKIND;
using replytest::kSH;
using replytest::kSHFE;
using replytest::Message;
using replytest::Put;
using replytest::PutBytes;
using replytest::PutCode;
using replytest::ReplyW;
using replytest::V;

using ReplyTablesTest = replytest::ReplyTest;

// --- Code tables ------------------------------------------------------------

CodeTableHeader TableHeader(int16_t market, uint16_t first, uint16_t count, uint16_t total) {
  // Value-initialised, so every header field this helper leaves unset starts at zero. That matters
  // because ExpectContinuation compares the whole header byte for byte with the copy that is
  // posted.
  CodeTableHeader h{};
  h.version = 0x01020304;
  h.version2 = 7;
  h.marketCode = market;
  // first is the index of this part's first record, count is the number of records in this part,
  // and total is the number of records across all parts. For example, parts (0,2), (2,2) and (4,1)
  // with total 5 make up one whole table.
  h.first = first;
  h.count = count;
  h.total = total;
  return h;
}

// A code-table reply: the header and count name records (52 bytes each)
// with codes "C<first + i>  " (trailing blanks, cut when stored).
Bytes CodeTableBody(const CodeTableHeader &h) {
  Bytes b;
  PutBytes(b, &h, sizeof h);
  for (int i = 0; i < h.count; ++i) {
    // With first 2 and i 1 the code is "C3  ". The two trailing blanks must be cut when the name
    // is stored.
    const std::string code = "C" + std::to_string(h.first + i) + "  ";
    const StkNameRecord r = storetest::MakeName(0, code.c_str(), "name  ");
    // Only 52 bytes of each StkNameRecord go on the wire. The files written from them use 55-byte
    // records instead.
    PutBytes(b, &r, 52);
  }
  return b;
}

// The 2625 code-table step: its header copy checked and freed.
void ExpectContinuation(const Message &m, int market, const CodeTableHeader &h) {
  EXPECT_EQ(m.message, kMsgInfoContinue);
  // The high 16 bits carry the market index and the low 16 bits carry the continuation step.
  EXPECT_EQ(m.wParam, static_cast<WPARAM>(market) << 16 | kContinueCodeTable);
  ASSERT_NE(m.lParam, 0);
  // lParam points to a heap copy of the header. The receiver owns it, so the test must free it
  // with MemFree after checking it.
  void *copy = reinterpret_cast<void *>(m.lParam);
  EXPECT_EQ(std::memcmp(copy, &h, sizeof h), 0);
  MemFree(copy);
}

TEST_F(ReplyTablesTest, CodeTableInThreeRequestsReplacesTheNames) {
  // Each part retires the one outstanding request, so a fresh request is queued before every part.
  Outstanding(kRequestCodeTable, kSH, "");
  const CodeTableHeader first = TableHeader(1000, 0, 2, 5);
  ASSERT_EQ(Dispatch(51, CodeTableBody(first)), 0);
  std::vector<Message> got = Drain();
  ASSERT_EQ(got.size(), 1u);
  ExpectContinuation(got[0], kSH, first);
  // Until the last part arrives, the received names collect in codetemp.zk as 55-byte records: 2
  // records make 110 bytes.
  EXPECT_EQ(ReadData(kSH, "codetemp.zk").size(), 2u * 55);
  EXPECT_EQ(OutstandingRequestCount(), 0);

  // The second part comes in two packets.
  Outstanding(kRequestCodeTable, kSH, "");
  CodeTableHeader second = TableHeader(1000, 2, 2, 5);
  Bytes a = CodeTableBody(second);
  // Each packet repeats the 14-byte header and then carries its own record. Packet a is the header
  // plus record 2, and packet b is the header plus record 3.
  Bytes b(a.begin(), a.begin() + 14);
  b.insert(b.end(), a.begin() + 14 + 52, a.end());
  a.resize(14 + 52);
  ASSERT_EQ(Dispatch(51, a, 0, 2), 0);
  // Packet 0 of 2 posts nothing; the step is posted only once the last packet of the part is in.
  EXPECT_TRUE(Drain().empty());
  ASSERT_EQ(Dispatch(51, b, 1, 2), 0);
  got = Drain();
  ASSERT_EQ(got.size(), 1u);
  ExpectContinuation(got[0], kSH, second);

  Outstanding(kRequestCodeTable, kSH, "");
  // First 4 plus count 1 reaches total 5, so this part completes the table. A reply is posted
  // instead of a continuation.
  ASSERT_EQ(Dispatch(51, CodeTableBody(TableHeader(1000, 4, 1, 5))), 0);
  got = Drain();
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].message, kMsgInfoReply);
  EXPECT_EQ(got[0].wParam, ReplyW(51, 0));
  EXPECT_EQ(got[0].lParam, kSH);

  const TMarketData *store = GetMarketData(kSH);
  ASSERT_EQ(store->instrumentCount, 5);
  for (int i = 0; i < 5; ++i) {
    SCOPED_TRACE(i);
    // The trailing blanks of "C<i>  " are cut in memory, and each name's index equals its position
    // in the table.
    EXPECT_EQ(std::string(store->names[i].code), "C" + std::to_string(i));
    EXPECT_STREQ(store->names[i].name, "name");
    EXPECT_EQ(V(store->names[i].market), kSH);
    EXPECT_EQ(V(store->names[i].index), i);
  }
  // On completion the temporary file is removed and nametbl.zk is written. Each of its 55-byte
  // records holds the code at offset 2 with its blanks kept, and the market byte at offset 52.
  EXPECT_FALSE(std::filesystem::exists(DataFile(kSH, "codetemp.zk")));
  const std::string table = ReadData(kSH, "nametbl.zk");
  ASSERT_EQ(table.size(), 5u * 55);
  EXPECT_EQ(static_cast<uint8_t>(table[4 * 55 + 52]), kSH);
  EXPECT_EQ(std::string(table.data() + 4 * 55 + 2), "C4  ");
  EXPECT_EQ(OutstandingRequestCount(), 0);
}

// A complete code table that holds a control byte in a code is refused: the
// market keeps the names it had and nametbl stays, the part received is
// dropped, and the exchange goes on as after any complete table.
TEST_F(ReplyTablesTest, DamagedCodeTableLeavesTheNamesAndTheFileHeld) {
  const TMarketData *store = GetMarketData(kSH);
  const uint16_t heldCount = store->instrumentCount;
  ASSERT_GT(heldCount, 0);
  // Relies on the loaded store already holding names for kSH, so that leaving them unchanged can
  // be told apart from replacing them.
  const std::string heldCode = store->names[0].code;
  const std::string heldFile = ReadData(kSH, "nametbl.zk");
  Outstanding(kRequestCodeTable, kSH, "");
  Bytes body = CodeTableBody(TableHeader(1000, 0, 3, 3));
  // Record 1 starts after the header and record 0's 52 bytes, and its code starts 2 bytes into the
  // record. The extra 1 hits the character after 'C' in "C1  ".
  body[sizeof(CodeTableHeader) + 52 + 2 + 1] = 0x1B;  // the second code
  ASSERT_EQ(Dispatch(51, body), 0);
  const std::vector<Message> got = Drain();
  ASSERT_EQ(got.size(), 1u);
  // The refused table still ends the exchange with the ordinary code-table reply, not a
  // continuation.
  EXPECT_EQ(got[0].message, kMsgInfoReply);
  EXPECT_EQ(got[0].wParam, ReplyW(51, 0));
  EXPECT_EQ(store->instrumentCount, heldCount);
  EXPECT_EQ(store->names[0].code, heldCode);
  EXPECT_EQ(ReadData(kSH, "nametbl.zk"), heldFile);
  EXPECT_FALSE(std::filesystem::exists(DataFile(kSH, "codetemp.zk")));
}

TEST_F(ReplyTablesTest, CompleteCodeTableGoesOnWithBondValuesOrMappedCodes) {
  struct Case {
    int market;
    const char *setting;  // Setting.ini content
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
  };
  const Case cases[] = {
      // Bond-value kinds: the bond values come next.
      {kKIND, "", kMsgInfoContinue, static_cast<WPARAM>(kKIND) << 16 | kContinueBondValues, 0},
      // ... unless bonds are switched off.
      {kKIND, "[Parameter]\r\nEnableBonds=0\r\n", kMsgInfoReply, ReplyW(51, 0), kKIND},
      // A market that keeps mapped codes asks for them.
      {kSHFE, "", kMsgInfoContinue, static_cast<WPARAM>(kSHFE) << 16 | kContinueNameTable, 0},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.market);
    // Setting.ini is rewritten before each case so that only that case's EnableBonds value is in
    // force.
    tree.Write("Zenk/cfg/Setting.ini", c.setting);
    // First 0, count 2, total 2 makes the table complete in one reply. No outstanding request is
    // queued here.
    ASSERT_EQ(Dispatch(51, CodeTableBody(TableHeader(markets[c.market].code, 0, 2, 2))), 0);
    const std::vector<Message> got = Drain();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].message, c.message);
    EXPECT_EQ(got[0].wParam, c.wParam);
    EXPECT_EQ(got[0].lParam, c.lParam);
    // The names are stored whichever step follows.
    EXPECT_EQ(GetMarketData(c.market)->instrumentCount, 2);
  }
  // The mapped codes of the old names are gone.
  EXPECT_EQ(GetMarketData(kSHFE)->mappedCodes[0].code[0], '\0');
}

TEST_F(ReplyTablesTest, CodeTableKeepsAtMostTheMarketsCapacity) {
  ASSERT_EQ(Dispatch(51, CodeTableBody(TableHeader(1000, 0, 10, 10))), 0);
  // Ten records are sent, but the instrument count stops at the market's capacity, and the single
  // completion message is still posted.
  EXPECT_EQ(GetMarketData(kSH)->instrumentCount, V(markets[kSH].capacity));
  EXPECT_EQ(Drain().size(), 1u);
}

TEST_F(ReplyTablesTest, IncompleteCodeTableWithoutRecordsAsksNoMore) {
  Outstanding(kRequestCodeTable, kSH, "");
  // A part with count 0 never reaches total 5, yet it posts no continuation step. The 3 names
  // loaded earlier stay, and the request is still retired.
  ASSERT_EQ(Dispatch(51, CodeTableBody(TableHeader(1000, 0, 0, 5))), 0);
  EXPECT_TRUE(Drain().empty());
  EXPECT_EQ(GetMarketData(kSH)->instrumentCount, 3);
  EXPECT_EQ(OutstandingRequestCount(), 0);
}

// --- Mapped codes ---------------------------------------------------------------

Bytes NameTableBody(int16_t market,
                    const std::vector<std::pair<std::string, std::string>> &records) {
  Bytes b;
  // Layout: the market code as int16, 4 zero bytes, then pairs of 21-byte fields, each an
  // instrument code and its mapped code.
  Put<int16_t>(b, market);
  Put<uint32_t>(b, 0);
  for (const auto &[code, mapped] : records) {
    PutCode(b, code);
    PutCode(b, mapped);
  }
  return b;
}

TEST_F(ReplyTablesTest, NameTableSetsMappedCodesAndWritesThem) {
  Outstanding(kRequestNameTable, kSHFE, "");
  // "nope" names no instrument of the market, so it leaves no mapped code.
  ASSERT_EQ(Dispatch(34, NameTableBody(2200, {{"CU1509", "cu9"}, {"nope", "x"}}), 0, 2), 0);
  EXPECT_TRUE(Drain().empty());
  ASSERT_EQ(Dispatch(34, NameTableBody(2200, {{"AB1509", "ab9"}}), 1, 2), 0);
  const TMarketData *store = GetMarketData(kSHFE);
  EXPECT_STREQ(store->mappedCodes[0].code, "ab9");
  EXPECT_STREQ(store->mappedCodes[1].code, "cu9");  // codes compare without case
  EXPECT_STREQ(store->mappedCodes[2].code, "");
  // nametble.zk holds one 21-byte record per instrument, in instrument order. Record 1 is CU1509's
  // "cu9".
  const std::string file = ReadData(kSHFE, "nametble.zk");
  ASSERT_EQ(file.size(), 3u * 21);
  EXPECT_STREQ(file.data() + 21, "cu9");
  const std::vector<Message> got = Drain();
  ASSERT_EQ(got.size(), 1u);
  // The reply carries type 51, the code-table type, rather than 34, because the mapped codes
  // finish the code-table exchange.
  EXPECT_EQ(got[0].wParam, ReplyW(51, 0));
  EXPECT_EQ(got[0].lParam, kSHFE);
  EXPECT_EQ(OutstandingRequestCount(), 0);
}

TEST_F(ReplyTablesTest, NameTableOfAMarketWithoutMappedCodesWritesNothing) {
  // Market code 1000 is kSH, which keeps no mapped codes. No file is written, but the reply is
  // still posted.
  ASSERT_EQ(Dispatch(34, NameTableBody(1000, {{"600000", "x"}})), 0);
  EXPECT_FALSE(std::filesystem::exists(DataFile(kSH, "nametble.zk")));
  const std::vector<Message> got = Drain();
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].wParam, ReplyW(51, 0));
  EXPECT_EQ(got[0].lParam, kSH);
}

// --- Bond tables ----------------------------------------------------------------

std::string KeyedRecord(size_t size, int16_t key, const std::string &code, char fill) {
  // The record has an int16 key at offset 0 and a zeroed 21-byte code field at offset 2, and the
  // rest is fill. Fill 'o' marks stored records and 'n' marks received ones.
  std::string r(size, fill);
  std::memcpy(r.data(), &key, 2);
  std::memset(r.data() + 2, 0, 21);
  std::memcpy(r.data() + 2, code.data(), code.size());
  return r;
}

TEST_F(ReplyTablesTest, BondValuesMergeByKeyThenGoOnByMarketType) {
  struct Case {
    int market;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
  };
  // A type-1 market asks for its mapped codes next; another is complete.
  const Case cases[] = {
      {kSHFE, kMsgInfoContinue, static_cast<WPARAM>(kSHFE) << 16 | kContinueNameTable, 0},
      {kKIND, kMsgInfoReply, ReplyW(51, 0), kKIND}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.market);
    const int16_t code = markets[c.market].code;
    // The file ends in a 4-byte torn tail. It is absent from the expected result, so a partial
    // record is dropped.
    tree.Write("Zenk/cfg/BondValue.dat", KeyedRecord(59, code, "b1", 'o') +
                                             KeyedRecord(59, code, "b2", 'o') +
                                             KeyedRecord(59, 9, "b3", 'o') + "torn");
    // A 24-byte prefix with the market code at offset 1 comes before the 59-byte records.
    Bytes body(24, 0);
    std::memcpy(body.data() + 1, &code, 2);
    const std::string b2 = KeyedRecord(59, code, "b2", 'n');
    const std::string b3 = KeyedRecord(59, code, "b3", 'n');
    PutBytes(body, b2.data(), b2.size());
    PutBytes(body, b3.data(), b3.size());
    Outstanding(kRequestBondValues, static_cast<uint16_t>(c.market), "");
    ASSERT_EQ(Dispatch(123, body), 0);
    // b2 overwritten in place, b3 of this market appended (key 9 differs).
    EXPECT_EQ(tree.Read("Zenk/cfg/BondValue.dat"),
              KeyedRecord(59, code, "b1", 'o') + b2 + KeyedRecord(59, 9, "b3", 'o') + b3);
    const std::vector<Message> got = Drain();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].message, c.message);
    EXPECT_EQ(got[0].wParam, c.wParam);
    EXPECT_EQ(got[0].lParam, c.lParam);
    EXPECT_EQ(OutstandingRequestCount(), 0);
  }
}

TEST_F(ReplyTablesTest, BondInformationMergesByKey) {
  tree.Write("Zenk/cfg/BondsInfo.dat", KeyedRecord(117, 1, "x1", 'o'));
  // BondsInfo records are 117 bytes, after a 28-byte prefix.
  Bytes body(28, 0);
  const std::string x1 = KeyedRecord(117, 1, "x1", 'n');
  const std::string x2 = KeyedRecord(117, 1, "x2", 'n');
  PutBytes(body, x1.data(), x1.size());
  PutBytes(body, x2.data(), x2.size());
  ASSERT_EQ(Dispatch(121, body, 0, 2), 0);
  EXPECT_TRUE(Drain().empty());
  // The last packet carries only the prefix. Nothing is merged or posted until this packet
  // arrives.
  ASSERT_EQ(Dispatch(121, Bytes(28, 0), 1, 2), 0);
  // x1 replaces the stored x1 and x2 is appended.
  EXPECT_EQ(tree.Read("Zenk/cfg/BondsInfo.dat"), x1 + x2);
  const std::vector<Message> got = Drain();
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].wParam, ReplyW(121, 0));
  EXPECT_EQ(got[0].lParam, 0);
}

// --- Messages -------------------------------------------------------------------

std::string MessageRecord(uint32_t id) {
  // The id sits in the first 4 bytes and the rest is one letter. For example, id 3 fills with 'd'.
  std::string r(234, static_cast<char>('a' + id % 26));
  std::memcpy(r.data(), &id, 4);
  return r;
}

// The layout is a uint16 message class, 6 zero bytes, a uint32 record count, then 234-byte
// records.
Bytes MessagesBody(uint16_t messageClass, uint32_t count, const std::vector<uint32_t> &ids) {
  Bytes b;
  Put<uint16_t>(b, messageClass);
  b.insert(b.end(), 6, 0);
  Put<uint32_t>(b, count);
  for (uint32_t id : ids) {
    const std::string r = MessageRecord(id);
    PutBytes(b, r.data(), r.size());
  }
  return b;
}

TEST_F(ReplyTablesTest, MessagesWhoseCountDoesNotMatchChangeNothingAndRetire) {
  RequestSlot slot{};
  slot.kind = kRequestMessages;
  QueueRequest(slot);
  // The count says 2 but only one record follows, so no file is written, nothing is posted, and
  // the queued request is still retired.
  ASSERT_EQ(Dispatch(120, MessagesBody(1, 2, {1})), 0);
  EXPECT_FALSE(tree.Exists("Zenk/bin/SYSMSG.TMP"));
  EXPECT_TRUE(Drain().empty());
  EXPECT_EQ(OutstandingRequestCount(), 0);
}

TEST_F(ReplyTablesTest, SystemMessagesReplaceTheFile) {
  tree.Write("Zenk/bin/SYSMSG.TMP", std::string(1000, 'z'));
  // Class 1 replaces the whole file, whatever it held, with the received records.
  ASSERT_EQ(Dispatch(120, MessagesBody(1, 2, {3, 4})), 0);
  EXPECT_EQ(tree.Read("Zenk/bin/SYSMSG.TMP"), MessageRecord(3) + MessageRecord(4));
  const std::vector<Message> got = Drain();
  ASSERT_EQ(got.size(), 1u);
  // The low word of wParam is the message class.
  EXPECT_EQ(got[0].wParam, ReplyW(120, 1));
  EXPECT_EQ(got[0].lParam, 0);
}

TEST_F(ReplyTablesTest, RealTimeMessagesKeepOnlyTheNewerOnes) {
  struct Case {
    uint16_t messageClass;
    std::string stored;
    std::vector<uint32_t> received;
    std::string expected;  // the file afterwards
    bool posted;
  };
  const Case cases[] = {
      {2,
       MessageRecord(5) + MessageRecord(7),
       {6, 7, 8, 9},
       MessageRecord(8) + MessageRecord(9),
       true},
      {3, MessageRecord(5) + MessageRecord(7), {3, 4}, MessageRecord(5) + MessageRecord(7), false},
      // A file that is no whole number of records is not read.
      {2, MessageRecord(9) + "x", {1, 2}, MessageRecord(1) + MessageRecord(2), true},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.messageClass);
    tree.Write("Zenk/bin/RTMSG.TMP", c.stored);
    ASSERT_EQ(Dispatch(120, MessagesBody(c.messageClass, static_cast<uint32_t>(c.received.size()),
                                         c.received)),
              0);
    EXPECT_EQ(tree.Read("Zenk/bin/RTMSG.TMP"), c.expected);
    const std::vector<Message> got = Drain();
    ASSERT_EQ(got.size(), c.posted ? 1u : 0u);
    if (c.posted) {
      EXPECT_EQ(got[0].wParam, ReplyW(120, c.messageClass));
    }
  }
}

}  // namespace
