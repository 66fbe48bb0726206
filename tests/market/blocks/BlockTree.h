// Test tree for the blocks: the standard test markets loaded, empty block
// tables, and builders for the block files and usrmkt.dat.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/env/UserFolder.h"
#include "market/blocks/BlockFileRecords.h"
#include "market/blocks/BlockGroup.h"
#include "market/blocks/UserMarket.h"
#include "tests/market/store/StoreTree.h"

namespace blocktest {

using storetest::Bytes;
using storetest::CopyText;

// Markets of the standard test tree (see StoreTree.h):
//  0 SH (1000):  000001 kind 0; 600000, 600519 kind 1; keeps finance
//  1 SHFE (2200): AB1509, cu1509 kind 0; cu1509C50000 kind 1; mapped codes
//  2 HK (3000):  HSI1509 kind 0; HSI kind 1
//  3 KIND (4000): 19 instruments, one per kind
class BlockTest : public storetest::StoreTest {
 protected:
  // The block tables are globals shared by every test. SetUp and TearDown both clear them and free
  // the user market manager, so no test sees another's blocks.
  void SetUp() override {
    StoreTest::SetUp();
    SetUserFolder("");
    ClearBlocks(true);
    FreeUserMarketMgr();
  }
  void TearDown() override {
    ClearBlocks(true);
    FreeUserMarketMgr();
    StoreTest::TearDown();
  }

  // Members of a block as "folder code" texts, in block order.
  static std::vector<std::string> Members(const BlockRecord *b) {
    std::vector<std::string> out;
    // A null block gives an empty list. Each member's kind must equal its instrument's kindIndex,
    // and its position must equal its slot. A mismatch fails the test but collection goes on.
    for (uint16_t i = 0; b != nullptr && i < b->count; ++i) {
      const BLKSTKPTR &m = b->members[i];
      const TMarketData *store = GetMarketData(m.market);
      const StkNameRecord &r = store->names[m.index];
      EXPECT_EQ(m.kind, r.kindIndex);
      EXPECT_EQ(static_cast<int>(m.position), i);
      out.push_back(MarketFolderName(store->info) + " " + r.code);
    }
    return out;
  }

  // The blocks of a group, in group order.
  static std::vector<const BlockRecord *> GroupBlocks(const BlockGroupRecord *g) {
    std::vector<const BlockRecord *> out;
    // A null group gives an empty list. A block id that no longer resolves appears as a null
    // entry.
    for (uint16_t i = 0; g != nullptr && i < g->count; ++i) out.push_back(FindBlockById(g->blocks[i]));
    return out;
  }
};

// --- ..\cfg\Block\ files --------------------------------------------------------

inline std::string BlockTypeFile(const std::vector<std::pair<uint8_t, std::string>> &types) {
  // The header is filled with 0x01 bytes. Each record starts zeroed, so shorter names are zero
  // padded, while a name as long as the field is cut and gets no terminator.
  std::string file(kBlockTypeFileHeaderSize, '\x01');
  for (const auto &[id, name] : types) {
    BlockTypeRecord r{};
    r.id = id;
    std::memcpy(r.name, name.data(), std::min(name.size(), sizeof r.name));
    // Records are appended as raw struct bytes, so the file uses the host's layout and byte order.
    file.append(reinterpret_cast<const char *>(&r), sizeof r);
  }
  return file;
}

// count: the entry count written at offset 5 (-1: the number of entries).
inline std::string BlockIndexFile(const std::vector<std::pair<uint32_t, std::string>> &entries, int64_t count = -1) {
  std::string file(kBlockIndexFileHeaderSize, '\0');
  // A count of 0 or more overrides the real one, so a test can write e.g. count 5 over 2 entries.
  // The 4 bytes are copied in host order.
  const uint32_t n = count >= 0 ? static_cast<uint32_t>(count) : static_cast<uint32_t>(entries.size());
  std::memcpy(file.data() + kBlockIndexCountOffset, &n, 4);
  for (const auto &[number, name] : entries) {
    BlockIndexEntry e{};
    e.number = number;
    std::memcpy(e.name, name.data(), std::min(name.size(), sizeof e.name));
    e.version = 7;
    file.append(reinterpret_cast<const char *>(&e), sizeof e);
  }
  return file;
}

inline std::string MemberFile(uint8_t type, uint32_t number, const std::vector<std::pair<uint16_t, std::string>> &members,
                              int count = -1) {
  BlockMemberFileHeader h{};
  h.blockType = type;
  h.number = number;
  // The count is narrowed to 16 bits, as the header field holds.
  h.count = static_cast<uint16_t>(count >= 0 ? count : static_cast<int>(members.size()));
  std::string file(reinterpret_cast<const char *>(&h), sizeof h);
  for (const auto &[market, code] : members) {
    BlockMemberRecord r{};
    r.marketCode = market;
    CopyText(r.code, sizeof r.code, code.c_str());
    file.append(reinterpret_cast<const char *>(&r), sizeof r);
  }
  return file;
}

// --- usrmkt.dat -------------------------------------------------------------------

inline UserMarketNodeRecord Node(int16_t id, int16_t parent, const std::string &name, uint8_t type,
                                 int16_t marketCode = 0, const std::string &text = "", bool expand = false) {
  UserMarketNodeRecord r{};
  r.id = id;
  r.parentId = parent;
  std::memcpy(r.name, name.data(), std::min(name.size(), sizeof r.name));
  r.nodeType = type;
  r.marketCode = marketCode;
  // A branch node stores its expand flag in data[0]. Other nodes store their text in data, cut to
  // the field's size.
  if (type == kBranchNode) {
    r.data[0] = expand ? 1 : 0;
    std::memset(r.data + 1, 0x7F, 64);  // junk child ids: rebuilt at load
  } else {
    std::memcpy(r.data, text.data(), std::min(text.size(), sizeof r.data));
  }
  return r;
}
inline UserMarketNodeRecord Branch(int16_t id, int16_t parent, const std::string &name, bool expand) {
  return Node(id, parent, name, kBranchNode, 0, "", expand);
}
inline UserMarketNodeRecord Group(int16_t id, int16_t parent, const std::string &name, int16_t market,
                                  const std::string &kind) {
  return Node(id, parent, name, kGroupNode, market, kind);
}
inline UserMarketNodeRecord Stock(int16_t id, int16_t parent, const std::string &name, int16_t market,
                                  const std::string &code) {
  return Node(id, parent, name, kStockNode, market, code);
}

inline std::string UserMarketFile(const std::vector<UserMarketNodeRecord> &nodes, const std::string &tail = "") {
  // kUserMarketHeaderSize bytes of 'H', then the node records, then `tail`, which lets a test
  // append extra or partial bytes.
  return std::string(kUserMarketHeaderSize, 'H') + Bytes(nodes) + tail;
}

}  // namespace blocktest
