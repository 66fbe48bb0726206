// Construction of the main window's user interface and its start-up
// sequence: everything before the login dialog, the login, the block menus,
// then the settings, menus and windows that need the loaded markets.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "chart/Techfm/Techfm.h"
#include "info/Msgeform.h"
#include "trend/Dynform/Dynform.h"
#include "core/base/WindowMessages.h"
#include "core/config/Configure.h"
#include "core/env/ColorFont.h"
#include "core/env/UserFolder.h"
#include "core/env/UtilData.h"
#include "core/wnd/EMenuBar.h"
#include "core/wnd/EToolTip.h"
#include "formula/store/ZkIndexManager.h"
#include "frame/main/Mainform.h"
#include "frame/main/MainformConfig.h"
#include "platform/user/Monitor.h"
#include "platform/user/ShellApi.h"
#include "frame/main/MainformGlobals.h"
#include "info/Setnewsurl.h"
#include "market/blocks/BlockGroup.h"
#include "market/calendar/ReferMgr.h"
#include "net/info/InfoReplies.h"
#include "net/realtime/RealDataClnt.h"
#include "net/transport/ESock.h"
#include "options/calc/CalcCenter.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/Text.h"
#include "platform/kernel/Gbk.h"
#include "platform/kernel/Profile.h"
#include "platform/user/Input.h"
#include "platform/user/Message.h"
#include "platform/user/MessageBox.h"
#include "platform/user/SysColors.h"
#include "platform/user/Window.h"
#include "trading/link/TraderDllApi.h"
#include "views/ChartPlaceholder/ChartPlaceholder.h"
#include "frame/main/MainformF10.h"
#include "views/Integsort/Integsort.h"
#include "views/page/Mvmain.h"
#include "views/page/ViewFactory.h"
#include "views/records/ViewKinds.h"
#include "views/pageindex/PageIndex.h"

// Builds the main window's interface and runs its start-up in a fixed order. FormCreate first
// registers the pane view kinds with the view factory and makes the trading objects and status-bar
// panels. It then shows the login dialog; only a successful login goes on to fill the block menu
// and run the later steps: menus, display options, web menus, the menu-bar window and the stored
// window position. Settings come from the configuration store by file kind, mostly through the
// helpers in mainform_create. FormShow makes the first page once, and ShowAppHint places the
// application's hints in a tooltip kept inside the window.
void RegisterQuoteTableView() {
  ViewFactory::Instance().Register(kViewQuoteTable,
                                   [](const PaneViewArgs &args) -> TMultiViewChild * { return new TReport(args); });
}

namespace mainform_create {

// Configuration file kinds.
using mainform_config::kClrFontIni;
using mainform_config::kDefUiIni;
using mainform_config::kSettingIni;
using mainform_config::kUserSettingIni;

// Most colour schemes and web menus looked at.
constexpr int kMaxSchemes = 256;
constexpr int kWebMenus = 6;

ConfigureMgr &Cfg() { return *ConfigureMgr::Instance(); }

// Any non-zero integer in Setting.ini [Parameter] counts as on, and a missing key gives def;
// Setting("ToolBar", 1) is true when the key is absent.
bool Setting(const char *key, int def) { return Cfg().GetInt(kSettingIni, "Parameter", key, def) != 0; }

// Width of a text in bold Tahoma of height 16.
int BoldTahomaWidth(const std::string &text) {
  HDC dc = CreateCompatibleDC(nullptr);
  HFONT font = CreateFontA(16, 0, 0, 0, FW_BOLD, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, FF_SWISS, "Tahoma");
  HGDIOBJ old = SelectObject(dc, HGDI(font));
  SIZE size{};
  GetTextExtentPoint32A(dc, text.c_str(), static_cast<int>(text.size()), &size);
  // The old object goes back into the DC before the font is deleted, so the font is no longer
  // selected when it is freed.
  SelectObject(dc, old);
  DeleteObject(HGDI(font));
  DeleteDC(dc);
  return size.cx;
}

// The item is owned by owner and appended to parent. Only a caption of exactly "-" gives an
// enabled item; any other item starts disabled, so callers that attach a click handler enable it
// afterwards.
TMenuItem *AddItem(TComponent *owner, TMenuItem *parent, const char *caption, intptr_t tag) {
  auto *item = new TMenuItem(owner);
  item->Caption = caption;
  item->Tag = tag;
  // The commands of these items come with their menus.
  item->Enabled = caption[0] == '-' && caption[1] == '\0';
  parent->Add(item);
  return item;
}

bool IsWebAddress(const char *text) {
  return strncasecmp(text, "http://", 7) == 0 || strncasecmp(text, "https://", 8) == 0;
}

}  // namespace mainform_create

