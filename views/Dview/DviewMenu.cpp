// TDrawView: the chart's pop-up menu and the commands behind it.
#include <memory>
#include <string>

#include "core/base/WindowMessages.h"
#include "core/env/HotKey.h"
#include "market/blocks/BlockGroup.h"
#include "market/store/MarketData.h"
#include "platform/user/Message.h"
#include "platform/user/VirtualKeys.h"
#include "views/Dview/Dview.h"
#include "views/base/MainFrameServices.h"
#include "views/base/ViewEventCode.h"
#include "views/helpers/ChooseBlock.h"
#include "views/helpers/PriceAlarm.h"
#include "views/helpers/ShortcutText.h"
#include "views/helpers/StockPicker.h"
#include "views/helpers/ViewFlags.h"

namespace dview_menu {

// Property flag: a call without a sender goes to the quote table even for
// an option.
constexpr int32_t kPropertyOptionsToTable = 0x8000;
// Command codes of the side pages (SwitchSidePage).
constexpr int kCommandTickDetail = 28;
constexpr int kCommandPriceVolume = 30;
// Command of the new price alarm, whose caption keeps its accelerator when
// it has no hot key.
constexpr int kCommandAlarm = 81;

// A caption format with the key text of a command's hot key for %s.
std::string HotKeyCaption(const char *format, int command) {
  std::string text = format;
  const size_t at = text.find("%s");
  if (at != std::string::npos) text.replace(at, 2, ShortcutText(HotKeyTable[command - 1].code));
  return text;
}

bool HasHotKey(int command) { return !ShortcutText(HotKeyTable[command - 1].code).empty(); }

}  // namespace dview_menu

// ---- The menu ---------------------------------------------------------------------------

void TDrawView::PopupContextMenu(int x, int y) {
  if (PopupMenu1 != nullptr) PopupMenu1->Popup(x, y);
}

void TDrawView::FormContextPopup(TObject *, POINT MousePos, bool &Handled) {
  Handled = true;
  const POINT screen = ClientToScreen(MousePos);
  PopupContextMenu(screen.x, screen.y);
}

void TDrawView::PopupMenu1Popup(TObject *) {
  const STKPTR instrument = Attr.Instrument;
  const bool index = TMarketData::IsIndexKind(instrument.market, instrument.kind);
  if (NSync != nullptr) NSync->Checked = Linked;
  if (Minfm != nullptr) Minfm->Visible = true;
  if (N2 != nullptr) N2->Enabled = StockPickerAvailable();
  if (Tickfm != nullptr) Tickfm->Visible = !index;
  if (dadantiqu != nullptr) dadantiqu->Visible = !index;
  if (AddBk == nullptr) return;
  // The user blocks in use, in block-table order.
  AddBk->Clear();
  for (int i = 0; i < BlockTableCount; ++i) {
    const BlockRecord &block = BlockTable[i];
    if (block.inUse == 0 || block.blockKind <= kUserMarketBlock) continue;
    auto *item = new TMenuItem(PopupMenu1);
    item->Caption = block.name;
    item->Tag = block.blockId;
    item->OnClick = [this](TObject *s) { AddToUserBlock(s); };
    AddBk->Add(item);
  }
}

void TDrawView::UpdateMenuCaptions() {
  using dview_menu::HotKeyCaption;
  struct Row {
    TMenuItem *item;
    const char *format;
    int command;
  };
  const Row rows[] = {
      {Tickfm, "闪电图        %s", 1},    {Keckfm, "K线图         %s", 36}, {Newsfm, "新闻资讯      %s", 44},
      {Detailfm, "成交报表      %s", 28}, {Barfm, "价量分布      %s", 30},  {AddBk, "加入自选      %s", 65},
      {A2, "加入预警      %s", 81},     {N5, "信息窗口      %s", 66},
  };
  for (const Row &row : rows) {
    if (row.item != nullptr) row.item->Caption = HotKeyCaption(row.format, row.command);
  }
  if (A2 != nullptr && !dview_menu::HasHotKey(dview_menu::kCommandAlarm)) A2->Caption = "加入预警(&A)";
  TChildView::UpdateMenuCaptions();
}

// ---- Pane commands ------------------------------------------------------------------------

void TDrawView::BackClick(TObject *) {
  TWinControl *focused = ActiveControl;
  PostMessageA(focused != nullptr ? focused->Handle : Handle, WM_KEYDOWN, VK_ESCAPE, 0);
}

