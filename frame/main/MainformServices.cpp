// What the view framework asks of the main window.
#include <algorithm>
#include <array>
#include <cstddef>
#include <memory>
#include <string>

#include "core/wnd/EMenuBar.h"
#include "core/wnd/MenuBarSkin.h"
#include "core/wnd/EToolTip.h"
#include "controls/Xpedit.h"
#include "frame/main/Mainform.h"
#include "trading/panel/OrderEntry/ChartMarks.h"
#include "trading/panel/TradePanel/TradePanel.h"
#include "platform/user/Input.h"
#include "platform/user/Paint.h"
#include "platform/user/Window.h"

HWND TMFrame::MainWindow() const { return window_; }

// Group 0: the line tool and the analysis menu; 2: the view and period
// buttons, only in the layout with the tool bar on top; 3: the block menu.
void TMFrame::ShowViewTools(bool show, int group) {
  // In layout 1 the line button stays visible whatever show says; groups 0 and 3 end by
  // recalculating the menu bar, group 2 touches only tool buttons and returns early, and any other
  // group changes nothing.
  if (group == kAnalysisTools) {
    LineBtn->Visible = SkinLayout == 1 || show;
    MenuItem117->Visible = show;
  } else if (group == kViewAndPeriodTools) {
    // ToolButton16 follows the layout alone, while the view and period buttons need both layout 1
    // and show.
    const bool shown = SkinLayout == 1 && show;
    ToolButton16->Visible = SkinLayout == 1;
    for (TToolButton *button : {CycleReport, CycleTrend, CycleTick, Cycle1, Cycle2, Cycle3, Cycle4, Cycle5, Cycle6,
                                Cycle7, Cycle8, Cycle9, Cycle10, Cycle11, Cycle12, Cycle13, Cycle14})
      button->Visible = shown;
    return;
  } else if (group == kBlockMenu) {
    N2->Visible = show;
  } else {
    return;
  }
  // The menu bar's item places are recomputed after a menu item's visibility changed, then
  // repainted when it has a window.
  MenuBar->RecalcItems();
  if (MenuBar->GetHandle() != nullptr) InvalidateRect(MenuBar->GetHandle(), nullptr, FALSE);
}

void TMFrame::ShowDrawingToolsItem(bool visible) { MenuItem128->Visible = visible; }

void TMFrame::ReleasePeriodTools() {
  // All seventeen view and period buttons are released and all fourteen period items unchecked;
  // null entries are skipped.
  for (TToolButton *button : {CycleReport, CycleTrend, CycleTick, Cycle1, Cycle2, Cycle3, Cycle4, Cycle5, Cycle6,
                              Cycle7, Cycle8, Cycle9, Cycle10, Cycle11, Cycle12, Cycle13, Cycle14}) {
    if (button != nullptr) button->Down = false;
  }
  for (TMenuItem *item : PeriodMenuItems()) {
    if (item != nullptr) item->Checked = false;
  }
}

// The period items of the main menu and the period buttons carry the period
// as their tag.
void TMFrame::PressPeriodTool(int32_t period) {
  // Nothing is released here, so another tool stays down unless ReleasePeriodTools ran first; a
  // period outside 1 to 14 presses nothing but the tool bar is still repainted.
  if (period >= 1 && period <= 14) {
    for (TMenuItem *item : PeriodMenuItems()) {
      if (item != nullptr && item->Tag == period) item->Checked = true;
    }
    for (TToolButton *button : {Cycle1, Cycle2, Cycle3, Cycle4, Cycle5, Cycle6, Cycle7, Cycle8, Cycle9, Cycle10,
                                Cycle11, Cycle12, Cycle13, Cycle14}) {
      if (button != nullptr && button->Tag == period) button->Down = true;
    }
  }
  if (ToolBar1 != nullptr) ToolBar1->Invalidate();
}

std::array<TMenuItem *, 14> TMFrame::PeriodMenuItems() const {
  // The order of this list does not matter to PressPeriodTool, which matches items by tag.
  return {MenuItem119, MenuItem120, MenuItem121, N23, N27, N28, N31, MenuItem122, MenuItem123, MenuItem124,
          MenuItem125, N1201, N241, N29};
}

