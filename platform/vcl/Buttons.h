// TSpeedButton: a button without a window, as tool palettes use them. With a
// GroupIndex it stays down when clicked and the buttons of the same parent
// and GroupIndex form a radio group; AllowAllUp lets the group's down button
// come up again on a click.
#pragma once

#include <memory>

#include "platform/vcl/Controls.h"
#include "platform/vcl/Graphics.h"

class TSpeedButton : public TGraphicControl {
  bool GetFlat() const { return flat_; }
  void SetFlat(bool v);
  int GetGroupIndex() const { return groupIndex_; }
  void SetGroupIndex(int v);
  bool GetAllowAllUp() const { return allowAllUp_; }
  void SetAllowAllUp(bool v);
  bool GetDown() const { return down_; }
  void SetDown(bool v);
  TBitmap *GetGlyph() const { return glyph_.get(); }
  void SetGlyph(TBitmap *v);

 public:
  explicit TSpeedButton(TComponent *AOwner);
  ~TSpeedButton() override;

  // No edge while up and not under the mouse.
  TProperty<TSpeedButton, bool, &TSpeedButton::GetFlat, &TSpeedButton::SetFlat> Flat{this};
  // 0: a push button that never stays down.
  TProperty<TSpeedButton, int, &TSpeedButton::GetGroupIndex, &TSpeedButton::SetGroupIndex> GroupIndex{this};
  // Shared by the whole group: setting it on one button sets it on all.
  TProperty<TSpeedButton, bool, &TSpeedButton::GetAllowAllUp, &TSpeedButton::SetAllowAllUp> AllowAllUp{this};
  // Setting it raises the other buttons of the group; ignored with
  // GroupIndex 0, and a group's only down button stays down unless
  // AllowAllUp.
  TProperty<TSpeedButton, bool, &TSpeedButton::GetDown, &TSpeedButton::SetDown> Down{this};
  // Drawn centred; its bottom-left pixel's colour is transparent. Setting
  // copies the picture.
  TProperty<TSpeedButton, TBitmap *, &TSpeedButton::GetGlyph, &TSpeedButton::SetGlyph> Glyph{this};

  // A click on the button: the group rules above, then OnClick.
  void Click() override;
  // Held down by the mouse now, or under the mouse (flat buttons show it).
  bool Pressed() const { return pressed_; }
  bool Hot() const { return hot_; }

 protected:
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseMove(TShiftState Shift, int X, int Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void Dispatch(void *Message) override;
  void Paint() override;

 private:
  // The other buttons of the same parent and group.
  template <typename F>
  void ForEachInGroup(F f) const;
  void DrawFace(HDC DC, const RECT &R, bool Sunk);
  void DrawGlyph(int X, int Y);

  bool flat_ = false;
  int groupIndex_ = 0;
  bool allowAllUp_ = false;
  bool down_ = false;
  bool pressed_ = false;
  bool hot_ = false;
  std::unique_ptr<TBitmap> glyph_;
};
