/*
 * Keeps the progress bar's Min, Max and Position consistent and paints it. Raising Min above Max
 * drags Max up with it, and lowering Max below Min drags Min down. Either way Position is clamped
 * again. Paint fills a highlight bar whose width FilledWidth scales from Position.
 */
#include "platform/vcl/ProgressBars.h"

#include <algorithm>

#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/Draw.h"
#include "platform/gdi/Rects.h"
#include "platform/vcl/CommonControlPaint.h"

TProgressBar::TProgressBar(TComponent *AOwner) : TCustomControl(AOwner) {
  SetBounds(Left, Top, 150, 16);
}

void TProgressBar::SetMin(int v) {
  min_ = v;
  max_ = std::max(max_, min_);
  SetPosition(position_);
  Invalidate();
}

void TProgressBar::SetMax(int v) {
  max_ = v;
  min_ = std::min(min_, max_);
  SetPosition(position_);
  Invalidate();
}

void TProgressBar::SetPosition(int v) {
  v = std::clamp(v, min_, max_);
  if (v == position_) return;
  position_ = v;
  Invalidate();
}

int TProgressBar::FilledWidth() const {
  const int inner = std::max(static_cast<int>(ClientRect().right) - 2, 0);
  if (max_ <= min_) return 0;
  // Client width 150 leaves 148 inside the frame, so Position 25 of 0..100 gives 25 * 148 / 100 =
  // 37 pixels. The 64-bit product keeps wide ranges from overflowing.
  const long long done = static_cast<long long>(position_ - min_) * inner;
  return static_cast<int>(done / (max_ - min_));
}

void TProgressBar::Paint() {
  HDC dc = Canvas->Handle;
  RECT client = ClientRect();
  FillSolid(dc, client, GetSysColor(COLOR_BTNFACE));
  RECT frame = client;
  DrawEdge(dc, &frame, BDR_SUNKENOUTER, BF_RECT);
  const int filled = FilledWidth();
  if (filled <= 0) return;
  RECT bar = {client.left + 1, client.top + 1, client.left + 1 + filled, client.bottom - 1};
  FillSolid(dc, bar, GetSysColor(COLOR_HIGHLIGHT));
}
