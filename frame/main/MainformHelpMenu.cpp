// The help menu, the web menus, the trading panel's link labels, the
// companion programs and the outside trading programs. Addresses go to the
// desktop only through the safe opener, checked and encoded; programs run
// by absolute path with an argument vector, never through a shell or the
// search path.
#include <signal.h>

#include <cstdio>
#include <string>
#include <vector>

#include "core/config/Configure.h"
#include "core/env/UtilData.h"
#include "frame/links/CompanionPaths.h"
#include "frame/links/LinkTargets.h"
#include "frame/main/Mainform.h"
#include "frame/main/MainformMenuHost.h"
#include "frame/main/MainformConfig.h"
#include "net/info/NormalClnt.h"
#include "platform/kernel/Gbk.h"
#include "platform/kernel/PathMap.h"
#include "platform/kernel/Process.h"
#include "platform/kernel/Profile.h"
#include "platform/kernel/SafeOpener.h"
#include "platform/user/MessageBox.h"
#include "trading/panel/TradePanel/TradePanel.h"

namespace mainform_help {

// Captions of the error and notice message boxes used throughout this file.
constexpr const char *kErrorCaption = "错误";
constexpr const char *kNoticeCaption = "提示";
constexpr uint8_t kTradingKind = 8;  // ..\cfg\Trading.ini
// The message number given to the colour tool for its answers to this window.
constexpr int kColorToolMessage = 2128;
constexpr int kQuoteTableKind = 8193;
// Defaults used when the user settings have no MailURL or FAQURL.
constexpr const char *kDefaultMailUrl = "mailto:support@example.com";
constexpr const char *kDefaultFaqUrl = "https://www.example.com/faqlist.asp?col=常见问题&col2=因特网平台";

// The file read is the backup when this run found the shared one damaged.
std::string TradingIni() { return ConfigureMgr::GetDefaultsReadPath(kTradingKind); }

// Dereferences the singleton without a check, so ConfigureMgr must exist before any help-menu
// call.
ConfigureMgr &Cfg() { return *ConfigureMgr::Instance(); }

// Both readers go to the user-setting file through ConfigureMgr, with the given default when the
// key is absent.
int UserSettingInt(const char *section, const char *key, int def) {
  return Cfg().GetInt(mainform_config::kUserSettingIni, section, key, def);
}

std::string UserSetting(const char *section, const char *key, const char *def) {
  return Cfg().GetString(mainform_config::kUserSettingIni, section, key, def);
}

// A null item counts as hidden, so the separator rules below work when a menu item does not exist.
bool Shown(const TMenuItem *item) { return item != nullptr && item->Visible; }

void HideItem(TMenuItem *item) {
  if (item != nullptr) item->Visible = false;
}

// Null items are skipped; a wired item is also enabled.
void Wire(TMenuItem *item, std::function<void(TObject *)> click) {
  if (item == nullptr) return;
  item->OnClick = std::move(click);
  item->Enabled = true;
}

}  // namespace mainform_help

// Copies argv so that only argv[0] is converted from UTF-8 to GBK; the other arguments pass
// unchanged. The program and folder paths are mapped from host form to Windows form. When the
// caller asks for the process handle it owns it and must close it; otherwise the handle is closed
// here.
bool StartProgramInFolder(const std::string &path, const std::vector<std::string> &argv, const std::string &folder,
                          DWORD *pid, HANDLE *process) {
  std::vector<std::string> args = argv;
  if (!args.empty()) args[0] = Utf8ToGbk(args[0]);
  PROCESS_INFORMATION info{};
  const std::string program = HostPathToWin(path);
  const std::string where = HostPathToWin(folder);
  if (!CreateProcessArgvIn(program.c_str(), args, where.c_str(), &info)) return false;
  if (pid != nullptr) *pid = info.dwProcessId;
  if (process != nullptr) {
    *process = info.hProcess;
  } else if (info.hProcess != nullptr) {
    CloseHandle(info.hProcess);
  }
  return true;
}

void TMFrame::ConnectHelpMenu() {
  using mainform_help::Wire;
  Wire(N64, [this](TObject *s) { N64Click(s); });
  Wire(N21, [this](TObject *s) { N21Click(s); });
  Wire(MenuItemNetDetect, [this](TObject *s) { MenuItemNetDetectClick(s); });
  Wire(N67, [this](TObject *s) { N67Click(s); });
  Wire(N24, [this](TObject *s) { N24Click(s); });
  Wire(F1, [this](TObject *s) { F1Click(s); });
  Wire(N66, [this](TObject *s) { N66Click(s); });
  // Unlike the Wire calls, this assumes MenuItem143 exists and does not change its Enabled state.
  MenuItem143->OnClick = [this](TObject *s) { MenuItem143Click(s); };
  // The six web menus, in order, are numbered 1 to 6; each lambda captures its own n by value.
  TMenuItem *webMenus[6] = {N92, N91, N90, N50, N93, N25};
  for (int n = 1; n <= 6; ++n) {
    if (webMenus[n - 1] != nullptr) webMenus[n - 1]->OnClick = [this, n](TObject *) { WebMenuDirectLink(n); };
  }
}

