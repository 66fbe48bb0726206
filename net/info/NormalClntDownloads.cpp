// Blocking downloads of the login phase: while the login thread (or the
// market loader on it) still owns the information client, each exchange sends
// one request and reads the packets of its reply at once. They bring the
// market information file, the configuration files the server lists, the
// block files and the bond tables up to date, and fill the market stores'
// states, code and name tables and finance records.
//
// Every name from the server or from a downloaded file that becomes part of
// a path is checked as one path component first. Files are replaced whole
// (temporary file and rename), so a failed exchange or write keeps the old
// file. A reply whose reading stops early is read to its last packet, so the
// next exchange starts at a reply of its own.
#include <string.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "core/base/Directory.h"
#include "core/base/FileIO.h"
#include "core/base/FileTimes.h"
#include "core/base/SafeFiles.h"
#include "core/base/Strings.h"
#include "core/config/Configure.h"
#include "market/calendar/WorkdayMgr.h"
#include "market/store/MarketData.h"
#include "market/store/MarketLookup.h"
#include "market/store/MarketRecords.h"
#include "market/store/MarketTables.h"
#include "market/store/TableChecks.h"
#include "net/info/LoginDownloads.h"
#include "net/info/NormalClnt.h"
#include "platform/kernel/FileApi.h"
#include "platform/kernel/Gbk.h"
#include "platform/kernel/Profile.h"
#include "platform/user/Message.h"