// ShellExecuteA reports success with a value greater than 32, which is why OpenUserWebPage tests
// the result as an integer; the browser opens minimized and without taking focus.
intptr_t ShellOpenWebAddress(HWND owner, const char *address) {
  return reinterpret_cast<intptr_t>(ShellExecuteA(owner, "open", address, nullptr, nullptr, SW_SHOWMINNOACTIVE));
}

// When ShowLogin returns false, nothing after it runs, so the block menus and every later step
// stay unbuilt.
void TMFrame::FormCreate(TObject *) {
  CreateStepsBeforeLogin();
  if (!ShowLogin(false)) return;
  CreateBlockMenus();
  CreateStepsAfterLogin();
}

void TMFrame::CreateStepsBeforeLogin() {
  using namespace mainform_create;
  RegisterQuoteTableView();
  RegisterChartPlaceholderViews();
  RegisterTechFormView();  // the K-line chart replaces its placeholder
  RegisterTrendFormView();  // and the intraday chart its own
  RegisterOptionBoard();  // and the option board its own
  RegisterRankingView();
  RegisterNewsView();  // the news view replaces its placeholder
  mainform_f10::RegisterViews();  // the F10 view replaces its placeholder
  RegisterNewsUrlDialog();  // the web-page pane command's address form
  ArbitrageCalc = CalcCenter::GetInstance()->GetCalculator(kCommonCalculator);
  GetZkIndexManager().Initialize();
  LoadPageIndex();
  // The trading panel's height: the user's Consign.ini, at least the
  // splitter's minimum.
  const std::string consign = std::string(UserFolder) + "Consign.ini";
  // A missing key gives the splitter's minimum; std::max raises a smaller stored value, so a
  // stored 40 with a minimum of 100 gives 100.
  const int height = static_cast<int>(GetPrivateProfileIntA("UI", "WndHeight", Splitter2->MinSize, consign.c_str()));
  Panel7->Height = std::max(height, Splitter2->MinSize);
  CreateTradingObjects();
  PrepareTradePanelControls();
  SetPositionColumnCaptions();
  // The process's private temporary folder (empty when its path is too long).
  EnsurePrivateTempFolder();
  ConnectionTitle = Cfg().GetString(kUserSettingIni, "AppTitle", "Title1", "zenk");
  // The window's own title is the application's until a trading login adds
  // the investor's name; the desktop shows it for the window.
  Caption = Application->Title;
  // The title panel is the title's measured width plus 51 pixels: a title 100 pixels wide gives
  // 151.
  Panel5->Width = BoldTahomaWidth(ConnectionTitle) + 51;
  // A right-aligned panel that changes its size is laid out first, at the
  // right end: the clock goes back to the end.
  Panel6->Left = StatusBar->Width;
  CyclePaging = false;
  // This check holds only until ApplyDisplayOptions sets it from Setting.ini TrendFirst after the
  // login.
  MenuItem94->Checked = true;
  WindowState = wsMaximized;
  LoadTimingSettings();
  CreateKeyboardWizard();
  // FormShow makes the first page only while CurrentPage is null.
  CurrentPage = nullptr;
  ApplyOnlineServiceMode(OnlineSrvMode);
  ApplyHelpMenuSettings();
  CreateSocketWindow();
}

