// TTechForm: reloading the data, settings changed outside the chart, the
// double click and the bar-list page.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "chart/Overlappedstock/Overlappedstock.h"
#include "chart/Techfm/Techfm.h"
#include "chart/Techfm/TechfmGeometry.h"
#include "core/base/Numbers.h"
#include "core/base/WindowMessages.h"
#include "core/env/ColorFont.h"
#include "core/env/UtilData.h"
#include "market/calendar/ReferMgr.h"
#include "market/series/SeriesHooks.h"
#include "market/series/StoreFiles.h"
#include "market/store/MarketData.h"
#include "market/store/MarketLookup.h"
#include "market/store/MarketTables.h"
#include "net/info/NormalClnt.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/Draw.h"
#include "platform/kernel/FileApi.h"
#include "platform/kernel/TimeApi.h"
#include "platform/user/Message.h"
#include "platform/user/MessageBox.h"
#include "platform/user/Window.h"
#include "views/base/MainFrameServices.h"
#include "views/records/KLinePeriod.h"

namespace techfm_reload {

// A second reload of the same instrument is ignored until TickElapsed reports that this many
// milliseconds have passed since the last stamped reload.
constexpr uint32_t kReloadGuardMs = 2000;
// AddSubscription stops adding once the list holds this many entries.
constexpr int kMaxSubscriptions = 256;
constexpr int32_t kMaxZoomLevel = 28;
constexpr int kMaxDecimals = 10;
// Bits of PropertyReload::changedBits; ReloadUiProperty tests each one on its own, so one reload
// can run several of its actions.
constexpr int kUiPanelLeft = 0x04;
constexpr int kUiTickOrder = 0x01;
constexpr int kUiSeries = 0x10;
constexpr int kUiScaleHidden = 0x20;
constexpr int kUiScaleRight = 0x40;
constexpr int kUiOwnMarks = 0x4000;
// Colour-table indexes (COLORnn is nn - 1).
constexpr int kRowCurrent = 63;  // COLOR64
constexpr int kRowHeader = 33;   // COLOR34
constexpr int kRowEven = 62;     // COLOR63
constexpr int kRowOdd = 16;      // COLOR17
constexpr int kHeaderText = 21;  // COLOR22
constexpr int kPlainText = 30;   // COLOR31
constexpr int kPriceLevel = 19;  // COLOR20, the colour of an unchanged price
// Header titles of the bar list, indexed by grid column; BarListHeader may replace the last one
// depending on the market type.
constexpr const char *kColumnTitles[7] = {"时间", "开", "高", "低", "收", "成交量", "成交额(万)"};

// The instrument and tick count of the last reload, shared by every chart.
STKPTR lastReloaded;
uint32_t lastReloadTick = 0;

// Folder and extension of the bar file that holds a period's bars.
struct CacheFile {
  const char *folder;
  const char *extension;
};

// Picks the bar file folder from the period; for period 3 it also depends on the count. For
// example, count 120 divides by 60 and gives min60, count 15 gives min5, and count 7 or 0 falls
// through to min1.
CacheFile CacheFileOf(int32_t period, int32_t count) {
  switch (period) {
    case 4:
    case 5:
    case 6: return {"min5", ".mi2"};
    case 7:
    case 13:
    case 14: return {"min60", ".hr2"};
    case 3:
      if (count > 0 && count % 60 == 0) return {"min60", ".hr2"};
      if (count > 0 && count % 5 == 0) return {"min5", ".mi2"};
      return {"min1", ".m12"};
    case 8:
    case 9:
    case 10:
    case 11:
    case 12: return {"day", ".da2"};
    default: return {"min1", ".m12"};
  }
}

// Every period outside 8..12 counts as intraday; those five are the ones CacheFileOf maps to the
// day folder.
bool IsIntraday(int32_t period) { return period < 8 || period > 12; }

// False when there is no request host, so ReloadData then shows its not-connected message.
bool InfoClientOnline() {
  SeriesRequestHost *host = GetSeriesRequestHost();
  return host != nullptr && host->InfoClientExists();
}

// Deletes one cache file of the instrument; the path comes from the one
// builder of history paths, which refuses unsafe codes and folders.
void DeleteCacheFile(const TMarketData &store, const char *code, const char *folder, const char *extension) {
  const std::string path = InstrumentFilePath(store, folder, code, extension);
  // An empty path means the builder refused the code or folder, and nothing is deleted.
  if (!path.empty()) DeleteFileA(path.c_str());
}

// The bar file of the period, and for the chart's own instrument or an
// intraday period the day's trend and tick files too.
void DeleteCachedHistory(STKPTR instrument, int32_t period, int32_t count, bool withDayFiles) {
  const StkNameRecord *record = instrument.GetNameRecord();
  const TMarketData *store = GetMarketData(instrument.market);
  // Without a name record or market store, no file is touched and the call is silently skipped.
  if (record == nullptr || store == nullptr) return;
  const CacheFile file = CacheFileOf(period, count);
  DeleteCacheFile(*store, record->code, file.folder, file.extension);
  if (!withDayFiles) return;
  DeleteCacheFile(*store, record->code, "trend", ".tr4");
  DeleteCacheFile(*store, record->code, "tick", ".nt2");
}

// Entries match on market and index only.
bool ListHolds(const EArray<STKMS> &list, const STKMS &item) {
  for (int i = 0; i < list.GetCount(); ++i) {
    const STKMS held = list.GetAt(i);
    if (held.market == item.market && held.index == item.index) return true;
  }
  return false;
}

// The instrument is dropped when the list is full, when it has no name record, when the client
// lacks the market right, or when it is already listed.
void AddSubscription(EArray<STKMS> &list, STKPTR instrument) {
  if (list.GetCount() >= kMaxSubscriptions) return;
  if (instrument.GetNameRecord() == nullptr) return;
  if (!TNormalClnt::HasMarketRight(instrument.market, instrument.kind)) return;
  const STKMS item(static_cast<short>(instrument.market), static_cast<short>(instrument.index));
  if (!ListHolds(list, item)) list.Add(item);
}

// Gives 0 when the market has no store, which BarListCell and BarListHeader then treat like a
// type-0 market.
uint8_t MarketTypeOf(STKPTR instrument) {
  const TMarketData *store = GetMarketData(instrument.market);
  return store != nullptr ? store->info.type : 0;
}

// The index is clamped into the table, so an out-of-range scheme index reuses the first or last
// colour.
COLORREF SchemeColour(int k) { return static_cast<COLORREF>(ColorTable[std::clamp(k, 0, kColorCount - 1)]); }

}  // namespace techfm_reload

