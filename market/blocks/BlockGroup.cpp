/*
 * Keeps the process-wide group and block tables and creates, finds, ranks and deletes the blocks
 * in them. NewBlock hands out a slot with its own member buffer, reusing a slot below the count
 * whose in-use flag was cleared. The Add functions fill that slot from a market store or from
 * given handles, then append its id to a group they find or create by type. ClearBlocks zeroes
 * both tables, and ReloadBlocks rebuilds them from the user-market tree and the block files, so
 * ids and pointers last only until the next reload. TBlockGroup loads the user-market tree before
 * the first reload and frees everything when destroyed.
 */
#include "market/blocks/BlockGroup.h"

#include <cstdio>
#include <cstring>

#include "core/base/Memory.h"
#include "market/blocks/UserMarket.h"
#include "market/store/MarketData.h"
#include "market/store/MarketLookup.h"
#include "market/store/MarketTables.h"
#include "platform/kernel/Gbk.h"

BlockGroupRecord BlockGroupTable[kMaxBlockGroups];
int32_t BlockGroupTableCount = 0;
// Static storage starts zeroed, so every slot's members pointer is null until NewBlock allocates
// it on first use.
BlockRecord BlockTable[kMaxBlocks];
int32_t BlockTableCount = 0;

namespace {

// Each slot's buffer holds kMaxBlockMembers packed 13-byte members: 7168 * 13 = 93184 bytes.
constexpr size_t kMemberBufferBytes = sizeof(BLKSTKPTR) * kMaxBlockMembers;

// The system group's name, also of the groups of ..\cfg\blocks.ini and of
// the user-market blocks.
constexpr const char *kSystemGroupName = "系统板块";

// Appends the instruments of a market to a block, all of them or those of one
// kind, in instrument order, up to the member limit.
void FillFromMarket(BlockRecord *block, uint32_t marketIndex, int32_t kindIndex) {
  const TMarketData *store = GetMarketData(marketIndex);
  if (store == nullptr || store->names == nullptr) {
    return;
  }
  for (uint32_t i = 0; i < store->instrumentCount && block->count < kMaxBlockMembers; ++i) {
    const uint8_t kind = store->names[i].kindIndex;
    // A negative kindIndex takes every instrument; otherwise only instruments whose kind equals it
    // are taken.
    if (kindIndex >= 0 && kind != kindIndex) {
      continue;
    }
    BLKSTKPTR &m = block->members[block->count];
    m = BLKSTKPTR{};
    m.market = static_cast<uint16_t>(marketIndex);
    m.kind = kind;
    m.index = static_cast<uint16_t>(i);
    // The position is the member's index in the block at insertion, so a fresh block numbers its
    // members 0, 1, 2 and so on.
    m.position = block->count;
    ++block->count;
  }
}

// The block kind rank used by GetBlockId: 0 user-market, 1 market, 2 others.
int BlockRank(uint8_t blockKind) {
  // The rank indexes GetBlockId's found array, so a lower rank wins.
  if (blockKind == kUserMarketBlock) return 0;
  if (blockKind == kMarketBlock) return 1;
  return 2;
}

}  // namespace

// --- Names ----------------------------------------------------------------------

void SetBlockName(char (&name)[kBlockNameSize], std::string_view text) {
  size_t n = 0;
  while (n < text.size()) {
    // A lead byte that is the last byte of text has no partner and counts as a single byte.
    const bool lead = IsDBCSLeadByte(static_cast<BYTE>(text[n])) != FALSE && n + 1 < text.size();
    const size_t step = lead ? 2 : 1;
    // Stops before a character that would pass 15 bytes. Example: after 14 single bytes comes a
    // two-byte character, 14 + 2 > 15, so n stays 14 and the character is not split.
    if (n + step > kBlockNameSize - 1) break;
    n += step;
  }
  // The whole buffer is zeroed first, so the copied bytes are always followed by a NUL.
  std::memset(name, 0, sizeof name);
  std::memcpy(name, text.data(), n);
}

// --- Table owner ------------------------------------------------------------------

TBlockGroup::TBlockGroup() {
  // The tree must be loaded before ReloadBlocks, whose BuildBlocks walks it.
  GetUserMarketMgr()->LoadDefault();
  ReloadBlocks();
}

TBlockGroup::~TBlockGroup() {
  ClearBlocks(true);
  FreeUserMarketMgr();
}

void ReloadBlocks() {
  // User-market blocks are built first, so they and the groups they create take the lowest slots
  // ahead of the file blocks.
  ClearBlocks(true);
  GetUserMarketMgr()->BuildBlocks();
  LoadBlockFiles();
}

