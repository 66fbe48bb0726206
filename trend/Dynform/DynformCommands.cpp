// TRendForm: the overlay commands of the context menu (商品叠加 through the
// instrument picker, 删除叠加商品), the overlay item's hot-key caption, the
// main window's chart buttons, and the instrument found again after the
// market tables were reloaded.
#include "chart/Overlappedstock/Overlappedstock.h"
#include "core/base/WindowMessages.h"
#include "core/env/HotKey.h"
#include "market/store/MarketData.h"
#include "market/store/MarketTables.h"
#include "platform/user/Message.h"
#include "trend/Dynform/Dynform.h"
#include "views/base/MainFrameServices.h"
#include "views/helpers/ShortcutText.h"
#include "views/helpers/StockPicker.h"
#include "views/helpers/ViewFlags.h"

namespace dynform_commands {

constexpr int kOverlayCommand = 70;  // the hot-key table's 商品叠加

// The block the view shows, or 0.
int32_t ViewBlock(const VIEW_ATTR_15 &attr) {
  const int32_t current = attr.CurrentBlock;
  if (current >= 0 && current < attr.BlockCount && current < kAttrBlocks) return attr.Blocks[current];
  return 0;
}

}  // namespace dynform_commands

void TRendForm::PostSubscriptionRebuild() {
  if (MainFrameServices *host = GetMainFrameServices()) PostMessageA(host->MainWindow(), kMsgRebuildSubscription, 0, 0);
}

void TRendForm::N13Click(TObject *) {
  if (OpenStockPicker != nullptr) return;
  std::unique_ptr<StockPickerDialog> picker =
      MakeStockPicker(this, kStockPickerPlain, dynform_commands::ViewBlock(Attr));
  if (picker == nullptr) return;
  OpenStockPicker = picker.get();
  picker->SelectInstrument(Attr.Instrument);
  ModalDialogOpen = true;
  if (picker->ShowModal() == 1) AddOverlay(picker->Picked());
  ModalDialogOpen = false;
  OpenStockPicker = nullptr;
}

void TRendForm::N15Click(TObject *) {
  FreeOverlays();
  ForgetOverlayHistory();
  AttachSeriesAgents(0);
  RefreshChart(1);
  PostSubscriptionRebuild();
}

// The day model gives up its overlays: the remove-all command.
void TRendForm::RemoveAllOverlays() { N15Click(this); }

void TRendForm::UpdateMenuCaptions() {
  const std::string keys = ShortcutText(HotKeyTable[dynform_commands::kOverlayCommand - 1].code);
  N13->Caption = "商品叠加      " + keys;
  N13->Enabled = StockPickerAvailable();
  TDrawView::UpdateMenuCaptions();
}

void TRendForm::SyncToolbar() {
  MainFrameServices *host = GetMainFrameServices();
  if (host == nullptr) return;
  host->ReleasePeriodTools();
  host->PressChartModeTool((Attr.ModeFlags & kTrendTickMode) != 0);
}

void TRendForm::RestoreBlockTabs() {
  TDrawView::RestoreBlockTabs();
  if (const TMarketData *store = GetMarketData(Attr.Instrument.market)) {
    const int32_t index = store->FindIndexByCode(InstrumentCode);
    if (index >= 0) Attr.Instrument.Set(Attr.Instrument.market, static_cast<uint16_t>(index));
  }
  Tick.FirstTick = -1;
  AttachSeriesAgents(0);
  Trend.KeepLastDayOnly();
  if (Trend.DayCount() > 0) Trend.Day(0)->SetHistory(false);
  if (TrendAgent >= 0) FeedTodayAndOverlays();
  RefreshChart(1);
  MsgPagePaint(this);
  PriceVolumePaint(this);
}
