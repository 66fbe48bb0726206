// The stop-order dialog as the stop engine sees it: while the dialog edits a
// position key's stops, the stop-loss monitor leaves that key alone.
//
// GUI thread only.
#pragma once

#include "trading/records/TradeRecords.h"

class StopDialogLink {
 public:
  virtual ~StopDialogLink() = default;
  // Whether a record belongs to the key the dialog edits (instrument by
  // market and instrument index, direction, hedge flag).
  virtual bool IsDialogKey(const InvestorPosition_Lite &position) const = 0;
  // Closes the dialog without saving, once the current handler has
  // returned (the position list is about to be rebuilt).
  virtual void CloseDialog() = 0;
};

// The stop-order dialog being shown, null when none.
extern StopDialogLink *ShownStopDialog;