void ClearBlocks(bool freeMembers) {
  std::memset(static_cast<void *>(BlockGroupTable), 0, sizeof BlockGroupTable);
  for (BlockRecord &b : BlockTable) {
    BLKSTKPTR *members = b.members;
    // Without freeMembers the buffer pointer survives the memset, so a later NewBlock on this slot
    // skips the allocation.
    if (freeMembers) {
      MemFree(members);
      members = nullptr;
    }
    std::memset(static_cast<void *>(&b), 0, sizeof b);
    b.members = members;  // kept for reuse unless freed
  }
  // Resetting the counts makes NewBlock refill slots from 0, since its reuse scan only looks below
  // BlockTableCount.
  BlockGroupTableCount = 0;
  BlockTableCount = 0;
}

// --- Creating blocks and groups ------------------------------------------------------

BlockRecord *NewBlock() {
  if (BlockTableCount >= kMaxBlocks) {
    return nullptr;
  }
  int32_t slot = BlockTableCount;
  // The first slot whose in-use flag was cleared is reused; otherwise the next never-used slot is
  // taken.
  for (int32_t i = 0; i < BlockTableCount; ++i) {
    if (!BlockTable[i].inUse) {
      slot = i;
      break;
    }
  }
  BlockRecord &b = BlockTable[slot];
  // A reused slot keeps its buffer, so allocation happens only the first time a slot is used after
  // a freeing clear.
  if (b.members == nullptr) {
    b.members = static_cast<BLKSTKPTR *>(MemAlloc(kMemberBufferBytes));
    // A failed allocation returns before BlockTableCount grows, so no slot is consumed.
    if (b.members == nullptr) {
      return nullptr;
    }
  }
  if (slot == BlockTableCount) {
    ++BlockTableCount;
  }
  // The id is the slot index, which FindBlockById checks against.
  b.blockId = static_cast<uint16_t>(slot);
  b.groupId = 0;
  b.market = 0;
  b.kind = 0;
  b.position = 0;
  b.inUse = 1;
  b.valid = 1;
  b.blockKind = kUserBlock;
  b.count = 0;
  char text[kBlockNameSize];
  // The default name carries the slot number, for example slot 7 gives "板块07".
  std::snprintf(text, sizeof text, "板块%02d", slot);
  SetBlockName(b.name, text);
  return &b;
}

BlockGroupRecord *NewBlockGroup(int32_t groupType, const char *name) {
  if (BlockGroupTableCount >= kMaxBlockGroups) {
    return nullptr;
  }
  // Group slots are never reused; a group's id is its slot index.
  BlockGroupRecord &g = BlockGroupTable[BlockGroupTableCount];
  std::memset(static_cast<void *>(&g), 0, sizeof g);
  g.groupId = static_cast<int16_t>(BlockGroupTableCount);
  g.groupType = groupType;
  SetBlockName(g.name, name != nullptr ? name : "");
  ++BlockGroupTableCount;
  return &g;
}

BlockGroupRecord *FindSystemGroup() {
  // Searches backward, so the last system group is returned.
  for (int32_t i = BlockGroupTableCount - 1; i >= 0; --i) {
    if (BlockGroupTable[i].groupType == kSystemGroup) {
      return &BlockGroupTable[i];
    }
  }
  return NewBlockGroup(kSystemGroup, kSystemGroupName);
}

bool AppendBlockToGroup(BlockGroupRecord *group, uint16_t blockId) {
  // Duplicate ids are not checked, so the same id can be appended twice.
  if (group == nullptr || group->count >= kMaxBlocks) {
    return false;
  }
  group->blocks[group->count++] = blockId;
  return true;
}

bool RemoveBlockFromGroup(BlockGroupRecord *group, uint16_t blockId) {
  if (group == nullptr) {
    return false;
  }
  uint16_t kept = 0;
  // Compacts in place and keeps order. Example: [3, 5, 3, 7] with id 3 gives [5, 7], count 2, and
  // returns true.
  for (uint16_t i = 0; i < group->count && i < kMaxBlocks; ++i) {
    if (group->blocks[i] != blockId) {
      group->blocks[kept++] = group->blocks[i];
    }
  }
  const bool removed = kept != group->count;
  group->count = kept;
  return removed;
}

int32_t AddMarketBlock(const char *name, uint32_t marketIndex) {
  if (marketIndex >= GetMarketCount()) {
    return -1;
  }
  BlockGroupRecord *group = FindSystemGroup();
  if (group == nullptr) {
    return -1;
  }
  // If NewBlock fails after FindSystemGroup created the group, that group stays empty.
  BlockRecord *b = NewBlock();
  if (b == nullptr) {
    return -1;
  }
  b->groupId = static_cast<uint16_t>(group->groupId);
  b->blockKind = kMarketBlock;
  b->market = static_cast<uint16_t>(marketIndex);
  SetBlockName(b->name, name != nullptr ? name : "");
  FillFromMarket(b, marketIndex, -1);
  AppendBlockToGroup(group, b->blockId);
  return b->blockId;
}