// Mode 3 hides the service item and returns false. Modes 1 and 2 have their own captions, and any
// other value, such as 5, gets the third caption. Only mode 0 returns true, the same test
// CreateStepsAfterLogin uses before posting the hot-zone message.
bool TMFrame::ApplyOnlineServiceMode(int mode) {
  if (mode == 3) {
    N64->Visible = false;
    return false;
  }
  N64->Visible = true;
  N64->Caption = mode == 1 ? "在线支持(&Q)" : mode == 2 ? "岚汐论坛(&Q)" : "知音服务(&Q)";
  return mode == 0;
}

void TMFrame::CreateBlockMenus() {
  BlockGroup = new TBlockGroup();
  BuildTradingProgramMenu();
  AddUserMarketMenus(N2);
  mainform_create::AddItem(this, N2, "-", 0);
  // The count taken here lets the second separator appear only when at least one block-type group
  // added a submenu, so two separators never sit next to each other.
  const int before = N2->Count;
  AddBlockGroupMenus(kBlockTypeGroup, true);
  if (N2->Count > before) mainform_create::AddItem(this, N2, "-", 0);
  AddBlockGroupMenus(kIniGroup, false);
  BuildUserBlockMenu();
}

// One submenu of N2 per group of the type, with its blocks (only system-file
// blocks in market groups); a submenu left empty goes again.
void TMFrame::AddBlockGroupMenus(int32_t groupType, bool columnBreaks) {
  for (int32_t g = 0; g < BlockGroupTableCount && g < kMaxBlockGroups; ++g) {
    const BlockGroupRecord &group = BlockGroupTable[g];
    if (group.groupType != groupType) continue;
    auto *menu = new TMenuItem(this);
    menu->Caption = std::string(group.name, strnlen(group.name, sizeof group.name));
    N2->Add(menu);
    for (int i = 0; i < group.count && i < kMaxBlocks; ++i) {
      const BlockRecord *block = FindBlockById(group.blocks[i]);
      // Block ids with no block are skipped. In the column-break pass, which is the block-type
      // groups, every block that is not a system-file block is skipped too.
      if (block == nullptr || (columnBreaks && block->blockKind != kSystemFileBlock)) continue;
      const std::string name(block->name, strnlen(block->name, sizeof block->name));
      TMenuItem *item = mainform_create::AddItem(this, menu, name.c_str(), block->blockId);
      item->OnClick = [this](TObject *sender) { NClick(sender); };
      // AddItem leaves named items disabled, so each block item is enabled here once its click is
      // attached.
      item->Enabled = true;
      // After the item is added, Count includes it: the 17th item gives (17 - 1) % 16 == 0 and
      // starts a second column, and the 33rd starts a third.
      if (columnBreaks && menu->Count > 1 && (menu->Count - 1) % 16 == 0) item->Break = mbBarBreak;
    }
    if (menu->Count == 0) delete menu;
  }
}

void TMFrame::CreateStepsAfterLogin() {
  using namespace mainform_create;
  ShowViewTools(false, MainFrameServices::kAnalysisTools);
  ShowViewTools(false, MainFrameServices::kViewAndPeriodTools);
  ShowViewTools(false, MainFrameServices::kBlockMenu);
  BuildPageMenu(-1);
  InstallKeyRouter();
  Timer1->Enabled = true;
  Application->OnHint = [this](TObject *sender) { ShowAppHint(sender); };
  // The real-time login runs only when a real-time client exists.
  if (RealDataClient != nullptr) LoginRealTime();
  NoteQuoteLink();
  BuildSchemeMenus();
  ConnectSchemeItems();
  ApplyDisplayOptions();
  ApplyTradingMenu();
  // The message is posted, so the trading panel starts from the message loop after this start-up
  // sequence has returned.
  PostMessageA(Handle, kMsgTradePanelStart, 0, 0);
  // These two settings are read after ApplyDisplayOptions because they follow the checks it set
  // from Setting.ini.
  ToolBar1->Visible = MenuItem100->Checked;
  StatusBar->Visible = MenuItem103->Checked;
  MirrorBarMenuChecks();
  ApplyQuoteBoard();
  Splitter2->Color = static_cast<TColor>(Splitter);
  const std::string caption = Cfg().GetString(kUserSettingIni, "Parameter", "Caption", "");
  if (!caption.empty()) MenuBar->SetCaptionText(caption.c_str());
  BuildWebMenus();
  CreateMenuBarWindow();
  CreateAlarm();
  // The message client of other systems has no peer here: nothing starts.
  OpenUserWebPage();
  ApplyStoredWindowPosition();
  ApplyQuoteTableOptions();
  TestTool->Visible = Cfg().GetInt(kSettingIni, "Debug", "EnableTestTools", 0) != 0;
  // Only service mode 0, the mode for which ApplyOnlineServiceMode returned true, posts the
  // hot-zone message.
  if (OnlineSrvMode == 0) PostMessageA(Handle, kMsgMenuBarHotZone, 0, 0);
}

