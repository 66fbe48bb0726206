// TXPUpDown: the spin control beside the numeric fields. The platform
// up-down keeps its whole behaviour (associate, range, steps, auto-repeat,
// the changing events); this class only paints it: a flat light-blue face,
// a thin frame open on the left so that it joins its field, two chevrons,
// and the hot or pressed half highlighted.
#pragma once

#include <cstdint>

#include "platform/vcl/UpDowns.h"

class TXPUpDown : public TUpDown {
 public:
  explicit TXPUpDown(TComponent *AOwner);
  void WndProc(TMessage &Message) override;

  // Highlight codes.
  static constexpr int32_t kNone = 0;
  static constexpr int32_t kFirstPressed = 1;   // upper half (left when horizontal)
  static constexpr int32_t kSecondPressed = 2;  // lower half (right when horizontal)
  static constexpr int32_t kFirstHot = 3;
  static constexpr int32_t kSecondHot = 4;

  bool IsHot() const { return FHot != 0; }
  int32_t State() const { return FState; }

 protected:
  void OnCreate() {}
  void OnLButtonDown(int X, int Y);
  void OnLButtonUp(int X, int Y);
  void OnMouseMove(WPARAM Keys, int X, int Y);
  void OnMouseLeave();
  void OnPaint(HDC DC);

 private:
  int32_t FHot = 0;
  int32_t FState = kNone;
};
