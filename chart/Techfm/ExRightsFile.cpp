// The weight file of an instrument: which instruments keep one, its path
// (through the one builder of instrument file paths, which refuses unsafe
// codes and folders) and its reading.
#include "chart/Techfm/ExRights.h"

#include "core/base/FileIO.h"
#include "market/series/StoreFiles.h"
#include "market/store/MarketData.h"
#include "market/store/MarketTables.h"

namespace {

constexpr uint8_t kShareMarketType = 0;
constexpr uint8_t kShareKindType = 20;

}  // namespace

bool HasExRightsRecords(STKPTR instrument) {
  const TMarketData *store = GetMarketData(instrument.market);
  if (store == nullptr || store->info.type != kShareMarketType) {
    return false;
  }
  const MarketKindRecord *kind = store->GetKind(instrument.kind);
  return kind != nullptr && kind->type == kShareKindType;
}

std::string ExRightsFilePath(STKPTR instrument) {
  const StkNameRecord *name = instrument.GetNameRecord();
  const TMarketData *store = GetMarketData(instrument.market);
  if (name == nullptr || store == nullptr) {
    return std::string();
  }
  return InstrumentFilePath(*store, "weight", name->code, ".wgt");
}

bool ReadExRightsFile(STKPTR instrument, WeightRecord *&records, uint32_t &count) {
  count = 0;
  if (instrument.GetNameRecord() == nullptr) {
    return false;
  }
  const std::string path = ExRightsFilePath(instrument);
  const int32_t file = path.empty() ? -1 : FileOpen(path.c_str(), "rb", 64);
  // A handle of 0 or below counts as not opened, so a missing file reads as no events: count stays
  // 0 and true is returned.
  if (file <= 0) {
    return true;
  }
  const int32_t size = FileSize(file);
  // Only whole records are kept: an 80-byte file gives 80 / 36 = 2, and the trailing 8 bytes are
  // ignored. A size of 0 or less gives 0.
  const uint32_t whole = size > 0 ? static_cast<uint32_t>(size) / sizeof(WeightRecord) : 0;
  // If the reservation fails, records is null and count stays 0, but the file is still closed
  // below.
  if (whole != 0 && ReserveWeightRecords(records, whole)) {
    const int32_t bytes = FileRead(file, records, sizeof(WeightRecord), whole);
    // Count comes from the read's result divided by the record size, so a short read keeps only
    // the whole records it delivered.
    count = bytes > 0 ? static_cast<uint32_t>(bytes) / sizeof(WeightRecord) : 0;
  }
  FileClose(file);
  return true;
}
