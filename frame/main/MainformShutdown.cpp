// Closing the main window: the question before the close, then the
// terminal taken down in a fixed order.
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>

#include "core/config/Configure.h"
#include "core/env/UtilData.h"
#include "core/thread/MyLock.h"
#include "core/wnd/EMenuBar.h"
#include "frame/main/Mainform.h"
#include "frame/main/MainformConfig.h"
#include "market/blocks/BlockGroup.h"
#include "market/store/DataIO.h"
#include "market/ui/BlockTreeMgr.h"
#include "net/info/NormalClnt.h"
#include "net/linkport/LinkPort.h"
#include "net/login/Quotenetwork.h"
#include "net/login/ReLoginThread.h"
#include "net/realtime/RealDataClnt.h"
#include "net/transport/ESock.h"
#include "options/calc/CalcCenter.h"
#include "options/datacenter/DataCenter.h"
#include "orders/TradeLog.h"
#include "platform/kernel/Profile.h"
#include "platform/user/Message.h"
#include "platform/user/MessageBox.h"
#include "platform/user/MessageLoop.h"
#include "platform/user/Window.h"
#include "platform/user/WindowPlacement.h"
#include "trading/contracts/ContractTable.h"
#include "trading/link/TraderDllApi.h"
#include "trading/link/TraderSeatMgr.h"
#include "trading/records/TradingFiles.h"
#include "views/base/Mvchild.h"
#include "views/pagefile/LastPageFile.h"
#include "views/pagefile/PagePaths.h"
#include "views/page/Mvmain.h"

namespace mainform_shutdown {

using mainform_config::kSettingIni;
constexpr size_t kInvestorIdSize = 16;
constexpr size_t kMaxInvestorIdLength = 15;

// The page file that stands for the default page.
bool IsDefaultPage(const std::string &name) {
  constexpr const char *kDefaultPageFile = "..\\Cfg\\Default.ppg";
  if (name == kDefaultPageName) return true;
  return name.size() == std::strlen(kDefaultPageFile) &&
         std::equal(name.begin(), name.end(), kDefaultPageFile, [](char a, char b) {
           return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
         });
}

// An investor id that may name a folder: 1 to 15 letters, digits, '_' or
// '-' (the adapter's text never reaches a path otherwise).
bool IsSafeInvestorId(const std::string &id) {
  if (id.empty() || id.size() > kMaxInvestorIdLength) return false;
  return std::all_of(id.begin(), id.end(), [](char c) {
    const unsigned char u = static_cast<unsigned char>(c);
    return u < 0x80 && (std::isalnum(u) || c == '_' || c == '-');
  });
}

void WriteIni(const std::string &file, const char *section, const char *key, int value) {
  const std::string text = std::to_string(value);
  WritePrivateProfileStringA(section, key, text.c_str(), file.c_str());
}

// The main form's show state and its normal rectangle (left, top, width,
// height), as the window placement gives them.
struct FormPlacement {
  bool minimized = false;
  bool maximized = false;
  int left = 0, top = 0, width = 0, height = 0;
};

FormPlacement ReadFormPlacement(HWND window) {
  FormPlacement p;
  WINDOWPLACEMENT placement{};
  placement.length = sizeof placement;
  GetWindowPlacement(window, &placement);
  p.minimized = placement.showCmd == SW_SHOWMINIMIZED;
  p.maximized = placement.showCmd == SW_SHOWMAXIMIZED;
  const RECT &r = placement.rcNormalPosition;
  p.left = r.left;
  p.top = r.top;
  p.width = r.right - r.left;
  p.height = r.bottom - r.top;
  return p;
}

}  // namespace mainform_shutdown

void TMFrame::FormCloseQuery(TObject *, bool &CanClose) {
  if (QuitRequested) {
    CanClose = true;
    return;
  }
  const std::string name = CurrentPage != nullptr ? CurrentPage->PageName : std::string();
  // A named page (or no page at all) has nothing unsaved to offer.
  if (CurrentPage == nullptr || (!name.empty() && !mainform_shutdown::IsDefaultPage(name))) {
    CanClose = MessageBoxA(Handle, "退出金融投资分析系统？  ", "确认",
                           MB_TOPMOST | MB_ICONQUESTION | MB_YESNO | MB_DEFBUTTON2) == IDYES;
    return;
  }
  switch (MessageBoxA(Handle, "对默认页面所作的修改不会被保存，是否另存当前页面？  ", "确认",
                      MB_TOPMOST | MB_ICONQUESTION | MB_YESNOCANCEL | MB_DEFBUTTON3)) {
    case IDNO:
      CanClose = true;
      return;
    case IDYES:
      CanClose = SaveChangedDefaultPage();
      return;
    default:
      CanClose = false;
      return;
  }
}

