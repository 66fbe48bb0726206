// Request frames of the information client: the body of every request kind,
// built from one RequestSlot and sent through SendRequestFrame, and the
// heartbeat.
#include <string.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "core/base/FileIO.h"
#include "market/blocks/BlockGroup.h"
#include "market/series/HistoryRecords.h"
#include "market/store/MarketData.h"
#include "market/store/MarketLookup.h"
#include "market/store/MarketTables.h"
#include "net/info/NormalClnt.h"
#include "net/info/RequestRing.h"
#include "net/login/Quotenetwork.h"
#include "net/login/SessionPasswords.h"
#include "platform/kernel/Profile.h"
#include "platform/kernel/TimeApi.h"

namespace {

// Instrument codes on the wire: 20 characters and a NUL, zero-filled.
constexpr size_t kWireCodeSize = 21;
// A file name of a file request: 31 characters and a NUL, zero-filled.
constexpr size_t kWireFileNameSize = 32;
// Bytes asked for per file-request packet.
constexpr uint32_t kFileChunkSize = 32768;
// Ticks per tick request.
constexpr uint16_t kTicksPerRequest = 2000;
// Bars asked for by a forward K-line request (start, no end), and otherwise.
constexpr uint32_t kForwardBars = 500;
constexpr uint32_t kDefaultBars = 200;
// Block-contents requests: 7-byte items, at most 10.
constexpr int kBlockItemSize = 7;
constexpr int kMaxBlockItems = 10;
// Real-time messages kept by the message list: 234-byte records, the
// message id first.
constexpr const char *kRealTimeMessageFile = ".\\RTMSG.TMP";
constexpr int32_t kMessageRecordSize = 234;
// Password-change body: user name 16, current and new password 12 each.
constexpr size_t kPasswordUserSize = 16;
constexpr size_t kPasswordSize = 12;

// Frame types of the request kinds.
constexpr uint8_t kFrameMarketInfo = 60;
constexpr uint8_t kFrameMarketStates = 61;
constexpr uint8_t kFrameCodeTable = 51;
constexpr uint8_t kFrameKLine = 12;
constexpr uint8_t kFrameTrend = 10;
constexpr uint8_t kFrameRecentTicks = 11;
constexpr uint8_t kFrameWeight = 18;
constexpr uint8_t kFrameTicks = 20;
constexpr uint8_t kFrameVersion = 70;
constexpr uint8_t kFrameMessages = 120;
constexpr uint8_t kFrameRanking = 101;
constexpr uint8_t kFramePassword = 30;
constexpr uint8_t kFrameFile = 206;
constexpr uint8_t kFrameBlockTypes = 113;
constexpr uint8_t kFrameBlockIndex = 114;
constexpr uint8_t kFrameBlockContents = 111;
constexpr uint8_t kFrameHistoryTrend = 31;
constexpr uint8_t kFrameNameTable = 34;
constexpr uint8_t kFrameFinance = 14;
constexpr uint8_t kFrameEcho = 122;
constexpr uint8_t kFrameBondsInfo = 121;
constexpr uint8_t kFrameBondValues = 123;

// Little-endian writer over a zero-filled body.
class Body {
 public:
  explicit Body(int size) : bytes_(static_cast<size_t>(size), 0) {}
  ~Body() {
    if (!bytes_.empty()) explicit_bzero(bytes_.data(), bytes_.size());
  }
  Body(const Body &) = delete;
  Body &operator=(const Body &) = delete;

  void U8(uint8_t v) { Put(&v, 1); }
  void U16(uint16_t v) { Put(&v, 2); }
  void U32(uint32_t v) { Put(&v, 4); }
  void Zeros(size_t n) { at_ += n; }
  void Bytes(const void *data, size_t n) { Put(data, n); }
  // At most field - 1 characters of text, then zeros to the field's end.
  void Text(const char *text, size_t textSize, size_t field) {
    const size_t limit = textSize < field - 1 ? textSize : field - 1;
    const size_t length = text != nullptr ? strnlen(text, limit) : 0;
    Put(text, length);
    at_ += field - length;
  }

  const uint8_t *data() const { return bytes_.data(); }
  int size() const { return static_cast<int>(bytes_.size()); }

