// The message record of the information server's message lists, the unit
// of .\RTMSG.TMP (the real-time messages) and .\SYSMSG.TMP (the system
// messages), which the information client writes whole.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#pragma pack(push, 1)
struct RtMsgRecord {
  uint32_t id;      // increasing with every new message of the server
  char extra[102];  // carried as received, not read
  char page[128];   // the page path below the web news address
};
#pragma pack(pop)
static_assert(sizeof(RtMsgRecord) == 234);
static_assert(offsetof(RtMsgRecord, page) == 106);

// The longest page path kept: the field less its terminating NUL.
inline constexpr size_t kPagePathMax = sizeof(RtMsgRecord::page) - 1;

// The records of a file's bytes: none unless the size is above 0 and a
// whole number of records.
std::vector<RtMsgRecord> ReadRtMsgRecords(const uint8_t *data, size_t size);

// The page path of a record: up to its first NUL, at most 127 bytes.
std::string RtMsgPagePath(const RtMsgRecord &record);

// The records of a file (Windows form, relative to the current folder);
// none when it cannot be read or is not whole records.
std::vector<RtMsgRecord> LoadRtMsgFile(const char *path);

// The page path of the first record of a file; false when the file cannot
// be opened or holds less than one record.
bool ReadFirstPagePath(const char *path, std::string *page);
