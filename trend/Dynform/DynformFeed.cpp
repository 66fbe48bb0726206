// TRendForm: the series agents, their 2559 reports, the main window's
// notifications, the reloads of shown history days, the reload command and
// the real-time subscription.
#include <algorithm>
#include <cstring>
#include <string>

#include "chart/Overlappedstock/Overlappedstock.h"
#include "core/base/Numbers.h"
#include "core/base/WindowMessages.h"
#include "market/series/DataAgent.h"
#include "market/series/SeriesHooks.h"
#include "market/series/StoreFiles.h"
#include "market/store/DetailLayout.h"
#include "market/store/MarketData.h"
#include "market/store/MarketTables.h"
#include "net/info/NormalClnt.h"
#include "platform/kernel/FileApi.h"
#include "platform/kernel/TimeApi.h"
#include "platform/user/Message.h"
#include "platform/user/MessageBox.h"
#include "trend/Dynform/Dynform.h"
#include "views/base/EventAttr.h"
#include "views/base/MainFrameServices.h"
#include "views/base/ViewEventCode.h"

// Shared by every form. While it is true, ChangeInstrument does not post the subscription rebuild
// to the main window.
bool TRendForm::SteppingInstruments = false;

namespace dynform_feed {

// SeriesAgentReport treats this progress value, and 0, as the end of a load. Any other value is
// taken as a percent.
constexpr WPARAM kSeriesComplete = 100;
// ReloadData skips a second reload of the same instrument unless TickElapsed reports that this
// many milliseconds have passed since the last reload that deleted files.
constexpr uint32_t kReloadGuardMs = 2000;
// CollectSubscriptions adds nothing once the list already holds this many entries, including those
// added by the base class.
constexpr int kMaxSubscriptions = 256;
// Text-zoom parameters that NotifyEvent turns into posted VK_UP and VK_DOWN key-downs.
constexpr int32_t kZoomIn = 1;
constexpr int32_t kZoomOut = -1;

// The instrument and tick count of the last reload that deleted files,
// shared by every intraday chart.
STKPTR lastReloaded;
uint32_t lastReloadTick = 0;

// Compares market and index only, so other fields such as kind play no part.
bool SameInstrument(STKPTR a, STKPTR b) { return a.market == b.market && a.index == b.index; }

// False when there is no request host.
bool InfoClientOnline() {
  SeriesRequestHost *host = GetSeriesRequestHost();
  return host != nullptr && host->InfoClientExists();
}

// The date part of a packed minute stamp.
uint32_t DateOnly(PackedMinuteStamp stamp) {
  // Rebuilds the stamp from year, month and day alone, so two stamps of the same day compare equal
  // whatever their minute.
  return PackedMinuteStamp::Make(stamp.Year(), stamp.Month(), stamp.Day()).value;
}

// Linear scan from the end, matching on market and index only.
bool ListHolds(const EArray<STKMS> &list, const STKMS &item) {
  for (int i = list.GetCount() - 1; i >= 0; --i) {
    const STKMS held = list.GetAt(i);
    if (held.market == item.market && held.index == item.index) return true;
  }
  return false;
}

void PostKey(HWND window, UINT message, WPARAM key) { PostMessageA(window, message, key, 0); }

}  // namespace dynform_feed

// ------------------------------------------------------------------ agents

const TickRecord *TRendForm::FullTicks(int32_t &count) const {
  // Count is zero on every early return, so callers can loop over the result without checking the
  // pointer.
  count = 0;
  const CDataAgent *agent = TickDetailAgent >= 0 ? GetDataAgent(TickDetailAgent) : nullptr;
  if (agent == nullptr) return nullptr;
  void *records = nullptr;
  agent->GetRecords(records, count);
  // A null record pointer or a negative count leaves the count at zero.
  if (records == nullptr || count < 0) count = 0;
  return static_cast<const TickRecord *>(records);
}

const TrendMinuteRecord *TRendForm::AgentMinutes(int32_t agent, int32_t &count) {
  count = 0;
  const CDataAgent *data = agent >= 0 ? GetDataAgent(agent) : nullptr;
  if (data == nullptr) return nullptr;
  void *records = nullptr;
  data->GetRecords(records, count);
  if (records == nullptr || count < 0) count = 0;
  return static_cast<const TrendMinuteRecord *>(records);
}

// A slot of -1 means nothing is attached. The old agent is detached before the new one is
// attached, and the slot takes whatever AttachDataAgent returns.
void TRendForm::ReattachAgent(int32_t &slot, STKPTR instrument, uint8_t type) {
  const intptr_t window = AgentSubscriber();
  if (slot != -1) DetachDataAgent(slot, window, kAttachWindow);
  slot = AttachDataAgent(instrument, type, 0, window, kAttachWindow);
}