// ------------------------------------------------------------------ reload

void TTechForm::ReloadData() {
  namespace tr = techfm_reload;
  const STKPTR instrument = Attr.Instrument;
  const uint32_t now = GetTickCount();
  const bool same = instrument.market == tr::lastReloaded.market && instrument.index == tr::lastReloaded.index;
  // Only the same instrument is throttled; switching instruments reloads at once.
  if (same && !TickElapsed(tr::lastReloadTick, now, tr::kReloadGuardMs)) return;
  if (!tr::InfoClientOnline()) {
    MessageBoxA(Handle, "未连接行情服务器，数据没有重新下载。", "提示", MB_ICONINFORMATION | MB_TOPMOST);
    return;
  }
  if (instrument.GetNameRecord() == nullptr) return;
  // The guard stamp is written only after the connection and name-record checks, so a refused
  // reload can be retried immediately.
  tr::lastReloaded = instrument;
  tr::lastReloadTick = now;
  // The chart's own instrument always loses its trend and tick files. The overlays lose them only
  // for intraday periods, but each loses its bar file of the current period.
  tr::DeleteCachedHistory(instrument, Attr.Period, Attr.TopRowOrN, true);
  for (COverlappedStock *overlay = Overlays; overlay != nullptr; overlay = overlay->Next)
    tr::DeleteCachedHistory(overlay->Stock, Attr.Period, Attr.TopRowOrN, tr::IsIntraday(Attr.Period));
  // The fresh series are attached and loaded before the indicators are recomputed and the chart
  // repainted.
  AttachSeries(0, true);
  LoadSeries(false, true, 2);
  RecalcIndicators(nullptr, false);
  RepaintChart();
  if (MainFrameServices *frame = GetMainFrameServices())
    PostMessageA(frame->MainWindow(), kMsgRebuildSubscription, 1, 0);
}

