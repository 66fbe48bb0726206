// TZenkScrollBar: a scroll bar that the form may paint completely through
// OnDraw; it never erases its background.
#pragma once

#include <functional>

#include "platform/vcl/ScrollBars.h"

using TZenkScrollBarDrawEvent = std::function<void(TObject *Sender, HDC hDC, RECT *pRect)>;

class TZenkScrollBar : public TScrollBar {
 public:
  explicit TZenkScrollBar(TComponent *AOwner) : TScrollBar(AOwner) {}

  // Paints the whole bar in place of the platform's look.
  TZenkScrollBarDrawEvent OnDraw;

  void WndProc(TMessage &Message) override;

 protected:
  void OnPaint(HDC DC);
  void OnCreate() {}
};