void TMFrame::PressQuoteTableTool() { CycleReport->Down = true; }

void TMFrame::PressChartModeTool(bool tick) {
  TToolButton *button = tick ? CycleTick : CycleTrend;
  if (button != nullptr) button->Down = true;
  if (ToolBar1 != nullptr) ToolBar1->Invalidate();
}

bool TMFrame::QuoteGridLines() const { return N51 != nullptr && N51->Checked; }

void TMFrame::SetOrderPanelFromQuote(STKPTR instrument, int announce) {
  if (tradePanel_ != nullptr) tradePanel_->SetOrderPanelFromQuote(instrument, announce);
}

// The views' marks are the panel's mark records.
static_assert(sizeof(ChartPositionMark) == sizeof(PositionMarkRecord));
// Size and offset checks stop the build if the two record layouts drift apart, even where field
// names differ.
static_assert(offsetof(ChartPositionMark, Volume) == offsetof(PositionMarkRecord, Volume));
static_assert(sizeof(ChartOrderMark) == sizeof(OrderMarkRecord));
static_assert(offsetof(ChartOrderMark, LimitPrice) == offsetof(OrderMarkRecord, LimitPrice1000));

void TMFrame::CollectChartTradeMarks(const char *exchange, const char *code, const char *shortCode,
                                     ChartPositionMark *positions, int positionRoom, ChartOrderMark *orders,
                                     int orderRoom, STKPTR instrument) {
  // Without a trade panel the mark arrays are left untouched.
  if (tradePanel_ == nullptr) return;
  tradePanel_->CollectChartTradeMarks(exchange, code, shortCode, positions, positionRoom, orders, orderRoom,
                                      instrument);
}

void TMFrame::SetOrderFromChart(STKPTR instrument, double price, int flag) {
  // The flag is narrowed to eight bits when passed to the panel.
  if (tradePanel_ != nullptr) tradePanel_->SetOrderFromChart(instrument, price, static_cast<uint8_t>(flag));
}

void TMFrame::PickOrderButton() {
  if (tradePanel_ != nullptr) tradePanel_->PickOrderButton(true);
}

void TMFrame::ConnectOrderPanel() {
  TradePanel *panel = tradePanel_.get();
  if (panel == nullptr) return;
  panel->HookOrderEntry();
}

// Without MenuItem94 the trend chart counts as first.
bool TMFrame::TrendChartFirst() const { return MenuItem94 == nullptr || MenuItem94->Checked; }

void TMFrame::UncheckLinkItem() {
  if (N11 != nullptr) N11->Checked = false;
}

void TMFrame::HideChartToolTip() {
  if (ChartToolTip != nullptr) ChartToolTip->Hide();
}

void TMFrame::ShowChartToolTip(POINT point, const char *text) {
  // A null text shows nothing; the tooltip is created on first use and kept.
  if (text == nullptr) return;
  if (ChartToolTip == nullptr) ChartToolTip = new EToolTip(Handle);
  const SIZE size = ChartToolTip->MeasureText(text);
  RECT window{};
  GetWindowRect(Handle, &window);
  // The tip moves above the point when it would pass the window's bottom: at y 700 with a 40-pixel
  // tip and bottom 720 it goes to 638, never below 0; it moves left of the point past the right
  // edge in the same way.
  if (point.y + size.cy > window.bottom) point.y = std::max<LONG>(0, point.y - size.cy - 22);
  if (point.x + size.cx > window.right) point.x = std::max<LONG>(0, point.x - size.cx);
  ::ScreenToClient(Handle, &point);
  ChartToolTip->ShowAt(point, text);
}

bool TMFrame::AutoSavePages() const { return N17 != nullptr && N17->Checked; }

void TMFrame::ActivateMainWindow() { ::SetFocus(window_); }

void TMFrame::BuildPageMenu(int selection) { FillPageMenus(selection); }
