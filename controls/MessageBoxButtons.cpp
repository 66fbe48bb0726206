/*
 * Gives message boxes TXPButton-based buttons through one process-wide maker registered with the
 * window layer. The maker owns each button, keyed by its window handle, and frees it when the box
 * asks to destroy that handle.
 */
#include "controls/MessageBoxButtons.h"

#include <map>
#include <memory>

#include "platform/user/MessageBoxWindow.h"

TMessageBoxButton::TMessageBoxButton(HWND box, int id, const char *caption, const RECT &bounds, bool isDefault)
    : TXPButton(nullptr), FBox(box) {
  Caption = caption;
  Default = isDefault;
  TabStop = true;
  SetBounds(bounds.left, bounds.top, bounds.right - bounds.left, bounds.bottom - bounds.top);
  // HandleNeeded creates the window now, so the control id can be set on it at once.
  HandleNeeded();
  SetWindowLongPtrA(handle_, GWLP_ID, id);
}

void TMessageBoxButton::WndProc(TMessage &Message) {
  // Read before the set turns the style into its owner-draw one.
  if (Message.Msg == BM_SETSTYLE) Default = (Message.WParam & 0x0F) == BS_DEFPUSHBUTTON;
  TXPButton::WndProc(Message);
}

namespace {

// Makes the buttons and keeps them until their box ends.
class XPButtonMaker : public MessageBoxButtonMaker {
 public:
  HWND Create(HWND box, int id, const char *caption, const RECT &bounds, bool isDefault) override {
    auto button = std::make_unique<TMessageBoxButton>(box, id, caption, bounds, isDefault);
    HWND h = button->Handle;
    // A second button under the same handle would replace and free the first; Destroy with an
    // unknown handle does nothing.
    buttons_[h] = std::move(button);
    return h;
  }
  void Destroy(HWND button) override { buttons_.erase(button); }

 private:
  std::map<HWND, std::unique_ptr<TMessageBoxButton>> buttons_;
};

XPButtonMaker &Maker() {
  // Created on first use and never deleted.
  static XPButtonMaker *maker = new XPButtonMaker;
  return *maker;
}

}  // namespace

void InstallXPMessageBoxButtons() { SetMessageBoxButtonMaker(&Maker()); }

void UninstallXPMessageBoxButtons() { SetMessageBoxButtonMaker(nullptr); }
