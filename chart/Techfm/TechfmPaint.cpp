// TTechForm: the chart's geometry and the painting of the off-screen chart.
#include "chart/Techfm/Techfm.h"

void TTechForm::PaintTechChart() {}

uint32_t TTechForm::FirstVisibleBar() const { return FirstBar >= 0 ? static_cast<uint32_t>(FirstBar) : 0; }

int TTechForm::VisibleBarCount() const { return 0; }

int TTechForm::PlotWidth() const { return 0; }

bool TTechForm::IsDarkBackground() { return true; }
