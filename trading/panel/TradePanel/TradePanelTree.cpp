// The function tree and the tab bar: which page may be chosen, the page
// switch, the items that open a dialog or start an outside program, and
// the support client at the trade login.
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "controls/Ownerdrawpanel.h"
#include "controls/XPComboBox.h"
#include "controls/XPListBox.h"
#include "controls/XPPushRadioButton.h"
#include "controls/XPRadioButton.h"
#include "controls/XPTabControl.h"
#include "controls/XPTreeView.h"
#include "controls/Xpbutton.h"
#include "controls/Xpedit.h"
#include "core/config/Configure.h"
#include "orders/AutoOrders.h"
#include "controls/XPMemo.h"
#include "platform/gdi/Text.h"
#include "platform/kernel/Handles.h"
#include "platform/kernel/Process.h"
#include "platform/kernel/Profile.h"
#include "platform/kernel/SafeOpener.h"
#include "platform/kernel/ThreadApi.h"
#include "platform/print/PrintDialog.h"
#include "platform/user/MessageBox.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/vcl/TreeViews.h"
#include "trading/contracts/ContractTable.h"
#include "trading/dispatch/TradeSession.h"
#include "trading/link/TraderDllApi.h"
#include "trading/panel/PanelTree/PageRules.h"
#include "trading/panel/TradePanel/TradePanel.h"

namespace tradepanel_tree {

constexpr uint8_t kUserSettingKind = 7;  // ..\cfg\usersetting.ini
constexpr uint8_t kTradingKind = 8;      // ..\cfg\Trading.ini
const char *const kSharedConsign = "..\\cfg\\Consign.ini";
constexpr UINT kErrorBox = MB_ICONERROR | MB_TOPMOST;
constexpr UINT kWarningBox = MB_ICONWARNING | MB_TOPMOST;

ConfigureMgr &Cfg() { return *ConfigureMgr::Instance(); }

std::string ShortNameOfTradeSystem() {
  if (TraderDllApi.GetShortNameOfTradeSystem == nullptr) return {};
  char name[64] = {};
  TraderDllApi.GetShortNameOfTradeSystem(name);
  name[sizeof name - 1] = '\0';
  return name;
}

// The started program is waited for in the background, so that it leaves
// nothing behind when it ends.
void ReapInBackground(HANDLE process) {
  if (process == nullptr) return;
  std::thread([process] {
    WaitForSingleObject(process, INFINITE);
    CloseHandle(process);
  }).detach();
}

// Starts a program of the program folder with an argument vector and the
// input on its standard input (empty: it reads end of file at once, never
// the terminal's input); false when it cannot be started.
bool StartProgram(const std::string &program, const std::vector<std::string> &argv, const std::string &input) {
  PROCESS_INFORMATION info{};
  if (CreateProcessArgvWithInput(program.c_str(), argv, input, &info) == FALSE) return false;
  ReapInBackground(info.hProcess);
  return true;
}

// The contract of the table whose quote instrument is the given one.
const CContractInfo *ContractOfInstrument(STKPTR instrument) {
  for (int i = 0; i < ContractCount && ContractTable != nullptr; ++i) {
    const STKPTR &own = ContractTable[i].Instrument;
    if (own.market == instrument.market && own.index == instrument.index) return &ContractTable[i];
  }
  return nullptr;
}

std::string MissingProgramText(const std::string &program) { return program + "文件未找到或损坏  "; }

}  // namespace tradepanel_tree

using namespace tradepanel_tree;

// ---- Tree and tab bar ------------------------------------------------------------

void TradePanel::XPTreeView1Changing(TObject *Sender, TTreeNode *node, bool &allow) {
  if (node == nullptr) return;
  CheckTradePageChange(Sender, node->Parent, node->Index, allow);
}

void TradePanel::XPTreeView1Change(TObject *, TTreeNode *node) {
  if (node == nullptr) return;
  ShowTradePage(node->Parent, node->Index);
}

void TradePanel::XPTabControl1Changing(TObject *Sender, bool &allow) {
  CheckTradePageChange(Sender, nullptr, XPTabControl1->TabClicking, allow);
  if (!allow) XPTabControl1->Invalidate();
}

void TradePanel::XPTabControl1Change(TObject *) { ShowTradePage(nullptr, XPTabControl1->TabIndex); }

int TradePanel::CanonicalPageIndex(int position) const {
  return pagerules::CanonicalIndex(position, SharedSettings.showTransfer, SharedSettings.showStatistics);
}