namespace {

constexpr uint8_t kSettingKind = 4;  // Setting.ini

// Reply types of the exchanges.
constexpr uint8_t kReplyNotice = 2;
constexpr uint8_t kReplyFinance = 14;
constexpr uint8_t kReplyNameTable = 34;
constexpr uint8_t kReplyCodeTable = 51;
constexpr uint8_t kReplyMarketInfo = 60;
constexpr uint8_t kReplyMarketStates = 61;
constexpr uint8_t kReplyBlockContents = 111;
constexpr uint8_t kReplyBlockTypes = 113;
constexpr uint8_t kReplyBlockIndex = 114;
constexpr uint8_t kReplyBondsInfo = 121;
constexpr uint8_t kReplyBondValues = 123;
constexpr uint8_t kReplyFile = 206;

constexpr const char *kMarketInfoPath = "..\\cfg\\mkinfo.cfg";
constexpr const char *kConfigFolder = "..\\cfg";
constexpr const char *kFileListName = "sysdnlst.ini";
constexpr const char *kFileListPath = "..\\cfg\\sysdnlst.ini";
constexpr const char *kFileListSection = "SYSCFG";
constexpr const char *kUpdateTemp = ".\\updt.tmp";
constexpr const char *kUpdateTempFolder = ".\\";
constexpr const char *kDataRoot = "..\\";
constexpr const char *kBlockFolder = "..\\cfg\\Block";
constexpr const char *kBlockTypesPath = "..\\cfg\\Block\\BlockType.idx";
constexpr const char *kBondsInfoPath = "..\\cfg\\BondsInfo.dat";
constexpr const char *kBondValuePath = "..\\cfg\\BondValue.dat";

// The configuration files asked for one by one when the server lists none.
constexpr const char *kFixedFiles[] = {"daylight.ini", "holiday.ini",  "exwkday.ini",
                                       "forfur.ini",   "forex.ini",    "hs300w.ini",
                                       "usrmkt.dat",   "mktcfgEx.ini", "FridayEx.ini"};

// Market information on the wire: the version and the market count, then per
// market a 54-byte market block followed by its kind blocks of 54 bytes (the
// 54th byte of a kind block is not kept).
constexpr size_t kMarketInfoHead = 10;
constexpr size_t kWireMarketBlock = 54;
constexpr size_t kWireKindBlock = 54;

// A file request's reply: the 48-byte request echo (total size at 32, date at
// 36), then the data. File names of a request: at most 31 characters.
constexpr int kFileEchoSize = 48;
constexpr size_t kMaxRequestFileName = 31;
// A value of the file list: at most 259 characters.
constexpr DWORD kListValueSize = 260;

// Block files: BlockType.idx has a 4-byte header and 37-byte entries;
// Block%d.idx a 9-byte header (u32 entry count at 5) and 25-byte entries
// (u32 block number at 0, u32 version at 21); a block is a 7-byte header
// (u32 number at 1, u16 member count at 5) and 23-byte members.
constexpr size_t kBlockTypesHead = 4;
constexpr size_t kBlockTypeEntry = 37;
constexpr size_t kBlockIndexHead = 9;
constexpr size_t kBlockIndexEntry = 25;
constexpr size_t kOldIndexMinimum = 34;  // an old index is used from 34 bytes on
constexpr size_t kBlockHead = 7;
constexpr size_t kBlockMember = 23;
constexpr size_t kBlockItemSize = 7;  // {u8 type, u32 number, u16 0}
constexpr size_t kBlockItemsPerRequest = 10;

// Bond tables: header and record sizes of the replies.
constexpr int kBondsInfoHead = 28;
constexpr size_t kBondsInfoRecord = 117;
constexpr int kBondValuesHead = 24;
constexpr size_t kBondValueRecord = sizeof(BondValueRecord);

constexpr int kMarketStateRecord = 19;
constexpr int kCodeTableHead = 14;
constexpr size_t kWireNameRecord = 52;
constexpr int kNameTableHead = 6;
constexpr size_t kNameTableRecord = 42;
constexpr int kFinanceHead = 9;
constexpr size_t kFinanceRecord = 34;
constexpr size_t kFinanceBytes = 32;

int32_t SettingInt(const char *key, int32_t def) {
  return ConfigureMgr::Instance()->GetInt(kSettingKind, "Parameter", key, def);
}

void CopyText(char *out, size_t size, const char *text) {
  const size_t n = text != nullptr ? strnlen(text, size - 1) : 0;
  if (n > 0) std::memcpy(out, text, n);
  out[n] = '\0';
}

uint16_t ReadU16(const uint8_t *p) {
  uint16_t v;
  std::memcpy(&v, p, sizeof v);
  return v;
}
uint32_t ReadU32(const uint8_t *p) {
  uint32_t v;
  std::memcpy(&v, p, sizeof v);
  return v;
}

void PostStep(HWND window, LPARAM step) {
  if (window != nullptr) PostMessageA(window, kMsgDownloadStep, 0, step);
}

// --- Blocking exchanges ------------------------------------------------------

// Sends one request; false unless the whole frame went out.
bool SendBlocking(TNormalClnt &client, const RequestSlot &slot) {
  return client.SendRequest(slot) >= 0 && client.sendCount == 0;
}

// Reads one packet into client.replyBody / replyLength.
bool RecvPacket(TNormalClnt &client) { return client.RecvHead() && client.RecvBody() >= 0; }

bool IsLastPacket(const FrameHeader &h) { return h.packetIndex + 1 >= h.packetCount; }

// Reads the rest of a reply whose handling stopped before its last packet.
bool DrainReply(TNormalClnt &client) {
  while (!IsLastPacket(client.header)) {
    if (!RecvPacket(client)) return false;
  }
  return true;
}

enum class ReplyResult { kFailed, kOther, kJoined };

// Joins the bodies of every packet of a reply of `type`. A packet of another
// type, or one shorter than minPacket, makes it kOther (the reply is read to
// its end); a failed receive kFailed.
ReplyResult JoinReply(TNormalClnt &client, uint8_t type, int minPacket, std::vector<uint8_t> &out) {
  out.clear();
  for (;;) {
    if (!RecvPacket(client)) return ReplyResult::kFailed;
    if (client.header.type != type || client.replyLength < minPacket) {
      return DrainReply(client) ? ReplyResult::kOther : ReplyResult::kFailed;
    }
    out.insert(out.end(), client.replyBody, client.replyBody + client.replyLength);
    if (IsLastPacket(client.header)) return ReplyResult::kJoined;
  }
}

// --- Files ---------------------------------------------------------------------

// Size of a file; -1 when it cannot be opened.
int32_t FileLength(const std::string &path) {
  const int32_t file = FileOpen(path.c_str(), "rb", 0);
  if (file < 0) return -1;
  const int32_t size = FileSize(file);
  FileClose(file);
  return size;
}

// Size and last-write time (UTC, as YYYYMMDDHH) of a local file; both 0
// when there is none.
void LocalFileStamp(const std::string &path, uint32_t *size, uint32_t *date) {
  *size = 0;
  *date = 0;
  const int32_t length = FileLength(path);
  SYSTEMTIME t{};
  if (length < 0 || !GetFileWriteTimeUtc(path.c_str(), &t)) return;
  *size = static_cast<uint32_t>(length);
  *date = t.wYear * 1000000u + t.wMonth * 10000u + t.wDay * 100u + t.wHour;
}

// Sets the last-write time of a file to a YYYYMMDDHH date taken as UTC
// (minutes and seconds 0). A date that is not one is left alone.
void SetLastWriteDate(const std::string &path, uint32_t date) {
  const SYSTEMTIME t{static_cast<WORD>(date / 1000000), static_cast<WORD>(date / 10000 % 100), 0,
                     static_cast<WORD>(date / 100 % 100), static_cast<WORD>(date % 100), 0, 0, 0};
  SetFileWriteTimeUtc(path.c_str(), t);
}


// .\updt.tmp for the time of one download: created exclusively (whatever
// stood there before, a link too, is removed first, never followed) and
// removed at the end.
class UpdateTempFile {
 public:
  UpdateTempFile() {
    DeleteFileA(kUpdateTemp);
    handle_ = CreateFileA(kUpdateTemp, GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL,
                          nullptr);
    created_ = handle_ != INVALID_HANDLE_VALUE;
  }
  ~UpdateTempFile() {
    Close();
    if (created_) DeleteFileA(kUpdateTemp);
  }
  UpdateTempFile(const UpdateTempFile &) = delete;
  UpdateTempFile &operator=(const UpdateTempFile &) = delete;

