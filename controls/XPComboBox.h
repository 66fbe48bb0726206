// TXPComboBox: the drop-down list of the dialogs and panels. The platform
// combo box keeps its whole behaviour; on a current system (version 5.1 and
// later) its edge becomes a flat frame and its drop-down button a flat
// light-blue face with a normal, a hot and a pressed colour and a chevron.
// On an older system it is the plain platform combo box.
#pragma once

#include <cstdint>

#include "platform/vcl/ComboBoxes.h"

class TXPComboBox : public TComboBox {
 public:
  explicit TXPComboBox(TComponent *AOwner);
  void WndProc(TMessage &Message) override;

  // Button states.
  static constexpr int32_t kNormal = 0;
  static constexpr int32_t kPressed = 1;
  static constexpr int32_t kHot = 2;

  bool IsHot() const { return FHot != 0; }
  int32_t ButtonState() const { return FButtonState; }

  // The system version as major * 10000 + minor, shared by every instance
  // and read once, by the first CreateParams; 0 before that.
  static int SystemVersion();
  // Replaces that reading (tests run the look of an older system with it).
  static void SetSystemVersion(int Version);

 protected:
  void CreateParams(TCreateParams &Params) override;
  void OnCreate() {}
  void OnLButtonDown();
  void OnLButtonUp(int X, int Y);
  void OnMouseMove(WPARAM Keys, int X, int Y);
  void OnMouseLeave();
  void OnPaint(HDC DC);

 private:
  static bool Skinned();

  int32_t FHot = 0;
  int32_t FButtonState = kNormal;
};