// The colour schemes of clrfont.ini into N33, the time references into N49.
void TMFrame::BuildSchemeMenus() {
  using namespace mainform_create;
  // Sections Color0, Color1, and so on are read until the first one without a Name, up to 256. If
  // Color0 and Color1 are named and Color2 is missing, two items result even when Color3 exists.
  // Each item's tag is its scheme number.
  for (int n = 0; n < kMaxSchemes; ++n) {
    char section[16];
    snprintf(section, sizeof section, "Color%d", n);
    const std::string name = Cfg().GetString(kClrFontIni, section, "Name", "");
    if (name.empty()) break;
    TMenuItem *item = AddItem(this, N33, name.c_str(), n);
    item->RadioItem = true;
    item->Checked = n == ThemeIndex;
  }
  CReferMgr *refers = CReferMgr::Instance();
  for (int32_t n = 0; n < refers->GetReferCount(); ++n) {
    TMenuItem *item = AddItem(this, N49, refers->GetReferName(n), n);
    // Radio items are exclusive only within one GroupIndex, so checking a time reference leaves
    // the colour scheme's check alone.
    item->GroupIndex = 2;
    item->RadioItem = true;
    item->Checked = n == refers->GetCurrentRefer();
  }
}

// A missing key takes the default written beside it; for example, gridding stays off unless
// ReportGridding is non-zero.
void TMFrame::ApplyDisplayOptions() {
  using mainform_create::Setting;
  T1->Checked = Setting("TickFirst", 1);
  MenuItem94->Checked = Setting("TrendFirst", 1);
  N51->Checked = Setting("ReportGridding", 0);
  MenuItem100->Checked = Setting("ToolBar", 1);
  MenuItem103->Checked = Setting("StatusBar", 1);
  N17->Checked = Setting("AutoSavePage", 1);
}

void TMFrame::ApplyTradingMenu() {
  const bool bound = TraderDllApi.TradeInitialize != nullptr;
  N37->Visible = bound;
  N61->Visible = bound;
  // The trading-program menu is hidden only when it has no item past its first two, the ones
  // BuildTradingProgramMenu keeps, and the trading-panel item is hidden as well.
  MenuItem142->Visible = !(MenuItem142->Count <= 2 && !N37->Visible);
  // Directbysell defaults to 1, so the panel item starts checked only when the adapter is bound
  // and the key is 0.
  N37->Checked = bound && !mainform_create::Setting("Directbysell", 1);
  ToolButton17->Down = N37->Checked;
  // The trading panel shows as the menu item was left, with its splitter
  // while docked.
  Panel7->Visible = N37->Checked;
  Splitter2->Visible = N37->Checked && Panel7->Align == alBottom;
}

void TMFrame::ApplyQuoteBoard() {
  using namespace mainform_create;
  Q1->Checked = Setting("QuoteBoard", 0);
  // The strip has at least one column, even for a stored QuoteCol of 0 or below; a missing key
  // gives 2.
  DrawGrid1->ColCount = std::max(1, Cfg().GetInt(kSettingIni, "Parameter", "QuoteCol", 2));
  DrawGrid1->Color = static_cast<TColor>(ColorTable[16]);
  DrawGrid1->Visible = Q1->Checked;
  PanelQuickDeal->Color = static_cast<TColor>(ToolBarBottom);
  Splitter1->Color = static_cast<TColor>(Splitter);
  Splitter1->Visible = Q1->Checked;
  FindQuoteStripBlock();
  PlaceQuoteStrip();
}