void TradePanel::CheckTradePageChange(TObject *, TTreeNode *parent, int index, bool &allow) {
  if (parent != nullptr || index < 0) return;
  const int canonical = CanonicalPageIndex(index);
  const unsigned rights = links_.autoOrders != nullptr ? links_.autoOrders->UserRights() : 0;
  switch (pagerules::ChoosePage(canonical, rights)) {
    case pagerules::PageChoice::kAllow:
      return;
    case pagerules::PageChoice::kNoConditionRight:
      allow = false;
      MessageBoxA(host_.HostWindow(), "您没有使用条件单的权限。  ", "警告", kWarningBox);
      ActivateTradePanel();
      return;
    case pagerules::PageChoice::kTransferItem:
      CheckTransferPage(allow);
      return;
    case pagerules::PageChoice::kStatisticsDialog:
      allow = false;
      OpenStatisticsDialog();
      return;
    case pagerules::PageChoice::kParametersDialog:
      allow = false;
      OpenParametersDialog();
      return;
    case pagerules::PageChoice::kWebOrderProgram:
      allow = false;
      StartWebOrderProgram();
      return;
  }
}

void TradePanel::ShowTradePage(TTreeNode *parent, int index) {
  if (parent != nullptr || index < 0) return;
  const int canonical = CanonicalPageIndex(index);
  switch (canonical) {
    case pagerules::kTrade:
      if (main_.orderPanelLayout == 2) XPPushRadioButton4->Visible = false;
      break;
    case pagerules::kOrders:
      if (main_.orderPanelLayout == 2) XPPushRadioButton4->Visible = true;
      break;
    case pagerules::kConditionOrders:
      ShowConditionPage();
      break;
    case pagerules::kQueries:
      ShowQueriesPage();
      break;
    case pagerules::kTransfer:
      if (FundsTransferProgramOn()) {
        Panel7Resize(Panel7);
        return;
      }
      ShowBankPage();
      break;
    default:
      break;
  }
  const int state = pagerules::PageState(canonical);
  if (state >= 0) SetPageState(state);
}

// The state through the session (its panel follows), then the relayout.
void TradePanel::SetPageState(int state) {
  if (links_.session != nullptr) {
    links_.session->SetLoginState(state);
  } else {
    SetLoginState(state);
  }
  Panel7Resize(Panel7);
}

// Without a chosen query the query inputs stay hidden.
void TradePanel::ShowQueriesPage() {
  if (XPTabControl2->TabIndex >= 0) {
    XPTabControl2Change(XPTabControl2);
    return;
  }
  XPTabControl2->Visible = false;
  Panel15->Visible = false;
  XPEdit3->Visible = false;
  XPEdit11->Visible = false;
  Label16->Visible = false;
  XPRadioButton6->Visible = false;
  XPRadioButton7->Visible = false;
  Panel17->Visible = false;
  Label6->Visible = true;
}

std::string TradePanel::LoginAccount() const {
  if (LastLoginAccount) return LastLoginAccount();
  return links_.session != nullptr ? links_.session->InvestorID() : std::string();
}

// ---- The transfer item ---------------------------------------------------------------

bool TradePanel::FundsTransferProgramOn() const {
  return GetPrivateProfileIntA("UI", "FundsTransfer", 0, kSharedConsign) != 0;
}

void TradePanel::CheckTransferPage(bool &allow) {
  const bool fundPassword = Cfg().GetInt(kTradingKind, "Option", "IOfundpwd", 0) != 0;
  const std::string web = Cfg().GetString(kTradingKind, "Option", "BankSecuWeb", "");
  switch (pagerules::ChooseTransferRoute(fundPassword, FundsTransferProgramOn(), web)) {
    case pagerules::TransferRoute::kFundPassword:
      allow = false;
      AskFundPassword();
      return;
    case pagerules::TransferRoute::kProgram:
      StartTransferProgram();
      ActivateTradePanel();
      return;
    case pagerules::TransferRoute::kWebPage:
      allow = false;
      OpenBankWebPage(web);
      return;
    case pagerules::TransferRoute::kOwnPage:
      return;
  }
}

