// TReportTStl: construction, the rows of a month, the main window's
// notices, the window messages, the instrument list handed to charts and
// the vertical bar's window procedure.
#include <algorithm>
#include <cstring>
#include <string>

#include "core/base/WindowMessages.h"
#include "core/config/Configure.h"
#include "core/containers/EMap.h"
#include "market/store/MarketData.h"
#include "market/store/MarketTables.h"
#include "options/board/Repttstlform.h"
#include "options/calc/OptionsCalculator.h"
#include "platform/user/Message.h"
#include "quotetable/ScrollBarProc/ScrollBarProc.h"
#include "views/base/MainFrameServices.h"
#include "views/base/OpenViewRequest.h"
#include "views/base/ViewEventCode.h"
#include "views/page/ViewFactory.h"
#include "views/records/BrowseListTable.h"
#include "views/records/DefaultViewAttr.h"
#include "views/records/ViewKinds.h"

namespace tstlrows {

// The configuration file InvertDisplay is read from.
constexpr uint8_t kSettingIni = 4;  // Setting.ini
// The bounds of Attr.FontStep: the constructor clamps it, and ZoomFonts steps within it.
constexpr int32_t kZoomMin = 1;
constexpr int32_t kZoomMax = 10;
// Bits of a quote notice's mask. A new last price of the underlying refreshes the whole board, and
// option data may change the header's expiry.
constexpr uint32_t kLastPriceBit = 1u;
constexpr uint32_t kOptionDataBit = 1u << 16;
// CodeTableReloaded acts only for markets of this type.
constexpr uint32_t kFuturesMarketType = 1;
constexpr int kHeaderBoxWidth = 100;  // the underlying and month boxes of the band

// The previous window procedure of each subclassed vertical bar: 10
// buckets, nodes 10 at a time; all storage goes with the last entry.
class BarTable : public EMap<HWND, WNDPROC> {
 public:
  BarTable() : EMap<HWND, WNDPROC>(10) { InitTable(10, false); }
  // Exposes the entry count for TStlScrollBarCount.
  int Count() const { return m_count; }
};

// One table serves every board, made on first use.
BarTable &Bars() {
  static BarTable table;
  return table;
}

// Compares market and index only, as SameInstrument does for painting.
bool SameCell(const BLKSTKPTR &cell, const STKPTR &instrument) {
  return cell.market == instrument.market && cell.index == instrument.index;
}

// Copies only the handle fields; position, flags and flash state are left as they were.
void FillCell(BLKSTKPTR &cell, const STKPTR &option) {
  cell.market = option.market;
  cell.kind = option.kind;
  cell.index = option.index;
}

STKPTR HandleOf(const BLKSTKPTR &cell) {
  return STKPTR(static_cast<uint8_t>(cell.market), cell.index);
}

// The date part of a packed stamp (minute and hour bits dropped).
uint32_t DateBits(uint32_t stamp) { return stamp >> 11; }

// Returns an empty string when nothing is chosen or the index is out of range, and callers read
// that as no choice.
std::string Selected(const TXPComboBox *box) {
  const int i = box->ItemIndex;
  if (i < 0 || i >= box->Items->Count) return std::string();
  return box->Items->Strings[i];
}

// Replaces every item; the caller sets ItemIndex.
void FillBox(TXPComboBox *box, const std::vector<std::string> &items) {
  box->Items->Clear();
  for (const std::string &item : items) box->Items->Add(item);
}

}  // namespace tstlrows

// ---- The vertical bar's window procedure ------------------------------------

LRESULT TStlScrollBarProc(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam) {
  // A press in the bar marks a scroll. It ends when capture passes to another window, and then the
  // main window is asked, by a posted message, to rebuild the subscription.
  if (Msg == WM_LBUTTONDOWN) ScrollInProgress = 1;
  if (Msg == WM_CAPTURECHANGED && reinterpret_cast<HWND>(lParam) != hWnd) {
    ScrollInProgress = 0;
    const MainFrameServices *host = GetMainFrameServices();
    if (host != nullptr && host->MainWindow() != nullptr) {
      PostMessageA(host->MainWindow(), kMsgRebuildSubscription, 0, 0);
    }
  }
  WNDPROC previous = nullptr;
  // A window missing from the table gets 0, and no procedure runs for it.
  if (!tstlrows::Bars().Lookup(hWnd, previous)) return 0;
  const LRESULT result = CallWindowProcA(previous, hWnd, Msg, wParam, lParam);
  // The previous procedure still sees WM_NCDESTROY; the entry is dropped only after it returns.
  if (Msg == WM_NCDESTROY) tstlrows::Bars().RemoveKey(hWnd);
  return result;
}

