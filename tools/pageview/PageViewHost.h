// The bare host of one page: an MDI frame form whose only child is the
// page, and the main-window services the views ask for, of which it gives
// only its window; every other request does nothing. It registers no view
// kinds, so every pane shows the placeholder view.
#pragma once

#include "platform/vcl/Forms.h"
#include "views/base/MainFrameServices.h"

class TMultiViewMain;

class TPageViewHost : public TForm, public MainFrameServices {
 public:
  // Becomes the views' host while it lives.
  explicit TPageViewHost(TComponent *owner);
  ~TPageViewHost() override;
  TPageViewHost(const TPageViewHost &) = delete;
  TPageViewHost &operator=(const TPageViewHost &) = delete;

  // Opens the page file (a path as the program names it) in the page form.
  void OpenPage(const char *path);
  TMultiViewMain *Page() const { return page_; }

  HWND MainWindow() const override;
  void ShowViewTools(bool, int) override {}
  void ShowDrawingToolsItem(bool) override {}
  void UpdateLineToolBox(bool) override {}
  void ReleasePeriodTools() override {}
  void SetOrderPanelFromQuote(STKPTR, int) override {}
  bool AutoSavePages() const override { return false; }
  void ActivateMainWindow() override {}
  void BuildPageMenu(int) override {}

 private:
  TMultiViewMain *page_ = nullptr;
  MainFrameServices *previous_ = nullptr;
};
