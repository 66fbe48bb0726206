// The trading panel's set-up: the login form from the trading settings
// (mode 0) and the investor's settings with the reset of the order panel
// and the lists (mode 1).
#include <algorithm>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "controls/Ownerdrawpanel.h"
#include "controls/XPCheckBox.h"
#include "controls/XPComboBox.h"
#include "controls/XPListBox.h"
#include "controls/XPListView.h"
#include "controls/XPMemo.h"
#include "controls/XPPushRadioButton.h"
#include "controls/XPRadioButton.h"
#include "controls/XPRichEdit.h"
#include "controls/XPTabControl.h"
#include "controls/XPTreeView.h"
#include "controls/XPUpDown.h"
#include "controls/Xpbutton.h"
#include "controls/Xpedit.h"
#include "core/config/Configure.h"
#include "core/env/UserFolder.h"
#include "core/env/UtilData.h"
#include "orders/AutoOrders.h"
#include "platform/kernel/Profile.h"
#include "platform/kernel/TimeApi.h"
#include "platform/user/Message.h"
#include "platform/user/Window.h"
#include "platform/vcl/Edits.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/vcl/TreeViews.h"
#include "trading/contracts/ContractTable.h"
#include "trading/dispatch/TradeSession.h"
#include "trading/link/TraderDllApi.h"
#include "trading/link/TraderSeatMgr.h"
#include "trading/panel/TradePanel/TradePanel.h"
#include "trading/records/TradeVocabulary.h"
#include "trading/records/TradingFiles.h"
#include "trading/submit/OrderPrice.h"

namespace tradepanel_setup {

// Configuration-store kinds read here.
constexpr uint8_t kTradingKind = 8;      // ..\cfg\Trading.ini
constexpr uint8_t kUserSettingKind = 7;  // ..\cfg\usersetting.ini

// Tree images of the optional items.
constexpr int kTransferImage = 9;
constexpr int kStatisticsImage = 10;
// The transfer tab's position on the floating tab bar.
constexpr int kTransferTab = 8;

// The file read is the backup when this run found the shared one damaged.
std::string UserSettingFile() { return ConfigureMgr::GetDefaultsReadPath(kUserSettingKind); }

// Each call dereferences the pointer from Instance() without a check, so the configuration manager
// must exist before any set-up runs.
ConfigureMgr &Cfg() { return *ConfigureMgr::Instance(); }

std::string ReadProfile(const char *section, const char *key, const char *file, size_t size) {
  // The buffer is one char longer than the size given to the API and starts zero-filled, so the
  // text stays terminated even when the value fills all of size. A missing key yields the empty
  // default, which callers treat as absent.
  std::vector<char> text(size + 1, '\0');
  GetPrivateProfileStringA(section, key, "", text.data(), static_cast<DWORD>(size), file);
  return text.data();
}

std::string ShortNameOfTradeSystem() {
  // Without the adapter entry the name is empty, so the TSYS1 comparisons below fail.
  if (TraderDllApi.GetShortNameOfTradeSystem == nullptr) return {};
  char name[64] = {};
  TraderDllApi.GetShortNameOfTradeSystem(name);
  // Forces termination in case the adapter fills all 64 bytes.
  name[sizeof name - 1] = '\0';
  return name;
}

// The first root node with that image index, or null.
TTreeNode *FindNodeByImage(TXPTreeView *tree, int image) {
  TTreeNodes *items = tree->Items;
  // Scans Items in index order and returns the first node whose image matches.
  for (int i = 0; i < items->Count; ++i) {
    TTreeNode *node = items->Item[i];
    if (node->ImageIndex == image) return node;
  }
  return nullptr;
}

TTreeNode *InsertItemBefore(TXPTreeView *tree, int index, const char *text, int image) {
  TTreeNodes *items = tree->Items;
  // An index outside 0..Count-1 appends instead; for example, index 8 on a seven-item tree adds
  // the item as the eighth. The same image is used for the selected state so the icon does not
  // change when the node is picked.
  TTreeNode *node = index >= 0 && index < items->Count ? items->Insert(items->Item[index], text)
                                                        : items->Add(nullptr, text);
  node->ImageIndex = image;
  node->SelectedIndex = image;
  return node;
}

void SetColumnWidth(TXPListView *list, int column, int width) {
  // A column index past the end is ignored. Width 0 hides a column but keeps its place, so higher
  // column numbers stay valid.
  if (list != nullptr && column < list->Columns->Count) list->Columns->Items[column]->Width = width;
}

// Only digits may be typed into a volume edit.
void DigitsOnly(TXPEdit *edit) {
  if (edit == nullptr) return;
  const HWND handle = edit->Handle;
  // ES_NUMBER is ORed into the live window style, so every other style bit is kept.
  SetWindowLongA(handle, GWL_STYLE, GetWindowLongA(handle, GWL_STYLE) | static_cast<LONG>(ES_NUMBER));
}

void SetVolume(TXPEdit *edit, TXPUpDown *updown) {
  if (edit != nullptr) {
    DigitsOnly(edit);
    // The edit text and the up-down position both start at 1.
    edit->Text = "1";
  }
  if (updown != nullptr) updown->Position = 1;
}

}  // namespace tradepanel_setup