  bool created() const { return created_; }
  bool Append(const uint8_t *data, int length) {
    DWORD written = 0;
    return handle_ != INVALID_HANDLE_VALUE &&
           WriteFile(handle_, data, static_cast<DWORD>(length), &written, nullptr) &&
           written == static_cast<DWORD>(length);
  }
  void Close() {
    if (handle_ != INVALID_HANDLE_VALUE) CloseHandle(handle_);
    handle_ = INVALID_HANDLE_VALUE;
  }

 private:
  HANDLE handle_ = INVALID_HANDLE_VALUE;
  bool created_ = false;
};

// Whether `needed` more bytes on the disk of folder still leave the floor
// free. Unknown free space counts as too little.
bool LeavesRoom(DiskFreeQuery diskFree, const char *folder, uint64_t needed) {
  uint64_t available = 0;
  if (diskFree == nullptr || !diskFree(folder, &available)) return false;
  return available >= needed && available - needed >= kDownloadFreeSpaceFloor;
}

// A download the server announces with `total` bytes, `received` of them
// already in the temporary file, may go on.
bool DownloadMayContinue(DiskFreeQuery diskFree, uint32_t total, uint32_t received) {
  if (total > kMaxDownloadLength || received > total) return false;
  return LeavesRoom(diskFree, kUpdateTempFolder, total - received);
}

// The parts of a file name between '_' characters, empty parts kept; the
// trail byte of a double-byte character is never taken for a separator.
std::vector<std::string> SplitAtUnderscores(const std::string &name) {
  std::vector<std::string> parts(1);
  for (size_t i = 0; i < name.size(); ++i) {
    const char c = name[i];
    if (IsDBCSLeadByte(static_cast<BYTE>(c)) && i + 1 < name.size()) {
      parts.back() += c;
      parts.back() += name[++i];
    } else if (c == '_') {
      parts.emplace_back();
    } else {
      parts.back() += c;
    }
  }
  return parts;
}

// --- Bond tables ---------------------------------------------------------------

// Records merged by their key {16-bit value at 0, NUL-terminated code at 2}:
// a record with the key of one held overwrites it, any other is appended.
class KeyedRecords {
 public:
  explicit KeyedRecords(size_t recordSize) : size_(recordSize) {}

  // Takes the whole records of a file; a trailing part record is dropped.
  void Load(const std::vector<uint8_t> &file) {
    for (size_t at = 0; at + size_ <= file.size(); at += size_) Merge(file.data() + at);
  }
  void Merge(const uint8_t *record) {
    const auto key = KeyOf(record);
    const auto found = index_.find(key);
    if (found != index_.end()) {
      std::memcpy(bytes_.data() + found->second * size_, record, size_);
      return;
    }
    index_.emplace(key, bytes_.size() / size_);
    bytes_.insert(bytes_.end(), record, record + size_);
  }
  void MergeAll(const uint8_t *data, size_t length) {
    for (size_t at = 0; at + size_ <= length; at += size_) Merge(data + at);
  }
  const std::vector<uint8_t> &bytes() const { return bytes_; }

 private:
  std::pair<uint16_t, std::string> KeyOf(const uint8_t *record) const {
    const char *code = reinterpret_cast<const char *>(record + 2);
    return {ReadU16(record), std::string(code, strnlen(code, size_ - 2))};
  }

