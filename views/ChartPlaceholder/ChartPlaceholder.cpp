/*
 * Registers a view for the trend and K-line kinds that paints text lines instead of a chart: a
 * caption, the code and name, the last price and a count of quote notices. The view keeps
 * recent-tick and trend series agents attached to its instrument. Quote events and agent messages
 * refresh the tick grid, the quote board and the day's high and low, which set the trend price
 * scale. ShowInstrument rebuilds the agents only when the instrument changes. The paint handler is
 * installed in AfterShow, not in the constructor.
 */
#include "views/ChartPlaceholder/ChartPlaceholder.h"

#include <cstring>

#include "core/base/WindowMessages.h"
#include "core/env/ColorFont.h"
#include "market/series/DataAgent.h"
#include "market/store/DetailLayout.h"
#include "platform/gdi/Draw.h"
#include "platform/gdi/GdiObjects.h"
#include "platform/gdi/Text.h"
#include "views/base/EventAttr.h"
#include "views/helpers/PlainLines.h"
#include "views/base/MainFrameServices.h"
#include "views/base/ViewEventCode.h"
#include "views/helpers/ViewFonts.h"
#include "views/page/PlaceholderView.h"
#include "views/page/ViewFactory.h"
#include "views/page/ViewHistory.h"
#include "views/records/ViewKinds.h"

namespace chart_placeholder {

constexpr int kLineHeight = 20;
constexpr int kMargin = 10;
// A series agent rebuilt its series.
constexpr WPARAM kSeriesRebuilt = 100;

bool SameInstrument(const STKPTR &a, const STKPTR &b) { return a.market == b.market && a.index == b.index; }

}  // namespace chart_placeholder

void RegisterChartPlaceholderViews() {
  // Each kind gets its own factory lambda that captures the kind, so each created view knows what
  // it shows.
  for (uint16_t kind : {kViewTrend, kViewKLine}) {
    ViewFactory::Instance().Register(
        kind, [kind](const PaneViewArgs &args) -> TMultiViewChild * { return new TChartPlaceholder(args, kind); });
  }
}

TChartPlaceholder::TChartPlaceholder(const PaneViewArgs &args, uint16_t kind) : TDrawView(args, kind) {
  Attr.Kind = kind;
  prt->Visible = true;
  AttachChartAgents();
  RebuildTabs(kind == kViewTrend);
  TakeDayRange();
  ApplyColors();
}

std::vector<std::string> TChartPlaceholder::Lines() const {
  std::vector<std::string> lines{PlaceholderCaption(Attr.Kind, Attr.ModeFlags)};
  // Without a name record, only the caption and the closing line are drawn.
  if (const StkNameRecord *name = Attr.Instrument.GetNameRecord()) {
    // strnlen bounds the fixed-width code and name fields, which may have no NUL.
    lines.push_back(std::string(name->code, strnlen(name->code, sizeof name->code)) + " " +
                    std::string(name->name, strnlen(name->name, sizeof name->name)));
    lines.push_back("最新 " + LastPriceText(Attr.Instrument));
    lines.push_back("行情 " + std::to_string(QuoteNotices));
  }
  lines.push_back("图表尚在开发中");
  return lines;
}

// ------------------------------------------------------------------ events

int32_t TChartPlaceholder::NotifyEvent(int32_t code, STKPTR instrument, int32_t param, int32_t data) {
  // Showing an instrument is handled entirely here and is not passed to the base.
  if (code == kEventShowInstrument) {
    ShowInstrument(instrument, param, data);
    return 1;
  }
  TDrawView::NotifyEvent(code, instrument, param, data);
  // The base sees every other event first; only a quote for the view's own instrument is counted.
  if (code == kEventQuote && Attr.Instrument.IsValid() && chart_placeholder::SameInstrument(instrument, Attr.Instrument))
    QuoteArrived();
  return 1;
}

void TChartPlaceholder::QuoteArrived() {
  ++QuoteNotices;
  TakeDayRange();
  InvalidateQuoteBoard();
  Invalidate();
}

void TChartPlaceholder::ShowInstrument(STKPTR instrument, int32_t block, int32_t data) {
  if (const VIEW_ATTR_15 *with = EventAttr(data)) TakeBrowseList(with->BrowseListRef(), with->BrowsePos());
  const STKPTR old = Attr.Instrument;
  // Re-showing the same instrument keeps the agents and the notice count, but still reloads the
  // settings, the side panel and the tick grid.
  const bool changed = !(old == instrument);
  Attr.Instrument = instrument;
  Attr.CurrentBlock = block;
  if (changed) {
    QuoteNotices = 0;
    DetachChartAgents();
    AttachChartAgents();
    // A tick-detail agent is moved only if one was attached before.
    ReattachTickDetailAgent();
    LoadDetailItems(Attr.Instrument, Attr.DetailItems, false);
  }
  LoadInstrumentSettings();
  ResetSidePanel();
  UpdateTickGrid(true);
  TakeDayRange();
  if (MainFrameServices *host = GetMainFrameServices())
    PostMessageA(host->MainWindow(), kMsgRebuildSubscription, 0, 0);
  Invalidate();
}