// Saves the page as a new page file unless a pane is still empty.
bool TMFrame::SaveChangedDefaultPage() {
  for (int i = CurrentPage->Panes.GetCount() - 1; i >= 0; --i) {
    TMultiViewChild *view = CurrentPage->Panes.GetAt(i);
    if (view != nullptr && CurrentPage->ViewKind(view) == 0) {
      MessageBoxA(Handle, "请先指定空白窗口的内容。  ", "提示", MB_TOPMOST | MB_ICONINFORMATION);
      return false;
    }
  }
  CurrentPage->SavePage(1);
  return true;
}

void TMFrame::FormClose(TObject *, TCloseAction &) {
  Timer1->Enabled = false;
  Timer2->Enabled = false;
  CloseOnlineClient();
  StopLinkPort();
  StopAutoOrders();
  const std::string investor = FinalizeTradingAdapter();
  WriteTradePanelLayout(investor);
  FreeNewsTicker();
  ReloginCountdown = kReLoginOff;
  EndReLogin();
  DeleteQuoteClients();
  DeleteKeyboardWizard();
  CloseLineToolBox();
  WriteDisplaySettings(investor);
  SaveColumnSets();
  EndAlarms();
  ClosePage();
  EndNewsFeed();
  Application->OnMessage = nullptr;
  FreeSharedStores();
}

// The adapter's logged-in investor (empty when unknown), then its
// finalisation; the tradable contracts and the seats go with it.
std::string TMFrame::FinalizeTradingAdapter() {
  char id[mainform_shutdown::kInvestorIdSize] = {};
  if (TraderDllApi.GetInvestor != nullptr) TraderDllApi.GetInvestor(nullptr, id, nullptr);
  id[sizeof id - 1] = '\0';
  if (TraderDllApi.TradeFinalize != nullptr) TraderDllApi.TradeFinalize();
  FreeContractTable();
  TraderSeatMgr::Instance()->Clear();
  return id;
}

// The trading panel's layout into the investor's Consign.ini; nothing for
// an investor id that cannot name a folder.
void TMFrame::WriteTradePanelLayout(const std::string &investor) {
  if (!mainform_shutdown::IsSafeInvestorId(investor) || !Panel7->Visible) return;
  const std::string file = InvestorConsignPath(investor);
  if (Panel7->Align == alBottom) {
    const int height = std::max<int>(Panel7->Height, Splitter2->MinSize);
    mainform_shutdown::WriteIni(file, "UI", "WndHeight", height);
    mainform_shutdown::WriteIni(UserConsignPath(), "UI", "WndHeight", height);
  } else {
    char pos[64];
    std::snprintf(pos, sizeof pos, "%i,%i,%i,%i", static_cast<int>(Panel7->Left), static_cast<int>(Panel7->Top),
                  static_cast<int>(Panel7->Width), static_cast<int>(Panel7->Height));
    WritePrivateProfileStringA("UI", "FloatPos", pos, file.c_str());
  }
  const bool hidden = XPButton48 != nullptr && XPButton48->Tag != 0;
  WritePrivateProfileStringA("UI", "HideTradePanel", hidden ? "1" : "0", file.c_str());
  mainform_shutdown::WriteIni(file, "UI", "PPercent", PanelHeightPpm);
  mainform_shutdown::WriteIni(file, "UI", "PPercentWidth", PanelWidthPpm);
  if (XPListView1 != nullptr) mainform_shutdown::WriteIni(file, "UI", "OrderTag", static_cast<int>(XPListView1->Tag));
}

void TMFrame::FreeNewsTicker() {
  NewsTicker.Clear();
  NewsTickerOffset = 0;
}

// A re-login attempt under way ends before the clients go, and clients it
// handed over that were never installed are freed.
void TMFrame::EndReLogin() {
  Timer3->Enabled = false;
  StopReLogin();
  MSG msg;
  while (PeekMessageA(&msg, Handle, kMsgLoggedIn, kMsgLoggedIn, PM_REMOVE))
    DeleteReLoginResult(reinterpret_cast<ReLoginResult *>(msg.lParam));
}

