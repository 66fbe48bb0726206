// The tool bar of the main window: what its buttons do, the zoom of the
// active pane, the view buttons over the view switching, full screen, and
// the bar's skinned painting.
#include "chart/Techfm/Techfm.h"
#include "chart/Techfm/TechfmGeometry.h"
#include "core/base/WindowMessages.h"
#include "frame/main/Mainform.h"
#include "frame/main/MainformViewHost.h"
#include "frame/main/ViewCarryOver.h"
#include "frame/toolbar/ToolBarPaint.h"
#include "frame/toolbar/ToolButtonRoutes.h"
#include "platform/user/Input.h"
#include "platform/user/Message.h"
#include "platform/user/SysColors.h"
#include "platform/user/VirtualKeys.h"
#include "platform/user/Window.h"
#include "views/base/Cview.h"
#include "views/base/ViewEventCode.h"
#include "views/page/Mvmain.h"
#include "views/records/ViewKinds.h"

namespace mainform_toolbar {

// The kinds the K-line and trend buttons switch from.
bool SwitchesToKLine(uint16_t kind) {
  return kind == kViewTrend || kind == kViewQuoteTable || kind == kViewF10 || kind == kViewOptionBoard;
}

bool SwitchesToTrend(uint16_t kind) {
  return kind == kViewKLine || kind == kViewQuoteTable || kind == kViewOptionBoard || kind == kViewF10;
}

// Escape to the active pane's focused control, or to the pane itself when
// the focus is elsewhere: each view answers it with its back step.
void PostBack(TMultiViewChild *pane) {
  const HWND paneWindow = pane->Handle;
  const HWND focus = GetFocus();
  const HWND target = focus != nullptr && IsChild(paneWindow, focus) ? focus : paneWindow;
  PostMessageA(target, WM_KEYDOWN, VK_ESCAPE, 0);
}

void RunMenuItem(TMenuItem *item) {
  if (item != nullptr && item->OnClick) item->OnClick(item);
}

bool PointerOver(TToolBar *bar, const RECT &button) {
  POINT p{};
  if (!GetCursorPos(&p) || !bar->HandleAllocated()) return false;
  ScreenToClient(bar->Handle, &p);
  return p.x >= button.left && p.x < button.right && p.y >= button.top && p.y < button.bottom;
}

}  // namespace mainform_toolbar

void TMFrame::ConnectToolBar() {
  if (auto *panel = dynamic_cast<TOwnerDrawPanel *>(PageLeftPanel))
    panel->OnDraw = [this](TObject *, HDC dc, RECT *rect) {
      if (rect != nullptr) PageLeftPanelDraw(dc, *rect);
    };
  for (TMenuItem *item : {MenuItem95, N4}) {
    if (item == nullptr) continue;
    item->OnClick = [this](TObject *sender) { MenuItem95Click(sender); };
    item->Enabled = true;
  }
}

void TMFrame::ToolButtonClick(TToolButton *button) {
  using mainform_toolbar::RunMenuItem;
  const ToolButtonRoute *route = button != nullptr ? FindToolButtonRoute(button->Name.c_str()) : nullptr;
  if (route == nullptr) return;
  switch (route->route) {
    case ToolRoute::kBack:
      if (TMultiViewChild *active = ActivePaneOfPage()) mainform_toolbar::PostBack(active);
      return;
    case ToolRoute::kTrendChart: CycleTrendClick(button); return;
    case ToolRoute::kKLineChart: ToolButton3Click(button); return;
    case ToolRoute::kQuoteTable: CycleReportClick(button); return;
    case ToolRoute::kZoom: ZoomActivePane(route->value); return;
    case ToolRoute::kPeriod: ShowPeriodChart(button->Tag); return;
    case ToolRoute::kCommand: ExecuteCommand(static_cast<uint8_t>(route->value)); return;
    case ToolRoute::kMenuItem: RunMenuItem(FindMenuItem(route->menuItem)); return;
    case ToolRoute::kStartPage: ToolButton4Click(button); return;
    case ToolRoute::kNextColorScheme: ToolButton15Click(button); return;
    case ToolRoute::kLineToolBox: LineBtnClick(button); return;
  }
}

// The trend chart gets the key in its own key handler (no key goes through
// the system, so no key stays down); the K-line chart steps its bar zoom
// level within its table.
void TMFrame::ZoomActivePane(int step) {
  TMultiViewChild *active = ActivePaneOfPage();
  if (active == nullptr) return;
  const uint16_t kind = active->Attr.Kind;
  if (kind == kViewTrend) {
    if (auto *view = dynamic_cast<TChildView *>(active)) {
      WORD key = step > 0 ? VK_UP : VK_DOWN;
      view->FormKeyDown(nullptr, key, TShiftState());
    }
    return;
  }
  if (kind == kViewKLine) {
    const int level = Views().ChartZoomLevel(active);
    const int next = level + step;
    if (level >= 0 && next >= 0 && next < kZoomLevels) Views().SetChartZoom(active, next);
    return;
  }
  active->NotifyEvent(kEventTextZoom, STKPTR(), step, 0);
}

