// The window styles of the flat look shared by the list-like and edit-like
// controls: the sunken 3-D edge traded for a thin static one, over which
// the flat one-pixel frame (DrawFlatFrame) is drawn.
#pragma once

#include "controls/ControlFrame.h"
#include "platform/vcl/Controls.h"

// Removes WS_BORDER, WS_EX_DLGMODALFRAME, WS_EX_WINDOWEDGE and
// WS_EX_CLIENTEDGE, and adds WS_EX_STATICEDGE.
void ApplyFlatEdgeStyles(TCreateParams &Params);