void TMFrame::DeleteQuoteClients() {
  TNormalClnt *info = NormalClient;
  NormalClient = nullptr;
  delete info;
  if (RealDataClient == nullptr) return;
  TradeLog(tradelog::kQuoteLink, "1|0|");
  TRealDataClnt *realtime = RealDataClient;
  RealDataClient = nullptr;
  delete realtime;
}

void TMFrame::CloseLineToolBox() {
  if (LineToolBox == nullptr) return;
  if (LineToolBox->HandleAllocated()) SendMessageA(LineToolBox->Handle, WM_CLOSE, 0, 0);
  delete LineToolBox;
  LineToolBox = nullptr;
}

void TMFrame::WriteDisplaySettings(const std::string &investor) {
  ConfigureMgr *cfg = ConfigureMgr::Instance();
  const uint8_t kind = mainform_shutdown::kSettingIni;
  cfg->SetInt(kind, "Parameter", "TickFirst", T1->Checked ? 1 : 0);
  cfg->SetInt(kind, "Parameter", "TrendFirst", MenuItem94->Checked ? 1 : 0);
  cfg->SetInt(kind, "Parameter", "Directbysell", N37->Checked || FloatingTradePanelOn(investor) ? 1 : 0);
  cfg->SetInt(kind, "Parameter", "LastTheme", ThemeIndex);
  cfg->SetInt(kind, "Parameter", "QuoteBoard", Q1->Checked ? 1 : 0);
  cfg->SetInt(kind, "Parameter", "QuoteCol", DrawGrid1->ColCount);
  cfg->SetString(kind, "Parameter", "QuoteBlock", QuoteStripBlockName().c_str());
  const mainform_shutdown::FormPlacement p = mainform_shutdown::ReadFormPlacement(Handle);
  // The class library maximises a form by its bounds: its own state counts too.
  const bool maximized = p.maximized || WindowState == wsMaximized;
  const int state = MenuItem95->Checked ? 1 : (p.minimized || maximized ? 2 : 0);
  char pos[80];
  std::snprintf(pos, sizeof pos, "%d,%d,%d,%d,%d", state, p.left, p.top, p.width, p.height);
  cfg->SetString(kind, "Parameter", "WndPos", pos);
}

// Logged in to trading with the floating trading panel chosen.
bool TMFrame::FloatingTradePanelOn(const std::string &investor) const {
  if (Panel11 == nullptr || Panel11->Tag <= 10) return false;
  const int shared = ReadConsignInt(SharedConsignPath(), "Script", "FloatUI", 0);
  if (!mainform_shutdown::IsSafeInvestorId(investor)) return shared != 0;
  return ReadConsignInt(InvestorConsignPath(investor), "Script", "FloatUI", shared) != 0;
}

std::string TMFrame::QuoteStripBlockName() const {
  const auto *block = QuoteStripBlockRecord;
  if (block == nullptr) return std::string();
  return std::string(block->name, strnlen(block->name, sizeof block->name));
}

// The page is named for the next start, then closed.
void TMFrame::ClosePage() {
  if (CurrentPage == nullptr) return;
  if (!CurrentPage->PageName.empty()) WriteLastPage(CurrentPage->PageName);
  TMultiViewMain *page = CurrentPage;
  CurrentPage = nullptr;
  if (page->HandleAllocated()) SendMessageA(page->Handle, WM_CLOSE, 0, 0);
  delete page;
}

// The process-wide stores go last; the market stores write their records
// as they are deleted.
void TMFrame::FreeSharedStores() {
  CalcCenter::GetInstance()->ClearCalculators();
  DataCenter::GetInstance()->ClearDataCenters();
  CalcCenter::FreeInstance();
  DataCenter::FreeInstance();
  FreeBlockTreeMgr();
  DataIO.reset();
  delete BlockGroup;
  BlockGroup = nullptr;
  if (MenuBar != nullptr) MenuBar->Destroy();
  ESockWnd *window = nullptr;
  {
    MyLock lock(&SocketMutex(), 1);
    window = SocketWindow;
    SocketWindow = nullptr;
  }
  delete window;
}
