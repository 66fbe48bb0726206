// The control set's push buttons in message boxes: the window layer's boxes
// get TXPButton windows in place of their own classic buttons, so that they
// look like the program's dialogs.
#pragma once

#include "controls/Xpbutton.h"

// A TXPButton living in a message box window rather than in a form: a child
// of the box with the button's control id, taking BM_SETSTYLE from the box
// as the move of the default look.
class TMessageBoxButton : public TXPButton {
 public:
  TMessageBoxButton(HWND box, int id, const char *caption, const RECT &bounds, bool isDefault);

  void WndProc(TMessage &Message) override;

 protected:
  HWND ParentWindow() const override { return FBox; }

 private:
  HWND FBox;
};

// From now on message boxes show TMessageBoxButton buttons;
// UninstallXPMessageBoxButtons puts the boxes' own buttons back.
void InstallXPMessageBoxButtons();
void UninstallXPMessageBoxButtons();