void TTechForm::RefreshSeries() {
  AttachSeries(1, true);
  LoadSeries(false, true, 2);
  RecalcIndicators(nullptr, false);
  RepaintChart();
  UpdateInfoPanel();
}

void TTechForm::RestoreBlockTabs() {
  TDrawView::RestoreBlockTabs();
  // Re-finds NameCode in the same market and moves Attr.Instrument to that record's index. If
  // nothing matches, the old index stays.
  if (const StkNameRecord *found = FindInstrumentByCode(NameCode, Attr.Instrument.market))
    Attr.Instrument.Set(Attr.Instrument.market, found->index);
  AttachSeries(0, true);
  LoadSeries(true, true, 0);
  RecalcIndicators(nullptr, false);
  RepaintChart();
  MsgPagePaint(nullptr);
  UpdateInfoPanel();
}

void TTechForm::CollectSubscriptions(EArray<STKMS> *list) {
  TDrawView::CollectSubscriptions(list);
  if (list == nullptr) return;
  techfm_reload::AddSubscription(*list, Attr.Instrument);
  for (const COverlappedStock *overlay = Overlays; overlay != nullptr; overlay = overlay->Next)
    techfm_reload::AddSubscription(*list, overlay->Stock);
}

// ------------------------------------------------------------------ settings

void TTechForm::ReloadUiProperty() {
  namespace tr = techfm_reload;
  const PropertyReload reload = ReloadViewProperties();
  const int32_t changed = reload.changedBits;
  // Any change to the left panel or the scale position or visibility rebuilds the layout through
  // FormResize, starting from an empty ChartRect.
  if ((changed & (tr::kUiPanelLeft | tr::kUiScaleHidden | tr::kUiScaleRight)) != 0) {
    ChartRect = RECT{0, 0, 0, 0};
    FormResize(this);
  }
  if ((changed & tr::kUiSeries) != 0) RefreshSeries();
  if (reload.detailItemsChanged) MsgPagePaint(nullptr);
  if ((changed & tr::kUiTickOrder) != 0) RestartTickList();
  if ((changed & tr::kUiOwnMarks) != 0) RepaintChart();
}

void TTechForm::SetZoomLevel(int32_t level) {
  // Levels outside 0..kMaxZoomLevel and the current level are ignored, so no needless repaint
  // happens.
  if (level < 0 || level > techfm_reload::kMaxZoomLevel || level == ZoomLevel) return;
  ZoomLevel = level;
  RepaintChart();
}

// ------------------------------------------------------------------ double click

int TTechForm::DoubleClickAt(int x, int y) {
  // Nothing happens while the bar list is shown or when there are no bars; the result is always 0.
  if (DrawGrid1->Visible || TimeAxisCount == 0) return 0;
  if (y >= PaneRect[0].bottom || y < PaneRect[0].top) {
    ToggleMaximisedPane(y);
  } else {
    ToggleCursorBar(x);
  }
  return 0;
}

