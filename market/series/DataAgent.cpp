// The agent pool: attaching and detaching subscribers, the notices to the
// windows and the entry points of live quotes, written replies and
// refreshes.
#include "market/series/DataAgent.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "core/base/Memory.h"
#include "core/containers/EArray.h"
#include "market/series/DataAgentInternal.h"
#include "market/series/HistoryFiles.h"
#include "market/series/SeriesHooks.h"
#include "market/store/MarketData.h"
#include "market/store/MarketTables.h"
#include "market/store/TradeSide.h"
#include "platform/user/Message.h"

namespace {

constexpr int kPoolStep = 64;

EArray<CDataAgent> *g_pool = nullptr;
uint32_t g_nextRequestId = 1;
uint64_t g_seriesRevision = 1;

// Attach and detach calls made while a notification loop runs wait here
// until the outermost loop has ended. Every queued attach names the slot it
// will use; slots named by queued attaches are kept from other uses.
struct PendingCall {
  bool attach;
  int32_t index;
  STKPTR handle;
  uint8_t type;
  uint32_t period;
  intptr_t subscriber;
  int32_t mode;
};
int g_notifyDepth = 0;
std::vector<PendingCall> g_pending;
std::vector<int32_t> g_reserved;

// The instruments the active agents follow, as bits by a hash of market
// and instrument index: a quote of an instrument whose bit is clear has no
// agent to update, which is so for most quotes. A bit is set when an agent
// starts; the bits are made again from the active agents when one stops.
constexpr uint32_t kFollowedBits = 1024;
uint64_t g_followed[kFollowedBits / 64] = {};

uint32_t FollowedBit(uint8_t market, uint16_t index) {
  return (static_cast<uint32_t>(index) * 2654435761u ^ static_cast<uint32_t>(market) * 40503u) % kFollowedBits;
}

void MarkFollowed(const STKPTR &handle) {
  const uint32_t bit = FollowedBit(handle.market, handle.index);
  g_followed[bit / 64] |= uint64_t{1} << (bit % 64);
}

bool MayBeFollowed(uint8_t market, uint16_t index) {
  const uint32_t bit = FollowedBit(market, index);
  return (g_followed[bit / 64] >> (bit % 64) & 1) != 0;
}

EArray<CDataAgent> &Pool() {
  if (g_pool == nullptr) {
    g_pool = new EArray<CDataAgent>(kPoolStep);
  }
  return *g_pool;
}

CDataAgent &At(int32_t index) { return Pool().GetData()[index]; }

void ClearSlot(CDataAgent &a) {
  std::memset(static_cast<void *>(&a), 0, sizeof a);
  a.parent = -1;
}

bool IsReserved(int32_t index) { return std::find(g_reserved.begin(), g_reserved.end(), index) != g_reserved.end(); }

// Tick agents keep their live-tick count in the period field, so they are
// matched on the type alone; every other series on its period too.
bool SameSeries(const CDataAgent &a, const STKPTR &handle, uint8_t type, uint32_t period) {
  if (a.handle.market != handle.market || a.handle.index != handle.index || a.type != type) {
    return false;
  }
  return type == kSeriesTicks || type == kSeriesRecentTicks || a.period == period;
}

// Appends the subscriber when the list of its mode has room.
bool AddSubscriber(CDataAgent &a, intptr_t subscriber, int32_t mode) {
  if (mode == kAttachWindow && a.windowCount < kAgentMaxWindows) {
    a.windows[a.windowCount++] = reinterpret_cast<HWND>(subscriber);
    return true;
  }
  if (mode == kAttachDerived && a.derivedCount < kAgentMaxDerived) {
    a.derived[a.derivedCount++] = static_cast<int32_t>(subscriber);
    return true;
  }
  return false;
}

// The first free slot no queued attach has named, or a new zeroed slot at
// the end of the pool; -1 when the pool cannot grow.
int32_t TakeSlot() {
  EArray<CDataAgent> &pool = Pool();
  for (int32_t i = 0; i < pool.GetCount(); ++i) {
    if (!At(i).IsActive() && !IsReserved(i)) {
      ClearSlot(At(i));
      return i;
    }
  }
  CDataAgent fresh;
  ClearSlot(fresh);
  return pool.Add(fresh);
}

int32_t AttachNow(STKPTR handle, uint8_t type, uint32_t period, intptr_t subscriber, int32_t mode);

// Makes a free slot the agent of the series with its first subscriber and
// builds it. The pool may grow while a bar agent attaches its trend agent,
// so the slot is looked up again by index afterwards.
void StartAgent(int32_t index, STKPTR handle, uint8_t type, uint32_t period, intptr_t subscriber, int32_t mode) {
  CDataAgent &a = At(index);
  ClearSlot(a);
  a.handle = STKPTR(handle.market, handle.index);
  MarkFollowed(a.handle);
  a.type = type;
  a.period = period;
  a.requestId = g_nextRequestId++;
  AddSubscriber(a, subscriber, mode);
  switch (type) {
    case kSeriesTicks:
      a.recordSize = sizeof(TickRecord);
      a.BuildTicks(true);
      break;
    case kSeriesRecentTicks:
      a.recordSize = sizeof(TickRecord);
      a.BuildRecentTicks(true);
      break;
    case kSeriesTrend:
      a.recordSize = sizeof(TrendPoint);
      a.BuildTrend(true);
      break;
    default:
      if (type >= kSeriesBarsOther && type <= kSeriesBarsLast) {
        a.recordSize = sizeof(KLineRecord);
        const int32_t parent = AttachNow(a.handle, kSeriesTrend, 0, index, kAttachDerived);
        At(index).parent = parent;
        At(index).BuildKLine(true, 0, 0);
      }
      break;
  }
}

int32_t AttachNow(STKPTR handle, uint8_t type, uint32_t period, intptr_t subscriber, int32_t mode) {
  if (mode != kAttachWindow && mode != kAttachDerived) {
    return -1;
  }
  EArray<CDataAgent> &pool = Pool();
  for (int32_t i = 0; i < pool.GetCount(); ++i) {
    CDataAgent &a = At(i);
    // A full agent is passed over: the search goes on for another one.
    if (a.IsActive() && SameSeries(a, handle, type, period) && AddSubscriber(a, subscriber, mode)) {
      return i;
    }
  }
  const int32_t index = TakeSlot();
  if (index < 0) {
    return -1;
  }
  StartAgent(index, handle, type, period, subscriber, mode);
  return index;
}

void RemakeFollowed() {
  std::fill(std::begin(g_followed), std::end(g_followed), 0);
  for (int32_t i = 0; i < Pool().GetCount(); ++i) {
    if (At(i).IsActive()) MarkFollowed(At(i).handle);
  }
}

void DetachNow(int32_t index, intptr_t subscriber, int32_t mode) {
  if (index < 0 || index >= Pool().GetCount()) {
    return;
  }
  CDataAgent &a = At(index);
  if (mode == kAttachWindow) {
    HWND *end = a.windows + a.windowCount;
    HWND *it = std::find(a.windows, end, reinterpret_cast<HWND>(subscriber));
    if (it == end) {
      return;
    }
    std::copy(it + 1, end, it);
    --a.windowCount;
  } else if (mode == kAttachDerived) {
    int32_t *end = a.derived + a.derivedCount;
    int32_t *it = std::find(a.derived, end, static_cast<int32_t>(subscriber));
    if (it == end) {
      return;
    }
    std::copy(it + 1, end, it);
    --a.derivedCount;
  } else {
    return;
  }
  if (a.IsActive()) {
    return;
  }
  const int32_t parent = a.parent;
  a.parent = -1;
  if (parent >= 0) {
    DetachNow(parent, index, kAttachDerived);
  }
  CDataAgent &freed = At(index);
  MemFree(freed.records);
  MemFree(freed.dayBuffer);
  ClearSlot(freed);
  RemakeFollowed();
}

// Subscribers queued for the slot with this mode.
int QueuedSubscribers(int32_t index, int32_t mode) {
  return static_cast<int>(std::count_if(g_pending.begin(), g_pending.end(), [&](const PendingCall &c) {
    return c.attach && c.index == index && c.mode == mode;
  }));
}

// An attach made during a notification: names the slot that will take the
// subscriber (an active agent of the series with room, a slot already named
// for the series, or a new one) and queues the call.
int32_t AttachLater(STKPTR handle, uint8_t type, uint32_t period, intptr_t subscriber, int32_t mode) {
  if (mode != kAttachWindow && mode != kAttachDerived) {
    return -1;
  }
  const uint32_t room = mode == kAttachWindow ? kAgentMaxWindows : kAgentMaxDerived;
  int32_t index = -1;
  for (int32_t i = 0; i < Pool().GetCount() && index < 0; ++i) {
    const CDataAgent &a = At(i);
    if ((a.IsActive() || IsReserved(i)) && SameSeries(a, handle, type, period)) {
      const uint32_t held = mode == kAttachWindow ? a.windowCount : a.derivedCount;
      if (held + static_cast<uint32_t>(QueuedSubscribers(i, mode)) < room) {
        index = i;
      }
    }
  }
  if (index < 0) {
    index = TakeSlot();
    if (index < 0) {
      return -1;
    }
    // The key marks what the named slot is for; the slot stays inactive.
    CDataAgent &a = At(index);
    a.handle = handle;
    a.type = type;
    a.period = period;
  }
  g_reserved.push_back(index);
  g_pending.push_back(PendingCall{true, index, handle, type, period, subscriber, mode});
  return index;
}

// Carries out a queued attach in the slot it named.
void AttachQueued(const PendingCall &c) {
  if (c.index < 0 || c.index >= Pool().GetCount()) {
    return;
  }
  CDataAgent &a = At(c.index);
  if (a.IsActive()) {
    if (SameSeries(a, c.handle, c.type, c.period)) {
      AddSubscriber(a, c.subscriber, c.mode);
    }
    return;
  }
  StartAgent(c.index, c.handle, c.type, c.period, c.subscriber, c.mode);
}

void RunQueuedCalls() {
  while (!g_pending.empty()) {
    const PendingCall c = g_pending.front();
    g_pending.erase(g_pending.begin());
    if (c.attach) {
      auto it = std::find(g_reserved.begin(), g_reserved.end(), c.index);
      if (it != g_reserved.end()) {
        g_reserved.erase(it);
      }
      AttachQueued(c);
    } else {
      DetachNow(c.index, c.subscriber, c.mode);
    }
  }
}

// Marks a notification loop; the queued calls run when the outermost ends.
class NotifyScope {
 public:
  NotifyScope() { ++g_notifyDepth; }
  ~NotifyScope() {
    if (--g_notifyDepth == 0) {
      RunQueuedCalls();
    }
  }
  NotifyScope(const NotifyScope &) = delete;
  NotifyScope &operator=(const NotifyScope &) = delete;
};

bool DetachQueued(int32_t index, HWND window) {
  return std::any_of(g_pending.begin(), g_pending.end(), [&](const PendingCall &c) {
    return !c.attach && c.index == index && c.mode == kAttachWindow && reinterpret_cast<HWND>(c.subscriber) == window;
  });
}

// Sends 2559 to the agent's windows in attach order. The agent is looked up
// again after every send: a handler may make the pool grow.
void SendToWindows(int32_t index, int32_t progress) {
  NotifyScope scope;
  for (uint32_t w = 0;; ++w) {
    const CDataAgent *a = agent_internal::AgentAt(index);
    if (a == nullptr || w >= a->windowCount) {
      break;
    }
    const HWND window = a->windows[w];
    if (DetachQueued(index, window)) {
      continue;  // leaving: it gets nothing more
    }
    SendMessageA(window, kMsgSeriesAgent, static_cast<WPARAM>(progress), static_cast<LPARAM>(index));
  }
}

// The windows, then every derived agent: at 0 and 100 it first makes its
// today's bars again, then its windows are told with the same progress.
void Notify(int32_t index, int32_t progress) {
  NotifyScope scope;
  SendToWindows(index, progress);
  for (uint32_t k = 0;; ++k) {
    const CDataAgent *a = agent_internal::AgentAt(index);
    if (a == nullptr || k >= a->derivedCount) {
      break;
    }
    const int32_t d = a->derived[k];
    CDataAgent *child = agent_internal::AgentAt(d);
    if (child == nullptr) {
      continue;
    }
    if (progress == 0 || progress == 100) {
      child->BuildKLine(false, 0, 0);
    }
    SendToWindows(d, progress);
  }
}

bool IsBarType(uint8_t type) { return type >= kSeriesBarsOther && type <= kSeriesBarsLast; }

// Whether a written reply of (type, value) concerns an agent.
bool ReplyConcerns(const CDataAgent &a, int32_t type, int32_t value) {
  if (type == kSeriesMinuteBars) {
    if (a.type != kSeriesMinuteBars) {
      return false;
    }
    const uint32_t n = a.period;
    switch (value) {
      case 60:
        return n % 60 == 0;
      case 5:
        return n % 60 != 0 && n % 5 == 0;
      case 1:
        return n % 5 != 0;
      default:
        return false;
    }
  }
  if (type == kSeriesDayBars) {
    return a.type > kSeriesMinuteBars;
  }
  if (a.type != type) {
    return false;
  }
  if (type == kSeriesTicks || type == kSeriesRecentTicks || type == kSeriesNone) {
    return true;
  }
  return static_cast<int64_t>(a.period) == value;
}

// Rebuilds an agent by its type; reload is the request switch of the tick
// and trend types.
void Rebuild(CDataAgent &a, bool reload) {
  switch (a.type) {
    case kSeriesTicks:
      a.BuildTicks(reload);
      break;
    case kSeriesRecentTicks:
      a.BuildRecentTicks(reload);
      break;
    case kSeriesTrend:
      a.BuildTrend(reload);
      break;
    default:
      if (IsBarType(a.type)) {
        a.BuildKLine(true, 0, 0);
      }
      break;
  }
}

}  // namespace

