// A panel of the main window's status bar: it paints its slice of the
// status-bar background (the skin's end images with the gradient between
// them), so that the whole bar carries the skin.
#pragma once

#include <functional>

#include "platform/vcl/ExtCtrls.h"

class TSkinStatusPanel : public TPanel {
 public:
  explicit TSkinStatusPanel(TComponent *AOwner) : TPanel(AOwner) {}

  // Paints the background into the panel's device context (its width and
  // height given); empty: the panel's own colour.
  std::function<void(HDC dc, int width, int height)> PaintBackground;

 protected:
  void Paint() override;
};