// Shows the sub pane under y at the rest of the height below the main pane,
// or restores every pane.
void TTechForm::ToggleMaximisedPane(int y) {
  // A second double click restores the shares saved in PaneSharesAlt.
  if (AltLayout) {
    AltLayout = false;
    std::memcpy(PaneShares, PaneSharesAlt, sizeof PaneShares);
  } else {
    AltLayout = true;
    int found = 0;
    for (int k = 1; k < PaneCount(); ++k) {
      if (PaneRect[k].top <= y && y < PaneRect[k].bottom) {
        found = k;
        break;
      }
    }
    std::memcpy(PaneSharesAlt, PaneShares, sizeof PaneSharesAlt);
    for (double &share : PaneShares) share = 0;
    PaneShares[0] = PaneSharesAlt[0];
    // The main pane keeps its share and the clicked sub pane takes the rest; the other panes get
    // 0. For example, with a main share of 0.6, the clicked pane gets 0.4. A y outside every sub
    // pane leaves found at 0, so only the main pane keeps a height.
    if (found != 0) PaneShares[found] = 1 - PaneShares[0];
  }
  LayoutPanes();
  RepaintChart();
}

// The cross-hair and the info window follow the bar under x, or stop.
void TTechForm::ToggleCursorBar(int x) {
  // The scale width is subtracted only when the scale is shown on the left.
  const int scale = !ScaleHidden() && !ScaleOnRight() ? ScaleWidth : 0;
  const double pitch = BarPitchAt(ZoomLevel);
  const int64_t first = FirstVisibleBar();
  int64_t position = first;
  if (x >= ChartRect.left + scale && pitch > 0)
    position = first + static_cast<int64_t>((x - ChartRect.left - scale) / pitch);
  if (CursorBarOn) DrawCrossHair(nullptr);
  CursorBarOn = !CursorBarOn;
  Panel2->Visible = CursorBarOn;
  if (CursorBarOn) {
    // A position past the last bar on the time axis leaves the cursor bar at -1.
    CursorBar = position < static_cast<int64_t>(TimeAxisCount) ? static_cast<int32_t>(position) : -1;
    DragPoint = POINT{MouseX, MouseY};
    DrawCrossHair(nullptr);
    UpdateInfoPanel();
  } else {
    CursorBar = -1;
    DrawPaneTitles(nullptr, true);
  }
}

// ------------------------------------------------------------------ the bar list

void TTechForm::DrawGrid1DrawCell(TObject *, int ACol, int ARow, const RECT &Rect, TGridDrawState) {
  namespace tr = techfm_reload;
  HDC dc = DrawGrid1->Canvas->Handle;
  // Precedence runs from the current row, to the header, to row parity; each later assignment
  // overrides the earlier one.
  int background = ARow % 2 == 0 ? tr::kRowEven : tr::kRowOdd;
  if (ARow == 0) background = tr::kRowHeader;
  if (ARow == DrawGrid1->Row) background = tr::kRowCurrent;
  RECT cell = Rect;
  cell.right += 1;
  HBRUSH brush = CreateSolidBrush(tr::SchemeColour(background));
  FillRect(dc, &cell, brush);
  // The brush is created and deleted for each cell, so no GDI object outlives the call.
  DeleteObject(reinterpret_cast<HGDIOBJ>(brush));
  char text[64] = {};
  int colour = tr::kPlainText;
  if (ARow == 0) {
    colour = tr::kHeaderText;
    BarListHeader(ACol, text, sizeof text);
  } else if (Bars != nullptr && ARow - 1 < static_cast<int>(BarCount)) {
    colour = BarListCell(ACol, static_cast<uint32_t>(ARow - 1), text, sizeof text);
  } else {
    return;
  }
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, tr::SchemeColour(colour));
  DrawCellText(dc, Rect, text, ACol == 0 ? 0 : 2, 0);
}

void TTechForm::BarListHeader(int column, char *text, size_t size) const {
  const char *title = column >= 0 && column < 7 ? techfm_reload::kColumnTitles[column] : "";
  if (column == 6) {
    const uint8_t type = techfm_reload::MarketTypeOf(Attr.Instrument);
    // Column 6 is titled by market type: types 1 and 4 show open interest, type 5 shows the order
    // volume, and the rest keep the amount title.
    if (type == 1 || type == 4) title = "持仓量";
    if (type == 5) title = "订货量";
  }
  std::snprintf(text, size, "%s", title);
}

