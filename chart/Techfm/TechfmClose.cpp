// TTechForm: closing and the destructor. Every release is skipped for what
// does not exist, so a chart closed before it ever received data (or before
// its first show) closes safely, and closing twice releases nothing twice.
#include "chart/Techfm/Techfm.h"
#include "core/base/Memory.h"
#include "formula/compiler/ZkIndex.h"
#include "market/series/DataAgent.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/user/Cursor.h"
#include "views/base/MainFrameServices.h"

void TTechForm::FormClose(TObject *Sender, TCloseAction &Action) {
  if (MainFrameServices *host = GetMainFrameServices()) host->HideChartToolTip();
  // A border drag or a zone selection confines the pointer.
  if (DividerDrag != 0 || Selecting) ClipCursor(nullptr);
  TDrawView::FormClose(Sender, Action);
  FreeOverlays();
  DetachSeriesAgent();
  FreeIndexes();
  FreeBuffers();
  DestroyLines();
  Canvas.Destroy();
  Action = caFree;
}

// What a close left behind is released here too: a chart freed without
// being closed owns nothing afterwards either.
TTechForm::~TTechForm() {
  Canvas.Destroy();
  FreeOverlays();
  DetachSeriesAgent();
  FreeIndexes();
  FreeBuffers();
  DestroyLines();
}

void TTechForm::DetachSeriesAgent() {
  if (SeriesAgent == -1) return;
  DetachDataAgent(SeriesAgent, AgentSubscriber(), kAttachWindow);
  SeriesAgent = -1;
}

// Each pane's indicator goes with the indicators chained after it.
void TTechForm::FreeIndexes() {
  for (CZkIndex *&index : PaneIndex) {
    delete index;
    index = nullptr;
  }
}

void TTechForm::FreeBuffers() {
  if (TimeAxis != nullptr) MemFree(TimeAxis);
  TimeAxis = nullptr;
  TimeAxisCount = 0;
  if (Bars != nullptr) MemFree(Bars);
  Bars = nullptr;
  BarCount = 0;
  if (ExRights != nullptr) MemFree(ExRights);
  ExRights = nullptr;
  ExRightsCount = 0;
}