  size_t size_;
  std::vector<uint8_t> bytes_;
  std::map<std::pair<uint16_t, std::string>, size_t> index_;
};

// One bond-table exchange: the records of every packet of `type` longer than
// its header are merged; the table is written at the end. False when the
// exchange failed (the file is then left as it was).
bool DownloadBondTable(TNormalClnt &client, const RequestSlot &slot, uint8_t type, int head,
                       KeyedRecords &records, const char *path) {
  if (!SendBlocking(client, slot)) return false;
  for (;;) {
    if (!RecvPacket(client)) return false;
    if (client.header.type != type) {
      if (!DrainReply(client)) return false;
      break;
    }
    if (client.replyLength > head) {
      records.MergeAll(client.replyBody + head, static_cast<size_t>(client.replyLength - head));
    }
    if (IsLastPacket(client.header)) break;
  }
  return WriteWholeFile(path, records.bytes().data(), records.bytes().size());
}

// --- Blocks --------------------------------------------------------------------

std::string BlockIndexPath(uint8_t type) {
  char path[64];
  std::snprintf(path, sizeof path, "%s\\Block%d.idx", kBlockFolder, static_cast<int>(type));
  return path;
}

std::string BlockFilePath(uint32_t number) {
  char path[64];
  std::snprintf(path, sizeof path, "%s\\%u.dat", kBlockFolder, number);
  return path;
}

// The {block number, version} entries of a block index: at most as many as
// the header counts and the file holds.
std::vector<std::pair<uint32_t, uint32_t>> BlockIndexEntries(const std::vector<uint8_t> &index) {
  std::vector<std::pair<uint32_t, uint32_t>> entries;
  if (index.size() < kBlockIndexHead) return entries;
  const size_t held = (index.size() - kBlockIndexHead) / kBlockIndexEntry;
  const size_t n = std::min<size_t>(ReadU32(index.data() + 5), held);
  for (size_t i = 0; i < n; ++i) {
    const uint8_t *e = index.data() + kBlockIndexHead + i * kBlockIndexEntry;
    entries.emplace_back(ReadU32(e), ReadU32(e + 21));
  }
  return entries;
}

// Asks for the blocks of one batch of 7-byte items and writes every block of
// the joined answer to its file. False when the exchange failed, the answer
// was not a block answer, or a block could not be written.
bool FetchBlocks(TNormalClnt &client, const std::vector<uint8_t> &items) {
  RequestSlot slot{};
  slot.kind = kRequestBlockContents;
  slot.shortArg3 = static_cast<uint16_t>(items.size());
  slot.blockItems = items.data();
  if (!SendBlocking(client, slot)) return false;
  std::vector<uint8_t> joined;
  if (JoinReply(client, kReplyBlockContents, static_cast<int>(kBlockHead), joined) !=
      ReplyResult::kJoined) {
    return false;
  }
  size_t at = 0;
  while (joined.size() - at >= kBlockHead) {
    const uint8_t *block = joined.data() + at;
    const size_t length = kBlockHead + ReadU16(block + 5) * kBlockMember;
    if (length > joined.size() - at) break;
    if (!WriteWholeFile(BlockFilePath(ReadU32(block + 1)).c_str(), block, length)) return false;
    at += length;
  }
  return true;
}

// Brings the index and the blocks of one block type up to date.
bool UpdateBlockType(TNormalClnt &client, uint8_t type) {
  const std::string indexPath = BlockIndexPath(type);
  const std::string tempPath = indexPath + ".tmp";
  // A left-over from an interrupted run is not this server's answer.
  DeleteFileA(tempPath.c_str());

  RequestSlot slot{};
  slot.kind = kRequestBlockIndex;
  slot.param = type;
  if (!SendBlocking(client, slot)) return false;
  std::vector<uint8_t> reply;
  const ReplyResult result = JoinReply(client, kReplyBlockIndex, 0, reply);
  if (result == ReplyResult::kFailed) return false;
  if (result == ReplyResult::kJoined && reply.size() >= kBlockIndexHead &&
      !WriteWholeFile(tempPath.c_str(), reply.data(), reply.size())) {
    return false;
  }
  std::vector<uint8_t> fresh;
  if (!ReadWholeFile(tempPath.c_str(), fresh)) return false;

  std::map<uint32_t, uint32_t> held;
  std::vector<uint8_t> old;
  if (ReadWholeFile(indexPath.c_str(), old) && old.size() >= kOldIndexMinimum) {
    for (const auto &[number, version] : BlockIndexEntries(old)) held.emplace(number, version);
  }

  bool ok = true;
  const auto entries = BlockIndexEntries(fresh);
  std::vector<uint8_t> items;
  for (size_t i = 0; i < entries.size() && ok; ++i) {
    const auto [number, version] = entries[i];
    const auto found = held.find(number);
    if (found == held.end() || found->second != version ||
        FileLength(BlockFilePath(number)) < static_cast<int32_t>(kBlockHead)) {
      const uint8_t item[kBlockItemSize] = {type,
                                            static_cast<uint8_t>(number),
                                            static_cast<uint8_t>(number >> 8),
                                            static_cast<uint8_t>(number >> 16),
                                            static_cast<uint8_t>(number >> 24),
                                            0,
                                            0};
      items.insert(items.end(), item, item + sizeof item);
    }
    const bool batchFull = items.size() == kBlockItemsPerRequest * kBlockItemSize;
    if (!items.empty() && (batchFull || i + 1 == entries.size())) {
      ok = FetchBlocks(client, items);
      items.clear();
    }
  }
  // An index whose blocks did not all arrive is not installed: the old one
  // keeps their versions asking for them again.
  if (ok) ok = CopyFileReplacing(tempPath.c_str(), indexPath.c_str());
  DeleteFileA(tempPath.c_str());
  return ok;
}

// --- Market information image ---------------------------------------------------

// Builds the mkinfo.cfg image from the received version, the announced
// market count (at most 128) and the bytes of the market and kind blocks.
// Kind counts above 32 keep 32 kinds and the surplus kind blocks are skipped;
// session counts are cut to 4. A market whose block did not arrive whole ends
// the image, and a kind count covers only the kind blocks that arrived.
// Returns the number of markets in the image.
int BuildMarketInfoImage(const uint8_t (&version)[8], int announced,
                         const std::vector<uint8_t> &wire, std::vector<uint8_t> &image) {
  image.assign(static_cast<size_t>(kMarketInfoFileSize), 0);
  auto *records = reinterpret_cast<MarketInfoRecord *>(image.data() + sizeof(MarketInfoFileHeader));
  size_t at = 0;
  int built = 0;
  for (; built < announced; ++built) {
    if (wire.size() - at < kWireMarketBlock) break;
    MarketInfoRecord &r = records[built];
    std::memcpy(static_cast<void *>(&r), wire.data() + at, kWireMarketBlock);
    at += kWireMarketBlock;
    const uint16_t kinds = r.kindCount;
    uint16_t kept = 0;
    for (uint32_t k = 0; k < kinds && wire.size() - at >= kWireKindBlock;
         ++k, at += kWireKindBlock) {
      if (k >= static_cast<uint32_t>(kMaxKindsPerMarket)) continue;
      MarketKindRecord &kind = r.kinds[k];
      std::memcpy(static_cast<void *>(&kind), wire.data() + at, sizeof kind);
      kind.currentMinuteIndex = 0;
      kind.totalMinutes = 0;
      if (kind.sessionCount > kMaxSessionsPerKind) kind.sessionCount = kMaxSessionsPerKind;
      kept = static_cast<uint16_t>(k + 1);
    }
    r.kindCount = kept;
    std::memset(r.ext, 0, sizeof r.ext);
    std::memcpy(r.ext, "zk", 2);
  }
  MarketInfoFileHeader header{};
  std::memcpy(header.versionStamp, version, sizeof version);
  header.marketCount = static_cast<uint16_t>(built);
  std::memcpy(image.data(), &header, sizeof header);
  return built;
}

// --- Market states -------------------------------------------------------------

// The 14-byte code-table header of a market's ntblhead.<ext>: zeros when
// missing, or when the market's folder or extension cannot be a path.
void ReadTableHeader(const TMarketData &market, uint8_t (&head)[kCodeTableHead]) {
  std::memset(head, 0, sizeof head);
  const std::string path = market.FilePath("ntblhead");
  if (path.empty()) return;
  const int32_t file = FileOpen(path.c_str(), "rb", 0);
  if (file < 0) return;
  FileRead(file, head, 1, sizeof head);
  FileClose(file);
}

}  // namespace

