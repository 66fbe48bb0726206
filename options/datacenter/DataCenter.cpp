#include "options/datacenter/DataCenter.h"

#include <algorithm>
#include <iterator>

#include "options/datacenter/OptionsDataCenter.h"
#include "options/datacenter/SBStockDataCenter.h"
#include "platform/user/Message.h"

namespace {
DataCenter *g_dataCenter = nullptr;
}  // namespace

void PostDataCenterProgress(HWND window, WPARAM kind) {
  if (window != nullptr) {
    PostMessageA(window, kMsgDataCenterProgress, kind, 0);
  }
}

DataCenter *DataCenter::GetInstance() {
  if (g_dataCenter == nullptr) {
    g_dataCenter = new DataCenter();
  }
  return g_dataCenter;
}

void DataCenter::FreeInstance() {
  delete g_dataCenter;
  g_dataCenter = nullptr;
}

DataCenter::~DataCenter() { ClearDataCenters(); }

CommonDataCenter *DataCenter::GetDataCenter(uint8_t kind) {
  if (kind < std::size(byKind_) && byKind_[kind] != nullptr) {
    return byKind_[kind];
  }
  auto it = centers_.find(kind);
  if (it != centers_.end() && it->second) {
    return it->second.get();
  }
  return CreateDataCenter(kind);
}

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
  CommonDataCenter *raw = made.get();
  // Callers create only absent kinds; an existing entry is replaced (and,
  // being owned, freed rather than leaked).
  centers_[kind] = std::move(made);
  byKind_[kind] = raw;
  return raw;
}

bool DataCenter::ReloadAll(HWND window) {
  PostDataCenterProgress(window, 0);
  ClearDataCenters();
  CreateDataCenter(kOptionsDataCenter);
  CreateDataCenter(kSBStockDataCenter);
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
  std::fill(std::begin(byKind_), std::end(byKind_), nullptr);
}
