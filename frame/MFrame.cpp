/*
 * Implements the main frame's side of login. The login thread calls LoginQuoteServer and then
 * CreateRealDataClient, which build clients into LoginClientSlots. The GUI thread takes them over
 * in AcceptLogin, or in AfterLogin on kMsgLoggedIn for a re-login. The one-second timer sends
 * heartbeats and updates the status text. While a client is missing, the timer drives
 * reLoginCountdown: it starts one ReLoginThread at once and then one on every fifth tick, and
 * kTimer3 stops each attempt. A lost connection arrives as kMsgConnectionLost and is handled in
 * one of three ways: both clients are dropped quietly, the user is asked whether to reconnect, or
 * a kick-out notice is shown. loginBuffer_ holds the name and password used by every real-time
 * login.
 */
#include "frame/MFrame.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <set>
#include <utility>

#include "core/base/Memory.h"
#include "core/config/Configure.h"
#include "core/containers/EArray.h"
#include "market/series/DataAgent.h"
#include "market/store/CoreGlobals.h"
#include "market/store/DataIO.h"
#include "market/store/MarketData.h"
#include "market/store/MarketHooks.h"
#include "market/store/MarketTables.h"
#include "net/info/InfoReplies.h"
#include "net/info/LoginDownloads.h"
#include "net/info/NormalClnt.h"
#include "net/info/RequestOps.h"
#include "net/login/Quotenetwork.h"
#include "net/login/ReLoginThread.h"
#include "net/login/SessionPasswords.h"
#include "net/realtime/RealDataClnt.h"
#include "options/datacenter/DataCenter.h"
#include "platform/kernel/Profile.h"
#include "platform/kernel/TimeApi.h"
#include "platform/user/Message.h"
#include "platform/user/MessageBox.h"
#include "platform/user/MessageLoop.h"
#include "platform/user/Timer.h"

namespace {

constexpr uint8_t kSettingFile = 4;  // Setting.ini of the configuration store

// A heap copy of text for 2725 (the receiver frees it with MemFree).
WPARAM CopyText(const char *text) {
  // strnlen caps the copy at kMessageTextSize characters. A failed allocation returns 0, which is
  // posted as "no text".
  const size_t n = strnlen(text, kMessageTextSize);
  char *copy = static_cast<char *>(MemAlloc(n + 1));
  if (copy == nullptr) return 0;
  std::memcpy(copy, text, n);
  copy[n] = '\0';
  return reinterpret_cast<WPARAM>(copy);
}

// Posts 2725 with the client's text and code; the text is freed when the
// message cannot be posted.
void PostLoginError(HWND panel, const TNormalClnt &client, int code) {
  const WPARAM text = CopyText(client.messageText);
  // A zero text is still posted, so the code reaches the panel even when the copy could not be
  // made.
  if (!PostMessageA(panel, kMsgLoginError, text, code) && text != 0) MemFree(reinterpret_cast<void *>(text));
}

// Frees a re-login's hand-over: both clients and the wrapper. A null result is ignored.
void DeleteResult(ReLoginResult *result) {
  if (result == nullptr) return;
  delete result->realtime;
  delete result->info;
  delete result;
}

// Two instruments count as the same when their market and index match; no other field is compared.
bool SameItem(const STKMS &a, const STKMS &b) { return a.market == b.market && a.index == b.index; }

}  // namespace

TMFrame::TMFrame()
    : reLoginCountdown(kReLoginOff), reLoginThread(nullptr), timerTicks(0), loginBuffer_() {
  // The window is created at once, so Handle() is already valid when the clients built later
  // receive it.
  Create(0, 0, 0, 0, 0, 0, nullptr);
}

// Timers are killed first, so no tick can start a new attempt. Next the re-login thread is
// stopped. Then any kMsgLoggedIn results still queued are freed, because they will never be
// installed. Only after that are the clients deleted.
TMFrame::~TMFrame() {
  HWND hwnd = Handle();
  if (hwnd != nullptr) {
    KillTimer(hwnd, kTimer1);
    KillTimer(hwnd, kTimer3);
  }
  StopReLogin();
  if (hwnd != nullptr) {
    // Clients handed over by a re-login and never installed.
    MSG msg;
    while (PeekMessageA(&msg, hwnd, kMsgLoggedIn, kMsgLoggedIn, PM_REMOVE)) {
      DeleteResult(reinterpret_cast<ReLoginResult *>(msg.lParam));
    }
  }
  DeleteClients();
  dataIO.reset();
  // The buffer holds the password, so it is zeroed before the window goes.
  std::memset(loginBuffer_, 0, sizeof loginBuffer_);
  Destroy();
}

