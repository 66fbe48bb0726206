// TMFrame: the display settings dialog. 选项(&O) opens it on 界面 with the
// page list, 自定义(&C) on the status-bar page alone; the quote tables and
// option boards open it on 报价窗口, the chart views on 走势图和K线图, each
// for its own instrument and kind. Its colour and font button starts the
// same companion as the menu's 颜色和字体.
#include <memory>

#include "frame/main/Mainform.h"
#include "quotetable/Reptform/Reptform.h"
#include "settings/Quoteoption/Quoteoption.h"
#include "views/Dview/Dview.h"

void TMFrame::ConnectQuoteOption() {
  RegisterDialogOpener("TQuoteOptionDlg", [this](DialogRequest &request) {
    // From the main menu no instrument is chosen; the status bar's page
    // alone takes the first instrument of the first market.
    const STKPTR instrument = request.optionPageList ? STKPTR() : STKPTR(0, 0);
    return ShowQuoteOptionDialog(instrument, request.optionPage, request.optionPageList, 0);
  });
  TDrawView::ShowQuoteOptionDialog = [this](STKPTR instrument, uint16_t viewKind) {
    return ShowQuoteOptionDialog(instrument, TQuoteOptionDlg::kChartPage, false, viewKind);
  };
}

int TMFrame::ShowQuoteOptionDialog(STKPTR instrument, int page, bool pageList, int viewKind) {
  QuoteOptionHost host;
  host.mainWindow = Handle;
  host.applyReportColors = [this] { ApplyReportColors(); };
  host.repaintChartPanels = [this] { RepaintChartPanels(); };
  host.startColorTool = [this] { N67Click(nullptr); };
  auto dialog = std::make_unique<TQuoteOptionDlg>(this, std::move(host));
  dialog->Instrument = instrument;
  dialog->SelectPage(page);
  dialog->ShowPageList(pageList, viewKind);
  dialog->LoadPages(false);
  return dialog->ShowModal();
}
