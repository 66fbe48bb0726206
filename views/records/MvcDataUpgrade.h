// The upgrade steps of the pane-state records: each builds the next layout
// from the previous one. Fields a step does not name are copied; fields the
// older layout lacks are zero unless the step sets them.
#pragma once

#include "views/records/MvcData16.h"
#include "views/records/MvcDataLayouts.h"

// PaneRatios zero.
MVCDATA_7 UpgradeData(const MVCDATA_5 &old);
// OverlayTexts made from the overlay instruments.
MVCDATA_10 UpgradeData(const MVCDATA_7 &old);
MVCDATA_10 UpgradeData(const MVCDATA_8 &old);
// Blocks: the low 16 bits of the 16 ids.
MVCDATA_11 UpgradeData(const MVCDATA_10 &old);
// Property from the display settings.
MVCDATA_12 UpgradeData(const MVCDATA_11 &old);
// Columns 64 of 128.
MVCDATA_15 UpgradeData(const MVCDATA_12 &old);
// BlockNames from the first BlockCount ids that name a block.
MVCDATA_16 UpgradeData(const MVCDATA_15 &old);

// A stored version-10 record: its overlay instruments rebuilt from its texts.
MVCDATA_10 DataFromStored(const MVCDATA_10 &stored);
