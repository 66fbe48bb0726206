// Block files at login: the block types, each type's index compared with the
// one held, the blocks fetched in batches of at most ten, the index
// installed only when its blocks arrived.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "net/info/NormalClnt.h"
#include "tests/net/info/DownloadTestSupport.h"

namespace {

using dltest::Bytes;
using dltest::ConnectClient;
using dltest::DownloadTest;
using dltest::GetU32;
using dltest::Packet;
using dltest::PutU16;
using dltest::PutU32;
using dltest::Request;
using dltest::ScriptedServer;

// BlockType.idx: a 4-byte header and 37-byte {id, name} entries.
std::string BlockTypes(const char *head, const std::vector<uint8_t> &types) {
  Bytes b(head, head + 4);
  for (uint8_t t : types) {
    b.push_back(t);
    dltest::PutText(b, "type" + std::to_string(t), 36);
  }
  return dltest::AsString(b);
}

// Block%d.idx: 5 header bytes (the type first, then a version mark), the
// u32 entry count (countField when given), 25-byte {number, name, version}
// entries.
std::string BlockIndex(uint8_t type, char mark,
                       const std::vector<std::pair<uint32_t, uint32_t>> &entries,
                       int countField = -1) {
  Bytes b = {type, 'I', 'D', 'X', static_cast<uint8_t>(mark)};
  PutU32(b, countField >= 0 ? static_cast<uint32_t>(countField)
                            : static_cast<uint32_t>(entries.size()));
  for (const auto &[number, version] : entries) {
    PutU32(b, number);
    dltest::PutText(b, "blk" + std::to_string(number), 17);
    PutU32(b, version);
  }
  return dltest::AsString(b);
}

// A block file: {type, number, member count} and 23-byte members.
std::string BlockFile(uint8_t type, uint32_t number, int members) {
  Bytes b;
  b.push_back(type);
  PutU32(b, number);
  PutU16(b, static_cast<uint16_t>(members));
  for (int m = 0; m < members; ++m) {
    PutU16(b, 1000);
    dltest::PutText(b, "M" + std::to_string(number * 10 + m), 21);
  }
  return dltest::AsString(b);
}

std::string BlockPath(const std::string &name) { return "Zenk/cfg/Block/" + name; }

// The block numbers of a contents request's 7-byte items.
std::vector<uint32_t> ItemNumbers(const Bytes &body) {
  std::vector<uint32_t> numbers;
  for (size_t at = 0; at + 7 <= body.size(); at += 7) numbers.push_back(GetU32(body, at + 1));
  return numbers;
}

class DownloadBlocksTest : public DownloadTest {
 protected:
  // The server's block files; contents requests get the requested blocks
  // joined and cut into two packets in the middle of a block.
  Bytes Answer(const Request &r) {
    switch (r.type) {
      case 113:
        return Packet(113, dltest::AsBytes(types));
      case 114: {
        const auto found = indexes.find(r.body.at(0));
        return found != indexes.end() ? Packet(114, dltest::AsBytes(found->second))
                                      : dltest::Notice("none");
      }
      case 111: {
        if (failContents) return dltest::Notice("busy");
        std::string joined;
        for (size_t at = 0; at + 7 <= r.body.size(); at += 7) {
          const uint32_t number = GetU32(r.body, at + 1);
          joined += BlockFile(r.body[at], number, static_cast<int>(number % 3 + 1));
        }
        const Bytes all = dltest::AsBytes(joined);
        const size_t cut = std::min<size_t>(all.size(), 40);
        return dltest::Reply(
            111, {Bytes(all.begin(), all.begin() + cut), Bytes(all.begin() + cut, all.end())});
      }
      default:
        return dltest::Notice("?");
    }
  }

