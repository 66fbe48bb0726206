// The developer test menu of the tools menu (its switches are the menu
// marks, read through the main window; nothing is saved), the option
// commands (the option T-quote pane, the option screening window, the bars'
// display options) and the test whether a futures market trades.
#include <cstdint>
#include <memory>

#include "core/base/WindowMessages.h"
#include "core/latency/Datalog.h"
#include "core/latency/TimeRecorder.h"
#include "frame/main/Mainform.h"
#include "frame/main/MainformMenuHost.h"
#include "market/calendar/PackedTime.h"
#include "market/series/DataAgent.h"
#include "market/store/MarketData.h"
#include "market/store/MarketLookup.h"
#include "market/store/MarketTables.h"
#include "market/ui/MarketSelectDlg.h"
#include "net/realtime/RealDataClnt.h"
#include "options/datacenter/SBStockDataCenter.h"
#include "platform/user/Message.h"

namespace mainform_testmenu {

// Where the latency recorder's stamps are saved.
constexpr const char *kSpeedTestFolder = ".\\SpeedTest";

// The market-state notice of 2026 (event class 0, kind 3): 0x10000 +
// market * 256 + state.
constexpr WPARAM kMarketStateNotice = 3;
LPARAM MarketStateParam(int market, uint8_t state) { return 0x10000 + market * 256 + state; }

// A switch: the item's own mark toggles.
void Toggle(TMenuItem *item) {
  if (item != nullptr) item->Checked = !item->Checked;
}

bool Checked(const TMenuItem *item) { return item != nullptr && item->Checked; }

}  // namespace mainform_testmenu

void TMFrame::ConnectTestMenu() {
  const auto wire = [](TMenuItem *item, TNotifyEvent click) {
    if (item == nullptr) return;
    item->OnClick = std::move(click);
    item->Enabled = true;
  };
  wire(O3, [this](TObject *sender) { O3Click(sender); });
  wire(N84, [this](TObject *sender) { N84Click(sender); });
  wire(E1, [this](TObject *sender) { E1Click(sender); });
  wire(KH1, [this](TObject *sender) { KH1Click(sender); });
  wire(T2, [this](TObject *sender) { T2Click(sender); });
  wire(N111, [this](TObject *sender) { N111Click(sender); });
  wire(S3, [this](TObject *sender) { S3Click(sender); });
  wire(T4, [this](TObject *sender) { T4Click(sender); });
  wire(V2, [this](TObject *sender) { V2Click(sender); });
  wire(V3, [this](TObject *sender) { V3Click(sender); });
  wire(T5, [this](TObject *sender) { T5Click(sender); });
  // The mode items stay disabled while the server's mode is taken; nothing
  // enables R4.
  for (TMenuItem *item : {N86, N87, N88}) {
    if (item != nullptr) item->OnClick = [this](TObject *sender) { OnAvgCalcModeClick(sender); };
  }
  if (R4 != nullptr) R4->OnClick = [this](TObject *sender) { R4Click(sender); };
  // Enabled by the registration of the screening window's opener.
  if (OptionFilt != nullptr) OptionFilt->OnClick = [this](TObject *sender) { OptionFiltClick(sender); };
  // The bar agents read the two switches at every build, through the
  // process's main window (none: both off).
  SeriesAgentHooks &hooks = GetSeriesAgentHooks();
  hooks.halveBarCount = [] { return MFrame != nullptr && mainform_testmenu::Checked(MFrame->KH1); };
  hooks.historyBarsOnly = [] { return MFrame != nullptr && mainform_testmenu::Checked(MFrame->T2); };
}

// ---------------------------------------------------------------- markets

bool TMFrame::ChooseTestMarket(int &market) {
  auto dialog = std::make_unique<TMarketSelectDlg>(this);
  SetModalDialogFlags(true);
  const int result = MenuHost().RunMarketSelect(*dialog);
  SetModalDialogFlags(false);
  if (result != mrOk) return false;
  market = dialog->SelectedMarketIndex;
  return market >= 0 && market < static_cast<int>(GetMarketCount()) &&
         GetMarketData(static_cast<uint32_t>(market)) != nullptr;
}