// --- TNormalClnt ---------------------------------------------------------------

int TNormalClnt::DownloadMarketInfo(HWND window) {
  PostStep(window, kStepMarketInfo);
  if (DownloadMarketInfoFile() < 0) {
    CopyText(messageText, sizeof messageText, "市场信息下载失败");
    return kLoginFailed;
  }
  if (DownloadConfigFile(window, kFileListName, static_cast<int>(kStepFileList)) &&
      PathAccess(kFileListPath, 0) == 0) {
    DownloadListedFiles(window, kFileListPath, static_cast<int>(kStepListedFiles));
  } else {
    int step = static_cast<int>(kStepFirstFixedFile);
    for (const char *name : kFixedFiles) DownloadConfigFile(window, name, step++);
  }
  PostStep(window, kStepBlocks);
  UpdateBlockFiles();
  PostStep(window, kStepBonds);
  if (SettingInt("EnableBonds", 1) > 0) DownloadBondsInfo();
  LoadHolidayTables();
  return 0;
}

int TNormalClnt::DownloadMarketInfoFile() {
  RequestSlot slot{};
  slot.kind = kRequestMarketInfo;
  if (SettingInt("DownEach", 0) == 0) {
    // The version held, so that an unchanged table is not sent again; a
    // file that would not load is asked for whole, as a missing one is.
    uint8_t held[8] = {};
    std::vector<uint8_t> file;
    if (ReadWholeFile(kMarketInfoPath, file) && IsValidMarketInfoImage(file.data(), file.size())) {
      std::memcpy(held, file.data(), sizeof held);
    }
    slot.longArg1 = ReadU32(held);
    slot.longArg2 = ReadU32(held + 4);
  }
  if (!SendBlocking(*this, slot)) return -1;

  uint8_t version[8] = {};
  int announced = 0;
  std::vector<uint8_t> wire;
  for (;;) {
    if (!RecvPacket(*this)) return -1;
    if (header.type != kReplyMarketInfo) {
      if (!DrainReply(*this)) return -1;
      if (announced == 0) return 0;  // the local file is current
      break;
    }
    const uint8_t *body = replyBody;
    int length = replyLength;
    if (announced == 0) {
      if (length < static_cast<int>(kMarketInfoHead) || ReadU16(body + 8) == 0) {
        DrainReply(*this);
        return -1;
      }
      std::memcpy(version, body, sizeof version);
      announced = std::min<int>(ReadU16(body + 8), kMaxMarkets);
      body += kMarketInfoHead;
      length -= static_cast<int>(kMarketInfoHead);
    }
    wire.insert(wire.end(), body, body + length);
    if (IsLastPacket(header)) break;
  }

  std::vector<uint8_t> image;
  const int built = BuildMarketInfoImage(version, announced, wire, image);
  // An answer that announces markets but brings none is no table, and one
  // that holds what the market information may not does not replace the
  // file held.
  if (built == 0 || !IsValidMarketInfoImage(image.data(), image.size())) return -1;
  if (!WriteWholeFile(kMarketInfoPath, image.data(), image.size())) return -1;
  return built;
}

bool TNormalClnt::DownloadConfigFile(HWND window, const char *name, int step) {
  PostStep(window, step);
  return DownloadFile(name, kConfigFolder);
}

