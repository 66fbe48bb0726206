// Blocks: named, ordered lists of instruments, kept in two process-wide
// tables (at most 32 groups, at most 1024 blocks). Blocks come from the
// market stores, the user-market tree, the system block files under
// ..\cfg\Block\, the shared ..\cfg\blocks.ini and the user's blocks.ini.
// GUI thread only; the tables have no lock.
#pragma once

#include <cstdint>
#include <string_view>

#include "market/store/STKPTR.h"

inline constexpr int kMaxBlockGroups = 32;
inline constexpr int kMaxBlocks = 1024;
inline constexpr int kMaxBlockMembers = 7168;
inline constexpr int kBlockNameSize = 16;  // 15 bytes and the NUL

// Block kinds (BlockRecord::blockKind).
inline constexpr uint8_t kMarketBlock = 0;      // every instrument of a market
inline constexpr uint8_t kKindBlock = 1;        // one instrument kind of a market
inline constexpr uint8_t kSystemFileBlock = 2;  // from the block files of ..\cfg\Block
inline constexpr uint8_t kIniBlock = 3;         // ..\cfg\blocks.ini, or a block type's title block
inline constexpr uint8_t kUserMarketBlock = 4;  // built from a user-market branch
inline constexpr uint8_t kUserBlock = 5;        // the user's own blocks.ini

// Group types (BlockGroupRecord::groupType).
inline constexpr int32_t kSystemGroup = 0;      // market and kind blocks
inline constexpr int32_t kIniGroup = 1;         // ..\cfg\blocks.ini
inline constexpr int32_t kBlockTypeGroup = 2;   // one block type of the ..\cfg\Block files
inline constexpr int32_t kUserMarketGroup = 3;  // user-market blocks
inline constexpr int32_t kUserGroup = 4;        // the user's blocks.ini

#pragma pack(push, 1)
// One member of a block. The two trailing fields belong to the holder (the
// quote table keeps a change tick and a change mask there); blocks write 0.
struct BLKSTKPTR {
  uint16_t market;     // market index
  uint8_t kind;        // the instrument's kind index
  uint16_t index;      // instrument index
  uint16_t position;   // position in the block when it was added
  uint16_t ChangeTick;
  uint32_t ChangeMask;
};
#pragma pack(pop)
static_assert(sizeof(BLKSTKPTR) == 13);

// One slot of the block table.
struct BlockRecord {
  char name[kBlockNameSize];  // NUL-terminated, at most 15 bytes
  uint16_t groupId;
  uint16_t blockId;           // the slot index, fixed until the next reload
  uint16_t market;            // market of a market/kind block, first member's of a user-market block
  uint8_t kind;               // kind of a kind block, first member's of a user-market block
  uint16_t position;          // position in its group when added
  uint8_t inUse;              // 0 once the user deleted the block
  uint8_t valid;              // 1 once the slot was taken; cleared by a reload only
  uint8_t blockKind;          // kMarketBlock ... kUserBlock
  uint16_t count;             // member count, at most kMaxBlockMembers
  BLKSTKPTR *members;         // kMaxBlockMembers entries owned by the slot
};

// One slot of the group table.
struct BlockGroupRecord {
  char name[kBlockNameSize];  // NUL-terminated, at most 15 bytes
  char file[260];             // INI file of groups of type 1 and 4, else empty
  int32_t groupType;          // kSystemGroup ... kUserGroup
  uint8_t blockTypeId;        // block type of a type-2 group, else 0
  int16_t groupId;            // the slot index
  uint16_t count;             // block count
  uint16_t blocks[kMaxBlocks];  // block ids in display order
};

// The tables themselves: slots [0, BlockGroupTableCount) and
// [0, BlockTableCount) have been used since the last reload.
extern BlockGroupRecord BlockGroupTable[kMaxBlockGroups];
extern int32_t BlockGroupTableCount;
extern BlockRecord BlockTable[kMaxBlocks];
extern int32_t BlockTableCount;

// Owner of the tables: created once after login, deleted at exit.
class TBlockGroup {
 public:
  // Loads ..\cfg\usrmkt.dat into the user-market tree, then ReloadBlocks.
  TBlockGroup();
  // Empties the tables (member buffers freed) and frees the user-market tree.
  virtual ~TBlockGroup();
  TBlockGroup(const TBlockGroup &) = delete;
  TBlockGroup &operator=(const TBlockGroup &) = delete;
};

// Clears the tables, builds the user-market blocks, then LoadBlockFiles.
// Every block id and pointer taken before is invalid afterwards.
void ReloadBlocks();
// Zeroes all group and block slots; with freeMembers the member buffers are
// freed, otherwise each slot keeps its buffer.
void ClearBlocks(bool freeMembers);

