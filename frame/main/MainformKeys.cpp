// The application's message hook: every message of the GUI thread passes it
// before it is dispatched. Keys become hot-key commands or open the
// keyboard wizard, the trading panel gets its keys first, the wheel pages
// charts and quote tables. Also the hot-key texts of the menus and tool
// buttons.
#include <string>

#include "core/base/WindowMessages.h"
#include "core/env/HotKey.h"
#include "frame/main/KeyboardWizard.h"
#include "frame/main/Mainform.h"
#include "frame/main/MainformViewHost.h"
#include "market/blocks/BlockGroup.h"
#include "platform/kernel/TimeApi.h"
#include "platform/user/Input.h"
#include "platform/user/Message.h"
#include "platform/user/Window.h"
#include "platform/vcl/Edits.h"
#include "trading/panel/TradePanel/TradePanel.h"
#include "views/base/Mvchild.h"
#include "views/base/ViewEventCode.h"
#include "views/helpers/ShortcutText.h"
#include "views/helpers/ViewFlags.h"
#include "views/page/Mvmain.h"
#include "views/records/ViewKinds.h"

namespace framekeys {

// ModeFlags of a chart: its side panel shows the tick details or the
// price-volume page.
constexpr int32_t kTickDetailPage = 0x02;
constexpr int32_t kPriceVolumePage = 0x04;
// Property of a quote table: the wheel turns pages, not rows.
constexpr int32_t kWheelTurnsPages = 0x80 | 0x100;
// The wizard sits this far inside the main window's right and bottom edges.
constexpr int kWizardRightGap = 3;
constexpr int kWizardBottomGap = 19;
constexpr WPARAM kEnter = 13;
constexpr WPARAM kEscape = 27;
constexpr WPARAM kSpace = 32;

bool KeyDown(UINT key) { return GetKeyState(static_cast<int>(key)) < 0; }

// The hot-key command of a key pressed now, with the modifiers held now.
int MatchPressedKey(WPARAM key) {
  uint32_t modifiers = 0;
  if (KeyDown(VK_CONTROL)) modifiers |= kHotKeyCtrl;
  if (KeyDown(VK_SHIFT)) modifiers |= kHotKeyShift;
  if (KeyDown(VK_MENU)) modifiers |= kHotKeyAlt;
  const bool numLock = (GetKeyState(VK_NUMLOCK) & 1) != 0;
  return MatchHotKey(static_cast<UINT>(key), modifiers, numLock);
}

// An edit control counts its lines.
bool IsEditControl(HWND window) {
  return window != nullptr && SendMessageA(window, EM_GETLINECOUNT, 0, 0) >= 1;
}

bool IsWithin(TWinControl *control, HWND window) {
  if (control == nullptr || window == nullptr || !control->HandleAllocated()) return false;
  const HWND own = control->Handle;
  return window == own || IsChild(own, window) != FALSE;
}

// The paging key a wheel step stands for in a chart: PageUp forward.
void PostKeyPress(HWND window, WPARAM key) {
  PostMessageA(window, WM_KEYDOWN, key, 0);
  PostMessageA(window, WM_KEYUP, key, 0);
}


bool InstrumentPickerOpen(TMFrame &frame) {
  return frame.Views().OpenInstrumentPicker() != nullptr;
}

// The trading stage: the trading panel's keys come before any hot key; a
// key the panel used goes no further (wParam 0).
void TradingStage(TMFrame &frame, MSG &msg, HWND focus) {
  frame.TradingPanelKeys(msg, focus);
}

void RouteKeyDown(TMFrame &frame, MSG &msg, bool &handled) {
  if (KeyRouterPaused || InstrumentPickerOpen(frame)) return;
  const HWND focus = GetFocus();
  TradingStage(frame, msg, focus);
  // Function keys are matched before the edit test, so that they work in
  // edit fields too.
  if (msg.wParam >= VK_F1 && msg.wParam <= VK_F12) {
    if (const int code = MatchPressedKey(msg.wParam); code != 0) {
      frame.ExecuteCommand(static_cast<uint8_t>(code));
      msg.wParam = 0;
    }
  }
  handled = msg.wParam == 0;
  if (!handled && IsEditControl(focus)) return;
  if (!handled && IsWithin(frame.Panel7, focus)) return;
  if (handled) {
    if (frame.Wizard != nullptr && frame.Wizard->IsVisible()) frame.Wizard->Close();
    return;
  }
  // A navigation key (PageUp to Down) whose hot-key command does nothing on
  // the active pane (Home and End page a K-line chart's indicators) is the
  // pane's own key.
  const bool navigation = msg.wParam >= VK_PRIOR && msg.wParam <= VK_DOWN;
  if (const int code = MatchPressedKey(msg.wParam);
      code != 0 && (!navigation || frame.CommandApplies(static_cast<uint8_t>(code)))) {
    frame.ExecuteCommand(static_cast<uint8_t>(code));
    msg.wParam = 0;
    handled = true;
  }
}

void RouteSysKeyDown(TMFrame &frame, MSG &msg, bool &handled) {
  if (KeyRouterPaused || InstrumentPickerOpen(frame)) return;
  if (const int code = MatchPressedKey(msg.wParam); code != 0) {
    frame.ExecuteCommand(static_cast<uint8_t>(code));
    handled = true;
  }
}

// The wizard comes up at the main window's bottom right with the typed
// character as the first of its search, modally.
void RunWizard(TMFrame &frame, KeyboardWizard &wizard, const MSG &msg) {
  RECT main{};
  GetWindowRect(frame.Handle, &main);
  wizard.MoveTo(main.right - wizard.Width() - kWizardRightGap, main.bottom - wizard.Height() - kWizardBottomGap);
  wizard.ClearEdit();
  PostMessageA(wizard.EditWindow(), WM_CHAR, msg.wParam, msg.lParam);
  if (TMultiViewChild *active = frame.ActivePaneOfPage()) wizard.SetViewKind(active->Attr.Kind);
  KeyRouterPaused = true;
  ModalDialogOpen = true;
  wizard.ShowModal();
  KeyRouterPaused = false;
  ModalDialogOpen = false;
}

// A chart, F10 or exchange-information pane takes the chosen instrument
// itself; linked charts follow a chart.
void RetargetActivePane(TMFrame &frame, STKPTR instrument) {
  TMultiViewChild *active = frame.ActivePaneOfPage();
  if (active == nullptr) return;
  active->Attr.CurrentBlock = GetBlockId(instrument);
  active->NotifyEvent(kEventShowInstrument, instrument, active->Attr.CurrentBlock, 0);
  if (IsChartKind(active->Attr.Kind))
    SendMessageA(frame.Handle, kMsgLinkedInstrument, 0, reinterpret_cast<LPARAM>(active));
}

void TakeWizardInstrument(TMFrame &frame, const KeyboardWizard &wizard, bool &handled) {
  const STKPTR instrument = wizard.Instrument();
  if (InstrumentPicker *picker = frame.Views().OpenInstrumentPicker()) {
    picker->Choose(instrument);
    handled = true;
    return;
  }
  const uint16_t kind = wizard.ViewKind();
  if (IsChartKind(kind) || kind == kViewF10 || kind == kViewExchangeInfo) {
    RetargetActivePane(frame, instrument);
    return;
  }
  const bool trendFirst = frame.MenuItem94 != nullptr && frame.MenuItem94->Checked;
  handled = frame.ShowInstrumentInChart(instrument, trendFirst ? kViewTrend : kViewKLine);
}

void TakeWizardChoice(TMFrame &frame, const KeyboardWizard &wizard, bool &handled) {
  if (!wizard.Chosen()) {
    handled = true;
    return;
  }
  if (wizard.ResultKind() == KeyboardWizard::kInstrument) {
    TakeWizardInstrument(frame, wizard, handled);
    return;
  }
  handled = true;
  if (wizard.ResultKind() == KeyboardWizard::kIndicator) {
    TMultiViewChild *active = frame.ActivePaneOfPage();
    if (active != nullptr && active->Attr.Kind == kViewKLine) frame.Views().ApplyIndicator(active, wizard.IndicatorName());
    return;
  }
  if (wizard.ResultClass() == KeyboardWizard::kPage) {
    frame.OpenPageClick(nullptr);
  } else if (wizard.ResultClass() == KeyboardWizard::kCommand) {
    const int index = wizard.CommandIndex();
    if (index >= 0 && index < kHotKeyCommands) frame.ExecuteCommand(static_cast<uint8_t>(HotKeyTable[index].command));
  }
}

void RouteChar(TMFrame &frame, MSG &msg, bool &handled) {
  if (KeyRouterPaused) return;
  const HWND focus = GetFocus();
  if (IsEditControl(focus) || IsWithin(frame.Panel7, focus)) return;
  if (msg.wParam >= 1 && msg.wParam <= 26 && KeyDown(VK_CONTROL)) return;
  if (msg.wParam == kEnter || msg.wParam == kEscape) {
    handled = true;
    return;
  }
  // Without a wizard, or with one already up, the character goes on.
  KeyboardWizard *wizard = frame.Wizard;
  if (msg.wParam == kSpace || wizard == nullptr || wizard->IsVisible()) return;
  RunWizard(frame, *wizard, msg);
  TakeWizardChoice(frame, *wizard, handled);
}

// Leaving the window's state while in full screen ends full screen first;
// the screen saver is not started through the main window.
void RouteSysCommand(TMFrame &frame, MSG &msg, bool &handled) {
  const WPARAM command = msg.wParam & 0xFFF0;
  if (command == SC_SCREENSAVE) {
    handled = true;
    return;
  }
  const bool fullScreen = frame.MenuItem95 != nullptr && frame.MenuItem95->Checked;
  if (fullScreen && (command == SC_MINIMIZE || command == SC_RESTORE || command == SC_MAXIMIZE))
    frame.MenuItem95->Click();
}

// The other panes forget the mouse: their hover marks go.
void ResetHover(TMFrame &frame, const MSG &msg) {
  TMultiViewMain *page = frame.CurrentPage;
  if (page == nullptr) return;
  for (int i = page->Panes.GetCount() - 1; i >= 0; --i) {
    TMultiViewChild *pane = page->Panes.GetData()[i];
    if (pane->HandleAllocated() && pane->Handle != msg.hwnd) PostMessageA(pane->Handle, WM_NCMOUSEMOVE, 0, 0);
  }
}

// A click elsewhere in the main window hides the floating trading panel.
void AutoHideTradingPanel(TMFrame &frame, const MSG &msg) {
  TPanel *panel = frame.Panel7;
  if (!frame.FloatUIAutoHide || panel == nullptr || !panel->Visible || panel->Align == alBottom) return;
  if (IsWithin(panel, msg.hwnd) || !IsWithin(&frame, msg.hwnd)) return;
  frame.HideFloatingPanel();
}

// The wheel over a chart turns its pages, unless the side panel's tick list
// is browsing or a page of the side panel the wheel belongs to is shown.
void WheelChart(TMFrame &frame, TMultiViewChild *chart, bool forward, int32_t ownPages) {
  const bool browsing = frame.Views().TickListBrowsing(chart);
  if (browsing || (chart->Attr.ModeFlags & ownPages) != 0) return;
  PostKeyPress(chart->Handle, forward ? VK_PRIOR : VK_NEXT);
}

// The wheel over a quote table steps rows (or pages); the subscription
// follows 350 ms after the last step.
void WheelQuoteTable(TMFrame &frame, TMultiViewChild *table, bool forward) {
  const DWORD now = GetTickCount();
  frame.PagingKeyTick = now != 0 ? now : 1;
  const HWND grid = frame.Views().PageQuoteTable(table);
  if (grid == nullptr) return;
  if ((table->Attr.Property & kWheelTurnsPages) != 0) {
    PostKeyPress(grid, forward ? VK_PRIOR : VK_NEXT);
  } else {
    PostKeyPress(grid, forward ? VK_UP : VK_DOWN);
  }
}

void RouteWheel(TMFrame &frame, MSG &msg, bool &handled) {
  const bool forward = static_cast<int16_t>(HIWORD(msg.wParam)) > 0;
  const HWND focus = GetFocus();
  if (frame.StepPriceEdit(focus, forward)) return;
  // Only over the main window, and not in the trading panel.
  if (!IsWithin(&frame, focus) || IsWithin(frame.Panel7, focus)) return;
  TMultiViewChild *active = frame.ActivePaneOfPage();
  if (active == nullptr) return;
  switch (active->Attr.Kind) {
    case kViewKLine: WheelChart(frame, active, forward, kTickDetailPage | kPriceVolumePage); break;
    case kViewTrend: WheelChart(frame, active, forward, kPriceVolumePage); break;
    case kViewQuoteTable: WheelQuoteTable(frame, active, forward); break;
    default: return;
  }
  handled = true;
}

}  // namespace framekeys