// The tick model takes the day's trades of the full-tick agent (none
// without one).
void TRendForm::LoadTickModel() {
  // With no full-tick agent, FullTicks gives null and zero, so the model loads empty.
  int32_t count = 0;
  const TickRecord *ticks = FullTicks(count);
  Tick.LoadTicks(ticks, count, Attr.Instrument);
  ++TickReloads;
}

// Invalidates the grid, refills it (toEnd passed through), forces the repaint, then redraws the
// price-volume panel.
void TRendForm::RefreshTickList(bool toEnd) {
  StringGrid1->Invalidate();
  UpdateTickGrid(toEnd);
  StringGrid1->Update();
  PriceVolumePaint(nullptr);
}

void TRendForm::AttachSeriesAgents(int mode) {
  LoadInstrumentSettings();
  // A nonzero mode only refreshes the agents already attached. Mode 0 reattaches everything for
  // Attr.Instrument.
  if (mode != 0) {
    for (int32_t index : {TrendAgent, TickAgent, TickDetailAgent}) {
      if (CDataAgent *agent = index >= 0 ? GetDataAgent(index) : nullptr) agent->Refresh();
    }
    for (COverlappedStock *overlay = Overlays; overlay != nullptr; overlay = overlay->Next) {
      if (CDataAgent *agent = overlay->TrendAgent >= 0 ? GetDataAgent(overlay->TrendAgent) : nullptr)
        agent->Refresh();
    }
    return;
  }
  const StkNameRecord *name = Attr.Instrument.GetNameRecord();
  if (name == nullptr) return;
  std::memset(InstrumentCode, 0, sizeof InstrumentCode);
  // The field is zeroed first and at most one byte less than either buffer is copied, so
  // InstrumentCode stays terminated even when the name record's code fills its field.
  std::memcpy(InstrumentCode, name->code, strnlen(name->code, std::min(sizeof InstrumentCode, sizeof name->code) - 1));
  ReattachAgent(TrendAgent, Attr.Instrument, kSeriesTrend);
  for (COverlappedStock *overlay = Overlays; overlay != nullptr; overlay = overlay->Next)
    ReattachAgent(overlay->TrendAgent, overlay->Stock, kSeriesTrend);
  ReattachAgent(TickAgent, Attr.Instrument, kSeriesRecentTicks);
  // A page or the tick chart needs every trade of the day, and so does the
  // big-order filter of the tick list.
  const bool needsAllTicks =
      BigOrderMin > 1 || (Attr.ModeFlags & (kTrendTickPage | kTrendPricePage | kTrendTickMode)) != 0;
  // The detail agent is always dropped and its slot reset, so it is attached again only when
  // needsAllTicks holds.
  if (TickDetailAgent != -1) DetachDataAgent(TickDetailAgent, AgentSubscriber(), kAttachWindow);
  TickDetailAgent = -1;
  if (needsAllTicks) ReattachAgent(TickDetailAgent, Attr.Instrument, kSeriesTicks);
  Tick.FirstTick = -1;
  LoadTickModel();
  RefreshTickList(true);
  OwnerDrawPanel1->Tag = -1;
}

// ------------------------------------------------------------------ 2559

void TRendForm::SeriesAgentReport(WPARAM progress, LPARAM agent) {
  namespace df = dynform_feed;
  // Example: progress 37 goes to SetLoadProgress(37) and nothing else happens.
  if (progress != 0 && progress != df::kSeriesComplete) {
    SetLoadProgress(static_cast<int32_t>(progress));
    return;
  }
  LoadPercent = 100;
  const auto index = static_cast<int32_t>(agent);
  // The tick list follows the full-tick agent when one exists, otherwise the recent-ticks agent.
  // Reports from other agents leave it alone.
  const bool tickList = index >= 0 && (index == TickDetailAgent || (TickDetailAgent < 0 && index == TickAgent));
  if (tickList) RefreshTickList(progress == df::kSeriesComplete);
  if (progress == df::kSeriesComplete) Tick.FirstTick = -1;
  if (index >= 0 && index == TrendAgent) {
    MsgPagePaint(nullptr);
    PriceVolumePaint(nullptr);
  }
  // A tick page redraws at once. Other modes only set RefreshPending for a later refresh.
  if ((Attr.ModeFlags & kTrendTickPage) != 0) {
    RefreshChart(1);
  } else {
    RefreshPending = 1;
  }
}

void TRendForm::SetLoadProgress(int32_t percent) {
  // Repeating the same percent draws nothing.
  if (percent == LoadPercent) return;
  LoadPercent = percent;
  if (percent != 100) DrawLoadProgress(nullptr);
  if ((Attr.ModeFlags & kTrendTickPage) != 0) {
    ShowTickPageTitle(percent);
  } else if ((Attr.ModeFlags & kTrendPricePage) != 0) {
    ShowPricePageTitle(percent);
  }
}

