// The status bar's panels: the index entries of the status-bar data centre,
// the news line, the page name, the connection indicator and the clock,
// each painted over its slice of the status background; the double-clicks
// that open a trend chart of an entry or the news of an item; the view
// menu's switch of the whole bar.
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>

#include "core/base/WindowMessages.h"
#include "core/config/Configure.h"
#include "core/env/ColorFont.h"
#include "frame/StateDump.h"
#include "frame/main/Mainform.h"
#include "frame/main/MainformConfig.h"
#include "frame/main/MainformViewHost.h"
#include "frame/main/StatusPanel.h"
#include "frame/statusbar/NewsLineStrip.h"
#include "frame/statusbar/StatusBarPaint.h"
#include "market/blocks/BlockGroup.h"
#include "market/store/MarketData.h"
#include "options/calc/CommonCalculator.h"
#include "options/datacenter/SBStockDataCenter.h"
#include "platform/gdi/Bitmaps.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/kernel/TimeApi.h"
#include "platform/user/Message.h"
#include "views/base/Cview.h"
#include "views/page/Mvmain.h"
#include "views/page/ViewHistory.h"
#include "views/records/DefaultViewAttr.h"
#include "views/records/ViewKinds.h"

namespace mainform_statusbar {

using mainform_config::kSettingIni;
constexpr int kIndexEntries = 3;

// The status-bar instruments when they are loaded; looking does not make
// them.
const SBStockDataCenter *LoadedCenter() {
  const auto &centers = DataCenter::GetInstance()->DataCenters();
  const auto found = centers.find(kSBStockDataCenter);
  return found != centers.end() ? static_cast<const SBStockDataCenter *>(found->second.get()) : nullptr;
}

// The no-number marker counts as 0 (the common calculator's rule, also
// before the calculator is taken).
int32_t Valid(const CommonCalculator *calc, int32_t value) {
  if (calc != nullptr) return calc->ValidValue(value);
  return value == static_cast<int32_t>(0x80000000u) ? 0 : value;
}

// The figure of the entry's value column.
double FigureOf(int32_t column, const StkQuoteRecord &quote, const StkNameRecord &name) {
  if (column == kColumnVolume) return quote.volume / (name.tradeUnit != 0 ? name.tradeUnit : 1);
  if (column == kColumnOpenInterest) return static_cast<double>(quote.openInt);
  return quote.amount;
}

StatusColors ColorsOf(const TMFrame &frame) {
  return StatusColors{frame.StatusCol, frame.StatusText, frame.StatusTextRed, frame.StatusTextGreen,
                      frame.StatusTextYellow};
}

// The panel's picture: its background slice first, then its own drawing,
// through the off-screen buffer so that nothing flickers.
template <class Draw>
void PaintBuffered(StatusPaintBuffer &buffer, HDC dc, int width, int height, Draw draw) {
  if (width <= 0 || height <= 0) return;
  HDC memory = buffer.Prepare(dc, width, height);
  if (memory == nullptr) return;
  draw(memory);
  BitBlt(dc, 0, 0, width, height, memory, 0, 0, SRCCOPY);
}

// The trend pane follows 闪电图优先: a pane found switches either way, a
// pane just made only leaves the tick mode.
void ApplyTickRule(TMultiViewChild *pane, bool created, bool tickFirst) {
  auto *chart = dynamic_cast<TChildView *>(pane);
  if (chart == nullptr || pane->Attr.Kind != kViewTrend) return;
  const bool tick = (pane->Attr.ModeFlags & viewhistory::kTickMode) != 0;
  if (created ? (!tickFirst && tick) : tick != tickFirst) chart->N16Click(nullptr);
}

// The pane takes the zoom when another one is zoomed.
void FollowZoom(TMultiViewMain *page, TMultiViewChild *pane) {
  if (page->ZoomedPane != nullptr && page->ZoomedPane != pane)
    PostMessageA(page->Handle, kMsgPaneZoom, 0, reinterpret_cast<LPARAM>(pane));
}

}  // namespace mainform_statusbar

