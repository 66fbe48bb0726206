#include "frame/main/Mainform.h"
#include "frame/main/MainformGlobals.h"
#include "frame/main/MainformViews.h"

#include <cstring>
#include <memory>
#include <stdexcept>

#include "chart/Cycleorderdlg/Cycleorderdlg.h"
#include "chart/Techfm/Techfm.h"
#include "trend/Dynform/Dynform.h"
#include "core/base/WindowMessages.h"
#include "core/wnd/EMenuBar.h"
#include "core/wnd/EToolTip.h"
#include "market/blocks/BlockGroup.h"
#include "market/store/DataIO.h"
#include "net/info/InfoReplies.h"
#include "net/linkport/LinkPort.h"
#include "orders/AutoOrders.h"
#include "orders/checklist/PendingOrderCheckList.h"
#include "orders/queries/TradeQueries.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/user/Message.h"
#include "platform/user/ShellApi.h"
#include "platform/vcl/Forms.h"
#include "quotetable/ColumnSets.h"
#include "quotetable/Reptform/Reptform.h"
#include "quotetable/Smtkb/Smtkb.h"
#include "trading/dispatch/TradeSession.h"
#include "trading/panel/TradePanel/TradePanel.h"
#include "views/Dview/Dview.h"
#include "views/Editblock/EdtBlkChooser.h"
#include "views/Integsort/Integsort.h"
#include "views/helpers/StockPicker.h"
#include "views/helpers/ViewFlags.h"
#include "views/page/Mvmain.h"

TMFrame *MFrame = nullptr;

// The form and its components, the menu bar over the main menu, the skin;
// the start-up sequence runs in FormCreate.
TMFrame::TMFrame(TComponent *AOwner) : TForm(AOwner) {
  FormStyle = fsMDIForm;
  BorderStyle = bsNone;
  Font->Name = "宋体";
  Font->Height = -12;
  BuildComponents();
  OnCreate = [this](TObject *sender) { FormCreate(sender); };
  OnShow = [this](TObject *sender) { FormShow(sender); };
  ownViews_ = std::make_unique<MainformViews>(*this);
  views_ = ownViews_.get();
  ConnectTimerEvents();
  ConnectSections();
  ConnectToolBar();
  ConnectStatusPanels();
  ConnectStatusBar();
  ConnectQuoteStrip();
  ConnectBarMenus();
  ConnectCaptureAndUserInfo();
  ConnectInformationMessages();
  AddPaneDumpSource();
  ConnectNews();
  MenuBar = new EMenuBar(MainMenu1);
  ArbitrageCalc = nullptr;
  RestartRequested = false;
  HandleNeeded();
  window_ = Handle;
  MFrame = this;
  previousServices_ = SetMainFrameServices(this);
  ConnectBlockEditor();
  ApplyToolBarLayout();
  LoadSkin();
  UpdateHotkeyCaptions();
}

void TMFrame::InstallKeyRouter() {
  Application->OnMessage = [this](MSG &msg, bool &handled) { AppMessage(msg, handled); };
}

void TMFrame::CreateKeyboardWizard() {
  if (SmartKB != nullptr) return;
  SmartKB = new TSmartKB(this);
  Wizard = &SmartKB->Wizard();
}

void TMFrame::ConnectSections() {
  ConnectQuoteTables();
  ConnectChartViews();
  ConnectHelpMenu();
  ConnectInstrumentPicker();
  ConnectPages();
  ConnectConfiguredMenus();
  ConnectAlarms();
  ConnectMenuCommands();
  ConnectTestMenu();
  ConnectOptionFilter();
  ConnectHotkeys();
  ConnectQuoteOption();
  ConnectFormulaDialogs();
}

// The cycle settings and the period controls of the charts.
void TMFrame::ConnectChartViews() {
  ConnectPeriodControls();
}

void TMFrame::SetViewHost(MainformViewHost *host) { views_ = host != nullptr ? host : ownViews_.get(); }

// 2567: the trading panel is made by FormCreate; before it nothing lost
// the focus.
void TMFrame::OwnerDrawPanel1Exit() {
  if (tradePanel_ != nullptr) tradePanel_->OwnerDrawPanel1Exit(nullptr);
}

