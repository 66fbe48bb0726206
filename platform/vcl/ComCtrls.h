// The common controls the forms take from one header: the list view (with
// its column header) for now.
#pragma once

#include "platform/vcl/ListViews.h"