int32_t AddKindBlock(const char *name, uint32_t marketIndex, uint32_t kindIndex) {
  const MarketInfoRecord *info = GetMarketInfo(marketIndex);
  // Unlike AddMarketBlock, the info record is fetched before the range check.
  if (info == nullptr || marketIndex >= GetMarketCount()) {
    return -1;
  }
  // The kind count is clamped to kMaxKindsPerMarket, so kinds beyond it cannot get a block.
  const uint32_t kindCount = info->kindCount < kMaxKindsPerMarket ? info->kindCount : kMaxKindsPerMarket;
  if (kindIndex >= kindCount) {
    return -1;
  }
  BlockGroupRecord *group = FindSystemGroup();
  if (group == nullptr) {
    return -1;
  }
  BlockRecord *b = NewBlock();
  if (b == nullptr) {
    return -1;
  }
  b->groupId = static_cast<uint16_t>(group->groupId);
  b->blockKind = kKindBlock;
  b->market = static_cast<uint16_t>(marketIndex);
  b->kind = static_cast<uint8_t>(kindIndex);
  SetBlockName(b->name, name != nullptr ? name : "");
  FillFromMarket(b, marketIndex, static_cast<int32_t>(kindIndex));
  AppendBlockToGroup(group, b->blockId);
  return b->blockId;
}

int32_t AddUserMarketBlock(const char *name, const STKPTR *handles, int32_t count) {
  BlockGroupRecord *group = nullptr;
  // Takes the first group of type 3, searching forward.
  for (int32_t i = 0; i < BlockGroupTableCount; ++i) {
    if (BlockGroupTable[i].groupType == kUserMarketGroup) {
      group = &BlockGroupTable[i];
      break;
    }
  }
  if (group == nullptr) {
    // The user-market group is named with the system group's name.
    group = NewBlockGroup(kUserMarketGroup, kSystemGroupName);
    if (group == nullptr) {
      return -1;
    }
  }
  BlockRecord *b = NewBlock();
  if (b == nullptr) {
    return -1;
  }
  b->groupId = static_cast<uint16_t>(group->groupId);
  b->blockKind = kUserMarketBlock;
  SetBlockName(b->name, name != nullptr ? name : "");
  if (handles != nullptr && count > 0) {
    // The block's market and kind are those of the first handle.
    b->market = handles[0].market;
    b->kind = handles[0].kind;
    for (int32_t i = 0; i < count && b->count < kMaxBlockMembers; ++i) {
      BLKSTKPTR &m = b->members[b->count];
      m = BLKSTKPTR{};
      m.market = handles[i].market;
      m.kind = handles[i].kind;
      m.index = handles[i].index;
      m.position = b->count;
      ++b->count;
    }
  }
  AppendBlockToGroup(group, b->blockId);
  return b->blockId;
}

// --- Lookups --------------------------------------------------------------------------

BlockRecord *FindBlockById(int32_t id) {
  if (id < 0 || id >= BlockTableCount) {
    return nullptr;
  }
  BlockRecord &b = BlockTable[id];
  // Slot index, in-use flag and stored id must all agree.
  return b.inUse && b.blockId == id ? &b : nullptr;
}

BlockRecord *FindBlockByName(const char *text) {
  if (text == nullptr || text[0] == '\0') {
    return nullptr;
  }
  for (int32_t i = 0; i < BlockTableCount; ++i) {
    BlockRecord &b = BlockTable[i];
    // A text of 16 bytes or more never matches, since a stored name holds at most 15.
    if (b.inUse && std::strncmp(b.name, text, kBlockNameSize) == 0 && std::strlen(text) < kBlockNameSize) {
      return &b;
    }
  }
  return nullptr;
}

BlockGroupRecord *FindBlockGroupById(int32_t groupId) {
  if (groupId < 0 || groupId >= BlockGroupTableCount) {
    return nullptr;
  }
  // Groups have no in-use flag, so any id below the count answers.
  return &BlockGroupTable[groupId];
}

BlockGroupRecord *FindUserBlockGroup() {
  for (int32_t i = BlockGroupTableCount - 1; i >= 0; --i) {
    if (BlockGroupTable[i].groupType == kUserGroup) {
      return &BlockGroupTable[i];
    }
  }
  return nullptr;
}

