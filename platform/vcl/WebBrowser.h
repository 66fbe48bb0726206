// The browser area: shows the address it was asked to navigate to and, under
// it, the line "在浏览器中打开". A click on that line, or Enter while the
// area has the focus, hands the address to the desktop through the safe
// opener (ShellExecuteA); nothing opens by itself.
#pragma once

#include "platform/vcl/Controls.h"

class TCppWebBrowser : public TCustomControl {
 public:
  explicit TCppWebBrowser(TComponent *AOwner);

  // Shows the address (a web address or a document path).
  void Navigate(const AnsiString &URL);
  // The address last navigated to; empty at first.
  const AnsiString &LocationURL() const { return url_; }
  // Hands the address to the safe opener; false when there is none or it
  // was refused.
  bool OpenInBrowser();
  // Where the line "在浏览器中打开" is (client coordinates).
  RECT OpenLineRect() const;

  void Dispatch(void *Message) override;

 protected:
  void Paint() override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  bool DoKeyDown(WORD &Key, TShiftState Shift) override;

 private:
  AnsiString url_;
};
