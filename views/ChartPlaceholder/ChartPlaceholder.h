// The chart pane that stands in for the K-line and trend charts until they
// are built: a chart view with its live side panel whose chart area names
// the kind, shows the instrument with its last price and the quote notices
// received, and says that the chart is not built yet.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "views/Dview/Dview.h"

class TChartPlaceholder : public TDrawView {
 public:
  // kind: 4097 (trend) or 4098 (K-line).
  TChartPlaceholder(const PaneViewArgs &args, uint16_t kind);

  // Quote notices (code 0) received for the view's instrument, for the
  // state dump.
  uint64_t QuoteNotices = 0;

  // The lines the chart area shows, top to bottom.
  std::vector<std::string> Lines() const;

  int32_t NotifyEvent(int32_t code, STKPTR instrument, int32_t param, int32_t data) override;
  void AfterShow() override;
  void ApplyColors() override;
  void CollectSubscriptions(EArray<STKMS> *list) override;
  void WndProc(TMessage &Message) override;
  // The trend chart switches between its minute and tick modes.
  void N16Click(TObject *Sender) override;

 private:
  void ShowInstrument(STKPTR instrument, int32_t block, int32_t data);
  void QuoteArrived();
  void AttachChartAgents();
  void ReattachTickDetailAgent();
  void DetachChartAgents();
  // The trend chart's price scale is the day's range: the price-volume page
  // draws against it.
  void TakeDayRange();
  void SeriesChanged(WPARAM progress, LPARAM agent);
  void ChartPaint(TObject *Sender);
};

// Makes the view factory build chart placeholders for kinds 4097 and 4098.
void RegisterChartPlaceholderViews();
