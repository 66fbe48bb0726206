// The view, window and information commands of the main menu (系统, 视图,
// the page menu's window items, 新闻, two help items), the dialog openers
// other subsystems register, and the repaint services the option dialog
// calls.
#include <cstring>
#include <string>

#include "chart/Overlappedstock/Overlappedstock.h"
#include "chart/Techfm/Techfm.h"
#include "core/base/WindowMessages.h"
#include "core/config/Configure.h"
#include "core/env/HotKey.h"
#include "core/wnd/EMenuBar.h"
#include "frame/main/Mainform.h"
#include "frame/main/MainformConfig.h"
#include "frame/main/MainformViewHost.h"
#include "market/store/MarketRecords.h"
#include "market/store/MarketTables.h"
#include "net/info/NormalClnt.h"
#include "net/realtime/RealDataClnt.h"
#include "platform/kernel/TimeApi.h"
#include "platform/user/Message.h"
#include "platform/user/MessageBox.h"
#include "platform/user/ShellApi.h"
#include "platform/user/VirtualKeys.h"
#include "platform/user/Window.h"
#include "quotetable/Reptform/Reptform.h"
#include "trend/Dynform/Dynform.h"
#include "views/cmdbox/MVCmdBox.h"
#include "views/helpers/ShortcutText.h"
#include "views/helpers/ViewFlags.h"
#include "views/page/Mvmain.h"
#include "views/records/DefaultViewAttr.h"
#include "views/records/ViewKinds.h"

namespace mainform_viewcmd {

// N1Click picks between these two captions for C1.
constexpr const char *kConnectCaption = "连接主站(&C)";
constexpr const char *kDisconnectCaption = "断开连接(&D)";
constexpr const char *kZoomCaption = "窗口放大      %s";
constexpr const char *kRestoreCaption = "窗口还原      %s";
// Command codes for ExecuteCommand. kZoomCommand also indexes HotKeyTable from one, so 40 reads
// entry 39.
constexpr uint8_t kZoomCommand = 40;
constexpr uint8_t kNewsCommand = 44;
constexpr uint8_t kF10Command = 46;
// Event code that N161Click sends to the active pane.
constexpr int32_t kInfoMineEvent = 19;
// Used only when Help/ManualURL is missing from the user settings.
constexpr const char *kManualDefault = "http://www.example.com/help/manual/index.htm";

// Every pane of the page, first to last.
template <class Visit>
void ForEachPane(TMultiViewMain *page, Visit visit) {
  if (page == nullptr) return;
  for (int i = 0; i < page->ViewCount(); ++i)
    if (TMultiViewChild *pane = page->ViewAt(i)) visit(pane);
}

}  // namespace mainform_viewcmd

// ---------------------------------------------------------------- dialog openers

void TMFrame::RegisterDialogOpener(const std::string &name, DialogOpener opener) {
  // An empty opener removes the name; a non-empty one replaces any earlier opener of that name. In
  // both cases the menu items are enabled or disabled again to match.
  if (opener) {
    dialogOpeners_[name] = std::move(opener);
  } else {
    dialogOpeners_.erase(name);
  }
  EnableDialogItems();
}

bool TMFrame::HasDialogOpener(const std::string &name) const { return dialogOpeners_.count(name) != 0; }

int TMFrame::OpenDialog(const std::string &name, DialogRequest &request, bool modal) {
  // An unknown name returns 0 and opens nothing; callers compare the result with mrOk, so 0 reads
  // as not OK.
  const auto found = dialogOpeners_.find(name);
  if (found == dialogOpeners_.end()) return 0;
  // A copy: the opener may register again while it runs.
  const DialogOpener opener = found->second;
  // A non-modal opener runs with the key router left on.
  if (!modal) return opener(request);
  // Both flags stay raised for the whole modal call and are dropped when the opener returns, so
  // keys are not routed while the dialog runs.
  KeyRouterPaused = true;
  ModalDialogOpen = true;
  const int result = opener(request);
  KeyRouterPaused = false;
  ModalDialogOpen = false;
  return result;
}

// For dialogs that take no input; the request is dropped after the call.
int TMFrame::OpenDialog(const std::string &name, bool modal) {
  DialogRequest request;
  return OpenDialog(name, request, modal);
}

// Each dialog-backed item and tool button follows whether its opener is registered, and N81 and
// N78 share one dialog. The line-tool items and LineBtn are always enabled here.
void TMFrame::EnableDialogItems() {
  const auto enable = [](TMenuItem *item, bool on) {
    if (item != nullptr) item->Enabled = on;
  };
  enable(O2, HasDialogOpener("TQuoteOptionDlg"));
  enable(N35, HasDialogOpener("TSetHotkeyDlg"));
  enable(S1, HasDialogOpener("TAlartfm"));
  enable(L1, HasDialogOpener("TAlarmWin"));
  if (ToolButton19 != nullptr) ToolButton19->Enabled = HasDialogOpener("TAlarmWin");
  enable(N81, HasDialogOpener("TIndexManagerDlg"));
  enable(N78, HasDialogOpener("TIndexManagerDlg"));
  enable(N55, HasDialogOpener("TInputTextDlg"));
  // The option screening window.
  enable(OptionFilt, HasDialogOpener("TOptionFilterForm"));
  if (ToolButton8 != nullptr) ToolButton8->Enabled = HasDialogOpener("TOptionFilterForm");
  for (TMenuItem *item : LineItems) enable(item, true);
  if (LineBtn != nullptr) LineBtn->Enabled = true;
  EnableBarCustomize();
}

