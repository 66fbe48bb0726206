// The main window's lines of the test snapshot: the active pane, then every
// pane of the current page with its kind, instrument and quote notices.
#include "frame/StateDump.h"
#include "frame/main/Mainform.h"
#include "views/base/Mvchild.h"
#include "views/page/Mvmain.h"
#include "views/page/PlaceholderView.h"
#include "views/records/RecordNames.h"

class TMFrame::PaneDumpSource : public StateDumpSource {
 public:
  explicit PaneDumpSource(TMFrame &frame) : frame_(frame) {}

  void AppendStateLines(std::string &out) override {
    TMultiViewMain *page = frame_.CurrentPage;
    if (page == nullptr) return;
    if (TMultiViewChild *active = page->ActivePane)
      AppendActivePaneLine(out, active->Attr.Kind, InstrumentText(active->Attr.Instrument));
    for (int i = 0; i < page->Panes.GetCount(); ++i) {
      TMultiViewChild *pane = page->Panes.GetAt(i);
      if (pane == nullptr) continue;
      const auto *placeholder = dynamic_cast<const TPlaceholderView *>(pane);
      const uint64_t notices = placeholder != nullptr ? static_cast<uint64_t>(placeholder->QuoteNotices()) : 0;
      AppendPaneLine(out, pane->Attr.Kind, InstrumentText(pane->Attr.Instrument), notices);
    }
  }

 private:
  TMFrame &frame_;
};

void TMFrame::AddPaneDumpSource() {
  paneDump_ = new PaneDumpSource(*this);
  AddStateDumpSource(paneDump_);
}

void TMFrame::RemovePaneDumpSource() {
  if (paneDump_ == nullptr) return;
  RemoveStateDumpSource(paneDump_);
  delete paneDump_;
  paneDump_ = nullptr;
}