// --- Internal helpers ----------------------------------------------------------

namespace agent_internal {

CDataAgent *AgentAt(int32_t index) {
  if (g_pool == nullptr || index < 0 || index >= g_pool->GetCount()) {
    return nullptr;
  }
  return &At(index);
}

int32_t IndexOf(const CDataAgent *agent) {
  if (g_pool == nullptr || agent == nullptr) {
    return -1;
  }
  const CDataAgent *first = g_pool->GetData();
  if (agent < first || agent >= first + g_pool->GetCount()) {
    return -1;
  }
  return static_cast<int32_t>(agent - first);
}

TMarketData *StoreOf(const STKPTR &handle) {
  if (handle.GetNameRecord() == nullptr) {
    return nullptr;
  }
  return GetMarketData(handle.market);
}

int32_t KindMinutes(const TMarketData &store, uint8_t kind) {
  return std::clamp<int32_t>(store.TotalMinutes(kind), 0, kMaxTotalMinutes);
}

int32_t CurrentMinuteIndex(const TMarketData &store, uint8_t kind) {
  const MarketKindRecord *k = store.GetKind(kind);
  if (k == nullptr) {
    return 0;
  }
  return std::clamp<int32_t>(k->currentMinuteIndex, 0, std::max(KindMinutes(store, kind) - 1, 0));
}

uint64_t SeriesRevision() { return g_seriesRevision; }

void NewSeriesRevision() { ++g_seriesRevision; }

int32_t CapacityOf(const void *block, int32_t recordSize) {
  if (block == nullptr || recordSize <= 0) {
    return 0;
  }
  return static_cast<int32_t>(std::min<size_t>(MemSize(block) / static_cast<size_t>(recordSize), 0x7FFFFFFF));
}

bool EnsureBlock(void *&block, size_t bytes) {
  if (block != nullptr && MemSize(block) >= bytes) {
    return true;
  }
  MemFree(block);
  block = MemAlloc(std::max<size_t>(bytes, 1));
  return block != nullptr;
}

bool InfoClientExists() {
  SeriesRequestHost *host = GetSeriesRequestHost();
  return host != nullptr && host->InfoClientExists();
}

void RequestTicksAgain(const STKPTR &handle, uint32_t requestId) {
  SeriesRequestHost *host = GetSeriesRequestHost();
  if (InfoClientExists() && host != nullptr) {
    host->RequestTicks(handle.market, handle.index, requestId);
  }
}

void RequestRecentTicksAgain(const STKPTR &handle, uint32_t requestId) {
  SeriesRequestHost *host = GetSeriesRequestHost();
  if (InfoClientExists() && host != nullptr) {
    host->RequestRecentTicks(handle.market, handle.index, kRecentTicksShown, requestId);
  }
}

void RequestTrendAgain(const STKPTR &handle, uint32_t requestId) {
  SeriesRequestHost *host = GetSeriesRequestHost();
  if (InfoClientExists() && host != nullptr) {
    host->RequestTrend(handle.market, handle.index, requestId);
  }
}

void AddToSides(CDataAgent &agent, uint8_t direction, double volume) {
  switch (SideOfDirection(direction)) {
    case TradeSide::kFirst:
      agent.firstSideVolume += static_cast<float>(volume);
      break;
    case TradeSide::kSecond:
      agent.secondSideVolume += static_cast<float>(volume);
      break;
    case TradeSide::kNeutral:
      agent.firstSideVolume += static_cast<float>(volume / 2);
      agent.secondSideVolume += static_cast<float>(volume / 2);
      break;
  }
}

}  // namespace agent_internal