// From the menu always the quote table; called without a sender (the main
// window's command), an option goes to the option board unless the
// Property flags say otherwise.
void TDrawView::RepfmClick(TObject *Sender) {
  const STKPTR instrument = Attr.Instrument;
  const bool toOptionBoard = Sender == nullptr && (Attr.Property & dview_menu::kPropertyOptionsToTable) == 0 &&
                             TMarketData::IsOptionKind(instrument.market, instrument.kind);
  PostToPageContainer(toOptionBoard ? kMsgPaneOptionBoard : kMsgPaneQuoteTable);
}

void TDrawView::TstlReptfmClick(TObject *) { PostToPageContainer(kMsgPaneOptionBoard); }

void TDrawView::TickfmClick(TObject *) { PostToPageContainer(kMsgPaneTickChart); }

void TDrawView::MinfmClick(TObject *) { PostToPageContainer(kMsgPaneMinuteChart); }

void TDrawView::KeckfmClick(TObject *) { PostToPageContainer(kMsgPaneKLineChart); }

void TDrawView::NewsfmClick(TObject *) { PostToPageContainer(kMsgPaneNews); }

void TDrawView::DetailfmClick(TObject *) { SwitchSidePage(dview_menu::kCommandTickDetail); }

void TDrawView::BarfmClick(TObject *) { SwitchSidePage(dview_menu::kCommandPriceVolume); }

// ---- Instrument, blocks and alarms ------------------------------------------------------------

// Only one picker at a time. Around it only the modal flag is set, so the
// keyboard wizard stays available and its choice goes to the picker.
void TDrawView::N2Click(TObject *) {
  if (OpenStockPicker != nullptr) return;
  std::unique_ptr<StockPickerDialog> picker = MakeStockPicker(this, kStockPickerTree, Attr.CurrentBlock);
  if (picker == nullptr) return;
  OpenStockPicker = picker.get();
  picker->SelectInstrument(Attr.Instrument);
  ModalDialogOpen = true;
  const bool confirmed = picker->ShowModal() == 1;
  ModalDialogOpen = false;
  OpenStockPicker = nullptr;
  const STKPTR instrument = picker->Picked();
  if (confirmed && instrument.GetNameRecord() != nullptr)
    NotifyEvent(kEventShowInstrument, instrument, instrument.market, 0);
}

void TDrawView::AddToUserBlock(TObject *Sender) {
  const auto *item = dynamic_cast<const TMenuItem *>(Sender);
  if (item != nullptr) AddInstrumentToBlock(static_cast<int32_t>(item->Tag));
}

// A full block and an instrument it holds already are left alone; the
// panes hear of the block either way.
void TDrawView::AddInstrumentToBlock(int32_t blockId) {
  if (AppendToBlock(FindBlockById(blockId), Attr.Instrument)) SaveUserBlocks();
  MainFrameServices *host = GetMainFrameServices();
  if (host != nullptr) host->NotifyViews(kEventBlockChanged, Attr.Instrument, blockId, 0);
}

// A new price alarm on the chart's instrument.
void TDrawView::A2Click(TObject *) { AddPriceAlarm(this, Attr.Instrument); }

std::function<int(STKPTR instrument, uint16_t viewKind)> TDrawView::ShowQuoteOptionDialog;

void TDrawView::OpenDisplaySettings(bool suspendKeys) {
  if (!ShowQuoteOptionDialog) return;
  ModalDialogOpen = true;
  if (suspendKeys) KeyRouterPaused = true;
  const int result = ShowQuoteOptionDialog(Attr.Instrument, Attr.Kind);
  ModalDialogOpen = false;
  if (suspendKeys) KeyRouterPaused = false;
  const MainFrameServices *host = GetMainFrameServices();
  if (result == 1 && host != nullptr) SendMessageA(host->MainWindow(), kMsgDisplayOptionsChanged, 0, 0);
}

// ---- Side panel, link and printing -----------------------------------------------------------

void TDrawView::N5Click(TObject *) {
  if (N5 == nullptr || Panel1 == nullptr) return;
  N5->Checked = !N5->Checked;
  Panel1->Visible = N5->Checked;
  PlaceChartCmdBox();
  OnInfoPanelToggled();
  Invalidate();
}

void TDrawView::StoreSidePanel(MVCDATA_16 &data) const {
  const bool shown = N5 != nullptr ? N5->Checked : Panel1 != nullptr && Panel1->Visible;
  data.InfoVisible = shown ? 1 : 0;
}

void TDrawView::NSyncClick(TObject *) {
  Linked = !Linked;
  if (Linked) return;
  if (MainFrameServices *host = GetMainFrameServices()) host->UncheckLinkItem();
}

void TDrawView::prtClick(TObject *) { PrintView(); }

void TDrawView::Panel1Click(TObject *) { Activate(); }