using namespace tradepanel_setup;

void TradePanel::InitTradePanel(int mode) {
  // Without Panel11 nothing is set up, and any mode other than 0 or 1 does nothing.
  if (Panel11 == nullptr) return;  // no trading area to set up
  if (mode == 0) SetUpLoginForm();
  if (mode == 1) SetUpInvestor();
}

// ---- Mode 0: the login form ---------------------------------------------------

void TradePanel::SetUpLoginForm() {
  // The seats are prepared before the libraries are bound, so they are set up even when binding
  // fails below.
  SetUpSeats();
  XPRichEdit1->Perform(EM_AUTOURLDETECT, 1, 0);
  const LRESULT mask = XPRichEdit1->Perform(EM_GETEVENTMASK, 0, 0);
  // URL detection only reports link clicks once ENM_LINK is in the event mask; the existing mask
  // bits are kept.
  XPRichEdit1->Perform(EM_SETEVENTMASK, 0, static_cast<LPARAM>(mask) | static_cast<LPARAM>(ENM_LINK));
  // When binding fails the form stops here, with only the seats and the rich edit prepared.
  if (!host_.BindTradingLibraries()) return;

  const std::string shortName = ShortNameOfTradeSystem();
  // Every later step reads SharedSettings, so it must be loaded for this trade system's short name
  // first.
  SharedSettings = LoadSharedTradeSettings(shortName);
  if (!SetUpOrderChoices()) return;
  SetUpFunctionTree();
  SetUpQueryTabs();
  XPListViewInOut->Visible = false;
  XPButton53->Visible = false;
  if (Splitter2 != nullptr) {
    Splitter2->Tag = 0;
    Splitter2->Height = 10;
  }
  if (links_.queries != nullptr) links_.queries->Throttle().SetIntervalMs(SharedSettings.queryIntervalMs);
  // With noSK set and exactly two security types, the second is removed and only the first
  // remains.
  if (SharedSettings.noSK == 1 && XPComboBoxSecurityType->Items->Count == 2) XPComboBoxSecurityType->Items->Delete(1);
  PanelCmdBtn->Visible = false;
  XPTreeView1->FullExpand();
  XPListView5->Items->Clear();
  XPComboBox2->Items->Clear();
  XPComboBox2->Items->Add("交易密码");
  // The fund-password entry is offered only when AllowChangeFundPwd is nonzero, so index 0 is
  // always the trading password.
  if (Cfg().GetInt(kUserSettingKind, "Parameter", "AllowChangeFundPwd", 0) != 0) XPComboBox2->Items->Add("资金密码");
  XPComboBox2->ItemIndex = 0;
  if (links_.autoOrders != nullptr) links_.autoOrders->Tasks().Clear();
  SetUpListColumns();
  SetUpServers();
  // TSYS1 replaces the list built by SetUpOrderChoices with kPriceWords entries 1 to 4, dropping
  // entry 0.
  if (shortName == "TSYS1") {
    OffsetWordingSwitch = true;
    XPListBox1012->Items->Clear();
    for (int i = 1; i < 5; ++i) XPListBox1012->Items->Add(kPriceWords[i]);
  }
  // This runs after SetUpServers, so the count it is given is the size of the filled server list.
  XPListBox1->ItemIndex = StoredServerIndex(shortName, XPListBox1->Items->Count);
  ResetLoginForm();
  // The open-account button shows only when the web key holds text.
  XPButton28->Visible = !ReadProfile("OpenAccountOnNet", "web", UserSettingFile().c_str(), 1024).empty();
  XPRadioButtonUI1Click(nullptr);
  const std::string advert = ReadProfile("UserInfo", "TradeAD", UserSettingFile().c_str(), 256);
  if (!advert.empty()) Label27->Caption = advert.c_str();
  DealSoftKeys();
  DrawVerificationCode();
  const int securityType = StoredSecurityType(SharedSettings.noSK);
  // A stored index beyond the list falls back to 0. For example, a stored 1 after the second type
  // was deleted above gives 0. The change handler then runs as if the user had picked it.
  XPComboBoxSecurityType->ItemIndex = securityType < XPComboBoxSecurityType->Items->Count ? securityType : 0;
  XPComboBoxSecurityTypeChange(nullptr);
  SetUpAccounts();
  XPRadioButtonUI1->Checked = SharedSettings.uiMode == 0;
  XPRadioButtonUI2->Checked = SharedSettings.uiMode == 1;
  XPRadioButtonUI3->Checked = SharedSettings.uiMode == 2;
  char name[256] = {};
  if (TraderDllApi.GetNameOfTradeSystem != nullptr) TraderDllApi.GetNameOfTradeSystem(name);
  // If the adapter has no name entry, the buffer stays empty and the note is built with an empty
  // name.
  name[sizeof name - 1] = '\0';
  char note[320];
  std::snprintf(note, sizeof note, "请使用%s网上交易软件的银期转帐功能。", name);
  Label18->Caption = note;
  XPTabControl3Change(nullptr);
  XPButtonCFMMC->Visible = TraderDllApi.QueryCFMMC != nullptr;
  SetLoginState(0);
  // A null sender is not a close button, so this logout neither toggles the panel nor re-enters
  // InitTradePanel.
  OnTradeCloseClick(nullptr);
}

