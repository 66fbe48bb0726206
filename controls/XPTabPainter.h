// The painter shared by TXPTabControl and TXPPageControl: a white body with
// a thin grey frame and a soft shadow on the right and bottom, grey tabs
// with rounded corners, and an orange top line on the selected tab and on
// the tab under the pointer. The two controls differ only in the face of
// the tabs that are not selected and in where the captions go.
#pragma once

#include <functional>

#include "platform/vcl/PageControls.h"

enum class XPTabCaptions {
  Centred,  // tab control: captions centred in the tab
  TextOut,  // page control: captions written from a fixed offset
};

struct XPTabLook {
  COLORREF normalFill;     // face of a tab that is not selected
  XPTabCaptions captions;
};

// blend(p, c, num/den): every channel min(p, c) + |p - c| * num / den.
COLORREF XPTabBlend(COLORREF p, COLORREF c, int num, int den);

// Paints the whole control on DC: Count tabs whose captions Text gives.
void PaintXPTabs(TCustomTabControl *Control, HDC DC, int Count, const std::function<AnsiString(int)> &Text,
                 const XPTabLook &Look);
