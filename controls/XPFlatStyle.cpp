/*
 * Trades every raised, sunken and plain border for the thin static edge.
 */
#include "controls/XPFlatStyle.h"

void ApplyFlatEdgeStyles(TCreateParams &Params) {
  Params.Style &= ~static_cast<DWORD>(WS_BORDER);
  Params.ExStyle &= ~static_cast<DWORD>(WS_EX_DLGMODALFRAME | WS_EX_WINDOWEDGE | WS_EX_CLIENTEDGE);
  Params.ExStyle |= WS_EX_STATICEDGE;
}