// The seat combo: the seats in their order, the stored choice selected and
// its settings file made the shared one.
void TradePanel::SetUpSeats() {
  TraderSeatMgr *seats = TraderSeatMgr::Instance();
  XPComboBoxSeats->Items->Clear();
  // With no seats, the label and combo hide and the seat consign is left as it was.
  const bool any = seats->GetSeatCount() > 0;
  LabelSeats->Visible = any;
  XPComboBoxSeats->Visible = any;
  if (!any) return;
  for (const std::string &name : seats->GetSeatNames()) XPComboBoxSeats->Items->Add(name.c_str());
  const int selected = seats->GetSelectedSeat();
  // A stored index outside the list clears the selection and removes the seat consign instead of
  // applying one.
  if (selected >= 0 && selected < XPComboBoxSeats->Items->Count) {
    XPComboBoxSeats->ItemIndex = selected;
    seats->ApplySeatConsign(selected);
  } else {
    XPComboBoxSeats->ItemIndex = -1;
    seats->RemoveSeatConsign();
  }
}

// The price kinds, the price words, the offset flags and the max-volume
// buttons by the settings.
bool TradePanel::SetUpOrderChoices() {
  ComboBox1005->Items->Clear();
  ComboBox1005->Items->Add("限价");
  // Limit price is always index 0, which ResetOrderPanel selects; market price is added only when
  // allowed.
  if (SharedSettings.allowMarketPrice) ComboBox1005->Items->Add("市价");
  // The full list first: a second set-up starts from the form's words.
  XPListBox1012->Items->Clear();
  for (const char *word : kPriceWords) XPListBox1012->Items->Add(word);
  if (!SharedSettings.showHighLowLimit) {
    // Index 4 is deleted before 3 so the second delete is not shifted. This needs kPriceWords to
    // have at least five entries.
    XPListBox1012->Items->Delete(4);
    XPListBox1012->Items->Delete(3);
    static_cast<TControl *>(XPListBox1012)->Height = 40;
  }
  // The offset flags are refilled only in GrapPriceMode 0. DropDownCount is set one above the item
  // count so the whole list drops down.
  if (GrapPriceMode == 0) {
    ComboBox1002->Items->Clear();
    for (const std::string &flag : SharedSettings.offsetFlags) ComboBox1002->Items->Add(flag.c_str());
    ComboBox1002->DropDownCount = ComboBox1002->Items->Count + 1;
  }
  // The default of 1 keeps both max-volume buttons enabled unless the key is set to 0.
  const bool maxVolume = Cfg().GetInt(kTradingKind, "Option", "AllowQuaryMaxVol", 1) != 0;
  XPButton1026->Enabled = maxVolume;
  XPButton39->Enabled = maxVolume;
  return true;
}

