// The main window's timers: the one-second timer, the 30 ms timer and the
// re-login watchdog, with the form's resize and activation.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "core/base/DamagedFiles.h"
#include "core/base/Numbers.h"
#include "core/base/WindowMessages.h"
#include "core/wnd/EMenuBar.h"
#include "frame/main/Mainform.h"
#include "frame/main/MainformViewHost.h"
#include "market/calendar/WorkdayMgr.h"
#include "market/store/MarketData.h"
#include "market/store/MarketTables.h"
#include "net/info/NormalClnt.h"
#include "net/info/RequestOps.h"
#include "net/login/Quotenetwork.h"
#include "net/login/ReLoginThread.h"
#include "net/realtime/RealDataClnt.h"
#include "platform/kernel/TimeApi.h"
#include "platform/user/Input.h"
#include "platform/user/LastInput.h"
#include "platform/user/Message.h"
#include "platform/user/MessageBox.h"
#include "platform/user/Paint.h"
#include "platform/user/Window.h"
#include "views/base/ViewEventCode.h"
#include "views/base/ViewFanOut.h"
#include "views/page/Mvmain.h"
#include "views/records/ViewKinds.h"

namespace mainform_timers {

constexpr uint32_t kHeartbeatEveryTicks = 57;
constexpr uint32_t kReLoginEveryTicks = 5;
constexpr unsigned kReLoginWatchdogMs = 4000;
constexpr uint32_t kPagingDebounceMs = 350;
constexpr int kMarketSlots = 128;
constexpr int kStripMargin = 150;

// Paints the control's window at the next paint without erasing it first.
void RepaintWithoutErase(TWinControl *control) {
  if (control != nullptr && control->HandleAllocated()) InvalidateRect(control->Handle, nullptr, FALSE);
}

// The tick count of the user's last keyboard or mouse input.
uint32_t LastInputTick() {
  LASTINPUTINFO info{sizeof(LASTINPUTINFO), 0};
  return GetLastInputInfo(&info) ? info.dwTime : GetTickCount();
}

// The focus lies in the control or one of its children.
bool FocusInside(TWinControl *control) {
  if (!control->HandleAllocated()) return false;
  const HWND focus = GetFocus();
  return focus != nullptr && (focus == control->Handle || IsChild(control->Handle, focus));
}

// The next connection-indicator state: 0 none, > 0 normal, < 0 congested,
// its magnitude minus one the highlighted letter of `letters`.
intptr_t NextIndicator(intptr_t t, bool slow, intptr_t letters, const char **hint) {
  *hint = nullptr;
  if (t == 0) {
    *hint = slow ? "已联机，行情堵塞" : "已联机，网络正常";
    t = slow ? -1 : 1;
  } else if (t > 0) {
    if (slow) *hint = "已联机，行情堵塞";
    t = slow ? -(t + 1) : t + 1;
  } else {
    if (!slow) *hint = "已联机，网络正常";
    t = slow ? t - 1 : 1 - t;
  }
  if (t == letters + 1) return 1;
  if (t == -(letters + 1)) return -1;
  return t;
}

}  // namespace mainform_timers

void TMFrame::ConnectTimerEvents() {
  Timer1->OnTimer = [this](TObject *sender) { Timer1Timer(sender); };
  Timer2->OnTimer = [this](TObject *sender) { Timer2Timer(sender); };
  Timer3->OnTimer = [this](TObject *sender) { Timer3Timer(sender); };
  OnResize = [this](TObject *sender) { FormResize(sender); };
  OnActivate = [this](TObject *sender) { FormActivate(sender); };
  OnCloseQuery = [this](TObject *sender, bool &canClose) { FormCloseQuery(sender, canClose); };
  OnClose = [this](TObject *sender, TCloseAction &action) { FormClose(sender, action); };
  Timer2->Enabled = true;
}

void TMFrame::EnableTimer1() { Timer1->Enabled = true; }