// Each global is cleared before its object is deleted, so nothing reached during the delete can
// see the old pointer.
void TMFrame::DeleteClients() {
  TRealDataClnt *realtime = RealDataClient;
  RealDataClient = nullptr;
  delete realtime;
  TNormalClnt *info = NormalClient;
  NormalClient = nullptr;
  delete info;
}

LRESULT TMFrame::WndProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    // Only the two known timer ids are handled here; any other id falls through to EWnd::WndProc.
    case WM_TIMER:
      if (wParam == kTimer1) {
        Timer1Timer();
        return 0;
      }
      if (wParam == kTimer3) {
        Timer3Timer();
        return 0;
      }
      break;
    case kMsgConnectionLost:
      OnConnectionLost(wParam, lParam);
      return 0;
    case kMsgLoggedIn:
      AfterLogin(wParam, lParam);
      return 0;
    case kMsgLoginError:
      // A failed re-login: the next attempt comes from the timer. A text
      // handed over with it is freed.
      if (wParam != 0) MemFree(reinterpret_cast<void *>(wParam));
      return 0;
    default:
      break;
  }
  return EWnd::WndProc(message, wParam, lParam);
}

// --- The login thread's steps -------------------------------------------------

int TMFrame::LoginQuoteServer(HWND panel, bool reconnect, LoginClientSlots &slots) {
  // Any earlier information client in the slots is deleted first, so a retry starts clean.
  slots.DeleteInfo();
  auto *client = new (std::nothrow) TNormalClnt(Handle());
  // With nothrow new, an allocation failure is reported to the panel as kLoginNoSocket with no
  // text.
  if (client == nullptr) {
    PostMessageA(panel, kMsgLoginError, 0, kLoginNoSocket);
    return kLoginNoSocket;
  }
  slots.SetInfo(client);
  int code = client->ConnectAndLogin(panel);
  // The error is posted before the client is deleted, because PostLoginError copies the client's
  // messageText.
  if (code != kLoginOk) {
    PostLoginError(panel, *client, code);
    slots.DeleteInfo();
    return code;
  }
  PostMessageA(panel, kMsgLoggedIn, 0, 0);
  // A reconnect skips the update check and the market download; only the market states are
  // queried, with false.
  if (reconnect) {
    client->QueryMarketStates(false);
    return 0;
  }
  if (ConfigureMgr::Instance()->GetInt(kSettingFile, "Parameter", "EnableUpdate", 1) > 0) {
    PostMessageA(panel, kMsgVersionCheck, 0, 0);
    const int update = client->CheckClientUpdate(panel);
    // Only kUpdateAvailable and kUpdateFailed are passed on to the panel; any other result posts
    // nothing more.
    if (update == kUpdateAvailable || update == kUpdateFailed) PostMessageA(panel, kMsgVersionCheck, update, 0);
  }
  PostMessageA(panel, kMsgDownloadStep, 0, 0);
  code = client->DownloadMarketInfo(panel);
  if (code != 0) {
    PostLoginError(panel, *client, code);
    slots.DeleteInfo();
    return code;
  }
  return 0;
}

// The hooks capture the slots' address rather than a client, so each call sees whichever client
// the slots hold at that moment. The slots must therefore stay alive until InstallMarketLoadHooks
// replaces these hooks. Every hook copes with a null client. downloadTables counts any result >= 0
// as success; downloadFinance accepts only 0.
void TMFrame::InstallSlotLoadHooks(LoginClientSlots &slots) {
  MarketLoadHooks &hooks = GetMarketLoadHooks();
  LoginClientSlots *s = &slots;
  hooks.infoClientExists = [s] { return s->Info() != nullptr; };
  hooks.queryMarketStates = [s] {
    if (TNormalClnt *c = s->Info()) c->QueryMarketStates(true);
  };
  hooks.downloadTables = [s](TMarketData &store) {
    TNormalClnt *c = s->Info();
    return c != nullptr && c->DownloadCodeTable(store) >= 0;
  };
  hooks.downloadFinance = [s](TMarketData &store) {
    TNormalClnt *c = s->Info();
    return c != nullptr && c->DownloadFinanceData(store) == 0;
  };
  hooks.downloadBondValues = [s](int16_t marketCode) {
    if (TNormalClnt *c = s->Info()) c->DownloadBondValues(marketCode);
  };
  hooks.dropInfoClient = [s] { s->DeleteInfo(); };
}