// The transfer and statistics items of the tree and the tab bar, the bank's
// name, and the custom items of the first set-up.
void TradePanel::SetUpFunctionTree() {
  const TTVChangedEvent change = XPTreeView1->OnChange;
  // OnChange is detached so inserting and deleting nodes does not run the tree's change handler;
  // it is restored further down.
  XPTreeView1->OnChange = nullptr;
  const bool transfer = SharedSettings.showTransfer;
  const bool statistics = SharedSettings.showStatistics;
  // Both nodes are looked up before any insert, so they reflect the tree as it was left by the
  // last set-up.
  TTreeNode *transferNode = FindNodeByImage(XPTreeView1, kTransferImage);
  TTreeNode *statisticsNode = FindNodeByImage(XPTreeView1, kStatisticsImage);
  // An item that comes back takes its place among the form's items (the
  // canonical indexes 8 and 9), before the custom items.
  if (transfer && transferNode == nullptr) InsertItemBefore(XPTreeView1, kTransferTab, "银期转帐", kTransferImage);
  if (statistics && statisticsNode == nullptr) {
    // Statistics goes right after transfer when transfer is present (index 9), otherwise at 8.
    const bool withTransfer = FindNodeByImage(XPTreeView1, kTransferImage) != nullptr;
    InsertItemBefore(XPTreeView1, withTransfer ? kTransferTab + 1 : kTransferTab, "交易统计", kStatisticsImage);
  }
  // The lookup is repeated because the variables may be null or refer to the state before the
  // inserts.
  if (!transfer && (transferNode = FindNodeByImage(XPTreeView1, kTransferImage)) != nullptr) transferNode->Delete();
  if (!statistics && (statisticsNode = FindNodeByImage(XPTreeView1, kStatisticsImage)) != nullptr) {
    statisticsNode->Delete();
  }
  const std::string bank = Cfg().GetString(kTradingKind, "Option", "BankSecuName", "");
  if (!bank.empty() && transfer) {
    const size_t blank = bank.find(' ');
    // The tree gets the text after the first blank, for example "A B" gives "B"; a name without a
    // blank is used whole. The tab gets the full name.
    const std::string text = blank == std::string::npos ? bank : bank.substr(blank + 1);
    if (XPTreeView1->Items->Count > 8) XPTreeView1->Items->Item[8]->Text = text.c_str();
    if (XPTabControl1->Tabs->Count > kTransferTab) XPTabControl1->Tabs->Strings[kTransferTab] = bank.c_str();
  }
  XPTreeView1->OnChange = change;
  // The custom items are added only while firstSetUp_ is 1; SetUpQueryTabs, called next, sets it
  // to 2, so they are added once.
  if (firstSetUp_ == 1) {
    for (int i = 1;; ++i) {
      char key[32];
      std::snprintf(key, sizeof key, "treeItem%i", i);
      const std::string value = ReadProfile("treeView", key, UserSettingFile().c_str(), 128);
      if (value.empty()) break;
      // The caption is the part before the first ':'; a value without one is used whole. Image -1
      // shows no icon.
      TTreeNode *node = XPTreeView1->Items->Add(nullptr, value.substr(0, value.find(':')).c_str());
      node->ImageIndex = -1;
      node->SelectedIndex = -1;
    }
  }
  TStrings *tabs = XPTabControl1->Tabs;
  // The transfer tab is appended only when exactly eight tabs exist, which puts it at index 8;
  // hiding it deletes index 8.
  if (transfer && tabs->Count == kTransferTab) tabs->Add(bank.empty() ? "银期转帐" : bank.c_str());
  if (!transfer && tabs->Count > kTransferTab) tabs->Delete(kTransferTab);
}