// ---------------------------------------------------------------- wiring

void TMFrame::ConnectMenuCommands() {
  using namespace mainform_viewcmd;
  // Wiring enables every item it touches, so EnableDialogItems runs last to disable the items
  // whose dialog has no opener.
  ConnectLinePalette();
  ConnectViewItems();
  ConnectAnalysisItems();
  ConnectToolsItems();
  EnableDialogItems();
}

namespace mainform_viewcmd {

// The item's OnClick runs the handler with the item as sender; the item
// works from now on.
template <class Handler>
void Wire(TMenuItem *item, Handler handler) {
  if (item == nullptr) return;
  item->OnClick = handler;
  item->Enabled = true;
}

}  // namespace mainform_viewcmd

void TMFrame::ConnectViewItems() {
  using mainform_viewcmd::Wire;
  // N1 is assigned directly rather than through Wire, so it must not be null, and its Enabled
  // state is left as it is.
  N1->OnClick = [this](TObject *sender) { N1Click(sender); };
  Wire(MenuItem94, [this](TObject *sender) { MenuItem94Click(sender); });
  Wire(N51, [this](TObject *sender) { N51Click(sender); });
  Wire(MenuItem100, [this](TObject *sender) { MenuItem100Click(sender); });
  Wire(N54, [this](TObject *sender) { N54Click(sender); });
  Wire(N11, [this](TObject *sender) { N11Click(sender); });
  Wire(MenuItem90, [this](TObject *sender) { MenuItem90Click(sender); });
  // Each item posts its own page message for the active pane. posted is captured by value, so
  // every lambda keeps its own message.
  const std::pair<TMenuItem *, UINT> paneItems[] = {
      {N58, kMsgPaneSplitHorizontal}, {N59, kMsgPaneSplitVertical}, {N57, kMsgPaneClose},
      {N14, kMsgPaneQuoteTable},      {TICK1, kMsgPaneTickChart},  {N15, kMsgPaneMinuteChart},
      {N16, kMsgPaneKLineChart}};
  for (const auto &[item, message] : paneItems) {
    const UINT posted = message;
    Wire(item, [this, posted](TObject *) { PostPaneCommand(posted); });
  }
  Wire(N26, [this](TObject *) { ExecuteCommand(mainform_viewcmd::kNewsCommand); });
  Wire(F101, [this](TObject *) { ExecuteCommand(mainform_viewcmd::kF10Command); });
  Wire(N161, [this](TObject *sender) { N161Click(sender); });
  // Both items open the exchange-information view, one with block 0 and the other with block 2.
  Wire(N44, [this](TObject *) { ShowExchangeInfo(0); });
  Wire(N45, [this](TObject *) { ShowExchangeInfo(2); });
  Wire(MenuItem167, [this](TObject *sender) { MenuItem167Click(sender); });
  // Keeps the menu bar window the same size as Panel9.
  Panel9->OnResize = [this](TObject *sender) { Panel9Resize(sender); };
}

// ---------------------------------------------------------------- 系统 and 视图

void TMFrame::N1Click(TObject *) {
  using namespace mainform_viewcmd;
  // Disconnect is offered only when both clients exist; with just one of them the caption still
  // offers connect.
  C1->Caption = NormalClient != nullptr && RealDataClient != nullptr ? kDisconnectCaption : kConnectCaption;
  // The zoom caption turns into the restore caption when the page has a zoomed pane, and either
  // one shows the zoom hot key's text. snprintf cuts the result at 127 characters.
  const bool zoomed = CurrentPage != nullptr && CurrentPage->ZoomedPane != nullptr;
  char caption[128];
  snprintf(caption, sizeof caption, zoomed ? kRestoreCaption : kZoomCaption,
           ShortcutText(HotKeyTable[kZoomCommand - 1].code).c_str());
  N54->Caption = caption;
}

void TMFrame::MenuItem94Click(TObject *) { MenuItem94->Checked = !MenuItem94->Checked; }

// The setting is saved as 1 or 0 under Parameter/ReportGridding and then pushed to every quote
// table on the current page.
void TMFrame::N51Click(TObject *) {
  N51->Checked = !N51->Checked;
  const bool lines = N51->Checked;
  ConfigureMgr::Instance()->SetInt(mainform_config::kSettingIni, "Parameter", "ReportGridding", lines ? 1 : 0);
  mainform_viewcmd::ForEachPane(CurrentPage, [&](TMultiViewChild *pane) {
    if (pane->Attr.Kind != kViewQuoteTable) return;
    Views().SetGridLines(pane, lines);
    Views().RepaintGrid(pane);
  });
}

