// TTechForm: the chart's period and the main window's period controls.
#include <climits>
#include <cstdint>
#include <string>

#include "chart/Overlappedstock/Overlappedstock.h"
#include "chart/Techfm/ChartDialogs.h"
#include "chart/Techfm/PeriodCount.h"
#include "chart/Techfm/Techfm.h"
#include "core/config/Configure.h"
#include "formula/compiler/ZkIndex.h"
#include "formula/store/IndexParam.h"
#include "views/base/MainFrameServices.h"
#include "views/records/KLinePeriod.h"

namespace techfm_period {

constexpr uint8_t kSettingIni = 4;
// The counts the two periods take: up to 9999 minutes, 999 days.
constexpr int32_t kMaxAnyMinutes = 9999;
constexpr int32_t kMaxAnyDays = 999;
constexpr int kCountInputLength = 10;

struct CountQuestion {
  const char *caption;
  const char *prompt;
  const char *settingKey;
};

CountQuestion QuestionOf(int32_t period) {
  if (period == kPeriodAnyMinutes) return {"任意分钟技术分析", "请输入分钟数:", "LastAnyMin"};
  return {"任意天技术分析", "请输入天数:", "LastAnyDay"};
}

}  // namespace techfm_period

int32_t ParsePeriodCount(const std::string &text) {
  int64_t value = 0;
  // Blanks before the number are passed over.
  const size_t start = text.find_first_not_of(" \t");
  if (start == std::string::npos) return 0;
  for (char c : text.substr(start)) {
    if (c < '0' || c > '9') break;
    value = value * 10 + (c - '0');
    if (value > INT32_MAX) return INT32_MAX;
  }
  return static_cast<int32_t>(value);
}

int32_t MaxPeriodCount(int32_t period) {
  return period == kPeriodAnyMinutes ? techfm_period::kMaxAnyMinutes : techfm_period::kMaxAnyDays;
}

void TTechForm::SetPeriod(int32_t period) {
  if (period < 0 || period >= kPeriodCount) return;
  if (period == Attr.Period && !AsksPeriodCount(period)) return;
  if (AsksPeriodCount(period)) {
    int32_t count = 0;
    if (!AskPeriodCount(period, count)) {
      SyncToolbar();
      return;
    }
    Attr.TopRowOrN = count;
  }
  Attr.Period = period;
  LoadPeriodParams();
  AttachSeries(0, true);
  LoadSeries(true, true, 0);
  RecalcIndicators(nullptr, false);
  SyncToolbar();
  RepaintChart();
}

// The count of 任意分 or 任意天 from the input box, offered the last one
// typed; false on Cancel or a count outside 1 .. the period's maximum.
bool TTechForm::AskPeriodCount(int32_t period, int32_t &count) {
  namespace tp = techfm_period;
  const tp::CountQuestion question = tp::QuestionOf(period);
  // A chart shown without the main window (a page viewer) has no input box.
  ChartDialogHost *dialogs = GetChartDialogHost();
  if (dialogs == nullptr) return false;
  ConfigureMgr *config = ConfigureMgr::Instance();
  ChartTextRequest request;
  request.caption = question.caption;
  request.prompt = question.prompt;
  request.maxLength = tp::kCountInputLength;
  request.initial = std::to_string(config->GetInt(tp::kSettingIni, "Parameter", question.settingKey, 1));
  std::string typed;
  bool ok = false;
  {
    ChartModalScope modal;
    ok = dialogs->InputText(request, typed);
  }
  if (!ok || typed.empty()) return false;
  count = ParsePeriodCount(typed);
  if (count < 1 || count > MaxPeriodCount(period)) return false;
  config->SetInt(tp::kSettingIni, "Parameter", question.settingKey, count);
  return true;
}

// Every indicator of the panes and the overlays takes its parameters of
// the new period.
void TTechForm::LoadPeriodParams() {
  for (CZkIndex *index : PaneIndex) {
    if (index != nullptr) LoadIndexParams(index, Attr.Period);
  }
  for (COverlappedStock *overlay = Overlays; overlay != nullptr; overlay = overlay->Next) {
    if (overlay->Index != nullptr) LoadIndexParams(overlay->Index, Attr.Period);
  }
}

void TTechForm::N12Click(TObject *Sender) {
  if (auto *item = dynamic_cast<TMenuItem *>(Sender)) SetPeriod(item->Tag);
}

void TTechForm::SyncToolbar() {
  MainFrameServices *frame = GetMainFrameServices();
  if (frame != nullptr) frame->ReleasePeriodTools();
  const int32_t period = Attr.Period;
  if (period >= 1 && period < kPeriodCount) {
    for (int i = 0; i < N1->Count; ++i) {
      TMenuItem *item = N1->Items[i];
      if (item->Tag == period) item->Checked = true;
    }
  }
  if (frame != nullptr) frame->PressPeriodTool(period);
}
