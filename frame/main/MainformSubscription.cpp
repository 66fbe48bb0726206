// The one real-time subscription of the program: the instruments that the
// screen, the trading side and the alarms need, in a fixed order of
// priority, cut at 256 and compared with the set the real-time client holds.
#include <new>
#include <vector>

#include "core/containers/EArray.h"
#include "frame/main/LinkPortCodes.h"
#include "frame/main/Mainform.h"
#include "market/blocks/BlockGroup.h"
#include "market/series/DataAgent.h"
#include "market/store/MarketLookup.h"
#include "market/store/MarketTables.h"
#include "net/info/NormalClnt.h"
#include "net/linkport/LinkPort.h"
#include "net/login/Quotenetwork.h"
#include "net/realtime/RealDataClnt.h"
#include "options/bond/BondTables.h"
#include "options/datacenter/SBStockDataCenter.h"
#include "orders/AutoOrders.h"
#include "orders/conditions/ConditionOrders.h"
#include "views/base/Mvchild.h"
#include "views/page/Mvmain.h"

namespace mainform_subscription {

// A new list has room beyond the cut: the views may add past it.
constexpr int kListStep = 384;
// The market of the treasury-futures contracts.
constexpr int32_t kTreasuryFuturesMarket = 2300;

using List = EArray<STKMS>;

// Appends the item unless an equal one is in the list (searched from the
// last item to the first).
void AddUniqueSubscription(List &list, const STKMS &item) {
  // Scans from the newest item back to the first, so each add costs time in proportion to the
  // list's length, and an equal item anywhere keeps the new one out.
  for (int i = list.GetCount() - 1; i >= 0; --i) {
    if (list.GetData()[i].Equals(item)) return;
  }
  list.Add(item);
}

// Only the rule-checked adders stop here; other adders may push the list past kMaxSubscription,
// and BuildSubscription cuts it back.
bool Full(const List &list) { return list.GetCount() >= kMaxSubscription; }

// A candidate under the rules: room below 256, the user's right for the
// instrument's kind in its market, no equal item yet.
void AddUnderRules(List &list, const STKPTR &instrument) {
  if (Full(list) || !TNormalClnt::HasMarketRight(instrument.market, instrument.kind)) return;
  AddUniqueSubscription(list, STKMS(instrument));
}

// Unlike AddUnderRules, this checks neither room nor market rights, only the market index and
// duplicates.
void AddInstrumentByCode(List &list, uint8_t marketIndex, const char *code) {
  if (marketIndex >= GetMarketCount()) return;
  const StkNameRecord *record = FindInstrumentByCode(code, marketIndex);
  if (record != nullptr) AddUniqueSubscription(list, STKMS(STKPTR(record)));
}

void AddLinkPortRequests(List &list) {
  LinkPortSubscriptionItem requests[kLinkPortMaxSubscriptions];
  int count = 0;
  LinkPortGetSubscriptions(requests, count);
  for (int i = 0; i < count && !Full(list); ++i) {
    // Forces a terminator into the last byte of the fixed code field, so a code that fills the
    // field is read cut short instead of running past it.
    requests[i].code[sizeof requests[i].code - 1] = '\0';
    const StkNameRecord *record = ResolveLinkPortCode(requests[i].code);
    if (record != nullptr) AddUnderRules(list, STKPTR(record));
  }
}

void AddAll(List &list, const std::vector<STKPTR> &instruments) {
  for (const STKPTR &instrument : instruments) {
    if (Full(list)) return;
    AddUnderRules(list, instrument);
  }
}

void AddTreasuryFutures(List &list) {
  const uint8_t market = FindMarketIndex(kTreasuryFuturesMarket);
  // Asks for four contract codes, n = 0 to 3; a market index at or past GetMarketCount makes every
  // one a no-op.
  for (int n = 0; n < 4; ++n) AddInstrumentByCode(list, market, GetTFContractCode(n));
}

void AddConditionOrders(List &list) {
  EArray<ConditionOrder> &orders = ConditionOrderList();
  for (int i = 0; i < orders.GetCount() && !Full(list); ++i) AddUnderRules(list, orders.GetData()[i].Instrument);
}

void AddAgents(List &list) {
  for (int32_t i = 0; i < GetDataAgentCount() && !Full(list); ++i) {
    const CDataAgent *agent = GetDataAgent(i);
    if (agent != nullptr && agent->IsActive() && agent->handle.IsValid()) AddUnderRules(list, agent->handle);
  }
}

void AddStatusBarInstruments(List &list) {
  const SBStockDataCenter *center = GetSBStockDataCenter();
  if (center == nullptr) return;
  for (int entry = 0; entry < center->GetCount(); ++entry) {
    const StkNameRecord *record = center->GetNameRecord(entry);
    // Adds with no rights, room or duplicate check, so this can repeat earlier items or pass the
    // cap before the cut.
    if (record != nullptr) list.Add(STKMS(STKPTR(record)));
  }
}

void AddBlockMembers(List &list, const BlockRecord &block, int cells) {
  // Stops at the fewest of the grid's cell count, the block's member count and the cap, so a 5×2
  // strip reads at most 10 members.
  for (int i = 0; i < cells && i < block.count && !Full(list); ++i) {
    const BLKSTKPTR &member = block.members[i];
    AddUnderRules(list, STKPTR(static_cast<uint8_t>(member.market), member.index));
  }
}

bool Contains(const List &list, const STKMS &item) {
  for (int i = 0; i < list.GetCount(); ++i) {
    if (list.GetData()[i].Equals(item)) return true;
  }
  return false;
}

}  // namespace mainform_subscription

