// The real-time subscription set.
#include <algorithm>
#include <new>

#include "core/containers/EArray.h"
#include "frame/main/Mainform.h"
#include "net/info/NormalClnt.h"
#include "net/login/Quotenetwork.h"
#include "net/realtime/RealDataClnt.h"

namespace mainform_subscription {

bool SameItem(const STKMS &a, const STKMS &b) { return a.market == b.market && a.index == b.index; }

}  // namespace mainform_subscription

void TMFrame::BuildSubscription(bool incremental) {
  if (NormalClient == nullptr || RealDataClient == nullptr || !pageInstruments) return;
  std::vector<STKMS> items = pageInstruments();
  // One entry per instrument, at most 256.
  std::vector<STKMS> unique;
  for (const STKMS &s : items) {
    if (std::none_of(unique.begin(), unique.end(), [&](const STKMS &u) { return mainform_subscription::SameItem(u, s); })) unique.push_back(s);
    if (static_cast<int>(unique.size()) == kMaxSubscription) break;
  }
  int16_t leading = static_cast<int16_t>(unique.size());
  const EArray<STKMS> *old = RealDataClient->subscription;
  if (incremental && old != nullptr) {
    std::vector<STKMS> added, kept;
    for (const STKMS &s : unique) {
      bool known = false;
      for (int i = 0; i < old->GetCount() && !known; ++i) known = mainform_subscription::SameItem(old->GetAt(i), s);
      (known ? kept : added).push_back(s);
    }
    if (added.empty() && static_cast<int>(kept.size()) == old->GetCount()) return;
    leading = static_cast<int16_t>(added.size());
    unique = std::move(added);
    unique.insert(unique.end(), kept.begin(), kept.end());
  }
  auto *list = new (std::nothrow) EArray<STKMS>(kMaxSubscription);
  if (list == nullptr) return;
  for (const STKMS &s : unique) list->Add(s);
  RealDataClient->Subscribe(list, leading);
}