void TMFrame::ApplyHelpMenuSettings() {
  using namespace mainform_help;
  // When OlInfoAndQk is set, a fixed group of items and the separator N68 is hidden, while N47 and
  // MenuItem170 keep their state.
  if (mainform_help::UserSettingInt("Parameter", "OlInfoAndQk", 0) != 0) {
    for (TMenuItem *item : {MenuItem167, N66, N63, N68, N64, F1, N72}) HideItem(item);
  } else {
    const struct {
      const char *key;
      int def;
      TMenuItem *item;
    } keys[] = {{"ShowManual", 1, MenuItem167},  {"ShowFAQ", 0, N66},           {"ShowHotkey", 1, N47},
                {"ShowDisclaimer", 1, N63},      {"ShowUserInfo", 1, MenuItem170}, {"ShowOnlineSrv", 1, N64},
                {"ShowFeedback", 1, F1},         {"ShowAbout", 1, N72}};
    for (const auto &k : keys) {
      if (UserSettingInt("Help", k.key, k.def) == 0) HideItem(k.item);
    }
    // A separator is shown only when the groups on both sides of it have a visible item. For
    // example, hiding N63 and MenuItem170 hides both N62 and N68.
    const bool first = Shown(MenuItem167) || Shown(N66) || Shown(N47);
    const bool middle = Shown(N63) || Shown(MenuItem170);
    const bool last = Shown(N64) || Shown(F1) || Shown(N72);
    if (N62 != nullptr) N62->Visible = first && middle;
    if (N68 != nullptr) N68->Visible = middle && last;
  }
  LoadUserInfoLabels();
}

bool TMFrame::OpenInBrowser(const char *address) {
  // A null address is checked as the empty string; links::WebTarget decides whether it may be
  // opened.
  const std::optional<std::string> target = links::WebTarget(address != nullptr ? address : "");
  if (target && StartSafeOpener(*target)) return true;
  // Both a rejected address and a failed start show this box and return false.
  MessageBoxA(Handle, "无法启动浏览器。  ", mainform_help::kErrorCaption, MB_OK | MB_ICONERROR | MB_TOPMOST);
  return false;
}

bool TMFrame::OpenFolder(const std::string &hostPath) {
  const std::optional<std::string> target = links::FolderTarget(hostPath);
  // Unlike OpenInBrowser, this shows no message on failure.
  return target && StartSafeOpener(*target);
}

void TMFrame::WebClick(TObject *Sender) {
  auto *item = dynamic_cast<TMenuItem *>(Sender);
  // The clicked item must sit in a submenu; its parent identifies which web menu it belongs to.
  if (item == nullptr || item->Parent == nullptr) return;
  const TMenuItem *webMenus[6] = {N92, N91, N90, N50, N93, N25};
  int n = 0;
  for (int k = 0; k < 6; ++k) {
    // links::WebMenuNumber turns the menu's position into its number; an unmatched parent leaves
    // 0, and nothing opens.
    if (webMenus[k] == item->Parent) n = links::WebMenuNumber(k);
  }
  if (n == 0) return;
  char key[32];
  // The key is "Web" followed by the menu number and Tag + 1; for example, menu 3 and Tag 0 give
  // "Web31".
  std::snprintf(key, sizeof key, "Web%d%d", n, static_cast<int>(item->Tag) + 1);
  std::string value = mainform_help::UserSetting("WEB", key, "");
  // Values longer than 511 bytes are cut to the length GbkCutLength returns for 511.
  if (value.size() > 511) value.resize(GbkCutLength(value, 511));
  const std::string address = links::WebItemAddress(value);
  // The ':' test is made on the raw setting, not on the built address; a value without one opens
  // nothing.
  if (value.find(':') == std::string::npos) return;
  OpenInBrowser(address.c_str());
}

void TMFrame::OpenMobileSite() {
  const std::string address = mainform_help::UserSetting("Web", "Wap", "");
  if (!address.empty()) OpenInBrowser(address.c_str());
}

void TMFrame::T1Click(TObject *) {
  if (T1 != nullptr) T1->Checked = !T1->Checked;
}