// The query tabs of the first set-up: Item1, Item2, ... of section chaxun;
// empty items are passed over, the first empty one from Item7 on ends it.
void TradePanel::SetUpQueryTabs() {
  if (firstSetUp_ != 1) return;
  for (int i = 1;; ++i) {
    char key[16];
    std::snprintf(key, sizeof key, "Item%i", i);
    const std::string caption = ReadProfile("chaxun", key, UserSettingFile().c_str(), 128);
    if (caption.empty()) {
      // For example, with Item1 to Item3 set and Item4 to Item7 empty, three tabs are added: Item4
      // to Item6 are passed over and the empty Item7 ends the loop.
      if (i >= 7) break;
      continue;
    }
    XPTabControl2->Tabs->Add(caption.c_str());
  }
  // This marks the first set-up as done, so query tabs and custom tree items are not added again
  // on later set-ups.
  firstSetUp_ = 2;
}

// The lists' optional columns by the settings.
void TradePanel::SetUpListColumns() {
  const bool speculationOnly = Cfg().GetInt(kUserSettingKind, "Trade", "OnlySpeculation", 0) != 0;
  // OnlySpeculation hides column 11 of views 3 and 1 and column 6 of view 2; otherwise each is 37
  // wide.
  SetColumnWidth(XPListView3, 11, speculationOnly ? 0 : 37);
  SetColumnWidth(XPListView1, 11, speculationOnly ? 0 : 37);
  SetColumnWidth(XPListView2, 6, speculationOnly ? 0 : 37);
  SetColumnWidth(XPListView3, 12, Cfg().GetInt(kUserSettingKind, "Trade", "Deposit", 0) != 0 ? 90 : 0);
  SetColumnWidth(XPListView2, 8, Cfg().GetInt(kUserSettingKind, "Trade", "CloseProfit", 0) != 0 ? 90 : 0);
  SetColumnWidth(XPListView2, 9, Cfg().GetInt(kUserSettingKind, "Trade", "TradingFee", 0) != 0 ? 72 : 0);
  if (Cfg().GetInt(kTradingKind, "Option", "ShowCloseYesday", 0) == 0) SetColumnWidth(XPListView3, 2, 0);
  const bool classification = Cfg().GetInt(kTradingKind, "Option", "Queryclassification", 0) != 0;
  XPRadioButton1->Visible = classification;
  XPRadioButton2->Visible = classification;
  // Columns 13 and 14 of XPListView3 are hidden on every set-up.
  SetColumnWidth(XPListView3, 13, 0);
  SetColumnWidth(XPListView3, 14, 0);
  // With IOfundpwd 0 the tabs are replaced by the two fixed ones; otherwise the form's tabs stay.
  if (Cfg().GetInt(kTradingKind, "Option", "IOfundpwd", 0) == 0) {
    XPTabControl6->Tabs->Clear();
    XPTabControl6->Tabs->Add("出入金操作");
    XPTabControl6->Tabs->Add("出入金查询");
  }
}