bool TMFrame::CreateRealDataClient(HWND panel, bool reconnect, LoginClientSlots &slots) {
  if (!reconnect) {
    InstallSlotLoadHooks(slots);
    // The old loader is released before the new one is built, so two loaders never exist at once.
    slots.loader.reset();
    slots.loader.reset(new (std::nothrow) TDataIO(panel));
    // Building TDataIO loads through the hooks above, and dropInfoClient may empty the slot during
    // that load. This is why Info() is checked afterwards.
    if (slots.loader == nullptr || !slots.loader->Succeeded() || slots.Info() == nullptr) return false;
    DataCenter::GetInstance()->ReloadAll(panel);
  }
  slots.DeleteRealtime();
  auto *realtime = new (std::nothrow) TRealDataClnt(Handle());
  if (realtime == nullptr) return false;
  slots.SetRealtime(realtime);
  TNormalClnt *info = slots.Info();
  // The real-time client is left in the slots unconnected. The result depends only on the
  // information client's StartAsync.
  return info != nullptr && info->StartAsync();
}

// --- GUI thread -----------------------------------------------------------------

bool TMFrame::AcceptLogin(LoginThread &thread) {
  // Stop waits for the thread before the slots are read, so the GUI thread does not read slots the
  // thread is still writing.
  thread.Stop();
  LoginClientSlots &slots = thread.Slots();
  // Both clients are required. If either is missing, the current clients stay untouched.
  if (slots.Info() == nullptr || slots.Realtime() == nullptr) return false;
  DeleteClients();
  InstallNormalClient(slots.TakeInfo());
  RealDataClient = slots.TakeRealtime();
  // When the slots hold no loader (a reconnect login builds none), the frame keeps its existing
  // dataIO.
  if (slots.loader != nullptr) dataIO = std::move(slots.loader);
  InstallMarketLoadHooks();
  InstallSeriesRequestHooks();
  FillLoginBuffer();
  return true;
}

void TMFrame::FillLoginBuffer() {
  std::memset(loginBuffer_, 0, sizeof loginBuffer_);
  // The name fills bytes 0..15 with the API's terminating NUL inside them. The password goes into
  // bytes 16..30, and byte 31 stays zero from the memset, so both halves end with a NUL. A
  // 20-character password keeps only its first 15 characters.
  GetPrivateProfileStringA("Server", "UserName", "", loginBuffer_, 16, UserServerIniPath().c_str());
  std::string password = GetSessionPassword(SecretKind::Login);
  std::memcpy(loginBuffer_ + 16, password.data(), std::min<size_t>(password.size(), 15));
  // The local copy of the password is wiped once it has been copied.
  std::fill(password.begin(), password.end(), '\0');
}

bool TMFrame::LoginRealTime() {
  if (RealDataClient == nullptr) return false;
  if (!RealDataClient->ConnectAndLogin(loginBuffer_)) {
    MessageBoxA(Handle(), "连接服务器失败，无法取得即时数据。  ", "网络错误", MB_OK);
    TRealDataClnt *client = RealDataClient;
    RealDataClient = nullptr;
    delete client;
    return false;
  }
  for (uint32_t m = 0; m < GetMarketCount(); ++m) {
    // Markets without a store are skipped.
    if (TMarketData *store = GetMarketData(m)) store->ResetQuotes(0);
  }
  reLoginCountdown = kReLoginArmed;
  return true;
}

bool TMFrame::OfflineBrowse() {
  MessageBoxA(Handle(), "脱机浏览时不会显示即时数据。  ", "警告", MB_OK | MB_ICONWARNING | MB_TOPMOST);
  // If dataIO already exists because an earlier login loaded the stores, only the data centres are
  // reloaded.
  if (dataIO == nullptr) {
    // No client: the loader takes the local files only.
    InstallMarketLoadHooks();
    dataIO.reset(new (std::nothrow) TDataIO(nullptr));
    if (dataIO == nullptr || !dataIO->Succeeded()) {
      MessageBoxA(Handle(), "初始化数据失败。  ", nullptr, MB_OK | MB_ICONERROR);
      return false;
    }
  }
  DataCenter::GetInstance()->ReloadAll(nullptr);
  return true;
}