void TChartPlaceholder::AfterShow() {
  TDrawView::AfterShow();
  // ChartPaint runs FormPaint first and then draws the text lines over it.
  OnPaint = [this](TObject *s) { ChartPaint(s); };
  Invalidate();
}

void TChartPlaceholder::ApplyColors() {
  TDrawView::ApplyColors();
  Invalidate();
}

// The view's own instrument first, then the base's options and underlying.
void TChartPlaceholder::CollectSubscriptions(EArray<STKMS> *list) {
  if (list == nullptr) return;
  if (Attr.Instrument.IsValid()) {
    const STKMS own(Attr.Instrument);
    bool present = false;
    // The list is scanned from the end and the scan stops at the first match, so the instrument is
    // never added twice.
    for (int i = list->GetCount() - 1; i >= 0 && !present; --i) present = list->GetAt(i).Equals(own);
    if (!present) list->Add(own);
  }
  TDrawView::CollectSubscriptions(list);
}

void TChartPlaceholder::WndProc(TMessage &Message) {
  switch (Message.Msg) {
    case kMsgSeriesAgent:
      SeriesChanged(Message.WParam, Message.LParam);
      Message.Result = 0;
      return;
    case kMsgViewInfoWindow:
      N5Click(nullptr);
      Message.Result = 0;
      return;
    default:
      TDrawView::WndProc(Message);
  }
}

void TChartPlaceholder::SeriesChanged(WPARAM progress, LPARAM agent) {
  const auto index = static_cast<int32_t>(agent);
  // Messages from agents that are not this view's, or with a negative index, are ignored.
  if (index < 0 || (index != TickAgent && index != TrendAgent && index != TickDetailAgent)) return;
  // A progress of kSeriesRebuilt passes true; any other progress passes false.
  UpdateTickGrid(progress == chart_placeholder::kSeriesRebuilt);
  InvalidateQuoteBoard();
  if (Attr.Kind == kViewTrend) PriceVolume->Invalidate();
}

void TChartPlaceholder::N16Click(TObject *) {
  if (Attr.Kind != kViewTrend) return;
  // The XOR flips tick mode on each click, and only in the trend kind.
  Attr.ModeFlags ^= viewhistory::kTickMode;
  Invalidate();
}

// ------------------------------------------------------------------ series and price scale

void TChartPlaceholder::AttachChartAgents() {
  if (!Attr.Instrument.IsValid()) return;
  const intptr_t window = AgentSubscriber();
  TickAgent = AttachDataAgent(Attr.Instrument, kSeriesRecentTicks, 0, window, kAttachWindow);
  TrendAgent = AttachDataAgent(Attr.Instrument, kSeriesTrend, 0, window, kAttachWindow);
}

// A tick-detail agent attached for the old instrument follows the view to
// the new one.
void TChartPlaceholder::ReattachTickDetailAgent() {
  if (TickDetailAgent < 0) return;
  const intptr_t window = AgentSubscriber();
  DetachDataAgent(TickDetailAgent, window, kAttachWindow);
  // An invalid new instrument leaves the tick-detail slot at -1.
  TickDetailAgent = Attr.Instrument.IsValid()
                        ? AttachDataAgent(Attr.Instrument, kSeriesTicks, 0, window, kAttachWindow)
                        : -1;
}

void TChartPlaceholder::DetachChartAgents() {
  const intptr_t window = AgentSubscriber();
  for (int32_t *agent : {&TrendAgent, &TickAgent}) {
    // Both slots are reset to -1 whether they were attached or not, so a second detach does
    // nothing.
    if (*agent >= 0) DetachDataAgent(*agent, window, kAttachWindow);
    *agent = -1;
  }
}

void TChartPlaceholder::TakeDayRange() {
  if (Attr.Kind != kViewTrend) return;
  const StkQuoteRecord *quote = Attr.Instrument.GetQuote();
  const int32_t high = quote != nullptr ? quote->high : 0;
  const int32_t low = quote != nullptr ? quote->low : 0;
  // An unchanged high and low skip SetPriceVolumeMode; with no quote both are 0.
  if (high == TrendPriceMax && low == TrendPriceMin) return;
  TrendPriceMax = high;
  TrendPriceMin = low;
  SetPriceVolumeMode(1.0f);
}

// ------------------------------------------------------------------ painting

void TChartPlaceholder::ChartPaint(TObject *Sender) {
  FormPaint(Sender);
  // When Panel1 is docked left, the lines start past it: a width of 200 gives a left edge of 210.
  const int left = Panel1->Visible && Panel1->Align == alLeft ? Panel1->Width + chart_placeholder::kMargin
                                                                : chart_placeholder::kMargin;
  PaintPlainLines(Canvas->Handle, ClientRect(), left, chart_placeholder::kMargin, chart_placeholder::kLineHeight,
                  Lines());
}