// Web menus 1-6 by usersetting.ini Web/MenuName<n> until the first missing
// name; menu 6 also gets the mobile page when Web/Wap is set.
void TMFrame::BuildWebMenus() {
  using namespace mainform_create;
  TMenuItem *menus[kWebMenus] = {N92, N91, N90, N50, N93, N25};
  // All six menus start hidden and without captions, so a menu that the loop below never reaches
  // stays hidden.
  for (TMenuItem *menu : menus) {
    menu->Caption = "";
    menu->Visible = false;
  }
  for (int n = 1; n <= kWebMenus; ++n) {
    char key[16];
    snprintf(key, sizeof key, "MenuName%d", n);
    // A missing key gives 网站. A menu with that name is still built, and the check at the end of
    // the loop then stops, leaving any later menus hidden. An empty name leaves its menu hidden,
    // and the loop goes on.
    const std::string name = Cfg().GetString(kUserSettingIni, "Web", key, "网站");
    TMenuItem *menu = menus[n - 1];
    if (!name.empty()) {
      menu->Visible = true;
      menu->Caption = name;
      BuildConfiguredWebMenu(menu, n);
    }
    // The mobile-site item is added whenever Web/Wap is set, even when menu 6's name is empty; the
    // menu then stays hidden, since only a non-empty name shows it. The separator comes only when
    // the menu already has items.
    if (n == kWebMenus && !Cfg().GetString(kUserSettingIni, "Web", "Wap", "").empty()) {
      if (menu->Count > 0) AddItem(this, menu, "-", 0);
      TMenuItem *mobile = AddItem(this, menu, "手机网站", 0);
      mobile->OnClick = [this](TObject *) { OpenMobileSite(); };
      mobile->Enabled = true;
    }
    // A named menu that ends with no items is hidden again.
    if (menu->Visible && menu->Count == 0) menu->Visible = false;
    if (name == "网站") break;
  }
}

