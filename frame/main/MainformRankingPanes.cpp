// The information client's ranking replies find their panes on the main
// window's current page: a pane by its request tag, and the quote table whose
// fast-change column a mode-1 ranking redraws.
#include "frame/main/Mainform.h"
#include "net/info/InfoReplies.h"
#include "quotetable/Reptform/Reptform.h"

class TMFrame::RankingPanes : public InfoReplyPanes {
 public:
  explicit RankingPanes(const TMFrame &frame) : frame_(frame) {}
  // Quote tables and option boards both ask for rankings under their tag.
  HWND FindRankingPane(HWND viewKey) override {
    TMultiViewChild *pane = frame_.PaneOfRequest(viewKey);
    return pane != nullptr ? static_cast<HWND>(pane->Handle) : nullptr;
  }
  void RedrawQuickChangeColumn(HWND viewKey) override {
    if (TReport *table = frame_.QuoteTableOfRequest(viewKey)) table->RedrawQuickChangeColumn();
  }

 private:
  const TMFrame &frame_;
};

void TMFrame::ConnectRankingPanes() {
  delete rankingPanes_;
  rankingPanes_ = new RankingPanes(*this);
  SetInfoReplyPanes(rankingPanes_);
}

void TMFrame::DisconnectRankingPanes() {
  if (GetInfoReplyPanes() == rankingPanes_) SetInfoReplyPanes(nullptr);
  delete rankingPanes_;
  rankingPanes_ = nullptr;
}
