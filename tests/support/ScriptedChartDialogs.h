// A whole stand-in for the charts' formula dialogs: each answer is scripted
// by the test (an unscripted question answers Cancel), and the host is
// installed for the object's lifetime, the previous one restored after.
#pragma once

#include <functional>
#include <string>

#include "chart/Techfm/ChartDialogs.h"

class ScriptedChartDialogs : public ChartDialogHost {
 public:
  ScriptedChartDialogs() : previous_(GetChartDialogHost()) { SetChartDialogHost(this); }
  ~ScriptedChartDialogs() override { SetChartDialogHost(previous_); }
  ScriptedChartDialogs(const ScriptedChartDialogs &) = delete;
  ScriptedChartDialogs &operator=(const ScriptedChartDialogs &) = delete;

  bool InputText(const ChartTextRequest &request, std::string &text) override {
    return inputText && inputText(request, text);
  }
  bool IndexParams(const CZkIndex &index, int period, ChartParamAnswer &answer) override {
    return indexParams && indexParams(index, period, answer);
  }
  bool EditFormula(const CZkIndex &stored, CZkIndex &edited) override {
    return editFormula && editFormula(stored, edited);
  }
  bool RefLines(CZkIndex &index) override { return refLines && refLines(index); }
  void ManageIndexes() override {
    if (manageIndexes) manageIndexes();
  }

  std::function<bool(const ChartTextRequest &, std::string &)> inputText;
  std::function<bool(const CZkIndex &, int, ChartParamAnswer &)> indexParams;
  std::function<bool(const CZkIndex &, CZkIndex &)> editFormula;
  std::function<bool(CZkIndex &)> refLines;
  std::function<void()> manageIndexes;

 private:
  ChartDialogHost *previous_;
};