// A successful check arrives later from the adapter and opens the page.
void TradePanel::AskFundPassword() {
  if (PageDialogs() == nullptr) {
    ShowNotAvailable();
    return;
  }
  std::unique_ptr<FundPasswordDialog> dialog = PageDialogs()->MakeFundPasswordDialog();
  if (dialog->ShowModal()) {
    // The password's copy is wiped as soon as it was passed on.
    std::string password = dialog->Password();
    if (password.size() > 63) password.resize(63);
    if (!password.empty()) {
      const int result = TraderDllApi.IOfundPwdValidate != nullptr ? TraderDllApi.IOfundPwdValidate(password.c_str())
                                                                   : -1;
      panel_shell::WipeText(password);
      dialog->ClearPassword();
      if (result != 0) {
        char text[64];
        std::snprintf(text, sizeof text, "密码验证失败 (%i) 。  ", result);
        MessageBoxA(host_.HostWindow(), text, "错误", kErrorBox);
        return;
      }
    }
  }
  Panel7Resize(Panel7);
  dialog.reset();
  ActivateTradePanel();
}

void TradePanel::StartTransferProgram() {
  const std::string account = LoginAccount();
  const long long window = static_cast<long long>(reinterpret_cast<intptr_t>(host_.HostWindow()));
  if (StartProgram(TransferProgram, pagerules::TransferProgramArgs(TransferProgram.c_str(), window, account), "")) {
    return;
  }
  MessageBoxA(nullptr, MissingProgramText(TransferProgram).c_str(), "错误", kErrorBox);
}

// Only a web address goes to the main window's safe opener.
void TradePanel::OpenBankWebPage(const std::string &address) {
  if (IsSafeWebAddress(address) && host_.OpenWebAddress(address.c_str()) > 32) return;
  MessageBoxA(host_.HostWindow(), "无法启动浏览器。  ", "错误", kErrorBox);
}

// ---- Dialogs -------------------------------------------------------------------------

void TradePanel::ShowNotAvailable() {
  MessageBoxA(host_.HostWindow(), "此功能暂未开放。  ", "提示", MB_ICONINFORMATION | MB_TOPMOST);
  ActivateTradePanel();
}

// The dispatcher hands the statements to the dialog while it is open.
void TradePanel::OpenStatisticsDialog() {
  if (PageDialogs() == nullptr) {
    ShowNotAvailable();
    return;
  }
  std::unique_ptr<TradeStatisticsDialog> dialog = PageDialogs()->MakeStatisticsDialog();
  if (links_.session != nullptr) links_.session->SetStatementDialog(dialog.get());
  host_.SetModalDialogFlags(true);
  dialog->ShowModal();
  host_.SetModalDialogFlags(false);
  if (links_.session != nullptr) links_.session->SetStatementDialog(nullptr);
}

void TradePanel::OpenParametersDialog() {
  TradePageDialogHost *dialogs = PageDialogs();
  if (dialogs == nullptr) {
    ShowNotAvailable();
    return;
  }
  const int oldLayout = main_.orderPanelLayout;
  const bool oldFloat = InvestorSettings.floatUI != 0;
  const bool oldQuickDeal = InvestorSettings.quickDeal != 0;

  std::unique_ptr<TradeOptionsDialog> dialog = dialogs->MakeOptionsDialog();
  dialog->ShowKeyboardPageChoices(oldLayout == 2);
  dialog->PresetListArrangement(InvestorSettings.layOut1, InvestorSettings.layOut2, InvestorSettings.left != 0);
  host_.SetModalDialogFlags(true);
  const bool ok = dialog->ShowModal();
  if (ok) {
    ApplyListArrangement(*dialog);
    TakeInvestorSettings();
  }
  host_.SetModalDialogFlags(false);
  const int newLayout = ok ? dialog->OrderPanelLayout() : oldLayout;
  const bool newFloat = ok ? dialog->FloatUI() : oldFloat;
  const bool newQuickDeal = ok ? dialog->QuickDeal() : oldQuickDeal;
  dialog.reset();
  dialogs->LogTradeSettings();

  main_.orderPanelLayout = newLayout;
  ConvertOrderLayout(oldLayout, newLayout);
  ApplyKeyboardOrderSwitch(oldLayout == 1, newLayout == 1);
  ApplyFloatChoice(oldFloat, newFloat, oldQuickDeal, newQuickDeal);
  Label1005->Caption = "";
  ActivateTradePanel();
}