void TMFrame::CreateMenuBarWindow() {
  MenuBar->Create(0, WS_CHILD | WS_VISIBLE, 0, 0, Panel9->Width, Panel9->Height, Panel9->Handle);
  MenuBar->RecalcItems();
  MenuBar->UpdateLayout(Panel9->ClientWidth, Panel9->ClientHeight);
  // The menu bar keeps the panel's size on each resize, but only once its window handle exists.
  Panel9->OnResize = [this](TObject *) {
    if (MenuBar->GetHandle() != nullptr)
      SetWindowPos(MenuBar->GetHandle(), nullptr, 0, 0, Panel9->Width, Panel9->Height,
                   SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  };
}

// usersetting.ini UserInfo/UserWeb: only an http or https address goes to
// the browser; anything else is refused.
void TMFrame::OpenUserWebPage() {
  // The address is read into 512 bytes, so a longer value arrives cut short.
  char address[512] = {};
  GetPrivateProfileStringA("UserInfo", "UserWeb", "", address, sizeof address,
                           ConfigureMgr::GetDefaultsReadPath(mainform_config::kUserSettingIni).c_str());
  if (address[0] == '\0') return;
  // A refused address and a failed launch both end at the error box; only a successful launch
  // returns early.
  if (!mainform_create::IsWebAddress(address)) {
    fprintf(stderr, "usersetting.ini UserInfo/UserWeb refused: not an http or https address\n");
  } else if (ShellOpenWebAddress(Handle, address) > 32) {
    return;
  }
  MessageBoxA(Handle, "无法启动浏览器。  ", "错误", MB_OK | MB_ICONERROR | MB_TOPMOST);
}

// MONITOR_DEFAULTTONULL gives null only when the rectangle touches no monitor, so a window partly
// on a screen still counts.
bool TMFrame::RectOnAMonitor(const RECT &rect) { return MonitorFromRect(&rect, MONITOR_DEFAULTTONULL) != nullptr; }

bool TMFrame::ApplyStoredWindowPosition() {
  const std::string text = mainform_create::Cfg().GetString(mainform_create::kSettingIni, "Parameter", "WndPos", "");
  // A value starting with '1' or '2' is ignored. Returning false leaves the window maximized, as
  // CreateStepsBeforeLogin set it.
  if (text.empty() || text[0] == '1' || text[0] == '2') return false;
  int state = 0, left = 0, top = 0, width = 0, height = 0;
  // Five comma-separated integers are required: "0,100,50,1024,768" gives the rectangle (100, 50,
  // 1124, 818).
  if (sscanf(text.c_str(), "%d,%d,%d,%d,%d", &state, &left, &top, &width, &height) != 5) return false;
  // A stored size below 250 by 275 is ignored, along with one that lies on no monitor.
  if (width < 250 || height < 275) return false;
  const RECT rect{left, top, left + width, top + height};
  if (!RectOnAMonitor(rect)) return false;
  // The window leaves its maximized state before it is placed, so the stored rectangle becomes its
  // normal placement.
  SendMessageA(Handle, WM_SYSCOMMAND, SC_RESTORE, 0);
  WindowState = wsNormal;
  SetWindowPos(Handle, nullptr, left, top, width, height, SWP_NOZORDER | SWP_NOACTIVATE | SWP_SHOWWINDOW);
  return true;
}

void TMFrame::ApplyQuoteTableOptions() {
  using namespace mainform_create;
  SelectedRowParam = Cfg().GetInt(kDefUiIni, "UI", "SelectedRowParam", 1);
  BSZoom2 = Cfg().GetInt(kDefUiIni, "UI", "BSZoom2", 0);
}

void TMFrame::LoadTimingSettings() {
  using namespace mainform_create;
  SortTicks = Cfg().GetInt(kSettingIni, "Parameter", "SortTime", 30);
  PageTicks = Cfg().GetInt(kSettingIni, "Parameter", "PageTime", 15);
  RefreshTicks = Cfg().GetInt(kSettingIni, "Parameter", "RefreshTime", 30);
}

void TMFrame::FormShow(TObject *) {
  // The page is made once: a later show, or a show after a quit request, makes nothing.
  if (QuitRequested || CurrentPage != nullptr) return;
  CurrentPage = new TMultiViewMain(this, kPageNamed, nullptr);
  // Message requests are posted only after the first page exists.
  PostMessageA(Handle, kMsgStartMessageRequests, 0, 0);
}

void TMFrame::ShowAppHint(TObject *) {
  const std::string hint = Application->Hint;
  // Hints beginning with '^' are not shown by this tooltip.
  if (!hint.empty() && hint[0] == '^') return;
  // The tooltip is made on the first hint and reused after that.
  if (ChartToolTip == nullptr) ChartToolTip = new EToolTip(Handle);
  POINT point{};
  GetCursorPos(&point);
  point.y += 21;
  // The text is shortened to the length GbkCutLength returns for a limit of 63.
  const std::string text = hint.substr(0, GbkCutLength(hint, 63));
  const SIZE size = ChartToolTip->MeasureText(text.c_str());
  RECT window{};
  GetWindowRect(Handle, &window);
  // A tip that would pass the window's bottom moves above the cursor, clamped at 0. For example, a
  // cursor at y 1000 gives 1021; with a tip 20 high and a window bottom of 1030, 1041 overflows,
  // so y becomes 1021 - 20 - 32 = 969.
  if (point.y + size.cy > window.bottom) point.y = std::max<LONG>(0, point.y - size.cy - 32);
  // A tip past the window's right edge moves left until its right edge meets that edge, but never
  // left of 0.
  if (point.x + size.cx > window.right) point.x = std::max<LONG>(0, window.right - size.cx);
  ::ScreenToClient(Handle, &point);
  ChartToolTip->ShowAt(point, text.c_str());
}
