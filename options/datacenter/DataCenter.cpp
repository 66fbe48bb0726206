/*
 * Implements the data-center registry, a singleton that owns each data center in a map keyed by
 * kind and mirrors the raw pointers in the byKind_ slots for the inline look-ups. ReloadAll clears
 * both structures, recreates kinds 1 and 2, then loads them in map order.
 */
#include "options/datacenter/DataCenter.h"

#include <algorithm>
#include <iterator>

#include "options/datacenter/OptionsDataCenter.h"
#include "options/datacenter/SBStockDataCenter.h"
#include "platform/user/Message.h"

void PostDataCenterProgress(HWND window, WPARAM kind) {
  if (window != nullptr) {
    PostMessageA(window, kMsgDataCenterProgress, kind, 0);
  }
}

// Reached from GetInstance only while instance_ is null.
DataCenter *DataCenter::CreateInstance() {
  instance_ = new DataCenter();
  return instance_;
}

void DataCenter::FreeInstance() {
  delete instance_;
  instance_ = nullptr;
}

DataCenter::~DataCenter() { ClearDataCenters(); }

CommonDataCenter *DataCenter::CreateDataCenter(uint8_t kind) {
  std::unique_ptr<CommonDataCenter> made;
  switch (kind) {
    case kOptionsDataCenter:
      made = std::make_unique<OptionsDataCenter>();
      break;
    case kSBStockDataCenter:
      made = std::make_unique<SBStockDataCenter>();
      break;
    default:
      return nullptr;
  }
  // Taken before the move, because made is empty afterwards.
  CommonDataCenter *raw = made.get();
  // Callers create only absent kinds; an existing entry is replaced (and,
  // being owned, freed rather than leaked).
  centers_[kind] = std::move(made);
  // kind is 1 or 2 here, inside byKind_'s three slots, so the slot always names the object the map
  // owns.
  byKind_[kind] = raw;
  return raw;
}

bool DataCenter::ReloadAll(HWND window) {
  PostDataCenterProgress(window, 0);
  ClearDataCenters();
  CreateDataCenter(kOptionsDataCenter);
  CreateDataCenter(kSBStockDataCenter);
  // std::map iterates in ascending key order, so the option data (1) loads before the status-bar
  // data (2).
  for (auto &[kind, center] : centers_) {
    if (center) {
      center->LoadData(window);
    }
  }
  return true;
}

void DataCenter::ClearDataCenters() {
  for (auto &[kind, center] : centers_) {
    center.reset();
  }
  centers_.clear();
  // Without this, Registered and GetDataCenter would hand out pointers to the data centers just
  // freed.
  std::fill(std::begin(byKind_), std::end(byKind_), nullptr);
}
