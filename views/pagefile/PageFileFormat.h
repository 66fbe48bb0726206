// The page file's fixed parts: the 76-byte header, the 20-byte node record
// and the tags of the versions the reader accepts. All integers are
// little-endian; the body (the node tree) follows the header and its
// offsets count from the body's first byte.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>

static_assert(std::endian::native == std::endian::little, "page files are read and written as they lie in memory");

#pragma pack(push, 1)
struct PageFileHeader {
  char Tag[8];     // "zkpage16"; no terminator
  char Name[64];   // the page's name, NUL-terminated, zero-padded
  int32_t Length;  // body length: the file's size minus 76
};

struct PageNodeRecord {
  int32_t First;    // body offset of the first child's record, 0: none
  int32_t Second;   // body offset of the second child's record, 0: none
  int32_t HasView;  // 1: the node holds a view, its pane records follow
  int32_t Side;     // 1 left, 2 right, 3 top, 4 bottom part of its parent
  float Ratio;      // share of the parent's width (sides 1, 2) or height (3, 4)
};
#pragma pack(pop)

static_assert(sizeof(PageFileHeader) == 76);
static_assert(offsetof(PageFileHeader, Name) == 8);
static_assert(offsetof(PageFileHeader, Length) == 72);
static_assert(sizeof(PageNodeRecord) == 20);
static_assert(offsetof(PageNodeRecord, Second) == 4);
static_assert(offsetof(PageNodeRecord, HasView) == 8);
static_assert(offsetof(PageNodeRecord, Side) == 12);
static_assert(offsetof(PageNodeRecord, Ratio) == 16);

inline constexpr size_t kPageHeaderSize = sizeof(PageFileHeader);
inline constexpr size_t kPageNodeSize = sizeof(PageNodeRecord);
inline constexpr size_t kPageNameSize = sizeof(PageFileHeader::Name);

// The version the writer writes.
inline constexpr int kPageFileVersion = 16;
inline constexpr char kPageFileTag[8] = {'z', 'k', 'p', 'a', 'g', 'e', '1', '6'};

// How a tag reads.
enum class PageTagKind {
  kAccepted,        // a version the reader converts
  kUnknownVersion,  // "zkpage" and two digits of a version it does not know
  kForeign,         // not a page file's tag
};

// The kind of the 8-byte tag; *version is set for an accepted one.
PageTagKind ReadPageTag(const char (&tag)[8], int *version);
