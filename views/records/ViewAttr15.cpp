/*
 * Implements VIEW_ATTR_15's constructors, its link to the display settings, and the browse slot
 * accessors, which read and write raw bytes inside Blocks.
 */
#include "views/records/ViewAttr15.h"

#include <cstring>

#include "views/records/RecordSettings.h"
#include "views/records/RecordText.h"

// Zeroes the padding bytes too, so a record written to a file carries no leftover bytes.
VIEW_ATTR_15::VIEW_ATTR_15(ZeroedRecord) { std::memset(static_cast<void *>(this), 0, sizeof *this); }

VIEW_ATTR_15::VIEW_ATTR_15() : VIEW_ATTR_15(ZeroedRecord{}) {
  LoadUiProperty();
  SetFieldText(Url, ReadWebUrl1());
}

void VIEW_ATTR_15::LoadUiProperty() { Property = ReadUiProperty(); }

void VIEW_ATTR_15::SaveUiProperty() const { WriteUiProperty(Property); }

namespace {
// memcpy at a byte offset avoids misaligned or type-punned access to the int16_t array underneath.
template <typename T>
T ReadAt(const VIEW_ATTR_15 &attr, size_t offset) {
  T value;
  std::memcpy(&value, reinterpret_cast<const char *>(&attr) + offset, sizeof value);
  return value;
}
template <typename T>
void WriteAt(VIEW_ATTR_15 &attr, size_t offset, T value) {
  std::memcpy(reinterpret_cast<char *>(&attr) + offset, &value, sizeof value);
}
}  // namespace

// Offset 276 is Blocks[60] (156 + 2 × 60), so BrowsePos spans Blocks[60..61] and BrowseListRef
// spans Blocks[62..63].
int32_t VIEW_ATTR_15::BrowsePos() const { return ReadAt<int32_t>(*this, kBrowsePosOffset); }
void VIEW_ATTR_15::SetBrowsePos(int32_t position) { WriteAt(*this, kBrowsePosOffset, position); }
uint32_t VIEW_ATTR_15::BrowseListRef() const { return ReadAt<uint32_t>(*this, kBrowseListRefOffset); }
void VIEW_ATTR_15::SetBrowseListRef(uint32_t handle) { WriteAt(*this, kBrowseListRefOffset, handle); }