// The market goes live as if the quote server had said so: the data-event
// handler starts its re-initialisation, and its code table is asked for
// within seconds.
void TMFrame::O3Click(TObject *) {
  int market = 0;
  if (!ChooseTestMarket(market)) return;
  GetMarketData(static_cast<uint32_t>(market))->marketState = kMarketTrading;
  PostMessageA(Handle, kMsgDataEvent, mainform_testmenu::kMarketStateNotice,
               mainform_testmenu::MarketStateParam(market, kMarketTrading));
  CodeTableRefreshSoon = true;
}

// The market's clock one calendar day back; its trade date follows.
void TMFrame::N111Click(TObject *) {
  int market = 0;
  if (!ChooseTestMarket(market)) return;
  TMarketData *store = GetMarketData(static_cast<uint32_t>(market));
  DateTimeRecord time;
  time.CopyFrom(store->marketTime);
  time.PrevDay();
  store->SetMarketTime(time);
  store->ComputeTradeDate();
  CodeTableRefreshSoon = true;
}

int TMFrame::IsMarketInSession(int32_t marketCode) { return ::IsMarketInSession(marketCode) ? 1 : 0; }

int TMFrame::IsAnyTradeMarketOpen() { return IsAnyTradeMarketInSession() ? 1 : 0; }

// ---------------------------------------------------------------- average price

void TMFrame::N84Click(TObject *) {
  mainform_testmenu::Toggle(N84);
  const bool own = !N84->Checked;
  for (TMenuItem *item : {N86, N87, N88}) item->Enabled = own;
}

void TMFrame::OnAvgCalcModeClick(TObject *Sender) {
  if (N84->Checked) return;
  auto *clicked = dynamic_cast<TMenuItem *>(Sender);
  if (clicked != N86 && clicked != N87 && clicked != N88) return;
  for (TMenuItem *item : {N86, N87, N88}) item->Checked = item == clicked;
}

int32_t TMFrame::TrendAverageItem() const {
  using mainform_testmenu::Checked;
  if (Checked(N84)) return 0;
  if (Checked(N86)) return 1;
  if (Checked(N87)) return 2;
  return 3;
}

// ---------------------------------------------------------------- switches

// A four-byte write to address 0: the crash report takes over. The
// sanitizers' own check would end the process before the fault.
__attribute__((no_sanitize("undefined"))) void TMFrame::E1Click(TObject *) {
  volatile int32_t *volatile nowhere = nullptr;
  *nowhere = 0;
}

void TMFrame::KH1Click(TObject *) { mainform_testmenu::Toggle(KH1); }

void TMFrame::T2Click(TObject *) { mainform_testmenu::Toggle(T2); }

// ---------------------------------------------------------------- latency

void TMFrame::S3Click(TObject *) { TimeRecorder::Instance().Start(); }

void TMFrame::T4Click(TObject *) { TimeRecorder::Instance().Stop(); }

void TMFrame::V2Click(TObject *) { TimeRecorder::Instance().SaveResults(mainform_testmenu::kSpeedTestFolder); }

void TMFrame::R4Click(TObject *) {
  if (RealDataClient != nullptr) ClearLatencyLog();
}

void TMFrame::V3Click(TObject *) {
  if (RealDataClient != nullptr) WriteLatencyLog();
}

// ---------------------------------------------------------------- option commands

void TMFrame::T5Click(TObject *) { PostPaneCommand(kMsgPaneOptionBoard); }

// The screening window's opener makes the one window when none exists and
// shows it modelessly in front.
void TMFrame::OptionFiltClick(TObject *) { OpenDialog("TOptionFilterForm", false); }

// The options dialog on its status-bar and tool-bar page alone.
void TMFrame::C3Click(TObject *) {
  DialogRequest request;
  request.optionPage = 3;
  request.optionPageList = false;
  if (OpenDialog("TQuoteOptionDlg", request, true) != mrOk) return;
  if (SBStockDataCenter *center = GetSBStockDataCenter()) center->LoadData(nullptr);
  BuildSubscription(true);
  Panel2->Invalidate();
}