// Reads Wap1 to Wap6. An empty value changes nothing; otherwise the menu's items are cleared
// before the address is opened.
void TMFrame::WebMenuDirectLink(int n) {
  TMenuItem *webMenus[6] = {N92, N91, N90, N50, N93, N25};
  if (n < 1 || n > 6) return;
  char key[16];
  std::snprintf(key, sizeof key, "Wap%d", n);
  const std::string address = mainform_help::UserSetting("Web", key, "");
  if (address.empty()) return;
  if (webMenus[n - 1] != nullptr) webMenus[n - 1]->Clear();
  OpenInBrowser(address.c_str());
}

namespace mainform_help {

std::string ProgramFolderOf(const TMFrame &frame) {
  // A non-empty CompanionFolder takes the place of the running program's folder.
  return frame.CompanionFolder.empty() ? links::RunningProgramFolder() : frame.CompanionFolder;
}

bool Start(TMFrame &frame, const links::ProgramPath &program, const std::vector<std::string> &argv,
           DWORD *pid = nullptr, HANDLE *process = nullptr) {
  // Any path check other than ok (missing, too long and the like) refuses the start before the
  // menu host is asked.
  if (program.check != links::ProgramCheck::ok) return false;
  return frame.MenuHost().StartProgram(program.path, argv, program.folder, pid, process);
}

void Fail(TMFrame &frame, const char *text, const char *caption = kErrorCaption) {
  MessageBoxA(frame.Handle, text, caption, MB_OK | MB_ICONERROR | MB_TOPMOST);
}

// A companion of the program folder started with arguments after its path;
// the text shown when it is missing or does not start.
void RunCompanion(TMFrame &frame, const char *name, const std::vector<std::string> &arguments,
                  const char *failure, const char *caption = kErrorCaption) {
  const links::ProgramPath program = links::CompanionProgram(ProgramFolderOf(frame), name);
  // The resolved path becomes argv[0], and the given arguments follow it.
  std::vector<std::string> argv{program.path};
  argv.insert(argv.end(), arguments.begin(), arguments.end());
  if (!Start(frame, program, argv)) Fail(frame, failure, caption);
}

}  // namespace mainform_help

// Each of these menu commands starts a companion of the program folder and shows its own failure
// text.
void TMFrame::N21Click(TObject *) { mainform_help::RunCompanion(*this, "profcal.exe", {}, "无法启动计算器。   "); }

void TMFrame::MenuItemNetDetectClick(TObject *) {
  mainform_help::RunCompanion(*this, ".\\NetDiagtool.exe", {}, "无法启动网络诊断工具。   ");
}

void TMFrame::N67Click(TObject *) {
  using namespace mainform_help;
  // The tool answers by message 2128 to this window; nothing listens for
  // other programs here, so it only gets the numbers.
  const std::vector<std::string> argv = links::ColorToolArgv(
      "", static_cast<long>(reinterpret_cast<intptr_t>(static_cast<HWND>(Handle))), kColorToolMessage, ThemeIndex);
  RunCompanion(*this, ".\\usertool.exe", {argv.begin() + 1, argv.end()}, "启动配置程序失败。  ");
}

void TMFrame::N24Click(TObject *) {
  using namespace mainform_help;
  // Built in the same way as the colour tool's arguments, with the first element dropped; its
  // failure is shown under the notice caption.
  const std::vector<std::string> argv = links::UpdaterArgv("");
  RunCompanion(*this, ".\\DIVaz.exe", {argv.begin() + 1, argv.end()}, "无法启动更新程序，升级失败。  ",
               kNoticeCaption);
}

void TMFrame::F1Click(TObject *) {
  using namespace mainform_help;
  const std::string address = mainform_help::UserSetting("Help", "MailURL", kDefaultMailUrl);
  // The mail address is checked by links::MailTarget; a rejected address and a failed start both
  // end in the error box.
  const std::optional<std::string> target = links::MailTarget(address);
  if (target && StartSafeOpener(*target)) return;
  Fail(*this, "无法启动邮件编辑程序。  ");
}

void TMFrame::N66Click(TObject *) {
  using namespace mainform_help;
  const std::string address = mainform_help::UserSetting("Help", "FAQURL", kDefaultFaqUrl);
  OpenInBrowser(address.c_str());
}

void TMFrame::MenuItem143Click(TObject *) {
  if (MenuItem145 == nullptr) return;
  // MenuItem145 is visible only while the active pane is a quote table, kind 8193.
  MenuItem145->Visible = ActivePaneKind() == mainform_help::kQuoteTableKind;
}

void TMFrame::InfoBoxLinkClick(const char *caption) {
  // When the caption cannot be opened (the error box has already been shown), the trading panel is
  // activated instead.
  if (OpenInBrowser(caption)) return;
  if (TradingPanel() != nullptr) TradingPanel()->ActivateTradePanel();
}