// ------------------------------------------------------------------ notifications

int32_t TRendForm::NotifyEvent(int32_t code, STKPTR instrument, int32_t param, int32_t data) {
  namespace df = dynform_feed;
  switch (code) {
    case kEventQuote:
      // The base class handles the quote first. QuoteNotices counts only quotes for the shown
      // instrument.
      TDrawView::NotifyEvent(code, instrument, param, data);
      if (df::SameInstrument(instrument, Attr.Instrument)) ++QuoteNotices;
      break;
    case kEventShowInstrument:
      // An event for the instrument already shown is ignored.
      if (!df::SameInstrument(instrument, Attr.Instrument)) ChangeInstrument(instrument, param, data);
      break;
    case kEventRefresh:
      // A page turn is posted to this window as a PageDown press and release, so the key handler
      // does the work later.
      if (param == kRefreshPageTurn) {
        df::PostKey(Handle, WM_KEYDOWN, VK_NEXT);
        df::PostKey(Handle, WM_KEYUP, VK_NEXT);
      }
      break;
    case kEventTextZoom:
      if (param == df::kZoomIn) df::PostKey(Handle, WM_KEYDOWN, VK_UP);
      if (param == df::kZoomOut) df::PostKey(Handle, WM_KEYDOWN, VK_DOWN);
      break;
    // The parameter carries a packed minute stamp, which ReloadHistoryDate reduces to its date.
    case kEventTrendData: ReloadHistoryDate(static_cast<uint32_t>(param)); break;
    default: break;
  }
  return 0;
}

void TRendForm::ChangeInstrument(STKPTR instrument, int32_t block, int32_t record) {
  // An index-kind instrument clears every mode flag, so tick and page modes end.
  if (TMarketData::IsIndexKind(instrument.market, instrument.kind)) Attr.ModeFlags = 0;
  // When BrowseStepChange is set, the browse list is kept. The flag is cleared after this single
  // use.
  if (!BrowseStepChange) {
    ReleaseBrowseList();
    if (const VIEW_ATTR_15 *with = EventAttr(record)) TakeBrowseList(with->BrowseListRef(), with->BrowsePos());
  }
  BrowseStepChange = false;
  Attr.Instrument = instrument;
  Attr.CurrentBlock = block;
  MainFrameServices *host = GetMainFrameServices();
  // Only the active view updates the order panel.
  if (IsActive && host != nullptr) host->SetOrderPanelFromQuote(instrument, 1);
  LoadDetailItems(Attr.Instrument, Attr.DetailItems, false);
  // Overlay history is forgotten before the agents are reattached and the history days are
  // reloaded.
  ForgetOverlayHistory();
  AttachSeriesAgents(0);
  ReloadHistoryDays();
  Tick.FirstTick = -1;
  RefreshChart(1);
  ResetSidePanel();
  MsgPagePaint(nullptr);
  PriceVolumePaint(nullptr);
  // Without a host, neither the linked-instrument message nor the subscription rebuild is sent.
  if (host == nullptr) return;
  // Sent synchronously. The rebuild that follows is only posted.
  SendMessageA(host->MainWindow(), kMsgLinkedInstrument, 0, reinterpret_cast<LPARAM>(this));
  if (!SteppingInstruments) PostMessageA(host->MainWindow(), kMsgRebuildSubscription, 0, 0);
}

// ------------------------------------------------------------------ history days

void TRendForm::ReloadHistoryDays() {
  const int32_t days = Trend.DayCount();
  const auto request = static_cast<uint32_t>(ViewId);
  // With one day shown, only a history day is reloaded. Its minute counts are zeroed first, so the
  // day stays empty unless the main buffer and every overlay buffer exist.
  if (days == 1) {
    CTickData &day = *Trend.Day(0);
    if (!day.IsHistory()) return;
    day.SetMinuteCount(0);
    // Overlays beyond kOverlaySlots are not counted.
    const int overlays = std::min(CountOverlays(Overlays), static_cast<int>(kOverlaySlots));
    bool buffers = day.Minutes() != nullptr;
    for (int32_t slot = 0; slot < overlays; ++slot) {
      day.SetOverlayMinuteCount(slot, 0);
      if (day.OverlayMinutes(slot) == nullptr) buffers = false;
    }
    if (buffers) LoadDayAndOverlays(day, request);
    return;
  }
  // Walks from days-2 down to 0, so the last day is skipped. Example: 3 days reload indexes 1 and
  // 0.
  for (int32_t i = days - 2; i >= 0; --i) {
    CTickData &day = *Trend.Day(i);
    MarkDayToLoad(day);
    if (day.Minutes() != nullptr) LoadDayAndOverlays(day, request);
  }
}

