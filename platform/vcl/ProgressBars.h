// The progress bar: a sunken frame filled from the left in proportion to
// Position between Min and Max.
#pragma once

#include "platform/vcl/Controls.h"

class TProgressBar : public TCustomControl {
  int GetMin() const { return min_; }
  void SetMin(int v);
  int GetMax() const { return max_; }
  void SetMax(int v);
  int GetPosition() const { return position_; }
  void SetPosition(int v);

 public:
  explicit TProgressBar(TComponent *AOwner);

  TProperty<TProgressBar, int, &TProgressBar::GetMin, &TProgressBar::SetMin> Min{this};
  TProperty<TProgressBar, int, &TProgressBar::GetMax, &TProgressBar::SetMax> Max{this};
  // Kept within [Min, Max].
  TProperty<TProgressBar, int, &TProgressBar::GetPosition, &TProgressBar::SetPosition> Position{this};

  // The width of the filled part inside the frame, in pixels.
  int FilledWidth() const;

 protected:
  void Paint() override;

 private:
  int min_ = 0;
  int max_ = 100;
  int position_ = 0;
};
