/*
 * Reads one named section out of an ELF64 little-endian file using bounded reads only. The 64-byte
 * file header gives the section header table's offset, its entry size, its entry count and the
 * index of the section-name string table. Each entry is then read in turn, and its name is
 * compared against that string table. The first entry whose name matches decides the result: its
 * bytes are copied out when they lie in the file and fit maxSize, otherwise the call fails. File
 * keeps the descriptor together with a regular file's size, and every read is checked against that
 * size.
 */
#include "platform/kernel/ElfSection.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <utility>

namespace zk_elf {

// ELF64 header fields used here, by offset.
constexpr size_t kHeaderSize = 64;
constexpr size_t kClassOffset = 4;        // 2: 64-bit
constexpr size_t kDataOffset = 5;         // 1: little-endian
constexpr size_t kShOffOffset = 0x28;     // section header table
constexpr size_t kShEntSizeOffset = 0x3A;
constexpr size_t kShNumOffset = 0x3C;
constexpr size_t kShStrNdxOffset = 0x3E;
// Section header fields.
constexpr size_t kSectionHeaderSize = 64;
constexpr size_t kNameOffset = 0;
constexpr size_t kTypeOffset = 4;
constexpr size_t kOffsetOffset = 24;
constexpr size_t kSizeOffset = 32;
constexpr uint32_t kTypeNoBits = 8;     // no contents in the file
constexpr uint16_t kIndexReserved = 0xFF00;
// Section names are short; longer ones are not ours.
constexpr size_t kMaxNameLength = 255;

// Builds the value from the last byte down, so the bytes {0x34, 0x12} with n = 2 give 0x1234
// whatever the host's byte order.
uint64_t Little(const unsigned char *p, size_t n) {
  uint64_t v = 0;
  for (size_t i = n; i > 0; --i) v = (v << 8) | p[i - 1];
  return v;
}

// An open file with its size; reads only inside it.
class File {
 public:
  // A failed open, a failed fstat or a file that is not regular leaves size_ at 0, so every Read
  // with n > 0 then returns false.
  explicit File(const std::string &path) : fd_(open(path.c_str(), O_RDONLY | O_CLOEXEC)) {
    struct stat st;
    if (fd_ >= 0 && fstat(fd_, &st) == 0 && S_ISREG(st.st_mode)) size_ = static_cast<uint64_t>(st.st_size);
  }
  ~File() {
    if (fd_ >= 0) close(fd_);
  }
  File(const File &) = delete;
  File &operator=(const File &) = delete;

  // Reads exactly n bytes at offset; false when they are not all inside.
  bool Read(uint64_t offset, size_t n, unsigned char *out) const {
    // Testing offset > size_ first keeps size_ - offset from wrapping. For example, with size 100,
    // offset 90 and n 20, the test is 20 > 10, so the read is refused.
    if (offset > size_ || n > size_ - offset) return false;
    size_t done = 0;
    while (done < n) {
      // pread leaves the descriptor's position alone and may return fewer bytes than asked, so the
      // loop continues. A return of 0 ends the loop with false instead of spinning when the file
      // shrinks after fstat.
      const ssize_t got = pread(fd_, out + done, n - done, static_cast<off_t>(offset + done));
      if (got <= 0) return false;
      done += static_cast<size_t>(got);
    }
    return true;
  }

 private:
  int fd_;
  uint64_t size_ = 0;
};

struct Section {
  uint32_t name;
  uint32_t type;
  uint64_t offset;
  uint64_t size;
};

bool ReadSection(const File &file, uint64_t table, uint64_t entrySize, uint64_t index, Section *out) {
  unsigned char h[kSectionHeaderSize];
  // Keeps table + index * entrySize from overflowing 64 bits. The caller has already checked that
  // entrySize is at least kSectionHeaderSize, so the division is never by zero.
  if (index > (UINT64_MAX - table) / entrySize) return false;
  // Only the first 64 bytes of an entry are read; any extra bytes a larger entrySize allows are
  // ignored.
  if (!file.Read(table + index * entrySize, sizeof h, h)) return false;
  out->name = static_cast<uint32_t>(Little(h + kNameOffset, 4));
  out->type = static_cast<uint32_t>(Little(h + kTypeOffset, 4));
  out->offset = Little(h + kOffsetOffset, 8);
  out->size = Little(h + kSizeOffset, 8);
  return true;
}

// Whether the NUL-terminated name at `at` inside the string table equals
// `name`.
bool NameIs(const File &file, const Section &strings, uint32_t at, const char *name) {
  const size_t length = std::strlen(name);
  // Testing at >= strings.size first keeps the subtraction from wrapping. The table must also hold
  // the name plus its NUL, and the length cap keeps the read inside text.
  if (length > kMaxNameLength || at >= strings.size || strings.size - at < length + 1) return false;
  unsigned char text[kMaxNameLength + 1];
  if (!file.Read(strings.offset + at, length + 1, text)) return false;
  // The NUL test makes a longer table name such as "text2" fail against "text", even though the
  // first four bytes match.
  return std::memcmp(text, name, length) == 0 && text[length] == 0;
}

}  // namespace zk_elf

bool ReadElfSection(const std::string &hostPath, const char *name, size_t maxSize,
                    std::vector<unsigned char> *contents) {
  using zk_elf::Little;
  const zk_elf::File file(hostPath);
  unsigned char h[zk_elf::kHeaderSize];
  if (!file.Read(0, sizeof h, h)) return false;
  // Requires the ELF magic bytes, 64-bit class (2) and little-endian data (1).
  if (std::memcmp(h, "\x7f" "ELF", 4) != 0 || h[zk_elf::kClassOffset] != 2 || h[zk_elf::kDataOffset] != 1)
    return false;
  const uint64_t table = Little(h + zk_elf::kShOffOffset, 8);
  const uint64_t entrySize = Little(h + zk_elf::kShEntSizeOffset, 2);
  const uint64_t count = Little(h + zk_elf::kShNumOffset, 2);
  const uint64_t stringsIndex = Little(h + zk_elf::kShStrNdxOffset, 2);
  // A string-table index at or above kIndexReserved lies in the reserved range and is refused, as
  // is an empty table or an entry size too small to hold the fields read.
  if (table == 0 || entrySize < zk_elf::kSectionHeaderSize || count == 0 || stringsIndex >= count ||
      stringsIndex >= zk_elf::kIndexReserved)
    return false;

  zk_elf::Section strings{};
  // A string table of type kTypeNoBits has no bytes in the file, so names could not be read from
  // it.
  if (!zk_elf::ReadSection(file, table, entrySize, stringsIndex, &strings) || strings.type == zk_elf::kTypeNoBits)
    return false;
  // The search stops at the first entry whose name matches. If that entry has no contents or is
  // too large, the call returns false without looking at later entries.
  for (uint64_t i = 0; i < count; ++i) {
    zk_elf::Section s{};
    if (!zk_elf::ReadSection(file, table, entrySize, i, &s)) return false;
    if (!zk_elf::NameIs(file, strings, s.name, name)) continue;
    if (s.type == zk_elf::kTypeNoBits || s.size > maxSize) return false;
    // s.size is at most maxSize here, so the cast to size_t keeps the value. Read checks the
    // offset against the file before anything is copied.
    std::vector<unsigned char> bytes(static_cast<size_t>(s.size));
    if (!file.Read(s.offset, bytes.size(), bytes.data())) return false;
    *contents = std::move(bytes);
    return true;
  }
  return false;
}