int TStlScrollBarCount() { return tstlrows::Bars().Count(); }

void TReportTStl::InstallScrollBarProc() {
  if (ScrollBar2 == nullptr) return;
  const HWND bar = ScrollBar2->Handle;
  WNDPROC previous = nullptr;
  // A bar is subclassed once, so the saved procedure is never TStlScrollBarProc itself. A zero
  // return from SetWindowLongPtrA records nothing.
  if (bar == nullptr || tstlrows::Bars().Lookup(bar, previous)) return;
  const LONG_PTR old = SetWindowLongPtrA(bar, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&TStlScrollBarProc));
  if (old != 0) tstlrows::Bars().GetOrAdd(bar) = reinterpret_cast<WNDPROC>(old);
}

void TReportTStl::RemoveScrollBarProc() {
  // The procedure is restored only for a created handle that the table knows.
  if (ScrollBar2 == nullptr || !ScrollBar2->HandleAllocated()) return;
  const HWND bar = ScrollBar2->Handle;
  WNDPROC previous = nullptr;
  if (!tstlrows::Bars().Lookup(bar, previous)) return;
  SetWindowLongPtrA(bar, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(previous));
  tstlrows::Bars().RemoveKey(bar);
}

// ---- Construction ----------------------------------------------------------------

TReportTStl::TReportTStl(const PaneViewArgs &args)
    : TReportTStl(args.page, args.node, args.history, args.data, args.attr) {}

TReportTStl::TReportTStl(ViewPage *page, PaneNode *node, EArray<VIEW_ATTR_15> *history, MVCDATA_16 *data,
                         const VIEW_ATTR_15 *attr)
    : TChildView(page, node, history, data, attr) {
  // The controls are made first, because InstallScrollBarProc needs ScrollBar2 and ApplyColors
  // needs the grids.
  CreateComponents();
  SortCol = 0;
  SortSide = kTStlSideStrike;
  SortDescending = 0;
  if (attr != nullptr) {
    Attr = *attr;
  } else {
    DefaultViewAttr(kViewOptionBoard, Attr);
  }
  Attr.Kind = kViewOptionBoard;
  // A stored step of 0 becomes 1, and 12 becomes 10.
  Attr.FontStep = std::clamp(Attr.FontStep, tstlrows::kZoomMin, tstlrows::kZoomMax);
  FlashTick = 0;
  SortSeq = 0;
  // With this reason, the next RebuildRows picks the chain from the view's instrument.
  RebuildReason = kTStlRebuildShown;
  SavedDescending = 0;
  InstallScrollBarProc();
  LoadColumnSets();
  const MainFrameServices *host = GetMainFrameServices();
  // Grid lines follow the main window's setting. InvertDisplay comes from Setting.ini, with 0 when
  // it is absent.
  ShowGridLines = host != nullptr && host->QuoteGridLines() ? 1 : 0;
  InvertDisplay = static_cast<uint32_t>(
      ConfigureMgr::Instance()->GetInt(tstlrows::kSettingIni, "Parameter", "InvertDisplay", 0));
  Shown = 0;
  HeaderHeight = 40;
  StrikeColWidth = 0;
  HScrollPos = 0;
  // With no current row, ApplyColors zooms no row.
  CurrentRow = -1;
  ApplyColors();
  UpdateMenuCaptions();
}

TReportTStl::~TReportTStl() {
  RemoveScrollBarProc();
  DeleteFonts();
}

