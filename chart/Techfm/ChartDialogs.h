// The dialogs the K-line chart opens (the text input, the parameter editor,
// the formula editor, the reference lines, the indicator manager, the zone
// statistics and a drawing's properties), reached through one provider. Until the dialogs exist every
// request answers Cancel; tests script the answers.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "platform/gdi/GdiTypes.h"

class CZkIndex;
class TLine;
class TTechForm;
struct LinePoint;

// A text input box: caption, prompt, the text it starts with, at most
// maxLength characters, typed characters shown as '*' in password mode.
struct ChartTextRequest {
  const char *caption = "";
  const char *prompt = "";
  std::string initial;
  int maxLength = 10;
  bool password = false;
};

// What the parameter editor gave on OK: the typed text of each parameter in
// order, and its check box 应用到所有周期.
struct ChartParamAnswer {
  std::string texts[16];
  bool allPeriods = false;
};

struct ChartDialogProvider {
  // True on OK, with the typed text.
  std::function<bool(const ChartTextRequest &request, std::string &text)> inputText;
  // The parameters of the indicator for the chart's period id; true on OK.
  std::function<bool(const CZkIndex &index, int period, ChartParamAnswer &answer)> indexParams;
  // The formula editor loaded with the store's indicator; true on OK with
  // the edited indicator in edited.
  std::function<bool(const CZkIndex &stored, CZkIndex &edited)> editFormula;
  // The reference lines of the indicator, edited in place; true on OK.
  std::function<bool(CZkIndex &index)> refLines;
  // The indicator manager.
  std::function<void()> manageIndexes;
  // The zone statistics of the chart's bars from the first to the last
  // stamp (display time); nothing while one is open. Empty: the chart's
  // own dialog.
  std::function<void(TTechForm &chart, uint32_t start, uint32_t end)> zoneStatistics;
  // A drawing's colour and its first two anchors' stamps and prices, edited
  // in place; true on OK.
  std::function<bool(const TLine &line, COLORREF &colour, LinePoint *anchors)> lineProperties;
};

// The process-wide provider; empty members answer Cancel.
ChartDialogProvider &GetChartDialogs();

// Sets both modal flags of the views (hot keys are not routed, a modal
// dialog is up) for its lifetime.
class ChartModalScope {
 public:
  ChartModalScope();
  ~ChartModalScope();
  ChartModalScope(const ChartModalScope &) = delete;
  ChartModalScope &operator=(const ChartModalScope &) = delete;
};
