// Panels, bevels, images, paint boxes, timers and splitters.
#pragma once

#include <functional>

#include "platform/vcl/Controls.h"

enum TPanelBevel { bvNone, bvLowered, bvRaised, bvSpace };

// Draws a 3-D frame of the given width: the top and left sides in TopColor,
// the bottom and right sides (with the top-right and bottom-left corners)
// in BottomColor; the rectangle shrinks by the width.
void Frame3D(TCanvas *Canvas, RECT &Rect, TColor TopColor, TColor BottomColor, int Width);

// A windowed container with a raised or lowered bevel and a caption.
class TPanel : public TCustomControl {
  TPanelBevel GetBevelInner() const { return bevelInner_; }
  void SetBevelInner(TPanelBevel v);
  TPanelBevel GetBevelOuter() const { return bevelOuter_; }
  void SetBevelOuter(TPanelBevel v);
  int GetBevelWidth() const { return bevelWidth_; }
  void SetBevelWidth(int v);
  int GetBorderWidth() const { return borderWidth_; }
  void SetBorderWidth(int v);
  TAlignment GetAlignment() const { return alignment_; }
  void SetAlignment(TAlignment v);

 public:
  explicit TPanel(TComponent *AOwner);

  TProperty<TPanel, TPanelBevel, &TPanel::GetBevelInner, &TPanel::SetBevelInner> BevelInner{this};
  TProperty<TPanel, TPanelBevel, &TPanel::GetBevelOuter, &TPanel::SetBevelOuter> BevelOuter{this};
  TProperty<TPanel, int, &TPanel::GetBevelWidth, &TPanel::SetBevelWidth> BevelWidth{this};
  // The band in the panel's colour between the outer and the inner bevel.
  TProperty<TPanel, int, &TPanel::GetBorderWidth, &TPanel::SetBorderWidth> BorderWidth{this};
  TProperty<TPanel, TAlignment, &TPanel::GetAlignment, &TPanel::SetAlignment> Alignment{this};

  void Dispatch(void *Message) override;

 protected:
  void Paint() override;
  // The children are laid out inside the bevels and the border.
  void AlignControls(RECT &Rect) override;

 private:
  TPanelBevel bevelInner_ = bvNone;
  TPanelBevel bevelOuter_ = bvRaised;
  int bevelWidth_ = 1;
  int borderWidth_ = 0;
  TAlignment alignment_ = taCenter;
};

enum TBevelShape { bsBox, bsFrame, bsTopLine, bsBottomLine, bsLeftLine, bsRightLine, bsSpacer };
enum TBevelStyle { bsLowered, bsRaised };

// A lowered or raised box, frame or line, without a window.
class TBevel : public TGraphicControl {
  TBevelShape GetShape() const { return shape_; }
  void SetShape(TBevelShape v);
  TBevelStyle GetStyle() const { return style_; }
  void SetStyle(TBevelStyle v);

 public:
  explicit TBevel(TComponent *AOwner);
  TProperty<TBevel, TBevelShape, &TBevel::GetShape, &TBevel::SetShape> Shape{this};
  TProperty<TBevel, TBevelStyle, &TBevel::GetStyle, &TBevel::SetStyle> Style{this};

 protected:
  void Paint() override;

 private:
  TBevelShape shape_ = bsBox;
  TBevelStyle style_ = bsLowered;
};

// A picture on its parent, without a window.
class TImage : public TGraphicControl {
  TPicture *GetPicture() const { return picture_; }
  void SetPicture(TPicture *v) { picture_->Assign(v); }
  bool GetStretch() const { return stretch_; }
  void SetStretch(bool v);
  bool GetCenter() const { return center_; }
  void SetCenter(bool v);
  bool GetTransparent() const { return transparent_; }
  void SetTransparent(bool v);

 public:
  explicit TImage(TComponent *AOwner);
  ~TImage() override;

  // Assigning copies the picture; a change of the picture repaints.
  TProperty<TImage, TPicture *, &TImage::GetPicture, &TImage::SetPicture> Picture{this};
  // The picture fills the control.
  TProperty<TImage, bool, &TImage::GetStretch, &TImage::SetStretch> Stretch{this};
  // The picture sits in the middle of the control (without Stretch).
  TProperty<TImage, bool, &TImage::GetCenter, &TImage::SetCenter> Center{this};
  // The picture's transparent colour lets the parent show through.
  TProperty<TImage, bool, &TImage::GetTransparent, &TImage::SetTransparent> Transparent{this};

 protected:
  void Paint() override;

 private:
  void PictureChanged();
  RECT DestRect() const;

  TPicture *picture_;
  bool stretch_ = false;
  bool center_ = false;
  bool transparent_ = false;
};

// A control without a window that its owner paints in OnPaint.
class TPaintBox : public TGraphicControl {
 public:
  explicit TPaintBox(TComponent *AOwner);
  TNotifyEvent OnPaint;

 protected:
  void Paint() override;
};

// Fires OnTimer every Interval ms while Enabled, through a timer of the
// thread's message loop.
class TTimer : public TComponent {
  bool GetEnabled() const { return enabled_; }
  void SetEnabled(bool v);
  unsigned GetInterval() const { return interval_; }
  void SetInterval(unsigned v);

 public:
  explicit TTimer(TComponent *AOwner);
  ~TTimer() override;

  TProperty<TTimer, bool, &TTimer::GetEnabled, &TTimer::SetEnabled> Enabled{this};
  // 0 stops the timer.
  TProperty<TTimer, unsigned, &TTimer::GetInterval, &TTimer::SetInterval> Interval{this};
  TNotifyEvent OnTimer;

 protected:
  virtual void Timer();

 private:
  static void TimerProc(HWND, UINT, UINT_PTR id, DWORD);
  void UpdateTimer();

  bool enabled_ = true;
  unsigned interval_ = 1000;
  UINT_PTR id_ = 0;
};

// A bar between an aligned control and the rest of its parent: dragging it
// resizes that control (the neighbour on the splitter's aligned side).
class TSplitter : public TGraphicControl {
 public:
  explicit TSplitter(TComponent *AOwner);

  // The least size of the neighbour and of what is left beside it.
  int MinSize = 30;
  bool Beveled = false;
  TNotifyEvent OnMoved;

 protected:
  void Paint() override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseMove(TShiftState Shift, int X, int Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void Notification(TComponent *AComponent, TOperation Operation) override;

 private:
  // The control that touches the splitter on its aligned side, or null.
  TControl *FindNeighbour() const;
  bool Horizontal() const;

  TControl *neighbour_ = nullptr;
  POINT downAt_{0, 0};     // where the drag started, in the parent's client coordinates
  int startSize_ = 0;      // the neighbour's size then
  int maxSize_ = 0;
  bool dragging_ = false;
};