// The arrangement of page F1 and the price word the dialog chose.
void TradePanel::ApplyListArrangement(const TradeOptionsDialog &dialog) {
  InvestorSettings.layOut1 = dialog.LayOut1();
  InvestorSettings.layOut2 = dialog.LayOut2();
  if (!dialog.SideBySide()) {
    InvestorSettings.left = 0;
    SetPageState(12);
  } else {
    InvestorSettings.left = 1;
    // Its resize relays the panel.
    Panel7->Height = Panel7->Height + 1;
    SetPageState(12);
  }
  InvestorSettings.defaultPrice = dialog.DefaultPrice();
  const char *word = InvestorSettings.defaultPrice != 0 ? "挂单价" : "对手价";
  XPEdit1002->Text = word;
  XPEdit2->Text = word;
}

// Between the simple and the normal layout the contract and the fields move
// over; other layouts get no such conversion.
void TradePanel::ConvertOrderLayout(int oldLayout, int newLayout) {
  if (oldLayout == 0 && newLayout == 1) {
    ComboBox1->Text = "";
    if (const CContractInfo *contract = ContractOfInstrument(main_.orderInstrument)) {
      ComboBox1->Text = contract->InstrumentID;
    }
    UpdateOrderVolume(1);
    XPEdit2->Text = "";
    if (ComboBox5->Items->Count > 0) ComboBox5->ItemIndex = 0;
    ComboBox5Change(ComboBox5);
  } else if (oldLayout == 1 && newLayout == 0) {
    ComboBox1001->Text = ComboBox1->Text;
    XPButton1002Click(XPButton1002);
  } else {
    return;
  }
  SyncQuickDealFields(true, true, true);
  Panel7Resize(Panel7);
}

void TradePanel::ApplyKeyboardOrderSwitch(bool wasOn, bool isOn) {
  if (wasOn == isOn) return;
  for (TXPButton *key : {XPButton33, XPButton34, XPButton37, XPButton32, XPButton2, XPButton35, XPButton38, XPButton39}) {
    key->Invalidate();
  }
  if (!isOn) return;
  MessageBoxA(host_.HostWindow(),
              "您已启用“键盘下单”。当下单区域激活时，按下“1”至“6”中任一按键委托将立即发出。  ", "警告",
              kWarningBox);
}

// A changed floating choice goes through the float toggle, which applies
// and stores it; the quick-deal strip shows while the panel floats with the
// switch on.
void TradePanel::ApplyFloatChoice(bool oldFloat, bool newFloat, bool oldQuickDeal, bool newQuickDeal) {
  if (oldFloat != newFloat) {
    InvestorSettings.floatUI = oldFloat ? 1 : 0;
    OnTradeFloatClick(XPButtonCmdFloat);
  } else if (oldQuickDeal == newQuickDeal) {
    return;
  }
  InvestorSettings.quickDeal = newQuickDeal ? 1 : 0;
  host_.QuickDealStrip()->Visible = InvestorSettings.floatUI != 0 && newQuickDeal;
}

// ---- Outside programs ------------------------------------------------------------------

// Only the first custom item starts it, whichever custom item was chosen.
// The trading password goes to the program on its standard input.
void TradePanel::StartWebOrderProgram() {
  pagerules::WebOrderInput input;
  input.shortName = ShortNameOfTradeSystem();
  input.itemValue = Cfg().GetString(kUserSettingKind, "treeView", "treeItem1", "").substr(0, 511);
  input.terminalId = Cfg().GetInt(kUserSettingKind, "treeView", "treeItem1T_M_ID", -1);
  input.account = LoginAccount();
  input.serverIndex = XPListBox1->ItemIndex;
  const auto argv = pagerules::WebOrderArgs(WebOrderProgram.c_str(), input);
  if (!argv) return;
  const std::string password = LastLoginPassword ? LastLoginPassword() : std::string();
  const std::string line = password + "\n";
  if (StartProgram(WebOrderProgram, *argv, line)) return;
  MessageBoxA(nullptr, MissingProgramText(WebOrderProgram).c_str(), "错误", kErrorBox);
}

// Started only when it is there; a failure is no concern of the login.
void TradePanel::StartSupportClient(const std::string &account) {
  if (SupportClientProgram.empty() || ResolveProgramFile(SupportClientProgram.c_str()).empty()) return;
  const auto argv = pagerules::SupportClientArgs(SupportClientProgram.c_str(), account);
  if (argv) StartProgram(SupportClientProgram, *argv, "");
}

// ---- Print of the query page ----------------------------------------------------------

// The print itself belongs to the queries page.
void TradePanel::XPButton36Click(TObject *) { PrintQueryMemo(); }
