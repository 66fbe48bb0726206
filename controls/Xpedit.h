// TXPEdit: the plain edit field of the dialogs. The window keeps the
// platform's two-pixel sunken edge; after the frame is painted the outer
// ring is drawn in the flat frame colour and the inner one in the field's
// Color, so the field shows a thin flat line instead of the 3-D edge.
#pragma once

#include "platform/vcl/Edits.h"

class TXPEdit : public TEdit {
 public:
  explicit TXPEdit(TComponent *AOwner);
  void WndProc(TMessage &Message) override;
};

// The two rings over the sunken edge of an edit field: the outermost pixel
// ring in the flat frame colour, the ring inside it in `fieldColor`.
void PaintFlatEditFrame(HWND window, TColor fieldColor);
