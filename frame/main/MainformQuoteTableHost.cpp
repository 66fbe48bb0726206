// The quote tables reach the main window through their host: the block
// choosers of 添加板块 and Alt+Z, the main menu's block settings for
// 板块设置(&B) and the display settings on their quote page for 属性(&O).
#include "frame/main/Mainform.h"
#include "quotetable/Reptform/QuoteTableHost.h"
#include "quotetable/Reptform/Reptform.h"
#include "settings/Quoteoption/Quoteoption.h"
#include "views/Editblock/EdtBlkChooser.h"

class TMFrame::QuoteTableLinks : public QuoteTableHost {
 public:
  explicit QuoteTableLinks(TMFrame &frame) : frame_(frame) {}
  std::unique_ptr<BlockChooser> OpenBlockChooser() override { return AnyBlockChooser(&frame_)(); }
  std::unique_ptr<BlockChooser> AddToBlockChooser() override { return UserBlockChooser(&frame_)(); }
  void OpenBlockSettings() override { frame_.MenuItem144Click(); }
  int ShowQuoteOptionDialog(STKPTR instrument, uint16_t viewKind) override {
    return frame_.ShowQuoteOptionDialog(instrument, TQuoteOptionDlg::kQuotePage, false, viewKind);
  }

 private:
  TMFrame &frame_;
};

void TMFrame::ConnectQuoteTableHost() {
  delete quoteTableLinks_;
  quoteTableLinks_ = new QuoteTableLinks(*this);
  TReport::MainHost = quoteTableLinks_;
}

void TMFrame::DisconnectQuoteTableHost() {
  if (TReport::MainHost == quoteTableLinks_) TReport::MainHost = nullptr;
  delete quoteTableLinks_;
  quoteTableLinks_ = nullptr;
}