bool TNormalClnt::DownloadFile(const char *name, const char *folder) {
  if (name == nullptr || folder == nullptr) return false;
  const std::string fileName(name, strnlen(name, kMaxRequestFileName + 1));
  if (fileName.size() > kMaxRequestFileName || !IsSafePathComponent(fileName)) return false;
  const std::string target = std::string(folder) + "\\" + fileName;

  UpdateTempFile temp;
  if (!temp.created()) return false;

  uint32_t total = 0;
  uint32_t date = 0;
  LocalFileStamp(target, &total, &date);
  uint32_t received = 0;
  RequestSlot slot{};
  slot.kind = kRequestFile;
  CopyText(slot.fileName, sizeof slot.fileName, fileName.c_str());
  for (;;) {
    slot.param = received;
    slot.longArg1 = total;
    slot.longArg3 = date;
    if (!SendBlocking(*this, slot)) return false;
    for (;;) {
      if (!RecvPacket(*this)) return false;
      if (header.type != kReplyFile || replyLength < kFileEchoSize) {
        DrainReply(*this);
        return false;
      }
      total = ReadU32(replyBody + 32);
      date = ReadU32(replyBody + 36);
      const int data = replyLength - kFileEchoSize;
      if (data == 0 || total == 0) {
        // Current locally, or no such file on the server.
        return DrainReply(*this);
      }
      // More bytes than the server's own total is no file of that size; a
      // file too long, or one the disk has no room for, is not taken.
      if (static_cast<uint64_t>(received) + static_cast<uint64_t>(data) > total ||
          !DownloadMayContinue(diskFree, total, received) ||
          !temp.Append(replyBody + kFileEchoSize, data)) {
        DrainReply(*this);
        return false;
      }
      received += static_cast<uint32_t>(data);
      if (received == total) {
        if (!DrainReply(*this)) return false;
        temp.Close();
        if (!LeavesRoom(diskFree, folder, total)) return false;
        if (!CopyFileReplacing(kUpdateTemp, target.c_str())) return false;
        SetLastWriteDate(target, date);
        return true;
      }
      if (IsLastPacket(header)) break;
    }
  }
}

void TNormalClnt::DownloadListedFiles(HWND window, const char *listFile, int stepBase) {
  if (listFile == nullptr) return;
  std::vector<std::string> keys;
  ConfigureMgr::GetKeyNames(listFile, kFileListSection, keys);
  for (const std::string &key : keys) {
    char value[kListValueSize] = {};
    const DWORD n =
        GetPrivateProfileStringA(kFileListSection, key.c_str(), "", value, sizeof value, listFile);
    const std::string name(value, n);
    // Names the server chooses become paths: only a plain file name that fits
    // a request is taken.
    if (n == 0 || n >= kListValueSize - 1 || name.size() > kMaxRequestFileName ||
        GbkEqualNoCase(name, kFileListName) || !IsSafePathComponent(name)) {
      continue;
    }
    const std::vector<std::string> parts = SplitAtUnderscores(name);
    const bool optionFile = parts.size() >= 2 && GbkEqualNoCase(parts.back(), "option.xml");
    if (optionFile && !std::all_of(parts.begin(), parts.end(), [](const std::string &part) {
          return IsSafePathComponent(part);
        })) {
      continue;
    }
    DownloadConfigFile(window, name.c_str(), stepBase + std::atoi(key.c_str()));
    if (!optionFile) continue;
    // The option data of a market: ..\data\<first part>\<second part>.
    const std::string source = std::string(kConfigFolder) + "\\" + name;
    const std::string folder = std::string(kDataRoot) + "data\\" + parts[0];
    const std::string destination = folder + "\\" + parts[1];
    if (PathAccess(source.c_str(), 0) != 0) continue;
    CreateDirectoryPath(folder.c_str());
    if (CopyFileReplacing(source.c_str(), destination.c_str())) DeleteFileA(source.c_str());
  }
}

bool TNormalClnt::UpdateBlockFiles() {
  CreateDirectoryPath(kBlockFolder);
  RequestSlot slot{};
  slot.kind = kRequestBlockTypes;
  if (!SendBlocking(*this, slot)) return false;
  std::vector<uint8_t> reply;
  const ReplyResult result = JoinReply(*this, kReplyBlockTypes, 0, reply);
  if (result == ReplyResult::kFailed) return false;
  bool ok = true;
  if (result == ReplyResult::kJoined && reply.size() >= kBlockTypeEntry) {
    ok = WriteWholeFile(kBlockTypesPath, reply.data(), reply.size());
  }
  std::vector<uint8_t> types;
  if (!ReadWholeFile(kBlockTypesPath, types)) return false;
  for (size_t at = kBlockTypesHead; at + kBlockTypeEntry <= types.size(); at += kBlockTypeEntry) {
    if (!UpdateBlockType(*this, types[at])) return false;
  }
  return ok;
}

bool TNormalClnt::DownloadBondsInfo() {
  // The list is built anew from the answer; the file is replaced only when
  // the exchange completed.
  KeyedRecords records(kBondsInfoRecord);
  RequestSlot slot{};
  slot.kind = kRequestBondsInfo;
  slot.subKind = 0;
  return DownloadBondTable(*this, slot, kReplyBondsInfo, kBondsInfoHead, records, kBondsInfoPath);
}

