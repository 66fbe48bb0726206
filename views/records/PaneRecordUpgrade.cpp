/*
 * Reads one pane's stored attribute and state records from raw bytes and brings both to the
 * layouts a version-16 page file holds. kLayouts gives each record's byte size per page-file
 * version, and the attribute bytes come first. The attribute record climbs through
 * UpgradeStoredAttr and the AttrChain overloads to VIEW_ATTR_15 and is then wrapped in
 * VIEW_ATTR_FILE_VERSION_15. The state record climbs through UpgradeStoredData and the DataChain
 * overloads to MVCDATA_16, and versions 15 and 16 skip part or all of this.
 */
#include "views/records/PaneRecordUpgrade.h"

#include <array>
#include <bit>
#include <cstring>

#include "views/records/MvcDataUpgrade.h"
#include "views/records/ViewAttrUpgrade.h"
#include "views/records/ViewKinds.h"

namespace {

// A record from its stored bytes, without running its constructor.
template <typename T>
T Read(const uint8_t *bytes) {
  // Reads exactly sizeof(T) bytes, so the caller must have checked the length first; bit_cast
  // needs T to be trivially copyable.
  std::array<uint8_t, sizeof(T)> raw;
  std::memcpy(raw.data(), bytes, raw.size());
  return std::bit_cast<T>(raw);
}

// --- Attribute chains, oldest layout first ---------------------------------------

VIEW_ATTR_15 AttrChain(const VIEW_ATTR_13 &attr) { return UpgradeAttr(UpgradeAttr(attr)); }
VIEW_ATTR_15 AttrChain(const VIEW_ATTR_12 &attr) { return UpgradeAttr(UpgradeAttr(attr)); }
// VIEW_ATTR_11, 10 and 5 each take one UpgradeAttr step and hand the result to the AttrChain
// overload for its type.
VIEW_ATTR_15 AttrChain(const VIEW_ATTR_11 &attr) { return AttrChain(UpgradeAttr(attr)); }
VIEW_ATTR_15 AttrChain(const VIEW_ATTR_10 &attr) { return AttrChain(UpgradeAttr(attr)); }
VIEW_ATTR_15 AttrChain(const VIEW_ATTR_5 &attr) { return AttrChain(UpgradeAttr(attr)); }

VIEW_ATTR_15 UpgradeStoredAttr(int version, const uint8_t *bytes) {
  switch (version) {
    case 5:
      return AttrChain(Read<VIEW_ATTR_5>(bytes));
    case 7:
      return AttrChain(AttrFromStored(Read<VIEW_ATTR_FILE_VERSION_7>(bytes)));
    case 8:
    case 9: {
      VIEW_ATTR_10 attr = AttrFromStored(Read<VIEW_ATTR_FILE_VERSION_8>(bytes));
      // Only for version 8, not 9, a quote table's TopRowOrN is set to -1 before the chain runs.
      if (version == 8 && attr.V5.Kind == kViewQuoteTable) attr.TopRowOrN = -1;
      return AttrChain(attr);
    }
    case 10:
      return AttrChain(AttrFromStored(Read<VIEW_ATTR_FILE_VERSION_10>(bytes)));
    case 11:
      return AttrChain(AttrFromStored(Read<VIEW_ATTR_FILE_VERSION_11>(bytes)));
    case 12:
      return AttrChain(AttrFromStored(Read<VIEW_ATTR_FILE_VERSION_12>(bytes)));
    case 13:
      return AttrChain(AttrFromStored(Read<VIEW_ATTR_FILE_VERSION_13>(bytes)));
    default:  // 14: only the version-13 record inside is read
      return AttrChain(AttrFromStored(Read<VIEW_ATTR_FILE_VERSION_14>(bytes).Stored));
  }
}

// --- State chains ---------------------------------------------------------------

MVCDATA_16 DataChain(const MVCDATA_12 &data) { return UpgradeData(UpgradeData(data)); }
// Version 10 goes to 11, then to 12, then joins the 12 chain to 15 and 16.
MVCDATA_16 DataChain(const MVCDATA_10 &data) { return DataChain(UpgradeData(UpgradeData(data))); }

MVCDATA_16 UpgradeStoredData(int version, const uint8_t *bytes) {
  switch (version) {
    case 5:
      // 5 to 7, then 7 to 10 by way of a zeroed 8.
      return DataChain(UpgradeData(UpgradeData(Read<MVCDATA_5>(bytes))));
    case 7:
      return DataChain(UpgradeData(Read<MVCDATA_7>(bytes)));
    case 8:
    case 9:
      return DataChain(UpgradeData(Read<MVCDATA_8>(bytes)));
    case 10:
      return DataChain(DataFromStored(Read<MVCDATA_10>(bytes)));
    case 15:
      return UpgradeData(Read<MVCDATA_15>(bytes));
    default:  // 11 to 14
      return DataChain(Read<MVCDATA_12>(bytes));
  }
}

struct PaneLayout {
  int version;
  size_t attrSize;
  size_t dataSize;
};

// Versions 8 and 9 share both sizes, 11 to 14 store MVCDATA_12, and 15 and 16 share the attribute
// size. Example: version 16 takes 1716 bytes plus sizeof(MVCDATA_16); a version not listed, such
// as 6, finds no layout.
constexpr PaneLayout kLayouts[] = {
    {5, sizeof(VIEW_ATTR_5), sizeof(MVCDATA_5)},
    {7, sizeof(VIEW_ATTR_FILE_VERSION_7), sizeof(MVCDATA_7)},
    {8, sizeof(VIEW_ATTR_FILE_VERSION_8), sizeof(MVCDATA_8)},
    {9, sizeof(VIEW_ATTR_FILE_VERSION_8), sizeof(MVCDATA_8)},
    {10, sizeof(VIEW_ATTR_FILE_VERSION_10), sizeof(MVCDATA_10)},
    {11, sizeof(VIEW_ATTR_FILE_VERSION_11), sizeof(MVCDATA_12)},
    {12, sizeof(VIEW_ATTR_FILE_VERSION_12), sizeof(MVCDATA_12)},
    {13, sizeof(VIEW_ATTR_FILE_VERSION_13), sizeof(MVCDATA_12)},
    {14, sizeof(VIEW_ATTR_FILE_VERSION_14), sizeof(MVCDATA_12)},
    {15, sizeof(VIEW_ATTR_FILE_VERSION_15), sizeof(MVCDATA_15)},
    {16, sizeof(VIEW_ATTR_FILE_VERSION_15), sizeof(MVCDATA_16)},
};

const PaneLayout *FindLayout(int version) {
  for (const PaneLayout &layout : kLayouts) {
    if (layout.version == version) return &layout;
  }
  return nullptr;
}

}  // namespace