// A free block slot initialised as an empty user block "板块%02d", or null
// when 1024 slots have been taken since the last reload (or the member
// buffer cannot be allocated). The caller sets group, kind, name, members
// and appends the id to its group.
BlockRecord *NewBlock();
// A new group slot (id = slot, zeroed, the given type and name); null when
// 32 groups exist.
BlockGroupRecord *NewBlockGroup(int32_t groupType, const char *name);
// The last group of type 0, created when there is none; null when 32 groups
// exist already.
BlockGroupRecord *FindSystemGroup();

// Market block of every instrument of a market (kind 0); the id or -1.
int32_t AddMarketBlock(const char *name, uint32_t marketIndex);
// Kind block of one kind of a market (kind 1); the id or -1.
int32_t AddKindBlock(const char *name, uint32_t marketIndex, uint32_t kindIndex);
// User-market block (kind 4) of the given handles in order; the id or -1.
int32_t AddUserMarketBlock(const char *name, const STKPTR *handles, int32_t count);

// --- Lookups -------------------------------------------------------------------
// The block in use with that id, or null (also for ids out of range).
BlockRecord *FindBlockById(int32_t id);
// The first block in use whose name equals text exactly; null for "".
BlockRecord *FindBlockByName(const char *text);
// The group with that id, or null.
BlockGroupRecord *FindBlockGroupById(int32_t groupId);
// The last group of type 4, or null.
BlockGroupRecord *FindUserBlockGroup();
// The first group of type 2 of that block type, or null.
BlockGroupRecord *FindBlockTypeGroup(uint8_t blockTypeId);
// The first kind block (kind 1) of market and kind, or null.
BlockRecord *FindKindBlock(uint32_t marketIndex, uint32_t kindIndex);
// FindKindBlock after resolving the market code and the kind name (without
// regard to case); null when either does not resolve.
BlockRecord *FindKindBlockByName(int32_t marketCode, const char *kindName);
// The id of FindKindBlockByName's block, or -1.
int32_t GetKindBlockId(int32_t marketCode, const char *kindName);

// STKPTR::GetBlockId, a free function here since the handle's header
// belongs to the store. Among the blocks in use, in slot order: the first
// user-market block holding the instrument, else the first market block
// holding it, else the first other block holding it, else the first block;
// 0 when no block is in use.
int32_t GetBlockId(const STKPTR &instrument);
// Whether a member names the instrument (market, kind and index equal).
bool MemberMatches(const BLKSTKPTR &member, const STKPTR &instrument);

// --- Files ---------------------------------------------------------------------
// LoadSystemBlocks, then the groups of ..\cfg\blocks.ini and the user's
// blocks.ini.
void LoadBlockFiles();
// The block types and blocks of ..\cfg\Block\.
void LoadSystemBlocks();
// The blocks of the group's INI file, each of block kind blockKind; a file
// in the old format (or a missing one) is converted and rewritten at once.
// A file that exists but cannot be read gives no blocks and is kept. A
// damaged file (empty, not text, or cut inside its last line) is set aside
// as "<file>.bad" with a notice; of a cut one the whole lines are loaded.
void LoadBlockIni(BlockGroupRecord *group, uint8_t blockKind);
// The old-format reader behind LoadBlockIni (no rewrite).
void LoadBlockIniOld(BlockGroupRecord *group, uint8_t blockKind);
// Writes the group's blocks in use to its file in the current format (temp
// file renamed over the old one); false when the file could not be
// replaced (the old file is kept).
bool SaveBlockGroup(const BlockGroupRecord *group);
// SaveBlockGroup of the user group; true when there is none.
bool SaveUserBlocks();

// --- Groups and user blocks ---------------------------------------------------
// Appends a block id to a group; false when the group is full.
bool AppendBlockToGroup(BlockGroupRecord *group, uint16_t blockId);
// Removes every occurrence of the id from the group; false when absent.
bool RemoveBlockFromGroup(BlockGroupRecord *group, uint16_t blockId);
// A new user block: NewBlock, the name (cut to 15 bytes) and the members
// (at most 7168, holder fields cleared, positions as given), appended to the
// user group; the caller saves with SaveUserBlocks. Null when there is no
// user group or no free slot.
BlockRecord *AddUserBlock(const char *name, const BLKSTKPTR *members, int32_t count);
// Deletes a user block (block kind 5 and above): clears its in-use flag and
// removes its id from the user group, then SaveUserBlocks. The slot and its
// buffer go to the next NewBlock. False for any other block.
bool DeleteUserBlock(int32_t id);

// Copies text into a block-name buffer: at most 15 bytes, never ending
// inside a double-byte character, then a NUL.
void SetBlockName(char (&name)[kBlockNameSize], std::string_view text);