void TReportTStl::CreateComponents() {
  // Every grid draws all its own cells, has no scroll bars or border of its own and has one fixed
  // title row; the form's two scroll bars do the scrolling.
  auto sideGrid = [this]() {
    auto *grid = new TMsgDrawGrid(this);
    grid->Parent = this;
    grid->DefaultDrawing = false;
    grid->ScrollBars = ssNone;
    grid->BorderStyle = bsNone;
    grid->FixedRows = 1;
    return grid;
  };
  DrawGrid1 = sideGrid();
  // The side grids allow sizing and moving columns. The strike grid has one column and no fixed
  // columns.
  DrawGrid1->Options = TGridOptions{} << goColSizing << goColMoving << goThumbTracking;
  DrawMidGrid1 = sideGrid();
  DrawMidGrid1->Options = TGridOptions{} << goColMoving << goThumbTracking;
  DrawMidGrid1->ColCount = 1;
  DrawMidGrid1->FixedCols = 0;
  DrawGrid2 = sideGrid();
  DrawGrid2->Options = TGridOptions{} << goColSizing << goColMoving << goThumbTracking;
  // Both side grids go to DrawGrid1DrawCell, which tells them apart by the sender.
  for (TMsgDrawGrid *grid : {DrawGrid1, DrawGrid2}) {
    grid->OnDrawCell = [this](TObject *sender, int col, int row, const RECT &rect, TGridDrawState state) {
      DrawGrid1DrawCell(sender, col, row, rect, state);
    };
  }
  DrawMidGrid1->OnDrawCell = [this](TObject *sender, int col, int row, const RECT &rect, TGridDrawState state) {
    DrawMidGrid1DrawCell(sender, col, row, rect, state);
  };
  // Only the calls grid paints the filler right of its columns.
  DrawGrid1->OnPainted = [this](TObject *sender) { DrawGrid1Painted(sender); };
  XPComboBox2 = new TXPComboBox(this);
  XPComboBox2->Parent = this;
  XPComboBox2->Style = csDropDownList;
  XPComboBox1 = new TXPComboBox(this);
  XPComboBox1->Parent = this;
  XPComboBox1->Style = csDropDownList;
  // Keys such as "IO" and months such as "IO2612" need far less than a
  // combo box's usual width; narrower boxes leave the band's line room to
  // show whole on a board half the screen wide.
  XPComboBox2->Width = tstlrows::kHeaderBoxWidth;
  XPComboBox1->Width = tstlrows::kHeaderBoxWidth;
  ScrollBar1 = new TScrollBar(this);
  ScrollBar1->Parent = this;
  ScrollBar1->Kind = sbHorizontal;
  ScrollBar1->Align = alBottom;
  Panel1 = new TPanel(this);
  Panel1->Parent = this;
  Panel1->Align = alRight;
  Panel1->Width = 17;
  // Panel1 is a 17-pixel strip on the right: Panel2 sits at its top, 17 pixels high, and the
  // vertical bar fills the rest.
  Panel2 = new TPanel(this);
  Panel2->Parent = Panel1;
  Panel2->Align = alTop;
  Panel2->Height = 17;
  ScrollBar2 = new TScrollBar(this);
  ScrollBar2->Parent = Panel1;
  ScrollBar2->Kind = sbVertical;
  ScrollBar2->Align = alClient;
  PopupMenu1 = new TPopupMenu(this);
  Timer1 = new TTimer(this);
  // Every tick advances FlashTick and ends the flashes that have run out.
  Timer1->Interval = 100;
  Timer1->OnTimer = [this](TObject *sender) { Timer1Timer(sender); };
  PrintDialog1 = new TPrintDialog(this);
  BuildPopupMenu();
  ConnectInput();
  OnClose = [this](TObject *sender, TCloseAction &action) { FormClose(sender, action); };
}

TStlStk *TReportTStl::RowAt(int32_t gridRow) {
  // Grid row 1 maps to RowOrder[0]. The title row, rows past the list and keys missing from Rows
  // all give null.
  if (gridRow < 1 || gridRow > static_cast<int32_t>(RowOrder.size())) return nullptr;
  const auto it = Rows.find(RowOrder[static_cast<size_t>(gridRow - 1)]);
  return it != Rows.end() ? &it->second : nullptr;
}

// The const overload shares the non-const lookup.
const TStlStk *TReportTStl::RowAt(int32_t gridRow) const { return const_cast<TReportTStl *>(this)->RowAt(gridRow); }

// ---- Window messages ---------------------------------------------------------

void TReportTStl::WndProc(TMessage &Message) {
  switch (Message.Msg) {
    // The base class paints first, and the header band is then drawn over it.
    case WM_PAINT:
      TChildView::WndProc(Message);
      PaintHeaderBand();
      return;
    case kMsgRankingReady:
      TakeRankingReply(Message.WParam, Message.LParam);
      return;
    case kMsgSortColumn:
      // The column is only stored; nothing is resorted here.
      Attr.SortColumn = static_cast<int32_t>(Message.WParam);
      return;
    case kMsgInstrumentDropped:
      Activate();
      return;
    default:
      TChildView::WndProc(Message);
  }
}