// --- Public interface -------------------------------------------------------------

SeriesAgentHooks &GetSeriesAgentHooks() {
  static SeriesAgentHooks hooks;
  return hooks;
}

int32_t AttachDataAgent(STKPTR handle, uint8_t type, uint32_t period, intptr_t subscriber, int32_t mode) {
  if (g_notifyDepth > 0) {
    return AttachLater(handle, type, period, subscriber, mode);
  }
  return AttachNow(handle, type, period, subscriber, mode);
}

void DetachDataAgent(int32_t index, intptr_t subscriber, int32_t mode) {
  if (g_notifyDepth > 0) {
    g_pending.push_back(PendingCall{false, index, STKPTR(), 0, 0, subscriber, mode});
    return;
  }
  DetachNow(index, subscriber, mode);
}

CDataAgent *GetDataAgent(int32_t index) { return agent_internal::AgentAt(index); }

int32_t GetDataAgentCount() { return g_pool != nullptr ? g_pool->GetCount() : 0; }

void CycleToSeriesType(int32_t cycle, int32_t n, uint8_t &type, uint32_t &period) {
  type = kSeriesMinuteBars;
  switch (cycle) {
    case 1:
      period = 1;
      break;
    case 2:
      period = 3;
      break;
    case 3:
      period = static_cast<uint32_t>(n);
      break;
    case 4:
      period = 5;
      break;
    case 5:
      period = 15;
      break;
    case 6:
      period = 30;
      break;
    case 7:
      period = 60;
      break;
    case 13:
      period = 120;
      break;
    case 14:
      period = 240;
      break;
    case 9:
      type = kSeriesWeekBars;
      period = 1;
      break;
    case 10:
      type = kSeriesMonthBars;
      period = 1;
      break;
    case 11:
      type = kSeriesQuarterBars;
      period = 1;
      break;
    case 12:
      type = kSeriesDayBars;
      period = static_cast<uint32_t>(n);
      break;
    default:
      type = kSeriesDayBars;
      period = 1;
      break;
  }
}