// MenuItem100 and N5 show the same check, and the bar's visibility is saved as Parameter/ToolBar.
void TMFrame::MenuItem100Click(TObject *) {
  const bool shown = !MenuItem100->Checked;
  MenuItem100->Checked = shown;
  if (N5 != nullptr) N5->Checked = shown;
  ToolBar1->Visible = shown;
  ConfigureMgr::Instance()->SetInt(mainform_config::kSettingIni, "Parameter", "ToolBar", shown ? 1 : 0);
}

// Runs command 40, the same command whose hot key text N1Click puts in this item's caption.
void TMFrame::N54Click(TObject *) { ExecuteCommand(mainform_viewcmd::kZoomCommand); }

void TMFrame::N11Click(TObject *) {
  N11->Checked = !N11->Checked;
  const bool linked = N11->Checked;
  // Sets Linked on every pane of the current page to the new check state.
  mainform_viewcmd::ForEachPane(CurrentPage, [&](TMultiViewChild *pane) { pane->Linked = linked; });
}

void TMFrame::MenuItem90Click(TObject *) {
  if (TMultiViewChild *active = ActivePaneOfPage()) active->PrintView();
}

// ---------------------------------------------------------------- page window items

void TMFrame::PostPaneCommand(UINT message) {
  // The active pane goes in lParam, and the message is posted, so the page handles it after this
  // click has returned.
  TMultiViewChild *active = ActivePaneOfPage();
  if (active == nullptr) return;
  PostMessageA(CurrentPage->Handle, message, 0, reinterpret_cast<LPARAM>(active));
}

// ---------------------------------------------------------------- 新闻

void TMFrame::N161Click(TObject *) {
  TMultiViewChild *active = ActivePaneOfPage();
  if (active == nullptr) return;
  // Each field is set in turn so that no part of the instrument is left unset.
  STKPTR none;
  none.market = 0;
  none.kind = 0;
  none.index = 0;
  active->NotifyEvent(mainform_viewcmd::kInfoMineEvent, none, 0, 0);
}

// An existing exchange-information pane is activated, told the default
// instrument and takes the zoom; else one is made in the active pane's place.
void TMFrame::ShowExchangeInfo(int32_t block) {
  TMultiViewChild *active = ActivePaneOfPage();
  if (active == nullptr) return;
  VIEW_ATTR_15 attr;
  // Starts from the kind's default attributes and changes only the block.
  DefaultViewAttr(kViewExchangeInfo, attr);
  attr.CurrentBlock = block;
  TMultiViewMain *page = CurrentPage;
  TMultiViewChild *pane = page->FindPaneByKind(static_cast<int16_t>(kViewExchangeInfo), true);
  if (pane == nullptr) {
    // With no such pane, one is created at the active pane's node and nothing more happens.
    page->CreatePaneView(active->Node, attr, true, 1, true);
    return;
  }
  pane->Activate();
  pane->NotifyEvent(1, attr.Instrument, 0, 0);
  // When a different pane is zoomed, a zoom message for this pane is posted so that it becomes
  // visible. When no pane is zoomed, or this one is, nothing is posted.
  if (page->ZoomedPane != nullptr && page->ZoomedPane != pane)
    PostMessageA(page->Handle, kMsgPaneZoom, 0, reinterpret_cast<LPARAM>(pane));
}

// ---------------------------------------------------------------- help

// The manual's address through the opener (http and https only).
void TMFrame::MenuItem167Click(TObject *) {
  using namespace mainform_viewcmd;
  // Read anew on every click, falling back to kManualDefault.
  const std::string address =
      ConfigureMgr::Instance()->GetString(mainform_config::kUserSettingIni, "Help", "ManualURL", kManualDefault);
  OpenInBrowser(address.c_str());
}

// ---------------------------------------------------------------- repaint services

void TMFrame::RepaintChartPanels() {
  // Chart panes repaint their quote board, and their command box too when they have one.
  mainform_viewcmd::ForEachPane(CurrentPage, [this](TMultiViewChild *pane) {
    if (!IsChartKind(pane->Attr.Kind)) return;
    Views().RepaintQuoteBoard(pane);
    if (pane->CmdBox != nullptr) InvalidateRect(pane->CmdBox->GetHandle(), nullptr, TRUE);
  });
}

void TMFrame::ApplyReportColors() {
  // Only quote tables and option boards reapply colours here; chart panes go through
  // RepaintChartPanels.
  mainform_viewcmd::ForEachPane(CurrentPage, [](TMultiViewChild *pane) {
    if (pane->Attr.Kind == kViewQuoteTable || pane->Attr.Kind == kViewOptionBoard) pane->ApplyColors();
  });
}

void TMFrame::Panel9Resize(TObject *) {
  // Does nothing until the menu bar window exists. After that it only resizes the bar, keeping its
  // position, z-order and activation.
  if (MenuBar == nullptr || MenuBar->GetHandle() == nullptr) return;
  SetWindowPos(MenuBar->GetHandle(), nullptr, 0, 0, Panel9->Width, Panel9->Height,
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}