// ---- Notices ---------------------------------------------------------------------

void TReportTStl::StoreLiveState(MVCDATA_16 &) {
  // A view with no valid instrument takes the first entry of Rows: its call, or its put when there
  // is no call. The live sort column is then stored in the attributes.
  if (Attr.Instrument.GetNameRecord() == nullptr && !Rows.empty()) {
    const TStlStk &first = Rows.begin()->second;
    Attr.Instrument = tstlrows::HandleOf(first.HasCall != 0 ? first.Call : first.Put);
  }
  Attr.SortColumn = static_cast<int32_t>(SortCol);
  SyncColumnSet(1);
}

int32_t TReportTStl::NotifyEvent(int32_t code, STKPTR instrument, int32_t param, int32_t data) {
  // Every code returns 1, and unknown codes are ignored.
  switch (code) {
    case kEventQuote:
      ++QuoteNotices;
      QuoteNotice(instrument, static_cast<uint32_t>(data));
      break;
    case kEventRefresh:
      PeriodicResort(param);
      break;
    case kEventBlockChanged:
      CodeTableReloaded(param);
      break;
    case kEventTextZoom:
      ZoomFonts(param);
      break;
    default:
      break;
  }
  return 1;
}

// Only the rows in view are matched, the first match wins; a new last price
// of the underlying refreshes everything.
void TReportTStl::QuoteNotice(STKPTR instrument, uint32_t mask) {
  int32_t row = -1;
  int32_t side = -1;
  const int32_t top = std::max<int32_t>(DrawGrid1->TopRow, 1);
  const int32_t last = std::min<int32_t>(top + DrawGrid1->VisibleRowCount, static_cast<int32_t>(RowOrder.size()));
  // Rows are scanned from the top row to top + VisibleRowCount, held to the list, and the scan
  // stops at the first matching side. A nonzero mask starts that cell's flash at the current
  // FlashTick.
  for (int32_t r = top; r <= last && side < 0; ++r) {
    TStlStk *stk = RowAt(r);
    if (stk == nullptr) continue;
    for (int s = 0; s < 2 && side < 0; ++s) {
      BLKSTKPTR &cell = s == 0 ? stk->Call : stk->Put;
      if (!tstlrows::SameCell(cell, instrument)) continue;
      if (mask != 0) {
        cell.ChangeMask = mask;
        cell.ChangeTick = FlashTick;
      }
      row = r;
      side = s;
    }
  }
  // The underlying also flashes. A new last price refreshes everything and stops here; any other
  // change sets side 2, which repaints the header band in place of a matched row.
  if (tstlrows::SameCell(UnderlyingCell, instrument)) {
    if (mask != 0) {
      UnderlyingCell.ChangeMask = mask;
      UnderlyingCell.ChangeTick = FlashTick;
    }
    if ((mask & tstlrows::kLastPriceBit) != 0) {
      RefreshAll();
      return;
    }
    side = 2;
  }
  // Option data repaints the header when its expiry's date part differs from HeaderExpiry's.
  // Stamps that differ only in the low 11 bits count as the same date.
  if ((mask & tstlrows::kOptionDataBit) != 0) {
    PackedMinuteStamp expiry{};
    const OptionsCalculator *calc = GetOptionsCalculator();
    if (calc != nullptr && calc->GetExpiryDate(instrument, expiry) && expiry.value != 0 &&
        tstlrows::DateBits(expiry.value) != tstlrows::DateBits(HeaderExpiry.value)) {
      RepaintRow(0, 2);
    }
  }
  if (side >= 0) RepaintRow(row, side);
}

void TReportTStl::PeriodicResort(int32_t param) {
  // Only kRefreshSort resorts. The saved sort is copied back into the live sort fields before
  // SortRows runs.
  if (param != kRefreshSort) return;
  RebuildReason = kTStlRebuildPeriodic;
  SortSide = static_cast<uint32_t>(SavedSortSide);
  SortCol = static_cast<uint32_t>(SavedSortCol);
  SortDescending = SavedDescending;
  SortRows();
}

