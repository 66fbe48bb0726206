// The browser area of the message windows: the address of a message page
// and the line "在浏览器中打开" under it, as TCppWebBrowser shows them. A
// click on that line (or Enter) hands the address to the desktop's browser
// through OpenInfoLink, which tells the user when it is refused.
#pragma once

#include "platform/vcl/WebBrowser.h"

class TInfoBrowser : public TCppWebBrowser {
 public:
  explicit TInfoBrowser(TComponent *AOwner) : TCppWebBrowser(AOwner) {}

 protected:
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  bool DoKeyDown(WORD &Key, TShiftState Shift) override;

 private:
  void OpenAddress();
};
