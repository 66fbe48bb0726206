// Entry point of the terminal. The start-up (InitCoreGlobals) makes the
// program folder the current folder, finds the user folder and loads the
// user environment before anything else runs. Then the program opens the
// display, creates the hidden main frame and shows the login panel:
//   1 logged in: the frame has taken the login thread's clients; the
//     real-time client logs in;
//   3 offline browsing: the local market data are loaded;
//   2 quit.
// The main window is not there yet: after a login or offline browsing the
// program says what it has and exits. Without a display it only loads the
// local market data and prints what it found.
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "controls/MessageBoxButtons.h"
#include "controls/SkinMenu.h"
#include "core/config/Configure.h"
#include "core/env/UserFolder.h"
#include "core/env/UtilData.h"
#include "frame/MFrame.h"
#include "frame/StateDump.h"
#include "market/store/CoreGlobals.h"
#include "market/store/DataIO.h"
#include "market/store/MarketData.h"
#include "market/store/MarketTables.h"
#include "net/transport/ESock.h"
#include "net/ui/ClientRight.h"
#include "options/bond/OptionsHooks.h"
#include "options/datacenter/DataCenter.h"
#include "platform/display/SdlPresenter.h"
#include "platform/kernel/Gbk.h"
#include "platform/user/MessageBox.h"
#include "platform/user/MessageBoxWindow.h"
#include "platform/vcl/Forms.h"

namespace {

// Messages for the console go out as UTF-8.
void Say(const std::string &gbk) { fprintf(stderr, "%s\n", GbkToUtf8(gbk).c_str()); }

// "市场 m 个，合约 n 个" of the market stores now loaded.
std::string MarketSummary() {
  int instruments = 0;
  for (uint8_t m = 0; m < GetMarketCount(); ++m)
    if (const TMarketData *store = GetMarketData(m)) instruments += store->instrumentCount;
  char line[80];
  snprintf(line, sizeof line, "市场 %u 个，合约 %d 个", static_cast<unsigned>(GetMarketCount()), instruments);
  return line;
}

// Without a display: the local market data, as offline browsing loads them.
int LoadLocalData() {
  TDataIO loader;
  if (!loader.Succeeded()) {
    Say("初始化数据失败。  ");
    return 1;
  }
  Say(MarketSummary());
  DataCenter::GetInstance()->ReloadAll(nullptr);
  DataCenter::FreeInstance();
  return 0;
}

// The end of a run that got so far: said on stderr and in a box.
void Farewell(HWND owner, const std::string &what) {
  const std::string text = what + "\n主窗口尚在开发中，程序现在退出。";
  MessageBoxA(owner, text.c_str(), "提示", MB_OK | MB_ICONINFORMATION);
}

// The login panel over the hidden main frame, and what follows its answer.
int ShowLoginPanel() {
  TMFrame frame;
  if (frame.Handle() == nullptr) {
    Say("主窗口初始化失败。");
    return 1;
  }
  std::unique_ptr<TClientRight> panel(new TClientRight(nullptr, &frame, false));
  panel->mainWindow = frame.Handle();
  panel->acceptLogin = [&frame](LoginThread &thread) { return frame.AcceptLogin(thread); };
  const int result = panel->ShowModal();
  panel.reset();

  int status = 0;
  if (result == 1) {
    // The clients are installed; the real-time client logs in as after the
    // login panel in the main window.
    const bool realtime = frame.LoginRealTime();
    Farewell(frame.Handle(), std::string(realtime ? "已登录行情服务器，" : "已登录行情服务器（无即时数据），") +
                                 MarketSummary() + "。");
  } else if (result == 3) {
    if (frame.OfflineBrowse()) {
      Farewell(frame.Handle(), "脱机浏览：已载入本地数据，" + MarketSummary() + "。");
    } else {
      status = 1;
    }
  }
  return status;
}

}  // namespace

int main() {
  InitCoreGlobals();
  if (!IsProgramFolderEntered()) {
    Say("安装路径太深，无法正常运行。");
    ExitCoreGlobals();
    return 1;
  }
  ConfigureMgr &cfg = *ConfigureMgr::Instance();

  std::string title = cfg.GetString(7, "Title", "AppTitle", "青岚星图");
  Say(title);
  char line[160];
  snprintf(line, sizeof line, "SortTime=%d PageTime=%d RefreshTime=%d",
           cfg.GetInt(4, "Parameter", "SortTime", 30), cfg.GetInt(4, "Parameter", "PageTime", 15),
           cfg.GetInt(4, "Parameter", "RefreshTime", 30));
  Say(line);
  Say(std::string("用户目录: ") + UserFolder);
  RegisterOptionsHooks();

  int status = 0;
  SdlPresenter presenter;
  std::string error;
  if (!presenter.Open(&error)) {
    fprintf(stderr, "%s%s\n", GbkToUtf8("没有可用的显示，只载入本地数据: ").c_str(), error.c_str());
    status = LoadLocalData();
  } else {
    SetPresenter(&presenter);
    // For the tests that drive the program: SIGUSR1 asks for a snapshot
    // into the file ZK_STATE_DUMP names (nothing without it).
    InstallStateDump();
    // Message boxes are windows of the program, with the control set's buttons.
    InstallMessageBoxWindows();
    InstallXPMessageBoxButtons();
    Application->Title = title;
    // Popup menus take the skin's look; the hook goes in before any window.
    InstallSkinMenuHook();
    CreateSocketWindow();
    status = ShowLoginPanel();
    DataCenter::FreeInstance();
    Application->ProcessMessages();
    UninstallXPMessageBoxButtons();
    UninstallMessageBoxWindows();
    UninstallStateDump();
    SetPresenter(nullptr);
  }
  ExitCoreGlobals();
  return status;
}