// A market's code table was reloaded (or, with the same code, a block
// changed): the param's low byte is read as a market index.
void TReportTStl::CodeTableReloaded(int32_t param) {
  // Only markets of the futures type count. An instrument no longer in the selected month is
  // replaced by the month's first option, or marked kNoMarket when the month has none.
  const TMarketData *market = GetMarketData(static_cast<uint8_t>(param & 0xFF));
  if (market == nullptr || market->info.type != tstlrows::kFuturesMarketType) return;
  const std::string underlying = tstlrows::Selected(XPComboBox2);
  const std::string month = tstlrows::Selected(XPComboBox1);
  const OptionsCalculator *calc = GetOptionsCalculator();
  if (!underlying.empty() && !month.empty() && calc != nullptr) {
    const std::vector<STKPTR> options = calc->GetOptionsOfMonth(underlying, month);
    if (options.empty()) {
      Attr.Instrument.market = kNoMarket;
    } else if (std::none_of(options.begin(), options.end(), [this](const STKPTR &o) {
                 return o.market == Attr.Instrument.market && o.index == Attr.Instrument.index;
               })) {
      Attr.Instrument = options.front();
    }
  }
  AfterShow();
}

void TReportTStl::ZoomFonts(int32_t param) {
  int32_t level = Attr.FontStep;
  // One step per notice, in the direction of param's sign; at a bound nothing changes and nothing
  // is rebuilt.
  if (param > 0 && level < tstlrows::kZoomMax) ++level;
  if (param < 0 && level > tstlrows::kZoomMin) --level;
  if (level == Attr.FontStep) return;
  Attr.FontStep = level;
  MakeFonts();
  LayoutGrids();
  RefreshAll();
}

// ---- The rows of a month -------------------------------------------------------------

// The boxes show the month of the view's instrument (its first option when
// it is an underlying); true when its chain was found.
bool TReportTStl::ChooseChainOfInstrument() {
  // RebuildRows calls this only after checking the calculator, which is used here without a check.
  const OptionsCalculator *calc = GetOptionsCalculator();
  const std::vector<STKPTR> options = calc->GetOptionList(Attr.Instrument);
  // When GetOptionList returns options, the first of them becomes the instrument.
  if (!options.empty()) Attr.Instrument = options.front();
  const std::string key = calc->GetChainKey(Attr.Instrument);
  // The key is split at the first '|' after its first character, so "IO|IO2612" gives "IO" and
  // "IO2612". A key of fewer than 2 characters, or one with no such bar, is not split.
  const size_t bar = key.size() > 1 ? key.find('|', 1) : std::string::npos;
  // With no split, the first underlying and its first month are chosen.
  if (bar == std::string::npos) {
    if (XPComboBox2->Items->Count > 0) XPComboBox2->ItemIndex = 0;
    tstlrows::FillBox(XPComboBox1, calc->GetMonthKeys(tstlrows::Selected(XPComboBox2)));
    if (XPComboBox1->Items->Count > 0) XPComboBox1->ItemIndex = 0;
    return false;
  }
  // An unknown underlying falls back to the first item. An unknown month leaves the month box at
  // -1, and RebuildRows then stops for the empty selection.
  const int found = XPComboBox2->Items->IndexOf(key.substr(0, bar));
  if (XPComboBox2->Items->Count > 0) XPComboBox2->ItemIndex = std::max(found, 0);
  tstlrows::FillBox(XPComboBox1, calc->GetMonthKeys(tstlrows::Selected(XPComboBox2)));
  XPComboBox1->ItemIndex = XPComboBox1->Items->IndexOf(key.substr(bar + 1));
  return true;
}