void TMFrame::C1Click() {
  // Nothing happens while both clients exist. Otherwise both are dropped, even one that is still
  // alive, so the panel builds a fresh pair.
  if (NormalClient != nullptr && RealDataClient != nullptr) return;
  DeleteClients();
  ResetCurrentStampToUtc();
  reLoginCountdown = kReLoginOff;
  // Only modal result 1 continues. The panel installs the clients through AcceptLogin, and the
  // next check confirms that both arrived.
  if (!showLoginPanel || showLoginPanel(true) != 1) return;
  if (NormalClient == nullptr || RealDataClient == nullptr) return;
  if (!RealDataClient->ConnectAndLogin(loginBuffer_)) {
    MessageBoxA(Handle(), "连接服务器失败，无法取得即时数据。  ", "网络错误", MB_OK);
    TRealDataClnt *client = RealDataClient;
    RealDataClient = nullptr;
    delete client;
    return;
  }
  reLoginCountdown = kReLoginArmed;
  // Quotes are reloaded here, whereas LoginRealTime resets them.
  for (uint32_t m = 0; m < GetMarketCount(); ++m) {
    if (TMarketData *store = GetMarketData(m)) store->ReloadQuotes();
  }
}

// Example: page [A, B, A, C] gives unique [A, B, C] with leading 3. In an incremental rebuild
// against the old list [B, C, D], kept is [B, C] and added is [A], so [A, B, C] is sent with
// leading 1. If the page held exactly B, C and D, added would be empty and kept would match the
// old count, so nothing would be sent.
void TMFrame::BuildSubscription(bool incremental) {
  if (NormalClient == nullptr || RealDataClient == nullptr || !pageInstruments) return;
  std::vector<STKMS> items = pageInstruments();
  // One entry per instrument, at most 256.
  std::vector<STKMS> unique;
  for (const STKMS &s : items) {
    if (std::none_of(unique.begin(), unique.end(), [&](const STKMS &u) { return SameItem(u, s); })) unique.push_back(s);
    // The loop stops at kMaxSubscription unique entries, so later page items are dropped.
    if (static_cast<int>(unique.size()) == kMaxSubscription) break;
  }
  int16_t leading = static_cast<int16_t>(unique.size());
  const EArray<STKMS> *old = RealDataClient->subscription;
  if (incremental && old != nullptr) {
    std::vector<STKMS> added, kept;
    for (const STKMS &s : unique) {
      bool known = false;
      for (int i = 0; i < old->GetCount() && !known; ++i) known = SameItem(old->GetAt(i), s);
      (known ? kept : added).push_back(s);
    }
    if (added.empty() && static_cast<int>(kept.size()) == old->GetCount()) return;
    leading = static_cast<int16_t>(added.size());
    unique = std::move(added);
    unique.insert(unique.end(), kept.begin(), kept.end());
  }
  auto *list = new (std::nothrow) EArray<STKMS>(kMaxSubscription);
  if (list == nullptr) return;
  for (const STKMS &s : unique) list->Add(s);
  // leading counts the new entries at the front of the list; in a full rebuild, every entry counts
  // as new.
  RealDataClient->Subscribe(list, leading);
}

void TMFrame::AfterLogin(WPARAM, LPARAM lParam) {
  auto *result = reinterpret_cast<ReLoginResult *>(lParam);
  // With lParam 0 nothing is installed, but the markets, agents and subscription are still
  // refreshed.
  if (result != nullptr) {
    // A connection the new clients lost before they got here is not
    // installed: the countdown goes on.
    const bool live = result->info != nullptr && result->realtime != nullptr &&
                      result->info->socket != INVALID_SOCKET && result->realtime->socket != INVALID_SOCKET;
    if (!live) {
      DeleteResult(result);
      return;
    }
    DeleteClients();
    InstallNormalClient(result->info);
    RealDataClient = result->realtime;
    delete result;
    InstallMarketLoadHooks();
    InstallSeriesRequestHooks();
    // Re-arming lets a later loss start a new countdown from kReLoginArmed.
    reLoginCountdown = kReLoginArmed;
  }
  for (uint32_t m = 0; m < GetMarketCount(); ++m) {
    if (TMarketData *store = GetMarketData(m)) store->ReloadQuotes();
  }
  RefreshAgents(255, 255);
  BuildSubscription(false);
}