namespace {

// The agents of one instrument take a quote. Out of line: a quote of an
// instrument no agent follows costs only the test before it.
[[gnu::noinline]] void UpdateFollowingAgents(uint8_t market, uint16_t index, int32_t mask) {
  NotifyScope scope;
  StkQuoteRecord *quote = nullptr;
  for (int32_t i = 0; i < GetDataAgentCount(); ++i) {
    CDataAgent &a = At(i);
    // The instrument first: it lies at the agent's head, the subscriber
    // counts a cache line further, read only for the quote's own agents.
    if (a.handle.market != market || a.handle.index != index || !a.IsActive()) {
      continue;
    }
    if (quote == nullptr) {
      quote = STKPTR(market, index).GetQuote();
      if (quote == nullptr) {
        return;
      }
    }
    if (a.type == kSeriesTicks || a.type == kSeriesRecentTicks) {
      if (a.AppendTick(*quote, mask)) {
        Notify(i, 0);
      }
    } else if (a.type == kSeriesTrend) {
      int32_t progress = 0;
      if (a.UpdateTrend(*quote, mask, progress)) {
        Notify(i, progress);
      } else {
        SendToWindows(i, 0);
      }
    }
  }
}

}  // namespace

void UpdateAgentsOnQuote(uint32_t handle, const ZKMSGPKG * /*notice*/, int32_t mask) {
  // Most quotes are of instruments no agent follows: market and index are
  // read from the packed form, and the quote is looked up only for the
  // first agent of the instrument.
  const auto market = static_cast<uint8_t>(handle & 0xFF);
  const auto index = static_cast<uint16_t>(handle >> 16);
  if (MayBeFollowed(market, index)) UpdateFollowingAgents(market, index, mask);
}