size_t PaneRecordsSize(int fileVersion) {
  const PaneLayout *layout = FindLayout(fileVersion);
  return layout != nullptr ? layout->attrSize + layout->dataSize : 0;
}

bool UpgradePaneRecords(int fileVersion, const uint8_t *bytes, size_t length, VIEW_ATTR_FILE_VERSION_15 &attr,
                        MVCDATA_16 &data) {
  const PaneLayout *layout = FindLayout(fileVersion);
  // Bytes beyond the two records are ignored; attr and data are left untouched when this returns
  // false.
  if (layout == nullptr || bytes == nullptr || length < layout->attrSize + layout->dataSize) return false;
  const uint8_t *dataBytes = bytes + layout->attrSize;
  // Versions 15 and 16 already store the file form, so it is copied as is, names and text
  // included.
  if (fileVersion >= 15) {
    attr = Read<VIEW_ATTR_FILE_VERSION_15>(bytes);
  } else {
    attr = VIEW_ATTR_FILE_VERSION_15(UpgradeStoredAttr(fileVersion, bytes));
  }
  // Only version-16 state is copied as is; version 15 still takes the last UpgradeData step, which
  // writes the block names.
  if (fileVersion == 16) {
    data = Read<MVCDATA_16>(dataBytes);
  } else {
    data = UpgradeStoredData(fileVersion, dataBytes);
  }
  return true;
}
