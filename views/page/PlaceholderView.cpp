/*
 * Paints text lines for a pane whose kind has no registered constructor: the kind's caption, then
 * the instrument's code and name, last price and quote-notice count, then a closing line. Events
 * keep this state current. A quote for the shown instrument raises the count and repaints, and a
 * show-instrument event switches the instrument and may take over a browse list. The view releases
 * that list when it takes another or is destroyed. A trend view toggles its tick mode from the
 * menu, and that changes its caption.
 */
#include "views/page/PlaceholderView.h"

#include <cstdio>

#include "core/env/ColorFont.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/Draw.h"
#include "platform/gdi/GdiObjects.h"
#include "platform/gdi/Text.h"
#include "views/base/EventAttr.h"
#include "views/base/ViewEventCode.h"
#include "views/helpers/PlainLines.h"
#include "views/helpers/ViewFonts.h"
#include "views/page/ViewHistory.h"
#include "views/records/BrowseListTable.h"
#include "views/records/DefaultViewAttr.h"
#include "views/records/ViewKinds.h"

namespace {

constexpr int kLineHeight = 20;
constexpr int kMargin = 10;

// Digits after the point for a price divisor that is a power of ten.
int DecimalsOf(uint32_t divisor) {
  // Counts trailing zeros: 100 gives 2 and 1000 gives 3. A divisor of 1, or one not ending in 0
  // such as 25, gives 0.
  int digits = 0;
  while (divisor >= 10 && divisor % 10 == 0) {
    divisor /= 10;
    ++digits;
  }
  return digits;
}

}  // namespace

const char *PlaceholderCaption(uint16_t kind, int32_t modeFlags) {
  switch (kind) {
    case kViewQuoteTable: return "报价画面";
    case kViewTrend: return (modeFlags & viewhistory::kTickMode) != 0 ? "闪电图" : "分时图";
    case kViewKLine: return "K线图";
    case kViewF10: return "背景资料";
    case kViewNews: return "新闻画面";
    case kViewOptionBoard: return "期权报价";
    case kViewRanking: return "综合排名";
    default: return "";
  }
}

std::string LastPriceText(STKPTR instrument) {
  const StkNameRecord *name = instrument.GetNameRecord();
  const StkQuoteRecord *quote = instrument.GetQuote();
  if (name == nullptr || quote == nullptr || quote->last == static_cast<int32_t>(0x80000000)) return "---";
  // A divisor of 0 is taken as 1, so there is no division by zero and the price prints without
  // decimals. Example: last 12345 with divisor 100 prints 123.45.
  const uint32_t divisor = name->priceDivisor == 0 ? 1 : name->priceDivisor;
  char text[48];
  std::snprintf(text, sizeof text, "%.*f", DecimalsOf(divisor), static_cast<double>(quote->last) / divisor);
  return text;
}

TPlaceholderView::TPlaceholderView(const PaneViewArgs &args, uint16_t kind)
    : TChildView(args.page, args.node, args.history, args.data, args.attr) {
  // Handed attributes are copied; without them the kind's defaults are filled in. Kind is then set
  // from the argument either way, so copied attributes of another kind still show as this kind.
  if (args.attr != nullptr) {
    Attr = *args.attr;
  } else {
    DefaultViewAttr(kind, Attr);
  }
  // A chart or F10 view keeps the browse list it was handed in its
  // attributes; the page counted it as a holder.
  Attr.Kind = kind;
  OnPaint = [this](TObject *sender) { FormPaint(sender); };
  // Without a view of its own the pane keeps the pane menu, so that it can
  // still be switched, cut and closed.
  PopupMenu = MVCPM1;
  ApplyColors();
}

// Lets go of any browse list the view still holds, but only for kinds that hold one.
TPlaceholderView::~TPlaceholderView() { ReleaseBrowseList(); }

std::vector<std::string> TPlaceholderView::Lines() const {
  // The caption is always the first line and the closing line always the last. The three
  // instrument lines appear only when the instrument has a name record.
  std::vector<std::string> lines{PlaceholderCaption(Attr.Kind, Attr.ModeFlags)};
  if (const StkNameRecord *name = Attr.Instrument.GetNameRecord()) {
    lines.push_back(std::string(name->code) + " " + name->name);
    lines.push_back("最新 " + LastPriceText(Attr.Instrument));
    lines.push_back("行情 " + std::to_string(quoteNotices_));
  }
  lines.push_back("尚在开发中");
  return lines;
}

int32_t TPlaceholderView::NotifyEvent(int32_t code, STKPTR instrument, int32_t param, int32_t data) {
  // Only quotes for the shown instrument count, and only while that instrument is valid. Other
  // codes are ignored, and every code returns 0.
  if (code == kEventQuote && instrument == Attr.Instrument && Attr.Instrument.IsValid()) {
    ++quoteNotices_;
    Invalidate();
  } else if (code == kEventShowInstrument) {
    ShowInstrument(instrument, param, data);
  }
  return 0;
}

void TPlaceholderView::ShowInstrument(STKPTR instrument, int32_t block, int32_t data) {
  // The count restarts only when the instrument changes; showing the same instrument again keeps
  // it.
  if (!(instrument == Attr.Instrument)) quoteNotices_ = 0;
  Attr.Instrument = instrument;
  Attr.CurrentBlock = block;
  // A browse list is taken only when the event's data yields attributes and the view's kind holds
  // browse lists.
  if (const VIEW_ATTR_15 *with = EventAttr(data); with != nullptr && HoldsBrowseListKind(Attr.Kind))
    TakeBrowseList(with->BrowseListRef(), with->BrowsePos());
  Invalidate();
}

void TPlaceholderView::TakeBrowseList(uint32_t handle, int32_t position) {
  // A zero handle leaves the current list in place. Otherwise the old list is released before the
  // new handle and position are stored, so the view holds at most one list.
  if (handle == 0) return;
  ReleaseBrowseList();
  Attr.SetBrowseListRef(handle);
  Attr.SetBrowsePos(position);
}

void TPlaceholderView::ReleaseBrowseList() {
  const uint32_t handle = Attr.BrowseListRef();
  // Clearing the field after the release makes a second call do nothing, as in the destructor
  // after an earlier release.
  if (handle == 0 || !HoldsBrowseListKind(Attr.Kind)) return;
  BrowseListTable::Instance().Release(handle);
  Attr.SetBrowseListRef(0);
}

void TPlaceholderView::CollectSubscriptions(EArray<STKMS> *list) {
  // Subscribes only the one shown instrument, and nothing when that instrument is not valid.
  if (list != nullptr && Attr.Instrument.IsValid()) list->Add(STKMS(Attr.Instrument));
}

void TPlaceholderView::N16Click(TObject *) {
  if (Attr.Kind != kViewTrend) return;
  // Toggles the tick bit, which PlaceholderCaption reads to choose between the two trend captions.
  // Other kinds ignore the click.
  Attr.ModeFlags ^= viewhistory::kTickMode;
  Invalidate();
}

void TPlaceholderView::FormPaint(TObject *) {
  // The lines are rebuilt on every paint, so the count and price shown are those of the moment.
  PaintPlainLines(Canvas->Handle, ClientRect(), kMargin, kMargin, kLineHeight, Lines());
}