bool TNormalClnt::DownloadBondValues(int16_t marketCode) {
  KeyedRecords records(kBondValueRecord);
  std::vector<uint8_t> held;
  if (ReadWholeFile(kBondValuePath, held)) records.Load(held);
  RequestSlot slot{};
  slot.kind = kRequestBondValues;
  slot.subKind = 1;
  slot.market = static_cast<uint16_t>(marketCode);
  return DownloadBondTable(*this, slot, kReplyBondValues, kBondValuesHead, records, kBondValuePath);
}

int TNormalClnt::QueryMarketStates(bool compare) {
  RequestSlot slot{};
  slot.kind = kRequestMarketStates;
  if (!SendBlocking(*this, slot)) return -1;
  std::vector<uint8_t> records;
  for (;;) {
    if (!RecvPacket(*this)) return -1;
    // A packet carries whole 19-byte records; one that carries none ends
    // the list, and fails the query when nothing came before it.
    if (header.type != kReplyMarketStates || replyLength < kMarketStateRecord) {
      if (!DrainReply(*this) || records.empty()) return -1;
      break;
    }
    const size_t whole = static_cast<size_t>(replyLength) / kMarketStateRecord * kMarketStateRecord;
    records.insert(records.end(), replyBody, replyBody + whole);
    if (IsLastPacket(header)) break;
  }

  const int count = static_cast<int>(records.size() / kMarketStateRecord);
  for (int i = 0; i < count; ++i) {
    const uint8_t *r = records.data() + static_cast<size_t>(i) * kMarketStateRecord;
    TMarketData *market = FindMarketByCode(static_cast<int16_t>(ReadU16(r)));
    if (market == nullptr) continue;
    market->marketState = r[2];
    DateTimeRecord t{};
    t.FromNumbers(ReadU32(r + 3), ReadU32(r + 7));
    market->SetMarketTime(t);
    market->ComputeTradeDate();
    if (compare) {
      uint8_t head[kCodeTableHead];
      ReadTableHeader(*market, head);
      if (std::memcmp(r + 11, head, 6) != 0 || std::memcmp(r + 17, head + 12, 2) != 0) {
        market->nameTableChanged = 1;
      }
    }
  }
  return count;
}

