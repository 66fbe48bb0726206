// The login-phase exchanges as the information client runs them over a raw
// socket: version check, market information, market states, code and name
// tables, finance, bonds, the file list and its files, and the block files.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "tests/quotesim/SimFixture.h"
#include "tools/quotesim/InfoLogin.h"
#include "tools/simcore/SimRecords.h"

// The tests in a namespace of their own: the usings below reach no other
// source compiled in the same batch.
namespace login_downloads_test {

using namespace quotesim_test;
using quotesim::SimMarket;

namespace {

// Adds nothing to SimFixture; the TEST_F tests below reach the connected client_ and Market()
// through it.
class LoginDownloads : public SimFixture {};

// Downloads a file the way the client does: repeats the request from the
// bytes received until the total is reached. Returns the requests made.
int DownloadFile(RawClient &client, const std::string &name, std::vector<uint8_t> *data, uint32_t *date) {
  // The offset sent in each request is the byte count already held, so it must start at zero.
  data->clear();
  // The first request carries size and date 0; each reply's header fills them in for the next
  // request.
  uint32_t size = 0;
  uint32_t serverDate = 0;
  int requests = 0;
  for (;;) {
    ReplyFrames reply;
    // Each request asks from the bytes received so far, e.g. for a 70000-byte file in 32768-byte
    // chunks it sends offsets 0, 32768 and 65536.
    EXPECT_TRUE(Ask(client, 206, FileBody(name, size, serverDate, static_cast<uint32_t>(data->size())), &reply));
    ++requests;
    EXPECT_EQ(reply.type, 206);
    bool empty = false;
    for (const auto &body : reply.bodies) {
      // Every packet opens with a 48-byte header: the name in 32 bytes, then total size, server
      // date, data offset and data length at 32, 36, 40 and 44.
      EXPECT_GE(body.size(), 48u);
      EXPECT_EQ(TextAt(body, 0, 32), name);
      size = At<uint32_t>(body, 32);
      serverDate = At<uint32_t>(body, 36);
      EXPECT_EQ(At<uint32_t>(body, 40), data->size()) << "offset of the packet's data";
      EXPECT_EQ(At<uint32_t>(body, 44), body.size() - 48) << "length of the packet's data";
      // A header-only packet or a total of 0 means the server has nothing more to send, which ends
      // the loop even when the total is not reached.
      empty = empty || body.size() == 48 || size == 0;
      data->insert(data->end(), body.begin() + 48, body.end());
    }
    // More than 20 requests stops the loop, so a server that never reaches the total cannot hang
    // the test.
    if (empty || data->size() >= size || requests > 20) break;
  }
  *date = serverDate;
  return requests;
}

}  // namespace

TEST_F(LoginDownloads, VersionCheckAndMarketInformation) {
  ReplyFrames reply;
  // Type 70 with a zero local version must answer with four zero bytes.
  ASSERT_TRUE(Ask(client_, 70, {0, 0, 0, 0}, &reply));
  EXPECT_EQ(reply.type, 70);
  ASSERT_EQ(reply.bodies.size(), 1u);
  EXPECT_EQ(reply.bodies[0], (std::vector<uint8_t>{0, 0, 0, 0}));  // never above a local version

  // Eight zero bytes read as no stored version, so the full market stream comes back.
  ASSERT_TRUE(Ask(client_, 60, std::vector<uint8_t>(8, 0), &reply));
  EXPECT_EQ(reply.type, 60);
  const std::vector<uint8_t> stream = reply.Joined();
  EXPECT_EQ(stream, Market().MarketInfoStream());
  // The stream opens with an 8-byte version (date at 0, revision at 4), then the market count at
  // 8, so market records start at 10.
  ASSERT_GE(stream.size(), 10u);
  EXPECT_TRUE(std::equal(stream.begin(), stream.begin() + 8, Market().MarketInfoVersion().begin()));
  EXPECT_EQ(At<uint32_t>(stream, 0), 20250616u);
  EXPECT_EQ(At<uint32_t>(stream, 4), 1u);
  const uint16_t count = At<uint16_t>(stream, 8);
  ASSERT_EQ(count, quotesim::kDemoMarketCodes.size());

  // Walk the markets as the client builds mkinfo.cfg from them.
  size_t pos = 10;
  for (uint16_t m = 0; m < count; ++m) {
    SCOPED_TRACE(m);
    const MarketInfoRecord &info = Market().Plan().markets[m].info;
    // Each market is a 54-byte record whose kind count sits at offset 37, followed by that many
    // 54-byte kind records.
    ASSERT_LE(pos + 54, stream.size());
    EXPECT_EQ(At<int16_t>(stream, pos), quotesim::kDemoMarketCodes[m]);
    // Only the first 54 bytes of the plan's record are compared: that is the part sent on the
    // wire.
    EXPECT_EQ(std::memcmp(stream.data() + pos, &info, 54), 0);
    const uint16_t kinds = At<uint16_t>(stream, pos + 37);
    EXPECT_EQ(kinds, V(info.kindCount));
    ASSERT_LE(kinds, 32);
    pos += 54;
    for (uint16_t k = 0; k < kinds; ++k) {
      ASSERT_LE(pos + 54, stream.size());
      MarketKindRecord kind;
      std::memcpy(&kind, stream.data() + pos, sizeof kind);
      EXPECT_EQ(kind.type, info.kinds[k].type);
      EXPECT_EQ(std::string(kind.name), std::string(info.kinds[k].name));
      EXPECT_EQ(kind.sessionCount, info.kinds[k].sessionCount);
      EXPECT_EQ(std::memcmp(kind.sessionOpen, info.kinds[k].sessionOpen, 16), 0);  // HHMM
      // The stream carries the kinds' minute index and total as zero.
      EXPECT_EQ(V(kind.currentMinuteIndex), 0);
      EXPECT_EQ(V(kind.totalMinutes), 0);
      pos += 54;
    }
  }
  // Landing exactly on the end shows no bytes follow the last kind.
  EXPECT_EQ(pos, stream.size());

  // The version the client stored: "current", another reply type.
  std::vector<uint8_t> stored(stream.begin(), stream.begin() + 8);
  ASSERT_TRUE(Ask(client_, 60, stored, &reply));
  EXPECT_EQ(reply.type, 2);
  // Another revision is downloaded again.
  stored[4] ^= 1;
  ASSERT_TRUE(Ask(client_, 60, stored, &reply));
  EXPECT_EQ(reply.type, 60);
}

TEST_F(LoginDownloads, MarketStatesCarryTheTablesVersionAndTotal) {
  ReplyFrames reply;
  // Type 61 takes an empty body and answers with one body of 19-byte records, one per market in
  // plan order.
  ASSERT_TRUE(Ask(client_, 61, {}, &reply));
  EXPECT_EQ(reply.type, 61);
  ASSERT_EQ(reply.bodies.size(), 1u);
  const auto states = Records<quotesim::MarketStateRecord>(reply.bodies[0], 0);
  ASSERT_EQ(reply.bodies[0].size(), states.size() * 19);
  ASSERT_EQ(states.size(), Market().Plan().markets.size());
  ASSERT_GE(states.size(), 2u);
  for (size_t i = 0; i < states.size(); ++i) {
    const quotesim::MarketStateRecord &s = states[i];
    EXPECT_EQ(V(s.marketCode), quotesim::kDemoMarketCodes[i]);
    EXPECT_EQ(s.state, 2);
    // Markets whose day runs past midnight read 15:30, past their close, on
    // the evening their day opened (Friday), with 24 added to the hour.
    const bool night = Market().Plan().markets[i].info.dayClose >= 2400;
    EXPECT_EQ(V(s.date), night ? 20250613u : 20250616u);
    EXPECT_EQ(V(s.time), night ? 393000u : 153000u);
    EXPECT_EQ(V(s.tableVersion), 20250616u);
    EXPECT_EQ(V(s.tableSubVersion), 1);
    // The table total is the market's instrument count, the same total the code table pages
    // report.
    EXPECT_EQ(V(s.tableTotal), Market().Plan().markets[i].instruments.size());
  }
}

TEST_F(LoginDownloads, CodeTablesArePagedOverRequestsAndPackets) {
  for (const auto &mp : Market().Plan().markets) {
    SCOPED_TRACE(V(mp.info.code));
    const uint16_t code = static_cast<uint16_t>(mp.info.code);
    const size_t total = mp.instruments.size();
    std::vector<uint8_t> records;
    uint32_t version = 0;
    uint16_t sub = 0;
    // Paging starts at record 0 with no version known; the do-while makes the first request even
    // though tableTotal is still 0.
    uint16_t first = 0;
    uint16_t tableTotal = 0;
    int requests = 0;
    do {
      ReplyFrames reply;
      ASSERT_TRUE(Ask(client_, 51, CodeTableBody(code, version, sub, first, mp.info.capacity, tableTotal), &reply));
      ++requests;
      ASSERT_EQ(reply.type, 51);
      uint16_t expectFirst = first;
      for (const auto &body : reply.bodies) {
        // A page opens with a 14-byte header: version at 0, sub-version at 4, market code at 6,
        // first record at 8, count at 10 and table total at 12, then 52-byte records.
        ASSERT_GE(body.size(), 14u);
        version = At<uint32_t>(body, 0);
        sub = At<uint16_t>(body, 4);
        EXPECT_EQ(At<uint16_t>(body, 6), code);
        EXPECT_EQ(At<uint16_t>(body, 8), expectFirst);
        const uint16_t count = At<uint16_t>(body, 10);
        tableTotal = At<uint16_t>(body, 12);
        ASSERT_EQ(body.size(), 14u + 52u * count);
        EXPECT_LE(count, 150);
        records.insert(records.end(), body.begin() + 14, body.end());
        // Packets of one reply follow on from each other, so the next expected first record is
        // this one's plus its count.
        expectFirst = static_cast<uint16_t>(expectFirst + count);
      }
      first = expectFirst;
      // Guards against a server that never reaches the total.
      ASSERT_LT(requests, 100);
    } while (first < tableTotal);
    EXPECT_EQ(version, 20250616u);
    EXPECT_EQ(sub, 1);
    EXPECT_EQ(tableTotal, total);
    // A request brings back up to 200 records in packets of at most 150, so e.g. 450 instruments
    // take 3 requests.
    EXPECT_EQ(requests, static_cast<int>((total + 199) / 200));
    ASSERT_EQ(records.size(), total * 52);
    for (size_t i = 0; i < total; ++i) {
      EXPECT_EQ(std::memcmp(records.data() + 52 * i, &mp.instruments[i].name, 52), 0) << i;
    }

    // Asked again with the table's own version: unchanged, no records.
    ReplyFrames again;
    // Sending the table's own version and sub-version must yield a header with count 0 but the
    // total still filled in.
    ASSERT_TRUE(Ask(client_, 51, CodeTableBody(code, 20250616u, 1, 0, mp.info.capacity, 0), &again));
    ASSERT_EQ(again.bodies.size(), 1u);
    ASSERT_EQ(again.bodies[0].size(), 14u);
    EXPECT_EQ(At<uint16_t>(again.bodies[0], 10), 0);
    EXPECT_EQ(At<uint16_t>(again.bodies[0], 12), total);
  }
}

TEST_F(LoginDownloads, NameFinanceAndBondTables) {
  for (const auto &mp : Market().Plan().markets) {
    SCOPED_TRACE(V(mp.info.code));
    const uint16_t code = static_cast<uint16_t>(mp.info.code);
    ReplyFrames reply;
    ASSERT_TRUE(Ask(client_, 34, NameTableBody(code), &reply));
    ASSERT_EQ(reply.type, 34);
    std::vector<quotesim::MappedCodeWire> mapped;
    // Name table bodies have a 6-byte header, market code at 0 and record count at 4, then 42-byte
    // records.
    for (const auto &body : reply.bodies) {
      ASSERT_GE(body.size(), 6u);
      EXPECT_EQ(At<uint16_t>(body, 0), code);
      ASSERT_EQ((body.size() - 6) % 42, 0u);
      const auto part = Records<quotesim::MappedCodeWire>(body, 6);
      EXPECT_EQ(At<uint16_t>(body, 4), part.size());
      mapped.insert(mapped.end(), part.begin(), part.end());
    }
    // Only markets that keep mapped codes answer with records, one per instrument in plan order;
    // the others answer with none.
    ASSERT_EQ(mapped.size(), mp.keepsMappedCodes ? mp.instruments.size() : 0u);
    for (size_t i = 0; i < mapped.size(); ++i) {
      EXPECT_STREQ(mapped[i].code, mp.instruments[i].name.code);
      EXPECT_STREQ(mapped[i].mapped, mp.instruments[i].mapped.code);
    }

    ASSERT_TRUE(Ask(client_, 14, FinanceBody(code, PackedMinuteStamp::Make(2025, 6, 16, 15, 30).value), &reply));
    ASSERT_EQ(reply.type, 14);
    const std::vector<uint8_t> finance = reply.Joined();
    // The reply starts by echoing the 9-byte request body, then 34-byte finance records.
    EXPECT_EQ(std::vector<uint8_t>(finance.begin(), finance.begin() + 9),
              FinanceBody(code, PackedMinuteStamp::Make(2025, 6, 16, 15, 30).value));
    ASSERT_EQ((finance.size() - 9) % 34, 0u);
    const auto records = Records<quotesim::FinanceWire>(finance, 9);
    ASSERT_EQ(records.size(), mp.keepsFinance ? mp.instruments.size() : 0u);
    for (size_t i = 0; i < records.size(); ++i) {
      EXPECT_EQ(V(records[i].index), i);
      EXPECT_GT(V(records[i].values[4]), 0.0f);  // total shares
    }

    // Bond values for the treasury bonds of the market.
    std::set<std::string> bondCodes;
    for (const auto &ip : mp.instruments) {
      // Instruments whose kind type is 202 are the bonds that must have values.
      if (mp.info.kinds[ip.name.kindIndex].type == 202) bondCodes.insert(ip.name.code);
    }
    EXPECT_EQ(bondCodes.size(), mp.bonds.size());
    ASSERT_TRUE(Ask(client_, 123, BondValuesBody(code), &reply));
    ASSERT_EQ(reply.type, 123);
    std::set<std::string> valued;
    for (const auto &body : reply.bodies) {
      ASSERT_GE(body.size(), 24u);
      // A bond-value body has a 24-byte header, with 1 at byte 0 and the market code at 1, then
      // 59-byte records.
      EXPECT_EQ(body[0], 1);
      EXPECT_EQ(At<uint16_t>(body, 1), code);
      ASSERT_EQ((body.size() - 24) % 59, 0u);
      for (const auto &r : Records<quotesim::BondValueWire>(body, 24)) {
        EXPECT_EQ(V(r.marketCode), V(mp.info.code));
        valued.insert(r.code);
      }
    }
    EXPECT_EQ(valued, bondCodes);
  }

  ReplyFrames reply;
  ASSERT_TRUE(Ask(client_, 121, BondsInfoBody(0, 0), &reply));
  ASSERT_EQ(reply.type, 121);
  size_t bonds = 0;
  for (const auto &body : reply.bodies) {
    // Each bonds-info body repeats the 28-byte request ahead of its 117-byte records, each of
    // which must name an instrument the market knows.
    EXPECT_EQ(std::vector<uint8_t>(body.begin(), body.begin() + 28), BondsInfoBody(0, 0));
    ASSERT_EQ((body.size() - 28) % 117, 0u);
    for (const auto &r : Records<quotesim::BondInfoWire>(body, 28)) {
      const auto *mp = Market().FindMarket(r.marketCode);
      ASSERT_NE(mp, nullptr);
      EXPECT_GE(Market().FindInstrument(*mp, r.code), 0);
      ++bonds;
    }
  }
  EXPECT_EQ(bonds, Market().BondInfo().size());
  EXPECT_GE(bonds, 4u);
}

TEST_F(LoginDownloads, ListedFilesDownloadWholeAndThenCountAsCurrent) {
  std::vector<uint8_t> list;
  uint32_t date = 0;
  // The list is small enough to come in a single request.
  EXPECT_EQ(DownloadFile(client_, "sysdnlst.ini", &list, &date), 1);
  EXPECT_EQ(date, 2025061600u);
  const std::string text(list.begin(), list.end());
  ASSERT_EQ(text.rfind("[SYSCFG]\r\n", 0), 0u) << text;

  // Every "n=name" line names a file that downloads whole.
  std::vector<std::string> names;
  // Skips the section line; each following line must be "1=name", "2=name" and so on, each ending
  // in CRLF, or the asserts stop the walk.
  size_t pos = text.find('\n') + 1;
  int key = 1;
  while (pos < text.size()) {
    const size_t end = text.find("\r\n", pos);
    ASSERT_NE(end, std::string::npos);
    const std::string line = text.substr(pos, end - pos);
    const std::string prefix = std::to_string(key++) + "=";
    ASSERT_EQ(line.rfind(prefix, 0), 0u) << line;
    names.push_back(line.substr(prefix.size()));
    pos = end + 2;
  }
  for (const char *expected : {"holiday.ini", "exwkday.ini", "FridayEx.ini", "TimeZone.ini", "usrmkt.dat", "hs300w.ini",
                               "mktcfgEx.ini", "SHFE_option.xml"}) {
    EXPECT_NE(std::find(names.begin(), names.end(), expected), names.end()) << expected;
  }
  for (const std::string &name : names) {
    SCOPED_TRACE(name);
    // Names must fit the 32-byte name field of the file header.
    EXPECT_LT(name.size(), 32u);
    std::vector<uint8_t> data;
    EXPECT_EQ(DownloadFile(client_, name, &data, &date), 1);
    const quotesim::SimFile *file = Market().FindFile(name);
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(data, file->bytes);
    EXPECT_EQ(date, 2025061600u);

    // The local file now has the server's size and date: nothing to send.
    ReplyFrames reply;
    // With the local size and date matching, the reply is a header only, which still reports the
    // server's size.
    ASSERT_TRUE(Ask(client_, 206, FileBody(name, static_cast<uint32_t>(data.size()), date, 0), &reply));
    ASSERT_EQ(reply.bodies.size(), 1u);
    EXPECT_EQ(reply.bodies[0].size(), 48u);
    EXPECT_EQ(At<uint32_t>(reply.bodies[0], 32), data.size());
  }
  std::vector<uint8_t> holiday;
  // The upper-case name must still return the plan's holiday text.
  DownloadFile(client_, "HOLIDAY.INI", &holiday, &date);
  EXPECT_EQ(std::string(holiday.begin(), holiday.end()), Market().Plan().holidayIni);

  // The foreign-futures contracts' second unit, at the dollar's rate.
  std::vector<uint8_t> units;
  DownloadFile(client_, "forfur.ini", &units, &date);
  const std::string unitsText(units.begin(), units.end());
  EXPECT_EQ(unitsText.rfind("[PARAM]\r\n", 0), 0u) << unitsText;
  EXPECT_NE(unitsText.find("|美元/盎司|元/克|"), std::string::npos) << unitsText;
  std::vector<uint8_t> rates;
  DownloadFile(client_, "FOREX.INI", &rates, &date);
  EXPECT_EQ(std::string(rates.begin(), rates.end()), "[FOREX]\r\nUSD=7.1000\r\n");

  // Files the simulator has none of: total 0, no data.
  for (const char *name : {"daylight.ini", "nosuch.dat"}) {
    ReplyFrames reply;
    // A request with a size and an older date for a file the server lacks still gets a header with
    // total 0.
    ASSERT_TRUE(Ask(client_, 206, FileBody(name, 10, 2024010100, 0), &reply));
    ASSERT_EQ(reply.bodies.size(), 1u);
    ASSERT_EQ(reply.bodies[0].size(), 48u);
    EXPECT_EQ(At<uint32_t>(reply.bodies[0], 32), 0u) << name;
  }
}

TEST(LoginDownloadOptions, LongFilesArriveInChunksAndTheListCanBeWithheld) {
  quotesim::SimOptions options;
  // With the list withheld, sysdnlst.ini must come back empty below.
  options.serveFileList = false;
  std::vector<uint8_t> big(70000);
  // Varied bytes, so a chunk placed at the wrong offset would not compare equal.
  for (size_t i = 0; i < big.size(); ++i) big[i] = static_cast<uint8_t>(i * 7919 >> 3);
  options.extraFiles.push_back({"big.dat", big, true});
  // An extra file with a built-in file's name takes its place.
  options.extraFiles.push_back({"holiday.ini", {'x'}, true});  // replaces the built-in one
  quotesim::Simulator sim(options);
  std::string error;
  ASSERT_TRUE(sim.Start(&error)) << error;
  RawClient client;
  ASSERT_TRUE(client.Connect(sim.Port()));

  std::vector<uint8_t> data;
  uint32_t date = 0;
  EXPECT_EQ(DownloadFile(client, "big.dat", &data, &date), 3);  // 32768 + 32768 + 4464
  EXPECT_EQ(data, big);

  // The first chunk: 32768 bytes in packets of at most 8144.
  ReplyFrames reply;
  // Size 0, date 0 and offset 0 ask for the first chunk from scratch.
  ASSERT_TRUE(Ask(client, 206, FileBody("big.dat", 0, 0, 0), &reply));
  size_t chunk = 0;
  for (const auto &body : reply.bodies) {
    // A packet holds at most 8144 data bytes plus the 48-byte header; 32768 bytes need 5 packets,
    // four full and one of 192.
    EXPECT_LE(body.size(), 8192u);
    chunk += body.size() - 48;
  }
  EXPECT_EQ(chunk, 32768u);
  EXPECT_EQ(reply.bodies.size(), 5u);

  DownloadFile(client, "holiday.ini", &data, &date);
  EXPECT_EQ(data, std::vector<uint8_t>{'x'});
  DownloadFile(client, "sysdnlst.ini", &data, &date);
  EXPECT_TRUE(data.empty());
  // The client's requests were all well formed as the simulator reads them.
  EXPECT_TRUE(sim.MalformedRequests().empty());
}

TEST_F(LoginDownloads, BlockFilesDescribeDemoInstruments) {
  ReplyFrames reply;
  // The block types reply is a 4-byte version followed by 37-byte entries, each starting with the
  // type byte.
  ASSERT_TRUE(Ask(client_, 113, {0, 0, 0, 0}, &reply));
  ASSERT_EQ(reply.type, 113);
  ASSERT_EQ(reply.bodies.size(), 1u);
  const std::vector<uint8_t> types = reply.bodies[0];
  EXPECT_EQ(types, Market().BlockTypes());
  ASSERT_GE(types.size(), 37u);
  ASSERT_EQ((types.size() - 4) % 37, 0u);
  // The client's copy is current.
  ASSERT_TRUE(Ask(client_, 113, std::vector<uint8_t>(types.begin(), types.begin() + 4), &reply));
  EXPECT_EQ(reply.type, 2);

  std::map<std::string, std::vector<std::string>> blocks;  // name -> "market code" of members
  for (size_t t = 4; t < types.size(); t += 37) {
    const uint8_t type = types[t];
    ASSERT_TRUE(Ask(client_, 114, {type, 0, 0, 0}, &reply));
    ASSERT_EQ(reply.type, 114);
    const std::vector<uint8_t> index = reply.Joined();
    // An index body has a 9-byte header, type at 0 and entry count at 5, then 25-byte entries: id
    // at 0, name in 17 bytes at 4 and date at 21.
    ASSERT_GE(index.size(), 9u);
    EXPECT_EQ(index[0], type);
    const uint32_t n = At<uint32_t>(index, 5);
    ASSERT_EQ(index.size(), 9 + 25 * n);
    ASSERT_GT(n, 0u);

    std::vector<std::pair<uint8_t, uint32_t>> items;
    std::vector<std::string> names;
    for (uint32_t e = 0; e < n; ++e) {
      items.emplace_back(type, At<uint32_t>(index, 9 + 25 * e));
      names.push_back(TextAt(index, 13 + 25 * e, 17));
      EXPECT_EQ(At<uint32_t>(index, 30 + 25 * e), 20250616u);
    }
    // The unknown id goes last so its empty answer is checked after the known ones; a request
    // takes at most 10 items.
    items.emplace_back(type, 999999);  // unknown: a block without members
    ASSERT_LE(items.size(), 10u);
    ASSERT_TRUE(Ask(client_, 111, BlockItems(items), &reply));
    ASSERT_EQ(reply.type, 111);
    for (const auto &body : reply.bodies) EXPECT_GE(body.size(), 7u);
    const std::vector<uint8_t> joined = reply.Joined();
    size_t pos = 0;
    for (size_t i = 0; i < items.size(); ++i) {
      // Each answered item has a 7-byte header (type, id, member count at 5) and then 23-byte
      // members: market code in 2 bytes and code in 21.
      ASSERT_LE(pos + 7, joined.size());
      EXPECT_EQ(joined[pos], type);
      EXPECT_EQ(At<uint32_t>(joined, pos + 1), items[i].second);
      const uint16_t m = At<uint16_t>(joined, pos + 5);
      ASSERT_LE(pos + 7 + 23u * m, joined.size());
      if (i + 1 == items.size()) {
        EXPECT_EQ(m, 0);
      }
      for (uint16_t k = 0; k < m; ++k) {
        const uint16_t market = At<uint16_t>(joined, pos + 7 + 23 * k);
        const std::string code = TextAt(joined, pos + 9 + 23 * k, 21);
        const auto *mp = Market().FindMarket(market);
        ASSERT_NE(mp, nullptr);
        EXPECT_GE(Market().FindInstrument(*mp, code), 0) << code;
        // Only named items are filed, so the appended unknown id adds nothing to the map.
        if (i < names.size()) blocks[names[i]].push_back(std::to_string(market) + " " + code);
      }
      pos += 7 + 23u * m;
    }
    EXPECT_EQ(pos, joined.size());
  }
  ASSERT_EQ(blocks.count("沪深300"), 1u);
  // The indices of the stock market stand in for its members, not its shares.
  const auto *stocks = Market().FindMarket(1000);
  size_t indices = 0;
  // Counts the instruments of kind type 10 in the stock market; the 300 block must have exactly as
  // many members.
  for (const auto &ip : stocks->instruments) indices += stocks->info.kinds[ip.name.kindIndex].type == 10 ? 1 : 0;
  EXPECT_EQ(indices, 5u);
  EXPECT_EQ(blocks["沪深300"].size(), indices);
  ASSERT_EQ(blocks.count("SHFE主力"), 1u);
  EXPECT_FALSE(blocks["SHFE主力"].empty());

  // An index for a type the simulator does not have: no entries.
  ASSERT_TRUE(Ask(client_, 114, {77, 0, 0, 0}, &reply));
  ASSERT_EQ(reply.bodies.size(), 1u);
  EXPECT_EQ(reply.bodies[0].size(), 9u);
  EXPECT_EQ(reply.bodies[0][0], 77);
}

}  // namespace login_downloads_test