void TMFrame::AppMessage(MSG &Msg, bool &Handled) {
  switch (Msg.message) {
    case WM_KEYDOWN: framekeys::RouteKeyDown(*this, Msg, Handled); break;
    case WM_CHAR: framekeys::RouteChar(*this, Msg, Handled); break;
    case WM_SYSKEYDOWN: framekeys::RouteSysKeyDown(*this, Msg, Handled); break;
    case WM_SYSCOMMAND: framekeys::RouteSysCommand(*this, Msg, Handled); break;
    case WM_MOUSEMOVE: framekeys::ResetHover(*this, Msg); break;
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN: framekeys::AutoHideTradingPanel(*this, Msg); break;
    case WM_MOUSEWHEEL: framekeys::RouteWheel(*this, Msg, Handled); break;
    default: break;
  }
}

// ------------------------------------------------------------ hot-key captions

namespace framekeys {

struct MenuCaptionRow {
  uint8_t code;
  const char *format;
  TMenuItem *TMFrame::*item;
};

struct ButtonHintRow {
  uint8_t code;
  const char *format;
  TToolButton *TMFrame::*button;
};

constexpr MenuCaptionRow kMenuCaptions[] = {
    {59, "全屏显示      %s", &TMFrame::MenuItem95},
    {59, "全屏显示      %s", &TMFrame::N4},
    {76, "退出系统      %s", &TMFrame::MenuItem109},
    {60, "关闭窗口      %s", &TMFrame::N57},
    {67, "商品叠加      %s", &TMFrame::N65},
    {68, "套利分析      %s", &TMFrame::A1},
    {73, "启用          %s", &TMFrame::CtrlR1},
    {10, "日线      %s", &TMFrame::MenuItem119},
    {11, "周线      %s", &TMFrame::MenuItem120},
    {12, "月线      %s", &TMFrame::MenuItem121},
    {13, "季线      %s", &TMFrame::N23},
    {15, "任意天    %s", &TMFrame::N27},
    {2, "1分钟     %s", &TMFrame::N28},
    {3, "3分钟     %s", &TMFrame::N31},
    {4, "5分钟     %s", &TMFrame::MenuItem122},
    {5, "15分钟    %s", &TMFrame::MenuItem123},
    {6, "30分钟    %s", &TMFrame::MenuItem124},
    {7, "60分钟    %s", &TMFrame::MenuItem125},
    {8, "120分钟   %s", &TMFrame::N1201},
    {9, "240分钟   %s", &TMFrame::N241},
    {14, "任意分    %s", &TMFrame::N29},
    {70, "前复权      %s", &TMFrame::N42},
    {71, "后复权      %s", &TMFrame::N43},
    {69, "画线工具      %s", &TMFrame::MenuItem128},
    {72, "指标管理      %s", &TMFrame::N81},
    {44, "即时新闻      %s", &TMFrame::N26},
    {46, "背景资料      %s", &TMFrame::F101},
    {49, "信息地雷      %s", &TMFrame::N161},
    {50, "上证信息      %s", &TMFrame::N44},
    {51, "深证信息      %s", &TMFrame::N45},
    {48, "青岚星图交易  %s", &TMFrame::N37},
    {58, "循环报价      %s", &TMFrame::N55},
    {62, "数据刷新      %s", &TMFrame::N22},
    {81, "预警设置    %s", &TMFrame::S1},
};

constexpr ButtonHintRow kButtonHints[] = {
    {44, "新闻 %s", &TMFrame::ToolButton5},      {46, "背景资料 %s", &TMFrame::ToolButton14},
    {62, "数据刷新 %s", &TMFrame::ToolButton9},  {61, "页面循环 %s", &TMFrame::ToolButton23},
    {69, "画线工具 %s", &TMFrame::LineBtn},      {48, "交易 %s", &TMFrame::ToolButton17},
    {81, "预警设置 %s", &TMFrame::ToolButton19},
};

// The format with its %s replaced by the key text of the command.
std::string HotKeyCaption(const char *format, uint8_t code) {
  std::string text = format;
  const size_t at = text.find("%s");
  if (at != std::string::npos) text.replace(at, 2, ShortcutText(HotKeyTable[code - 1].code));
  return text;
}

}  // namespace framekeys

void TMFrame::UpdateHotkeyCaptions() {
  for (const framekeys::MenuCaptionRow &row : framekeys::kMenuCaptions) {
    if (TMenuItem *item = this->*row.item) item->Caption = framekeys::HotKeyCaption(row.format, row.code);
  }
  for (const framekeys::ButtonHintRow &row : framekeys::kButtonHints) {
    if (TToolButton *button = this->*row.button) button->Hint = framekeys::HotKeyCaption(row.format, row.code);
  }
  if (CurrentPage == nullptr) return;
  for (int i = CurrentPage->Panes.GetCount() - 1; i >= 0; --i) CurrentPage->Panes.GetData()[i]->UpdateMenuCaptions();
}