int TNormalClnt::DownloadCodeTable(TMarketData &market) {
  if (market.names == nullptr) return -1;
  uint8_t head[kCodeTableHead] = {};
  // The held version is sent only with the names it describes: without a
  // name table an "unchanged" answer would leave the market empty.
  const int32_t namesHeld = FileLength(market.FilePath("nametbl"));
  if (SettingInt("DownEach", 0) == 0 && namesHeld >= static_cast<int32_t>(kWireNameRecord + 3)) {
    ReadTableHeader(market, head);
    std::memset(head + 6, 0, sizeof head - 6);
  }
  market.instrumentCount = 0;

  RequestSlot slot{};
  slot.kind = kRequestCodeTable;
  slot.market = market.marketIndex;
  slot.longArg3 = ReadU32(head);
  slot.shortArg1 = ReadU16(head + 4);
  slot.shortArg2 = 0;
  slot.shortArg3 = market.capacity;
  slot.shortArg4 = 0;
  // The table is taken only whole, or cut at the market's capacity: a table
  // that ends early keeps the files held, whose header then asks for it
  // again.
  bool complete = false;
  for (;;) {
    if (!SendBlocking(*this, slot)) return -1;
    bool dropped = false;
    bool stopped = false;
    const uint16_t countBefore = market.instrumentCount;
    for (;;) {
      if (!RecvPacket(*this)) return -1;
      if (header.type == kReplyNotice) {
        if (replyLength > 3) {
          // The text ends at the body's end when the server sent no NUL.
          const size_t length =
              std::min<size_t>(static_cast<size_t>(replyLength) - 3, sizeof messageText - 1);
          const char *text = reinterpret_cast<const char *>(replyBody + 3);
          const size_t n = strnlen(text, length);
          std::memcpy(messageText, text, n);
          messageText[n] = '\0';
        }
        DrainReply(*this);
        return 0;
      }
      if (header.type != kReplyCodeTable || replyLength < kCodeTableHead) {
        stopped = true;
        break;
      }
      std::memcpy(head, replyBody, sizeof head);
      if (ReadU16(head + 10) == 0) {
        // The server's table is the one held.
        DrainReply(*this);
        return market.instrumentCount;
      }
      const size_t n = static_cast<size_t>(replyLength - kCodeTableHead) / kWireNameRecord;
      for (size_t i = 0; i < n; ++i) {
        if (market.instrumentCount >= market.capacity) {
          dropped = true;
          break;
        }
        StkNameRecord &name = market.names[market.instrumentCount++];
        std::memcpy(static_cast<void *>(&name), replyBody + kCodeTableHead + i * kWireNameRecord,
                    kWireNameRecord);
        name.market = market.marketIndex;
      }
      if (n == 0) stopped = true;
      if (dropped || stopped || market.instrumentCount >= ReadU16(head + 12) ||
          IsLastPacket(header)) {
        break;
      }
    }
    if (!DrainReply(*this)) return -1;
    if (stopped) break;
    const uint32_t next = static_cast<uint32_t>(ReadU16(head + 8)) + ReadU16(head + 10);
    const uint16_t total = ReadU16(head + 12);
    if (dropped || next >= total || market.instrumentCount >= total) {
      complete = true;
      break;
    }
    // A reply that brought nothing or did not move forward ends it too.
    if (market.instrumentCount == countBefore || next <= slot.shortArg2) break;
    slot.longArg3 = ReadU32(head);
    slot.shortArg1 = ReadU16(head + 4);
    slot.shortArg2 = static_cast<uint16_t>(next);
    slot.shortArg4 = total;
  }
  if (!complete) return -1;

  const uint16_t count = market.instrumentCount;
  // A table holding what a name table may not is refused before it can
  // replace the one on disk, and none of it stays in the store.
  if (!IsValidNameTable(market.names, count, market.info.kindCount)) {
    std::memset(static_cast<void *>(market.names), 0, count * sizeof(StkNameRecord));
    market.instrumentCount = 0;
    return -1;
  }
  for (uint32_t i = 0; i < count; ++i) {
    StkNameRecord &r = market.names[i];
    r.market = market.marketIndex;
    r.index = static_cast<uint16_t>(i);
    r.code[kCodeSize - 1] = '\0';
    r.name[kCodeSize - 1] = '\0';
    TrimRight(r.code);
    TrimRight(r.name);
  }
  if (market.FilesUsable()) {
    CreateDirectoryPath(market.DataFolder().c_str());
    // The header only follows names that were written: a header naming a
    // table that is not on disk would keep the old names for good.
    if (!WriteWholeFile(market.FilePath("nametbl").c_str(), market.names,
                        count * sizeof(StkNameRecord)) ||
        !WriteWholeFile(market.FilePath("ntblhead").c_str(), head, sizeof head)) {
      return -1;
    }
  }

  if (market.mappedCodes != nullptr) {
    // The mapped codes belong to the names just replaced.
    std::memset(static_cast<void *>(market.mappedCodes), 0,
                static_cast<size_t>(market.capacity) * sizeof(MappedCodeRecord));
    RequestSlot names{};
    names.kind = kRequestNameTable;
    names.market = market.marketIndex;
    if (!SendBlocking(*this, names)) return -1;
    for (;;) {
      if (!RecvPacket(*this)) return -1;
      if (header.type != kReplyNameTable || replyLength < kNameTableHead) {
        if (!DrainReply(*this)) return -1;
        break;
      }
      const size_t n = static_cast<size_t>(replyLength - kNameTableHead) / kNameTableRecord;
      for (size_t i = 0; i < n; ++i) {
        const uint8_t *record = replyBody + kNameTableHead + i * kNameTableRecord;
        char code[kCodeSize + 1] = {};
        std::memcpy(code, record, kCodeSize);
        const int32_t index = market.FindIndexByCode(code);
        if (index < 0) continue;
        MappedCodeRecord &mapped = market.mappedCodes[index];
        std::memcpy(mapped.code, record + kCodeSize, kCodeSize);
        mapped.code[kCodeSize - 1] = '\0';
      }
      if (IsLastPacket(header)) break;
    }
    if (!IsValidMappedCodes(market.mappedCodes, count)) {
      // Refused as a name table is: the file on disk stays.
      std::memset(static_cast<void *>(market.mappedCodes), 0,
                  static_cast<size_t>(market.capacity) * sizeof(MappedCodeRecord));
      return -1;
    }
    if (market.FilesUsable() &&
        !WriteWholeFile(market.FilePath("nametble").c_str(), market.mappedCodes,
                        count * sizeof(MappedCodeRecord))) {
      return -1;
    }
  }
  return count;
}

int TNormalClnt::DownloadFinanceData(TMarketData &market) {
  RequestSlot slot{};
  slot.kind = kRequestFinance;
  slot.market = market.marketIndex;
  if (!SendBlocking(*this, slot)) return -1;
  bool first = true;
  for (;;) {
    if (!RecvPacket(*this)) return -1;
    if (header.type != kReplyFinance || replyLength < kFinanceHead) {
      return DrainReply(*this) ? 0 : -1;
    }
    const uint8_t *body = replyBody;
    size_t length = static_cast<size_t>(replyLength);
    if (first) {
      body += kFinanceHead;
      length -= kFinanceHead;
      first = false;
    }
    for (size_t at = 0; at + kFinanceRecord <= length; at += kFinanceRecord) {
      const uint16_t index = ReadU16(body + at);
      if (market.finance == nullptr || index >= market.capacity) continue;
      std::memcpy(static_cast<void *>(&market.finance[index]), body + at + 2, kFinanceBytes);
    }
    if (IsLastPacket(header)) return 0;
  }
}
