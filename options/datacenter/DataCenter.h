// The registry of data centers: process-wide stores of data derived from
// the market stores and the configuration after login, by kind (1 option
// data, 2 status-bar instruments). It is rebuilt as a whole by ReloadAll, so
// readers ask it on every use and never keep a data center across a reload.
// No lock: a reload runs before any reader exists (login thread) or on the
// GUI thread.
#pragma once

#include <cstdint>
#include <map>
#include <memory>

#include "core/base/WindowMessages.h"
#include "platform/kernel/WinTypes.h"


inline constexpr uint8_t kOptionsDataCenter = 1;
inline constexpr uint8_t kSBStockDataCenter = 2;

class CommonDataCenter {
 public:
  CommonDataCenter() = default;
  virtual ~CommonDataCenter() = default;
  CommonDataCenter(const CommonDataCenter &) = delete;
  CommonDataCenter &operator=(const CommonDataCenter &) = delete;

  // (Re)builds the content; posts kMsgDataCenterProgress with the kind as
  // wParam to the window first when there is one.
  virtual bool LoadData(HWND window) = 0;
};

class DataCenter {
 public:
  // The registry, created empty on the first call; never null.
  [[gnu::always_inline]] static DataCenter *GetInstance() { return instance_ != nullptr ? instance_ : CreateInstance(); }
  // The registered data center of the kind; null when there is no registry
  // yet or the kind has no data center, and nothing is created. Inline for
  // the look-up of every metric.
  [[gnu::always_inline]] static CommonDataCenter *Registered(uint8_t kind) {
    return instance_ != nullptr && kind < kKindSlots ? instance_->byKind_[kind] : nullptr;
  }
  // Destroys the registry and its data centers; harmless when there is none.
  static void FreeInstance();

  ~DataCenter();
  DataCenter(const DataCenter &) = delete;
  DataCenter &operator=(const DataCenter &) = delete;

  // The registered data center of the kind, created (empty, not loaded) when
  // absent; null for a kind other than 1 and 2. Inline for the look-up of
  // every metric: a registered kind is answered from its slot.
  [[gnu::always_inline]] CommonDataCenter *GetDataCenter(uint8_t kind) {
    return kind < kKindSlots && byKind_[kind] != nullptr ? byKind_[kind] : CreateDataCenter(kind);
  }
  // A new empty data center of the kind, stored under it; null and nothing
  // stored for another kind.
  CommonDataCenter *CreateDataCenter(uint8_t kind);
  // Posts 2736 (wParam 0) to the window when there is one, replaces every
  // data center by a new one and loads them in kind order. Always true.
  bool ReloadAll(HWND window);
  // Deletes every data center and empties the map.
  void ClearDataCenters();

  const std::map<uint32_t, std::unique_ptr<CommonDataCenter>> &DataCenters() const { return centers_; }

 private:
  static constexpr uint8_t kKindSlots = 3;

  DataCenter() = default;
  static DataCenter *CreateInstance();

  static inline DataCenter *instance_ = nullptr;

  std::map<uint32_t, std::unique_ptr<CommonDataCenter>> centers_;
  // The data centers of centers_ by kind, for the look-ups of every metric.
  CommonDataCenter *byKind_[kKindSlots] = {};
};

// Posts the progress message to the window when it is not null.
void PostDataCenterProgress(HWND window, WPARAM kind);