// The text of one cell of bar `bar`; returns its colour-table index.
int TTechForm::BarListCell(int column, uint32_t bar, char *text, size_t size) const {
  namespace tr = techfm_reload;
  const KLineRecord &record = Bars[bar];
  // A missing record or a zero divisor falls back to 1, so the price division cannot divide by
  // zero.
  const uint32_t divisor = NameRecord != nullptr && NameRecord->priceDivisor != 0 ? NameRecord->priceDivisor : 1;
  const int decimals = NameRecord != nullptr ? std::clamp<int>(NameRecord->nameFlags, 0, tr::kMaxDecimals) : 0;
  const uint8_t type = tr::MarketTypeOf(Attr.Instrument);
  if (column == 0) {
    BarTimeText(record.time, text, size);
    return tr::kPlainText;
  }
  if (column >= 1 && column <= 4) {
    const int32_t prices[4] = {record.open, record.high, record.low, record.close};
    const int32_t price = prices[column - 1];
    // Example: price 12345 with divisor 100 and 2 decimals gives "123.45" padded on the right to 8
    // characters.
    std::snprintf(text, size, "%-8.*f", decimals, static_cast<double>(price) / divisor);
    // The first bar has no previous close, so it takes the unchanged-price colour; later bars are
    // coloured against the previous bar's close.
    if (bar == 0) return tr::kPriceLevel;
    return GetPriceColorIndex(price, Bars[bar - 1].close);
  }
  if (column == 5) {
    std::snprintf(text, size, "%8.0f", static_cast<double>(record.volume));
    return tr::kPlainText;
  }
  const uint32_t interest = record.openInt;
  // Open interest is shown for types 1, 4 and 5, and for any other type except 0 and 6 when the
  // interest is non-zero.
  const bool interestColumn = type == 1 || type == 4 || type == 5 || (type != 0 && type != 6 && interest != 0);
  if (interestColumn) {
    std::snprintf(text, size, "%u", interest);
  } else if (type == 0 || type == 6) {
    // Types 0 and 6 show the amount scaled by 0.0001 with two decimals. For example, 1234567
    // becomes "  123.46".
    std::snprintf(text, size, "%8.2f", static_cast<double>(record.amount) * 0.0001);
  } else {
    std::snprintf(text, size, "%8.0f", static_cast<double>(record.amount));
  }
  return tr::kPlainText;
}

// Display time of a bar: "MM-DD hh:mm" for intraday periods, the date with
// the full year for day-based ones.
void TTechForm::BarTimeText(PackedMinuteStamp stamp, char *text, size_t size) const {
  if (!techfm_reload::IsIntraday(Attr.Period)) {
    std::snprintf(text, size, "%02u-%02u-%02u", stamp.Year(), stamp.Month(), stamp.Day());
    return;
  }
  // Intraday times are converted to the display time for the instrument's market before the month,
  // day, hour and minute are printed.
  const PackedMinuteStamp shown = CReferMgr::Instance()->MarketToDisplayStamp(Attr.Instrument.market, stamp);
  std::snprintf(text, size, "%02u-%02u %02u:%02u", shown.Month(), shown.Day(), shown.Hour(), shown.Minute());
}

void TTechForm::DrawGrid1MouseDown(TObject *, TMouseButton Button, TShiftState, int X, int Y) {
  // Any button activates the chart, but only the right button opens the context menu, at the
  // click's screen position.
  Activate();
  if (Button != mbRight) return;
  const POINT point = DrawGrid1->ClientToScreen(POINT{X, Y});
  PopupContextMenu(point.x, point.y);
}

void TTechForm::OnInfoPanelToggled() {}