void UpdateAgentsOnHistory(uint32_t handle, int32_t type, int32_t value, int32_t progress, int32_t reload) {
  NotifyScope scope;
  const STKPTR instrument(handle);
  for (int32_t i = 0; i < GetDataAgentCount(); ++i) {
    CDataAgent &a = At(i);
    if (!a.IsActive() || a.handle.market != instrument.market || a.handle.index != instrument.index ||
        !ReplyConcerns(a, type, value)) {
      continue;
    }
    int32_t told = progress;
    if (progress == 100 || reload != 0) {
      Rebuild(a, reload != 0);
    }
    if (progress == 255 && IsBarType(a.type)) {
      a.BuildKLine(true, 0, 0);
      told = 0;
    }
    Notify(i, told);
  }
}

void RefreshAgents(uint8_t market, uint8_t kind) {
  NotifyScope scope;
  for (int32_t i = 0; i < GetDataAgentCount(); ++i) {
    const CDataAgent &a = At(i);
    if (a.IsActive() && (market == kNoMarket || a.handle.market == market) &&
        (kind == kNoKind || a.handle.kind == kind)) {
      At(i).Refresh();
    }
  }
}

void FreeDataAgents() {
  if (g_pool != nullptr) {
    for (int32_t i = 0; i < g_pool->GetCount(); ++i) {
      MemFree(At(i).records);
      MemFree(At(i).dayBuffer);
    }
    delete g_pool;
    g_pool = nullptr;
  }
  std::fill(std::begin(g_followed), std::end(g_followed), 0);
  g_pending.clear();
  g_reserved.clear();
  g_nextRequestId = 1;
  agent_internal::NewSeriesRevision();
}

