// The demo market's files: the plan of a date (DemoMarket.cpp) written into
// a run tree's folders. Apart from the plan, so that what builds only the
// plan does not bring the file layer with it.
#include "tools/demomarket/DemoMarket.h"

#include <string.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "core/base/Directory.h"
#include "core/base/FileIO.h"
#include "market/store/DataIO.h"
#include "market/store/MarketData.h"
#include "market/store/MarketTables.h"

namespace demomarket {
namespace {

// --- Files -----------------------------------------------------------------

bool Exists(const std::string &path) { return PathAccess(path.c_str(), 0) == 0; }

// Succeeds only when every byte is written and the file is then cut to exactly size bytes. An
// empty buffer skips the write and only truncates the file to zero. Any failure leaves a message
// naming the path.
bool WriteBytes(const std::string &path, const void *data, size_t size, std::string *error) {
  const int32_t h = FileOpen(path.c_str(), "wb", 64);
  bool ok = h > 0;
  if (ok && size > 0) ok = FileWrite(h, data, 1, size) == static_cast<int32_t>(size);
  if (ok) ok = FileTruncate(h, static_cast<int32_t>(size)) == static_cast<int32_t>(size);
  FileClose(h);
  if (!ok && error != nullptr) *error = "cannot write " + path;
  return ok;
}

// Gathers one member of each instrument, in instrument order, so record i of every table file
// belongs to the same instrument.
template <typename T>
std::vector<T> Column(const MarketPlan &mp, T InstrumentPlan::*field) {
  std::vector<T> out;
  out.reserve(mp.instruments.size());
  for (const InstrumentPlan &ip : mp.instruments) out.push_back(ip.*field);
  return out;
}

// The file is the bare array of records with no header, so an empty vector gives an empty file.
template <typename T>
bool WriteRecords(const std::string &path, const std::vector<T> &records, std::string *error) {
  return WriteBytes(path, records.data(), records.size() * sizeof(T), error);
}

std::string Folder(std::string path) {
  while (!path.empty() && (path.back() == '\\' || path.back() == '/')) path.pop_back();
  return path;
}

// The market records of the mkinfo.cfg in place; empty when it cannot be
// read.
std::vector<MarketInfoRecord> ReadMarketInfo(const std::string &path) {
  std::vector<MarketInfoRecord> records;
  const int32_t h = FileOpen(path.c_str(), "rb", 64);
  if (h <= 0) return records;
  MarketInfoFileHeader header{};
  if (FileRead(h, &header, 1, sizeof header) == static_cast<int32_t>(sizeof header)) {
    // Only the low byte of marketCount counts, capped at kMaxMarkets, so a damaged count cannot
    // size the read beyond the slots.
    const int count = std::min<int>(header.marketCount & 0xFF, kMaxMarkets);
    records.resize(count);
    const int32_t got = FileRead(h, records.data(), 1, records.size() * sizeof(MarketInfoRecord));
    // Keeps only the whole records actually read, so a short file yields fewer records and a
    // failed read yields none.
    records.resize(std::max<int32_t>(got, 0) / sizeof(MarketInfoRecord));
  }
  FileClose(h);
  return records;
}

// Byte-for-byte, padding included, so a market matches only if every field, hours and folder
// alike, is identical.
bool SameRecord(const MarketInfoRecord &a, const MarketInfoRecord &b) {
  return std::memcmp(&a, &b, sizeof a) == 0;
}

}  // namespace

bool WriteDemoMarket(const std::string &cfgFolder, const std::string &dataFolder, int year, int month, int day,
                     std::string *error, const WriteOptions &options, WriteResult *result) {
  // Parsing and planning come first; when either fails, its message stands and no folder or file
  // is touched.
  Description description;
  const std::string text = options.description.empty() ? BuiltInDescription() : options.description;
  if (!ParseDescription(text, &description, error)) return false;
  DemoPlan plan;
  if (!BuildDemoPlan(description, Date{year, month, day}, &plan, error)) return false;

  WriteResult local;
  // Bookkeeping goes to a local result when the caller passes none, so the code below never tests
  // for null.
  WriteResult &res = result != nullptr ? *result : local;
  const std::string cfg = Folder(cfgFolder);
  const std::string data = Folder(dataFolder);
  // The creation result is not relied on; the folder's existence afterwards decides.
  for (const std::string &folder : {cfg, data}) {
    CreateDirectoryPath(folder.c_str());
    if (!DirectoryExists(folder.c_str())) {
      if (error != nullptr) *error = "cannot create the folder " + folder;
      return false;
    }
  }
  const bool replace = options.replaceExisting;
  // Writes a whole file unless it exists and may not be replaced.
  auto lay = [&](const std::string &path, const void *bytes, size_t size) {
    // A kept file still counts as success, and it is listed under kept.
    if (!replace && Exists(path)) {
      res.kept.push_back(path);
      return true;
    }
    if (!WriteBytes(path, bytes, size, error)) return false;
    res.written.push_back(path);
    return true;
  };

  // The market information file: header and 128 slots.
  const std::string mkinfo = cfg + "\\mkinfo.cfg";
  std::vector<MarketInfoRecord> inPlace;
  bool ownInfo = false;
  {
    // Zero-filled to the full size, so slots after the last market stay empty.
    std::string file(kMarketInfoFileSize, '\0');
    MarketInfoFileHeader header{};
    header.marketCount = static_cast<uint16_t>(plan.markets.size());
    std::memcpy(file.data(), &header, sizeof header);
    for (size_t i = 0; i < plan.markets.size(); ++i) {
      std::memcpy(file.data() + sizeof header + i * sizeof(MarketInfoRecord), &plan.markets[i].info,
                  sizeof(MarketInfoRecord));
    }
    const size_t before = res.written.size();
    if (!lay(mkinfo, file.data(), file.size())) return false;
    // The file was written by this call only if lay added a path, which tells a fresh mkinfo.cfg
    // from one kept in place.
    ownInfo = res.written.size() != before;
    if (!ownInfo) inPlace = ReadMarketInfo(mkinfo);
  }

  for (const MarketPlan &mp : plan.markets) {
    const std::string folder = data + "\\" + MarketFolderName(mp.info);
    std::string ext = ".";
    ext += MarketFileExtension(mp.info);
    const std::string names = folder + "\\nametbl" + ext;
    // nametbl alone decides for the whole set, so an existing one keeps ntblhead, real and the
    // others as they are, even when those are missing.
    if (!replace && Exists(names)) {
      res.kept.push_back(names);
      continue;
    }
    // Tables go only under a market record that gives them their meaning.
    if (!ownInfo && std::none_of(inPlace.begin(), inPlace.end(), [&](const MarketInfoRecord &r) {
          return SameRecord(r, mp.info);
        })) {
      continue;
    }
    CreateDirectoryPath(folder.c_str());
    if (!DirectoryExists(folder.c_str())) {
      if (error != nullptr) *error = "cannot create the folder " + folder;
      return false;
    }
    NameTableFileHeader head{};
    // Packs the generation date as YYYYMMDD.
    head.version = static_cast<uint32_t>(year * 10000 + month * 100 + day);
    head.subVersion = 1;
    head.marketCode = static_cast<uint16_t>(mp.info.code);
    head.firstRecord = 0;
    // Fits in 16 bits because BuildDemoPlan refuses markets of more than 65535 instruments.
    head.recordCount = static_cast<uint16_t>(mp.instruments.size());
    head.totalRecords = head.recordCount;
    // Evaluation stops at the first failure. Files already laid remain on disk but are not listed
    // in written.
    if (!WriteRecords(names, Column(mp, &InstrumentPlan::name), error) ||
        !WriteBytes(folder + "\\ntblhead" + ext, &head, sizeof head, error) ||
        !WriteRecords(folder + "\\real" + ext, Column(mp, &InstrumentPlan::quote), error)) {
      return false;
    }
    // Paths are recorded only once all three files are in place.
    res.written.push_back(names);
    res.written.push_back(folder + "\\ntblhead" + ext);
    res.written.push_back(folder + "\\real" + ext);
    if (mp.keepsMappedCodes) {
      if (!WriteRecords(folder + "\\nametble" + ext, Column(mp, &InstrumentPlan::mapped), error)) return false;
      res.written.push_back(folder + "\\nametble" + ext);
    }
    if (mp.keepsFinance) {
      // One empty finance record per instrument, matching the name table's order.
      const std::vector<StkFinanceRecord> finance(mp.instruments.size(), StkFinanceRecord{});
      if (!WriteRecords(folder + "\\Finance" + ext, finance, error)) return false;
      res.written.push_back(folder + "\\Finance" + ext);
    }
  }

  // ver.id and the calendar files come last, each kept or written on its own; && stops at the
  // first failure.
  const int32_t version = kDataVersion;
  return lay(data + "\\ver.id", &version, sizeof version) &&
         lay(cfg + "\\TimeZone.ini", plan.timeZoneIni.data(), plan.timeZoneIni.size()) &&
         lay(cfg + "\\holiday.ini", plan.holidayIni.data(), plan.holidayIni.size()) &&
         lay(cfg + "\\exwkday.ini", plan.extraWorkdayIni.data(), plan.extraWorkdayIni.size()) &&
         lay(cfg + "\\FridayEx.ini", plan.fridayIni.data(), plan.fridayIni.size());
}

}  // namespace demomarket