// Each attempt gets its own 4 s watchdog, counted from its start.
void TMFrame::StartReLogin() {
  StopReLogin();
  ReLoginWorker = new (std::nothrow) ReLoginThread(Handle, loginBuffer_);
  if (ReLoginWorker != nullptr) ReLoginWorker->Start();
  Timer3->Enabled = false;
  Timer3->Interval = mainform_timers::kReLoginWatchdogMs;
  Timer3->Enabled = true;
}

void TMFrame::StopReLogin() {
  if (ReLoginWorker == nullptr) return;
  ReLoginWorker->Stop();
  delete ReLoginWorker;
  ReLoginWorker = nullptr;
}

bool TMFrame::ClientsBusy() const { return LoginDialogOpen || Timer3->Enabled; }

void TMFrame::Timer1Timer(TObject *) {
  const uint32_t now = GetTickCount();
  mainform_timers::RepaintWithoutErase(Panel6);
  RepairDisabledActiveWindow();
  ++TickCounter;
  const bool busy = ClientsBusy();
  if (!busy) SendHeartbeats(now);
  CountDownCodeTables(busy);
  if (NormalClient != nullptr && RealDataClient != nullptr) {
    if (!busy) AdvanceConnectionIndicator();
  } else {
    UpdateClockMinutes();
    ReLoginStep();
  }
  SendPeriodicNotices();
  ScheduleCodeTables(now);
  TradeTick();
  AlarmTick();
  CheckIdleTradePanel();
  ShowDamagedFileNotices();
  // An edit of usersetting.ini reaches the trading-day conversions within a
  // second; they keep the file's list in memory between edits.
  CWorkdayMgr::CheckUserSettingsFile();
}

void TMFrame::ShowDamagedFileNotices() {
  const std::vector<std::string> notices = TakeDamagedFileNotices();
  if (notices.empty()) return;
  std::string text;
  for (const std::string &n : notices) text += n + "\n";
  MessageBoxA(Handle, text.c_str(), "提示", MB_OK | MB_ICONWARNING | MB_TOPMOST);
}

void TMFrame::RepairDisabledActiveWindow() {
  TCustomForm *active = Screen->ActiveForm;
  if (active == nullptr || !active->HandleAllocated()) return;
  const HWND window = active->Handle;
  if (IsWindowEnabled(window)) return;
  char caption[8] = {};
  char className[16] = {};
  GetWindowTextA(window, caption, sizeof caption);
  GetClassNameA(window, className, sizeof className);
  if (std::strcmp(caption, "属性") == 0 && std::strcmp(className, "#32770") == 0) {
    EnableWindow(window, TRUE);
    return;
  }
  // A modal box or dialog over the disabled window keeps the focus: only a
  // focus left in the disabled window, or lost, moves on, and only to a
  // window that can take it.
  const HWND focus = GetFocus();
  if (focus != nullptr && focus != window && !IsChild(window, focus)) return;
  const HWND next = GetWindow(window, GW_HWNDNEXT);
  if (next != nullptr && IsWindowVisible(next) && IsWindowEnabled(next)) ::SetFocus(next);
}

void TMFrame::SendHeartbeats(uint32_t now) {
  bool realtimeSent = false;
  if (RealDataClient != nullptr && RealDataClient->IsHeartbeatDue(now)) {
    RealDataClient->SendHeartbeat();
    realtimeSent = true;
  }
  if (TickCounter % mainform_timers::kHeartbeatEveryTicks != 0) return;
  if (NormalClient != nullptr) NormalClient->SendHeartbeat();
  if (!realtimeSent && RealDataClient != nullptr) RealDataClient->SendHeartbeat();
}

// The countdowns run on while the clients are busy; a request that falls
// due then is skipped like one without a client.
void TMFrame::CountDownCodeTables(bool busy) {
  for (uint32_t i = 0; i < static_cast<uint32_t>(mainform_timers::kMarketSlots); ++i) {
    if (CodeTableCountdown[i] == 0) continue;
    if (--CodeTableCountdown[i] == 0 && NormalClient != nullptr && !busy) RequestCodeTable(i, nullptr);
  }
}

