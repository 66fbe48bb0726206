// 加入预警 of the views (the quote table, the chart views, the option
// board): a new price alarm on an instrument through the alarm editor that
// the main window registers with the process's alarm engine. Until one is
// registered the items do nothing.
#pragma once

#include <functional>

#include "market/store/STKPTR.h"

class TComponent;

// Opens the editor owned by the view for a new alarm on the instrument.
using PriceAlarmOpener = std::function<void(TComponent *owner, STKPTR instrument)>;

// Registers (or, with an empty opener, withdraws) the alarm editor.
void SetPriceAlarmOpener(PriceAlarmOpener opener);
// Runs the registered opener; nothing without one.
void AddPriceAlarm(TComponent *owner, STKPTR instrument);
