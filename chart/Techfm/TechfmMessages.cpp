// TTechForm: the window messages of the chart and the main window's
// notifications.
#include "chart/Techfm/Techfm.h"

void TTechForm::WndProc(TMessage &Message) { TDrawView::WndProc(Message); }

int32_t TTechForm::NotifyEvent(int32_t code, STKPTR instrument, int32_t param, int32_t data) {
  if (code == 0) TDrawView::NotifyEvent(code, instrument, param, data);
  if (code == 0 && instrument.market == Attr.Instrument.market && instrument.index == Attr.Instrument.index)
    ++QuoteNotices;
  return 0;
}

void TTechForm::SeriesAgentReport(WPARAM, LPARAM) {}

void TTechForm::ChangeInstrument(STKPTR, int32_t, int32_t) {}

void TTechForm::ShowHoverTip(int, int) {}

void TTechForm::MouseLeft() {}
