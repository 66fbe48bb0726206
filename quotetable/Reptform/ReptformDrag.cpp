// TReport: dragging the view's instrument out of the grid, and the grid's
// drop target.
#include <cstdio>
#include <string>

#include "market/store/MarketData.h"
#include "market/store/MarketTables.h"
#include "quotetable/DragDrop/DragDrop.h"
#include "quotetable/Reptform/Reptform.h"
#include "views/DropHandOver/DropHandOver.h"

// Returns early when a target already exists or the view has no window handle yet. The target is
// built on the view's handle but registered on the grid's handle. If registration fails, the new
// object is released and DropTarget stays null, so a later call can try again.
void TReport::RegisterDropTarget() {
  if (DropTarget != nullptr || !HandleAllocated()) return;
  auto *target = new CReportViewDropTarget(Handle);
  if (RegisterDragDrop(DrawGrid1->Handle, target) != S_OK) {
    target->Release();
    return;
  }
  DropTarget = target;
}

// Drop texts still waiting for this view go with it.
void TReport::ReleaseDropTarget() {
  if (DropTarget != nullptr) {
    if (DrawGrid1 != nullptr && DrawGrid1->HandleAllocated()) RevokeDragDrop(DrawGrid1->Handle);
    DropTarget->Release();
    DropTarget = nullptr;
  }
  if (HandleAllocated()) RevokeDropTexts(Handle);
}

// The drag text is "folder,code": the market's folder name, a comma, then the instrument code.
// TakeDroppedInstrument parses this same form back. snprintf cuts it to kReportDragTextBytes. Only
// a copy is offered, and the effect that comes back is not read. The local reference to the string
// object is released once DoDragDrop returns.
void TReport::StartInstrumentDrag() {
  CReportViewDropSource *source = ReportDropSource();
  const StkNameRecord *record = Attr.Instrument.GetNameRecord();
  const TMarketData *market = GetMarketData(Attr.Instrument.market);
  if (source == nullptr || record == nullptr || market == nullptr) return;
  char text[kReportDragTextBytes];
  std::snprintf(text, sizeof text, "%s,%s", MarketFolderName(market->info).c_str(), record->code);
  auto *data = new CDragDropStringObject(text);
  DWORD effect = DROPEFFECT_NONE;
  DoDragDrop(data, source, DROPEFFECT_COPY, &effect);
  data->Release();
}
