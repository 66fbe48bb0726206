// The common controls the forms take from one header: the list view (with
// its column header) for now.
#pragma once

#include "platform/vcl/ListViews.h"
#include "platform/vcl/DateTimePickers.h"
#include "platform/vcl/MonthCalendars.h"
#include "platform/vcl/PageControls.h"
#include "platform/vcl/StatusBars.h"
#include "platform/vcl/ToolBars.h"
#include "platform/vcl/TreeViews.h"
#include "platform/vcl/UpDowns.h"
#include "platform/vcl/ProgressBars.h"
