// A minimal page for the view tests: a form that keeps its views in a list,
// makes one of them active as a page does, records the pane commands posted
// to it, and frees the panes' histories and state records at the end.
#pragma once

#include <algorithm>
#include <set>
#include <vector>

#include "core/base/WindowMessages.h"
#include "platform/vcl/Forms.h"
#include "views/base/Mvchild.h"
#include "views/base/ViewPage.h"

namespace viewtest {

struct PostedCommand {
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
};

class TestPage : public TForm, public ViewPage {
 public:
  explicit TestPage(int width = 400, int height = 300) : TForm(nullptr) {
    BorderStyle = bsNone;
    SetBounds(0, 0, width, height);
    Show();
  }
  ~TestPage() override {
    for (TMultiViewChild *view : std::vector<TMultiViewChild *>(views)) delete view;
    for (auto *history : histories_) delete history;
    for (auto *data : records_) delete data;
  }

  std::vector<TMultiViewChild *> views;
  TMultiViewChild *activePane = nullptr;
  std::vector<PostedCommand> commands;

  TWinControl *PageControl() override { return this; }
  void AddView(TMultiViewChild *view) override {
    views.push_back(view);
    histories_.insert(view->History);
    records_.insert(view->Data);
  }
  void RemoveView(TMultiViewChild *view) override {
    views.erase(std::remove(views.begin(), views.end(), view), views.end());
    if (activePane == view) activePane = nullptr;
  }
  int ViewCount() const override { return static_cast<int>(views.size()); }
  TMultiViewChild *ViewAt(int index) const override {
    return index >= 0 && index < ViewCount() ? views[static_cast<size_t>(index)] : nullptr;
  }
  void SetActivePane(TMultiViewChild *view) override {
    if (view == activePane) return;
    if (activePane != nullptr) {
      activePane->IsActive = false;
      activePane->OnDeactivate();
    }
    activePane = view;
    view->IsActive = true;
    view->OnActivate();
    view->SetFocus();
  }

  void WndProc(TMessage &Message) override {
    if ((Message.Msg >= kMsgPaneZoom && Message.Msg <= kMsgPaneNext) || Message.Msg == kMsgPaneOptionBoard) {
      commands.push_back({Message.Msg, Message.WParam, Message.LParam});
      return;
    }
    TForm::WndProc(Message);
  }

 private:
  std::set<EArray<VIEW_ATTR_15> *> histories_;
  std::set<MVCDATA_16 *> records_;
};

}  // namespace viewtest