void TReportTStl::RebuildRows() {
  const OptionsCalculator *calc = GetOptionsCalculator();
  if (calc == nullptr) return;
  // Only a rebuild for showing reads the chain from the instrument; any other rebuild keeps the
  // boxes as they are.
  const bool chainFound = RebuildReason == kTStlRebuildShown && ChooseChainOfInstrument();
  const std::string underlying = tstlrows::Selected(XPComboBox2);
  const std::string month = tstlrows::Selected(XPComboBox1);
  if (underlying.empty() || month.empty()) return;
  const std::vector<STKPTR> options = calc->GetOptionsOfMonth(underlying, month);
  const StkNameRecord *base = calc->GetMonthUnderlying(underlying, month);
  if (base == nullptr) return;
  // The underlying cell is reset first, so no flash carries over from the old month.
  UnderlyingCell = BLKSTKPTR{};
  tstlrows::FillCell(UnderlyingCell, STKPTR(base));
  // The tags keep the box indexes this rebuild used.
  XPComboBox2->Tag = XPComboBox2->ItemIndex;
  XPComboBox1->Tag = XPComboBox1->ItemIndex;
  Rows.clear();
  uint16_t position = 0;
  // Options are grouped by strike: a negative sign fills the call, a positive one the put, and 0
  // is skipped. A second option of the same side and strike overwrites the first, and position
  // counts each option kept.
  for (const STKPTR &option : options) {
    const int32_t sign = calc->GetCallPutSign(option);
    if (sign == 0) continue;
    TStlStk &row = Rows.try_emplace(calc->GetStrike(option), TStlStk{}).first->second;
    BLKSTKPTR &cell = sign < 0 ? row.Call : row.Put;
    tstlrows::FillCell(cell, option);
    cell.position = position++;
    (sign < 0 ? row.HasCall : row.HasPut) = 1;
  }
  RowOrder.clear();
  // RowOrder takes Rows' iteration order.
  for (const auto &row : Rows) RowOrder.push_back(row.first);
  // A found chain keeps the instrument; otherwise the first row's call, or its put, becomes the
  // instrument.
  if (Rows.empty() || chainFound) return;
  const TStlStk &first = Rows.begin()->second;
  Attr.Instrument = tstlrows::HandleOf(first.HasCall != 0 ? first.Call : first.Put);
}

// ---- The instrument list of the charts ------------------------------------------------

std::vector<STKPTR> TReportTStl::StockListItems(int32_t *position) const {
  std::vector<STKPTR> items;
  // Each row adds its call, then its put. position is the index of the view's instrument, or 0
  // when it is absent. Rows A (call and put) and B (put only) give A.call, A.put, B.put, and B.put
  // gives position 2.
  items.reserve(RowOrder.size() * 2);
  for (int32_t key : RowOrder) {
    const auto it = Rows.find(key);
    if (it == Rows.end()) continue;
    if (it->second.HasCall != 0) items.push_back(tstlrows::HandleOf(it->second.Call));
    if (it->second.HasPut != 0) items.push_back(tstlrows::HandleOf(it->second.Put));
  }
  if (position != nullptr) {
    *position = 0;
    for (size_t i = 0; i < items.size(); ++i) {
      if (items[i].market == Attr.Instrument.market && items[i].index == Attr.Instrument.index) {
        *position = static_cast<int32_t>(i);
        break;
      }
    }
  }
  return items;
}

uint32_t TReportTStl::GetStockList(int32_t *position) {
  int32_t at = 0;
  std::vector<STKPTR> items = StockListItems(&at);
  if (position != nullptr) *position = at;
  // The list is handed to BrowseListTable, and its id is returned.
  return BrowseListTable::Instance().Create(std::move(items));
}

// A trend chart (while the main window prefers it) or a K-line chart of the
// instrument, paging through the board's list; every request carries its
// own copy of the attributes.
void TReportTStl::OpenChart(STKPTR instrument) {
  // No chart opens while no row is selected.
  if (CurrentRow < 1) return;
  MainFrameServices *host = GetMainFrameServices();
  if (host == nullptr) return;
  VIEW_ATTR_15 request;
  DefaultViewAttr(host->TrendChartFirst() ? kViewTrend : kViewKLine, request);
  request.Instrument = instrument;
  std::vector<STKPTR> items = StockListItems(nullptr);
  int32_t at = 0;
  // The page position is that of the instrument passed in, not the view's own; an instrument
  // absent from the list starts at 0.
  for (size_t i = 0; i < items.size(); ++i) {
    if (items[i].market == instrument.market && items[i].index == instrument.index) {
      at = static_cast<int32_t>(i);
      break;
    }
  }
  const uint32_t list = BrowseListTable::Instance().Create(std::move(items));
  // No request is posted when the list could not be created.
  if (list == 0) return;
  request.SetBrowseListRef(list);
  request.SetBrowsePos(at);
  OpenViewRequest::Post(host->MainWindow(), request);
}