void TMFrame::OnConnectionLost(WPARAM wParam, LPARAM lParam) {
  // A kick-out turns the countdown off and clears the status text, so the timer will not reconnect
  // by itself.
  if (wParam == kConnectionKickedOut) {
    if (NormalClient != nullptr) NormalClient->ESock::Close();
    if (RealDataClient != nullptr) RealDataClient->ESock::Close();
    DeleteClients();
    reLoginCountdown = kReLoginOff;
    statusText.clear();
    const char *block = reinterpret_cast<const char *>(lParam);
    char text[kKickOutNoticeSize] = {};
    if (block != nullptr) {
      // The text from byte 20 ends with a NUL at byte 147 at the latest.
      std::memcpy(text, block + 20, kKickOutNoticeSize - 20);
      text[kKickOutNoticeSize - 21] = '\0';
      // The block is freed once its text has been copied. An empty text falls back to the built-in
      // notice.
      MemFree(const_cast<char *>(block));
    }
    MessageBoxA(Handle(), text[0] != '\0' ? text : "由于其他同名用户登录，您已被行情服务器断开。  ", "提示", MB_OK);
    return;
  }
  if (wParam == kLostAskUser) {
    // Yes runs the reconnect command; No leaves things as they are.
    if (MessageBoxA(Handle(), "网络故障，与服务器的连接已断开。是否重新连接？", nullptr, MB_YESNO) == IDYES) C1Click();
    return;
  }
  // Both clients go quietly; the one-second timer starts the re-login.
  DeleteClients();
}

void TMFrame::EnableTimer1() { SetTimer(Handle(), kTimer1, kTimer1Interval, nullptr); }

// Each attempt replaces the previous thread. kTimer3 is set again even when the allocation failed,
// so Timer3Timer ends the attempt 4000 ms later.
void TMFrame::StartReLogin() {
  StopReLogin();
  reLoginThread = new (std::nothrow) ReLoginThread(Handle(), loginBuffer_);
  if (reLoginThread != nullptr) reLoginThread->Start();
  SetTimer(Handle(), kTimer3, kTimer3Interval, nullptr);
}

// Stop comes before delete, so the thread has finished before its object is destroyed.
void TMFrame::StopReLogin() {
  if (reLoginThread == nullptr) return;
  reLoginThread->Stop();
  delete reLoginThread;
  reLoginThread = nullptr;
}

// Example with kReLoginArmed at 12: when a loss is noticed, an attempt starts at once and the
// countdown drops to 11. Each tick divisible by 5 then decrements the countdown and retries, down
// to 0, for 12 attempts in all. On the next tick at 0, everything stops, the countdown turns off
// and kLostAskUser is posted.
void TMFrame::Timer1Timer() {
  ++timerTicks;
  bool realtimeSent = false;
  if (RealDataClient != nullptr && RealDataClient->IsHeartbeatDue(GetTickCount())) {
    RealDataClient->SendHeartbeat();
    realtimeSent = true;
  }
  // Every 57th tick both clients get a heartbeat; the real-time client is skipped if it already
  // got one this tick.
  if (timerTicks % 57 == 0) {
    if (NormalClient != nullptr) NormalClient->SendHeartbeat();
    if (!realtimeSent && RealDataClient != nullptr) RealDataClient->SendHeartbeat();
  }
  if (RealDataClient != nullptr) statusText = RealDataClient->slowNetwork == 1 ? "已联机，行情堵塞" : "已联机，网络正常";
  // While both clients are present, the countdown keeps its value and no re-login runs.
  if (NormalClient != nullptr && RealDataClient != nullptr) return;
  if (reLoginCountdown == kReLoginArmed) {
    reLoginCountdown = kReLoginArmed - 1;
    StartReLogin();
  } else if (reLoginCountdown > 0) {
    if (timerTicks % 5 == 0) {
      --reLoginCountdown;
      StartReLogin();
    }
  } else if (reLoginCountdown == 0) {
    KillTimer(Handle(), kTimer3);
    StopReLogin();
    reLoginCountdown = kReLoginOff;
    PostMessageA(Handle(), kMsgConnectionLost, kLostAskUser, 0);
  }
}

// The watchdog fires once, because it is killed first; then the current attempt is abandoned. The
// countdown is left alone, so the next fifth tick tries again.
void TMFrame::Timer3Timer() {
  KillTimer(Handle(), kTimer3);
  StopReLogin();
}