// The server list from the adapter, up to the first empty name.
void TradePanel::SetUpServers() {
  XPListBox1->Items->Clear();
  XPListBox1->Enabled = true;
  // The list is emptied and all four UI radio buttons re-enabled even when the adapter entries are
  // missing.
  for (TXPRadioButton *mode : {XPRadioButtonUI1, XPRadioButtonUI2, XPRadioButtonUI3, XPRadioButtonUI4}) {
    mode->Enabled = true;
  }
  if (TraderDllApi.GetServerCount == nullptr || TraderDllApi.GetServerName == nullptr) return;
  const int count = static_cast<int>(TraderDllApi.GetServerCount());
  for (int i = 0; i < count; ++i) {
    char name[256] = {};
    TraderDllApi.GetServerName(i, name, sizeof name);
    name[sizeof name - 1] = '\0';
    // An empty name ends the list early, even if the count reported more servers.
    if (name[0] == '\0') break;
    XPListBox1->Items->Add(name);
  }
}

// Empty, enabled inputs; "登录"; the panel unlocked.
void TradePanel::ResetLoginForm() {
  XPComboBox1->Text = "";
  XPEdit5->Text = "";
  XPEditSK1->Text = "";
  for (TWinControl *input : std::initializer_list<TWinControl *>{XPComboBox1, XPEdit5, XPEditSK1}) {
    input->Enabled = true;
  }
  XPComboBoxSecurityType->Enabled = true;
  XPComboBoxSecurityType->Visible = true;
  LabelSecurityType->Visible = true;
  XPEditSK1->Visible = true;
  XPCheckBox1->Enabled = true;
  Label1->Enabled = true;
  XPButton5->Caption = "登录";
  XPButton5->Enabled = true;
  // Clearing the lock flag lets the idle-lock check in CheckIdleLock lock the panel again later.
  main_.tradeLocked = false;
}

// The digits 0-9 dealt to the ten digit keys in a random order: for digit
// d one of the 10 - d keys still free, with equal chance. The shuffle only
// varies the picture; nothing depends on it.
void TradePanel::DealSoftKeys() {
  // Seeded from the tick count, so the layout changes from run to run.
  std::minstd_rand random(GetTickCount());
  std::vector<TXPButton *> free(SoftKeyButtons, SoftKeyButtons + 10);
  for (int digit = 0; digit < 10; ++digit) {
    // The range is rebuilt each pass because free shrinks: digit 0 picks among 10 keys and digit 9
    // gets the last one left. SoftKeyButtons must hold ten non-null buttons.
    std::uniform_int_distribution<size_t> pick(0, free.size() - 1);
    const size_t at = pick(random);
    char caption[4];
    std::snprintf(caption, sizeof caption, "%d", digit);
    free[at]->Caption = caption;
    // Removing the chosen key ensures no key gets two digits.
    free.erase(free.begin() + static_cast<std::ptrdiff_t>(at));
  }
}

// "保存客户号" and the remembered accounts, the first one selected.
void TradePanel::SetUpAccounts() {
  const std::string shortName = ShortNameOfTradeSystem();
  XPCheckBox1->Checked = SaveAccountSetting(shortName);
  XPComboBox1->Items->Clear();
  for (const std::string &account : RememberedAccounts(shortName)) XPComboBox1->Items->Add(account.c_str());
  // With no remembered accounts the combo keeps no selection.
  if (XPComboBox1->Items->Count > 0) XPComboBox1->ItemIndex = 0;
}

// ---- Mode 1: the investor's settings ------------------------------------------

void TradePanel::SetUpInvestor() {
  char id[16] = {};
  if (TraderDllApi.GetInvestor != nullptr) TraderDllApi.GetInvestor(nullptr, id, nullptr);
  // Forces termination in case the adapter fills all 16 bytes.
  id[sizeof id - 1] = '\0';
  InvestorID = id;
  // Here the short-name entry is called with null and its return value is used as the kind; it is
  // 0 when the entry is missing.
  const int kind = TraderDllApi.GetShortNameOfTradeSystem != nullptr ? TraderDllApi.GetShortNameOfTradeSystem(nullptr)
                                                                      : 0;
  InvestorSettings = LoadInvestorTradeSettings(InvestorID, kind);
  const InvestorTradeSettings &s = InvestorSettings;
  // These values go to the tag and main_ before TakeInvestorSettings, and ResetLists below reads
  // main_.orderPanelLayout, so this order must hold.
  XPButton48->Tag = s.hideTradePanel;
  main_.panelHeightPpm = s.pPercent;
  main_.panelWidthPpm = s.pPercentWidth;
  TakeInvestorSettings();
  ResetOrderPanel();
  ResetLists();
}

