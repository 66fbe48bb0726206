#include "frame/main/Mainform.h"
#include "frame/main/MainformGlobals.h"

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
  RunSeam(Seams.updateHotkeyCaptions);
}

// The calls from one job of the window to another, made through the
// seams each job declares; tests replace them to record.
void TMFrame::ConnectSections() {
  Seams.installKeyRouter = [this] {
    Application->OnMessage = [this](MSG &msg, bool &handled) { AppMessage(msg, handled); };
  };
  Seams.updateHotkeyCaptions = [this] { UpdateHotkeyCaptions(); };
  Seams.createKeyboardWizard = [this] {
    if (SmartKB != nullptr) return;
    SmartKB = new TSmartKB(this);
    Wizard = &SmartKB->Wizard();
  };
  commandSeams.chooseUserBlock = [this]() -> int32_t {
    std::unique_ptr<BlockChooser> chooser = UserBlockChooser(this, "加入自选板块")();
    chooser->ShowModal();
    return chooser->Chosen() ? chooser->ChosenId() : -1;
  };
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

// The trading lists changed (2565 wParam 0): every chart pane takes its own
// position and order marks again.
void TMFrame::ConnectChartViews() {
  reloadChartMarks = [](TMultiViewChild *pane) {
    if (auto *chart = dynamic_cast<TDrawView *>(pane)) chart->LoadOwnOrders();
  };
  commandSeams.setKLinePeriod = [](TMultiViewChild *pane, int32_t period) {
    if (auto *chart = dynamic_cast<TTechForm *>(pane)) chart->SetPeriod(period);
  };
  commandSeams.applyIndicator = [](TMultiViewChild *pane, const char *name) {
    if (auto *chart = dynamic_cast<TTechForm *>(pane)) chart->ApplyIndex(name, true);
  };
  setChartZoom = [](TMultiViewChild *pane, int zoom) {
    if (auto *chart = dynamic_cast<TTechForm *>(pane)) chart->SetZoomLevel(zoom);
  };
  setTickZoom = [](TMultiViewChild *pane, int zoom) {
    if (auto *chart = dynamic_cast<TRendForm *>(pane)) chart->SetTickZoom(zoom);
  };
  reloadViewProperties = [](TMultiViewChild *pane) {
    if (auto *chart = dynamic_cast<TTechForm *>(pane)) chart->ReloadUiProperty();
    if (auto *trend = dynamic_cast<TRendForm *>(pane)) trend->ApplyViewProperties();
    if (auto *table = dynamic_cast<TReport *>(pane)) table->ReloadUiProperty();
    ReloadOptionBoardProperty(pane);
  };
  ConnectPeriodControls();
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

// Commands 63 and 64 (add, close a block tab), 65's block and the block
// of a kind-block command reach the quote table; the fast-change answer
// repaints the column of the table that asked. A chart's view commands
// (its pages, F1 and F2, and the K-line chart's indicator pages) go to its
// page switch.
void TMFrame::ConnectQuoteTables() {
  commandSeams.viewCommand = [](TMultiViewChild *pane, int code) {
    if (code >= 66 && code <= 73) {
      ChartHotKeyCommand(pane, code);
      return;
    }
    const bool pageCode = (code >= 28 && code <= 31) || (code >= 77 && code <= 80);
    if (auto *chart = dynamic_cast<TDrawView *>(pane); chart != nullptr && pageCode) {
      chart->SwitchSidePage(code);
      return;
    }
    auto *table = dynamic_cast<TReport *>(pane);
    if (table == nullptr) return;
    if (code == 63) table->N1Click(nullptr);
    if (code == 64) table->N3Click(nullptr);
  };
  commandSeams.rankingSelection = [](TMultiViewChild *pane, STKPTR *instrument) {
    auto *ranking = dynamic_cast<TInteSort *>(pane);
    return ranking != nullptr && ranking->SelectedInstrument(instrument);
  };
  commandSeams.addToBlock = [](TMultiViewChild *pane, int32_t blockId) {
    if (auto *table = dynamic_cast<TReport *>(pane)) table->AddSelectedToBlock(static_cast<uint16_t>(blockId));
  };
  commandSeams.showBlockTab = [](TMultiViewChild *pane, int32_t blockId) {
    if (auto *table = dynamic_cast<TReport *>(pane)) table->ShowBlockTab(static_cast<uint16_t>(blockId), 0);
  };
  ConnectRankingPanes();
  // A paging key or wheel step marks the table until the 30 ms timer finds
  // the paging time over.
  commandSeams.pageQuoteTable = [](TMultiViewChild *pane) -> HWND {
    auto *table = dynamic_cast<TReport *>(pane);
    if (table == nullptr) return nullptr;
    table->PagingKeyDown = 1;
    return table->DrawGrid1->Handle;
  };
  clearPagingKey = [](TMultiViewChild &pane) {
    if (auto *table = dynamic_cast<TReport *>(&pane)) table->PagingKeyDown = 0;
  };
  ConnectQuoteTableHost();
  removeBlockTab = [](TMultiViewChild *pane, int blockId) {
    if (auto *table = dynamic_cast<TReport *>(pane)) table->RemoveBlockTab(static_cast<uint16_t>(blockId));
  };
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