// The period items of the main menu and the period buttons show the chart
// of their period (the tag); 周期设置 opens the cycle order.
void TMFrame::ConnectPeriodControls() {
  for (TMenuItem *item : {MenuItem119, MenuItem120, MenuItem121, N23, N27, N28, N31, MenuItem122, MenuItem123,
                          MenuItem124, MenuItem125, N1201, N241, N29}) {
    if (item == nullptr) continue;
    item->OnClick = [this, item](TObject *) { ShowPeriodChart(item->Tag); };
    item->Enabled = true;
  }
  for (TToolButton *button : {CycleTick, Cycle1, Cycle2, Cycle3, Cycle4, Cycle5, Cycle6, Cycle7, Cycle8, Cycle9,
                              Cycle10, Cycle11, Cycle12, Cycle13, Cycle14}) {
    if (button != nullptr) button->OnClick = [this, button](TObject *) { ShowPeriodChart(button->Tag); };
  }
  if (Y1 != nullptr) {
    Y1->OnClick = [this](TObject *) { OpenCycleSettings(); };
    Y1->Enabled = true;
  }
}

void TMFrame::DeleteKeyboardWizard() {
  Wizard = nullptr;
  delete SmartKB;
  SmartKB = nullptr;
}

void TMFrame::SaveColumnSets() {
  ::SaveColumnSets();
  SaveOptionBoardColumns();
  FreeColumnSets();
}

MainformMenuHost &TMFrame::MenuHost() const {
  // The start-up sets the host before the window is shown; a window without
  // one is a wiring fault, reported as such rather than followed.
  if (menuHost_ == nullptr) throw std::logic_error("main window without its menu host");
  return *menuHost_;
}

void TMFrame::OpenCycleSettings() {
  TCycleOrder dialog(this);
  KeyRouterPaused = true;
  ModalDialogOpen = true;
  dialog.ShowModal();
  KeyRouterPaused = false;
  ModalDialogOpen = false;
}

// The quote tables' hooks into the window: the fast-change answer repaints
// the column of the table that asked, rankings find their pane, the block
// choosers and the block settings.
void TMFrame::ConnectQuoteTables() {
  ConnectRankingPanes();
  ConnectQuoteTableHost();
}

// The pane of the current page whose request tag (ViewId) a ranking
// request carried, searched from the last pane; null when none.
TMultiViewChild *TMFrame::PaneOfRequest(HWND viewKey) const {
  if (CurrentPage == nullptr) return nullptr;
  const auto tag = static_cast<int32_t>(reinterpret_cast<intptr_t>(viewKey));
  for (int i = CurrentPage->ViewCount() - 1; i >= 0; --i) {
    TMultiViewChild *pane = CurrentPage->ViewAt(i);
    if (pane != nullptr && pane->ViewId == tag) return pane;
  }
  return nullptr;
}

// The same pane when it is a quote table.
TReport *TMFrame::QuoteTableOfRequest(HWND viewKey) const { return dynamic_cast<TReport *>(PaneOfRequest(viewKey)); }

TMFrame::~TMFrame() {
  DisconnectNews();
  DisconnectFormulaDialogs();
  RemovePaneDumpSource();
  DisconnectRankingPanes();
  DisconnectQuoteTableHost();
  SetStockPickerMaker({});
  TDrawView::ShowQuoteOptionDialog = nullptr;
  TradePanel::EditStopOrders = nullptr;
  // The hint event reaches this window's tooltip.
  if (Application != nullptr) Application->OnHint = nullptr;
  Timer1->Enabled = false;
  Timer3->Enabled = false;
  StopReLogin();
  EndAlarms();
  // Clients handed over by a re-login and never installed.
  MSG msg;
  while (PeekMessageA(&msg, window_, kMsgLoggedIn, kMsgLoggedIn, PM_REMOVE)) {
    DeleteReLoginResult(reinterpret_cast<ReLoginResult *>(msg.lParam));
  }
  checkList_.reset();
  tradeQueries_.reset();
  if (autoOrders_ != nullptr) autoOrders_->Unbind();
  autoOrders_.reset();
  tradeSession_.reset();
  TradePanel::ShowTradeDisclaimer = nullptr;
  tradePanel_.reset();
  StopLinkPort();
  DeleteClients();
  delete BlockGroup;
  BlockGroup = nullptr;
  DataIO.reset();
  WipeLoginPassword();
  delete ChartToolTip;
  ChartToolTip = nullptr;
  delete MenuBar;
  MenuBar = nullptr;
  if (ToolBarImage != nullptr) DeleteObject(HGDI(ToolBarImage));
  if (StatusBackground != nullptr) DeleteObject(HGDI(StatusBackground));
  SetMainFrameServices(previousServices_);
  DisconnectBlockEditor();
  if (MFrame == this) MFrame = nullptr;
}