 private:
  void Put(const void *data, size_t n) {
    if (n > 0) std::memcpy(bytes_.data() + at_, data, n);
    at_ += n;
  }
  std::vector<uint8_t> bytes_;
  size_t at_ = 0;
};

uint16_t MarketCodeOf(uint32_t marketIndex) {
  return static_cast<uint16_t>(GetMarketCode(marketIndex));
}

void PutCode(Body &body, const RequestSlot &slot) {
  body.Text(slot.code, sizeof slot.code, kWireCodeSize);
}

// The first four bytes of a block file; false when it cannot be opened.
// A shorter file leaves the rest zero.
bool ReadFileHead(const char *path, uint8_t (&head)[4]) {
  std::memset(head, 0, sizeof head);
  const int32_t file = FileOpen(path, "rb", 0);
  if (file < 0) return false;
  FileRead(file, head, 1, sizeof head);
  FileClose(file);
  return true;
}

// The id of the newest real-time message held, from the last record of
// .\RTMSG.TMP; false when the file is missing, empty or not whole records.
bool LastRealTimeMessageId(uint32_t *id) {
  const int32_t file = FileOpen(kRealTimeMessageFile, "rb", 0);
  if (file < 0) return false;
  const int32_t size = FileSize(file);
  bool found = false;
  if (size > 0 && size % kMessageRecordSize == 0 &&
      FileSeek(file, size - kMessageRecordSize, 0) == size - kMessageRecordSize) {
    found = FileRead(file, id, sizeof *id, 1) == static_cast<int32_t>(sizeof *id);
  }
  FileClose(file);
  return found;
}

// The server's sort field of a quote-column id; -1 for a column that cannot
// be ranked on the server.
int RankingSortField(uint32_t column) {
  switch (column) {
    case 2: return 23;
    case 3: return 1;
    case 4: return 2;
    case 5: return 3;
    case 6: case 88: return 4;
    case 7: return 5;
    case 8: return 6;
    case 10: case 62: case 75: case 82: case 83: return 14;
    case 11: return 15;
    case 12: return 13;
    case 13: return 16;
    case 14: return 17;
    case 20: return 18;
    case 21: return 25;
    case 24: return 7;
    case 25: return 8;
    case 26: return 9;
    case 27: case 89: return 21;
    case 28: return 10;
    case 29: return 11;
    case 30: return 26;
    case 45: return 0;
    case 59: return 22;
    case 60: return 12;
    case 61: return 24;
    case 84: return 30;
    case 85: return 31;
    case 86: return 32;
    case 87: return 37;
    default: break;
  }
  if (column >= 64 && column <= 73) return 14;
  return -1;
}

// Ranking body: sort field, scope flag, market code or count, kind; then
// the items.
constexpr int kRankingHeaderSize = 9;
constexpr int kRankingItemSize = 4;

// The scope of a ranking: with a list, its item count and 0; without, the
// market code of the block and -1 for a market block or the kind index for a
// kind block. False for a missing block or another block kind.
bool RankingScope(const RequestSlot &slot, uint16_t *scope, uint16_t *kind) {
  if (slot.rankingList != nullptr) {
    *scope = slot.shortArg3;
    *kind = 0;
    return true;
  }
  const BlockRecord *block = FindBlockById(slot.shortArg3);
  if (block == nullptr) return false;
  if (block->blockKind == kMarketBlock) {
    *kind = 0xFFFF;
  } else if (block->blockKind == kKindBlock) {
    *kind = block->kind;
  } else {
    return false;
  }
  *scope = MarketCodeOf(block->market);
  return true;
}

bool BlockItemsValid(const RequestSlot &slot) {
  const int length = slot.shortArg3;
  return slot.blockItems != nullptr && length > 0 && length <= kBlockItemSize * kMaxBlockItems &&
         length % kBlockItemSize == 0;
}

// --- The bodies of the request kinds -------------------------------------------
//
// Each kind has a length (of its body; -1 refuses the request; room is what
// the send queue still takes) and a writer that fills the zero-filled body.

template <int N>
int FixedLength(const RequestSlot &, int) {
  return N;
}

void WriteNothing(const RequestSlot &, Body &) {}

void WriteMarketInfo(const RequestSlot &slot, Body &body) {
  body.U32(slot.longArg1);
  body.U32(slot.longArg2);
}

void WriteCodeTable(const RequestSlot &slot, Body &body) {
  body.U32(slot.longArg3);
  body.U16(slot.shortArg1);
  body.U16(MarketCodeOf(slot.market));
  body.U16(slot.shortArg2);
  body.U16(slot.shortArg3);
  body.U16(slot.shortArg4);
}

void WriteKLine(const RequestSlot &slot, Body &body) {
  body.U8(static_cast<uint8_t>(slot.param));
  body.U16(MarketCodeOf(slot.market));
  PutCode(body, slot);
  body.U32(slot.longArg1 != 0 && slot.longArg2 == 0 ? kForwardBars : kDefaultBars);
  const RequestStamp start = MakeRequestStamp(PackedMinuteStamp(slot.longArg1));
  const RequestStamp end = MakeRequestStamp(PackedMinuteStamp(slot.longArg2));
  body.Bytes(&start, sizeof start);
  body.Bytes(&end, sizeof end);
}

void WriteTrend(const RequestSlot &slot, Body &body) {
  body.U16(MarketCodeOf(slot.market));
  PutCode(body, slot);
  body.U16(slot.shortArg2);
  body.U8(0);
}

void WriteRecentTicks(const RequestSlot &slot, Body &body) {
  body.U16(MarketCodeOf(slot.market));
  PutCode(body, slot);
  body.U32(slot.longArg1);
}

void WriteWeight(const RequestSlot &slot, Body &body) {
  body.U16(MarketCodeOf(slot.market));
  body.U32(slot.longArg1);
  PutCode(body, slot);
}

void WriteTicks(const RequestSlot &slot, Body &body) {
  body.U16(MarketCodeOf(slot.market));
  PutCode(body, slot);
  body.U32(slot.longArg1);
  body.U16(kTicksPerRequest);
  body.Zeros(4);
}

// The mode and the last id are decided now: a real-time list that is not
// asked whole goes on from the newest message held.
void WriteMessages(const RequestSlot &slot, Body &body) {
  uint16_t mode = 0;
  uint32_t lastId = 0;
  if (slot.subKind == 2) {
    mode = 1;
    if (slot.market != 1 && LastRealTimeMessageId(&lastId)) mode = 2;
    if (mode == 1) lastId = 0;
  }
  body.U16(slot.subKind);
  body.U16(mode);
  body.U32(lastId);
  body.Zeros(4);
}

int RankingItems(const RequestSlot &slot) { return slot.rankingList != nullptr ? slot.shortArg3 : 0; }

// Refused for a column or block that cannot be ranked, and before anything
// is copied when the frame cannot fit.
int RankingLength(const RequestSlot &slot, int room) {
  uint16_t scope = 0;
  uint16_t kind = 0;
  if (RankingSortField(slot.param) < 0 || !RankingScope(slot, &scope, &kind)) return -1;
  const int length = kRankingHeaderSize + kRankingItemSize * RankingItems(slot);
  return kFrameHeaderSize + length > room ? -1 : length;
}

void WriteRanking(const RequestSlot &slot, Body &body) {
  uint16_t scope = 0;
  uint16_t kind = 0;
  RankingScope(slot, &scope, &kind);
  body.U8(static_cast<uint8_t>(RankingSortField(slot.param)));
  body.U32(slot.rankingList != nullptr ? 0 : 1);
  body.U16(scope);
  body.U16(kind);
  for (int i = 0; i < RankingItems(slot); ++i) {
    body.U16(MarketCodeOf(slot.rankingList[i].market));
    body.U16(slot.rankingList[i].index);
  }
}

// The user name of the user's settings and the session's password: the
// server checks both before it takes the new one (kept in `code`).
void WritePassword(const RequestSlot &slot, Body &body) {
  char user[kPasswordUserSize] = {};
  GetPrivateProfileStringA("Server", "UserName", "", user, sizeof user, UserServerIniPath().c_str());
  std::string current = GetSessionPassword(SecretKind::Login);
  body.Text(user, sizeof user, kPasswordUserSize);
  body.Text(current.c_str(), current.size(), kPasswordSize);
  body.Text(slot.code, sizeof slot.code, kPasswordSize);
  explicit_bzero(user, sizeof user);
  if (!current.empty()) explicit_bzero(current.data(), current.size());
}

void WriteFileRequest(const RequestSlot &slot, Body &body) {
  body.Text(slot.fileName, sizeof slot.fileName, kWireFileNameSize);
  body.U32(slot.longArg1);
  body.U32(slot.longArg3);
  body.U32(slot.param);
  body.U32(kFileChunkSize);
}

void WriteBlockTypesHead(const RequestSlot &, Body &body) {
  uint8_t head[4];
  ReadFileHead("..\\cfg\\Block\\BlockType.idx", head);
  body.Bytes(head, sizeof head);
}

void WriteBlockIndexHead(const RequestSlot &slot, Body &body) {
  char path[64];
  std::snprintf(path, sizeof path, "..\\cfg\\Block\\Block%d.idx", static_cast<int>(slot.param));
  uint8_t head[4];
  if (!ReadFileHead(path, head)) head[0] = static_cast<uint8_t>(slot.param);
  body.Bytes(head, sizeof head);
}

int BlockContentsLength(const RequestSlot &slot, int) { return BlockItemsValid(slot) ? slot.shortArg3 : -1; }

void WriteBlockContents(const RequestSlot &slot, Body &body) {
  body.Bytes(slot.blockItems, static_cast<size_t>(slot.shortArg3));
}

void WriteHistoryTrend(const RequestSlot &slot, Body &body) {
  body.U16(MarketCodeOf(slot.market));
  PutCode(body, slot);
  body.U32(slot.longArg1);
  body.U8(0);
}

void WriteNameTable(const RequestSlot &slot, Body &body) { body.U16(MarketCodeOf(slot.market)); }

void WriteFinance(const RequestSlot &slot, Body &body) {
  const TMarketData *market = GetMarketData(slot.market);
  const uint32_t now = market != nullptr ? market->marketTime.ToMinuteStamp().value : 0;
  body.U8(1);
  body.U16(MarketCodeOf(slot.market));
  body.U32(now);
  body.U16(0);
}

void WriteEcho(const RequestSlot &, Body &body) {
  SYSTEMTIME now;
  GetSystemTime(&now);
  body.Bytes(&now, sizeof now);
}

void WriteBondsInfo(const RequestSlot &slot, Body &body) {
  body.U8(static_cast<uint8_t>(slot.subKind));
  body.U32(slot.longArg1);
}

void WriteBondValues(const RequestSlot &slot, Body &body) {
  body.U8(1);
  body.U16(slot.subKind == 1 ? slot.market : MarketCodeOf(slot.market));
}

struct RequestFormat {
  uint8_t kind;
  uint8_t frameType;
  int (*length)(const RequestSlot &slot, int room);
  void (*write)(const RequestSlot &slot, Body &body);
};

// Kind 15, the login, is built by SendLogin itself (the slot has no place
// for the credentials); a kind not listed is unknown.
constexpr RequestFormat kRequestFormats[] = {
    {kRequestMarketInfo, kFrameMarketInfo, FixedLength<8>, WriteMarketInfo},
    {kRequestMarketStates, kFrameMarketStates, FixedLength<0>, WriteNothing},
    {kRequestCodeTable, kFrameCodeTable, FixedLength<14>, WriteCodeTable},
    {kRequestKLine, kFrameKLine, FixedLength<40>, WriteKLine},
    {kRequestTrend, kFrameTrend, FixedLength<26>, WriteTrend},
    {kRequestRecentTicks, kFrameRecentTicks, FixedLength<27>, WriteRecentTicks},
    {kRequestWeight, kFrameWeight, FixedLength<27>, WriteWeight},
    {kRequestTicks, kFrameTicks, FixedLength<33>, WriteTicks},
    {kRequestVersion, kFrameVersion, FixedLength<4>, WriteNothing},
    {kRequestMessages, kFrameMessages, FixedLength<12>, WriteMessages},
    {kRequestRanking, kFrameRanking, RankingLength, WriteRanking},
    {kRequestPassword, kFramePassword, FixedLength<40>, WritePassword},
    {kRequestFile, kFrameFile, FixedLength<48>, WriteFileRequest},
    {kRequestBlockTypes, kFrameBlockTypes, FixedLength<4>, WriteBlockTypesHead},
    {kRequestBlockIndex, kFrameBlockIndex, FixedLength<4>, WriteBlockIndexHead},
    {kRequestBlockContents, kFrameBlockContents, BlockContentsLength, WriteBlockContents},
    {kRequestHistoryTrend, kFrameHistoryTrend, FixedLength<28>, WriteHistoryTrend},
    {kRequestNameTable, kFrameNameTable, FixedLength<6>, WriteNameTable},
    {kRequestFinance, kFrameFinance, FixedLength<9>, WriteFinance},
    {kRequestEcho, kFrameEcho, FixedLength<32>, WriteEcho},
    {kRequestBondsInfo, kFrameBondsInfo, FixedLength<28>, WriteBondsInfo},
    {kRequestBondValues, kFrameBondValues, FixedLength<24>, WriteBondValues},
};

const RequestFormat *FindRequestFormat(uint8_t kind) {
  for (const RequestFormat &format : kRequestFormats) {
    if (format.kind == kind) return &format;
  }
  return nullptr;
}

}  // namespace

int TNormalClnt::SendRequest(const RequestSlot &slot) {
  const RequestFormat *format = FindRequestFormat(slot.kind);
  if (format == nullptr) return -1;
  const int length = format->length(slot, kSendBufferSize - sendCount);
  if (length < 0) return -1;
  Body body(length);
  format->write(slot, body);
  return SendRequestFrame(format->frameType, body.data(), body.size());
}

bool IsRequestBuildable(const RequestSlot &slot) {
  const RequestFormat *format = FindRequestFormat(slot.kind);
  return format != nullptr && format->length(slot, kSendBufferSize) >= 0;
}

bool TNormalClnt::SendHeartbeat() {
  if (kSendBufferSize - sendCount < kFrameHeaderSize) {
    OnClose(0);
    return false;
  }
  const FrameHeader h = MakeFrameHeader(1, 0, 0);
  std::memcpy(sendBuffer + sendCount, &h, kFrameHeaderSize);
  sendCount += kFrameHeaderSize;
  if (SendWaiting() < 0) {
    OnClose(0);
    return false;
  }
  return true;
}