// A found K-line view is re-targeted and the zoom follows it, but it does
// not become the active pane.
void TMFrame::ToolButton3Click(TObject *) {
  TMultiViewChild *active = ActivePaneOfPage();
  if (active == nullptr || !mainform_toolbar::SwitchesToKLine(active->Attr.Kind)) return;
  VIEW_ATTR_15 attr;
  viewswitch::CarryOver(active, kViewKLine, attr);
  OpenViewOfKind(kViewKLine, attr, true, false);
}

// A trend chart in tick-chart mode goes back to minutes; from a chart,
// table or F10 view the trend view comes up following 闪电图优先, found or
// made.
void TMFrame::CycleTrendClick(TObject *) {
  TMultiViewChild *active = ActivePaneOfPage();
  if (active == nullptr) return;
  const uint16_t kind = active->Attr.Kind;
  if (kind == kViewTrend) {
    if (viewswitch::InTickMode(*active)) viewswitch::ToggleTickMode(active);
    return;
  }
  if (!mainform_toolbar::SwitchesToTrend(kind)) return;
  VIEW_ATTR_15 attr;
  viewswitch::CarryOver(active, kViewTrend, attr);
  TMultiViewChild *view = OpenViewOfKind(kViewTrend, attr, true, false);
  viewswitch::SyncTickMode(view, T1 != nullptr && T1->Checked);
}

void TMFrame::CycleReportClick(TObject *) {
  TMultiViewChild *active = ActivePaneOfPage();
  if (active != nullptr) PostMessageA(CurrentPage->Handle, kMsgPaneQuoteTable, 0, reinterpret_cast<LPARAM>(active));
}

bool TMFrame::InFullScreen() const { return MenuItem95 != nullptr && MenuItem95->Checked; }

// No task bar is hidden: the window covers the whole screen and comes in
// front of the other windows.
void TMFrame::MenuItem95Click(TObject *) {
  if (MenuItem95 == nullptr) return;
  MenuItem95->Checked = !MenuItem95->Checked;
  if (MenuItem95->Checked) {
    beforeFullScreen.state = WindowState;
    WindowState = wsNormal;
    beforeFullScreen.left = Left;
    beforeFullScreen.top = Top;
    beforeFullScreen.width = Width;
    beforeFullScreen.height = Height;
    SetBounds(0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN));
    SetForegroundWindow(Handle);
  } else {
    SetBounds(beforeFullScreen.left, beforeFullScreen.top, beforeFullScreen.width, beforeFullScreen.height);
    WindowState = beforeFullScreen.state;
    SetForegroundWindow(Handle);
    PostMessageA(Handle, WM_ACTIVATE, 1, 0);
  }
  if (N4 != nullptr) N4->Checked = MenuItem95->Checked;
}

// The bar's own fill would cover the gradient: it is left out.
void TMFrame::ToolBar1AdvancedCustomDraw(const RECT &rect, bool &defaultDraw) {
  toolbarpaint::PaintGradient(ToolBar1->Canvas->Handle, rect, ToolBarTop, ToolBarBottom);
  defaultDraw = false;
}

// A button cut off at the bar's right end keeps the bar's own drawing.
void TMFrame::ToolBar1AdvancedCustomDrawButton(TToolButton *button, bool &defaultDraw) {
  if (button == nullptr || button->Left + button->Width > ToolBar1->Width) return;
  const RECT r{button->Left, button->Top, button->Left + button->Width, button->Top + button->Height};
  toolbarpaint::ButtonLook look;
  look.pressed = button->Pressed();
  look.highlighted = look.pressed || button->Down || ToolBar1->HotButton() == button ||
                     mainform_toolbar::PointerOver(ToolBar1, r);
  look.image = button->ImageIndex;
  toolbarpaint::ToolBarSkin skin;
  skin.top = ToolBarTop;
  skin.bottom = ToolBarBottom;
  skin.mask = ToolBarMask;
  skin.hotBackground = HotBackground;
  skin.border = CtrlBorder;
  skin.glyphs = ToolBarImage;
  skin.glyphWidth = ToolBarImageWidth;
  skin.glyphHeight = ToolBarImageHeight;
  toolbarpaint::PaintButton(ToolBar1->Canvas->Handle, r, look, skin);
  defaultDraw = false;
}

void TMFrame::PageLeftPanelDraw(HDC dc, const RECT &rect) { toolbarpaint::FillSolid(dc, rect, ToolBarTop); }