void TMFrame::BuildSubscription(bool diff) {
  using mainform_subscription::List;
  if (NormalClient == nullptr || RealDataClient == nullptr || CurrentPage == nullptr) return;
  // kListStep leaves room past the cap, so sources that don't check Full can still append before
  // the cut.
  auto *list = new (std::nothrow) List(mainform_subscription::kListStep);
  if (list == nullptr) return;
  CollectSubscriptionSources(*list);
  // Sources are collected in priority order, so the cut drops the lowest-priority ones, the status
  // bar and quote strip, first.
  if (list->GetCount() > kMaxSubscription) list->SetCount(kMaxSubscription);
  const List *current = RealDataClient->subscription;
  if (!diff || current == nullptr) {
    // With no diff or no current set, the whole list counts as new.
    RealDataClient->Subscribe(list, static_cast<int16_t>(list->GetCount()));
    return;
  }
  // The new items first, then the kept ones, each in the list's order.
  std::vector<STKMS> added, kept;
  for (int i = 0; i < list->GetCount(); ++i) {
    const STKMS &item = list->GetData()[i];
    (mainform_subscription::Contains(*current, item) ? kept : added).push_back(item);
  }
  // Returns with no request when no item is new and the kept items cover the current set. With 10
  // current items and the same 10 rebuilt, 10 ≥ 10 and the call returns. With only 8 of them
  // rebuilt, 8 < 10, so the client is given 8 kept items and 0 new ones, and the 2 dropped items
  // leave the set.
  if (added.empty() && static_cast<int>(kept.size()) >= current->GetCount()) {
    // The list is freed only on this no-change path; every other path hands it to Subscribe.
    delete list;
    return;
  }
  list->Clear();
  for (const STKMS &item : added) list->Add(item);
  for (const STKMS &item : kept) list->Add(item);
  // The count tells Subscribe how many leading items are new.
  RealDataClient->Subscribe(list, static_cast<int16_t>(added.size()));
}

void TMFrame::CollectSubscriptionSources(EArray<STKMS> &list) {
  namespace sub = mainform_subscription;
  // The call order sets priority: link-port requests, then positions, futures, conditions, alarms,
  // views, agents, status bar and strip.
  sub::AddLinkPortRequests(list);
  if (autoOrders_ != nullptr) {
    EArray<InvestorPosition_Lite> &positions = autoOrders_->Session().Positions();
    for (int i = 0; i < positions.GetCount() && !sub::Full(list); ++i) {
      const STKPTR &instrument = positions.GetData()[i].Instrument;
      // Positions with no market have nothing to subscribe.
      if (instrument.market != kNoMarket) sub::AddUnderRules(list, instrument);
    }
  }
  sub::AddTreasuryFutures(list);
  sub::AddConditionOrders(list);
  std::vector<STKPTR> alarms;
  ArmedAlarmInstruments(alarms);
  sub::AddAll(list, alarms);
  for (int i = CurrentPage->ViewCount() - 1; i >= 0; --i) {
    // Views are asked from the last to the first, and each may append without the cap check.
    if (TMultiViewChild *view = CurrentPage->ViewAt(i)) view->CollectSubscriptions(&list);
  }
  sub::AddAgents(list);
  sub::AddStatusBarInstruments(list);
  const auto *block = QuoteStripBlockRecord;
  // The strip's block counts only while the grid shows, up to its visible cell count.
  if (DrawGrid1->Visible && block != nullptr) sub::AddBlockMembers(list, *block, DrawGrid1->ColCount * DrawGrid1->RowCount);
}