void TMFrame::ConnectStatusBar() {
  StatusBuffer = std::make_shared<StatusPaintBuffer>();
  NewsStrip = std::make_shared<NewsLineStrip>();
  auto paint = [](TPanel *panel, std::function<void(HDC, int, int)> draw) {
    if (auto *skin = dynamic_cast<TSkinStatusPanel *>(panel)) skin->PaintBackground = std::move(draw);
  };
  paint(Panel2, [this](HDC dc, int w, int h) { Panel2Draw(dc, w, h); });
  paint(Panel1, [this](HDC dc, int w, int h) { Panel1Draw(dc, w, h); });
  paint(Panel3, [this](HDC dc, int w, int h) { Panel3Draw(dc, w, h); });
  paint(Panel5, [this](HDC dc, int w, int h) { Panel5Draw(dc, w, h); });
  paint(Panel6, [this](HDC dc, int w, int h) { Panel6Draw(dc, w, h); });
  // A double-click follows the press that put the mouse where it is.
  auto lastX = std::make_shared<int>(0);
  for (TPanel *panel : {Panel2, Panel1})
    panel->OnMouseDown = [lastX](TObject *, TMouseButton, TShiftState, int x, int) { *lastX = x; };
  Panel2->OnDblClick = [this, lastX](TObject *) { Panel2DblClickAt(*lastX); };
  Panel1->OnDblClick = [this, lastX](TObject *) { Panel1DblClickAt(*lastX); };
  MenuItem103->OnClick = [this](TObject *sender) { MenuItem103Click(sender); };
  MenuItem103->Enabled = true;
}

void TMFrame::Panel2Draw(HDC dc, int width, int height) {
  mainform_statusbar::PaintBuffered(*StatusBuffer, dc, width, height, [&](HDC memory) {
    PaintStatusSlice(memory, 0, width, height);
    for (int entry = 0; entry < mainform_statusbar::kIndexEntries; ++entry) DrawStatusIndex(entry, memory, height);
  });
}

void TMFrame::DrawStatusIndex(int entry, HDC dc, int height) {
  StatusIndexFigures figures;
  if (!ReadStatusIndex(entry, figures)) return;
  ::DrawStatusIndex(dc, entry, height, figures, mainform_statusbar::ColorsOf(*this));
}

bool TMFrame::ReadStatusIndex(int entry, StatusIndexFigures &figures) const {
  using namespace mainform_statusbar;
  figures = StatusIndexFigures{};
  const SBStockDataCenter *center = LoadedCenter();
  if (center == nullptr || entry < 0 || entry >= center->GetCount()) return false;
  const StkNameRecord *name = center->GetNameRecord(entry);
  if (name == nullptr) return false;
  figures.named = true;
  figures.name = center->GetName(entry);
  const STKPTR instrument = center->GetInstrument(entry);
  const StkQuoteRecord *quote = instrument.GetQuote();
  if (quote == nullptr) return true;
  const double divisor = name->priceDivisor != 0 ? name->priceDivisor : 1000;
  const int32_t last = Valid(ArbitrageCalc, quote->last);
  const int32_t ref = Valid(ArbitrageCalc, GetRefPrice(name));
  figures.quoted = true;
  figures.last = last / divisor;
  figures.change = last != 0 && ref != 0 ? (static_cast<double>(last) - ref) / divisor : 0.0;
  figures.trend = last == ref ? 0 : (last > ref ? 1 : -1);
  figures.figure = FigureOf(center->GetValueColumn(entry), *quote, *name);
  return true;
}

void TMFrame::Panel1Draw(HDC dc, int width, int height) {
  const int offset = Panel2->Width;
  if (NewsTicker.First() == nullptr) {
    PaintStatusSlice(dc, offset, width, height);
    return;
  }
  // Drawn in place: the window's picture reaches the screen only once the
  // paint has ended, so the moving line cannot flicker, and each step of
  // the 30 ms timer saves a copy of the panel. The text comes from the
  // strip drawn when the items last changed.
  PaintStatusSlice(dc, offset, width, height);
  NewsStrip->Draw(dc, NewsTicker, NewsTickerOffset, width, height, StatusText);
}

void TMFrame::Panel3Draw(HDC dc, int width, int height) {
  DrawPageName(dc, width, height, PageCaption.c_str(), static_cast<COLORREF>(ColorTable[53]),
               static_cast<COLORREF>(ColorTable[51]));
}

void TMFrame::Panel5Draw(HDC dc, int width, int height) {
  mainform_statusbar::PaintBuffered(*StatusBuffer, dc, width, height, [&](HDC memory) {
    PaintStatusSlice(memory, StatusBar->Width - Panel6->Width - width, width, height);
    DrawConnectionIndicator(memory, height, ConnectionTitle, Panel5->Tag, mainform_statusbar::ColorsOf(*this));
  });
}

void TMFrame::Panel6Draw(HDC dc, int width, int height) {
  mainform_statusbar::PaintBuffered(*StatusBuffer, dc, width, height, [&](HDC memory) {
    PaintStatusSlice(memory, StatusBar->Width - width, width, height);
    SYSTEMTIME now{};
    GetLocalTime(&now);
    DrawStatusClock(memory, height, now.wHour, now.wMinute, StatusText);
  });
}

