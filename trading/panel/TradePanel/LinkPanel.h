// A panel that hears the link notices of the rich edit it holds: a left
// press on a detected address is handed to OnLinkClick with the address's
// character range; every other message is handled as by any panel.
#pragma once

#include <functional>

#include "platform/user/Message.h"
#include "platform/vcl/Edits.h"
#include "platform/vcl/ExtCtrls.h"

class TLinkPanel : public TPanel {
 public:
  explicit TLinkPanel(TComponent *AOwner) : TPanel(AOwner) {}

  // The rich edit's window and the range of the pressed link.
  std::function<void(HWND edit, CHARRANGE range)> OnLinkClick;

  void WndProc(TMessage &Message) override {
    if (Message.Msg == WM_NOTIFY && Message.LParam != 0) {
      const auto *link = reinterpret_cast<const ENLINK *>(Message.LParam);
      if (link->nmhdr.code == EN_LINK && link->msg == WM_LBUTTONDOWN) {
        if (OnLinkClick) OnLinkClick(link->nmhdr.hwndFrom, link->chrg);
        Message.Result = 0;
        return;
      }
    }
    TPanel::WndProc(Message);
  }
};
