// TMsgDrawGrid: a draw grid that hands its mouse-button and key messages to
// the form before the grid sees them. A handler that leaves *pHandled true
// keeps the message from the grid; one that sets it false lets the grid
// handle it as usual after the handler ran. The form also hears of every
// paint (OnPainted) and every change of column widths.
#pragma once

#include <functional>

#include "platform/vcl/Grids.h"

// x, y: the low and high word of the message's lParam, unsigned.
using TMsgGridMouseEvent = std::function<void(TObject *Sender, int x, int y, bool *pHandled)>;
// dwKey: the message's wParam.
using TMsgGridKeyEvent = std::function<void(TObject *Sender, DWORD dwKey, bool *pHandled)>;

class TMsgDrawGrid : public TDrawGrid {
 public:
  explicit TMsgDrawGrid(TComponent *AOwner) : TDrawGrid(AOwner) {}

  TMsgGridMouseEvent OnLButtonDown;
  TMsgGridMouseEvent OnLButtonUp;
  TMsgGridMouseEvent OnRButtonDown;
  TMsgGridMouseEvent OnRButtonUp;
  TMsgGridKeyEvent OnKeyDown2;
  TMsgGridKeyEvent OnKeyUp2;
  TNotifyEvent OnColWidthsChanged;
  TNotifyEvent OnPainted;

  void WndProc(TMessage &Message) override;

 protected:
  void ColWidthsChanged() override;
  void Paint() override;
};