// The day of that date, when shown, is read again without asking the
// information client a second time.
void TRendForm::ReloadHistoryDate(uint32_t stamp) {
  namespace df = dynform_feed;
  const uint32_t wanted = df::DateOnly(PackedMinuteStamp(stamp));
  // Cached overlay history entries of that date are erased first, so the reload reads them again.
  for (auto it = overlayHistory_.begin(); it != overlayHistory_.end();) {
    it = it->first.second == wanted ? overlayHistory_.erase(it) : std::next(it);
  }
  for (int32_t i = 0; i < Trend.DayCount(); ++i) {
    CTickData &day = *Trend.Day(i);
    // The day's trade date is converted to a market date before the comparison.
    const DateTimeRecord market = MarketFromTradeDate(Attr.Instrument.market, day.Date());
    if (df::DateOnly(market.ToMinuteStamp()) != wanted) continue;
    day.SetMinuteCount(0);
    // A negative load result becomes a count of 0.
    if (day.Minutes() != nullptr) day.SetMinuteCount(std::max(LoadHistoryDay(day, 0), 0));
    int32_t slot = 0;
    // Overlay slots follow list order and stop at kOverlaySlots.
    for (COverlappedStock *overlay = Overlays; overlay != nullptr && slot < kOverlaySlots;
         overlay = overlay->Next, ++slot) {
      day.SetOverlayMinuteCount(slot, 0);
      if (day.OverlayMinutes(slot) != nullptr)
        day.SetOverlayMinuteCount(slot, std::max(LoadHistoryOverlay(day, 0, overlay->Stock, slot), 0));
    }
    // Only the first matching day is reloaded. The chart then refreshes with argument 0.
    RefreshChart(0);
    return;
  }
}

// ------------------------------------------------------------------ reload

// The instrument's cached intraday files; paths come from the one builder
// of instrument paths, which refuses unsafe codes and folders.
void TRendForm::DeleteCachedFiles() const {
  const StkNameRecord *name = Attr.Instrument.GetNameRecord();
  const TMarketData *store = GetMarketData(Attr.Instrument.market);
  if (name == nullptr || store == nullptr) return;
  struct File {
    const char *folder;
    const char *extension;
  };
  // Four files, two of them in the tick folder.
  for (const File &file : {File{"tick", ".tk1"}, File{"htrend", ".ot4"}, File{"trend", ".tr4"}, File{"tick", ".nt2"}}) {
    const std::string path = InstrumentFilePath(*store, file.folder, name->code, file.extension);
    // An empty path means the builder refused it, and that file is skipped.
    if (!path.empty()) DeleteFileA(path.c_str());
  }
}

void TRendForm::ReloadData() {
  namespace df = dynform_feed;
  const STKPTR instrument = Attr.Instrument;
  const uint32_t now = GetTickCount();
  if (df::SameInstrument(instrument, df::lastReloaded) && !TickElapsed(df::lastReloadTick, now, df::kReloadGuardMs))
    return;
  // Offline, a message box is shown and no files are deleted.
  if (!df::InfoClientOnline()) {
    MessageBoxA(Handle, "未连接行情服务器，数据没有重新下载。", "提示", MB_ICONINFORMATION | MB_TOPMOST);
    return;
  }
  if (instrument.GetNameRecord() == nullptr) return;
  // Files are deleted before AttachSeriesAgents(1) refreshes the existing agents.
  DeleteCachedFiles();
  // The guard is armed only after the files have been deleted.
  df::lastReloaded = instrument;
  df::lastReloadTick = now;
  ForgetOverlayHistory();
  Tick.FirstTick = -1;
  AttachSeriesAgents(1);
  ReloadHistoryDays();
  if (MainFrameServices *host = GetMainFrameServices())
    PostMessageA(host->MainWindow(), kMsgRebuildSubscription, 1, 0);
  RefreshChart(1);
}

// ------------------------------------------------------------------ subscription

void TRendForm::CollectSubscriptions(EArray<STKMS> *list) {
  namespace df = dynform_feed;
  TDrawView::CollectSubscriptions(list);
  if (list == nullptr || list->GetCount() >= df::kMaxSubscriptions) return;
  const STKPTR instrument = Attr.Instrument;
  // An instrument the client has no market right for is not subscribed.
  if (!TNormalClnt::HasMarketRight(instrument.market, instrument.kind)) return;
  const STKMS item(static_cast<short>(instrument.market), static_cast<short>(instrument.index));
  // The instrument is added only when the list does not already hold it.
  if (!df::ListHolds(*list, item)) list->Add(item);
}
