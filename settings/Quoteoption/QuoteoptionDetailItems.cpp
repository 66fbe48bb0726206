// The data items of the charts' information window on the chart page: one
// tab per detail layout (or only the opening instrument's), a check list of
// the known items with the ticked ones first in display order, and 上移 and
// 下移 for the selected items.
#include <cstring>

#include "market/store/MarketData.h"
#include "market/store/MarketTables.h"
#include "settings/Quoteoption/Quoteoption.h"

namespace {

// Whether the instrument is an index of a stock or Hong Kong market, whose
// list the dialog shows but does not let the user change.
bool IsLockedIndex(const STKPTR &instrument) {
  // Only index kinds can be locked; anything else returns false before any market lookup.
  if (!TMarketData::IsIndexKind(instrument.market, instrument.kind)) return false;
  const TMarketData *market = GetMarketData(instrument.market);
  // A market that cannot be found gives false, so the list stays editable.
  return market != nullptr && (market->info.type == 0 || market->info.type == 6);
}

}  // namespace

// In single-tab mode the only tab stands for FSingleLayout, so the tab index (0 there) is not a
// layout. Otherwise an out-of-range index, such as -1 with no tab selected, falls back to layout
// 0.
int TQuoteOptionDlg::SelectedLayout() const {
  if (FDetailTabsSingle) return FSingleLayout;
  const int tab = XPTabControl1->TabIndex;
  return tab >= 0 && tab < quoteoption::kDetailLayouts ? tab : 0;
}

void TQuoteOptionDlg::LoadDetailTabs(bool pageListShown, bool defaultsOnly) {
  FDetailTabsSingle = false;
  XPTabControl1->Tabs->Clear();
  for (int layout = 0; layout < quoteoption::kDetailLayouts; ++layout) XPTabControl1->Tabs->Add(quoteoption::DetailLayoutCaption(layout));
  XPTabControl1->TabIndex = 0;
  // Every layout's items are in DetailItems before the first fill, so later tab switches only read
  // and write those arrays.
  for (int layout = 0; layout < quoteoption::kDetailLayouts; ++layout) LoadDetailItems(layout, DetailItems[layout], defaultsOnly);
  // Called directly so the check list is filled for tab 0.
  XPTabControl1Change(XPTabControl1);
  XPCheckListBox1->Enabled = true;
  XPButton3->Enabled = true;
  XPButton4->Enabled = true;
  if (pageListShown) return;
  // For the dialog of one view, switch to the instrument's layout while all tabs still exist.
  // FDetailTabsSingle is still false here, so SelectedLayout reads this tab index and the list is
  // filled from that layout.
  const int layout = GetDetailLayout(Instrument);
  XPTabControl1->TabIndex = layout;
  XPTabControl1Change(XPTabControl1);
  // The tab set then shrinks to one tab captioned for that layout. From here SelectedLayout
  // returns FSingleLayout.
  XPTabControl1->Tabs->Clear();
  XPTabControl1->Tabs->Add(quoteoption::DetailLayoutCaption(layout));
  XPTabControl1->TabIndex = 0;
  FDetailTabsSingle = true;
  FSingleLayout = layout;
  // A locked index keeps the list as loaded: the list and both move buttons are disabled.
  if (IsLockedIndex(Instrument)) {
    XPCheckListBox1->Enabled = false;
    XPButton3->Enabled = false;
    XPButton4->Enabled = false;
  }
}

void TQuoteOptionDlg::XPTabControl1Change(TObject *) { FillDetailList(SelectedLayout()); }

// Stored items come first and are ticked, in stored order, up to the first zero id or
// kDetailItemCount. Ids with no title for this layout are skipped. Every other known item follows
// unticked. Example: items {5, 2, 0} give rows 5 and 2 ticked, then the rest unticked.
void TQuoteOptionDlg::FillDetailList(int layout) {
  const uint8_t *items = DetailItems[layout];
  XPCheckListBox1->Items->Clear();
  // One flag for each possible byte value, so no known item is listed twice.
  bool listed[256] = {};
  for (int i = 0; i < kDetailItemCount && items[i] != 0; ++i) {
    const char *title = quoteoption::DetailItemTitle(items[i], layout);
    if (title == nullptr) continue;
    listed[items[i]] = true;
    // The item id rides in the row's object pointer; TakeDetailList casts it back.
    const int row = XPCheckListBox1->Items->AddObject(title, reinterpret_cast<TObject *>(uintptr_t{items[i]}));
    XPCheckListBox1->Checked[row] = true;
  }
  for (uint8_t id : quoteoption::KnownDetailItems()) {
    if (listed[id]) continue;
    XPCheckListBox1->Items->AddObject(quoteoption::DetailItemTitle(id, layout), reinterpret_cast<TObject *>(uintptr_t{id}));
  }
}

// Writes the ids of ticked rows in their current row order, so 上移/下移 change the stored order. The
// rest is zero-filled, and ticks beyond kDetailItemCount are dropped.
void TQuoteOptionDlg::TakeDetailList(uint8_t items[kDetailItemCount]) const {
  std::memset(items, 0, kDetailItemCount);
  int n = 0;
  for (int row = 0; row < XPCheckListBox1->Items->Count && n < kDetailItemCount; ++row) {
    if (!XPCheckListBox1->Checked[row]) continue;
    items[n++] = static_cast<uint8_t>(reinterpret_cast<uintptr_t>(static_cast<TObject *>(XPCheckListBox1->Items->Objects[row])));
  }
}

// Before the tab changes, the list is saved into the layout still selected, so the OnChange refill
// does not lose the edits.
void TQuoteOptionDlg::XPTabControl1Changing(TObject *, bool &) { TakeDetailList(DetailItems[SelectedLayout()]); }

void TQuoteOptionDlg::StoreDetailItems() {
  // With a single tab (dialog of one view), the items are saved for the instrument rather than per
  // layout.
  if (XPTabControl1->Tabs->Count < 2) {
    uint8_t items[kDetailItemCount];
    TakeDetailList(items);
    SaveDetailItems(Instrument, items);
    return;
  }
  // Edits on the visible tab reach DetailItems only on a tab change, so they are taken first.
  TakeDetailList(DetailItems[SelectedLayout()]);
  for (int layout = 0; layout < quoteoption::kDetailLayouts; ++layout) SaveDetailItems(layout, DetailItems[layout]);
}

void TQuoteOptionDlg::XPButton3Click(TObject *) {
  TXPCheckListBox *list = XPCheckListBox1;
  // Row 0 never moves up. A row moves only if it is selected and, when reached, the row above it
  // is not.
  for (int i = 1; i < list->Items->Count; ++i) {
    if (list->Selected[i] && !list->Selected[i - 1]) list->Items->Exchange(i, i - 1);
  }
}

void TQuoteOptionDlg::XPButton4Click(TObject *) {
  TXPCheckListBox *list = XPCheckListBox1;
  // Mirrors 上移, scanning upward from the second-last row; the last row never moves down.
  for (int i = list->Items->Count - 2; i >= 0; --i) {
    if (list->Selected[i] && !list->Selected[i + 1]) list->Items->Exchange(i, i + 1);
  }
}
