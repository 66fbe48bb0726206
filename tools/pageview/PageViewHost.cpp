/*
 * A form that is an MDI frame hosting one page form. It installs itself as the main-frame services
 * for its lifetime and restores the previous services when destroyed.
 */
#include "tools/pageview/PageViewHost.h"

#include "views/page/Mvmain.h"

TPageViewHost::TPageViewHost(TComponent *owner) : TForm(owner) {
  FormStyle = fsMDIForm;
  WindowState = wsMaximized;
  previous_ = SetMainFrameServices(this);
}

TPageViewHost::~TPageViewHost() {
  delete page_;
  page_ = nullptr;
  SetMainFrameServices(previous_);
}

void TPageViewHost::OpenPage(const char *path) {
  Caption = path;
  page_ = new TMultiViewMain(nullptr, kPageNamed, path);
  page_->Show();
}

HWND TPageViewHost::MainWindow() const { return const_cast<TPageViewHost *>(this)->Handle; }
