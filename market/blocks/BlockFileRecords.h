// Record layouts of the system block files under ..\cfg\Block\, as the
// information server sends them: BlockType.idx (4-byte header, then block
// types), Block<type>.idx (9-byte header with the entry count at 5, then
// entries) and <number>.dat (7-byte header, then members).
#pragma once

#include <cstddef>
#include <cstdint>

inline constexpr size_t kBlockTypeFileHeaderSize = 4;
inline constexpr size_t kBlockIndexFileHeaderSize = 9;
inline constexpr size_t kBlockIndexCountOffset = 5;

#pragma pack(push, 1)
// One block type of BlockType.idx.
struct BlockTypeRecord {
  uint8_t id;
  char name[36];  // may fill the field without a NUL
};
static_assert(sizeof(BlockTypeRecord) == 37);

// One block of Block<type>.idx.
struct BlockIndexEntry {
  uint32_t number;   // names the member file <number>.dat
  char name[17];     // may fill the field without a NUL
  uint32_t version;  // stamp of the member file
};
static_assert(sizeof(BlockIndexEntry) == 25);

// Header of a member file <number>.dat.
struct BlockMemberFileHeader {
  uint8_t blockType;
  uint32_t number;
  uint16_t count;
};
static_assert(sizeof(BlockMemberFileHeader) == 7);

// One member of a member file.
struct BlockMemberRecord {
  uint16_t marketCode;
  char code[21];
};
static_assert(sizeof(BlockMemberRecord) == 23);
#pragma pack(pop)
