// The formula dialogs the K-line chart opens (the text input, the parameter
// editor, the formula editor, the reference lines and the indicator
// manager). They lie above the charts, so the chart reaches them through a
// host that the main window implements and installs; the chart's own
// dialogs (zone statistics, a drawing's properties) it opens itself.
#pragma once

#include <cstdint>
#include <string>

class CZkIndex;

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

class ChartDialogHost {
 public:
  virtual ~ChartDialogHost() = default;
  // True on OK, with the typed text.
  virtual bool InputText(const ChartTextRequest &request, std::string &text) = 0;
  // The parameters of the indicator for the chart's period id; true on OK.
  virtual bool IndexParams(const CZkIndex &index, int period, ChartParamAnswer &answer) = 0;
  // The formula editor loaded with the store's indicator; true on OK with
  // the edited indicator in edited.
  virtual bool EditFormula(const CZkIndex &stored, CZkIndex &edited) = 0;
  // The reference lines of the indicator, edited in place; true on OK.
  virtual bool RefLines(CZkIndex &index) = 0;
  // The indicator manager.
  virtual void ManageIndexes() = 0;
};

// The process-wide host (null: none installed), and its installation; the
// main window installs its own while it exists and null when it closes.
ChartDialogHost *GetChartDialogHost();
void SetChartDialogHost(ChartDialogHost *host);

// Sets both modal flags of the views (hot keys are not routed, a modal
// dialog is up) for its lifetime.
class ChartModalScope {
 public:
  ChartModalScope();
  ~ChartModalScope();
  ChartModalScope(const ChartModalScope &) = delete;
  ChartModalScope &operator=(const ChartModalScope &) = delete;
};