// --- Agent members --------------------------------------------------------------

void CDataAgent::GetRecords(void *&out, int32_t &count) const {
  out = records;
  count = records != nullptr ? std::max(recordCount, 0) : 0;
  if (type == kSeriesRecentTicks && count > kRecentTicksShown) {
    out = static_cast<char *>(records) + static_cast<size_t>(count - kRecentTicksShown) * sizeof(TickRecord);
    count = kRecentTicksShown;
  }
}

double CDataAgent::CalcAvgPrice(double divisor) const {
  if (!(avgDenominator > 0) || divisor == 0) {
    return 0;
  }
  const StkNameRecord *name = handle.GetNameRecord();
  if (name == nullptr) {
    return 0;
  }
  const double unit = name->volumeUnit != 0 ? name->volumeUnit : 1;
  return name->priceDivisor * avgNumerator / avgDenominator / unit / divisor;
}

void CDataAgent::Refresh() {
  // Sends messages: from here on the agent is reached by its index only.
  const int32_t self = agent_internal::IndexOf(this);
  if (self < 0) {
    return;
  }
  NotifyScope scope;
  const uint8_t kind = type;
  if (IsBarType(kind)) {
    if (CDataAgent *p = agent_internal::AgentAt(parent)) {
      p->Refresh();
    }
    At(self).BuildKLine(true, 0, 0);
  } else {
    Rebuild(At(self), true);
  }
  Notify(self, 100);
}