void TradePanel::ResetOrderPanel() {
  // The investor's order colour paints all three order-panel parts alike.
  const auto colour = static_cast<TColor>(OrderPanelColor(InvestorSettings.orderColor));
  for (TPanel *part : {PanelF24, PanelF25, PanelF29}) part->Color = colour;
  if (links_.autoOrders != nullptr) links_.autoOrders->Conditions().List().Clear();
  FreeContractTable();
  ClearContractCombos();
  for (TXPComboBox *kind : {ComboBox1005, ComboBox5}) kind->ItemIndex = 0;
  for (TXPComboBox *hedge : {ComboBoxHedge, ComboBoxHedge2}) hedge->ItemIndex = 0;
  // Hedge flag '1' is set together with index 0 of both hedge combos.
  CurrentHedgeFlag = '1';
  // IndexOf gives -1 when the mapped text is not in the list, which leaves no offset selected.
  ComboBox1002->ItemIndex = ComboBox1002->Items->IndexOf(MapOffsetFlagText("订立").c_str());
  SetVolume(XPEdit1, UpDown1);
  SetVolume(XPEdit1001, UpDown1001);
  SetVolume(XPEditF19, XPUpDownF13);
  Label9->Caption = "可 开: ";
  // The queue-price wording is used when defaultPrice is nonzero or the system is TSYS1; otherwise
  // the counterparty price is used.
  const bool queuePrice = InvestorSettings.defaultPrice != 0 || ShortNameOfTradeSystem() == "TSYS1";
  XPEdit1002->Text = queuePrice ? "挂单价" : "对手价";
  XPEdit2->Text = queuePrice ? "挂单价" : "对手价";
  XPButton19->Caption = "确认";
  XPButton18->Caption = "退出";
  XPMemo3->Lines->Clear();
  XPRichEdit1->Lines->Clear();
  for (TXPTabControl *tabs : {XPTabControl2, XPTabControl3, XPTabControl5}) {
    // Tab index 0 is set only on tab bars that have tabs.
    if (tabs->Tabs->Count > 0) tabs->TabIndex = 0;
  }
}

void TradePanel::ResetLists() {
  // The session's order records are cleared before the view that shows them.
  if (links_.session != nullptr) links_.session->Orders().Clear();
  XPListView1->Items->Clear();
  // Layout 2 forces button 3 and hides button 4; the stored orderTag is then not applied.
  if (main_.orderPanelLayout == 2) {
    XPPushRadioButton3->Checked = true;
    XPPushRadioButton4->Visible = false;
    XPCheckBoxF5->Checked = true;
  } else {
    XPPushRadioButton4->Visible = true;
    XPListView1->Tag = InvestorSettings.orderTag;
    // The tens digit of orderTag chooses: 10 or 15 checks button 3, while 20 or 5 checks button 4.
    // SaveLayoutKeys stores this tag, defaulting to 10.
    const bool cancellable = InvestorSettings.orderTag / 10 == 1;
    XPPushRadioButton3->Checked = cancellable;
    XPPushRadioButton4->Checked = !cancellable;
  }
  if (links_.session != nullptr) links_.session->Trades().Clear();
  XPListView2->Items->Clear();
  XPRadioButton3->Checked = true;
  XPPushRadioButton2->Visible = main_.orderPanelLayout == 3;
  // Stop orders are released before the positions they relate to are cleared.
  if (links_.autoOrders != nullptr) links_.autoOrders->Stops().ReleaseAllStopOrders();
  if (links_.session != nullptr) links_.session->Positions().Clear();
  XPListView3->Items->Clear();
}