// A trend chart of the entry: linked panes take the instrument; a trend
// pane among them comes forward, else one is made in the active pane.
void TMFrame::Panel2DblClickAt(int x) {
  using namespace mainform_statusbar;
  const SBStockDataCenter *center = LoadedCenter();
  const int entry = StatusEntryAt(x);
  if (center == nullptr || entry >= center->GetCount() || center->GetNameRecord(entry) == nullptr) return;
  if (CurrentPage == nullptr) return;
  VIEW_ATTR_15 attr;
  DefaultViewAttr(kViewTrend, attr);
  attr.Kind = kViewTrend;
  attr.Instrument = center->GetInstrument(entry);
  attr.CurrentBlock = GetBlockId(attr.Instrument);
  CurrentPage->LinkInstrument(attr, CurrentPage->ZoomedPane != nullptr);
  const bool tickFirst = T1 != nullptr && T1->Checked;
  if (TMultiViewChild *pane = CurrentPage->FindPaneByKind(static_cast<int16_t>(kViewTrend), false)) {
    pane->Activate();
    FollowZoom(CurrentPage, pane);
    ApplyTickRule(pane, false, tickFirst);
    return;
  }
  TMultiViewChild *active = CurrentPage->ActivePane;
  if (active == nullptr || active->Node == nullptr) return;
  ApplyTickRule(CurrentPage->CreatePaneView(active->Node, attr, true, 1, true), true, tickFirst);
}

// With web news on and no address nothing opens; off the items the news
// view opens as its tool button does; on an item the news view comes
// forward and is told the item's entry when the news index knows its title.
void TMFrame::Panel1DblClickAt(int x) {
  using namespace mainform_statusbar;
  ConfigureMgr *cfg = ConfigureMgr::Instance();
  if (cfg->GetInt(kSettingIni, "News", "WebNews", 1) == 1 && cfg->GetString(kSettingIni, "News", "URL", "").empty())
    return;
  const NewsTickerItem *item = NewsItemAt(NewsTicker.First(), NewsTickerOffset, x, Panel1->Width);
  if (item == nullptr) {
    ToolButtonClick(ToolButton5);
    return;
  }
  if (CurrentPage == nullptr) return;
  VIEW_ATTR_15 attr;
  DefaultViewAttr(kViewNews, attr);
  attr.Kind = kViewNews;
  TMultiViewChild *news = CurrentPage->FindPaneByKind(static_cast<int16_t>(kViewNews), true);
  if (news != nullptr) {
    news->Activate();
    FollowZoom(CurrentPage, news);
  } else if (TMultiViewChild *active = CurrentPage->ActivePane; active != nullptr && active->Node != nullptr) {
    news = CurrentPage->CreatePaneView(active->Node, attr, true, 1, true);
  }
  int32_t first = 0;
  int32_t third = 0;
  if (news == nullptr || !Views().FindNewsTitle(item->text, first, third)) return;
  PostMessageA(news->Handle, kMsgOpenNewsEntry, static_cast<WPARAM>(first >> 1), static_cast<LPARAM>(third));
}

void TMFrame::MenuItem103Click(TObject *) {
  const bool shown = !MenuItem103->Checked;
  MenuItem103->Checked = shown;
  if (N6 != nullptr) N6->Checked = shown;
  StatusBar->Visible = shown;
  if (shown) StatusBar->Align = alBottom;
  ConfigureMgr::Instance()->SetInt(mainform_config::kSettingIni, "Parameter", "StatusBar", shown ? 1 : 0);
}

// One line per drawn entry (name, last, change, figure text) and the news
// line's position and item count.
void TMFrame::AppendStatusBarState(std::string &out) const {
  char number[64];
  for (int entry = 0; entry < mainform_statusbar::kIndexEntries; ++entry) {
    StatusIndexFigures figures;
    if (!ReadStatusIndex(entry, figures)) continue;
    std::string last;
    std::string change;
    if (figures.quoted) {
      std::snprintf(number, sizeof number, "%.2f", figures.last);
      last = number;
      std::snprintf(number, sizeof number, "%+.2f", figures.change);
      change = number;
    }
    AppendStateLine(out, {"status_index", std::to_string(entry), figures.name, last, change,
                          figures.quoted ? FormatStatusFigure(figures.figure) : std::string()});
  }
  AppendStateLine(out, {"news_line", std::to_string(NewsTickerOffset), std::to_string(NewsTicker.Count()),
                        std::to_string(Panel5->Tag)});
}
