// The view a pane shows for a kind whose view class is not registered
// yet: it names the kind, shows its instrument with the last price and the
// number of quote notices it received for it, and says that the view is
// still being built. It carries its attributes, state record and history
// as a real view does, subscribes its instrument and holds a browse list
// handed to it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "views/base/Cview.h"
#include "views/page/ViewFactory.h"

class TPlaceholderView : public TChildView {
 public:
  TPlaceholderView(const PaneViewArgs &args, uint16_t kind);
  ~TPlaceholderView() override;

  // Quote notices (event 0) received for the view's instrument.
  int QuoteNotices() const { return quoteNotices_; }
  // The lines the view paints, top to bottom.
  std::vector<std::string> Lines() const;

  int32_t NotifyEvent(int32_t code, STKPTR instrument, int32_t param, int32_t data) override;
  void CollectSubscriptions(EArray<STKMS> *list) override;
  // A trend chart switches between its minute and tick modes.
  void N16Click(TObject *Sender) override;

 private:
  void ShowInstrument(STKPTR instrument, int32_t block, int32_t data);
  // The browse list goes with the attributes: the old one is let go.
  void TakeBrowseList(uint32_t handle, int32_t position);
  void ReleaseBrowseList();
  void FormPaint(TObject *Sender);

  int quoteNotices_ = 0;
};

// The kind's caption, as the pane menu names it.
const char *PlaceholderCaption(uint16_t kind, int32_t modeFlags);
// The instrument's last price as text; "---" when there is none.
std::string LastPriceText(STKPTR instrument);