void TMFrame::AdvanceConnectionIndicator() {
  const char *hint = nullptr;
  Panel5->Tag = mainform_timers::NextIndicator(Panel5->Tag, RealDataClient->slowNetwork != 0,
                                               static_cast<intptr_t>(ConnectionTitle.size()), &hint);
  if (hint != nullptr) Panel5->Hint = hint;
  mainform_timers::RepaintWithoutErase(Panel5);
}

void TMFrame::UpdateClockMinutes() {
  SYSTEMTIME utc{};
  GetSystemTime(&utc);
  ClockMinutes = utc.wHour * 60 + utc.wMinute;
  mainform_timers::RepaintWithoutErase(Panel6);
}

// Armed (12): the first attempt at once; then one every fifth tick; after
// the twelfth the user is asked.
void TMFrame::ReLoginStep() {
  if (ReloginCountdown == kReLoginArmed) {
    ReloginCountdown = kReLoginArmed - 1;
    StartReLogin();
    return;
  }
  if (TickCounter % mainform_timers::kReLoginEveryTicks != 0) return;
  if (ReloginCountdown > 0) {
    --ReloginCountdown;
    StartReLogin();
  } else if (ReloginCountdown == 0) {
    Timer3->Enabled = false;
    StopReLogin();
    ReloginCountdown = kReLoginOff;
    PostMessageA(Handle, kMsgConnectionLost, kLostAskUser, 0);
  }
}

// The periods compare unsigned: 0 means every second, a negative value never.
void TMFrame::SendPeriodicNotices() {
  if (CurrentPage == nullptr) return;
  const STKPTR none{};
  if (TickCounter - LastSortTick >= static_cast<uint32_t>(SortTicks)) {
    LastSortTick = TickCounter;
    NotifyReadyViews(*CurrentPage, kEventRefresh, none, kRefreshSort, 0);
  }
  if (CyclePaging && TickCounter - LastPageTick >= static_cast<uint32_t>(PageTicks)) {
    LastPageTick = TickCounter;
    NotifyReadyViews(*CurrentPage, kEventRefresh, none, kRefreshPageTurn, 0);
  }
  if (TickCounter - LastRefreshTick >= static_cast<uint32_t>(RefreshTicks)) {
    LastRefreshTick = TickCounter;
    NotifyReadyViews(*CurrentPage, kEventRefresh, none, kRefreshData, 0);
  }
  // The chart tick goes to every chart pane, ready or not.
  for (int i = CurrentPage->Panes.GetCount() - 1; i >= 0; --i) {
    TMultiViewChild *view = CurrentPage->Panes.GetAt(i);
    if (view != nullptr && IsChartKind(static_cast<uint16_t>(CurrentPage->ViewKind(view))))
      view->NotifyEvent(kEventRefresh, none, kRefreshChartTick, 0);
  }
}

// Every full minute, or at once after a simulated opening, each market
// marked due gets its countdown: 1-300 s at random, or 3 s after the
// opening (for every market due then, not only the first).
void TMFrame::ScheduleCodeTables(uint32_t now) {
  if (TickCounter % 60 != 0 && !CodeTableRefreshSoon) return;
  std::srand(now);
  const bool soon = CodeTableRefreshSoon;
  const uint32_t markets = std::min<uint32_t>(GetMarketCount(), mainform_timers::kMarketSlots);
  for (uint32_t m = 0; m < markets; ++m) {
    TMarketData *store = GetMarketData(m);
    if (store == nullptr || !store->CodeTableDue) continue;
    CodeTableCountdown[m] = soon ? 3 : std::rand() % 300 + 1;
    store->CodeTableDue = false;
    CodeTableRefreshSoon = false;
  }
}