void TMFrame::N64Click(TObject *) {
  using namespace mainform_help;
  const std::string folder = ProgramFolderOf(*this);
  // Mode 0 starts the support client with the login name, mode 1 runs a program named in the
  // settings, mode 2 starts BbsForm.exe, and any other mode does nothing.
  switch (OnlineSrvMode) {
    case 0: {
      // Before a login, or with a name that could carry more arguments,
      // nothing starts and nothing is said.
      if (NormalClient == nullptr || !links::IsSafeLoginName(LoginName())) return;
      const links::ProgramPath program = links::CompanionProgram(folder, "..\\helplink\\helplink.exe");
      DWORD pid = 0;
      HANDLE process = nullptr;
      if (!Start(*this, program, links::SupportClientArgv(program.path, LoginName()), &pid, &process)) return;
      // Any earlier client's handle is closed and replaced, so CloseOnlineClient deals only with
      // the latest client.
      if (SupportClientProcess != nullptr) CloseHandle(SupportClientProcess);
      SupportClientPid = pid;
      SupportClientProcess = process;
      return;
    }
    case 1: {
      // The setting is cut to at most 260 bytes and split into words. The first word is resolved
      // as an installed program under the folder, and the remaining words become its arguments.
      std::string line = mainform_help::UserSetting("Parameter", "OnlineSrvApp", "..brkrNetSrv.exe");
      if (line.size() > 260) line.resize(GbkCutLength(line, 260));
      const std::vector<std::string> words = SplitCommandLine(line.c_str());
      if (words.empty()) {
        Fail(*this, "未提供在线支持程序。  ");
        return;
      }
      const links::ProgramPath program = links::InstalledProgram(folder, words[0]);
      std::vector<std::string> argv{program.path};
      argv.insert(argv.end(), words.begin() + 1, words.end());
      if (!Start(*this, program, argv)) Fail(*this, "启动在线支持程序失败。  ");
      return;
    }
    case 2:
      RunCompanion(*this, ".\\BbsForm.exe", {}, "BbsForm.exe文件未找到或损坏  ");
      return;
    default:
      return;
  }
}

void TMFrame::MenuItem142Click(TObject *Sender) {
  auto *item = dynamic_cast<TMenuItem *>(Sender);
  // Tags are 1-based; a sender that is not a menu item runs entry 0.
  RunTradingProgram(item != nullptr ? static_cast<int>(item->Tag) - 1 : 0);
}

void TMFrame::RunTradingProgram(int i) {
  using namespace mainform_help;
  if (i < 0) return;
  char key[16];
  // The buffers hold a 260-character path and a 64-character name from the CONSIGN section of the
  // trading file.
  char exe[261] = {};
  char name[65] = {};
  std::snprintf(key, sizeof key, "Exe%d", i);
  GetPrivateProfileStringA("CONSIGN", key, "", exe, sizeof exe, TradingIni().c_str());
  std::snprintf(key, sizeof key, "Name%d", i);
  GetPrivateProfileStringA("CONSIGN", key, "", name, sizeof name, TradingIni().c_str());
  if (exe[0] == '\0') return;
  const links::ProgramPath program = links::InstalledProgram(ProgramFolderOf(*this), exe);
  char text[400];
  // A path too deep to use gets its own message; every other failure gets the generic one.
  if (program.check == links::ProgramCheck::tooLong) {
    std::snprintf(text, sizeof text, "无法运行下单程序 %s ，安装路径太深。  ", name);
    Fail(*this, text);
    return;
  }
  if (Start(*this, program, {program.path})) return;
  std::snprintf(text, sizeof text, "无法运行下单程序 %s 。  ", name);
  Fail(*this, text);
}

void TMFrame::CloseOnlineClient() {
  // Without a handle, only the stale pid is cleared.
  if (SupportClientProcess == nullptr) {
    SupportClientPid = 0;
    return;
  }
  DWORD code = 0;
  // Ended clients are reaped by the exit-code query, so the id is still
  // this client's when it runs.
  if (GetExitCodeProcess(SupportClientProcess, &code) && code == STILL_ACTIVE && SupportClientPid != 0) {
    // Only a client still running is sent SIGTERM through its pid, followed by a wait of at most
    // 1000 ms.
    kill(static_cast<pid_t>(SupportClientPid), SIGTERM);
    // A short wait reaps it, so no finished child stays behind.
    WaitForSingleObject(SupportClientProcess, 1000);
  }
  // The handle is closed and both fields are cleared whether or not the client was running.
  CloseHandle(SupportClientProcess);
  SupportClientProcess = nullptr;
  SupportClientPid = 0;
}
