// The drawing-tool palette of the K-line charts as the main window keeps
// it: made on the first use of LineBtn, shown only over a K-line chart,
// holding the current drawing tool; and the charts' hot-key commands 66-73.
#include <memory>
#include <vector>

#include "chart/Drawline/Drawline.h"
#include "chart/Linetool/Linetool.h"
#include "chart/Techfm/Techfm.h"
#include "chart/Textline/Textline.h"
#include "frame/main/Mainform.h"
#include "trend/Dynform/Dynform.h"
#include "views/page/Mvmain.h"
#include "views/records/ViewKinds.h"

namespace mainform_palette {

constexpr int kInfoWindow = 66;
constexpr int kOverlay = 67;
constexpr int kArbitrage = 68;
constexpr int kLineTools = 69;
constexpr int kForward = 70;
constexpr int kBackward = 71;
constexpr int kIndexManager = 72;
constexpr int kReversal = 73;

// The palette's view of the main window.
class FramePaletteHost : public LineToolBoxHost {
 public:
  explicit FramePaletteHost(TMFrame &frame) : frame_(frame) {}

  int32_t CurrentLineTool() const override { return frame_.CurrentLineTool; }
  void SetCurrentLineTool(int32_t tool) override { frame_.CurrentLineTool = tool; }
  TTechForm *ActiveKLineChart() const override { return dynamic_cast<TTechForm *>(frame_.ActivePaneOfPage()); }
  std::vector<TTechForm *> PageKLineCharts() const override {
    std::vector<TTechForm *> charts;
    TMultiViewMain *page = frame_.CurrentPage;
    if (page == nullptr) return charts;
    for (int i = 0; i < page->ViewCount(); ++i) {
      if (auto *chart = dynamic_cast<TTechForm *>(page->ViewAt(i))) charts.push_back(chart);
    }
    return charts;
  }
  void RaiseLineButton() override {
    if (frame_.LineBtn != nullptr) frame_.LineBtn->Down = false;
  }
  void ActivateMainWindow() override { frame_.ActivateMainWindow(); }

 private:
  TMFrame &frame_;
};

TLineToolBox *Palette(TForm *box) { return dynamic_cast<TLineToolBox *>(box); }

// 前复权 and 后复权 as toggles: the state's item when it is off, 不除权 when
// it is on.
void ToggleExRights(TTechForm &chart, TMenuItem *state) {
  chart.N25Click(state->Checked ? chart.N25 : state);
}

void KLineCommand(TTechForm &chart, int code) {
  switch (code) {
    case kInfoWindow: chart.N5Click(nullptr); break;
    case kOverlay: chart.N29Click(chart.N29); break;
    case kArbitrage: chart.N20Click(chart.N20); break;
    case kLineTools: chart.NLineClick(chart.NLine); break;
    case kForward: ToggleExRights(chart, chart.N27); break;
    case kBackward: ToggleExRights(chart, chart.N28); break;
    case kIndexManager: chart.N30Click(chart.N30); break;
    case kReversal: chart.N37Click(chart.N37); break;
    default: break;
  }
}

}  // namespace mainform_palette

void TMFrame::ConnectLinePalette() {
  paletteHost_ = std::make_shared<mainform_palette::FramePaletteHost>(*this);
  SetLineTextEditor(&EditTextLine);
}

// The palette is a child window of the main window: placed in it before its
// window is made.
TForm *TMFrame::CreateLineToolBox() {
  auto *palette = new TLineToolBox(this, paletteHost_.get());
  palette->Parent = this;
  return palette;
}

void TMFrame::ReleaseLineToolButton() {
  if (TLineToolBox *palette = mainform_palette::Palette(LineToolBox)) palette->ReleaseToolButton();
}

void TMFrame::SetLineToolDown(int type, bool down) {
  if (TLineToolBox *palette = mainform_palette::Palette(LineToolBox)) palette->SetToolDown(type, down);
}

bool TMFrame::LineToolDown(int type) const {
  const TLineToolBox *palette = mainform_palette::Palette(LineToolBox);
  return palette != nullptr && palette->ToolDown(type);
}

void TMFrame::ToggleLineToolBox() { LineBtnClick(nullptr); }

bool TMFrame::LineToolBoxShown() const { return LineToolBox != nullptr && LineToolBox->Visible; }

// Hidden over any other view; over a K-line chart shown while LineBtn is
// down. The current tool is kept meanwhile.
void TMFrame::UpdateLineToolBox(bool kLineActive) {
  if (LineToolBox == nullptr) return;
  const bool shown = kLineActive && LineBtn != nullptr && LineBtn->Down;
  LineToolBox->Visible = shown;
  // Over the page's panes, which a page change may have raised.
  if (shown) LineToolBox->BringToFront();
}

// One of the three carries the check mark.
void TMFrame::CheckMainScaleItem(int32_t tag) {
  for (TMenuItem *item : {V1, P1, L2}) {
    if (item != nullptr) item->Checked = item->Tag == tag;
  }
}

void TMFrame::ChartHotKeyCommand(TMultiViewChild *pane, int code) {
  namespace mp = mainform_palette;
  if (auto *chart = dynamic_cast<TTechForm *>(pane)) {
    mp::KLineCommand(*chart, code);
    return;
  }
  auto *trend = dynamic_cast<TRendForm *>(pane);
  if (trend == nullptr) return;
  if (code == mp::kInfoWindow) trend->N5Click(nullptr);
  if (code == mp::kOverlay) trend->N13Click(trend->N13);
}
