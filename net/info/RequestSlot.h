// One request to the information server, as the request ring keeps it and
// TNormalClnt::SendRequest turns it into a frame. Every field is zero unless
// the request kind uses it; what each field means per kind is listed below.
#pragma once

#include <cstdint>

#include "platform/kernel/WinTypes.h"

// Request kinds. Frame types and bodies: TNormalClnt::SendRequest.
enum RequestKind : uint8_t {
  kRequestMarketInfo = 3,       // frame 60, sync
  kRequestMarketStates = 4,     // frame 61, sync
  kRequestCodeTable = 5,        // frame 51, sync and ring
  kRequestKLine = 8,            // frame 12, ring
  kRequestTrend = 9,            // frame 10, ring
  kRequestRecentTicks = 10,     // frame 11, ring
  kRequestWeight = 12,          // frame 18, ring
  kRequestTicks = 13,           // frame 20, ring
  kRequestLogin = 15,           // frame 3, sync
  kRequestVersion = 18,         // frame 70, sync
  kRequestMessages = 20,        // frame 120, ring
  kRequestRanking = 22,         // frame 101, ring
  kRequestPassword = 25,        // frame 30, ring
  kRequestFile = 26,            // frame 206, sync
  kRequestBlockTypes = 27,      // frame 113, sync
  kRequestBlockIndex = 28,      // frame 114, sync
  kRequestBlockContents = 29,   // frame 111, sync
  kRequestHistoryTrend = 30,    // frame 31, ring
  kRequestNameTable = 31,       // frame 34, sync and ring
  kRequestFinance = 32,         // frame 14, sync
  kRequestEcho = 33,            // frame 122, sync
  kRequestBondsInfo = 34,       // frame 121, sync
  kRequestBondValues = 35,      // frame 123, sync and ring
};

// One instrument of a ranking list: the list is built with market indexes,
// which become market codes when the request is sent.
#pragma pack(push, 1)
struct RankingItem {
  uint16_t market;
  uint16_t index;
};
#pragma pack(pop)
static_assert(sizeof(RankingItem) == 4);

struct RequestSlot {
  uint8_t kind;
  // Kind 8 period code (1, 4, 7 or 8); kind 22 quote-column id to sort by;
  // kind 26 bytes already received; kind 28 block type.
  uint32_t param;
  // Kind 20 message class (1, 2, 3); kind 34 list selector (one byte on the
  // wire); kind 35 mode (1 or 2).
  uint16_t subKind;
  // Market index; kind 20 message mode; kind 22 result mode (0, 1, 2);
  // kind 35 mode 1 market code, mode 2 market index.
  uint16_t market;
  char code[24];
  // Kind 3 first half of the market-information version; kind 8 start stamp
  // (PackedMinuteStamp, 0 none); kind 10 latest ticks wanted; kind 13 records
  // already held; kind 26 total file size; kind 30 date (PackedMinuteStamp,
  // hour and minute zero); kind 34 list argument.
  uint32_t longArg1;
  // Kind 3 second half of the version; kind 8 end stamp (0 none).
  uint32_t longArg2;
  // Kind 5 table version (bytes 0-3 of the code-table header); kind 26 file
  // date YYYYMMDDHH.
  uint32_t longArg3;
  // Kind 5 table version (bytes 4-5 of the code-table header).
  uint16_t shortArg1;
  // Kind 5 first record wanted; kind 9 index of the last trend record held.
  uint16_t shortArg2;
  // Kind 5 table capacity; kind 22 block id (no list) or item count (with a
  // list); kind 29 body length.
  uint16_t shortArg3;
  // Kind 5 total records of the table.
  uint16_t shortArg4;
  // Kind 22: lParam of the result message 2529.
  LPARAM resultParam;
  // Kind 26 file name.
  char fileName[80];
  // The window that asked (duplicate merging, ranking result).
  HWND replyWindow;
  // Tick count in milliseconds: set when sent, and again when completed.
  uint32_t stamp;
  // Kind 22: the instrument list (shortArg3 items), allocated with MemAlloc
  // and owned by the slot: freed when the slot is sent, replaced, dropped or
  // timed out. Null: the ranking covers the block shortArg3.
  RankingItem *rankingList;
  // Kind 29: the 7-byte items to send (shortArg3 bytes), not owned.
  const uint8_t *blockItems;
};