  std::string types;
  std::map<uint8_t, std::string> indexes;
  bool failContents = false;
};

// Type 1 held with blocks 10-13: 10 is current, 11 has a new version, 12's
// file is 6 bytes, 13's file is missing, 14 is new. Type 2 is new with 12
// blocks (its count field says 50): two batches, 10 and 2.
TEST_F(DownloadBlocksTest, ChangedNewAndBrokenBlocksAreFetchedInBatches) {
  tree_.Write(BlockPath("BlockType.idx"), BlockTypes("OLD1", {1}));
  const std::string oldIndex = BlockIndex(1, '1', {{10, 1}, {11, 1}, {12, 1}, {13, 1}});
  tree_.Write(BlockPath("Block1.idx"), oldIndex);
  tree_.Write(BlockPath("10.dat"), "held 10 block file");
  tree_.Write(BlockPath("11.dat"), BlockFile(1, 11, 1));
  tree_.Write(BlockPath("12.dat"), "short!");
  types = BlockTypes("NEW2", {1, 2});
  indexes[1] = BlockIndex(1, '2', {{10, 1}, {11, 2}, {12, 1}, {13, 1}, {14, 1}});
  std::vector<std::pair<uint32_t, uint32_t>> second;
  for (uint32_t n = 20; n < 32; ++n) second.emplace_back(n, 7);
  indexes[2] = BlockIndex(2, '2', second, 50);
  ScriptedServer server([&](const Request &r) { return Answer(r); });
  ASSERT_TRUE(server.ok());
  {
    auto client = ConnectClient(server);
    EXPECT_TRUE(client->UpdateBlockFiles());
  }
  // Requests: the held type header, then each type's index head (the held
  // one, or the type and zeros).
  EXPECT_EQ(server.bodies(113).at(0), dltest::AsBytes("OLD1"));
  ASSERT_EQ(server.bodies(114).size(), 2u);
  EXPECT_EQ(server.bodies(114)[0], (Bytes{1, 'I', 'D', 'X'}));
  EXPECT_EQ(server.bodies(114)[1], (Bytes{2, 0, 0, 0}));
  const std::vector<Bytes> batches = server.bodies(111);
  ASSERT_EQ(batches.size(), 3u);
  EXPECT_EQ(ItemNumbers(batches[0]), (std::vector<uint32_t>{11, 12, 13, 14}));
  EXPECT_EQ(ItemNumbers(batches[1]),
            (std::vector<uint32_t>{20, 21, 22, 23, 24, 25, 26, 27, 28, 29}));
  EXPECT_EQ(ItemNumbers(batches[2]), (std::vector<uint32_t>{30, 31}));
  EXPECT_EQ(batches[0][0], 1);
  EXPECT_EQ(batches[1][0], 2);
  EXPECT_EQ(dltest::GetU16(batches[0], 5), 0);

  EXPECT_EQ(tree_.Read(BlockPath("BlockType.idx")), types);
  EXPECT_EQ(tree_.Read(BlockPath("Block1.idx")), indexes[1]);
  EXPECT_EQ(tree_.Read(BlockPath("Block2.idx")), indexes[2]);
  EXPECT_EQ(tree_.Read(BlockPath("10.dat")), "held 10 block file");
  for (uint32_t n : {11u, 12u, 13u, 14u})
    EXPECT_EQ(tree_.Read(BlockPath(std::to_string(n) + ".dat")), BlockFile(1, n, n % 3 + 1));
  for (uint32_t n = 20; n < 32; ++n)
    EXPECT_EQ(tree_.Read(BlockPath(std::to_string(n) + ".dat")), BlockFile(2, n, n % 3 + 1));
  EXPECT_FALSE(tree_.Exists(BlockPath("Block1.idx.tmp")));
  EXPECT_FALSE(tree_.Exists(BlockPath("Block2.idx.tmp")));
}

// Nothing changed: no contents request, the index rewritten from the answer.
// An old index of 33 bytes or less is not used: everything is fetched.
TEST_F(DownloadBlocksTest, CurrentBlocksAreSkippedAndShortOldIndexIsIgnored) {
  for (const bool shortOld : {false, true}) {
    SCOPED_TRACE(shortOld);
    indexes.clear();
    types = BlockTypes("TYPE", {3});
    indexes[3] = BlockIndex(3, '2', {{40, 2}});
    tree_.Write(BlockPath("Block3.idx"), shortOld ? indexes[3].substr(0, 33) : indexes[3]);
    tree_.Write(BlockPath("40.dat"), BlockFile(3, 40, 1));
    ScriptedServer server([&](const Request &r) { return Answer(r); });
    ASSERT_TRUE(server.ok());
    {
      auto client = ConnectClient(server);
      EXPECT_TRUE(client->UpdateBlockFiles());
    }
    EXPECT_EQ(server.bodies(111).size(), shortOld ? 1u : 0u);
    EXPECT_EQ(tree_.Read(BlockPath("Block3.idx")), indexes[3]);
  }
}

// A batch the server does not answer with blocks keeps the old index (so
// the blocks are asked for again next time) and ends with false; a type
// list that cannot be had ends with false before any index.
TEST_F(DownloadBlocksTest, FailedBatchKeepsOldIndexAndMissingTypesFail) {
  tree_.Write(BlockPath("BlockType.idx"), BlockTypes("OLD1", {1}));
  const std::string oldIndex = BlockIndex(1, '1', {{10, 1}, {11, 1}});
  tree_.Write(BlockPath("Block1.idx"), oldIndex);
  types = "x";  // too short: the held list stays
  indexes[1] = BlockIndex(1, '2', {{10, 1}, {11, 2}});
  failContents = true;
  {
    ScriptedServer server([&](const Request &r) { return Answer(r); });
    ASSERT_TRUE(server.ok());
    auto client = ConnectClient(server);
    EXPECT_FALSE(client->UpdateBlockFiles());
  }
  EXPECT_EQ(tree_.Read(BlockPath("BlockType.idx")), BlockTypes("OLD1", {1}));
  EXPECT_EQ(tree_.Read(BlockPath("Block1.idx")), oldIndex);
  EXPECT_FALSE(tree_.Exists(BlockPath("Block1.idx.tmp")));

  std::filesystem::remove(tree_.Path(BlockPath("BlockType.idx")));
  ScriptedServer server([&](const Request &r) { return Answer(r); });
  ASSERT_TRUE(server.ok());
  {
    auto client = ConnectClient(server);
    EXPECT_FALSE(client->UpdateBlockFiles());
  }
  EXPECT_TRUE(server.bodies(114).empty());
}

}  // namespace