void TMFrame::CheckIdleTradePanel() {
  if (TradeLocked || Panel11 == nullptr || Panel11->Tag < 12) return;
  const uint32_t last = mainform_timers::LastInputTick();
  const uint32_t now = GetTickCount();
  if (AutoLockSystem > 0 && TickElapsed(last, now, static_cast<uint32_t>(AutoLockSystem) * 60000u)) {
    LockTradePanel();
    return;
  }
  if (OrderEntryLayout != 1 || XPButton48 == nullptr || XPButton48->Tag != 0) return;
  if (!Panel7->Visible || Panel12 == nullptr || !Panel12->Visible || !Active()) return;
  if (OwnerDrawPanel1 == nullptr || mainform_timers::FocusInside(OwnerDrawPanel1)) return;
  if (TickElapsed(last, now, static_cast<uint32_t>(std::max(FocusInputOrder, 0)) * 1000u)) OwnerDrawPanel1->SetFocus();
}

void TMFrame::Timer2Timer(TObject *) {
  if (PagingKeyTick != 0 && TickElapsed(PagingKeyTick, GetTickCount(), mainform_timers::kPagingDebounceMs)) {
    PagingKeyTick = 0;
    if (CurrentPage != nullptr) {
      for (int i = CurrentPage->Panes.GetCount() - 1; i >= 0; --i) {
        TMultiViewChild *view = CurrentPage->Panes.GetAt(i);
        if (view != nullptr && CurrentPage->ViewKind(view) == kViewQuoteTable) Views().ClearPagingKey(*view);
      }
    }
    SendMessageA(Handle, kMsgRebuildSubscription, 0, 0);
  }
  ScrollNewsLine();
}

// One pixel per tick; when the head item has left, the next one (if any)
// starts 30 pixels in from the left edge, else the head comes round again.
void TMFrame::ScrollNewsLine() {
  NewsTickerItem *head = NewsTicker.First();
  if (head == nullptr) return;
  ++NewsTickerOffset;
  if (NewsTickerOffset >= head->width + Panel1->Width) {
    NewsTickerOffset = 0;
    if (head->next != nullptr) {
      NewsTicker.PopFront();
      NewsTickerOffset = Panel1->Width - 30;
    }
  }
  if (Panel1->HandleAllocated()) {
    InvalidateRect(Panel1->Handle, nullptr, FALSE);
    UpdateWindow(Panel1->Handle);
  }
}

void TMFrame::Timer3Timer(TObject *) {
  Timer3->Enabled = false;
  StopReLogin();
}

void TMFrame::FormResize(TObject *) {
  if (LineToolBox != nullptr) {
    LineToolBox->Width = 83;
    LineToolBox->Left = Width - 204;
    LineToolBox->Top = 52;
  }
  if (DrawGrid1->Visible) {
    FitQuoteStrip();
    SizeQuoteStrip(1);
    BuildSubscription(true);
    DrawGrid1->Invalidate();
  } else {
    BuildSubscription(true);
  }
  for (TWinControl *control : {static_cast<TWinControl *>(ToolBar1), static_cast<TWinControl *>(PageLeftPanel),
                               static_cast<TWinControl *>(Panel2), static_cast<TWinControl *>(Panel1),
                               static_cast<TWinControl *>(Panel3), static_cast<TWinControl *>(Panel5),
                               static_cast<TWinControl *>(Panel6), static_cast<TWinControl *>(PageBar)})
    mainform_timers::RepaintWithoutErase(control);
  if (MenuBar != nullptr && MenuBar->GetHandle() != nullptr) InvalidateRect(MenuBar->GetHandle(), nullptr, FALSE);
}

// The strip keeps 150 pixels of the form free: fewer columns when too wide.
void TMFrame::FitQuoteStrip() {
  const int columnWidth = DrawGrid1->DefaultColWidth;
  if (columnWidth <= 0) return;
  const int room = Width - mainform_timers::kStripMargin;
  if (room < columnWidth * DrawGrid1->ColCount) DrawGrid1->ColCount = std::max(1, room / columnWidth);
}

void TMFrame::FormActivate(TObject *) {}