BlockGroupRecord *FindBlockTypeGroup(uint8_t blockTypeId) {
  for (int32_t i = 0; i < BlockGroupTableCount; ++i) {
    if (BlockGroupTable[i].groupType == kBlockTypeGroup && BlockGroupTable[i].blockTypeId == blockTypeId) {
      return &BlockGroupTable[i];
    }
  }
  return nullptr;
}

BlockRecord *FindKindBlock(uint32_t marketIndex, uint32_t kindIndex) {
  for (int32_t i = 0; i < BlockTableCount; ++i) {
    BlockRecord &b = BlockTable[i];
    if (b.inUse && b.blockKind == kKindBlock && b.market == marketIndex && b.kind == kindIndex) {
      return &b;
    }
  }
  return nullptr;
}

BlockRecord *FindKindBlockByName(int32_t marketCode, const char *kindName) {
  const uint8_t market = FindMarketIndex(marketCode);
  if (market == kNoMarket) {
    return nullptr;
  }
  const int32_t kind = FindKindByName(market, kindName);
  if (kind < 0) {
    return nullptr;
  }
  return FindKindBlock(market, static_cast<uint32_t>(kind));
}

int32_t GetKindBlockId(int32_t marketCode, const char *kindName) {
  const BlockRecord *b = FindKindBlockByName(marketCode, kindName);
  return b != nullptr ? b->blockId : -1;
}

bool MemberMatches(const BLKSTKPTR &member, const STKPTR &instrument) {
  return member.market == instrument.market && member.kind == instrument.kind && member.index == instrument.index;
}

int32_t GetBlockId(const STKPTR &instrument) {
  // A deleted block keeps its valid flag until the next reload but is no
  // longer shown, so only blocks in use are answered.
  int32_t found[3] = {-1, -1, -1};
  int32_t firstValid = -1;
  // Example: the instrument sits in a market block at slot 2 and a user-market block at slot 9.
  // found[1] becomes 2, then found[0] becomes 9, the loop breaks, and 9 is returned.
  for (int32_t i = 0; i < BlockTableCount; ++i) {
    const BlockRecord &b = BlockTable[i];
    if (!b.valid || !b.inUse) {
      continue;
    }
    // The first block in use is kept as the fallback answer.
    if (firstValid < 0) {
      firstValid = i;
    }
    const int rank = BlockRank(b.blockKind);
    // Once a rank has a match, later blocks of that rank are not searched.
    if (found[rank] >= 0 || b.members == nullptr) {
      continue;
    }
    for (uint16_t m = 0; m < b.count; ++m) {
      if (MemberMatches(b.members[m], instrument)) {
        found[rank] = i;
        break;
      }
    }
    if (found[0] >= 0) {
      break;  // the best rank: nothing later can beat it
    }
  }
  for (int32_t id : found) {
    if (id >= 0) return id;
  }
  // No block holds the instrument: the first block in use, or 0 when none is in use.
  return firstValid >= 0 ? firstValid : 0;
}

// --- User blocks ------------------------------------------------------------------------

BlockRecord *AddUserBlock(const char *name, const BLKSTKPTR *members, int32_t count) {
  BlockGroupRecord *group = FindUserBlockGroup();
  // The group's room is checked before a slot is taken, so a full group costs no slot.
  if (group == nullptr || group->count >= kMaxBlocks) {
    return nullptr;
  }
  BlockRecord *b = NewBlock();
  if (b == nullptr) {
    return nullptr;
  }
  b->groupId = static_cast<uint16_t>(group->groupId);
  // The position is the index this block takes in the group.
  b->position = group->count;
  // A null name keeps NewBlock's default "板块NN" name.
  if (name != nullptr) {
    SetBlockName(b->name, name);
  }
  for (int32_t i = 0; members != nullptr && i < count && b->count < kMaxBlockMembers; ++i) {
    BLKSTKPTR &m = b->members[b->count++];
    // Members are copied as given, including their positions; only the two holder fields are
    // cleared.
    m = members[i];
    m.ChangeTick = 0;
    m.ChangeMask = 0;
  }
  AppendBlockToGroup(group, b->blockId);
  return b;
}

bool DeleteUserBlock(int32_t id) {
  BlockRecord *b = FindBlockById(id);
  // Block kinds below kUserBlock (market, kind, file, ini and user-market blocks) are refused.
  if (b == nullptr || b->blockKind < kUserBlock) {
    return false;
  }
  // Only the in-use flag is cleared: valid stays 1 and the buffer stays with the slot for NewBlock
  // to reuse.
  b->inUse = 0;
  RemoveBlockFromGroup(FindUserBlockGroup(), b->blockId);
  // The file is rewritten at once; SaveUserBlocks' result is not passed on.
  SaveUserBlocks();
  return true;
}
